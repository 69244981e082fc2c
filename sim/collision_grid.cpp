#include "sim/collision_grid.h"

#include <algorithm>
#include <cmath>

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
// The grid must therefore hold every later ball at its current position. It
// is filed at the first turn that has collisions, from the balls after that
// turn: until then nothing has called CheckBalls in this pass, so they stand
// where the pass found them. Before i's turn a later ball moves only when an
// earlier ball's turn pushes it, and CheckLaterBalls files it again at once.
// Ball i's own MoveBall needs no filing: from its turn on it is never a
// candidate again (candidates are j > i), so every turn, with collisions or
// without, takes its ball out of the grid, and the grid holds later balls only.
//
// Which cells: the overlap test, with R = r_i + r_j, rejects unless
// |fl(x_i - x_j)| <= R and |fl(y_i - y_j)| <= R, where fl is the double
// arithmetic. A ball with a finite position lies in the cell
// Cell(x) = clamp(floor(fl(fl(x - left) * (1 / 20))), 0, columns - 1), a
// non-decreasing function of x (each rounding and the clamp are monotone), so
// x_i - s <= x_j <= x_i + s puts x_j's column between those of the bounds.
// (Clamping to [0, columns - 1] first and then dropping the fraction gives the
// same whole number: below 0 both give 0, and above 0 the fraction's drop is
// the floor.) The bounds are taken as fl(x_i -+ s), with s = r_i + maxR + 1/64
// (no call changes a radius, so the filing's maxR holds for the whole pass):
// rounding moves them by less than 2^-31 px while |x_i| < 2^20, and
// |fl(x_i - x_j)| <= R makes the true distance at most R (1 + 2^-52), so x_j
// lies within them. For |x_i| >= 2^20 both balls and both bounds lie far
// beyond the same side of the grid (which, and every radius, is well inside
// 2^18 px) and clamp to the same margin column. The same holds for rows. The
// clamped range is one interval of columns and one of rows, so no cell is
// visited twice, and a ball sits in exactly one cell, so no candidate comes
// twice.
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
// Spare slots per cell, for the balls that collisions push in during a pass,
// beyond the most that the cell held in the last pass; a cell that is full
// all the same keeps the rest in its overflow.
constexpr int Room = 8;
// Room that a cell's overflow may keep from one pass to the next.
constexpr std::size_t KeptOverflow = 32;
// Up to this many candidates are put in order by insertion.
constexpr int FewCandidates = 24;

bool Finite(xy_t p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The cell index along one axis of a finite coordinate; the clamp comes before
// the conversion, so a far coordinate cannot overflow the int.
int CellIndex(double coordinate, double origin, int cells) {
    double c = (coordinate - origin) * InvCellSize;
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(cells - 1)));
}

int NonFiniteCell(const collision_grid_t& grid) {
    return grid.columns * grid.rows;
}

int CellOf(const collision_grid_t& grid, xy_t p) {
    if (!Finite(p)) return NonFiniteCell(grid);
    return CellIndex(p.y, grid.top, grid.rows) * grid.columns + CellIndex(p.x, grid.left, grid.columns);
}

// Where a ball's entry is: a slot of the shared array, or (below 0) a place
// in its cell's overflow.
grid_entry_t& Entry(collision_grid_t* grid, int cell, int slot) {
    return slot >= 0 ? grid->entries[slot] : grid->overflow[cell][-1 - slot];
}

void File(collision_grid_t* grid, const ball_t& ball, int j) {
    const int cell = CellOf(*grid, ball.pos);
    const grid_entry_t entry = {ball.pos, j, ball.r, ball.side};
    std::vector<grid_entry_t>& overflow = grid->overflow[cell];
    int slot;
    if (grid->start[cell] + grid->size[cell] < grid->start[cell + 1]) {
        slot = grid->start[cell] + grid->size[cell]++;
        grid->entries[slot] = entry;
    } else {
        slot = -1 - static_cast<int>(overflow.size());
        overflow.push_back(entry);
    }
    grid->peak[cell] = std::max(grid->peak[cell], grid->size[cell] + static_cast<int>(overflow.size()));
    grid->cellOf[j] = cell;
    grid->slotOf[j] = slot;
}

// Takes ball j out: the cell's last entry (the overflow's, if any) fills its place.
void Unfile(collision_grid_t* grid, int j) {
    const int cell = grid->cellOf[j];
    if (cell < 0) return;
    grid->cellOf[j] = -1;
    const int slot = grid->slotOf[j];
    std::vector<grid_entry_t>& overflow = grid->overflow[cell];
    grid_entry_t last;
    int lastSlot;
    if (!overflow.empty()) {
        last = overflow.back();
        lastSlot = -static_cast<int>(overflow.size());
        overflow.pop_back();
    } else {
        lastSlot = grid->start[cell] + --grid->size[cell];
        last = grid->entries[lastSlot];
    }
    if (lastSlot == slot) return;
    Entry(grid, cell, slot) = last;
    grid->slotOf[last.ball] = slot;
}

