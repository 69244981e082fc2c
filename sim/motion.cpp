#include "sim/motion.h"

#include <cmath>

double MoveBall(ball_t* ball, partition_t* partition) {
    ball->pos.x += ball->v.x;
    ball->pos.y += ball->v.y;

    // A ball stops at the limit for this frame, the overshoot not mirrored, and
    // the component is negated even if it already points back into the vessel.
    if (ball->pos.x < AreaBalls.lt.x + 2 + ball->r) {
        ball->pos.x = AreaBalls.lt.x + 2 + ball->r;
        ball->v.x = -ball->v.x;
    }
    if (ball->pos.y < AreaBalls.lt.y + 2 + ball->r) {
        ball->pos.y = AreaBalls.lt.y + 2 + ball->r;
        ball->v.y = -ball->v.y;
    }
    if (ball->pos.x > AreaBalls.rb.x - 2 - ball->r) {
        ball->pos.x = AreaBalls.rb.x - 2 - ball->r;
        ball->v.x = -ball->v.x;
    }
    if (ball->pos.y > AreaBalls.rb.y - 2 - ball->r) {
        ball->pos.y = AreaBalls.rb.y - 2 - ball->r;
        ball->v.y = -ball->v.y;
    }

    // Green grows with the speed and wraps every 256 / 15 pixels per frame;
    // past the 16-bit range it is 0. A NaN speed fails the test and gives 0 too.
    double green = 15 * LengthVect(ball->v);
    int k = green < 32768 ? static_cast<int>(green) & 0xFF : 0;
    ball->color = MulColor(ball->color, 0.75) + MulColor(static_cast<COLORREF>(k) << 8, 0.25);

    return BallPartition(ball, partition);
}

double BallPartition(ball_t* ball, partition_t* partition) {
    // No test on x or on the direction: a ball found beyond its face, however
    // far, is carried back to its own side in this one step.
    if (ball->side && ball->pos.y <= partition->body.rb.y + ball->r)
        ball->pos.y = partition->body.rb.y + ball->r;
    else if (!ball->side && ball->pos.y >= partition->body.lt.y - ball->r)
        ball->pos.y = partition->body.lt.y - ball->r;
    else
        return NoHit;

    double v = ball->v.y;
    double V = partition->vy;
    double m = ball->m;
    const double M = kPartitionMass;
    double hit = std::fabs(m * v);
    ball->v.y = ((m - M) * v + 200000 * V) / (m + M);
    partition->vy = ((M - m) * V + 2 * m * v) / (m + M);
    return hit;
}

void CheckBalls(ball_t* ball1, ball_t* ball2) {
    BallsCollide(ball1, ball2);
}

namespace {

// The collision of two balls whose sides do not matter (see BallsCollide).
inline bool CollidePair(ball_t* ball1, ball_t* ball2) {
    // Cheapest rejections first: this runs for every pair of balls in every frame.
    int R = ball1->r + ball2->r;
    double dx = ball1->pos.x - ball2->pos.x;
    double dy = ball1->pos.y - ball2->pos.y;
    if (std::fabs(dx) > R) return false;
    if (std::fabs(dy) > R) return false;
    if (dx * dx + dy * dy > R * R) return false;

    // The unit normal from ball 1 to ball 2, so that the turns into and out of
    // its frame keep every length and the collision keeps the pair's momentum
    // and energy. Coincident centres have no line between them: they meet along x.
    double D = Dist(ball1->pos, ball2->pos);
    xy_t n = D == 0 ? xy_t{1, 0} : xy_t{(ball2->pos.x - ball1->pos.x) / D, (ball2->pos.y - ball1->pos.y) / D};

    // Along the line of centres (x) and across it (y).
    xy_t u1 = TurnVect(ball1->v, -n.y, n.x);
    xy_t u2 = TurnVect(ball2->v, -n.y, n.x);

    double m1 = ball1->m;
    double m2 = ball2->m;
    double u1x = u1.x;
    u1.x = ((m1 - m2) * u1.x + 2 * m2 * u2.x) / (m1 + m2);
    u2.x = ((m2 - m1) * u2.x + 2 * m1 * u1x) / (m1 + m2);

    ball1->v = TurnVect(u1, n.y, n.x);
    ball2->v = TurnVect(u2, n.y, n.x);

    // Three pixels beyond touching, so the pair is clear of each other.
    int gap = ball1->r + ball2->r + 3;
    ball2->pos = {ball1->pos.x + gap * n.x, ball1->pos.y + gap * n.y};
    return true;
}

}  // namespace

bool BallsCollide(ball_t* ball1, ball_t* ball2) {
    if (ball1->side != ball2->side) return false;
    return CollidePair(ball1, ball2);
}

bool BallsCollideAnySide(ball_t* ball1, ball_t* ball2) {
    return CollidePair(ball1, ball2);
}
