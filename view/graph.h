// The graph panel: the history's four measurements as curves, temperatures red
// and pressures green, the upper compartment's over one base line and the
// lower compartment's over another.
#pragma once

#include "sim/geometry.h"
#include "sim/layout.h"

// The y of the graph's upper base line; fixed, it does not follow AreaGraph.
constexpr int GraphUpY = layout::kGraphUpY;

// One straight piece of a curve.
struct graph_line_t {
    xy_t from;  // at the newer history row i
    xy_t to;    // at the older history row i + 1
};

// Where DrawGraph puts its lines for a history.
struct graph_layout_t {
    int plotHeight;           // pixels the largest value of a pair stands above its base line
    double temperatureScale;  // pixels per unit of temperature, shared by both compartments
    double pressureScale;     // pixels per unit of pressure, shared by both compartments
    // Per step i (rows i and i + 1): upper and lower temperature, upper and lower pressure.
    graph_line_t lines[99][4];
};

// The largest value of `column` in rows 0 to count - 1; row 0's for a count of 1 or less.
double MaxGraphArray(const double (*rows)[4], int count, int column);

// The scales and the 99 × 4 lines of the graph of a 100-row history.
graph_layout_t GraphLayout(const double (*history)[4]);

// Draws the 100-row history's four curves into the graph panel.
void DrawGraph(const double (*history)[4]);
