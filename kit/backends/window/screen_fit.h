// The canvas on a screen of any size: where it shows (scaled to fit, its
// aspect ratio kept, centred, bars where the ratios differ), which canvas
// pixel a point of the window stands for, and the scaling of the picture.
// Nothing here knows a window system.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/base/base.h"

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

// Copies the boxes of a packed `width` × `height` picture into another of the same size.
void CopyBoxes(const std::uint32_t* from, std::uint32_t* to, int width, int height,
               const std::vector<frame_box>& boxes);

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
    // The same picture but for its boxes `changed`, into the same window as
    // the last draw: draws only the window's pixels that those boxes reach
    // (a window pixel mixes the two picture pixels on either side of its
    // centre, across and down), and says which rectangles of the window it
    // drew (in `drawn`, each from x0, y0 up to x1, y1). Where the window, its
    // size, its pitch or the picture's size is not the last draw's, the whole
    // window is drawn and `drawn` is all of it. The pixels are those Draw gives.
    void DrawChanges(const std::uint32_t* picture, int width, int height, std::uint32_t* window,
                     int windowWidth, int windowHeight, int pitch, const std::vector<frame_box>& changed,
                     std::vector<frame_box>& drawn);
    // The next draw is a whole one: the window's pixels may have been changed by others.
    void Forget() { window_ = nullptr; }

private:
    void Prepare(int width, int height, int windowWidth, int windowHeight);
    // Draws the window pixels of the fit's columns [x0, x1) and rows [y0, y1).
    void DrawBlock(const std::uint32_t* picture, std::uint32_t* to, int pitch, int x0, int y0, int x1,
                   int y1);
    // The fit's columns and rows whose pixels the picture's box reaches, in
    // the window; false where none.
    bool Reach(const frame_box& box, frame_box& reach) const;
    // The picture's row y scaled across, in the fit's columns [x0, x1), into
    // one of the two rows kept.
    const std::uint32_t* ScaledRow(const std::uint32_t* picture, int y, int x0, int x1);

    int width_ = 0, height_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    canvas_fit fit_;
    // The window of the last draw, and its pitch: what DrawChanges draws into.
    const std::uint32_t* window_ = nullptr;
    int pitch_ = 0;
    std::vector<int> column_;             // per window column of the fit: its left source column
    std::vector<std::uint16_t> wx_;       // and the weight of the one right of it, 0..256, four times over
    std::vector<int> row_;                // per window row of the fit: its upper source row
    std::vector<std::uint16_t> wy_;       // and the weight of the one below it, 0..256
    std::vector<std::uint32_t> kept_[2];  // picture rows scaled across (or, scaling down, one row mixed down)
    int keptRow_[2] = {-1, -1};
    int next_ = 0;  // which kept row to overwrite next
};

}  // namespace kit
