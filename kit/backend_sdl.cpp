// The window backend: one SDL window, served from the kit's own thread.
//
// SDL wants its video calls, its window and its events on the thread that
// initialised video, and the first call into the kit comes during static
// initialisation, before main. So the kit's thread is started by that first
// call, initialises video on itself and does every SDL video call from then on.
// The program thread asks for things (open the window, show a frame, a message
// box, the end) through one request slot guarded by a mutex and waits for the
// answer on a condition variable. Once the window exists the kit's thread
// sleeps in SDL's own event wait; a request wakes it with an event of our own
// kind pushed into SDL's queue, so neither thread ever spins. Which thread does
// what, and the order of the locks, is written in internal.h.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/internal.h"
#include "kit/x11_guard.h"

namespace {

using clock_type = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Key codes the kit's public header has no name for.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_NUMPAD0 = 0x60;

// How often the kit repaints on its own while the refresh lock is 0 or less.
constexpr auto kRepaintEvery = 16ms;
// How often the kit's thread looks at the refresh lock while it is raised.
constexpr int kLockCheckMs = 100;
// How long the program waits for the display to answer at start-up, and for
// the kit's thread to stop at the end.
constexpr auto kStartLimit = 10s;
constexpr auto kStopLimit = 5s;

// What the program thread asks of the kit's thread.
enum class request_kind { none, open, present, message, shutdown };

// One request and its answer.
struct request {
    request_kind kind = request_kind::none;
    int width = 0;
    int height = 0;
    bool centered = false;
    bool borderless = false;
    const std::vector<std::uint32_t>* frame = nullptr;
    std::string text;
    std::string caption;
    bool taken = false;     // the kit's thread is working on it
    bool answered = false;  // and has finished
    bool ok = false;
};

// What both threads share; every field but `sdlUp` is guarded by `lock`.
// Nothing outside the kit (SDL, X) is ever called with `lock` held: such a call
// may end the process from inside, and the exit handlers take `lock`.
struct shared_state {
    std::mutex lock;
    std::condition_variable toKit;      // a request was posted
    std::condition_variable toProgram;  // the kit's thread is ready, answered or stopped
    bool started = false;
    bool ready = false;    // video is up and the screen is known
    bool stopped = false;  // the kit's thread has returned
    // Whether SDL's event queue may take our wake-up events; guarded by
    // `wakeLock`, which is held while one is pushed and while SDL is being shut,
    // and is never held together with `lock`.
    std::mutex wakeLock;
    bool sdlUp = false;
    bool joined = false;
    std::string failure;  // why there is no display
    kit::screen_size screen{0, 0};
    request slot;
    std::thread thread;
    std::thread::id kitThread;
};

// Made on first use and never destroyed: the first use is during static
// initialisation, and the last may come from an exit handler after the
// program's own statics are gone.
shared_state& Shared() {
    static shared_state* state = new shared_state;
    return *state;
}

// The event kind that wakes the kit's thread for a request.
std::atomic<std::uint32_t> wakeEvent{0};
// The display's refresh period: frames are shown no faster than this.
std::atomic<long long> refreshNs{1'000'000'000 / 60};

// What only the kit's thread touches.
struct window_state {
    SDL_Window* window = nullptr;
    bool focusAsked = false;
    std::vector<std::uint32_t> shown;  // the picture on the screen now
    int shownWidth = 0;
    int shownHeight = 0;
    std::vector<std::uint32_t> composed;  // the kit's own repaints
    clock_type::time_point nextRepaint{};
    std::array<int, SDL_NUM_SCANCODES> keyCode{};  // the key code each held key went down as
    unsigned buttons = 0;                          // MK_ bits of the mouse buttons held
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

// Takes the refresh rate of a display as the pace of the frames.
void TakeRefreshRate(int display) {
    SDL_DisplayMode mode;
    int rate = 0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) rate = mode.refresh_rate;
    // A rate the display does not know is reported as 0.
    if (rate <= 0) rate = 60;
    refreshNs = 1'000'000'000LL / rate;
}

// Brings SDL's video up on this thread and measures the screen. On failure,
// SDL is shut again and `failure` says why.
bool StartVideo(kit::screen_size& screen, std::string& failure) {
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
    TakeRefreshRate(0);
    wakeEvent = SDL_RegisterEvents(1);
    return true;
}

// ---- Showing pictures ----

// Whether a surface's pixels are laid out as ours (0xAARRGGBB words, the
// alpha byte ignored or opaque), so that rows can be copied as they are.
bool SameLayout(const SDL_Surface* surface) {
    std::uint32_t format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Puts packed ARGB32 pixels on the window and returns when they are shown.
void Show(window_state& w, const std::uint32_t* pixels, int width, int height) {
    SDL_Surface* surface = w.window ? SDL_GetWindowSurface(w.window) : nullptr;
    if (!surface) return;
    int cw = std::min(width, surface->w), ch = std::min(height, surface->h);
    if (cw > 0 && ch > 0) {
        if (SameLayout(surface)) {
            auto* to = static_cast<unsigned char*>(surface->pixels);
            for (int y = 0; y < ch; y++)
                std::memcpy(to + std::size_t(y) * surface->pitch, pixels + std::size_t(y) * width,
                            std::size_t(cw) * 4);
        } else {
            SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_ARGB8888, pixels, width * 4, surface->format->format,
                              surface->pixels, surface->pitch);
        }
    }
    SDL_UpdateWindowSurface(w.window);
}

// Keeps what the window shows, for when the window must be painted again and
// the program is in the middle of a frame.
void KeepShown(window_state& w) {
    SDL_Surface* surface = w.window ? SDL_GetWindowSurface(w.window) : nullptr;
    if (!surface) return;
    w.shownWidth = surface->w;
    w.shownHeight = surface->h;
    w.shown.resize(std::size_t(w.shownWidth) * w.shownHeight);
    if (SameLayout(surface)) {
        const auto* from = static_cast<const unsigned char*>(surface->pixels);
        for (int y = 0; y < w.shownHeight; y++)
            std::memcpy(w.shown.data() + std::size_t(y) * w.shownWidth,
                        from + std::size_t(y) * surface->pitch, std::size_t(w.shownWidth) * 4);
    } else {
        SDL_ConvertPixels(w.shownWidth, w.shownHeight, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_ARGB8888, w.shown.data(), w.shownWidth * 4);
    }
}

// Paints the whole window black: the canvas as a new window finds it, with
// nothing yet in the console.
void ShowBlack(window_state& w) {
    SDL_Surface* surface = w.window ? SDL_GetWindowSurface(w.window) : nullptr;
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(w.window);
}

// The kit's own repaint: the canvas as it is now, with the console over it.
void Repaint(window_state& w) {
    int width = 0, height = 0;
    kit::ComposeFrame(w.composed, width, height);
    if (width > 0) {
        Show(w, w.composed.data(), width, height);
        w.shown.swap(w.composed);
        w.shownWidth = width;
        w.shownHeight = height;
    }
    w.nextRepaint = clock_type::now() + kRepaintEvery;
}

// The window was uncovered or resized: while the program draws a frame, the
// last shown picture comes back (black before the first); otherwise the
// canvas is shown as it is.
void ShowAgain(window_state& w) {
    if (_txCanvas_RefreshLock <= 0) return Repaint(w);
    if (!w.shown.empty()) return Show(w, w.shown.data(), w.shownWidth, w.shownHeight);
    ShowBlack(w);
}

// ---- The window ----

// Closes the window, if there is one.
void CloseWindow(window_state& w) {
    if (w.window) SDL_DestroyWindow(w.window);
    w.window = nullptr;
    w.shown.clear();
}

// Opens the window as asked, raised, with the pointer shown over it.
bool OpenWindow(window_state& w, const request& r) {
    CloseWindow(w);
    Uint32 flags = SDL_WINDOW_SHOWN | (r.borderless ? SDL_WINDOW_BORDERLESS : 0);
    int at = r.centered ? SDL_WINDOWPOS_CENTERED : SDL_WINDOWPOS_UNDEFINED;
    w.window = SDL_CreateWindow("gas", at, at, r.width, r.height, flags);
    if (!w.window) {
        // The kit says that the window failed; only SDL knows why.
        std::fprintf(stderr, "gas: SDL_CreateWindow: %s\n", SDL_GetError());
        return false;
    }
    SDL_ShowCursor(SDL_ENABLE);
    SDL_RaiseWindow(w.window);
    w.focusAsked = false;
    TakeRefreshRate(SDL_GetWindowDisplayIndex(w.window));
    return true;
}

// Takes the keyboard once the window can be seen. Asking earlier is an X
// error, and SDL's X error handler ends the process.
void AskFocus(window_state& w) {
    if (w.focusAsked || !w.window) return;
    w.focusAsked = true;
    if (!(SDL_GetWindowFlags(w.window) & SDL_WINDOW_INPUT_FOCUS)) SDL_SetWindowInputFocus(w.window);
}

// ---- Keyboard and mouse ----

// A physical key and the Windows key code it stands for.
struct key_pair {
    SDL_Scancode scancode;
    int vk;
};

constexpr key_pair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},  {SDL_SCANCODE_SPACE, VK_SPACE},     {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},  {SDL_SCANCODE_END, VK_END},         {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},      {SDL_SCANCODE_UP, VK_UP},           {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},      {SDL_SCANCODE_INSERT, VK_INSERT},   {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_RETURN, VK_RETURN},  {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_BACKSPACE, VK_BACK}, {SDL_SCANCODE_LSHIFT, VK_LSHIFT},   {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL}, {SDL_SCANCODE_RCTRL, VK_RCONTROL},  {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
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

// The Windows key code of a physical key, or 0 for a key the kit does not
// know. Physical keys, so that O, L and Z work whatever the layout.
int VirtualKey(SDL_Scancode sc, bool numLock) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (numLock && KeypadDigit(sc) >= 0) return VK_NUMPAD0 + KeypadDigit(sc);
    for (const key_pair& k : kKeys)
        if (k.scancode == sc) return k.vk;
    if (!numLock)
        for (const key_pair& k : kKeypadKeys)
            if (k.scancode == sc) return k.vk;
    return 0;
}

// Whether some held key other than `sc` went down as the key code `vk`
// (both Alt keys, both Enter keys).
bool HeldElsewhere(const window_state& w, int sc, int vk) {
    for (std::size_t i = 0; i < w.keyCode.size(); i++)
        if (static_cast<int>(i) != sc && w.keyCode[i] == vk) return true;
    return false;
}

// A key went down or up.
void KeyEvent(window_state& w, const SDL_KeyboardEvent& e) {
    if (e.repeat) return;  // the kit wants the state of the key, not typing
    SDL_Scancode sc = e.keysym.scancode;
    if (static_cast<int>(sc) < 0 || static_cast<int>(sc) >= SDL_NUM_SCANCODES) return;
    if (e.state == SDL_PRESSED) {
        int vk = VirtualKey(sc, e.keysym.mod & KMOD_NUM);
        if (!vk) return;
        w.keyCode[sc] = vk;
        kit::SetKeyDown(vk, true);
        return;
    }
    // A key is let go as the code it went down as, though Num Lock may have changed since.
    int vk = w.keyCode[sc] ? w.keyCode[sc] : VirtualKey(sc, e.keysym.mod & KMOD_NUM);
    w.keyCode[sc] = 0;
    if (vk && !HeldElsewhere(w, sc, vk)) kit::SetKeyDown(vk, false);
}

// Lets go of every held key: the window no longer hears them come up.
void ReleaseKeys(window_state& w) {
    for (int& vk : w.keyCode) {
        if (vk) kit::SetKeyDown(vk, false);
        vk = 0;
    }
}

// The MK_ bit of one SDL mouse button.
unsigned ButtonBit(int button) {
    if (button == SDL_BUTTON_LEFT) return MK_LBUTTON;
    if (button == SDL_BUTTON_RIGHT) return MK_RBUTTON;
    if (button == SDL_BUTTON_MIDDLE) return MK_MBUTTON;
    return 0;
}

// The MK_ bits of SDL's mask of held buttons.
unsigned ButtonBits(Uint32 mask) {
    unsigned bits = 0;
    for (int button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE})
        if (mask & SDL_BUTTON(button)) bits |= ButtonBit(button);
    return bits;
}

