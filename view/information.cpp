#include "view/information.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "kit/tx.h"
#include "view/texts.h"

namespace {

// A scaled value truncated toward zero, as the table shows it. Converting a
// NaN or a double beyond int's range to int is undefined, and a measurement
// can be either (a NaN hit value is recorded like any other), so those show
// as 0 or as int's bounds.
int Truncated(double scaled) {
    if (std::isnan(scaled)) return 0;
    return static_cast<int>(std::clamp(scaled, double(INT_MIN), double(INT_MAX)));
}

}  // namespace

void InformationTexts(const double* stats, const double (*history)[4], char (*texts)[200]) {
    const double* newest = history[0];
    const struct {
        int cell;
        const char* text;
    } labels[] = {{0, Texts().tableCorner},   {1, Texts().tableUpper}, {2, Texts().tableLower},
                  {3, Texts().tableTotal},    {4, Texts().tableCount}, {8, Texts().tableTemperature},
                  {12, Texts().tablePressure}};
    for (const auto& label : labels) std::snprintf(texts[label.cell], 200, "%s", label.text);
    // The last row sums the counts but averages the temperatures and pressures.
    std::snprintf(texts[5], 200, "%lg", stats[6]);
    std::snprintf(texts[6], 200, "%lg", stats[7]);
    std::snprintf(texts[7], 200, "%lg", stats[6] + stats[7]);
    std::snprintf(texts[9], 200, "%d", Truncated(0.0001 * newest[0]));
    std::snprintf(texts[10], 200, "%d", Truncated(0.0001 * newest[1]));
    std::snprintf(texts[11], 200, "%d", Truncated(0.0001 * (newest[0] + newest[1]) * 0.5));
    std::snprintf(texts[13], 200, "%d", Truncated(0.0001 * newest[2]));
    std::snprintf(texts[14], 200, "%d", Truncated(0.0001 * newest[3]));
    std::snprintf(texts[15], 200, "%d", Truncated(0.0001 * (newest[2] + newest[3]) * 0.5));
}

rect_t GridCell(rect_t area, int rows, int columns, int k) {
    const double dy = (area.rb.y - area.lt.y) / rows, dx = (area.rb.x - area.lt.x) / columns;
    const double x = area.lt.x + (k / rows) * dx, y = area.lt.y + (k % rows) * dy;
    return {{x, y}, {x + dx, y + dy}};
}

void DrawInformation(const double* stats, const double (*history)[4]) {
    txSetColor(0xFFFFFF, 1);
    char texts[16][200];
    InformationTexts(stats, history, texts);
    txSelectFont("Arial", 45, 12, FW_BOLD, false, false, false, 0);
    DrawGrid(AreaInfo, 4, 4, texts);
}

void DrawGrid(rect_t area, int rows, int columns) {
    // A grid without rows or columns has no cells to divide the area into.
    if (rows < 1 || columns < 1) return;
    const double left = area.lt.x, top = area.lt.y, right = area.rb.x, bottom = area.rb.y;
    const double dy = (bottom - top) / rows, dx = (right - left) / columns;
    for (long long k = 0; k <= rows; k++) txLine(left, top + k * dy, right, top + k * dy);
    for (long long k = 0; k <= columns; k++) txLine(left + k * dx, top, left + k * dx, bottom);
}

void DrawGrid(rect_t area, int rows, int columns, char (*texts)[200]) {
    if (rows < 1 || columns < 1) return;
    DrawGrid(area, rows, columns);
    const long long cells = static_cast<long long>(rows) * columns;
    for (long long k = 0; k < cells; k++) {
        const rect_t cell = GridCell(area, rows, columns, static_cast<int>(k));
        txDrawText(cell.lt.x, cell.lt.y, cell.rb.x, cell.rb.y, texts[k]);
    }
}
