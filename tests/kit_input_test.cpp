// The kit's input: mouse presses kept until the program has seen them, and
// keys held and tapped.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "kit/core/internal.h"

namespace {

// Plays a line of steps against the kit's input and checks every query:
//   down X,Y,B   the mouse at X,Y with the MK_ bits B, a button having just gone down
//   move X,Y,B   the mouse at X,Y with the bits B, no button going down
//   ?X,Y,B       txMousePos() answers X,Y and txMouseButtons() answers B
//   shown        txSleep has shown a frame
void Play(const std::string& steps) {
    kit::ResetInput();
    std::istringstream words(steps);
    std::string word;
    int step = 0;
    while (words >> word) {
        step++;
        if (word == "shown") {
            kit::MouseFrameShown();
            continue;
        }
        int x, y;
        unsigned b;
        std::string at;
        if (word == "down" || word == "move") {
            words >> at;
            ASSERT_EQ(std::sscanf(at.c_str(), "%d,%d,%u", &x, &y, &b), 3) << at;
            kit::SetMouse(x, y, b);
            if (word == "down") kit::MousePressed();
            continue;
        }
        ASSERT_EQ(std::sscanf(word.c_str(), "?%d,%d,%u", &x, &y, &b), 3) << word;
        POINT p = txMousePos();
        unsigned buttons = txMouseButtons();
        EXPECT_EQ(p.x, x) << "step " << step << " of: " << steps;
        EXPECT_EQ(p.y, y) << "step " << step << " of: " << steps;
        EXPECT_EQ(buttons, b) << "step " << step << " of: " << steps;
    }
    kit::ResetInput();
}

TEST(KitInput, MousePressesAreKeptUntilAWholeFrameOfQueriesSawThem) {
    struct {
        const char* what;
        const char* steps;
    } cases[] = {
        {"a click before the frame's first query is seen, where it was pressed, by every query of the frame",
         "down 10,20,1 move 50,60,0 ?10,20,1 ?10,20,1 shown ?50,60,0"},
        {"a click after a query of the frame is seen through the next frame",
         "?0,0,0 down 10,20,1 move 50,60,0 ?10,20,1 shown ?10,20,1 ?10,20,1 shown ?50,60,0"},
        {"a click in a frame that asks nothing waits for the next frame",
         "down 10,20,1 move 50,60,0 shown ?10,20,1 shown ?50,60,0"},
        {"nor is it kept longer than two frames", "down 10,20,1 move 50,60,0 shown shown ?50,60,0"},
        {"two clicks in one frame: one frame each, in order",
         "down 1,2,1 move 1,2,0 down 3,4,1 move 3,4,0 ?1,2,1 shown ?3,4,1 shown ?3,4,0"},
        {"a held button answers as the mouse is now, once its press was seen",
         "down 10,20,1 ?10,20,1 shown move 30,40,1 ?30,40,1 move 35,45,1 ?35,45,1 move 35,45,0 ?35,45,0"},
        {"the keys and buttons held with the press come with it",
         "move 5,5,4 down 10,20,5 move 10,20,4 ?10,20,5 shown ?10,20,4"},
        {"a right click is kept too", "down 7,8,2 move 7,8,0 ?7,8,2 shown ?7,8,0"},
        {"moving without a press keeps nothing", "move 10,20,0 move 30,40,0 ?30,40,0 shown ?30,40,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Play(c.steps);
    }
}

TEST(KitInput, MouseAFloodOfPressesIsBounded) {
    kit::ResetInput();
    for (int i = 0; i < 1000; i++) {
        kit::SetMouse(i, i, MK_LBUTTON);
        kit::MousePressed();
        kit::SetMouse(i, i, 0);
    }
    int frames = 0;
    while (txMouseButtons() != 0 && frames < 1000) {
        kit::MouseFrameShown();
        frames++;
    }
    EXPECT_LE(frames, 16) << "presses beyond a few frames' worth are dropped";
    EXPECT_EQ(txMousePos().x, 999) << "then the mouse is where it is now";
    kit::ResetInput();
}

TEST(KitInput, HeldAndTappedKeys) {
    kit::ResetInput();
    EXPECT_EQ(GetAsyncKeyState(VK_F1), 0);
    kit::SetKeyDown(VK_F1, true);
    EXPECT_NE(GetAsyncKeyState(VK_F1), 0);
    EXPECT_NE(GetAsyncKeyState(VK_F1), 0) << "a held key answers at every query";
    kit::SetKeyDown(VK_F1, false);
    EXPECT_EQ(GetAsyncKeyState(VK_F1), 0);
    // A tap between two queries is answered once.
    kit::SetKeyDown('Z', true);
    kit::SetKeyDown('Z', false);
    EXPECT_NE(GetAsyncKeyState('Z'), 0);
    EXPECT_EQ(GetAsyncKeyState('Z'), 0);
    kit::SetKeyDown(VK_RCONTROL, true);
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL), 0) << "either Ctrl is Ctrl";
    kit::ResetInput();
}

}  // namespace
