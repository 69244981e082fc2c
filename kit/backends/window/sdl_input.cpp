#include "kit/backends/window/sdl_input.h"

#include "kit/core/internal.h"

namespace kit::sdl {

namespace {

// Key codes the kit's public header has no name for.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_DECIMAL = 0x6E;

// A physical key and the Windows key code it stands for.
struct key_pair {
    SDL_Scancode scancode;
    int vk;
};

constexpr key_pair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},     {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},      {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},           {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},         {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},       {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_INSERT, VK_INSERT},     {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_RETURN, VK_RETURN},     {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_TAB, VK_TAB},           {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},     {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL},    {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},         {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
};

// With Num Lock off the keypad's digits are the keys printed on them.
constexpr key_pair kKeypadKeys[] = {
    {SDL_SCANCODE_KP_0, VK_INSERT},      {SDL_SCANCODE_KP_1, VK_END},  {SDL_SCANCODE_KP_2, VK_DOWN},
    {SDL_SCANCODE_KP_3, VK_NEXT},        {SDL_SCANCODE_KP_4, VK_LEFT}, {SDL_SCANCODE_KP_6, VK_RIGHT},
    {SDL_SCANCODE_KP_7, VK_HOME},        {SDL_SCANCODE_KP_8, VK_UP},   {SDL_SCANCODE_KP_9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DELETE},
};

// The keypad digit of a scancode, or -1.
int KeypadDigit(SDL_Scancode sc) {
    if (sc == SDL_SCANCODE_KP_0) return 0;
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 1 + (sc - SDL_SCANCODE_KP_1);
    return -1;
}

// Hands the kit the mouse at a window point (the frame adds Shift and Ctrl).
void Report(unsigned buttons, const canvas_fit& fit, int canvasWidth, int canvasHeight, int x, int y) {
    int cx, cy;
    WindowToCanvas(fit, canvasWidth, canvasHeight, x, y, cx, cy);
    kit::HandMouse(cx, cy, buttons);
}

// The MK_ bits of SDL's mask of held buttons.
unsigned ButtonBits(Uint32 mask) {
    unsigned bits = 0;
    for (int button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE})
        if (mask & SDL_BUTTON(button)) bits |= ButtonBit(button);
    return bits;
}

}  // namespace

// Physical keys, so that O, L and Z work whatever the layout.
int VirtualKey(SDL_Scancode sc, bool numLock) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (numLock && KeypadDigit(sc) >= 0) return VK_NUMPAD0 + KeypadDigit(sc);
    if (numLock && sc == SDL_SCANCODE_KP_PERIOD) return VK_DECIMAL;
    for (const key_pair& k : kKeys)
        if (k.scancode == sc) return k.vk;
    if (!numLock)
        for (const key_pair& k : kKeypadKeys)
            if (k.scancode == sc) return k.vk;
    return 0;
}

unsigned ButtonBit(int button) {
    if (button == SDL_BUTTON_LEFT) return MK_LBUTTON;
    if (button == SDL_BUTTON_RIGHT) return MK_RBUTTON;
    if (button == SDL_BUTTON_MIDDLE) return MK_MBUTTON;
    return 0;
}

bool input::HeldElsewhere(int sc, int vk) const {
    for (std::size_t i = 0; i < keyCode_.size(); i++)
        if (static_cast<int>(i) != sc && keyCode_[i] == vk) return true;
    return false;
}

int input::Key(const SDL_KeyboardEvent& e) {
    if (e.repeat) return 0;  // the kit wants the state of the key, not typing
    const int sc = e.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return 0;
    const bool numLock = e.keysym.mod & KMOD_NUM;
    if (e.state == SDL_PRESSED) {
        int vk = VirtualKey(static_cast<SDL_Scancode>(sc), numLock);
        if (!vk) return 0;
        keyCode_[sc] = vk;
        kit::HandKey(vk, true);
        return vk;
    }
    // A key is let go as the code it went down as, though Num Lock may have changed since.
    int vk = keyCode_[sc] ? keyCode_[sc] : VirtualKey(static_cast<SDL_Scancode>(sc), numLock);
    keyCode_[sc] = 0;
    if (vk && !HeldElsewhere(sc, vk)) kit::HandKey(vk, false);
    return vk;
}

void input::ReleaseKeys() {
    for (int& vk : keyCode_) {
        if (vk) kit::HandKey(vk, false);
        vk = 0;
    }
}

void input::Mouse(const SDL_Event& e, const canvas_fit& fit, int canvasWidth, int canvasHeight) {
    if (e.type == SDL_MOUSEMOTION) {
        buttons_ = ButtonBits(e.motion.state);
        Report(buttons_, fit, canvasWidth, canvasHeight, e.motion.x, e.motion.y);
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        if (e.button.state == SDL_PRESSED)
            buttons_ |= ButtonBit(e.button.button);
        else
            buttons_ &= ~ButtonBit(e.button.button);
        Report(buttons_, fit, canvasWidth, canvasHeight, e.button.x, e.button.y);
    }
}

}  // namespace kit::sdl
