// A closed vessel that keeps its energy over long runs: minutes of frames of
// the real frame loop (left out of the sanitizers' run for its length).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "program_run.h"
#include "sim/energy.h"

namespace {

// The energy of the live balls and of the partition.
double TotalEnergy(const gas_t& s) {
    return GasEnergy(s.balls, s.count, 0) + GasEnergy(s.balls, s.count, 1) +
           0.5 * 100000 * s.partition.vy * s.partition.vy;
}

// A closed vessel left alone keeps its energy: balls and partition together,
// over minutes of frames, at the default population and in a crowd; and so
// does one whose partition is locked (V), a wall that stands still.
TEST(E2eEnergyLong, ClosedVesselKeepsItsEnergy) {
    struct closed_case {
        const char* script;
        int setUp;   // frames of keys before the vessel is left alone
        int frames;  // frames left alone
        bool locked;
    } cases[] = {{"", 0, 36000, false},
                 {"1-13:Right", 14, 6000, false},
                 {"0:V", 1, 6000, true},
                 {"1-13:Right 30:V", 31, 6000, true}};
    for (const closed_case& c : cases) {
        SCOPED_TRACE(c.script);
        double start = NAN, end = NAN;
        partition_t from{}, to{};
        int count = 0;
        WatchProgram(c.script, c.setUp + c.frames, [&](const loop_state_t& s) {
            if (s.gas->frame == c.setUp) start = TotalEnergy(*s.gas), from = s.gas->partition;
            // The last pass's top sees the state the loop ends in.
            if (s.pass == c.setUp + c.frames)
                end = TotalEnergy(*s.gas), to = s.gas->partition, count = s.gas->count;
        });
        EXPECT_GE(count, 400);
        EXPECT_NEAR(end, start, 1e-9 * start);
        // Locked, the partition has not moved: the balls met a wall.
        if (c.locked) {
            EXPECT_EQ(to.yc, from.yc);
            EXPECT_EQ(to.vy, 0);
        } else {
            EXPECT_NE(to.yc, from.yc);
        }
    }
}

}  // namespace
