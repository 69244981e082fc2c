#include "sim/balls.h"

#include <cmath>

#include "sim/keys.h"
#include "sim/measurements.h"
#include "sim/random.h"

namespace {

// The zones are whole pixels: every bound loses its fraction, and edges belong
// to the zone, so the row of the partition's centre line is in both.
bool InZone(POINT mouse, double top, double bottom) {
    return static_cast<int>(AreaBalls.lt.x) <= mouse.x && mouse.x <= static_cast<int>(AreaBalls.rb.x) &&
           static_cast<int>(top) <= mouse.y && mouse.y <= static_cast<int>(bottom);
}

// Only the left button alone counts: no other button, no Shift, no Ctrl.
bool LeftClickIn(double top, double bottom) {
    return txMouseButtons() == MK_LBUTTON && InZone(txMousePos(), top, bottom);
}

}  // namespace

int ChosenCompartment(partition_t partition) {
    // The lower choice is tested last, so it wins when both apply.
    int chosen = -1;
    if (Held('O') || LeftClickIn(AreaBalls.lt.y, partition.yc)) chosen = 0;
    if (Held('L') || LeftClickIn(partition.yc, AreaBalls.rb.y)) chosen = 1;
    return chosen;
}

void PutBall(ball_t* ball, partition_t partition) {
    int r = static_cast<int>(Rand() / 32767.0 * 5 + 5);

    double left = AreaBalls.lt.x;
    double right = AreaBalls.rb.x;
    double top = AreaBalls.lt.y;
    double bottom = AreaBalls.rb.y;
    // The regions end at the partition's centre line, not at its faces.
    const int chosen = ChosenCompartment(partition);
    if (chosen == 0) bottom = partition.yc;
    if (chosen == 1) top = partition.yc;

    // Each draw is its own statement, so the draws come in this order.
    int k2 = Rand();
    double y = (top + 2 + r) + k2 / 32767.0 * ((bottom - 2 - r) - (top + 2 + r));
    int k3 = Rand();
    double x = (left + 2 + r) + k3 / 32767.0 * ((right - 2 - r) - (left + 2 + r));
    int k4 = Rand();
    double s = 3 + Rand() / 32767.0;
    double vx = Rand() / 32767.0 * 2 * s - s;
    // Odd: downwards. The product keeps the sign of a zero component.
    double sign = (k4 % 2 == 1) ? 1.0 : -1.0;
    double vy = std::sqrt(s * s - vx * vx) * sign;

    ball->pos = {x, y};
    ball->v = {vx, vy};
    ball->color = RandColor();
    ball->r = r;
    ball->m = 3.1415926535 * r * r;
    ball->side = ball->pos.y >= partition.yc;
}

COLORREF RandColor() {
    COLORREF red = static_cast<COLORREF>(Rand()) & 0xFFu;
    COLORREF green = static_cast<COLORREF>(Rand()) & 0xFFu;
    COLORREF blue = static_cast<COLORREF>(Rand()) & 0xFFu;
    return red | green << 8 | blue << 16;
}

void ChangeAmountBalls(ball_t* balls, double* stats, int* capacity, int* count, partition_t partition) {
    // Every test below polls its key afresh, in this order.
    if (!Held(VK_UP) && !Held(VK_RIGHT) && !Held(VK_DOWN) && !Held(VK_LEFT)) return;

    if (Held(VK_UP) || Held(VK_RIGHT)) {
        int old = *count;
        if (Held(VK_UP)) *count += 1;
        if (Held(VK_RIGHT)) *count += 200;
        if (*count > *capacity) *count = *capacity;
        // Records that come back into use are made afresh, never revived.
        for (int i = old; i < *count; i++) PutBall(&balls[i], partition);
    }
    if (Held(VK_DOWN) && *count > 0) *count -= 1;
    if (Held(VK_LEFT) && *count >= 200) *count -= 200;

    CountBalls(balls, *count, stats);
}
