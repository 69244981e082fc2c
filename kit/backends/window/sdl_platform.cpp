// The window backend's platform: one SDL window, served from the kit's own
// thread. What it implements:
//   BackendOpenWindow, BackendPresent, BackendSleep, BackendMessageBox,
//   BackendShutdown, BackendUseWindow, BackendStartDisplay (kit/core/backend.h)
//   the kit's thread      video brought up, requests served, repaints on a timer
//   the display           SDL's drivers, the screen's size, the refresh rate
//   the window            opened, closed, full screen or not (F11), its focus
//   events and input      keys and mouse into the kit's input (sdl_input.h)
// What the window shows, and when, is the presenter's (sdl_presenter.h).
//
// SDL wants its video calls, its window and its events on the thread that
// initialised video, and the program's frame loop is its own: it may draw for
// a long while between two frames. So the kit's thread, started by the first
// call into the backend (the display started early, or the window's open),
// initialises video on itself and does every SDL video call from then on: the
// window answers its events, repaints and hears the keys while the program
// draws. The program thread asks for things (open the window, show a frame, a
// message box, the end) through the request slot (request_slot.h) and waits
// for the answer there. Once the window exists the kit's thread sleeps in
// SDL's own event wait; a request wakes it with an event of our own kind
// pushed into SDL's queue, so neither thread ever spins. Which thread does
// what, and the order of the locks, is written in internal.h.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/backends/window/message_lines.h"
#include "kit/backends/window/request_slot.h"
#include "kit/backends/window/screen_fit.h"
#include "kit/backends/window/sdl_input.h"
#include "kit/backends/window/sdl_presenter.h"
#include "kit/backends/window/x11_guard.h"
#include "kit/core/backend.h"
#include "kit/core/internal.h"
#include "kit/core/text_engine.h"
#include "kit/window_mode.h"

namespace {

using clock_type = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How often the kit repaints on its own while the refresh lock is 0 or less.
constexpr auto kRepaintEvery = 16ms;
// How often the kit's thread looks at the refresh lock while it is raised.
constexpr int kLockCheckMs = 100;
// How long the program waits for the display to answer at start-up, and for
// the kit's thread to stop at the end.
constexpr auto kStartLimit = 10s;
constexpr auto kStopLimit = 5s;

using kit::window::request;
using kit::window::request_kind;

// Whether SDL's event queue may take our wake-up events; guarded by `lock`,
// which is held while one is pushed and while SDL is being shut, and is never
// held together with the slot's lock.
struct wake_state {
    std::mutex lock;
    bool sdlUp = false;
};

// Both made on first use and never destroyed: the last use may come from an
// exit handler after the program's own statics are gone.
wake_state& Waker() {
    static wake_state* state = new wake_state;
    return *state;
}

// Wakes the kit's thread from SDL's event wait (below): what the slot calls
// after a post.
void Wake();

kit::window::request_slot& Slot() {
    static kit::window::request_slot* slot = new kit::window::request_slot(Wake);
    return *slot;
}

// Whether the program's frame waits to be taken: the presenter's question.
bool FrameWaiting() {
    return Slot().FrameWaiting();
}

// The event kind that wakes the kit's thread for a request.
std::atomic<std::uint32_t> wakeEvent{0};
// The window the user asked for instead of one covering the display (0: none).
std::atomic<int> askedWindowWidth{0};
std::atomic<int> askedWindowHeight{0};

// What only the kit's thread touches.
struct window_state {
    SDL_Window* window = nullptr;
    bool focusAsked = false;
    bool fullScreen = true;                      // covering its display, or an ordinary window
    int windowWidth = kit::kDefaultWindowWidth;  // the ordinary window's size, for F11
    int windowHeight = kit::kDefaultWindowHeight;
    int canvasWidth = TX_SCREEN_WIDTH;  // the canvas the window shows
    int canvasHeight = TX_SCREEN_HEIGHT;
    kit::sdl::presenter presenter{FrameWaiting};
    clock_type::time_point nextRepaint{};
    kit::sdl::input input;
};

// ---- The display ----

// Whether an environment variable is set and not empty.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Which displays the environment names, for the one line that says why there is none.
std::string NamedDisplays() {
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (EnvSet(name)) named += std::string(named.empty() ? "" : ", ") + name + "=" + std::getenv(name);
    return named + " did not answer";
}

// Lets SDL try only the drivers of a desktop, and Wayland only where a Wayland
// display is named. Otherwise SDL goes on to drivers that show nothing or grab
// the console's screen, and libwayland, guessing a socket, complains on
// standard error when XDG_RUNTIME_DIR is unset. A driver the user names in
// SDL_VIDEODRIVER is used as named.
void ChooseDrivers() {
    if (EnvSet("SDL_VIDEODRIVER")) return;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, EnvSet("WAYLAND_DISPLAY") ? "x11,wayland" : "x11",
                            SDL_HINT_OVERRIDE);
}

