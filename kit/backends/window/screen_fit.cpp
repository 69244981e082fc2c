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

const std::uint32_t* frame_scaler::ScaledRow(const std::uint32_t* picture, int y, int x0, int x1) {
    for (int k = 0; k < 2; k++)
        if (keptRow_[k] == y) {
            next_ = 1 - k;
            return kept_[k].data();
        }
    int k = next_;
    next_ = 1 - k;
    keptRow_[k] = y;
    ScaleRowAcross(picture + std::size_t(y) * width_, column_.data() + x0, wx_.data() + 8 * std::size_t(x0),
                   x1 - x0, kept_[k].data() + x0);
    return kept_[k].data();
}

// Every window pixel is made by the same steps whether it is drawn in a block
// of its own or with the whole window: a block's pixels are those of a whole draw.
void frame_scaler::DrawBlock(const std::uint32_t* picture, std::uint32_t* to, int pitch, int x0, int y0,
                             int x1, int y1) {
    const canvas_fit f = fit_;
    const int n = x1 - x0;
    if (f.width == width_ && f.height == height_) {
        // The canvas's own size: a plain copy of rows.
        for (int y = y0; y < y1; y++)
            std::memcpy(to + std::size_t(y) * pitch + x0, picture + std::size_t(y) * width_ + x0,
                        std::size_t(n) * 4);
        return;
    }
    if (width_ < 2 || height_ < 2) {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                to[std::size_t(y) * pitch + x] =
                    picture[std::size_t(std::int64_t(y) * height_ / f.height) * width_ +
                            std::int64_t(x) * width_ / f.width];
        return;
    }
    if (f.height < height_) {
        // Fewer window rows than picture rows: each window row mixes its two
        // picture rows down first (the columns the block reads), then scales
        // the one mixed row across.
        std::vector<std::uint32_t>& mixed = kept_[0];
        mixed.resize(width_);
        keptRow_[0] = keptRow_[1] = -1;
        const int c0 = column_[x0], c1 = column_[x1 - 1] + 2;
        for (int j = y0; j < y1; j++) {
            const int w = wy_[j];
            const std::uint32_t* upper = picture + std::size_t(row_[j]) * width_;
            const std::uint32_t* row = upper;
            if (w == 256) {
                row = upper + width_;
            } else if (w != 0) {
                MixRows(upper + c0, upper + width_ + c0, w, c1 - c0, mixed.data() + c0);
                row = mixed.data();
            }
            ScaleRowAcross(row, column_.data() + x0, wx_.data() + 8 * std::size_t(x0), n,
                           to + std::size_t(j) * pitch + x0);
        }
        return;
    }
    // As many window rows as picture rows or more: each picture row is scaled
    // across once and kept while the window rows that mix it are made; window
    // rows mix two scaled rows down.
    keptRow_[0] = keptRow_[1] = -1;
    next_ = 0;
    for (int j = y0; j < y1; j++) {
        std::uint32_t* out = to + std::size_t(j) * pitch + x0;
        const int w = wy_[j];
        if (w == 0 || w == 256) {
            std::memcpy(out, ScaledRow(picture, row_[j] + (w == 256), x0, x1) + x0, std::size_t(n) * 4);
            continue;
        }
        // Both rows must stay kept while they are mixed: the upper one is
        // asked for first and is not overwritten by the lower one.
        const std::uint32_t* upper = ScaledRow(picture, row_[j], x0, x1);
        const std::uint32_t* lower = ScaledRow(picture, row_[j] + 1, x0, x1);
        MixRows(upper + x0, lower + x0, w, n, out);
    }
}

void frame_scaler::Draw(const std::uint32_t* picture, int width, int height, std::uint32_t* window,
                        int windowWidth, int windowHeight, int pitch) {
    window_ = nullptr;
    if (windowWidth <= 0 || windowHeight <= 0) return;
    Prepare(width, height, windowWidth, windowHeight);
    const canvas_fit f = fit_;
    // The bars: above, below, left and right of the picture.
    FillBlock(window, pitch, 0, 0, windowWidth, f.y, kBarPixel);
    FillBlock(window, pitch, 0, f.y + f.height, windowWidth, windowHeight - f.y - f.height, kBarPixel);
    FillBlock(window, pitch, 0, f.y, f.x, f.height, kBarPixel);
    FillBlock(window, pitch, f.x + f.width, f.y, windowWidth - f.x - f.width, f.height, kBarPixel);
    if (f.width <= 0 || f.height <= 0) return;
    DrawBlock(picture, window + std::size_t(f.y) * pitch + f.x, pitch, 0, 0, f.width, f.height);
    window_ = window;
    pitch_ = pitch;
}

// A window column i mixes the picture's columns column_[i] and column_[i] + 1,
// and column_ never falls from one window column to the next: the columns
// that reach into [x0, x1) are those with x0 - 1 <= column_[i] <= x1 - 1, one
// run of them. The same down the rows.
bool frame_scaler::Reach(const frame_box& box, frame_box& reach) const {
    const frame_box b = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width_),
                         std::min(box.y1, height_)};
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return false;
    if (fit_.width == width_ && fit_.height == height_) {
        reach = b;
    } else if (width_ < 2 || height_ < 2) {
        reach = {0, 0, fit_.width, fit_.height};
    } else {
        auto run = [](const std::vector<int>& first, int from, int to, int& lo, int& hi) {
            lo = static_cast<int>(std::lower_bound(first.begin(), first.end(), from - 1) - first.begin());
            hi = static_cast<int>(std::upper_bound(first.begin(), first.end(), to - 1) - first.begin());
        };
        run(column_, b.x0, b.x1, reach.x0, reach.x1);
        run(row_, b.y0, b.y1, reach.y0, reach.y1);
    }
    return reach.x0 < reach.x1 && reach.y0 < reach.y1;
}

void frame_scaler::DrawChanges(const std::uint32_t* picture, int width, int height, std::uint32_t* window,
                               int windowWidth, int windowHeight, int pitch,
                               const std::vector<frame_box>& changed, std::vector<frame_box>& drawn) {
    drawn.clear();
    if (window != window_ || pitch != pitch_ || width != width_ || height != height_ ||
        windowWidth != windowWidth_ || windowHeight != windowHeight_) {
        Draw(picture, width, height, window, windowWidth, windowHeight, pitch);
        if (windowWidth > 0 && windowHeight > 0) drawn.push_back({0, 0, windowWidth, windowHeight});
        return;
    }
    const canvas_fit f = fit_;
    std::uint32_t* to = window + std::size_t(f.y) * pitch + f.x;
    for (const frame_box& box : changed) {
        frame_box r;
        if (!Reach(box, r)) continue;
        DrawBlock(picture, to, pitch, r.x0, r.y0, r.x1, r.y1);
        drawn.push_back({f.x + r.x0, f.y + r.y0, f.x + r.x1, f.y + r.y1});
    }
}

void CopyBoxes(const std::uint32_t* from, std::uint32_t* to, int width, int height,
               const std::vector<frame_box>& boxes) {
    for (const frame_box& box : boxes) {
        const frame_box b = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width),
                             std::min(box.y1, height)};
        if (b.x0 >= b.x1) continue;
        for (int y = b.y0; y < b.y1; y++)
            std::memcpy(to + std::size_t(y) * width + b.x0, from + std::size_t(y) * width + b.x0,
                        std::size_t(b.x1 - b.x0) * 4);
    }
}

}  // namespace kit
