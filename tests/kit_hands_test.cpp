// The window's hands handed to the program once a frame, and what every frame
// held kept as a script that plays the same frames again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/script.h"
#include "kit/core/internal.h"

namespace {

// Plays a line of steps against the hands and returns the script of what the frames held:
//   +KEY -KEY     a key goes down or up (Up, P, LShift, RShift)
//   at X,Y,B      the mouse now at X,Y with the MK_ buttons B
//   press         a left press at the mouse now
//   play SCRIPT   a script plays from now on (one item)
//   |             a frame is shown, as txSleep shows one
std::string Frames(const std::string& steps) {
    kit::ResetInput();
    std::istringstream words(steps);
    std::string word;
    const auto key = [](const std::string& name) {
        if (name == "LShift") return VK_LSHIFT;
        if (name == "RShift") return VK_RSHIFT;
        if (name == "P") return static_cast<int>('P');
        EXPECT_EQ(name, "Up");
        return VK_UP;
    };
    while (words >> word) {
        if (word == "|") {
            kit::MouseFrameShown();
            kit::PlayedFrameShown();
        } else if (word[0] == '+' || word[0] == '-') {
            kit::HandKey(key(word.substr(1)), word[0] == '+');
        } else if (word == "at") {
            int x, y;
            unsigned b;
            words >> word;
            EXPECT_EQ(std::sscanf(word.c_str(), "%d,%d,%u", &x, &y, &b), 3) << word;
            kit::HandMouse(x, y, b);
        } else if (word == "press") {
            kit::HandLeftPress();
        } else if (word == "play") {
            words >> word;
            std::vector<kit::played_item> items;
            std::string why;
            EXPECT_TRUE(ReadScript(word, &items, &why)) << why;
            kit::PlayInput(std::move(items));
        } else {
            ADD_FAILURE() << "unknown step " << word;
        }
    }
    std::vector<kit::played_item> done;
    EXPECT_TRUE(kit::InputSoFar(&done));
    kit::ResetInput();
    return WriteScript(done);
}

TEST(KitHands, EachFrameHoldsTheHandsAsTheFrameBeginsAndKeepsThem) {
    struct {
        const char* what;
        const char* steps;
        const char* frames;
    } cases[] = {
        {"a tap quicker than a frame holds for the next frame", "+Up -Up | |", "1:Up"},
        {"a key held from frame to frame", "+Up | | -Up | |", "1-2:Up"},
        {"let go and pressed again between two frames: up for a frame, then down for one",
         "+P | -P +P | -P | |", "1:P 3:P"},
        {"either Shift is Shift, its keys named in the table's order", "+RShift +Up | -RShift -Up | |",
         "1:Up+Shift"},
        {"a left press quicker than a frame is a click where it was pressed",
         "at 10,20,1 press at 10,20,0 at 50,50,0 | |", "1:click@10,20"},
        {"a left button held is held where the mouse is as each frame begins",
         "at 10,20,1 press | at 30,40,1 | at 30,40,0 |", "1:click@10,20+left@10,20 2:left@30,40"},
        {"the right button held", "at 5,6,2 | | at 5,6,0 |", "1-2:right@5,6"},
        {"off the canvas no button is held and no press counts",
         "at -1,5,1 press | at 1920,5,2 | at 3,1080,1 |", ""},
        {"the middle button is left out", "at 5,5,16 | |", ""},
        {"while a script plays the hands wait: its taps are forgotten, a key still held counts after its end",
         "play 0-2:Down +Up | -Up +P | | |", "0-2:Down 4:P"},
    };
    for (const auto& c : cases) EXPECT_EQ(Frames(c.steps), c.frames) << c.what;
}

// Every frame's input as a frame merges it, its keys in order and each once.
kit::played_frame Normal(const std::vector<kit::played_item>& items, int k) {
    kit::played_frame in = kit::PlayedFrame(items, k);
    std::sort(in.keys.begin(), in.keys.end());
    in.keys.erase(std::unique(in.keys.begin(), in.keys.end()), in.keys.end());
    if (!in.mouse) in.x = in.y = 0;
    return in;
}

// A script played, kept frame by frame and written again, plays the same
// frames: ranges that overlap, clicks over a range, the pointer moved, both
// buttons, Shift and Ctrl, a key that only the window knows.
TEST(KitHands, WhatWasDoneWrittenAsAScriptPlaysTheSameFrames) {
    const std::string script =
        "0-59:Right 3-5:click@100,200 10-20:PageUp+Shift 15-30:left@500,600 18:right@7,8 25-26:move@9,9 "
        "28-40:Ctrl+H 33:click@1,1+click@2,2+left@3,3 41-41:F5 50-70:Up 55-56:Up+O";
    std::vector<kit::played_item> played;
    std::string why;
    ASSERT_TRUE(ReadScript(script, &played, &why)) << why;
    kit::ResetInput();
    kit::PlayInput(played);
    for (int frame = 1; frame <= 80; frame++) kit::PlayedFrameShown();
    std::vector<kit::played_item> done;
    ASSERT_TRUE(kit::InputSoFar(&done));
    kit::ResetInput();
    const std::string written = WriteScript(done);
    std::vector<kit::played_item> again;
    ASSERT_TRUE(ReadScript(written, &again, &why)) << why << " in " << written;
    for (int k = 0; k <= 80; k++) {
        const kit::played_frame a = Normal(played, k), b = Normal(again, k);
        EXPECT_EQ(a.keys, b.keys) << "frame " << k << " of " << written;
        EXPECT_EQ(a.mouse, b.mouse) << "frame " << k;
        EXPECT_EQ(a.buttons, b.buttons) << "frame " << k;
        EXPECT_EQ(a.x, b.x) << "frame " << k;
        EXPECT_EQ(a.y, b.y) << "frame " << k;
        ASSERT_EQ(a.clicks.size(), b.clicks.size()) << "frame " << k;
        for (std::size_t i = 0; i < a.clicks.size(); i++)
            EXPECT_TRUE(a.clicks[i].x == b.clicks[i].x && a.clicks[i].y == b.clicks[i].y) << "frame " << k;
    }
    // Runs of equal frames are one item each.
    EXPECT_EQ(written.substr(0, 34), "0-2:Right 3-5:Right+click@100,200 ");
}

TEST(KitHands, ThePageKeepsWhatWasDoneItself) {
    kit::ResetInput();
    kit::InputNotKept();
    std::vector<kit::played_item> done;
    EXPECT_FALSE(kit::InputSoFar(&done));
    kit::ResetInput();
    EXPECT_TRUE(kit::InputSoFar(&done));
}

TEST(KitHands, TheLinkEncodesWhatAnAddressCannotHold) {
    EXPECT_EQ(ScriptInLink("0-9:Up+Shift 12:click@3,4"), "0-9:Up+Shift%2012:click@3,4");
    EXPECT_EQ(ScriptInLink("a#b%c/d?e&f"), "a%23b%25c%2Fd%3Fe%26f");
}

}  // namespace
