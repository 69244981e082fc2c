// The headless backend: no window, scripted input, frames handed to a hook
// and message boxes recorded. The plainest backend there is: every function
// of the contract (kit/core/backend.h) in its simplest form.
#include "kit/backends/headless/headless.h"

#include <mutex>

#include "kit/core/backend.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"

namespace {

int shown = 0;
int closeAt = -1;
std::vector<kit::headless::message_t> messages;
std::function<void(int, const std::vector<std::uint32_t>&, int, int)> hook;
const std::vector<std::uint32_t>* last = nullptr;
// The boxes the last present was given: the frame keeps them until its next present, as `last`.
const std::vector<kit::frame_box>* lastChanged = nullptr;
int lastWidth = 0, lastHeight = 0;
bool windowOpen = false, windowBorderless = false;
int windowWidth = 0, windowHeight = 0;

}  // namespace

namespace kit {

bool BackendOpenWindow(int width, int height, bool, bool borderless) {
    windowOpen = true;
    windowBorderless = borderless;
    windowWidth = width;
    windowHeight = height;
    return true;
}

void BackendPresent(const std::vector<std::uint32_t>& frame, int width, int height,
                    const std::vector<frame_box>& changed) {
    last = &frame;
    lastChanged = &changed;
    lastWidth = width;
    lastHeight = height;
    int index = shown++;
    if (hook) hook(index, frame, width, height);
}

// The program waits for its next frame: a window closed from outside now
// ends it at that frame's present.
void BackendSleep(double) {
    if (shown == closeAt) RequestClose();
}

void BackendMessageBox(const std::string& text, const std::string& caption) {
    messages.push_back({text, caption});
}

void BackendShutdown() {}

void BackendUseWindow(int, int) {}

void BackendStartDisplay() {}

}  // namespace kit

namespace kit::headless {

void Begin(std::vector<played_item> script) {
    shown = 0;
    closeAt = -1;
    messages.clear();
    hook = nullptr;
    last = nullptr;
    lastChanged = nullptr;
    windowOpen = false;
    _txExit = false;
    _txCanvas_RefreshLock = 0;
    _txWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    _txConsole_IsBlinking = true;
    ResetInput();
    ResetClose();
    ConsoleReset();
    ForgetReleasedPictures();
    PlayInput(std::move(script));
}

void End() {
    StopPlaying();
    BackendConsoleDetach();
    ReleaseAllPictures();
    FreeCanvas();
    ResetInput();
    hook = nullptr;
    last = nullptr;
    lastChanged = nullptr;
}

int FramesShown() {
    return shown;
}

std::vector<message_t> MessageBoxes() {
    return messages;
}

void OnFrame(std::function<void(int, const std::vector<std::uint32_t>&, int, int)> h) {
    hook = std::move(h);
}

void CloseAtFrame(int k) {
    closeAt = k;
    if (k == shown) RequestClose();
}

const std::vector<std::uint32_t>& LastFrame(int& width, int& height) {
    static const std::vector<std::uint32_t> empty;
    width = last ? lastWidth : 0;
    height = last ? lastHeight : 0;
    return last ? *last : empty;
}

const std::vector<frame_box>& LastChanges() {
    static const std::vector<frame_box> none;
    return lastChanged ? *lastChanged : none;
}

bool WindowBorderless(int& width, int& height) {
    width = windowWidth;
    height = windowHeight;
    return windowOpen && windowBorderless;
}

}  // namespace kit::headless
