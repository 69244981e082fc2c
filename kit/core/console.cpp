// The console: the program's standard output, kept as rows and columns like
// a console window, and drawn over the window at every repaint. The capture
// of standard output is the platform's (kit/core/backend.h); it hands
// the bytes to ConsoleWrite.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "kit/core/internal.h"
#include "kit/core/text_engine.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;       // the window's rows
constexpr int kKeptRows = 300;  // the buffer's rows
constexpr double kRowPixels = 22;

std::mutex lock;
// A cell holds one character, as its UTF-8 bytes.
using row_t = std::vector<std::string>;
std::deque<row_t> rows(1);  // the last one holds the cursor
int column = 0;
// The bytes of a character whose UTF-8 sequence has begun but not ended.
std::string pending;
std::size_t pendingLength = 0;

void NewRow() {
    rows.emplace_back();
    column = 0;
    while (rows.size() > kKeptRows) rows.pop_front();
}

// One character, as its UTF-8 bytes, in the cursor's cell.
void PutCharacter(const std::string& character) {
    if (character == "\n") return NewRow();
    if (character == "\r") {
        column = 0;
        return;
    }
    if (character == "\t") {
        do PutCharacter(" ");
        while (column % 8 != 0);
        return;
    }
    row_t& row = rows.back();
    if (static_cast<int>(row.size()) <= column) row.resize(column + 1, " ");
    row[column++] = character;
    if (column == kColumns) NewRow();
}

// One byte of standard output: characters are whole UTF-8 sequences, and a
// byte that is not part of one is a character of its own, shown as U+FFFD.
void Put(char byte) {
    const unsigned char c = static_cast<unsigned char>(byte);
    if (!pending.empty()) {
        if ((c & 0xC0) == 0x80) {
            pending += byte;
            if (pending.size() == pendingLength) {
                PutCharacter(kit::ValidUtf8(pending.c_str()));
                pending.clear();
            }
            return;
        }
        PutCharacter("\xEF\xBF\xBD");
        pending.clear();
    }
    const std::size_t length = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (c < 0x80) return PutCharacter(std::string(1, byte));
    if (length == 1) return PutCharacter("\xEF\xBF\xBD");
    pending.assign(1, byte);
    pendingLength = length;
}

std::string Text(const row_t& row) {
    std::string text;
    for (const std::string& cell : row) text += cell;
    return text;
}

// The console's face: a bold fixed-width face, rows 22 pixels apart.
kit::text::font_t ConsoleFont() {
    kit::text::font_t f;
    f.family = "Liberation Mono";
    f.cellHeight = 19.5;
    f.weight = FW_BOLD;
    return f;
}

// The coverage's rightmost column in use, plus one, from the row's box; 0 for an empty mask.
int InkWidth(const kit::text::mask_t& m) {
    int widest = 0;
    for (int y = 0; y < m.height; y++)
        for (int x = m.width - 1; x >= widest; x--)
            if (m.coverage[std::size_t(y) * m.width + x]) {
                widest = x + 1;
                break;
            }
    return widest ? m.x + widest : 0;
}

// Widens `drawn` to hold the box [x0, x1) × [y0, y1) too.
void Grow(kit::frame_box& drawn, int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1) return;
    if (drawn.x0 >= drawn.x1 || drawn.y0 >= drawn.y1) {
        drawn = {x0, y0, x1, y1};
        return;
    }
    drawn = {std::min(drawn.x0, x0), std::min(drawn.y0, y0), std::max(drawn.x1, x1), std::max(drawn.y1, y1)};
}

// A rectangle of one colour (given as a pixel) blended over the pixels with a constant alpha in 0..255.
void Shade(std::uint32_t* pixels, int width, int height, int x0, int y0, int x1, int y1, std::uint32_t rgb,
           std::uint32_t alpha, kit::frame_box& drawn) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width), y1 = std::min(y1, height);
    Grow(drawn, x0, y0, x1, y1);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            std::uint32_t& d = pixels[std::size_t(y) * width + x];
            std::uint32_t out = d & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const std::uint32_t v =
                    (((rgb >> shift) & 0xFF) * alpha + ((d >> shift) & 0xFF) * (255 - alpha) + 127) / 255;
                out |= v << shift;
            }
            d = out;
        }
}

}  // namespace

