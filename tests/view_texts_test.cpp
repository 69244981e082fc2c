// The program's languages: which one the environment asks for, and every
// language's texts, text by text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "utf8.h"
#include "view/texts.h"

namespace {

TEST(ViewTexts, EnvironmentChoosesAsGettextDoes) {
    language_t ru = kEnglish, de = kEnglish;
    ASSERT_TRUE(ReadLanguage("ru", &ru));
    ASSERT_TRUE(ReadLanguage("de", &de));
    const struct {
        const char *language, *all, *messages, *lang;
        language_t expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, kEnglish},
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", ru},
        {nullptr, nullptr, nullptr, "ru", ru},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", kEnglish},
        {nullptr, nullptr, nullptr, "C", kEnglish},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", de},
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", kEnglish},  // a language the program does not have
        {nullptr, "", "", "ru_RU.UTF-8", ru},                  // empty ones are passed over
        {nullptr, nullptr, "en_US.UTF-8", "ru_RU.UTF-8", kEnglish},
        {nullptr, "ru_UA.UTF-8", "en_US.UTF-8", "en_US.UTF-8", ru},
        {nullptr, "C.UTF-8", nullptr, "ru_RU.UTF-8", kEnglish},
        {nullptr, nullptr, nullptr, "r", kEnglish},
        // LANGUAGE: a list, the first the program has wins, unless the locale is C alone.
        {"pt:de:ru", nullptr, nullptr, "en_US.UTF-8", de},
        {"de", nullptr, nullptr, nullptr, de},
        {"de", "C", nullptr, nullptr, kEnglish},
        {"de", nullptr, nullptr, "POSIX", kEnglish},
        {"pt:fr", nullptr, nullptr, "ru_RU.UTF-8", ru},
        {"", nullptr, nullptr, "ru_RU.UTF-8", ru},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
                     << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-"));
        EXPECT_EQ(LanguageFromEnvironment(c.language, c.all, c.messages, c.lang), c.expected);
    }
    language_t read = kEnglish;
    EXPECT_TRUE(ReadLanguage("ru", &read));
    EXPECT_EQ(read, ru);
    EXPECT_TRUE(ReadLanguage("en", &read));
    EXPECT_EQ(read, kEnglish);
    for (const char* bad : {"", "RU", "ru_RU", "pt", "english"})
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

// Every text of every language is there and has the English text's blanks, in
// the same order; English has no Cyrillic letters and Russian, where it has
// words, has them.
TEST(ViewTexts, EveryTextInEveryLanguageWithItsBlanks) {
    const std::vector<const char*> english = AllTexts(TextsOf(kEnglish));
    auto blanks = [](const char* text) {
        std::string b;
        for (const char* c = text; *c; c++)
            if (*c == '%') b += c[1];
        return b;
    };
    for (language_t language = 0; language < LanguageCount(); language++) {
        const std::vector<const char*> texts = AllTexts(TextsOf(language));
        ASSERT_EQ(texts.size(), english.size());
        int cyrillic = 0;
        for (size_t k = 0; k < texts.size(); k++) {
            ASSERT_NE(texts[k], nullptr) << "text " << k;
            EXPECT_GT(std::strlen(texts[k]), 0u) << "text " << k;
            EXPECT_EQ(blanks(texts[k]), blanks(english[k])) << LanguageCode(language) << ": " << texts[k];
            bool has = false;
            for (const char* c = texts[k]; *c; c++) has = has || Cyrillic(static_cast<unsigned char>(*c));
            cyrillic += has;
        }
        if (language == kEnglish) {
            EXPECT_EQ(cyrillic, 0);
        } else if (std::string(LanguageCode(language)) == "ru") {
            // All but the corner's "*", the caption "Windows" and the pressure's symbol "p %s".
            EXPECT_EQ(cyrillic, static_cast<int>(texts.size()) - 3);
        }
    }
}

}  // namespace
