#include "sim/analysis.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>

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

// A sample is written to the log's file and read back as the whole record it is.
static_assert(std::is_trivially_copyable_v<sample_t>, "a sample is a plain record");
constexpr std::size_t kRecord = sizeof(sample_t);

// The most samples a block of memory holds: a few hundred kilobytes, or the whole bound where it is lower.
std::size_t SampleBlock(int bound) {
    return static_cast<std::size_t>(std::min(bound, 1024));
}

// Rows of the CSV text made at a time.
constexpr long long kCsvPieceRows = 4096;

// The errno of what failed, or EIO where the library told none.
int Failed(int error) {
    return error ? error : EIO;
}

// A new temporary file for the samples, read and written unbuffered (so that
// what a write took is on the file), its name removed at once: it lasts while
// it is open and no longer. Null, with the errno, where none can be made.
std::FILE* TemporaryFile(int* error) {
    const char* asked = std::getenv("TMPDIR");
    const std::string folder = asked && *asked ? asked : "/tmp";
    std::random_device random;
    for (int attempt = 0; attempt < 100; attempt++) {
        const std::string path = folder + "/gas-samples-" + std::to_string(random()) + ".tmp";
        errno = 0;
        // "x": made here, never a file that is there.
        std::FILE* file = std::fopen(path.c_str(), "w+bx");
        if (!file) {
            if (errno == EEXIST) continue;
            *error = Failed(errno);
            return nullptr;
        }
        std::remove(path.c_str());
        std::setvbuf(file, nullptr, _IONBF, 0);
        return file;
    }
    *error = EEXIST;
    return nullptr;
}

