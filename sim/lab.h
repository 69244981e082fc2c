// The lab: what a lesson may add to the vessel, each part off until it is
// used, so that a run without it is the vessel as it always was.
//
// - A heat bath in the walls of a compartment (T): a ball of that
//   compartment that a wall of the vessel reflects leaves the wall with a
//   velocity drawn afresh at the bath's temperature T_b, an energy (k = 1: a
//   two-dimensional gas in equilibrium with it has <E> = T_b). The draws come
//   from a generator of the bath's own, so the balls made later are the same
//   as without the bath.
// - The partition locked (V): it stands still, a wall of infinite mass.
// - A weight on the partition (W, Shift+W): a constant force downwards.
// - The partition open (X): lifted out of the gas, it stands still and no
//   ball meets it; the balls of both halves pass and collide with each other,
//   and a ball's side is the half its centre is in, renewed after each ball
//   pass. Each ball keeps its origin: its compartment when the partition last
//   opened, or the half it was born in after that.
//
// Units are the program's: pixels, frames, the balls' masses (pi * r^2).
#pragma once

#include <cstdint>
#include <vector>

#include "sim/balls.h"
#include "sim/energy.h"
#include "sim/partition.h"

// A heat bath in the walls of one compartment.
//
// The walls' draws are those of a gas in equilibrium at the temperature they
// are drawn at; the program's balls meet the walls as such a gas does where
// they are few, but a crowd, whose collisions move balls by jumps, meets them
// at a rate that does not follow the balls' speeds, and settles warmer than
// its walls (about 2 % at 400 balls, 15 % at 1200). So the walls draw at
// `temperature` times `draw`, a factor that follows the gas's mean energy
// slowly (a time of about 300 frames), so that the gas settles at `temperature`.
struct bath_t {
    bool on = false;
    double temperature = 0;  // T_b, an energy: the mean energy <E> the gas settles at
    double draw = 1;         // the factor of the walls' draws
};

// The bath's temperatures, and the factor by which H and C change one a frame.
constexpr double kBathLowest = 10;
constexpr double kBathHighest = 20000;
constexpr double kBathStep = 1.01;
// A bath's temperature when it is switched on in a compartment without balls.
constexpr double kBathWithoutBalls = 1000;

// The weight: steps of 0.001 pixels per frame^2 on the partition's speed,
// a force of 100 on its 650 pixels each.
constexpr int kMostWeight = 20;
constexpr double kWeightStep = 0.001;

// The lab's state: the baths, the lock, the weight and the bath's own draws.
struct lab_t {
    bath_t bath[2];       // upper, lower
    bool locked = false;  // the partition stands still, a wall of infinite mass
    int weight = 0;       // steps, 0 to kMostWeight
    bool open = false;    // the partition lifted out of the gas
    bool opened =
        false;          // whether it was opened in this run: the origins, and their columns, count from then
    bool used = false;  // whether any part of it was used in this run: its instruments and columns show then
    std::uint64_t draws =
        0x853C49E6748FEA9Bull;  // the bath's generator: a constant start, never the balls' draws
    // Counted for the instruments, per compartment, since the last sample:
    // the balls reflected by a wall of the vessel and those that struck the partition.
    long long wallHits[2] = {};
    long long partitionHits[2] = {};
    // Each ball record's origin (0 upper, 1 lower), once the partition was opened.
    std::vector<unsigned char> origin;
};

// A ball's origin: its compartment when the partition last opened, or the
// half it was born in after that; its side, for a run that never opened it.
inline int Origin(const lab_t& lab, const ball_t* balls, int i) {
    return lab.opened ? lab.origin[i] : (balls[i].side ? 1 : 0);
}

// Balls from `before` to `after` - 1 came into use: their origin is the half they were born in.
void BornBalls(lab_t* lab, const ball_t* balls, int before, int after);

// After a ball pass with the partition open: every ball's side is the half
// its centre is in; the energy that came into each half through the opening
// in this pass (the change of its energy not booked elsewhere since
// `energyBefore` and `ledgerBefore` were taken) goes to the ledger.
void RenewSides(ball_t* balls, int count, partition_t partition, const double energyBefore[2],
                const energy_ledger_t& ledgerBefore, energy_ledger_t* ledger);

// The entropy of mixing per ball, in units of k: -sum over the halves of
// (N_h / N) sum over the origins of x ln x, x the share of an origin in the
// half; 0 unmixed, ln 2 for two equal gases fully mixed. `counts[h][o]`: the
// balls of origin o in half h.
double MixingEntropy(const long long counts[2][2]);

// The balls of each origin in each half, of the first `count` balls.
void OriginCounts(const lab_t& lab, const ball_t* balls, int count, long long counts[2][2]);

// Whether the ball pass must take the lab into account: a bath on, the partition locked.
bool LabActs(const lab_t& lab);

// Once a frame, after the ball pass: each bath's draws follow its gas's mean
// energy, `draw` moving towards temperature / <E> by a small step (see bath_t).
void FollowBaths(lab_t* lab, const ball_t* balls, int count);

// The bath's next draw, uniform in (0, 1]: never 0, so that its logarithm is finite.
double BathDraw(lab_t* lab);

// A velocity drawn at the bath's temperature `temperature` for a ball of mass
// `m` leaving a wall whose inward normal is `inward` (a unit vector along x or
// y, or both for a corner): along each normal its component is
// sqrt(-2 (T/m) ln u), into the vessel; along a wall (one normal only) it is
// sqrt(T/m) z, z a standard normal number by Box–Muller. A draw faster than
// kHottestSpeed is drawn again.
xy_t BathVelocity(lab_t* lab, double temperature, double m, xy_t inward);

// One frame of a ball's motion with the lab: MoveBall's steps in MoveBall's
// order, but a ball that a wall reflects leaves it at its bath's temperature
// where its compartment's bath is on (the change of energy is the ledger's
// heat from the walls), and a locked partition sends a ball back with its
// vertical speed reversed. Counts the walls' and the partition's hits, and
// books the partition's work on the gas in the ledger. Returns the hit value as MoveBall does.
double MoveBallInLab(ball_t* ball, partition_t* partition, lab_t* lab, energy_ledger_t* ledger);

// The partition's own motion in a frame with the lab: none while it is locked;
// otherwise MovePartition, and then the weight's pull on its speed (after
// its keys, before it moves in the next frame). The weight's work goes to `work`.
void MovePartitionInLab(partition_t* partition, const lab_t& lab, partition_work_t* work);

// T, V, W and X, each once per press, polled in this order: T switches the
// bath of the compartment that O, L or the left button chooses (both when
// none: on for both unless both are on, then off for both), starting at the
// compartment's mean energy; V locks or frees the partition (its speed, and
// so its energy, goes to the keys' work); W adds a weight step, Shift+W
// takes one off; X opens the partition (it stops, its energy to the keys'
// work; every live ball's origin is its compartment) or closes it again.
void LabKeys(lab_t* lab, const ball_t* balls, int count, int capacity, partition_t* partition,
             partition_work_t* work);

// While a bath is on in a compartment, H and C (as ReadHeatKeys read them)
// raise and lower its temperature by kBathStep a frame, within kBathLowest
// and kBathHighest, instead of heating and cooling its balls; returns which
// compartments (bit 0 upper, bit 1 lower) they acted on this way, for
// HeatAndCoolBalls to spare.
int HeatAndCoolBaths(lab_t* lab, heat_keys_t keys);
