// The fixed layout of the screen in pixels of the 1920 × 1080 canvas: the one
// source of these numbers for the simulation, the panels and the picture maker.
#pragma once

#include "kit/tx.h"  // Required for: TX_SCREEN_WIDTH, TX_SCREEN_HEIGHT

namespace layout {

// A box by its edges.
struct box_t {
    double left, top, right, bottom;
};

// The canvas that the program draws on, whatever the display: the kit's screen.
constexpr int kCanvasWidth = TX_SCREEN_WIDTH;
constexpr int kCanvasHeight = TX_SCREEN_HEIGHT;

// The vessel in which the balls move.
constexpr box_t kVessel{23, 140, 673, 893};
// The information table.
constexpr box_t kInfo{818, 34, 1871, 350};
// The graph panel and its two base lines: the upper compartment's curves stand
// on the upper one, the lower compartment's on the lower one.
constexpr box_t kGraph{781, 463, 1810, 989};
constexpr int kGraphUpY = 643;
constexpr int kGraphDownY = 989;
// The graph panel's plate: its backdrop, with room for its captions around the curves.
constexpr box_t kGraphPlate{kGraph.left - 16, kGraph.top - 50, kGraph.right + 16, kGraph.bottom + 42};
// The partition's centre line at start: the vessel's middle without its fraction.
constexpr int kPartitionStartY = static_cast<int>((kVessel.top + kVessel.bottom) / 2);

// The glow picture drawn over the vessel as the gas heats.
constexpr int kGlowWidth = 720;
constexpr int kGlowHeight = 1075;

// The close cross is drawn in this corner of the canvas.
constexpr box_t kCrossCorner{1880, 0, 1920, 40};

}  // namespace layout
