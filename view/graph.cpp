#include "view/graph.h"

#include <algorithm>
#include <cmath>

#include "kit/tx.h"
#include "view/look.h"

double MaxGraphArray(const double (*rows)[4], int count, int column) {
    double largest = rows[0][column];
    // Only a strictly greater value wins, so a NaN never replaces a number.
    for (int i = 1; i < count; i++)
        if (rows[i][column] > largest) largest = rows[i][column];
    return largest;
}

graph_layout_t GraphLayout(const double (*history)[4]) {
    graph_layout_t layout;
    // 100 steps across the panel, although only 99 are drawn: the oldest row
    // stops one step short of the left edge.
    const double w = (AreaGraph.rb.x - AreaGraph.lt.x) / 100;
    const double tMax = std::max(MaxGraphArray(history, 100, 0), MaxGraphArray(history, 100, 1));
    const double pMax = std::max(MaxGraphArray(history, 100, 2), MaxGraphArray(history, 100, 3));

    // The room above the upper base line or between the two, whichever is smaller.
    if (GraphUpY - AreaGraph.lt.y > GraphDownY - GraphUpY)
        layout.plotHeight = GraphDownY - GraphUpY;
    else
        layout.plotHeight = static_cast<int>(GraphUpY - AreaGraph.lt.y);

    // The margin keeps the scale finite for a pair of columns that is all zero.
    layout.temperatureScale = layout.plotHeight / (tMax + 0.00001);
    layout.pressureScale = layout.plotHeight / (pMax + 0.00001);

    const double base[4] = {double(GraphUpY), double(GraphDownY), double(GraphUpY), double(GraphDownY)};
    const double scale[4] = {layout.temperatureScale, layout.temperatureScale, layout.pressureScale,
                             layout.pressureScale};
    for (int i = 0; i < 99; i++) {
        const double x0 = AreaGraph.rb.x - i * w, x1 = AreaGraph.rb.x - (i + 1) * w;
        for (int c = 0; c < 4; c++)
            layout.lines[i][c] = {{x0, base[c] - scale[c] * history[i][c]},
                                  {x1, base[c] - scale[c] * history[i + 1][c]}};
    }
    return layout;
}

namespace {

void Line(const graph_line_t& line) {
    txLine(line.from.x, line.from.y, line.to.x, line.to.y);
}

// Dashes along a curve: 10 pixels drawn, 6 left out, measured along the
// curve from its newest end, so that the pattern does not jump as it grows.
constexpr double kDash = 10, kGap = 6;

// The part of a step that falls on dashes; `along` is the curve's length before the step.
void DashedLine(const graph_line_t& line, double along) {
    const double dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return;
    const double period = kDash + kGap;
    for (double start = std::floor(along / period) * period - along; start < length; start += period) {
        const double a = std::max(start, 0.0), b = std::min(start + kDash, length);
        if (b > a)
            txLine(line.from.x + dx * a / length, line.from.y + dy * a / length,
                   line.from.x + dx * b / length, line.from.y + dy * b / length);
    }
}

}  // namespace

void DrawGraph(const double (*history)[4]) {
    const graph_layout_t layout = GraphLayout(history);
    const colours_t& colours = Colours();
    if (!colours.dashedPressure) {
        // Step by step, the pressures after the temperatures: where curves meet,
        // green lies over red and newer steps under older ones.
        for (const auto& step : layout.lines) {
            txSetColor(colours.temperature, 3);
            Line(step[0]);
            Line(step[1]);
            txSetColor(colours.pressure, 3);
            Line(step[2]);
            Line(step[3]);
        }
        return;
    }
    // The same order, the pressures' curves in dashes.
    double along[2] = {0, 0};
    for (const auto& step : layout.lines) {
        txSetColor(colours.temperature, 3);
        Line(step[0]);
        Line(step[1]);
        txSetColor(colours.pressure, 3);
        for (int k = 0; k < 2; k++) {
            const graph_line_t& line = step[2 + k];
            DashedLine(line, along[k]);
            along[k] += std::hypot(line.to.x - line.from.x, line.to.y - line.from.y);
        }
    }
}
