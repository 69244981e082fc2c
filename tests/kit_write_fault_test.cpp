// Which file a failed whole-file write names: the temporary file beside the
// target when that is what could not be made or written, else the target.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "kit/whole_file.h"

namespace {

TEST(KitWriteFault, NamesTheFileThatFailed) {
    const std::string missing = ::testing::TempDir() + "/no-such-folder/state.json";
    const struct {
        std::string path;
        int error;
        bool temporary;
        std::string begins;  // the start of the failed file's path
    } cases[] = {
        // /proc/version is a regular file, but /proc takes no new file beside it.
        {"/proc/version", ENOENT, true, "/proc/.version."},
        {missing, ENOENT, true, ::testing::TempDir() + "/no-such-folder/.state.json."},
        // A device is written in place: it is what failed.
        {"/dev/full", ENOSPC, false, "/dev/full"},
    };
    for (const auto& c : cases) {
        kit::write_fault fault;
        EXPECT_EQ(kit::WriteWholeFile(c.path, "bytes", &fault), c.error) << c.path;
        EXPECT_EQ(fault.temporary, c.temporary) << c.path;
        EXPECT_EQ(fault.path.compare(0, c.begins.size(), c.begins), 0) << c.path << ": " << fault.path;
        if (c.temporary) {
            EXPECT_EQ(fault.path.substr(fault.path.size() - 5), ".part") << fault.path;
        }
    }
    // A write that works leaves the fault as it was.
    kit::write_fault untouched{"before", false};
    const std::string good = ::testing::TempDir() + "/write_fault_good.txt";
    EXPECT_EQ(kit::WriteWholeFile(good, "bytes", &untouched), 0);
    EXPECT_EQ(untouched.path, "before");
    std::remove(good.c_str());
}

}  // namespace
