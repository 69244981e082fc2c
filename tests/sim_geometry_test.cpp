// The layout and the vector helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/geometry.h"

namespace {

// Both overloads and the length use 3-4-5 triangles, (3 - 0, 10 - 6) = (3, 4), so the results are
// whole and exact equality holds.
TEST(SimGeometry, DistancesAndLength) {
    EXPECT_EQ(Dist(xy_t{3, 10}, xy_t{0, 6}), 5);
    EXPECT_EQ(Dist(3, 10, 0, 6), 5);
    EXPECT_EQ(LengthVect({3, 4}), 5);
}

TEST(SimGeometry, Turns) {
    // The sine comes first, then the cosine: x = 1 * 0.7 - 2 * 0.3 = 0.1 and y = 1 * 0.3 + 2 * 0.7
    // = 1.7. The pair is not normalised, since 0.09 + 0.49 is not 1.
    xy_t a = TurnVect({1, 2}, 0.3, 0.7);
    EXPECT_NEAR(a.x, 0.1, 1e-12);
    EXPECT_NEAR(a.y, 1.7, 1e-12);
    // With a single argument the turn is an angle in radians, in the same sense as above.
    xy_t b = TurnVect({1, 2}, 0.5);
    EXPECT_NEAR(b.x, -0.0813, 1e-4);
    EXPECT_NEAR(b.y, 2.2346, 1e-4);
    xy_t c = MulVect({1.5, -2}, 3);
    EXPECT_EQ(c.x, 4.5);
    EXPECT_EQ(c.y, -6);
}

TEST(SimGeometry, InsideIncludesEdges) {
    const rect_t r = {{10, 20}, {100, 200}};
    struct {
        xy_t p;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{100, 200}, true}, {{50, 100}, true}, {{9, 100}, false}, {{50, 201}, false}};
    for (const auto& c : cases) EXPECT_EQ(Inside(r, c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(SimGeometry, Sign) {
    // Values very close to zero count as zero: 2^-52 still has a sign, while -1e-17 has none.
    struct {
        double v, sign;
    } cases[] = {{-3.5, -1}, {std::ldexp(1.0, -52), 1}, {-1e-17, 0}, {0, 0}, {7, 1}};
    for (const auto& c : cases) EXPECT_EQ(sgn(c.v), c.sign) << c.v;
}

TEST(SimGeometry, MaxArrayTakesStrictlyGreater) {
    const double a[] = {3, 7, -1, 7.5, 2};
    struct {
        int n;
        double max;
    } cases[] = {{0, 3}, {1, 3}, {2, 7}, {5, 7.5}, {-4, 3}};
    // A count of 0 or below still yields the first element, 3, so callers need a non-empty array.
    for (const auto& c : cases) EXPECT_EQ(MaxArray(a, c.n), c.max) << c.n;
}

TEST(SimGeometry, Layout) {
    // The headless screen is 1920 × 1080; the panels do not follow it.
    EXPECT_EQ(Window.x, 1920);
    EXPECT_EQ(Window.y, 1080);
    const rect_t expected[] = {{{23, 140}, {673, 893}}, {{781, 463}, {1810, 989}}, {{818, 34}, {1871, 350}}};
    const rect_t actual[] = {AreaBalls, AreaGraph, AreaInfo};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(actual[i].lt.x, expected[i].lt.x);
        EXPECT_EQ(actual[i].lt.y, expected[i].lt.y);
        EXPECT_EQ(actual[i].rb.x, expected[i].rb.x);
        EXPECT_EQ(actual[i].rb.y, expected[i].rb.y);
    }
    EXPECT_EQ(GraphDownY, 989);
    // The vessel's middle is (140 + 893) / 2 = 516.5; the start is its whole part.
    EXPECT_EQ(PartitionPosInTheBeginning, 516);
    EXPECT_TRUE(HittingBalls);
}

}  // namespace
