// What a lesson reads from the gas, beside the table and the graph: per
// compartment the balls' energies against Boltzmann's law and the pressure on
// the partition against the ideal-gas law; the partition's own energy and the
// work done on it; and every sample of the run, with its text as CSV.
//
// Units are the program's: pixels, frames and the balls' masses (pi * r^2).
// A compartment is 0 (upper) or 1 (lower), like a ball's `side`.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sim/balls.h"
#include "sim/energy.h"  // Required for: BallEnergy, energy_ledger_t
#include "sim/partition.h"

// The vessel's width: the length of the partition that the balls strike.
double PartitionLength();

// A compartment's area: the vessel's width times the height between its wall
// and the partition's face that looks into it.
double CompartmentArea(partition_t partition, int side);

// The part of a compartment's area that its balls' discs cover: sum of pi * r^2 / area.
double OccupiedFraction(const ball_t* balls, int count, int side, double area);

// Bins of the energy histogram: E / <E> from 0 to 4 in steps of 1/4.
constexpr int kEnergyBins = 16;
constexpr double kEnergyBinWidth = 0.25;

// The balls of one compartment sorted by their kinetic energy in units of their mean.
struct energy_histogram_t {
    int count = 0;               // balls of the compartment
    double meanEnergy = 0;       // their mean kinetic energy <E>; 0 without balls
    int bins[kEnergyBins] = {};  // bin k: E / <E> in [k / 4, (k + 1) / 4)
    int beyond = 0;              // E / <E> of 4 or more (and every ball while <E> is 0)
};

// The histogram of the first `count` balls' energies in compartment `side`.
energy_histogram_t EnergyHistogram(const ball_t* balls, int count, int side);

// The share of balls that the law exp(-E / <E>) / <E> puts in bin k: the law a
// two-dimensional gas in equilibrium follows, whatever the masses.
double BoltzmannFraction(int bin);

// Bins of the speed histogram over [0, maxSpeed).
constexpr int kSpeedBins = 16;

// The balls of one compartment sorted by their speed.
struct speed_histogram_t {
    int count = 0;          // balls of the compartment
    double meanEnergy = 0;  // their mean kinetic energy <E>; 0 without balls
    double maxSpeed = 0;  // the histogram's range: three times the speed of the mean energy at the mean mass
    int bins[kSpeedBins] = {};  // bin k: speeds in [k, k + 1) * maxSpeed / kSpeedBins
    int beyond = 0;             // faster, or not a number
    // The balls of each radius (5 to 10), for the law.
    int byRadius[6] = {};
};

// The histogram of the first `count` balls' speeds in compartment `side`.
speed_histogram_t SpeedHistogram(const ball_t* balls, int count, int side);

// The law the speeds follow in equilibrium, as a share per unit of speed at
// speed v, for the histogram's own masses: the mean over its balls of
// (m v / <E>) exp(-m v^2 / (2 <E>)).
double SpeedLaw(const speed_histogram_t& h, double v);

// One sample of the measurements, as the frame loop takes it every 30 frames.
struct sample_t {
    int frame = 0;               // the frame that took it
    double count[2] = {};        // balls, upper and lower (stats slots 6 and 7)
    double temperature[2] = {};  // sum of m * |v|^2 (stats slots 0 and 1)
    double pressure[2] = {};     // sum of the hit values |m * v.y| since the previous sample (slots 2 and 3)
    double area[2] = {};         // the compartments' areas when it was taken
    double energy[2] = {};       // the gas's energy, sum of m * |v|^2 / 2
    energy_ledger_t ledger;      // where that energy came from
    // The lab's part, where the lab was used by then (`lab`); otherwise all 0.
    bool lab = false;
    bool bath[2] = {};                // a compartment's heat bath on
    double bathTemperature[2] = {};   // its temperature T_b
    long long wallHits[2] = {};       // balls a wall reflected since the previous sample
    long long partitionHits[2] = {};  // balls that struck the partition since the previous sample
    bool locked = false;              // the partition locked
    int weight = 0;                   // the weight's steps
    partition_work_t work;            // where the partition's energy came from
    // Where the partition was opened by then (`opened`): whether it is open,
    // and the balls of each origin (second index) in each half (first index).
    bool opened = false;
    bool open = false;
    long long origins[2][2] = {};
};

// The kelvin scale of the program's temperatures: T / K = kKelvinPerEnergy * <E>,
// so that the gas at start (<E> about 990) reads about 300 K.
constexpr double kKelvinPerEnergy = 0.3;

// The frames whose hits a sample's pressure sums: 1 for the sample of frame 0, 30 after it.
int SampleFrames(int frame);

