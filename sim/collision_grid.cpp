#include "sim/collision_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// The search four slots at once, for processors with AVX2, and eight at once
// with AVX-512; the build targets any x86-64, so each is compiled for its own
// instructions alone and chosen when the grid is made.
#define GRID_WIDE 1
#include <immintrin.h>
#elif defined(__wasm_simd128__)
// The search four slots at once in WebAssembly's 128-bit vectors (the page).
#define GRID_WASM 1
#include <wasm_simd128.h>
#endif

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
// the others change nothing. A missing candidate, a repeated one or one out of
// order would change the result; so would an extra one below, where the
// collisions are worked out without CheckBalls's test.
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
// Which cells: CheckBalls acts on no pair of different sides, and no call
// changes a side, so each side has cells of its own and a search reads those
// of ball i's side only (SideOf gives the side that files a ball and that its
// search reads). With the partition open (`open`), the pass collides every
// pair whatever its sides: every ball is filed with one side's cells, and the
// rest of the argument holds as it stands. A ball's side may then change, but
// only between passes (the frame renews every side after its pass, and the
// grid is filed anew at each pass), never during one, so within a pass no
// call changes a side, and sides do not enter the search at all.
// Then the overlap test, with R = r_i + r_j, rejects unless
// |fl(x_i - x_j)| <= R and |fl(y_i - y_j)| <= R, where fl is the double
// arithmetic. A ball with a finite position lies in the cell
// Cell(x) = clamp(floor(fl(fl(x - left) * (1 / CellSize))), 0, columns - 1), a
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
// Within those cells a search keeps a ball by CheckBalls's own overlap test
// on the same operands: dx = fl(x_i - x_j), dy = fl(y_i - y_j) and
// R = r_i + r_j, a whole number that a double holds exactly, as it does
// R * R while that fits CheckBalls's int; it rejects when |dx| > R, |dy| > R
// or fl(fl(dx * dx) + fl(dy * dy)) > R * R, as CheckBalls does, and a NaN,
// which fails every comparison, is kept by both. Each step is one rounding of
// IEEE double arithmetic (the build fuses no multiply-add), so the wide
// searches (four slots at once with AVX2, eight with AVX-512, two in the
// page's vectors), the portable one and CheckBalls get the same bits, and the
// candidates are exactly the later balls that CheckBalls(i, j) will act on. A
// free slot holds an infinite position, which fails the test for every finite
// ball i.
//
// So every candidate collides, and a turn may work out the collisions itself
// (motion.h's CollisionPlaces and Collide, made of BallsCollide's own steps):
// the same operations on the same operands, only not in CheckBalls's order.
// Each normal and each later ball's place after read positions alone, which
// no call of the turn changes but that ball's own, and each later ball's
// velocity changes in its one call only; what passes from call to call is
// ball i's velocity alone. So the normals and the places come first, for the
// candidates as the search found them, and ball i's velocity then goes
// through the calls in increasing j, each one's steps in CheckBalls's order.
// The bits are BallsCollide's where no step can make a NaN, whose bits would
// depend on the order in which a compiler takes an addition's operands: where
// every ball of the turn is tame for collisions (TameForCollision), as those
// of a gas always are. A turn with any other ball, or in a pile of more than
// FewCandidates, calls BallsCollide itself on the candidates in order.
//
// Positions that are not finite: a NaN in dx or dy passes the test (NaN > R is
// false) and inf - inf is NaN, so such a ball can overlap any ball of its side,
// wherever it is. It is kept in a cell of its own (one per side) that joins
// every candidate set of its side, and when ball i itself is not finite every
// later ball is a candidate.

