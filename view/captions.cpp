#include "view/captions.h"

#include "kit/tx.h"
#include "sim/layout.h"
#include "view/look.h"
#include "view/texts.h"

namespace {

// Colours, 0x00BBGGRR.
constexpr COLORREF kTitle = 0xFAF2EC;
constexpr COLORREF kSubtitle = 0xCCB2A0;
constexpr COLORREF kHeading = 0xF2E2D6;
constexpr COLORREF kLegend = 0xE6D4C8;
constexpr COLORREF kHint = 0xBEA696;

constexpr layout::box_t kVessel = layout::kVessel;
constexpr layout::box_t kGraph = layout::kGraph;
// The room above each base line that a curve may take.
constexpr double kPlotHeight = layout::kGraphUpY - kGraph.top;

// DT_VCENTER takes effect only together with DT_SINGLELINE.
constexpr unsigned kLine = DT_VCENTER | DT_SINGLELINE;

void Text(double x0, double y0, double x1, double y1, const char* text, COLORREF color, unsigned format) {
    txSetColor(color, 1);
    txDrawText(x0, y0, x1, y1, text, format);
}

// A curve's colour as a short stroke (two dashes for a dashed curve), then
// its name; the stroke starts at x.
void LegendItem(double x, double y, COLORREF color, bool dashed, const char* name) {
    txSetColor(color, 3);
    if (dashed) {
        txLine(x + 2, y, x + 14, y);
        txLine(x + 22, y, x + 34, y);
    } else {
        txLine(x + 2, y, x + 34, y);
    }
    Text(x + 44, y - 14, x + 260, y + 14, name, kLegend, DT_LEFT | kLine);
}

}  // namespace

void DrawCaptions() {
    const texts_t& texts = Texts();
    txSelectFont("Arial", 35, -1, FW_BOLD);
    Text(kVessel.left - 40, 54, kVessel.right + 40, 94, texts.title, kTitle, DT_CENTER | kLine);
    txSelectFont("Arial", 20);
    Text(kVessel.left - 40, 94, kVessel.right + 40, 118, texts.subtitle, kSubtitle, DT_CENTER | kLine);

    txSelectFont("Arial", 24, -1, FW_BOLD);
    Text(kGraph.left, kGraph.top - 40, kGraph.right, kGraph.top - 8, texts.graphUpper, kHeading,
         DT_LEFT | kLine);
    const double lowerTop = layout::kGraphDownY - kPlotHeight;
    Text(kGraph.left, lowerTop - 40, kGraph.right, lowerTop - 8, texts.graphLower, kHeading, DT_LEFT | kLine);

    // The legend in the gap between the two charts, the time hint under the lower one.
    txSelectFont("Arial", 22);
    const double middle = (kGraph.left + kGraph.right) / 2;
    const double legendY = (layout::kGraphUpY + lowerTop) / 2 - 14;
    const colours_t& colours = Colours();
    LegendItem(middle - 250, legendY, colours.temperature, false, texts.legendTemperature);
    LegendItem(middle + 30, legendY, colours.pressure, colours.dashedPressure, texts.legendPressure);
    txSelectFont("Arial", 18);
    const double hintY = kGraph.bottom + 20;
    Text(kGraph.right - 300, hintY - 12, kGraph.right - 30, hintY + 12, texts.graphTime, kHint,
         DT_RIGHT | kLine);
    txSetColor(kHint, 2);
    txLine(kGraph.right - 24, hintY, kGraph.right, hintY);
    txLine(kGraph.right - 7, hintY - 5, kGraph.right, hintY);
    txLine(kGraph.right - 7, hintY + 5, kGraph.right, hintY);
}
