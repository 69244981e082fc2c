#include "view/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/tx.h"
#include "view/look.h"
#include "view/texts.h"

namespace {

// Colours, 0x00BBGGRR.
constexpr COLORREF kPlateFill = 0x2A1C12;
constexpr COLORREF kPlateEdge = 0x9A8A7A;
constexpr COLORREF kText = 0xFFFFFF;
constexpr COLORREF kDimText = 0xC8C0B8;
constexpr COLORREF kPause = 0x00D8FF;

// The histogram of one compartment: its axes' corner, width and height in pixels.
constexpr double kPlotLeftInset = 34;
constexpr double kPlotTop = 462;
constexpr double kPlotBase = 584;
constexpr double kPlotWidth = 456;
constexpr double kColumnWidth = 505;
// Below the plot: the three lines of the ideal-gas check, the energy ledger (a
// title and its lines), the rule above the partition's line, and the explanation.
constexpr double kStatsTop = 630;
constexpr double kLedgerTop = 706;
constexpr double kLedgerLine = 19;
constexpr double kLedgerLabelWidth = 300;
constexpr double kLedgerValueRight = 420;
constexpr double kRuleY = kLedgerTop + kLedgerLine * (kLedgerLines + 1) + 6;
constexpr double kExplanationTop = kRuleY + 38;
// The analysis reads the log's newest samples, which it holds whatever it keeps.
static_assert(kOverlaySamples <= kNewestSamples, "the analysis averages samples the log holds for it");

// The top of the pause mark's second line, the keys that go on.
constexpr double kPauseKeysTop = kPauseMarkArea.lt.y + 52;
// The density (share per unit of E / <E>) at the top of the plot: the law starts at 1.
constexpr double kTopDensity = 1.25;

double ColumnLeft(int side) {
    return kOverlayPlate.lt.x + 16 + side * 525;
}

// A value with about three significant digits, or a dash when it is undefined.
void Format(char* out, size_t size, double v) {
    if (!std::isfinite(v))
        std::snprintf(out, size, "—");
    else if (std::fabs(v) >= 100)
        std::snprintf(out, size, "%.0f", v);
    else if (std::fabs(v) >= 10)
        std::snprintf(out, size, "%.1f", v);
    else if (std::fabs(v) >= 1)
        std::snprintf(out, size, "%.2f", v);
    else
        std::snprintf(out, size, "%.3f", v);
}

// The two faces of the analysis. Each is selected once per frame and its texts
// drawn together: a selection, and the first text in a new face, cost the kit
// about a millisecond (it looks the face up and measures it).
struct face_t {
    double height;
    int weight;
};
constexpr face_t kSmall = {18, FW_NORMAL};
constexpr face_t kBold = {20, FW_BOLD};

void Select(face_t face) {
    txSelectFont("Arial", face.height, -1, face.weight);
}

void Text(rect_t box, const char* text, COLORREF color, unsigned format) {
    txSetColor(color, 1);
    txDrawText(box.lt.x, box.lt.y, box.rb.x, box.rb.y, text, format);
}

constexpr unsigned kLine = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr unsigned kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr unsigned kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

// The histogram's bars, the law's curve and the axes, without texts.
void DrawHistogram(const energy_histogram_t& h, double left) {
    const double x0 = left + kPlotLeftInset, unit = kPlotWidth / (kEnergyBins * kEnergyBinWidth);
    const double perDensity = (kPlotBase - kPlotTop) / kTopDensity;

    txSetColor(Colours().bars, 1);
    txSetFillColor(Colours().bars);
    if (h.count > 0)
        for (int k = 0; k < kEnergyBins; k++) {
            const double density = double(h.bins[k]) / h.count / kEnergyBinWidth;
            const double top = std::fmax(kPlotBase - density * perDensity, kPlotTop);
            const double a = x0 + k * kEnergyBinWidth * unit;
            if (h.bins[k] > 0) txRectangle(a + 2, top, a + kEnergyBinWidth * unit - 1, kPlotBase);
        }

    // The law exp(-x) for x = E / <E>, as a share per unit of x.
    txSetColor(Colours().law, 3);
    constexpr int kSteps = 64;
    for (int i = 0; i < kSteps; i++) {
        const double xa = 4.0 * i / kSteps, xb = 4.0 * (i + 1) / kSteps;
        txLine(x0 + xa * unit, kPlotBase - std::exp(-xa) * perDensity, x0 + xb * unit,
               kPlotBase - std::exp(-xb) * perDensity);
    }

    txSetColor(kDimText, 1);
    txLine(x0, kPlotTop, x0, kPlotBase);
    txLine(x0, kPlotBase, x0 + kPlotWidth, kPlotBase);
    for (int j = 0; j <= 4; j++) txLine(x0 + j * unit, kPlotBase, x0 + j * unit, kPlotBase + 5);
}

// The histogram's labels, in the small face.
void DrawHistogramLabels(double left) {
    const double x0 = left + kPlotLeftInset, unit = kPlotWidth / (kEnergyBins * kEnergyBinWidth);
    for (int j = 0; j <= 4; j++) {
        const char label[2] = {static_cast<char>('0' + j), 0};
        const double x = x0 + j * unit;
        Text({{x - 20, kPlotBase + 4}, {x + 20, kPlotBase + 24}}, label, kDimText, kCentred);
    }
    Text({{x0, kPlotBase + 22}, {x0 + kPlotWidth, kPlotBase + 44}}, Texts().overlayAxis, kDimText, kCentred);
}

// What the bars and the line are, once, in the upper compartment's plot.
void DrawLegend() {
    const double x0 = ColumnLeft(0) + kPlotLeftInset;
    Text({{x0 + 150, kPlotTop}, {x0 + kPlotWidth, kPlotTop + 22}}, Texts().overlayBars, Colours().bars,
         kRight);
    Text({{x0 + 150, kPlotTop + 22}, {x0 + kPlotWidth, kPlotTop + 44}}, Texts().overlayLaw, Colours().law,
         kRight);
}

}  // namespace