namespace {

// Wide enough that a search reads one or two cells across and down (a reach is
// about 20 pixels at most each way): fewer, fuller cells cost less than more,
// emptier ones, as a ball that a collision pushes into another cell costs
// more than the slots of a fuller cell cost the searches, and each cell has
// its own loop (measured at 10000 balls: cells of 20 to 56 pixels are slower,
// 72 to 128 too).
constexpr double CellSize = 64;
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
// Slots per group: every cell's slots come in whole groups, and the free
// slots of its last group in use hold Vacant, so that a search reads whole
// groups, four slots at once.
constexpr int Group = 4;
// Room that a cell's overflow may keep from one pass to the next.
constexpr std::size_t KeptOverflow = 32;
// Up to this many candidates are put in order by counting, without a branch;
// more (a turn in a pile of balls) by marking them in a bitmap of the balls.
constexpr int FewCandidates = 64;
// Pads the candidates for the count: above every index.
constexpr int Beyond = 0x7FFFFFFF;
// Four indices at once.
typedef int lanes_t __attribute__((vector_size(16)));

constexpr double Infinity = std::numeric_limits<double>::infinity();

bool Finite(xy_t p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The cell index along one axis of a finite coordinate; the clamp comes before
// the conversion, so a far coordinate cannot overflow the int.
int CellIndex(double coordinate, double origin, int cells) {
    double c = (coordinate - origin) * InvCellSize;
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(cells - 1)));
}

// The side whose cells hold a ball and whose cells its search reads: its
// compartment, as no collision crosses the partition.
bool SideOf(const ball_t& ball) {
    return ball.side;
}

// The cells of one side: the grid's, then the one for positions that are not finite.
int SideCells(const collision_grid_t& grid) {
    return grid.columns * grid.rows + 1;
}

// The first cell of a side. With the partition open every pair collides,
// whatever its sides: every ball is filed with the upper side's cells.
int SideBase(const collision_grid_t& grid, bool side) {
    return side && !grid.open ? SideCells(grid) : 0;
}

int NonFiniteCell(const collision_grid_t& grid, bool side) {
    return SideBase(grid, side) + grid.columns * grid.rows;
}

// The cell of a position outside the grid or not finite: CellIndex's on both axes.
__attribute__((noinline)) int CellOfOutside(const collision_grid_t& grid, xy_t p, bool side) {
    if (!Finite(p)) return NonFiniteCell(grid, side);
    return SideBase(grid, side) + CellIndex(p.y, grid.top, grid.rows) * grid.columns +
           CellIndex(p.x, grid.left, grid.columns);
}

// The cell of a ball of `side` at `p`: CellIndex's on both axes, in one test
// for the common case of a ball inside the grid (which a NaN or an infinity
// fails), with the same result.
inline __attribute__((always_inline)) int CellOf(const collision_grid_t& grid, xy_t p, bool side) {
    const double cx = (p.x - grid.left) * InvCellSize;
    const double cy = (p.y - grid.top) * InvCellSize;
    if ((cx >= 0) & (cx <= static_cast<double>(grid.columns - 1)) & (cy >= 0) &
        (cy <= static_cast<double>(grid.rows - 1)))
        return SideBase(grid, side) + static_cast<int>(cy) * grid.columns + static_cast<int>(cx);
    return CellOfOutside(grid, p, side);
}

grid_entry_t EntryOf(const ball_t& ball, int j) {
    return {ball.pos, ball.r, j};
}

// A free slot: no finite ball comes near it.
constexpr grid_entry_t Vacant = {{Infinity, Infinity}, 0, 0};

// Slots and sizes are never negative: their groups are found without a sign's fix.
inline unsigned GroupOf(int slot) {
    return static_cast<unsigned>(slot) / Group;
}

inline unsigned LaneOf(int slot) {
    return static_cast<unsigned>(slot) % Group;
}

int WholeGroups(int slots) {
    return (slots + Group - 1) / Group * Group;
}

void Put(collision_grid_t* grid, int slot, const grid_entry_t& entry) {
    grid_group_t& g = grid->groups[GroupOf(slot)];
    const unsigned k = LaneOf(slot);
    g.x[k] = entry.pos.x;
    g.y[k] = entry.pos.y;
    g.r[k] = entry.r;
    g.ball[k] = entry.ball;
}

grid_entry_t Get(const collision_grid_t& grid, int slot) {
    const grid_group_t& g = grid.groups[GroupOf(slot)];
    const unsigned k = LaneOf(slot);
    return {{g.x[k], g.y[k]}, g.r[k], g.ball[k]};
}

