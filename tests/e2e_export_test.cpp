// F5 in the running program: it writes the samples that the state agrees
// with, or says why it could not and runs on, the samples kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/lesson.h"
#include "program_run.h"
#include "same_run.h"
#include "utf8.h"
#include "view/overlay.h"
#include "view/texts.h"

namespace {

// A folder of its own beside the pictures, removed at the end.
struct scratch_folder {
    std::string path;
    scratch_folder() {
        char name[] = "/tmp/gas-export-XXXXXX";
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

TEST(E2eExport, F5WritesTheSamplesThatTheStateHolds) {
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
        const ideal_gas_t g = IdealGas(run.samples.back(), side);
        EXPECT_EQ(std::strtod(last[4 + 12 * side].c_str(), nullptr), g.meanEnergy);
        EXPECT_EQ(std::strtod(last[6 + 12 * side].c_str(), nullptr), g.ratio);
        EXPECT_GT(g.ratio, 0.5);
    }
}

TEST(E2eExport, AFailedWriteSaysWhyAndLosesNothing) {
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
TEST(E2eExport, F5AfterTheWorkingFolderIsRemovedSaysSo) {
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
    long long samples = 0;
    RunWatched({50, [&](const loop_state_t& s) { samples = SampleCount(s.lesson->samples); }});
    const std::vector<kit::headless::message_t> boxes = kit::headless::MessageBoxes();
    kit::headless::End();
    ASSERT_EQ(chdir(previous), 0);

    EXPECT_EQ(samples, 2);  // frames 0 and 30
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
        EXPECT_EQ(box.text,
                  Utf8(u8"Не удалось записать отсчёты: рабочая папка программы ") + folder.path +
                      Utf8(u8" удалена (") + std::strerror(ENOENT) +
                      Utf8(u8"). Отсчёты не потеряны: программа хранит их в памяти до конца работы."));
}

// Two presses of F5 within a second write two files: the second never
// replaces the first, and takes its name with -2 (or one of a later second).
TEST(E2eExport, TwoExportsInOneSecondKeepBothFiles) {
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

}  // namespace