// A compartment of one sample against the ideal two-dimensional gas.
//
// A hit records |m * v.y| of the ball before the exchange; the partition, far
// heavier, sends the ball back with about the opposite speed, so it receives
// about twice that. Over the frames of a sample, the force on the partition
// per pixel of its length is 2 * pressure / (frames * width), in mass / frame^2.
// The ideal gas in two dimensions (<E> = kT) pushes N * <E> / area.
struct ideal_gas_t {
    double meanEnergy;  // <E> = temperature / (2 * count)
    double measured;    // force per length on the partition, from the hits
    double ideal;       // N * <E> / area
    double ratio;       // measured / ideal; NaN without balls, energy or area
};

// The ideal-gas check of compartment `side` in a sample.
ideal_gas_t IdealGas(const sample_t& sample, int side);

// How many samples a log keeps in memory at most: the newest; the older ones
// wait in a temporary file. A build setting (GAS_SAMPLES_IN_MEMORY), 100 000
// unless a build says otherwise: about 14 hours at 60 frames per second, 18 MB.
extern const int kSampleLogLimit;

// How many of the newest samples a log holds for the analysis, whatever else it keeps.
constexpr int kNewestSamples = 32;

// The samples of a run of any length, oldest first. Memory holds at most
// `bound` of them, the newest, as whole records in blocks; older blocks move to
// a temporary file of the log's own (in $TMPDIR, else /tmp, its name removed at
// once, so that nothing is left behind however the program ends), written and
// read back as whole records. Where that file cannot be made or written (a
// full disk), what memory holds stays, and the samples taken after it are
// counted as not kept, with the reason. Moved, never copied: the file is the log's.
struct sample_log_t {
    sample_log_t() = default;
    explicit sample_log_t(int inMemory) : bound(inMemory > 0 ? inMemory : 1) {}
    sample_log_t(sample_log_t&& other) noexcept;
    sample_log_t& operator=(sample_log_t&& other) noexcept;
    sample_log_t(const sample_log_t&) = delete;
    sample_log_t& operator=(const sample_log_t&) = delete;
    ~sample_log_t();

    int bound = kSampleLogLimit;
    // In memory: the samples after the file's, in blocks of SampleBlock(bound)
    // records (each full but the last), a block at a time to the file.
    std::vector<std::vector<sample_t>> blocks;
    long long inMemory = 0;
    // The file of the older samples, and how many whole records it holds.
    std::FILE* file = nullptr;
    long long inFile = 0;
    // The samples taken once neither memory nor the file had room: how many, the
    // errno of the file that failed, and the frame of the last sample kept.
    long long notKept = 0;
    int notKeptError = 0;
    int lastKeptFrame = 0;
    // The newest samples taken, kept or not: a ring of kNewestSamples, `newestCount` of them filled.
    sample_t newest[kNewestSamples] = {};
    int newestAt = 0;
    int newestCount = 0;
    // Whether any sample kept used the lab, or came after the partition was
    // opened: the CSV's columns for them are written then.
    bool lab = false;
    bool opened = false;
};

// Keeps a sample at the end of the log.
void KeepSample(sample_log_t* log, const sample_t& sample);

// The samples the log keeps, in memory and in its file.
long long SampleCount(const sample_log_t& log);

// The k-th newest sample taken (0 the newest), for k below NewestCount: the
// analysis reads these, so it follows the gas even once samples are not kept.
int NewestCount(const sample_log_t& log);
const sample_t& NewestSample(const sample_log_t& log, int k);

// Calls `each` with the samples that memory holds, oldest first: every
// sample of the run up to the log's bound (about 14 hours), the newest after it.
template <typename Each>
void ForEachInMemory(const sample_log_t& log, Each each) {
    for (const std::vector<sample_t>& block : log.blocks)
        for (const sample_t& s : block) each(s);
}

// Reads up to `most` kept samples from index `first` on (0 the oldest) into
// `out`, in order: 0, or the errno of a file that could not be read back.
int ReadSamples(const sample_log_t& log, long long first, long long most, std::vector<sample_t>* out);

// What the log could not keep, in the words of `format` ("%d" the frame of
// the last sample kept, "%lld" how many after it were not, "%s" the system's
// reason); empty when it kept every sample.
std::string NotKeptText(const sample_log_t& log, const char* format);

// The ideal-gas check over the newest `samples` samples of a log whose ratio
// is defined: the means of the measured and the ideal pressures and of <E>, and
// the ratio of the two means. One sample's hits are few, so one ratio is noisy.
ideal_gas_t IdealGasRecent(const sample_log_t& log, int side, int samples);

