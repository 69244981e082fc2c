// The window backend's presenter (sdl_presenter.h): the canvas shown in the
// window's own surface, on the kit's thread. What it implements:
//   Attach, Pace          the window shown in, the pace of its display
//   PrepareFirstFrame     a new window's pixels readied and shown black
//   Present               the program's frame shown at its turn, and kept
//   Repaint, ShowKept     the kit's own repaints, the kept picture shown again
// The pictures are scaled to the window by frame_scaler (screen_fit.h) and
// shown with SDL_UpdateWindowSurface; no SDL renderer, whose fall-back to
// software OpenGL where there is no GPU is twenty times slower. A frame mostly
// repeats the one before (the backdrop, and the table and the graph drawn
// again alike; the balls and the numbers change): only the boxes that changed
// are kept, scaled and shown (SDL_UpdateWindowSurfaceRects), and the window is
// drawn whole only where
// its pixels may not hold the frame before (a new window or surface, another
// size, uncovered, restored, another display, the kit's own repaint between).
#include "kit/backends/window/sdl_presenter.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "kit/backends/window/x11_guard.h"
#include "kit/core/internal.h"

static_assert(kRedShift == 16, "the window's ARGB8888 surfaces take the desktop's pixel order");

namespace {

using namespace std::chrono_literals;

// The longest a frame may take: frames are shown at most 60 times a second.
constexpr long long kFrameNs60 = 1'000'000'000LL / 60;

// Whether a surface's pixels are laid out as ours (0xAARRGGBB words, the
// alpha byte ignored or opaque), so that rows can be copied as they are.
bool SameLayout(const SDL_Surface* surface) {
    std::uint32_t format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Gives a fresh block of memory its pages in one go, where the kernel can:
// touching them one by one costs a fault each, tens of milliseconds for a
// screenful on some virtual machines.
void Prefault(void* data, std::size_t bytes) {
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(data) + bytes;
    if (bytes > 0) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

}  // namespace

namespace kit::sdl {

presenter::presenter(bool (*frameWaiting)())
    : frameWaiting_(frameWaiting), period_(kFrameNs60), lastFrame_{} {}

void presenter::Attach(SDL_Window* window) {
    window_ = window;
    if (!window) shown_.clear();
    ShowWholeNext();
}

void presenter::ShowWholeNext() {
    drawWhole_ = true;
}

// The frame is the gas's unit of time, so the pace must not follow the
// monitor: 60 frames a second on every display, and the display's own period
// where it refreshes about 60 times a second (59.94 Hz is reported as 59 or
// 60), so frames keep in step with it.
void presenter::Pace(int hz) {
    period_ = std::chrono::nanoseconds((hz == 59 || hz == 60) ? 1'000'000'000LL / hz : kFrameNs60);
}

// The window's size is read anew every time, so the picture follows a window
// resized or moved to another display.
bool presenter::Draw(const std::uint32_t* pixels, int width, int height,
                     const std::vector<frame_box>* changed) {
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    // The scaler draws the whole window where it is not the one it drew
    // last, or of another size; here it is also told of a new surface and of
    // pixels that may have been lost.
    if (drawWhole_ || surface != surface_ || surface->pixels != surfacePixels_) scaler_.Forget();
    drawWhole_ = false;
    surface_ = surface;
    surfacePixels_ = surface->pixels;
    const bool same = SameLayout(surface);
    std::uint32_t* to = static_cast<std::uint32_t*>(surface->pixels);
    int pitch = surface->pitch / 4;
    if (!same) {
        converted_.resize(std::size_t(surface->w) * surface->h);
        to = converted_.data();
        pitch = surface->w;
    }
    if (changed) {
        scaler_.DrawChanges(pixels, width, height, to, surface->w, surface->h, pitch, *changed, drawn_);
    } else {
        scaler_.Draw(pixels, width, height, to, surface->w, surface->h, pitch);
        drawn_.assign(1, frame_box{0, 0, surface->w, surface->h});
    }
    const frame_box all{0, 0, surface->w, surface->h};
    drewWhole_ = drawn_.size() == 1 && drawn_[0].x0 == all.x0 && drawn_[0].y0 == all.y0 &&
                 drawn_[0].x1 == all.x1 && drawn_[0].y1 == all.y1;
    if (!same) {
        const int bytes = surface->format->BytesPerPixel;
        for (const frame_box& r : drawn_)
            SDL_ConvertPixels(r.x1 - r.x0, r.y1 - r.y0, SDL_PIXELFORMAT_ARGB8888,
                              converted_.data() + std::size_t(r.y0) * surface->w + r.x0, surface->w * 4,
                              surface->format->format,
                              static_cast<std::uint8_t*>(surface->pixels) +
                                  std::size_t(r.y0) * surface->pitch + std::size_t(r.x0) * bytes,
                              surface->pitch);
    }
    return true;
}

// Returns when the picture is shown. Nothing drawn, nothing to show.
void presenter::Update() {
    if (drewWhole_) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    if (drawn_.empty()) return;
    rects_.resize(drawn_.size());
    for (std::size_t k = 0; k < drawn_.size(); k++) {
        const frame_box& r = drawn_[k];
        rects_[k] = SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    }
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void presenter::Show(const std::uint32_t* pixels, int width, int height) {
    if (Draw(pixels, width, height)) Update();
}

// The copy serves when the window must be painted again (uncovered, resized)
// while the program is in the middle of a frame.
void presenter::Keep(const std::vector<std::uint32_t>& frame, int width, int height) {
    shownWidth_ = width;
    shownHeight_ = height;
    shown_.assign(frame.begin(), frame.begin() + std::ptrdiff_t(width) * height);
    keptWhole_ = true;
}

// The canvas as a new window finds it, with nothing yet in the console. Not
// when the program's first frame already waits to be shown instead: on X the
// server keeps the window black until then.
void presenter::ShowBlack() {
    if (frameWaiting_()) return;
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface) return;
    ShowWholeNext();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
}

// A thread of its own writes the next band (the first touch of fresh memory,
// slow on some machines) while the X server reads the one before (its own
// first touch of the same memory), so the two costs overlap.
void presenter::ShowFirstBlack(SDL_Surface* surface) {
    constexpr int kBands = 8;
    ShowWholeNext();
    if (surface->format->BytesPerPixel != 4 || surface->h < kBands) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window_);
        return;
    }
    const std::uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const int width = surface->w, height = surface->h, pitch = surface->pitch;
    auto bandTop = [&](int band) { return height * band / kBands; };
    std::atomic<int> painted{0};
    auto paint = [&] {
        for (int band = 0; band < kBands; band++) {
            for (int y = bandTop(band); y < bandTop(band + 1); y++)
                std::fill_n(reinterpret_cast<std::uint32_t*>(pixels + std::size_t(y) * pitch), width, black);
            painted.store(band + 1, std::memory_order_release);
            painted.notify_one();
        }
    };
    std::thread painter;
    try {
        painter = std::thread(paint);
    } catch (const std::system_error&) {
        paint();  // no thread to be had: the same, one after the other
    }
    for (int band = 0; band < kBands; band++) {
        for (int seen = painted.load(std::memory_order_acquire); seen <= band;
             seen = painted.load(std::memory_order_acquire))
            painted.wait(seen, std::memory_order_acquire);
        SDL_Rect rect{0, bandTop(band), width, bandTop(band + 1) - bandTop(band)};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    if (painter.joinable()) painter.join();
}

// The window's pixels get their memory here and in the X server (the first
// touch of fresh memory is the slow part of a first present) and are shown
// black, and the copy of the frame gets its memory where there is time.
void presenter::PrepareFirstFrame(int canvasWidth, int canvasHeight) {
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    // The X server paints the window black while the pixels are readied.
    kit::x11::BlackUntilDrawn(window_);
    if (!surface || !surface->pixels) return;
    ShowFirstBlack(surface);
    const std::size_t n = std::size_t(canvasWidth) * canvasHeight;
    if (shown_.capacity() < n && !frameWaiting_()) {
        shown_.reserve(n);
        kit::PreferHugePages(shown_.data(), n * sizeof(std::uint32_t));
        Prefault(shown_.data(), n * sizeof(std::uint32_t));
    }
}

// One frame period after the frame before, or at once when the program is
// later than that. Counted from the time the frame before was due, so that
// the timer's small lateness does not slow the tempo; from the time it was
// shown when it came more than a millisecond late, so that no frame follows
// the one before sooner than that.
void presenter::WaitForTurn() {
    const auto due = lastFrame_ + period_;
    std::this_thread::sleep_until(due);
    const auto now = std::chrono::steady_clock::now();
    lastFrame_ = now - due < 1ms ? due : now;
}

// Only what changed since the program's frame before is kept, drawn and shown,
// where the picture kept is that frame.
void presenter::Present(const std::vector<std::uint32_t>& frame, int width, int height,
                        const std::vector<frame_box>& changed, const std::function<void()>& release) {
    if (shown_.empty()) {
        // A new window's first frame is shown before it is kept: the program
        // waits a little longer, its picture is seen sooner.
        if (Draw(frame.data(), width, height)) {
            WaitForTurn();
            Update();
        }
        Keep(frame, width, height);
        release();
        return;
    }
    // The program goes on as soon as what it changed is kept (the boxes too
    // are its own); scaling it, waiting for its turn and showing it overlap
    // the program's next frame, which waits for this one in turn.
    const bool byParts = keptWhole_ && width == shownWidth_ && height == shownHeight_;
    if (byParts) {
        parts_.assign(changed.begin(), changed.end());
        CopyBoxes(frame.data(), shown_.data(), width, height, parts_);
    } else {
        Keep(frame, width, height);
    }
    release();
    // A picture kept whole may differ from the window's anywhere: drawn whole.
    if (Draw(shown_.data(), shownWidth_, shownHeight_, byParts ? &parts_ : nullptr)) {
        WaitForTurn();
        Update();
    }
}

void presenter::Repaint() {
    int width = 0, height = 0;
    kit::ComposeFrame(composed_, width, height);
    if (width > 0) {
        Show(composed_.data(), width, height);
        shown_.swap(composed_);
        shownWidth_ = width;
        shownHeight_ = height;
        // Not the program's frame: its next one is kept whole.
        keptWhole_ = false;
    }
}

void presenter::ShowKept() {
    if (!shown_.empty()) return Show(shown_.data(), shownWidth_, shownHeight_);
    ShowBlack();
}

}  // namespace kit::sdl
