// What the parts of the kit share with each other and with the platforms and
// backends above them (kit/core/backend.h is what those supply). Nothing of
// the program includes this.
//
// ---- Threads ----
//
// The program thread: static initialisation (the first GetSystemMetrics),
// main, every call of the public header, and the exit handlers of a normal end
// (they release the pictures, give standard output back and stop the kit's
// thread).
//
// The kit's thread (the window backend only; started by the first call into
// the backend): every SDL video call, the window, its events and the display.
// It hands over the user's input (HandKey, HandMouse, HandLeftPress, which
// the program thread takes at each frame shown) and RequestClose,
// shows the frames the program hands it, shows message boxes, and repaints on
// its own timer while the refresh lock is 0 or less (ComposeFrame). It never
// calls the public drawing operations. The program thread talks to it only
// through the request slot (backends/window/request_slot.h), and wakes it by
// pushing an event into SDL's queue: the one SDL call made from the program
// thread. Two short-lived helpers: the thread that paints a new window's
// first pixels black band by band (sdl_presenter.cpp), and the text engine's
// warm-up (desktop/text_pango.cpp), which lays out a text of its own under
// the text engine's lock and touches nothing else of the kit.
//
// The page and the headless backend have no thread of their own: everything
// runs on the program thread, and their state (the script, the frames shown,
// the message boxes) is unguarded.
//
// Xlib's error handlers (backends/window/x11_guard.cpp) run on whichever
// thread was talking to the display: the kit's thread, or the program thread
// inside the wake-up. A lost display ends the process there at once (_exit),
// never through exit(): the exit handlers would wait for the kit's thread.
// SIGPIPE is ignored, so that a write to a lost display's socket fails and
// ends up there too; the process SDL forks to show a message box ends
// silently, and the program's own says the one line.
//
// ---- Locks, and the order they are taken in ----
//
//   canvas lock (CanvasLock)   before  picture registry lock
//   canvas lock                before  console lock
//   canvas lock                before  text engine lock
//   canvas lock                before  failure lock (Fail)
//
// Every other lock is taken alone: no lock is held while it is taken, and no
// other is taken while it is held. A thread that waits for the other thread
// holds no lock (the waits on condition variables release theirs), and
// nothing outside the kit (SDL, X) is called with the request slot's lock held.
//
// What each lock guards:
// - canvas lock (frame/frame_pixels.cpp): everything of a frame's pixels (the
//   canvas's buffer, the tiles' marks, the kept backdrop and its steps, the
//   ball waiting to be drawn, the runs of the last blended picture, the frame
//   presented and its changed boxes), the pixels of every picture while an
//   operation reads or releases them, the selected font (core/text.cpp), the
//   ellipses' spans (core/shapes.cpp), the wide strokes' rows
//   (core/raster.cpp) and the rendered texts (core/text.cpp). ComposeFrame
//   holds it while it copies the canvas and draws the console over the copy.
// - picture registry lock (core/image.cpp): the set of live pictures, the
//   names of released ones, and the records released pictures leave behind.
// - console lock (core/console.cpp): the console's rows and cursor column,
//   written by the program's standard output and read by every repaint.
// - text engine lock (desktop/text_pango.cpp): Pango and cairo's text, the
//   shared font map and the last font measured; the warm-up takes it alone.
// - failure lock (core/common.cpp): the failures already reported.
// - known faces lock (core/text.cpp): the answers of txFontExist. Alone.
// - press lock (core/input.cpp): the kept mouse presses and whether the mouse
//   was asked about since the last frame was shown. Alone.
// - hands lock (core/hands.cpp): the user's hands gathered since the last
//   frame was shown. Alone.
// - the request slot's lock (backends/window/request_slot.cpp): the request
//   and its answer, and the kit's thread's state (started, ready, stopped,
//   claimed for the end, the failure, the display's size). Alone.
// - the wake lock (backends/window/sdl_platform.cpp): whether SDL's queue may
//   take a wake-up event; held while one is pushed, and while SDL is being
//   shut. Alone.
//
// Shared without a lock (atomics): _txCanvas_RefreshLock, _txExit,
// _txWindowStyle, _txConsole_IsBlinking, the close request, the keys and the
// mouse now, the window asked for, the X window
// watched for its destruction, and the reason of the last picture load. The
// pixel loops in use are chosen once, at their first use on either thread,
// as C++ initialises a static. The console's capture, txSleep's frame, the
// pacing of BackendSleep and the pen and the fill
// (core/shapes.cpp: read only by the drawing operations, which run on the
// program thread) belong to the program thread; the window, its pixels kept
// for a repaint and the pace of its frames belong to the kit's thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "kit/base/base.h"
#include "kit/pixel_loops/pixel_loops.h"
#include "kit/played_input.h"
#include "kit/tx.h"

