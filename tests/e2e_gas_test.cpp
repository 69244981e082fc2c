// The gas in the whole frame loop, on the headless backend: the controls, the
// samples, and a state that stays sound and repeats exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "program_run.h"
#include "tools/scenes.h"

namespace {

// Folds every check into one flag: the partition, the heat, the statistics, the whole history and
// each ball's position and velocity. The busy run needs it beside its bitwise comparison, since
// two runs that reach the same NaN bits would compare equal there.
bool AllFinite(const program_run& run) {
    bool ok = std::isfinite(run.partition.yc) && std::isfinite(run.partition.vy) && std::isfinite(run.heat);
    for (double v : run.stats) ok = ok && std::isfinite(v);
    for (const auto& row : run.history)
        for (double v : row) ok = ok && std::isfinite(v);
    for (const ball_t& b : run.balls)
        ok = ok && std::isfinite(b.pos.x) && std::isfinite(b.pos.y) && std::isfinite(b.v.x) &&
             std::isfinite(b.v.y);
    return ok;
}

// The last keys fall in frame 110, so a run of 120 frames ends with nine frames without keys.
const char* kBusyScript =
    "0-20:Right 25:Up+Down 30-40:PageUp 45:Home 50:End 55-60:PageDown 62:Insert 70-75:Ctrl "
    "80-82:Space 85:Z 90:Delete 95-96:Left 100:left@300,800+Right 105:O+Right 110:L+Up";

TEST(E2eGas, BusyRunStaysSoundAndRepeatsExactly) {
    program_run first = RunProgram(kBusyScript, GAS_BUILD_DIR, {}, 120);
    program_run second = RunProgram(kBusyScript, GAS_BUILD_DIR, {}, 120);
    // The script never presses P; paused frames would leave this counter behind the frames run.
    EXPECT_EQ(first.frame, 120);
    EXPECT_GE(first.count, 0);
    EXPECT_LE(first.count, 10000);
    EXPECT_EQ(first.capacity, 10000);
    // The limits lie 25 pixels inside the vessel's ends: 140 + 25 = 165 and 893 - 25 = 868.
    EXPECT_GE(first.partition.yc, 165);
    EXPECT_LE(first.partition.yc, 868);
    EXPECT_GE(first.heat, 0);
    EXPECT_LE(first.heat, 1);
    EXPECT_TRUE(AllFinite(first));
    // Must stop the test on a mismatch, because the loop below indexes both runs by the first
    // one's count.
    ASSERT_EQ(first.count, second.count);
    // Compares position and velocity by their bits, so even 0.0 against -0.0 counts as a
    // difference. Going field by field keeps padding bytes out of the result.
    auto same = [](const ball_t& a, const ball_t& b) {
        return std::memcmp(&a.pos, &b.pos, sizeof a.pos) == 0 && std::memcmp(&a.v, &b.v, sizeof a.v) == 0 &&
               a.color == b.color && a.r == b.r && a.m == b.m && a.side == b.side;
    };
    for (int i = 0; i < first.count; i++) ASSERT_TRUE(same(first.balls[i], second.balls[i])) << i;
    EXPECT_EQ(std::memcmp(first.history, second.history, sizeof first.history), 0);
    EXPECT_EQ(first.heat, second.heat);
}

// Each run starts from 400 balls; Up and Down change that by 1, Right and Left by 200. So Up+Right
// gives 400 + 1 + 200 = 601, 61 frames of Right would give 12600 but stop at 10000, and a third
// Left finds 0 and leaves 0.
TEST(E2eGas, PopulationKeysInTheLoop) {
    struct {
        const char* script;
        int frames;
        int count;
    } cases[] = {
        {"0:Up+Right", 1, 601},         {"0-60:Right", 61, 10000}, {"0:Left", 1, 200},
        {"0:Left 1:Left 2:Left", 3, 0}, {"0:Up+Down", 1, 400},
    };
    for (const auto& c : cases) {
        program_run run = RunProgram(c.script, GAS_BUILD_DIR, {}, c.frames);
        EXPECT_EQ(run.count, c.count) << c.script;
        EXPECT_EQ(run.stats[6] + run.stats[7], c.count) << c.script;
    }
}

TEST(E2eGas, ClickInTheLowerCompartmentPlacesNewBallsThere) {
    program_run run = RunProgram("1:left@300,800+Right", GAS_BUILD_DIR, {}, 2);
    ASSERT_EQ(run.count, 600);
    // New balls are appended, so the 200 that Right added are 400 to 599; a nonzero side is the
    // lower compartment.
    for (int i = 400; i < 600; i++) EXPECT_TRUE(run.balls[i].side) << i;
}

TEST(E2eGas, SamplesEveryThirtyFramesFromTheFirst) {
    // Frames 0 to 30 are the shortest run with two samples. Row 0 is the newest, so frame 0's
    // sample has moved to row 1 and row 2 is still untouched.
    program_run run = RunProgram("", GAS_BUILD_DIR, {}, 31);
    // Frame 0's sample: no temperature yet, the hits of one pass; frame 30's: both.
    EXPECT_EQ(run.history[1][0], 0);
    EXPECT_EQ(run.history[1][1], 0);
    EXPECT_GT(run.history[0][0], 0);
    EXPECT_GT(run.history[0][1], 0);
    EXPECT_GT(run.history[0][2] + run.history[0][3], 0);
    for (double v : run.history[2]) EXPECT_EQ(v, 0);
}

// The two runs differ by one frame without balls or keys, which isolates a single step of the
// fading.
TEST(E2eGas, WithoutBallsTheHeatFades) {
    program_run before = RunProgram("0:Left 1:Left", GAS_BUILD_DIR, {}, 2);
    program_run after = RunProgram("0:Left 1:Left", GAS_BUILD_DIR, {}, 3);
    EXPECT_EQ(after.count, 0);
    // Without this, a heat of 0 in both runs would satisfy the next check.
    EXPECT_GT(before.heat, 0);
    EXPECT_EQ(after.heat, 0.75 * before.heat);
    // A mean taken as 0/0 would be NaN, which equals nothing and fails here too.
    for (int slot : {0, 1, 6, 7}) EXPECT_EQ(after.stats[slot], 0) << slot;
}

TEST(E2eGas, SpaceHidesTheBallsAndZKeepsTheirTrails) {
    // The frame shown in frame 3 is drawn over the backdrop painted in frame 2.
    program_run hidden = RunProgram("0-5:Space", GAS_BUILD_DIR, {3}, 4);
    program_run trails = RunProgram("0-5:Z", GAS_BUILD_DIR, {3}, 4);
    program_run plain = RunProgram("", GAS_BUILD_DIR, {3}, 4);
    // Counts sampled points, every third pixel each way inside the vessel, whose green exceeds
    // both red and blue by more than 20: 0x40A040 counts, the grey 0x808080 does not.
    auto greenish = [](const std::vector<std::uint32_t>& frame) {
        int n = 0;
        for (int y = 150; y < 880; y += 3)
            for (int x = 30; x < 665; x += 3) {
                std::uint32_t px = frame[y * 1920 + x];
                n += ((px >> 8) & 0xFF) > ((px >> 16) & 0xFF) + 20 && ((px >> 8) & 0xFF) > (px & 0xFF) + 20;
            }
        return n;
    };
    ASSERT_EQ(plain.shown.size(), 1u);
    EXPECT_EQ(greenish(hidden.shown[0]), 0);
    EXPECT_GT(greenish(plain.shown[0]), 1000);
    EXPECT_GT(greenish(trails.shown[0]), greenish(plain.shown[0])) << "four frames of balls on one picture";
}

// FNV-1a over the bits of every ball's position and velocity and the partition.
std::uint64_t StateHash(const program_run& run) {
    std::uint64_t h = 1469598103934665603ull;
    // Each byte is mixed into the result so far, so the order of balls and fields matters; the
    // unsigned product wraps by definition.
    auto mix = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; i++) h = (h ^ p[i]) * 1099511628211ull;
    };
    for (const ball_t& b : run.balls) {
        mix(&b.pos, sizeof b.pos);
        mix(&b.v, sizeof b.v);
        // Colour is part of the hash as well, while radius, mass and side are not.
        mix(&b.color, sizeof b.color);
    }
    mix(&run.partition.yc, sizeof run.partition.yc);
    mix(&run.partition.vy, sizeof run.partition.vy);
    return h;
}

// The state after a fixed, busy scene, as the all-pairs collision order gives
// it: any change of arithmetic, order or broad phase that moves a single bit
// shows here.
TEST(E2eGas, FixedSceneEndsInTheKnownState) {
    program_run run = RunProgram(scenes::kFixed.script, GAS_BUILD_DIR, {}, scenes::kFixed.frames);
    EXPECT_EQ(run.count, 3800);
    // On failure the message gives the new hash in hex, the form the constant takes if the change
    // of state was intended.
    EXPECT_EQ(StateHash(run), 0xc65f3fd622cac864ull) << std::hex << StateHash(run);
}

}  // namespace
