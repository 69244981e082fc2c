// How the window shows the canvas: over the whole display (what the program
// asks for), or, on the user's request, in an ordinary window. Only the
// desktop's window makes anything of it (the page always shows the canvas in
// the browser's window, the headless backend has none); the canvas stays
// the same size either way.
#pragma once

namespace kit {

// The window's size when the user asks for a window and names no size.
constexpr int kDefaultWindowWidth = 1280;
constexpr int kDefaultWindowHeight = 720;
// The sizes of a window the user may ask for.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;

// From the next txCreateWindow on: an ordinary resizable window with a title
// bar, of this size (each side clamped to the sizes above), instead of one
// covering the display. F11 switches between the two at any time.
void UseWindow(int width, int height);

// Starts bringing the display up now, while the program readies itself; the
// window itself opens at txCreateWindow as always. Optional.
void StartDisplay();

}  // namespace kit
