// The drawing kit: rounding, shapes, pictures, the blend and the keyboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "canvas_fixture.h"
#include "kit/backends/backend.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"

namespace {

// A headless canvas of 200 × 100 for the duration of a test.
class KitCanvas : public HeadlessCanvas {
protected:
    KitCanvas() : HeadlessCanvas(200, 100) {}
};

constexpr std::uint32_t kBlack = 0xFF000000;

// Whether every pixel in which frame `now` differs from the frame before lies
// in a rectangle that the page puts: the changes the frame reports, gathered
// as the page gathers them.
bool PutCoversChanges(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now,
                      int width) {
    std::vector<kit::frame_box> parts;
    kit::CoverBoxes(kit::headless::LastChanges(), 1024, parts);
    for (std::size_t i = 0; i < now.size(); i++) {
        if (now[i] == before[i]) continue;
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        auto holds = [&](const kit::frame_box& b) { return b.x0 <= x && x < b.x1 && b.y0 <= y && y < b.y1; };
        if (std::none_of(parts.begin(), parts.end(), holds)) return false;
    }
    return true;
}

// The frames presented from now on, and for each one after the first whether
// the rectangles the page puts hold all it changed.
struct shown_frames_t {
    std::vector<std::vector<std::uint32_t>> frames;
    std::vector<bool> covered;
};

void RecordFrames(shown_frames_t& shown) {
    shown = {};
    kit::headless::OnFrame([&shown](int, const std::vector<std::uint32_t>& pixels, int width, int) {
        if (!shown.frames.empty())
            shown.covered.push_back(PutCoversChanges(shown.frames.back(), pixels, width));
        shown.frames.push_back(pixels);
    });
}

TEST(KitRound, HalvesGoUp) {
    struct {
        double v;
        long long r;
    } cases[] = {{-2.5, -2},   {-2.6, -3},     {2.5, 3}, {0.49999, 0},
                 {100.4, 100}, {1366.5, 1367}, {NAN, 0}, {1e300, 1000000000000000}};
    for (const auto& c : cases) EXPECT_EQ(kit::Round(c.v), c.r) << c.v;
}

// An ellipse box: the pixels x0..x1-1 and y0..y1-1 are its extent.
TEST_F(KitCanvas, EllipseFillsItsRoundedBox) {
    struct {
        double cx, cy, r;
        int x0, y0, x1, y1;
    } cases[] = {
        {100.4, 50.6, 7, 93, 44, 107, 58},  // halves of the sums round up
        {50.5, 60.5, 5, 46, 56, 56, 66},
    };
    for (const auto& c : cases) {
        // txClear uses the fill colour, so the canvas is cleared while that is black and the
        // ellipse's green is set afterwards.
        txSetFillColor(0x000000);
        txClear();
        txSetColor(0x00FF00, 1);
        txSetFillColor(0x00FF00);
        txEllipse(c.cx - c.r, c.cy - c.r, c.cx + c.r, c.cy + c.r);
        // The four sides are probed at the middle of the box, where an ellipse touches it. In the
        // first case 93.4 and 107.4 round to 93 and 107, while 43.6 and 57.6 round to 44 and 58;
        // the end values are the first pixels outside.
        const int mx = (c.x0 + c.x1) / 2, my = (c.y0 + c.y1) / 2;
        EXPECT_NE(At(mx, c.y0), kBlack) << c.cx;
        EXPECT_EQ(At(mx, c.y0 - 1), kBlack) << c.cx;
        EXPECT_NE(At(mx, c.y1 - 1), kBlack) << c.cx;
        EXPECT_EQ(At(mx, c.y1), kBlack) << c.cx;
        EXPECT_NE(At(c.x0, my), kBlack) << c.cx;
        EXPECT_EQ(At(c.x0 - 1, my), kBlack) << c.cx;
        EXPECT_NE(At(c.x1 - 1, my), kBlack) << c.cx;
        EXPECT_EQ(At(c.x1, my), kBlack) << c.cx;
        EXPECT_EQ(At(c.x0, c.y0), kBlack) << "corner outside the circle";
        EXPECT_EQ(At(mx, my), kit::Pixel(0x00FF00));
    }
}

TEST_F(KitCanvas, EllipseOutlineInItsPenAroundTheFill) {
    // The 2-pixel pen lies wholly inside the box: columns 100 and 101 are outline, 102 is already
    // fill, and 179 is the last column drawn.
    txSetColor(0x0000FF, 2);
    txSetFillColor(0x00FF00);
    txEllipse(100, 20, 180, 80);  // the same box as far as a ball's can be
    EXPECT_EQ(At(100, 50), kit::Pixel(0x0000FF));
    EXPECT_EQ(At(101, 50), kit::Pixel(0x0000FF));
    EXPECT_EQ(At(102, 50), kit::Pixel(0x00FF00));
    EXPECT_EQ(At(140, 50), kit::Pixel(0x00FF00));
    EXPECT_EQ(At(179, 50), kit::Pixel(0x0000FF));
    EXPECT_EQ(At(180, 50), kBlack);
    EXPECT_EQ(At(140, 20), kit::Pixel(0x0000FF));
    txSetFillColor(TX_TRANSPARENT);
    txSetColor(0xFFFFFF, 1);
    txEllipse(10, 10, 30, 30);
    EXPECT_EQ(At(10, 20), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(20, 20), kBlack) << "no fill inside the outline";
}

// txDiscs against the three calls a ball makes for each disc, over discs of
// every kind: balls on the canvas, cut by each edge, off it, larger than the
// spans kept, turned about, not finite, transparent, on a pixel's half.
TEST_F(KitCanvas, DiscsDrawWhatEachBallsThreeCallsDraw) {
    const double inf = std::numeric_limits<double>::infinity();
    const tx_disc discs[] = {
        {93.4, 43.6, 107.4, 57.6, 0x00FF00},
        {45.5, 55.5, 55.5, 65.5, 0x0000FF},
        {100, 50, 109, 59, 0xFF0000},
        {-4, 40, 6, 50, 0x123456},  // cut by the left edge
        {194.5, 3, 204.5, 13, 0x654321},
        {20, -5, 30, 5, 0xABCDEF},  // the right, the top
        {120, 94, 130, 104, 0x0F0F0F},
        {0, 0, 200, 100, 0x102030},  // the bottom; the whole canvas
        {300, 300, 310, 310, 0xFFFFFF},
        {110, 20, 100, 10, 0x808080},  // off it; turned about
        {10, 10, 80, 80, 0x00FFFF},
        {NAN, 10, 20, 20, 0xFF00FF},  // beyond the kept spans; a NaN
        {5, 5, inf, 15, 0xFFFF00},
        {60, 60, 70, 70, TX_TRANSPARENT},
        {-1e300, -1e300, 1e300, 1e300, 0x445566},
        {150, 30, 150.4, 30.4, 0x778899},  // huge; less than a pixel
        {170.5, 70.5, 186.5, 86.5, 0x99AA00},
        {33, 33, 97, 97, 0x0A0B0C},  // sixty-four pixels a side
    };
    const int n = static_cast<int>(std::size(discs));
    auto canvas = [] {
        kit_surface* c = kit::Canvas();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < c->height; y++)
            pixels.insert(pixels.end(), c->pixels + y * c->stride, c->pixels + y * c->stride + c->width);
        return pixels;
    };
    // Every prefix and every run that starts later, so that each kind of disc
    // begins, ends and interrupts a run of balls.
    for (int first = 0; first < n; first++)
        for (int last = first; last <= n; last++) {
            txSetColor(0x336699, 3);
            txSetFillColor(0x000000);
            txClear();
            for (int k = first; k < last; k++) {
                txSetColor(discs[k].color, 1);
                txSetFillColor(discs[k].color);
                txEllipse(discs[k].x0, discs[k].y0, discs[k].x1, discs[k].y1);
            }
            txRectangle(2, 2, 12, 12);  // in the pen and the fill the discs leave
            const std::vector<std::uint32_t> want = canvas();
            txSetColor(0x336699, 3);
            txSetFillColor(0x000000);
            txClear();
            txDiscs(discs + first, last - first);
            txRectangle(2, 2, 12, 12);
            ASSERT_TRUE(canvas() == want) << "discs " << first << " to " << last - 1;
        }
}

