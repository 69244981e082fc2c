// Files written whole or not at all (kit/whole_file.h): what each kind of
// target ends as, that nothing but the file is left in its folder, and that a
// new file never takes the name of one that is there. A full or read-only file
// system is tried on real mounts by tests/write_faults.sh.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/whole_file.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder of its own for each test.
struct folder_t {
    std::string path;
    folder_t() {
        char name[] = "/tmp/gas-whole-file-XXXXXX";
        path = mkdtemp(name);
    }
    ~folder_t() { fs::remove_all(path); }
    // Every name in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(KitWholeFile, EachKindOfTargetEndsAsItShould) {
    folder_t folder;
    Put(folder / "old.txt", "the old text, longer than the new one");
    chmod((folder / "old.txt").c_str(), 0640);
    Put(folder / "linked.txt", "linked");
    fs::create_symlink("linked.txt", folder / "link.txt");
    fs::create_directory(folder / "sub");
    struct {
        const char* what;
        std::string path;
        int error;                       // what WriteWholeFile says
        std::string shows;               // what `path` holds after, where it is a file
        std::vector<std::string> names;  // what the folder holds after
    } cases[] = {
        {"a new file", folder / "new.txt", 0, "new", {"link.txt", "linked.txt", "new.txt", "old.txt", "sub"}},
        {"a file that is there",
         folder / "old.txt",
         0,
         "new",
         {"link.txt", "linked.txt", "new.txt", "old.txt", "sub"}},
        {"a symbolic link: the file it names",
         folder / "link.txt",
         0,
         "new",
         {"link.txt", "linked.txt", "new.txt", "old.txt", "sub"}},
        {"a folder", folder / "sub", EISDIR, "", {"link.txt", "linked.txt", "new.txt", "old.txt", "sub"}},
        {"a missing folder",
         folder / "missing/new.txt",
         ENOENT,
         "",
         {"link.txt", "linked.txt", "new.txt", "old.txt", "sub"}},
        {"no name", "", ENOENT, "", {"link.txt", "linked.txt", "new.txt", "old.txt", "sub"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::WriteWholeFile(c.path, "new"), c.error) << c.what;
        if (!c.error) {
            EXPECT_EQ(Read(c.path), c.shows) << c.what;
        }
        EXPECT_EQ(folder.Names(), c.names) << c.what << ": no temporary file is left";
    }
    struct stat info {};
    ASSERT_EQ(lstat((folder / "old.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
    ASSERT_EQ(lstat((folder / "link.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    EXPECT_EQ(Read(folder / "linked.txt"), "new");
}

// A device is written in place, never replaced by a file: /dev/null takes
// everything, /dev/full nothing (a full disk), and both stay devices.
TEST(KitWholeFile, DevicesAreWrittenInPlace) {
    struct {
        const char* path;
        int error;
    } cases[] = {{"/dev/null", 0}, {"/dev/full", ENOSPC}};
    for (const auto& c : cases) {
        EXPECT_EQ(kit::WriteWholeFile(c.path, std::string(100000, 'x')), c.error) << c.path;
        struct stat info {};
        ASSERT_EQ(lstat(c.path, &info), 0) << c.path;
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << c.path << " is no longer a device";
    }
}

TEST(KitWholeFile, NewFilesNeverTakeANameThatIsThere) {
    folder_t folder;
    Put(folder / "gas-1.csv", "kept");
    const std::string stem = folder / "gas-1";
    std::string chosen;
    // Each export of one second gets a name of its own; the file that was there stays.
    const std::vector<std::string> expected = {folder / "gas-1-2.csv", folder / "gas-1-3.csv"};
    for (std::size_t i = 0; i < expected.size(); i++) {
        ASSERT_EQ(kit::WriteNewFile(stem, ".csv", "export " + std::to_string(i), {}, &chosen), 0);
        EXPECT_EQ(chosen, expected[i]);
        EXPECT_EQ(Read(chosen), "export " + std::to_string(i));
    }
    EXPECT_EQ(Read(folder / "gas-1.csv"), "kept");
    // Names handed over before (gone from the folder) are not used again.
    fs::remove(folder / "gas-1-3.csv");
    ASSERT_EQ(kit::WriteNewFile(stem, ".csv", "after", {folder / "gas-1-3.csv"}, &chosen), 0);
    EXPECT_EQ(chosen, folder / "gas-1-4.csv");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"gas-1-2.csv", "gas-1-4.csv", "gas-1.csv"}));
    // Where nothing can be made, nothing is left and the reason is told.
    EXPECT_EQ(kit::WriteNewFile(folder / "missing/gas-1", ".csv", "lost", {}, &chosen), ENOENT);
    EXPECT_EQ(folder.Names().size(), 3u);
}

}  // namespace