// Hands the kit the mouse of one event, with the keys held at that moment.
void ReportMouse(const window_state& w, int x, int y) {
    unsigned bits = w.buttons;
    if (kit::KeyDown(VK_SHIFT)) bits |= MK_SHIFT;
    if (kit::KeyDown(VK_CONTROL)) bits |= MK_CONTROL;
    kit::SetMouse(x, y, bits);
}

// One event of the window.
void WindowEvent(window_state& w, const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            kit::RequestClose();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            AskFocus(w);
            ShowAgain(w);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            ShowAgain(w);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseKeys(w);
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
            w.buttons = ButtonBits(e.motion.state);
            ReportMouse(w, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.state == SDL_PRESSED)
                w.buttons |= ButtonBit(e.button.button);
            else
                w.buttons &= ~ButtonBit(e.button.button);
            ReportMouse(w, e.button.x, e.button.y);
            if (e.button.state == SDL_PRESSED) kit::MousePressed();  // kept until the program saw it
            break;
        default:
            break;  // our wake-up event included: it only ends the wait
    }
}

// ---- The kit's thread ----

// Whether a request waits for the kit's thread. Called with the lock held.
bool Posted(const shared_state& s) {
    return s.slot.kind != request_kind::none && !s.slot.taken;
}

// Takes the waiting request, if any.
bool TakeRequest(request& r) {
    shared_state& s = Shared();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!Posted(s)) return false;
    s.slot.taken = true;
    r = s.slot;
    return true;
}