TEST_F(KitCanvas, RectangleRoundsMinusTwoAndAHalfUp) {
    txSetColor(TX_TRANSPARENT);
    txSetFillColor(0x0000FF);
    txRectangle(-2.5, -2.5, 1.5, 1.5);  // pixels -2..1: on the canvas 0 and 1
    EXPECT_EQ(At(1, 1), kit::Pixel(0x0000FF));
    EXPECT_EQ(At(2, 1), kBlack);
    EXPECT_EQ(At(1, 2), kBlack);
}

TEST_F(KitCanvas, TransparentFillDrawsOnlyTheOutline) {
    txSetColor(0xFFFFFF, 2);
    txSetFillColor(TX_TRANSPARENT);
    // The right edge is exclusive and the pen grows inwards, so the outline takes columns 10, 11,
    // 48 and 49 and leaves 50 black.
    txRectangle(10, 10, 50, 40);
    EXPECT_EQ(At(10, 20), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(11, 20), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(12, 20), kBlack);
    EXPECT_EQ(At(30, 25), kBlack);
    EXPECT_EQ(At(49, 20), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(50, 20), kBlack);
}

TEST_F(KitCanvas, DrawingOutsideIsClipped) {
    txSetColor(0x00FF00, 3);
    txSetFillColor(0x00FF00);
    // These coordinates are far beyond int, so they must be limited before they become pixels.
    // Being partly or wholly off the canvas still counts as success; a NaN is refused.
    EXPECT_TRUE(txEllipse(-1e12, -1e12, 1e12, 1e12));
    EXPECT_TRUE(txRectangle(150, 50, 5000, 5000));
    EXPECT_TRUE(txLine(-1e9, 50, 1e9, 50));
    EXPECT_TRUE(txLine(0, -1e9, 199, 1e9));
    EXPECT_FALSE(txEllipse(NAN, 0, 10, 10));
    EXPECT_EQ(At(199, 99), kit::Pixel(0x00FF00));
}

