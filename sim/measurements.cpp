#include "sim/measurements.h"

#include "sim/motion.h"  // Required for: NoHit

namespace {

constexpr int HistoryRows = 100;

}  // namespace

void CountBalls(ball_t* balls, int count, double* stats) {
    stats[6] = 0;
    stats[7] = 0;
    for (int i = 0; i < count; i++) stats[6 + balls[i].side] += 1;
}

void CountBallsTemp(ball_t* balls, int count, double* stats) {
    stats[0] = 0;
    stats[1] = 0;
    for (int i = 0; i < count; i++) stats[balls[i].side] += BallTemp(balls[i]);
}

double BallTemp(ball_t ball) {
    double L = LengthVect(ball.v);
    return (ball.m * L) * L;
}

void RecordHit(double* stats, ball_t ball, double hit) {
    if (hit == NoHit) return;
    stats[2 + ball.side] += hit;
}

void TakeSample(double* stats, double (*history)[4]) {
    // Oldest first, so that no row is overwritten before it has moved on.
    for (int row = HistoryRows - 1; row >= 1; row--)
        for (int column = 0; column < 4; column++) history[row][column] = history[row - 1][column];
    for (int column = 0; column < 4; column++) history[0][column] = stats[column];
    for (int slot = 0; slot < 8; slot++) stats[slot] = 0;
}

void UpdateHeat(const double* stats, double* heat) {
    // 1.5384615384615385e-7 is 1 / 6 500 000.
    double T = 0.5 * (stats[0] + stats[1]) * 1.5384615384615385e-7;
    *heat = 0.25 * T + 0.75 * *heat;
    // Every term is 0 or more, so only the top needs a bound.
    if (*heat > 1) *heat = 1;
}

void ClearHistory(double (*history)[4]) {
    for (int row = 0; row < HistoryRows; row++)
        for (int column = 0; column < 4; column++) history[row][column] = 0;
}
