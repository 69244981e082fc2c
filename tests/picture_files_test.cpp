// The kit's reader of pictures: the pixels of every kind of bitmap it reads,
// the refusal of spoiled bitmaps and of paths that are not regular files, and
// the program going on when its picture is such a path.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bitmap_files.h"
#include "program_run.h"
#include "utf8.h"

namespace {

namespace fs = std::filesystem;
using bitmap_files::bytes_t;
using bitmap_files::Make;

// A fresh folder of this test run.
fs::path Folder(const std::string& name) {
    // The process id keeps test programs running at the same time apart. The folder is emptied
    // first because a repeat in the same process would otherwise meet its old links and pipe, and
    // creating them again fails when the name is taken.
    fs::path folder = fs::path(::testing::TempDir()) / ("gas_pictures_" + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The stream is a temporary, so it is flushed and closed before the path is returned and a reader
// sees the whole file. Opening truncates, so a short case written over a longer one keeps no tail
// of it.
std::string Write(const fs::path& folder, const std::string& name, const bytes_t& bytes) {
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path.string();
}

// Expected pixels are 0xAARRGGBB, while the files store blue first: bytes 1, 2, 3 become
// 0xFF030201.
TEST(KitPictures, EachKindOfBitmapKeepsItsPixels) {
    // Three pixels take 9 bytes, so each row is padded with three zeros to 12, a multiple of four.
    // With height 2 the second row, starting 10, 11, 12, is the top one and 0xFF0C0B0A comes
    // first; with height -2 the order is as stored.
    const bytes_t rows24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    const bytes_t rows32 = {1, 2, 3, 0x40, 4, 5, 6, 0x80};
    // Masks are listed red, green, blue, alpha and apply to the little-endian word. The first
    // pixel of rows32 is 0x40030201, so here red is 1, green 2, blue 3 and alpha 0x40, giving
    // 0x40010203.
    const std::array<std::uint32_t, 4> abgr = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    const std::array<std::uint32_t, 4> rgba = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    // A zero alpha mask means opaque: 0x40030201 gives red 2, green 3, blue 0x40, hence
    // 0xFF020340.
    const std::array<std::uint32_t, 4> bgrx = {0x0000FF00, 0x00FF0000, 0xFF000000, 0};
    struct {
        const char* what;
        bytes_t file;
        std::vector<std::uint32_t> pixels;  // top row first
    } cases[] = {
        {"24 bits, bottom row first", Make({.width = 3, .height = 2}, rows24),
         {0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110, 0xFF030201, 0xFF060504, 0xFF090807}},
        {"24 bits, top row first", Make({.width = 3, .height = -2}, rows24),
         {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110}},
        {"32 bits: alpha as it is, premultiplied or not",
         Make({.width = 2, .height = 2, .bits = 32}, {0x10, 0x20, 0x30, 0x80, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 0xFF}),
         {0x04030201, 0xFF070605, 0x80302010, 0x00000000}},
        {"32 bits, no alpha anywhere: opaque", Make({.width = 2, .height = 1, .bits = 32}, {1, 2, 3, 0, 4, 5, 6, 0}),
         {0xFF030201, 0xFF060504}},
        {"masks after a plain header: no alpha",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 40}, rows32), {0xFF030201, 0xFF060504}},
        {"masks with alpha, the kit's order",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 124}, rows32), {0x40030201, 0x80060504}},
        {"masks with alpha, red lowest",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 108, .masks = abgr}, rows32),
         {0x40010203, 0x80040506}},
        {"masks with alpha lowest",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 56, .masks = rgba}, rows32),
         {0x01400302, 0x04800605}},
        {"masks without alpha, blue highest",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 52, .masks = bgrx}, rows32),
         {0xFF020340, 0xFF050680}},
    };
    const fs::path folder = Folder("kinds");
    int n = 0;
    for (const auto& c : cases) {
        HDC picture = txLoadImage(Write(folder, std::to_string(n++) + ".bmp", c.file).c_str());
        ASSERT_NE(picture, nullptr) << c.what;
        EXPECT_EQ(picture->store, c.pixels) << c.what;
        // For the top-first case this also demands a positive height: 3 by -2 would give -6, not
        // 6.
        EXPECT_EQ(picture->width * picture->height, static_cast<int>(c.pixels.size())) << c.what;
        EXPECT_TRUE(txDeleteDC(picture));
    }
}

