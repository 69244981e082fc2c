// The portable functions against the maths library: within a few units in
// the last place (4) over their ranges, and their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "sim/portable_math.h"

namespace {

// The distance of two doubles in units in the last place of the exact value.
double Ulps(double got, double exact) {
    if (got == exact) return 0;
    return std::fabs(got - exact) / (std::nextafter(std::fabs(exact), INFINITY) - std::fabs(exact));
}

// Doubles spread over a range, by a fixed generator.
struct spread_t {
    std::uint64_t state = 88172645463325252ull;
    double Unit() {  // in (0, 1], on the grid of 2^-53 as the bath's draws are
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return (static_cast<double>(state >> 11) + 1) * (1.0 / 9007199254740992.0);
    }
};

TEST(SimPortableMath, LogOfTheDrawsAndBeyond) {
    spread_t spread;
    double worst = 0;
    for (int i = 0; i < 200000; i++) {
        const double u = spread.Unit();
        worst = std::fmax(worst, Ulps(PortableLog(u), std::log(u)));
        const double wide = std::ldexp(1 + u, static_cast<int>(u * 2000) - 1000);
        worst = std::fmax(worst, Ulps(PortableLog(wide), std::log(wide)));
    }
    EXPECT_LE(worst, 4) << "ulps";
    EXPECT_EQ(PortableLog(1), 0);
    EXPECT_NEAR(PortableLog(std::numeric_limits<double>::denorm_min()), -744.44007192138126, 1e-12);
    EXPECT_TRUE(std::isnan(PortableLog(0)));
    EXPECT_TRUE(std::isnan(PortableLog(-1)));
}

TEST(SimPortableMath, ExpAndPow) {
    spread_t spread;
    double worst = 0;
    for (int i = 0; i < 200000; i++) {
        const double y = (spread.Unit() - 0.5) * 1400;
        worst = std::fmax(worst, Ulps(PortableExp(y), std::exp(y)));
        const double small = (spread.Unit() - 0.5) * 0.1;
        worst = std::fmax(worst, Ulps(PortableExp(small), std::exp(small)));
    }
    EXPECT_LE(worst, 4) << "ulps";
    EXPECT_EQ(PortableExp(0), 1);
    EXPECT_EQ(PortableExp(800), std::numeric_limits<double>::infinity());
    EXPECT_EQ(PortableExp(-800), 0);
    // The bath's step: a ratio of temperatures to the 300th root.
    for (double ratio : {0.5, 0.99, 1.0, 1.01, 2.0, 2000.0})
        EXPECT_LE(Ulps(PortablePow(ratio, 1.0 / 300), std::pow(ratio, 1.0 / 300)), 2) << ratio;
}

TEST(SimPortableMath, CosOfAWholeTurn) {
    spread_t spread;
    double worst = 0;
    for (int i = 0; i < 200000; i++) {
        const double u = spread.Unit();
        const double exact = std::cos(6.283185307179586 * static_cast<long double>(u));
        // Near its zeros cos(2 pi u) is small: measured against the function's scale, 1.
        worst =
            std::fmax(worst, std::fabs(PortableCosTurn(u) - exact) / std::numeric_limits<double>::epsilon());
    }
    EXPECT_LE(worst, 4) << "units of 2^-52";
    EXPECT_EQ(PortableCosTurn(0), 1);
    EXPECT_EQ(PortableCosTurn(1), 1);
    EXPECT_EQ(PortableCosTurn(0.5), -1);
    EXPECT_NEAR(PortableCosTurn(0.25), 0, 1e-16);
    EXPECT_NEAR(PortableCosTurn(0.75), 0, 1e-16);
    EXPECT_NEAR(PortableCosTurn(1.0 / 6), 0.5, 1e-15);
}

}  // namespace
