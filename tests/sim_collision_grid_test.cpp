// The grid's broad phase against the all-pairs loop: the same scenes run both
// ways must end every frame in the same bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "kit/core/internal.h"  // Required for: kit::SetKeyDown, kit::ResetInput
#include "sim/ball_pass.h"
#include "sim/lab.h"
#include "sim/measurements.h"
#include "sim/motion.h"
#include "sim/partition.h"
#include "sim/random.h"

namespace {

struct gas_t {
    std::vector<ball_t> balls;
    partition_t partition{};
    double stats[8] = {};
    energy_ledger_t ledger;
};

// `n` balls as the program places them, with `key` (0 for none) held meanwhile.
gas_t PlacedGas(int n, int key) {
    gas_t gas;
    kit::ResetInput();
    if (key) kit::SetKeyDown(key, true);
    SeedRand(1);
    PutPartition(&gas.partition);
    gas.balls.resize(n);
    for (ball_t& b : gas.balls) PutBall(&b, gas.partition);
    kit::ResetInput();
    return gas;
}

// How far outside the vessel a ball stands, in pixels (0 inside, and for a NaN).
double DistanceOut(const ball_t& b) {
    return std::max({0.0, AreaBalls.lt.x - b.pos.x, b.pos.x - AreaBalls.rb.x, AreaBalls.lt.y - b.pos.y,
                     b.pos.y - AreaBalls.rb.y});
}

// One frame's ball pass as the frame loop makes it, less the drawing, over the
// first `count` balls: with the grid, or with the all-pairs loop when `grid` is
// null. Every `ctrlEvery`-th ball (none for 0), and every ball before
// `ctrlBefore`, has no collisions, as if Ctrl were held for its turn. Returns how far outside the vessel the
// farthest ball was pushed (its own move brings it back, so this is seen only before that move).
double Frame(gas_t* gas, int count, collision_grid_t* grid, int ctrlEvery, int ctrlBefore) {
    ball_t* balls = gas->balls.data();
    double farthest = count > 0 ? DistanceOut(balls[0]) : 0;
    int turn = 0;
    auto collides = [&] { return !(ctrlEvery && turn % ctrlEvery == 0) && turn >= ctrlBefore; };
    auto turnEnd = [&](const ball_t& ball) {
        EXPECT_EQ(&ball, &balls[turn]);
        if (++turn < count) farthest = std::max(farthest, DistanceOut(balls[turn]));
    };
    if (grid)
        BallPass(grid, balls, count, &gas->partition, gas->stats, &gas->ledger, collides, turnEnd);
    else
        BallPassAllPairs(balls, count, &gas->partition, gas->stats, &gas->ledger, collides, turnEnd);
    EXPECT_EQ(turn, count);
    MovePartition(&gas->partition);
    return farthest;
}

// Bits, not values: NaNs must match too. Not the whole record, which has padding.
::testing::AssertionResult SameBits(const gas_t& grid, const gas_t& oracle) {
    for (std::size_t j = 0; j < oracle.balls.size(); j++) {
        const ball_t& a = grid.balls[j];
        const ball_t& b = oracle.balls[j];
        if (std::memcmp(&a.pos, &b.pos, sizeof a.pos) != 0 || std::memcmp(&a.v, &b.v, sizeof a.v) != 0 ||
            a.color != b.color)
            return ::testing::AssertionFailure()
                   << "ball " << j << ": pos (" << a.pos.x << ", " << a.pos.y << ") v (" << a.v.x << ", "
                   << a.v.y << ") against pos (" << b.pos.x << ", " << b.pos.y << ") v (" << b.v.x << ", "
                   << b.v.y << ")";
    }
    if (std::memcmp(&grid.partition, &oracle.partition, sizeof grid.partition) != 0)
        return ::testing::AssertionFailure() << "partition";
    if (std::memcmp(grid.stats, oracle.stats, sizeof grid.stats) != 0)
        return ::testing::AssertionFailure() << "stats";
    if (std::memcmp(&grid.ledger, &oracle.ledger, sizeof grid.ledger) != 0)
        return ::testing::AssertionFailure() << "energy ledger";
    return ::testing::AssertionSuccess();
}

// What a run of a scene both ways ends with.
struct run_t {
    gas_t end;        // the grid's gas
    double farthest;  // the farthest that a ball was pushed outside the vessel
};

// Runs `start` for `frames` frames both ways, comparing after every frame;
// the grid's way once with each search the processor runs (the widest, whose
// gas the run returns, the others, the portable one), all of which must find
// the same candidates. `counts` gives the number of live balls frame by
// frame, cyclically (all of them when empty).
run_t RunBothWays(const gas_t& start, int frames, const std::vector<int>& counts = {}, int ctrlEvery = 0,
                  int ctrlBefore = 0) {
    const char* names[] = {"portable", "avx2", "avx512"};
    std::vector<grid_search_t> searches;
    for (grid_search_t search : {grid_search_t::avx512, grid_search_t::avx2, grid_search_t::portable})
        if (GridSearchAvailable(search)) searches.push_back(search);
    std::vector<gas_t> gases(searches.size(), start);
    std::vector<collision_grid_t> grids(searches.size());
    for (std::size_t k = 0; k < searches.size(); k++) grids[k].search = searches[k];
    run_t run = {start, 0};
    gas_t oracle = start;
    for (int frame = 0; frame < frames; frame++) {
        int count = counts.empty() ? static_cast<int>(start.balls.size()) : counts[frame % counts.size()];
        for (std::size_t k = 0; k < searches.size(); k++) {
            const double farthest = Frame(&gases[k], count, &grids[k], ctrlEvery, ctrlBefore);
            if (k == 0) run.farthest = std::max(run.farthest, farthest);
        }
        Frame(&oracle, count, nullptr, ctrlEvery, ctrlBefore);
        for (std::size_t k = 0; k < searches.size(); k++)
            EXPECT_TRUE(SameBits(gases[k], oracle))
                << names[static_cast<int>(searches[k])] << " search, frame " << frame;
        if (::testing::Test::HasFailure()) break;
    }
    run.end = gases[0];
    return run;
}

TEST(SimCollisionGrid, PlacedGasMatchesAllPairs) {
    RunBothWays(PlacedGas(400, 0), 60);
}

// More balls than the upper compartment can hold: collisions push balls
// outside the vessel, and the grid must keep them where it can find them.
TEST(SimCollisionGrid, CrowdedGasMatchesAllPairs) {
    run_t run = RunBothWays(PlacedGas(3000, 'O'), 30);
    // The premise of the scene: collisions did push balls out of the vessel.
    EXPECT_GT(run.farthest, 5);
}

// Cases the placement never makes: coincident centres, balls far outside the
// vessel, positions that are infinite or NaN. The NaN spreads through the
// lower compartment by collisions frame after frame.
TEST(SimCollisionGrid, OddPositionsMatchAllPairs) {
    gas_t gas = PlacedGas(300, 0);
    std::vector<ball_t>& b = gas.balls;
    b[10].v = {0, 0};  // stays put, so its twin is on its centre at every check
    b[40] = b[10];
    b[41] = b[10];
    b[41].v = {1, -2};
    b[50].pos = {-500, 300};
    b[51].pos = {-500, 2000};
    b[52].pos = {300, 2000};
    b[53].pos = {1e300, -1e300};
    b[54].pos = {std::numeric_limits<double>::infinity(), 300};
    b[100].pos = {std::numeric_limits<double>::quiet_NaN(), 700};
    b[100].side = true;
    run_t run = RunBothWays(gas, 60);

    int notFinite = 0;
    for (const ball_t& ball : run.end.balls)
        notFinite += !std::isfinite(ball.pos.x) || !std::isfinite(ball.pos.y);
    EXPECT_GT(notFinite, 1);  // the premise: the NaN did spread
}

// Half the balls on one spot of a few pixels: ball 0 meets far more later
// balls than a gas ever gives a turn, and they interleave with the others.
TEST(SimCollisionGrid, CrowdOnOneSpotMatchesAllPairs) {
    gas_t gas = PlacedGas(400, 0);
    for (int j = 0; j < 200; j++) {
        ball_t& b = gas.balls[2 * j];
        b.pos = {300 + (j % 7) * 0.5, 300 + (j % 5) * 0.5};
        b.side = false;
    }
    RunBothWays(gas, 20);
}

// The number of balls changes between frames, down to none and back; the same
// grid serves every pass.
TEST(SimCollisionGrid, ChangingCountMatchesAllPairs) {
    RunBothWays(PlacedGas(500, 0), 40, {500, 320, 0, 1, 2, 499, 120, 500});
}

// Ctrl held for some turns: those balls move without meeting the later ones,
// and the grid must not take them for later balls afterwards.
TEST(SimCollisionGrid, TurnsWithoutCollisionsMatchAllPairs) {
    RunBothWays(PlacedGas(1000, 'L'), 30, {}, 3);
}

// Ctrl released in the middle of a pass, or held for the whole of it: the
// grid is filed from the first turn with collisions, or not at all.
TEST(SimCollisionGrid, CtrlReleasedInThePassMatchesAllPairs) {
    for (int ctrlBefore : {1, 700, 999, 1000}) RunBothWays(PlacedGas(1000, 'O'), 10, {}, 0, ctrlBefore);
}

// The partition open: the pass collides every pair whatever its sides, and
// after the pass every ball's side is the half it is in; the grid, which
// files every ball on one side then, ends each frame in the all-pairs bits.
// The balls start on both sides of the partition's line, so that pairs of
// the two sides meet from the first frame on.
TEST(SimCollisionGrid, OpenPartitionMatchesAllPairs) {
    const gas_t start = PlacedGas(2000, 0);
    gas_t oracle = start;
    lab_t oracleLab;
    oracleLab.used = oracleLab.open = oracleLab.opened = true;
    // The grid's way once with each search the processor runs.
    std::vector<grid_search_t> searches;
    for (grid_search_t search : {grid_search_t::avx512, grid_search_t::avx2, grid_search_t::portable})
        if (GridSearchAvailable(search)) searches.push_back(search);
    std::vector<gas_t> gases(searches.size(), start);
    std::vector<collision_grid_t> grids(searches.size());
    std::vector<lab_t> labs(searches.size(), oracleLab);
    for (std::size_t k = 0; k < searches.size(); k++) grids[k].search = searches[k], grids[k].open = true;
    auto frame = [](gas_t* gas, collision_grid_t* grid, lab_t* lab) {
        const energy_ledger_t before = gas->ledger;
        const double energy[2] = {GasEnergy(gas->balls.data(), 2000, 0),
                                  GasEnergy(gas->balls.data(), 2000, 1)};
        auto always = [] { return true; };
        auto nothing = [](const ball_t&) {};
        if (grid)
            BallPass(grid, gas->balls.data(), 2000, &gas->partition, gas->stats, &gas->ledger, always,
                     nothing, lab);
        else
            BallPassAllPairs(gas->balls.data(), 2000, &gas->partition, gas->stats, &gas->ledger, always,
                             nothing, lab);
        RenewSides(gas->balls.data(), 2000, gas->partition, energy, before, &gas->ledger);
    };
    int changedSides = 0;
    for (int f = 0; f < 1000; f++) {
        std::vector<bool> sides;
        for (const ball_t& b : oracle.balls) sides.push_back(b.side);
        frame(&oracle, nullptr, &oracleLab);
        for (std::size_t j = 0; j < sides.size(); j++) changedSides += sides[j] != oracle.balls[j].side;
        for (std::size_t k = 0; k < searches.size(); k++) {
            frame(&gases[k], &grids[k], &labs[k]);
            ASSERT_TRUE(SameBits(gases[k], oracle))
                << "search " << static_cast<int>(searches[k]) << ", frame " << f;
            for (std::size_t j = 0; j < oracle.balls.size(); j++)
                ASSERT_EQ(gases[k].balls[j].side, oracle.balls[j].side) << "ball " << j << ", frame " << f;
        }
    }
    // The premise: balls did cross from one half into the other.
    EXPECT_GT(changedSides, 1000);
}

// A crowd that wanders over the vessel, pass after pass (as the balls that
// the partition squeezes against a wall do): the grid keeps room for the crowd
// where it is now, not in every cell it has ever crowded.
TEST(SimCollisionGrid, MemoryFollowsTheCrowdNotItsPast) {
    const int n = 400;
    std::vector<ball_t> balls(n);
    collision_grid_t grid;
    std::size_t most = 0;
    for (int pass = 0; pass < 120; pass++) {
        const xy_t spot = {AreaBalls.lt.x + 30 + 20 * (pass % 30), AreaBalls.lt.y + 30 + 40 * (pass / 30)};
        for (int j = 0; j < n; j++)
            balls[j] = {{spot.x + (j % 7) * 0.5, spot.y + (j % 5) * 0.5}, {1, 0}, 0, 3, 1, false};
        GridStart(&grid);
        for (int i = 0; i < n; i++) CheckLaterBalls(&grid, balls.data(), n, i);
        std::size_t held = grid.groups.capacity() * 4;
        for (const std::vector<grid_entry_t>& overflow : grid.overflow) held += overflow.capacity();
        most = std::max(most, held);
    }
    // Room for the crowd where it is and every cell's small allowance: far below 120 crowds.
    EXPECT_LE(most, 4 * std::size_t(n) + grid.overflow.size() * 24);
}

}  // namespace
