// The whole program on the headless backend: start-up, the frame loop's
// ending, the pictures' life and the boxes that say what is wrong with them,
// and the close from outside. (A death test keeps the suffix that runs it first.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bitmap_files.h"
#include "program_run.h"
#include "temp_files.h"
#include "utf8.h"

namespace {

namespace fs = std::filesystem;
using bitmap_files::bytes_t;
using bitmap_files::Make;

using temp_files::Folder;
using temp_files::Write;

TEST(E2eProgram, EscapeEndsTheLoopAndEachPictureIsReleasedOnce) {
    program_run run = RunProgram("3:Escape");
    EXPECT_EQ(run.frames, 3);
    EXPECT_TRUE(run.boxes.empty());
    ASSERT_EQ(run.released.size(), 2u);
    EXPECT_EQ(run.released[0], "Pictures/background.bmp");
    EXPECT_EQ(run.released[1], "Pictures/r.bmp");
}

TEST(E2eProgram, ClickOnTheCrossEndsWithABlackCanvas) {
    program_run run = RunProgram("2:left@1907,12");
    EXPECT_EQ(run.frames, 2);
    bool black = true;
    for (size_t i = 0; i < run.canvas.size(); i += 97) black = black && run.canvas[i] == 0xFF000000u;
    EXPECT_TRUE(black);
    EXPECT_EQ(run.released.size(), 2u);
}

TEST(E2eProgram, ClickBesideTheCrossOrWithShiftGoesOn) {
    program_run run = RunProgram("1:left@1894,12 2:Shift+left@1907,12 3:right@1907,12 4:Escape");
    EXPECT_EQ(run.frames, 4);
}

TEST(E2eProgram, MissingPicturesAreReportedInOrderAndFramesAreBlack) {
    const std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "gas_no_pictures";
    std::filesystem::create_directories(empty);
    program_run run = RunProgram("3:Escape", empty.string(), {1, 2});
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(
        run.boxes[0].text,
        Utf8(u8"Системная ошибка (фон не найден). Приносим извинения за внезапное "
             u8"завершение программы\nPictures\\background.bmp: файл не найден. Программа работает дальше "
             u8"без этой картинки."));
    EXPECT_EQ(run.boxes[1].text,
              Utf8(u8"Системная ошибка (картинка баллона не найдена). Приносим извинения "
                   u8"за внезапное завершение программы\nPictures\\r.bmp: файл не найден. Программа работает "
                   u8"дальше без этой картинки."));
    EXPECT_EQ(run.boxes[1].caption, "Windows");
    EXPECT_EQ(run.frames, 3);
    ASSERT_EQ(run.shown.size(), 2u);
    for (const auto& frame : run.shown) {
        // Beside the vessel and below the panels nothing but the backdrop is drawn.
        EXPECT_EQ(frame[1000 * 1920 + 750], 0xFF000000u);
        EXPECT_EQ(frame[1050 * 1920 + 1500], 0xFF000000u);
    }
    EXPECT_TRUE(run.released.empty());
}

// A background that cannot be used is reported in the program's box, with the
// reason on a line of its own, whatever the reason, and that the program goes on
// without it (as it does).
TEST(E2eProgram, ABackgroundThatCannotBeUsedIsReportedWithItsReasonAndTheProgramGoesOn) {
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
        // A bitmap's header without a width or a height: its own reason, as standard error has it.
        {"no width", [&] { Write(folder / "Pictures", "background.bmp", Make({.width = 0, .height = 20})); },
         u8"в заголовке файла у картинки нет ширины или высоты"},
        {"a width below 0",
         [&] {
             Write(folder / "Pictures", "background.bmp", Make({.width = -16, .height = 20}, bytes_t(2000)));
         },
         u8"в заголовке файла у картинки нет ширины или высоты"},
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
                      Utf8(c.reason) + Utf8(u8". Программа работает дальше без этой картинки."))
            << c.what;
        EXPECT_EQ(run.frames, 3) << c.what;
        ASSERT_EQ(run.released.size(), 1u) << c.what;
        EXPECT_EQ(run.released[0], "Pictures/r.bmp") << c.what;
        kit::ForgetReleasedPictures();
    }
    fs::remove_all(folder);
}

TEST(E2eProgramDeathTest, WindowClosedFromOutsideEndsCleanlyWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto closeAtFrameTwo = [] {
        // Runs after the kit's own end of the program, which registers later.
        std::atexit([] {
            std::string names;
            for (const std::string& n : kit::ReleasedPictures()) names += n + ";";
            std::fprintf(stderr, "released %s frames %d\n", names.c_str(), kit::headless::FramesShown());
        });
        kit::headless::Begin();
        kit::headless::CloseAtFrame(2);
        ASSERT_EQ(chdir(GAS_BUILD_DIR), 0);
        RunWatched({kFramesWithoutEnd, nullptr});
        std::fprintf(stderr, "the loop ended\n");
        std::_Exit(3);
    };
    EXPECT_EXIT(closeAtFrameTwo(), ::testing::ExitedWithCode(0),
                "^released Pictures/background.bmp;Pictures/r.bmp; frames 2\n");
}

}  // namespace
