// The canvas's shapes: the pen and the fill, and the drawing operations
// that use them (clear, rectangle, ellipse, line, polygon), with the block
// copy and the blend of pictures. Ellipses and rectangles are span fills of
// our own (they run up to 10000 times a frame); wide lines and polygons come
// from the kit's rasteriser (kit/core/raster.h). The pixels themselves, and
// what is kept about them, are the frame's (kit/frame/frame_pixels.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "kit/core/internal.h"
#include "kit/core/raster.h"
#include "kit/frame/frame_pixels.h"

namespace {

// The current pen, fill and text colour.
COLORREF penColor = 0xFFFFFF;
long long penWidth = 1;
COLORREF fillColor = 0x000000;

using box = kit::pixel_box;
using kit::Clip;

// The kinds of what an operation wrote (kit::written_t).
enum written_kind : std::uint64_t { kFilled = 1, kThinLine, kWideLine };

void Touch(box b, std::uint64_t what = 0) {
    kit::CanvasWritten(b.x0, b.y0, b.x1, b.y1, what);
}

// A box filled with one pixel: the same whichever operation filled it.
std::uint64_t Filled(const box& b, std::uint32_t px) {
    return (kit::written_t(kFilled) << b.x0 << b.y0 << b.x1 << b.y1 << px).Value();
}

void FillSpan(kit_surface& canvas, long long y, long long x0, long long x1, std::uint32_t px) {
    if (y < 0 || y >= canvas.height) return;
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, canvas.width);
    if (x0 >= x1) return;
    kit::pixels::Loops().fill(canvas.pixels + y * canvas.stride + x0, x1 - x0, px);
    const box row = {x0, y, x1, y + 1};
    Touch(row, Filled(row, px));
}

void FillBox(kit_surface& canvas, box b, std::uint32_t px) {
    b = Clip(b, canvas);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    const kit::pixels::loops_t& loops = kit::pixels::Loops();
    for (long long y = b.y0; y < b.y1; y++)
        loops.fill(canvas.pixels + y * canvas.stride + b.x0, b.x1 - b.x0, px);
    Touch(b, Filled(b, px));
}

bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Before any drawing: the canvas must exist, and hold its pixels.
kit_surface* Ready(const char* operation) {
    if (kit_surface* canvas = kit::Canvas()) return canvas;
    kit::Fail(operation, "the canvas window is not open");
    return nullptr;
}

// The horizontal extent [x0, x1) of the ellipse inscribed in a w × h box,
// shrunk by `inset` pixels on every side, in the box's pixel row `row`,
// relative to the box's left edge; false when the row misses it. Relative, so
// that a shape looks the same wherever it stands.
bool EllipseSpan(long long w, long long h, double inset, long long row, long long& x0, long long& x1) {
    double a = w / 2.0 - inset;
    double r = h / 2.0 - inset;
    if (a <= 0 || r <= 0) return false;
    double dy = (row + 0.5 - h / 2.0) / r;
    if (dy * dy > 1) return false;
    double half = a * std::sqrt(1 - dy * dy);
    x0 = static_cast<long long>(std::ceil(w / 2.0 - half - 0.5));
    x1 = static_cast<long long>(std::floor(w / 2.0 + half - 0.5)) + 1;
    return x0 < x1;
}

// The spans of a filled ellipse, row by row, for the small boxes that balls
// use: worked out once per size instead of once per ball and frame.
using kit::pixels::span_t;
constexpr int kCachedSide = 64;

// Constant-initialised (empty), so a lookup takes no guard of a static.
std::vector<span_t> spansCache[kCachedSide + 1][kCachedSide + 1];

const std::vector<span_t>& CachedSpans(int w, int h) {
    std::vector<span_t>& spans = spansCache[w][h];
    if (spans.empty()) {
        spans.resize(h);
        for (int row = 0; row < h; row++) {
            long long x0 = 0, x1 = 0;
            if (!EllipseSpan(w, h, 0, row, x0, x1)) x0 = x1 = 0;
            spans[row] = {static_cast<int>(x0), static_cast<int>(x1)};
        }
    }
    return spans;
}