// Frees the slots from `slot` to the end of its group.
void Clear(collision_grid_t* grid, int slot) {
    for (; slot % Group != 0; slot++) Put(grid, slot, Vacant);
}

// Files ball j, whose position lies in `cell`.
void File(collision_grid_t* grid, const ball_t& ball, int j, int cell) {
    grid_cell_t& c = grid->cells[cell];
    int slot;
    int held;
    if (c.start + c.size < c.end) {
        slot = c.start + c.size++;
        // A group comes into use: its other slots become free ones.
        if ((slot - c.start) % Group == 0) Clear(grid, slot + 1);
        Put(grid, slot, EntryOf(ball, j));
        held = c.size;
    } else {
        std::vector<grid_entry_t>& overflow = grid->overflow[cell];
        slot = -1 - static_cast<int>(overflow.size());
        overflow.push_back(EntryOf(ball, j));
        held = c.size + static_cast<int>(overflow.size());
    }
    c.peak = std::max(c.peak, held);
    grid->placeOf[j] = {cell, slot};
}

// Takes ball j out: the cell's last entry (the overflow's, if any) fills its place.
void Unfile(collision_grid_t* grid, int j) {
    const grid_place_t place = grid->placeOf[j];
    const int cell = place.cell;
    if (cell < 0) return;
    grid->placeOf[j].cell = -1;
    const int slot = place.slot;
    grid_cell_t& c = grid->cells[cell];
    grid_entry_t last;
    int lastSlot;
    std::vector<grid_entry_t>* overflow = c.start + c.size == c.end ? &grid->overflow[cell] : nullptr;
    if (overflow && !overflow->empty()) {
        last = overflow->back();
        lastSlot = -static_cast<int>(overflow->size());
        overflow->pop_back();
    } else {
        lastSlot = c.start + --c.size;
        last = Get(*grid, lastSlot);
        Put(grid, lastSlot, Vacant);
    }
    if (lastSlot == slot) return;
    if (slot >= 0)
        Put(grid, slot, last);
    else
        (*overflow)[-1 - slot] = last;
    grid->placeOf[last.ball].slot = slot;
}

// Files balls `first` to `count` - 1 by their positions, each cell's together.
void Fill(collision_grid_t* grid, const ball_t* balls, int first, int count) {
    // The vessel is read afresh, so a grid outlives any change of layout.
    grid->left = AreaBalls.lt.x - MarginCells * CellSize;
    grid->top = AreaBalls.lt.y - MarginCells * CellSize;
    grid->columns =
        static_cast<int>(std::ceil((AreaBalls.rb.x - AreaBalls.lt.x) / CellSize)) + 2 * MarginCells;
    grid->rows = static_cast<int>(std::ceil((AreaBalls.rb.y - AreaBalls.lt.y) / CellSize)) + 2 * MarginCells;
    const int cells = 2 * SideCells(*grid);

    // Cleared vectors keep their memory, so a steady pass allocates nothing.
    grid->cells.resize(cells, grid_cell_t{0, 0, 0, 0});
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
    for (grid_cell_t& c : grid->cells) c.size = 0;
    grid->placeOf.assign(count, grid_place_t{-1, 0});
    // Room for every later ball, for the padding of a short list, and for the
    // widest search's eight-slot writes past the last candidate.
    grid->candidates.resize(count + FewCandidates + 2 * Group);
    grid->marks.assign(count / 64 + 1, 0);
    grid->maxR = 0;
    for (int j = first; j < count; j++) {
        grid->maxR = std::max(grid->maxR, balls[j].r);
        const int cell = CellOf(*grid, balls[j].pos, SideOf(balls[j]));
        grid->placeOf[j].cell = cell;
        grid->cells[cell].size++;
    }
    int at = 0;
    for (grid_cell_t& c : grid->cells) {
        c.start = at;
        at += WholeGroups(std::max(c.size, c.peak) + Room);
        c.end = at;
        c.peak = c.size;
        c.size = 0;
    }
    grid->groups.resize(at / Group);
    for (int j = first; j < count; j++) {
        grid_cell_t& c = grid->cells[grid->placeOf[j].cell];
        const int slot = c.start + c.size++;
        Put(grid, slot, EntryOf(balls[j], j));
        grid->placeOf[j].slot = slot;
    }
    for (const grid_cell_t& c : grid->cells)
        for (int k = c.size; k < WholeGroups(c.size); k++) Put(grid, c.start + k, Vacant);
    grid->filed = true;
}

