// The lab's instruments on the main screen, once the lab is in use: per
// compartment its area, the pressure on the partition as a force per pixel of
// its length, its temperature as <E> and in kelvin, its heat bath, and the
// hits per second on the walls and on the partition; and the clock, the lock
// and the weight. They stand between the table and the graph and under the
// graph, never over the vessel, the table or the graph; drawn large, over the
// graph panel's plate.
#pragma once

#include "sim/analysis.h"

// Draws the instruments, as usual or large.
void DrawInstruments(const instruments_t& in, bool large);

// The P–V diagram over the graph panel's plate: per compartment the path of
// (area, pressure) through `samples` (those since the start or the graph's
// clearing), its newest point marked, axes with numbers and units, the
// isotherm P·A = const through the newest point, and the work the gas did
// along the path (the sum of P · dA).
void DrawPvDiagram(const sample_log_t& log, int since);

// The work compartment `side`'s gas did along the P–V path of the samples
// from frame `since` on: the sum over steps of the mean pressure times the change of area.
double PvWork(const sample_log_t& log, int since, int side);