// Sets the pace of the frames for a display (the presenter's Pace says how).
void TakeRefreshRate(window_state& w, int display) {
    SDL_DisplayMode mode;
    int rate = 0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) rate = mode.refresh_rate;
    w.presenter.Pace(rate);
}

// Brings SDL's video up on this thread and measures the screen. On failure,
// SDL is shut again and `failure` says why.
bool StartVideo(window_state& w, kit::screen_size& screen, std::string& failure) {
    // Before SDL opens the display: SDL passes the errors it does not handle
    // itself on to the handlers it finds.
    kit::x11::InstallHandlers();
    // Ctrl+C in the terminal should end the program as it ends any other.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's GPU path falls back to software OpenGL where there is no GPU,
    // twenty times slower than the window's own surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ChooseDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = NamedDisplays() + "; SDL: " + SDL_GetError();
        SDL_Quit();
        return false;
    }
    // SDL may also fall back to drivers that show nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) {
        failure = NamedDisplays() + "; SDL offers only its \"" + (driver ? driver : "") + "\" video driver";
        SDL_Quit();
        return false;
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        failure = std::string("the screen's size is unknown: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    screen = {bounds.w, bounds.h};
    TakeRefreshRate(w, 0);
    wakeEvent = SDL_RegisterEvents(1);
    return true;
}

// ---- The window ----

// Closes the window, if there is one.
void CloseWindow(window_state& w) {
    if (w.window) SDL_DestroyWindow(w.window);
    w.window = nullptr;
    w.presenter.Attach(nullptr);
}

// The bounds of the display the window is on (or of the first display).
SDL_Rect DisplayBounds(SDL_Window* window) {
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect bounds{0, 0, 0, 0};
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) SDL_GetDisplayBounds(0, &bounds);
    return bounds;
}

// Makes a full-screen window cover its display again, after the display
// changed size or the window went to another display.
void CoverDisplay(window_state& w) {
    if (!w.window || !w.fullScreen) return;
    SDL_Rect b = DisplayBounds(w.window);
    if (b.w <= 0 || b.h <= 0) return;
    int x, y, width, height;
    SDL_GetWindowPosition(w.window, &x, &y);
    SDL_GetWindowSize(w.window, &width, &height);
    if (x != b.x || y != b.y) SDL_SetWindowPosition(w.window, b.x, b.y);
    if (width != b.w || height != b.h) SDL_SetWindowSize(w.window, b.w, b.h);
}

