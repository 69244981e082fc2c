// The window's keyboard and mouse in the kit's terms: SDL's physical keys as
// Windows key codes, SDL's buttons as the MK_ bits, points of the window as
// canvas pixels. It hands them to the kit's hands (kit/core/hands.cpp), which
// give them to the program at its next frame, and makes no SDL call, so a
// test can hand it events without a display.
#pragma once

#include <SDL.h>

#include <array>

#include "kit/backends/window/screen_fit.h"

namespace kit::sdl {

// The Windows key code of a physical key, or 0 for a key the kit does not know.
// With Num Lock off the keypad's keys are the ones printed under their digits.
int VirtualKey(SDL_Scancode scancode, bool numLock);

// The MK_ bit of one SDL mouse button (0 for a button the kit does not know).
unsigned ButtonBit(int button);

// The keys held and the mouse buttons of one window, from its events.
class input {
public:
    // A key went down or up. Returns the key code it went down or up as (0 for
    // none, or for a repeat of a held key).
    int Key(const SDL_KeyboardEvent& event);
    // Lets go of every held key: the window no longer hears them come up.
    void ReleaseKeys();
    // A mouse motion or button event. Its point, in window pixels, reaches the
    // kit in canvas pixels through `fit`; on a bar it falls outside the canvas.
    void Mouse(const SDL_Event& event, const canvas_fit& fit, int canvasWidth, int canvasHeight);

private:
    // Whether a held key other than `scancode` went down as `vk` (both Alt keys, both Enter keys).
    bool HeldElsewhere(int scancode, int vk) const;

    std::array<int, SDL_NUM_SCANCODES> keyCode_{};  // the key code each held key went down as
    unsigned buttons_ = 0;                          // MK_ bits of the buttons held
};

}  // namespace kit::sdl
