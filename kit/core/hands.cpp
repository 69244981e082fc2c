// A user's hands in the window, gathered between two frames and handed to
// the program as the next frame's input, the way a script's frame is (Hold in
// played_input.cpp). So what each frame saw is known exactly, and a script of
// it plays the same frames again.
//
// The rules for the keys are the page's for a key read by its press, here
// for every key: a key tapped between two frames is held for the next one; a
// key held in the frame before and let go since is up for this one, and if it
// went down again meanwhile, down for the next. (The page keeps a key read
// while held held through such a quick let-go; the kit does not know which
// keys the program reads how, and a frame up is what the hands did.) The
// mouse is where it is at the frame's start with the left and right buttons
// held then, and each left press since the frame before is a click at its
// place; off the canvas no button is held and no press counts. The middle
// button, which the program has no use for and a script no name for, is left out.
#include <array>
#include <mutex>

#include "kit/core/internal.h"

namespace {

// Guarded by `lock`: the kit's thread writes, the program's thread takes.
std::mutex lock;
struct key_hands {
    bool down = false;      // now
    bool tapped = false;    // went down since the frame before
    bool released = false;  // went up since the frame before
    bool again = false;     // went down after it went up
    bool given = false;     // held in the frame before
};
std::array<key_hands, 256> keys;
int mouseX = 0;
int mouseY = 0;
unsigned mouseButtons = 0;  // MK_LBUTTON and MK_RBUTTON
std::vector<kit::played_click> clicks;
bool used = false;  // the backend hands its user's input over here

// A click quicker than a frame: more than this many waiting are dropped.
constexpr std::size_t kMostClicks = 16;

bool OnCanvas(int x, int y) {
    return x >= 0 && x < TX_SCREEN_WIDTH && y >= 0 && y < TX_SCREEN_HEIGHT;
}

}  // namespace

namespace kit {

void HandKey(int vk, bool down) {
    if (vk <= 0 || vk > 255 || vk == VK_SHIFT || vk == VK_CONTROL) return;
    std::lock_guard<std::mutex> hold(lock);
    used = true;
    key_hands& k = keys[vk];
    if (down && !k.down) {
        k.tapped = true;
        if (k.released) k.again = true;
    }
    if (!down && k.down) k.released = true;
    k.down = down;
}

void HandMouse(int x, int y, unsigned buttons) {
    std::lock_guard<std::mutex> hold(lock);
    used = true;
    mouseX = x;
    mouseY = y;
    mouseButtons = buttons & (MK_LBUTTON | MK_RBUTTON);
}

void HandLeftPress() {
    std::lock_guard<std::mutex> hold(lock);
    used = true;
    if (OnCanvas(mouseX, mouseY) && clicks.size() < kMostClicks) clicks.push_back({mouseX, mouseY});
}

bool TakeHands(played_frame* frame, bool given) {
    std::lock_guard<std::mutex> hold(lock);
    if (!used) return false;
    played_frame in;
    for (int vk = 1; vk < 256; vk++) {
        key_hands& k = keys[vk];
        bool held;
        if (k.given && k.released) {
            held = false;
            k.tapped = k.again;
        } else {
            held = k.down || k.tapped;
            k.tapped = false;
        }
        k.released = false;
        k.again = false;
        k.given = given && held;
        if (held) in.keys.push_back(vk);
    }
    const bool on = OnCanvas(mouseX, mouseY);
    in.clicks = std::move(clicks);
    clicks.clear();
    in.mouse = on && mouseButtons != 0;
    if (in.mouse) {
        in.x = mouseX;
        in.y = mouseY;
        in.buttons = mouseButtons;
    }
    if (given) *frame = std::move(in);
    return true;
}

void ResetHands() {
    std::lock_guard<std::mutex> hold(lock);
    keys = {};
    mouseX = mouseY = 0;
    mouseButtons = 0;
    clicks.clear();
    used = false;
}

}  // namespace kit
