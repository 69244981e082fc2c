// make_pictures: draws the simulation's two pictures and writes them as BMP files.
//
//   make_pictures <output-folder>
//
// background.bmp (1920 x 1080, 24 bits): the page, the steel vessel around the balls'
// area and quiet backdrops under the information and graph panels. It has no
// words: the program writes the title and the graph's captions in its language.
// r.bmp (720 x 1075, 32 bits, premultiplied alpha): the glow of heat around the vessel,
// blended over the background with a strength that follows the gas's heat.
//
// The output is the same, byte for byte, on every run: no clocks, no randomness.

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "sim/layout.h"

namespace {

// A rectangle in canvas pixels, edges as continuous coordinates (origin top-left, y down).
using Box = layout::box_t;

// A colour with straight (not premultiplied) components in 0..1.
struct Rgba {
    double r, g, b, a;
};

constexpr int kPageWidth = layout::kCanvasWidth;
constexpr int kPageHeight = layout::kCanvasHeight;
constexpr int kGlowWidth = layout::kGlowWidth;
constexpr int kGlowHeight = layout::kGlowHeight;

// The places where the program draws balls, the information table and the graphs.
constexpr Box kVessel = layout::kVessel;
constexpr Box kInfo = layout::kInfo;
constexpr Box kGraph = layout::kGraph;
constexpr double kUpperBase = layout::kGraphUpY;
constexpr double kLowerBase = layout::kGraphDownY;
// The curves' height: the room above the upper base line or between the two, whichever is smaller.
constexpr double kPlotHeight = std::min(kUpperBase - kGraph.top, kLowerBase - kUpperBase);

// The close cross lives in this corner; the pictures leave it to the page alone.
constexpr Box kCrossCorner = layout::kCrossCorner;

constexpr double kWall = 14;        // wall thickness, all of it outside the balls' area
constexpr double kWallCorner = 10;  // radius of the vessel's outer corners

// Prints one line naming what failed and ends the program with status 1.
[[noreturn]] void Fail(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "make_pictures: %s: %s\n", what.c_str(), why.c_str());
    std::exit(1);
}

// ---------------------------------------------------------------------------------------
// Small geometry and colour helpers
// ---------------------------------------------------------------------------------------

