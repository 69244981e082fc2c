// Text: Windows-1251 decoding, fonts found through fontconfig, and text laid
// out by Pango in a box on the canvas.
//
// Drawing a text has two layers. The text engine (Pango here) renders a text
// into a layer: a transparent picture of the text's box, premultiplied, as it
// would stand over the canvas. Above it, a cache keeps each layer by what
// made it (the text, the font, the box, the format and the colour) and lays
// it over the canvas; the panels draw the same texts frame after frame, so
// each is rendered once. The layer is laid over with the arithmetic of
// cairo's own OVER, and the engine accumulates a text's glyphs before they
// meet what lies below, so the canvas ends as direct rendering leaves it.
#include <fontconfig/fontconfig.h>
#include <iconv.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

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

namespace {

bool FontExistUncached(const char* name);

}  // namespace

bool txFontExist(const char* name) {
    if (!name || !*name) return false;
    // fontconfig's answer does not change while the program runs, and asking
    // it costs more than a frame's text: each name is asked once.
    static std::mutex lock;
    static std::map<std::string, bool> known;
    std::lock_guard<std::mutex> hold(lock);
    auto it = known.find(name);
    if (it != known.end()) return it->second;
    const bool exists = FontExistUncached(name);
    known.emplace(name, exists);
    return exists;
}

namespace {

bool FontExistUncached(const char* name) {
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

}  // namespace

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

namespace {

// A rendered text: the visible part of its box, premultiplied, kept as the
// runs of pixels that are not transparent (a text covers little of its box).
struct text_layer_t {
    long long x0 = 0, y0 = 0;  // where its top-left pixel goes on the canvas
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // the whole box while it is rendered, then the runs' only
    struct run_t {
        int offset;  // in the box, row by row
        int length;
        int packed;  // where its pixels start in `pixels`
    };
    std::vector<run_t> runs;
    unsigned long long lastUse = 0;
};

// What a layer is made from, as the cache's key.
std::string LayerKey(const char* text, const font_t& f, long long left, long long top, long long right,
                     long long bottom, unsigned format, COLORREF color) {
    struct {
        double cellHeight, averageWidth, angle;
        long long left, top, right, bottom;
        int weight;
        unsigned format, color;
        bool italic, underline, strikeout;
    } fixed;
    std::memset(&fixed, 0, sizeof fixed);  // padding too: the key is compared byte by byte
    fixed.cellHeight = f.cellHeight, fixed.averageWidth = f.averageWidth, fixed.angle = f.angle;
    fixed.left = left, fixed.top = top, fixed.right = right, fixed.bottom = bottom;
    fixed.weight = f.weight, fixed.format = format, fixed.color = color;
    fixed.italic = f.italic, fixed.underline = f.underline, fixed.strikeout = f.strikeout;
    std::string key(reinterpret_cast<const char*>(&fixed), sizeof fixed);
    key += f.family;
    key += '\0';
    key += text;
    return key;
}

// The text engine: renders `text` in the box (left, top) - (right, bottom)
// into `layer`, which covers the box's pixels from (layer.x0, layer.y0).
void RenderText(text_layer_t* layer, const char* text, const font_t& font, long long left, long long top,
                long long right, long long bottom, unsigned format, COLORREF c) {
    const double boxWidth = double(right - left), boxHeight = double(bottom - top);
    const std::string utf8 = kit::Utf8FromCp1251(text);
    layer->pixels.assign(static_cast<std::size_t>(layer->width) * layer->height, 0);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(layer->pixels.data()),
                                            CAIRO_FORMAT_ARGB32, layer->width, layer->height, layer->width * 4);
    cairo_t* cr = cairo_create(surface);
    // The layer's pixel (0, 0) is the canvas's (x0, y0): whole pixels apart, so
    // every glyph is rasterised as it would be on the canvas.
    const double dx = -double(layer->x0), dy = -double(layer->y0);
    cairo_rectangle(cr, double(left) + dx, double(top) + dy, boxWidth, boxHeight);
    cairo_clip(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoContext* context = pango_layout_get_context(layout);
    const measure_t measure = Measure(context, font);
    const double em = measure.emPixels, squeeze = measure.squeeze;
    PangoFontDescription* d = Describe(font, em);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);

    PangoAttrList* attrs = pango_attr_list_new();
    if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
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

    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    cairo_translate(cr, double(left) + dx, std::floor(y + 0.5) + dy);
    if (font.angle != 0) cairo_rotate(cr, -font.angle * M_PI / 180.0);
    cairo_scale(cr, squeeze, 1);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);

    layer->runs.clear();
    std::vector<std::uint32_t> packed;
    for (int row = 0; row < layer->height; row++) {
        const std::uint32_t* p = layer->pixels.data() + static_cast<std::size_t>(row) * layer->width;
        for (int x = 0; x < layer->width;) {
            if (!p[x]) {
                x++;
                continue;
            }
            int end = x;
            while (end < layer->width && p[end]) end++;
            layer->runs.push_back({row * layer->width + x, end - x, static_cast<int>(packed.size())});
            packed.insert(packed.end(), p + x, p + end);
            x = end;
        }
    }
    layer->pixels.swap(packed);
    layer->runs.shrink_to_fit();
}