TEST_F(KitCanvas, ThinLineLeavesOutItsLastPoint) {
    txSetColor(0xFFFFFF, 1);
    txLine(10, 5, 20, 5);
    EXPECT_EQ(At(10, 5), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(19, 5), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(20, 5), kBlack);
}

TEST_F(KitCanvas, BlocksAreCutToBothSurfaces) {
    HDC picture = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    ASSERT_NE(picture, nullptr);
    const std::uint32_t corner = picture->pixels[1 * picture->stride + 1];
    // The block starts one pixel above and left of the canvas, so the source moves along with it:
    // canvas pixel (0, 0) shows picture pixel (1, 1).
    EXPECT_TRUE(txBitBlt(txDC(), -1, -1, 5000, 5000, picture, 0, 0));
    EXPECT_EQ(At(0, 0), corner);
    // The picture is 720 × 1075, so from (715, 1070) just 5 × 5 pixels remain, fewer than the 10 ×
    // 5 left on the canvas. The last one copied is (719, 1074), which lands on (194, 99).
    EXPECT_TRUE(txBitBlt(txDC(), 190, 95, 50, 50, picture, 715, 1070));
    EXPECT_EQ(At(194, 99), picture->pixels[1074 * picture->stride + 719]);
    EXPECT_TRUE(txAlphaBlend(txDC(), 5000, -5000, 10, 10, picture, 0, 0, 1));
    txDeleteDC(picture);
    EXPECT_FALSE(txBitBlt(txDC(), 0, 0, 10, 10, picture)) << "a released picture is not drawn";
}

TEST_F(KitCanvas, RepeatedBlendsFollowTheFormulaOverWhateverLiesBeneath) {
    HDC picture = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    ASSERT_NE(picture, nullptr);
    auto expectBlendOver = [&](COLORREF under, double weight) {
        txSetFillColor(under);
        txClear();
        EXPECT_TRUE(txAlphaBlend(txDC(), 0, 0, 200, 100, picture, 20, 120, weight));
        const std::uint32_t a = kit::ConstantAlpha(weight);
        for (int y = 0; y < 100; y += 9)
            for (int x = 0; x < 200; x += 7)
                ASSERT_EQ(At(x, y), kit::BlendPixel(picture->pixels[(120 + y) * picture->stride + 20 + x],
                                                    kit::Pixel(under), a))
                    << x << "," << y << " over " << under << " at " << weight;
    };
    expectBlendOver(0x102030, 0.5);
    expectBlendOver(0x102030, 0.5);   // the same again
    expectBlendOver(0x405060, 0.5);   // another destination
    expectBlendOver(0x405060, 0.75);  // another weight
    expectBlendOver(0x102030, 0.5);
    txDeleteDC(picture);
}

