// The window backend's presenter: what shows the canvas in the window. It
// owns the window's surface, the picture on it and the copy kept for
// repaints, the scaling to the window's size and the pace of the frames. The
// platform (sdl_platform.cpp) owns the window itself, its events, the input
// and the kit's thread, and tells the presenter when to show what; every call
// here comes from the kit's thread.
#pragma once

#include <SDL_rect.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "kit/backends/window/screen_fit.h"
#include "kit/base/base.h"

struct SDL_Surface;
struct SDL_Window;

namespace kit::sdl {

class presenter {
public:
    // `frameWaiting` says whether the program's next frame already waits to
    // be shown (then a black window or a repaint would only come before it).
    explicit presenter(bool (*frameWaiting)());

    // The window to show in, once it is open; null when it is closed. A
    // window closed forgets the picture kept.
    void Attach(SDL_Window* window);
    // Sets the pace of the frames for a display that refreshes `hz` times a
    // second (0 where unknown).
    void Pace(int hz);

    // Readies a new window for its first frame while the program draws it:
    // its pixels shown black, and the copy of a canvas of this size given its
    // memory where there is time.
    void PrepareFirstFrame(int canvasWidth, int canvasHeight);
    // Shows the program's frame (width × height packed pixels) at its turn and
    // keeps it for repaints. `changed` holds the parts that differ from the
    // frame presented before. Both are the program's until `release` is
    // called, once, when the presenter is done with them: the program then
    // goes on while the frame is shown.
    void Present(const std::vector<std::uint32_t>& frame, int width, int height,
                 const std::vector<frame_box>& changed, const std::function<void()>& release);
    // The kit's own repaint: the canvas as it is now, with the console over it.
    void Repaint();
    // Shows the picture kept again (the window uncovered or resized in the
    // middle of the program's frame); black before the first.
    void ShowKept();
    // The window's pixels may have been lost or changed (uncovered, restored,
    // resized, on another display): the next frame is drawn and shown whole.
    void ShowWholeNext();

private:
    // Draws a picture of the canvas into the window's surface, scaled to fit:
    // whole, or, where the window shows the same picture but for the boxes
    // `changed`, only what they reach. Where it drew is in `drawn_`. False
    // when the window has no surface.
    bool Draw(const std::uint32_t* pixels, int width, int height,
              const std::vector<frame_box>* changed = nullptr);
    // Shows what Draw drew.
    void Update();
    // Draws a picture of the canvas and shows it at once.
    void Show(const std::uint32_t* pixels, int width, int height);
    // Keeps the picture to be shown, for repaints.
    void Keep(const std::vector<std::uint32_t>& frame, int width, int height);
    // Waits for a frame's turn.
    void WaitForTurn();
    // The whole window black and shown; band after band for a new window's surface.
    void ShowBlack();
    void ShowFirstBlack(SDL_Surface* surface);

    bool (*frameWaiting_)();
    SDL_Window* window_ = nullptr;
    std::vector<std::uint32_t> shown_;  // the canvas's picture on the screen now
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    bool keptWhole_ = false;  // whether shown_ is the program's last frame, to be changed by boxes
    bool drawWhole_ = true;   // whether the next draw must be whole, whatever changed
    // The surface drawn last: another one is drawn whole.
    const SDL_Surface* surface_ = nullptr;
    const void* surfacePixels_ = nullptr;
    std::vector<frame_box> parts_;          // what changed in the frame being shown, the presenter's own copy
    std::vector<frame_box> drawn_;          // where the last draw drew in the window
    bool drewWhole_ = false;                // and whether that was all of it
    std::vector<SDL_Rect> rects_;           // drawn_ as SDL takes it
    std::vector<std::uint32_t> composed_;   // the kit's own repaints
    std::vector<std::uint32_t> converted_;  // a scaled picture for a window of another pixel layout
    frame_scaler scaler_;
    std::chrono::nanoseconds period_;                  // from one shown frame to the next
    std::chrono::steady_clock::time_point lastFrame_;  // when the program's last frame was due to be shown
};

}  // namespace kit::sdl