// x · y / 255, rounded, as cairo's compositor computes it.
inline std::uint32_t Multiply(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t t = x * y + 0x80;
    return ((t >> 8) + t) >> 8;
}

// Eight pixels at a time where the processor has the room for them.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define KIT_TEXT_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KIT_TEXT_WIDE_CLONES
#endif

typedef std::uint32_t text_u32x8 __attribute__((vector_size(32)));

// One run of a layer over the canvas: source over destination, premultiplied,
// the same whole-number steps as below eight lanes at a time.
KIT_TEXT_WIDE_CLONES void LayRun(std::uint32_t* d, const std::uint32_t* s, int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        text_u32x8 src, dst;
        std::memcpy(&src, s + k, sizeof src);
        std::memcpy(&dst, d + k, sizeof dst);
        const text_u32x8 keep = 255 - (src >> 24);
        text_u32x8 out = {};
        for (int shift = 0; shift <= 24; shift += 8) {
            const text_u32x8 t = ((dst >> shift) & 0xFF) * keep + 0x80;
            text_u32x8 v = ((src >> shift) & 0xFF) + (((t >> 8) + t) >> 8);
            const text_u32x8 over = (text_u32x8)(v > 255);
            v = (v & ~over) | (255 & over);
            out |= v << shift;
        }
        std::memcpy(d + k, &out, sizeof out);
    }
    for (; k < n; k++) {
        const std::uint32_t src = s[k], dst = d[k], keep = 255 - (src >> 24);
        std::uint32_t out = 0;
        for (int shift = 0; shift <= 24; shift += 8) {
            const std::uint32_t v = ((src >> shift) & 0xFF) + Multiply((dst >> shift) & 0xFF, keep);
            out |= (v > 255 ? 255 : v) << shift;
        }
        d[k] = out;
    }
}

// Lays a layer over the canvas: source over destination, premultiplied.
void LayOver(kit_surface* canvas, const text_layer_t& layer) {
    for (const text_layer_t::run_t& run : layer.runs) {
        const std::uint32_t* s = layer.pixels.data() + run.packed;
        const long long row = run.offset / layer.width, column = run.offset % layer.width;
        LayRun(canvas->pixels + (layer.y0 + row) * canvas->stride + layer.x0 + column, s, run.length);
    }
}

// The layers kept, by key; the oldest half goes when there are too many.
constexpr std::size_t kMostLayers = 256;
// A box larger than this is rendered each time, not kept.
constexpr long long kMostLayerPixels = 1 << 20;
std::unordered_map<std::string, text_layer_t> layers;
unsigned long long uses = 0;

void ForgetOldLayers() {
    std::vector<unsigned long long> ages;
    for (const auto& entry : layers) ages.push_back(entry.second.lastUse);
    std::nth_element(ages.begin(), ages.begin() + ages.size() / 2, ages.end());
    const unsigned long long median = ages[ages.size() / 2];
    for (auto it = layers.begin(); it != layers.end();) it = it->second.lastUse < median ? layers.erase(it) : ++it;
}

}  // namespace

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
    if (right - left <= 0 || bottom - top <= 0) return true;
    // A text without a line break is laid out on one line.
    if (!std::strchr(text, '\n')) format |= DT_SINGLELINE;

    // Only the part of the box on the canvas is rendered.
    const long long vx0 = std::max(left, 0LL), vy0 = std::max(top, 0LL);
    const long long vx1 = std::min<long long>(right, canvas->width), vy1 = std::min<long long>(bottom, canvas->height);
    if (vx0 >= vx1 || vy0 >= vy1) return true;
    const COLORREF color = kit::PenColor();

    cairo_surface_flush(canvas->cairo);
    kit::CanvasWritten();
    if ((vx1 - vx0) * (vy1 - vy0) > kMostLayerPixels) {
        text_layer_t layer;
        layer.x0 = vx0, layer.y0 = vy0;
        layer.width = static_cast<int>(vx1 - vx0), layer.height = static_cast<int>(vy1 - vy0);
        RenderText(&layer, text, current, left, top, right, bottom, format, color);
        LayOver(canvas, layer);
    } else {
        const std::string key = LayerKey(text, current, left, top, right, bottom, format, color);
        auto it = layers.find(key);
        if (it == layers.end()) {
            if (layers.size() >= kMostLayers) ForgetOldLayers();
            text_layer_t& layer = layers[key];
            layer.x0 = vx0, layer.y0 = vy0;
            layer.width = static_cast<int>(vx1 - vx0), layer.height = static_cast<int>(vy1 - vy0);
            RenderText(&layer, text, current, left, top, right, bottom, format, color);
            it = layers.find(key);
        }
        it->second.lastUse = ++uses;
        LayOver(canvas, it->second);
    }
    cairo_surface_mark_dirty(canvas->cairo);
    return true;
}
