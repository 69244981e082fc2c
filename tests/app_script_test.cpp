// The recorder's scripts: clicks, and the names of the lesson's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script.h"
#include "kit/core/internal.h"

namespace {

TEST(AppScript, ClickItems) {
    std::vector<kit::played_item> script;
    std::string bad;
    // Frames 3 and 4 each get both clicks, in written order; the second item overlaps the first at
    // frame 4 and holds the left button there alone.
    ASSERT_TRUE(ReadScript("3-4:click@5,6+click@7,8+Right 4:left@1,2", &script, &bad)) << bad;
    for (int k : {3, 4}) {
        const kit::played_frame in = kit::PlayedFrame(script, k);
        // A wrong count must stop the test here, because the lines below index clicks[0] and
        // clicks[1].
        ASSERT_EQ(in.clicks.size(), 2u) << k;
        EXPECT_EQ(in.clicks[0].x, 5);
        EXPECT_EQ(in.clicks[1].x, 7);
        EXPECT_EQ(in.clicks[1].y, 8);
    }
    EXPECT_FALSE(kit::PlayedFrame(script, 3).mouse) << "a click leaves no button held";
    EXPECT_TRUE(kit::PlayedFrame(script, 4).mouse);
    // In turn: a letter for y, no y, no @, a misspelt name, a negative x.
    for (const char* wrong : {"1:click@1,x", "1:click@1", "1:click1,2", "1:clik@1,2", "1:click@-7,8"})
        EXPECT_FALSE(ReadScript(wrong, &script, &bad)) << wrong;
}

TEST(AppScript, NamesTheLessonsKeys) {
    std::vector<kit::played_item> script;
    std::string bad;
    ASSERT_TRUE(ReadScript("1:P+Period+F2+F5+F11", &script, &bad)) << bad;
    EXPECT_EQ(kit::PlayedFrame(script, 1).keys, (std::vector<int>{'P', VK_OEM_PERIOD, VK_F2, VK_F5, VK_F11}));
}

}  // namespace
