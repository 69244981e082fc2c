/*
 * Keeps an energy account for the gas on each side. StartLedger sets the opening sums; later
 * heating, strikes and population changes are booked as kinetic energy gained or lost, under the
 * side the ball is on at that moment. LedgerBalance adds these up, for comparison with a fresh
 * GasEnergy.
 */
#include "sim/energy.h"

namespace {

int Side(const ball_t& ball) {
    return ball.side ? 1 : 0;
}

}  // namespace

double BallEnergy(ball_t ball) {
    return 0.5 * ball.m * (ball.v.x * ball.v.x + ball.v.y * ball.v.y);
}

double GasEnergy(const ball_t* balls, int count, int side) {
    double sum = 0;
    for (int i = 0; i < count; i++)
        if (Side(balls[i]) == side) sum += BallEnergy(balls[i]);
    return sum;
}

void StartLedger(energy_ledger_t* ledger, const ball_t* balls, int count) {
    *ledger = energy_ledger_t{};
    for (int side = 0; side < 2; side++) ledger->start[side] = GasEnergy(balls, count, side);
}

double LedgerBalance(const energy_ledger_t& ledger, int side) {
    return ledger.start[side] + ledger.heat[side] + ledger.bath[side] + ledger.work[side] +
           ledger.added[side] - ledger.removed[side];
}

// At most one loop runs. With before 5 and after 3, the second reads balls 3 and 4, so removed
// balls must still be intact in the array.
void RecordPopulation(energy_ledger_t* ledger, const ball_t* balls, int before, int after) {
    for (int i = before; i < after; i++) ledger->added[Side(balls[i])] += BallEnergy(balls[i]);
    for (int i = after; i < before; i++) ledger->removed[Side(balls[i])] += BallEnergy(balls[i]);
}

// Call it once the ball has its new velocity; `before` is the old one. A strike that slows the
// ball books negative work.
void RecordStrike(energy_ledger_t* ledger, const ball_t& ball, xy_t before) {
    const double was = 0.5 * ball.m * (before.x * before.x + before.y * before.y);
    ledger->work[Side(ball)] += BallEnergy(ball) - was;
}

heat_keys_t ReadHeatKeys(partition_t partition) {
    const bool heat = GetAsyncKeyState('H') != 0;
    const bool cool = GetAsyncKeyState('C') != 0;
    // Without either key nothing else is polled, so the other keys keep their presses.
    return {heat, cool, heat || cool ? ChosenCompartment(partition) : -1};
}

void HeatAndCoolBalls(ball_t* balls, int count, heat_keys_t keys, int spared, energy_ledger_t* ledger) {
    if (!keys.heat && !keys.cool) return;
    for (int i = 0; i < count; i++) {
        ball_t& ball = balls[i];
        // A negative choice means both sides; `spared` is a bit mask, so 2 skips side 1 only.
        if ((keys.chosen >= 0 && Side(ball) != keys.chosen) || (spared >> Side(ball) & 1)) continue;
        const double before = BallEnergy(ball);
        // A NaN speed fails the test, so a broken ball stays as it is.
        if (keys.heat && LengthVect(ball.v) < kHottestSpeed) {
            ball.v.x *= kHeatFactor;
            ball.v.y *= kHeatFactor;
        }
        if (keys.cool) {
            ball.v.x /= kHeatFactor;
            ball.v.y /= kHeatFactor;
        }
        ledger->heat[Side(ball)] += BallEnergy(ball) - before;
    }
}

void HeatAndCool(ball_t* balls, int count, partition_t partition, energy_ledger_t* ledger) {
    HeatAndCoolBalls(balls, count, ReadHeatKeys(partition), 0, ledger);
}

double PartitionEnergy(partition_t partition) {
    return 0.5 * kPartitionMass * partition.vy * partition.vy;
}

// Takes velocities, not energies: from 3 to 1 gives -4 times the mass.
double WorkOnPartition(double before, double after) {
    return 0.5 * kPartitionMass * (after * after - before * before);
}