// Grows a box by the same margin on every side.
Box Grow(Box b, double by) {
    return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

// Hermite ease from 0 at edge0 to 1 at edge1, flat outside; edges may be reversed.
double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Linear mix of two values.
double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// Signed distance from a point to a box with rounded corners: negative inside.
double SignedDistance(double x, double y, Box b, double radius) {
    const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    const double qx = std::fabs(x - cx) - ((b.right - b.left) / 2 - radius);
    const double qy = std::fabs(y - cy) - ((b.bottom - b.top) / 2 - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double inside = std::min(std::max(qx, qy), 0.0);
    return outside + inside - radius;
}

// A colour from 0..255 components and an opacity in 0..1.
Rgba Rgb255(int r, int g, int b, double a = 1.0) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

// Selects a solid colour as cairo's source.
void SetColour(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Adds a colour stop to a gradient.
void AddStop(cairo_pattern_t* p, double offset, Rgba c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

// Adds a rectangle with rounded corners to the current path.
void RoundedBox(cairo_t* cr, Box b, double radius) {
    const double pi = 3.14159265358979323846;
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.right - radius, b.top + radius, radius, -pi / 2, 0);
    cairo_arc(cr, b.right - radius, b.bottom - radius, radius, 0, pi / 2);
    cairo_arc(cr, b.left + radius, b.bottom - radius, radius, pi / 2, pi);
    cairo_arc(cr, b.left + radius, b.top + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Adds a plain rectangle given by its edges to the current path.
void PlainBox(cairo_t* cr, Box b) {
    cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
}

// Fills a box with a vertical gradient between two colours.
void FillVertical(cairo_t* cr, Box b, double radius, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.top, 0, b.bottom);
    AddStop(p, 0, top);
    AddStop(p, 1, bottom);
    cairo_set_source(cr, p);
    RoundedBox(cr, b, radius);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Paints a soft shadow around a box by stacking faint, growing outlines (cairo has no blur).
void SoftShadow(cairo_t* cr, Box b, double radius, double spread, double dy, double strength) {
    const int steps = static_cast<int>(spread);
    for (int i = steps; i >= 1; --i) {
        const Box g = Grow({b.left, b.top + dy, b.right, b.bottom + dy}, i);
        RoundedBox(cr, g, radius + i);
        cairo_set_source_rgba(cr, 0, 0, 0, strength / steps);
        cairo_fill(cr);
    }
}

// ---------------------------------------------------------------------------------------
// The background picture
// ---------------------------------------------------------------------------------------

// The page colour at a point: deep navy at the top, darker slate below, a soft light up right.
Rgba PageColour(double x, double y) {
    const double t = y / kPageHeight;
    double r = Mix(27, 10, t), g = Mix(40, 16, t), b = Mix(66, 30, t);
    const double dx = (x - 1250) / 1150, dy = (y - 380) / 900;
    const double light = std::max(0.0, 1.0 - (dx * dx + dy * dy));
    r += 9 * light * light;
    g += 13 * light * light;
    b += 18 * light * light;
    return {r, g, b, 1};
}

// Writes the page gradient straight into the pixels, with ordered dithering against banding.
void PaintPage(cairo_surface_t* surface) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kPageHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < kPageWidth; ++x) {
            const Rgba c = PageColour(x + 0.5, y + 0.5);
            const double dither = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
            const auto channel = [dither](double v) {
                return static_cast<std::uint32_t>(std::clamp(std::floor(v + dither), 0.0, 255.0));
            };
            row[x] = 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// The vessel's outer outline: the balls' area grown by the wall's thickness.
Box VesselOuter() {
    return Grow(kVessel, kWall);
}

// Fills the gas's space: dark and calm, so green balls and the grey partition stand out.
void DrawInterior(cairo_t* cr) {
    cairo_save(cr);
    PlainBox(cr, kVessel);
    cairo_clip(cr);
    FillVertical(cr, kVessel, 0, Rgb255(14, 22, 38), Rgb255(9, 15, 28));
    // A faint shade along the walls gives the space some depth without hiding a ball.
    const double depth = 18;
    const Box sides[4] = {
        {kVessel.left, kVessel.top, kVessel.right, kVessel.top + depth},
        {kVessel.left, kVessel.bottom - depth, kVessel.right, kVessel.bottom},
        {kVessel.left, kVessel.top, kVessel.left + depth, kVessel.bottom},
        {kVessel.right - depth, kVessel.top, kVessel.right, kVessel.bottom},
    };
    const double from[4][4] = {
        {0, kVessel.top, 0, kVessel.top + depth},
        {0, kVessel.bottom, 0, kVessel.bottom - depth},
        {kVessel.left, 0, kVessel.left + depth, 0},
        {kVessel.right, 0, kVessel.right - depth, 0},
    };
    for (int i = 0; i < 4; ++i) {
        cairo_pattern_t* p = cairo_pattern_create_linear(from[i][0], from[i][1], from[i][2], from[i][3]);
        AddStop(p, 0, Rgb255(0, 0, 0, 0.30));
        AddStop(p, 1, Rgb255(0, 0, 0, 0));
        cairo_set_source(cr, p);
        PlainBox(cr, sides[i]);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_restore(cr);
}

// Adds the wall ring to the path: the rounded outer outline minus the balls' area.
void WallPath(cairo_t* cr) {
    RoundedBox(cr, VesselOuter(), kWallCorner);
    PlainBox(cr, kVessel);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
}

// Shades one side of the wall like a rolled steel bar: dark rim, bright band, dark inner edge.
void ShadeWallSide(cairo_t* cr, const double quad[4][2], const double across[4], double light) {
    cairo_pattern_t* p = cairo_pattern_create_linear(across[0], across[1], across[2], across[3]);
    AddStop(p, 0.00, Rgb255(0, 0, 0, 0.30));
    AddStop(p, 0.30, Rgb255(255, 255, 255, 0.10 + 0.22 * light));
    AddStop(p, 0.55, Rgb255(255, 255, 255, 0.04 + 0.10 * light));
    AddStop(p, 1.00, Rgb255(0, 0, 0, 0.38));
    cairo_set_source(cr, p);
    cairo_move_to(cr, quad[0][0], quad[0][1]);
    for (int i = 1; i < 4; ++i) cairo_line_to(cr, quad[i][0], quad[i][1]);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (light < 0.5) {
        // Sides turned away from the light are a little darker overall.
        cairo_move_to(cr, quad[0][0], quad[0][1]);
        for (int i = 1; i < 4; ++i) cairo_line_to(cr, quad[i][0], quad[i][1]);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.18 * (1 - light));
        cairo_fill(cr);
    }
}

// Small rivet heads along the middle of the walls, lit from the top left.
void DrawRivets(cairo_t* cr) {
    const Box mid = Grow(kVessel, kWall / 2);
    std::vector<std::pair<double, double>> at;
    const int across = 10, down = 12;
    for (int i = 0; i <= across; ++i) {
        const double x = mid.left + (mid.right - mid.left) * i / across;
        at.emplace_back(x, mid.top);
        at.emplace_back(x, mid.bottom);
    }
    for (int i = 1; i < down; ++i) {
        const double y = mid.top + (mid.bottom - mid.top) * i / down;
        at.emplace_back(mid.left, y);
        at.emplace_back(mid.right, y);
    }
    for (const auto& [x, y] : at) {
        cairo_arc(cr, x + 0.6, y + 0.8, 2.6, 0, 2 * 3.14159265358979323846);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
        cairo_pattern_t* p = cairo_pattern_create_radial(x - 0.8, y - 0.8, 0.2, x, y, 2.4);
        AddStop(p, 0, Rgb255(238, 243, 248));
        AddStop(p, 0.55, Rgb255(150, 160, 172));
        AddStop(p, 1, Rgb255(88, 98, 112));
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, 2.3, 0, 2 * 3.14159265358979323846);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// Draws the steel walls entirely outside the balls' area, so their inner faces lie on its edges.
void DrawWalls(cairo_t* cr) {
    const Box o = VesselOuter();
    const Box v = kVessel;
    SoftShadow(cr, o, kWallCorner, 14, 6, 0.55);

    cairo_save(cr);
    WallPath(cr);
    cairo_clip(cr);

    // Brushed steel: a long diagonal gradient with a few soft bands.
    cairo_pattern_t* steel = cairo_pattern_create_linear(o.left, o.top, o.right, o.bottom);
    AddStop(steel, 0.00, Rgb255(170, 180, 192));
    AddStop(steel, 0.22, Rgb255(208, 215, 223));
    AddStop(steel, 0.45, Rgb255(142, 152, 165));
    AddStop(steel, 0.70, Rgb255(186, 194, 204));
    AddStop(steel, 1.00, Rgb255(120, 130, 144));
    cairo_set_source(cr, steel);
    cairo_paint(cr);
    cairo_pattern_destroy(steel);

    // Each side is a trapezoid mitred at the corners, shaded across its thickness.
    const double top[4][2] = {{o.left, o.top}, {o.right, o.top}, {v.right, v.top}, {v.left, v.top}};
    const double bottom[4][2] = {
        {o.left, o.bottom}, {o.right, o.bottom}, {v.right, v.bottom}, {v.left, v.bottom}};
    const double left[4][2] = {{o.left, o.top}, {v.left, v.top}, {v.left, v.bottom}, {o.left, o.bottom}};
    const double right[4][2] = {{o.right, o.top}, {v.right, v.top}, {v.right, v.bottom}, {o.right, o.bottom}};
    const double topAcross[4] = {0, o.top, 0, v.top};
    const double bottomAcross[4] = {0, o.bottom, 0, v.bottom};
    const double leftAcross[4] = {o.left, 0, v.left, 0};
    const double rightAcross[4] = {o.right, 0, v.right, 0};
    ShadeWallSide(cr, top, topAcross, 1.0);
    ShadeWallSide(cr, left, leftAcross, 0.8);
    ShadeWallSide(cr, right, rightAcross, 0.35);
    ShadeWallSide(cr, bottom, bottomAcross, 0.15);

    // A thin highlight line runs round the wall, brightest where the light comes from.
    cairo_pattern_t* shine = cairo_pattern_create_linear(o.left, o.top, o.right, o.bottom);
    AddStop(shine, 0, Rgb255(255, 255, 255, 0.85));
    AddStop(shine, 0.5, Rgb255(255, 255, 255, 0.45));
    AddStop(shine, 1, Rgb255(255, 255, 255, 0.18));
    cairo_set_source(cr, shine);
    cairo_set_line_width(cr, 1);
    RoundedBox(cr, Grow(o, -3.5), kWallCorner - 3.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(shine);

    DrawRivets(cr);

    // Crisp edges: a dark rim outside, and a dark seam on the wall's own row next to the gas.
    cairo_set_source_rgba(cr, 0.05, 0.07, 0.10, 0.9);
    cairo_set_line_width(cr, 1.5);
    RoundedBox(cr, Grow(o, -0.75), kWallCorner - 0.75);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0.14, 0.16, 0.20, 0.75);
    PlainBox(cr, Grow(v, 0.5));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The information table's backdrop: a dark, slightly see-through plate with no marks of its own.
void DrawInfoBackdrop(cairo_t* cr) {
    const Box plate = Grow(kInfo, 5);
    SoftShadow(cr, plate, 6, 4, 3, 0.35);
    RoundedBox(cr, plate, 6);
    SetColour(cr, Rgb255(5, 9, 18, 0.66));
    cairo_fill(cr);
    // A faint sheen on the upper part reads as glass rather than paint.
    FillVertical(cr, {plate.left, plate.top, plate.right, plate.top + 120}, 6, Rgb255(150, 185, 235, 0.06),
                 Rgb255(150, 185, 235, 0.0));
}

// The graph panel's backdrop, with a header row above the upper plot and room for a time hint below.
Box GraphPlate() {
    return layout::kGraphPlate;
}

// Draws one faint plot area over its base line, where the program draws its two curves.
void DrawPlotArea(cairo_t* cr, double base) {
    const Box area{kGraph.left, base - kPlotHeight, kGraph.right, base};
    FillVertical(cr, area, 0, Rgb255(120, 160, 220, 0.030), Rgb255(120, 160, 220, 0.075));
    cairo_set_line_width(cr, 1);
    for (int i = 1; i <= 3; ++i) {
        const double y = std::floor(base - kPlotHeight * i / 4.0) + 0.5;
        cairo_move_to(cr, area.left, y);
        cairo_line_to(cr, area.right, y);
    }
    cairo_set_source_rgba(cr, 0.6, 0.72, 0.9, 0.07);
    cairo_stroke(cr);
    cairo_move_to(cr, area.left, base + 0.5);
    cairo_line_to(cr, area.right, base + 0.5);
    cairo_set_source_rgba(cr, 0.75, 0.85, 1.0, 0.28);
    cairo_stroke(cr);
}

// Draws the graph panel's plate and its two plot areas.
void DrawGraphBackdrop(cairo_t* cr) {
    const Box plate = GraphPlate();
    SoftShadow(cr, plate, 10, 6, 4, 0.35);
    RoundedBox(cr, plate, 10);
    SetColour(cr, Rgb255(5, 9, 18, 0.55));
    cairo_fill(cr);
    DrawPlotArea(cr, kUpperBase);
    DrawPlotArea(cr, kLowerBase);
}

// Renders the whole background into a new opaque surface.
cairo_surface_t* RenderBackground() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    PaintPage(surface);
    cairo_t* cr = cairo_create(surface);
    // Everything but the page keeps out of the close cross's corner.
    cairo_rectangle(cr, 0, 0, kPageWidth, kPageHeight);
    PlainBox(cr, kCrossCorner);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

    DrawWalls(cr);
    DrawInterior(cr);
    DrawInfoBackdrop(cr);
    DrawGraphBackdrop(cr);

    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0);
    }
    return surface;
}

// ---------------------------------------------------------------------------------------
// The glow picture
// ---------------------------------------------------------------------------------------

// Straight colour (0..255) and opacity (0..255) of the glow at one point.
struct GlowSample {
    double r, g, b, alpha;
};

// Hot metal colour of the walls; the halo starts in it and cools to deep red outwards.
constexpr GlowSample kHot{255, 128, 42, 180};
constexpr GlowSample kCool{205, 34, 18, 0};
constexpr double kHaloReach = 64;   // where the halo has faded to nothing
constexpr double kHaloSqueeze = 2;  // right of the vessel: 64 / 2 = 32 px, inside the picture

// Glow inside the vessel: a faint warm haze, stronger next to the hot walls.
GlowSample GlowInside(double depth) {
    const double nearWall = std::exp(-depth / 24);
    return {Mix(230, 255, nearWall), Mix(62, 112, nearWall), Mix(28, 38, nearWall), 24 + 86 * nearWall};
}

// Glow outside the walls: a bright close halo and a softer wider one that ends smoothly.
GlowSample GlowOutside(double distance) {
    const double strength = (0.6 * std::exp(-distance / 15) + 0.4 * std::exp(-distance / 34)) *
                            SmoothStep(kHaloReach, kHaloReach * 0.4, distance);
    const double warm = std::exp(-distance / 26);
    return {Mix(kCool.r, kHot.r, warm), Mix(kCool.g, kHot.g, warm), Mix(kCool.b, kHot.b, warm),
            kHot.alpha * strength};
}

// Distance from the outer outline, doubled on the right: the picture ends at x 720, the page does not.
double HaloDistance(double x, double y) {
    const Box outer = VesselOuter();
    const double squeezed = x > outer.right ? outer.right + (x - outer.right) * kHaloSqueeze : x;
    return SignedDistance(squeezed, y, outer, kWallCorner);
}

// The glow at a pixel centre, chosen by where the point lies: gas, wall or outside.
GlowSample GlowAt(double x, double y) {
    const double toGas = SignedDistance(x, y, kVessel, 0);
    if (toGas < 0) return GlowInside(-toGas);
    const double toOutside = HaloDistance(x, y);
    if (toOutside <= 0) return kHot;
    return GlowOutside(toOutside);
}

// Rounds a colour or opacity value to a byte.
std::uint32_t ToByte(double v) {
    return static_cast<std::uint32_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
}

// Premultiplies one straight channel by alpha, rounded to nearest (s*a/255 is never exactly half).
std::uint32_t Premultiply(std::uint32_t straight, std::uint32_t alpha) {
    return (straight * alpha + 127) / 255;
}

// Renders the glow into a new surface, premultiplied as cairo keeps it.
cairo_surface_t* RenderGlow() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kGlowWidth, kGlowHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kGlowHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < kGlowWidth; ++x) {
            const GlowSample s = GlowAt(x + 0.5, y + 0.5);
            const std::uint32_t a = ToByte(s.alpha);
            row[x] = a << 24 | Premultiply(ToByte(s.r), a) << 16 | Premultiply(ToByte(s.g), a) << 8 |
                     Premultiply(ToByte(s.b), a);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// ---------------------------------------------------------------------------------------
// BMP files
// ---------------------------------------------------------------------------------------

// A growing byte buffer with explicit little-endian writes, independent of the host's layout.
class Bytes {
public:
    // Appends the low byte.
    void U8(std::uint32_t v) { data_.push_back(static_cast<unsigned char>(v & 0xFF)); }
    // Appends the low 16 bits, low byte first.
    void U16(std::uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    // Appends 32 bits, low byte first.
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Appends a signed value in two's complement, as BMP stores it.
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Appends padding or unused header fields.
    void Zeros(std::size_t n) { data_.insert(data_.end(), n, 0); }
    // Avoids regrowing while a whole picture is appended.
    void Reserve(std::size_t n) { data_.reserve(n); }
    // Number of bytes so far.
    std::size_t Size() const { return data_.size(); }
    // The bytes, for writing out.
    const std::vector<unsigned char>& Data() const { return data_; }

private:
    std::vector<unsigned char> data_;
};

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV5HeaderSize = 124;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::int32_t kPixelsPerMetre = 3780;    // 96 dots per inch
constexpr std::uint32_t kSrgbSpace = 0x73524742;  // 'sRGB'
constexpr std::uint32_t kIntentImages = 4;        // LCS_GM_IMAGES

// Bytes in one pixel row, padded to a multiple of four as BMP requires.
std::uint32_t RowBytes(int width, int bitsPerPixel) {
    return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) + 31) / 32 * 4;
}

// The 14-byte file header: signature, file size, pixel data offset.
void AppendFileHeader(Bytes& out, std::uint32_t headerSize, std::uint32_t imageSize) {
    const std::uint32_t offset = kFileHeaderSize + headerSize;
    out.U8('B');
    out.U8('M');
    out.U32(offset + imageSize);
    out.U16(0);
    out.U16(0);
    out.U32(offset);
}

// The fields shared by BITMAPINFOHEADER and BITMAPV5HEADER; a positive height means bottom-up rows.
void AppendInfoFields(Bytes& out, std::uint32_t headerSize, int width, int height, int bits,
                      std::uint32_t compression, std::uint32_t imageSize) {
    out.U32(headerSize);
    out.I32(width);
    out.I32(height);
    out.U16(1);
    out.U16(static_cast<std::uint32_t>(bits));
    out.U32(compression);
    out.U32(imageSize);
    out.I32(kPixelsPerMetre);
    out.I32(kPixelsPerMetre);
    out.U32(0);
    out.U32(0);
}

// The rest of a BITMAPV5HEADER: channel masks with alpha, sRGB colour space, no profile.
void AppendV5Fields(Bytes& out) {
    out.U32(0x00FF0000);  // red
    out.U32(0x0000FF00);  // green
    out.U32(0x000000FF);  // blue
    out.U32(0xFF000000);  // alpha
    out.U32(kSrgbSpace);
    out.Zeros(36);  // CIE endpoints, unused with sRGB
    out.U32(0);     // gamma red
    out.U32(0);     // gamma green
    out.U32(0);     // gamma blue
    out.U32(kIntentImages);
    out.U32(0);  // profile data
    out.U32(0);  // profile size
    out.U32(0);  // reserved
}

// Reads one pixel of a cairo image surface as 0xAARRGGBB.
std::uint32_t PixelAt(const unsigned char* data, int stride, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
}

// Encodes an opaque surface as a 24-bit BI_RGB bitmap; alpha is dropped.
Bytes EncodeBmp24(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const std::uint32_t rowBytes = RowBytes(width, 24);
    const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(height);
    Bytes out;
    out.Reserve(kFileHeaderSize + kInfoHeaderSize + imageSize);
    AppendFileHeader(out, kInfoHeaderSize, imageSize);
    AppendInfoFields(out, kInfoHeaderSize, width, height, 24, kBiRgb, imageSize);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = PixelAt(data, stride, x, y);
            out.U8(p);
            out.U8(p >> 8);
            out.U8(p >> 16);
        }
        out.Zeros(rowBytes - static_cast<std::uint32_t>(width) * 3);
    }
    return out;
}

// Encodes a premultiplied surface as a 32-bit BI_BITFIELDS bitmap with a V5 header and alpha mask.
Bytes EncodeBmp32(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const std::uint32_t imageSize = RowBytes(width, 32) * static_cast<std::uint32_t>(height);
    Bytes out;
    out.Reserve(kFileHeaderSize + kV5HeaderSize + imageSize);
    AppendFileHeader(out, kV5HeaderSize, imageSize);
    AppendInfoFields(out, kV5HeaderSize, width, height, 32, kBiBitfields, imageSize);
    AppendV5Fields(out);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) out.U32(PixelAt(data, stride, x, y));
    }
    return out;
}

