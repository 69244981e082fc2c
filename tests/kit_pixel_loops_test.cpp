// Every level of the kit's pixel loops that this machine runs, against the
// plain loops, bit for bit.
#include "kit/pixel_loops/pixel_loops.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "pixel_loops_cases.h"

namespace {

using kit::pixels::level_t;

TEST(PixelLoops, EveryLevelGivesThePlainLoopsBits) {
    const kit::pixels::loops_t* plain = kit::pixels::LoopsAt(level_t::plain);
    ASSERT_NE(plain, nullptr);
    int wide = 0;
    for (level_t level : kit::pixels::Levels()) {
        const kit::pixels::loops_t* loops = kit::pixels::LoopsAt(level);
        ASSERT_NE(loops, nullptr);
        ASSERT_EQ(loops->level, level);
        if (level == level_t::plain) continue;
        wide++;
        for (const pixel_cases::loop_case& loop : pixel_cases::kLoops)
            EXPECT_EQ(loop.compare(*plain, *loops), "") << loops->name << " " << loop.name;
    }
#if defined(__x86_64__)
    // Every x86-64 processor runs the 128-bit level, so at least that one is held.
    EXPECT_GE(wide, 1);
#endif
}

// The level in use is the widest the machine runs, unless one was asked for.
TEST(PixelLoops, TheWidestLevelIsUsed) {
    if (std::getenv("GAS_PIXEL_LOOPS")) GTEST_SKIP() << "a level was asked for";
    EXPECT_EQ(kit::pixels::Loops().level, kit::pixels::Levels().back());
}

}  // namespace
