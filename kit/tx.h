// The drawing kit: one full-screen canvas window, its drawing operations, the
// keyboard and mouse queries and the console shown over the window.
//
// This header is the contract the program's drawing code is written against:
// the kit's operations, types and variables that the program uses as it was
// first written. The kit's additions for the program's own features each have
// a header of their own beside it (window_mode.h, whole_file.h,
// played_input.h). No window-system type appears in any of them. Colours are 0x00BBGGRR,
// coordinates are canvas pixels (origin top-left, y down) and every coordinate
// or size is rounded to a whole pixel as floor(v + 0.5).
#pragma once

#include <atomic>
#include <cstdint>

// A colour 0x00BBGGRR: red in the low byte.
using COLORREF = std::uint32_t;

// A drawing surface: the canvas or a loaded picture. Null means "none".
struct kit_surface;
using HDC = kit_surface*;

// The canvas window.
struct kit_window;
using HWND = kit_window*;

// A point in whole pixels.
struct POINT {
    long x;
    long y;
};

// The kit's screen: the canvas that every display shows, scaled to fit it,
// and the size that GetSystemMetrics reports, on every backend.
constexpr int TX_SCREEN_WIDTH = 1920;
constexpr int TX_SCREEN_HEIGHT = 1080;

// The colour value that means "no pen" or "no fill".
constexpr COLORREF TX_TRANSPARENT = 0xFFFFFFFF;

// Raster operation of txBitBlt: a plain copy.
constexpr unsigned SRCCOPY = 0x00CC0020;

// Queries of GetSystemMetrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Virtual-key codes of the keys the program reads. Letters and digits are
// their upper-case ASCII codes ('O', 'L', 'Z').
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;   // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F5 = 0x74;
constexpr int VK_F11 = 0x7A;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_OEM_PERIOD = 0xBE;  // the '.' key of the main block

// Mouse key-state bits of txMouseButtons.
constexpr unsigned MK_LBUTTON = 0x01;
constexpr unsigned MK_RBUTTON = 0x02;
constexpr unsigned MK_SHIFT = 0x04;
constexpr unsigned MK_CONTROL = 0x08;
constexpr unsigned MK_MBUTTON = 0x10;

// Window-style bits of _txWindowStyle.
constexpr unsigned WS_POPUP = 0x80000000u;
constexpr unsigned WS_CAPTION = 0x00C00000u;
constexpr unsigned WS_SYSMENU = 0x00080000u;

// Font weights of txSelectFont.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// Formats of txDrawText.
constexpr unsigned DT_LEFT = 0x00000000;
constexpr unsigned DT_CENTER = 0x00000001;
constexpr unsigned DT_RIGHT = 0x00000002;
constexpr unsigned DT_VCENTER = 0x00000004;
constexpr unsigned DT_BOTTOM = 0x00000008;
constexpr unsigned DT_WORDBREAK = 0x00000010;
constexpr unsigned DT_SINGLELINE = 0x00000020;
constexpr unsigned DT_WORD_ELLIPSIS = 0x00040000;
// The kit's own: a text without a line break is wrapped onto as many lines as
// it needs too (with DT_WORDBREAK), where txDrawText would otherwise keep it on one.
constexpr unsigned DT_KIT_PARAGRAPH = 0x10000000;

// Kit state that the program touches.

// While above 0 the window is not repainted on the kit's timer.
extern std::atomic<int> _txCanvas_RefreshLock;
// Set when the program is ending; the kit sets it too when it ends the program.
extern std::atomic<bool> _txExit;
// Style of the canvas window, read by txCreateWindow. Starts as
// WS_POPUP | WS_CAPTION | WS_SYSMENU; without WS_CAPTION the window has no border.
// May be written at any time, from any thread.
extern std::atomic<unsigned> _txWindowStyle;
// Whether a blinking text cursor is drawn where the console's cursor is. Read
// at every repaint, on the kit's own thread too; may be written at any time.
extern std::atomic<bool> _txConsole_IsBlinking;

// Windows calls.

// SM_CXSCREEN or SM_CYSCREEN: the kit's screen's width or height in pixels
// (TX_SCREEN_WIDTH, TX_SCREEN_HEIGHT).
int GetSystemMetrics(int index);
// Non-zero while the key is down, and once for a key pressed since the last query.
short GetAsyncKeyState(int virtualKey);
// Whether a press of the key waits for the next GetAsyncKeyState; takes nothing.
bool txKeyPressWaiting(int virtualKey);

// The window and the frame.

// Opens the canvas window of the given size (centred when asked) and the canvas.
HWND txCreateWindow(double sizeX, double sizeY, bool centered = true);
// Sets the refresh lock; returns its previous value.
int _txCanvas_SetRefreshLock(int count);
// Shows the canvas at once, then sleeps; returns the milliseconds it took.
double txSleep(double milliseconds = 0);
// The canvas, as a drawing surface.
HDC txDC();

