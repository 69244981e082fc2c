// What the parts of the kit share with each other and with its two backends.
// Nothing of the program includes this.
//
// ---- Threads ----
//
// The program thread: static initialisation (the first GetSystemMetrics),
// main, every call of the public header, and the exit handlers of a normal end
// (they release the pictures, give standard output back and stop the kit's
// thread).
//
// The kit's thread (window backend only; started by the first call into the
// backend): every SDL video call, the window, its events and the display. It
// writes the input (SetKeyDown, SetMouse, MousePressed, RequestClose), shows
// the frames the program hands it, shows message boxes, and repaints on its
// own timer while the refresh lock is 0 or less (ComposeFrame). It never calls
// the public drawing operations. The program thread talks to it only through
// the backend's request slot (request_slot.h), and wakes it by pushing an
// event into SDL's queue: the one SDL call made from the program thread.
//
// The headless backend has no thread of its own: everything runs on the
// program thread, and its state (script, frames shown, message boxes) is
// unguarded.
//
// Xlib's error handlers (x11_guard.cpp) run on whichever thread was talking
// to the display: the kit's thread, or the program thread inside the wake-up.
// A lost display ends the process there at once (_exit), never through exit():
// the exit handlers would wait for the kit's thread. SIGPIPE is ignored, so
// that a write to a lost display's socket fails and ends up there too; the
// process SDL forks to show a message box ends silently, and the program's
// own says the one line.
//
// ---- Locks, and the order they are taken in ----
//
//   canvas lock (CanvasLock)           before  picture registry lock
//   canvas lock                        before  console lock
//   canvas lock                        before  failure lock (Fail)
//
// No other lock is held while another is taken. The backend's two locks
// (the request slot's lock, request_slot.h, and the wake lock, sdl_window.cpp)
// are never held together, nor with any lock above, and nothing outside the
// kit (SDL, X) is called with the slot's lock held. A thread that waits for
// the other thread holds no lock (the waits on condition variables release
// theirs).
//
// What each lock guards:
// - canvas lock: the canvas's pixels and the font,
//   the pixels of every picture while an operation reads or releases them, and
//   the caches of drawing: ellipse spans, the ball waiting to be drawn, the
//   tiles' marks and the kept backdrop, the wide strokes' rows (core_raster.cpp),
//   the rendered texts, the last font measure (core_canvas.cpp, core_text.cpp,
//   the text engines). ComposeFrame holds it while it copies
//   the canvas and draws the console over the copy.
// - picture registry lock (core_image.cpp): the set of live pictures, the names
//   of released ones, and the records released pictures leave behind.
// - console lock (core_console.cpp): the console's rows and cursor column,
//   written by the program's standard output and read by every repaint.
// - failure lock (core_canvas.cpp): the failures already reported.
// - press lock (core_input.cpp): the kept mouse presses and whether the mouse
//   was asked about since the last frame was shown. Taken alone.
// - the request slot's lock: the request and its answer, and the kit's
//   thread's state (started, ready, stopped, claimed for the end, the failure,
//   the screen's size).
// - the backend's wake lock: whether SDL's queue may take a wake-up event;
//   held while one is pushed, and while SDL is being shut.
//
// Shared without a lock (atomics): _txCanvas_RefreshLock, _txExit,
// _txWindowStyle, _txConsole_IsBlinking, the close request, the keys and the
// mouse now, the display's refresh period, the X window watched for its
// destruction, and the reason of the last picture load. The console's stream pointers, txSleep's frame, the pacing of
// BackendSleep, and the pen and the fill (core_canvas.cpp: read only by the
// drawing operations, which run on the program thread) belong to the program
// thread; the window and its pixels kept
// for a repaint belong to the kit's thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "kit/tx.h"

// A drawing surface: premultiplied 32-bit pixels, alpha in the top byte. On
// the desktop they are 0xAARRGGBB words, as SDL's textures and cairo take
// them. The page (KIT_PIXELS_RGBA) keeps red and blue the other way round,
// 0xAABBGGRR, whose bytes in memory are R, G, B, A: a frame goes to the
// browser's canvas as it is, without a pass over it.
#ifdef KIT_PIXELS_RGBA
constexpr int kRedShift = 0;
constexpr int kBlueShift = 16;
#else
constexpr int kRedShift = 16;
constexpr int kBlueShift = 0;
#endif

struct kit_surface {
    int width = 0;
    int height = 0;
    int stride = 0;                  // in pixels
    std::uint32_t* pixels = nullptr;  // points into `store`
    std::vector<std::uint32_t> store;
    std::string name;  // the file a picture came from
};