// Tells the program thread that its request is done.
void Answer(bool ok) {
    shared_state& s = Shared();
    std::lock_guard<std::mutex> hold(s.lock);
    s.slot.answered = true;
    s.slot.ok = ok;
    s.toProgram.notify_all();
}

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
        shared_state& s = Shared();
        std::unique_lock<std::mutex> hold(s.lock);
        s.toKit.wait(hold, [&] { return Posted(s); });
        return;
    }
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, WaitLimitMs(w))) return;
    HandleEvent(w, e);
    while (SDL_PollEvent(&e)) HandleEvent(w, e);
}

// Does what the program asked. False when the kit's thread is to end.
bool Serve(window_state& w, const request& r) {
    switch (r.kind) {
        case request_kind::open: {
            bool open = OpenWindow(w, r);
            if (open) kit::x11::WatchWindow(w.window);
            Answer(open);
            // After the answer: the first fill of a new window is slow (the X
            // server's first touch of the shared pixels), and the program can
            // load its pictures meanwhile.
            if (open) ShowBlack(w);
            w.nextRepaint = clock_type::now() + kRepaintEvery;
            return true;
        }
        case request_kind::present:
            Show(w, r.frame->data(), r.width, r.height);
            w.nextRepaint = clock_type::now() + kRepaintEvery;
            Answer(true);
            // After the answer: the program goes on while the picture is kept.
            KeepShown(w);
            return true;
        case request_kind::message:
            SDL_ShowSimpleMessageBox(0, r.caption.c_str(), r.text.c_str(), w.window);
            Answer(true);
            return true;
        case request_kind::shutdown:
        case request_kind::none:
            break;
    }
    return false;
}