// Ball j's new place, when that is another cell or its cell's overflow.
__attribute__((noinline)) void Refile(collision_grid_t* grid, const ball_t* balls, int j, int cell) {
    const grid_place_t place = grid->placeOf[j];
    if (cell == place.cell) {
        grid->overflow[cell][-1 - place.slot].pos = balls[j].pos;
    } else {
        Unfile(grid, j);
        File(grid, balls[j], j, cell);
    }
}

// The grid follows ball j, which a collision moved.
inline __attribute__((always_inline)) void Follow(collision_grid_t* grid, const ball_t* balls, int j) {
    const xy_t pos = balls[j].pos;
    const int cell = CellOf(*grid, pos, SideOf(balls[j]));
    const grid_place_t place = grid->placeOf[j];
    if ((cell == place.cell) & (place.slot >= 0)) {
        grid_group_t& g = grid->groups[GroupOf(place.slot)];
        g.x[LaneOf(place.slot)] = pos.x;
        g.y[LaneOf(place.slot)] = pos.y;
    } else {
        Refile(grid, balls, j, cell);
    }
}

// The collision of a pair under the grid's rule: CheckBalls's, or with the
// partition open, the same collision whatever the balls' sides.
inline bool Collide(const collision_grid_t& grid, ball_t* a, ball_t* b) {
    return grid.open ? BallsCollideAnySide(a, b) : BallsCollide(a, b);
}

// CheckBalls(i, j), then the grid follows ball j if the call moved it.
void CheckPair(collision_grid_t* grid, ball_t* balls, int i, int j) {
    if (Collide(*grid, &balls[i], &balls[j])) Follow(grid, balls, j);
}

// The cells that a ball at `pos` of radius `r` would search (see above).
struct reach_t {
    int left, right, top, bottom;
};

reach_t Reach(const collision_grid_t& grid, xy_t pos, int r) {
    const double reach = static_cast<double>(r) + grid.maxR + ReachSlack;
    return {CellIndex(pos.x - reach, grid.left, grid.columns),
            CellIndex(pos.x + reach, grid.left, grid.columns), CellIndex(pos.y - reach, grid.top, grid.rows),
            CellIndex(pos.y + reach, grid.top, grid.rows)};
}

// What a search reads: ball i, and the cells of its side that it may reach.
struct search_t {
    xy_t pos;
    double r;
    reach_t cells;
    int base;       // the side's first cell
    int nonFinite;  // the side's cell of positions that are not finite
};

// Whether the ball at `pos` of radius `r` overlaps an overflow's `other`,
// by CheckBalls's own test (see above).
inline bool Overlaps(const grid_entry_t& other, xy_t pos, double r) {
    const double R = r + other.r;
    const double dx = pos.x - other.pos.x;
    const double dy = pos.y - other.pos.y;
    return !(std::fabs(dx) > R) & !(std::fabs(dy) > R) & !(dx * dx + dy * dy > R * R);
}

// The balls of a cell's overflow that overlap the ball, written from
// `out[n]` on; returns the new n. Every entry is written and only the kept
// ones counted, so that the unforeseeable test costs no branch.
int GatherOverflow(const std::vector<grid_entry_t>& overflow, const search_t& s, int* out, int n) {
    for (const grid_entry_t& other : overflow) {
        out[n] = other.ball;
        n += Overlaps(other, s.pos, s.r);
    }
    return n;
}