overlay_texts_t OverlayTexts(const ball_t* balls, int count, partition_t partition, const sample_log_t& log,
                             partition_work_t work, const energy_ledger_t& ledger) {
    overlay_texts_t t;
    const texts_t& texts = Texts();
    std::snprintf(t.ledgerTitle, sizeof t.ledgerTitle, "%s", texts.overlayLedgerTitle);
    for (int k = 0; k < kLedgerLines; k++)
        std::snprintf(t.ledgerLabel[k], sizeof t.ledgerLabel[k], "%s", texts.overlayLedger[k]);
    for (int side = 0; side < 2; side++) {
        const energy_histogram_t h = EnergyHistogram(balls, count, side);
        const ideal_gas_t g = IdealGasRecent(log, side, kOverlaySamples);
        const double occupied = OccupiedFraction(balls, count, side, CompartmentArea(partition, side));
        char mean[32], measured[32], ideal[32], ratio[32], covered[32];
        Format(mean, sizeof mean, h.count > 0 ? h.meanEnergy : NAN);
        Format(measured, sizeof measured, g.measured);
        Format(ideal, sizeof ideal, g.ideal);
        Format(ratio, sizeof ratio, g.ratio);
        std::snprintf(covered, sizeof covered, std::isfinite(occupied) ? "%.0f %%" : "—", occupied * 100);
        std::snprintf(t.heading[side], 200, texts.overlayHeading[side], h.count);
        std::snprintf(t.energy[side], 200, texts.overlayEnergy, mean);
        std::snprintf(t.pressure[side], 200, texts.overlayPressure, measured, ideal);
        std::snprintf(t.ratio[side], 200, texts.overlayRatio, ratio, covered);
        const double values[kLedgerLines] = {ledger.start[side],   ledger.heat[side],
                                             ledger.work[side],    ledger.added[side],
                                             ledger.removed[side], GasEnergy(balls, count, side)};
        for (int k = 0; k < kLedgerLines; k++) {
            // Whole units: the lines add up to the last one within one unit per line.
            const double v = values[k];
            if (std::isfinite(v))
                std::snprintf(t.ledgerValue[side][k], 32, "%.0f", v == 0 ? 0.0 : v);
            else
                std::snprintf(t.ledgerValue[side][k], 32, "—");
        }
    }
    char energy[32], gas[32], keys[32];
    Format(energy, sizeof energy, PartitionEnergy(partition));
    Format(gas, sizeof gas, work.gas);
    Format(keys, sizeof keys, work.keys);
    std::snprintf(t.partition, sizeof t.partition, texts.overlayPartition, energy, gas, keys);
    return t;
}

