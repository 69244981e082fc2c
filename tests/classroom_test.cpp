// The lesson's keys in the running program: a pause leaves the simulation
// exactly where it was, a step advances one frame, F2 draws the analysis over
// the graph panel only, and F5 writes the samples that the state agrees with,
// or says why it could not and runs on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/lesson.h"
#include "program_run.h"
#include "utf8.h"
#include "view/overlay.h"
#include "view/texts.h"

namespace {

// The simulation's state of two runs is the same, bit for bit.
void ExpectSameState(const program_run& a, const program_run& b) {
    EXPECT_EQ(a.frame, b.frame);
    ASSERT_EQ(a.count, b.count);
    for (int i = 0; i < a.count; i++) {
        const ball_t &p = a.balls[i], &q = b.balls[i];
        const double pd[] = {p.pos.x, p.pos.y, p.v.x, p.v.y, p.m},
                     qd[] = {q.pos.x, q.pos.y, q.v.x, q.v.y, q.m};
        ASSERT_EQ(std::memcmp(pd, qd, sizeof pd), 0) << "ball " << i;
        ASSERT_EQ(p.color, q.color) << "ball " << i;
        ASSERT_EQ(p.r, q.r) << "ball " << i;
        ASSERT_EQ(p.side, q.side) << "ball " << i;
    }
    EXPECT_EQ(std::memcmp(&a.partition, &b.partition, sizeof(partition_t)), 0);
    EXPECT_EQ(std::memcmp(a.stats, b.stats, sizeof a.stats), 0);
    EXPECT_EQ(std::memcmp(a.history, b.history, sizeof a.history), 0);
    EXPECT_EQ(std::memcmp(&a.heat, &b.heat, sizeof(double)), 0);
    ASSERT_EQ(a.samples.samples.size(), b.samples.samples.size());
    EXPECT_EQ(std::memcmp(a.samples.samples.data(), b.samples.samples.data(),
                          a.samples.samples.size() * sizeof(sample_t)),
              0);
}

// Whether two shown frames agree inside a rectangle.
bool SameIn(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, rect_t r) {
    for (int y = static_cast<int>(r.lt.y); y < static_cast<int>(r.rb.y); y++)
        for (int x = static_cast<int>(r.lt.x); x < static_cast<int>(r.rb.x); x++)
            if (a[y * 1920 + x] != b[y * 1920 + x]) return false;
    return true;
}

// The pixels outside a rectangle agree.
bool SameOutside(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, rect_t r) {
    for (int y = 0; y < 1080; y++)
        for (int x = 0; x < 1920; x++) {
            if (x >= r.lt.x && x < r.rb.x && y >= r.lt.y && y < r.rb.y) continue;
            if (a[y * 1920 + x] != b[y * 1920 + x]) return false;
        }
    return true;
}

TEST(Classroom, PausedFramesLeaveTheSimulationAsIfTheyWereNotThere) {
    // Paused from pass 20 to 29, with steps at 26 and 28 and keys held that
    // would add balls and push the partition; the run goes on from pass 30.
    // Left out, the paused passes leave steps as frames 20 and 21.
    const program_run paused = RunProgram(
        "0-3:Right 20:P 21-24:Right+PageUp 26:Period 28:Period+Home 30:P 40-45:PageUp 50:Delete 70:F2 75:F2",
        GAS_BUILD_DIR, {19, 21, 27}, 130);
    const program_run plain =
        RunProgram("0-3:Right 21:Home 32-37:PageUp 42:Delete", GAS_BUILD_DIR, {19}, 122);
    EXPECT_EQ(paused.frames, 130);  // every pass was shown
    EXPECT_EQ(paused.frame, 122);
    EXPECT_FALSE(paused.paused);
    ExpectSameState(paused, plain);

    // While paused the vessel and the table show what the last frame showed,
    // and the pause mark stands under the vessel.
    ASSERT_EQ(paused.shown.size(), 3u);
    EXPECT_TRUE(SameIn(paused.shown[0], paused.shown[1], AreaBalls));
    EXPECT_TRUE(SameIn(paused.shown[0], paused.shown[1], AreaInfo));
    EXPECT_FALSE(SameIn(paused.shown[0], paused.shown[1], kPauseMarkArea));
    EXPECT_TRUE(SameIn(paused.shown[0], plain.shown[0], kPauseMarkArea));
    // After a step the vessel shows the new frame.
    EXPECT_FALSE(SameIn(paused.shown[1], paused.shown[2], AreaBalls));
}

TEST(Classroom, WhilePausedF1HelpsAndEscapeAndTheCrossEnd) {
    program_run run = RunProgram("5:P 8-9:F1 12:Escape");
    EXPECT_EQ(run.frames, 12);
    EXPECT_EQ(run.frame, 5);
    EXPECT_TRUE(run.paused);
    ASSERT_GE(run.console.size(), 10u);
    // F1 held in pass 8 is read by the help step of pass 7, whose text pass 8 shows.
    EXPECT_TRUE(Blank(run.console[7]));
    bool help = false;
    for (const std::string& row : run.console[8]) help = help || row.find("Справка") != std::string::npos;
    EXPECT_TRUE(help);

    run = RunProgram("5:P 9:left@1907,12");
    EXPECT_EQ(run.frames, 9);
    EXPECT_EQ(run.frame, 5);
}

TEST(Classroom, AnalysisCoversOnlyTheGraphPanelAndGoesWithF2) {
    const program_run with = RunProgram("0-2:Right 40:F2 45:F2", GAS_BUILD_DIR, {39, 40, 44, 45}, 46);
    const program_run without = RunProgram("0-2:Right", GAS_BUILD_DIR, {39, 40, 44, 45}, 46);
    ExpectSameState(with, without);
    ASSERT_EQ(with.shown.size(), 4u);
    ASSERT_EQ(without.shown.size(), 4u);
    EXPECT_EQ(with.shown[0], without.shown[0]);
    for (int k : {1, 2}) {
        EXPECT_FALSE(SameIn(with.shown[k], without.shown[k], AreaGraph)) << k;
        EXPECT_TRUE(SameOutside(with.shown[k], without.shown[k], kOverlayPlate)) << k;
    }
    // The plate's own colour, where nothing is written on it.
    EXPECT_EQ(with.shown[1][1020 * 1920 + 1815], 0xFF121C2Au);
    EXPECT_NE(without.shown[1][1020 * 1920 + 1815], 0xFF121C2Au);
    EXPECT_EQ(with.shown[3], without.shown[3]);
}

TEST(Classroom, PartitionEnergyIsTheWorkOfTheGasAndTheKeys) {
    const program_run run = RunProgram("10-19:PageUp 60:Insert 80-84:PageDown", GAS_BUILD_DIR, {}, 150);
    const double energy = PartitionEnergy(run.partition);
    EXPECT_GT(run.work.keys, 0);
    EXPECT_NE(run.work.gas, 0);
    EXPECT_NEAR(run.work.gas + run.work.keys, energy, 1e-9 * (std::fabs(run.work.gas) + run.work.keys));
}

// A folder of its own beside the pictures, removed at the end.
struct scratch_folder {
    std::string path;
    scratch_folder() {
        char name[] = "/tmp/gas-classroom-XXXXXX";
        path = mkdtemp(name);
        std::filesystem::create_directory_symlink(std::string(GAS_BUILD_DIR) + "/Pictures",
                                                  path + "/Pictures");
    }
    ~scratch_folder() {
        chmod(path.c_str(), 0700);
        std::filesystem::remove_all(path);
    }
    std::vector<std::string> CsvFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.path().extension() == ".csv") names.push_back(entry.path().filename());
        return names;
    }
};

