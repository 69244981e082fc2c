// make_icon: draws the program's icon, the vessel as the window shows it: a
// copper wall around the dark gas, green balls above and below, and the grey
// partition across the middle. It writes PNG files for the desktop's icon
// theme and one SVG file, drawn by the same code.
//
//   make_icon <output-folder> <size>...
//
// writes <output-folder>/<size>.png for each size (16 to 1024 pixels) and
// <output-folder>/gas.svg. Small sizes keep fewer and larger balls, so that
// the picture still reads at 16 pixels. The output is the same, byte for
// byte, on every run: no clocks, no randomness.
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The icon is drawn on a square of this many units, whatever its size in pixels.
constexpr double kUnits = 256;

[[noreturn]] void Fail(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "make_icon: %s: %s\n", what.c_str(), why.c_str());
    std::exit(1);
}

struct Ball {
    double x, y, r;
    double green;  // the ball's brightness, 0..1: faster balls are brighter in the window
};

// The balls of the icon, in units. The first four stay at every size; the others
// appear from 48 pixels up.
constexpr Ball kBalls[] = {
    {84, 74, 19, 0.95},  {170, 92, 19, 0.75},  {104, 180, 19, 0.85}, {166, 196, 19, 1.00},
    {132, 58, 12, 0.60}, {196, 60, 11, 0.90},  {60, 106, 11, 0.70},  {126, 98, 10, 0.80},
    {62, 166, 12, 0.65}, {140, 214, 11, 0.70}, {204, 168, 12, 0.80}, {82, 214, 10, 0.90},
    {130, 168, 9, 0.60},
};

void RoundedBox(cairo_t* cr, double left, double top, double right, double bottom, double radius) {
    const double pi = 3.14159265358979323846;
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - radius, top + radius, radius, -pi / 2, 0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, pi / 2);
    cairo_arc(cr, left + radius, bottom - radius, radius, pi / 2, pi);
    cairo_arc(cr, left + radius, top + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Draws the icon for a picture of `pixels` pixels square, on a context that maps units to them.
void DrawIcon(cairo_t* cr, int pixels) {
    const bool small = pixels < 48;
    // At 16 pixels one unit is 1/16 of a pixel: walls and the partition keep a
    // pixel or two, and the balls grow so that four of them still show.
    const double wall = small ? 26 : 18;
    const double outer = 16, corner = small ? 20 : 24;
    const double left = outer, top = outer, right = kUnits - outer, bottom = kUnits - outer;
    const double innerLeft = left + wall, innerTop = top + wall, innerRight = right - wall,
                 innerBottom = bottom - wall;

    // A warm glow around the vessel, as the window shows a heated gas.
    cairo_pattern_t* glow = cairo_pattern_create_radial(128, 128, 96, 128, 128, 128);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.55, 0.2, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.8, 0.15, 0.05, 0.0);
    cairo_set_source(cr, glow);
    RoundedBox(cr, 2, 2, kUnits - 2, kUnits - 2, corner + 12);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    // The copper wall, lit from the top left.
    cairo_pattern_t* metal = cairo_pattern_create_linear(left, top, right, bottom);
    cairo_pattern_add_color_stop_rgb(metal, 0, 0.96, 0.80, 0.68);
    cairo_pattern_add_color_stop_rgb(metal, 0.5, 0.80, 0.56, 0.44);
    cairo_pattern_add_color_stop_rgb(metal, 1, 0.55, 0.34, 0.26);
    cairo_set_source(cr, metal);
    RoundedBox(cr, left, top, right, bottom, corner);
    cairo_fill(cr);
    cairo_pattern_destroy(metal);
    cairo_set_source_rgb(cr, 0.22, 0.14, 0.12);
    cairo_set_line_width(cr, small ? 10 : 4);
    RoundedBox(cr, left, top, right, bottom, corner);
    cairo_stroke(cr);

    // The gas's space, and the balls in it.
    cairo_save(cr);
    cairo_rectangle(cr, innerLeft, innerTop, innerRight - innerLeft, innerBottom - innerTop);
    cairo_set_source_rgb(cr, 0.07, 0.09, 0.14);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    const int shown = small ? 4 : static_cast<int>(std::size(kBalls));
    for (int i = 0; i < shown; i++) {
        const Ball& b = kBalls[i];
        const double r = small ? b.r * 1.35 : b.r;
        cairo_arc(cr, b.x, b.y, r, 0, 2 * 3.14159265358979323846);
        cairo_set_source_rgb(cr, 0.10 * b.green, 0.35 + 0.55 * b.green, 0.15 * b.green);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.7, 1.0, 0.7, 0.5);
        cairo_set_line_width(cr, small ? 6 : 3);
        cairo_stroke(cr);
    }

    // The partition across the middle, with a light upper edge.
    const double half = small ? 16 : 12;
    cairo_rectangle(cr, innerLeft, 128 - half, innerRight - innerLeft, 2 * half);
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);
    cairo_fill(cr);
    cairo_rectangle(cr, innerLeft, 128 - half, innerRight - innerLeft, small ? 8 : 4);
    cairo_set_source_rgb(cr, 0.80, 0.81, 0.83);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Check(cairo_status_t status, const std::string& what) {
    if (status != CAIRO_STATUS_SUCCESS) Fail(what, cairo_status_to_string(status));
}

void WritePng(const std::filesystem::path& path, int pixels) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    Check(cairo_surface_status(surface), path.string());
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixels / kUnits, pixels / kUnits);
    DrawIcon(cr, pixels);
    Check(cairo_status(cr), path.string());
    cairo_destroy(cr);
    Check(cairo_surface_write_to_png(surface, path.string().c_str()), path.string());
    cairo_surface_destroy(surface);
}

void WriteSvg(const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_svg_surface_create(path.string().c_str(), kUnits, kUnits);
    Check(cairo_surface_status(surface), path.string());
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    // Icon themes size an SVG in pixels, not points.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    DrawIcon(cr, static_cast<int>(kUnits));
    Check(cairo_status(cr), path.string());
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    Check(cairo_surface_status(surface), path.string());
    cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icon <output-folder> <size>...\n");
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) Fail(folder.string(), error.message());
    for (int i = 2; i < argc; i++) {
        const std::string size = argv[i];
        const int pixels = std::atoi(size.c_str());
        if (size.find_first_not_of("0123456789") != std::string::npos || pixels < 16 || pixels > 1024)
            Fail(size, "not a size of 16 to 1024 pixels");
        WritePng(folder / (size + ".png"), pixels);
    }
    WriteSvg(folder / "gas.svg");
    return 0;
}
