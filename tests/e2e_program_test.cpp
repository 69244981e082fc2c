// The whole program on the headless backend: start-up, the frame loop's
// ending, the pictures' life, the help text and the close from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/help.h"
#include "program_run.h"
#include "utf8.h"
#include "view/texts.h"

namespace {

const std::string kHelpUtf8 = Utf8(
    u8"Справка\n"
    u8"Клавиши увеличения и уменьшения кол-ва шариков - \n"
    u8"    стрелки\n"
    u8"Клавиши движения перегородки - \n"
    u8"    PageUp, PageDown, Home, End\n"
    u8"Клавиша остановки перегородки - \n"
    u8"    Insert\n"
    u8"Клавиши добавления шариков вверх или вниз - \n"
    u8"    O, L\n"
    u8"Клавиша очищения графика - \n"
    u8"    Delete\n"
    u8"Клавиша остановки очищения экрана - \n"
    u8"    Z\n"
    u8"Клавиша остановки рисования шариков - \n"
    u8"    Пробел\n"
    u8"Клавиша Остановки столкновения шариков - \n"
    u8"    Ctrl\n"
    u8"Клавиша завершения работы - \n"
    u8"    Escape\n"
    u8"Нагрев и охлаждение газа (вверху - O, внизу - L) - H, C\n"
    u8"Пауза, один кадр, анализ, запись отсчётов, окно - P, точка, F2, F5, F11\n"
    u8"Мышь: левая кнопка, нажатая в части сосуда, - туда шарики, H и C (как O, L)\n"
    u8"Эта справка - F1; щелчок по кресту - выход\n");

TEST(Help, TextIsTheProgramsOwn) {
    const char* help = TextsOf(language_t::russian).help;
    EXPECT_EQ(Characters(help), 702u);
    EXPECT_EQ(help, kHelpUtf8);
}

// Each language's help fills the console's window and no more: 23 lines, none
// longer than a row, so that every line stays in view while F1 is held.
TEST(Help, EveryLanguageFitsTheConsole) {
    for (language_t language : {language_t::english, language_t::russian}) {
        const std::string help = TextsOf(language).help;
        int lines = 0;
        size_t longest = 0, start = 0;
        for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1, lines++)
            longest = std::max(longest, Characters(help.substr(start, end - start)));
        EXPECT_EQ(lines, 23);
        EXPECT_EQ(start, help.size()) << "the help ends with a line feed";
        EXPECT_LT(longest, 80u);
    }
}

// Each language's help names every key the program answers, F1 among them,
// each as a word of its own (the F1 in F11 is not F1).
TEST(Help, EveryLanguageNamesEveryKey) {
    const std::string keys[] = {"PageUp", "PageDown", "Home", "End", "Insert", "O",  "L",  "Delete", "Z",
                                "Ctrl",   "Escape",   "H",    "C",   "P",      "F1", "F2", "F5",     "F11"};
    const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (language_t language : {language_t::english, language_t::russian}) {
        const std::string help = TextsOf(language).help;
        for (const std::string& key : keys) {
            bool named = false;
            for (size_t at = help.find(key); at != std::string::npos && !named; at = help.find(key, at + 1)) {
                const size_t after = at + key.size();
                named = (at == 0 || !letter(help[at - 1])) && (after == help.size() || !letter(help[after]));
            }
            EXPECT_TRUE(named) << key << " in the "
                               << (language == language_t::english ? "English" : "Russian") << " help";
        }
    }
}

TEST(Program, EscapeEndsTheLoopAndEachPictureIsReleasedOnce) {
    program_run run = RunProgram("3:Escape");
    EXPECT_EQ(run.frames, 3);
    EXPECT_TRUE(run.boxes.empty());
    ASSERT_EQ(run.released.size(), 2u);
    EXPECT_EQ(run.released[0], "Pictures/background.bmp");
    EXPECT_EQ(run.released[1], "Pictures/r.bmp");
}

