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

namespace {

// The unit normal from ball 1 to ball 2, so that the turns into and out of
// its frame keep every length and the collision keeps the pair's momentum
// and energy. Coincident centres have no line between them: they meet along x.
inline xy_t Normal(xy_t p1, xy_t p2) {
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
inline void Exchange(xy_t* v1, double m1, ball_t* ball2, xy_t n, xy_t u2) {
    xy_t u1 = TurnVect(*v1, -n.y, n.x);
    double m2 = ball2->m;
    double u1x = u1.x;
    u1.x = ((m1 - m2) * u1.x + 2 * m2 * u2.x) / (m1 + m2);
    u2.x = ((m2 - m1) * u2.x + 2 * m1 * u1x) / (m1 + m2);
    *v1 = TurnVect(u1, n.y, n.x);
    ball2->v = TurnVect(u2, n.y, n.x);
}

}  // namespace

void CheckBalls(ball_t* ball1, ball_t* ball2) {
    BallsCollide(ball1, ball2);
}

bool BallsCollide(ball_t* ball1, ball_t* ball2) {
    if (ball1->side != ball2->side) return false;

    // Cheapest rejections first: this runs for every pair of balls in every frame.
    int R = ball1->r + ball2->r;
    double dx = ball1->pos.x - ball2->pos.x;
    double dy = ball1->pos.y - ball2->pos.y;
    if (std::fabs(dx) > R) return false;
    if (std::fabs(dy) > R) return false;
    if (dx * dx + dy * dy > R * R) return false;

    const int first = 0;
    xy_t normal, across;
    CollidePlaces(ball1, ball2, &first, 1, &normal, &across);
    CollideVelocities(ball1, ball2, &first, &first, 1, &normal, &across);
    return true;
}

// Neither is copied into a caller or specialised for one: every collision runs
// these very instructions (see motion.h).
#if defined(__clang__)
#define ONE_COPY __attribute__((noinline))
#else
#define ONE_COPY __attribute__((noinline, noclone))
#endif

ONE_COPY void CollidePlaces(const ball_t* ball1, ball_t* balls, const int* later, int count, xy_t* normals,
                            xy_t* across) {
    for (int k = 0; k < count; k++) {
        ball_t* ball2 = &balls[later[k]];
        normals[k] = Normal(ball1->pos, ball2->pos);
        across[k] = TurnVect(ball2->v, -normals[k].y, normals[k].x);
        ball2->pos = ClearPlace(*ball1, *ball2, normals[k]);
    }
}

ONE_COPY void CollideVelocities(ball_t* ball1, ball_t* balls, const int* later, const int* order, int count,
                                const xy_t* normals, const xy_t* across) {
    xy_t v1 = ball1->v;
    const double m1 = ball1->m;
    for (int k = 0; k < count; k++) {
        const int at = order[k];
        Exchange(&v1, m1, &balls[later[at]], normals[at], across[at]);
    }
    ball1->v = v1;
}

void CollideAll(ball_t* ball1, ball_t* balls, const int* later, int count) {
    // A run of 64 at a time, in order.
    constexpr int Run = 64;
    static constexpr struct in_order_t {
        int at[Run];
        constexpr in_order_t() : at() {
            for (int k = 0; k < Run; k++) at[k] = k;
        }
    } inOrder;
    xy_t normals[Run], across[Run];
    for (int first = 0; first < count; first += Run) {
        const int n = count - first < Run ? count - first : Run;
        CollidePlaces(ball1, balls, later + first, n, normals, across);
        CollideVelocities(ball1, balls, later + first, inOrder.at, n, normals, across);
    }
}
