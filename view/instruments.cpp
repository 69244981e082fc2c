/*
 * Turns the lab's readings into text and a log of samples into a pressure–area diagram, both drawn
 * through kit/tx. DrawInstruments builds its strings with Row and PartitionParts for either size,
 * so the small strips and the large plate differ only in placement, font and colour. DrawPvDiagram
 * halves the plate and has DrawPv collect, scale and draw one compartment's path, with PvWork's
 * sum printed below it. The large readings and the diagram both fill kOverlayPlate, so whichever
 * is drawn later covers the other. No state is kept here between calls; colour, fill and font live
 * in the drawing library, so each must be set before the shapes or text that depend on it.
 */
#include "view/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/tx.h"
#include "sim/layout.h"
#include "view/look.h"
#include "view/overlay.h"
#include "view/texts.h"

namespace {

constexpr COLORREF kText = 0xFFFFFF;
constexpr COLORREF kDim = 0xC8C0B8;
constexpr COLORREF kOn = 0x00D8FF;
constexpr COLORREF kPlateFill = 0x2A1C12;
constexpr COLORREF kPlateEdge = 0x9A8A7A;

constexpr unsigned kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr unsigned kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Where the instruments stand: the strip between the table and the graph
// panel's plate, and the strip under the plate.
constexpr double kStripLeft = layout::kGraphPlate.left;
constexpr double kStripRight = layout::kInfo.right;
constexpr double kStripTop = layout::kInfo.bottom + 6;
// The upper strip holds two rows of this height, 52 pixels, starting 6 below the table, so the
// layout has to leave at least 58 pixels there.
constexpr double kRow = 26;
constexpr double kBottomTop = layout::kGraphPlate.bottom + 6;

std::string Whole(double v) {
    char text[32];
    // A NaN or infinity selects a format without a conversion; printf then ignores the surplus
    // argument.
    std::snprintf(text, sizeof text, std::isfinite(v) ? "%.0f" : "—", v);
    return text;
}

// The formats come from the program's texts, so each translation must keep conversions that match
// the arguments in number, order and type. Strings have to be passed as c_str(), since a
// std::string cannot go through varargs. The result is cut at 199 bytes.
template <class... Args>
std::string Formatted(const char* format, Args... args) {
    char text[200];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Uses whichever font the caller selected last, and leaves its own colour set for whatever is
// drawn next.
void Text(double x0, double y0, double x1, double y1, const std::string& text, COLORREF color,
          unsigned format) {
    txSetColor(color, 1);
    txDrawText(x0, y0, x1, y1, text.c_str(), format);
}

// A compartment's readings, each in its own column.
struct row_t {
    std::string cells[6];
    // Kept beside cells[4] so that the large drawing can choose its colour and separator without
    // testing the text.
    bool bath;
};

row_t Row(const instruments_t& in, int side) {
    const texts_t& t = Texts();
    row_t r;
    r.cells[0] = t.instrumentsSide[side];
    r.cells[1] = Formatted(t.instrumentsArea, Whole(in.area[side]).c_str());
    r.cells[2] = Formatted(t.instrumentsPressure, ThreeDigits(in.pressure[side]).c_str());
    r.cells[3] = Formatted(t.instrumentsTemperature, Whole(in.meanEnergy[side]).c_str(),
                           Whole(kKelvinPerEnergy * in.meanEnergy[side]).c_str());
    r.cells[4] = in.bath[side] ? Formatted(t.instrumentsBath,
                                           Whole(kKelvinPerEnergy * in.bathTemperature[side]).c_str())
                               : "";
    r.cells[5] = Formatted(t.instrumentsRates, Whole(in.wallRate[side]).c_str(),
                           Whole(in.partitionRate[side]).c_str());
    r.bath = in.bath[side];
    return r;
}

// The partition's and the clock's parts: the clock, the lock, the weight.
std::vector<std::string> PartitionParts(const instruments_t& in) {
    const texts_t& t = Texts();
    std::vector<std::string> parts = {Formatted(t.instrumentsClock, ThreeDigits(in.seconds).c_str())};
    // Open, it is neither locked nor pressed on.
    if (in.open)
        parts.push_back(t.instrumentsOpen);
    else if (in.locked)
        parts.push_back(t.instrumentsLocked);
    // Tested apart from the lock, so a weight is listed after either state or straight after the
    // clock.
    if (in.weight > 0)
        parts.push_back(Formatted(t.instrumentsWeight, in.weight, ThreeDigits(in.weightPressure).c_str()));
    return parts;
}

}  // namespace

void DrawInstruments(const instruments_t& in, bool large) {
    if (large) {
        // Over the graph panel's plate, twice the size.
        const rect_t plate = kOverlayPlate;
        txSetColor(kPlateEdge, 1);
        txSetFillColor(kPlateFill);
        txRectangle(plate.lt.x, plate.lt.y, plate.rb.x, plate.rb.y);
        const double left = plate.lt.x + 20, right = plate.rb.x - 20, line = 56;
        double y = plate.lt.y + 14;
        // Each compartment takes three lines of 56 pixels and a gap of 16, 184 in all, so the
        // partition's parts start 14 + 2 × 184 = 382 pixels below the plate's top.
        for (int side = 0; side < 2; side++) {
            const row_t r = Row(in, side);
            txSelectFont("Arial", 48, -1, FW_BOLD);
            Text(left, y, right, y + line, r.cells[0] + ": " + r.cells[1] + ",  " + r.cells[2], kText, kLeft);
            y += line;
            txSelectFont("Arial", 48, -1, FW_NORMAL);
            Text(left, y, right, y + line, r.cells[3] + (r.bath ? ",  " + r.cells[4] : ""),
                 r.bath ? kOn : kDim, kLeft);
            y += line;
            Text(left, y, right, y + line, r.cells[5], kDim, kLeft);
            y += line + 16;
        }
        txSelectFont("Arial", 48, -1, FW_BOLD);
        for (const std::string& part : PartitionParts(in)) {
            Text(left, y, right, y + line, part, kText, kLeft);
            y += line;
        }
        return;
    }
    // Columns of the strip: the name, the area, the pressure, the temperature, the bath, the rates.
    static constexpr double kColumns[] = {0, 70, 270, 380, 580, 740, kStripRight - kStripLeft};
    txSelectFont("Arial", 24, 8.5, FW_BOLD);
    for (int side = 0; side < 2; side++) {
        const row_t r = Row(in, side);
        const double y = kStripTop + side * kRow;
        for (int c = 0; c < 6; c++)
            Text(kStripLeft + kColumns[c], y, kStripLeft + kColumns[c + 1] - 8, y + kRow, r.cells[c],
                 c == 4   ? kOn
                 : c == 0 ? kDim
                          : kText,
                 kLeft);
    }
    std::string line;
    for (const std::string& part : PartitionParts(in)) line += (line.empty() ? "" : "    ") + part;
    Text(kStripLeft, kBottomTop, kStripRight, kBottomTop + kRow + 4, line, kText, kLeft);
}

// Trapezoid rule: a step from pressure 2 to 4 while the area grows from 100 to 110 adds 0.5 × 6 ×
// 10 = 30, and a shrinking area counts negative. The first sample from `since` on only sets the
// starting point.
double PvWork(const sample_log_t& log, int since, int side) {
    double work = 0;
    const sample_t* previous = nullptr;
    ForEachInMemory(log, [&](const sample_t& s) {
        if (s.frame < since) return;
        if (previous) {
            const double p0 = IdealGas(*previous, side).measured, p1 = IdealGas(s, side).measured;
            if (std::isfinite(p0) && std::isfinite(p1))
                work += 0.5 * (p0 + p1) * (s.area[side] - previous->area[side]);
        }
        // Moves on even past a sample without a finite pressure, so both steps touching it add
        // nothing instead of being bridged. It keeps an address, so ForEachInMemory must pass
        // references that outlive the callback.
        previous = &s;
    });
    return work;
}

namespace {

// A round step for an axis that spans `range`: 1, 2 or 5 times a power of ten, about five to the axis.
double Step(double range) {
    // `range` must be positive for the logarithm. For 1100, raw is 220 and power 100; 100 and 200
    // are too small, so the step is 500. As the step is at least a fifth of the range, an axis
    // gets no more than five intervals.
    const double raw = range / 5, power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

// One compartment's diagram in the box [left, right] × [top, bottom] of the plate.
void DrawPv(const sample_log_t& log, int since, int side, double left, double top, double right,
            double bottom) {
    const texts_t& t = Texts();
    std::vector<xy_t> points;  // (area, pressure)
    ForEachInMemory(log, [&](const sample_t& s) {
        const double p = IdealGas(s, side).measured;
        // The points keep the log's order, which the path and the use of points.back() as the
        // newest point rely on.
        if (s.frame >= since && s.frame > 0 && std::isfinite(p) && std::isfinite(s.area[side]))
            points.push_back({s.area[side], p});
    });
    txSelectFont("Arial", 20, -1, FW_BOLD);
    Text(left, top, right, top + 26, t.pvTitle[side], kText, kLeft);
    const double x0 = left + 56, x1 = right - 10, y0 = top + 36, y1 = bottom - 52;
    // The axes span the path and the isotherm's part over it, from 0.
    double aMax = 1, pMax = 0;
    for (const xy_t& q : points) aMax = std::max(aMax, q.x), pMax = std::max(pMax, q.y);
    // Before its first sample a path has no scale of its own: the vessel's area, a force of 1.
    if (points.empty()) aMax = (AreaBalls.rb.x - AreaBalls.lt.x) * (AreaBalls.rb.y - AreaBalls.lt.y) / 1.1;
    // Also catches a path whose pressures are all zero, which would give Step a range of 0. The
    // divisors 1.1 and 1.25 cancel the margins applied next.
    if (!(pMax > 0)) pMax = 1 / 1.25;
    aMax *= 1.1;
    pMax *= 1.25;
    const double aStep = Step(aMax), pStep = Step(pMax);
    // Rounding up to a whole step puts the last tick at the axis's end: 1100 with a step of 500
    // becomes 1500.
    aMax = std::ceil(aMax / aStep) * aStep;
    pMax = std::ceil(pMax / pStep) * pStep;
    auto X = [&](double a) { return x0 + (x1 - x0) * a / aMax; };
    auto Y = [&](double p) { return y1 - (y1 - y0) * p / pMax; };
    txSetColor(kDim, 1);
    txLine(x0, y0, x0, y1);
    txLine(x0, y1, x1, y1);
    txSelectFont("Arial", 16);
    // The half step of tolerance keeps the last tick when repeated addition overshoots aMax
    // slightly.
    for (double a = 0; a <= aMax + aStep / 2; a += aStep) {
        txSetColor(kDim, 1);
        txLine(X(a), y1, X(a), y1 + 5);
        Text(X(a) - 40, y1 + 5, X(a) + 40, y1 + 23, Whole(a), kDim, kCentred);
    }
    for (double p = 0; p <= pMax + pStep / 2; p += pStep) {
        txSetColor(kDim, 1);
        txLine(x0 - 5, Y(p), x0, Y(p));
        Text(x0 - 56, Y(p) - 9, x0 - 8, Y(p) + 9, ThreeDigits(p), kDim,
             DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    Text(x0, y1 + 22, x1, y1 + 42, t.pvAreaAxis, kDim, kCentred);
    Text(x0 + 8, y0 - 2, x1, y0 + 16, t.pvPressureAxis, kDim, kLeft);
    if (points.empty()) return;
    // The isotherm through the newest point: P = C / A.
    const xy_t now = points.back();
    const double c = now.x * now.y;
    txSetColor(Colours().law, 2);
    // At area c / pMax the curve reaches the top of the plot, so it starts there: with a single
    // point (1000, 2), c is 2000 and pMax 2.5, giving 800. The other bound keeps the start above
    // zero, and so c / a defined, when the newest pressure is 0.
    const double aFrom = std::max(c / pMax, aMax / 40);
    constexpr int kSteps = 48;
    for (int k = 0; k < kSteps; k++) {
        const double a = aFrom + (aMax - aFrom) * k / kSteps, b = aFrom + (aMax - aFrom) * (k + 1) / kSteps;
        txLine(X(a), Y(c / a), X(b), Y(c / b));
    }
    // The path, then the newest point.
    txSetColor(Colours().bars, 2);
    for (std::size_t k = 1; k < points.size(); k++)
        txLine(X(points[k - 1].x), Y(points[k - 1].y), X(points[k].x), Y(points[k].y));
    txSetColor(kText, 1);
    txSetFillColor(kOn);
    txEllipse(X(now.x) - 6, Y(now.y) - 6, X(now.x) + 6, Y(now.y) + 6);
    txSelectFont("Arial", 16, -1, FW_BOLD);
    Text(X(now.x) + 8, Y(now.y) - 20, X(now.x) + 80, Y(now.y) - 2, t.pvNow, kOn, kLeft);
    txSelectFont("Arial", 18);
    Text(x0 + 8, y0 + 18, x1, y0 + 38, t.pvIsotherm, Colours().law, kLeft);
    Text(left, bottom - 26, right, bottom, Formatted(t.pvWork, Whole(PvWork(log, since, side)).c_str()),
         kText, kLeft);
}

}  // namespace

// Side 0 goes left and side 1 right, each scaled to its own path, so equal heights in the two
// halves need not mean equal pressures.
void DrawPvDiagram(const sample_log_t& log, int since) {
    const rect_t plate = kOverlayPlate;
    txSetColor(kPlateEdge, 1);
    txSetFillColor(kPlateFill);
    txRectangle(plate.lt.x, plate.lt.y, plate.rb.x, plate.rb.y);
    const double middle = (plate.lt.x + plate.rb.x) / 2;
    DrawPv(log, since, 0, plate.lt.x + 16, plate.lt.y + 10, middle - 8, plate.rb.y - 10);
    DrawPv(log, since, 1, middle + 8, plate.lt.y + 10, plate.rb.x - 16, plate.rb.y - 10);
}
