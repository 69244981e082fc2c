// The kit's shapes on a canvas: rounding, ellipses, rectangles and lines,
// the clip, and pictures copied and blended over whatever lies beneath.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "canvas_fixture.h"
#include "kit/core/internal.h"

namespace {

// A headless canvas of 200 × 100 for the duration of a test.
class KitShapes : public HeadlessCanvas {
protected:
    KitShapes() : HeadlessCanvas(200, 100) {}
};

constexpr std::uint32_t kBlack = 0xFF000000;

TEST_F(KitShapes, RoundHalvesGoUp) {
    struct {
        double v;
        long long r;
    } cases[] = {{-2.5, -2},   {-2.6, -3},     {2.5, 3}, {0.49999, 0},
                 {100.4, 100}, {1366.5, 1367}, {NAN, 0}, {1e300, 1000000000000000}};
    for (const auto& c : cases) EXPECT_EQ(kit::Round(c.v), c.r) << c.v;
}

// An ellipse box: the pixels x0..x1-1 and y0..y1-1 are its extent.
TEST_F(KitShapes, EllipseFillsItsRoundedBox) {
    struct {
        double cx, cy, r;
        int x0, y0, x1, y1;
    } cases[] = {
        {100.4, 50.6, 7, 93, 44, 107, 58},  // halves of the sums round up
        {50.5, 60.5, 5, 46, 56, 56, 66},
    };
    for (const auto& c : cases) {
        txSetFillColor(0x000000);
        txClear();
        txSetColor(0x00FF00, 1);
        txSetFillColor(0x00FF00);
        txEllipse(c.cx - c.r, c.cy - c.r, c.cx + c.r, c.cy + c.r);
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

TEST_F(KitShapes, EllipseOutlineInItsPenAroundTheFill) {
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
TEST_F(KitShapes, DiscsDrawWhatEachBallsThreeCallsDraw) {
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

TEST_F(KitShapes, RectangleRoundsMinusTwoAndAHalfUp) {
    txSetColor(TX_TRANSPARENT);
    txSetFillColor(0x0000FF);
    txRectangle(-2.5, -2.5, 1.5, 1.5);  // pixels -2..1: on the canvas 0 and 1
    EXPECT_EQ(At(1, 1), kit::Pixel(0x0000FF));
    EXPECT_EQ(At(2, 1), kBlack);
    EXPECT_EQ(At(1, 2), kBlack);
}

TEST_F(KitShapes, TransparentFillDrawsOnlyTheOutline) {
    txSetColor(0xFFFFFF, 2);
    txSetFillColor(TX_TRANSPARENT);
    txRectangle(10, 10, 50, 40);
    EXPECT_EQ(At(10, 20), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(11, 20), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(12, 20), kBlack);
    EXPECT_EQ(At(30, 25), kBlack);
    EXPECT_EQ(At(49, 20), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(50, 20), kBlack);
}

TEST_F(KitShapes, DrawingOutsideIsClipped) {
    txSetColor(0x00FF00, 3);
    txSetFillColor(0x00FF00);
    EXPECT_TRUE(txEllipse(-1e12, -1e12, 1e12, 1e12));
    EXPECT_TRUE(txRectangle(150, 50, 5000, 5000));
    EXPECT_TRUE(txLine(-1e9, 50, 1e9, 50));
    EXPECT_TRUE(txLine(0, -1e9, 199, 1e9));
    EXPECT_FALSE(txEllipse(NAN, 0, 10, 10));
    EXPECT_EQ(At(199, 99), kit::Pixel(0x00FF00));
}

TEST_F(KitShapes, ThinLineLeavesOutItsLastPoint) {
    txSetColor(0xFFFFFF, 1);
    txLine(10, 5, 20, 5);
    EXPECT_EQ(At(10, 5), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(19, 5), kit::Pixel(0xFFFFFF));
    EXPECT_EQ(At(20, 5), kBlack);
}

TEST_F(KitShapes, BlocksAreCutToBothSurfaces) {
    HDC picture = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    ASSERT_NE(picture, nullptr);
    const std::uint32_t corner = picture->pixels[1 * picture->stride + 1];
    EXPECT_TRUE(txBitBlt(txDC(), -1, -1, 5000, 5000, picture, 0, 0));
    EXPECT_EQ(At(0, 0), corner);
    EXPECT_TRUE(txBitBlt(txDC(), 190, 95, 50, 50, picture, 715, 1070));
    EXPECT_EQ(At(194, 99), picture->pixels[1074 * picture->stride + 719]);
    EXPECT_TRUE(txAlphaBlend(txDC(), 5000, -5000, 10, 10, picture, 0, 0, 1));
    txDeleteDC(picture);
    EXPECT_FALSE(txBitBlt(txDC(), 0, 0, 10, 10, picture)) << "a released picture is not drawn";
}

TEST_F(KitShapes, RepeatedBlendsFollowTheFormulaOverWhateverLiesBeneath) {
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
TEST_F(KitShapes, BlendOverACopiedPictureSeesWhatWasDrawnAfterTheCopy) {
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

TEST_F(KitShapes, ConstantAlphaFromHeat) {
    struct {
        double heat;
        unsigned a;
    } cases[] = {{0, 0}, {0.2, 51}, {0.25, 64}, {0.5, 128}, {1, 255}, {1.0000001, 255}, {-0.1, 0}, {NAN, 0}};
    for (const auto& c : cases) EXPECT_EQ(kit::ConstantAlpha(c.heat), c.a) << c.heat;
}

}  // namespace
