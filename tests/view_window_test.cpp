// The window and the background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "program_window.h"
#include "view/window.h"

namespace {

// Draws on a headless canvas and reads the result back, as pixels, as window state or as the list
// of released pictures. The picture tests load BMP files from the build folder, pass them to
// DrawBackground at a chosen heat and compare the canvas with what was loaded. While the program
// runs, the pictures must outlive each draw; once _txExit is set, drawing releases them.
class ViewWindow : public ProgramWindowCanvas {};

TEST_F(ViewWindow, WindowIsBorderlessAndCoversTheScreen) {
    int w, h;
    EXPECT_TRUE(kit::headless::WindowBorderless(w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(_txWindowStyle, 0x80080000u);
    EXPECT_FALSE(_txConsole_IsBlinking);
}

TEST_F(ViewWindow, HeatZeroShowsTheBackgroundAloneAndCopiesLeaveThePicturesAlive) {
    pictures_t pictures;
    pictures.background = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
    pictures.balloon = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    ASSERT_NE(pictures.background, nullptr);
    // Repeated draws would expose a picture released by an earlier one.
    for (int i = 0; i < 3; i++) DrawBackground(pictures, 0);
    bool same = true;
    // Samples a grid; pixels lie row by row, so x 5, y 7 is index 7 * 1920 + 5 = 13445.
    for (int y = 0; y < 1080; y += 7)
        for (int x = 0; x < 1920; x += 5)
            same = same && At(x, y) == pictures.background->pixels[y * 1920 + x];
    EXPECT_TRUE(same);
    EXPECT_TRUE(kit::ReleasedPictures().empty());
    // At full heat the glow changes the vessel's surroundings.
    DrawBackground(pictures, 1);
    int changed = 0;
    for (int y = 0; y < 1075; y += 5)
        for (int x = 0; x < 720; x += 5) changed += At(x, y) != pictures.background->pixels[y * 1920 + x];
    // The grid has 215 * 144 = 30960 points, so about one in thirty must differ.
    EXPECT_GT(changed, 1000);
    EXPECT_TRUE(txDeleteDC(pictures.background));
    EXPECT_TRUE(txDeleteDC(pictures.balloon));
}

TEST_F(ViewWindow, NoBackgroundMeansABlackCanvasEvenWithTheBalloon) {
    // Clearing to green first means that black below can only come from DrawBackground.
    txSetFillColor(0x00FF00);
    txClear();
    pictures_t pictures;
    pictures.balloon = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    DrawBackground(pictures, 1);
    EXPECT_EQ(At(100, 300), 0xFF000000u);
    EXPECT_EQ(At(1900, 1000), 0xFF000000u);
    txDeleteDC(pictures.balloon);
}

TEST_F(ViewWindow, PicturesAreReleasedOnceWhenTheProgramEnds) {
    {
        pictures_t pictures;
        pictures.background = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
        pictures.balloon = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
        _txExit = true;
        DrawBackground(pictures, 0.5);  // its copy releases the pair
        DrawBackground(pictures, 0.5);  // draws nothing of the released pair
    }
    std::vector<std::string> released = kit::ReleasedPictures();
    // Two draws but two entries: the second draw must not release the pair again.
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0], GAS_BUILD_DIR "/Pictures/background.bmp");
    EXPECT_EQ(released[1], GAS_BUILD_DIR "/Pictures/r.bmp");
}

}  // namespace
