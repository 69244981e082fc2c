// The kit's rasteriser: wide lines and polygons against pixels worked out by
// hand, and against a plain per-pixel reference on random shapes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kit/core/internal.h"
#include "kit/core/raster.h"

namespace {

constexpr std::uint32_t kInk = 0xFFFFFFFF;

// A small surface of its own, cleared to 0.
struct surface {
    kit_surface s;
    surface(int w, int h) {
        s.width = w;
        s.height = h;
        s.stride = w;
        s.store.assign(std::size_t(w) * h, 0);
        s.pixels = s.store.data();
    }
    bool At(int x, int y) const { return s.pixels[y * s.stride + x] == kInk; }
    // The inked pixels as rows of '#' and '.', for readable failures.
    std::string Rows(int x0, int y0, int x1, int y1) const {
        std::string out;
        for (int y = y0; y <= y1; y++) {
            for (int x = x0; x <= x1; x++) out += At(x, y) ? '#' : '.';
            out += '\n';
        }
        return out;
    }
};

TEST(KitRaster, WideLinesCoverEveryCentreWithinHalfThePen) {
    struct {
        long long ax, ay, bx, by, width;
        int x0, y0, x1, y1;  // the window shown
        const char* rows;
    } cases[] = {
        // Width 3: the round ends reach one pixel past each end, corners included (√2 ≤ 1.5).
        {3, 2, 6, 2, 3, 0, 0, 9, 4,
         "..........\n"
         "..######..\n"
         "..######..\n"
         "..######..\n"
         "..........\n"},
        // Width 4: two pixels out along the band, but not at the corners (√5 > 2).
        {3, 3, 5, 3, 4, 0, 0, 8, 6,
         ".........\n"
         "...###...\n"
         "..#####..\n"
         ".#######.\n"
         "..#####..\n"
         "...###...\n"
         ".........\n"},
        // A diagonal of width 3: centres within 1.5 of the line.
        {1, 1, 5, 5, 3, 0, 0, 6, 6,
         "###....\n"
         "####...\n"
         "#####..\n"
         ".#####.\n"
         "..#####\n"
         "...####\n"
         "....###\n"},
        // A point with a wide pen is a round dot.
        {3, 3, 3, 3, 5, 0, 0, 6, 6,
         ".......\n"
         "..###..\n"
         ".#####.\n"
         ".#####.\n"
         ".#####.\n"
         "..###..\n"
         ".......\n"},
    };
    for (const auto& c : cases) {
        surface s(12, 8);
        kit::FillWideLine(s.s, c.ax, c.ay, c.bx, c.by, c.width, kInk);
        EXPECT_EQ(s.Rows(c.x0, c.y0, c.x1, c.y1), c.rows)
            << "(" << c.ax << "," << c.ay << ")-(" << c.bx << "," << c.by << ") width " << c.width;
    }
}

TEST(KitRaster, FarLinesAreCutAndStillDrawn) {
    surface s(40, 20);
    kit::FillWideLine(s.s, -1000000000000LL, 10, 1000000000000LL, 10, 3, kInk);
    for (int x = 0; x < 40; x++) {
        EXPECT_TRUE(s.At(x, 9) && s.At(x, 10) && s.At(x, 11)) << x;
        EXPECT_FALSE(s.At(x, 8) || s.At(x, 12)) << x;
    }
    surface t(40, 20);
    kit::FillWideLine(t.s, -5000000000LL, -5000000000LL, 5000000000LL, 5000000000LL, 1, kInk);
    for (int k = 0; k < 20; k++) EXPECT_TRUE(t.At(k, k)) << k;
}

TEST(KitRaster, PolygonsKeepTheirTopAndLeftEdges) {
    surface s(30, 30);
    const POINT square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    kit::FillPolygon(s.s, square, 4, kInk);
    int inked = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++) inked += s.At(x, y);
    EXPECT_EQ(inked, 100);
    EXPECT_TRUE(s.At(10, 10));
    EXPECT_TRUE(s.At(19, 19));
    EXPECT_FALSE(s.At(20, 15));
    EXPECT_FALSE(s.At(15, 20));
}

TEST(KitRaster, OverlappingPolygonFollowsTheNonZeroRule) {
    // A five-pointed star drawn in one stroke: its middle is wound twice and stays filled.
    surface s(40, 40);
    const POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    kit::FillPolygon(s.s, star, 5, kInk);
    EXPECT_TRUE(s.At(20, 20));
    EXPECT_TRUE(s.At(20, 8));
    EXPECT_FALSE(s.At(2, 30));
}

// A pixel centre's winding number: the edges that cross its row (lower end
// included, upper end not) at or left of it, each counted by its direction.
int Winding(const std::vector<POINT>& poly, long long x, long long y) {
    int w = 0;
    for (std::size_t i = 0; i < poly.size(); i++) {
        const POINT a = poly[i], b = poly[(i + 1) % poly.size()];
        const POINT lo = a.y < b.y ? a : b, hi = a.y < b.y ? b : a;
        if (a.y == b.y || y < lo.y || y >= hi.y) continue;
        if ((x - lo.x) * (hi.y - lo.y) - (y - lo.y) * (hi.x - lo.x) >= 0) w += b.y > a.y ? 1 : -1;
    }
    return w;
}

// Whether a pixel centre lies within width / 2 of the segment a–b.
bool NearSegment(long long ax, long long ay, long long bx, long long by, long long w, long long x,
                 long long y) {
    const long long dx = bx - ax, dy = by - ay, vx = x - ax, vy = y - ay;
    const long long l2 = dx * dx + dy * dy, along = vx * dx + vy * dy;
    if (l2 == 0 || along <= 0) return 4 * (vx * vx + vy * vy) <= w * w;
    if (along >= l2) return 4 * ((x - bx) * (x - bx) + (y - by) * (y - by)) <= w * w;
    const long long cross = vx * dy - vy * dx;
    return 4 * cross * cross <= w * w * l2;
}

TEST(KitRaster, RandomShapesMatchThePlainPerPixelRule) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(-10, 70), width(1, 9), corners(3, 7);
    for (int round = 0; round < 300; round++) {
        const long long ax = coord(random), ay = coord(random), w = width(random);
        // Every fourth line is long, beyond the strokes whose rows are kept.
        const long long bx = coord(random) + (round % 4 == 3 ? 400 : 0), by = coord(random);
        // The same stroke twice, the second time elsewhere: its rows come kept.
        for (const long long shift : {0, round % 13 - 6}) {
            surface s(60, 50);
            kit::FillWideLine(s.s, ax + shift, ay - shift, bx + shift, by - shift, w, kInk);
            for (int y = 0; y < 50; y++)
                for (int x = 0; x < 60; x++)
                    ASSERT_EQ(s.At(x, y),
                              NearSegment(ax + shift, ay - shift, bx + shift, by - shift, w, x, y))
                        << "line (" << ax << "," << ay << ")-(" << bx << "," << by << ") width " << w
                        << " moved by " << shift << " at " << x << "," << y;
        }

        std::vector<POINT> poly(corners(random));
        for (POINT& p : poly) p = {coord(random), coord(random)};
        surface f(60, 50);
        kit::FillPolygon(f.s, poly.data(), static_cast<int>(poly.size()), kInk);
        for (int y = 0; y < 50; y++)
            for (int x = 0; x < 60; x++)
                ASSERT_EQ(f.At(x, y), Winding(poly, x, y) != 0)
                    << "polygon round " << round << " at " << x << "," << y;
    }
}

}  // namespace
