// The broad phase of the ball pass: a uniform grid that finds, for ball i,
// every later ball that CheckBalls could collide with, so that the pass ends
// bit for bit where the all-pairs order ends, at a fraction of its cost.
//
// Use, once per frame:
//   GridFill(&grid, balls, count);
//   for each i: MoveBall(&balls[i], ...); ...; CheckLaterBalls(&grid, balls, count, i);
// Ball i needs no re-filing after its own MoveBall: once its turn has come it
// is never a candidate again in this pass.
#pragma once

#include <vector>

#include "sim/balls.h"

// A ball as its cell holds it: a copy of what the overlap test reads, so that
// gathering candidates stays in the cell's own memory.
struct grid_entry_t {
    xy_t pos;
    int ball;  // its index
    int r;
    bool side;
};

// Square cells of 20 pixels over the vessel and a ring of margin cells around
// it, the outermost of which also holds every ball beyond it, and one more
// cell for the balls whose position is not finite.
struct collision_grid_t {
    double left = 0;  // the corner of cell (0, 0)
    double top = 0;
    int columns = 0;
    int rows = 0;
    int maxR = 0;                                  // the largest radius filed, at least 0
    std::vector<std::vector<grid_entry_t>> cells;  // row by row, then the non-finite cell
    std::vector<int> cellOf;                       // per ball: its cell, or -1 once its turn has come
    std::vector<int> slotOf;                       // per ball: its place in its cell
    std::vector<int> candidates;                   // CheckLaterBalls's working list, kept to reuse its memory
};

// Files the first `count` balls by their positions; call it at the start of
// every ball pass, since the number of balls changes between frames.
void GridFill(collision_grid_t* grid, const ball_t* balls, int count);

// Ball i's collisions with the later balls: CheckBalls(i, j) for every j > i
// that can overlap ball i, in increasing j, exactly as the all-pairs loop
// would leave them. Call it after ball i's MoveBall, at most once per ball.
void CheckLaterBalls(collision_grid_t* grid, ball_t* balls, int count, int i);

// The same as the plain loop: CheckBalls(i, j) for j = i + 1 to count - 1.
// The reference that the grid must match.
void CheckLaterBallsAllPairs(ball_t* balls, int count, int i);