// The same spans by a pointer kept per size: one load for every ball.
const span_t* Spans(int w, int h) {
    static const span_t* kept[kCachedSide + 1][kCachedSide + 1];
    const span_t*& spans = kept[w][h];
    if (!spans) spans = CachedSpans(w, h).data();
    return spans;
}

// kit::Round of a disc's sides, two at a time, for a box whose sides lie
// within a billion pixels (which a NaN does not) and in order: false for any
// other. There Round is floor(v + 0.5), unclamped, and the floor is the
// conversion toward zero less one where that went up.
typedef double pair_t __attribute__((vector_size(16)));
typedef long long pair_mask_t __attribute__((vector_size(16)));
typedef int whole_pair_t __attribute__((vector_size(8)));

inline bool RoundBox(const tx_disc& d, int& x0, int& y0, int& x1, int& y1) {
    const pair_t low = {d.x0, d.y0}, high = {d.x1, d.y1};
    const pair_t limit = {1e9, 1e9}, half = {0.5, 0.5};
    const pair_mask_t fits = (low > -limit) & (high < limit) & (low <= high);
    if (!(fits[0] & fits[1])) return false;
    const pair_t a = low + half, b = high + half;
    whole_pair_t ta = __builtin_convertvector(a, whole_pair_t), tb = __builtin_convertvector(b, whole_pair_t);
    // A comparison gives -1 where it holds: where the conversion went up.
    ta += __builtin_convertvector(__builtin_convertvector(ta, pair_t) > a, whole_pair_t);
    tb += __builtin_convertvector(__builtin_convertvector(tb, pair_t) > b, whole_pair_t);
    x0 = ta[0], y0 = ta[1], x1 = tb[0], y1 = tb[1];
    return true;
}

