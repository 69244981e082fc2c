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

    const xy_t n = CollisionNormal(ball1->pos, ball2->pos);
    ExchangeVelocities(&ball1->v, ball1->m, ball2, n, TurnVect(ball2->v, -n.y, n.x));
    ball2->pos = ClearPlace(*ball1, *ball2, n);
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
