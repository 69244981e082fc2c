// Per-compartment counts and temperatures, the hit record, the history's
// sample and clear, and the heat index.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "sim/measurements.h"

namespace {

// Sets only the speed, mass and side, so a test built on this helper must not depend on the ball's
// position, colour or radius.
ball_t Ball(double m, xy_t v, bool side) {
    ball_t ball;
    ball.v = v;
    ball.m = m;
    ball.side = side;
    return ball;
}

// The expected values are m times the squared speed, with no factor of one half: 78.5 * (9 + 16) =
// 1962.5. That product is exact in binary, while the one with pi may round, hence the looser
// comparison.
TEST(SimMeasurements, BallTemp) {
    EXPECT_EQ(BallTemp(Ball(78.5, {0, 0}, false)), 0);
    EXPECT_EQ(BallTemp(Ball(78.5, {3, 4}, true)), 1962.5);
    EXPECT_DOUBLE_EQ(BallTemp(Ball(25 * std::numbers::pi, {3, -4}, false)), 625 * std::numbers::pi);
}

// Three upper balls and two lower ones, of which only the first `count` are live.
const ball_t gas[] = {
    Ball(10, {1, 0}, false),  Ball(20, {0, 2}, true),  Ball(30, {3, 4}, false),
    Ball(40, {-1, -1}, true), Ball(50, {2, 0}, false),
};

struct count_case {
    int count;
    double upper;
    double lower;
    double upperTemp;
    double lowerTemp;
};

// Temperatures are sums over a side, not averages. With all five live, the upper side gives 10 * 1
// + 30 * 25 + 50 * 4 = 960 and the lower 20 * 4 + 40 * 2 = 160. A negative count acts as an empty
// gas.
const count_case countCases[] = {
    {5, 3, 2, 10 + 750 + 200, 80 + 80},
    {3, 2, 1, 10 + 750, 80},
    {1, 1, 0, 10, 0},
    {0, 0, 0, 0, 0},
    {-3, 0, 0, 0, 0},
};

TEST(SimMeasurements, CountBallsAndTemperatures) {
    for (const count_case& c : countCases) {
        SCOPED_TRACE(::testing::Message() << "count " << c.count);
        ball_t balls[5];
        for (int i = 0; i < 5; i++) balls[i] = gas[i];
        // Each slot starts with its own negative value, so a slot that is added to instead of
        // overwritten shows up, as does one written by mistake.
        double stats[8] = {-1, -2, -3, -4, -5, -6, -7, -8};

        CountBalls(balls, c.count, stats);
        EXPECT_EQ(stats[6], c.upper);
        EXPECT_EQ(stats[7], c.lower);
        for (int slot = 0; slot < 6; slot++) EXPECT_EQ(stats[slot], -1 - slot);

        CountBallsTemp(balls, c.count, stats);
        EXPECT_NEAR(stats[0], c.upperTemp, 1e-12);
        EXPECT_NEAR(stats[1], c.lowerTemp, 1e-12);
        for (int slot = 2; slot < 6; slot++) EXPECT_EQ(stats[slot], -1 - slot);
        // The counts from the earlier call must survive the temperature pass.
        EXPECT_EQ(stats[6], c.upper);
        EXPECT_EQ(stats[7], c.lower);
    }
}

TEST(SimMeasurements, RecordHit) {
    double stats[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    RecordHit(stats, Ball(1, {0, 0}, false), 10.5);
    RecordHit(stats, Ball(1, {0, 0}, true), 0.25);
    RecordHit(stats, Ball(1, {0, 0}, true), -666.0);
    RecordHit(stats, Ball(1, {0, 0}, false), -666.0);
    // Hits add up by side: 3 + 10.5 in slot 2 for the upper ball, 4 + 0.25 in slot 3 for the
    // lower.
    const double expected[8] = {1, 2, 13.5, 4.25, 5, 6, 7, 8};
    for (int slot = 0; slot < 8; slot++) EXPECT_EQ(stats[slot], expected[slot]);

    // Only the exact no-hit value is skipped: a NaN counts as a hit.
    RecordHit(stats, Ball(1, {0, 0}, true), std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(stats[3]));
    EXPECT_EQ(stats[2], 13.5);
}

TEST(SimMeasurements, TakeSampleShiftsTheHistory) {
    double history[100][4];
    // Gives every cell a different value, so a row copied twice or out of order is caught.
    for (int row = 0; row < 100; row++)
        for (int column = 0; column < 4; column++) history[row][column] = row * 10 + column;
    double stats[8] = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5};

    TakeSample(stats, history);

    for (int column = 0; column < 4; column++) EXPECT_EQ(history[0][column], column + 0.5);
    // Row 99 must end with the old row 98, 980 to 983; the oldest row drops out.
    for (int row = 1; row < 100; row++)
        for (int column = 0; column < 4; column++)
            ASSERT_EQ(history[row][column], (row - 1) * 10 + column) << "row " << row;
    for (int slot = 0; slot < 8; slot++) EXPECT_EQ(stats[slot], 0);
}

TEST(SimMeasurements, ClearHistory) {
    double history[100][4];
    // The added 1 keeps every cell nonzero before the clear.
    for (int row = 0; row < 100; row++)
        for (int column = 0; column < 4; column++) history[row][column] = row + column + 1;
    ClearHistory(history);
    for (int row = 0; row < 100; row++)
        for (int column = 0; column < 4; column++) ASSERT_EQ(history[row][column], 0);
}

struct heat_case {
    const char* name;
    double upper;
    double lower;
    double heat;
    double expected;
};

// Here T is the sum of both energies over 13000000, and the new heat is a quarter of T plus three
// quarters of the old, capped at 1. For the last case that is 0.25 * 2/13 + 0.75 * 0.5.
const heat_case heatCases[] = {
    {"no balls: falls by a quarter", 0, 0, 0.8, 0.6},
    {"T of 1 from 0", 6500000, 6500000, 0, 0.25},
    {"T of 1 at 1 stays 1", 13000000, 0, 1, 1},
    {"T of 4 reaches 1 at once", 26000000, 26000000, 0, 1},
    {"huge energy is clamped", 1e15, 1e15, 0.9, 1},
    {"between", 2000000, 0, 0.5, 0.25 * (1000000 / 6500000.0) + 0.375},
};

TEST(SimMeasurements, UpdateHeat) {
    for (const heat_case& c : heatCases) {
        SCOPED_TRACE(c.name);
        double stats[8] = {c.upper, c.lower, 7, 7, 7, 7, 7, 7};
        double heat = c.heat;
        UpdateHeat(stats, &heat);
        EXPECT_NEAR(heat, c.expected, 1e-15);
        // The tolerance above would let a heat slightly over 1 pass; this holds the cap exactly.
        EXPECT_LE(heat, 1);
    }
}

}  // namespace
