// Making balls: radius, place, speed and colour from chosen draws, the
// compartment chosen by O, L and the mouse, the colour helpers, and the
// change of the population by the arrow keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "kit/core/internal.h"  // Required for: kit::SetKeyDown, kit::SetMouse, kit::ResetInput
#include "sim/balls.h"
#include "sim/random.h"

namespace {

// The draws a test chooses, handed out in order; past the end, 0.
std::vector<int> script;
std::size_t drawn = 0;

int Scripted() {
    int k = drawn < script.size() ? script[drawn] : 0;
    drawn++;
    return k;
}

// Varied draws for tests that only count them.
int Counted() {
    drawn++;
    return static_cast<int>((drawn * 7919) % 32768);
}

class SimBalls : public ::testing::Test {
protected:
    void SetUp() override {
        kit::ResetInput();
        script.clear();
        drawn = 0;
        SetRandSource(&Scripted);
    }
    void TearDown() override {
        SetRandSource(nullptr);
        kit::ResetInput();
    }
};

partition_t PartitionAt(double yc) {
    return {{{23, yc - 25}, {673, yc + 25}}, yc, 0};
}

// A record full of values that PutBall must overwrite.
ball_t Stale() {
    ball_t ball;
    ball.pos = {-1, -1};
    ball.v = {-1, -1};
    ball.color = 0xABCDEF;
    ball.r = -1;
    ball.m = -1;
    ball.side = true;
    return ball;
}

TEST_F(SimBalls, DefaultBallIsWhiteAndEmpty) {
    ball_t ball;
    EXPECT_EQ(ball.pos.x, 0);
    EXPECT_EQ(ball.pos.y, 0);
    EXPECT_EQ(ball.v.x, 0);
    EXPECT_EQ(ball.v.y, 0);
    EXPECT_EQ(ball.color, 0xFFFFFFu);
    EXPECT_EQ(ball.r, 0);
    EXPECT_EQ(ball.m, 0);
    EXPECT_FALSE(ball.side);
}

struct put_case {
    const char* name;
    std::vector<int> draws;  // k1..k6, then red, green, blue
    int r;
    xy_t pos;
    xy_t v;
    COLORREF color;
    double m;
    bool side;
};

// clang-format off
const put_case putCases[] = {
    {"all draws 0", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 5, {30, 147}, {-3, -0.0}, 0, 78.5398163375, false},
    {"all draws 32767",
     {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767},
     10, {661, 881}, {4, 0}, 0xFFFFFF, 314.15926535, true},
    {"a ball of radius 6", {6554, 0, 32767, 3, 32767, 0, 0x1FF, 0, 0},
     6, {665, 148}, {-4, 0}, 0xFF, 3.1415926535 * 36, false},
};
// clang-format on

TEST_F(SimBalls, PutBallFromChosenDraws) {
    for (const put_case& c : putCases) {
        SCOPED_TRACE(c.name);
        script = c.draws;
        drawn = 0;
        ball_t ball = Stale();
        PutBall(&ball, PartitionAt(516));
        EXPECT_EQ(drawn, 9u);
        EXPECT_EQ(ball.r, c.r);
        EXPECT_EQ(ball.pos.x, c.pos.x);
        EXPECT_EQ(ball.pos.y, c.pos.y);
        EXPECT_EQ(ball.v.x, c.v.x);
        EXPECT_EQ(ball.v.y, c.v.y);
        EXPECT_EQ(std::signbit(ball.v.y), std::signbit(c.v.y));
        EXPECT_EQ(ball.color, c.color);
        EXPECT_DOUBLE_EQ(ball.m, c.m);
        EXPECT_EQ(ball.side, c.side);
    }
}

TEST_F(SimBalls, PutBallWithOHeld) {
    kit::SetKeyDown('O', true);
    script = {16384, 32767, 0, 1, 0, 16384, 0x12, 0x34, 0x56};
    ball_t ball = Stale();
    PutBall(&ball, PartitionAt(516));
    EXPECT_EQ(ball.r, 7);
    EXPECT_EQ(ball.pos.x, 32);
    EXPECT_EQ(ball.pos.y, 507);
    // v.x = 3 / 32767 and v.y = sqrt(9 - v.x^2), just under 3.
    EXPECT_NEAR(ball.v.x, 3 / 32767.0, 1e-15);
    EXPECT_NEAR(ball.v.y, 3 - 1.5 / (32767.0 * 32767.0), 1e-14);
    EXPECT_NEAR(std::hypot(ball.v.x, ball.v.y), 3.0, 1e-15);
    EXPECT_EQ(ball.color, 0x563412u);
    EXPECT_DOUBLE_EQ(ball.m, 153.9380400215);
    EXPECT_FALSE(ball.side);
}

// The radius is 5 + floor(5 k1 / 32767) for every draw; only 32767 gives 10.
TEST_F(SimBalls, RadiusForEveryFirstDraw) {
    for (int k1 = 0; k1 <= 32767; k1++) {
        script = {k1};
        drawn = 0;
        ball_t ball;
        PutBall(&ball, PartitionAt(516));
        ASSERT_EQ(ball.r, 5 + 5 * k1 / 32767) << "k1 = " << k1;
    }
}

// The speed is 3 + k5 / 32767 whatever the direction; k4 odd sends the ball down.
TEST_F(SimBalls, SpeedAndDirection) {
    const int k5s[] = {0, 1000, 16384, 32767};
    const int k6s[] = {1, 5000, 16383, 30000, 32766};
    for (int k5 : k5s)
        for (int k6 : k6s)
            for (int k4 : {0, 1, 32766, 32767}) {
                script = {0, 0, 0, k4, k5, k6};
                drawn = 0;
                ball_t ball;
                PutBall(&ball, PartitionAt(516));
                double s = 3 + k5 / 32767.0;
                EXPECT_NEAR(std::hypot(ball.v.x, ball.v.y), s, 4e-15);
                EXPECT_EQ(ball.v.y > 0, k4 % 2 == 1);
            }
}

// Where a ball is born, seen through pos.y: draw k2 = 0 puts it at the top of
// its region (2 + r below it), k2 = 32767 at the bottom. r is 5 throughout.
struct region_case {
    const char* name;
    std::initializer_list<int> keys;
    int mouseX;
    int mouseY;
    unsigned buttons;
    double yc;
    int k2;
    double y;
    bool side;
};

// clang-format off
const region_case regionCases[] = {
    {"nothing: the whole vessel, top", {}, 0, 0, 0, 516, 0, 147, false},
    {"nothing: the whole vessel, bottom", {}, 0, 0, 0, 516, 32767, 886, true},
    {"born on the centre line: lower", {}, 0, 0, 0, 886, 32767, 886, true},
    {"O: the upper region", {'O'}, 0, 0, 0, 516, 32767, 509, false},
    {"L: the lower region", {'L'}, 0, 0, 0, 516, 0, 523, true},
    {"O and L: the lower region", {'O', 'L'}, 0, 0, 0, 516, 0, 523, true},
    {"O and L: the lower region, bottom", {'O', 'L'}, 0, 0, 0, 516, 32767, 886, true},
    {"click on the centre row goes below", {}, 300, 516, MK_LBUTTON, 516.5, 0, 523.5, true},
    {"click just above the centre row", {}, 300, 515, MK_LBUTTON, 516.5, 32767, 509.5, false},
    {"click at the top edge", {}, 23, 140, MK_LBUTTON, 516.5, 32767, 509.5, false},
    {"click at the bottom right edge", {}, 673, 893, MK_LBUTTON, 516.5, 0, 523.5, true},
    {"click left of the vessel", {}, 22, 515, MK_LBUTTON, 516.5, 32767, 886, true},
    {"click right of the vessel", {}, 674, 600, MK_LBUTTON, 516.5, 0, 147, false},
    {"click above the vessel", {}, 300, 139, MK_LBUTTON, 516.5, 32767, 886, true},
    {"click below the vessel", {}, 300, 894, MK_LBUTTON, 516.5, 0, 147, false},
    {"right button", {}, 300, 515, MK_RBUTTON, 516.5, 32767, 886, true},
    {"both buttons", {}, 300, 515, MK_LBUTTON | MK_RBUTTON, 516.5, 32767, 886, true},
    {"left button with Shift", {}, 300, 700, MK_LBUTTON | MK_SHIFT, 516.5, 0, 147, false},
    {"left button with Ctrl", {}, 300, 700, MK_LBUTTON | MK_CONTROL, 516.5, 0, 147, false},
    {"L beats a click above", {'L'}, 300, 300, MK_LBUTTON, 516, 0, 523, true},
    {"a click below beats O", {'O'}, 300, 700, MK_LBUTTON, 516, 0, 523, true},
    {"O with a click above", {'O'}, 300, 300, MK_LBUTTON, 516, 32767, 509, false},
};
// clang-format on

TEST_F(SimBalls, PutBallRegion) {
    for (const region_case& c : regionCases) {
        SCOPED_TRACE(c.name);
        kit::ResetInput();
        for (int key : c.keys) kit::SetKeyDown(key, true);
        kit::SetMouse(c.mouseX, c.mouseY, c.buttons);
        script = {0, c.k2};
        drawn = 0;
        ball_t ball;
        PutBall(&ball, PartitionAt(c.yc));
        EXPECT_EQ(ball.pos.y, c.y);
        EXPECT_EQ(ball.side, c.side);
        EXPECT_EQ(ball.pos.x, 30);  // the side walls never change
    }
}

TEST_F(SimBalls, RandColorTakesTheLowByteOfThreeDraws) {
    script = {4660, 22136, 30000};
    EXPECT_EQ(RandColor(), 0x00307834u);
    EXPECT_EQ(drawn, 3u);
}

struct mul_case {
    COLORREF color;
    double factor;
    COLORREF expected;
};

// clang-format off
const mul_case mulCases[] = {
    {0x00FF8040, 0.75, 0x00BF6030},
    {0x00FF8040, 0.25, 0x003F2010},
    {0x00123456, 1, 0x00123456},
    {0x00FFFFFF, 1, 0x00FFFFFF},
    {0x00FFFFFF, 0, 0},
    {0x00010101, 0.999, 0},         // truncated, not rounded
    {0x00C8C8C8, 1.5, 0x002C2C2C},  // 300 wraps to 44
    {0x00000080, 2, 0},             // 256 wraps to 0
    {0x7F123456, 1, 0x00123456},    // the top byte is not a channel
};
// clang-format on

TEST_F(SimBalls, MulColor) {
    for (const mul_case& c : mulCases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.color << " x " << c.factor);
        EXPECT_EQ(MulColor(c.color, c.factor), c.expected);
    }
}

