// Wide lines and polygons, span by span. Each row's span is first estimated in
// floating point and then settled pixel by pixel with an exact test in whole
// numbers, so the result does not depend on the compiler or the machine.
#include "kit/core/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/core/internal.h"

namespace {

using wide = __int128;

// Coordinates beyond this are cut to the canvas first, so that the exact
// tests' products stay inside 128 bits.
constexpr long long kFar = 1LL << 24;
// A pen wider than this covers any canvas just as well.
constexpr long long kWidestPen = 1LL << 16;

void Span(kit_surface& s, long long y, long long x0, long long x1, std::uint32_t px) {
    if (y < 0 || y >= s.height) return;
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, s.width);
    if (x0 >= x1) return;
    std::fill(s.pixels + y * s.stride + x0, s.pixels + y * s.stride + x1, px);
}

// A segment with a round pen: the exact test and the estimate of a row's span.
struct capsule {
    long long ax, ay, bx, by;
    long long width;
    long long dx, dy;  // b − a
    wide length2;      // |b − a|²

    capsule(long long ax_, long long ay_, long long bx_, long long by_, long long width_)
        : ax(ax_), ay(ay_), bx(bx_), by(by_), width(width_), dx(bx_ - ax_), dy(by_ - ay_) {
        length2 = wide(dx) * dx + wide(dy) * dy;
    }

    // Whether the centre (x, y) is within width / 2 of the segment: 4·d² ≤ width².
    bool Inside(long long x, long long y) const {
        const wide w2 = wide(width) * width;
        const long long vx = x - ax, vy = y - ay;
        const wide along = wide(vx) * dx + wide(vy) * dy;
        if (length2 == 0 || along <= 0) return 4 * (wide(vx) * vx + wide(vy) * vy) <= w2;
        if (along >= length2) {
            const long long ux = x - bx, uy = y - by;
            return 4 * (wide(ux) * ux + wide(uy) * uy) <= w2;
        }
        const wide cross = wide(vx) * dy - wide(vy) * dx;
        return 4 * cross * cross <= w2 * length2;
    }

    // The row's span [x0, x1] in real numbers, from the two round ends and the
    // band between them; false when the row misses the stroke.
    bool Estimate(long long y, double& x0, double& x1) const {
        const double r = width / 2.0;
        x0 = INFINITY;
        x1 = -INFINITY;
        auto disc = [&](long long cx, long long cy) {
            const double h = double(y - cy);
            if (h * h > r * r) return;
            const double half = std::sqrt(r * r - h * h);
            x0 = std::min(x0, cx - half);
            x1 = std::max(x1, cx + half);
        };
        disc(ax, ay);
        disc(bx, by);
        if (length2 != 0) {
            // The band: 0 ≤ (p − a)·d ≤ |d|² and |(p − a) × d| ≤ r·|d|, each linear in x.
            double lo = -INFINITY, hi = INFINITY;
            const double vy = double(y - ay), l2 = double(length2), reach = r * std::sqrt(l2);
            auto within = [&](double k, double c, double from, double to) {
                // from ≤ k·(x − ax) + c ≤ to
                if (k == 0) {
                    if (c < from || c > to) hi = -INFINITY;
                    return;
                }
                double p = (from - c) / k, q = (to - c) / k;
                if (p > q) std::swap(p, q);
                lo = std::max(lo, ax + p);
                hi = std::min(hi, ax + q);
            };
            within(double(dx), vy * dy, 0, l2);
            within(double(dy), -vy * dx, -reach, reach);
            if (lo <= hi) {
                x0 = std::min(x0, lo);
                x1 = std::max(x1, hi);
            }
        }
        return x0 <= x1;
    }
};

// Cuts a segment to the canvas grown by `margin`; false when nothing of it is near.
bool CutFar(double& x0, double& y0, double& x1, double& y1, double width, double height, double margin) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    auto cut = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!(cut(-dx, x0 + margin) && cut(dx, width + margin - x0) && cut(-dy, y0 + margin) &&
          cut(dy, height + margin - y0)))
        return false;
    const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy, nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
    x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
    return true;
}

bool Far(long long v) {
    return v > kFar || v < -kFar;
}

// Calls `out(y, x0, x1)` with each row's span [x0, x1) of the stroke, from row
// `top` to `bottom`, within the columns `left` to `right`: each span is
// estimated, then its ends are settled with the exact test.
template <class Out>
void StrokeRows(const capsule& c, long long top, long long bottom, long long left, long long right, Out out) {
    for (long long y = top; y <= bottom; y++) {
        double ex0, ex1;
        if (!c.Estimate(y, ex0, ex1)) continue;
        long long x0 = static_cast<long long>(std::clamp(std::ceil(ex0), left - 1.0, right + 1.0));
        long long x1 = static_cast<long long>(std::clamp(std::floor(ex1), left - 1.0, right + 1.0));
        x0 = std::max<long long>(x0, left);
        x1 = std::min<long long>(x1, right);
        while (x0 <= x1 && !c.Inside(x0, y)) x0++;
        while (x0 > left && c.Inside(x0 - 1, y)) x0--;
        while (x1 >= x0 && !c.Inside(x1, y)) x1--;
        while (x1 + 1 <= right && x1 >= x0 && c.Inside(x1 + 1, y)) x1++;
        if (x0 <= x1) out(y, x0, x1 + 1);
    }
}

