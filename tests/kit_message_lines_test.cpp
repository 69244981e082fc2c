// A message box's text broken into lines that fit the display: at blanks,
// a word too long for a line between its characters, UTF-8 counted by
// characters, the text's own line breaks kept.
#include <gtest/gtest.h>

#include <string>

#include "kit/backends/window/message_lines.h"
#include "utf8.h"

namespace {

TEST(KitMessageLines, BreaksAtBlanksWithinTheColumns) {
    const struct {
        const char* what;
        std::string text;
        int columns;
        std::string lines;
    } cases[] = {
        {"short enough", "one two three", 20, "one two three"},
        {"at the last blank in reach", "one two three four", 9, "one two\nthree\nfour"},
        {"a blank just past the reach", "abcd efgh", 4, "abcd\nefgh"},
        {"blanks where it breaks go", "one    two", 5, "one\ntwo"},
        {"a word longer than a line", "see /a/very/long/path/to/a/file.csv now", 10,
         "see\n/a/very/lo\nng/path/to\n/a/file.cs\nv now"},
        {"its own line breaks stay", "first line\nsecond line here", 11, "first line\nsecond line\nhere"},
        {"an empty line stays", "a\n\nb", 5, "a\n\nb"},
        {"characters, not bytes", Utf8(u8"Отсчёты не потеряны: программа"), 20,
         Utf8(u8"Отсчёты не потеряны:\nпрограмма")},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::MessageLines(c.text, c.columns), c.lines) << c.what;
}

// No line holds more than the columns, and nothing but the blanks where lines break is lost.
TEST(KitMessageLines, EveryLineFitsAndNothingIsLost) {
    const std::string text = Utf8(
        u8"Не удалось записать отсчёты: рабочая папка программы /home/teacher/Физика/Уроки/2027 "
        u8"удалена (No such file or directory). Отсчёты не потеряны: программа хранит их в памяти.\n"
        u8"Вторая строка.");
    for (const int columns : {10, 37, 60, 100}) {
        const std::string lines = kit::MessageLines(text, columns);
        std::size_t from = 0;
        while (from <= lines.size()) {
            const std::size_t end = std::min(lines.find('\n', from), lines.size());
            EXPECT_LE(Characters(lines.substr(from, end - from)), static_cast<std::size_t>(columns))
                << columns;
            from = end + 1;
        }
        std::string joined = lines, plain = text;
        std::erase_if(joined, [](char c) { return c == ' ' || c == '\n'; });
        std::erase_if(plain, [](char c) { return c == ' ' || c == '\n'; });
        EXPECT_EQ(joined, plain) << columns;
    }
}

// The box is narrower than the display: a laptop's gets fewer columns than
// the longest line, a large one the longest line and no more.
TEST(KitMessageLines, ColumnsFitTheDisplay) {
    for (const int width : {640, 800, 1024, 1366, 1920, 3840}) {
        const int columns = kit::MessageColumns(width);
        EXPECT_LE(columns * kit::kMessageCharPixels + kit::kMessageBoxFrame, width) << width;
        EXPECT_LE(columns, kit::kMessageColumns) << width;
    }
    EXPECT_EQ(kit::MessageColumns(1920), kit::kMessageColumns);
    EXPECT_EQ(kit::MessageColumns(0), kit::kMessageColumns);
}

}  // namespace