// Marks the kit's thread as gone, with SDL shut.
void Stopped(const std::string& failure) {
    shared_state& s = Shared();
    std::lock_guard<std::mutex> hold(s.lock);
    s.failure = failure;
    s.stopped = true;
    s.toProgram.notify_all();
}

// Brings video up and tells the program thread the screen's size, or why not.
bool Begin() {
    kit::screen_size screen{0, 0};
    std::string failure;
    bool up = StartVideo(screen, failure);
    if (!up) {
        Stopped(failure);
        return false;
    }
    shared_state& s = Shared();
    {
        std::lock_guard<std::mutex> wake(s.wakeLock);
        s.sdlUp = true;
    }
    std::lock_guard<std::mutex> hold(s.lock);
    s.screen = screen;
    s.ready = true;
    s.toProgram.notify_all();
    return true;
}

// Closes the window and shuts SDL, at the program's end.
void End(window_state& w) {
    {
        shared_state& s = Shared();
        std::lock_guard<std::mutex> wake(s.wakeLock);
        s.sdlUp = false;
    }
    CloseWindow(w);
    SDL_Quit();
    Answer(true);
    Stopped("");
}

// The kit's thread: video, the window and its events, from start to end.
void KitThread() {
    if (!Begin()) return;
    window_state w;
    while (true) {
        WaitForWork(w);
        request r;
        if (TakeRequest(r) && !Serve(w, r)) break;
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
    shared_state& s = Shared();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.started) return;
    s.started = true;
    s.thread = std::thread(KitThread);
    s.kitThread = s.thread.get_id();
    std::atexit(ShutdownAtExit);
}

// Waits until the kit's thread has video up; without a display the program ends here.
void WaitReady() {
    Start();
    shared_state& s = Shared();
    std::unique_lock<std::mutex> hold(s.lock);
    bool answered = s.toProgram.wait_for(hold, kStartLimit, [&] { return s.ready || s.stopped; });
    if (answered && s.ready) return;
    std::string why = answered ? s.failure : "the display did not answer within 10 seconds";
    hold.unlock();
    if (!answered) NoDisplay(why);
    if (s.thread.joinable()) s.thread.join();
    NoDisplay(why);
}

