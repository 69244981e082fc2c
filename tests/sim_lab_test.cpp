// The lab's heat bath: its draws against the laws of a gas in equilibrium
// at the bath's temperature, and the uniform draws they are made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/lab.h"

namespace {

constexpr double kPi = 3.1415926535;

// Kolmogorov–Smirnov: the largest gap between the draws' distribution and the law's.
double KsDistance(std::vector<double> draws, const std::function<double(double)>& law) {
    std::sort(draws.begin(), draws.end());
    const double n = static_cast<double>(draws.size());
    double d = 0;
    for (std::size_t i = 0; i < draws.size(); i++) {
        const double f = law(draws[i]);
        d = std::max({d, (i + 1) / n - f, f - i / n});
    }
    return d;
}

// The law of the speeds away from a wall, for a ball of mass m at temperature T.
std::function<double(double)> WallLaw(double t, double m) {
    return [=](double v) { return v <= 0 ? 0.0 : 1 - std::exp(-m * v * v / (2 * t)); };
}

// The normal law N(0, T / m) of a velocity's component along a wall.
std::function<double(double)> AlongLaw(double t, double m) {
    return [=](double v) { return 0.5 * std::erfc(-v / std::sqrt(2 * t / m)); };
}

struct bath_case {
    const char* name;
    double temperature;
    int r;
    xy_t inward;
};

// clang-format off
const bath_case bathCases[] = {
    {"the left wall, a small ball", 1000, 5, {1, 0}},
    {"the bottom wall, a large ball, a hot bath", 2000, 10, {0, -1}},
    {"the top-right corner, a cool bath", 500, 7, {-1, 1}},
};
// clang-format on

// 10^5 draws for a wall: along each inward normal the speed follows
// 1 - exp(-m v^2 / (2 T)) and points into the vessel, along a wall the
// component follows N(0, T / m); each by a Kolmogorov–Smirnov test at the
// 0.1 % level (1.95 / sqrt(n); at 5 %, a true law would fail one of the six
// tests one time in four). The same draws against a bath 10 % warmer fail
// it: the test tells.
TEST(SimLab, BathVelocitiesFollowTheLawsOfTheBathsTemperature) {
    constexpr int n = 100000;
    const double bound = 1.95 / std::sqrt(n);
    for (const bath_case& c : bathCases) {
        SCOPED_TRACE(c.name);
        const double m = kPi * c.r * c.r;
        lab_t lab;
        std::vector<double> draws[2];
        for (int i = 0; i < n; i++) {
            const xy_t v = BathVelocity(&lab, c.temperature, m, c.inward);
            draws[0].push_back(v.x);
            draws[1].push_back(v.y);
        }
        const double inward[2] = {c.inward.x, c.inward.y};
        for (int axis = 0; axis < 2; axis++) {
            SCOPED_TRACE(axis ? "y" : "x");
            std::vector<double>& d = draws[axis];
            if (inward[axis] != 0) {
                for (double& v : d) {
                    ASSERT_GT(v * inward[axis], 0) << "a draw that leaves the wall outwards";
                    v = std::fabs(v);
                }
                EXPECT_LT(KsDistance(d, WallLaw(c.temperature, m)), bound);
                EXPECT_GT(KsDistance(d, WallLaw(1.1 * c.temperature, m)), bound);
            } else {
                EXPECT_LT(KsDistance(d, AlongLaw(c.temperature, m)), bound);
                EXPECT_GT(KsDistance(d, AlongLaw(1.1 * c.temperature, m)), bound);
            }
        }
    }
}

// The inverse modulo 2^64 of an odd number (Newton's steps).
std::uint64_t Inverse(std::uint64_t a) {
    std::uint64_t x = a;
    for (int i = 0; i < 6; i++) x *= 2 - a * x;
    return x;
}

// Undoes x ^= x >> s.
std::uint64_t UnShift(std::uint64_t x, int s) {
    std::uint64_t y = x;
    for (int k = s; k < 64; k += s) y ^= x >> k;
    return y;
}

// The bath's generator state from which the next draw's 64 mixed bits are `z`:
// SplitMix64's steps undone.
std::uint64_t StateBefore(std::uint64_t z) {
    z = UnShift(z, 31) * Inverse(0x94D049BB133111EBull);
    z = UnShift(z, 27) * Inverse(0xBF58476D1CE4E5B9ull);
    return UnShift(z, 30) - 0x9E3779B97F4A7C15ull;
}

// The draws lie in (0, 1]: the smallest mixed bits give 2^-53, never 0 (whose
// logarithm the bath's speeds would take), the largest exactly 1; and a
// million draws from the bath's start stay there.
TEST(SimLab, BathDrawsAreNeverZeroAndAtMostOne) {
    lab_t lab;
    lab.draws = StateBefore(0);
    EXPECT_EQ(BathDraw(&lab), std::ldexp(1.0, -53));
    lab.draws = StateBefore(~0ull);
    EXPECT_EQ(BathDraw(&lab), 1.0);
    lab.draws = StateBefore(0x7FFull);  // the bits below the 53 used
    EXPECT_EQ(BathDraw(&lab), std::ldexp(1.0, -53));

    lab = lab_t{};
    double sum = 0;
    for (int i = 0; i < 1000000; i++) {
        const double u = BathDraw(&lab);
        ASSERT_GT(u, 0);
        ASSERT_LE(u, 1);
        sum += u;
    }
    EXPECT_NEAR(sum / 1000000, 0.5, 0.002);
}

}  // namespace