// The cells that a search reaches, in order: `test(g, end, n)` tests the
// groups of a cell's slots from g up to end, writes the kept balls' indices
// from out[n] on and returns the new n; the overflows are tested one entry at
// a time. Inlined into each search, so that its test is inlined too.
template <class RunTest>
inline __attribute__((always_inline)) int WalkCells(const collision_grid_t& grid, const search_t& s, int* out,
                                                    RunTest test) {
    int n = 0;
    auto cell = [&](int index) __attribute__((always_inline)) {
        const grid_cell_t& c = grid.cells[index];
        const grid_group_t* g = grid.groups.data() + GroupOf(c.start);
        n = test(g, g + GroupOf(c.size + Group - 1), n);
        if (c.start + c.size == c.end) n = GatherOverflow(grid.overflow[index], s, out, n);
    };
    for (int row = s.cells.top; row <= s.cells.bottom; row++)
        for (int column = s.cells.left; column <= s.cells.right; column++)
            cell(s.base + row * grid.columns + column);
    cell(s.nonFinite);
    return n;
}

#ifndef GRID_WASM
// The two coordinates at once, and their bits.
typedef double pair_t __attribute__((vector_size(16)));
typedef long long bits_t __attribute__((vector_size(16)));
constexpr bits_t SignBits = {static_cast<long long>(1ULL << 63), static_cast<long long>(1ULL << 63)};

// The portable search: two slots at a time where the processor has the
// registers for it, one at a time where it has not, with the same result.
int GatherPortable(const collision_grid_t& grid, const search_t& s, int* out) {
    const pair_t x = {s.pos.x, s.pos.x};
    const pair_t y = {s.pos.y, s.pos.y};
    const pair_t r = {s.r, s.r};
    auto group = [&](const grid_group_t& g, int n) __attribute__((always_inline)) {
        for (int half = 0; half < Group; half += 2) {
            pair_t gx, gy, gr;
            std::memcpy(&gx, g.x + half, sizeof gx);
            std::memcpy(&gy, g.y + half, sizeof gy);
            gr = pair_t{static_cast<double>(g.r[half]), static_cast<double>(g.r[half + 1])};
            const pair_t R = r + gr;
            const pair_t dx = x - gx;
            const pair_t dy = y - gy;
            const pair_t sizeX = (pair_t)((bits_t)dx & ~SignBits);  // |dx|
            const pair_t sizeY = (pair_t)((bits_t)dy & ~SignBits);
            const bits_t far = (sizeX > R) | (sizeY > R) | (dx * dx + dy * dy > R * R);
            out[n] = g.ball[half];
            n += far[0] == 0;
            out[n] = g.ball[half + 1];
            n += far[1] == 0;
        }
        return n;
    };
    return WalkCells(grid, s, out, [&](const grid_group_t* g, const grid_group_t* end, int n) {
        for (; g != end; ++g) n = group(*g, n);
        return n;
    });
}
#endif

#if defined(GRID_WIDE) || defined(GRID_WASM)
// For each pattern of kept slots of a group, the bytes that bring the kept
// ones' indices to the front.
struct compress_t {
    alignas(16) unsigned char bytes[16][16];
    unsigned char kept[16];
};

constexpr compress_t MakeCompress() {
    compress_t table{};
    for (int mask = 0; mask < 16; mask++) {
        int n = 0;
        for (int k = 0; k < 4; k++)
            if (mask >> k & 1) {
                for (int b = 0; b < 4; b++)
                    table.bytes[mask][4 * n + b] = static_cast<unsigned char>(4 * k + b);
                n++;
            }
        for (int b = 4 * n; b < 16; b++) table.bytes[mask][b] = 0x80;
        table.kept[mask] = static_cast<unsigned char>(n);
    }
    return table;
}

constexpr compress_t Compress = MakeCompress();
#endif

