// The gas in its vessel: every part of the simulation's state in one record,
// as the frame loop owns it, with its set-up and its release. The functions
// of the other sim/ modules still take the parts they work on one by one.
#pragma once

#include "sim/balls.h"
#include "sim/collision_grid.h"
#include "sim/energy.h"
#include "sim/lab.h"
#include "sim/partition.h"

// The number of balls at start and the most there can be.
constexpr int kStartBalls = 400;
constexpr int kBallCapacity = 10000;

// The simulation's state.
struct gas_t {
    ball_t* balls = nullptr;  // `capacity` records, the first `count` of them live
    int count = 0;
    int capacity = 0;
    partition_t partition{};
    double stats[8] = {};         // see sim/measurements.h
    double history[100][4] = {};  // row 0 newest
    double heat = 0;              // the balloon's weight, in [0, 1]
    int frame = 0;                // frames completed
    // Where each compartment's gas got its energy, since the start or the graph's clearing.
    energy_ledger_t energy;
    // Where the partition's energy came from, since the start.
    partition_work_t work;
    // The heat baths, the lock and the weight, each off until used.
    lab_t lab;
    // The frame at which the clock and the ledger began: the start, or the graph's last clearing.
    int since = 0;
    // Finds each ball's collision partners as the all-pairs order would, in a fraction of its time.
    collision_grid_t grid;
};

// The gas at start: the partition at rest in the middle, the ball records
// cleared and the first 400 balls placed, the statistics cleared and counted,
// the ledger begun.
void PutGas(gas_t* gas);

// Frees the ball records.
void FreeGas(gas_t* gas);
