// The graph panel: the largest value of a column, where the curves lie, and
// what reaches the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "canvas_fixture.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"
#include "view/graph.h"

namespace {

// Checks the graph in three stages: MaxGraphArray finds the largest value of a column, GraphLayout
// turns a history into scales and line ends without needing a canvas, and DrawGraph puts the
// curves on the canvas, where single pixels are read back. Most expected positions are written out
// as numbers for the panel's usual place, with its right edge at x = 1810 and base lines at y =
// 643 and 989. A test that moves AreaGraph must therefore put it back.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Row 0 is the newest measurement. Columns 0 and 1 are the upper and lower temperature, columns 2
// and 3 the upper and lower pressure.
struct history_t {
    double rows[100][4] = {};
};

// A history whose four columns wander like measurements of a running gas.
history_t Wandering() {
    history_t h;
    // The amplitudes stay below the offsets, so each value is positive and no curve dips under its
    // base line: column 2, the closest to zero, never goes below 3000 - 2500 = 500.
    for (int i = 0; i < 100; i++) {
        h.rows[i][0] = 4e6 + 3e6 * std::sin(i * 0.13);
        h.rows[i][1] = 6e6 + 2e6 * std::cos(i * 0.07);
        h.rows[i][2] = 3000 + 2500 * std::sin(i * 0.31) * std::sin(i * 0.05);
        h.rows[i][3] = 4000 + 1000 * std::cos(i * 0.21);
    }
    return h;
}

// The graph's tests, on a headless canvas of the kit's screen for those that draw.
class ViewGraph : public HeadlessCanvas {};

TEST_F(ViewGraph, MaxRowZeroUnlessAStrictlyGreaterValueFollows) {
    struct {
        const char* what;
        std::vector<double> column;
        int count;
        double largest;
    } cases[] = {
        {"count 1", {3, 7}, 1, 3},
        {"count 0 still reads row 0", {3, 7}, 0, 3},
        {"negative count", {3, 7}, -5, 3},
        {"count 2", {3, 7, -1, 7.5, 2}, 2, 7},
        {"count 3 stops before row 3", {3, 7, -1, 7.5, 2}, 3, 7},
        {"count 5", {3, 7, -1, 7.5, 2}, 5, 7.5},
        {"an equal value does not replace: -0 stays", {-0.0, 0.0}, 2, -0.0},
        {"a NaN never replaces", {1, kNaN, 2}, 3, 2},
        {"nothing replaces a NaN in row 0", {kNaN, 5}, 2, kNaN},
    };
    for (const auto& c : cases) {
        double rows[5][4];
        // The other columns hold 100, more than any value under test, so a read from the wrong
        // column shows up in the result.
        for (int i = 0; i < 5; i++) rows[i][0] = rows[i][1] = rows[i][3] = 100;
        for (size_t i = 0; i < c.column.size(); i++) rows[i][2] = c.column[i];
        const double got = MaxGraphArray(rows, c.count, 2);
        // Bits are compared because == would take 0 for -0 and would never find a NaN equal to the
        // expected NaN.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.largest))
            << c.what << ": " << got;
    }
}

// The base line of each column: temperatures and pressures of the upper compartment
// over GraphUpY, those of the lower one over GraphDownY.
const double kBase[4] = {643, 989, 643, 989};
const double kStep = 10.29;  // 1029 pixels over 100 rows

TEST_F(ViewGraph, AllZeroHistoryGivesFourFlatLinesAcrossThePanel) {
    const history_t zero;
    const graph_layout_t g = GraphLayout(zero.rows);
    // The room above the upper base line is 643 - 463 = 180 pixels. A scale is that height over
    // the pair's largest value plus a margin of 0.00001, which keeps the division defined when all
    // values are zero: 180 / 0.00001 = 1.8e7.
    EXPECT_EQ(g.plotHeight, 180);
    EXPECT_DOUBLE_EQ(g.temperatureScale, 1.8e7) << "180 over the margin alone";
    EXPECT_DOUBLE_EQ(g.pressureScale, 1.8e7);
    for (int c = 0; c < 4; c++) {
        EXPECT_EQ(g.lines[0][c].from.x, 1810) << "the newest row on the right edge";
        EXPECT_DOUBLE_EQ(g.lines[0][c].to.x, 1810 - kStep);
        EXPECT_DOUBLE_EQ(g.lines[98][c].to.x, 781 + kStep)
            << "the oldest row one step short of the left edge";
        // Line i joins row i to row i + 1, so 100 rows give 99 lines. Each must start exactly
        // where the one before it ended, or the curve would have gaps.
        for (int i = 0; i < 99; i++) {
            EXPECT_EQ(g.lines[i][c].from.y, kBase[c]);
            EXPECT_EQ(g.lines[i][c].to.y, kBase[c]);
            if (i > 0) {
                EXPECT_EQ(g.lines[i][c].from.x, g.lines[i - 1][c].to.x);
            }
        }
    }
}

TEST_F(ViewGraph, OnlyTheNewestRowClimbsAndEachPairSharesItsScale) {
    const double newest[][4] = {{50, 200, 8, 2}, {200, 50, 2, 8}, {1e9, 1e9, 5, 0}};
    for (const auto& row : newest) {
        history_t h;
        for (int c = 0; c < 4; c++) h.rows[0][c] = row[c];
        const graph_layout_t g = GraphLayout(h.rows);
        for (int c = 0; c < 4; c++) {
            SCOPED_TRACE(::testing::Message() << "row " << row[0] << " " << row[1] << " " << row[2] << " "
                                              << row[3] << ", column " << c);
            // c & 2 is the first column of c's pair and c | 1 the second: 0 and 1 for the
            // temperatures, 2 and 3 for the pressures. With {50, 200, 8, 2}, column 0 rises 180 *
            // 50 / 200 = 45 pixels and column 3 rises 180 * 2 / 8 = 45. The margin in the scale
            // keeps the larger value just short of the full 180.
            const double larger = std::max(row[c & 2], row[c | 1]);
            const double rise = kBase[c] - g.lines[0][c].from.y;
            if (row[c] == larger) {
                EXPECT_LT(rise, 180);
                EXPECT_GT(rise, 180 - 1e-3);
            } else {
                EXPECT_NEAR(rise, 180 * row[c] / larger, 1e-3) << "to the scale of the pair's larger value";
            }
            EXPECT_EQ(g.lines[0][c].from.x, 1810);
            EXPECT_DOUBLE_EQ(g.lines[0][c].to.x, 1810 - kStep);
            EXPECT_EQ(g.lines[0][c].to.y, kBase[c]) << "climbs from the base line";
            for (int i = 1; i < 99; i++) {
                EXPECT_EQ(g.lines[i][c].from.y, kBase[c]);
                EXPECT_EQ(g.lines[i][c].to.y, kBase[c]);
            }
        }
    }
}

TEST_F(ViewGraph, ScalingAPairLeavesItsCurvesAndTheOtherPair) {
    const history_t plain = Wandering();
    struct {
        int first;  // the pair's first column
        double factor;
    } cases[] = {{0, 1000}, {0, 0.25}, {2, 3}, {2, 1e4}};
    const graph_layout_t before = GraphLayout(plain.rows);
    for (const auto& c : cases) {
        history_t scaled = plain;
        for (auto& row : scaled.rows) row[c.first] *= c.factor, row[c.first + 1] *= c.factor;
        const graph_layout_t after = GraphLayout(scaled.rows);
        for (int i = 0; i < 99; i++)
            for (int k = 0; k < 4; k++) {
                const bool pair = k == c.first || k == c.first + 1;
                // The margin does not grow with the data, so a scaled pair shifts by a tiny
                // fraction of a pixel: about 180 * 0.00001 / 5500, or 3e-7, for the pressures. The
                // other pair must not depend on it at all, hence a tolerance of exactly zero.
                const double tolerance = pair ? 1e-6 : 0;
                EXPECT_NEAR(after.lines[i][k].from.y, before.lines[i][k].from.y, tolerance)
                    << "factor " << c.factor << " on column " << c.first << ": line " << i << " column " << k;
                EXPECT_NEAR(after.lines[i][k].to.y, before.lines[i][k].to.y, tolerance);
            }
    }
}

TEST_F(ViewGraph, PlotHeightIsTheSmallerRoomTruncatedTowardZero) {
    // AreaGraph is shared by the whole program, so its value is kept and restored at the end. The
    // checks in between are EXPECT, which do not leave the test early and skip the restoring.
    const rect_t kept = AreaGraph;
    struct {
        double top;
        int height;
    } cases[] = {
        {463, 180},                // room above the upper base line
        {463.7, 179},              // 179.3 of it
        {297, 346},                // as much room above as between the base lines
        {296.5, 346},              // more room above: the room between them
        {100, 346},   {643.5, 0},  // -0.5 truncates to 0, not to -1
    };
    // The two rooms are 643 minus the panel's top and 989 - 643 = 346 between the base lines. A
    // top of 463.7 leaves 179.3, cut to 179; a top of 100 leaves 543, so 346 wins.
    for (const auto& c : cases) {
        AreaGraph.lt.y = c.top;
        const history_t zero;
        EXPECT_EQ(GraphLayout(zero.rows).plotHeight, c.height) << "panel top " << c.top;
    }
    AreaGraph = kept;
}

constexpr std::uint32_t kBlack = 0xFF000000;
// Colours given to the kit carry red in the lowest byte; kit::Pixel turns them into the form the
// canvas stores, so that they can be compared with At.
const std::uint32_t kRed = kit::Pixel(0x0000FF);
const std::uint32_t kGreen = kit::Pixel(0x008000);

TEST_F(ViewGraph, AllZeroHistoryShowsGreenOverRedAlongBothBaseLines) {
    const history_t zero;
    DrawGraph(zero.rows);
    // With no data a temperature and a pressure curve lie on the same pixels of each base line.
    // Green shows there because the pressures are drawn after the temperatures.
    for (int base : {643, 989}) {
        for (int y = base - 1; y <= base + 1; y++)
            EXPECT_EQ(At(1295, y), kGreen) << "3 pixels thick at " << y;
        EXPECT_EQ(At(1295, base - 2), kBlack);
        EXPECT_EQ(At(1295, base + 2), kBlack);
    }
    EXPECT_EQ(kit::PenColor(), 0x008000u) << "the pen is left green";
}

TEST_F(ViewGraph, NewestRowDrawsTheClimbsInTheirColours) {
    history_t h;
    const double newest[4] = {50, 200, 8, 2};
    for (int c = 0; c < 4; c++) h.rows[0][c] = newest[c];
    DrawGraph(h.rows);
    // The lower temperature is the larger of its pair, so its line runs from (1810, 809) to
    // (1799.71, 989), with its middle near (1805, 899). The lower pressure climbs only 45 pixels,
    // to 944, and cannot cover the red there.
    EXPECT_EQ(At(1805, 899), kRed) << "the lower temperature half way up its climb";
    EXPECT_EQ(At(1810, 463), kGreen) << "the upper pressure's peak, 180 above 643";
    EXPECT_EQ(At(1810, 461), kBlack);
    EXPECT_EQ(At(1700, 643), kGreen);
}

TEST_F(ViewGraph, CurvesStayWithinThePanelsPlots) {
    const history_t h = Wandering();
    DrawGraph(h.rows);
    kit_surface* c = kit::Canvas();
    int drawn = 0, outside = 0;
    for (int y = 0; y < c->height; y++)
        for (int x = 0; x < c->width; x++) {
            if (At(x, y) == kBlack) continue;
            drawn++;
            // The pen reaches one pixel past the ends of a line.
            const bool inX = 780 <= x && x <= 1811;
            // Each band is a base line less the plot height of 180, widened by the pen's one
            // pixel: 643 - 180 - 1 = 462 up to 644, and 989 - 180 - 1 = 808 up to 990.
            const bool inY = (462 <= y && y <= 644) || (808 <= y && y <= 990);
            outside += !(inX && inY);
        }
    // A blank canvas has nothing outside the plots either, so the amount drawn is checked as well.
    EXPECT_GT(drawn, 4 * 1000);
    EXPECT_EQ(outside, 0);
}

}  // namespace
