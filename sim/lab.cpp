#include "sim/lab.h"

#include <cmath>

#include "sim/keys.h"
#include "sim/motion.h"
#include "sim/portable_math.h"

namespace {

int Side(const ball_t& ball) {
    return ball.side ? 1 : 0;
}

// A ball's new velocity at the walls it was reflected by, where its bath is
// on; the change of its energy is the bath's heat. `inward` has a component
// for each wall: +1 away from the left or top wall, -1 from the right or bottom one.
void Thermalise(ball_t* ball, xy_t inward, lab_t* lab, energy_ledger_t* ledger) {
    const bath_t& bath = lab->bath[Side(*ball)];
    if (!bath.on || (inward.x == 0 && inward.y == 0)) return;
    const double before = BallEnergy(*ball);
    ball->v = BathVelocity(lab, bath.temperature * bath.draw, ball->m, inward);
    if (ledger) ledger->bath[Side(*ball)] += BallEnergy(*ball) - before;
}

// The contact of a ball with a locked partition: where BallPartition puts a
// ball, with its vertical speed reversed, the partition standing still.
double BallLockedPartition(ball_t* ball, const partition_t& partition) {
    if (ball->side && ball->pos.y <= partition.body.rb.y + ball->r)
        ball->pos.y = partition.body.rb.y + ball->r;
    else if (!ball->side && ball->pos.y >= partition.body.lt.y - ball->r)
        ball->pos.y = partition.body.lt.y - ball->r;
    else
        return NoHit;
    const double hit = std::fabs(ball->m * ball->v.y);
    ball->v.y = -ball->v.y;
    return hit;
}

// The compartment's mean energy, or `empty` for one without balls.
double MeanEnergy(const ball_t* balls, int count, int side, double empty = kBathWithoutBalls) {
    int n = 0;
    for (int i = 0; i < count; i++) n += Side(balls[i]) == side;
    return n > 0 ? GasEnergy(balls, count, side) / n : empty;
}

}  // namespace

bool LabActs(const lab_t& lab) {
    return lab.used;
}

void FollowBaths(lab_t* lab, const ball_t* balls, int count) {
    // The step per frame: a time of about 300 frames; the factor stays within 1/2 and 2.
    constexpr double kFollow = 1.0 / 300;
    for (int side = 0; side < 2; side++) {
        bath_t& bath = lab->bath[side];
        if (!bath.on) continue;
        // Without balls (NaN) or without energy, nothing to follow.
        const double mean = MeanEnergy(balls, count, side, NAN);
        if (!(mean > 0)) continue;
        bath.draw *= PortablePow(bath.temperature / mean, kFollow);
        bath.draw = std::fmin(std::fmax(bath.draw, 0.5), 2.0);
    }
}

double BathDraw(lab_t* lab) {
    // SplitMix64: 53 random bits of a 64-bit state, as a double in (0, 1].
    std::uint64_t z = (lab->draws += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) + 1) * (1.0 / 9007199254740992.0);
}

xy_t BathVelocity(lab_t* lab, double temperature, double m, xy_t inward) {
    const double scale = std::sqrt(temperature / m);
    while (true) {
        // Along a normal: the speeds of the balls that leave a wall in equilibrium.
        auto normal = [&] { return std::sqrt(-2 * PortableLog(BathDraw(lab))) * scale; };
        // Along the wall: a normal number by Box–Muller, from two draws.
        auto along = [&] {
            const double u2 = BathDraw(lab), u3 = BathDraw(lab);
            return std::sqrt(-2 * PortableLog(u2)) * PortableCosTurn(u3) * scale;
        };
        xy_t v;
        v.x = inward.x != 0 ? inward.x * normal() : along();
        v.y = inward.y != 0 ? inward.y * normal() : along();
        if (LengthVect(v) <= kHottestSpeed) return v;
    }
}

double MoveBallInLab(ball_t* ball, partition_t* partition, lab_t* lab, energy_ledger_t* ledger) {
    const xy_t from = ball->pos;
    ball->pos.x += ball->v.x;
    ball->pos.y += ball->v.y;

    // MoveBall's walls, in its order. Where the ball's bath is on, a wall that
    // the ball flies into from inside the vessel sends it back at the bath's
    // temperature (`inward` notes those walls); a ball that a collision pushed
    // past the wall did not strike it by its own flight, and is set back
    // moving away from the wall with its speed kept. (Without a bath MoveBall
    // negates the component whichever way it points; a bath that took pushed
    // balls would feed a crowd more energy than its temperature, for they
    // come at a rate that does not follow their speed.)
    const bool bath = lab->bath[Side(*ball)].on;
    xy_t inward = {0, 0};
    bool walls = false;
    const double left = AreaBalls.lt.x + 2 + ball->r, top = AreaBalls.lt.y + 2 + ball->r;
    const double right = AreaBalls.rb.x - 2 - ball->r, bottom = AreaBalls.rb.y - 2 - ball->r;
    // One wall: `beyond` whether the ball is past it, `flew` whether it got
    // there by its own flight, `sign` the wall's inward direction along the axis.
    auto wall = [&](double& position, double limit, double& velocity, double from, double sign,
                    double& normal) {
        walls = true;
        const bool flew = velocity * sign < 0 && (from - limit) * sign >= 0;
        position = limit;
        if (!bath)
            velocity = -velocity;
        else if (flew)
            normal = sign;
        else
            velocity = sign * std::fabs(velocity);
    };
    if (ball->pos.x < left) wall(ball->pos.x, left, ball->v.x, from.x, 1, inward.x);
    if (ball->pos.y < top) wall(ball->pos.y, top, ball->v.y, from.y, 1, inward.y);
    if (ball->pos.x > right) wall(ball->pos.x, right, ball->v.x, from.x, -1, inward.x);
    if (ball->pos.y > bottom) wall(ball->pos.y, bottom, ball->v.y, from.y, -1, inward.y);
    if (walls) lab->wallHits[Side(*ball)]++;
    Thermalise(ball, inward, lab, ledger);

    double green = 15 * LengthVect(ball->v);
    int k = green < 32768 ? static_cast<int>(green) & 0xFF : 0;
    ball->color = MulColor(ball->color, 0.75) + MulColor(static_cast<COLORREF>(k) << 8, 0.25);

    const xy_t before = ball->v;
    // Open, the partition is out of the gas: no ball meets it.
    const double hit = lab->open     ? NoHit
                       : lab->locked ? BallLockedPartition(ball, *partition)
                                     : BallPartition(ball, partition);
    if (hit != NoHit) {
        lab->partitionHits[Side(*ball)]++;
        if (ledger) RecordStrike(ledger, *ball, before);
    }
    return hit;
}

