// The console help, made from the controls' table in each language.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/controls.h"
#include "app/help.h"
#include "help_text.h"
#include "utf8.h"

namespace {

TEST(AppHelp, IsTheProgramsOwnInRussian) {
    language_t russian = kEnglish;
    ASSERT_TRUE(ReadLanguage("ru", &russian));
    const std::string& help = HelpText(russian);
    EXPECT_EQ(help, kHelpUtf8);
    // Its first 19 lines are the program's first help, 455 characters with their line feeds.
    std::size_t end = 0;
    for (int line = 0; line < 19; line++) end = help.find('\n', end) + 1;
    EXPECT_EQ(Characters(help.substr(0, end)), 455u);
}

// Each language's help names every key of the controls' table, F1 among
// them, each as a word of its own (the F1 in F11 is not F1); the arrows are
// named as arrows, Space and the period by their words, Shift with the keys it changes.
TEST(AppHelp, EveryLanguageNamesEveryKey) {
    const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (language_t language = 0; language < LanguageCount(); language++) {
        const std::string& help = HelpText(language);
        for (const control_t& c : kControls) {
            const std::string key = c.name;
            if (key == "Up" || key == "Down" || key == "Left" || key == "Right" || key == "Space" ||
                key == "Period" || key == "Shift")
                continue;
            bool named = false;
            for (size_t at = help.find(key); at != std::string::npos && !named; at = help.find(key, at + 1)) {
                const size_t after = at + key.size();
                named = (at == 0 || !letter(help[at - 1])) && (after == help.size() || !letter(help[after]));
            }
            EXPECT_TRUE(named) << key << " in the " << LanguageName(language) << " help";
        }
    }
}

}  // namespace
