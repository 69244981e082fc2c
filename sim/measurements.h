// What is measured about the gas per compartment (count, temperature, pressure
// on the partition), the rolling history of samples and the heat index.
//
// `stats` is 8 doubles, pairs of slots upper compartment first: 0-1 temperature,
// 2-3 pressure since the last sample, 4-5 spare, 6-7 number of live balls.
// `history` is 100 rows of 4 doubles (temperatures, then pressures), row 0 newest.
#pragma once

#include "sim/balls.h"

// Counts the first `count` balls per compartment into `stats` slots 6 and 7.
void CountBalls(ball_t* balls, int count, double* stats);

// Sums BallTemp of the first `count` balls per compartment into `stats` slots 0 and 1.
void CountBallsTemp(ball_t* balls, int count, double* stats);

// The temperature of one ball: m * |v|^2 (twice its kinetic energy).
double BallTemp(ball_t ball);

// Adds a ball's hit value from MoveBall to its compartment's pressure (slot 2 or 3);
// the no-hit value -666.0 adds nothing, while NaN counts as a hit.
void RecordHit(double* stats, ball_t ball, double hit);

// Shifts `history` down one row, puts `stats` slots 0-3 into row 0 and clears all 8 slots.
void TakeSample(double* stats, double (*history)[4]);

// Smooths `*heat` towards the total kinetic energy / 6 500 000, clamped at 1.
void UpdateHeat(const double* stats, double* heat);

// Sets all 100 rows of `history` to 0.
void ClearHistory(double (*history)[4]);
