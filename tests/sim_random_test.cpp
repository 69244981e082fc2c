// The program's own random draws.
#include <gtest/gtest.h>

#include "sim/random.h"

namespace {

// A constant source that matches neither 41 nor 18467, so a substituted draw can't be mistaken for
// a built-in one.
int Seven() {
    return 7;
}

class SimRandom : public ::testing::Test {
protected:
    void SetUp() override { SeedRand(1); }
    // The source and the generator's state outlive a test, so both are put back even after a
    // failed assertion.
    void TearDown() override {
        SetRandSource(nullptr);
        SeedRand(1);
    }
};

// The well-known first draws of this generator from state 1.
TEST_F(SimRandom, SeedOneGivesTheKnownSequence) {
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(Rand(), value);
}

TEST_F(SimRandom, DrawsStayWithinFifteenBitsAndReachBothEnds) {
    bool sawZero = false;
    bool sawTop = false;
    // 1 << 20 is 1048576 draws, about 32 for each of the 32768 possible values. The fixed seed
    // makes the outcome repeatable.
    for (int i = 0; i < 1 << 20; i++) {
        int k = Rand();
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 32767);
        sawZero |= k == 0;
        sawTop |= k == 32767;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawTop);
}

TEST_F(SimRandom, ReseedingRepeatsTheSequence) {
    SeedRand(12345);
    // Braced initialisers are evaluated left to right, so the array keeps the draw order.
    int first[3] = {Rand(), Rand(), Rand()};
    SeedRand(12345);
    for (int value : first) EXPECT_EQ(Rand(), value);
}

// A substituted source does not advance the built-in sequence.
TEST_F(SimRandom, SubstituteTakesOverAndNullptrResumesTheSequence) {
    EXPECT_EQ(Rand(), 41);
    SetRandSource(&Seven);
    EXPECT_EQ(Rand(), 7);
    EXPECT_EQ(Rand(), 7);
    SetRandSource(nullptr);
    EXPECT_EQ(Rand(), 18467);
}

}  // namespace