namespace kit {

// The screen's size as the backend found it.
struct screen_size {
    int width;
    int height;
};

// The one lock of the canvas: every drawing operation, and every repaint, holds it.
std::mutex& CanvasLock();
// The canvas, or null before txCreateWindow.
kit_surface* Canvas();
// Creates (or re-creates) the canvas, cleared to black.
void MakeCanvas(int width, int height);
// Frees the canvas.
void FreeCanvas();

// Asks the kernel to back a large block of memory not yet touched with huge
// pages: a full-screen picture is then a handful of page faults instead of
// thousands (each one costs, most of all on a virtual machine). A hint only.
void PreferHugePages(void* data, std::size_t bytes);

// Rounds a coordinate as floor(v + 0.5), clamped to a range that cannot overflow.
long long Round(double v);
// COLORREF 0x00BBGGRR to an opaque canvas pixel (0xFFRRGGBB on the desktop).
inline std::uint32_t Pixel(COLORREF c) {
    return 0xFF000000u | ((c & 0xFFu) << kRedShift) | (c & 0xFF00u) | (((c >> 16) & 0xFFu) << kBlueShift);
}

// The current pen colour, which is also the text colour.
COLORREF PenColor();

// Reports a failure of a kit operation (once per kind of failure and run).
void Fail(const char* operation, const char* why);

// Copies the canvas into `frame` (width × height, packed) and draws the console
// over it: the picture the window shows. Takes the canvas lock. The frames
// that the program presents (`presented`) are made in one buffer that keeps
// the frame before: only what changed since is copied into it.
void ComposeFrame(std::vector<std::uint32_t>& frame, int& width, int& height, bool presented = false);
// The parts of the last presented frame that differ from the frame before.
struct frame_box {
    int x0, y0, x1, y1;  // [x0, x1) × [y0, y1)
};
const std::vector<frame_box>& FrameChanges();
// Boxes gathered into fewer rectangles that cover them all, into `out`: a
// rectangle takes in a box when its area grows by at most `waste` pixels more
// than the box's own.
void CoverBoxes(const std::vector<frame_box>& boxes, long long waste, std::vector<frame_box>& out);
// Copies into `out` (the canvas's size, packed) what changed on the canvas
// since the last call, or all of it, and says which boxes it copied. For one
// buffer only; the caller holds the canvas lock.
void CopyCanvasChanges(std::uint32_t* out, bool all, std::vector<frame_box>& copied);
// Makes `out`, which holds the frame presented before, the frame to present
// now without a copy: the canvas's pixels go to `out`, and the canvas takes
// out's buffer, whose changed tiles it copies back only when it needs them.
// Says which boxes changed; false (nothing done) where it cannot. The caller
// holds the canvas lock and draws nothing over `out`.
bool SwapInFrame(std::vector<std::uint32_t>& out, std::vector<frame_box>& changed);
// Whether backdrops and frames copy only what the marks say changed (as the
// program does), or everything: the plain way, against which tests hold it.
void TrustMarks(bool trust);
// Something other than the canvas was drawn into that buffer in this box (the
// console): the next call copies the canvas over it again.
void FrameDiffers(long long x0, long long y0, long long x1, long long y1);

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

// The console: the program's standard output, kept as rows and columns.
void ConsoleAttach();
void ConsoleDetach();
void ConsoleFlush();
void ConsoleReset();
// The rows visible in the console's window, Windows-1251 bytes, top first.
std::vector<std::string> ConsoleVisibleRows();
// Whether ConsoleDraw would draw anything now.
bool ConsoleShows();
// Draws the visible rows over a frame of packed pixels; says where it drew.
frame_box ConsoleDraw(std::uint32_t* pixels, int width, int height);

// Windows-1251 bytes to UTF-8.
std::string Utf8FromCp1251(const char* text);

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
// A picture is being released: the canvas stops counting on its pixels.
void PictureReleased(const kit_surface* picture);
// A drawing operation has written the canvas's pixels in [x0, x1) × [y0, y1):
// every one that does so outside core_canvas.cpp (the text) calls it, under
// the canvas lock. Frames and backdrops copy back only what was written, and
// trust that nothing else was.
void CanvasWritten(long long x0, long long y0, long long x1, long long y1);
// Eight pixels at a time (KIT_WIDE_CLONES), or sixteen (KIT_WIDEST_CLONES),
// where the processor has the room for them.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define KIT_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#define KIT_WIDEST_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define KIT_WIDE_CLONES
#define KIT_WIDEST_CLONES
#endif

// One pixel of a blend of premultiplied `src` over `dst` with constant alpha a:
// each channel src·a/255 + dst·(1 − α·a/65025), rounded to the nearest.
inline std::uint32_t BlendPixel(std::uint32_t src, std::uint32_t dst, std::uint32_t a) {
    // A see-through source pixel leaves the destination as it is.
    if (src == 0) return dst;
    const std::uint32_t alpha = src >> 24;
    const std::uint32_t keep = 65025 - alpha * a;  // 255·255 · (1 − α·a / (255·255))
    std::uint32_t out = dst & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Below 2^25, so 32 bits hold it; floor(x / 65025 + 0.5) in whole
        // numbers, and 65025 is odd, so no tie is lost.
        const std::uint32_t c =
            (((src >> shift) & 0xFF) * a * 255 + ((dst >> shift) & 0xFF) * keep + 32512) / 65025;
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

// BlendPixel over `n` pixels of a row, `dst[k]` = BlendPixel(src[k], dst[k], a),
// several pixels at a time; the same bits.
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, long long n, std::uint32_t a);

// The window closed from outside: the program ends at its next frame.
void RequestClose();
bool CloseRequested();
void ResetClose();

// What a backend does for the kit.
screen_size BackendScreen();
bool BackendOpenWindow(int width, int height, bool centered, bool borderless);
// Shows the composed frame and returns when it is shown.
void BackendPresent(const std::vector<std::uint32_t>& frame, int width, int height);
// Sleeps after a shown frame; the backend may pace frames to the display.
void BackendSleep(double milliseconds);
void BackendMessageBox(const std::string& utf8Text, const std::string& utf8Caption);
// Closes the window and stops the backend's thread, at the program's end.
void BackendShutdown();

}  // namespace kit