namespace {

// The analysis drawn large, for a projector: per compartment its heading,
// the mean energy, the two pressures and their ratio, and the gas's energy,
// in faces twice the usual size, with the partition's energy below them.
void DrawLargeOverlay(const ball_t* balls, int count, partition_t partition, const sample_log_t& log) {
    const rect_t plate = kOverlayPlate;
    txSetColor(kPlateEdge, 1);
    txSetFillColor(kPlateFill);
    txRectangle(plate.lt.x, plate.lt.y, plate.rb.x, plate.rb.y);
    const texts_t& texts = Texts();
    constexpr double kRow = 62;
    for (int side = 0; side < 2; side++) {
        const energy_histogram_t h = EnergyHistogram(balls, count, side);
        const ideal_gas_t g = IdealGasRecent(log, side, kOverlaySamples);
        char mean[32], measured[32], ideal[32], ratio[32], energy[32];
        Format(mean, sizeof mean, h.count > 0 ? h.meanEnergy : NAN);
        Format(measured, sizeof measured, g.measured);
        Format(ideal, sizeof ideal, g.ideal);
        Format(ratio, sizeof ratio, g.ratio);
        std::snprintf(energy, sizeof energy, "%.0f", GasEnergy(balls, count, side));
        char lines[6][200];
        std::snprintf(lines[0], 200, texts.overlayLargeHeading[side], h.count);
        std::snprintf(lines[1], 200, texts.overlayLargeEnergy, mean);
        std::snprintf(lines[2], 200, texts.overlayLargePressure, measured);
        std::snprintf(lines[3], 200, texts.overlayLargeIdeal, ideal);
        std::snprintf(lines[4], 200, texts.overlayLargeRatio, ratio);
        std::snprintf(lines[5], 200, texts.overlayLargeNow, energy);
        const double l = ColumnLeft(side), r = l + kColumnWidth;
        txSelectFont("Arial", 44, -1, FW_BOLD);
        Text({{l, plate.lt.y + 16}, {r, plate.lt.y + 16 + kRow}}, lines[0], kText, kLine);
        txSelectFont("Arial", 40, -1, FW_BOLD);
        for (int k = 1; k < 6; k++) {
            const double y = plate.lt.y + 30 + kRow * k;
            Text({{l, y}, {r, y + kRow}}, lines[k], k == 5 ? kText : kDimText, kLine);
        }
    }
    char energy[32], line[200];
    Format(energy, sizeof energy, PartitionEnergy(partition));
    std::snprintf(line, sizeof line, texts.overlayLargePartition, energy);
    txSelectFont("Arial", 40, -1, FW_BOLD);
    Text({{ColumnLeft(0), plate.rb.y - 16 - kRow}, {ColumnLeft(1) + kColumnWidth, plate.rb.y - 16}}, line,
         kText, kLine);
}

}  // namespace

