#include "kit/backends/window/screen_fit.h"

#include <algorithm>
#include <cstring>

#include "kit/pixel_loops/pixel_loops.h"

namespace kit {

namespace {

// floor(a / b) for b > 0.
long long FloorDiv(long long a, long long b) {
    long long q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Where the centre of each of `to` pixels falls among `from` pixels: the
// left (or upper) pixel of the pair it lies between, and the weight of the
// other one, 0..256. Pixels past the first or last centre take that edge pixel.
void Samples(int from, int to, std::vector<int>& first, std::vector<std::uint16_t>& weight) {
    first.resize(to);
    weight.resize(to);
    const long long den = 2LL * to;
    for (int i = 0; i < to; i++) {
        // (i + 1/2) · from / to − 1/2, as num / den.
        long long num = (2LL * i + 1) * from - to;
        long long whole = FloorDiv(num, den);
        long long part = num - whole * den;
        int w = static_cast<int>((part * 256 + den / 2) / den);
        if (whole < 0) {
            whole = 0;
            w = 0;
        } else if (whole >= from - 1) {
            whole = from - 2;
            w = 256;
        }
        first[i] = static_cast<int>(whole);
        weight[i] = static_cast<std::uint16_t>(w);
    }
}

// One row of pixels mixed with the next, and one picture row scaled across
// (eight weight lanes per window column: four of 256 − w, then four of w), by
// the pixel loops of the level in use.
void MixRows(const std::uint32_t* a, const std::uint32_t* b, int w, int n, std::uint32_t* out) {
    pixels::Loops().mixRows(a, b, w, n, out);
}

void ScaleRowAcross(const std::uint32_t* row, const int* first, const std::uint16_t* weights, int n,
                    std::uint32_t* out) {
    pixels::Loops().scaleAcross(row, first, weights, n, out);
}

// Paints a block of the window in one colour.
void FillBlock(std::uint32_t* window, int pitch, int x, int y, int width, int height, std::uint32_t pixel) {
    for (int row = y; row < y + height; row++)
        std::fill_n(window + std::size_t(row) * pitch + x, width, pixel);
}

}  // namespace

canvas_fit FitCanvas(int windowWidth, int windowHeight, int canvasWidth, int canvasHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) return {};
    long long w, h;
    if (static_cast<long long>(windowWidth) * canvasHeight <=
        static_cast<long long>(windowHeight) * canvasWidth) {
        // The window is narrower than the canvas: full width, bars above and below.
        w = windowWidth;
        h = (2LL * windowWidth * canvasHeight + canvasWidth) / (2LL * canvasWidth);
    } else {
        h = windowHeight;
        w = (2LL * windowHeight * canvasWidth + canvasHeight) / (2LL * canvasHeight);
    }
    w = std::clamp<long long>(w, 1, windowWidth);
    h = std::clamp<long long>(h, 1, windowHeight);
    return {static_cast<int>((windowWidth - w) / 2), static_cast<int>((windowHeight - h) / 2),
            static_cast<int>(w), static_cast<int>(h)};
}

void WindowToCanvas(const canvas_fit& fit, int canvasWidth, int canvasHeight, int x, int y, int& canvasX,
                    int& canvasY) {
    if (fit.width <= 0 || fit.height <= 0) {
        canvasX = canvasY = -1;
        return;
    }
    // The pixel's centre, x + 1/2, in canvas units, rounded down.
    canvasX = static_cast<int>(FloorDiv((2LL * (x - fit.x) + 1) * canvasWidth, 2LL * fit.width));
    canvasY = static_cast<int>(FloorDiv((2LL * (y - fit.y) + 1) * canvasHeight, 2LL * fit.height));
}

void frame_scaler::Prepare(int width, int height, int windowWidth, int windowHeight) {
    if (width == width_ && height == height_ && windowWidth == windowWidth_ && windowHeight == windowHeight_)
        return;
    width_ = width;
    height_ = height;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    fit_ = FitCanvas(windowWidth, windowHeight, width, height);
    if (width < 2 || height < 2) return;  // too small to interpolate: copied pixel by pixel
    std::vector<std::uint16_t> wx;
    Samples(width, fit_.width, column_, wx);
    wx_.resize(std::size_t(8) * fit_.width);
    for (int i = 0; i < fit_.width; i++) {
        std::fill_n(wx_.begin() + 8 * i, 4, static_cast<std::uint16_t>(256 - wx[i]));
        std::fill_n(wx_.begin() + 8 * i + 4, 4, wx[i]);
    }
    Samples(height, fit_.height, row_, wy_);
    for (auto& kept : kept_) kept.resize(std::max(fit_.width, width));
}

const std::uint32_t* frame_scaler::ScaledRow(const std::uint32_t* picture, int y) {
    for (int k = 0; k < 2; k++)
        if (keptRow_[k] == y) {
            next_ = 1 - k;
            return kept_[k].data();
        }
    int k = next_;
    next_ = 1 - k;
    keptRow_[k] = y;
    ScaleRowAcross(picture + std::size_t(y) * width_, column_.data(), wx_.data(), fit_.width,
                   kept_[k].data());
    return kept_[k].data();
}

void frame_scaler::Draw(const std::uint32_t* picture, int width, int height, std::uint32_t* window,
                        int windowWidth, int windowHeight, int pitch) {
    if (windowWidth <= 0 || windowHeight <= 0) return;
    Prepare(width, height, windowWidth, windowHeight);
    const canvas_fit f = fit_;
    // The bars: above, below, left and right of the picture.
    FillBlock(window, pitch, 0, 0, windowWidth, f.y, kBarPixel);
    FillBlock(window, pitch, 0, f.y + f.height, windowWidth, windowHeight - f.y - f.height, kBarPixel);
    FillBlock(window, pitch, 0, f.y, f.x, f.height, kBarPixel);
    FillBlock(window, pitch, f.x + f.width, f.y, windowWidth - f.x - f.width, f.height, kBarPixel);
    if (f.width <= 0 || f.height <= 0) return;

    std::uint32_t* to = window + std::size_t(f.y) * pitch + f.x;
    if (f.width == width && f.height == height) {
        // The canvas's own size: a plain copy of rows.
        for (int y = 0; y < height; y++)
            std::memcpy(to + std::size_t(y) * pitch, picture + std::size_t(y) * width,
                        std::size_t(width) * 4);
        return;
    }
    if (width < 2 || height < 2) {
        for (int y = 0; y < f.height; y++)
            for (int x = 0; x < f.width; x++)
                to[std::size_t(y) * pitch + x] =
                    picture[std::size_t(std::int64_t(y) * height / f.height) * width +
                            std::int64_t(x) * width / f.width];
        return;
    }
    if (f.height < height) {
        // Fewer window rows than picture rows: each window row mixes its two
        // picture rows down first, then scales the one mixed row across.
        std::vector<std::uint32_t>& mixed = kept_[0];
        mixed.resize(width);
        keptRow_[0] = keptRow_[1] = -1;
        for (int j = 0; j < f.height; j++) {
            const int w = wy_[j];
            const std::uint32_t* upper = picture + std::size_t(row_[j]) * width;
            const std::uint32_t* row = upper;
            if (w == 256) {
                row = upper + width;
            } else if (w != 0) {
                MixRows(upper, upper + width, w, width, mixed.data());
                row = mixed.data();
            }
            ScaleRowAcross(row, column_.data(), wx_.data(), f.width, to + std::size_t(j) * pitch);
        }
        return;
    }
    // As many window rows as picture rows or more: each picture row is scaled
    // across once and kept while the window rows that mix it are made; window
    // rows mix two scaled rows down.
    keptRow_[0] = keptRow_[1] = -1;
    next_ = 0;
    for (int j = 0; j < f.height; j++) {
        std::uint32_t* out = to + std::size_t(j) * pitch;
        const int w = wy_[j];
        if (w == 0 || w == 256) {
            std::memcpy(out, ScaledRow(picture, row_[j] + (w == 256)), std::size_t(f.width) * 4);
            continue;
        }
        // Both rows must stay kept while they are mixed: the upper one is
        // asked for first and is not overwritten by the lower one.
        const std::uint32_t* upper = ScaledRow(picture, row_[j]);
        const std::uint32_t* lower = ScaledRow(picture, row_[j] + 1);
        MixRows(upper, lower, w, f.width, out);
    }
}

}  // namespace kit
