// The kit's bottom room: the types and the few helpers that every room above
// shares (the pixel loops, the frame, the core, the platforms, the backends).
// It includes nothing of the kit but the program's side (kit/tx.h, for its
// colours), so that any room may include it without reaching up.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/tx.h"

// A drawing surface: premultiplied 32-bit pixels, alpha in the top byte. On
// the desktop they are 0xAARRGGBB words, as SDL's textures and cairo take
// them. The page (KIT_PIXELS_RGBA) keeps red and blue the other way round,
// 0xAABBGGRR, whose bytes in memory are R, G, B, A: a frame goes to the
// browser's canvas as it is, without a pass over it.
#ifdef KIT_PIXELS_RGBA
constexpr int kRedShift = 0;
constexpr int kBlueShift = 16;
#else
constexpr int kRedShift = 16;
constexpr int kBlueShift = 0;
#endif

struct kit_surface {
    int width = 0;
    int height = 0;
    int stride = 0;                   // in pixels
    std::uint32_t* pixels = nullptr;  // points into `store`
    std::vector<std::uint32_t> store;
    std::string name;  // the file a picture came from
};

namespace kit {

// Asks the kernel to back a large block of memory not yet touched with huge
// pages: a full-screen picture is then a handful of page faults instead of
// thousands (each one costs, most of all on a virtual machine). A hint only.
void PreferHugePages(void* data, std::size_t bytes);

// Rounds a coordinate as floor(v + 0.5), clamped to a range that cannot overflow.
// Inline, and without a call of floor: every ball's box is rounded.
inline long long Round(double v) {
    // Far beyond any screen; keeps the conversion defined.
    const double limit = 1e15;
    if (v != v) return 0;
    const double x = std::clamp(v, -limit, limit) + 0.5;
    // Toward zero, then one less where that went up: the floor, as every
    // whole number of this range converts exactly.
    const long long t = static_cast<long long>(x);
    return t - (static_cast<double>(t) > x);
}
// COLORREF 0x00BBGGRR to an opaque canvas pixel (0xFFRRGGBB on the desktop).
inline std::uint32_t Pixel(COLORREF c) {
    return 0xFF000000u | ((c & 0xFFu) << kRedShift) | (c & 0xFF00u) | (((c >> 16) & 0xFFu) << kBlueShift);
}

// A box of whole pixels [x0, x1) × [y0, y1), wide enough for any coordinate
// the kit rounds to (see Round).
struct pixel_box {
    long long x0, y0, x1, y1;
};
// The box cut to a surface (empty where it misses it: x0 >= x1 or y0 >= y1).
inline pixel_box Clip(pixel_box b, const kit_surface& s) {
    return {std::max<long long>(b.x0, 0), std::max<long long>(b.y0, 0), std::min<long long>(b.x1, s.width),
            std::min<long long>(b.y1, s.height)};
}

// A part of a frame, in whole pixels: [x0, x1) × [y0, y1).
struct frame_box {
    int x0, y0, x1, y1;
};

}  // namespace kit