// Writes the bytes to a file; on any failure removes the partial file and fails naming it.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    const std::string name = path.string();
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) Fail(name, std::strerror(errno));
    // Keep the first error: a failed write is often reported again, less clearly, by fclose.
    bool failed = false;
    int firstError = 0;
    const auto note = [&](bool ok) {
        if (!ok && !failed) firstError = errno;
        failed = failed || !ok;
    };
    note(std::fwrite(bytes.Data().data(), 1, bytes.Size(), file) == bytes.Size());
    note(std::fflush(file) == 0);
    note(std::fclose(file) == 0);
    if (failed) {
        std::remove(name.c_str());
        Fail(name, firstError != 0 ? std::strerror(firstError) : "write failed");
    }
}

// Fails, naming the file, when cairo could not render its picture.
void CheckSurface(cairo_surface_t* surface, const std::filesystem::path& path) {
    const cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) Fail(path.string(), cairo_status_to_string(status));
}

}  // namespace

// Creates the output folder and writes both pictures into it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <output-folder>\n");
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) Fail(folder.string(), error.message());

    const std::filesystem::path backgroundPath = folder / "background.bmp";
    cairo_surface_t* background = RenderBackground();
    CheckSurface(background, backgroundPath);
    WriteFile(backgroundPath, EncodeBmp24(background));
    cairo_surface_destroy(background);

    const std::filesystem::path glowPath = folder / "r.bmp";
    cairo_surface_t* glow = RenderGlow();
    CheckSurface(glow, glowPath);
    WriteFile(glowPath, EncodeBmp32(glow));
    cairo_surface_destroy(glow);
    return 0;
}
