// The page backend: the program in a browser page, built with emscripten.
// The page (web/) owns the HTML canvas, the keyboard and mouse events, the
// message dialog and the pacing of frames; the kit reaches it through a few
// imports. MAIN's loop stays blocking: the waiting imports suspend the
// program (asyncify) until the browser's next animation frame, or until OK.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "kit/core/backend.h"
#include "kit/core/internal.h"
#include "kit/description.h"
#include "kit/frame/frame_pixels.h"
#include "kit/played_input.h"

extern "C" {
// Shows the parts of a frame given by `count` rectangles (x0, y0, x1, y1 each)
// in the page's canvas; the rest of the canvas keeps what it showed. The
// page's pixels are R, G, B, A bytes (see kit_surface), as the browser's
// canvas takes them.
void kit_web_present(const std::uint32_t* rgba, int width, int height, const int* parts, int count);
// Returns at the browser's next animation frame (frames at most 60 per second).
void kit_web_wait_frame();
// Shows the message dialog and returns when it is closed.
void kit_web_message_box(const char* utf8Text, const char* utf8Caption);
// Tells the page that the program has ended.
void kit_web_ended();
// Hands the page the program's description of what it shows (kit/description.h).
void kit_web_describe(const char* utf8Json);
}

namespace {

// Putting a rectangle into the page's canvas costs about as much as copying
// this many pixels more.
constexpr long long kPutWaste = 1024;

}  // namespace

namespace kit {

bool BackendOpenWindow(int, int, bool, bool) {
    kit::InputNotKept();  // the page hands its user's input over itself, and keeps what was done
    return true;
}

static_assert(kRedShift == 0, "the page is built with KIT_PIXELS_RGBA");

void BackendPresent(const std::vector<std::uint32_t>& frame, int width, int height,
                    const std::vector<frame_box>& changed) {
    // Only the changes since the frame before are put, in a few rectangles;
    // the page keeps the rest. The first frame goes whole.
    static bool shown = false;
    static std::vector<frame_box> parts;
    static_assert(sizeof(frame_box) == 4 * sizeof(int), "the page reads the rectangles as ints");
    if (shown) {
        CoverBoxes(changed, kPutWaste, parts);
    } else {
        parts.assign(1, frame_box{0, 0, width, height});
        shown = true;
    }
    kit_web_present(frame.data(), width, height, parts.empty() ? nullptr : &parts[0].x0,
                    static_cast<int>(parts.size()));
    // The description comes with the frame that shows what it tells.
    static long long told = 0;
    if (Descriptions() != told) {
        told = Descriptions();
        kit_web_describe(Description().c_str());
    }
}

void BackendSleep(double) {
    kit_web_wait_frame();
}

void BackendMessageBox(const std::string& utf8Text, const std::string& utf8Caption) {
    kit_web_message_box(utf8Text.c_str(), utf8Caption.c_str());
}

void BackendShutdown() {
    kit_web_ended();
}

// The page is always shown in the browser's window, scaled to it; the page
// has its own button for the full screen.
void BackendUseWindow(int, int) {}

// The page's display is there before the program starts.
void BackendStartDisplay() {}

}  // namespace kit

// What the page calls when the user acts.
extern "C" {

EMSCRIPTEN_KEEPALIVE void kit_web_key(int virtualKey, int down) {
    kit::SetKeyDown(virtualKey, down != 0);
}

// The page lost the focus: no key stays held.
EMSCRIPTEN_KEEPALIVE void kit_web_release_keys() {
    for (int vk = 1; vk < 256; vk++)
        if (vk != VK_SHIFT && vk != VK_CONTROL && kit::KeyDown(vk)) kit::SetKeyDown(vk, false);
}

// The mouse now, in canvas pixels with the MK_ bits; `pressed` when a button
// has just gone down, a press the kit keeps until a frame has seen it.
EMSCRIPTEN_KEEPALIVE void kit_web_mouse(int x, int y, unsigned buttons, int pressed) {
    kit::SetMouse(x, y, buttons);
    if (pressed) kit::MousePressed();
}

EMSCRIPTEN_KEEPALIVE void kit_web_close() {
    kit::RequestClose();
}

// Whether a script is still playing: until it is over the page keeps the
// user's input back, so that the script's frames are the script's alone.
EMSCRIPTEN_KEEPALIVE int kit_web_playing() {
    return kit::PlayingInput() ? 1 : 0;
}
}
