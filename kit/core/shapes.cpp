// The canvas and the drawing operations on it. Ellipses and rectangles are
// span fills of our own (they run up to 10000 times a frame); wide lines and
// polygons come from the kit's rasteriser (kit/raster.h).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "kit/core/internal.h"
#include "kit/core/raster.h"

namespace {

kit_surface canvas;
bool canvasReady = false;

// The current pen, fill and text colour.
COLORREF penColor = 0xFFFFFF;
long long penWidth = 1;
COLORREF fillColor = 0x000000;

// A pixel box [x0, x1) × [y0, y1) cut to the canvas.
struct box {
    long long x0, y0, x1, y1;
};

box Clip(box b, const kit_surface& s) {
    return {std::max<long long>(b.x0, 0), std::max<long long>(b.y0, 0),
            std::min<long long>(b.x1, s.width), std::min<long long>(b.y1, s.height)};
}

// ---- What changed, tile by tile ----
//
// A frame mostly repeats the one before: the same backdrop copied whole, the
// same glow blended over it, and then balls, lines and texts over a part of
// it. The canvas is cut into tiles of kTile × kTile pixels, and each tile
// remembers whether it was written since two moments: since the backdrop was
// last laid (so that laying the same backdrop again copies back only those
// tiles), and since the last frame was composed (so that composing the next
// one copies only those).
constexpr int kTileShift = 5;
constexpr int kTile = 1 << kTileShift;
constexpr std::uint8_t kSinceBackdrop = 1;
constexpr std::uint8_t kSinceFrame = 2;
// A presented frame takes the canvas's pixels as they are, and the canvas takes
// the frame before's buffer: its tiles changed since then are stale, and what
// they hold is in the presented frame (`stalePixels`) until they are copied
// back or laid afresh.
constexpr std::uint8_t kStale = 4;
const std::uint32_t* stalePixels = nullptr;
bool anyStale = false;
std::vector<std::uint8_t> tiles;
long long tilesX = 0, tilesY = 0;

// Marks the tiles under a box, cut to the canvas first.
void Touch(box b) {
    b = Clip(b, canvas);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    const long long tx0 = b.x0 >> kTileShift, tx1 = (b.x1 - 1) >> kTileShift;
    for (long long ty = b.y0 >> kTileShift; ty <= (b.y1 - 1) >> kTileShift; ty++)
        std::fill(tiles.data() + ty * tilesX + tx0, tiles.data() + ty * tilesX + tx1 + 1,
                  kSinceBackdrop | kSinceFrame);
}

// Calls `copy(y, x0, x1)` for every row of every run of tiles with any bit of
// `mark` (side by side in a row of tiles); each such tile's bits become
// `update(bits)`.
template <class Update, class Copy>
void ForMarkedRuns(std::uint8_t mark, Update update, Copy copy) {
    for (long long ty = 0; ty < tilesY; ty++) {
        std::uint8_t* row = tiles.data() + ty * tilesX;
        for (long long tx = 0; tx < tilesX;) {
            if (!(row[tx] & mark)) {
                tx++;
                continue;
            }
            long long end = tx;
            for (; end < tilesX && (row[end] & mark); end++) row[end] = update(row[end]);
            const long long x0 = tx << kTileShift, x1 = std::min<long long>(end << kTileShift, canvas.width);
            const long long y1 = std::min<long long>((ty + 1) << kTileShift, canvas.height);
            for (long long y = ty << kTileShift; y < y1; y++) copy(y, x0, x1);
            tx = end;
        }
    }
}

// Fills n pixels from p, by the pixel loops of the level in use.
inline void FillRun(std::uint32_t* p, long long n, std::uint32_t px) {
    kit::pixels::Loops().fill(p, n, px);
}

void FillSpan(long long y, long long x0, long long x1, std::uint32_t px) {
    if (y < 0 || y >= canvas.height) return;
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, canvas.width);
    if (x0 >= x1) return;
    FillRun(canvas.pixels + y * canvas.stride + x0, x1 - x0, px);
    Touch({x0, y, x1, y + 1});
}

