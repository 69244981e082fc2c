// The ball pass of a frame, written once for the frame loop, the benchmarks
// and the tests: each ball moves, strikes the partition, meets every later
// ball and is handed on (to be drawn), before the next ball moves.
#pragma once

#include "sim/balls.h"
#include "sim/collision_grid.h"
#include "sim/energy.h"
#include "sim/lab.h"
#include "sim/measurements.h"
#include "sim/motion.h"
#include "sim/partition.h"

// One frame's ball pass over the first `count` balls, in index order: ball i
// moves (MoveBall), its hit goes into `stats` (and the work of the strike
// into `ledger`, where one is given), then, if `collides()` returns
// true, CheckBalls(i, j) acts for j = i + 1 to count - 1 in order, and then
// `turnEnd(balls[i])` sees it. The frame loop polls Ctrl in `collides` and
// Space and draws in `turnEnd`, so both are asked once per ball, in that
// order. The grid finds the pairs that can act, so the balls end bit for bit
// as BallPassAllPairs leaves them. With a lab that acts (`lab` not null), each
// ball moves by MoveBallInLab instead, which books its own strikes.
template <class Collides, class TurnEnd>
void BallPass(collision_grid_t* grid, ball_t* balls, int count, partition_t* partition, double* stats,
              energy_ledger_t* ledger, Collides&& collides, TurnEnd&& turnEnd, lab_t* lab = nullptr) {
    GridStart(grid);
    for (int i = 0; i < count; i++) {
        const xy_t v = balls[i].v;
        const double hit =
            lab ? MoveBallInLab(&balls[i], partition, lab, ledger) : MoveBall(&balls[i], partition);
        RecordHit(stats, balls[i], hit);
        if (!lab && ledger && hit != NoHit) RecordStrike(ledger, balls[i], v);
        if (collides())
            CheckLaterBalls(grid, balls, count, i);
        else
            SkipTurn(grid, i);
        turnEnd(balls[i]);
    }
}

// The same pass with every pair tested, as written first: the reference the
// grid's pass is checked against.
template <class Collides, class TurnEnd>
void BallPassAllPairs(ball_t* balls, int count, partition_t* partition, double* stats,
                      energy_ledger_t* ledger, Collides&& collides, TurnEnd&& turnEnd, lab_t* lab = nullptr) {
    for (int i = 0; i < count; i++) {
        const xy_t v = balls[i].v;
        const double hit =
            lab ? MoveBallInLab(&balls[i], partition, lab, ledger) : MoveBall(&balls[i], partition);
        RecordHit(stats, balls[i], hit);
        if (!lab && ledger && hit != NoHit) RecordStrike(ledger, balls[i], v);
        if (collides()) CheckLaterBallsAllPairs(balls, count, i, lab && lab->open);
        turnEnd(balls[i]);
    }
}
