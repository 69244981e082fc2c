// A frame's pixels: the canvas's buffer, its tiles and their marks, the
// backdrop, the ball waiting to be drawn, the swap with the presented frame
// and the boxes that a frame changed. One record holds all of it
// (frame_pixels.cpp), guarded by the canvas lock; the shapes, the text and
// the pictures reach the canvas's pixels only through here.
//
// Why it is more than a buffer: a frame mostly repeats the one before (the
// same backdrop copied whole, the same glow blended over it, then balls,
// lines and texts over part of it). So the canvas is cut into tiles that
// remember what was written since the backdrop was laid and since the last
// frame was composed; laying the same backdrop again copies back only the
// tiles written since, and composing a frame copies (or, without the console
// over it, swaps in) only the tiles that changed. Every operation that writes
// the canvas's pixels says where (Written), and everything else trusts that
// nothing else was written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "kit/base/base.h"
#include "kit/pixel_loops/pixel_loops.h"

namespace kit {

// The one lock of the canvas: every drawing operation, and every repaint,
// holds it. A mutex is made before any code runs (its constructor is
// constexpr), so it is there for the first call, however early.
extern std::mutex canvasLock;
inline std::mutex& CanvasLock() {
    return canvasLock;
}

// Creates (or re-creates) the canvas, cleared to black, with nothing kept.
void MakeCanvas(int width, int height);
// Frees the canvas and everything kept for it.
void FreeCanvas();
// The canvas, with everything deferred made first (the ball waiting, the
// backdrop's steps, tiles left stale by a swap): ready to be read or drawn
// on. Null before MakeCanvas. The caller holds the canvas lock.
kit_surface* Canvas();
// The canvas's handle, with nothing made: for telling it apart from a
// picture. Null before MakeCanvas.
kit_surface* CanvasHandle();

// What a drawing operation wrote, as one number: its kind and every value
// that decides its pixels (given the pixels under it), hashed. Operations
// that give the same number write the same pixels over the same pixels.
class written_t {
public:
    explicit written_t(std::uint64_t kind) : hash_(kind * 0x9E3779B97F4A7C15ULL + 0x243F6A8885A308D3ULL) {}
    // Each value's product stands off the chain of rotations and sums, so
    // the values of one operation are taken in about two cycles each.
    written_t& operator<<(std::uint64_t v) {
        hash_ = ((hash_ << 23) | (hash_ >> 41)) + v * 0xC2B2AE3D27D4EB4FULL;
        return *this;
    }
    written_t& operator<<(long long v) { return *this << static_cast<std::uint64_t>(v); }
    written_t& operator<<(int v) { return *this << static_cast<std::uint64_t>(static_cast<long long>(v)); }
    written_t& operator<<(unsigned v) { return *this << static_cast<std::uint64_t>(v); }
    written_t& operator<<(bool v) { return *this << static_cast<std::uint64_t>(v); }
    written_t& operator<<(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return *this << bits;
    }
    written_t& operator<<(const std::string& text) {
        *this << static_cast<std::uint64_t>(text.size());
        for (std::size_t k = 0; k < text.size(); k += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + k, std::min<std::size_t>(8, text.size() - k));
            *this << word;
        }
        return *this;
    }
    // Never 0, which says nothing.
    std::uint64_t Value() const {
        std::uint64_t x = hash_ ^ (hash_ >> 33);
        x *= 0xFF51AFD7ED558CCDULL;
        x ^= x >> 33;
        return x | 1;
    }

private:
    std::uint64_t hash_;
};

// A drawing operation has written the canvas's pixels in [x0, x1) × [y0, y1)
// (cut to the canvas here): what it wrote is `what` (written_t's value), or
// not said (0), and then its tiles change in the next frame whatever they
// hold. The caller holds the canvas lock.
void CanvasWritten(long long x0, long long y0, long long x1, long long y1, std::uint64_t what = 0);

// A small filled disc wholly on the canvas (a ball), its box at most 64
// pixels a side.
struct small_disc {
    const pixels::span_t* spans;  // one per row of its box
    long long at;                 // its box's corner, in pixels from the canvas's first
    int x0, y0, x1, y1;           // its box
    std::uint32_t px;
};
// Fills the discs now, one after the other, and marks their tiles. The caller
// holds the canvas lock and has made the canvas ready (Canvas).
void FillSmallDiscs(const small_disc* discs, int count);

// A small filled ellipse wholly on the canvas (every ball) is drawn at the
// next operation on the canvas, not at once: its rows are asked for now and
// have arrived by then. `spans` (one per row of its box) must outlive it;
// `at` is its box's corner in pixels from the canvas's first.
void QueueSpans(const std::vector<pixels::span_t>* spans, long long at, std::uint32_t px, long long x0,
                long long y0, long long x1, long long y1);

// A block copied between two surfaces: its corners on both, cut to both.
struct block_t {
    long long dx, dy, sx, sy, w, h;  // w or h 0 or less: nothing to copy
};
block_t Block(const kit_surface* dest, double xDest, double yDest, double width, double height,
              const kit_surface* src, double xSrc, double ySrc);

// The backdrop: a picture copied over the whole canvas begins one, and blends
// of pictures over the canvas that follow at once belong to it. They are kept
// as steps and made when the canvas is next needed; the same steps as last
// time copy back only the tiles written since.
void BeginBackdrop(const kit_surface* src, const block_t& b);
// Takes a blend of a picture over the canvas into the backdrop being laid;
// false when none is being laid.
bool BlendIntoBackdrop(const kit_surface* src, const block_t& b, std::uint32_t a);
// Blends a block of `src` over `dest` now, with constant alpha a (1..255).
void BlendBlock(kit_surface* dest, const kit_surface* src, const block_t& b, std::uint32_t a);
// A picture's pixels are about to change, or it is being released: steps
// that read it are made first, and what was kept of it is forgotten.
void PictureChanges(const kit_surface* picture);

// What a composed frame shows over the canvas (the core's console): whether
// it draws anything now, and the drawing itself over a frame of packed
// pixels, which says where it drew.
struct frame_overlay {
    bool (*shows)();
    frame_box (*draw)(std::uint32_t* pixels, int width, int height);
};

// Copies the canvas into `frame` (width × height, packed) and draws `overlay`
// over it: the picture the window shows. Takes the canvas lock, and holds it
// while the overlay draws. The frames that the program presents (`presented`)
// are made in one buffer that keeps the frame before; only what changed
// since is copied into it, or, with nothing of the overlay over it, the
// canvas's buffer is swapped in. Returns the parts of a presented frame that
// differ from the frame before (empty for another frame), valid until the
// next presented frame.
const std::vector<frame_box>& ComposeCanvas(std::vector<std::uint32_t>& frame, int& width, int& height,
                                            const frame_overlay& overlay, bool presented = false);
// Whether backdrops and frames copy only what the marks say changed (as the
// program does), or everything: the plain way, against which tests hold it.
void TrustMarks(bool trust);

// Boxes gathered into fewer rectangles that cover them all, into `out`: a
// rectangle takes in a box when its area grows by at most `waste` pixels more
// than the box's own.
void CoverBoxes(const std::vector<frame_box>& boxes, long long waste, std::vector<frame_box>& out);

}  // namespace kit