void FillBox(box b, std::uint32_t px) {
    b = Clip(b, canvas);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    for (long long y = b.y0; y < b.y1; y++) FillRun(canvas.pixels + y * canvas.stride + b.x0, b.x1 - b.x0, px);
    Touch(b);
}

bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

void Settle();

// Before any drawing: the canvas must exist, and hold its pixels.
bool Ready(const char* operation) {
    if (canvasReady) {
        Settle();
        return true;
    }
    kit::Fail(operation, "the canvas window is not open");
    return false;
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

const std::vector<span_t>& CachedSpans(int w, int h) {
    static std::vector<span_t> cache[kCachedSide + 1][kCachedSide + 1];
    std::vector<span_t>& spans = cache[w][h];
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

// The last small ellipse wholly on the canvas (every ball) is drawn at the
// next operation on the canvas, not at once: its rows are asked for when it
// comes, and have arrived by then, while the program works out its next ball,
// instead of holding up the stores (and the lock's release behind them).
// Every operation that draws on, reads or replaces the canvas's pixels first
// draws it (Settle), and a canvas made or freed forgets it.
struct queued_ellipse_t {
    const std::vector<span_t>* spans = nullptr;  // nothing queued
    long long at = 0;                            // its box's corner, in pixels from the canvas's first
    std::uint32_t px = 0;
    box b{};
};
queued_ellipse_t queued;

void DrawQueued() {
    if (!queued.spans) return;
    kit::pixels::Loops().fillSpans(canvas.pixels + queued.at, canvas.stride, queued.spans->data(),
                                   static_cast<int>(queued.spans->size()), queued.px);
    Touch(queued.b);
    queued.spans = nullptr;
}

// A thin line, pixel by pixel, without its last point as GDI draws it.
void ThinLine(long long x0, long long y0, long long x1, long long y1, std::uint32_t px) {
    // Cut far-away ends first so that the walk stays short.
    const double limit = 1 << 20;
    if (std::llabs(x0) > limit || std::llabs(y0) > limit || std::llabs(x1) > limit ||
        std::llabs(y1) > limit) {
        double t0 = 0, t1 = 1, dx = double(x1 - x0), dy = double(y1 - y0);
        auto cut = [&](double p, double q) {
            if (p == 0) return q >= 0;
            double t = q / p;
            if (p < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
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

// A block copied between two surfaces: its corners on both, cut to both.
struct block {
    long long dx, dy, sx, sy, w, h;  // w or h 0 or less: nothing to copy
};

block Block(const kit_surface* dest, double xDest, double yDest, double width, double height,
            const kit_surface* src, double xSrc, double ySrc) {
    block b = {kit::Round(xDest), kit::Round(yDest), kit::Round(xSrc), kit::Round(ySrc), kit::Round(width),
               kit::Round(height)};
    long long cut = std::max({0LL, -b.dx, -b.sx});
    b.dx += cut, b.sx += cut, b.w -= cut;
    cut = std::max({0LL, -b.dy, -b.sy});
    b.dy += cut, b.sy += cut, b.h -= cut;
    b.w = std::min({b.w, dest->width - b.dx, src->width - b.sx});
    b.h = std::min({b.h, dest->height - b.dy, src->height - b.sy});
    return b;
}

bool SameBlock(const block& x, const block& y) {
    return x.dx == y.dx && x.dy == y.dy && x.sx == y.sx && x.sy == y.sy && x.w == y.w && x.h == y.h;
}

// The runs of a picture's block whose pixels are not 0: a pixel of 0 blends
// into nothing, and a picture's glow leaves much of it 0. Found once per
// picture and block; a picture that something draws on is scanned afresh.
struct run_t {
    long long row, x, length;  // in the block
};

struct picture_runs_t {
    const kit_surface* src = nullptr;
    block b{};
    std::vector<run_t> runs;
};

picture_runs_t pictureRuns;

void FindRuns(const kit_surface* src, const block& b, std::vector<run_t>& runs) {
    runs.clear();
    for (long long y = 0; y < b.h; y++) {
        const std::uint32_t* s = src->pixels + (b.sy + y) * src->stride + b.sx;
        for (long long x = 0; x < b.w;) {
            if (!s[x]) {
                x++;
                continue;
            }
            long long end = x;
            while (end < b.w && s[end]) end++;
            runs.push_back({y, x, end - x});
            x = end;
        }
    }
}

// Blends the block of `src` over `dest`; only the rows of `dest` from `y0` up
// to `y1`, if given.
void BlendBlock(kit_surface* dest, const kit_surface* src, const block& b, std::uint32_t a,
                long long y0 = LLONG_MIN, long long y1 = LLONG_MAX);

}  // namespace

namespace kit {

void BlendRow(std::uint32_t* dst, const std::uint32_t* src, long long n, std::uint32_t a) {
    pixels::Loops().blend(dst, src, n, a);
}

}  // namespace kit

namespace {

void BlendBlock(kit_surface* dest, const kit_surface* src, const block& b, std::uint32_t a, long long y0,
                long long y1) {
    std::vector<run_t> scratch;
    const std::vector<run_t>* runs = &scratch;
    if (src == &canvas) {
        FindRuns(src, b, scratch);
    } else {
        if (pictureRuns.src != src || !SameBlock(pictureRuns.b, b)) {
            pictureRuns.src = src;
            pictureRuns.b = b;
            FindRuns(src, b, pictureRuns.runs);
        }
        runs = &pictureRuns.runs;
    }
    // The runs go row by row.
    auto run = std::lower_bound(runs->begin(), runs->end(), y0,
                                [&b](const run_t& r, long long y) { return b.dy + r.row < y; });
    for (; run != runs->end() && b.dy + run->row < y1; ++run)
        kit::BlendRow(dest->pixels + (b.dy + run->row) * dest->stride + b.dx + run->x,
                      src->pixels + (b.sy + run->row) * src->stride + b.sx + run->x, run->length, a);
}

// ---- The backdrop ----
//
// A copy of a picture over the whole canvas, and the blends of pictures over
// it that follow at once, are not done when asked but kept as steps: the
// canvas's pixels are whatever those steps make, and they are made when
// something next draws on the canvas or reads it (Settle). The steps made last
// time are kept with their result, the backdrop; when the same steps come
// again, only the tiles written since are copied back from it.
struct step_t {
    const kit_surface* src;
    block b;
    std::uint32_t a;  // 0: a copy; else a blend's constant alpha
    bool operator==(const step_t& o) const { return src == o.src && SameBlock(b, o.b) && a == o.a; }
};

std::vector<step_t> pending;  // asked for, not yet made
std::vector<step_t> made;     // the steps whose result `backdrop` holds; empty: none
std::vector<std::uint32_t> backdrop;
// Whether the canvas holds `backdrop` outside the tiles marked kSinceBackdrop.
bool fromBackdrop = false;
// Whether the marks are used; without them every backdrop and frame is made whole.
bool trustMarks = true;

// Copies the stale tiles back from the presented frame.
void Freshen() {
    ForMarkedRuns(
        kStale, [](std::uint8_t t) { return static_cast<std::uint8_t>(t & ~kStale); },
        [](long long y, long long x0, long long x1) {
            std::copy(stalePixels + y * canvas.stride + x0, stalePixels + y * canvas.stride + x1,
                      canvas.pixels + y * canvas.stride + x0);
        });
    anyStale = false;
}

// Lays the kept backdrop again over the tiles drawn on since, and over the
// stale ones (what they should hold was drawn on, or is the backdrop).
void RestoreBackdrop() {
    ForMarkedRuns(
        kSinceBackdrop | kStale,
        [](std::uint8_t t) {
            return static_cast<std::uint8_t>((t & kSinceFrame) | ((t & kSinceBackdrop) ? kSinceFrame : 0));
        },
        [](long long y, long long x0, long long x1) {
            std::copy(backdrop.data() + y * canvas.stride + x0, backdrop.data() + y * canvas.stride + x1,
                      canvas.pixels + y * canvas.stride + x0);
        });
    anyStale = false;
}

void Settle() {
    DrawQueued();
    if (pending.empty()) {
        if (anyStale) Freshen();
        return;
    }
    if (trustMarks && fromBackdrop && pending == made) {
        RestoreBackdrop();
        pending.clear();
        return;
    }
    if (trustMarks && fromBackdrop && !made.empty() && made[0] == pending[0]) {
        // The same picture under other blends (the glow's weight changed):
        // outside the blends' blocks the backdrop still holds, and only the
        // tiles under them are made afresh.
        box under = {canvas.width, canvas.height, 0, 0};
        for (const std::vector<step_t>* steps : {&made, &pending})
            for (std::size_t k = 1; k < steps->size(); k++) {
                const block& b = (*steps)[k].b;
                under = {std::min(under.x0, b.dx), std::min(under.y0, b.dy), std::max(under.x1, b.dx + b.w),
                         std::max(under.y1, b.dy + b.h)};
            }
        if (under.x0 < under.x1 && under.y0 < under.y1) {
            const long long tx0 = under.x0 >> kTileShift, tx1 = (under.x1 - 1) >> kTileShift;
            const long long ty0 = under.y0 >> kTileShift, ty1 = (under.y1 - 1) >> kTileShift;
            for (long long ty = ty0; ty <= ty1; ty++)
                std::fill(tiles.data() + ty * tilesX + tx0, tiles.data() + ty * tilesX + tx1 + 1, kSinceFrame);
            RestoreBackdrop();
            under = Clip({tx0 << kTileShift, ty0 << kTileShift, (tx1 + 1) << kTileShift, (ty1 + 1) << kTileShift},
                         canvas);
            // A band of rows at a time, so that the blends and the copy into
            // the backdrop find the rows just copied still in the cache.
            const step_t& copy = pending[0];
            for (long long top = under.y0; top < under.y1; top += kTile) {
                const long long bottom = std::min(top + kTile, under.y1);
                for (long long y = top; y < bottom; y++)
                    std::copy_n(copy.src->pixels + (copy.b.sy + y) * copy.src->stride + copy.b.sx + under.x0,
                                under.x1 - under.x0, canvas.pixels + y * canvas.stride + under.x0);
                for (std::size_t k = 1; k < pending.size(); k++)
                    BlendBlock(&canvas, pending[k].src, pending[k].b, pending[k].a, top, bottom);
                for (long long y = top; y < bottom; y++)
                    std::copy_n(canvas.pixels + y * canvas.stride + under.x0, under.x1 - under.x0,
                                backdrop.data() + y * canvas.stride + under.x0);
            }
            made.swap(pending);
            pending.clear();
            return;
        }
    }
    for (const step_t& step : pending) {
        const block& b = step.b;
        if (step.a) {
            BlendBlock(&canvas, step.src, b, step.a);
            continue;
        }
        for (long long y = 0; y < b.h; y++)
            std::copy_n(step.src->pixels + (b.sy + y) * step.src->stride + b.sx, b.w,
                        canvas.pixels + (b.dy + y) * canvas.stride + b.dx);
    }
    const std::size_t n = canvas.store.size();
    if (backdrop.capacity() < n) {
        std::vector<std::uint32_t>().swap(backdrop);
        backdrop.reserve(n);
        kit::PreferHugePages(backdrop.data(), n * sizeof(std::uint32_t));
    }
    backdrop.assign(canvas.pixels, canvas.pixels + n);
    made.swap(pending);
    pending.clear();
    fromBackdrop = true;
    std::fill(tiles.begin(), tiles.end(), kSinceFrame);
    anyStale = false;
}

// Whether a step, asked for or kept, reads a picture.
bool Reads(const std::vector<step_t>& steps, const kit_surface* picture) {
    for (const step_t& step : steps)
        if (step.src == picture) return true;
    return false;
}

// A picture's pixels are about to change, or it is being released: steps that
// read it are made first, and a backdrop made from it is no longer one.
void PictureChanges(const kit_surface* picture) {
    if (Reads(pending, picture)) Settle();
    if (Reads(made, picture)) {
        made.clear();
        fromBackdrop = false;
    }
    if (pictureRuns.src == picture) pictureRuns = picture_runs_t{};
}

// Adds the row span [x0, x1) of row y to a list of boxes, growing the last box
// when the span lies right under it.
void AddRow(std::vector<kit::frame_box>& boxes, long long y, long long x0, long long x1) {
    if (!boxes.empty() && boxes.back().x0 == x0 && boxes.back().x1 == x1 && boxes.back().y1 == y) {
        boxes.back().y1 = static_cast<int>(y + 1);
        return;
    }
    boxes.push_back({static_cast<int>(x0), static_cast<int>(y), static_cast<int>(x1), static_cast<int>(y + 1)});
}

// Forgets the backdrop and every mark: the canvas is new, or gone.
void ForgetTiles() {
    queued.spans = nullptr;
    pending.clear();
    made.clear();
    std::vector<std::uint32_t>().swap(backdrop);
    fromBackdrop = false;
    stalePixels = nullptr;
    anyStale = false;
    tilesX = (canvas.width + kTile - 1) >> kTileShift;
    tilesY = (canvas.height + kTile - 1) >> kTileShift;
    tiles.assign(static_cast<std::size_t>(tilesX * tilesY), kSinceBackdrop | kSinceFrame);
}

}  // namespace

namespace kit {

void PictureReleased(const kit_surface* picture) {
    PictureChanges(picture);
}

void CanvasWritten(long long x0, long long y0, long long x1, long long y1) {
    Touch({x0, y0, x1, y1});
}

void CopyCanvasChanges(std::uint32_t* out, bool all, std::vector<frame_box>& copied) {
    copied.clear();
    if (!canvasReady) return;
    Settle();
    const long long w = canvas.width;
    if (all || !trustMarks) {
        for (std::uint8_t& t : tiles) t &= static_cast<std::uint8_t>(~kSinceFrame);
        for (long long y = 0; y < canvas.height; y++)
            std::copy_n(canvas.pixels + y * canvas.stride, w, out + y * w);
        copied.push_back({0, 0, canvas.width, canvas.height});
        return;
    }
    ForMarkedRuns(kSinceFrame, [](std::uint8_t t) { return static_cast<std::uint8_t>(t & ~kSinceFrame); },
                  [&](long long y, long long x0, long long x1) {
        std::copy(canvas.pixels + y * canvas.stride + x0, canvas.pixels + y * canvas.stride + x1, out + y * w + x0);
        AddRow(copied, y, x0, x1);
    });
}

bool SwapInFrame(std::vector<std::uint32_t>& out, std::vector<frame_box>& changed) {
    changed.clear();
    if (!canvasReady || !trustMarks || out.size() != canvas.store.size() || canvas.stride != canvas.width)
        return false;
    Settle();
    ForMarkedRuns(
        kSinceFrame, [](std::uint8_t t) { return static_cast<std::uint8_t>((t & ~kSinceFrame) | kStale); },
        [&](long long y, long long x0, long long x1) {
            AddRow(changed, y, x0, x1);
        });
    canvas.store.swap(out);
    canvas.pixels = canvas.store.data();
    stalePixels = out.data();
    anyStale = !changed.empty();
    return true;
}

void TrustMarks(bool trust) {
    std::lock_guard<std::mutex> hold(CanvasLock());
    trustMarks = trust;
}

void FrameDiffers(long long x0, long long y0, long long x1, long long y1) {
    box b = Clip({x0, y0, x1, y1}, canvas);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    for (long long ty = b.y0 >> kTileShift; ty <= (b.y1 - 1) >> kTileShift; ty++)
        for (long long tx = b.x0 >> kTileShift; tx <= (b.x1 - 1) >> kTileShift; tx++)
            tiles[ty * tilesX + tx] |= kSinceFrame;
}

std::mutex& CanvasLock() {
    static std::mutex lock;
    return lock;
}

kit_surface* Canvas() {
    if (!canvasReady) return nullptr;
    Settle();
    return &canvas;
}

void MakeCanvas(int width, int height) {
    std::lock_guard<std::mutex> hold(CanvasLock());
    canvas.width = width;
    canvas.height = height;
    canvas.stride = width;
    const std::size_t n = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0);
    std::vector<std::uint32_t>().swap(canvas.store);
    canvas.store.reserve(n);
    PreferHugePages(canvas.store.data(), n * sizeof(std::uint32_t));
    canvas.store.assign(n, 0xFF000000u);
    canvas.pixels = canvas.store.data();
    canvasReady = true;
    ForgetTiles();
    penColor = 0xFFFFFF;
    penWidth = 1;
    fillColor = 0x000000;
}

void FreeCanvas() {
    std::lock_guard<std::mutex> hold(CanvasLock());
    canvas = kit_surface{};
    canvasReady = false;
    ForgetTiles();
}

long long Round(double v) {
    // Far beyond any screen; keeps the conversion defined.
    const double limit = 1e15;
    if (std::isnan(v)) return 0;
    return static_cast<long long>(std::floor(std::clamp(v, -limit, limit) + 0.5));
}

void Fail(const char* operation, const char* why) {
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> hold(lock);
    std::string key = std::string(operation) + ": " + why;
    if (told.insert(key).second) std::fprintf(stderr, "gas: %s\n", key.c_str());
}

COLORREF PenColor() {
    return penColor;
}

}  // namespace kit

HDC txDC() {
    return canvasReady ? &canvas : nullptr;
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
    if (!Ready("txClear")) return false;
    if (fillColor == TX_TRANSPARENT) return true;
    FillBox({0, 0, canvas.width, canvas.height}, kit::Pixel(fillColor));
    return true;
}

bool txRectangle(double x0, double y0, double x1, double y1) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    if (!Ready("txRectangle")) return false;
    if (!Finite({x0, y0, x1, y1})) return false;
    box b = {kit::Round(std::min(x0, x1)), kit::Round(std::min(y0, y1)), kit::Round(std::max(x0, x1)),
             kit::Round(std::max(y0, y1))};
    if (fillColor != TX_TRANSPARENT) FillBox(b, kit::Pixel(fillColor));
    if (penColor != TX_TRANSPARENT) {
        // The pen's band is centred on the edge of the box, as a GDI pen is.
        std::uint32_t px = kit::Pixel(penColor);
        long long out = (penWidth - 1) / 2;
        box o = {b.x0 - out, b.y0 - out, b.x1 + out, b.y1 + out};
        box i = {o.x0 + penWidth, o.y0 + penWidth, o.x1 - penWidth, o.y1 - penWidth};
        if (i.x0 >= i.x1 || i.y0 >= i.y1) {
            FillBox(o, px);
        } else {
            FillBox({o.x0, o.y0, o.x1, i.y0}, px);
            FillBox({o.x0, i.y1, o.x1, o.y1}, px);
            FillBox({o.x0, i.y0, i.x0, i.y1}, px);
            FillBox({i.x1, i.y0, o.x1, i.y1}, px);
        }
    }
    return true;
}

bool txEllipse(double x0, double y0, double x1, double y1) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    if (!Ready("txEllipse")) return false;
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
            // once, and drawn at the next operation (see DrawQueued).
            queued = {&spans, b.y0 * canvas.stride + b.x0, px, b};
            const std::uint32_t* row = canvas.pixels + queued.at;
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
            if (span.x0 < span.x1) FillSpan(y, b.x0 + span.x0, b.x0 + span.x1, fill ? fillPx : penPx);
        }
        return true;
    }
    for (long long y = rows.y0; y < rows.y1; y++) {
        long long ox0, ox1;
        if (!EllipseSpan(w, h, 0, y - b.y0, ox0, ox1)) continue;
        ox0 += b.x0, ox1 += b.x0;
        if (!ring) {
            if (fill || pen) FillSpan(y, ox0, ox1, fill ? fillPx : penPx);
            continue;
        }
        long long ix0, ix1;
        if (EllipseSpan(w, h, double(penWidth), y - b.y0, ix0, ix1)) {
            ix0 += b.x0, ix1 += b.x0;
            if (fill) FillSpan(y, ix0, ix1, fillPx);
            FillSpan(y, ox0, ix0, penPx);
            FillSpan(y, ix1, ox1, penPx);
        } else {
            FillSpan(y, ox0, ox1, penPx);
        }
    }
    return true;
}