#ifdef GRID_WIDE
// The wide search: a group's four slots in one test, and the kept ones'
// indices written in one store.
__attribute__((target("avx2"))) int GatherWide(const collision_grid_t& grid, const search_t& s, int* out) {
    const __m256d x = _mm256_set1_pd(s.pos.x);
    const __m256d y = _mm256_set1_pd(s.pos.y);
    const __m256d r = _mm256_set1_pd(s.r);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    auto group = [&](const grid_group_t& g, int n) __attribute__((always_inline, target("avx2"))) {
        const __m256d R =
            _mm256_add_pd(r, _mm256_cvtepi32_pd(_mm_load_si128(reinterpret_cast<const __m128i*>(g.r))));
        const __m256d dx = _mm256_sub_pd(x, _mm256_load_pd(g.x));
        const __m256d dy = _mm256_sub_pd(y, _mm256_load_pd(g.y));
        const __m256d square = _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy));
        const __m256d farX = _mm256_cmp_pd(_mm256_and_pd(dx, magnitude), R, _CMP_GT_OQ);
        const __m256d farY = _mm256_cmp_pd(_mm256_and_pd(dy, magnitude), R, _CMP_GT_OQ);
        const __m256d farXY = _mm256_cmp_pd(square, _mm256_mul_pd(R, R), _CMP_GT_OQ);
        const __m256d far = _mm256_or_pd(_mm256_or_pd(farX, farY), farXY);
        const int kept = ~_mm256_movemask_pd(far) & 15;
        const __m128i balls = _mm_load_si128(reinterpret_cast<const __m128i*>(g.ball));
        const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(Compress.bytes[kept]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_shuffle_epi8(balls, order));
        return n + Compress.kept[kept];
    };
    return WalkCells(
        grid, s,
        out, [&](const grid_group_t* g, const grid_group_t* end, int n) __attribute__((target("avx2"))) {
            for (; g != end; ++g) n = group(*g, n);
            return n;
        });
}

// GCC 12's AVX-512 headers leave the unused half of a register undefined by
// reading a variable before it is set, which its warning takes for a value
// used uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The widest search: two groups in one test of eight lanes (the second's
// four masked off where a cell has an odd number of groups), and the kept
// ones' indices written in one store.
__attribute__((target("avx512f,avx512vl,avx512dq,popcnt"))) int GatherWidest(const collision_grid_t& grid,
                                                                             const search_t& s, int* out) {
    const __m512d x = _mm512_set1_pd(s.pos.x);
    const __m512d y = _mm512_set1_pd(s.pos.y);
    const __m512d r = _mm512_set1_pd(s.r);
    return WalkCells(
        grid, s, out,
        [&](const grid_group_t* g, const grid_group_t* end,
            int n) __attribute__((target("avx512f,avx512vl,avx512dq,popcnt"))) {
            for (; g < end; g += 2) {
                // Past a cell's last group the first one is read again, unused.
                const bool two = g + 1 < end;
                const grid_group_t* h = two ? g + 1 : g;
                const __mmask8 lanes = two ? 0xFF : 0x0F;
                const __m512d gx =
                    _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_load_pd(g->x)), _mm256_load_pd(h->x), 1);
                const __m512d gy =
                    _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_load_pd(g->y)), _mm256_load_pd(h->y), 1);
                const __m256i radii = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(g->r))),
                    _mm_load_si128(reinterpret_cast<const __m128i*>(h->r)), 1);
                const __m256i balls = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(g->ball))),
                    _mm_load_si128(reinterpret_cast<const __m128i*>(h->ball)), 1);
                const __m512d R = _mm512_add_pd(r, _mm512_cvtepi32_pd(radii));
                const __m512d dx = _mm512_sub_pd(x, gx);
                const __m512d dy = _mm512_sub_pd(y, gy);
                const __m512d square = _mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy));
                const __mmask8 far = _mm512_cmp_pd_mask(_mm512_abs_pd(dx), R, _CMP_GT_OQ) |
                                     _mm512_cmp_pd_mask(_mm512_abs_pd(dy), R, _CMP_GT_OQ) |
                                     _mm512_cmp_pd_mask(square, _mm512_mul_pd(R, R), _CMP_GT_OQ);
                const __mmask8 kept = _kandn_mask8(far, lanes);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n),
                                    _mm256_maskz_compress_epi32(kept, balls));
                n += __builtin_popcount(_cvtmask8_u32(kept));
            }
            return n;
        });
}
#pragma GCC diagnostic pop
#endif

