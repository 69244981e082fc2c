// The lesson's file names for the samples it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/lesson.h"

namespace {

TEST(AppLesson, CsvFileNames) {
    const char* zone = std::getenv("TZ");
    // Copied before setenv, which may overwrite the string getenv returned; afterwards zone is
    // only tested for null, so a TZ that was unset ends unset again.
    const std::string saved = zone ? zone : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(CsvFileName(0), "gas-19700101-000000.csv");
    EXPECT_EQ(CsvFileName(1700000000), "gas-20231114-221320.csv");
    if (zone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
