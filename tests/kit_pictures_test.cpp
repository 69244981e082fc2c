// The kit's reader of pictures: the pixels of every kind of bitmap it reads,
// the refusal of spoiled bitmaps and of paths that are not regular files, each
// with its reason, and the program going on when its picture is such a path,
// its box saying why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bitmap_files.h"
#include "program_run.h"
#include "utf8.h"

namespace {

namespace fs = std::filesystem;
using bitmap_files::bytes_t;
using bitmap_files::Make;

// A fresh folder of this test run.
fs::path Folder(const std::string& name) {
    fs::path folder = fs::path(::testing::TempDir()) / ("gas_pictures_" + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Write(const fs::path& folder, const std::string& name, const bytes_t& bytes) {
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path.string();
}

TEST(KitPictures, EachKindOfBitmapKeepsItsPixels) {
    const bytes_t rows24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    const bytes_t rows32 = {1, 2, 3, 0x40, 4, 5, 6, 0x80};
    const std::array<std::uint32_t, 4> abgr = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    const std::array<std::uint32_t, 4> rgba = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    const std::array<std::uint32_t, 4> bgrx = {0x0000FF00, 0x00FF0000, 0xFF000000, 0};
    struct {
        const char* what;
        bytes_t file;
        std::vector<std::uint32_t> pixels;  // top row first
    } cases[] = {
        {"24 bits, bottom row first",
         Make({.width = 3, .height = 2}, rows24),
         {0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110, 0xFF030201, 0xFF060504, 0xFF090807}},
        {"24 bits, top row first",
         Make({.width = 3, .height = -2}, rows24),
         {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110}},
        {"32 bits: alpha as it is, premultiplied or not",
         Make({.width = 2, .height = 2, .bits = 32},
              {0x10, 0x20, 0x30, 0x80, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 0xFF}),
         {0x04030201, 0xFF070605, 0x80302010, 0x00000000}},
        {"32 bits, no alpha anywhere: opaque",
         Make({.width = 2, .height = 1, .bits = 32}, {1, 2, 3, 0, 4, 5, 6, 0}),
         {0xFF030201, 0xFF060504}},
        {"masks after a plain header: no alpha",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 40}, rows32),
         {0xFF030201, 0xFF060504}},
        {"masks with alpha, the kit's order",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 124}, rows32),
         {0x40030201, 0x80060504}},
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
            EXPECT_EQ(picture->store.size(), static_cast<std::size_t>(picture->width) * picture->height);
            loaded++;
            txDeleteDC(picture);
        }
    }
    EXPECT_GT(cases.size(), 400u);
    EXPECT_EQ(loaded, 12);

    // Each path that is no picture: the reason the program is given, and one
    // line on standard error that names the path.
    struct path_case {
        std::string what;
        fs::path path;
        tx_load_failure why;
    };
    const std::string good = Write(folder, "good.bmp", Make({}));
    fs::create_directory(folder / "directory.bmp");
    ASSERT_EQ(mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero.bmp");
    fs::create_directory_symlink(folder / "directory.bmp", folder / "to_directory.bmp");
    fs::create_symlink("loop_b.bmp", folder / "loop_a.bmp");
    fs::create_symlink("loop_a.bmp", folder / "loop_b.bmp");
    // A sound header before more bytes than the largest picture's file: refused before any pixel is read.
    const std::string huge =
        Write(folder, "huge.bmp", Make({.width = 8192, .height = 8192, .bits = 32}, {0}));
    ASSERT_EQ(truncate(huge.c_str(), 4LL * 8192 * 8192 + (2 << 20)), 0);
    const std::string wide =
        Write(folder, "wide.bmp", Make({.width = 8193, .height = 1}, bytes_t(3 * 8193 + 1)));
    fs::create_symlink(good, folder / "to_good.bmp");
    const path_case paths[] = {
        {"a directory", folder / "directory.bmp", tx_load_failure::not_a_file},
        {"a named pipe nobody writes to", folder / "pipe.bmp", tx_load_failure::not_a_file},
        {"/dev/zero", "/dev/zero", tx_load_failure::not_a_file},
        {"a link to /dev/zero", folder / "zero.bmp", tx_load_failure::not_a_file},
        {"a link to a directory", folder / "to_directory.bmp", tx_load_failure::not_a_file},
        {"a loop of symbolic links", folder / "loop_a.bmp", tx_load_failure::link_loop},
        {"no such file", folder / "missing.bmp", tx_load_failure::missing},
        {"no such folder", folder / "missing" / "x.bmp", tx_load_failure::missing},
        {"a file larger than the largest picture", huge, tx_load_failure::too_large},
        {"a picture wider than the largest", wide, tx_load_failure::too_large},
        {"a file that is no bitmap", Write(folder, "text.bmp", bytes_t(100, 'x')),
         tx_load_failure::not_a_bitmap},
        {"a link to a sound file", folder / "to_good.bmp", tx_load_failure::none},
    };
    for (const path_case& c : paths) {
        ::testing::internal::CaptureStderr();
        HDC picture = txLoadImage(c.path.c_str());
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(picture != nullptr, c.why == tx_load_failure::none) << c.what;
        EXPECT_EQ(txLoadImageFailure(), c.why) << c.what;
        if (picture) {
            txDeleteDC(picture);
            EXPECT_EQ(said, "") << c.what;
            continue;
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        EXPECT_NE(said.find(c.path.string()), std::string::npos) << c.what << ": " << said;
    }
    kit::ForgetReleasedPictures();
    fs::remove_all(folder);
}

// A background that cannot be used is reported in the program's box, with the
// reason on a line of its own, whatever the reason; the program goes on.
TEST(Program, ABackgroundThatCannotBeUsedIsReportedWithItsReasonAndTheProgramGoesOn) {
    const fs::path folder = Folder("program");
    const fs::path background = folder / "Pictures" / "background.bmp";
    struct {
        const char* what;
        std::function<void()> make;
        const char8_t* reason;
    } cases[] = {
        {"missing", [] {}, u8"файл не найден"},
        {"a directory", [&] { fs::create_directories(background); },
         u8"это не обычный файл, а папка, устройство или канал"},
        {"a device", [&] { fs::create_symlink("/dev/zero", background); },
         u8"это не обычный файл, а папка, устройство или канал"},
        {"a loop of links", [&] { fs::create_symlink("background.bmp", background); },
         u8"символьные ссылки на пути к файлу образуют петлю"},
        {"too large",
         [&] {
             Write(folder / "Pictures", "background.bmp", Make({.width = 9000, .height = 2}, bytes_t(54000)));
         },
         u8"файл или картинка в нём больше допустимого размера"},
        {"cut off",
         [&] {
             Write(folder / "Pictures", "background.bmp", Make({.width = 90, .height = 20}, bytes_t(100)));
         },
         u8"файл обрезан: в нём меньше точек картинки, чем сказано в заголовке"},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder / "Pictures");
        fs::create_directories(folder / "Pictures");
        fs::copy_file(GAS_BUILD_DIR "/Pictures/r.bmp", folder / "Pictures" / "r.bmp");
        c.make();
        program_run run = RunProgram("3:Escape", folder.string());
        ASSERT_EQ(run.boxes.size(), 1u) << c.what;
        EXPECT_EQ(run.boxes[0].text,
                  Utf8(u8"Системная ошибка (фон не найден). Приносим извинения за внезапное "
                       u8"завершение программы\nPictures\\background.bmp: ") +
                      Utf8(c.reason) + ".")
            << c.what;
        EXPECT_EQ(run.frames, 3) << c.what;
        ASSERT_EQ(run.released.size(), 1u) << c.what;
        EXPECT_EQ(run.released[0], "Pictures/r.bmp") << c.what;
        kit::ForgetReleasedPictures();
    }
    fs::remove_all(folder);
}

}  // namespace