// A thin line, pixel by pixel, without its last point as GDI draws it.
void ThinLine(kit_surface& canvas, long long x0, long long y0, long long x1, long long y1, std::uint32_t px) {
    // Cut far-away ends first so that the walk stays short.
    const double limit = 1 << 20;
    if (std::llabs(x0) > limit || std::llabs(y0) > limit || std::llabs(x1) > limit ||
        std::llabs(y1) > limit) {
        double t0 = 0, t1 = 1, dx = double(x1 - x0), dy = double(y1 - y0);
        auto cut = [&](double p, double q) {
            if (p == 0) return q >= 0;
            double t = q / p;
            if (p < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            return t0 <= t1;
        };
        double w = canvas.width + 1.0, h = canvas.height + 1.0;
        if (!(cut(-dx, x0 + 1.0) && cut(dx, w - x0) && cut(-dy, y0 + 1.0) && cut(dy, h - y0))) return;
        long long nx0 = std::llround(x0 + t0 * dx), ny0 = std::llround(y0 + t0 * dy);
        long long nx1 = std::llround(x0 + t1 * dx), ny1 = std::llround(y0 + t1 * dy);
        x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
    }
    long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    long long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        if (x0 >= 0 && y0 >= 0 && x0 < canvas.width && y0 < canvas.height)
            canvas.pixels[y0 * canvas.stride + x0] = px;
        long long e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// An ellipse inscribed in the box, in the current pen and fill (txEllipse's work).
bool Ellipse(kit_surface& canvas, double x0, double y0, double x1, double y1) {
    if (!Finite({x0, y0, x1, y1})) return false;
    box b = {kit::Round(std::min(x0, x1)), kit::Round(std::min(y0, y1)), kit::Round(std::max(x0, x1)),
             kit::Round(std::max(y0, y1))};
    box rows = Clip(b, canvas);
    bool fill = fillColor != TX_TRANSPARENT, pen = penColor != TX_TRANSPARENT;
    std::uint32_t fillPx = kit::Pixel(fillColor), penPx = kit::Pixel(penColor);
    // With the pen and the fill alike (every ball) the ring need not be told apart.
    bool ring = pen && !(fill && fillPx == penPx);
    const long long w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (!ring && w > 0 && h > 0 && w <= kCachedSide && h <= kCachedSide) {
        if (!fill && !pen) return true;
        const std::vector<span_t>& spans = CachedSpans(static_cast<int>(w), static_cast<int>(h));
        const std::uint32_t px = fill ? fillPx : penPx;
        if (b.x0 >= 0 && b.y0 >= 0 && b.x1 <= canvas.width && b.y1 <= canvas.height) {
            // Wholly on the canvas (every ball): no cutting, its tiles marked
            // once, and drawn at the next operation on the canvas. Its rows
            // are asked for now, and have arrived by then, while the program
            // works out its next ball, instead of holding up the stores (and
            // the lock's release behind them).
            const long long at = b.y0 * canvas.stride + b.x0;
            kit::QueueSpans(&spans, at, px, b.x0, b.y0, b.x1, b.y1);
            const std::uint32_t* row = canvas.pixels + at;
            for (const span_t& span : spans) {
                if (span.x0 < span.x1) {
                    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(row + span.x0) >> 6;
                    __builtin_prefetch(row + span.x0, 1);
                    // The row's end, if it lies on another line of 64 bytes.
                    if (reinterpret_cast<std::uintptr_t>(row + span.x1 - 1) >> 6 != first)
                        __builtin_prefetch(row + span.x1 - 1, 1);
                }
                row += canvas.stride;
            }
            return true;
        }
        for (long long y = rows.y0; y < rows.y1; y++) {
            const span_t& span = spans[y - b.y0];
            if (span.x0 < span.x1) FillSpan(canvas, y, b.x0 + span.x0, b.x0 + span.x1, fill ? fillPx : penPx);
        }
        return true;
    }
    for (long long y = rows.y0; y < rows.y1; y++) {
        long long ox0, ox1;
        if (!EllipseSpan(w, h, 0, y - b.y0, ox0, ox1)) continue;
        ox0 += b.x0, ox1 += b.x0;
        if (!ring) {
            if (fill || pen) FillSpan(canvas, y, ox0, ox1, fill ? fillPx : penPx);
            continue;
        }
        long long ix0, ix1;
        if (EllipseSpan(w, h, double(penWidth), y - b.y0, ix0, ix1)) {
            ix0 += b.x0, ix1 += b.x0;
            if (fill) FillSpan(canvas, y, ix0, ix1, fillPx);
            FillSpan(canvas, y, ox0, ix0, penPx);
            FillSpan(canvas, y, ix1, ox1, penPx);
        } else {
            FillSpan(canvas, y, ox0, ox1, penPx);
        }
    }
    return true;
}

}  // namespace

namespace kit {

COLORREF PenColor() {
    return penColor;
}

void ResetPen() {
    penColor = 0xFFFFFF;
    penWidth = 1;
    fillColor = 0x000000;
}

}  // namespace kit

HDC txDC() {
    return kit::CanvasHandle();
}

// The pen and the fill belong to the program thread, the only one that draws:
// setting them takes no lock (a ball sets both before each ellipse).
bool txSetColor(COLORREF color, double thickness) {
    penColor = color;
    penWidth = std::max<long long>(kit::Round(thickness), 1);
    return true;
}

bool txSetFillColor(COLORREF color) {
    fillColor = color;
    return true;
}

bool txClear() {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    kit_surface* canvas = Ready("txClear");
    if (!canvas) return false;
    if (fillColor == TX_TRANSPARENT) return true;
    FillBox(*canvas, {0, 0, canvas->width, canvas->height}, kit::Pixel(fillColor));
    return true;
}

bool txRectangle(double x0, double y0, double x1, double y1) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    kit_surface* canvas = Ready("txRectangle");
    if (!canvas) return false;
    if (!Finite({x0, y0, x1, y1})) return false;
    box b = {kit::Round(std::min(x0, x1)), kit::Round(std::min(y0, y1)), kit::Round(std::max(x0, x1)),
             kit::Round(std::max(y0, y1))};
    if (fillColor != TX_TRANSPARENT) FillBox(*canvas, b, kit::Pixel(fillColor));
    if (penColor != TX_TRANSPARENT) {
        // The pen's band is centred on the edge of the box, as a GDI pen is.
        std::uint32_t px = kit::Pixel(penColor);
        long long out = (penWidth - 1) / 2;
        box o = {b.x0 - out, b.y0 - out, b.x1 + out, b.y1 + out};
        box i = {o.x0 + penWidth, o.y0 + penWidth, o.x1 - penWidth, o.y1 - penWidth};
        if (i.x0 >= i.x1 || i.y0 >= i.y1) {
            FillBox(*canvas, o, px);
        } else {
            FillBox(*canvas, {o.x0, o.y0, o.x1, i.y0}, px);
            FillBox(*canvas, {o.x0, i.y1, o.x1, o.y1}, px);
            FillBox(*canvas, {o.x0, i.y0, i.x0, i.y1}, px);
            FillBox(*canvas, {i.x1, i.y0, o.x1, i.y1}, px);
        }
    }
    return true;
}

