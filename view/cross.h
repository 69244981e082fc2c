// The close cross in the top-right corner and the program's error message box.
#pragma once

#include "sim/geometry.h"

// Draws the close cross at the right edge corner.x and tests the mouse; false
// when the user has clicked it (the canvas is then black).
bool Krest(xy_t corner);
// Shows the error message box with `reason` in its text, and `cause`, where
// given, on a line of its own below; sets _txExit when `exiting`.
void AllGoneBad(const char* reason, bool exiting, const char* cause = nullptr);
