// The partition opened in the running program: the halves' balls mix, every
// ball's side follows its half, the entropy of mixing rises to near ln 2,
// the energy stays, and closed again every ball is back on its own side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "program_run.h"
#include "sim/lab.h"
#include "tools/watched_run.h"

namespace {

// Runs a script headless, watching every pass.
void Watch(const std::string& script, int frames, const std::function<void(const loop_state_t&)>& each) {
    std::vector<kit::played_item> items;
    std::string bad;
    ASSERT_TRUE(ReadScript(script, &items, &bad)) << bad;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(GAS_BUILD_DIR), 0);
    kit::headless::Begin(std::move(items));
    SeedRand(1);
    RunWatched({frames, nullptr, each});
    kit::headless::End();
    ASSERT_EQ(chdir(previous), 0);
}

double Entropy(const gas_t& gas) {
    long long counts[2][2];
    OriginCounts(gas.lab, gas.balls, gas.count, counts);
    return MixingEntropy(counts);
}

TEST(E2eMixing, SidesFollowTheHalvesAndTheEntropyRises) {
    const double lnTwo = std::log(2.0);
    int mixedAt = -1, wrongSides = 0, checked = 0;
    double before = 0, highest = 0;
    Watch("600:X", 3600, [&](const loop_state_t& s) {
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
    Watch("600:X 1800:X", 1802, [&](const loop_state_t& s) {
        const gas_t& gas = *s.gas;
        if (gas.frame != 1801) return;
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
}

// Open for 6000 frames, the vessel closed around it: the gas's energy stays.
TEST(E2eMixing, OpenTheGasKeepsItsEnergy) {
    double start = NAN, end = NAN;
    Watch("0:X", 6001, [&](const loop_state_t& s) {
        const gas_t& gas = *s.gas;
        const double energy = GasEnergy(gas.balls, gas.count, 0) + GasEnergy(gas.balls, gas.count, 1) +
                              PartitionEnergy(gas.partition);
        if (gas.frame == 1) start = energy;
        end = energy;
    });
    EXPECT_NEAR(end, start, 1e-9 * start);
}

}  // namespace
