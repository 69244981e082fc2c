// The gas's energy: heating and cooling, the ledger of where the energy came
// from, and a closed vessel that keeps its energy over long runs.
#include "sim/energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "kit/core/internal.h"  // Required for: kit::SetKeyDown, kit::SetMouse, kit::ResetInput
#include "program_run.h"
#include "sim/random.h"

namespace {

ball_t Ball(int r, xy_t pos, xy_t v, bool side) {
    ball_t ball;
    ball.pos = pos;
    ball.v = v;
    ball.r = r;
    ball.m = 3.1415926535 * r * r;
    ball.side = side;
    return ball;
}

partition_t PartitionAt(double yc) {
    return {{{23, yc - 25}, {673, yc + 25}}, yc, 0};
}

// What one frame of heating and cooling does to each of four balls: upper
// and lower, slow and at the fastest speed that is still heated or beyond it.
struct heat_case {
    const char* name;
    std::vector<int> keys;  // held
    unsigned buttons;       // the mouse's, with the pointer at `mouse`
    POINT mouse;
    double factor[4];  // each ball's velocity is multiplied by this
};

const double kUp = kHeatFactor, kDown = 1 / kHeatFactor;

// clang-format off
const heat_case heatCases[] = {
    {"no key", {}, 0, {0, 0}, {1, 1, 1, 1}},
    {"H heats both compartments, not the fastest ball", {'H'}, 0, {0, 0}, {kUp, 1, kUp, kUp}},
    {"H with O heats the upper one", {'H', 'O'}, 0, {0, 0}, {kUp, 1, 1, 1}},
    {"H with L heats the lower one", {'H', 'L'}, 0, {0, 0}, {1, 1, kUp, kUp}},
    {"L wins over O", {'H', 'O', 'L'}, 0, {0, 0}, {1, 1, kUp, kUp}},
    {"the left button held below the partition", {'H'}, MK_LBUTTON, {300, 700}, {1, 1, kUp, kUp}},
    {"the left button held above it", {'H'}, MK_LBUTTON, {300, 300}, {kUp, 1, 1, 1}},
    {"the right button chooses nothing", {'H'}, MK_RBUTTON, {300, 300}, {kUp, 1, kUp, kUp}},
    {"C cools every ball, the fastest too", {'C'}, 0, {0, 0}, {kDown, kDown, kDown, kDown}},
    {"C with O cools the upper one", {'C', 'O'}, 0, {0, 0}, {kDown, kDown, 1, 1}},
};
// clang-format on

TEST(Energy, HeatingAndCoolingScaleTheChosenBallsAndBookTheirEnergy) {
    for (const heat_case& c : heatCases) {
        SCOPED_TRACE(c.name);
        // Upper: slow, and at exactly the speed beyond which nothing is heated.
        // Lower: slow, and just below that speed.
        const ball_t start[4] = {Ball(5, {100, 200}, {3, -1}, false), Ball(7, {200, 200}, {15, -20}, false),
                                 Ball(9, {100, 700}, {0.5, 2}, true), Ball(6, {200, 700}, {-24.9, 2}, true)};
        ball_t balls[4];
        std::copy(start, start + 4, balls);
        kit::ResetInput();
        for (int key : c.keys) kit::SetKeyDown(key, true);
        kit::SetMouse(c.mouse.x, c.mouse.y, c.buttons);
        energy_ledger_t ledger;
        HeatAndCool(balls, 4, PartitionAt(516), &ledger);
        kit::ResetInput();

        double change[2] = {0, 0};
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(balls[i].v.x,
                      c.factor[i] == kDown ? start[i].v.x / kHeatFactor : start[i].v.x * c.factor[i])
                << "ball " << i;
            EXPECT_EQ(balls[i].v.y,
                      c.factor[i] == kDown ? start[i].v.y / kHeatFactor : start[i].v.y * c.factor[i])
                << "ball " << i;
            EXPECT_EQ(std::memcmp(&balls[i].pos, &start[i].pos, sizeof(xy_t)), 0);
            change[balls[i].side] += BallEnergy(balls[i]) - BallEnergy(start[i]);
        }
        for (int side = 0; side < 2; side++) {
            EXPECT_NEAR(ledger.heat[side], change[side], 1e-12 * (1 + std::fabs(change[side])))
                << "side " << side;
            EXPECT_EQ(ledger.work[side], 0);
        }
    }
}

TEST(Energy, WithoutHeatingNoOtherKeyLosesItsPress) {
    kit::ResetInput();
    kit::SetKeyDown('O', true);
    kit::SetKeyDown('O', false);
    ball_t ball = Ball(5, {100, 200}, {3, 4}, false);
    energy_ledger_t ledger;
    HeatAndCool(&ball, 1, PartitionAt(516), &ledger);
    // The press is still there for the next ball placed.
    EXPECT_EQ(GetAsyncKeyState('O') & 1, 1);
    kit::ResetInput();
}

