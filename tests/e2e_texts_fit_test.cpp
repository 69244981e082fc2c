// Every text of the program fits its box in every language: run the program
// through the screens that show texts (the table, the captions, the analysis,
// the pause and its note, the help, F5's note) and ask the kit which texts it
// drew cut.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/help.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "program_run.h"
#include "utf8.h"
#include "view/overlay.h"
#include "view/texts.h"

namespace {

class E2eTextsFit : public ::testing::TestWithParam<int> {};

TEST_P(E2eTextsFit, EveryTextFitsItsBox) {
    const language_t language = GetParam();
    SetLanguage(language);
    kit::TakeCutTexts();
    // Every screen: the analysis, a pause with its mark, the help, a crowd
    // whose counts and energies are long numbers; the lab's instruments, its
    // analysis and P–V diagram, the open partition's mixing, and all of them drawn large.
    RunProgram(
        "0-20:Right 30:F2 40:P 41-42:F1 44:P 50:Delete 52:T 53:W 54:V 60:F3 70:F2 80:Shift+F2 90:F2 100:F3 "
        "110:F3 112:X 113:K 114:F2 120:Shift+F2 130:Escape");
    const std::vector<std::string> cut = kit::TakeCutTexts();
    for (const std::string& text : cut) ADD_FAILURE() << LanguageCode(language) << ": cut: " << text;
    SetLanguage(kEnglish);
}

// F5's note is never cut, in any language, whatever it holds: a long path
// and the samples that were not kept take as many lines as they need, up to
// the room between the vessel and the canvas's bottom.
TEST_P(E2eTextsFit, TheNoteOfAnExportIsNeverCut) {
    SetLanguage(GetParam());
    kit::headless::Begin();
    ASSERT_NE(txCreateWindow(TX_SCREEN_WIDTH, TX_SCREEN_HEIGHT), nullptr);
    kit::TakeCutTexts();
    const std::string folder = "/home/teacher/Physics/Lessons 2027/The second group of the morning/gas";
    for (const bool lost : {false, true}) {
        char note[2048];
        std::snprintf(note, sizeof note, Texts().exported, std::size_t{1000000},
                      (folder + "/gas-20270103-120000-2.csv").c_str());
        std::string text = note;
        if (lost) {
            std::snprintf(note, sizeof note, Texts().samplesNotKept, 29999970, 1234567LL,
                          std::strerror(ENOSPC));
            text.append(". ").append(note);
        }
        SCOPED_TRACE(text);
        DrawNote(text.c_str());
        txSelectFont("Arial", 18, -1, FW_NORMAL);
        EXPECT_LE(txTextHeight(kNoteArea.rb.x - kNoteArea.lt.x, text.c_str(),
                               DT_CENTER | DT_WORDBREAK | DT_KIT_PARAGRAPH),
                  kNoteArea.rb.y - kNoteHighest);
    }
    for (const std::string& text : kit::TakeCutTexts())
        ADD_FAILURE() << LanguageCode(GetParam()) << ": cut: " << text;
    kit::headless::End();
    SetLanguage(kEnglish);
}

// The help fills the console's window and no more: 23 lines of at most 79 characters.
TEST_P(E2eTextsFit, HelpFitsTheConsole) {
    const std::string help = HelpText(GetParam());
    int lines = 0;
    std::size_t longest = 0, start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1, lines++)
        longest = std::max(longest, Characters(help.substr(start, end - start)));
    EXPECT_EQ(lines, 23) << LanguageCode(GetParam());
    EXPECT_EQ(start, help.size()) << "the help ends with a line feed";
    EXPECT_LE(longest, 79u) << LanguageCode(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, E2eTextsFit, ::testing::Range(0, LanguageCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(LanguageCode(info.param));
                         });

}  // namespace
