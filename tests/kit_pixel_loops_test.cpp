// Every level of the kit's pixel loops that this machine runs, against the
// plain loops, bit for bit; the blend of a pixel against its formula, and the
// blend of a row against the pixel's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/core/internal.h"  // Required for: kit::BlendPixel
#include "kit/pixel_loops/pixel_loops.h"
#include "pixel_loops_cases.h"

namespace {

using kit::pixels::level_t;

TEST(KitPixelLoops, EveryLevelGivesThePlainLoopsBits) {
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
TEST(KitPixelLoops, TheWidestLevelIsUsed) {
    if (std::getenv("GAS_PIXEL_LOOPS")) GTEST_SKIP() << "a level was asked for";
    EXPECT_EQ(kit::pixels::Loops().level, kit::pixels::Levels().back());
}

TEST(KitPixelLoops, BlendPixelFollowsTheFormula) {
    // Premultiplied source: alpha 128, red 100, green 50, blue 10, over (200, 100, 0).
    const std::uint32_t src = (128u << 24) | (100u << 16) | (50u << 8) | 10u;
    const std::uint32_t dst = 0xFF000000u | (200u << 16) | (100u << 8) | 0u;
    const unsigned a = 128;
    const std::uint32_t out = kit::BlendPixel(src, dst, a);
    const double s[] = {100, 50, 10}, d[] = {200, 100, 0};
    for (int i = 0; i < 3; i++) {
        double expected = std::floor(s[i] * a / 255 + d[i] * (1 - 128.0 * a / (255 * 255)) + 0.5);
        EXPECT_EQ((out >> (16 - 8 * i)) & 0xFF, expected) << "channel " << i;
    }
    EXPECT_EQ(out >> 24, 0xFFu);
    EXPECT_EQ(kit::BlendPixel(src, dst, 0), dst);
}

// The blend, several pixels at a time, against the formula pixel by pixel:
// every source alpha, channels at and beyond it (a picture need not be
// premultiplied), destinations across the range, every constant alpha, and
// rows whose length is no multiple of the width of a step.
TEST(KitPixelLoops, BlendRowEveryWeightAndAlphaGivesThePixelFormulasBits) {
    std::vector<std::uint32_t> src, dst;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (std::uint32_t alpha = 0; alpha < 256; alpha++)
        for (int k = 0; k < 24; k++) {
            const std::uint32_t r = k < 4 ? (k & 1) * alpha : next() % 256, g = next() % (alpha + 1),
                                b = k == 5 ? 255 : next() % 256;
            src.push_back(alpha << 24 | r << 16 | g << 8 | b);
            dst.push_back(k == 6 ? 0xFFFFFFFFu : 0xFF000000u | (next() & 0xFFFFFFu));
        }
    src.push_back(0), dst.push_back(0xFF123456u);
    for (std::uint32_t a = 0; a < 256; a++) {
        std::vector<std::uint32_t> out = dst;
        kit::pixels::Loops().blend(out.data(), src.data(), static_cast<long long>(out.size()), a);
        for (std::size_t k = 0; k < out.size(); k++)
            ASSERT_EQ(out[k], kit::BlendPixel(src[k], dst[k], a))
                << std::hex << src[k] << " over " << dst[k] << std::dec << " at " << a;
    }
}

}  // namespace
