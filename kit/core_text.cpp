// Text: Windows-1251 decoding, fonts found through fontconfig, and text laid
// out by Pango in a box on the canvas.
#include <fontconfig/fontconfig.h>
#include <iconv.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "kit/internal.h"

namespace {

// The face used when the one asked for does not exist.
constexpr const char* kFixedFace = "DejaVu Sans Mono";

struct font_t {
    std::string family = "Liberation Sans";
    double cellHeight = 16;  // pixels, as a GDI cell height
    double averageWidth = -1;  // pixels; -1 keeps the face's own proportions
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    double angle = 0;  // degrees
};

font_t current;

PangoFontDescription* Describe(const font_t& f, double emPixels) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, f.family.c_str());
    pango_font_description_set_absolute_size(d, emPixels * PANGO_SCALE);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(f.weight == 0 ? 400 : f.weight, 100, 1000)));
    pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// The average character width as a TrueType font of Windows records it: the
// advance widths of the small letters and the blank, weighted by how often
// they occur in English text (per 1000 letters).
double WindowsAverageWidth(PangoLayout* layout) {
    static const int weights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                    56, 56, 17, 4,  49, 56,  71, 31, 10, 18, 3,  18, 2, 166};
    double sum = 0;
    for (int i = 0; i < 27; i++) {
        const char letter[2] = {i < 26 ? static_cast<char>('a' + i) : ' ', 0};
        pango_layout_set_text(layout, letter, 1);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        sum += weights[i] * double(logical.width) / PANGO_SCALE;
    }
    return sum / 1000;
}

struct measure_t {
    double emPixels;
    double squeeze;
};

// The em size whose line (ascent + descent) fills the GDI cell height, and the
// horizontal squeeze that gives the average character width asked for, as the
// Windows font mapper does when a width is given. Kept per font: the table of
// the information panel draws sixteen texts a frame in one font.
measure_t Measure(PangoContext* context, const font_t& f) {
    static std::string lastKey;
    static measure_t last;
    const std::string key = f.family + "/" + std::to_string(f.weight) + "/" + std::to_string(f.italic) + "/" +
                            std::to_string(f.cellHeight) + "/" + std::to_string(f.averageWidth);
    if (key == lastKey) return last;
    const double probe = 100;
    PangoFontDescription* d = Describe(f, probe);
    PangoFontMetrics* m = pango_context_get_metrics(context, d, pango_language_from_string("ru"));
    const double line = double(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    PangoLayout* probeLayout = pango_layout_new(context);
    pango_layout_set_font_description(probeLayout, d);
    const double average = WindowsAverageWidth(probeLayout);
    g_object_unref(probeLayout);
    pango_font_description_free(d);
    measure_t result;
    result.emPixels = line > 0 ? probe * f.cellHeight / line : f.cellHeight;
    result.squeeze = 1;
    if (f.averageWidth > 0 && average > 0) result.squeeze = f.averageWidth / (average * result.emPixels / probe);
    lastKey = key;
    last = result;
    return result;
}

}  // namespace

namespace kit {

std::string Utf8FromCp1251(const char* text) {
    if (!text) return {};
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string in = text;
    out.resize(in.size() * 3 + 4);
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            // The one byte that Windows-1251 leaves unassigned shows as '?'.
            if (dstLeft == 0) break;
            *dst++ = '?', dstLeft--, src++, srcLeft--;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace kit

bool txFontExist(const char* name) {
    if (!name || !*name) return false;
    // fontconfig maps a missing family to another; a face exists when the match
    // says so, either as the family itself or as one the family stands for.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return false;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool found = false;
    if (match) {
        FcChar8* family = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; i++)
            for (int j = 0; !found; j++) {
                FcChar8* wanted = nullptr;
                if (FcPatternGetString(pattern, FC_FAMILY, j, &wanted) != FcResultMatch) break;
                // The first families of the substituted pattern are the name
                // itself and its metric-compatible stand-ins.
                if (j > 2) break;
                found = FcStrCmpIgnoreCase(family, wanted) == 0;
            }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

bool txSelectFont(const char* name, double sizeY, double sizeX, int bold, bool italic, bool underline,
                  bool strikeout, double angle) {
    font_t f;
    f.family = name && txFontExist(name) ? name : kFixedFace;
    f.cellHeight = std::isfinite(sizeY) && sizeY > 0 ? sizeY : 16;
    f.averageWidth = std::isfinite(sizeX) && sizeX > 0 ? sizeX : -1;
    f.weight = bold;
    f.italic = italic;
    f.underline = underline;
    f.strikeout = strikeout;
    f.angle = std::isfinite(angle) ? angle : 0;
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    current = f;
    return true;
}

bool txDrawText(double x0, double y0, double x1, double y1, const char* text, unsigned format) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    kit_surface* canvas = kit::Canvas();
    if (!canvas) {
        kit::Fail("txDrawText", "the canvas window is not open");
        return false;
    }
    if (!text || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    const long long left = kit::Round(x0), top = kit::Round(y0), right = kit::Round(x1), bottom = kit::Round(y1);
    const double boxWidth = double(right - left), boxHeight = double(bottom - top);
    if (boxWidth <= 0 || boxHeight <= 0) return true;
    // A text without a line break is laid out on one line.
    if (!std::strchr(text, '\n')) format |= DT_SINGLELINE;
    const std::string utf8 = kit::Utf8FromCp1251(text);

    cairo_surface_mark_dirty(canvas->cairo);
    cairo_t* cr = cairo_create(canvas->cairo);
    cairo_rectangle(cr, double(left), double(top), boxWidth, boxHeight);
    cairo_clip(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoContext* context = pango_layout_get_context(layout);
    const measure_t measure = Measure(context, current);
    const double em = measure.emPixels, squeeze = measure.squeeze;
    PangoFontDescription* d = Describe(current, em);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);

    PangoAttrList* attrs = pango_attr_list_new();
    if (current.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (current.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    pango_layout_set_text(layout, utf8.c_str(), -1);
    // The layout works in unsqueezed units: its width is the box's, widened by the squeeze.
    pango_layout_set_width(layout, int(boxWidth / squeeze * PANGO_SCALE));
    if (format & DT_SINGLELINE) {
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        if (format & DT_WORD_ELLIPSIS) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        else pango_layout_set_wrap(layout, PANGO_WRAP_CHAR), pango_layout_set_height(layout, 0);
    } else if (format & DT_WORDBREAK) {
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (format & DT_WORD_ELLIPSIS) {
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            pango_layout_set_height(layout, int(boxHeight * PANGO_SCALE));
        }
    }
    pango_layout_set_alignment(layout, (format & DT_CENTER) ? PANGO_ALIGN_CENTER
                                       : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_LEFT);
    int inkW, textHeight;
    pango_layout_get_pixel_size(layout, &inkW, &textHeight);
    double y = double(top);
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = top + (boxHeight - textHeight) / 2.0;
        else if (format & DT_BOTTOM) y = bottom - textHeight;
    }
    // Glyphs on whole pixels, so that the text stays crisp.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_update_layout(cr, layout);

    const COLORREF c = kit::PenColor();
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    cairo_translate(cr, double(left), std::floor(y + 0.5));
    if (current.angle != 0) cairo_rotate(cr, -current.angle * M_PI / 180.0);
    cairo_scale(cr, squeeze, 1);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(canvas->cairo);
    return true;
}
