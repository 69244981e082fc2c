// The lesson's numbers against cases worked by hand: the energy histogram and
// Boltzmann's law, the ideal-gas check, the areas, the partition's energy and
// work, the log of samples (in memory and past its bound in a temporary
// file) and its CSV text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "sim/analysis.h"
#include "sim/motion.h"
#include "utf8.h"

namespace {

ball_t Ball(double m, xy_t v, bool side) {
    ball_t ball;
    ball.v = v;
    ball.m = m;
    ball.side = side;
    return ball;
}

partition_t PartitionAt(double yc, double vy = 0) {
    return {{{23, yc - 25}, {673, yc + 25}}, yc, vy};
}

TEST(SimAnalysis, HistogramSortsEnergiesInUnitsOfTheirMean) {
    // Upper energies 1, 1, 3 and 11: mean 4, so E / <E> is 0.25, 0.25, 0.75 and 2.75.
    const ball_t balls[] = {Ball(2, {1, 0}, false), Ball(100, {5, 5}, true), Ball(2, {0, -1}, false),
                            Ball(6, {1, 0}, false), Ball(22, {0, -1}, false)};
    energy_histogram_t h = EnergyHistogram(balls, 5, 0);
    EXPECT_EQ(h.count, 4);
    EXPECT_EQ(h.meanEnergy, 4);
    int expected[kEnergyBins] = {};
    expected[1] = 2;
    expected[3] = 1;
    expected[11] = 1;
    for (int k = 0; k < kEnergyBins; k++) EXPECT_EQ(h.bins[k], expected[k]) << "bin " << k;
    EXPECT_EQ(h.beyond, 0);

    // The lower compartment alone: one ball, exactly at its mean, in bin 4.
    h = EnergyHistogram(balls, 5, 1);
    EXPECT_EQ(h.count, 1);
    EXPECT_EQ(h.meanEnergy, 2500);
    EXPECT_EQ(h.bins[4], 1);

    // Only the first `count` balls are live.
    EXPECT_EQ(EnergyHistogram(balls, 1, 1).count, 0);
}

TEST(SimAnalysis, HistogramEdges) {
    // Three at rest and one of energy 10: mean 2.5, and 10 / 2.5 = 4 lies past the last bin.
    const ball_t some[] = {Ball(3, {0, 0}, true), Ball(5, {0, 0}, true), Ball(7, {0, 0}, true),
                           Ball(20, {-1, 0}, true)};
    energy_histogram_t h = EnergyHistogram(some, 4, 1);
    EXPECT_EQ(h.meanEnergy, 2.5);
    EXPECT_EQ(h.bins[0], 3);
    EXPECT_EQ(h.beyond, 1);

    // All at rest: no scale, so every ball is counted beyond the bins.
    h = EnergyHistogram(some, 3, 1);
    EXPECT_EQ(h.count, 3);
    EXPECT_EQ(h.meanEnergy, 0);
    EXPECT_EQ(h.beyond, 3);
    for (int bin : h.bins) EXPECT_EQ(bin, 0);

    h = EnergyHistogram(some, 0, 1);
    EXPECT_EQ(h.count, 0);
    EXPECT_EQ(h.beyond, 0);
}

TEST(SimAnalysis, BoltzmannFractionsOfTheBins) {
    EXPECT_NEAR(BoltzmannFraction(0), 0.2211992169, 1e-10);  // 1 - e^(-1/4)
    EXPECT_NEAR(BoltzmannFraction(4), 0.0813746443, 1e-10);  // e^(-1) - e^(-5/4)
    double sum = 0;
    for (int k = 0; k < kEnergyBins; k++) sum += BoltzmannFraction(k);
    EXPECT_NEAR(sum, 1 - std::exp(-4.0), 1e-15);
}

TEST(SimAnalysis, AreasOfTheCompartmentsAndTheirCover) {
    EXPECT_EQ(PartitionLength(), 650);
    EXPECT_EQ(CompartmentArea(PartitionAt(516), 0), 650 * 351);  // 140 to 491
    EXPECT_EQ(CompartmentArea(PartitionAt(516), 1), 650 * 352);  // 541 to 893
    EXPECT_EQ(CompartmentArea(PartitionAt(165), 0), 0);

    const ball_t balls[] = {Ball(100, {0, 0}, false), Ball(300, {0, 0}, false), Ball(50, {0, 0}, true)};
    EXPECT_EQ(OccupiedFraction(balls, 3, 0, 1000), 0.4);
    EXPECT_EQ(OccupiedFraction(balls, 3, 1, 1000), 0.05);
    EXPECT_TRUE(std::isnan(OccupiedFraction(balls, 3, 0, 0)));
}

sample_t Sample(int frame, double count0, double t0, double p0, double a0, double count1, double t1,
                double p1, double a1) {
    sample_t s;
    s.frame = frame;
    s.count[0] = count0, s.temperature[0] = t0, s.pressure[0] = p0, s.area[0] = a0;
    s.count[1] = count1, s.temperature[1] = t1, s.pressure[1] = p1, s.area[1] = a1;
    return s;
}

// A log of these samples, in order, with memory for `bound` of them.
sample_log_t LogOf(std::initializer_list<sample_t> samples, int bound = kSampleLogLimit) {
    sample_log_t log(bound);
    for (const sample_t& s : samples) KeepSample(&log, s);
    return log;
}

// Every sample the log keeps, oldest first.
std::vector<sample_t> Kept(const sample_log_t& log) {
    std::vector<sample_t> all;
    EXPECT_EQ(ReadSamples(log, 0, SampleCount(log), &all), 0);
    return all;
}

// Sets TMPDIR while it lives, and puts back what was there.
struct temporary_folder {
    explicit temporary_folder(const char* folder) {
        if (const char* was = std::getenv("TMPDIR")) before = was, had = true;
        setenv("TMPDIR", folder, 1);
    }
    ~temporary_folder() {
        if (had)
            setenv("TMPDIR", before.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::string before;
    bool had = false;
};

TEST(SimAnalysis, IdealGasOfAKnownState) {
    // Upper: 100 balls of mean energy 2600 in 650 × 200 pixels push 100 * 2600 / 130000 = 2;
    // hits of 19500 over 30 frames give 2 * 19500 / (30 * 650) = 2 per pixel of the partition.
    // Lower: 50 balls of mean energy 1000 in 200000 push 0.25; hits of 9750 give 1.
    const sample_t s = Sample(30, 100, 520000, 19500, 130000, 50, 100000, 9750, 200000);
    ideal_gas_t g = IdealGas(s, 0);
    EXPECT_EQ(g.meanEnergy, 2600);
    EXPECT_EQ(g.measured, 2);
    EXPECT_EQ(g.ideal, 2);
    EXPECT_EQ(g.ratio, 1);
    g = IdealGas(s, 1);
    EXPECT_EQ(g.meanEnergy, 1000);
    EXPECT_EQ(g.measured, 1);
    EXPECT_EQ(g.ideal, 0.25);
    EXPECT_EQ(g.ratio, 4);

    // The sample of frame 0 sums the hits of one frame only, and has no temperature yet.
    g = IdealGas(Sample(0, 10, 0, 325, 1000, 0, 0, 0, 1000), 0);
    EXPECT_EQ(SampleFrames(0), 1);
    EXPECT_EQ(g.measured, 1);
    EXPECT_EQ(g.ideal, 0);
    EXPECT_TRUE(std::isnan(g.ratio));
    g = IdealGas(Sample(0, 10, 0, 325, 1000, 0, 0, 0, 1000), 1);
    EXPECT_TRUE(std::isnan(g.meanEnergy));
    EXPECT_TRUE(std::isnan(g.ratio));
}

TEST(SimAnalysis, RecentIdealGasAveragesTheDefinedSamples) {
    const sample_log_t log =
        LogOf({Sample(0, 100, 0, 300, 130000, 0, 0, 0, 1),
               Sample(30, 100, 520000, 19500, 130000, 0, 0, 0, 1),   // measured 2, ideal 2
               Sample(60, 100, 130000, 9750, 130000, 0, 0, 0, 1)});  // measured 1, ideal 0.5
    ideal_gas_t g = IdealGasRecent(log, 0, 10);
    EXPECT_EQ(g.measured, 1.5);
    EXPECT_EQ(g.ideal, 1.25);
    EXPECT_EQ(g.ratio, 1.2);
    EXPECT_EQ(g.meanEnergy, (2600 + 650) / 2.0);
    EXPECT_EQ(IdealGasRecent(log, 0, 1).ratio, 2);
    EXPECT_TRUE(std::isnan(IdealGasRecent(log, 1, 10).ratio));
    EXPECT_TRUE(std::isnan(IdealGasRecent(sample_log_t{}, 0, 10).ratio));
}

TEST(SimAnalysis, PartitionEnergyAndWork) {
    EXPECT_EQ(PartitionEnergy(PartitionAt(516, 0.5)), 12500);
    EXPECT_EQ(PartitionEnergy(PartitionAt(516, -0.5)), 12500);
    EXPECT_EQ(WorkOnPartition(0, -1), 50000);
    EXPECT_EQ(WorkOnPartition(-1, 1), 0);  // a bounce at a bound
    EXPECT_EQ(WorkOnPartition(2, 1), -150000);
}

TEST(SimAnalysis, WorkOfAHitIsTheEnergyTheBallGaveUp) {
    // An upper ball of radius 5 falls onto the partition at rest and bounces back.
    ball_t ball = Ball(3.1415926535 * 25, {0, 2}, false);
    ball.r = 5;
    ball.pos = {300, 485};
    partition_t partition = PartitionAt(516);
    const double before = BallEnergy(ball);
    MoveBall(&ball, &partition);
    ASSERT_GT(partition.vy, 0);
    const double work = WorkOnPartition(0, partition.vy);
    EXPECT_NEAR(work, before - BallEnergy(ball), 1e-9 * before);
    EXPECT_NEAR(work, 0.5 * 100000 * 0.0031391 * 0.0031391, 1e-3);
}

TEST(SimAnalysis, LogTakesTheMeasurements) {
    const double stats[8] = {10, 20, 30, 40, 0, 0, 3, 4};
    // Energies 2 * 9 / 2 = 9 above and 4 * 25 / 2 = 50 below; the third ball is not live.
    const ball_t balls[] = {Ball(2, {3, 0}, false), Ball(4, {3, 4}, true), Ball(8, {1, 1}, false)};
    energy_ledger_t ledger;
    ledger.start[1] = 40, ledger.heat[1] = 7, ledger.work[0] = -1;
    sample_log_t log;
    LogSample(&log, 60, stats, PartitionAt(516), balls, 2, ledger);
    ASSERT_EQ(SampleCount(log), 1);
    const sample_t s = Kept(log)[0];
    EXPECT_EQ(s.frame, 60);
    EXPECT_EQ(s.temperature[0], 10);
    EXPECT_EQ(s.temperature[1], 20);
    EXPECT_EQ(s.pressure[0], 30);
    EXPECT_EQ(s.pressure[1], 40);
    EXPECT_EQ(s.count[0], 3);
    EXPECT_EQ(s.count[1], 4);
    EXPECT_EQ(s.area[0], 650 * 351);
    EXPECT_EQ(s.area[1], 650 * 352);
    EXPECT_EQ(s.energy[0], 9);
    EXPECT_EQ(s.energy[1], 50);
    EXPECT_EQ(s.ledger.start[1], 40);
    EXPECT_EQ(s.ledger.heat[1], 7);
    EXPECT_EQ(s.ledger.work[0], -1);
    EXPECT_EQ(std::memcmp(&NewestSample(log, 0), &s, sizeof s), 0);
}

// A sample that tells its index in every field, so that a record read back
// from the wrong place, or a field lost on the way, shows.
sample_t Numbered(int i) {
    sample_t s = Sample(30 * i, i, i + 0.25, i + 0.5, i + 0.75, -i, i * 1e-3, i * 7.0, i * 11.0);
    s.energy[0] = i / 3.0, s.ledger.removed[1] = -i / 7.0, s.ledger.bath[0] = i;
    return s;
}

// Past its bound in memory the log keeps every sample, the older ones in its
// temporary file: all come back in order, bit for bit, while memory never
// holds more than the bound (in blocks of at most 1024 that never grow: room
// for less than one block more).
TEST(SimAnalysis, LogKeepsEverySamplePastItsBound) {
    for (const int bound : {1, 7, 40, 1500}) {
        SCOPED_TRACE(::testing::Message() << "bound " << bound);
        sample_log_t log(bound);
        const int n = 3 * bound + 5;
        std::size_t most = 0;
        for (int i = 0; i < n; i++) {
            KeepSample(&log, Numbered(i));
            most = std::max(most, static_cast<std::size_t>(log.inMemory));
            std::size_t room = 0;
            for (const std::vector<sample_t>& block : log.blocks) room += block.capacity();
            ASSERT_LT(room, static_cast<std::size_t>(bound) + 1024);
        }
        EXPECT_EQ(most, static_cast<std::size_t>(bound));
        EXPECT_GT(log.inFile, 0);
        ASSERT_EQ(SampleCount(log), n);
        EXPECT_EQ(log.notKept, 0);
        EXPECT_EQ(NotKeptText(log, "%d %lld %s"), "");
        const std::vector<sample_t> all = Kept(log);
        ASSERT_EQ(all.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; i++) {
            const sample_t expected = Numbered(i);
            ASSERT_EQ(std::memcmp(&all[i], &expected, sizeof expected), 0) << "sample " << i;
        }
        // Any stretch, across the file and the blocks, and past the end.
        std::vector<sample_t> some;
        ASSERT_EQ(ReadSamples(log, bound - 1, 3, &some), 0);
        ASSERT_EQ(some.size(), 3u);
        EXPECT_EQ(some[2].frame, 30 * (bound + 1));
        ASSERT_EQ(ReadSamples(log, n - 2, 10, &some), 0);
        EXPECT_EQ(some.size(), 2u);
        // Moved, the log and its file go along.
        sample_log_t moved = std::move(log);
        EXPECT_EQ(Kept(moved).size(), static_cast<std::size_t>(n));
        EXPECT_EQ(NewestSample(moved, 0).frame, 30 * (n - 1));
    }
}

// Where no temporary file can be made or written, the log keeps what memory
// holds and counts the rest with the reason; the newest samples still reach
// the analysis, and the CSV text ends with a line that says what was lost.
TEST(SimAnalysis, LogThatCannotSpillSaysWhatItDidNotKeep) {
    for (const char* folder : {"/nonexistent-gas-folder", "/proc"}) {
        SCOPED_TRACE(folder);
        const temporary_folder tmp(folder);
        sample_log_t log(4);
        for (int i = 0; i < 10; i++) KeepSample(&log, Numbered(i));
        EXPECT_EQ(SampleCount(log), 4);
        EXPECT_EQ(log.notKept, 6);
        EXPECT_NE(log.notKeptError, 0);
        EXPECT_EQ(Kept(log).back().frame, 90);
        EXPECT_EQ(NotKeptText(log, "after %d: %lld (%s)"),
                  "after 90: 6 (" + std::string(std::strerror(log.notKeptError)) + ")");
        EXPECT_EQ(NewestSample(log, 0).frame, 270);
        EXPECT_EQ(IdealGasRecent(log, 0, 1).ratio, IdealGas(Numbered(9), 0).ratio);
        csv_names_t names = {
            "frame", {"up", "down"}, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}};
        names.notKept = "lost, after %d: %lld (%s)";
        const std::string csv = SamplesCsv(log, names);
        const std::string last =
            "\"lost, after 90: 6 (" + std::string(std::strerror(log.notKeptError)) + ")\"\r\n";
        ASSERT_GE(csv.size(), last.size());
        EXPECT_EQ(csv.substr(csv.size() - last.size()), last);
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 4 + 1);
    }
}

TEST(SimAnalysis, CsvText) {
    sample_t second = Sample(30, 100, 520000, 19500, 130000, 50, 100000, 9750, 200000 / 3.0);
    second.energy[0] = 260000.5, second.energy[1] = 50000;
    energy_ledger_t& l = second.ledger;
    l.start[0] = 250000, l.heat[0] = 10000.25, l.work[0] = 0.25, l.added[0] = 1, l.removed[0] = 1;
    l.start[1] = 49000, l.heat[1] = -0.1, l.work[1] = 1000.1, l.added[1] = 0, l.removed[1] = 0;
    // One in memory and one in the file reads the same as both in memory.
    const sample_log_t log = LogOf({Sample(0, 3, 0, 325, 1000, 0, 2e6, 0.1, 650), second});
    const sample_log_t spilled = LogOf({Sample(0, 3, 0, 325, 1000, 0, 2e6, 0.1, 650), second}, 1);
    ASSERT_EQ(spilled.inFile, 1);
    const csv_names_t names = {
        "frame", {"up", "down"}, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}};
    std::string header =
        "\xEF\xBB\xBF"
        "frame";
    for (const char* side : {"up", "down"})
        for (const char* column : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"})
            header += std::string(",") + side + ": " + column;
    header += "\r\n";
    // Undefined cells stay empty; every number reads back to the same double,
    // and none has an exponent.
    EXPECT_EQ(SamplesCsv(log, names),
              header +
                  "0,3,0,325,0,1000,,0,0,0,0,0,0,0,2000000,0.1,,650,,0,0,0,0,0,0\r\n"
                  "30,100,520000,19500,2600,130000,1,260000.5,250000,10000.25,0.25,1,1,"
                  "50,100000,9750,1000,66666.66666666667,1.3333333333333333,50000,49000,-0.1,1000.1,0,0\r\n");
    EXPECT_EQ(SamplesCsv(spilled, names), SamplesCsv(log, names));
    EXPECT_EQ(SamplesCsv(sample_log_t{}, names), header);
}

}  // namespace
