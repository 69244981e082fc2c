// Two runs of the program compared: their simulation's state, bit for bit,
// and their shown frames inside or outside a rectangle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "program_run.h"

// The simulation's state of two runs is the same, bit for bit.
inline void ExpectSameState(const program_run& a, const program_run& b) {
    EXPECT_EQ(a.frame, b.frame);
    ASSERT_EQ(a.count, b.count);
    for (int i = 0; i < a.count; i++) {
        const ball_t &p = a.balls[i], &q = b.balls[i];
        const double pd[] = {p.pos.x, p.pos.y, p.v.x, p.v.y, p.m},
                     qd[] = {q.pos.x, q.pos.y, q.v.x, q.v.y, q.m};
        ASSERT_EQ(std::memcmp(pd, qd, sizeof pd), 0) << "ball " << i;
        ASSERT_EQ(p.color, q.color) << "ball " << i;
        ASSERT_EQ(p.r, q.r) << "ball " << i;
        ASSERT_EQ(p.side, q.side) << "ball " << i;
    }
    EXPECT_EQ(std::memcmp(&a.partition, &b.partition, sizeof(partition_t)), 0);
    EXPECT_EQ(std::memcmp(a.stats, b.stats, sizeof a.stats), 0);
    EXPECT_EQ(std::memcmp(a.history, b.history, sizeof a.history), 0);
    EXPECT_EQ(std::memcmp(&a.heat, &b.heat, sizeof(double)), 0);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    EXPECT_EQ(std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(sample_t)), 0);
}

// Whether two shown frames agree inside a rectangle.
inline bool SameIn(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, rect_t r) {
    for (int y = static_cast<int>(r.lt.y); y < static_cast<int>(r.rb.y); y++)
        for (int x = static_cast<int>(r.lt.x); x < static_cast<int>(r.rb.x); x++)
            if (a[y * 1920 + x] != b[y * 1920 + x]) return false;
    return true;
}

// The pixels outside a rectangle agree.
inline bool SameOutside(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, rect_t r) {
    for (int y = 0; y < 1080; y++)
        for (int x = 0; x < 1920; x++) {
            if (x >= r.lt.x && x < r.rb.x && y >= r.lt.y && y < r.rb.y) continue;
            if (a[y * 1920 + x] != b[y * 1920 + x]) return false;
        }
    return true;
}