// The frame loop's backdrop: a picture copied, then the glow blended over it,
// frame after frame. Whatever is drawn between the copy and the blend must
// show through the blend, however often the same pair came before.
TEST_F(KitCanvas, BlendOverACopiedPictureSeesWhatWasDrawnAfterTheCopy) {
    HDC under = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
    HDC glow = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    ASSERT_NE(under, nullptr);
    ASSERT_NE(glow, nullptr);
    const POINT triangle[] = {{10, 10}, {150, 20}, {60, 90}};
    const std::pair<const char*, std::function<void()>> between[] = {
        {"ellipse",
         [] {
             txSetColor(0x00FF00);
             txSetFillColor(0x00FF00);
             txEllipse(40, 30, 50, 40);
         }},
        {"rectangle",
         [] {
             txSetColor(0x0000FF);
             txSetFillColor(0x0000FF);
             txRectangle(0, 0, 3, 3);
         }},
        {"line",
         [] {
             txSetColor(0xFFFFFF, 3);
             txLine(0, 99, 199, 0);
         }},
        {"polygon",
         [&] {
             txSetColor(0xFF0000);
             txSetFillColor(0x00FFFF);
             txPolygon(triangle, 3);
         }},
        {"text",
         [] {
             txSetColor(0xFFFFFF);
             txSelectFont("Arial", 20);
             txDrawText(0, 0, 200, 100, "Text");
         }},
        {"clear",
         [] {
             txSetFillColor(0x203040);
             txClear();
         }},
        {"another block", [&] { txBitBlt(txDC(), 0, 0, 200, 100, under, 300, 300); }},
    };
    const std::uint32_t a = kit::ConstantAlpha(0.5);
    // Each drawing comes in a frame after one without it, whose blend is remembered.
    for (const auto& [what, draw] : between)
        for (bool drawn : {false, true}) {
            ASSERT_TRUE(txBitBlt(txDC(), 0, 0, 200, 100, under, 0, 0));
            if (drawn) draw();
            const kit_surface* c = kit::Canvas();
            const std::vector<std::uint32_t> beneath(c->pixels, c->pixels + c->stride * 100);
            ASSERT_TRUE(txAlphaBlend(txDC(), 0, 0, 200, 100, glow, 20, 120, 0.5));
            for (int y = 0; y < 100; y++)
                for (int x = 0; x < 200; x++)
                    ASSERT_EQ(At(x, y), kit::BlendPixel(glow->pixels[(120 + y) * glow->stride + 20 + x],
                                                        beneath[y * c->stride + x], a))
                        << x << "," << y << (drawn ? " after " : " before ") << what;
        }
    txDeleteDC(under);
    txDeleteDC(glow);
}

