// The window backend's answer to X11's two ways of ending a program.
//
// Xlib reports a lost connection to the display through its I/O error
// handler and a failed request through its error handler; the default of both
// prints several lines and calls exit(1), from whichever thread was talking to
// the server. exit() runs the program's exit handlers there, and those wait
// for the kit's thread, which may be the very thread that is exiting, or stuck
// behind a lock its caller holds. So the kit installs its own handlers before
// SDL opens the display (SDL chains its own error handler to the one it finds):
// a lost display ends the process at once with one line on standard error and
// status 1, without exit handlers (and SIGPIPE, the other way a lost display
// may end a program, is ignored); an error about the kit's window after
// another client destroyed it closes the program as a window manager's close
// does. Only the window backend links this.
#pragma once

struct SDL_Window;

namespace kit::x11 {

// Installs the handlers. Call before SDL's video starts; harmless where the
// display is not an X server.
void InstallHandlers();
// The window whose destruction by another client means "close". Call on the
// kit's thread once the window exists.
void WatchWindow(SDL_Window* window);
// Has the X server paint the window black at once, and wherever it is
// uncovered or grows before the kit draws it again; harmless where the
// display is not an X server.
void BlackUntilDrawn(SDL_Window* window);
// Whether the X server has said the window no longer exists.
bool WindowGone();

}  // namespace kit::x11
