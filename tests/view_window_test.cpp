// The window, the background and the close cross with the error box.
#include "view/window.h"

#include <gtest/gtest.h>

#include <string>

#include "canvas_fixture.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"
#include "utf8.h"
#include "view/cross.h"

namespace {

// The window as the program opens it, on a headless canvas.
class Screen : public HeadlessCanvas {
protected:
    HWND Open() override { return CreateMyWindow(Window); }
    void TearDown() override {
        _txExit = false;
        HeadlessCanvas::TearDown();
    }
};

TEST_F(Screen, WindowIsBorderlessAndCoversTheScreen) {
    int w, h;
    EXPECT_TRUE(kit::headless::WindowBorderless(w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(_txWindowStyle, 0x80080000u);
    EXPECT_FALSE(_txConsole_IsBlinking);
}

TEST_F(Screen, HeatZeroShowsTheBackgroundAloneAndCopiesLeaveThePicturesAlive) {
    pictures_t pictures;
    pictures.background = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
    pictures.balloon = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    ASSERT_NE(pictures.background, nullptr);
    for (int i = 0; i < 3; i++) DrawBackground(pictures, 0);
    bool same = true;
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
    EXPECT_GT(changed, 1000);
    EXPECT_TRUE(txDeleteDC(pictures.background));
    EXPECT_TRUE(txDeleteDC(pictures.balloon));
}

TEST_F(Screen, NoBackgroundMeansABlackCanvasEvenWithTheBalloon) {
    txSetFillColor(0x00FF00);
    txClear();
    pictures_t pictures;
    pictures.balloon = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    DrawBackground(pictures, 1);
    EXPECT_EQ(At(100, 300), 0xFF000000u);
    EXPECT_EQ(At(1900, 1000), 0xFF000000u);
    txDeleteDC(pictures.balloon);
}

TEST_F(Screen, PicturesAreReleasedOnceWhenTheProgramEnds) {
    {
        pictures_t pictures;
        pictures.background = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
        pictures.balloon = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
        _txExit = true;
        DrawBackground(pictures, 0.5);  // its copy releases the pair
        DrawBackground(pictures, 0.5);  // draws nothing of the released pair
    }
    std::vector<std::string> released = kit::ReleasedPictures();
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0], GAS_BUILD_DIR "/Pictures/background.bmp");
    EXPECT_EQ(released[1], GAS_BUILD_DIR "/Pictures/r.bmp");
}

TEST_F(Screen, CrossIsRedInTheTopRightCorner) {
    EXPECT_TRUE(Krest(Window));
    EXPECT_EQ(At(1907, 12), kit::Pixel(0x0000FF)) << "the cross's middle";
    EXPECT_EQ(At(1895, 12), kit::Pixel(0x0000FF)) << "the box's left side";
    EXPECT_EQ(At(1900, 12), 0xFF000000u);
}

TEST_F(Screen, CrossHitBoxAndButtons) {
    const int X = 1920;
    struct {
        int x, y;
        unsigned buttons;
        bool goesOn;
    } cases[] = {
        {X - 25, 0, MK_LBUTTON, false},
        {X, 25, MK_LBUTTON, false},
        {X - 12, 12, MK_LBUTTON, false},
        {X - 26, 10, MK_LBUTTON, true},
        {X - 10, 26, MK_LBUTTON, true},
        {X - 12, 12, MK_LBUTTON | MK_RBUTTON, true},
        {X - 12, 12, MK_LBUTTON | MK_SHIFT, true},
        {X - 12, 12, MK_LBUTTON | MK_CONTROL, true},
        {X - 12, 12, MK_RBUTTON, true},
        {X - 12, 12, 0, true},
    };
    for (const auto& c : cases) {
        txSetFillColor(0x00FF00);
        txClear();
        kit::SetMouse(c.x, c.y, c.buttons);
        EXPECT_EQ(Krest(Window), c.goesOn) << c.x << "," << c.y << " buttons " << c.buttons;
        EXPECT_EQ(At(500, 500), c.goesOn ? kit::Pixel(0x00FF00) : 0xFF000000u)
            << "black after a closing click";
    }
}

TEST_F(Screen, ErrorBoxTextAndExitFlag) {
    AllGoneBad("фон не найден", false);
    EXPECT_FALSE(_txExit);
    AllGoneBad("x", true);
    EXPECT_TRUE(_txExit);
    std::vector<kit::headless::message_t> boxes = kit::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, Utf8(u8"Системная ошибка (фон не найден). Приносим извинения за внезапное "
                                  u8"завершение программы"));
    EXPECT_EQ(boxes[0].caption, "Windows");
}

TEST_F(Screen, ErrorBoxCutsATooLongReason) {
    const std::string reason(300, 'r');
    AllGoneBad(reason.c_str(), false);
    std::vector<kit::headless::message_t> boxes = kit::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // 199 bytes fit with the zero: the text's own before the reason, then as much of the reason as fits.
    const std::string text = boxes[0].text;
    const std::string before = Utf8(u8"Системная ошибка (");
    EXPECT_EQ(text.size(), 199u);
    EXPECT_EQ(text.substr(0, before.size()), before);
    EXPECT_EQ(text.substr(before.size()), std::string(199 - before.size(), 'r'));
}

}  // namespace
