// A frame's pixels: the canvas's buffer and everything kept about it, in one
// record (see frame_pixels.h for why it is kept).
#include "kit/frame/frame_pixels.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using kit::block_t;
using kit::frame_box;

// ---- The record ----

// Tiles of kTile × kTile pixels. Each remembers whether it was written since
// the backdrop was last laid (so that laying the same backdrop again copies
// back only those tiles) and since the last frame was composed (so that
// composing the next one copies only those). A ball covers a few tiles of
// 16: what is copied back, and what a frame reports as changed (scaled and
// shown by the window, put by the page), is a third less at 400 balls than
// with tiles of 32, and a fifth less at 2000 and 10000, for the same cost of
// the marks; tiles of 8 cost more marks than they save.
constexpr int kTileShift = 4;
constexpr int kTile = 1 << kTileShift;
constexpr std::uint8_t kSinceBackdrop = 1;
constexpr std::uint8_t kSinceFrame = 2;
// A presented frame takes the canvas's pixels as they are, and the canvas
// takes the frame before's buffer: its tiles changed since then are stale,
// and what they hold is in the presented frame (`stalePixels`) until they are
// copied back or laid afresh.
constexpr std::uint8_t kStale = 4;
// Written since the last frame was composed by an operation that does not
// say what it wrote (a ball, a picture's block), so the tile changed.
constexpr std::uint8_t kUnknown = 8;
// The last frame composed holds in the tile what no record says (something
// unknown was written, or the console drew over it), so the next one shows
// it whatever the record says.
constexpr std::uint8_t kShownUnknown = 16;
constexpr std::uint8_t kWritten = kSinceBackdrop | kSinceFrame;

// What a tile holds, as a record of how it was made: the backdrop, then
// every operation that wrote it since, in order, each one by the number that
// says what it wrote (kit::written_t). Two frames whose tile has the same record
// hold the same pixels there, so a tile drawn again as it was (the table's
// words, the graph's lines) is not a change, however often it is drawn.
constexpr std::uint64_t kLaid = 0x6A09E667F3BCC908ULL;

std::uint64_t Mix(std::uint64_t record, std::uint64_t what) {
    const std::uint64_t x = (record ^ what) * 0xBF58476D1CE4E5B9ULL;
    return x ^ (x >> 31);
}

using box = kit::pixel_box;
using kit::Clip;

// The ball waiting to be drawn.
struct queued_spans_t {
    const std::vector<kit::pixels::span_t>* spans = nullptr;  // nothing queued
    long long at = 0;  // its box's corner, in pixels from the canvas's first
    std::uint32_t px = 0;
    box b{};
};

// The runs of a picture's block whose pixels are not 0: a pixel of 0 blends
// into nothing, and a picture's glow leaves much of it 0. Found once per
// picture and block; a picture that something draws on is scanned afresh.
struct run_t {
    long long row, x, length;  // in the block
};

struct picture_runs_t {
    const kit_surface* src = nullptr;
    block_t b{};
    std::vector<run_t> runs;
};

// One step of a backdrop: a copy of a picture over the whole canvas, or a blend over it.
struct step_t {
    const kit_surface* src;
    block_t b;
    std::uint32_t a;  // 0: a copy; else a blend's constant alpha
};

bool SameBlock(const block_t& x, const block_t& y) {
    return x.dx == y.dx && x.dy == y.dy && x.sx == y.sx && x.sy == y.sy && x.w == y.w && x.h == y.h;
}

bool operator==(const step_t& x, const step_t& y) {
    return x.src == y.src && SameBlock(x.b, y.b) && x.a == y.a;
}

struct frame_pixels_t {
    kit_surface canvas;
    bool ready = false;  // the canvas exists

    std::vector<std::uint8_t> tiles;
    long long tilesX = 0, tilesY = 0;
    // Each tile's record now, and as the last frame composed showed it.
    std::vector<std::uint64_t> record, shownRecord;
    const std::uint32_t* stalePixels = nullptr;
    bool anyStale = false;

