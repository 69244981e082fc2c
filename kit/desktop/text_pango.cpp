// The desktop text engine: faces found through fontconfig, text laid out by
// Pango and rendered by cairo into a coverage mask.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "kit/core/text_engine.h"

namespace {

using kit::text::font_t;

PangoFontDescription* Describe(const font_t& f, double emPixels) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, f.family.c_str());
    pango_font_description_set_absolute_size(d, emPixels * PANGO_SCALE);
    pango_font_description_set_weight(
        d, static_cast<PangoWeight>(std::clamp(f.weight == 0 ? 400 : f.weight, 100, 1000)));
    pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// The average character width as a TrueType font of Windows records it: the
// advance widths of the small letters and the blank, weighted by how often
// they occur in English text (per 1000 letters).
double WindowsAverageWidth(PangoLayout* layout) {
    static const int weights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                    56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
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

// Every text is laid out through one font map, whichever thread draws it (the
// program's, or the kit's for the console), so that what one thread has found
// and loaded (faces, their tables, the font sets of a family) serves the other,
// and the warm-up below serves both. Pango's default font map is one per thread.
// `engineLock` keeps one thread at a time in Pango and cairo's text.
std::mutex engineLock;

PangoFontMap* FontMap() {
    static PangoFontMap* map = pango_cairo_font_map_new();
    return map;
}

// A layout on the shared font map, set up for `cr` as pango_cairo_create_layout does.
PangoLayout* CreateLayout(cairo_t* cr) {
    PangoContext* context = pango_font_map_create_context(FontMap());
    pango_cairo_update_context(cr, context);
    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);
    return layout;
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
    // Never destroyed: the warm-up's thread may still be measuring while the
    // program's exit destroys what has static storage.
    static std::string& lastKey = *new std::string;
    static measure_t last;
    const std::string key = f.family + "/" + std::to_string(f.weight) + "/" + std::to_string(f.italic) + "/" +
                            std::to_string(f.cellHeight) + "/" + std::to_string(f.averageWidth);
    if (key == lastKey) return last;
    const double probe = 100;
    PangoFontDescription* d = Describe(f, probe);
    PangoFontMetrics* m = pango_context_get_metrics(context, d, pango_language_from_string("ru"));
    const double line =
        double(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    PangoLayout* probeLayout = pango_layout_new(context);
    pango_layout_set_font_description(probeLayout, d);
    const double average = WindowsAverageWidth(probeLayout);
    g_object_unref(probeLayout);
    pango_font_description_free(d);
    measure_t result;
    result.emPixels = line > 0 ? probe * f.cellHeight / line : f.cellHeight;
    result.squeeze = 1;
    if (f.averageWidth > 0 && average > 0)
        result.squeeze = f.averageWidth / (average * result.emPixels / probe);
    lastKey = key;
    last = result;
    return result;
}

// A layout of `utf8` for `cr` in a box of width × height pixels under
// txDrawText's format bits, and the squeeze of its font. Hold `engineLock`.
PangoLayout* LayOut(cairo_t* cr, const font_t& font, const std::string& utf8, int width, int height,
                    unsigned format, double* squeezed) {
    PangoLayout* layout = CreateLayout(cr);
    PangoContext* context = pango_layout_get_context(layout);
    const measure_t measure = Measure(context, font);
    const double em = measure.emPixels, squeeze = measure.squeeze;
    *squeezed = squeeze;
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
    pango_layout_set_width(layout, int(width / squeeze * PANGO_SCALE));
    if (format & DT_SINGLELINE) {
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        if (format & DT_WORD_ELLIPSIS)
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        else
            pango_layout_set_wrap(layout, PANGO_WRAP_CHAR), pango_layout_set_height(layout, 0);
    } else if (format & DT_WORDBREAK) {
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (format & DT_WORD_ELLIPSIS) {
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            pango_layout_set_height(layout, int(height * PANGO_SCALE));
        }
    }
    pango_layout_set_alignment(layout, (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                       : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_LEFT);
    return layout;
}

// Puts the glyphs of a layout on whole pixels, so that the text stays crisp.
void OnWholePixels(cairo_t* cr, PangoLayout* layout) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    pango_cairo_update_layout(cr, layout);
}

}  // namespace