// Opens the window, raised, with the pointer shown over it: borderless over
// the whole display, or the ordinary window the user asked for. Either way
// it shows the canvas of the size asked, scaled to fit. Where it cannot,
// `failure` says why.
bool OpenWindow(window_state& w, const request& r, std::string& failure) {
    CloseWindow(w);
    w.canvasWidth = r.width;
    w.canvasHeight = r.height;
    const int askedWidth = askedWindowWidth, askedHeight = askedWindowHeight;
    w.fullScreen = askedWidth <= 0 || askedHeight <= 0;
    if (w.fullScreen) {
        SDL_Rect b = DisplayBounds(nullptr);
        if (b.w <= 0 || b.h <= 0) b = {0, 0, r.width, r.height};
        Uint32 flags = SDL_WINDOW_SHOWN | (r.borderless ? SDL_WINDOW_BORDERLESS : 0);
        w.window = SDL_CreateWindow("gas", b.x, b.y, b.w, b.h, flags);
    } else {
        w.windowWidth = askedWidth;
        w.windowHeight = askedHeight;
        w.window = SDL_CreateWindow("gas", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, askedWidth,
                                    askedHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    }
    if (!w.window) {
        // The program thread says that the window failed; only SDL knows why.
        failure = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return false;
    }
    w.presenter.Attach(w.window);
    SDL_SetWindowMinimumSize(w.window, kit::kMinWindowSide, kit::kMinWindowSide);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_RaiseWindow(w.window);
    w.focusAsked = false;
    TakeRefreshRate(w, SDL_GetWindowDisplayIndex(w.window));
    return true;
}

// F11: from covering the display to the ordinary window and back.
void ToggleFullScreen(window_state& w) {
    if (!w.window) return;
    if (w.fullScreen) {
        w.fullScreen = false;
        SDL_SetWindowBordered(w.window, SDL_TRUE);
        SDL_SetWindowResizable(w.window, SDL_TRUE);
        SDL_SetWindowSize(w.window, w.windowWidth, w.windowHeight);
        int display = std::max(0, SDL_GetWindowDisplayIndex(w.window));
        SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    } else {
        // The window's size is kept for the way back.
        SDL_GetWindowSize(w.window, &w.windowWidth, &w.windowHeight);
        w.fullScreen = true;
        SDL_SetWindowResizable(w.window, SDL_FALSE);
        SDL_SetWindowBordered(w.window, SDL_FALSE);
        CoverDisplay(w);
    }
    SDL_RaiseWindow(w.window);
}

// Takes the keyboard once the window can be seen. Asking earlier is an X
// error, and SDL's X error handler ends the process.
void AskFocus(window_state& w) {
    if (w.focusAsked || !w.window) return;
    w.focusAsked = true;
    if (!(SDL_GetWindowFlags(w.window) & SDL_WINDOW_INPUT_FOCUS)) SDL_SetWindowInputFocus(w.window);
}

// ---- What the window shows, and when ----

// The kit's own repaint: the canvas as it is now, with the console over it.
void Repaint(window_state& w) {
    w.presenter.Repaint();
    w.nextRepaint = clock_type::now() + kRepaintEvery;
}

// The window was uncovered or resized: while the program draws a frame, the
// last shown picture comes back (black before the first); otherwise the
// canvas is shown as it is; and nothing when the program's next frame
// already waits to be shown.
void ShowAgain(window_state& w) {
    // A frame that waits to be shown comes next anyway.
    if (Slot().FrameWaiting()) return;
    if (_txCanvas_RefreshLock <= 0) return Repaint(w);
    w.presenter.ShowKept();
}

// ---- Keyboard and mouse ----

// Where the canvas shows in the window, in the window's own units (those of
// its mouse events).
kit::canvas_fit MouseFit(const window_state& w) {
    int width = 0, height = 0;
    if (w.window) SDL_GetWindowSize(w.window, &width, &height);
    return kit::FitCanvas(width, height, w.canvasWidth, w.canvasHeight);
}

// A key went down or up. F11 is the window's own: it switches between full
// screen and the window (the program, which has no use for F11, sees it too).
void KeyEvent(window_state& w, const SDL_KeyboardEvent& e) {
    int vk = w.input.Key(e);
    if (vk == VK_F11 && e.state == SDL_PRESSED) ToggleFullScreen(w);
}

// One event of the window.
void WindowEvent(window_state& w, const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            kit::RequestClose();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            AskFocus(w);
            w.presenter.ShowWholeNext();
            ShowAgain(w);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            w.presenter.ShowWholeNext();
            ShowAgain(w);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            w.presenter.ShowWholeNext();
            TakeRefreshRate(w, e.data1);
            CoverDisplay(w);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            w.input.ReleaseKeys();
            break;
        default:
            break;
    }
}

// One event from SDL's queue.
void HandleEvent(window_state& w, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            kit::RequestClose();
            break;
        case SDL_WINDOWEVENT:
            WindowEvent(w, e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            KeyEvent(w, e.key);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            w.input.Mouse(e, MouseFit(w), w.canvasWidth, w.canvasHeight);
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) kit::HandLeftPress();
            break;
        case SDL_DISPLAYEVENT:
            // A display came, went or turned: the full screen follows its own.
            w.presenter.ShowWholeNext();
            if (w.window) TakeRefreshRate(w, SDL_GetWindowDisplayIndex(w.window));
            CoverDisplay(w);
            break;
        default:
            break;  // our wake-up event included: it only ends the wait
    }
}

// ---- The kit's thread ----