namespace kit {

void ConsoleWrite(const char* data, std::size_t size) {
    std::lock_guard<std::mutex> hold(lock);
    for (std::size_t i = 0; i < size; i++) Put(data[i]);
}

void ConsoleReset() {
    std::lock_guard<std::mutex> hold(lock);
    rows.assign(1, row_t());
    column = 0;
    pending.clear();
}

std::vector<std::string> ConsoleVisibleRows() {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<std::string> visible;
    size_t first = rows.size() > kRows ? rows.size() - kRows : 0;
    for (size_t i = first; i < rows.size(); i++) visible.push_back(Text(rows[i]));
    while (visible.size() < kRows) visible.emplace_back();
    return visible;
}

bool ConsoleShows() {
    if (_txConsole_IsBlinking) return true;
    for (const std::string& r : ConsoleVisibleRows())
        if (r.find_first_not_of(' ') != std::string::npos) return true;
    return false;
}

kit::frame_box ConsoleDraw(std::uint32_t* pixels, int width, int height) {
    kit::frame_box drawn = {0, 0, 0, 0};
    std::vector<std::string> visible = ConsoleVisibleRows();
    // Read once: the program may change it while the kit's thread repaints.
    const bool blinking = _txConsole_IsBlinking;
    bool any = blinking;
    for (const std::string& r : visible) any = any || r.find_first_not_of(' ') != std::string::npos;
    if (!any) return drawn;
    const kit::text::font_t font = ConsoleFont();
    const int rowBox = static_cast<int>(kRowPixels) + 6;
    const int rowWidth = std::clamp(width - 12, 1, 1000);
    // The rows' masks first: a dim plate under the rows in use keeps the text
    // readable over any picture.
    // The masks stay in the text cache while the rows are drawn: the few rows
    // are its newest entries.
    std::vector<const kit::text::mask_t*> masks(visible.size(), nullptr);
    int widest = 0, lastRow = -1;
    for (size_t i = 0; i < visible.size(); i++) {
        if (visible[i].find_first_not_of(' ') == std::string::npos) continue;
        masks[i] = &kit::text::RenderCached(font, visible[i], rowWidth, rowBox, DT_LEFT | DT_SINGLELINE,
                                            {0, 0, rowWidth, rowBox});
        widest = std::max(widest, InkWidth(*masks[i]));
        lastRow = static_cast<int>(i);
    }
    if (lastRow >= 0)
        Shade(pixels, width, height, 0, 0, widest + 24, static_cast<int>(8 + kRowPixels * (lastRow + 1) + 8),
              kit::Pixel(0x0F0805), 184, drawn);
    for (size_t i = 0; i < visible.size(); i++) {
        if (!masks[i]) continue;
        const kit::text::mask_t& m = *masks[i];
        const long long top = static_cast<long long>(8 + kRowPixels * double(i));
        if (m.width == 0 || top + rowBox > height || 12 + rowWidth > width) continue;
        kit::text::Blend(pixels, width, m, 12, top, 0xE6E6E6);
        Grow(drawn, 12 + m.x, static_cast<int>(top) + m.y, 12 + m.x + m.width,
             static_cast<int>(top) + m.y + m.height);
    }
    if (blinking) {
        int row, col;
        {
            std::lock_guard<std::mutex> hold(lock);
            row = static_cast<int>(std::min<size_t>(rows.size(), kRows)) - 1;
            col = column;
        }
        const int x = static_cast<int>(8.5 + col * 10.2),
                  y = static_cast<int>(8 + kRowPixels * (row + 1) - 4);
        Shade(pixels, width, height, x, y, x + 10, y + 2, kit::Pixel(0xD9D9D9), 255, drawn);
    }
    return drawn;
}

}  // namespace kit