void DrawOverlay(const ball_t* balls, int count, partition_t partition, const sample_log_t& log,
                 partition_work_t work, const energy_ledger_t& ledger) {
    if (LargeText()) return DrawLargeOverlay(balls, count, partition, log);
    const rect_t plate = kOverlayPlate;
    txSetColor(kPlateEdge, 1);
    txSetFillColor(kPlateFill);
    txRectangle(plate.lt.x, plate.lt.y, plate.rb.x, plate.rb.y);
    const double left = ColumnLeft(0), right = ColumnLeft(1) + kColumnWidth;
    txSetColor(kPlateEdge, 1);
    txLine(left, kRuleY, right, kRuleY);
    for (int side = 0; side < 2; side++) DrawHistogram(EnergyHistogram(balls, count, side), ColumnLeft(side));

    // The texts, face by face.
    const overlay_texts_t t = OverlayTexts(balls, count, partition, log, work, ledger);
    Select(kSmall);
    for (int side = 0; side < 2; side++) DrawHistogramLabels(ColumnLeft(side));
    DrawLegend();
    for (int side = 0; side < 2; side++) {
        const double l = ColumnLeft(side);
        for (int k = 0; k < kLedgerLines; k++) {
            const double y = kLedgerTop + kLedgerLine * (k + 1);
            Text({{l, y}, {l + kLedgerLabelWidth, y + kLedgerLine}}, t.ledgerLabel[k], kDimText, kLine);
            Text({{l + kLedgerLabelWidth, y}, {l + kLedgerValueRight, y + kLedgerLine}},
                 t.ledgerValue[side][k], kText, kRight);
        }
    }
    Text({{left, kExplanationTop}, {right, plate.rb.y - 6}}, Texts().overlayExplanation, kDimText,
         DT_LEFT | DT_WORDBREAK);
    Select(kBold);
    for (int side = 0; side < 2; side++) {
        const double l = ColumnLeft(side), r = l + kColumnWidth;
        Text({{l, 421}, {r, 451}}, t.heading[side], kText, kLine);
        char lines[640];
        std::snprintf(lines, sizeof lines, "%s\n%s\n%s", t.energy[side], t.pressure[side], t.ratio[side]);
        Text({{l, kStatsTop}, {r, kLedgerTop}}, lines, kText, DT_LEFT | DT_WORDBREAK);
        Text({{l, kLedgerTop}, {r, kLedgerTop + kLedgerLine}}, t.ledgerTitle, kText, kLine);
    }
    Text({{left, kRuleY + 4}, {right, kRuleY + 32}}, t.partition, kText, kLine);
}

void DrawPauseMark() {
    const rect_t a = kPauseMarkArea;
    txSelectFont("Arial", 48, -1, FW_BOLD);
    Text({{a.lt.x, a.lt.y}, {a.rb.x, kPauseKeysTop}}, Texts().paused, kPause, kCentred);
    Select(kSmall);
    Text({{a.lt.x, kPauseKeysTop}, {a.rb.x, a.rb.y}}, Texts().pausedKeys, kText, kCentred);
}

void DrawNote(const char* text) {
    Select(kSmall);
    // Wrapped onto as many lines as it takes, never cut: below the pause mark
    // while they fit there, else growing up over it on a plate of its own.
    constexpr unsigned kNote = DT_CENTER | DT_WORDBREAK | DT_KIT_PARAGRAPH;
    rect_t box = kNoteArea;
    const double height = txTextHeight(box.rb.x - box.lt.x, text, kNote);
    if (height > box.rb.y - box.lt.y) {
        box.lt.y = std::max(box.rb.y - height, kNoteHighest);
        // The plate hides whole lines of the pause mark, never half of one.
        const double plateTop = box.lt.y >= kPauseKeysTop ? kPauseKeysTop : kNoteHighest;
        txSetColor(kPlateEdge, 1);
        txSetFillColor(kPlateFill);
        txRectangle(box.lt.x - 8, plateTop - 4, box.rb.x + 8, box.rb.y + 4);
    }
    Text(box, text, kText, kNote);
}
