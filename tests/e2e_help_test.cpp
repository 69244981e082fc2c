// The help in the running program: shown while F1 is held, scrolled away after.
#include <gtest/gtest.h>

#include <string>

#include "help_text.h"
#include "program_run.h"

namespace {

TEST(E2eHelp, ShowsWhileF1IsHeldAndScrollsAway) {
    // A frame's keys come while the frame before it waits, after its help
    // step: F1 held in frames 2 and 3 is read by the help steps of frames 1
    // and 2, whose text frames 2 and 3 show.
    program_run run = RunProgram("2-3:F1 6:Escape", GAS_BUILD_DIR, {2, 3});
    ASSERT_EQ(run.console.size(), 6u);
    EXPECT_TRUE(Blank(run.console[0]));
    EXPECT_TRUE(Blank(run.console[1]));
    for (int shown : {2, 3}) {
        std::string visible;
        for (const std::string& row : run.console[shown]) visible += row + "\n";
        EXPECT_EQ(visible.substr(0, kHelpUtf8.size() - 4), kHelpUtf8.substr(0, kHelpUtf8.size() - 4))
            << "frame " << shown;
    }
    EXPECT_TRUE(Blank(run.console[4]));
    EXPECT_TRUE(Blank(run.console[5]));
    // The text is drawn over the frame: light pixels where the first row stands.
    int light = 0;
    for (int y = 8; y < 30; y++)
        for (int x = 8; x < 100; x++) light += (run.shown[0][y * 1920 + x] & 0xFF) > 0xC0;
    EXPECT_GT(light, 20);
}

}  // namespace
