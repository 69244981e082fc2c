// The window's keys and mouse as the program sees them: SDL's events, made by
// hand (no display needed), through the translation into the kit's hands, as
// the frames that follow hold them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "kit/backends/window/sdl_input.h"
#include "kit/core/internal.h"

namespace {

// A frame shown, as txSleep shows one: the hands become the next frame's input.
void Shown() {
    kit::MouseFrameShown();
    kit::PlayedFrameShown();
}

constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_RETURN = 0x0D;

// One key event: which key, down or up, and whether Num Lock was on.
struct key_step {
    SDL_Scancode key;
    bool down;
    bool numLock = false;
    bool repeat = false;
};

SDL_KeyboardEvent KeyEvent(const key_step& s) {
    SDL_KeyboardEvent e{};
    e.type = s.down ? SDL_KEYDOWN : SDL_KEYUP;
    e.state = s.down ? SDL_PRESSED : SDL_RELEASED;
    e.repeat = s.repeat;
    e.keysym.scancode = s.key;
    e.keysym.mod = s.numLock ? KMOD_NUM : KMOD_NONE;
    return e;
}

// A key code and whether it is down after the steps.
struct key_expect {
    int vk;
    bool down;
};

TEST(KitSdlInput, KeysTable) {
    struct {
        const char* what;
        std::vector<key_step> steps;
        std::vector<key_expect> expect;
    } cases[] = {
        {"left Ctrl",
         {{SDL_SCANCODE_LCTRL, true}},
         {{VK_LCONTROL, true}, {VK_CONTROL, true}, {VK_RCONTROL, false}}},
        {"both Ctrl, left let go",
         {{SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_RCTRL, true}, {SDL_SCANCODE_LCTRL, false}},
         {{VK_LCONTROL, false}, {VK_RCONTROL, true}, {VK_CONTROL, true}}},
        {"both Ctrl let go",
         {{SDL_SCANCODE_RCTRL, true},
          {SDL_SCANCODE_LCTRL, true},
          {SDL_SCANCODE_RCTRL, false},
          {SDL_SCANCODE_LCTRL, false}},
         {{VK_CONTROL, false}, {VK_LCONTROL, false}, {VK_RCONTROL, false}}},
        {"both Shift, right let go",
         {{SDL_SCANCODE_LSHIFT, true}, {SDL_SCANCODE_RSHIFT, true}, {SDL_SCANCODE_RSHIFT, false}},
         {{VK_SHIFT, true}, {VK_LSHIFT, true}, {VK_RSHIFT, false}}},
        {"both Alt, one let go: Alt still held",
         {{SDL_SCANCODE_LALT, true}, {SDL_SCANCODE_RALT, true}, {SDL_SCANCODE_LALT, false}},
         {{VK_MENU, true}}},
        {"both Alt let go",
         {{SDL_SCANCODE_LALT, true},
          {SDL_SCANCODE_RALT, true},
          {SDL_SCANCODE_LALT, false},
          {SDL_SCANCODE_RALT, false}},
         {{VK_MENU, false}}},
        {"both Enter keys, one let go",
         {{SDL_SCANCODE_RETURN, true}, {SDL_SCANCODE_KP_ENTER, true}, {SDL_SCANCODE_KP_ENTER, false}},
         {{VK_RETURN, true}}},
        {"keypad 8, Num Lock on", {{SDL_SCANCODE_KP_8, true, true}}, {{VK_NUMPAD8, true}, {VK_UP, false}}},
        {"keypad 8, Num Lock off", {{SDL_SCANCODE_KP_8, true, false}}, {{VK_UP, true}, {VK_NUMPAD8, false}}},
        {"keypad period, Num Lock off and on",
         {{SDL_SCANCODE_KP_PERIOD, true, false},
          {SDL_SCANCODE_KP_PERIOD, false, false},
          {SDL_SCANCODE_KP_PERIOD, true, true}},
         {{VK_DECIMAL, true}, {VK_DELETE, false}}},
        {"keypad 8 let go after Num Lock went off: the key it went down as comes up",
         {{SDL_SCANCODE_UP, true}, {SDL_SCANCODE_KP_8, true, true}, {SDL_SCANCODE_KP_8, false, false}},
         {{VK_NUMPAD8, false}, {VK_UP, true}}},
        {"keypad 2 let go after Num Lock went on",
         {{SDL_SCANCODE_KP_2, true, false}, {SDL_SCANCODE_KP_2, false, true}},
         {{VK_DOWN, false}, {0x62, false}}},
        {"a repeat of a let-go key does not press it again",
         {{SDL_SCANCODE_O, true}, {SDL_SCANCODE_O, false}, {SDL_SCANCODE_O, true, false, true}},
         {{'O', false}}},
        {"letters, digits, the period key, F1 and F12",
         {{SDL_SCANCODE_L, true},
          {SDL_SCANCODE_0, true},
          {SDL_SCANCODE_9, true},
          {SDL_SCANCODE_PERIOD, true},
          {SDL_SCANCODE_F1, true},
          {SDL_SCANCODE_F12, true}},
         {{'L', true}, {'0', true}, {'9', true}, {VK_OEM_PERIOD, true}, {VK_F1, true}, {VK_F1 + 11, true}}},
        {"F11 and F5", {{SDL_SCANCODE_F11, true}, {SDL_SCANCODE_F5, true}}, {{VK_F11, true}, {VK_F5, true}}},
    };
    for (const auto& c : cases) {
        kit::ResetInput();
        kit::sdl::input in;
        for (const key_step& s : c.steps) in.Key(KeyEvent(s));
        // The first frame holds the taps too; the second the keys down now.
        Shown();
        Shown();
        for (const key_expect& e : c.expect)
            EXPECT_EQ(kit::KeyDown(e.vk), e.down) << c.what << ": key 0x" << std::hex << e.vk;
    }
    kit::ResetInput();
}

TEST(KitSdlInput, LostFocusLetsGoOfEveryKey) {
    kit::ResetInput();
    kit::sdl::input in;
    for (SDL_Scancode key : {SDL_SCANCODE_LCTRL, SDL_SCANCODE_UP, SDL_SCANCODE_KP_8})
        in.Key(KeyEvent({key, true}));
    Shown();
    in.ReleaseKeys();
    Shown();
    for (int vk : {VK_CONTROL, VK_LCONTROL, VK_UP}) EXPECT_FALSE(kit::KeyDown(vk)) << vk;
    // Nothing is held any more: a key coming up later changes nothing.
    in.Key(KeyEvent({SDL_SCANCODE_UP, false}));
    Shown();
    EXPECT_FALSE(kit::KeyDown(VK_UP));
}

SDL_Event Button(bool down, int button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.button = static_cast<Uint8>(button);
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(Uint32 state, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The point of a window where the program sees the left button held, in
// canvas pixels: scaled; on the bars, outside the canvas, no button is held.
TEST(KitSdlInput, MouseThroughTheScale) {
    struct {
        int windowWidth, windowHeight, x, y;
        long canvasX, canvasY;
    } cases[] = {
        {1920, 1080, 1907, 12, 1907, 12},    // 1:1
        {1366, 768, 0, 0, 0, 0},             // 1365 × 768 at (0, 0), a bar one pixel wide on the right
        {1366, 768, 1355, 8, 1906, 11},      // on the scaled close cross
        {1366, 768, 1364, 767, 1919, 1079},  // the last pixel of the canvas
        {1366, 768, 1365, 100, 1920, 141},   // the bar: right of the canvas
        {1024, 768, 512, 95, 960, -1},       // 1024 × 576 at (0, 96): the bar above
        {1024, 768, 512, 96, 960, 0},
        {1024, 768, 1023, 671, 1919, 1079},
        {1024, 768, 10, 672, 19, 1080},   // the bar below
        {1280, 800, 640, 40, 960, 0},     // 1280 × 720 at (0, 40)
        {2560, 1080, 319, 500, -1, 500},  // 21:9, 1920 × 1080 at (320, 0): the bar on the left
        {2560, 1080, 320, 500, 0, 500},
        {3840, 2160, 3839, 2159, 1919, 1079},  // twice the canvas: two pixels to one
        {3840, 2160, 3814, 1, 1907, 0},
        {800, 450, 400, 225, 961, 541},
        {1200, 900, 600, 112, 960, 0},  // 1200 × 675 at (0, 112)
        {1200, 900, 600, 111, 960, -1},
    };
    for (const auto& c : cases) {
        kit::ResetInput();
        kit::sdl::input in;
        const kit::canvas_fit fit = kit::FitCanvas(c.windowWidth, c.windowHeight, 1920, 1080);
        in.Mouse(Motion(SDL_BUTTON_LMASK, c.x, c.y), fit, 1920, 1080);
        Shown();
        const bool on = c.canvasX >= 0 && c.canvasX < 1920 && c.canvasY >= 0 && c.canvasY < 1080;
        const POINT p = txMousePos();
        const auto where = [&] {
            return std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) + " at " +
                   std::to_string(c.x) + "," + std::to_string(c.y);
        };
        EXPECT_EQ(txMouseButtons(), on ? MK_LBUTTON : 0u) << where();
        if (!on) continue;
        EXPECT_EQ(p.x, c.canvasX) << where();
        EXPECT_EQ(p.y, c.canvasY) << where();
    }
    kit::ResetInput();
}

TEST(KitSdlInput, ButtonsWithShiftAndCtrl) {
    const kit::canvas_fit fit = kit::FitCanvas(1366, 768, 1920, 1080);
    kit::ResetInput();
    kit::sdl::input in;
    in.Mouse(Button(true, SDL_BUTTON_LEFT, 1355, 8), fit, 1920, 1080);
    Shown();
    EXPECT_EQ(txMouseButtons(), MK_LBUTTON);
    EXPECT_EQ(txMousePos().x, 1906);
    in.Mouse(Button(true, SDL_BUTTON_RIGHT, 1355, 8), fit, 1920, 1080);
    Shown();
    EXPECT_EQ(txMouseButtons(), MK_LBUTTON | MK_RBUTTON);
    in.Mouse(Button(false, SDL_BUTTON_LEFT, 1355, 8), fit, 1920, 1080);
    Shown();
    EXPECT_EQ(txMouseButtons(), MK_RBUTTON);
    // A motion reports the buttons SDL says are held; the frame adds the keys
    // held with them. The middle button is left out.
    in.Key(KeyEvent({SDL_SCANCODE_RSHIFT, true}));
    in.Mouse(Motion(SDL_BUTTON_MMASK, 100, 100), fit, 1920, 1080);
    Shown();
    EXPECT_EQ(txMouseButtons(), 0u);
    in.Key(KeyEvent({SDL_SCANCODE_LCTRL, true}));
    in.Mouse(Motion(SDL_BUTTON_LMASK, 100, 100), fit, 1920, 1080);
    Shown();
    EXPECT_EQ(txMouseButtons(), MK_LBUTTON | MK_SHIFT | MK_CONTROL);
    kit::ResetInput();
}

}  // namespace
