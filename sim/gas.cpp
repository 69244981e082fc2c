/*
 * Sets up the state in order of dependence, the partition before the balls and the balls before
 * the counts and the ledger, and releases the one array it allocates.
 */
#include "sim/gas.h"

#include "sim/measurements.h"

void PutGas(gas_t* gas) {
    PutPartition(&gas->partition);
    gas->count = kStartBalls;
    gas->capacity = kBallCapacity;
    gas->balls = new ball_t[gas->capacity];
    // Every field of every record zero, colour included, before any ball is placed.
    const ball_t cleared = {{0, 0}, {0, 0}, 0, 0, 0, false};
    for (int i = 0; i < gas->capacity; i++) gas->balls[i] = cleared;
    for (int i = 0; i < gas->count; i++) PutBall(&gas->balls[i], gas->partition);
    ClearHistory(gas->history);
    for (double& slot : gas->stats) slot = 0;
    CountBalls(gas->balls, gas->count, gas->stats);
    gas->frame = 0;
    gas->heat = 0;
    StartLedger(&gas->energy, gas->balls, gas->count);
    gas->work = partition_work_t{};
    gas->lab = lab_t{};
    gas->since = 0;
}

void FreeGas(gas_t* gas) {
    delete[] gas->balls;
    // With the pointer null a second call does nothing, as delete[] ignores null.
    gas->balls = nullptr;
}