// Pictures.

// Loads a Windows bitmap (24 or 32 bits) as a drawing surface; null on failure.
// Either path separator may be used.
HDC txLoadImage(const char* filename);
// Why txLoadImage gave no picture.
enum class tx_load_failure {
    none,          // it gave one
    missing,       // no file of that name, or no folder on the way to it
    link_loop,     // symbolic links that lead round in a loop
    not_a_file,    // a folder, a device or a pipe: not a regular file
    unreadable,    // a file that cannot be opened or read (access rights, an I/O error)
    too_large,     // a file, or a picture it declares, beyond the largest the kit reads
    not_a_bitmap,  // a header that is not a Windows bitmap's, or is cut off
    unsupported,   // a bitmap of a kind the kit does not read (depth, compression, masks)
    cut_off,       // pixel rows that go past the end of the file
    no_memory,     // no memory for the pixels
    no_size,       // a bitmap's header that gives it no width or no height (0, or a width below 0)
};
// Why the last txLoadImage gave null (none when it gave a picture).
tx_load_failure txLoadImageFailure();
// Releases a picture; false for a null, unknown or already released handle.
bool txDeleteDC(HDC dc);
// Copies a block of src to dest, unscaled.
bool txBitBlt(HDC dest, double xDest, double yDest, double width, double height, HDC src, double xSrc = 0,
              double ySrc = 0, unsigned rOp = SRCCOPY);
// Blends a block of src (premultiplied alpha) over dest with a constant alpha in [0, 1].
bool txAlphaBlend(HDC dest, double xDest, double yDest, double width, double height, HDC src, double xSrc = 0,
                  double ySrc = 0, double alpha = 1.0);

// Drawing on the canvas with the current pen, fill and font.

// The pen's colour and width; also the text colour.
bool txSetColor(COLORREF color, double thickness = 1);
// The fill colour; TX_TRANSPARENT for no fill.
bool txSetFillColor(COLORREF color);
// Fills the whole canvas with the fill colour.
bool txClear();
// An ellipse inscribed in the box (x0, y0)-(x1, y1), right and bottom edges excluded.
bool txEllipse(double x0, double y0, double x1, double y1);
// Circles filled and outlined in one colour each (the balls of a frame).
struct tx_disc {
    double x0, y0, x1, y1;  // the box, as txEllipse takes it
    COLORREF color;
};
// Draws each disc in order as txSetColor(color, 1), txSetFillColor(color) and
// txEllipse(x0, y0, x1, y1) draw it, pixel for pixel, with the canvas held
// once for them all; the pen and the fill end as the last disc set them.
bool txDiscs(const tx_disc* discs, int count);
// A rectangle (x0, y0)-(x1, y1), right and bottom edges excluded.
bool txRectangle(double x0, double y0, double x1, double y1);
// A line from (x0, y0) to (x1, y1) in the current pen.
bool txLine(double x0, double y0, double x1, double y1);
// A closed polygon, outlined with the pen and filled with the fill colour.
bool txPolygon(const POINT* points, int numPoints);
// Selects a font: cell height and average character width in pixels, weight
// 0..1000. A face that does not exist is replaced by the kit's fixed face.
bool txSelectFont(const char* name, double sizeY, double sizeX = -1, int bold = FW_DONTCARE,
                  bool italic = false, bool underline = false, bool strikeout = false, double angle = 0);
// Whether a font face of that name exists.
bool txFontExist(const char* name);
// Draws UTF-8 text in the box in the current font and text colour, on a
// transparent background; bytes that are not UTF-8 show as U+FFFD.
bool txDrawText(double x0, double y0, double x1, double y1, const char* text,
                unsigned format = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_WORD_ELLIPSIS);
// The height in pixels that txDrawText gives the whole of `text` in a box
// `width` pixels wide, in the current font, nothing drawn and nothing cut: one
// line for a text without a line break (but with DT_KIT_PARAGRAPH), else
// every line it wraps onto (with DT_WORDBREAK). A box of this height holds
// it; 0 where no text engine lays text out (the recorder in node).
double txTextHeight(double width, const char* text, unsigned format = DT_WORDBREAK);

// The mouse, as of the last mouse event of the canvas window; but a button
// press is answered, where it was pressed, until a whole frame of queries
// (from one txSleep to the next) could see it, so a click quicker than a frame
// is not lost.

// The pointer's position in canvas pixels.
POINT txMousePos();
// The buttons down, with the MK_ bits.
unsigned txMouseButtons();

// A modal message box with an OK button; texts in UTF-8.
int txMessageBox(const char* text, const char* header = "gas", unsigned flags = 0);
