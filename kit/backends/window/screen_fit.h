// The canvas on a screen of any size: where it shows (scaled to fit, its
// aspect ratio kept, centred, bars where the ratios differ), which canvas
// pixel a point of the window stands for, and the scaling of the picture.
// Nothing here knows a window system.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// The rectangle of a window that the scaled canvas covers; the rest is bars.
struct canvas_fit {
    int x = 0;  // its top-left corner in the window
    int y = 0;
    int width = 0;  // 0 for a window with no room at all
    int height = 0;
};

// The largest rectangle of the canvas's shape that fits the window, centred.
canvas_fit FitCanvas(int windowWidth, int windowHeight, int canvasWidth, int canvasHeight);

// The canvas pixel under the window pixel (x, y): the one whose area holds
// that pixel's centre. A point on a bar maps outside the canvas.
void WindowToCanvas(const canvas_fit& fit, int canvasWidth, int canvasHeight, int x, int y, int& canvasX,
                    int& canvasY);

// The opaque colour of the bars, as a pixel 0xAARRGGBB.
constexpr std::uint32_t kBarPixel = 0xFF000000u;

// Draws packed 0xAARRGGBB pictures into windows, fitted as FitCanvas says.
// At the canvas's own size it copies rows; otherwise it interpolates
// bilinearly, each channel in 8-bit fixed point. It keeps the tables of the
// last pair of sizes, so one scaler per window.
class frame_scaler {
public:
    // Draws the `width` × `height` picture into the window's pixels (`pitch`
    // pixels apart from row to row) and paints the bars.
    void Draw(const std::uint32_t* picture, int width, int height, std::uint32_t* window, int windowWidth,
              int windowHeight, int pitch);

private:
    void Prepare(int width, int height, int windowWidth, int windowHeight);
    // The picture's row y scaled across into one of the two rows kept.
    const std::uint32_t* ScaledRow(const std::uint32_t* picture, int y);

    int width_ = 0, height_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    canvas_fit fit_;
    std::vector<int> column_;             // per window column of the fit: its left source column
    std::vector<std::uint16_t> wx_;       // and the weight of the one right of it, 0..256, four times over
    std::vector<int> row_;                // per window row of the fit: its upper source row
    std::vector<std::uint16_t> wy_;       // and the weight of the one below it, 0..256
    std::vector<std::uint32_t> kept_[2];  // picture rows scaled across (or, scaling down, one row mixed down)
    int keptRow_[2] = {-1, -1};
    int next_ = 0;  // which kept row to overwrite next
};

}  // namespace kit