// Moves the oldest block of memory to the end of the log's file, made at the
// first move: false, with the reason kept in the log, where the file cannot
// be made or take the whole block (which then stays in memory).
bool MoveOldestBlock(sample_log_t* log) {
    if (!log->file) {
        int error = 0;
        log->file = TemporaryFile(&error);
        if (!log->file) {
            log->notKeptError = error;
            return false;
        }
    }
    const std::vector<sample_t>& oldest = log->blocks.front();
    std::clearerr(log->file);
    errno = 0;
    // A write cut short leaves a part of a record after the file's last whole
    // one; it is never read, and nothing is written after it.
    if (std::fseek(log->file, static_cast<long>(log->inFile * static_cast<long long>(kRecord)), SEEK_SET) !=
            0 ||
        std::fwrite(oldest.data(), kRecord, oldest.size(), log->file) != oldest.size()) {
        log->notKeptError = Failed(errno);
        return false;
    }
    log->inFile += static_cast<long long>(oldest.size());
    log->inMemory -= static_cast<long long>(oldest.size());
    log->blocks.erase(log->blocks.begin());
    return true;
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
    for (int k = 0; k < NewestCount(log) && k < samples; k++) {
        const ideal_gas_t g = IdealGas(NewestSample(log, k), side);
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

sample_log_t::sample_log_t(sample_log_t&& other) noexcept {
    *this = std::move(other);
}

sample_log_t& sample_log_t::operator=(sample_log_t&& other) noexcept {
    if (this == &other) return *this;
    if (file) std::fclose(file);
    bound = other.bound;
    blocks = std::move(other.blocks);
    inMemory = std::exchange(other.inMemory, 0);
    file = std::exchange(other.file, nullptr);
    inFile = std::exchange(other.inFile, 0);
    notKept = std::exchange(other.notKept, 0);
    notKeptError = std::exchange(other.notKeptError, 0);
    lastKeptFrame = std::exchange(other.lastKeptFrame, 0);
    std::copy(std::begin(other.newest), std::end(other.newest), std::begin(newest));
    newestAt = std::exchange(other.newestAt, 0);
    newestCount = std::exchange(other.newestCount, 0);
    lab = std::exchange(other.lab, false);
    opened = std::exchange(other.opened, false);
    other.blocks.clear();
    return *this;
}

sample_log_t::~sample_log_t() {
    if (file) std::fclose(file);
}

void KeepSample(sample_log_t* log, const sample_t& sample) {
    log->newestAt = (log->newestAt + 1) % kNewestSamples;
    log->newest[log->newestAt] = sample;
    log->newestCount = std::min(log->newestCount + 1, kNewestSamples);
    log->lab = log->lab || sample.lab;
    log->opened = log->opened || sample.opened;
    if (log->notKept > 0 || (log->inMemory >= log->bound && !MoveOldestBlock(log))) {
        log->notKept++;
        return;
    }
    std::vector<std::vector<sample_t>>& blocks = log->blocks;
    const std::size_t block = SampleBlock(log->bound);
    if (blocks.empty() || blocks.back().size() >= block) {
        // A block's room is taken at once and never grows: memory holds the records and no more.
        blocks.emplace_back();
        blocks.back().reserve(block);
    }
    blocks.back().push_back(sample);
    log->inMemory++;
    log->lastKeptFrame = sample.frame;
}

long long SampleCount(const sample_log_t& log) {
    return log.inFile + log.inMemory;
}

int NewestCount(const sample_log_t& log) {
    return log.newestCount;
}

const sample_t& NewestSample(const sample_log_t& log, int k) {
    return log.newest[((log.newestAt - k) % kNewestSamples + kNewestSamples) % kNewestSamples];
}

int ReadSamples(const sample_log_t& log, long long first, long long most, std::vector<sample_t>* out) {
    out->clear();
    const long long end = std::min(SampleCount(log), first + std::max(most, 0LL));
    if (first < 0 || first >= end) return 0;
    out->reserve(static_cast<std::size_t>(end - first));
    if (first < log.inFile) {
        const long long fromFile = std::min(end, log.inFile) - first;
        out->resize(static_cast<std::size_t>(fromFile));
        std::clearerr(log.file);
        if (std::fseek(log.file, static_cast<long>(first * static_cast<long long>(kRecord)), SEEK_SET) != 0)
            return Failed(errno);
        errno = 0;
        if (std::fread(out->data(), kRecord, out->size(), log.file) != out->size()) {
            out->clear();
            return Failed(errno);
        }
        first += fromFile;
    }
    // The blocks in memory: every one full but the last.
    const long long block = static_cast<long long>(SampleBlock(log.bound));
    for (long long i = first - log.inFile; i < end - log.inFile;) {
        const std::vector<sample_t>& b = log.blocks[static_cast<std::size_t>(i / block)];
        const long long from = i % block, to = std::min<long long>(static_cast<long long>(b.size()),
                                                                   from + (end - log.inFile - i));
        out->insert(out->end(), b.begin() + from, b.begin() + to);
        i += to - from;
    }
    return 0;
}

std::string NotKeptText(const sample_log_t& log, const char* format) {
    if (log.notKept == 0) return "";
    char text[512];
    std::snprintf(text, sizeof text, format, log.lastKeptFrame, log.notKept, std::strerror(log.notKeptError));
    return text;
}

namespace {

sample_t MakeSample(int frame, const double* stats, partition_t partition, const ball_t* balls, int count,
                    const energy_ledger_t& ledger) {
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
    return s;
}

}  // namespace

void LogSample(sample_log_t* log, int frame, const double* stats, partition_t partition, const ball_t* balls,
               int count, const energy_ledger_t& ledger) {
    KeepSample(log, MakeSample(frame, stats, partition, balls, count, ledger));
}

void LogGasSample(sample_log_t* log, gas_t* gas) {
    sample_t s = MakeSample(gas->frame, gas->stats, gas->partition, gas->balls, gas->count, gas->energy);
    lab_t& lab = gas->lab;
    if (lab.used) {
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
    KeepSample(log, s);
}

instruments_t Instruments(const gas_t& gas, const sample_log_t& log, int samples) {
    instruments_t in;
    const lab_t& lab = gas.lab;
    for (int side = 0; side < 2; side++) {
        in.area[side] = CompartmentArea(gas.partition, side);
        in.pressure[side] = IdealGasRecent(log, side, samples).measured;
        in.meanEnergy[side] = NewestCount(log) == 0 ? NaN : IdealGas(NewestSample(log, 0), side).meanEnergy;
        in.bath[side] = lab.bath[side].on;
        in.bathTemperature[side] = lab.bath[side].temperature;
        // The hits of the newest samples that counted them, over their frames.
        long long walls = 0, strikes = 0;
        int frames = 0;
        for (int k = 0; k < NewestCount(log) && k < samples; k++) {
            const sample_t& s = NewestSample(log, k);
            if (!s.lab) break;
            walls += s.wallHits[side];
            strikes += s.partitionHits[side];
            frames += SampleFrames(s.frame);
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

int NextCsvPiece(samples_csv_t* csv, std::string* piece) {
    const csv_names_t& names = csv->names;
    if (csv->ended) return 0;
    if (csv->next < 0) {
        // The byte-order mark lets spreadsheets read the header as UTF-8.
        *piece += "\xEF\xBB\xBF";
        AppendCell(*piece, names.frame, names.separator);
        for (const std::string& side : names.side)
            for (const std::string& column : names.columns) {
                *piece += names.separator;
                AppendCell(*piece, side + ": " + column, names.separator);
            }
        auto header = [&](const std::string& name) {
            *piece += names.separator;
            AppendCell(*piece, name, names.separator);
        };
        if (csv->log->lab) {
            for (const std::string& side : names.side)
                for (const std::string& column : names.labColumns) header(side + ": " + column);
            for (const std::string& column : names.labPartitionColumns)
                header(names.partition + ": " + column);
        }
        if (csv->log->opened) {
            for (const std::string& side : names.side)
                for (const std::string& column : names.mixingColumns) header(side + ": " + column);
            for (const std::string* column : {&names.open, &names.mixingEntropy})
                header(names.partition + ": " + *column);
        }
        *piece += "\r\n";
        csv->next = 0;
        return 0;
    }
    std::vector<sample_t> samples;
    if (const int error = ReadSamples(*csv->log, csv->next, kCsvPieceRows, &samples)) return error;
    if (samples.empty()) {
        // The last line: what was not kept, in one cell.
        const std::string notKept = NotKeptText(*csv->log, names.notKept.c_str());
        if (!notKept.empty()) {
            AppendCell(*piece, notKept, names.separator);
            *piece += "\r\n";
        }
        csv->ended = true;
        return 0;
    }
    csv->next += static_cast<long long>(samples.size());
    const bool lab = csv->log->lab, opened = csv->log->opened;
    piece->reserve(piece->size() + samples.size() * (lab ? 600 : 400));
    auto cell = [&](double v) {
        *piece += names.separator;
        const std::size_t begun = piece->size();
        AppendNumber(*piece, v);
        if (names.decimal != '.')
            std::replace(piece->begin() + static_cast<std::ptrdiff_t>(begun), piece->end(), '.',
                         names.decimal);
    };
    for (const sample_t& s : samples) {
        *piece += std::to_string(s.frame);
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
        *piece += "\r\n";
    }
    return 0;
}

std::string SamplesCsv(const sample_log_t& log, const csv_names_t& names, int* error) {
    samples_csv_t csv{&log, names};
    std::string out;
    while (!csv.ended)
        if (const int failed = NextCsvPiece(&csv, &out)) {
            if (error) *error = failed;
            break;
        }
    return out;
}