bool txLine(double x0, double y0, double x1, double y1) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    if (!Ready("txLine")) return false;
    if (!Finite({x0, y0, x1, y1})) return false;
    if (penColor == TX_TRANSPARENT) return true;
    long long ax = kit::Round(x0), ay = kit::Round(y0), bx = kit::Round(x1), by = kit::Round(y1);
    if (penWidth <= 1) {
        ThinLine(ax, ay, bx, by, kit::Pixel(penColor));
        Touch({std::min(ax, bx), std::min(ay, by), std::max(ax, bx) + 1, std::max(ay, by) + 1});
        return true;
    }
    // A wide pen has round ends, as GDI's geometric pen does.
    kit::FillWideLine(canvas, ax, ay, bx, by, penWidth, kit::Pixel(penColor));
    Touch({std::min(ax, bx) - penWidth, std::min(ay, by) - penWidth, std::max(ax, bx) + penWidth + 1,
           std::max(ay, by) + penWidth + 1});
    return true;
}

bool txPolygon(const POINT* points, int numPoints) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    if (!Ready("txPolygon")) return false;
    if (!points || numPoints < 2) return false;
    if (fillColor != TX_TRANSPARENT) kit::FillPolygon(canvas, points, numPoints, kit::Pixel(fillColor));
    if (penColor != TX_TRANSPARENT) kit::StrokePolygon(canvas, points, numPoints, penWidth, kit::Pixel(penColor));
    box around = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int k = 1; k < numPoints; k++) {
        around.x0 = std::min<long long>(around.x0, points[k].x), around.x1 = std::max<long long>(around.x1, points[k].x);
        around.y0 = std::min<long long>(around.y0, points[k].y), around.y1 = std::max<long long>(around.y1, points[k].y);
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
    block b = Block(dest, xDest, yDest, width, height, src, xSrc, ySrc);
    if (dest == &canvas && src != &canvas && b.dx == 0 && b.dy == 0 && b.w == canvas.width &&
        b.h == canvas.height) {
        // A picture over the whole canvas: a backdrop begins, made when it is needed.
        DrawQueued();
        pending.assign(1, step_t{src, b, 0});
        return true;
    }
    if (dest == &canvas || src == &canvas) Settle();
    if (dest != &canvas) PictureChanges(dest);
    for (long long y = 0; y < b.h; y++)
        std::copy_n(src->pixels + (b.sy + y) * src->stride + b.sx, b.w,
                    dest->pixels + (b.dy + y) * dest->stride + b.dx);
    if (dest == &canvas) Touch({b.dx, b.dy, b.dx + b.w, b.dy + b.h});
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
    block b = Block(dest, xDest, yDest, width, height, src, xSrc, ySrc);
    if (b.w <= 0 || b.h <= 0) return true;
    if (dest == &canvas && src != &canvas && !pending.empty()) {
        // A picture over the backdrop being laid: one more of its steps.
        pending.push_back(step_t{src, b, a});
        return true;
    }
    if (dest == &canvas || src == &canvas) Settle();
    if (dest != &canvas) PictureChanges(dest);
    BlendBlock(dest, src, b, a);
    if (dest == &canvas) Touch({b.dx, b.dy, b.dx + b.w, b.dy + b.h});
    return true;
}
