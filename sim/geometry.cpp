#include "sim/geometry.h"

#include <cmath>

#include "kit/tx.h"  // Required for: GetSystemMetrics

// The kit initialises itself on its first call, so the screen size is known here.
xy_t Window = {static_cast<double>(GetSystemMetrics(SM_CXSCREEN)),
               static_cast<double>(GetSystemMetrics(SM_CYSCREEN))};
int GraphDownY = 989;
int PartitionPosInTheBeginning = 516;  // (140 + 893) / 2 without its fraction
rect_t AreaBalls = {{23, 140}, {673, 893}};
rect_t AreaGraph = {{781, 463}, {1810, 989}};
rect_t AreaInfo = {{818, 34}, {1871, 350}};
bool HittingBalls = true;

double Dist(double x1, double y1, double x2, double y2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

xy_t TurnVect(xy_t v, double angle) {
    return {v.x * std::cos(angle) - v.y * std::sin(angle),
            v.x * std::sin(angle) + v.y * std::cos(angle)};
}

xy_t MulVect(xy_t v, double k) {
    return {k * v.x, k * v.y};
}

bool Inside(rect_t rect, xy_t p) {
    return rect.lt.x <= p.x && p.x <= rect.rb.x && rect.lt.y <= p.y && p.y <= rect.rb.y;
}

double sgn(double v) {
    if (std::fabs(v) < 2.220446049250313e-16) return 0;
    return v / std::fabs(v);
}

double MaxArray(const double* array, int n) {
    double best = array[0];
    for (int i = 1; i < n; i++)
        if (array[i] > best) best = array[i];
    return best;
}
