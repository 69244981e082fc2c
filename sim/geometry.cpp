/*
 * Holds the screen's layout as globals set from the layout constants, and the vector helpers that
 * stay out of line.
 */
#include "sim/geometry.h"

#include <cmath>

#include "kit/tx.h"  // Required for: GetSystemMetrics
#include "sim/layout.h"

// The kit's screen is a constant (TX_SCREEN_WIDTH × TX_SCREEN_HEIGHT, kit/tx.h)
// whatever the display, so GetSystemMetrics answers it here, before main.
xy_t Window = {static_cast<double>(GetSystemMetrics(SM_CXSCREEN)),
               static_cast<double>(GetSystemMetrics(SM_CYSCREEN))};
int GraphDownY = layout::kGraphDownY;
int PartitionPosInTheBeginning = layout::kPartitionStartY;
rect_t AreaBalls = {{layout::kVessel.left, layout::kVessel.top},
                    {layout::kVessel.right, layout::kVessel.bottom}};
rect_t AreaGraph = {{layout::kGraph.left, layout::kGraph.top}, {layout::kGraph.right, layout::kGraph.bottom}};
rect_t AreaInfo = {{layout::kInfo.left, layout::kInfo.top}, {layout::kInfo.right, layout::kInfo.bottom}};
bool HittingBalls = true;

double Dist(double x1, double y1, double x2, double y2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

xy_t TurnVect(xy_t v, double angle) {
    // A quarter turn takes (1, 0) to about (0, 1), which points down the screen.
    return {v.x * std::cos(angle) - v.y * std::sin(angle), v.x * std::sin(angle) + v.y * std::cos(angle)};
}

xy_t MulVect(xy_t v, double k) {
    return {k * v.x, k * v.y};
}

bool Inside(rect_t rect, xy_t p) {
    return rect.lt.x <= p.x && p.x <= rect.rb.x && rect.lt.y <= p.y && p.y <= rect.rb.y;
}

double sgn(double v) {
    if (std::fabs(v) < 2.220446049250313e-16) return 0;
    // A finite value over its own magnitude is exactly +1 or -1; an infinity or a NaN gives NaN.
    return v / std::fabs(v);
}

double MaxArray(const double* array, int n) {
    // Read before n is looked at, so the array needs one element even for n of 0; a NaN here stays
    // the result, since comparisons with it are false.
    double best = array[0];
    for (int i = 1; i < n; i++)
        if (array[i] > best) best = array[i];
    return best;
}
