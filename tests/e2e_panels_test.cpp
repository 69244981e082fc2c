// The two panels in the running program: what Delete does to the history and
// the table, and the graph moving on only when a sample is taken.
#include <gtest/gtest.h>

#include "program_run.h"
#include "same_run.h"
#include "view/graph.h"
#include "view/information.h"

namespace {

// Delete clears the history, and with it the table's temperatures and
// pressures; the counts stay, in the table and on screen.
TEST(E2ePanels, DeleteClearsTheHistoryWhileTheCountsStay) {
    program_run run = RunProgram("45:Delete", GAS_BUILD_DIR, {44, 45}, 46);
    for (const auto& row : run.history)
        for (double v : row) EXPECT_EQ(v, 0);
    EXPECT_GT(run.stats[6], 0) << "the counts stay";
    char texts[16][200];
    InformationTexts(run.stats, run.history, texts);
    for (int k : {9, 10, 11, 13, 14, 15}) EXPECT_STREQ(texts[k], "0") << "cell " << k;
    EXPECT_STREQ(texts[7], "400");
    ASSERT_EQ(run.shown.size(), 2u);
    // On screen: the count cells stay as they were, the temperature cells change.
    EXPECT_TRUE(SameIn(run.shown[0], run.shown[1], GridCell(AreaInfo, 4, 4, 5)));
    EXPECT_TRUE(SameIn(run.shown[0], run.shown[1], GridCell(AreaInfo, 4, 4, 7)));
    EXPECT_FALSE(SameIn(run.shown[0], run.shown[1], GridCell(AreaInfo, 4, 4, 9)));
    EXPECT_FALSE(SameIn(run.shown[0], run.shown[1], GridCell(AreaInfo, 4, 4, 11)));
}

TEST(E2ePanels, GraphMovesOneStepPerSample) {
    program_run at31 = RunProgram("", GAS_BUILD_DIR, {30, 31, 32}, 33);
    program_run at61 = RunProgram("", GAS_BUILD_DIR, {}, 61);
    // The sample of frame 60 pushed frame 30's down one row.
    for (int c = 0; c < 4; c++) {
        EXPECT_EQ(at61.history[1][c], at31.history[0][c]) << c;
        EXPECT_EQ(at61.history[2][c], at31.history[1][c]) << c;
    }
    ASSERT_EQ(at31.shown.size(), 3u);
    // Frame 30's sample shows from frame 31 on; frame 32 takes none.
    EXPECT_FALSE(SameIn(at31.shown[0], at31.shown[1], AreaGraph));
    EXPECT_TRUE(SameIn(at31.shown[1], at31.shown[2], AreaGraph));
}

}  // namespace
