// The information panel: the cell texts, the grid, and a table that can be read
// on the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"
#include "utf8.h"
#include "view/information.h"

namespace {

// Follows the information table from numbers to pixels. InformationTexts turns the counts and the
// newest history row into 16 strings, GridCell gives the place of each cell, DrawGrid draws lines
// and texts, and DrawInformation draws the whole panel. Texts and cell places are compared as
// values; drawings are judged by the extent of the pixels that are not black. Texts and cells
// share one numbering, down each column before going to the next: k = column * rows + row.
constexpr std::uint32_t kBlack = 0xFF000000;
const std::uint32_t kWhite = kit::Pixel(0xFFFFFF);

// Where something was drawn in a box of the canvas.
struct ink_t {
    // The bounds start inverted, so the first pixel found sets all four. With a count of zero they
    // stay inverted and Width() has no meaning: check the count first.
    int count = 0;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
    int Width() const { return right - left + 1; }
};

// The panel's tests, on a headless canvas of the kit's screen, black, with a
// white 1-pixel pen for those that draw.
class ViewInformation : public HeadlessCanvas {
protected:
    void SetUp() override {
        HeadlessCanvas::SetUp();
        txSetColor(0xFFFFFF, 1);
    }
    static void Blank() {
        txSetFillColor(0x000000);
        txClear();
    }
    // Pixels x0..x1-1 by y0..y1-1 that are not black.
    static ink_t Ink(int x0, int y0, int x1, int y1) {
        // The box given excludes x1 and y1, but the bounds found include their last pixel, hence
        // the + 1 in Width() and wherever a gap is measured from the right side.
        ink_t ink;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (At(x, y) != kBlack) {
                    ink.count++;
                    ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }
    // The inside of a cell of the panel, without its grid lines.
    static ink_t CellInk(rect_t cell) {
        // For the panel's cell 0, from (818, 34) to (1081.25, 113), this reads x from 820 to 1079
        // and y from 36 to 111, clear of the lines at 818, 1081, 34 and 113.
        return Ink(int(kit::Round(cell.lt.x)) + 2, int(kit::Round(cell.lt.y)) + 2,
                   int(kit::Round(cell.rb.x)) - 1, int(kit::Round(cell.rb.y)) - 1);
    }
    // Every cell of the panel on the canvas holds its whole text, centred: as
    // wide as the same text laid out with room to spare, so none was cut short.
    static void ExpectEveryCellReadable(const char (*texts)[200]) {
        ink_t inCell[16];
        // All the cells are measured before anything else is drawn, because the loop below blanks
        // the canvas for each reference text and so destroys the table.
        for (int k = 0; k < 16; k++) inCell[k] = CellInk(GridCell(AreaInfo, 4, 4, k));
        for (int k = 0; k < 16; k++) {
            const std::string text = texts[k];
            const ink_t& ink = inCell[k];
            ASSERT_GT(ink.count, 0) << "cell " << k << " \"" << text << "\" is empty";
            Blank();
            // The reference is drawn in the font selected at this moment, so the table's font must
            // still be the current one. The strip is 79 pixels high, like a cell of the panel, and
            // as wide as the screen, so only the width can differ.
            txDrawText(0, 500, 1920, 579, texts[k]);
            const ink_t free = Ink(0, 500, 1920, 579);
            EXPECT_NEAR(ink.Width(), free.Width(), 1) << "cell " << k << " \"" << text << "\" is cut short";
            const rect_t cell = GridCell(AreaInfo, 4, 4, k);
            // Left and right gaps may differ by 2.5 pixels, since cell edges can be fractional
            // while the ink lies on whole pixels.
            const double leftGap = ink.left - cell.lt.x, rightGap = cell.rb.x - (ink.right + 1);
            EXPECT_NEAR(leftGap, rightGap, 2.5) << "cell " << k << " \"" << text << "\" is off centre";
            EXPECT_GT(ink.top, cell.lt.y + 8) << "cell " << k;
            EXPECT_LT(ink.bottom, cell.rb.y - 8) << "cell " << k;
        }
    }
};

// The panel's 16 texts for these counts and this newest row; every other
// slot and row holds values the panel must not show.
struct table_t {
    char texts[16][200];