TEST(Program, ClickOnTheCrossEndsWithABlackCanvas) {
    program_run run = RunProgram("2:left@1907,12");
    EXPECT_EQ(run.frames, 2);
    bool black = true;
    for (size_t i = 0; i < run.canvas.size(); i += 97) black = black && run.canvas[i] == 0xFF000000u;
    EXPECT_TRUE(black);
    EXPECT_EQ(run.released.size(), 2u);
}

TEST(Program, ClickBesideTheCrossOrWithShiftGoesOn) {
    program_run run = RunProgram("1:left@1894,12 2:Shift+left@1907,12 3:right@1907,12 4:Escape");
    EXPECT_EQ(run.frames, 4);
}

TEST(Program, MissingPicturesAreReportedInOrderAndFramesAreBlack) {
    const std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "gas_no_pictures";
    std::filesystem::create_directories(empty);
    program_run run = RunProgram("3:Escape", empty.string(), {1, 2});
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[0].text, Utf8(u8"Системная ошибка (фон не найден). Приносим извинения за внезапное "
                                      u8"завершение программы\nPictures\\background.bmp: файл не найден."));
    EXPECT_EQ(run.boxes[1].text,
              Utf8(u8"Системная ошибка (картинка баллона не найдена). Приносим извинения "
                   u8"за внезапное завершение программы\nPictures\\r.bmp: файл не найден."));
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

TEST(Program, HelpShowsWhileF1IsHeldAndScrollsAway) {
    // A frame's keys come while the frame before it waits, after its help
    // step: F1 held in frames 2 and 3 is read by the help steps of frames 1
    // and 2, whose text frames 2 and 3 show.
    program_run run = RunProgram("2-3:F1 6:Escape", GAS_BUILD_DIR, {2, 3});
    ASSERT_EQ(run.console.size(), 6u);
    EXPECT_TRUE(Blank(run.console[0]));
    EXPECT_TRUE(Blank(run.console[1]));
    for (int shown : {2, 3}) {
        std::string visible;
        for (const std::string& row : run.console[shown]) visible += row + "\n";
        EXPECT_EQ(visible.substr(0, kHelpUtf8.size() - 4), kHelpUtf8.substr(0, kHelpUtf8.size() - 4))
            << "frame " << shown;
    }
    EXPECT_TRUE(Blank(run.console[4]));
    EXPECT_TRUE(Blank(run.console[5]));
    // The text is drawn over the frame: light pixels where the first row stands.
    int light = 0;
    for (int y = 8; y < 30; y++)
        for (int x = 8; x < 100; x++) light += (run.shown[0][y * 1920 + x] & 0xFF) > 0xC0;
    EXPECT_GT(light, 20);
}

TEST(Program, FramesMadeFromWhatChangedEqualFramesMadeWhole) {
    // Frames copy only the tiles drawn on since the frame before, and the
    // backdrop only the tiles drawn on since it was laid: every kind of drawing
    // the program does, and the keys that change what it draws, against the
    // same run made whole.
    const std::string script =
        "12-14:Z 16:F1 22-25:Space 28:F2 32:P 34:Period 36:P 39:F2 44:Delete 48-50:Ctrl 54:click@300,300 "
        "56:click@300,700 58-60:O 62-64:L 66-68:Home 70-72:Left 74-76:Z 78-90:Right 92-96:Down 98:Escape";
    kit::TrustMarks(false);
    program_run whole = RunProgram(script, GAS_BUILD_DIR, {}, kFramesWithoutEnd, true);
    kit::TrustMarks(true);
    program_run parts = RunProgram(script, GAS_BUILD_DIR, {}, kFramesWithoutEnd, true);
    ASSERT_EQ(whole.hashes.size(), 98u);
    ASSERT_EQ(parts.hashes.size(), whole.hashes.size());
    for (size_t k = 0; k < whole.hashes.size(); k++)
        EXPECT_EQ(parts.hashes[k], whole.hashes[k]) << "frame " << k;
    EXPECT_EQ(parts.canvas, whole.canvas);
}

TEST(ProgramDeathTest, WindowClosedFromOutsideEndsCleanlyWithStatusZero) {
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