// The arrow keys on a full-sized array; `stats` starts with marks that show
// which slots were written.
struct amount_case {
    const char* name;
    std::initializer_list<int> keys;
    int count;
    int expectedCount;
    int newBalls;  // records filled by PutBall, from the old count on
};

// clang-format off
const amount_case amountCases[] = {
    {"Up and Right from 400", {VK_UP, VK_RIGHT}, 400, 601, 201},
    {"Right alone", {VK_RIGHT}, 400, 600, 200},
    {"Up alone", {VK_UP}, 0, 1, 1},
    {"Right stops at the capacity", {VK_RIGHT}, 9900, 10000, 100},
    {"Up at the capacity", {VK_UP}, 10000, 10000, 0},
    {"Down at 0", {VK_DOWN}, 0, 0, 0},
    {"Down", {VK_DOWN}, 150, 149, 0},
    {"Left at 199", {VK_LEFT}, 199, 199, 0},
    {"Left at 200", {VK_LEFT}, 200, 0, 0},
    {"Left at 250", {VK_LEFT}, 250, 50, 0},
    {"Up and Down", {VK_UP, VK_DOWN}, 400, 400, 1},
    {"Right and Left", {VK_RIGHT, VK_LEFT}, 400, 400, 200},
    {"Right and Left at the capacity", {VK_RIGHT, VK_LEFT}, 10000, 9800, 0},
    {"Down comes before Left", {VK_DOWN, VK_LEFT}, 200, 199, 0},
    {"Down and Left", {VK_DOWN, VK_LEFT}, 400, 199, 0},
};
// clang-format on