// The cells of a CSV file in the program's language, decimal marks made points.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
    const csv_format_t format = CsvFormatOf(Language());
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> rows;
    EXPECT_EQ(text.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no byte-order mark";
    std::istringstream lines(text.substr(3));
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, format.separator)) {
            std::replace(cell.begin(), cell.end(), format.decimal, '.');
            cells.push_back(cell);
        }
        if (!line.empty() && line.back() == format.separator) cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

TEST(Classroom, F5WritesTheSamplesThatTheStateHolds) {
    scratch_folder folder;
    // Paused after frame 300, which took a sample: the state is the sample's.
    const program_run run = RunProgram("0-1:Right 100-110:PageUp 301:P 302:F5", folder.path, {302}, 303);
    ASSERT_EQ(run.frame, 301);
    const std::vector<std::string> files = folder.CsvFiles();
    ASSERT_EQ(files.size(), 1u);
    // gas-YYYYMMDD-HHMMSS.csv
    const std::string pattern = "gas-dddddddd-dddddd.csv";
    bool named = files[0].size() == pattern.size();
    for (size_t i = 0; named && i < pattern.size(); i++)
        named = pattern[i] == 'd' ? std::isdigit(static_cast<unsigned char>(files[0][i])) != 0
                                  : files[0][i] == pattern[i];
    EXPECT_TRUE(named) << files[0];
    // It says for a moment where it wrote them.
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_TRUE(run.boxes.empty());

    const auto rows = ReadCsv(folder.path + "/" + files[0]);
    ASSERT_EQ(rows.size(), 12u);  // the header and the samples of frames 0 to 300
    EXPECT_EQ(rows[0][0], Utf8(u8"кадр"));
    for (size_t r = 1; r < rows.size(); r++) {
        const auto& row = rows[r];
        ASSERT_EQ(row.size(), 25u) << r;
        EXPECT_EQ(std::atoi(row[0].c_str()), 30 * int(r - 1));
        // Row 0 of the history is the newest sample.
        const double* h = run.history[rows.size() - 1 - r];
        EXPECT_EQ(std::strtod(row[2].c_str(), nullptr), h[0]) << r;
        EXPECT_EQ(std::strtod(row[14].c_str(), nullptr), h[1]) << r;
        EXPECT_EQ(std::strtod(row[3].c_str(), nullptr), h[2]) << r;
        EXPECT_EQ(std::strtod(row[15].c_str(), nullptr), h[3]) << r;
    }
    const auto& last = rows.back();
    EXPECT_EQ(std::strtod(last[1].c_str(), nullptr), run.stats[6]);
    EXPECT_EQ(std::strtod(last[13].c_str(), nullptr), run.stats[7]);
    EXPECT_EQ(std::strtod(last[5].c_str(), nullptr), 650 * (run.partition.body.lt.y - 140));
    EXPECT_EQ(std::strtod(last[17].c_str(), nullptr), 650 * (893 - run.partition.body.rb.y));
    for (int side = 0; side < 2; side++) {
        const ideal_gas_t g = IdealGas(run.samples.samples.back(), side);
        EXPECT_EQ(std::strtod(last[4 + 12 * side].c_str(), nullptr), g.meanEnergy);
        EXPECT_EQ(std::strtod(last[6 + 12 * side].c_str(), nullptr), g.ratio);
        EXPECT_GT(g.ratio, 0.5);
    }
}

