// The CSV file in the marks of each language's spreadsheets: ';' between
// cells and decimal commas where the decimal mark is a comma, header cells
// quoted where they hold the separator, a quote or a line break.
#include <gtest/gtest.h>

#include <string>

#include "app/lesson.h"
#include "sim/analysis.h"
#include "view/texts.h"

namespace {

TEST(AppCsv, EachLanguageHasItsSpreadsheetsMarks) {
    const struct {
        const char* code;
        char separator, decimal;
    } cases[] = {{"en", ',', '.'}, {"ru", ';', ','}, {"de", ';', ','}, {"es", ';', ','}};
    for (const auto& c : cases) {
        language_t language = kEnglish;
        ASSERT_TRUE(ReadLanguage(c.code, &language)) << c.code;
        EXPECT_EQ(CsvFormatOf(language).separator, c.separator) << c.code;
        EXPECT_EQ(CsvFormatOf(language).decimal, c.decimal) << c.code;
    }
    // The program's names carry the marks of the language in use.
    const language_t was = Language();
    for (language_t language = 0; language < LanguageCount(); language++) {
        SetLanguage(language);
        const csv_names_t names = CsvNames();
        EXPECT_EQ(names.separator, CsvFormatOf(language).separator);
        EXPECT_EQ(names.decimal, CsvFormatOf(language).decimal);
    }
    SetLanguage(was);
}

sample_log_t OneSample() {
    sample_log_t log;
    sample_t s;
    s.frame = 30;
    s.count[0] = 100, s.temperature[0] = 520000, s.pressure[0] = 19500, s.area[0] = 130000;
    s.count[1] = 50, s.temperature[1] = 100000, s.pressure[1] = 9750, s.area[1] = 200000 / 3.0;
    s.energy[0] = 260000.5, s.energy[1] = 50000;
    s.ledger.heat[0] = 10000.25, s.ledger.heat[1] = -0.1, s.ledger.work[1] = 1000.1;
    KeepSample(&log, s);
    return log;
}

TEST(AppCsv, DecimalCommasBetweenSemicolons) {
    csv_names_t names = {
        "frame", {"up", "down"}, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}};
    names.separator = ';';
    names.decimal = ',';
    std::string header =
        "\xEF\xBB\xBF"
        "frame";
    for (const char* side : {"up", "down"})
        for (const char* column : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"})
            header += std::string(";") + side + ": " + column;
    EXPECT_EQ(SamplesCsv(OneSample(), names),
              header +
                  "\r\n30;100;520000;19500;2600;130000;1;260000,5;0;10000,25;0;0;0;"
                  "50;100000;9750;1000;66666,66666666667;1,3333333333333333;50000;0;-0,1;1000,1;0;0\r\n");
}

TEST(AppCsv, HeaderCellsAreQuotedWhereTheyNeedIt) {
    csv_names_t names = {"frame; number",
                         {"up", "down"},
                         {"a,b", "say \"hi\"", "two\nlines", "d", "e", "f", "g", "h", "i", "j", "k", "l"}};
    const struct {
        char separator;
        const char* expected;  // the start of the header, after the byte-order mark
    } cases[] = {
        // A comma needs quotes only where it separates the cells, a semicolon only where it does.
        {';', "\"frame; number\";up: a,b;\"up: say \"\"hi\"\"\";\"up: two\nlines\";up: d;"},
        {',', "frame; number,\"up: a,b\",\"up: say \"\"hi\"\"\",\"up: two\nlines\",up: d,"},
    };
    for (const auto& c : cases) {
        names.separator = c.separator;
        const std::string csv = SamplesCsv(sample_log_t{}, names);
        EXPECT_EQ(csv.substr(3, std::string(c.expected).size()), c.expected) << c.separator;
    }
}

}  // namespace