void MovePartitionInLab(partition_t* partition, const lab_t& lab, partition_work_t* work) {
    // Locked or lifted out of the gas, it stands where it is, whatever its keys.
    if (lab.locked || lab.open) return;
    // The weight's pull, half before the move and half after: so its work,
    // the partition's energy that it adds, is its force times the fall.
    const double halfPull = 0.5 * kWeightStep * lab.weight;
    auto pull = [&] {
        if (lab.weight == 0) return;
        const double before = partition->vy;
        partition->vy += halfPull;
        work->weight += WorkOnPartition(before, partition->vy);
    };
    pull();
    const double vyBeforeKeys = partition->vy;
    MovePartition(partition);
    work->keys += WorkOnPartition(vyBeforeKeys, partition->vy);
    pull();
}

void LabKeys(lab_t* lab, const ball_t* balls, int count, int capacity, partition_t* partition,
             partition_work_t* work) {
    if (Pressed('T')) {
        lab->used = true;
        const int chosen = ChosenCompartment(*partition);
        const bool both = chosen < 0;
        const bool on = both ? !(lab->bath[0].on && lab->bath[1].on) : !lab->bath[chosen].on;
        for (int side = 0; side < 2; side++) {
            if (!both && side != chosen) continue;
            bath_t& bath = lab->bath[side];
            if (on && !bath.on) {
                bath.temperature = MeanEnergy(balls, count, side);
                bath.draw = 1;
            }
            bath.on = on;
        }
    }
    if (Pressed('V')) {
        lab->used = true;
        lab->locked = !lab->locked;
        // Locked, it stands still: its energy goes, as the keys' work.
        if (lab->locked) {
            work->keys += WorkOnPartition(partition->vy, 0);
            partition->vy = 0;
        }
    }
    if (Pressed('W')) {
        lab->used = true;
        if (Held(VK_SHIFT)) {
            if (lab->weight > 0) lab->weight--;
        } else if (lab->weight < kMostWeight) {
            lab->weight++;
        }
    }
    if (Pressed('X')) {
        lab->used = true;
        lab->open = !lab->open;
        if (lab->open) {
            // Lifted out of the gas, it stands still: its energy goes, as the keys' work.
            work->keys += WorkOnPartition(partition->vy, 0);
            partition->vy = 0;
            lab->opened = true;
            lab->origin.assign(capacity, 0);
            for (int i = 0; i < count; i++) lab->origin[i] = balls[i].side ? 1 : 0;
        }
    }
}

void BornBalls(lab_t* lab, const ball_t* balls, int before, int after) {
    if (!lab->opened) return;
    for (int i = before; i < after; i++) lab->origin[i] = balls[i].side ? 1 : 0;
}

void RenewSides(ball_t* balls, int count, partition_t partition, const double energyBefore[2],
                const energy_ledger_t& ledgerBefore, energy_ledger_t* ledger) {
    for (int i = 0; i < count; i++) balls[i].side = balls[i].pos.y >= partition.yc;
    for (int side = 0; side < 2; side++) {
        const double booked =
            (ledger->bath[side] - ledgerBefore.bath[side]) + (ledger->work[side] - ledgerBefore.work[side]);
        ledger->through[side] += GasEnergy(balls, count, side) - energyBefore[side] - booked;
    }
}

double MixingEntropy(const long long counts[2][2]) {
    const double n = static_cast<double>(counts[0][0] + counts[0][1] + counts[1][0] + counts[1][1]);
    if (!(n > 0)) return 0;
    double s = 0;
    for (int half = 0; half < 2; half++) {
        const double inHalf = static_cast<double>(counts[half][0] + counts[half][1]);
        if (!(inHalf > 0)) continue;
        for (int origin = 0; origin < 2; origin++) {
            const double x = counts[half][origin] / inHalf;
            if (x > 0) s -= inHalf / n * x * std::log(x);
        }
    }
    return s;
}

void OriginCounts(const lab_t& lab, const ball_t* balls, int count, long long counts[2][2]) {
    counts[0][0] = counts[0][1] = counts[1][0] = counts[1][1] = 0;
    for (int i = 0; i < count; i++) counts[balls[i].side ? 1 : 0][Origin(lab, balls, i)]++;
}

int HeatAndCoolBaths(lab_t* lab, heat_keys_t keys) {
    int spared = 0;
    if (!keys.heat && !keys.cool) return spared;
    for (int side = 0; side < 2; side++) {
        bath_t& bath = lab->bath[side];
        if (!bath.on || (keys.chosen >= 0 && keys.chosen != side)) continue;
        spared |= 1 << side;
        if (keys.heat) bath.temperature *= kBathStep;
        if (keys.cool) bath.temperature /= kBathStep;
        bath.temperature = std::fmin(std::fmax(bath.temperature, kBathLowest), kBathHighest);
    }
    return spared;
}
