// The lab in the running program: a heat bath settles its gas at the bath's
// temperature, a weight is borne by the gas below it, and every ledger closes
// with the bath, the lock and the weight in use.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "program_run.h"
#include "sim/analysis.h"
#include "sim/energy.h"
#include "view/overlay.h"  // Required for: kOverlaySamples

namespace {

// The mean of a value over the samples of frames from..to.
template <class Value>
double MeanOver(const program_run& run, int from, int to, Value value) {
    double sum = 0;
    int n = 0;
    for (const sample_t& s : run.samples)
        if (s.frame >= from && s.frame <= to) sum += value(s), n++;
    EXPECT_GT(n, 0);
    return sum / n;
}

// Baths on in both compartments from frame 600 and the partition locked;
// at 6000 it is freed, jumps 90 pixels up and is locked again, so that the
// upper compartment shrinks by a quarter. Over 3000 frames (100 samples)
// before and after, each gas's mean energy is the bath's temperature within
// 2 % (a window of 600 frames wanders by several per cent at 200 balls).
TEST(E2eLab, BathSettlesItsGasAtItsTemperature) {
    const program_run run = RunProgram("600:T 601:V 6000:V 6001-6003:Home 6004:V", GAS_BUILD_DIR, {}, 10201);
    ASSERT_EQ(run.frame, 10201);
    const struct { int from, to; } windows[] = {{2400, 5400}, {7200, 10200}};
    double area[2][2];
    for (int side = 0; side < 2; side++)
        for (int w = 0; w < 2; w++) {
            SCOPED_TRACE(::testing::Message()
                         << "side " << side << ", frames " << windows[w].from << " to " << windows[w].to);
            const auto& window = windows[w];
            for (const sample_t& s : run.samples) {
                if (s.frame < window.from || s.frame > window.to) continue;
                ASSERT_TRUE(s.bath[side] && s.locked) << "frame " << s.frame;
                // Locked, the partition stands still; H and C are not held, so T_b stays.
                ASSERT_EQ(s.area[side], run.samples[window.from / 30].area[side]);
                ASSERT_EQ(s.bathTemperature[side], run.samples[window.from / 30].bathTemperature[side]);
            }
            const double bath = run.samples[window.from / 30].bathTemperature[side];
            const double mean = MeanOver(run, window.from, window.to,
                                         [&](const sample_t& s) { return IdealGas(s, side).meanEnergy; });
            EXPECT_NEAR(mean, bath, 0.02 * bath);
            area[side][w] = run.samples[window.from / 30].area[side];
        }
    // The upper area from about 227 000 to 169 000, the lower one grown by as much.
    EXPECT_NEAR(area[0][1] / area[0][0], 0.74, 0.01);
    EXPECT_NEAR(area[1][1] - area[1][0], area[0][0] - area[0][1], 1e-6);
}

// Every ball below a weight of 8 steps: Left twice from 400 balls leaves
// none, L with Right puts 200 below. The gas's mean force on the partition,
// over 3000 frames once the partition has settled, is the weight's within 5 %.
// (Its swings make any 3000 frames' mean stray from the weight by up to 4 %
// here; with 400 balls below they swing wider, and by up to 10 %.)
TEST(E2eLab, GasBearsTheWeight) {
    const program_run run =
        RunProgram("0-1:Left 2:L+Right 10:W 12:W 14:W 16:W 18:W 20:W 22:W 24:W", GAS_BUILD_DIR, {}, 4801);
    ASSERT_EQ(run.lab.weight, 8);
    for (const sample_t& s : run.samples) {
        if (s.frame > 0) {
            ASSERT_TRUE(s.count[0] == 0 && s.count[1] == 200) << "frame " << s.frame;
        }
    }
    gas_t gas;
    gas.partition = run.partition;
    gas.lab = run.lab;
    const double weight = Instruments(gas, sample_log_t{}, kOverlaySamples).weightPressure;
    EXPECT_DOUBLE_EQ(weight, 100000 * 0.001 * 8 / 650);
    const double force = MeanOver(run, 1830, 4800, [](const sample_t& s) { return IdealGas(s, 1).measured; });
    EXPECT_NEAR(force, weight, 0.05 * weight);
}

// A run that uses every part of the lab: the baths switched on and off, H and
// C on a bath's temperature and on the balls, the lock, the weight, balls
// added and removed, the partition pushed. In every sample each gas holds
// what its ledger says; at the end the partition's energy is the work done on
// it. Each lock follows an Insert without a weight: a lock of a moving
// partition is the next test's.
TEST(E2eLab, EveryLedgerClosesWithTheLab) {
    const program_run run = RunProgram(
        "0:T 20-50:H 59:Insert 60:V 70-90:Right 100:V 110:W 120:W 125:Shift+W 130-150:L+C 160:O+T "
        "170-171:Left 180-190:PageUp 200:Insert 210-230:O+H 240:L+T 250-260:Up 270-275:Down 290-300:H "
        "305:Shift+W 319:Insert 320:V 330:W 340:V 350-360:PageDown",
        GAS_BUILD_DIR, {}, 480);
    const std::vector<sample_t>& samples = run.samples;
    ASSERT_EQ(samples.size(), 16u);
    bool bath[2] = {}, heated[2] = {}, added = false, removed = false, locked = false, weighed = false;
    for (const sample_t& s : samples)
        for (int side = 0; side < 2; side++) {
            SCOPED_TRACE(::testing::Message() << "frame " << s.frame << ", side " << side);
            EXPECT_NEAR(LedgerBalance(s.ledger, side), s.energy[side], 1e-9 * s.energy[side]);
            bath[side] |= s.ledger.bath[side] != 0;
            heated[side] |= s.ledger.heat[side] != 0;
            added |= s.ledger.added[side] > 0, removed |= s.ledger.removed[side] > 0;
            locked |= s.locked, weighed |= s.weight > 0;
        }
    EXPECT_TRUE(bath[0] && bath[1] && heated[0] && heated[1] && added && removed && locked && weighed);

    // While a compartment's bath is on, H and C change its temperature by 1 %
    // a frame, not its balls: H held for 31 frames, both baths on.
    const sample_t &before = samples[0], &after = samples[2];
    ASSERT_EQ(after.frame, 60);
    for (int side = 0; side < 2; side++) {
        ASSERT_TRUE(before.bath[side] && after.bath[side]);
        EXPECT_NEAR(after.bathTemperature[side], before.bathTemperature[side] * std::pow(kBathStep, 31),
                    1e-9 * after.bathTemperature[side]);
        EXPECT_EQ(after.ledger.heat[side], 0);
    }
    // L+C lowered the lower bath's temperature only; O+T and L+T switched each bath off.
    EXPECT_NEAR(samples[5].bathTemperature[1], after.bathTemperature[1] * std::pow(kBathStep, -21),
                1e-9 * after.bathTemperature[1]);
    EXPECT_EQ(samples[5].bathTemperature[0], after.bathTemperature[0]);
    EXPECT_FALSE(samples[6].bath[0]);
    EXPECT_TRUE(samples[6].bath[1]);
    EXPECT_FALSE(samples[9].bath[1]);

    const partition_work_t& work = run.work;
    EXPECT_NE(work.weight, 0);
    EXPECT_NE(work.keys, 0);
    EXPECT_NEAR(work.gas + work.keys + work.weight, PartitionEnergy(run.partition),
                1e-9 * (std::fabs(work.gas) + std::fabs(work.keys) + std::fabs(work.weight)));
    EXPECT_GT(PartitionEnergy(run.partition), 0);
}

// V stops a moving partition: its energy goes, once, as the keys' work.
TEST(E2eLab, LockingAMovingPartitionBooksItsEnergyOnce) {
    const program_run run = RunProgram("10-19:PageUp 100:V", GAS_BUILD_DIR, {}, 150);
    ASSERT_TRUE(run.lab.locked);
    const partition_work_t& work = run.work;
    EXPECT_EQ(PartitionEnergy(run.partition), 0);
    EXPECT_NEAR(work.gas + work.keys + work.weight, 0, 1e-9 * (std::fabs(work.gas) + std::fabs(work.keys)));
}

// A weight is a force that keeps the vessel's energy: with the weight's
// potential energy (its force times the partition's height), the gas's and
// the partition's energy stay what they were, and the weight's work is its
// force times the partition's fall.
TEST(E2eLab, WeightKeepsTheVesselsEnergy) {
    struct moment_t {
        double energy, yc, weight;
    };
    const auto moment = [](const gas_t& g) {
        return moment_t{GasEnergy(g.balls, g.count, 1) + PartitionEnergy(g.partition), g.partition.yc,
                        g.work.weight};
    };
    moment_t from{}, to{};
    WatchProgram("0-1:Left 2:L+Right 10:W 12:W 14:W 16:W 18:W 20:W 22:W 24:W", 4825,
                 [&](const loop_state_t& s) {
                     if (s.gas->frame == 25) from = moment(*s.gas);
                     to = moment(*s.gas);
                 });
    const double force = kPartitionMass * kWeightStep * 8;
    const double fall = force * (to.yc - from.yc);
    EXPECT_NEAR(to.weight - from.weight, fall, 1e-6 * from.energy);
    EXPECT_NEAR(to.energy - fall, from.energy, 1e-6 * from.energy);
}

}  // namespace
