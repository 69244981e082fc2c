// The search of the ball pass: a uniform grid that finds, for ball i, the
// later balls that CheckBalls will collide with it, so that the pass ends bit
// for bit where the all-pairs order ends, at a fraction of its cost.
//
// The ball pass (sim/ball_pass.h) drives it, once per frame:
//   GridStart(&grid);
//   for each i: MoveBall(&balls[i], ...); ...;
//               CheckLaterBalls(&grid, balls, count, i) or SkipTurn(&grid, i);
// Ball i needs no re-filing after its own MoveBall: once its turn has come it
// is never a candidate again in this pass, and its turn takes it out.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/balls.h"

// A ball as an overflow holds it: a copy of what the overlap test reads.
struct grid_entry_t {
    xy_t pos;
    int r;     // its radius
    int ball;  // its index
};

// Four slots of the shared array, each field's four side by side, so that one
// overlap test reads four balls at once. Radii are whole numbers: as ints, a
// group takes 96 bytes instead of 128.
struct alignas(32) grid_group_t {
    double x[4];
    double y[4];
    int r[4];
    int ball[4];
};

// A cell's place in the shared array of entries.
struct grid_cell_t {
    int start;  // its first slot
    int size;   // how many of its slots are taken
    int end;    // one past its last slot
    int peak;   // the most it held in this pass and the last
};

// Where a ball is filed.
struct grid_place_t {
    int cell;  // -1 once its turn has come
    int slot;  // its slot, or (below 0) its place in its cell's overflow
};

// How a search tests the slots: one at a time (the portable search, two at a
// time where the processor has the registers for it), four (AVX2) or eight
// (AVX-512) at a time. All give the same candidates.
enum class grid_search_t { portable, avx2, avx512 };
// Whether this build and this processor run the search.
bool GridSearchAvailable(grid_search_t search);
// The widest search that this build and this processor run.
grid_search_t GridWidestSearch();

// Square cells over the vessel and a ring of margin cells around it, the
// outermost of which also holds every ball beyond it, and one more cell for the
// balls whose position is not finite: all of that twice, once for each side,
// so that a search reads only the balls of its own side. All cells share one
// array of slots, four to a group: cell c holds `cells[c].size` entries from
// slot `cells[c].start`, with room up to `cells[c].end`, and the rest, if that
// is full, in `overflow[c]` (so an overflow holds anything only while its
// cell's slots are all taken).
struct collision_grid_t {
    double left = 0;  // the corner of cell (0, 0)
    double top = 0;
    int columns = 0;
    int rows = 0;
    int maxR = 0;        // the largest radius filed, at least 0
    bool filed = false;  // whether this pass has filed the balls yet
    // Whether the partition is open: every pair collides, whatever its sides. Set between passes.
    bool open = false;
    // The search in use; the tests run every one the processor has.
    grid_search_t search = GridWidestSearch();
    std::vector<grid_group_t> groups;
    std::vector<grid_cell_t> cells;
    std::vector<std::vector<grid_entry_t>> overflow;  // per cell
    std::vector<grid_place_t> placeOf;                // per ball
    std::vector<int> candidates;                      // CheckLaterBalls's working lists, room for every ball
    std::vector<std::uint64_t> marks;                 // a bit per ball, all clear between turns
};

// Begins a ball pass. The balls are filed at the first turn with collisions,
// since the number of balls changes between frames and a pass without
// collisions (Ctrl held) needs no grid.
void GridStart(collision_grid_t* grid);

// Ball i's collisions with the later balls: CheckBalls(i, j) for every j > i
// that can overlap ball i, in increasing j, exactly as the all-pairs loop
// would leave them. Call it after ball i's MoveBall, at most once per ball.
void CheckLaterBalls(collision_grid_t* grid, ball_t* balls, int count, int i);

// Ball i's turn went without collisions: it leaves the grid all the same.
void SkipTurn(collision_grid_t* grid, int i);

// The same as the plain loop: CheckBalls(i, j) for j = i + 1 to count - 1
// (with the partition open, the same collision whatever the sides). The
// reference that the grid must match.
void CheckLaterBallsAllPairs(ball_t* balls, int count, int i, bool open = false);