TEST(Classroom, AFailedWriteSaysWhyAndLosesNothing) {
    scratch_folder folder;
    chmod(folder.path.c_str(), 0555);
    // Root writes into a read-only folder all the same: a folder where no file can be made.
    const std::string where = access(folder.path.c_str(), W_OK) == 0 ? "/proc" : folder.path;
    const program_run failed = RunProgram("0-1:Right 50:F5 51:P 53:F5 55:P", where, {}, 120);
    const program_run plain = RunProgram("0-1:Right", GAS_BUILD_DIR, {}, 116);
    EXPECT_EQ(failed.frames, 120);
    ExpectSameState(failed, plain);
    // Each box names the whole path and the system's reason.
    std::vector<kit::headless::message_t> told;
    for (const auto& box : failed.boxes)
        if (box.text.find(Utf8(u8"Не удалось записать отсчёты в папку ")) == 0) told.push_back(box);
    ASSERT_EQ(told.size(), 2u);
    for (const auto& box : told) {
        EXPECT_EQ(box.text.find(Utf8(u8"Не удалось записать отсчёты в папку ") + where + " ("), 0u)
            << box.text;
        const std::size_t reason = box.text.find(" (");
        ASSERT_NE(reason, std::string::npos) << box.text;
        EXPECT_EQ(
            box.text.substr(box.text.find(')', reason)),
            Utf8(
                u8"). Отсчёты не потеряны: программа хранит их в памяти, и F5 попробует записать их снова."));
        // The reason is the system's own words, not empty.
        EXPECT_GT(box.text.find(')', reason), reason + 6) << box.text;
    }
    EXPECT_TRUE(folder.CsvFiles().empty());
}