TEST_F(SimBalls, ChangeAmountBalls) {
    SetRandSource(&Counted);
    std::vector<ball_t> balls(10000, Stale());
    for (const amount_case& c : amountCases) {
        SCOPED_TRACE(c.name);
        kit::ResetInput();
        for (int key : c.keys) kit::SetKeyDown(key, true);
        std::fill(balls.begin(), balls.end(), Stale());
        double stats[8] = {1, 2, 3, 4, 5, 6, -1, -1};
        int capacity = 10000;
        int count = c.count;
        drawn = 0;

        ChangeAmountBalls(balls.data(), stats, &capacity, &count, PartitionAt(516));

        EXPECT_EQ(count, c.expectedCount);
        EXPECT_EQ(capacity, 10000);
        EXPECT_EQ(drawn, 9u * c.newBalls);
        for (int i = 0; i < 10000; i++) {
            bool filled = i >= c.count && i < c.count + c.newBalls;
            ASSERT_EQ(balls[i].r != -1, filled) << "record " << i;
        }
        int upper = 0;
        for (int i = 0; i < count; i++) upper += balls[i].side ? 0 : 1;
        EXPECT_EQ(stats[6], upper);
        EXPECT_EQ(stats[7], count - upper);
        for (int slot = 0; slot < 6; slot++) EXPECT_EQ(stats[slot], slot + 1);
    }
}

TEST_F(SimBalls, NoArrowKeyChangesNothing) {
    SetRandSource(&Counted);
    kit::SetKeyDown('O', true);
    kit::SetKeyDown(VK_PRIOR, true);
    std::vector<ball_t> balls(10000, Stale());
    double stats[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int capacity = 10000;
    int count = 400;
    ChangeAmountBalls(balls.data(), stats, &capacity, &count, PartitionAt(516));
    EXPECT_EQ(count, 400);
    EXPECT_EQ(drawn, 0u);
    for (int slot = 0; slot < 8; slot++) EXPECT_EQ(stats[slot], slot + 1);
}

// New balls are placed relative to the partition that is passed on, with the
// compartment keys polled for each of them.
TEST_F(SimBalls, NewBallsFollowThePartitionAndL) {
    SetRandSource(&Counted);
    kit::SetKeyDown(VK_RIGHT, true);
    kit::SetKeyDown('L', true);
    std::vector<ball_t> balls(10000, Stale());
    double stats[8] = {};
    int capacity = 10000;
    int count = 0;
    ChangeAmountBalls(balls.data(), stats, &capacity, &count, PartitionAt(300));
    ASSERT_EQ(count, 200);
    for (int i = 0; i < count; i++) {
        ASSERT_TRUE(balls[i].side);
        ASSERT_GE(balls[i].pos.y, 300 + 2 + balls[i].r);
    }
    EXPECT_EQ(stats[6], 0);
    EXPECT_EQ(stats[7], 200);
}

}  // namespace