namespace kit {

// The screen's size as the backend found it.
struct screen_size {
    int width;
    int height;
};

// The current pen colour, which is also the text colour.
COLORREF PenColor();
// The pen and the fill as a new canvas has them: a white pen one pixel wide, a black fill.
void ResetPen();

// Reports a failure of a kit operation (once per kind of failure and run).
void Fail(const char* operation, const char* why);

// Input, written by the backends.
void SetKeyDown(int virtualKey, bool down);
// The mouse now: place and MK_ bits (buttons, Shift and Ctrl).
void SetMouse(int x, int y, unsigned buttons);
// A button has just gone down, in the mouse state just set: the mouse queries
// answer with that state until a whole frame of queries could see it, even
// when the button is up again by then.
void MousePressed();
// A frame was shown (txSleep): the end of a frame of queries.
void MouseFrameShown();
// Where the mouse is now (not a query: kept presses do not count).
POINT MousePosition();
// Forgets every key, the mouse and kept presses.
void ResetInput();
// Whether a key is down now (not the query of GetAsyncKeyState: no side effect).
bool KeyDown(int virtualKey);
// A frame was shown: a script being played (kit/played_input.h), or else the
// user's hands gathered since the frame before, hold the next frame's input.
void PlayedFrameShown();
// Forgets the script, the frames shown and what they held.
void ResetPlayed();
// The backend writes its user's input itself, at any moment (the page): what
// was done is not known to the kit.
void InputNotKept();

// The user's hands in the window (hands.cpp), written by the backend as they
// come, on any thread: a key down or up, the mouse now (its MK_ buttons), a
// left press at the mouse now.
void HandKey(int virtualKey, bool down);
void HandMouse(int x, int y, unsigned buttons);
void HandLeftPress();
// The hands as the next frame's input, into `frame` when `given` (else the
// frame's taps are forgotten and no key counts as held before): false, and
// nothing taken, while no hands were ever handed over.
bool TakeHands(played_frame* frame, bool given);
// Forgets the hands.
void ResetHands();

// The console: the program's standard output, kept as rows and columns.
// Bytes written to standard output (the backend's capture calls it).
void ConsoleWrite(const char* data, std::size_t size);
// Empties the console.
void ConsoleReset();
// The rows visible in the console's window, in UTF-8, top first.
std::vector<std::string> ConsoleVisibleRows();
// Whether ConsoleDraw would draw anything now.
bool ConsoleShows();
// Draws the visible rows over a frame of packed pixels; says where it drew.
frame_box ConsoleDraw(std::uint32_t* pixels, int width, int height);
// The picture the window shows: the canvas copied into `frame` with the
// console drawn over it (ComposeCanvas in kit/frame/frame_pixels.h says how,
// and what it returns). Takes the canvas lock.
const std::vector<frame_box>& ComposeFrame(std::vector<std::uint32_t>& frame, int& width, int& height,
                                           bool presented = false);

// A text txDrawText drew cut (it did not fit its box): kept, once each, for
// the checks that every text of the program fits.
void NoteCutText(const char* text);
// The texts drawn cut since the last call, in the order they were first cut.
std::vector<std::string> TakeCutTexts();

// The text as valid UTF-8: every byte that is not part of a whole UTF-8
// sequence (and every sequence of a surrogate or too long) as U+FFFD.
std::string ValidUtf8(const char* text);

// The kit's words on standard error for why a picture could not be used: the
// reason txLoadImageFailure gives the program, which says it in its own words.
const char* LoadFailureWords(tx_load_failure why);

// Whether a surface is the canvas or a picture not yet released.
bool PictureAlive(const kit_surface* surface);
// Releases every picture still alive (the program ends without releasing them).
void ReleaseAllPictures();
// The names of the pictures released so far in this run, in order.
std::vector<std::string> ReleasedPictures();
void ForgetReleasedPictures();
// Frees what released pictures leave behind, keeping their names.
void FreeReleasedPictures();

// The constant alpha of a blend: the weight clamped to [0, 1], times 255, rounded.
std::uint32_t ConstantAlpha(double weight);
// One pixel of a blend of premultiplied `src` over `dst` with constant alpha a
// (the formula of the kit's pixel loops).
using pixels::BlendPixel;

// The window closed from outside: the program ends at its next frame.
void RequestClose();
bool CloseRequested();
void ResetClose();

}  // namespace kit
