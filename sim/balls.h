// The balls, the molecules of the gas: their record, the making of one ball,
// the colour helpers and the change of their number by the arrow keys.
#pragma once

#include "kit/tx.h"  // Required for: COLORREF
#include "sim/geometry.h"
#include "sim/partition.h"

// One ball. `side` is its compartment for good: false above the partition,
// true below it; it also indexes the per-compartment pairs of slots in `stats`.
struct ball_t {
    xy_t pos = {0, 0};
    xy_t v = {0, 0};
    COLORREF color = 0xFFFFFF;
    int r = 0;
    double m = 0;
    bool side = false;
};

// Overwrites every field of `*ball` with a new random ball, placed in the
// compartment that O, L or a left click chooses (the whole vessel otherwise).
void PutBall(ball_t* ball, partition_t partition);

// The compartment that O, L or the left button alone held in the vessel
// chooses, polled as PutBall polls them: 0 upper (O, or the button above the
// partition's centre line), 1 lower (L, or the button below it; L wins), -1
// for none.
int ChosenCompartment(partition_t partition);

// A random colour from three draws: red, green, blue.
COLORREF RandColor();

// The colour with each channel scaled by `factor`, truncated and wrapped to 8
// bits. Inline: every ball's move takes two.
inline COLORREF MulColor(COLORREF color, double factor) {
    // Truncated toward zero, then only the low byte kept: 200 * 1.5 gives 44.
    // The program's factors keep the product well inside int.
    auto scale = [factor](unsigned channel) {
        return static_cast<unsigned>(static_cast<int>(channel * factor)) & 0xFFu;
    };
    return scale(color & 0xFFu) | scale((color >> 8) & 0xFFu) << 8 | scale((color >> 16) & 0xFFu) << 16;
}

// Adds or removes balls while an arrow key is held, within 0 and `*capacity`,
// and then recounts the balls per compartment into `stats` slots 6 and 7.
void ChangeAmountBalls(ball_t* balls, double* stats, int* capacity, int* count, partition_t partition);
