#include "view/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

// The pressures of the last samples; an open partition stands in no gas to
// be pressed, so its pressure and the ratio are undefined then.
ideal_gas_t Pressed(const sample_log_t& log, int side, bool open) {
    ideal_gas_t g = IdealGasRecent(log, side, kOverlaySamples);
    if (open) g.measured = g.ratio = NAN;
    return g;
}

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

// A histogram's bars in the bars' colour: bin k, `binWidth` wide in the
// plot's units (`unit` pixels each) from x0, as high as its share of the
// `count` balls per unit; `inset` pixels between a bar and the one before.
void DrawBars(const int* bins, int n, int count, double x0, double binWidth, double unit, double perDensity,
              double inset) {
    txSetColor(Colours().bars, 1);
    txSetFillColor(Colours().bars);
    for (int k = 0; k < n; k++) {
        const double density = double(bins[k]) / count / binWidth;
        const double top = std::fmax(kPlotBase - density * perDensity, kPlotTop);
        const double a = x0 + k * binWidth * unit;
        if (bins[k] > 0) txRectangle(a + inset, top, a + binWidth * unit - 1, kPlotBase);
    }
}

// A law's curve in the law's colour, over [0, xMax] in `steps` pieces.
template <typename Law>
void DrawLaw(double x0, double unit, double xMax, int steps, double perDensity, Law law) {
    txSetColor(Colours().law, 3);
    for (int i = 0; i < steps; i++) {
        const double xa = xMax * i / steps, xb = xMax * (i + 1) / steps;
        txLine(x0 + xa * unit, kPlotBase - law(xa) * perDensity, x0 + xb * unit,
               kPlotBase - law(xb) * perDensity);
    }
}

// The histogram's bars, the law's curve and the axes, without texts, in a plot `width` wide.
void DrawHistogram(const energy_histogram_t& h, double left, double width = kPlotWidth) {
    const double x0 = left + kPlotLeftInset, unit = width / (kEnergyBins * kEnergyBinWidth);
    const double perDensity = (kPlotBase - kPlotTop) / kTopDensity;

    if (h.count > 0) DrawBars(h.bins, kEnergyBins, h.count, x0, kEnergyBinWidth, unit, perDensity, 2);

    // The law exp(-x) for x = E / <E>, as a share per unit of x.
    DrawLaw(x0, unit, 4.0, 64, perDensity, [](double x) { return std::exp(-x); });

    txSetColor(kDimText, 1);
    txLine(x0, kPlotTop, x0, kPlotBase);
    txLine(x0, kPlotBase, x0 + width, kPlotBase);
    for (int j = 0; j <= 4; j++) txLine(x0 + j * unit, kPlotBase, x0 + j * unit, kPlotBase + 5);
}

// The histogram's labels, in the small face.
void DrawHistogramLabels(double left, double width = kPlotWidth) {
    const double x0 = left + kPlotLeftInset, unit = width / (kEnergyBins * kEnergyBinWidth);
    for (int j = 0; j <= 4; j++) {
        const char label[2] = {static_cast<char>('0' + j), 0};
        const double x = x0 + j * unit;
        Text({{x - 20, kPlotBase + 4}, {x + 20, kPlotBase + 24}}, label, kDimText, kCentred);
    }
    Text({{x0 - 20, kPlotBase + 22}, {x0 + width + 20, kPlotBase + 44}},
         width < kPlotWidth ? Texts().overlayShortAxis : Texts().overlayAxis, kDimText, kCentred);
}

// With the lab, the speeds' plot beside the energies': half the width each.
constexpr double kHalfPlot = kPlotWidth / 2 - 14;
constexpr double kSpeedsInset = kPlotWidth / 2 + 14;

