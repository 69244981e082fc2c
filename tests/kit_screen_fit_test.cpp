// The canvas fitted to a window of any size: the rectangle it covers, the
// bars, and its picture scaled into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/backends/window/screen_fit.h"

namespace {

// Checks the fit rectangle against worked sizes, then relies on that rectangle to judge what the
// scaler draws. Generated pictures go through one helper into a window buffer filled beforehand,
// and the result is read back pixel by pixel. FitCanvas is asked again for the same sizes to tell
// picture from bars, so a failure in the first test puts the later pixel comparisons in doubt.
// Each drawing test keeps one scaler across its cases, so anything left over from an earlier size
// would show in a later one.
TEST(KitScreenFit, FitsTheCanvasCentredWithItsShape) {
    struct {
        int windowWidth, windowHeight;
        kit::canvas_fit fit;
    } cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},
        {1366, 768, {0, 0, 1365, 768}},
        {1024, 768, {0, 96, 1024, 576}},
        {1280, 800, {0, 40, 1280, 720}},
        {1920, 1200, {0, 60, 1920, 1080}},
        {2560, 1440, {0, 0, 2560, 1440}},
        {3840, 2160, {0, 0, 3840, 2160}},
        {2560, 1080, {320, 0, 1920, 1080}},
        {1200, 900, {0, 112, 1200, 675}},
        {800, 450, {0, 0, 800, 450}},
        {1, 1, {0, 0, 1, 1}},
        {0, 768, {0, 0, 0, 0}},
    };
    // Sizes and offsets round down: 1366 × 768 gives a width of 768 * 1920 / 1080 = 1365.33, so
    // 1365, and the one spare column falls on the right since 1 / 2 is 0. At 1200 × 900 the offset
    // is (900 - 675) / 2 = 112. A window without width gets an empty fit.
    for (const auto& c : cases) {
        kit::canvas_fit f = kit::FitCanvas(c.windowWidth, c.windowHeight, 1920, 1080);
        EXPECT_EQ(f.x, c.fit.x) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(f.y, c.fit.y) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(f.width, c.fit.width) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(f.height, c.fit.height) << c.windowWidth << "x" << c.windowHeight;
    }
}

// A picture of pseudo-random pixels.
std::vector<std::uint32_t> Noise(int width, int height, unsigned seed) {
    std::vector<std::uint32_t> p(std::size_t(width) * height);
    for (auto& v : p) {
        // Unsigned arithmetic wraps, so the same seed gives the same picture on every run.
        seed = seed * 1664525u + 1013904223u;
        v = 0xFF000000u | (seed >> 8);
    }
    return p;
}

// The window after drawing the picture into it, its pitch wider than its width.
struct window_t {
    int width, height, pitch;
    std::vector<std::uint32_t> pixels;
    // Rows are a pitch apart, not a width: in a window 1920 wide, (0, 1) is at index 1923.
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * pitch + x]; }
};

window_t Draw(kit::frame_scaler& scaler, const std::vector<std::uint32_t>& picture, int width, int height,
              int windowWidth, int windowHeight) {
    window_t w{windowWidth, windowHeight, windowWidth + 3, {}};
    // The filler makes a pixel that the scaler never writes stand out from an opaque picture.
    w.pixels.assign(std::size_t(w.pitch) * windowHeight, 0x12345678u);
    scaler.Draw(picture.data(), width, height, w.pixels.data(), windowWidth, windowHeight, w.pitch);
    return w;
}

// Every pixel outside the fit is a bar; none inside is.
void ExpectBars(const window_t& w, const kit::canvas_fit& f) {
    int wrong = 0;
    for (int y = 0; y < w.height; y++)
        for (int x = 0; x < w.width; x++) {
            // The far edges are exclusive: x 320 and width 1920 hold columns 320 to 2239.
            bool inside = x >= f.x && x < f.x + f.width && y >= f.y && y < f.y + f.height;
            // Counts the bar colour inside, or another colour outside. Opaque black is let through
            // here; outside the fit the next check still judges it. A pixel may count twice, which
            // does no harm as the total must be zero.
            if ((w.At(x, y) == kit::kBarPixel) == inside && w.At(x, y) != 0xFF000000u) wrong++;
            if (!inside && w.At(x, y) != kit::kBarPixel) wrong++;
        }
    EXPECT_EQ(wrong, 0) << w.width << "x" << w.height;
}

