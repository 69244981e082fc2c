// The recorder's quick click, through the real frame loop.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

// The recorder's click, through the real frame loop: the frame it is
// delivered before sees it, whichever part of the program asks.
TEST(E2eClick, BetweenFramesIsSeenByTheFrameAfterIt) {
    struct {
        const char* script;
        int frames;  // frames shown when the program ended (or was stopped)
    } ends[] = {
        {"5:click@1907,12", 5},           // on the cross
        {"0:click@1907,12", 0},           // before the first frame
        {"5:click@1894,12 7:Escape", 7},  // beside it
        {"5:Shift+click@1907,12 7:Escape", 7},
    };
    for (const auto& c : ends) EXPECT_EQ(RunProgram(c.script).frames, c.frames) << c.script;

    // In the vessel: the new balls go to the clicked compartment, exactly as
    // with the button held through that frame, and only in that frame.
    program_run held = RunProgram("1:left@300,800+Right 2:Right", GAS_BUILD_DIR, {}, 3);
    program_run clicked = RunProgram("1:click@300,800+Right 2:Right", GAS_BUILD_DIR, {}, 3);
    program_run none = RunProgram("1-2:Right", GAS_BUILD_DIR, {}, 3);
    ASSERT_EQ(clicked.count, 800);
    ASSERT_EQ(held.balls.size(), clicked.balls.size());
    for (size_t i = 0; i < clicked.balls.size(); i++) {
        EXPECT_EQ(clicked.balls[i].pos.x, held.balls[i].pos.x) << i;
        EXPECT_EQ(clicked.balls[i].pos.y, held.balls[i].pos.y) << i;
        EXPECT_EQ(clicked.balls[i].side, held.balls[i].side) << i;
    }
    int lower = 0, lowerWithout = 0;
    for (int i = 400; i < 600; i++) {
        lower += clicked.balls[i].side;
        lowerWithout += none.balls[i].side;
    }
    EXPECT_EQ(lower, 200);
    EXPECT_LT(lowerWithout, 200) << "without the click some new balls go up";
}

}  // namespace
