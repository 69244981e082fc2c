// The kit's console: what the program prints, in rows that scroll like a
// console window's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/backends/headless/headless.h"
#include "kit/core/backend.h"
#include "kit/core/internal.h"

namespace {

TEST(KitConsole, RowsScrollLikeAConsoleWindow) {
    kit::headless::Begin();
    txCreateWindow(200, 100);
    std::printf("one\ntwo\n");
    kit::BackendConsoleFlush();
    std::vector<std::string> rows = kit::ConsoleVisibleRows();
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], "one");
    EXPECT_EQ(rows[1], "two");
    std::printf("%s", std::string(24, '\n').c_str());
    kit::BackendConsoleFlush();
    rows = kit::ConsoleVisibleRows();
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[23], "");
    kit::headless::End();
}

}  // namespace
