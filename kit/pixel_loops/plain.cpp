// The plain loops: one pixel at a time, after the formulas of pixel_loops.h.
// They are what every wider level is held to, and the level of a processor
// that has no wider one.
#include "kit/pixel_loops/levels.h"

namespace kit::pixels {

namespace {

void Fill(std::uint32_t* p, long long n, std::uint32_t px) {
    for (long long k = 0; k < n; k++) p[k] = px;
}

void FillSpans(std::uint32_t* row, long long stride, const span_t* spans, int rows, std::uint32_t px) {
    for (int k = 0; k < rows; k++, row += stride) Fill(row + spans[k].x0, spans[k].x1 - spans[k].x0, px);
}

void Blend(std::uint32_t* dst, const std::uint32_t* src, long long n, std::uint32_t a) {
    for (long long k = 0; k < n; k++) dst[k] = BlendPixel(src[k], dst[k], a);
}

void Cover(std::uint32_t* pixels, long long stride, const std::uint8_t* cover, int width, int height,
           std::uint32_t px) {
    for (int y = 0; y < height; y++, pixels += stride, cover += width)
        for (int x = 0; x < width; x++) pixels[x] = CoverPixel(px, pixels[x], cover[x]);
}

void MixRows(const std::uint32_t* a, const std::uint32_t* b, int w, int n, std::uint32_t* out) {
    for (int k = 0; k < n; k++) out[k] = MixPixel(a[k], b[k], static_cast<std::uint32_t>(w));
}

void ScaleAcross(const std::uint32_t* row, const int* first, const std::uint16_t* weights, int n,
                 std::uint32_t* out) {
    for (int i = 0; i < n; i++) out[i] = MixPixel(row[first[i]], row[first[i] + 1], weights[8 * i + 4]);
}

}  // namespace

extern const loops_t kPlainLoops = {level_t::plain, "plain", Fill,    FillSpans,
                                    Blend,          Cover,   MixRows, ScaleAcross};

}  // namespace kit::pixels