// Keeps the sample that `stats` holds in frame `frame`, before the frame loop
// takes it into the history, with the energy of the first `count` balls and the ledger.
void LogSample(sample_log_t* log, int frame, const double* stats, partition_t partition, const ball_t* balls,
               int count, const energy_ledger_t& ledger);

// Keeps the sample of the gas as it stands in its frame, before the frame
// loop takes it into the history: LogSample's, with the lab's part where the
// lab was used; the lab's hit counts begin anew.
struct gas_t;
void LogGasSample(sample_log_t* log, gas_t* gas);

// What the lab's instruments read, per compartment (upper, lower) and for
// the partition; NaN where a value is not defined yet.
struct instruments_t {
    double area[2];        // now, pixels^2
    double pressure[2];    // force per pixel of the partition's length, the mean of the last 300 frames
    double meanEnergy[2];  // <E> of the newest sample
    bool bath[2];          // the compartment's heat bath on
    double bathTemperature[2];
    double wallRate[2];       // balls a wall reflected, per second of the simulation (60 frames)
    double partitionRate[2];  // balls that struck the partition, per second
    bool locked;
    bool open;              // the pressure is undefined then: nothing stands in the gas to be pressed
    int weight;             // steps
    double weightPressure;  // the weight's force per pixel of the partition's length
    double seconds;         // since the start or the graph's clearing, 60 frames a second
};

// The frames of the simulation in one of its seconds.
constexpr double kFramesPerSecond = 60;

// The instruments' reading of the gas, from the newest samples (the rates and
// pressures over the last `samples` samples) and the gas as it stands.
instruments_t Instruments(const gas_t& gas, const sample_log_t& log, int samples);

// The names in the CSV file's header, in UTF-8: the frame's column, the two
// compartments (upper first) and each compartment's columns; the lab's
// columns, per compartment and for the partition, written only for a run
// that used the lab; and the marks of the language's spreadsheets: between
// cells, and the decimal mark.
constexpr int kCsvSideColumns = 12;
constexpr int kCsvLabSideColumns = 5;
constexpr int kCsvLabPartitionColumns = 3;
constexpr int kCsvMixingSideColumns = 2;
struct csv_names_t {
    std::string frame;
    std::string side[2];
    std::string columns[kCsvSideColumns];
    char separator = ',';
    char decimal = '.';
    // The last line's words where samples were not kept, as NotKeptText takes them.
    std::string notKept = "samples after frame %d not kept: %lld (%s)";
    // Bath on, T_b, heat from the walls, force per pixel, kelvin.
    std::string labColumns[kCsvLabSideColumns] = {};
    std::string partition = {};
    // Locked, weight steps, work of the weight.
    std::string labPartitionColumns[kCsvLabPartitionColumns] = {};
    // Per half: balls from above, balls from below; the partition open; the entropy of mixing.
    std::string mixingColumns[kCsvMixingSideColumns] = {};
    std::string open = {};
    std::string mixingEntropy = {};
};

// The samples as CSV text in UTF-8 (RFC 4180, with the names' separator): a
// byte-order mark, a header row of "frame" and "side: column" names, quoted
// where they hold the separator, a quote or a line break, then one
// row per sample (the frame, and per compartment the count, temperature,
// pressure, mean energy, area and ideal-gas ratio, then the gas's energy and
// its ledger: start, heat, work, added, removed); the names' decimal mark,
// numbers written so that they read back to the same doubles, empty where
// undefined. Where a sample of the log used the lab, every row has the lab's
// columns after them: per compartment whether its bath was on (0 or 1), its
// temperature, the heat from the walls, the force per pixel of the
// partition's length and the temperature in kelvin; then the partition's:
// locked (0 or 1), the weight's steps and its work. Where a sample came after
// the partition was opened, every row has then, per half, its balls from
// the upper and from the lower compartment, whether the partition is open
// (0 or 1), and the entropy of mixing per ball. Where samples were not kept,
// a last line of one cell says so.
//
// The text is made a piece at a time (the header, a few thousand rows, the
// last line), so that a run of any length is written without all of it in
// memory: each call of NextCsvPiece appends the next piece to `piece` and
// gives 0, appending nothing once the text is whole; or it gives the errno of
// a file of samples that could not be read back.
struct samples_csv_t {
    const sample_log_t* log = nullptr;
    csv_names_t names;
    long long next = -1;  // the next row's sample; -1 before the header
    bool ended = false;
};
int NextCsvPiece(samples_csv_t* csv, std::string* piece);

// The whole text at once; where the file of samples cannot be read back, the
// text up to there, and the errno in `error` where one is given.
std::string SamplesCsv(const sample_log_t& log, const csv_names_t& names, int* error = nullptr);