// Whether this thread is inside SDL_PushEvent. SDL may talk to the display in
// there, and where a lost display ends the process through exit() (Xlib's own
// handler, where ours is not installed), the exit handlers run on this thread
// while it holds `wakeLock`.
thread_local bool waking = false;

// Wakes the kit's thread from SDL's event wait. `wakeLock` keeps SDL from being
// shut during the push; the shared lock is not held.
void Wake() {
    shared_state& s = Shared();
    std::lock_guard<std::mutex> hold(s.wakeLock);
    if (!s.sdlUp) return;
    SDL_Event wake{};
    wake.type = wakeEvent;
    waking = true;
    SDL_PushEvent(&wake);
    waking = false;
}

// Hands a request to the kit's thread and waits up to `limit` for its answer.
// False when there is no answer (the kit's thread has stopped, or took too long).
bool Ask(request r, std::chrono::milliseconds limit = std::chrono::milliseconds::max()) {
    WaitReady();
    shared_state& s = Shared();
    {
        std::unique_lock<std::mutex> hold(s.lock);
        s.toProgram.wait(hold, [&] { return s.slot.kind == request_kind::none || s.stopped; });
        if (s.stopped) return false;
        s.slot = std::move(r);
        s.toKit.notify_all();
    }
    // The kit's thread may take the request before the wake-up comes; the
    // wake-up then only ends one wait early.
    Wake();
    std::unique_lock<std::mutex> hold(s.lock);
    auto done = [&] { return s.slot.answered || s.stopped; };
    if (limit == std::chrono::milliseconds::max())
        s.toProgram.wait(hold, done);
    else
        s.toProgram.wait_for(hold, limit, done);
    bool ok = s.slot.answered && s.slot.ok;
    if (s.slot.answered || s.stopped) s.slot = request{};
    s.toProgram.notify_all();
    return ok;
}

}  // namespace

namespace kit {

screen_size BackendScreen() {
    WaitReady();
    shared_state& s = Shared();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.screen;
}

bool BackendOpenWindow(int width, int height, bool centered, bool borderless) {
    request r;
    r.kind = request_kind::open;
    r.width = width;
    r.height = height;
    r.centered = centered;
    r.borderless = borderless;
    return Ask(std::move(r));
}

void BackendPresent(const std::vector<std::uint32_t>& frame, int width, int height) {
    if (width <= 0 || height <= 0 || frame.size() < std::size_t(width) * height) return;
    request r;
    r.kind = request_kind::present;
    r.frame = &frame;
    r.width = width;
    r.height = height;
    Ask(std::move(r));
}

void BackendSleep(double milliseconds) {
    // Paced on the program thread: each wake-up comes one refresh period after
    // the previous one, or `milliseconds` from now if that is later.
    static clock_type::time_point lastWake{};
    double ms = std::isfinite(milliseconds) ? std::clamp(milliseconds, 0.0, 1e9) : 0.0;
    auto least = clock_type::now() + std::chrono::duration_cast<clock_type::duration>(
                                         std::chrono::duration<double, std::milli>(ms));
    auto paced = lastWake + std::chrono::nanoseconds(refreshNs.load());
    lastWake = std::max(least, paced);
    std::this_thread::sleep_until(lastWake);
}

void BackendMessageBox(const std::string& utf8Text, const std::string& utf8Caption) {
    request r;
    r.kind = request_kind::message;
    r.text = utf8Text;
    r.caption = utf8Caption;
    Ask(std::move(r));
}

void BackendShutdown() {
    // Called by an exit from inside a wake-up: the kit's thread cannot be
    // asked or waited for from here, and the process is ending anyway.
    if (waking) return;
    shared_state& s = Shared();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        // The kit's thread itself may end the process (an X error does so):
        // it cannot wait for itself.
        if (!s.started || s.joined || std::this_thread::get_id() == s.kitThread) return;
        s.joined = true;
    }
    bool stopped;
    {
        std::unique_lock<std::mutex> hold(s.lock);
        stopped = s.stopped;
    }
    if (!stopped) {
        request r;
        r.kind = request_kind::shutdown;
        Ask(std::move(r), std::chrono::duration_cast<std::chrono::milliseconds>(kStopLimit));
        std::unique_lock<std::mutex> hold(s.lock);
        stopped = s.toProgram.wait_for(hold, kStopLimit, [&] { return s.stopped; });
    }
    // A thread that did not stop is left behind; the process ends anyway.
    if (stopped)
        s.thread.join();
    else
        s.thread.detach();
}

}  // namespace kit
