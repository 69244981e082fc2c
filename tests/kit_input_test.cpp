// Mouse presses kept until the program has seen them, and the recorder's
// quick click.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/script.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "program_run.h"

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

TEST(KitMouse, PressesAreKeptUntilAWholeFrameOfQueriesSawThem) {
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

TEST(KitMouse, AFloodOfPressesIsBounded) {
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

TEST(RecorderScript, ClickItems) {
    std::vector<kit::played_item> script;
    std::string bad;
    ASSERT_TRUE(ReadScript("3-4:click@5,6+click@7,8+Right 4:left@1,2", &script, &bad)) << bad;
    for (int k : {3, 4}) {
        const kit::played_frame in = kit::PlayedFrame(script, k);
        ASSERT_EQ(in.clicks.size(), 2u) << k;
        EXPECT_EQ(in.clicks[0].x, 5);
        EXPECT_EQ(in.clicks[1].x, 7);
        EXPECT_EQ(in.clicks[1].y, 8);
    }
    EXPECT_FALSE(kit::PlayedFrame(script, 3).mouse) << "a click leaves no button held";
    EXPECT_TRUE(kit::PlayedFrame(script, 4).mouse);
    for (const char* wrong : {"1:click@1,x", "1:click@1", "1:click1,2", "1:clik@1,2", "1:click@-7,8"})
        EXPECT_FALSE(ReadScript(wrong, &script, &bad)) << wrong;
}

// The recorder's click, through the real frame loop: the frame it is
// delivered before sees it, whichever part of the program asks.
TEST(Program, AClickBetweenFramesIsSeenByTheFrameAfterIt) {
    struct {
        const char* script;
        int frames;  // frames shown when the program ended (or was stopped)
    } ends[] = {
        {"5:click@1907,12", 5},           // on the cross
        {"0:click@1907,12", 0},           // before the first frame
        {"5:click@1894,12 7:Escape", 7},  // beside it
        {"5:Shift+click@1907,12 7:Escape", 7},
    };
    for (const auto& c : ends) EXPECT_EQ(RunProgram(c.script).frames, c.frames) << c.script;

    // In the vessel: the new balls go to the clicked compartment, exactly as
    // with the button held through that frame, and only in that frame.
    program_run held = RunProgram("1:left@300,800+Right 2:Right", GAS_BUILD_DIR, {}, 3);
    program_run clicked = RunProgram("1:click@300,800+Right 2:Right", GAS_BUILD_DIR, {}, 3);
    program_run none = RunProgram("1-2:Right", GAS_BUILD_DIR, {}, 3);
    ASSERT_EQ(clicked.count, 800);
    ASSERT_EQ(held.balls.size(), clicked.balls.size());
    for (size_t i = 0; i < clicked.balls.size(); i++) {
        EXPECT_EQ(clicked.balls[i].pos.x, held.balls[i].pos.x) << i;
        EXPECT_EQ(clicked.balls[i].pos.y, held.balls[i].pos.y) << i;
        EXPECT_EQ(clicked.balls[i].side, held.balls[i].side) << i;
    }
    int lower = 0, lowerWithout = 0;
    for (int i = 400; i < 600; i++) {
        lower += clicked.balls[i].side;
        lowerWithout += none.balls[i].side;
    }
    EXPECT_EQ(lower, 200);
    EXPECT_LT(lowerWithout, 200) << "without the click some new balls go up";
}

}  // namespace
