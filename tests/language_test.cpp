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

// A Windows-1251 letter of the Cyrillic alphabet.
bool Cyrillic(unsigned char c) {
    return c >= 0xC0 || c == 0xA8 || c == 0xB8 || (c >= 0x80 && c <= 0x8F) || (c >= 0xA1 && c <= 0xA3) ||
           c == 0xA5 || c == 0xAA || c == 0xAF || (c >= 0xB2 && c <= 0xB4) || c == 0xBA || c == 0xBC ||
           c == 0xBE || c == 0xBF;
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

TEST(Language, Utf8OfWindows1251) {
    EXPECT_EQ(Utf8FromCp1251("\xCA\xE0\xE4\xF0 \xB8\xA8 \x97 \xAB\xBB \xB7 a"),
              "\xD0\x9A\xD0\xB0\xD0\xB4\xD1\x80 \xD1\x91\xD0\x81 \xE2\x80\x94 \xC2\xAB\xC2\xBB \xC2\xB7 a");
}

}  // namespace
