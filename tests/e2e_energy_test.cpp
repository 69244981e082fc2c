// The energy in the running program: the ledger that closes in every sample,
// nothing heated while paused, and the partition's energy that is the work of
// the gas and of the keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "program_run.h"
#include "sim/analysis.h"
#include "sim/energy.h"

namespace {

// Every sample of a busy run: the gas of each compartment holds what its
// ledger says it should, to the rounding of the sums.
TEST(E2eEnergy, LedgerClosesInEverySample) {
    const program_run run = RunProgram(
        "0-40:H 50-80:O+H 90-120:L+C 130-140:PageUp 150-165:PageDown 170:Insert 180-182:Right "
        "190-191:Left 215:Delete 230-260:H+L 270-290:Up 300-305:Down 320-330:C 340-350:L+Right "
        "360-400:PageUp 410-440:H+left@300,300",
        GAS_BUILD_DIR, {}, 480);
    ASSERT_EQ(run.samples.size(), 16u);
    bool heated = false, cooled = false, worked = false, added = false, removed = false;
    for (const sample_t& s : run.samples)
        for (int side = 0; side < 2; side++) {
            SCOPED_TRACE(::testing::Message() << "frame " << s.frame << ", side " << side);
            EXPECT_NEAR(LedgerBalance(s.ledger, side), s.energy[side], 1e-9 * s.energy[side]);
            heated |= s.ledger.heat[side] > 0, cooled |= s.ledger.heat[side] < 0;
            worked |= s.ledger.work[side] != 0;
            added |= s.ledger.added[side] > 0, removed |= s.ledger.removed[side] > 0;
        }
    EXPECT_TRUE(heated && cooled && worked && added && removed);
    // Delete began the ledger anew: the balls added and removed before it are not in it.
    const sample_t& afterDelete = run.samples[8];
    ASSERT_EQ(afterDelete.frame, 240);
    EXPECT_EQ(afterDelete.ledger.removed[0] + afterDelete.ledger.removed[1], 0);
    EXPECT_GT(afterDelete.ledger.heat[1], 0);
    EXPECT_EQ(afterDelete.ledger.heat[0], 0);
}

// While the simulation is paused, H held heats nothing: the run ends as the
// same run with the paused frames left out.
TEST(E2eEnergy, NothingHeatsWhilePaused) {
    const program_run paused = RunProgram("0-1:Right 20:P 21-30:H 31:P", GAS_BUILD_DIR, {}, 60);
    const program_run plain = RunProgram("0-1:Right", GAS_BUILD_DIR, {}, 49);
    ASSERT_EQ(paused.frame, plain.frame);
    ASSERT_EQ(paused.count, plain.count);
    for (int i = 0; i < plain.count; i++)
        ASSERT_EQ(std::memcmp(&paused.balls[i].v, &plain.balls[i].v, sizeof(xy_t)), 0) << "ball " << i;
    EXPECT_EQ(paused.energy.heat[0] + paused.energy.heat[1], 0);
}

TEST(E2eEnergy, PartitionEnergyIsTheWorkOfTheGasAndTheKeys) {
    const program_run run = RunProgram("10-19:PageUp 60:Insert 80-84:PageDown", GAS_BUILD_DIR, {}, 150);
    const double energy = PartitionEnergy(run.partition);
    EXPECT_GT(run.work.keys, 0);
    EXPECT_NE(run.work.gas, 0);
    EXPECT_NEAR(run.work.gas + run.work.keys, energy, 1e-9 * (std::fabs(run.work.gas) + run.work.keys));
}

}  // namespace