// The speeds' histogram and their law for the compartment's own masses, in
// the plot's right half, without texts; the density at the top is 1.25 times
// the law's highest.
void DrawSpeeds(const speed_histogram_t& h, double left) {
    const double x0 = left + kPlotLeftInset + kSpeedsInset;
    if (h.count == 0 || !(h.maxSpeed > 0)) return;
    const double binWidth = h.maxSpeed / kSpeedBins, unit = kHalfPlot / h.maxSpeed;
    double top = 0;
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; i++) top = std::fmax(top, SpeedLaw(h, h.maxSpeed * i / kSteps));
    const double perDensity = (kPlotBase - kPlotTop) / (1.25 * top);
    DrawBars(h.bins, kSpeedBins, h.count, x0, binWidth, unit, perDensity, 1);
    DrawLaw(x0, unit, h.maxSpeed, kSteps, perDensity, [&](double v) { return SpeedLaw(h, v); });
    txSetColor(kDimText, 1);
    txLine(x0, kPlotTop, x0, kPlotBase);
    txLine(x0, kPlotBase, x0 + kHalfPlot, kPlotBase);
    for (int j = 0; j <= 3; j++)
        txLine(x0 + j * kHalfPlot / 3, kPlotBase, x0 + j * kHalfPlot / 3, kPlotBase + 5);
}

// The speeds' labels: the speeds at the ticks, the axis, the law.
void DrawSpeedLabels(const speed_histogram_t& h, double left) {
    const double x0 = left + kPlotLeftInset + kSpeedsInset;
    for (int j = 0; j <= 3; j++) {
        char label[16];
        if (j == 0)
            std::snprintf(label, sizeof label, "0");
        else
            Format(label, sizeof label, h.maxSpeed * j / 3);
        const double x = x0 + j * kHalfPlot / 3;
        Text({{x - 24, kPlotBase + 4}, {x + 24, kPlotBase + 24}}, label, kDimText, kCentred);
    }
    Text({{x0 - 20, kPlotBase + 22}, {x0 + kHalfPlot + 20, kPlotBase + 44}}, Texts().overlaySpeedAxis,
         kDimText, kCentred);
    Text({{x0, kPlotTop}, {x0 + kHalfPlot, kPlotTop + 22}}, Texts().overlaySpeedLaw, Colours().law, kRight);
}

// What the bars and the line are, once, in the upper compartment's plot; with
// the lab, in short words within the energies' half.
void DrawLegend(bool lab) {
    const double x0 = ColumnLeft(0) + kPlotLeftInset;
    const double x1 = x0 + (lab ? kPlotWidth / 2 - 14 : kPlotWidth);
    const texts_t& texts = Texts();
    Text({{x0 + (lab ? 40 : 150), kPlotTop}, {x1, kPlotTop + 22}},
         lab ? texts.overlayBarsShort : texts.overlayBars, Colours().bars, kRight);
    Text({{x0 + (lab ? 40 : 150), kPlotTop + 22}, {x1, kPlotTop + 44}},
         lab ? texts.overlayLawShort : texts.overlayLaw, Colours().law, kRight);
}

// The gases' mixing in `box`: the balls of each origin in each half, the
// entropy of mixing now, its course over the samples since the partition was
// first opened (the line of full mixing, ln 2, dashed), and the halves' mean energies.
void DrawMixing(const ball_t* balls, int count, const lab_t& lab, const sample_log_t& log, rect_t box) {
    const texts_t& texts = Texts();
    long long counts[2][2];
    OriginCounts(lab, balls, count, counts);
    const double entropy = MixingEntropy(counts);
    char line[3][300], value[32];
    for (int half = 0; half < 2; half++)
        std::snprintf(line[half], 300, texts.mixingCounts[half], std::to_string(counts[half][0]).c_str(),
                      std::to_string(counts[half][1]).c_str());
    Format(value, sizeof value, entropy);
    std::snprintf(line[2], 300, texts.mixingEntropy, value);
    char mean[2][32];
    for (int half = 0; half < 2; half++) {
        const long long n = counts[half][0] + counts[half][1];
        Format(mean[half], 32, n > 0 ? GasEnergy(balls, count, half) / n : NAN);
    }
    char energies[300];
    std::snprintf(energies, sizeof energies, texts.mixingEnergies, mean[0], mean[1]);
    const double textRight = box.lt.x + 560;
    Select(kSmall);
    for (int k = 0; k < 2; k++)
        Text({{box.lt.x, box.lt.y + 20 * k}, {textRight, box.lt.y + 20 * (k + 1)}}, line[k], kText, kLine);
    Text({{box.lt.x, box.lt.y + 40}, {textRight, box.lt.y + 60}}, energies, kDimText, kLine);
    Select(kBold);
    Text({{box.lt.x, box.lt.y + 62}, {textRight, box.rb.y}}, line[2], Colours().law, kLine);
    // The entropy's course, right of the words.
    const double x0 = textRight + 20, x1 = box.rb.x, y0 = box.lt.y + 4, y1 = box.rb.y - 4;
    constexpr double kTop = 0.8;
    txSetColor(kDimText, 1);
    txLine(x0, y0, x0, y1);
    txLine(x0, y1, x1, y1);
    const double yFull = y1 - (y1 - y0) * std::log(2.0) / kTop;
    for (double x = x0; x < x1; x += 12) txLine(x, yFull, std::fmin(x + 6, x1), yFull);
    std::vector<xy_t> points;
    ForEachInMemory(log, [&](const sample_t& s) {
        if (s.opened) points.push_back({double(s.frame), MixingEntropy(s.origins)});
    });
    if (points.size() < 2) return;
    const double first = points.front().x, span = std::fmax(points.back().x - first, 1);
    txSetColor(Colours().law, 2);
    for (std::size_t k = 1; k < points.size(); k++)
        txLine(x0 + (x1 - x0) * (points[k - 1].x - first) / span, y1 - (y1 - y0) * points[k - 1].y / kTop,
               x0 + (x1 - x0) * (points[k].x - first) / span, y1 - (y1 - y0) * points[k].y / kTop);
}

}  // namespace

