// The kit's handlers of X11 errors; see x11_guard.h.
//
// libX11 is linked, not only loaded by SDL: SDL opens the same shared library
// (libX11.so.6) at run time, so the handlers set here are the ones its display
// connection uses.
#include "kit/backends/window/x11_guard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "kit/core/internal.h"

namespace {

// The X id of the kit's window, 0 before it exists.
std::atomic<unsigned long> watched{0};
std::atomic<bool> gone{false};
// Set by the first thread that ends the process.
std::atomic<bool> ending{false};
// The program's process. SDL shows a message box from a process of its own,
// forked from the program's, with its own connection and these same handlers.
std::atomic<pid_t> program{0};

// Writes one line to standard error and ends the process at once: no exit
// handlers, no static destructors (they would wait for the kit's thread, which
// may be this one). A second thread that comes here waits for the first.
[[noreturn]] void EndNow(const char* line, int length) {
    if (!ending.exchange(true)) {
        if (length > 0) {
            ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length));
            (void)written;
        }
        _exit(1);
    }
    while (true) pause();
}

// The connection to the display is gone (the server ended or the link broke).
// Xlib would end the process itself if this returned.
int LostDisplay(Display* display) {
    // The message box's process loses the display with the program, which
    // says so itself: the line comes once.
    if (getpid() != program.load()) _exit(1);
    char line[256];
    const char* name = display ? DisplayString(display) : nullptr;
    int n = std::snprintf(line, sizeof line, "gas: the display %s was lost; the program ends\n",
                          name && *name ? name : "(unnamed)");
    EndNow(line, n < 0 ? 0 : n < int(sizeof line) ? n : int(sizeof line) - 1);
}

// A request failed. One that finds the kit's window missing means another
// client destroyed it: the program closes as if the window manager had closed
// it, and later errors about the window are expected. Any other error ends the
// program, as Xlib's own handler would, but in one line.
int FailedRequest(Display*, XErrorEvent* e) {
    const unsigned long window = watched.load();
    if (window != 0 && e->resourceid == window) {
        if (e->error_code == BadWindow || e->error_code == BadDrawable) {
            if (!gone.exchange(true)) kit::RequestClose();
            return 0;
        }
        if (gone) return 0;
    }
    char line[256];
    int n = std::snprintf(line, sizeof line,
                          "gas: the display refused a request (X error %d, request %d.%d, resource 0x%lx)\n",
                          int(e->error_code), int(e->request_code), int(e->minor_code), e->resourceid);
    EndNow(line, n < 0 ? 0 : n < int(sizeof line) ? n : int(sizeof line) - 1);
}

}  // namespace

namespace kit::x11 {

void InstallHandlers() {
    program = getpid();
    // A display that is gone may first be seen as a write to its closed socket,
    // whose signal would end the program without a word: the write fails
    // instead, and the handler below says so. No other part of the program
    // wants the signal either; the message box's process inherits this too.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(LostDisplay);
    XSetErrorHandler(FailedRequest);
}

void WatchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        watched = static_cast<unsigned long>(info.info.x11.window);
}

void BlackUntilDrawn(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    XSetWindowBackground(display, info.info.x11.window, BlackPixel(display, DefaultScreen(display)));
    XClearWindow(display, info.info.x11.window);
    XFlush(display);
}

bool WindowGone() {
    return gone;
}

}  // namespace kit::x11
