#include "view/scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/look.h"

namespace {

// Toward zero, as a whole pixel; far-off or undefined values stay convertible.
long Truncate(double v) {
    if (std::isnan(v)) return 0;
    // The bounds fit a 32-bit long; converting a double beyond its range would be undefined.
    return static_cast<long>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

void DrawBall(ball_t ball) {
    txSetColor(ball.color, 1);
    txSetFillColor(ball.color);
    txEllipse(ball.pos.x - ball.r, ball.pos.y - ball.r, ball.pos.x + ball.r, ball.pos.y + ball.r);
}

void DrawBalls(const ball_t* balls, int count, bool (*shown)()) {
    // Ten kilobytes on the stack, and one hold of the canvas for 256 balls.
    constexpr int Batch = 256;
    tx_disc discs[Batch];
    int n = 0;
    for (int i = 0; i < count; i++) {
        if (!shown()) continue;
        const ball_t& ball = balls[i];
        discs[n++] = {ball.pos.x - ball.r, ball.pos.y - ball.r, ball.pos.x + ball.r, ball.pos.y + ball.r,
                      ball.color};
        if (n == Batch) {
            txDiscs(discs, n);
            n = 0;
        }
    }
    txDiscs(discs, n);
}

void DrawPartition(partition_t partition) {
    txSetColor(0x808080, 1);
    txSetFillColor(0x808080);
    txRectangle(partition.body.lt.x, partition.body.lt.y, partition.body.rb.x, partition.body.rb.y);
}

void DrawAreas() {
    txSetColor(0xFFFFFF, 2);
    txSetFillColor(TX_TRANSPARENT);
    DrawArea(AreaInfo);
}

void DrawArea(rect_t area) {
    txRectangle(area.lt.x, area.lt.y, area.rb.x, area.rb.y);
}

void txPolygon(const xy_t* points, int numPoints) {
    if (!points || numPoints <= 0) return;
    std::vector<POINT> whole(numPoints);
    for (int i = 0; i < numPoints; i++) whole[i] = {Truncate(points[i].x), Truncate(points[i].y)};
    txPolygon(whole.data(), numPoints);
}

void DrawBallInColour(ball_t ball, COLORREF color) {
    ball.color = color;
    DrawBall(ball);
}

COLORREF OriginColour(int origin, COLORREF own) {
    // The green of a ball's own colour grows with its speed: about 50 at the
    // speeds of a gas at start, to 255 at about 17 pixels a frame. A slow ball
    // keeps a third of its hue, so that every ball shows its origin.
    const double green = (own >> 8) & 0xFFu;
    const double bright = std::fmin(1.0, 0.3 + green / 100);
    const COLORREF hue = kOriginColours[origin ? 1 : 0];
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= static_cast<COLORREF>(((hue >> shift) & 0xFFu) * bright) << shift;
    return out;
}

void DrawOpenPartition(partition_t partition) {
    txSetColor(0x808080, 2);
    txSetFillColor(TX_TRANSPARENT);
    txRectangle(partition.body.lt.x, partition.body.lt.y, partition.body.rb.x, partition.body.rb.y);
}