    // Only slots 6 and 7 and row 0 should reach the texts. A value taken from another row would
    // show as 5e7 / 10000 = 5000, and one from another slot would bring in 7777.
    table_t(double above, double below, const double (&newest)[4]) {
        double stats[8] = {7777, 7777, 7777, 7777, 7777, 7777, above, below};
        double history[100][4];
        for (auto& row : history) row[0] = row[1] = row[2] = row[3] = 5e7;
        for (int c = 0; c < 4; c++) history[0][c] = newest[c];
        InformationTexts(stats, history, texts);
    }
    // Returns a std::string so that EXPECT_EQ compares the characters; two char pointers would be
    // compared as addresses.
    std::string Cell(int k) const { return texts[k]; }
};

TEST_F(ViewInformation, LabelsInColumnByColumnOrder) {
    const table_t t(0, 0, {0, 0, 0, 0});
    const struct {
        int k;
        const char8_t* label;
    } cases[] = {
        {0, u8"*"},
        {1, u8"сверху"},
        {2, u8"снизу"},
        {3, u8"в сумме / в среднем"},
        {4, u8"количество шариков"},
        {8, u8"температура"},
        {12, u8"давление"},
    };
    // Cells 0 to 3 are the left column with the row names; cells 4, 8 and 12 are the tops of the
    // other three columns.
    for (const auto& c : cases) EXPECT_EQ(t.Cell(c.k), Utf8(c.label)) << "cell " << c.k;
}

// A measurement is shown in units of 10000 with its fraction dropped: 123456.7 gives 12.3 and
// shows 12, and -15000 gives -1.5 and shows -1. The clamp matters because converting a double
// outside int's range, or a NaN, is undefined in C++.
TEST_F(ViewInformation, MeasurementsAreScaledAndTruncatedTowardZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {123456.7, "12"},
        {9999, "0"},
        {10000, "1"},
        {-15000, "-1"},
        {0, "0"},
        // Out of int's range or not a number: clamped, and NaN as 0.
        {1e300, "2147483647"},
        {inf, "2147483647"},
        {-1e300, "-2147483648"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    // Upper and lower temperature, upper and lower pressure.
    const int cellOfColumn[4] = {9, 10, 13, 14};
    for (const auto& c : cases)
        for (int column = 0; column < 4; column++) {
            double newest[4] = {0, 0, 0, 0};
            newest[column] = c.value;
            EXPECT_EQ(table_t(0, 0, newest).Cell(cellOfColumn[column]), c.shown)
                << c.value << " in column " << column;
        }
}

TEST_F(ViewInformation, LastRowSumsTheCountsAndAveragesTheRest) {
    const struct {
        double above, below;
        double newest[4];
        const char* counts[3];    // above, below, in total
        const char* averages[2];  // temperature, pressure
    } cases[] = {
        {300, 100, {19000, 0, 0, 19000}, {"300", "100", "400"}, {"0", "0"}},
        {10000, 250, {30000, 10000, 5e5, 1e5}, {"10000", "250", "10250"}, {"2", "30"}},
        {0, 0, {0, 0, 0, 0}, {"0", "0", "0"}, {"0", "0"}},
        {1, 0, {1e300, 1e300, -1e300, -1e300}, {"1", "0", "1"}, {"2147483647", "-2147483648"}},
    };
    // The average is taken before scaling and cutting: 19000 and 0 average 9500, less than one
    // unit, and show 0, while 30000 and 10000 average 20000 and show 2. Cells 5 to 7 are the
    // counts, and 11 and 15 the last row of the two measured columns.
    for (const auto& c : cases) {
        const table_t t(c.above, c.below, c.newest);
        for (int row = 0; row < 3; row++)
            EXPECT_EQ(t.Cell(5 + row), c.counts[row]) << c.above << " and " << c.below;
        EXPECT_EQ(t.Cell(11), c.averages[0]) << c.newest[0] << " and " << c.newest[1];
        EXPECT_EQ(t.Cell(15), c.averages[1]) << c.newest[2] << " and " << c.newest[3];
    }
}

void ExpectRect(rect_t got, rect_t want) {
    EXPECT_DOUBLE_EQ(got.lt.x, want.lt.x);
    EXPECT_DOUBLE_EQ(got.lt.y, want.lt.y);
    EXPECT_DOUBLE_EQ(got.rb.x, want.rb.x);
    EXPECT_DOUBLE_EQ(got.rb.y, want.rb.y);
}

TEST_F(ViewInformation, CellsAreNumberedColumnByColumn) {
    const struct {
        rect_t area;
        int rows, columns, k;
        rect_t cell;
    } cases[] = {
        {AreaInfo, 4, 4, 0, {{818, 34}, {1081.25, 113}}},
        {AreaInfo, 4, 4, 5, {{1081.25, 113}, {1344.5, 192}}},  // column 1, row 1
        {AreaInfo, 4, 4, 3, {{818, 271}, {1081.25, 350}}},     // column 0, row 3
        {AreaInfo, 4, 4, 15, {{1607.75, 271}, {1871, 350}}},
        {{{100, 500}, {400, 700}}, 2, 3, 3, {{200, 600}, {300, 700}}},  // column 1, row 1
        {{{100, 500}, {400, 700}}, 2, 3, 4, {{300, 500}, {400, 600}}},  // column 2, row 0
    };
    // The panel is as many cells high as wide and cannot reveal rows and columns taken for each
    // other; the 2 x 3 grid can. There k = 3 is column 3 / 2 = 1 and row 3 % 2 = 1, so the cell
    // starts at x = 100 + 100 and y = 500 + 100.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.columns << ", cell " << c.k);
        ExpectRect(GridCell(c.area, c.rows, c.columns, c.k), c.cell);
    }
}

TEST_F(ViewInformation, GridLinesStandAtTheCellEdges) {
    const struct {
        rect_t area;
        int rows, columns;
        std::vector<int> xs, ys;
    } cases[] = {
        {AreaInfo, 4, 4, {818, 1081, 1345, 1608, 1871}, {34, 113, 192, 271, 350}},
        {{{100, 500}, {400, 700}}, 2, 3, {100, 200, 300, 400}, {500, 600, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.columns);
        Blank();
        DrawGrid(c.area, c.rows, c.columns);
        std::vector<int> xs, ys;
        // Five pixels below the top line a scan meets only the vertical lines, and five pixels
        // right of the left line only the horizontal ones. The lists must match exactly, so a line
        // two pixels thick would fail. The panel's edges at 1081.25, 1344.5 and 1607.75 land on
        // 1081, 1345 and 1608.
        for (int x = 0; x < 1920; x++)
            if (At(x, c.ys[0] + 5) != kBlack) xs.push_back(x);
        for (int y = 0; y < 1080; y++)
            if (At(c.xs[0] + 5, y) != kBlack) ys.push_back(y);
        EXPECT_EQ(xs, c.xs) << "vertical lines";
        EXPECT_EQ(ys, c.ys) << "horizontal lines";
        EXPECT_EQ(At(c.xs[0] + 5, c.ys[0]), kWhite);
    }
}

TEST_F(ViewInformation, EachTextGoesToItsOwnCell) {
    txSelectFont("Arial", 45, 12, FW_BOLD);
    const rect_t area = {{100, 500}, {400, 700}};
    for (int k = 0; k < 6; k++) {
        // The array is zeroed, so the five other texts are empty and one letter is the only ink
        // possible inside the cells. Checking all six each time catches a text that is misplaced
        // as well as one that is drawn twice.
        char texts[6][200] = {};
        texts[k][0] = 'W';
        Blank();
        DrawGrid(area, 2, 3, texts);
        for (int cell = 0; cell < 6; cell++)
            EXPECT_EQ(CellInk(GridCell(area, 2, 3, cell)).count > 0, cell == k)
                << "text " << k << ", cell " << cell;
    }
}

TEST_F(ViewInformation, AGridWithoutRowsOrColumnsDrawsNothing) {
    // The pair -2 and -2 has a positive product, 4, so a test of the number of cells alone would
    // let it through.
    const int sizes[][2] = {{0, 4}, {4, 0}, {-2, -2}};
    for (const auto& s : sizes) {
        char texts[4][200] = {"a", "b", "c", "d"};
        Blank();
        DrawGrid(AreaInfo, s[0], s[1]);
        DrawGrid(AreaInfo, s[0], s[1], texts);
        EXPECT_EQ(Ink(0, 0, 1920, 1080).count, 0) << s[0] << " x " << s[1];
    }
}

TEST_F(ViewInformation, EveryCellOfThePanelIsReadable) {
    // The widest numbers a full vessel gives, beside the two longest labels.
    double stats[8] = {0, 0, 0, 0, 0, 0, 10000, 10000};
    double history[100][4] = {{2.5e8, 1.9e8, 4.2e6, 3.9e6}};
    // The row shows as 25000 and 19000 for the temperatures and 420 and 390 for the pressures, and
    // the two counts add up to 20000. The texts are then built again from the same data, to know
    // what each cell should hold.
    DrawInformation(stats, history);
    char texts[16][200];
    InformationTexts(stats, history, texts);
    ExpectEveryCellReadable(texts);
}

TEST_F(ViewInformation, AMissingFaceFallsBackAndTheTableIsStillDrawn) {
    // The test means something only if the second face is really absent. Table and reference texts
    // are both drawn after the same failed choice, so their widths are compared in one and the
    // same fallback face.
    ASSERT_TRUE(txFontExist("Arial"));
    ASSERT_FALSE(txFontExist("No Such Face Anywhere"));
    double stats[8] = {0, 0, 0, 0, 0, 0, 400, 0};
    double history[100][4] = {{1.2e6, 0, 5e4, 0}};
    char texts[16][200];
    InformationTexts(stats, history, texts);
    txSelectFont("No Such Face Anywhere", 45, 12, FW_BOLD, false, false, false, 0);
    DrawGrid(AreaInfo, 4, 4, texts);
    ExpectEveryCellReadable(texts);
}

}  // namespace
