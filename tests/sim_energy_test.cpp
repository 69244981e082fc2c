// The gas's energy: heating and cooling, and the ledger of where the energy
// came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kit/core/internal.h"  // Required for: kit::SetKeyDown, kit::SetMouse, kit::ResetInput
#include "sim/energy.h"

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

TEST(SimEnergy, HeatingAndCoolingScaleTheChosenBallsAndBookTheirEnergy) {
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

TEST(SimEnergy, WithoutHeatingNoOtherKeyLosesItsPress) {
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

TEST(SimEnergy, PopulationBooksTheBallsThatComeAndGo) {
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

}  // namespace