// A stroke's rows relative to its first end, which are the same wherever it
// stands: the graph's curves repeat the same short strokes frame after frame.
struct stroke_row {
    int y, x0, x1;
};
constexpr long long kCachedReach = 255;  // of either coordinate
constexpr long long kCachedPen = 63;
// More different strokes than this and the cache starts again.
constexpr std::size_t kCachedStrokes = 4096;

const std::vector<stroke_row>& CachedStroke(long long dx, long long dy, long long width) {
    static std::unordered_map<std::uint64_t, std::vector<stroke_row>> cache;
    const std::uint64_t key = std::uint64_t(dx + kCachedReach) << 32 |
                              std::uint64_t(dy + kCachedReach) << 16 | std::uint64_t(width);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    if (cache.size() >= kCachedStrokes) cache.clear();
    std::vector<stroke_row>& rows = cache[key];
    const long long reach = width / 2 + 1;
    const long long side = kCachedReach + reach + 1;
    StrokeRows(capsule(0, 0, dx, dy, width), std::min(0LL, dy) - reach, std::max(0LL, dy) + reach, -side,
               side, [&](long long y, long long x0, long long x1) {
                   rows.push_back({int(y), int(x0), int(x1)});
               });
    return rows;
}

}  // namespace

namespace kit {

void FillWideLine(kit_surface& s, long long ax, long long ay, long long bx, long long by, long long width,
                  std::uint32_t px) {
    width = std::clamp<long long>(width, 1, kWidestPen);
    if (Far(ax) || Far(ay) || Far(bx) || Far(by)) {
        double x0 = double(ax), y0 = double(ay), x1 = double(bx), y1 = double(by);
        if (!CutFar(x0, y0, x1, y1, s.width, s.height, double(width) + 2)) return;
        ax = std::llround(x0), ay = std::llround(y0), bx = std::llround(x1), by = std::llround(y1);
    }
    const long long dx = bx - ax, dy = by - ay;
    if (std::llabs(dx) <= kCachedReach && std::llabs(dy) <= kCachedReach && width <= kCachedPen) {
        for (const stroke_row& row : CachedStroke(dx, dy, width))
            Span(s, ay + row.y, ax + row.x0, ax + row.x1, px);
        return;
    }
    const long long reach = width / 2 + 1;
    StrokeRows(capsule(ax, ay, bx, by, width), std::max<long long>(std::min(ay, by) - reach, 0),
               std::min<long long>(std::max(ay, by) + reach, s.height - 1), 0, s.width - 1,
               [&](long long y, long long x0, long long x1) { Span(s, y, x0, x1, px); });
}

void FillPolygon(kit_surface& s, const POINT* points, int count, std::uint32_t px) {
    if (!points || count < 3) return;
    std::vector<std::pair<long long, long long>> at(count);
    long long top = kFar, bottom = -kFar;
    for (int i = 0; i < count; i++) {
        // Pulled in from far away; the canvas sees the same edges unless they are absurdly far.
        at[i] = {std::clamp<long long>(points[i].x, -kFar, kFar),
                 std::clamp<long long>(points[i].y, -kFar, kFar)};
        top = std::min(top, at[i].second);
        bottom = std::max(bottom, at[i].second);
    }
    top = std::max<long long>(top, 0);
    bottom = std::min<long long>(bottom, s.height - 1);
    struct crossing {
        long long x;  // the first pixel centre at or right of the edge
        int winding;
    };
    std::vector<crossing> row;
    for (long long y = top; y <= bottom; y++) {
        row.clear();
        for (int i = 0; i < count; i++) {
            auto [x0, y0] = at[i];
            auto [x1, y1] = at[(i + 1) % count];
            if (y0 == y1) continue;
            const int winding = y1 > y0 ? 1 : -1;
            if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
            // Rows y0 ≤ y < y1: an edge's lower end belongs to the next edge.
            if (y < y0 || y >= y1) continue;
            // ceil(x0 + (y − y0)·(x1 − x0) / (y1 − y0)), exactly.
            const wide num = wide(y - y0) * (x1 - x0), den = y1 - y0;
            wide q = num / den;
            if (num % den != 0 && num > 0) q += 1;
            row.push_back({static_cast<long long>(x0 + q), winding});
        }
        std::sort(row.begin(), row.end(), [](const crossing& a, const crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (std::size_t k = 0; k + 1 < row.size(); k++) {
            winding += row[k].winding;
            if (winding != 0) Span(s, y, row[k].x, row[k + 1].x, px);
        }
    }
}

void StrokePolygon(kit_surface& s, const POINT* points, int count, long long width, std::uint32_t px) {
    if (!points || count < 1) return;
    for (int i = 0; i < count; i++) {
        const POINT& a = points[i];
        const POINT& b = points[(i + 1) % count];
        FillWideLine(s, a.x, a.y, b.x, b.y, width, px);
    }
}

}  // namespace kit