namespace kit::text {

bool FaceExists(const char* name) {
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

void Render(const font_t& font, const std::string& utf8, int width, int height, unsigned format, part_t part,
            mask_t& out) {
    if (!StartMask(width, height, part, out)) return;
    // Without a single face every text would come out as boxes: say so, once.
    static std::once_flag looked;
    std::call_once(looked, [] {
        FcInit();
        FcPattern* any = FcPatternCreate();
        FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* faces = any && families ? FcFontList(nullptr, any, families) : nullptr;
        if (!faces || faces->nfont == 0)
            std::fprintf(stderr,
                         "gas: no font was found (fontconfig lists none); every text will show as boxes\n");
        if (faces) FcFontSetDestroy(faces);
        if (families) FcObjectSetDestroy(families);
        if (any) FcPatternDestroy(any);
    });
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, part.width, part.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = cairo_create(surface);
    std::lock_guard<std::mutex> hold(engineLock);
    double squeeze = 1;
    PangoLayout* layout = LayOut(cr, font, utf8, width, height, format, &squeeze);
    int inkW, textHeight;
    pango_layout_get_pixel_size(layout, &inkW, &textHeight);
    // One line may stand a little beyond its box's top and bottom (it is centred on it);
    // more lines than the box holds, a line wider than a box without an ellipsis,
    // or one that runs off the canvas (beyond the part of the box that is drawn) are cut.
    const double textWidth = inkW * squeeze;
    const double textLeft = format & DT_CENTER  ? (width - textWidth) / 2
                            : format & DT_RIGHT ? width - textWidth
                                                : 0;
    out.cut =
        pango_layout_is_ellipsized(layout) ||
        (format & DT_SINGLELINE ? !(format & DT_WORD_ELLIPSIS) &&
                                      (textWidth > width + 0.5 || pango_layout_get_line_count(layout) > 1)
                                : textHeight > height) ||
        textLeft < part.x - 0.5 || textLeft + textWidth > part.x + part.width + 0.5;
    double y = 0;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = (height - textHeight) / 2.0;
        else if (format & DT_BOTTOM)
            y = height - textHeight;
    }
    OnWholePixels(cr, layout);
    // The lines as they are drawn (whole pixels widen the glyphs, and may
    // wrap a text onto one line more) tell whether it was cut too.
    int drawnHeight;
    pango_layout_get_pixel_size(layout, nullptr, &drawnHeight);
    if (!(format & DT_SINGLELINE) && drawnHeight > height) out.cut = true;

    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_translate(cr, -part.x, std::floor(y + 0.5) - part.y);
    if (font.angle != 0) cairo_rotate(cr, -font.angle * M_PI / 180.0);
    cairo_scale(cr, squeeze, 1);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < part.height; row++)
        std::copy_n(data + std::size_t(row) * stride, part.width,
                    out.coverage.data() + std::size_t(row) * part.width);
    cairo_surface_destroy(surface);
}

int Height(const font_t& font, const std::string& utf8, int width, unsigned format) {
    if (width <= 0) return 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return 0;
    }
    cairo_t* cr = cairo_create(surface);
    int textHeight = 0;
    {
        std::lock_guard<std::mutex> hold(engineLock);
        double squeeze = 1;
        PangoLayout* layout = LayOut(cr, font, utf8, width, 0, format, &squeeze);
        // As Render draws it.
        OnWholePixels(cr, layout);
        pango_layout_get_pixel_size(layout, nullptr, &textHeight);
        g_object_unref(layout);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return textHeight;
}

void WarmUp() {
    static std::once_flag started;
    std::call_once(started, [] {
        // Reading fontconfig's configuration and caches, finding the faces and
        // loading their tables takes a first text tens of milliseconds; done
        // on a thread of its own while the window opens and the program reads
        // its pictures. The kit's own face, upright and bold, in Latin and
        // Cyrillic letters, is loaded; what it renders is thrown away.
        auto warm = [] {
            FcInit();
            mask_t scratch;
            for (int weight : {FW_NORMAL, FW_BOLD}) {
                font_t f;
                f.weight = weight;
                f.cellHeight = 24;
                Render(f, "Aa 0.5 Жж", 200, 30, DT_SINGLELINE, {0, 0, 200, 30}, scratch);
            }
        };
        try {
            std::thread(warm).detach();
        } catch (const std::system_error&) {
            // Without a thread the first text readies the engine itself.
        }
    });
}

}  // namespace kit::text
