// PNG files of frames, written by cairo (the desktop builds).
#include <cairo.h>

#include "kit/headless.h"
#include "kit/internal.h"

// Pixels go to cairo unconverted, so red must sit in bits 16 to 23 of each word.
static_assert(kRedShift == 16, "cairo's ARGB32 is the desktop's pixel order");

namespace kit::headless {

bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height) {
    // Widening before the multiplication keeps a large width times height from overflowing int.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return false;
    // The surface borrows the caller's pixels without copying; rows are packed, so 1920 pixels
    // give a stride of 7680 bytes.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.data())), CAIRO_FORMAT_ARGB32, width,
        height, width * 4);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace kit::headless