// F5 after the working folder was removed under the program says so, names
// the folder as it was, and promises no second try; the samples stay.
TEST(Classroom, F5AfterTheWorkingFolderIsRemovedSaysSo) {
    scratch_folder folder;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.path.c_str()), 0);
    std::vector<kit::played_item> script;
    std::string bad;
    ASSERT_TRUE(ReadScript("40:F5 45:F5", &script, &bad)) << bad;
    kit::headless::Begin(std::move(script));
    kit::headless::OnFrame([&](int index, const std::vector<std::uint32_t>&, int, int) {
        if (index == 20) std::filesystem::remove_all(folder.path);
    });
    std::size_t samples = 0;
    RunWatched({50, [&](const loop_state_t& s) { samples = s.lesson->samples.samples.size(); }});
    const std::vector<kit::headless::message_t> boxes = kit::headless::MessageBoxes();
    kit::headless::End();
    ASSERT_EQ(chdir(previous), 0);

    EXPECT_EQ(samples, 2u);  // frames 0 and 30
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
        EXPECT_EQ(box.text,
                  Utf8(u8"Не удалось записать отсчёты: рабочая папка программы ") + folder.path +
                      Utf8(u8" удалена (") + std::strerror(ENOENT) +
                      Utf8(u8"). Отсчёты не потеряны: программа хранит их в памяти до конца работы."));
}

// Two presses of F5 within a second write two files: the second never
// replaces the first, and takes its name with -2 (or one of a later second).
TEST(Classroom, TwoExportsInOneSecondKeepBothFiles) {
    scratch_folder folder;
    const program_run run = RunProgram("31:F5 33:F5", folder.path, {}, 35);
    std::vector<std::string> files = folder.CsvFiles();
    ASSERT_EQ(files.size(), 2u);
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    const std::string first = files[0].substr(0, files[0].size() - 4);
    EXPECT_TRUE(files[1] == first + "-2.csv" || files[1] > files[0]) << files[0] << " " << files[1];
    // Each holds the samples of its moment: 31 saw frames 0 and 30, and so did 33.
    for (const std::string& name : files) EXPECT_EQ(ReadCsv(folder.path + "/" + name).size(), 3u) << name;
    EXPECT_TRUE(run.boxes.empty());
}

// A key tapped just before P keeps its press through the pause: O tapped,
// then a pause of ten passes, then Up places ball 400 in the upper
// compartment, as without the pause; a key pressed during the pause does not act.
TEST(Classroom, AKeyTappedBeforeAPauseActsAfterIt) {
    const program_run paused = RunProgram("5:O 10:P 12:L 20:P 30:Up", GAS_BUILD_DIR, {}, 40);
    const program_run plain = RunProgram("5:O 20:Up", GAS_BUILD_DIR, {}, 30);
    EXPECT_EQ(paused.frame, 30);
    ExpectSameState(paused, plain);
    ASSERT_EQ(paused.count, 401);
    EXPECT_FALSE(paused.balls[400].side) << "ball 400 is not in the upper compartment";
}

TEST(Classroom, FileNames) {
    const char* zone = std::getenv("TZ");
    const std::string saved = zone ? zone : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(CsvFileName(0), "gas-19700101-000000.csv");
    EXPECT_EQ(CsvFileName(1700000000), "gas-20231114-221320.csv");
    if (zone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Classroom, ScriptsNameTheLessonsKeys) {
    std::vector<kit::played_item> script;
    std::string bad;
    ASSERT_TRUE(ReadScript("1:P+Period+F2+F5+F11", &script, &bad)) << bad;
    EXPECT_EQ(kit::PlayedFrame(script, 1).keys, (std::vector<int>{'P', VK_OEM_PERIOD, VK_F2, VK_F5, VK_F11}));
}

}  // namespace
