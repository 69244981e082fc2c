// The pause in the running program: paused frames leave the simulation exactly
// where it was, a step advances one frame, F1, Escape and the cross still
// answer, and a key tapped before the pause acts after it.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "same_run.h"
#include "view/overlay.h"

namespace {

TEST(E2ePause, PausedFramesLeaveTheSimulationAsIfTheyWereNotThere) {
    // Paused from pass 20 to 29, with steps at 26 and 28 and keys held that
    // would add balls and push the partition; the run goes on from pass 30.
    // Left out, the paused passes leave steps as frames 20 and 21.
    const program_run paused = RunProgram(
        "0-3:Right 20:P 21-24:Right+PageUp 26:Period 28:Period+Home 30:P 40-45:PageUp 50:Delete 70:F2 75:F2",
        GAS_BUILD_DIR, {19, 21, 27}, 130);
    const program_run plain =
        RunProgram("0-3:Right 21:Home 32-37:PageUp 42:Delete", GAS_BUILD_DIR, {19}, 122);
    EXPECT_EQ(paused.frames, 130);  // every pass was shown
    EXPECT_EQ(paused.frame, 122);
    EXPECT_FALSE(paused.paused);
    ExpectSameState(paused, plain);

    // While paused the vessel and the table show what the last frame showed,
    // and the pause mark stands under the vessel.
    ASSERT_EQ(paused.shown.size(), 3u);
    EXPECT_TRUE(SameIn(paused.shown[0], paused.shown[1], AreaBalls));
    EXPECT_TRUE(SameIn(paused.shown[0], paused.shown[1], AreaInfo));
    EXPECT_FALSE(SameIn(paused.shown[0], paused.shown[1], kPauseMarkArea));
    EXPECT_TRUE(SameIn(paused.shown[0], plain.shown[0], kPauseMarkArea));
    // After a step the vessel shows the new frame.
    EXPECT_FALSE(SameIn(paused.shown[1], paused.shown[2], AreaBalls));
}

TEST(E2ePause, WhilePausedF1HelpsAndEscapeAndTheCrossEnd) {
    program_run run = RunProgram("5:P 8-9:F1 12:Escape");
    EXPECT_EQ(run.frames, 12);
    EXPECT_EQ(run.frame, 5);
    EXPECT_TRUE(run.paused);
    ASSERT_GE(run.console.size(), 10u);
    // F1 held in pass 8 is read by the help step of pass 7, whose text pass 8 shows.
    EXPECT_TRUE(Blank(run.console[7]));
    bool help = false;
    for (const std::string& row : run.console[8]) help = help || row.find("Справка") != std::string::npos;
    EXPECT_TRUE(help);

    run = RunProgram("5:P 9:left@1907,12");
    EXPECT_EQ(run.frames, 9);
    EXPECT_EQ(run.frame, 5);
}

// A key tapped just before P keeps its press through the pause: O tapped,
// then a pause of ten passes, then Up places ball 400 in the upper
// compartment, as without the pause; a key pressed during the pause does not act.
TEST(E2ePause, AKeyTappedBeforeAPauseActsAfterIt) {
    const program_run paused = RunProgram("5:O 10:P 12:L 20:P 30:Up", GAS_BUILD_DIR, {}, 40);
    const program_run plain = RunProgram("5:O 20:Up", GAS_BUILD_DIR, {}, 30);
    EXPECT_EQ(paused.frame, 30);
    ExpectSameState(paused, plain);
    ASSERT_EQ(paused.count, 401);
    EXPECT_FALSE(paused.balls[400].side) << "ball 400 is not in the upper compartment";
}

}  // namespace
