// The program's texts in its two languages: which one the environment asks
// for, the English table free of Cyrillic letters, text by text, and the help
// that each language gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "help_text.h"
#include "utf8.h"
#include "view/texts.h"

namespace {

TEST(ViewTexts, EnvironmentChoosesByTheFirstVariableSet) {
    const struct {
        const char *all, *messages, *lang;
        language_t expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, language_t::english},
        {nullptr, nullptr, "ru_RU.UTF-8", language_t::russian},
        {nullptr, nullptr, "ru", language_t::russian},
        {nullptr, nullptr, "en_GB.UTF-8", language_t::english},
        {nullptr, nullptr, "C", language_t::english},
        {nullptr, nullptr, "de_DE.UTF-8", language_t::english},
        {"", "", "ru_RU.UTF-8", language_t::russian},  // empty ones are passed over
        {nullptr, "en_US.UTF-8", "ru_RU.UTF-8", language_t::english},
        {"ru_UA.UTF-8", "en_US.UTF-8", "en_US.UTF-8", language_t::russian},
        {"C.UTF-8", nullptr, "ru_RU.UTF-8", language_t::english},
        {nullptr, nullptr, "r", language_t::english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-")
                                          << " " << (c.lang ? c.lang : "-"));
        EXPECT_EQ(LanguageFromEnvironment(c.all, c.messages, c.lang), c.expected);
    }
    language_t read = language_t::english;
    EXPECT_TRUE(ReadLanguage("ru", &read));
    EXPECT_EQ(read, language_t::russian);
    for (const char* bad : {"", "RU", "ru_RU", "de", "english"})
        EXPECT_FALSE(ReadLanguage(bad, &read)) << bad;
}

// Every text of a table, in the order of its fields: the table holds nothing but texts.
std::vector<const char*> AllTexts(const texts_t& t) {
    static_assert(sizeof(texts_t) % sizeof(const char*) == 0);
    const auto* first = reinterpret_cast<const char* const*>(&t);
    return {first, first + sizeof(texts_t) / sizeof(const char*)};
}

// The first byte of a Cyrillic letter in UTF-8 (U+0400 to U+04FF).
bool Cyrillic(unsigned char c) {
    return c == 0xD0 || c == 0xD1 || c == 0xD2 || c == 0xD3;
}

TEST(ViewTexts, EnglishHasNoCyrillicAndEachTextHasItsRussianTwin) {
    const std::vector<const char*> english = AllTexts(TextsOf(language_t::english));
    const std::vector<const char*> russian = AllTexts(TextsOf(language_t::russian));
    ASSERT_EQ(english.size(), russian.size());
    int cyrillicInRussian = 0;
    for (size_t k = 0; k < english.size(); k++) {
        ASSERT_NE(english[k], nullptr) << "text " << k;
        ASSERT_NE(russian[k], nullptr) << "text " << k;
        EXPECT_GT(std::strlen(english[k]), 0u) << "text " << k;
        for (const char* c = english[k]; *c; c++)
            EXPECT_FALSE(Cyrillic(static_cast<unsigned char>(*c))) << "text " << k << ": " << english[k];
        bool has = false;
        for (const char* c = russian[k]; *c; c++) has = has || Cyrillic(static_cast<unsigned char>(*c));
        cyrillicInRussian += has;
        // The blanks of a format are the same in both languages.
        std::string e, r;
        for (const char* c = english[k]; *c; c++)
            if (*c == '%') e += c[1];
        for (const char* c = russian[k]; *c; c++)
            if (*c == '%') r += c[1];
        EXPECT_EQ(e, r) << "text " << k << ": " << english[k];
    }
    // All but the corner's "*", the caption "Windows" and the usage line.
    EXPECT_EQ(cyrillicInRussian, static_cast<int>(russian.size()) - 2);
}

TEST(ViewTexts, HelpIsTheProgramsOwn) {
    const char* help = TextsOf(language_t::russian).help;
    EXPECT_EQ(Characters(help), 702u);
    EXPECT_EQ(help, kHelpUtf8);
}

// Each language's help fills the console's window and no more: 23 lines, none
// longer than a row, so that every line stays in view while F1 is held.
TEST(ViewTexts, HelpOfEveryLanguageFitsTheConsole) {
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
TEST(ViewTexts, HelpOfEveryLanguageNamesEveryKey) {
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

}  // namespace