// Milliseconds until the kit's thread must look again without being asked.
int WaitLimitMs(const window_state& w) {
    if (_txCanvas_RefreshLock > 0) return kLockCheckMs;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(w.nextRepaint - clock_type::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 1, kLockCheckMs));
}

// Sleeps until a request comes, an event comes or a repaint is due.
void WaitForWork(window_state& w) {
    if (!w.window) {
        // No window, no events: only a request can give work.
        Slot().WaitForRequest();
        return;
    }
    // A request posted before SDL could take our wake-up events (the first
    // frame may come before the window is open) is served without waiting.
    const bool posted = Slot().Waiting();
    SDL_Event e;
    if (!posted) {
        if (!SDL_WaitEventTimeout(&e, WaitLimitMs(w))) return;
        HandleEvent(w, e);
    }
    while (SDL_PollEvent(&e)) HandleEvent(w, e);
}

// Lets the program go on: the request taken is done.
void AnswerYes() {
    Slot().Answer(true);
}

// Does what the program asked. False when the kit's thread is to end.
bool Serve(window_state& w, const request& r) {
    switch (r.kind) {
        case request_kind::open: {
            std::string failure;
            bool open = OpenWindow(w, r, failure);
            if (open) kit::x11::WatchWindow(w.window);
            Slot().Answer(open, failure);
            // After the answer: the first fill of a new window is slow (the
            // first touch of the shared pixels here and in the X server), and
            // the program draws its first frame meanwhile.
            if (open) w.presenter.PrepareFirstFrame(w.canvasWidth, w.canvasHeight);
            w.nextRepaint = clock_type::now() + kRepaintEvery;
            return true;
        }
        case request_kind::present: {
            static const std::vector<kit::frame_box> none;
            w.presenter.Present(*r.frame, r.width, r.height, r.changed ? *r.changed : none, AnswerYes);
            w.nextRepaint = clock_type::now() + kRepaintEvery;
            return true;
        }
        case request_kind::message: {
            // SDL's box does not wrap its lines: they are broken here to fit the display.
            const std::string text =
                kit::MessageLines(r.text, kit::MessageColumns(DisplayBounds(w.window).w));
            SDL_ShowSimpleMessageBox(0, r.caption.c_str(), text.c_str(), w.window);
            Slot().Answer(true);
            return true;
        }
        case request_kind::shutdown:
        case request_kind::none:
            break;
    }
    return false;
}

// Brings video up and tells the program thread the screen's size, or why not.
bool Begin(window_state& w) {
    kit::screen_size screen{0, 0};
    std::string failure;
    bool up = StartVideo(w, screen, failure);
    if (!up) {
        Slot().MarkStopped(failure);
        return false;
    }
    // The program's first text comes soon after the window; the engine is
    // readied meanwhile, once the display is up (before, it would slow that).
    kit::text::WarmUp();
    {
        wake_state& waker = Waker();
        std::lock_guard<std::mutex> wake(waker.lock);
        waker.sdlUp = true;
    }
    Slot().MarkReady(screen);
    return true;
}

// Closes the window and shuts SDL, at the program's end.
void End(window_state& w) {
    {
        wake_state& waker = Waker();
        std::lock_guard<std::mutex> wake(waker.lock);
        waker.sdlUp = false;
    }
    CloseWindow(w);
    SDL_Quit();
    Slot().Answer(true);
    Slot().MarkStopped("");
}

// The kit's thread: video, the window and its events, from start to end.
void KitThread() {
    window_state w;
    if (!Begin(w)) return;
    while (true) {
        WaitForWork(w);
        request r;
        if (Slot().Take(r) && !Serve(w, r)) break;
        if (w.window && _txCanvas_RefreshLock <= 0 && clock_type::now() >= w.nextRepaint) Repaint(w);
    }
    End(w);
}

// ---- The program thread's side ----