bool txEllipse(double x0, double y0, double x1, double y1) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    kit_surface* canvas = Ready("txEllipse");
    if (!canvas) return false;
    return Ellipse(*canvas, x0, y0, x1, y1);
}

bool txDiscs(const tx_disc* discs, int count) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    kit_surface* canvas = Ready("txDiscs");
    if (count > 0) {
        penColor = fillColor = discs[count - 1].color;
        penWidth = 1;
    }
    if (!canvas) return false;
    // Every ball is a small disc wholly on the canvas, with its box's sides in
    // order: such discs are worked out a run at a time and then filled, in
    // order. A disc of another kind ends the run and is drawn after it, the
    // way of txEllipse.
    constexpr int Run = 64;
    kit::small_disc run[Run];
    bool drawn = true;
    for (int k = 0; k < count;) {
        int n = 0;
        for (; k < count && n < Run; k++) {
            const tx_disc& d = discs[k];
            int x0, y0, x1, y1;
            if (!RoundBox(d, x0, y0, x1, y1) || d.color == TX_TRANSPARENT) break;
            if (!(x0 < x1 && y0 < y1 && x1 - x0 <= kCachedSide && y1 - y0 <= kCachedSide && x0 >= 0 &&
                  y0 >= 0 && x1 <= canvas->width && y1 <= canvas->height))
                break;
            run[n++] = {
                Spans(x1 - x0, y1 - y0), static_cast<long long>(y0) * canvas->stride + x0, x0, y0, x1, y1,
                kit::Pixel(d.color)};
        }
        kit::FillSmallDiscs(run, n);
        if (n < Run && k < count) {
            const tx_disc& d = discs[k++];
            penColor = fillColor = d.color;
            drawn &= Ellipse(*canvas, d.x0, d.y0, d.x1, d.y1);
            kit::Canvas();  // an ellipse that waits to be drawn is drawn before the next disc
        }
    }
    if (count > 0) penColor = fillColor = discs[count - 1].color;
    return drawn;
}

bool txLine(double x0, double y0, double x1, double y1) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    kit_surface* canvas = Ready("txLine");
    if (!canvas) return false;
    if (!Finite({x0, y0, x1, y1})) return false;
    if (penColor == TX_TRANSPARENT) return true;
    long long ax = kit::Round(x0), ay = kit::Round(y0), bx = kit::Round(x1), by = kit::Round(y1);
    if (penWidth <= 1) {
        const std::uint32_t px = kit::Pixel(penColor);
        ThinLine(*canvas, ax, ay, bx, by, px);
        Touch({std::min(ax, bx), std::min(ay, by), std::max(ax, bx) + 1, std::max(ay, by) + 1},
              (kit::written_t(kThinLine) << ax << ay << bx << by << px).Value());
        return true;
    }
    // A wide pen has round ends, as GDI's geometric pen does.
    const std::uint32_t px = kit::Pixel(penColor);
    kit::FillWideLine(*canvas, ax, ay, bx, by, penWidth, px);
    Touch({std::min(ax, bx) - penWidth, std::min(ay, by) - penWidth, std::max(ax, bx) + penWidth + 1,
           std::max(ay, by) + penWidth + 1},
          (kit::written_t(kWideLine) << ax << ay << bx << by << penWidth << px).Value());
    return true;
}

