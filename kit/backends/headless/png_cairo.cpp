// PNG files of frames, written by cairo (the desktop builds).
#include <cairo.h>

#include <cerrno>

#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/whole_file.h"

// Pixels go to cairo without swapping a channel, so a build that keeps red in another byte must
// not compile this.
static_assert(kRedShift == 16, "cairo's ARGB32 is the desktop's pixel order");

namespace {

// Gathers what cairo writes.
cairo_status_t Gather(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

namespace kit::headless {

int WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height,
             write_fault* fault) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return EINVAL;
    // The surface borrows the vector's memory instead of copying it. The const is cast away for
    // cairo's signature; writing a PNG only reads the pixels.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.data())), CAIRO_FORMAT_ARGB32,
        width, height, width * 4);
    // Made in memory, then written whole.
    std::string png;
    // A surface that could not be made reports its error here too, so its creation needs no check
    // of its own.
    const bool made = cairo_surface_write_to_png_stream(s, Gather, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return made ? WriteWholeFile(path, png, fault) : ENOMEM;
}

}  // namespace kit::headless