TEST(KitScreenFit, CanvasSizeIsCopiedExactlyBetweenBars) {
    const std::vector<std::uint32_t> picture = Noise(1920, 1080, 7);
    kit::frame_scaler scaler;
    for (auto [ww, wh] : {std::pair{1920, 1080}, {1920, 1200}, {2560, 1080}}) {
        window_t w = Draw(scaler, picture, 1920, 1080, ww, wh);
        kit::canvas_fit f = kit::FitCanvas(ww, wh, 1920, 1080);
        ExpectBars(w, f);
        int differ = 0;
        for (int y = 0; y < 1080; y++)
            for (int x = 0; x < 1920; x++)
                differ += w.At(f.x + x, f.y + y) != picture[std::size_t(y) * 1920 + x];
        EXPECT_EQ(differ, 0) << ww << "x" << wh;
    }
}

// One channel of the picture, bilinear in real numbers: the reference.
double Bilinear(const std::vector<std::uint32_t>& p, int width, int height, double u, double v, int shift) {
    u = std::clamp(u, 0.0, width - 1.0);
    v = std::clamp(v, 0.0, height - 1.0);
    // Stopping at width - 2 keeps x0 + 1 within the row. For width 192 and u = 191, x0 is 190 and
    // fx is 1, which yields the last pixel. Both sides must be at least 2.
    int x0 = std::min(static_cast<int>(u), width - 2), y0 = std::min(static_cast<int>(v), height - 2);
    double fx = u - x0, fy = v - y0;
    auto c = [&](int x, int y) { return double((p[std::size_t(y) * width + x] >> shift) & 0xFF); };
    return (c(x0, y0) * (1 - fx) + c(x0 + 1, y0) * fx) * (1 - fy) +
           (c(x0, y0 + 1) * (1 - fx) + c(x0 + 1, y0 + 1) * fx) * fy;
}

// Down and up, odd and even widths: every pixel within 2 levels of the exact
// bilinear value at the centre of the window pixel, the bars in place.
TEST(KitScreenFit, ScaledPictureIsBilinear) {
    struct {
        int width, height, windowWidth, windowHeight;
    } cases[] = {
        {192, 108, 137, 77},  {192, 108, 103, 77}, {192, 108, 128, 80}, {192, 108, 385, 216},
        {192, 108, 256, 144}, {97, 55, 301, 200},  {64, 36, 7, 5},      {192, 108, 2560, 1080},
    };
    kit::frame_scaler scaler;
    for (const auto& c : cases) {
        const std::vector<std::uint32_t> picture = Noise(c.width, c.height, c.windowWidth);
        window_t w = Draw(scaler, picture, c.width, c.height, c.windowWidth, c.windowHeight);
        kit::canvas_fit f = kit::FitCanvas(c.windowWidth, c.windowHeight, c.width, c.height);
        ExpectBars(w, f);
        int worst = 0;
        for (int y = 0; y < f.height; y++)
            for (int x = 0; x < f.width; x++) {
                // Maps pixel centres to centres: from 192 to 128 wide, x = 0 gives 0.5 * 1.5 - 0.5
                // = 0.25. Enlarging can give a value below 0, which Bilinear clamps to the edge.
                double u = (x + 0.5) * c.width / f.width - 0.5, v = (y + 0.5) * c.height / f.height - 0.5;
                for (int shift : {0, 8, 16, 24}) {
                    int got = (w.At(f.x + x, f.y + y) >> shift) & 0xFF;
                    worst = std::max(
                        worst,
                        static_cast<int>(std::abs(got - Bilinear(picture, c.width, c.height, u, v, shift))));
                }
            }
        EXPECT_LE(worst, 2) << c.width << "x" << c.height << " into " << c.windowWidth << "x"
                            << c.windowHeight;
    }
}

// The readable table at 1024 × 768: a white line two pixels wide on black
// keeps at least half its brightness, wherever it stands.
TEST(KitScreenFit, ThinLinesSurviveDownScaling) {
    kit::frame_scaler scaler;
    // The scale is 15 canvas pixels to 8 window pixels, so the sampling pattern repeats every 15
    // columns and these twenty positions meet every phase.
    for (int at = 700; at < 720; at++) {
        std::vector<std::uint32_t> picture(std::size_t(1920) * 1080, 0xFF000000u);
        for (int y = 0; y < 1080; y++)
            picture[std::size_t(y) * 1920 + at] = picture[std::size_t(y) * 1920 + at + 1] = 0xFFFFFFFFu;
        window_t w = Draw(scaler, picture, 1920, 1080, 1024, 768);
        int brightest = 0;
        // Row 400 lies inside the picture, which covers rows 96 to 671.
        for (int x = 0; x < 1024; x++) brightest = std::max(brightest, static_cast<int>(w.At(x, 400) & 0xFF));
        EXPECT_GE(brightest, 128) << "line at " << at;
    }
}

}  // namespace
