// Keyboard and mouse state. Backends write only what is down now; the kit
// derives "pressed since the last query" itself, so a quick tap is not lost.
#include <array>
#include <atomic>

#include "kit/internal.h"

namespace {

struct key_state {
    std::atomic<bool> down{false};
    std::atomic<bool> pressed{false};  // went down since the last query
};

std::array<key_state, 256> keys;

std::atomic<int> mouseX{0};
std::atomic<int> mouseY{0};
std::atomic<unsigned> mouseButtons{0};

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
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        SetOne(VK_SHIFT, keys[VK_LSHIFT].down || keys[VK_RSHIFT].down);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        SetOne(VK_CONTROL, keys[VK_LCONTROL].down || keys[VK_RCONTROL].down);
}

void SetMouse(int x, int y, unsigned buttons) {
    mouseX = x;
    mouseY = y;
    mouseButtons = buttons;
}

void ResetInput() {
    for (key_state& k : keys) {
        k.down = false;
        k.pressed = false;
    }
    SetMouse(0, 0, 0);
}

bool KeyDown(int vk) {
    return vk > 0 && vk <= 255 && keys[vk].down;
}

}  // namespace kit

short GetAsyncKeyState(int vk) {
    if (vk <= 0 || vk > 255) return 0;
    key_state& k = keys[vk];
    bool pressed = k.pressed.exchange(false);
    unsigned result = (k.down ? 0x8000u : 0u) | (pressed ? 1u : 0u);
    return static_cast<short>(result);
}

POINT txMousePos() {
    return {mouseX.load(), mouseY.load()};
}

unsigned txMouseButtons() {
    return mouseButtons;
}