// Every refusal is a null picture; nothing blocks, grows without end or crashes.
TEST(KitPictures, SpoiledBitmapsAndPathsThatAreNoFilesAreRefused) {
    const fs::path folder = Folder("spoiled");
    std::vector<bitmap_files::case_t> cases = bitmap_files::Cases();
    // One path for every case: the kit reports each kind of fault once per path.
    int loaded = 0;
    for (const auto& c : cases) {
        HDC picture = txLoadImage(Write(folder, "case.bmp", c.bytes).c_str());
        EXPECT_EQ(picture != nullptr, c.loads) << c.what;
        if (picture) {
            // The cast widens the width first, so the product is not computed in int.
            EXPECT_EQ(picture->store.size(), static_cast<std::size_t>(picture->width) * picture->height);
            loaded++;
            txDeleteDC(picture);
        }
    }
    EXPECT_GT(cases.size(), 400u);
    // The exact total is tied to Cases(): adding or removing a case that loads means changing this
    // number too.
    EXPECT_EQ(loaded, 12);

    // The two vectors run in parallel by index, so each path needs its entry in both. Nothing is
    // loaded until the loop below, when every file and link is in place.
    std::vector<std::pair<std::string, std::string>> paths;  // what, path
    std::vector<bool> loads;
    auto refused = [&](const std::string& what, const fs::path& path) {
        paths.emplace_back(what, path.string());
        loads.push_back(false);
    };
    const std::string good = Write(folder, "good.bmp", Make({}));
    fs::create_directory(folder / "directory.bmp");
    refused("a directory", folder / "directory.bmp");
    // Opening a pipe for plain reading waits for a writer, so a reader that did not check the kind
    // of file would hang here. The assertion matters because an absent pipe would be refused as a
    // missing file.
    ASSERT_EQ(mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
    refused("a named pipe nobody writes to", folder / "pipe.bmp");
    refused("/dev/zero", "/dev/zero");
    // A link must be judged by what it leads to; the link to a sound file below shows that links
    // as such are accepted.
    fs::create_symlink("/dev/zero", folder / "zero.bmp");
    refused("a link to /dev/zero", folder / "zero.bmp");
    fs::create_directory_symlink(folder / "directory.bmp", folder / "to_directory.bmp");
    refused("a link to a directory", folder / "to_directory.bmp");
    refused("no such file", folder / "missing.bmp");
    // A sound header before more bytes than the largest picture's file: refused before any pixel is read.
    const std::string huge = Write(folder, "huge.bmp", Make({.width = 8192, .height = 8192, .bits = 32}, {0}));
    // Extends the file to 268435456 + 2097152 bytes; the added part reads as zeros and normally
    // takes no disk space.
    ASSERT_EQ(truncate(huge.c_str(), 4LL * 8192 * 8192 + (2 << 20)), 0);
    refused("a file larger than the largest picture", huge);
    fs::create_symlink(good, folder / "to_good.bmp");
    paths.emplace_back("a link to a sound file", (folder / "to_good.bmp").string());
    loads.push_back(true);

    for (std::size_t i = 0; i < paths.size(); i++) {
        HDC picture = txLoadImage(paths[i].second.c_str());
        EXPECT_EQ(picture != nullptr, loads[i]) << paths[i].first;
        if (picture) txDeleteDC(picture);
    }
    // RunProgram copies the kit's list of released pictures, and the next test expects exactly one
    // entry, so pictures deleted here must not linger in it.
    kit::ForgetReleasedPictures();
    // Links are removed without being followed, so /dev/zero is untouched.
    fs::remove_all(folder);
}

// RunProgram makes the folder its working directory, so the program's relative picture paths
// resolve inside it, and changes back before returning, which lets the folder be removed.
TEST(Program, ABackgroundThatIsADirectoryIsReportedAsMissingAndTheProgramGoesOn) {
    const fs::path folder = Folder("program");
    // The last component is made a directory too, so the background's path exists but is no
    // regular file.
    fs::create_directories(folder / "Pictures" / "background.bmp");
    fs::copy_file(GAS_BUILD_DIR "/Pictures/r.bmp", folder / "Pictures" / "r.bmp");
    program_run run = RunProgram("3:Escape", folder.string());
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, Utf8(u8"Системная ошибка (фон не найден). Приносим извинения за внезапное "
                                      u8"завершение программы"));
    // The script's Escape ends the run, not the frame limit, which is a million by default;
    // reaching three frames shows the message box did not stop the program.
    EXPECT_EQ(run.frames, 3);
    ASSERT_EQ(run.released.size(), 1u);
    EXPECT_EQ(run.released[0], "Pictures/r.bmp");
    fs::remove_all(folder);
}

}  // namespace
