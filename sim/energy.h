// The first law for the gas of each compartment: its energy now against where
// that energy came from since the ledger began (at the start, and again
// whenever the graph is cleared). Every entry is summed where its change
// happens: the heating and cooling keys, the partition's strikes, balls coming
// into use and leaving it. The balls' collisions with each other and with the
// walls keep the energy, so the ledger closes: now = start + heat + work +
// added - removed, to the rounding of the sums.
//
// Energies are the program's units: m * |v|^2 / 2 with the balls' masses (pi * r^2)
// and speeds in pixels per frame. A compartment is 0 (upper) or 1 (lower), like a ball's `side`.
#pragma once

#include "sim/balls.h"
#include "sim/partition.h"

// The kinetic energy of one ball: m * |v|^2 / 2 (half its BallTemp).
double BallEnergy(ball_t ball);

// The energy of the live balls of compartment `side`.
double GasEnergy(const ball_t* balls, int count, int side);

// Where the energy of each compartment's gas came from, upper first.
struct energy_ledger_t {
    double start[2] = {};    // the gas's energy when the ledger began
    double heat[2] = {};     // put in by heating, less what cooling took out
    double bath[2] = {};     // put in by the heat bath in the walls, less what it took out
    double through[2] = {};  // came through the open partition: balls that crossed, and collisions across it
    double work[2] = {};     // work the partition did on the gas through the balls' strikes
    double added[2] = {};    // energy of the balls that came into use
    double removed[2] = {};  // energy of the balls that left use
};

// Begins the ledger anew from the gas as it is: its energy is the start, every other entry 0.
void StartLedger(energy_ledger_t* ledger, const ball_t* balls, int count);

// What the ledger says compartment `side` holds: start + heat + bath + through + work + added - removed.
double LedgerBalance(const energy_ledger_t& ledger, int side);

// Books the change of the population from `before` to `after` live balls: the
// balls that came into use (indices before to after - 1) or left it (after to
// before - 1). The records of the balls that left are read as they are.
void RecordPopulation(energy_ledger_t* ledger, const ball_t* balls, int before, int after);

// Books a ball's strike on the partition: the change of its energy from the
// velocity `before` (walls change no speed, so that is the partition's work).
void RecordStrike(energy_ledger_t* ledger, const ball_t& ball, xy_t before);

// The partition's kinetic energy: 100000 * vy^2 / 2.
double PartitionEnergy(partition_t partition);

// The work done on the partition while its speed went from `before` to `after`:
// the change of its kinetic energy.
double WorkOnPartition(double before, double after);

// Where the partition's energy came from, since the start of the run.
struct partition_work_t {
    double gas = 0;     // work of the balls' hits (negative: the partition gave energy to the gas)
    double keys = 0;    // work of PgUp, PgDn and Insert (and of the lock, which stops it)
    double weight = 0;  // work of the weight on it
};

// A frame's heating multiplies each velocity by this factor (about 1 % more energy), cooling divides by it.
constexpr double kHeatFactor = 1.005;
// A ball this fast or faster, in pixels per frame, is not heated further.
constexpr double kHottestSpeed = 25;

// While H is held, every live ball of the chosen compartment that is slower
// than kHottestSpeed gets kHeatFactor times its velocity; while C is held,
// every one gets its velocity divided by kHeatFactor. The compartment is
// chosen as new balls' is (O, L or the left button held in it; none: both).
// The change of energy goes to the ledger's heat.
void HeatAndCool(ball_t* balls, int count, partition_t partition, energy_ledger_t* ledger);

// H and C as HeatAndCool reads them: each key once, and the compartment (0,
// 1, or -1 for both) only when either is held, so that without them the
// other keys keep their presses.
struct heat_keys_t {
    bool heat;
    bool cool;
    int chosen;
};
heat_keys_t ReadHeatKeys(partition_t partition);

// What HeatAndCool does with the keys read, to the balls of the chosen
// compartments but those whose bit is set in `spared` (bit 0 upper, 1 lower).
void HeatAndCoolBalls(ball_t* balls, int count, heat_keys_t keys, int spared, energy_ledger_t* ledger);
