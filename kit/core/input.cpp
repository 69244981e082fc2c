// Keyboard and mouse state. A script played and the window's hands, at each
// frame (played_input.cpp), and the page as they come, write the keys and the
// mouse as they are now, and report
// each press of a mouse button as it comes (MousePressed). A key's "pressed
// since the last query" the kit derives itself from its going down, so a
// quick tap is not lost.
//
// The program reads the mouse once or twice a frame, so a click shorter than a
// frame would be missed. So a press of a mouse button is kept: while one is
// kept, the mouse queries answer with the mouse as it was at the press (its
// place, that button down, the buttons and Shift/Ctrl held with it), even when
// the button is up again. A press is kept until a frame is shown after a whole
// frame of queries could see it: until the next frame is shown when no mouse
// query came between the previous frame and the press, else until the one
// after. So every query of one frame, whichever asks first, sees it. Presses
// that come while one is kept wait their turn, in order.
#include <array>
#include <atomic>
#include <deque>
#include <mutex>

#include "kit/core/internal.h"

namespace {

struct key_state {
    std::atomic<bool> down{false};
    std::atomic<bool> pressed{false};  // went down since the last query
};

std::array<key_state, 256> keys;

std::atomic<int> mouseX{0};
std::atomic<int> mouseY{0};
std::atomic<unsigned> mouseButtons{0};

// The mouse at one moment.
struct mouse_state {
    int x;
    int y;
    unsigned buttons;
};

// Presses beyond this many waiting are dropped: more than a user clicks
// within a few frames.
constexpr std::size_t kMostPresses = 16;

// Kept presses; guarded by pressLock, a lock that is never held while another
// is taken.
std::mutex pressLock;
std::deque<mouse_state> presses;  // the first one is the one the queries see
bool queried = false;             // a mouse query came since the last frame was shown
bool firstWhole = false;  // the first press was seen by every mouse query since the last frame was shown
int firstFrames = 0;      // frames shown since the first press became the one seen

// The mouse as the queries see it.
mouse_state Seen() {
    std::lock_guard<std::mutex> hold(pressLock);
    queried = true;
    if (!presses.empty()) return presses.front();
    return {mouseX.load(), mouseY.load(), mouseButtons.load()};
}

void SetOne(int vk, bool down) {
    key_state& k = keys[vk];
    bool was = k.down.exchange(down);
    if (down && !was) k.pressed = true;
}

}  // namespace

namespace kit {

void SetKeyDown(int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    SetOne(vk, down);
    // The generic Shift and Ctrl follow either of their left and right keys.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetOne(VK_SHIFT, keys[VK_LSHIFT].down || keys[VK_RSHIFT].down);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        SetOne(VK_CONTROL, keys[VK_LCONTROL].down || keys[VK_RCONTROL].down);
}

void SetMouse(int x, int y, unsigned buttons) {
    mouseX = x;
    mouseY = y;
    mouseButtons = buttons;
}

void MousePressed() {
    mouse_state now{mouseX.load(), mouseY.load(), mouseButtons.load()};
    std::lock_guard<std::mutex> hold(pressLock);
    if (presses.size() >= kMostPresses) return;
    presses.push_back(now);
    if (presses.size() == 1) {
        firstWhole = !queried;
        firstFrames = 0;
    }
}

void MouseFrameShown() {
    std::lock_guard<std::mutex> hold(pressLock);
    if (!presses.empty()) {
        firstFrames++;
        // Seen by a whole frame of queries, or kept two frames by a program
        // that does not ask: its turn is over.
        if ((firstWhole && queried) || firstFrames >= 2) {
            presses.pop_front();
            firstFrames = 0;
        }
        // From now on every query of the coming frame sees the first press.
        firstWhole = true;
    }
    queried = false;
}

POINT MousePosition() {
    return {mouseX.load(), mouseY.load()};
}

void ResetInput() {
    ResetPlayed();
    ResetHands();
    for (key_state& k : keys) {
        k.down = false;
        k.pressed = false;
    }
    SetMouse(0, 0, 0);
    std::lock_guard<std::mutex> hold(pressLock);
    presses.clear();
    queried = false;
    firstWhole = false;
    firstFrames = 0;
}

bool KeyDown(int vk) {
    return vk > 0 && vk <= 255 && keys[vk].down;
}

}  // namespace kit

short GetAsyncKeyState(int vk) {
    if (vk <= 0 || vk > 255) return 0;
    key_state& k = keys[vk];
    // Read first: the exchange, a locked write, only when there is a press to take.
    bool pressed = k.pressed.load() && k.pressed.exchange(false);
    unsigned result = (k.down ? 0x8000u : 0u) | (pressed ? 1u : 0u);
    return static_cast<short>(result);
}

bool txKeyPressWaiting(int vk) {
    return vk > 0 && vk <= 255 && keys[vk].pressed.load();
}

POINT txMousePos() {
    mouse_state m = Seen();
    return {m.x, m.y};
}

unsigned txMouseButtons() {
    return Seen().buttons;
}
