#include "sim/analysis.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "sim/gas.h"
#include "sim/geometry.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Whether a ball's compartment is `side`.
bool In(const ball_t& ball, int side) {
    return (ball.side ? 1 : 0) == side;
}

// A double as the fewest digits that read back to it, without an exponent and
// with a decimal point whatever the locale; empty when it is not finite.
void AppendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) return;
    char text[512];  // room for any double without an exponent
#if defined(__cpp_lib_to_chars)
    // The shortest digits without an exponent, and no locale at all.
    out.append(text, std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr);
#else
    // A library without to_chars of doubles (the page's): the first of 15, 16
    // or 17 significant digits that reads back.
    for (int digits = 15; digits <= 17; digits++) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    const char point = *std::localeconv()->decimal_point;
    for (char* c = text; *c; c++)
        if (*c == point) *c = '.';
    out += text;
#endif
}

// A header cell, in quotes where it holds the separator, a quote or a line
// break (a quote inside doubled).
void AppendCell(std::string& out, const std::string& cell, char separator) {
    if (cell.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

double PartitionLength() {
    return AreaBalls.rb.x - AreaBalls.lt.x;
}

double CompartmentArea(partition_t partition, int side) {
    const double height =
        side == 0 ? partition.body.lt.y - AreaBalls.lt.y : AreaBalls.rb.y - partition.body.rb.y;
    return PartitionLength() * height;
}

double OccupiedFraction(const ball_t* balls, int count, int side, double area) {
    if (!(area > 0)) return NaN;
    double covered = 0;
    // A ball's mass is its disc's area.
    for (int i = 0; i < count; i++)
        if (In(balls[i], side)) covered += balls[i].m;
    return covered / area;
}

energy_histogram_t EnergyHistogram(const ball_t* balls, int count, int side) {
    energy_histogram_t h;
    double sum = 0;
    for (int i = 0; i < count; i++) {
        if (!In(balls[i], side)) continue;
        h.count++;
        sum += BallEnergy(balls[i]);
    }
    if (h.count == 0) return h;
    h.meanEnergy = sum / h.count;
    for (int i = 0; i < count; i++) {
        if (!In(balls[i], side)) continue;
        const double x = h.meanEnergy > 0 ? BallEnergy(balls[i]) / h.meanEnergy : NaN;
        // Tested as "below the bound", so that a NaN lands beyond the last bin.
        if (x >= 0 && x < kEnergyBins * kEnergyBinWidth)
            h.bins[static_cast<int>(x / kEnergyBinWidth)]++;
        else
            h.beyond++;
    }
    return h;
}

speed_histogram_t SpeedHistogram(const ball_t* balls, int count, int side) {
    speed_histogram_t h;
    double energy = 0, mass = 0;
    for (int i = 0; i < count; i++) {
        if (!In(balls[i], side)) continue;
        h.count++;
        energy += BallEnergy(balls[i]);
        mass += balls[i].m;
        if (balls[i].r >= 5 && balls[i].r <= 10) h.byRadius[balls[i].r - 5]++;
    }
    if (h.count == 0) return h;
    h.meanEnergy = energy / h.count;
    h.maxSpeed = 3 * std::sqrt(2 * h.meanEnergy / (mass / h.count));
    for (int i = 0; i < count; i++) {
        if (!In(balls[i], side)) continue;
        const double x = LengthVect(balls[i].v) / h.maxSpeed * kSpeedBins;
        // Tested as "below the bound", so that a NaN lands beyond the last bin.
        if (x >= 0 && x < kSpeedBins)
            h.bins[static_cast<int>(x)]++;
        else
            h.beyond++;
    }
    return h;
}

double SpeedLaw(const speed_histogram_t& h, double v) {
    if (h.count == 0 || !(h.meanEnergy > 0)) return NaN;
    double sum = 0;
    int n = 0;
    for (int k = 0; k < 6; k++) {
        const double m = 3.1415926535 * (k + 5) * (k + 5);
        sum += h.byRadius[k] * (m * v / h.meanEnergy) * std::exp(-m * v * v / (2 * h.meanEnergy));
        n += h.byRadius[k];
    }
    return n > 0 ? sum / n : NaN;
}

double BoltzmannFraction(int bin) {
    return std::exp(-bin * kEnergyBinWidth) - std::exp(-(bin + 1) * kEnergyBinWidth);
}

int SampleFrames(int frame) {
    return frame == 0 ? 1 : 30;
}

ideal_gas_t IdealGas(const sample_t& sample, int side) {
    ideal_gas_t g;
    const double n = sample.count[side], t = sample.temperature[side], area = sample.area[side];
    g.meanEnergy = n > 0 ? t / (2 * n) : NaN;
    g.measured = 2 * sample.pressure[side] / (SampleFrames(sample.frame) * PartitionLength());
    g.ideal = n > 0 && area > 0 ? n * g.meanEnergy / area : NaN;
    g.ratio = g.ideal > 0 ? g.measured / g.ideal : NaN;
    return g;
}

ideal_gas_t IdealGasRecent(const sample_log_t& log, int side, int samples) {
    ideal_gas_t sum{0, 0, 0, NaN};
    int used = 0;
    const int size = static_cast<int>(log.samples.size());
    for (int i = size - 1; i >= 0 && i >= size - samples; i--) {
        const ideal_gas_t g = IdealGas(log.samples[i], side);
        if (std::isnan(g.ratio)) continue;
        sum.meanEnergy += g.meanEnergy;
        sum.measured += g.measured;
        sum.ideal += g.ideal;
        used++;
    }
    if (used == 0) return {NaN, NaN, NaN, NaN};
    sum.meanEnergy /= used;
    sum.measured /= used;
    sum.ideal /= used;
    sum.ratio = sum.measured / sum.ideal;
    return sum;
}

void LogSample(sample_log_t* log, int frame, const double* stats, partition_t partition, const ball_t* balls,
               int count, const energy_ledger_t& ledger) {
    std::vector<sample_t>& samples = log->samples;
    if (samples.size() >= static_cast<size_t>(kSampleLogLimit)) {
        log->dropped++;
        return;
    }
    // Grows in steps that never pass the bound.
    if (samples.size() == samples.capacity()) {
        size_t grown = samples.capacity() < 1024 ? 1024 : samples.capacity() * 2;
        samples.reserve(grown < static_cast<size_t>(kSampleLogLimit) ? grown : kSampleLogLimit);
    }
    sample_t s;
    s.frame = frame;
    for (int side = 0; side < 2; side++) {
        s.count[side] = stats[6 + side];
        s.temperature[side] = stats[side];
        s.pressure[side] = stats[2 + side];
        s.area[side] = CompartmentArea(partition, side);
        s.energy[side] = GasEnergy(balls, count, side);
    }
    s.ledger = ledger;
    samples.push_back(s);
}

void LogGasSample(sample_log_t* log, gas_t* gas) {
    LogSample(log, gas->frame, gas->stats, gas->partition, gas->balls, gas->count, gas->energy);
    lab_t& lab = gas->lab;
    if (!lab.used || log->samples.empty() || log->samples.back().frame != gas->frame) return;
    sample_t& s = log->samples.back();
    s.lab = true;
    for (int side = 0; side < 2; side++) {
        s.bath[side] = lab.bath[side].on;
        s.bathTemperature[side] = lab.bath[side].temperature;
        s.wallHits[side] = lab.wallHits[side];
        s.partitionHits[side] = lab.partitionHits[side];
        lab.wallHits[side] = lab.partitionHits[side] = 0;
    }
    s.locked = lab.locked;
    s.weight = lab.weight;
    s.work = gas->work;
    s.opened = lab.opened;
    s.open = lab.open;
    if (lab.opened) OriginCounts(lab, gas->balls, gas->count, s.origins);
}

instruments_t Instruments(const gas_t& gas, const sample_log_t& log, int samples) {
    instruments_t in;
    const lab_t& lab = gas.lab;
    const std::vector<sample_t>& all = log.samples;
    for (int side = 0; side < 2; side++) {
        in.area[side] = CompartmentArea(gas.partition, side);
        in.pressure[side] = IdealGasRecent(log, side, samples).measured;
        in.meanEnergy[side] = all.empty() ? NaN : IdealGas(all.back(), side).meanEnergy;
        in.bath[side] = lab.bath[side].on;
        in.bathTemperature[side] = lab.bath[side].temperature;
        // The hits of the newest samples that counted them, over their frames.
        long long walls = 0, strikes = 0;
        int frames = 0;
        for (int i = static_cast<int>(all.size()) - 1; i >= 0 && i >= static_cast<int>(all.size()) - samples;
             i--) {
            if (!all[i].lab) break;
            walls += all[i].wallHits[side];
            strikes += all[i].partitionHits[side];
            frames += SampleFrames(all[i].frame);
        }
        in.wallRate[side] = frames > 0 ? walls * kFramesPerSecond / frames : NaN;
        in.partitionRate[side] = frames > 0 ? strikes * kFramesPerSecond / frames : NaN;
    }
    in.locked = lab.locked;
    in.open = lab.open;
    if (lab.open) in.pressure[0] = in.pressure[1] = NaN;
    in.weight = lab.weight;
    in.weightPressure = kPartitionMass * kWeightStep * lab.weight / PartitionLength();
    in.seconds = (gas.frame - gas.since) / kFramesPerSecond;
    return in;
}

std::string SamplesCsv(const sample_log_t& log, const csv_names_t& names) {
    // The byte-order mark lets spreadsheets read the header as UTF-8.
    std::string out = "\xEF\xBB\xBF";
    AppendCell(out, names.frame, names.separator);
    for (const std::string& side : names.side)
        for (const std::string& column : names.columns) {
            out += names.separator;
            AppendCell(out, side + ": " + column, names.separator);
        }
    bool lab = false, opened = false;
    for (const sample_t& s : log.samples) lab = lab || s.lab, opened = opened || s.opened;
    if (lab) {
        for (const std::string& side : names.side)
            for (const std::string& column : names.labColumns) {
                out += names.separator;
                AppendCell(out, side + ": " + column, names.separator);
            }
        for (const std::string& column : names.labPartitionColumns) {
            out += names.separator;
            AppendCell(out, names.partition + ": " + column, names.separator);
        }
    }
    if (opened) {
        for (const std::string& side : names.side)
            for (const std::string& column : names.mixingColumns) {
                out += names.separator;
                AppendCell(out, side + ": " + column, names.separator);
            }
        for (const std::string* column : {&names.open, &names.mixingEntropy}) {
            out += names.separator;
            AppendCell(out, names.partition + ": " + *column, names.separator);
        }
    }
    out += "\r\n";
    out.reserve(out.size() + log.samples.size() * (lab ? 300 : 200));
    auto cell = [&](double v) {
        out += names.separator;
        const std::size_t begun = out.size();
        AppendNumber(out, v);
        if (names.decimal != '.') std::replace(out.begin() + begun, out.end(), '.', names.decimal);
    };
    for (const sample_t& s : log.samples) {
        out += std::to_string(s.frame);
        for (int side = 0; side < 2; side++) {
            const ideal_gas_t g = IdealGas(s, side);
            const energy_ledger_t& l = s.ledger;
            for (double v :
                 {s.count[side], s.temperature[side], s.pressure[side], g.meanEnergy, s.area[side], g.ratio,
                  s.energy[side], l.start[side], l.heat[side], l.work[side], l.added[side], l.removed[side]})
                cell(v);
        }
        if (lab) {
            for (int side = 0; side < 2; side++) {
                const ideal_gas_t g = IdealGas(s, side);
                for (double v : {s.bath[side] ? 1.0 : 0.0, s.bath[side] ? s.bathTemperature[side] : NaN,
                                 s.ledger.bath[side], g.measured, kKelvinPerEnergy * g.meanEnergy})
                    cell(v);
            }
            for (double v : {s.locked ? 1.0 : 0.0, double(s.weight), s.work.weight}) cell(v);
        }
        if (opened) {
            for (int half = 0; half < 2; half++)
                for (int origin = 0; origin < 2; origin++)
                    cell(s.opened ? static_cast<double>(s.origins[half][origin]) : NaN);
            cell(s.opened ? (s.open ? 1.0 : 0.0) : NaN);
            cell(s.opened ? MixingEntropy(s.origins) : NaN);
        }
        out += "\r\n";
    }
    return out;
}