#ifdef GRID_WASM
// The wide search in two vectors of two doubles each: the same tests, lane by
// lane, as GatherWide's, and the kept slots' indices written in one store.
int GatherWasm(const collision_grid_t& grid, const search_t& s, int* out) {
    const v128_t x = wasm_f64x2_splat(s.pos.x);
    const v128_t y = wasm_f64x2_splat(s.pos.y);
    const v128_t r = wasm_f64x2_splat(s.r);
    // Two slots' test: all ones in a lane that is too far.
    auto far = [&](const double* gx, const double* gy, v128_t radii) __attribute__((always_inline)) {
        const v128_t R = wasm_f64x2_add(r, wasm_f64x2_convert_low_i32x4(radii));
        const v128_t dx = wasm_f64x2_sub(x, wasm_v128_load(gx));
        const v128_t dy = wasm_f64x2_sub(y, wasm_v128_load(gy));
        const v128_t square = wasm_f64x2_add(wasm_f64x2_mul(dx, dx), wasm_f64x2_mul(dy, dy));
        return wasm_v128_or(
            wasm_v128_or(wasm_f64x2_gt(wasm_f64x2_abs(dx), R), wasm_f64x2_gt(wasm_f64x2_abs(dy), R)),
            wasm_f64x2_gt(square, wasm_f64x2_mul(R, R)));
    };
    auto group = [&](const grid_group_t& g, int n) __attribute__((always_inline)) {
        const v128_t radii = wasm_v128_load(g.r);
        const v128_t farLow = far(g.x, g.y, radii);
        const v128_t farHigh = far(g.x + 2, g.y + 2, wasm_i32x4_shuffle(radii, radii, 2, 3, 2, 3));
        const int kept = ~(wasm_i64x2_bitmask(farLow) | wasm_i64x2_bitmask(farHigh) << 2) & 15;
        const v128_t order = wasm_v128_load(Compress.bytes[kept]);
        wasm_v128_store(out + n, wasm_i8x16_swizzle(wasm_v128_load(g.ball), order));
        return n + Compress.kept[kept];
    };
    return WalkCells(grid, s, out, [&](const grid_group_t* g, const grid_group_t* end, int n) {
        for (; g != end; ++g) n = group(*g, n);
        return n;
    });
}
#endif

// Many candidates, all different, in order: each is marked in the bitmap
// (all clear, and clear again after), which is then read from the lowest
// word marked to the highest.
__attribute__((noinline)) void SortMany(int* candidates, int n, std::uint64_t* marks) {
    int low = candidates[0];
    int high = candidates[0];
    for (int k = 0; k < n; k++) {
        const int j = candidates[k];
        marks[j / 64] |= std::uint64_t{1} << (j % 64);
        low = std::min(low, j);
        high = std::max(high, j);
    }
    int k = 0;
    for (int word = low / 64; word <= high / 64; word++) {
        for (std::uint64_t bits = marks[word]; bits != 0; bits &= bits - 1)
            candidates[k++] = word * 64 + __builtin_ctzll(bits);
        marks[word] = 0;
    }
}

// The cells hold their balls in no useful order; the all-pairs order is by
// index. A turn has a handful of candidates, all different: up to
// FewCandidates get each one's place as the number of smaller ones, counted
// four at a time over the list padded with values above every index, and
// order[place] = k is written for candidates[k].
void OrderCandidates(int* candidates, int n, int* order) {
    const int groups = (n + 3) / 4;
    // The list has room past its end for the padding (see Fill).
    for (int k = 0; k < 3; k++) candidates[n + k] = Beyond;
    for (int k = 0; k < n; k++) {
        const int value = candidates[k];
        const lanes_t all = {value, value, value, value};
        lanes_t smaller = {0, 0, 0, 0};
        for (int g = 0; g < groups; g++) {
            lanes_t lane;
            std::memcpy(&lane, candidates + 4 * g, sizeof lane);
            smaller += lane < all;  // -1 where smaller
        }
        order[-(smaller[0] + smaller[1] + smaller[2] + smaller[3])] = k;
    }
}