TEST(Energy, PopulationBooksTheBallsThatComeAndGo) {
    // Energies: 25 pi * 25 / 2 above, 49 pi * 1 / 2 below, 81 pi * 4 / 2 above.
    const ball_t balls[] = {Ball(5, {0, 0}, {3, 4}, false), Ball(7, {0, 0}, {0, 1}, true),
                            Ball(9, {0, 0}, {2, 0}, false)};
    energy_ledger_t ledger;
    StartLedger(&ledger, balls, 1);
    EXPECT_EQ(ledger.start[0], BallEnergy(balls[0]));
    EXPECT_EQ(ledger.start[1], 0);
    RecordPopulation(&ledger, balls, 1, 3);
    EXPECT_EQ(ledger.added[0], BallEnergy(balls[2]));
    EXPECT_EQ(ledger.added[1], BallEnergy(balls[1]));
    RecordPopulation(&ledger, balls, 3, 1);
    EXPECT_EQ(ledger.removed[0], BallEnergy(balls[2]));
    EXPECT_EQ(ledger.removed[1], BallEnergy(balls[1]));
    EXPECT_NEAR(LedgerBalance(ledger, 0), GasEnergy(balls, 1, 0), 1e-9);
    EXPECT_EQ(LedgerBalance(ledger, 1), 0);
}

// Every sample of a busy run: the gas of each compartment holds what its
// ledger says it should, to the rounding of the sums.
TEST(Energy, LedgerClosesInEverySample) {
    const program_run run = RunProgram(
        "0-40:H 50-80:O+H 90-120:L+C 130-140:PageUp 150-165:PageDown 170:Insert 180-182:Right "
        "190-191:Left 215:Delete 230-260:H+L 270-290:Up 300-305:Down 320-330:C 340-350:L+Right "
        "360-400:PageUp 410-440:H+left@300,300",
        GAS_BUILD_DIR, {}, 480);
    ASSERT_EQ(run.samples.samples.size(), 16u);
    bool heated = false, cooled = false, worked = false, added = false, removed = false;
    for (const sample_t& s : run.samples.samples)
        for (int side = 0; side < 2; side++) {
            SCOPED_TRACE(::testing::Message() << "frame " << s.frame << ", side " << side);
            EXPECT_NEAR(LedgerBalance(s.ledger, side), s.energy[side], 1e-9 * s.energy[side]);
            heated |= s.ledger.heat[side] > 0, cooled |= s.ledger.heat[side] < 0;
            worked |= s.ledger.work[side] != 0;
            added |= s.ledger.added[side] > 0, removed |= s.ledger.removed[side] > 0;
        }
    EXPECT_TRUE(heated && cooled && worked && added && removed);
    // Delete began the ledger anew: the balls added and removed before it are not in it.
    const sample_t& afterDelete = run.samples.samples[8];
    ASSERT_EQ(afterDelete.frame, 240);
    EXPECT_EQ(afterDelete.ledger.removed[0] + afterDelete.ledger.removed[1], 0);
    EXPECT_GT(afterDelete.ledger.heat[1], 0);
    EXPECT_EQ(afterDelete.ledger.heat[0], 0);
}

// While the simulation is paused, H held heats nothing: the run ends as the
// same run with the paused frames left out.
TEST(Energy, NothingHeatsWhilePaused) {
    const program_run paused = RunProgram("0-1:Right 20:P 21-30:H 31:P", GAS_BUILD_DIR, {}, 60);
    const program_run plain = RunProgram("0-1:Right", GAS_BUILD_DIR, {}, 49);
    ASSERT_EQ(paused.frame, plain.frame);
    ASSERT_EQ(paused.count, plain.count);
    for (int i = 0; i < plain.count; i++)
        ASSERT_EQ(std::memcmp(&paused.balls[i].v, &plain.balls[i].v, sizeof(xy_t)), 0) << "ball " << i;
    EXPECT_EQ(paused.energy.heat[0] + paused.energy.heat[1], 0);
}

// The energy of the live balls and of the partition.
double TotalEnergy(const gas_t& s) {
    return GasEnergy(s.balls, s.count, 0) + GasEnergy(s.balls, s.count, 1) +
           0.5 * 100000 * s.partition.vy * s.partition.vy;
}

// A closed vessel left alone keeps its energy: balls and partition together,
// over minutes of frames, at the default population and in a crowd.
TEST(EnergyLong, ClosedVesselKeepsItsEnergy) {
    struct closed_case {
        const char* script;
        int setUp;   // frames of keys before the vessel is left alone
        int frames;  // frames left alone
    } cases[] = {{"", 0, 36000}, {"1-13:Right", 14, 6000}};
    for (const closed_case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<kit::played_item> script;
        std::string bad;
        ASSERT_TRUE(ReadScript(c.script, &script, &bad));
        double start = NAN, end = NAN;
        int count = 0;
        kit::headless::Begin(std::move(script));
        SeedRand(1);
        watched_run_t observer{c.setUp + c.frames, [&](const loop_state_t& s) {
                                   end = TotalEnergy(*s.gas);
                                   count = s.gas->count;
                               }};
        observer.each = [&](const loop_state_t& s) {
            if (s.gas->frame == c.setUp) start = TotalEnergy(*s.gas);
        };
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(GAS_BUILD_DIR), 0);
        RunWatched(observer);
        kit::headless::End();
        ASSERT_EQ(chdir(previous), 0);
        EXPECT_GE(count, 400);
        EXPECT_NEAR(end, start, 1e-9 * start);
    }
}

}  // namespace