// Frames and backdrops copy back only the tiles drawn on: each kind of drawing
// between two backdrops, shown and then gone again, gives the frames that
// copying everything gives.
TEST_F(KitCanvas, FramesOfWhatChangedEqualWholeFrames) {
    HDC under = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
    HDC glow = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    ASSERT_NE(under, nullptr);
    ASSERT_NE(glow, nullptr);
    const POINT triangle[] = {{120, 10}, {190, 20}, {160, 90}};
    const std::pair<const char*, std::function<void()>> between[] = {
        {"ellipse",
         [] {
             txSetColor(0x00FF00);
             txSetFillColor(0x00FF00);
             txEllipse(140, 60, 150, 70);
         }},
        {"discs",
         [] {
             // Across tiles, and one of more than a tile a side: three tiles each way.
             const tx_disc discs[] = {{25, 25, 39, 39, 0x00FF00}, {60, 10, 110, 60, 0xFF00FF}};
             txDiscs(discs, 2);
         }},
        {"hollow rectangle",
         [] {
             txSetColor(0x0000FF, 2);
             txSetFillColor(TX_TRANSPARENT);
             txRectangle(40, 40, 190, 90);
         }},
        {"thin line",
         [] {
             txSetColor(0xFFFFFF);
             txLine(199, 99, 120, 50);
         }},
        {"wide line",
         [] {
             txSetColor(0xFFFFFF, 5);
             txLine(190, 90, 150, 60);
         }},
        {"polygon",
         [&] {
             txSetColor(0xFF0000);
             txSetFillColor(0x00FFFF);
             txPolygon(triangle, 3);
         }},
        {"text",
         [] {
             txSetColor(0xFFFFFF);
             txSelectFont("Arial", 20);
             txDrawText(100, 50, 200, 100, "Text");
         }},
        {"clear",
         [] {
             txSetFillColor(0x203040);
             txClear();
         }},
        {"a block of a picture", [&] { txBitBlt(txDC(), 150, 70, 40, 20, glow, 300, 300); }},
        {"a blend of a picture", [&] { txAlphaBlend(txDC(), 150, 70, 40, 20, glow, 300, 300, 0.7); }},
        {"the canvas onto itself", [&] { txBitBlt(txDC(), 170, 80, 20, 20, txDC(), 0, 0); }},
        {"the backdrop's picture", [&] { txBitBlt(under, 0, 0, 60, 60, glow, 200, 200); }},
    };
    // No console over the frames: each frame is the canvas's own buffer, and
    // the canvas takes the one before.
    _txConsole_IsBlinking = false;
    shown_frames_t shown;
    auto frames = [&](bool trust) {
        kit::TrustMarks(trust);
        RecordFrames(shown);
        for (const auto& [what, draw] : between)
            for (int k = 0; k < 3; k++) {
                txBitBlt(txDC(), 0, 0, 200, 100, under, 0, 0);
                txAlphaBlend(txDC(), 0, 0, 200, 100, glow, 20, 120, 0.5);
                if (k == 1) draw();
                txSleep(0);
            }
        kit::TrustMarks(true);
        return shown.frames;
    };
    // The picture that one case draws on is loaded afresh for each run.
    txDeleteDC(under);
    under = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
    const auto whole = frames(false);
    txDeleteDC(under);
    under = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
    const auto parts = frames(true);
    _txConsole_IsBlinking = true;
    ASSERT_EQ(whole.size(), 3 * std::size(between));
    ASSERT_EQ(parts.size(), whole.size());
    for (size_t k = 0; k < whole.size(); k++) {
        EXPECT_TRUE(parts[k] == whole[k]) << between[k / 3].first << ", frame " << k % 3;
        if (k > 0) {
            EXPECT_TRUE(shown.covered[k - 1])
                << between[k / 3].first << ", frame " << k % 3 << ": a change not reported";
        }
    }
    txDeleteDC(under);
    txDeleteDC(glow);
}

// Frames without the backdrop between frames with it (the program with Z
// held): a thin line drawn in each buffer, kept over frames that lay nothing,
// and gone once the backdrop is laid again, as in frames made whole.
TEST_F(KitCanvas, FramesWithoutTheBackdropBetweenOnesWithItEqualWholeFrames) {
    HDC under = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
    ASSERT_NE(under, nullptr);
    // Per frame: whether the backdrop is laid, and the row of a thin line (or none).
    const std::pair<bool, int> script[] = {{true, 10}, {true, -1}, {false, 40}, {false, 70}, {false, -1},
                                           {true, -1}, {true, 20}, {false, -1}, {true, -1},  {true, -1}};
    // No console over the frames (no blinking cursor, nothing printed): each
    // frame is the canvas's own buffer, and the canvas takes the one before.
    _txConsole_IsBlinking = false;
    shown_frames_t shown;
    auto frames = [&](bool trust) {
        kit::TrustMarks(trust);
        RecordFrames(shown);
        for (const auto& [backdrop, row] : script) {
            if (backdrop) txBitBlt(txDC(), 0, 0, 200, 100, under, 0, 0);
            if (row >= 0) {
                txSetColor(0xFFFFFF);
                txLine(0, row, 200, row);
            }
            txSleep(0);
        }
        kit::TrustMarks(true);
        return shown.frames;
    };
    const auto whole = frames(false);
    const auto parts = frames(true);
    _txConsole_IsBlinking = true;
    ASSERT_EQ(whole.size(), std::size(script));
    ASSERT_EQ(parts.size(), whole.size());
    for (size_t k = 0; k < whole.size(); k++) {
        EXPECT_TRUE(parts[k] == whole[k]) << "frame " << k;
        if (k > 0) {
            EXPECT_TRUE(shown.covered[k - 1]) << "frame " << k << ": a change not reported";
        }
    }
    txDeleteDC(under);
}