overlay_texts_t OverlayTexts(const ball_t* balls, int count, partition_t partition, const sample_log_t& log,
                             partition_work_t work, const energy_ledger_t& ledger, const lab_t* lab) {
    overlay_texts_t t;
    const texts_t& texts = Texts();
    std::snprintf(t.ledgerTitle, sizeof t.ledgerTitle, "%s", texts.overlayLedgerTitle);
    // The ledger's lines: the usual six, and with the lab the bath's after the heat.
    const char* labels[kLabLedgerLines];
    int lines = 0;
    for (int k = 0; k < kLedgerLines; k++) {
        labels[lines++] = texts.overlayLedger[k];
        if (lab && k == 1) labels[lines++] = texts.overlayLedgerBath;
        if (lab && lab->opened && k == 1) labels[lines++] = texts.overlayLedgerThrough;
    }
    t.ledgerLines = lines;
    for (int k = 0; k < lines; k++) std::snprintf(t.ledgerLabel[k], sizeof t.ledgerLabel[k], "%s", labels[k]);
    for (int side = 0; side < 2; side++) {
        const energy_histogram_t h = EnergyHistogram(balls, count, side);
        const ideal_gas_t g = Pressed(log, side, lab && lab->open);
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
        double values[kLabLedgerLines];
        int n = 0;
        for (double v : {ledger.start[side], ledger.heat[side]}) values[n++] = v;
        if (lab) values[n++] = ledger.bath[side];
        if (lab && lab->opened) values[n++] = ledger.through[side];
        for (double v :
             {ledger.work[side], ledger.added[side], ledger.removed[side], GasEnergy(balls, count, side)})
            values[n++] = v;
        for (int k = 0; k < lines; k++) {
            // Whole units: the lines add up to the last one within one unit per line.
            const double v = values[k];
            if (std::isfinite(v))
                std::snprintf(t.ledgerValue[side][k], 32, "%.0f", v == 0 ? 0.0 : v);
            else
                std::snprintf(t.ledgerValue[side][k], 32, "—");
        }
    }
    char energy[32], gas[32], keys[32], weight[32];
    Format(energy, sizeof energy, PartitionEnergy(partition));
    Format(gas, sizeof gas, work.gas);
    Format(keys, sizeof keys, work.keys);
    Format(weight, sizeof weight, work.weight);
    if (lab)
        std::snprintf(t.partition, sizeof t.partition, texts.overlayPartitionLab, energy, gas, keys, weight);
    else
        std::snprintf(t.partition, sizeof t.partition, texts.overlayPartition, energy, gas, keys);
    return t;
}

