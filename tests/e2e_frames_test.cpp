// Frames made from what changed in the running program equal frames made whole.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"

namespace {

TEST(E2eFrames, MadeFromWhatChangedEqualFramesMadeWhole) {
    // Frames copy only the tiles drawn on since the frame before, and the
    // backdrop only the tiles drawn on since it was laid: every kind of drawing
    // the program does, and the keys that change what it draws, against the
    // same run made whole.
    const std::string script =
        "12-14:Z 16:F1 22-25:Space 28:F2 32:P 34:Period 36:P 39:F2 44:Delete 48-50:Ctrl 54:click@300,300 "
        "56:click@300,700 58-60:O 62-64:L 66-68:Home 70-72:Left 74-76:Z 78-90:Right 92-96:Down 98:Escape";
    kit::TrustMarks(false);
    program_run whole = RunProgram(script, GAS_BUILD_DIR, {}, kFramesWithoutEnd, true);
    kit::TrustMarks(true);
    program_run parts = RunProgram(script, GAS_BUILD_DIR, {}, kFramesWithoutEnd, true);
    ASSERT_EQ(whole.hashes.size(), 98u);
    ASSERT_EQ(parts.hashes.size(), whole.hashes.size());
    for (size_t k = 0; k < whole.hashes.size(); k++)
        EXPECT_EQ(parts.hashes[k], whole.hashes[k]) << "frame " << k;
    EXPECT_EQ(parts.canvas, whole.canvas);
}

}  // namespace
