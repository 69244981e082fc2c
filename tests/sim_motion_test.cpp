// One frame of a ball's motion (walls, colour, the partition) and the
// collision of two balls.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "sim/motion.h"

namespace {

ball_t Ball(int r, xy_t pos, xy_t v, bool side, COLORREF color = 0) {
    ball_t ball;
    ball.pos = pos;
    ball.v = v;
    ball.color = color;
    ball.r = r;
    ball.m = 3.1415926535 * r * r;
    ball.side = side;
    return ball;
}

partition_t PartitionAt(double yc, double vy) {
    return {{{23, yc - 25}, {673, yc + 25}}, yc, vy};
}

// Positions and the result are exact where the arithmetic is; the
// velocities after an exchange with the partition are compared within 1e-12.
struct move_case {
    const char* name;
    ball_t ball;
    partition_t partition;
    xy_t pos;
    xy_t v;
    double partitionVy;
    double result;
};

// clang-format off
const move_case moveCases[] = {
    {"left wall", Ball(5, {31, 300}, {-3, 1}, false), PartitionAt(516, 0),
     {30, 301}, {3, 1}, 0, -666.0},
    {"top wall", Ball(5, {300, 148}, {0, -2}, false), PartitionAt(516, 0),
     {300, 147}, {0, 2}, 0, -666.0},
    {"right wall", Ball(5, {667, 300}, {3, 0}, false), PartitionAt(516, 0),
     {666, 300}, {-3, 0}, 0, -666.0},
    {"bottom wall", Ball(10, {300, 880}, {0, 5}, true), PartitionAt(516, 0),
     {300, 881}, {0, -5}, 0, -666.0},
    {"exactly at the limit is not reflected", Ball(5, {32, 300}, {-2, 0}, false),
     PartitionAt(516, 0), {30, 300}, {-2, 0}, 0, -666.0},
    // Balls pushed outside the vessel by a collision come back this way.
    {"beyond the left wall moving in: still negated", Ball(5, {10, 300}, {1, 0}, false),
     PartitionAt(516, 0), {30, 300}, {-1, 0}, 0, -666.0},
    {"beyond the top wall moving in: still negated", Ball(5, {300, 100}, {0, 2}, false),
     PartitionAt(516, 0), {300, 147}, {0, -2}, 0, -666.0},
    {"corner", Ball(5, {29, 146}, {-2, -2}, false), PartitionAt(516, 0),
     {30, 147}, {2, 2}, 0, -666.0},
    {"upper ball short of the partition", Ball(5, {300, 483}, {0, 2}, false),
     PartitionAt(516, 0), {300, 485}, {0, 2}, 0, -666.0},
    {"lower ball short of the partition", Ball(5, {300, 549}, {0, -2}, true),
     PartitionAt(516, 0), {300, 547}, {0, -2}, 0, -666.0},
    {"upper ball reaches the face exactly", Ball(5, {300, 484}, {0, 2}, false),
     PartitionAt(516, 0), {300, 486}, {0, -1.996860872811229}, 0.003139127188771,
     157.079632675},
    {"lower ball reaches the face exactly", Ball(5, {300, 548}, {0, -2}, true),
     PartitionAt(516, 0), {300, 546}, {0, 1.996860872811229}, -0.003139127188771,
     157.079632675},
    {"upper ball hits the partition", Ball(5, {300, 485}, {0, 2}, false),
     PartitionAt(516, 0), {300, 486}, {0, -1.996860872811229}, 0.003139127188771,
     157.079632675},
    {"upper ball hits a partition moving up", Ball(5, {300, 485}, {0, 2}, false),
     PartitionAt(516, -1), {300, 486}, {0, -3.995291309216843}, -0.995291309216843,
     157.079632675},
    {"lower ball hits from below", Ball(5, {300, 548}, {1, -3}, true), PartitionAt(516, 0),
     {301, 546}, {1, 2.995291309216843}, -0.004708690783157, 235.6194490125},
    {"lower ball far above the partition", Ball(5, {300, 300}, {1, 1}, true),
     PartitionAt(516, 0), {301, 546}, {1, -0.998430436405614}, 0.001569563594386,
     78.5398163375},
    {"upper ball far below the partition", Ball(5, {300, 800}, {1, 1}, false),
     PartitionAt(516, 0), {301, 486}, {1, -0.998430436405614}, 0.001569563594386,
     78.5398163375},
    // The top wall sets 152, then the partition at its top bound sets 130:
    // the partition wins and the ball ends partly outside the vessel.
    {"partition at its top bound", Ball(10, {300, 150}, {0, -1}, false), PartitionAt(165, 0),
     {300, 130}, {0, -0.993736492083456}, 0.006263507916544, 314.15926535},
};
// clang-format on

TEST(SimMotion, MoveBallWallsAndPartition) {
    for (const move_case& c : moveCases) {
        SCOPED_TRACE(c.name);
        ball_t ball = c.ball;
        partition_t partition = c.partition;
        double result = MoveBall(&ball, &partition);
        EXPECT_EQ(ball.pos.x, c.pos.x);
        EXPECT_EQ(ball.pos.y, c.pos.y);
        EXPECT_EQ(ball.v.x, c.v.x);
        EXPECT_NEAR(ball.v.y, c.v.y, 1e-12);
        EXPECT_NEAR(partition.vy, c.partitionVy, 1e-12);
        EXPECT_DOUBLE_EQ(result, c.result);
        // Only the partition's speed may change during the ball pass.
        EXPECT_EQ(partition.yc, c.partition.yc);
        EXPECT_EQ(partition.body.lt.y, c.partition.body.lt.y);
        EXPECT_EQ(partition.body.rb.y, c.partition.body.rb.y);
        // r, m and side are the ball's for good.
        EXPECT_EQ(ball.r, c.ball.r);
        EXPECT_EQ(ball.m, c.ball.m);
        EXPECT_EQ(ball.side, c.ball.side);
    }
}

// The colour after some steps at a steady speed, away from walls and partition.
struct colour_case {
    const char* name;
    COLORREF start;
    xy_t v;
    int steps;
    COLORREF expected;
};

// clang-format off
const colour_case colourCases[] = {
    {"white at speed sqrt 13, one step", 0xFFFFFF, {3, 2}, 1, 0xBFCCBF},
    {"white at speed sqrt 13, 16 steps", 0xFFFFFF, {3, 2}, 16, 0x013401},
    {"white at speed sqrt 13, 17 steps", 0xFFFFFF, {3, 2}, 17, 0x003400},
    {"white at speed sqrt 13 stays", 0xFFFFFF, {3, 2}, 40, 0x003400},
    {"from darker green settles at 4t - 3", 0x000000, {3, 2}, 40, 0x003100},
    {"black at speed 17", 0x000000, {17, 0}, 1, 0x003F00},
    {"white at speed 18: the green term wraps", 0xFFFFFF, {18, 0}, 1, 0xBFC2BF},
    {"15 s just under 32768 keeps the low byte 255", 0x000000, {2184.5, 0}, 1, 0x003F00},
    {"15 s of 32768 or more gives 0, not its low byte", 0x000000, {2200, 0}, 1, 0x000000},
};
// clang-format on

TEST(SimMotion, MoveBallColourFollowsTheSpeed) {
    for (const colour_case& c : colourCases) {
        SCOPED_TRACE(c.name);
        ball_t ball = Ball(5, {100, 200}, c.v, false, c.start);
        partition_t partition = PartitionAt(516, 0);
        for (int step = 0; step < c.steps; step++) {
            // Keep the ball in open space so that only its colour matters.
            ball.pos = {100, 200};
            ASSERT_EQ(MoveBall(&ball, &partition), -666.0);
        }
        EXPECT_EQ(ball.color, c.expected);
    }
}

struct collision_case {
    const char* name;
    ball_t ball1;
    ball_t ball2;
    xy_t v1;
    xy_t v2;
    xy_t pos2;
};

// Expected values from the same formulas in 50-digit arithmetic.
// clang-format off
const collision_case collisionCases[] = {
    {"head-on, touching", Ball(5, {100, 100}, {1, 0}, false), Ball(5, {110, 100}, {0, 0}, false),
     {0, 0}, {1, 0}, {113, 100}},
    {"oblique", Ball(5, {100, 100}, {1, 0}, false), Ball(5, {106, 108}, {0, 0}, false),
     {0.64, -0.48}, {0.36, 0.48}, {107.8, 110.4}},
    {"unequal masses", Ball(5, {100, 100}, {0, 2}, true), Ball(10, {100, 114}, {0, 0}, true),
     {0, -1.2}, {0, 0.8}, {100, 118}},
    {"both moving", Ball(7, {200, 300}, {1.5, -2}, false), Ball(9, {190, 290}, {-0.5, 2.5}, false),
     {3.057692307692307692, -0.442307692307692308}, {-1.442307692307692308, 1.557692307692307692},
     {186.564971157455601, 286.564971157455601}},
    // No line between the centres: they meet along x, and ball 2 is put 16 pixels to the right.
    {"coincident centres", Ball(5, {100, 100}, {1, 2}, false), Ball(8, {100, 100}, {-3, 1}, false),
     {-4.752808988764044944, 2}, {-0.752808988764044944, 1}, {116, 100}},
};
// clang-format on

TEST(SimMotion, CheckBallsCollides) {
    for (const collision_case& c : collisionCases) {
        SCOPED_TRACE(c.name);
        ball_t ball1 = c.ball1;
        ball_t ball2 = c.ball2;
        CheckBalls(&ball1, &ball2);
        EXPECT_NEAR(ball1.v.x, c.v1.x, 1e-12);
        EXPECT_NEAR(ball1.v.y, c.v1.y, 1e-12);
        EXPECT_NEAR(ball2.v.x, c.v2.x, 1e-12);
        EXPECT_NEAR(ball2.v.y, c.v2.y, 1e-12);
        EXPECT_NEAR(ball2.pos.x, c.pos2.x, 1e-12);
        EXPECT_NEAR(ball2.pos.y, c.pos2.y, 1e-12);
        EXPECT_EQ(ball1.pos.x, c.ball1.pos.x);
        EXPECT_EQ(ball1.pos.y, c.ball1.pos.y);
    }
}

struct apart_case {
    const char* name;
    ball_t ball1;
    ball_t ball2;
};

// clang-format off
const apart_case apartCases[] = {
    {"different sides", Ball(10, {100, 500}, {1, 2}, false), Ball(10, {101, 502}, {-1, 0}, true)},
    {"just beyond touching in x", Ball(5, {100, 100}, {1, 0}, false),
     Ball(5, {110.0000001, 100}, {0, 0}, false)},
    {"just beyond touching in y", Ball(5, {100, 100}, {0, 1}, false),
     Ball(5, {100, 89.9999999}, {0, 0}, false)},
    {"within the box but beyond the circle", Ball(5, {100, 100}, {1, 1}, false),
     Ball(5, {107.1, 107.1}, {0, 0}, false)},
};
// clang-format on

TEST(SimMotion, CheckBallsLeavesApartPairsAlone) {
    for (const apart_case& c : apartCases) {
        SCOPED_TRACE(c.name);
        ball_t ball1 = c.ball1;
        ball_t ball2 = c.ball2;
        CheckBalls(&ball1, &ball2);
        EXPECT_EQ(ball1.v.x, c.ball1.v.x);
        EXPECT_EQ(ball1.v.y, c.ball1.v.y);
        EXPECT_EQ(ball2.v.x, c.ball2.v.x);
        EXPECT_EQ(ball2.v.y, c.ball2.v.y);
        EXPECT_EQ(ball2.pos.x, c.ball2.pos.x);
        EXPECT_EQ(ball2.pos.y, c.ball2.pos.y);
    }
}

// The pair's momentum and kinetic energy, each component summed as it is kept.
struct pair_sums {
    double px, py, energy;
    double scale;  // the largest term, for the rounding that the sums allow
};

pair_sums Sums(const ball_t& a, const ball_t& b) {
    const double ea = a.m * (a.v.x * a.v.x + a.v.y * a.v.y), eb = b.m * (b.v.x * b.v.x + b.v.y * b.v.y);
    return {a.m * a.v.x + b.m * b.v.x, a.m * a.v.y + b.m * b.v.y, 0.5 * (ea + eb),
            std::fmax(std::fmax(a.m * std::hypot(a.v.x, a.v.y), b.m * std::hypot(b.v.x, b.v.y)),
                      0.5 * (ea + eb))};
}

// After any collision, coincident centres included, the pair is clear of each
// other and keeps its momentum and its energy, to the rounding of a few
// operations on numbers of the pair's size.
TEST(SimMotion, CheckBallsKeepsMomentumAndEnergyAndSeparates) {
    const xy_t offsets[] = {{3, 4}, {-7, 1}, {0.5, -9}, {-6, -6}, {11, 2}, {0, 0}, {1e-9, 0}, {0, -13}};
    const xy_t speeds[] = {{1.25, -0.5}, {-2, 0.75}, {0, 0}, {24.5, -3}};
    for (xy_t offset : offsets)
        for (xy_t v1 : speeds)
            for (xy_t v2 : speeds) {
                SCOPED_TRACE(::testing::Message() << "offset " << offset.x << ", " << offset.y << "; v1 "
                                                  << v1.x << ", " << v1.y << "; v2 " << v2.x << ", " << v2.y);
                ball_t ball1 = Ball(6, {300, 300}, v1, true);
                ball_t ball2 = Ball(7, {300 + offset.x, 300 + offset.y}, v2, true);
                const pair_sums before = Sums(ball1, ball2);
                CheckBalls(&ball1, &ball2);
                const pair_sums after = Sums(ball1, ball2);
                const double allowed = 16 * DBL_EPSILON * before.scale;
                EXPECT_NEAR(after.px, before.px, allowed);
                EXPECT_NEAR(after.py, before.py, allowed);
                EXPECT_NEAR(after.energy, before.energy, allowed);
                EXPECT_NEAR(Dist(ball1.pos, ball2.pos), 16, 1e-12);
            }
}

}  // namespace
