// One frame of the program, in three parts: the simulation's step, the
// drawing of everything shown, and, once the frame has been shown, the
// measurements that end it. The frame loop (app/run.cpp) calls them in that
// order; a pass that stands still (a pause) only draws.
#pragma once

#include "app/lesson.h"
#include "sim/gas.h"

// The gas's part of a frame, in this order: the arrow keys change the
// population; H and C heat or cool; the ball pass (each ball moves, strikes the
// partition and meets every later ball, Ctrl polled once per ball); the
// partition moves under its keys; Delete clears the graph and begins the
// energy ledger anew. The energy ledgers follow every change.
void StepFrame(gas_t* gas);

// Everything a frame draws over its backdrop, from the two records: the balls
// in their order (Space polled once per ball), the partition, the captions,
// the panels and what the lesson shows. The balls are drawn where the ball
// pass left them: a ball is never moved once its own turn is over.
void DrawFrame(const gas_t& gas, const lesson_t& lesson, int pass);

// The measurements after a frame: every 30th frame, from frame 0 on, a sample
// goes into the history (and the lesson's log), so that the panels show it
// from the next frame on; then the counts, the temperatures and the balloon's
// weight are taken anew, and the frame is counted.
void EndFrame(gas_t* gas, lesson_t* lesson);