// The page puts a frame's changes as a few rectangles: boxes that meet or
// nearly meet become one, boxes far apart stay apart, and each box lies in one.
TEST(KitFrame, CoverBoxesJoinsOnlyWhatWastesLittle) {
    using boxes_t = std::vector<kit::frame_box>;
    struct {
        const char* what;
        boxes_t boxes;
        long long waste;
        boxes_t cover;
    } cases[] = {
        {"none", {}, 1024, {}},
        {"side by side", {{0, 0, 32, 32}, {32, 0, 64, 32}}, 0, {{0, 0, 64, 32}}},
        {"one under another", {{0, 0, 32, 32}, {0, 32, 32, 64}}, 0, {{0, 0, 32, 64}}},
        {"a tile apart, with room for it", {{0, 0, 32, 32}, {64, 0, 96, 32}}, 1024, {{0, 0, 96, 32}}},
        {"a tile apart, without", {{0, 0, 32, 32}, {64, 0, 96, 32}}, 1023, {{0, 0, 32, 32}, {64, 0, 96, 32}}},
        {"a row and a box under its end",
         {{0, 0, 640, 32}, {608, 32, 640, 64}},
         1024,
         {{0, 0, 640, 32}, {608, 32, 640, 64}}},
        {"the nearer of two",
         {{0, 0, 32, 32}, {200, 0, 232, 32}, {120, 0, 152, 32}},
         3000,
         {{0, 0, 32, 32}, {120, 0, 232, 32}}},
    };
    for (const auto& c : cases) {
        boxes_t cover = {{1, 2, 3, 4}};  // what was there before goes
        kit::CoverBoxes(c.boxes, c.waste, cover);
        ASSERT_EQ(cover.size(), c.cover.size()) << c.what;
        for (std::size_t k = 0; k < cover.size(); k++) {
            const kit::frame_box& a = cover[k];
            const kit::frame_box& e = c.cover[k];
            EXPECT_TRUE(a.x0 == e.x0 && a.y0 == e.y0 && a.x1 == e.x1 && a.y1 == e.y1)
                << c.what << ", rectangle " << k;
        }
    }
}

TEST(KitBlend, ConstantAlphaFromHeat) {
    struct {
        double heat;
        unsigned a;
    } cases[] = {{0, 0}, {0.2, 51}, {0.25, 64}, {0.5, 128}, {1, 255}, {1.0000001, 255}, {-0.1, 0}, {NAN, 0}};
    // The weight is 255 · heat rounded to the nearest integer, halves up: 0.25 gives 63.75 and so
    // 64, and 0.5 gives 127.5 and so 128. Values outside 0 to 1 are clamped, and NaN counts as 0.
    for (const auto& c : cases) EXPECT_EQ(kit::ConstantAlpha(c.heat), c.a) << c.heat;
}

TEST(KitBlend, PixelFollowsTheFormula) {
    // Premultiplied source: alpha 128, red 100, green 50, blue 10, over (200, 100, 0).
    const std::uint32_t src = (128u << 24) | (100u << 16) | (50u << 8) | 10u;
    const std::uint32_t dst = 0xFF000000u | (200u << 16) | (100u << 8) | 0u;
    const unsigned a = 128;
    const std::uint32_t out = kit::BlendPixel(src, dst, a);
    const double s[] = {100, 50, 10}, d[] = {200, 100, 0};
    for (int i = 0; i < 3; i++) {
        // The source colour already contains its alpha, so it is scaled by a alone, while the
        // destination fades by both alphas; 128.0 is the source's own. For red, 100 · 128 / 255 ≈
        // 50.2 plus 200 · 0.748 ≈ 149.6 gives 200.
        double expected = std::floor(s[i] * a / 255 + d[i] * (1 - 128.0 * a / (255 * 255)) + 0.5);
        EXPECT_EQ((out >> (16 - 8 * i)) & 0xFF, expected) << "channel " << i;
    }
    EXPECT_EQ(out >> 24, 0xFFu);
    // At weight 0 the destination comes back unchanged, although the source has colour.
    EXPECT_EQ(kit::BlendPixel(src, dst, 0), dst);
}

