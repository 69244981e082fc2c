// The analysis in the running program: F2 draws it over the graph panel only,
// and the simulation runs on as without it.
#include <gtest/gtest.h>

#include "program_run.h"
#include "same_run.h"
#include "view/overlay.h"

namespace {

TEST(E2eAnalysis, CoversOnlyTheGraphPanelAndGoesWithF2) {
    const program_run with = RunProgram("0-2:Right 40:F2 45:F2", GAS_BUILD_DIR, {39, 40, 44, 45}, 46);
    const program_run without = RunProgram("0-2:Right", GAS_BUILD_DIR, {39, 40, 44, 45}, 46);
    ExpectSameState(with, without);
    ASSERT_EQ(with.shown.size(), 4u);
    ASSERT_EQ(without.shown.size(), 4u);
    EXPECT_EQ(with.shown[0], without.shown[0]);
    for (int k : {1, 2}) {
        EXPECT_FALSE(SameIn(with.shown[k], without.shown[k], AreaGraph)) << k;
        EXPECT_TRUE(SameOutside(with.shown[k], without.shown[k], kOverlayPlate)) << k;
    }
    // The plate's own colour, where nothing is written on it.
    EXPECT_EQ(with.shown[1][1020 * 1920 + 1815], 0xFF121C2Au);
    EXPECT_NE(without.shown[1][1020 * 1920 + 1815], 0xFF121C2Au);
    EXPECT_EQ(with.shown[3], without.shown[3]);
}

}  // namespace