    // The pixel loops in use, kept at hand for every ball.
    const kit::pixels::loops_t* loops = nullptr;
    queued_spans_t queued;
    picture_runs_t pictureRuns;

    std::vector<step_t> pending;  // asked for, not yet made
    std::vector<step_t> made;     // the steps whose result `backdrop` holds; empty: none
    std::vector<std::uint32_t> backdrop;
    // Whether the canvas holds `backdrop` outside the tiles marked kSinceBackdrop.
    bool fromBackdrop = false;
    // Whether the marks are used; without them every backdrop and frame is made whole.
    bool trustMarks = true;

    // The buffer of presented frames as the last one left it, and the parts
    // of it that frame changed.
    const std::uint32_t* presentedBuffer = nullptr;
    std::size_t presentedSize = 0;
    std::vector<frame_box> changes;
};

frame_pixels_t frame;

// ---- The tiles ----

// Marks the tiles under a box, cut to the canvas first, as written by an
// operation that says what it wrote (`what`, not 0) or not.
void Touch(box b, std::uint64_t what = 0) {
    b = Clip(b, frame.canvas);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    const long long tx0 = b.x0 >> kTileShift, tx1 = (b.x1 - 1) >> kTileShift;
    for (long long ty = b.y0 >> kTileShift; ty <= (b.y1 - 1) >> kTileShift; ty++) {
        std::uint8_t* row = frame.tiles.data() + ty * frame.tilesX;
        if (!what) {
            std::fill(row + tx0, row + tx1 + 1, kWritten | kUnknown);
            continue;
        }
        std::uint64_t* records = frame.record.data() + ty * frame.tilesX;
        for (long long tx = tx0; tx <= tx1; tx++) {
            row[tx] = static_cast<std::uint8_t>((row[tx] & (kUnknown | kShownUnknown)) | kWritten);
            records[tx] = Mix(records[tx], what);
        }
    }
}

// Lays the record of the backdrop on the tiles under a box of whole tiles.
void LaidRecords(long long tx0, long long ty0, long long tx1, long long ty1) {
    for (long long ty = ty0; ty <= ty1; ty++)
        std::fill(frame.record.data() + ty * frame.tilesX + tx0,
                  frame.record.data() + ty * frame.tilesX + tx1 + 1, kLaid);
}

// Calls `copy(y, x0, x1)` for every row of every run of tiles with any bit of
// `mark` (side by side in a row of tiles); each such tile's bits become
// `update(bits, index)`.
template <class Update, class Copy>
void ForMarkedRuns(std::uint8_t mark, Update update, Copy copy) {
    const kit_surface& canvas = frame.canvas;
    for (long long ty = 0; ty < frame.tilesY; ty++) {
        std::uint8_t* row = frame.tiles.data() + ty * frame.tilesX;
        for (long long tx = 0; tx < frame.tilesX;) {
            if (!(row[tx] & mark)) {
                tx++;
                continue;
            }
            long long end = tx;
            for (; end < frame.tilesX && (row[end] & mark); end++)
                row[end] = update(row[end], ty * frame.tilesX + end);
            const long long x0 = tx << kTileShift, x1 = std::min<long long>(end << kTileShift, canvas.width);
            const long long y1 = std::min<long long>((ty + 1) << kTileShift, canvas.height);
            for (long long y = ty << kTileShift; y < y1; y++) copy(y, x0, x1);
            tx = end;
        }
    }
}

// Forgets the backdrop and every mark: the canvas is new, or gone.
void ForgetTiles() {
    frame.queued.spans = nullptr;
    frame.pending.clear();
    frame.made.clear();
    std::vector<std::uint32_t>().swap(frame.backdrop);
    frame.fromBackdrop = false;
    frame.stalePixels = nullptr;
    frame.anyStale = false;
    frame.tilesX = (frame.canvas.width + kTile - 1) >> kTileShift;
    frame.tilesY = (frame.canvas.height + kTile - 1) >> kTileShift;
    const std::size_t tiles = static_cast<std::size_t>(frame.tilesX * frame.tilesY);
    frame.tiles.assign(tiles, kWritten | kUnknown);
    frame.record.assign(tiles, kLaid);
    frame.shownRecord.assign(tiles, kLaid);
}

