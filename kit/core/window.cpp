// The window's life: opening it, presenting frames, the refresh lock, the
// message box and the program's end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "kit/core/backend.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"
#include "kit/window_mode.h"

std::atomic<int> _txCanvas_RefreshLock{0};
std::atomic<bool> _txExit{false};
std::atomic<unsigned> _txWindowStyle{WS_POPUP | WS_CAPTION | WS_SYSMENU};
std::atomic<bool> _txConsole_IsBlinking{true};

namespace {

std::atomic<bool> closeRequested{false};
// The buffer of presented frames.
std::vector<std::uint32_t> frame;

// At the program's end, whichever way it comes: pictures still alive are
// released once, the console gives standard output back, the window closes.
void Shutdown() {
    kit::ReleaseAllPictures();
    kit::FreeReleasedPictures();
    kit::BackendConsoleDetach();
    kit::BackendShutdown();
}

}  // namespace

namespace kit {

void RequestClose() {
    closeRequested = true;
}

bool CloseRequested() {
    return closeRequested;
}

void ResetClose() {
    closeRequested = false;
}

void UseWindow(int width, int height) {
    BackendUseWindow(std::clamp(width, kMinWindowSide, kMaxWindowSide),
                     std::clamp(height, kMinWindowSide, kMaxWindowSide));
}

void StartDisplay() {
    BackendStartDisplay();
}

const std::vector<frame_box>& ComposeFrame(std::vector<std::uint32_t>& frame, int& width, int& height,
                                           bool presented) {
    static constexpr frame_overlay console{ConsoleShows, ConsoleDraw};
    return ComposeCanvas(frame, width, height, console, presented);
}

}  // namespace kit

int GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) return TX_SCREEN_WIDTH;
    if (index == SM_CYSCREEN) return TX_SCREEN_HEIGHT;
    return 0;
}

HWND txCreateWindow(double sizeX, double sizeY, bool centered) {
    long long w = kit::Round(sizeX), h = kit::Round(sizeY);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        kit::Fail("txCreateWindow", "a window size out of range");
        return nullptr;
    }
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(Shutdown); });
    kit::MakeCanvas(static_cast<int>(w), static_cast<int>(h));
    kit::ResetPen();
    if (!kit::BackendOpenWindow(static_cast<int>(w), static_cast<int>(h), centered,
                                !(_txWindowStyle & WS_CAPTION))) {
        // Nothing could be shown: the program ends rather than run unseen.
        std::fprintf(stderr, "gas: the window could not be opened\n");
        std::exit(1);
    }
    kit::BackendConsoleAttach();
    // The window handle is the kit's business; the program only tests it for null.
    static int token;
    return reinterpret_cast<HWND>(&token);
}

int _txCanvas_SetRefreshLock(int count) {
    return _txCanvas_RefreshLock.exchange(count);
}

double txSleep(double milliseconds) {
    auto start = std::chrono::steady_clock::now();
    if (kit::CloseRequested()) {
        // The window was closed from outside: the program ends here, with
        // status 0, and its pictures are released once on the way out.
        _txExit = true;
        std::exit(0);
    }
    kit::BackendConsoleFlush();
    int lock = _txCanvas_SetRefreshLock(0);
    int width, height;
    const std::vector<kit::frame_box>& changed = kit::ComposeFrame(frame, width, height, true);
    if (width > 0) kit::BackendPresent(frame, width, height, changed);
    // A frame of queries is over: mouse presses it has seen are let go.
    kit::MouseFrameShown();
    // The next frame's input: a script's, or the user's hands gathered while this one was made.
    kit::PlayedFrameShown();
    _txCanvas_SetRefreshLock(lock);
    kit::BackendSleep(milliseconds);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int txMessageBox(const char* text, const char* header, unsigned) {
    kit::BackendConsoleFlush();
    kit::BackendMessageBox(kit::ValidUtf8(text ? text : ""), kit::ValidUtf8(header ? header : ""));
    return 1;  // IDOK
}
