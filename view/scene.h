// The moving scene: balls, the partition and the information panel's frame.
#pragma once

#include "kit/tx.h"
#include "sim/balls.h"
#include "sim/geometry.h"
#include "sim/partition.h"

// A ball: a circle filled and outlined in its own colour.
void DrawBall(ball_t ball);
// The first `count` balls, each as DrawBall draws it, a later one over an
// earlier one, leaving out those that `shown`, asked once for each ball in
// turn, turns down; the canvas is held once for many balls.
void DrawBalls(const ball_t* balls, int count, bool (*shown)());
// The partition: a grey bar at its place of this frame.
void DrawPartition(partition_t partition);
// The white 2-pixel frame of the information panel.
void DrawAreas();
// A rectangle's outline and fill in whatever pen and fill are current.
void DrawArea(rect_t area);
// A polygon in the current pen and fill, its points cut to whole pixels toward zero.
void txPolygon(const xy_t* points, int numPoints);

// A ball filled and outlined in the colour given (the balls coloured by their origin).
void DrawBallInColour(ball_t ball, COLORREF color);
// A ball's colour by its origin (0 upper, 1 lower): the origin's hue, as
// bright as the green of its own colour, which follows its speed.
COLORREF OriginColour(int origin, COLORREF own);
// The partition lifted out of the gas: an outline of itself.
void DrawOpenPartition(partition_t partition);