// Asks for the slots that the next turn will most likely search, from where
// its ball stands now, so that they arrive during this turn.
void FetchAhead(const collision_grid_t& grid, const ball_t& ball) {
    if (!Finite(ball.pos)) return;
    const reach_t cells = Reach(grid, ball.pos, ball.r);
    const int base = SideBase(grid, SideOf(ball));
    for (int row = cells.top; row <= cells.bottom; row++) {
        const grid_cell_t& first = grid.cells[base + row * grid.columns + cells.left];
        const grid_cell_t& last = grid.cells[base + row * grid.columns + cells.right];
        const char* from = reinterpret_cast<const char*>(grid.groups.data() + first.start / Group);
        const char* to = reinterpret_cast<const char*>(grid.groups.data() + (last.start + last.size) / Group);
        for (; from < to; from += 64) __builtin_prefetch(from);
    }
}

}  // namespace

bool GridSearchAvailable(grid_search_t search) {
    switch (search) {
        case grid_search_t::portable:
            return true;
#ifdef GRID_WIDE
        case grid_search_t::avx2:
            return __builtin_cpu_supports("avx2");
        case grid_search_t::avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                   __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("popcnt");
#endif
        default:
            return false;
    }
}

grid_search_t GridWidestSearch() {
    for (grid_search_t search : {grid_search_t::avx512, grid_search_t::avx2})
        if (GridSearchAvailable(search)) return search;
    return grid_search_t::portable;
}

void GridStart(collision_grid_t* grid) {
    grid->filed = false;
}

void CheckLaterBalls(collision_grid_t* grid, ball_t* balls, int count, int i) {
    if (grid->filed)
        Unfile(grid, i);
    else
        Fill(grid, balls, i + 1, count);
    const ball_t& ball = balls[i];
    if (!Finite(ball.pos)) {
        for (int j = i + 1; j < count; j++) CheckPair(grid, balls, i, j);
        return;
    }

    if (i + 1 < count) FetchAhead(*grid, balls[i + 1]);
    const search_t search = {ball.pos, static_cast<double>(ball.r), Reach(*grid, ball.pos, ball.r),
                             SideBase(*grid, SideOf(ball)), NonFiniteCell(*grid, SideOf(ball))};
    int* candidates = grid->candidates.data();
#if defined(GRID_WIDE)
    const int n = grid->search == grid_search_t::avx512 ? GatherWidest(*grid, search, candidates)
                  : grid->search == grid_search_t::avx2 ? GatherWide(*grid, search, candidates)
                                                        : GatherPortable(*grid, search, candidates);
#elif defined(GRID_WASM)
    const int n = GatherWasm(*grid, search, candidates);
#else
    const int n = GatherPortable(*grid, search, candidates);
#endif

    // Every candidate collides (see above). First what waits on nothing of
    // ball i's velocity, for the list as it came (each normal, each ball's
    // place after), while the list's order is worked out; then, where every
    // ball is tame for collisions (every turn of a gas), the chain of ball i's
    // velocities through the collisions in increasing j, and the new places;
    // otherwise, and in a pile of balls, BallsCollide itself in increasing j.
    // Only then does the grid follow the balls that moved, as it is not
    // searched again before the next turn: the chain of collisions does not
    // wait for the grid's branches as well.
    if (n <= FewCandidates) {
        xy_t normals[FewCandidates], across[FewCandidates], places[FewCandidates];
        int order[FewCandidates];
        const bool tame = CollisionPlaces(&balls[i], balls, candidates, n, normals, across, places);
        OrderCandidates(candidates, n, order);
        if (tame) {
            Collide(&balls[i], balls, candidates, order, n, normals, across, places);
        } else {
            for (int k = 0; k < n; k++) Collide(*grid, &balls[i], &balls[candidates[order[k]]]);
        }
    } else {
        // A turn in a pile of balls.
        SortMany(candidates, n, grid->marks.data());
        for (int k = 0; k < n; k++) Collide(*grid, &balls[i], &balls[candidates[k]]);
    }
    for (int k = 0; k < n; k++) Follow(grid, balls, candidates[k]);
}

void SkipTurn(collision_grid_t* grid, int i) {
    if (grid->filed) Unfile(grid, i);
}

void CheckLaterBallsAllPairs(ball_t* balls, int count, int i, bool open) {
    for (int j = i + 1; j < count; j++) {
        if (open)
            BallsCollideAnySide(&balls[i], &balls[j]);
        else
            CheckBalls(&balls[i], &balls[j]);
    }
}
