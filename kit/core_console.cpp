// The console: the program's standard output, captured into rows and columns
// like a console window, and drawn over the window at every repaint.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "kit/internal.h"

namespace {

// Printed bytes pass from stdio's buffer through Write and Put into rows, and ConsoleDraw paints
// the last kRows of them. One byte is one column, so a row holds at most 80 bytes.
constexpr int kColumns = 80;
constexpr int kRows = 25;        // the window's rows
constexpr int kKeptRows = 300;   // the buffer's rows
constexpr double kRowPixels = 22;

// Guards rows and column. It is not recursive: Put and NewRow rely on Write holding it and must
// not take it themselves.
std::mutex lock;
std::deque<std::string> rows(1);  // the last one holds the cursor
int column = 0;
FILE* captured = nullptr;
FILE* original = nullptr;

void NewRow() {
    rows.emplace_back();
    column = 0;
    while (rows.size() > kKeptRows) rows.pop_front();
}

void Put(char c) {
    if (c == '\n') return NewRow();
    if (c == '\r') {
        // The row's text stays and is overwritten from its start: "abc", a carriage return and "X"
        // leave "Xbc".
        column = 0;
        return;
    }
    if (c == '\t') {
        // Spaces run to the next multiple of 8: five from column 3, eight from column 8. From
        // column 72 the last one fills the row, and the column 0 set by NewRow ends the loop.
        do Put(' ');
        while (column % 8 != 0);
        return;
    }
    std::string& row = rows.back();
    if (static_cast<int>(row.size()) <= column) row.resize(column + 1, ' ');
    row[column++] = c;
    // Wrapping at once keeps column within 0..79 between calls; a newline right after the 80th
    // character therefore leaves an empty row.
    if (column == kColumns) NewRow();
}

ssize_t Write(void*, const char* data, size_t size) {
    std::lock_guard<std::mutex> hold(lock);
    for (size_t i = 0; i < size; i++) Put(data[i]);
    return static_cast<ssize_t>(size);
}

}  // namespace

namespace kit {

void ConsoleAttach() {
    if (captured) return;
    cookie_io_functions_t io = {nullptr, Write, nullptr, nullptr};
    captured = fopencookie(nullptr, "w", io);
    if (!captured) return;
    // Text printed earlier and still buffered goes to the real output before the switch.
    std::fflush(stdout);
    original = stdout;
    stdout = captured;
}

void ConsoleDetach() {
    if (!captured) return;
    // The last buffered text must reach rows first, and stdout must be the original stream again
    // before the captured one is closed.
    std::fflush(captured);
    stdout = original;
    std::fclose(captured);
    captured = nullptr;
}

void ConsoleFlush() {
    if (captured) std::fflush(captured);
}

void ConsoleReset() {
    std::lock_guard<std::mutex> hold(lock);
    // One empty row must remain, since Put writes into rows.back().
    rows.assign(1, std::string());
    column = 0;
}

std::vector<std::string> ConsoleVisibleRows() {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<std::string> visible;
    // With 30 rows kept, first is 5 and rows 5..29 show; with fewer than 25, blank rows fill the
    // bottom.
    size_t first = rows.size() > kRows ? rows.size() - kRows : 0;
    for (size_t i = first; i < rows.size(); i++) visible.push_back(rows[i]);
    while (visible.size() < kRows) visible.emplace_back();
    return visible;
}

void ConsoleDraw(cairo_t* cr) {
    std::vector<std::string> visible = ConsoleVisibleRows();
    // Read once: the program may change it while the kit's thread repaints.
    const bool blinking = _txConsole_IsBlinking;
    bool any = blinking;
    for (const std::string& r : visible) any = any || r.find_first_not_of(' ') != std::string::npos;
    if (!any) return;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_from_string("Liberation Mono");
    pango_font_description_set_absolute_size(d, 17 * PANGO_SCALE);
    pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    // A dim plate under the rows in use keeps the text readable over any picture.
    double widest = 0;
    int lastRow = -1;
    for (size_t i = 0; i < visible.size(); i++) {
        std::string text = Utf8FromCp1251(visible[i].c_str());
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        pango_layout_set_text(layout, text.c_str(), -1);
        int w, h;
        pango_layout_get_pixel_size(layout, &w, &h);
        widest = std::max(widest, double(w));
        lastRow = static_cast<int>(i);
    }
    if (lastRow >= 0) {
        cairo_set_source_rgba(cr, 0.02, 0.03, 0.06, 0.72);
        // The height runs to the last row with text, blank rows between included: for lastRow 2 it
        // is 8 + 66 + 8 = 82 pixels.
        cairo_rectangle(cr, 0, 0, widest + 24, 8 + kRowPixels * (lastRow + 1) + 8);
        cairo_fill(cr);
    }
    for (size_t i = 0; i < visible.size(); i++) {
        std::string text = Utf8FromCp1251(visible[i].c_str());
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        pango_layout_set_text(layout, text.c_str(), -1);
        double y = 8 + kRowPixels * double(i);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_move_to(cr, 12, y);
        pango_cairo_show_layout(cr, layout);
    }
    if (blinking) {
        std::lock_guard<std::mutex> hold(lock);
        // The cursor's row among the visible ones: 3 rows give 2, and the underline lies at 8 + 66
        // - 4 = 70 pixels.
        int row = static_cast<int>(std::min<size_t>(rows.size(), kRows)) - 1;
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_rectangle(cr, 8.5 + column * 10.2, 8 + kRowPixels * (row + 1) - 4, 10, 2);
        cairo_fill(cr);
    }
    g_object_unref(layout);
}

}  // namespace kit
