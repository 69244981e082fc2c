// The partition: its start and one frame of its motion with the partition keys.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "kit/core/internal.h"  // Required for: kit::SetKeyDown, kit::ResetInput
#include "sim/partition.h"

namespace {

// Held keys are state shared through the kit, so they are cleared on both sides of each test; a
// key left down would move the partition in a later one.
class SimPartition : public ::testing::Test {
protected:
    void SetUp() override { kit::ResetInput(); }
    void TearDown() override { kit::ResetInput(); }
};

partition_t At(double yc, double vy) {
    return {{{23, yc - 25}, {673, yc + 25}}, yc, vy};
}

TEST_F(SimPartition, PutPartitionStartsAtRestInTheMiddle) {
    // The centre, speed and vertical edges start out wrong, so they match below only if
    // PutPartition writes them.
    partition_t p = At(0, 5);
    PutPartition(&p);
    EXPECT_EQ(p.yc, 516);
    EXPECT_EQ(p.vy, 0);
    EXPECT_EQ(p.body.lt.x, 23);
    EXPECT_EQ(p.body.lt.y, 491);
    EXPECT_EQ(p.body.rb.x, 673);
    EXPECT_EQ(p.body.rb.y, 541);
}

struct move_case {
    const char* name;
    double yc;
    double vy;
    std::initializer_list<int> keys;
    double expectedYc;
    double expectedVy;  // compared with its sign, so -0.0 differs from 0.0
};

// The centre may lie from 165 to 868, both included: the vessel's 140 and 893 less the bar's half
// height of 25. A step beyond is taken back and the speed negated: 166 - 3 = 163 gives 166 again
// with speed 3. Home and End shift by 30 without touching the speed, PgUp and PgDn change it by
// 0.1 after the step, and Insert zeroes it last, even after a bounce.
const move_case moveCases[] = {
    {"drifts by its speed", 516, 2, {}, 518, 2},
    {"Home jumps up", 516, 0, {VK_HOME}, 486, 0},
    {"End jumps down", 516, 0, {VK_END}, 546, 0},
    {"Home and End cancel", 516, 0, {VK_HOME, VK_END}, 516, 0},
    {"PgUp shows from the next frame", 516, 0, {VK_PRIOR}, 516, -0.1},
    {"PgDn after the step", 516, 1, {VK_NEXT}, 517, 1.1},
    {"past the upper bound is undone", 166, -3, {}, 166, 3},
    {"landing on the upper bound is accepted", 168, -3, {}, 165, -3},
    {"a jump past the upper bound is undone", 180, 0, {VK_HOME}, 180, -0.0},
    {"past the lower bound is undone", 866, 3, {}, 866, -3},
    {"landing on the lower bound is accepted", 865, 3, {}, 868, 3},
    {"a jump past the lower bound is undone", 850, 0.5, {VK_END}, 850, -0.5},
    {"Insert stops after PgDn", 516, 1, {VK_INSERT, VK_NEXT}, 517, 0},
    {"Insert stops a bounce", 866, 3, {VK_INSERT}, 866, 0},
};

TEST_F(SimPartition, MovePartitionOneFrame) {
    for (const move_case& c : moveCases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row must release the previous row's keys
        // itself.
        kit::ResetInput();
        for (int key : c.keys) kit::SetKeyDown(key, true);
        partition_t p = At(c.yc, c.vy);
        MovePartition(&p);
        EXPECT_EQ(p.yc, c.expectedYc);
        EXPECT_EQ(p.vy, c.expectedVy);
        // EXPECT_EQ treats -0.0 and 0.0 as equal; only the sign bit shows that a resting
        // partition's speed was negated.
        EXPECT_EQ(std::signbit(p.vy), std::signbit(c.expectedVy));
        // The bar follows its centre line; its ends stay at the vessel's walls.
        EXPECT_EQ(p.body.lt.y, c.expectedYc - 25);
        EXPECT_EQ(p.body.rb.y, c.expectedYc + 25);
        EXPECT_EQ(p.body.lt.x, 23);
        EXPECT_EQ(p.body.rb.x, 673);
    }
}

// Without strikes or keys the partition keeps its speed and bounces between the bounds.
TEST_F(SimPartition, StaysWithinItsBoundsForever) {
    // From 516, 48 steps of 7.3 reach about 866.4 and the next would pass 868, so bounces occur
    // short of the bounds. Negation is exact, hence the strict comparison of the speed.
    partition_t p = At(516, 7.3);
    for (int frame = 0; frame < 2000; frame++) {
        MovePartition(&p);
        ASSERT_GE(p.yc, 165);
        ASSERT_LE(p.yc, 868);
        ASSERT_EQ(std::fabs(p.vy), 7.3);
    }
}

}  // namespace
