// The mechanics of the gas: one frame of a ball's motion, its strike on the
// partition, and the elastic collision of two balls.
#pragma once

#include <cmath>

#include "sim/balls.h"
#include "sim/partition.h"

// What MoveBall and BallPartition return when the ball did not touch the partition.
constexpr double NoHit = -666.0;

// Moves the ball by its velocity, reflects it at the walls, recolours it by its
// speed and lets it strike the partition; returns BallPartition's hit value.
double MoveBall(ball_t* ball, partition_t* partition);

// Puts a ball that touches the partition (or lies beyond its face) against the
// face on its own side and exchanges vertical speeds with it; returns |m * v.y|
// from before the exchange, or NoHit.
double BallPartition(ball_t* ball, partition_t* partition);

// Collides two overlapping balls of the same compartment along their line of
// centres and moves `ball2` clear of `ball1`; otherwise changes nothing.
void CheckBalls(ball_t* ball1, ball_t* ball2);

// CheckBalls that also tells whether the balls collided (and `ball2` moved).
bool BallsCollide(ball_t* ball1, ball_t* ball2);

// The same collision whatever the balls' sides: balls of both halves meet
// while the partition is open.
bool BallsCollideAnySide(ball_t* ball1, ball_t* ball2);

// A collision in its steps, inline: BallsCollide is made of them, and so are
// the ball pass's collisions, a turn's at a time.

// The unit normal from ball 1 to ball 2, so that the turns into and out of
// its frame keep every length and the collision keeps the pair's momentum
// and energy. Coincident centres have no line between them: they meet along x.
inline xy_t CollisionNormal(xy_t p1, xy_t p2) {
    double D = Dist(p1, p2);
    return D == 0 ? xy_t{1, 0} : xy_t{(p2.x - p1.x) / D, (p2.y - p1.y) / D};
}

// Ball 2's place after: three pixels beyond touching ball 1, so the pair is
// clear of each other.
inline xy_t ClearPlace(const ball_t& ball1, const ball_t& ball2, xy_t n) {
    int gap = ball1.r + ball2.r + 3;
    return {ball1.pos.x + gap * n.x, ball1.pos.y + gap * n.y};
}

// The exchange along the line of centres (x in the normal's frame; y across
// it): ball 1's velocity `v1` (its mass m1) becomes its velocity after, and
// ball 2's is set; `u2` is ball 2's velocity before, turned into that frame.
inline void ExchangeVelocities(xy_t* v1, double m1, ball_t* ball2, xy_t n, xy_t u2) {
    xy_t u1 = TurnVect(*v1, -n.y, n.x);
    double m2 = ball2->m;
    double u1x = u1.x;
    u1.x = ((m1 - m2) * u1.x + 2 * m2 * u2.x) / (m1 + m2);
    u2.x = ((m2 - m1) * u2.x + 2 * m1 * u1x) / (m1 + m2);
    *v1 = TurnVect(u1, n.y, n.x);
    ball2->v = TurnVect(u2, n.y, n.x);
}

// Whether no step of a collision that the ball takes part in, with others of
// its kind, can make an infinity or a NaN: its position, velocity and mass
// below 1e100 in size and the mass above 0. Then a distance's square, each
// product of a mass and a velocity, and a velocity after up to 64 collisions
// in a row (which each make it at most about four times larger) stay far
// below the largest double, and no division is by 0; and every step's result
// is the same whichever way round a compiler takes the operands of an
// addition or a multiplication, as it may. With a NaN it is not: which of two
// NaNs passes on depends on that order.
inline bool TameForCollision(const ball_t& ball) {
    // Position and velocity two at a time; a NaN fails every comparison.
    typedef double pair_t __attribute__((vector_size(16)));
    typedef long long pair_mask_t __attribute__((vector_size(16)));
    const pair_t most = {1e100, 1e100};
    const pair_t pos = {ball.pos.x, ball.pos.y}, v = {ball.v.x, ball.v.y};
    const pair_mask_t within = (pos < most) & (pos > -most) & (v < most) & (v > -most);
    return (within[0] & within[1] & (ball.m > 0) & (ball.m < most[0])) != 0;
}

// The collisions of ball1 with `count` later balls that all overlap it (so all
// collide), none twice and none ball1, at most 64: bit for bit as
// BallsCollide(ball1, &balls[j]) for each in increasing j leaves them, where
// ball1 and all of them are tame for collisions (see above), in two halves.
// First what waits on nothing of ball1's velocity, for each ball of `later`
// in the order given: its normal, its velocity in the normal's frame and its
// place after, into normals[k], across[k] and places[k]. Returns whether
// ball1 and every one of them is tame; nothing is changed.
inline bool CollisionPlaces(const ball_t* ball1, const ball_t* balls, const int* later, int count,
                            xy_t* normals, xy_t* across, xy_t* places) {
    bool tame = TameForCollision(*ball1);
    for (int k = 0; k < count; k++) {
        const ball_t& ball2 = balls[later[k]];
        tame &= TameForCollision(ball2);
        normals[k] = CollisionNormal(ball1->pos, ball2.pos);
        across[k] = TurnVect(ball2.v, -normals[k].y, normals[k].x);
        places[k] = ClearPlace(*ball1, ball2, normals[k]);
    }
    return tame;
}

// Then the collisions: ball1's velocity through them in increasing j, which
// `order` gives (later[order[0]] the first), each later ball's velocity in
// its own, and each later ball's place.
inline void Collide(ball_t* ball1, ball_t* balls, const int* later, const int* order, int count,
                    const xy_t* normals, const xy_t* across, const xy_t* places) {
    xy_t v1 = ball1->v;
    const double m1 = ball1->m;
    for (int k = 0; k < count; k++) {
        const int at = order[k];
        ball_t* ball2 = &balls[later[at]];
        ExchangeVelocities(&v1, m1, ball2, normals[at], across[at]);
        ball2->pos = places[at];
    }
    ball1->v = v1;
}
