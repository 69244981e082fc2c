// The kit's fast pixel loops, each beside its plain twin.
//
// Every loop that the kit runs over many pixels a frame (filling, the glow's
// blend, the text's blend, the scaler's rows) is written twice: once plainly,
// one pixel at a time after the formula below (plain.cpp), and once several
// pixels at a time (wide.inl), which is compiled for each vector level the
// kit knows (wide_sse2.cpp, wide_avx2.cpp, wide_avx512.cpp, and
// wide_simd128.cpp in the page). The level is chosen once, at the first use,
// from what the processor has; every level gives the plain loop's bits, and
// tests/kit_pixel_loops_test.cpp holds each one the machine runs to that.
//
// Nothing here knows the canvas or a lock: the callers cut every run to
// their pixels first.
#pragma once

#include <cstdint>
#include <vector>

namespace kit::pixels {

// The vector levels, plainest first.
enum class level_t {
    plain,    // one pixel at a time: the twin the others are held to
    sse2,     // 128-bit vectors, every x86-64 processor
    avx2,     // 256-bit vectors
    avx512,   // 512-bit vectors (x86-64-v4)
    simd128,  // WebAssembly's 128-bit vectors: the page
};

// The row of a small filled ellipse: pixels [x0, x1) from its box's left
// edge; x1 <= x0 where the row misses it.
struct span_t {
    int x0, x1;
};

// One level's loops.
struct loops_t {
    level_t level;
    const char* name;
    // Fills `n` pixels from `p` with `px`.
    void (*fill)(std::uint32_t* p, long long n, std::uint32_t px);
    // Fills `rows` spans with `px`, the first in the row at `row`, each next
    // one `stride` pixels further: a small ellipse, drawn whole.
    void (*fillSpans)(std::uint32_t* row, long long stride, const span_t* spans, int rows, std::uint32_t px);
    // dst[k] = BlendPixel(src[k], dst[k], a) for k < n.
    void (*blend)(std::uint32_t* dst, const std::uint32_t* src, long long n, std::uint32_t a);
    // A text's coverage over opaque pixels, `height` rows of `width`: the
    // pixel p = pixels[y·stride + x] becomes CoverPixel(px, p, cover[y·width + x]).
    void (*cover)(std::uint32_t* pixels, long long stride, const std::uint8_t* cover, int width, int height,
                  std::uint32_t px);
    // Two rows mixed: out[k] = MixPixel(a[k], b[k], w) for k < n, w in 0..256.
    // `out` overlaps neither row (a wide loop may make a pixel twice); the same
    // for scaleAcross.
    void (*mixRows)(const std::uint32_t* a, const std::uint32_t* b, int w, int n, std::uint32_t* out);
    // A row scaled across: out[i] = MixPixel(row[first[i]], row[first[i] + 1],
    // weights[8·i + 4]) for i < n, where weights holds, per output pixel,
    // four lanes of 256 − w and then four of w.
    void (*scaleAcross)(const std::uint32_t* row, const int* first, const std::uint16_t* weights, int n,
                        std::uint32_t* out);
};

// The loops of the level in use: the widest the processor runs, chosen once.
// GAS_PIXEL_LOOPS=plain|sse2|avx2|avx512 in the environment asks for another
// (one the processor runs), so that a whole run can be checked against the
// plain loops.
const loops_t& Loops();
// The loops of a level, or null where this build or this processor has none.
const loops_t* LoopsAt(level_t level);
// Every level this build and this processor run, plainest first.
std::vector<level_t> Levels();

// The formulas, pixel by pixel. They are static so that each file has its
// own copy, compiled for its own level: an inline function shared across
// files could be kept, by the linker, in its widest file's instructions.

// Premultiplied `src` over `dst` with constant alpha a: each channel
// src·a/255 + dst·(1 − α·a/65025), rounded to the nearest; the alpha byte is dst's.
static inline std::uint32_t BlendPixel(std::uint32_t src, std::uint32_t dst, std::uint32_t a) {
    // A see-through source pixel leaves the destination as it is.
    if (src == 0) return dst;
    const std::uint32_t alpha = src >> 24;
    const std::uint32_t keep = 65025 - alpha * a;  // 255·255 · (1 − α·a / (255·255))
    std::uint32_t out = dst & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Below 2^25, so 32 bits hold it; floor(x / 65025 + 0.5) in whole
        // numbers, and 65025 is odd, so no tie is lost.
        const std::uint32_t c =
            (((src >> shift) & 0xFF) * a * 255 + ((dst >> shift) & 0xFF) * keep + 32512) / 65025;
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

// A text's colour `px` over the pixel `d` with coverage c (0..255): each
// channel (p·c + d·(255 − c) + 127) / 255, which gives p where the cover is
// full and d where it is none; only a fully covered pixel takes the colour's alpha.
static inline std::uint32_t CoverPixel(std::uint32_t px, std::uint32_t d, std::uint32_t c) {
    if (c == 0) return d;
    if (c == 255) return px;
    std::uint32_t out = d & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= ((((px >> shift) & 0xFF) * c + ((d >> shift) & 0xFF) * (255 - c) + 127) / 255) << shift;
    return out;
}

// (a·(256 − w) + b·w + 128) / 256 in each of the four bytes, w in 0..256.
static inline std::uint32_t MixPixel(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t c = (((a >> shift) & 0xFF) * (256 - w) + ((b >> shift) & 0xFF) * w + 128) >> 8;
        out |= c << shift;
    }
    return out;
}

}  // namespace kit::pixels