TEST(KitKeys, HeldAndTappedKeys) {
    // Key state is shared by the whole process, so the test clears it before and after.
    kit::ResetInput();
    EXPECT_EQ(GetAsyncKeyState(VK_F1), 0);
    kit::SetKeyDown(VK_F1, true);
    EXPECT_NE(GetAsyncKeyState(VK_F1), 0);
    EXPECT_NE(GetAsyncKeyState(VK_F1), 0) << "a held key answers at every query";
    // This press has been answered already, so its release leaves nothing waiting, unlike the tap
    // below.
    kit::SetKeyDown(VK_F1, false);
    EXPECT_EQ(GetAsyncKeyState(VK_F1), 0);
    // A tap between two queries is answered once.
    kit::SetKeyDown('Z', true);
    kit::SetKeyDown('Z', false);
    EXPECT_NE(GetAsyncKeyState('Z'), 0);
    EXPECT_EQ(GetAsyncKeyState('Z'), 0);
    kit::SetKeyDown(VK_RCONTROL, true);
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL), 0) << "either Ctrl is Ctrl";
    kit::ResetInput();
}

// A bitmap file in memory: 4 × 2 pixels, with fields that the cases spoil.
std::vector<unsigned char> Bitmap(int bits = 24, unsigned compression = 0, unsigned headerSize = 40) {
    const int width = 4, height = 2;
    // Bitmap rows are padded to 4 bytes: 4 pixels of 24 bits take (96 + 31) / 32 · 4 = 12 bytes,
    // and of 32 bits 16.
    const int row = (width * bits + 31) / 32 * 4;
    // With a 40-byte header the three colour masks follow it as 12 extra bytes and push the pixels
    // back; a longer header holds them inside.
    const unsigned masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const unsigned offset = 14 + headerSize + masks;
    std::vector<unsigned char> f(offset + row * height, 0x40);
    // Fields are stored lowest byte first, whatever the machine's own order.
    auto put32 = [&](size_t at, unsigned v) {
        for (int i = 0; i < 4; i++) f[at + i] = (v >> (8 * i)) & 0xFF;
    };
    auto put16 = [&](size_t at, unsigned v) { f[at] = v & 0xFF, f[at + 1] = (v >> 8) & 0xFF; };
    f[0] = 'B', f[1] = 'M';
    put32(2, static_cast<unsigned>(f.size()));
    put32(6, 0);
    put32(10, offset);
    put32(14, headerSize);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, bits);
    put32(30, compression);
    // Clears the rest of the header, which still holds the 0x40 of the pixels. It has to run
    // before the masks are written, as a 108-byte header contains them.
    for (size_t i = 34; i < 14 + headerSize; i++) f[i] = 0;
    if (compression == 3) {
        // Offset 54 is 14 + 40, so the masks sit at the same place whether they follow a short
        // header or lie in a long one.
        put32(54, 0x00FF0000), put32(58, 0x0000FF00), put32(62, 0x000000FF);
        // Just a header with room for it gets the alpha mask; after a 40-byte one, byte 66 is
        // already the first pixel.
        if (headerSize >= 56) put32(66, 0xFF000000);
    }
    return f;
}

std::string Write(const std::vector<unsigned char>& bytes) {
    static int n = 0;
    std::string path =
        ::testing::TempDir() + "kit_bitmap_" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".bmp";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

TEST(KitPictures, SoundBitmapsLoad) {
    // Covers 24-bit rows, masks inside a long header, masks after a short one, and 32 bits without
    // masks.
    for (auto bytes : {Bitmap(24), Bitmap(32, 3, 108), Bitmap(32, 3, 40), Bitmap(32)}) {
        HDC picture = txLoadImage(Write(bytes).c_str());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, 4);
        EXPECT_EQ(picture->height, 2);
        EXPECT_TRUE(txDeleteDC(picture));
        EXPECT_FALSE(txDeleteDC(picture)) << "a picture is released once";
    }
    EXPECT_FALSE(txDeleteDC(nullptr));
}

