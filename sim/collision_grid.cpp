#include "sim/collision_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/motion.h"

// Why the grid gives the all-pairs result bit for bit.
//
// During ball i's turn (the calls CheckBalls(i, j), j = i + 1 .. count - 1)
// ball i stays where it is: CheckBalls moves only its second ball. Ball i's
// velocity changes, but the overlap test reads positions, radii and sides
// only. A later ball j is moved only by its own call (i, j), which comes once.
// So whether CheckBalls(i, j) acts, and on what, depends on ball i's position
// after its MoveBall and on ball j's position at the start of i's turn; any j
// that does not overlap then is left untouched by its call. Hence it is enough
// to gather, at the start of i's turn, a set of later balls that holds every
// one that overlaps ball i, and to call CheckBalls on them in increasing j:
// the calls that act come in the all-pairs order, with the same operands, and
// the others change nothing. Extra candidates are harmless; a missing one, a
// repeated one or one out of order is not.
//
// The grid must therefore hold every later ball at its current position. At
// the start of the pass it does (GridFill). Before i's turn a later ball
// moves only when an earlier ball's turn pushes it, and CheckLaterBalls files
// it again at once. Ball i's own MoveBall needs no filing: from its turn on it
// is never a candidate again (candidates are j > i), so it leaves the grid.
//
// Which cells: the overlap test, with R = r_i + r_j, rejects unless
// |fl(x_i - x_j)| <= R and |fl(y_i - y_j)| <= R, where fl is the double
// arithmetic. A ball with a finite position lies in the cell
// Cell(x) = clamp(floor(fl(fl(x - left) * (1 / 20))), 0, columns - 1), a
// non-decreasing function of x (each rounding and the clamp are monotone), so
// x_i - s <= x_j <= x_i + s puts x_j's column between those of the bounds.
// The bounds are taken as fl(x_i -+ s), with s = r_i + maxR + 1/64 (no call
// changes a radius, so GridFill's maxR holds for the whole pass): rounding
// moves them by less than 2^-31 px while |x_i| < 2^20, and |fl(x_i - x_j)| <= R
// makes the true distance at most R (1 + 2^-52), so x_j lies within them. For
// |x_i| >= 2^20 both balls and both bounds lie far beyond the same side of the
// grid (which, and every radius, is well inside 2^18 px) and clamp to the same
// margin column. The same holds for rows. The clamped range is one interval of
// columns and one of rows, so no cell is visited twice, and a ball sits in
// exactly one cell, so no candidate comes twice.
//
// Positions that are not finite: a NaN in dx or dy passes the test (NaN > R is
// false) and inf - inf is NaN, so such a ball can overlap any ball of its side,
// wherever it is. It is kept in a cell of its own that joins every candidate set,
// and when ball i itself is not finite every later ball is a candidate.

namespace {

constexpr double CellSize = 20;
constexpr double InvCellSize = 1 / CellSize;
// Margin cells around the vessel, each side; balls pushed out farther than
// this share the outermost ring, which costs time but never a collision.
constexpr int MarginCells = 2;
// Covers the rounding of a reach's bounds (see above).
constexpr double ReachSlack = 1.0 / 64;
// Room that a cell may keep whatever it holds: four times what 10000 balls
// spread evenly over the vessel put in a cell.
constexpr std::size_t KeptEntries = 32;

bool Finite(xy_t p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The cell index along one axis of a finite coordinate; the clamp comes before
// the conversion, so a far coordinate cannot overflow the int.
int CellIndex(double coordinate, double origin, int cells) {
    double c = std::floor((coordinate - origin) * InvCellSize);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(cells - 1)));
}

int NonFiniteCell(const collision_grid_t& grid) {
    return grid.columns * grid.rows;
}

int CellOf(const collision_grid_t& grid, xy_t p) {
    if (!Finite(p)) return NonFiniteCell(grid);
    return CellIndex(p.y, grid.top, grid.rows) * grid.columns + CellIndex(p.x, grid.left, grid.columns);
}

void File(collision_grid_t* grid, const ball_t& ball, int j) {
    int cell = CellOf(*grid, ball.pos);
    std::vector<grid_entry_t>& entries = grid->cells[cell];
    grid->cellOf[j] = cell;
    grid->slotOf[j] = static_cast<int>(entries.size());
    entries.push_back({ball.pos, j, ball.r, ball.side});
}

void Unfile(collision_grid_t* grid, int j) {
    int cell = grid->cellOf[j];
    if (cell < 0) return;
    std::vector<grid_entry_t>& entries = grid->cells[cell];
    int slot = grid->slotOf[j];
    entries[slot] = entries.back();
    grid->slotOf[entries[slot].ball] = slot;
    entries.pop_back();
    grid->cellOf[j] = -1;
}