namespace {

// The analysis drawn large, for a projector: per compartment its heading,
// the mean energy, the two pressures and their ratio, and the gas's energy,
// in faces twice the usual size, with the partition's energy below them.
void DrawLargeOverlay(const ball_t* balls, int count, partition_t partition, const sample_log_t& log,
                      bool open) {
    const rect_t plate = kOverlayPlate;
    txSetColor(kPlateEdge, 1);
    txSetFillColor(kPlateFill);
    txRectangle(plate.lt.x, plate.lt.y, plate.rb.x, plate.rb.y);
    const texts_t& texts = Texts();
    constexpr double kRow = 62;
    for (int side = 0; side < 2; side++) {
        const energy_histogram_t h = EnergyHistogram(balls, count, side);
        const ideal_gas_t g = Pressed(log, side, open);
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
                 partition_work_t work, const energy_ledger_t& ledger, const lab_t* lab) {
    if (LargeText()) return DrawLargeOverlay(balls, count, partition, log, lab && lab->open);
    const rect_t plate = kOverlayPlate;
    txSetColor(kPlateEdge, 1);
    txSetFillColor(kPlateFill);
    txRectangle(plate.lt.x, plate.lt.y, plate.rb.x, plate.rb.y);
    const double left = ColumnLeft(0), right = ColumnLeft(1) + kColumnWidth;
    txSetColor(kPlateEdge, 1);
    // With the lab, the ledger's lines may be more, and the explanation gives its room to them and the
    // mixing.
    const int ledgerLines = lab ? kLedgerLines + 1 + (lab->opened ? 1 : 0) : kLedgerLines;
    const double ruleY = kLedgerTop + kLedgerLine * (ledgerLines + 1) + 6;
    txLine(left, ruleY, right, ruleY);
    const double plotWidth = lab ? kHalfPlot : kPlotWidth;
    speed_histogram_t speeds[2];
    for (int side = 0; side < 2; side++) {
        DrawHistogram(EnergyHistogram(balls, count, side), ColumnLeft(side), plotWidth);
        if (lab) {
            speeds[side] = SpeedHistogram(balls, count, side);
            DrawSpeeds(speeds[side], ColumnLeft(side));
        }
    }

    // The texts, face by face.
    const overlay_texts_t t = OverlayTexts(balls, count, partition, log, work, ledger, lab);
    Select(kSmall);
    for (int side = 0; side < 2; side++) {
        DrawHistogramLabels(ColumnLeft(side), plotWidth);
        if (lab) DrawSpeedLabels(speeds[side], ColumnLeft(side));
    }
    DrawLegend(lab != nullptr);
    for (int side = 0; side < 2; side++) {
        const double l = ColumnLeft(side);
        for (int k = 0; k < t.ledgerLines; k++) {
            const double y = kLedgerTop + kLedgerLine * (k + 1);
            Text({{l, y}, {l + kLedgerLabelWidth, y + kLedgerLine}}, t.ledgerLabel[k], kDimText, kLine);
            Text({{l + kLedgerLabelWidth, y}, {l + kLedgerValueRight, y + kLedgerLine}},
                 t.ledgerValue[side][k], kText, kRight);
        }
    }
    // With the lab the explanation gives its room to the ledger's lines and the mixing.
    if (!lab)
        Text({{left, kExplanationTop}, {right, plate.rb.y - 6}}, Texts().overlayExplanation, kDimText,
             DT_LEFT | DT_WORDBREAK);
    else if (lab->opened)
        DrawMixing(balls, count, *lab, log, {{left, ruleY + 38}, {right, plate.rb.y - 6}});
    Select(kBold);
    for (int side = 0; side < 2; side++) {
        const double l = ColumnLeft(side), r = l + kColumnWidth;
        Text({{l, 421}, {r, 451}}, t.heading[side], kText, kLine);
        char lines[640];
        std::snprintf(lines, sizeof lines, "%s\n%s\n%s", t.energy[side], t.pressure[side], t.ratio[side]);
        Text({{l, kStatsTop}, {r, kLedgerTop}}, lines, kText, DT_LEFT | DT_WORDBREAK);
        Text({{l, kLedgerTop}, {r, kLedgerTop + kLedgerLine}}, t.ledgerTitle, kText, kLine);
    }
    Text({{left, ruleY + 4}, {right, ruleY + 32}}, t.partition, kText, kLine);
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
