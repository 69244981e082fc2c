// The partition: a heavy horizontal bar across the vessel that moves like a free piston.
#pragma once

#include "sim/geometry.h"

// The partition: its bar, the y of the bar's centre line and its vertical speed
// (pixels per frame, positive downwards).
struct partition_t {
    rect_t body;
    double yc;
    double vy;
};

// The partition counts as this heavy in every exchange with a ball.
constexpr double kPartitionMass = 100000;

// Puts the partition at rest on the vessel's vertical middle.
void PutPartition(partition_t* partition);

// One frame of the partition's own motion, with the keys PgUp, PgDn, Home, End and Insert.
void MovePartition(partition_t* partition);