// Files balls `first` to `count` - 1 by their positions, each cell's together.
void Fill(collision_grid_t* grid, const ball_t* balls, int first, int count) {
    // The vessel is read afresh, so a grid outlives any change of layout.
    grid->left = AreaBalls.lt.x - MarginCells * CellSize;
    grid->top = AreaBalls.lt.y - MarginCells * CellSize;
    grid->columns =
        static_cast<int>(std::ceil((AreaBalls.rb.x - AreaBalls.lt.x) / CellSize)) + 2 * MarginCells;
    grid->rows = static_cast<int>(std::ceil((AreaBalls.rb.y - AreaBalls.lt.y) / CellSize)) + 2 * MarginCells;
    const int cells = grid->columns * grid->rows + 1;

    // Cleared vectors keep their memory, so a steady pass allocates nothing.
    grid->size.assign(cells, 0);
    grid->peak.resize(cells, 0);
    grid->overflow.resize(cells);
    for (std::vector<grid_entry_t>& overflow : grid->overflow) {
        // An overflow that once took a crowd gives its memory back: the balls
        // that the partition squeezes against a wall pile up in a few cells,
        // the pile wanders, and every cell it passed would otherwise keep its
        // most for as long as the program runs.
        if (overflow.capacity() > KeptOverflow)
            std::vector<grid_entry_t>().swap(overflow);
        else
            overflow.clear();
    }
    grid->start.resize(cells + 1);
    grid->cellOf.assign(count, -1);
    grid->slotOf.resize(count);
    grid->maxR = 0;
    for (int j = first; j < count; j++) {
        grid->maxR = std::max(grid->maxR, balls[j].r);
        const int cell = CellOf(*grid, balls[j].pos);
        grid->cellOf[j] = cell;
        grid->size[cell]++;
    }
    int at = 0;
    for (int c = 0; c < cells; c++) {
        grid->start[c] = at;
        at += std::max(grid->size[c], grid->peak[c]) + Room;
        grid->peak[c] = grid->size[c];
        grid->size[c] = 0;
    }
    grid->start[cells] = at;
    grid->entries.resize(at);
    for (int j = first; j < count; j++) {
        const int cell = grid->cellOf[j];
        const int slot = grid->start[cell] + grid->size[cell]++;
        grid->entries[slot] = {balls[j].pos, j, balls[j].r, balls[j].side};
        grid->slotOf[j] = slot;
    }
    grid->filed = true;
}

// CheckBalls(i, j), then the grid follows ball j if the call moved it.
void CheckPair(collision_grid_t* grid, ball_t* balls, int i, int j) {
    if (!BallsCollide(&balls[i], &balls[j])) return;
    const int cell = CellOf(*grid, balls[j].pos);
    if (cell == grid->cellOf[j]) {
        Entry(grid, cell, grid->slotOf[j]).pos = balls[j].pos;
    } else {
        Unfile(grid, j);
        File(grid, balls[j], j);
    }
}

// The balls of one cell that may overlap `ball`; all of them come later than
// it. The box test is CheckBalls's own first two, on the same operands, with
// the slack on top: it drops only pairs that CheckBalls would drop, and, like
// CheckBalls, keeps NaNs.
void GatherFrom(const grid_entry_t* other, const grid_entry_t* end, const ball_t& ball,
                std::vector<int>& candidates) {
    const double r = static_cast<double>(ball.r);
    for (; other != end; ++other) {
        if (other->side != ball.side) continue;
        const double reach = r + other->r + ReachSlack;
        if (std::fabs(ball.pos.x - other->pos.x) > reach) continue;
        if (std::fabs(ball.pos.y - other->pos.y) > reach) continue;
        candidates.push_back(other->ball);
    }
}

void Gather(collision_grid_t* grid, int cell, const ball_t& ball) {
    const grid_entry_t* first = grid->entries.data() + grid->start[cell];
    GatherFrom(first, first + grid->size[cell], ball, grid->candidates);
    const std::vector<grid_entry_t>& overflow = grid->overflow[cell];
    if (!overflow.empty()) GatherFrom(overflow.data(), overflow.data() + overflow.size(), ball, grid->candidates);
}

// The cells hold their balls in no useful order; the all-pairs order is by
// index. A turn has a handful of candidates, which insertion orders fastest.
void SortCandidates(std::vector<int>& candidates) {
    const int n = static_cast<int>(candidates.size());
    if (n > FewCandidates) {
        std::sort(candidates.begin(), candidates.end());
        return;
    }
    int* c = candidates.data();
    for (int k = 1; k < n; k++) {
        const int value = c[k];
        int at = k;
        for (; at > 0 && c[at - 1] > value; at--) c[at] = c[at - 1];
        c[at] = value;
    }
}

}  // namespace

void GridStart(collision_grid_t* grid) {
    grid->filed = false;
}

void CheckLaterBalls(collision_grid_t* grid, ball_t* balls, int count, int i) {
    if (grid->filed) Unfile(grid, i);
    else Fill(grid, balls, i + 1, count);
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
        for (int column = left; column <= right; column++) Gather(grid, row * grid->columns + column, ball);
    Gather(grid, NonFiniteCell(*grid), ball);

    SortCandidates(grid->candidates);
    for (int j : grid->candidates) CheckPair(grid, balls, i, j);
}

void SkipTurn(collision_grid_t* grid, int i) {
    if (grid->filed) Unfile(grid, i);
}

void CheckLaterBallsAllPairs(ball_t* balls, int count, int i) {
    for (int j = i + 1; j < count; j++) CheckBalls(&balls[i], &balls[j]);
}