bool txPolygon(const POINT* points, int numPoints) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    kit_surface* canvas = Ready("txPolygon");
    if (!canvas) return false;
    if (!points || numPoints < 2) return false;
    if (fillColor != TX_TRANSPARENT) kit::FillPolygon(*canvas, points, numPoints, kit::Pixel(fillColor));
    if (penColor != TX_TRANSPARENT)
        kit::StrokePolygon(*canvas, points, numPoints, penWidth, kit::Pixel(penColor));
    box around = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int k = 1; k < numPoints; k++) {
        around.x0 = std::min<long long>(around.x0, points[k].x),
        around.x1 = std::max<long long>(around.x1, points[k].x);
        around.y0 = std::min<long long>(around.y0, points[k].y),
        around.y1 = std::max<long long>(around.y1, points[k].y);
    }
    Touch({around.x0 - penWidth, around.y0 - penWidth, around.x1 + penWidth + 1, around.y1 + penWidth + 1});
    return true;
}

bool txBitBlt(HDC dest, double xDest, double yDest, double width, double height, HDC src, double xSrc,
              double ySrc, unsigned rOp) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    if (!dest || !src || !kit::PictureAlive(src) || !kit::PictureAlive(dest)) {
        kit::Fail("txBitBlt", "a picture that does not exist");
        return false;
    }
    if (rOp != SRCCOPY || !Finite({xDest, yDest, width, height, xSrc, ySrc})) return false;
    const kit_surface* canvas = kit::CanvasHandle();
    kit::block_t b = kit::Block(dest, xDest, yDest, width, height, src, xSrc, ySrc);
    if (dest == canvas && src != canvas && b.dx == 0 && b.dy == 0 && b.w == canvas->width &&
        b.h == canvas->height) {
        // A picture over the whole canvas: a backdrop begins, made when it is needed.
        kit::BeginBackdrop(src, b);
        return true;
    }
    if (dest == canvas || src == canvas) kit::Canvas();
    if (dest != canvas) kit::PictureChanges(dest);
    for (long long y = 0; y < b.h; y++)
        std::copy_n(src->pixels + (b.sy + y) * src->stride + b.sx, b.w,
                    dest->pixels + (b.dy + y) * dest->stride + b.dx);
    if (dest == canvas) Touch({b.dx, b.dy, b.dx + b.w, b.dy + b.h});
    return true;
}

bool txAlphaBlend(HDC dest, double xDest, double yDest, double width, double height, HDC src, double xSrc,
                  double ySrc, double alpha) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    if (!dest || !src || !kit::PictureAlive(src) || !kit::PictureAlive(dest)) {
        kit::Fail("txAlphaBlend", "a picture that does not exist");
        return false;
    }
    if (!Finite({xDest, yDest, width, height, xSrc, ySrc})) return false;
    std::uint32_t a = kit::ConstantAlpha(alpha);
    if (a == 0) return true;  // adds nothing and keeps every destination pixel
    const kit_surface* canvas = kit::CanvasHandle();
    kit::block_t b = kit::Block(dest, xDest, yDest, width, height, src, xSrc, ySrc);
    if (b.w <= 0 || b.h <= 0) return true;
    // A picture over the backdrop being laid: one more of its steps.
    if (dest == canvas && src != canvas && kit::BlendIntoBackdrop(src, b, a)) return true;
    if (dest == canvas || src == canvas) kit::Canvas();
    if (dest != canvas) kit::PictureChanges(dest);
    kit::BlendBlock(dest, src, b, a);
    if (dest == canvas) Touch({b.dx, b.dy, b.dx + b.w, b.dy + b.h});
    return true;
}