TEST(KitPictures, BrokenBitmapsAreRefused) {
    // Takes the file by value, so good stays intact for the next case and calls can be nested to
    // spoil two fields. The bytes replaced must lie within the file.
    auto spoil = [](std::vector<unsigned char> f, size_t at, std::vector<unsigned char> bytes) {
        for (size_t i = 0; i < bytes.size(); i++) f[at + i] = bytes[i];
        return f;
    };
    const std::vector<unsigned char> good = Bitmap(24);
    struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut short", std::vector<unsigned char>(good.begin(), good.begin() + 30)},
        {"pixels cut off", std::vector<unsigned char>(good.begin(), good.end() - 4)},
        {"not BM", spoil(good, 0, {'P', 'K'})},
        {"OS/2 header", spoil(good, 14, {12, 0, 0, 0})},
        {"odd header", spoil(good, 14, {41, 0, 0, 0})},
        {"two planes", spoil(good, 26, {2, 0})},
        {"16 bits", spoil(good, 28, {16, 0})},
        {"run-length", spoil(good, 30, {1, 0, 0, 0})},
        {"unknown compression", spoil(good, 30, {9, 0, 0, 0})},
        {"offset 0", spoil(good, 10, {0, 0, 0, 0})},
        {"offset past the end", spoil(good, 10, {0xFF, 0xFF, 0, 0})},
        {"width 0", spoil(good, 18, {0, 0, 0, 0})},
        {"negative width", spoil(good, 18, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"height INT_MIN", spoil(good, 22, {0, 0, 0, 0x80})},
        {"16384 square in a tiny file", spoil(spoil(good, 18, {0, 0x40, 0, 0}), 22, {0, 0x40, 0, 0})},
        {"huge width", spoil(good, 18, {0xFF, 0xFF, 0xFF, 0x7F})},
    };
    // The sound file is 54 + 24 = 78 bytes, so an offset of 65535 or a size of 16384 × 16384 has
    // to be refused by comparing the header with the bytes really there.
    for (const auto& c : cases) EXPECT_EQ(txLoadImage(Write(c.bytes).c_str()), nullptr) << c.what;
    EXPECT_EQ(txLoadImage("no/such/picture.bmp"), nullptr);
    EXPECT_EQ(txLoadImage(nullptr), nullptr);
}

TEST(KitPictures, TheProgramsPicturesLoadWithEitherSeparator) {
    HDC background = txLoadImage(GAS_BUILD_DIR "/Pictures\\background.bmp");
    HDC balloon = txLoadImage(GAS_BUILD_DIR "\\Pictures/r.bmp");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(background->width, 1920);
    EXPECT_EQ(background->height, 1080);
    EXPECT_EQ(balloon->width, 720);
    EXPECT_EQ(balloon->height, 1075);
    // The glow keeps its premultiplied alpha: some of it is see-through, none
    // of its colour exceeds its alpha.
    bool partial = false, premultiplied = true;
    for (std::uint32_t px : balloon->store) {
        unsigned a = px >> 24;
        partial = partial || (a > 0 && a < 255);
        // The shifts 0, 8 and 16 pick the three colour channels; with premultiplied alpha none may
        // be larger than the pixel's alpha.
        for (int s = 0; s <= 16; s += 8) premultiplied = premultiplied && ((px >> s) & 0xFF) <= a;
    }
    EXPECT_TRUE(partial);
    EXPECT_TRUE(premultiplied);
    txDeleteDC(background);
    txDeleteDC(balloon);
}

TEST(KitConsole, RowsScrollLikeAConsoleWindow) {
    kit::headless::Begin();
    txCreateWindow(200, 100);
    std::printf("one\ntwo\n");
    kit::BackendConsoleFlush();
    std::vector<std::string> rows = kit::ConsoleVisibleRows();
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], "one");
    EXPECT_EQ(rows[1], "two");
    std::printf("%s", std::string(24, '\n').c_str());
    kit::BackendConsoleFlush();
    rows = kit::ConsoleVisibleRows();
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[23], "");
    kit::headless::End();
}

}  // namespace
