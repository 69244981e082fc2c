// Points, rectangles, the fixed layout of the screen and the vector helpers
// of the physics.
#pragma once

#include <cmath>

// A point or a vector, in pixels (y grows downwards).
struct xy_t {
    double x;
    double y;
};

// An axis-aligned rectangle: left-top and right-bottom corners.
struct rect_t {
    xy_t lt;
    xy_t rb;
};

// The canvas window's size: the whole screen.
extern xy_t Window;
// The vessel in which the balls move.
extern rect_t AreaBalls;
// The graph panel.
extern rect_t AreaGraph;
// The information panel.
extern rect_t AreaInfo;
// The y of the graph's lower base line.
extern int GraphDownY;
// The y of the partition's centre line at start.
extern int PartitionPosInTheBeginning;
// Whether balls collide with each other.
extern bool HittingBalls;

// The helpers that the collision of two balls uses are defined here, so that
// they inline into it; the build forbids fused multiply-adds, so inlining
// changes no bit of their results.

// Distance between two points.
inline double Dist(xy_t a, xy_t b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}
// Distance between (x1, y1) and (x2, y2).
double Dist(double x1, double y1, double x2, double y2);
// Length of a vector.
inline double LengthVect(xy_t v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
// The vector turned by the angle with the given sine and cosine.
inline xy_t TurnVect(xy_t v, double sine, double cosine) {
    return {v.x * cosine - v.y * sine, v.x * sine + v.y * cosine};
}
// The vector turned by an angle in radians (clockwise on screen for a positive angle).
xy_t TurnVect(xy_t v, double angle);
// The vector scaled by k.
xy_t MulVect(xy_t v, double k);
// Whether the point lies in the rectangle, edges included.
bool Inside(rect_t rect, xy_t p);
// Sign of v: 0 within 2^-52 of zero, otherwise +1 or -1.
double sgn(double v);
// Largest of the first n elements (element 0 for n of 1 or less).
double MaxArray(const double* array, int n);
