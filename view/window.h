// The canvas window, the two pictures and the background painted behind
// every frame.
#pragma once

#include <string>

#include "kit/tx.h"
#include "sim/geometry.h"

// The two pictures. Copies share the handles and do not own the pictures.
struct pictures_t {
    HDC background = nullptr;  // the backdrop of the whole screen; null when it failed to load
    HDC balloon = nullptr;     // the glow blended in by heat; null when it failed to load

    // Releases both pictures, but only once the program is ending (_txExit set).
    ~pictures_t();
};

// Opens the borderless canvas window of the given size, centred.
HWND CreateMyWindow(xy_t size);
// Paints the background and blends the balloon in with the weight `heat`.
void DrawBackground(pictures_t pictures, double heat);
// Copies a picture to the canvas at (0, 0), `size` pixels of it.
void DrawBackground(HDC picture, xy_t size);
// Fills the canvas with a colour; pure red also shows it for 100 ms.
void Clear(COLORREF color);

// Why a picture could not be used, in the program's words, and that the
// program goes on without it: "FILE: reason. The program goes on ...".
std::string PictureFailureText(const char* file, tx_load_failure why);
