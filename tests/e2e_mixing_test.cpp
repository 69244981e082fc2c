// The partition opened in the running program: the halves' balls mix, every
// ball's side follows its half, the entropy of mixing rises to near ln 2,
// the energy stays, and closed again every ball is back on its own side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/lesson.h"
#include "program_run.h"
#include "sim/analysis.h"
#include "sim/lab.h"
#include "tools/watched_run.h"
#include "view/overlay.h"

namespace {

double Entropy(const gas_t& gas) {
    long long counts[2][2];
    OriginCounts(gas.lab, gas.balls, gas.count, counts);
    return MixingEntropy(counts);
}

TEST(E2eMixing, SidesFollowTheHalvesAndTheEntropyRises) {
    const double lnTwo = std::log(2.0);
    int mixedAt = -1, wrongSides = 0, checked = 0;
    double before = 0, highest = 0;
    WatchProgram("600:X", 3600, [&](const loop_state_t& s) {
        const gas_t& gas = *s.gas;
        if (gas.frame < 600) {
            before = std::fmax(before, Entropy(gas));
            return;
        }
        for (int i = 0; i < gas.count; i++) {
            checked++;
            wrongSides += gas.balls[i].side != (gas.balls[i].pos.y >= gas.partition.yc);
        }
        const double entropy = Entropy(gas);
        highest = std::fmax(highest, entropy);
        if (mixedAt < 0 && entropy > 0.9 * lnTwo) mixedAt = gas.frame;
    });
    EXPECT_EQ(before, 0) << "unmixed before the opening";
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrongSides, 0) << "of " << checked << " sides checked";
    ASSERT_GE(mixedAt, 600) << "the entropy reached only " << highest;
    EXPECT_LE(highest, lnTwo + 1e-12);
    std::printf("the entropy of mixing passed 0.9 ln 2 after %d frames\n", mixedAt - 600);
}

// Closed again after the gases mixed: the first frame puts every ball that
// the partition's band holds against the face of its own side; none is left
// on the partition's far side, and none in its band but by the hair that a
// collision's push leaves in any frame.
TEST(E2eMixing, ClosedAgainEveryBallIsOnItsOwnSide) {
    int beyond = -1;
    double deepest = 0;
    instruments_t open{}, closed{};
    WatchProgram("600:X 1800:X", 1802, [&](const loop_state_t& s) {
        const gas_t& gas = *s.gas;
        if (gas.frame == 1790) open = Instruments(gas, s.lesson->samples, kOverlaySamples);
        if (gas.frame != 1801) return;
        closed = Instruments(gas, s.lesson->samples, kOverlaySamples);
        beyond = 0;
        for (int i = 0; i < gas.count; i++) {
            const ball_t& b = gas.balls[i];
            beyond += b.side ? b.pos.y < gas.partition.yc : b.pos.y >= gas.partition.yc;
            // Into the band by more than the collisions' pushes, which the ball's next move undoes as in any
            // frame.
            const double into =
                b.side ? gas.partition.body.rb.y + b.r - b.pos.y : b.pos.y - (gas.partition.body.lt.y - b.r);
            deepest = std::fmax(deepest, into);
        }
    });
    EXPECT_EQ(beyond, 0);
    EXPECT_LT(deepest, 0.5);
    // Open, nothing stands in the gas to be pressed: the instruments read no pressure.
    EXPECT_TRUE(open.open);
    EXPECT_TRUE(std::isnan(open.pressure[0]) && std::isnan(open.pressure[1]));
    EXPECT_FALSE(closed.open);
    EXPECT_TRUE(std::isfinite(closed.pressure[0]) && std::isfinite(closed.pressure[1]));
}

// Open for 6000 frames, the vessel closed around it: the gas's energy stays.
TEST(E2eMixing, OpenTheGasKeepsItsEnergy) {
    double start = NAN, end = NAN;
    WatchProgram("0:X", 6001, [&](const loop_state_t& s) {
        const gas_t& gas = *s.gas;
        const double energy = GasEnergy(gas.balls, gas.count, 0) + GasEnergy(gas.balls, gas.count, 1) +
                              PartitionEnergy(gas.partition);
        if (gas.frame == 1) start = energy;
        end = energy;
    });
    EXPECT_NEAR(end, start, 1e-9 * start);
}

}  // namespace