// Ends the program when there is no display: one line, a failing status.
[[noreturn]] void NoDisplay(const std::string& why) {
    std::fprintf(stderr, "gas: no display: cannot open the window (%s)\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// Closes the window and stops the kit's thread at exit, also for a program
// that never opened the window.
void ShutdownAtExit() {
    kit::BackendShutdown();
}

// Starts the kit's thread on the first call into the backend.
void Start() {
    if (Slot().Start(KitThread)) std::atexit(ShutdownAtExit);
}

// Waits until the kit's thread has video up; without a display the program ends here.
void WaitReady() {
    Start();
    const kit::window::ready_answer answer = Slot().WaitReady(kStartLimit);
    if (answer.state == kit::window::readiness::ready) return;
    if (answer.state == kit::window::readiness::silent)
        NoDisplay("the display did not answer within 10 seconds");
    Slot().Join();
    NoDisplay(answer.failure);
}

// Wakes the kit's thread from SDL's event wait. The wake lock keeps SDL from
// being shut during the push; the slot's lock is not held. SDL may talk to
// the display inside SDL_PushEvent, and where a lost display ends the process
// through exit() there (Xlib's own handler, where ours is not installed), the
// exit handlers run on this thread while it holds the wake lock: the slot
// knows that it is inside its wake-up, and the end then asks for nothing.
void Wake() {
    wake_state& waker = Waker();
    std::lock_guard<std::mutex> hold(waker.lock);
    if (!waker.sdlUp) return;
    SDL_Event wake{};
    wake.type = wakeEvent;
    SDL_PushEvent(&wake);
}

// Takes the answer to the window asked for without waiting, once it comes;
// where the window could not be opened, the program ends as it would have
// when asking for it (at its end already, it only says so).
void SettleOpen(bool atExit = false) {
    const std::optional<std::string> failure = Slot().SettleOpen();
    if (!failure) return;
    // One line, whoever knows why.
    std::fprintf(stderr, "gas: the window could not be opened (%s)\n", failure->c_str());
    if (!atExit) std::exit(1);
}

// Hands a request to the kit's thread and waits up to `limit` for its answer.
// False when there is no answer (the kit's thread has stopped, or took too long).
bool Ask(request r, std::chrono::milliseconds limit = std::chrono::milliseconds::max()) {
    WaitReady();
    SettleOpen();
    return Slot().Ask(std::move(r), limit);
}

}  // namespace

namespace kit {

void BackendUseWindow(int width, int height) {
    // The kit has clamped the sides to the sizes a window may have (window_mode.h).
    askedWindowWidth = width;
    askedWindowHeight = height;
}

void BackendStartDisplay() {
    Start();
}

bool BackendOpenWindow(int width, int height, bool centered, bool borderless) {
    // The window opens while the program goes on (it reads its pictures and
    // draws its first frame meanwhile); the next request to the kit's thread
    // takes the answer first, and ends the program where there is no display
    // or no window, with the same words as here.
    SettleOpen();
    Start();
    request r;
    r.kind = request_kind::open;
    r.width = width;
    r.height = height;
    r.centered = centered;
    r.borderless = borderless;
    // Without a display the kit's thread has stopped, or stops soon: the
    // program ends there, now or at its next request.
    if (!Slot().PostOpen(std::move(r))) WaitReady();
    return true;
}

// The frame and the parts that changed go to the presenter, which has them
// until it lets the program go on.
void BackendPresent(const std::vector<std::uint32_t>& frame, int width, int height,
                    const std::vector<frame_box>& changed) {
    if (width <= 0 || height <= 0 || frame.size() < std::size_t(width) * height) return;
    request r;
    r.kind = request_kind::present;
    r.frame = &frame;
    r.changed = &changed;
    r.width = width;
    r.height = height;
    Ask(std::move(r));
}

void BackendSleep(double milliseconds) {
    // The frames' pace is kept where they are presented; here only the program's own wait.
    double ms = std::isfinite(milliseconds) ? std::clamp(milliseconds, 0.0, 1e9) : 0.0;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

void BackendMessageBox(const std::string& utf8Text, const std::string& utf8Caption) {
    request r;
    r.kind = request_kind::message;
    r.text = utf8Text;
    r.caption = utf8Caption;
    Ask(std::move(r));
}

void BackendShutdown() {
    // Not twice, not from inside a wake-up, not from the kit's thread itself
    // (an X error ends the process there): it cannot wait for itself.
    kit::window::request_slot& slot = Slot();
    if (!slot.ClaimShutdown()) return;
    if (!slot.IsStopped()) {
        WaitReady();
        SettleOpen(true);
    }
    slot.StopKit(std::chrono::duration_cast<std::chrono::milliseconds>(kStopLimit));
}

}  // namespace kit
