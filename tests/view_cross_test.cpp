// The close cross and the error box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "program_window.h"
#include "utf8.h"
#include "view/cross.h"

namespace {

// Drives the close cross and the error box directly and reads back what the headless backend kept
// of them. Krest draws the cross, looks at the mouse state given through kit::SetMouse and answers
// whether the program goes on. AllGoneBad puts up a message box, which MessageBoxes() then lists,
// and its second argument decides whether _txExit is raised.
class ViewCross : public ProgramWindowCanvas {};

TEST_F(ViewCross, IsRedInTheTopRightCorner) {
    EXPECT_TRUE(Krest(Window));
    EXPECT_EQ(At(1907, 12), kit::Pixel(0x0000FF)) << "the cross's middle";
    EXPECT_EQ(At(1895, 12), kit::Pixel(0x0000FF)) << "the box's left side";
    EXPECT_EQ(At(1900, 12), 0xFF000000u);
}

TEST_F(ViewCross, HitBoxAndButtons) {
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
    // The left button closes only when it is down alone, and the hit box includes its edges: a
    // click at x = 1895 closes, one at 1894 does not. A closing click leaves the canvas black, so
    // each case refills it with green first.
    for (const auto& c : cases) {
        txSetFillColor(0x00FF00);
        txClear();
        kit::SetMouse(c.x, c.y, c.buttons);
        EXPECT_EQ(Krest(Window), c.goesOn) << c.x << "," << c.y << " buttons " << c.buttons;
        EXPECT_EQ(At(500, 500), c.goesOn ? kit::Pixel(0x00FF00) : 0xFF000000u)
            << "black after a closing click";
    }
}

TEST_F(ViewCross, ErrorBoxTextAndExitFlag) {
    // The call that must leave the flag alone comes first: once _txExit is up, it could no longer
    // show that.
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

TEST_F(ViewCross, ErrorBoxCutsATooLongReason) {
    const std::string reason(300, 'r');
    AllGoneBad(reason.c_str(), false);
    std::vector<kit::headless::message_t> boxes = kit::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // 199 bytes fit with the zero: the text's own before the reason, then as much of the reason as fits.
    const std::string text = boxes[0].text;
    // This opening takes 33 bytes: 15 Cyrillic letters of two bytes each, two spaces and a
    // bracket. So 199 - 33 = 166 of the 300 letters fit, and the message's closing words are
    // dropped.
    const std::string before = Utf8(u8"Системная ошибка (");
    EXPECT_EQ(text.size(), 199u);
    EXPECT_EQ(text.substr(0, before.size()), before);
    EXPECT_EQ(text.substr(before.size()), std::string(199 - before.size(), 'r'));
}

}  // namespace
