// The kit's rasteriser for lines of any width and polygons: aliased, sampled
// at pixel centres, in exact integer arithmetic, so that every build of the
// kit gives the same pixels.
#pragma once

#include <cstdint>

#include "kit/tx.h"

struct kit_surface;

namespace kit {

// A wide pen's stroke from (ax, ay) to (bx, by), with round ends: every pixel
// whose centre lies within width / 2 of the segment.
void FillWideLine(kit_surface& s, long long ax, long long ay, long long bx, long long by, long long width,
                  std::uint32_t px);

// The inside of a closed polygon by the non-zero winding rule: every pixel
// whose centre lies inside, a centre on a left or top edge counting as inside
// and one on a right or bottom edge as outside.
void FillPolygon(kit_surface& s, const POINT* points, int count, std::uint32_t px);

// The outline of a closed polygon: a wide pen's stroke along every edge, so
// that the corners are round.
void StrokePolygon(kit_surface& s, const POINT* points, int count, long long width, std::uint32_t px);

}  // namespace kit
