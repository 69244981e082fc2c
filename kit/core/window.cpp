// The window's life: opening it, presenting frames, the refresh lock, the
// message box and the program's end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "kit/core/internal.h"

std::atomic<int> _txCanvas_RefreshLock{0};
std::atomic<bool> _txExit{false};
std::atomic<unsigned> _txWindowStyle{WS_POPUP | WS_CAPTION | WS_SYSMENU};
std::atomic<bool> _txConsole_IsBlinking{true};

namespace {

std::atomic<bool> closeRequested{false};
std::vector<std::uint32_t> frame;
// The buffer of presented frames as the last one left it, and the parts of it
// that frame changed.
const std::uint32_t* presentedBuffer = nullptr;
std::size_t presentedSize = 0;
std::vector<kit::frame_box> changes;

// At the program's end, whichever way it comes: pictures still alive are
// released once, the console gives standard output back, the window closes.
void Shutdown() {
    kit::ReleaseAllPictures();
    kit::FreeReleasedPictures();
    kit::ConsoleDetach();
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

void ComposeFrame(std::vector<std::uint32_t>& out, int& width, int& height, bool presented) {
    std::lock_guard<std::mutex> hold(CanvasLock());
    kit_surface* canvas = Canvas();
    if (!canvas) {
        width = height = 0;
        out.clear();
        presentedBuffer = nullptr;
        return;
    }
    width = canvas->width;
    height = canvas->height;
    const std::size_t n = static_cast<std::size_t>(width) * height;
    if (out.capacity() < n) {
        std::vector<std::uint32_t>().swap(out);
        out.reserve(n);
        PreferHugePages(out.data(), n * sizeof(std::uint32_t));
    }
    out.resize(n);
    if (presented) {
        // The buffer holds the frame before unless it is another one, or new.
        const bool all = out.data() != presentedBuffer || n != presentedSize;
        // Without the console over it, the frame is the canvas's own pixels.
        if (!all && !ConsoleShows() && SwapInFrame(out, changes)) {
            presentedBuffer = out.data();
            return;
        }
        CopyCanvasChanges(out.data(), all, changes);
        presentedBuffer = out.data();
        presentedSize = n;
    } else {
        for (int y = 0; y < height; y++)
            std::copy_n(canvas->pixels + std::size_t(y) * canvas->stride, width, out.data() + std::size_t(y) * width);
    }
    const frame_box console = ConsoleDraw(out.data(), width, height);
    if (console.x1 > console.x0 && console.y1 > console.y0) {
        if (presented) {
            FrameDiffers(console.x0, console.y0, console.x1, console.y1);
            changes.push_back(console);
        }
    }
}

const std::vector<frame_box>& FrameChanges() {
    return changes;
}

void CoverBoxes(const std::vector<frame_box>& boxes, long long waste, std::vector<frame_box>& out) {
    out.clear();
    auto area = [](const frame_box& b) { return static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0); };
    for (const frame_box& b : boxes) {
        frame_box* best = nullptr;
        frame_box joined{};
        long long least = waste;
        for (frame_box& r : out) {
            const frame_box both = {std::min(r.x0, b.x0), std::min(r.y0, b.y0), std::max(r.x1, b.x1),
                                    std::max(r.y1, b.y1)};
            const long long added = area(both) - area(r) - area(b);
            if (added <= least) best = &r, joined = both, least = added;
        }
        if (best) *best = joined;
        else out.push_back(b);
    }
}

}  // namespace kit

int GetSystemMetrics(int index) {
    kit::screen_size s = kit::BackendScreen();
    if (index == SM_CXSCREEN) return s.width;
    if (index == SM_CYSCREEN) return s.height;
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
    if (!kit::BackendOpenWindow(static_cast<int>(w), static_cast<int>(h), centered,
                                !(_txWindowStyle & WS_CAPTION))) {
        // Nothing could be shown: the program ends rather than run unseen.
        std::fprintf(stderr, "gas: the window could not be opened\n");
        std::exit(1);
    }
    kit::ConsoleAttach();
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
    kit::ConsoleFlush();
    int lock = _txCanvas_SetRefreshLock(0);
    int width, height;
    kit::ComposeFrame(frame, width, height, true);
    if (width > 0) kit::BackendPresent(frame, width, height);
    // A frame of queries is over: mouse presses it has seen are let go.
    kit::MouseFrameShown();
    _txCanvas_SetRefreshLock(lock);
    kit::BackendSleep(milliseconds);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int txMessageBox(const char* text, const char* header, unsigned) {
    kit::ConsoleFlush();
    kit::BackendMessageBox(kit::Utf8FromCp1251(text ? text : ""), kit::Utf8FromCp1251(header ? header : ""));
    return 1;  // IDOK
}