// CheckBalls(i, j), then the grid follows ball j if the call moved it.
void CheckPair(collision_grid_t* grid, ball_t* balls, int i, int j) {
    xy_t before = balls[j].pos;
    CheckBalls(&balls[i], &balls[j]);
    // Bits, not values, so that the cell's copy stays a true copy (zeros, NaNs).
    if (std::memcmp(&balls[j].pos, &before, sizeof before) == 0) return;
    if (CellOf(*grid, balls[j].pos) == grid->cellOf[j]) {
        grid->cells[grid->cellOf[j]][grid->slotOf[j]].pos = balls[j].pos;
    } else {
        Unfile(grid, j);
        File(grid, balls[j], j);
    }
}

// The later balls of one cell that may overlap `ball`, i's. Earlier balls are
// there only when their turn went without collisions (Ctrl held). The box test
// is CheckBalls's own first two, on the same operands, with the slack on top:
// it drops only pairs that CheckBalls would drop, and, like CheckBalls, keeps NaNs.
void Gather(collision_grid_t* grid, int cell, int i, const ball_t& ball) {
    for (const grid_entry_t& other : grid->cells[cell]) {
        if (other.ball <= i || other.side != ball.side) continue;
        double reach = static_cast<double>(ball.r) + other.r + ReachSlack;
        if (std::fabs(ball.pos.x - other.pos.x) > reach) continue;
        if (std::fabs(ball.pos.y - other.pos.y) > reach) continue;
        grid->candidates.push_back(other.ball);
    }
}

}  // namespace

void GridFill(collision_grid_t* grid, const ball_t* balls, int count) {
    // The vessel is read afresh, so a grid outlives any change of layout.
    grid->left = AreaBalls.lt.x - MarginCells * CellSize;
    grid->top = AreaBalls.lt.y - MarginCells * CellSize;
    grid->columns =
        static_cast<int>(std::ceil((AreaBalls.rb.x - AreaBalls.lt.x) / CellSize)) + 2 * MarginCells;
    grid->rows = static_cast<int>(std::ceil((AreaBalls.rb.y - AreaBalls.lt.y) / CellSize)) + 2 * MarginCells;

    // Cleared vectors keep their memory, so a steady pass allocates nothing.
    grid->cells.resize(grid->columns * grid->rows + 1);
    for (std::vector<grid_entry_t>& entries : grid->cells) entries.clear();
    grid->cellOf.resize(count);
    grid->slotOf.resize(count);
    grid->maxR = 0;
    for (int j = 0; j < count; j++) {
        grid->maxR = std::max(grid->maxR, balls[j].r);
        File(grid, balls[j], j);
    }
    // But a cell that once held a crowd (the balls that the partition squeezes
    // against a wall pile up in a few cells, and the pile wanders) gives back
    // what it no longer needs; otherwise every cell would keep its all-time
    // most, and the grid would grow for as long as the program runs.
    for (std::vector<grid_entry_t>& entries : grid->cells) {
        if (entries.capacity() <= KeptEntries || entries.capacity() <= 4 * entries.size()) continue;
        std::vector<grid_entry_t> kept;
        kept.reserve(std::max(KeptEntries, 2 * entries.size()));
        kept.assign(entries.begin(), entries.end());
        entries.swap(kept);
    }
}

void CheckLaterBalls(collision_grid_t* grid, ball_t* balls, int count, int i) {
    Unfile(grid, i);
    const ball_t& ball = balls[i];
    if (!Finite(ball.pos)) {
        for (int j = i + 1; j < count; j++) CheckPair(grid, balls, i, j);
        return;
    }

    const double reach = static_cast<double>(ball.r) + grid->maxR + ReachSlack;
    const int left = CellIndex(ball.pos.x - reach, grid->left, grid->columns);
    const int right = CellIndex(ball.pos.x + reach, grid->left, grid->columns);
    const int top = CellIndex(ball.pos.y - reach, grid->top, grid->rows);
    const int bottom = CellIndex(ball.pos.y + reach, grid->top, grid->rows);

    grid->candidates.clear();
    for (int row = top; row <= bottom; row++)
        for (int column = left; column <= right; column++)
            Gather(grid, row * grid->columns + column, i, ball);
    Gather(grid, NonFiniteCell(*grid), i, ball);

    // The cells hold their balls in no useful order; the all-pairs order is by index.
    std::sort(grid->candidates.begin(), grid->candidates.end());
    for (int j : grid->candidates) CheckPair(grid, balls, i, j);
}

void CheckLaterBallsAllPairs(ball_t* balls, int count, int i) {
    for (int j = i + 1; j < count; j++) CheckBalls(&balls[i], &balls[j]);
}