// ---- The ball waiting ----

void DrawQueued() {
    queued_spans_t& q = frame.queued;
    if (!q.spans) return;
    frame.loops->fillSpans(frame.canvas.pixels + q.at, frame.canvas.stride, q.spans->data(),
                           static_cast<int>(q.spans->size()), q.px);
    Touch(q.b);
    q.spans = nullptr;
}

// ---- Blends ----

void FindRuns(const kit_surface* src, const block_t& b, std::vector<run_t>& runs) {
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
void BlendRows(kit_surface* dest, const kit_surface* src, const block_t& b, std::uint32_t a,
               long long y0 = LLONG_MIN, long long y1 = LLONG_MAX) {
    std::vector<run_t> scratch;
    const std::vector<run_t>* runs = &scratch;
    if (src == &frame.canvas) {
        FindRuns(src, b, scratch);
    } else {
        picture_runs_t& kept = frame.pictureRuns;
        if (kept.src != src || !SameBlock(kept.b, b)) {
            kept.src = src;
            kept.b = b;
            FindRuns(src, b, kept.runs);
        }
        runs = &kept.runs;
    }
    const kit::pixels::loops_t& loops = kit::pixels::Loops();
    // The runs go row by row.
    auto run = std::lower_bound(runs->begin(), runs->end(), y0,
                                [&b](const run_t& r, long long y) { return b.dy + r.row < y; });
    for (; run != runs->end() && b.dy + run->row < y1; ++run)
        loops.blend(dest->pixels + (b.dy + run->row) * dest->stride + b.dx + run->x,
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

// Copies the stale tiles back from the presented frame.
void Freshen() {
    kit_surface& canvas = frame.canvas;
    ForMarkedRuns(
        kStale, [](std::uint8_t t, long long) { return static_cast<std::uint8_t>(t & ~kStale); },
        [&](long long y, long long x0, long long x1) {
            std::copy(frame.stalePixels + y * canvas.stride + x0, frame.stalePixels + y * canvas.stride + x1,
                      canvas.pixels + y * canvas.stride + x0);
        });
    frame.anyStale = false;
}

// Lays the kept backdrop again over the tiles drawn on since, and over the
// stale ones (what they should hold was drawn on, or is the backdrop).
void RestoreBackdrop() {
    kit_surface& canvas = frame.canvas;
    std::uint64_t* const record = frame.record.data();
    ForMarkedRuns(
        kSinceBackdrop | kStale,
        [record](std::uint8_t t, long long index) {
            record[index] = kLaid;
            return static_cast<std::uint8_t>((t & (kSinceFrame | kUnknown | kShownUnknown)) |
                                             ((t & kSinceBackdrop) ? kSinceFrame : 0));
        },
        [&](long long y, long long x0, long long x1) {
            std::copy(frame.backdrop.data() + y * canvas.stride + x0,
                      frame.backdrop.data() + y * canvas.stride + x1, canvas.pixels + y * canvas.stride + x0);
        });
    frame.anyStale = false;
}

// Makes what is deferred: the ball waiting, the backdrop's steps, the stale tiles.
void Settle() {
    DrawQueued();
    kit_surface& canvas = frame.canvas;
    std::vector<step_t>& pending = frame.pending;
    std::vector<step_t>& made = frame.made;
    if (pending.empty()) {
        if (frame.anyStale) Freshen();
        return;
    }
    if (frame.trustMarks && frame.fromBackdrop && pending == made) {
        RestoreBackdrop();
        pending.clear();
        return;
    }
    if (frame.trustMarks && frame.fromBackdrop && !made.empty() && made[0] == pending[0]) {
        // The same picture under other blends (the glow's weight changed):
        // outside the blends' blocks the backdrop still holds, and only the
        // tiles under them are made afresh.
        box under = {canvas.width, canvas.height, 0, 0};
        for (const std::vector<step_t>* steps : {&made, &pending})
            for (std::size_t k = 1; k < steps->size(); k++) {
                const block_t& b = (*steps)[k].b;
                under = {std::min(under.x0, b.dx), std::min(under.y0, b.dy), std::max(under.x1, b.dx + b.w),
                         std::max(under.y1, b.dy + b.h)};
            }
        if (under.x0 < under.x1 && under.y0 < under.y1) {
            const long long tx0 = under.x0 >> kTileShift, tx1 = (under.x1 - 1) >> kTileShift;
            const long long ty0 = under.y0 >> kTileShift, ty1 = (under.y1 - 1) >> kTileShift;
            for (long long ty = ty0; ty <= ty1; ty++)
                std::fill(frame.tiles.data() + ty * frame.tilesX + tx0,
                          frame.tiles.data() + ty * frame.tilesX + tx1 + 1, kSinceFrame | kUnknown);
            LaidRecords(tx0, ty0, tx1, ty1);
            RestoreBackdrop();
            under =
                Clip({tx0 << kTileShift, ty0 << kTileShift, (tx1 + 1) << kTileShift, (ty1 + 1) << kTileShift},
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
                    BlendRows(&canvas, pending[k].src, pending[k].b, pending[k].a, top, bottom);
                for (long long y = top; y < bottom; y++)
                    std::copy_n(canvas.pixels + y * canvas.stride + under.x0, under.x1 - under.x0,
                                frame.backdrop.data() + y * canvas.stride + under.x0);
            }
            made.swap(pending);
            pending.clear();
            return;
        }
    }
    for (const step_t& step : pending) {
        const block_t& b = step.b;
        if (step.a) {
            BlendRows(&canvas, step.src, b, step.a);
            continue;
        }
        for (long long y = 0; y < b.h; y++)
            std::copy_n(step.src->pixels + (b.sy + y) * step.src->stride + b.sx, b.w,
                        canvas.pixels + (b.dy + y) * canvas.stride + b.dx);
    }
    const std::size_t n = canvas.store.size();
    if (frame.backdrop.capacity() < n) {
        std::vector<std::uint32_t>().swap(frame.backdrop);
        frame.backdrop.reserve(n);
        kit::PreferHugePages(frame.backdrop.data(), n * sizeof(std::uint32_t));
    }
    frame.backdrop.assign(canvas.pixels, canvas.pixels + n);
    made.swap(pending);
    pending.clear();
    frame.fromBackdrop = true;
    std::fill(frame.tiles.begin(), frame.tiles.end(), kSinceFrame | kUnknown);
    std::fill(frame.record.begin(), frame.record.end(), kLaid);
    frame.anyStale = false;
}

// Whether a step, asked for or kept, reads a picture.
bool Reads(const std::vector<step_t>& steps, const kit_surface* picture) {
    for (const step_t& step : steps)
        if (step.src == picture) return true;
    return false;
}

// ---- Frames ----

// Adds the row span [x0, x1) of row y to a list of boxes, growing the last box
// when the span lies right under it.
void AddRow(std::vector<frame_box>& boxes, long long y, long long x0, long long x1) {
    if (!boxes.empty() && boxes.back().x0 == x0 && boxes.back().x1 == x1 && boxes.back().y1 == y) {
        boxes.back().y1 = static_cast<int>(y + 1);
        return;
    }
    boxes.push_back(
        {static_cast<int>(x0), static_cast<int>(y), static_cast<int>(x1), static_cast<int>(y + 1)});
}

// A frame is composed: the tiles written since the one before whose record is
// the one it showed hold what it showed, and are no change; the others are,
// and the frame shows their records.
void ShowRecords() {
    const std::size_t n = frame.tiles.size();
    std::uint8_t* const tiles = frame.tiles.data();
    const std::uint64_t* const record = frame.record.data();
    std::uint64_t* const shown = frame.shownRecord.data();
    constexpr std::uint64_t kAnyChanged = 0x0101010101010101ULL * kSinceFrame;
    for (std::size_t k = 0; k < n; k++) {
        // Most tiles were not written: eight of them are passed over at once.
        if (k % 8 == 0 && k + 8 <= n) {
            std::uint64_t eight;
            std::memcpy(&eight, tiles + k, sizeof eight);
            if (!(eight & kAnyChanged)) {
                k += 7;
                continue;
            }
        }
        const unsigned t = tiles[k];
        if (!(t & kSinceFrame)) continue;
        const std::uint64_t now = record[k];
        // Changed unless only recorded operations wrote it, as the frame shown had it.
        const bool changed = (t & (kUnknown | kShownUnknown)) != 0 || now != shown[k];
        shown[k] = now;
        const unsigned kept = t & ~unsigned(kSinceFrame | kUnknown | kShownUnknown);
        tiles[k] = static_cast<std::uint8_t>(kept | (changed ? kSinceFrame : 0u) |
                                             ((t & kUnknown) ? kShownUnknown : 0u));
    }
}

// Copies into `out` (the canvas's size, packed) what changed on the canvas
// since the last call, or all of it, and says which boxes it copied. For one
// buffer only.
void CopyCanvasChanges(std::uint32_t* out, bool all, std::vector<frame_box>& copied) {
    copied.clear();
    if (!frame.ready) return;
    Settle();
    const kit_surface& canvas = frame.canvas;
    const long long w = canvas.width;
    if (all || !frame.trustMarks) {
        for (std::uint8_t& t : frame.tiles)
            t = static_cast<std::uint8_t>(t & ~(kSinceFrame | kUnknown | kShownUnknown));
        frame.shownRecord = frame.record;
        for (long long y = 0; y < canvas.height; y++)
            std::copy_n(canvas.pixels + y * canvas.stride, w, out + y * w);
        copied.push_back({0, 0, canvas.width, canvas.height});
        return;
    }
    ShowRecords();
    ForMarkedRuns(
        kSinceFrame, [](std::uint8_t t, long long) { return static_cast<std::uint8_t>(t & ~kSinceFrame); },
        [&](long long y, long long x0, long long x1) {
            std::copy(canvas.pixels + y * canvas.stride + x0, canvas.pixels + y * canvas.stride + x1,
                      out + y * w + x0);
            AddRow(copied, y, x0, x1);
        });
}

// Makes `out`, which holds the frame presented before, the frame to present
// now without a copy: the canvas's pixels go to `out`, and the canvas takes
// out's buffer, whose changed tiles it copies back only when it needs them.
// Says which boxes changed; false (nothing done) where it cannot. Nothing may
// be drawn over `out`.
bool SwapInFrame(std::vector<std::uint32_t>& out, std::vector<frame_box>& changed) {
    changed.clear();
    kit_surface& canvas = frame.canvas;
    if (!frame.ready || !frame.trustMarks || out.size() != canvas.store.size() ||
        canvas.stride != canvas.width)
        return false;
    Settle();
    ShowRecords();
    ForMarkedRuns(
        kSinceFrame,
        [](std::uint8_t t, long long) { return static_cast<std::uint8_t>((t & ~kSinceFrame) | kStale); },
        [&](long long y, long long x0, long long x1) { AddRow(changed, y, x0, x1); });
    canvas.store.swap(out);
    canvas.pixels = canvas.store.data();
    frame.stalePixels = out.data();
    frame.anyStale = !changed.empty();
    return true;
}

// Something other than the canvas was drawn into the presented buffer in this
// box (the console): the next frame copies the canvas over it again.
void FrameDiffers(long long x0, long long y0, long long x1, long long y1) {
    box b = Clip({x0, y0, x1, y1}, frame.canvas);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    for (long long ty = b.y0 >> kTileShift; ty <= (b.y1 - 1) >> kTileShift; ty++)
        for (long long tx = b.x0 >> kTileShift; tx <= (b.x1 - 1) >> kTileShift; tx++)
            frame.tiles[ty * frame.tilesX + tx] |= kSinceFrame | kShownUnknown;
}

}  // namespace

namespace kit {

std::mutex canvasLock;

void MakeCanvas(int width, int height) {
    std::lock_guard<std::mutex> hold(CanvasLock());
    kit_surface& canvas = frame.canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.stride = width;
    const std::size_t n = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0);
    std::vector<std::uint32_t>().swap(canvas.store);
    canvas.store.reserve(n);
    PreferHugePages(canvas.store.data(), n * sizeof(std::uint32_t));
    canvas.store.assign(n, 0xFF000000u);
    canvas.pixels = canvas.store.data();
    frame.loops = &pixels::Loops();
    frame.ready = true;
    ForgetTiles();
}

void FreeCanvas() {
    std::lock_guard<std::mutex> hold(CanvasLock());
    frame.canvas = kit_surface{};
    frame.ready = false;
    ForgetTiles();
}

kit_surface* Canvas() {
    if (!frame.ready) return nullptr;
    Settle();
    return &frame.canvas;
}

kit_surface* CanvasHandle() {
    return frame.ready ? &frame.canvas : nullptr;
}

void CanvasWritten(long long x0, long long y0, long long x1, long long y1, std::uint64_t what) {
    Touch({x0, y0, x1, y1}, what);
}

void FillSmallDiscs(const small_disc* discs, int count) {
    // Held at hand: the fill is called through a pointer, after which
    // anything read from the record would be read again.
    std::uint32_t* const pixels = frame.canvas.pixels;
    const long long stride = frame.canvas.stride;
    const auto fillSpans = frame.loops->fillSpans;
    std::uint8_t* const tiles = frame.tiles.data();
    const long long tilesX = frame.tilesX;
    // A ball says nothing of what it wrote: balls move in every frame.
    constexpr std::uint8_t kBall = kWritten | kUnknown;
    for (int k = 0; k < count; k++) {
        const small_disc& d = discs[k];
        fillSpans(pixels + d.at, stride, d.spans, d.y1 - d.y0, d.px);
        // A box on at most two tiles each way has them all among its corners'
        // tiles; a larger one (a side of more than a tile, up to 64 pixels) has
        // every tile of its range marked.
        const int tx0 = d.x0 >> kTileShift, tx1 = (d.x1 - 1) >> kTileShift;
        const int ty0 = d.y0 >> kTileShift, ty1 = (d.y1 - 1) >> kTileShift;
        if ((tx1 - tx0 <= 1) & (ty1 - ty0 <= 1)) {
            std::uint8_t* top = tiles + ty0 * tilesX;
            std::uint8_t* bottom = tiles + ty1 * tilesX;
            top[tx0] = top[tx1] = bottom[tx0] = bottom[tx1] = kBall;
        } else {
            for (int ty = ty0; ty <= ty1; ty++)
                for (int tx = tx0; tx <= tx1; tx++) tiles[ty * tilesX + tx] = kBall;
        }
    }
}

void QueueSpans(const std::vector<pixels::span_t>* spans, long long at, std::uint32_t px, long long x0,
                long long y0, long long x1, long long y1) {
    DrawQueued();
    frame.queued = {spans, at, px, {x0, y0, x1, y1}};
}

block_t Block(const kit_surface* dest, double xDest, double yDest, double width, double height,
              const kit_surface* src, double xSrc, double ySrc) {
    block_t b = {Round(xDest), Round(yDest), Round(xSrc), Round(ySrc), Round(width), Round(height)};
    long long cut = std::max({0LL, -b.dx, -b.sx});
    b.dx += cut, b.sx += cut, b.w -= cut;
    cut = std::max({0LL, -b.dy, -b.sy});
    b.dy += cut, b.sy += cut, b.h -= cut;
    b.w = std::min({b.w, dest->width - b.dx, src->width - b.sx});
    b.h = std::min({b.h, dest->height - b.dy, src->height - b.sy});
    return b;
}

void BeginBackdrop(const kit_surface* src, const block_t& b) {
    DrawQueued();
    frame.pending.assign(1, step_t{src, b, 0});
}

bool BlendIntoBackdrop(const kit_surface* src, const block_t& b, std::uint32_t a) {
    if (frame.pending.empty()) return false;
    frame.pending.push_back(step_t{src, b, a});
    return true;
}

void BlendBlock(kit_surface* dest, const kit_surface* src, const block_t& b, std::uint32_t a) {
    BlendRows(dest, src, b, a);
}

void PictureChanges(const kit_surface* picture) {
    if (Reads(frame.pending, picture)) Settle();
    if (Reads(frame.made, picture)) {
        frame.made.clear();
        frame.fromBackdrop = false;
    }
    if (frame.pictureRuns.src == picture) frame.pictureRuns = picture_runs_t{};
}

const std::vector<frame_box>& ComposeCanvas(std::vector<std::uint32_t>& out, int& width, int& height,
                                            const frame_overlay& overlay, bool presented) {
    static const std::vector<frame_box> none;
    std::lock_guard<std::mutex> hold(CanvasLock());
    kit_surface* canvas = Canvas();
    if (!canvas) {
        width = height = 0;
        out.clear();
        frame.presentedBuffer = nullptr;
        frame.changes.clear();
        return none;
    }
    width = canvas->width;
    height = canvas->height;
    const std::size_t n = static_cast<std::size_t>(width) * height;
    if (out.capacity() < n) {
        std::vector<std::uint32_t>().swap(out);
        out.reserve(n);
        PreferHugePages(out.data(), n * sizeof(std::uint32_t));
    }
    out.resize(n);
    if (presented) {
        // The buffer holds the frame before unless it is another one, or new.
        const bool all = out.data() != frame.presentedBuffer || n != frame.presentedSize;
        // With nothing of the overlay over it, the frame is the canvas's own pixels.
        if (!all && !overlay.shows() && SwapInFrame(out, frame.changes)) {
            frame.presentedBuffer = out.data();
            return frame.changes;
        }
        CopyCanvasChanges(out.data(), all, frame.changes);
        frame.presentedBuffer = out.data();
        frame.presentedSize = n;
    } else {
        for (int y = 0; y < height; y++)
            std::copy_n(canvas->pixels + std::size_t(y) * canvas->stride, width,
                        out.data() + std::size_t(y) * width);
    }
    const frame_box drawn = overlay.draw(out.data(), width, height);
    if (presented && drawn.x1 > drawn.x0 && drawn.y1 > drawn.y0) {
        FrameDiffers(drawn.x0, drawn.y0, drawn.x1, drawn.y1);
        frame.changes.push_back(drawn);
    }
    return presented ? frame.changes : none;
}

void TrustMarks(bool trust) {
    std::lock_guard<std::mutex> hold(CanvasLock());
    frame.trustMarks = trust;
}

void CoverBoxes(const std::vector<frame_box>& boxes, long long waste, std::vector<frame_box>& out) {
    out.clear();
    auto area = [](const frame_box& b) { return static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0); };
    for (const frame_box& b : boxes) {
        frame_box* best = nullptr;
        frame_box joined{};
        long long least = waste;
        for (frame_box& r : out) {
            const frame_box both = {std::min(r.x0, b.x0), std::min(r.y0, b.y0), std::max(r.x1, b.x1),
                                    std::max(r.y1, b.y1)};
            const long long added = area(both) - area(r) - area(b);
            if (added <= least) best = &r, joined = both, least = added;
        }
        if (best)
            *best = joined;
        else
            out.push_back(b);
    }
}

}  // namespace kit
