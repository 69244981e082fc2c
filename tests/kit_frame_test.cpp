// A frame's pixels: frames and backdrops that copy back only the tiles drawn
// on equal frames made whole, and the few rectangles the page puts of a
// frame's changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "canvas_fixture.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"

namespace {

// A headless canvas of 200 × 100 for the duration of a test.
class KitFrame : public HeadlessCanvas {
protected:
    KitFrame() : HeadlessCanvas(200, 100) {}
};

// Whether every pixel in which frame `now` differs from the frame before lies
// in one of `boxes`.
bool BoxesHoldEveryDifference(const std::vector<kit::frame_box>& boxes,
                              const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now,
                              int width) {
    for (std::size_t i = 0; i < now.size(); i++) {
        if (now[i] == before[i]) continue;
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        auto holds = [&](const kit::frame_box& b) { return b.x0 <= x && x < b.x1 && b.y0 <= y && y < b.y1; };
        if (std::none_of(boxes.begin(), boxes.end(), holds)) return false;
    }
    return true;
}

// The same for the rectangles that the page puts: the changes the frame
// reports, gathered as the page gathers them.
bool PutCoversChanges(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now,
                      int width) {
    std::vector<kit::frame_box> parts;
    kit::CoverBoxes(kit::headless::LastChanges(), 1024, parts);
    return BoxesHoldEveryDifference(parts, before, now, width);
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

// Frames and backdrops copy back only the tiles drawn on: each kind of drawing
// between two backdrops, shown and then gone again, gives the frames that
// copying everything gives.
TEST_F(KitFrame, FramesOfWhatChangedEqualWholeFrames) {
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
TEST_F(KitFrame, FramesWithoutTheBackdropBetweenOnesWithItEqualWholeFrames) {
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

// A frame that draws what the one before drew, in the same order over the
// same backdrop, reports no change, however much it drew; one that differs
// anywhere, even by what lies under the same drawing, or by a ball (which
// never says what it wrote) drawn or gone, reports every pixel that differs.
TEST_F(KitFrame, AFrameDrawnAsTheOneBeforeReportsNoChange) {
    HDC under = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
    ASSERT_NE(under, nullptr);
    struct drawing_t {
        COLORREF text = 0xFFFFFF;
        int textLeft = 100;
        bool ball = false;       // a disc under the text
        bool lineAfter = false;  // the line drawn over the text rather than under it
        bool block = false;      // a block of a picture, which says nothing of what it wrote
        bool backdrop = true;
        COLORREF fill = 0x404040;  // the rectangle's
    };
    const std::string scrolled(25, '\n');  // the console's rows all empty again
    const struct {
        const char* what;
        drawing_t drawing;
        bool changes;
        const char* printed = nullptr;  // printed before the frame, into the console over it
    } frames[] = {
        {"the first", {}, true},
        // The fresh canvas held what no record says: its first frame is shown whole again.
        {"the same", {}, true},
        {"the same again", {}, false},
        {"the text in another colour", {0x00FFFF}, true},
        {"the same", {0x00FFFF}, false},
        {"a ball under the text", {0x00FFFF, 100, true}, true},
        {"the ball again", {0x00FFFF, 100, true}, true},
        {"the ball gone", {0x00FFFF}, true},
        {"the same", {0x00FFFF}, false},
        {"the text a pixel to the right", {0x00FFFF, 101}, true},
        {"the line over the text", {0x00FFFF, 101, false, true}, true},
        {"the same", {0x00FFFF, 101, false, true}, false},
        {"a block of a picture", {0x00FFFF, 101, false, true, true}, true},
        {"the block gone", {0x00FFFF, 101, false, true}, true},
        {"the same", {0x00FFFF, 101, false, true}, false},
        {"the same without laying the backdrop", {0x00FFFF, 101, false, true, false, false}, true},
        {"the backdrop again", {0x00FFFF, 101, false, true}, true},
        {"the same", {0x00FFFF, 101, false, true}, false},
        // The console draws over the frame, which then holds what no record says.
        {"a line in the console", {0x00FFFF, 101, false, true}, true, "console\n"},
        {"the same under the console", {0x00FFFF, 101, false, true}, true},
        {"the console empty again", {0x00FFFF, 101, false, true}, true, scrolled.c_str()},
        {"the same", {0x00FFFF, 101, false, true}, false},
        {"the rectangle filled in another colour", {0x00FFFF, 101, false, true, false, true, 0x406040}, true},
        {"the same", {0x00FFFF, 101, false, true, false, true, 0x406040}, false},
    };
    _txConsole_IsBlinking = false;
    HDC glow = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    ASSERT_NE(glow, nullptr);
    // The frames, with what each one reports checked where the marks are
    // trusted; the frames made whole after them must be the same.
    auto run = [&](bool trust) {
        kit::TrustMarks(trust);
        std::printf("%s", scrolled.c_str());  // each run's console starts alike
        std::vector<std::vector<std::uint32_t>> shown;
        kit::headless::OnFrame(
            [&](int, const std::vector<std::uint32_t>& pixels, int, int) { shown.push_back(pixels); });
        txSleep(0);
        for (const auto& f : frames) {
            const drawing_t& d = f.drawing;
            if (d.backdrop) txBitBlt(txDC(), 0, 0, 200, 100, under, 0, 0);
            if (d.ball) {
                const tx_disc disc = {d.textLeft + 4.0, 52, d.textLeft + 20.0, 68, 0x00FF00};
                txDiscs(&disc, 1);
            }
            auto line = [] {
                txSetColor(0xFF00FF, 3);
                txLine(90, 60, 190, 70);
            };
            if (!d.lineAfter) line();
            txSetColor(d.text);
            txSelectFont("Arial", 20);
            txDrawText(d.textLeft, 50, d.textLeft + 90, 80, "Text");
            txSetColor(0x0000FF, 1);
            txSetFillColor(d.fill);
            txRectangle(10, 10, 60, 40);
            if (d.lineAfter) line();
            if (d.block) txBitBlt(txDC(), 20, 20, 30, 30, glow, 300, 300);
            if (f.printed) std::printf("%s", f.printed);
            txSleep(0);
            if (!trust) continue;
            const std::vector<std::uint32_t>& before = shown[shown.size() - 2];
            EXPECT_TRUE(BoxesHoldEveryDifference(kit::headless::LastChanges(), before, shown.back(), 200))
                << f.what << ": a change not reported";
            EXPECT_EQ(!kit::headless::LastChanges().empty(), f.changes) << f.what;
        }
        kit::TrustMarks(true);
        return shown;
    };
    const auto parts = run(true);
    const auto whole = run(false);
    ASSERT_EQ(parts.size(), std::size(frames) + 1);
    ASSERT_EQ(whole.size(), parts.size());
    for (std::size_t k = 1; k < parts.size(); k++)
        EXPECT_TRUE(parts[k] == whole[k]) << frames[k - 1].what << ": not the frame made whole";
    _txConsole_IsBlinking = true;
    txDeleteDC(under);
    txDeleteDC(glow);
}

// The page puts a frame's changes as a few rectangles: boxes that meet or
// nearly meet become one, boxes far apart stay apart, and each box lies in one.
TEST_F(KitFrame, CoverBoxesJoinsOnlyWhatWastesLittle) {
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

}  // namespace
