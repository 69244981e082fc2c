// The program's two languages: which one the environment asks for, and the
// English table free of Cyrillic letters, text by text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "view/texts.h"

namespace {

TEST(Language, EnvironmentChoosesByTheFirstVariableSet) {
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

TEST(Language, EnglishHasNoCyrillicAndEachTextHasItsRussianTwin) {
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

}  // namespace
