// Runs the real program (what main does) on the headless backend with a
// script, and keeps what a test looks at.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/script.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"
#include "sim/random.h"
#include "tools/watched_run.h"

struct program_run {
    int frames = 0;                                 // frames presented
    std::vector<kit::headless::message_t> boxes;    // message boxes, in order
    std::vector<std::string> released;              // pictures released, in order
    std::vector<std::vector<std::string>> console;  // console rows at each presented frame
    std::vector<std::vector<std::uint32_t>> shown;  // presented frames kept on request
    std::vector<std::uint64_t> hashes;              // every presented frame's hash, on request
    std::vector<std::uint32_t> canvas;              // the canvas when the program ended
    int width = 0, height = 0;
    // The loop's state when it ended.
    int frame = 0, count = 0, capacity = 0;
    std::vector<ball_t> balls;
    partition_t partition{};
    double stats[8] = {};
    double history[100][4] = {};
    double heat = 0;
    // What the lesson's keys left: the samples of the run (and how many were
    // not kept) and the partition's work.
    std::vector<sample_t> samples;
    long long notKept = 0;
    partition_work_t work;
    energy_ledger_t energy;
    lab_t lab;  // the heat baths, the lock and the weight
    bool paused = false;
};

// More frames than any test shows: the script ends the program.
constexpr int kFramesWithoutEnd = 1000000;

// Runs main's steps in `folder` with the script, for at most `frames` frames;
// keeps the presented frames whose indexes are listed in `keep`.
// With `hash`, keeps a hash of every presented frame.
inline program_run RunProgram(const std::string& script, const std::string& folder = GAS_BUILD_DIR,
                              std::vector<int> keep = {}, int frames = kFramesWithoutEnd, bool hash = false) {
    program_run run;
    std::vector<kit::played_item> parsed;
    std::string bad;
    EXPECT_TRUE(ReadScript(script, &parsed, &bad)) << bad;
    char previous[4096];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(folder.c_str()), 0) << folder;

    kit::headless::Begin(std::move(parsed));
    kit::headless::OnFrame([&](int index, const std::vector<std::uint32_t>& pixels, int, int) {
        run.console.push_back(kit::ConsoleVisibleRows());
        for (int k : keep)
            if (k == index) run.shown.push_back(pixels);
        if (hash) {
            std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the pixels
            for (std::uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
            run.hashes.push_back(h);
        }
    });
    SeedRand(1);  // every run of the program starts from the same draws
    RunWatched(
        {frames, [&](const loop_state_t& state) {
             const gas_t& s = *state.gas;
             run.frame = s.frame;
             run.count = s.count;
             run.capacity = s.capacity;
             run.balls.assign(s.balls, s.balls + s.count);
             run.partition = s.partition;
             std::copy(s.stats, s.stats + 8, run.stats);
             std::copy(&s.history[0][0], &s.history[0][0] + 400, &run.history[0][0]);
             run.heat = s.heat;
             EXPECT_EQ(
                 ReadSamples(state.lesson->samples, 0, SampleCount(state.lesson->samples), &run.samples), 0);
             run.notKept = state.lesson->samples.notKept;
             run.work = s.work;
             run.energy = s.energy;
             run.lab = s.lab;
             run.paused = state.lesson->paused;
         }});

    run.frames = kit::headless::FramesShown();
    run.boxes = kit::headless::MessageBoxes();
    run.released = kit::ReleasedPictures();
    kit_surface* canvas = kit::Canvas();
    run.width = canvas->width;
    run.height = canvas->height;
    for (int y = 0; y < canvas->height; y++)
        run.canvas.insert(run.canvas.end(), canvas->pixels + y * canvas->stride,
                          canvas->pixels + y * canvas->stride + canvas->width);
    kit::headless::End();
    EXPECT_EQ(chdir(previous), 0);
    return run;
}

// Whether a console row holds anything but blanks.
inline bool Blank(const std::vector<std::string>& rows) {
    for (const std::string& r : rows)
        if (r.find_first_not_of(' ') != std::string::npos) return false;
    return true;
}

// Runs the program headless on a script for `frames` frames, calling `each`
// at the top of every pass with the loop's state (the gas and the lesson).
inline void WatchProgram(const std::string& script, int frames,
                         const std::function<void(const loop_state_t&)>& each) {
    std::vector<kit::played_item> items;
    std::string bad;
    ASSERT_TRUE(ReadScript(script, &items, &bad)) << bad;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(GAS_BUILD_DIR), 0);
    kit::headless::Begin(std::move(items));
    SeedRand(1);
    RunWatched({frames, nullptr, each});
    kit::headless::End();
    ASSERT_EQ(chdir(previous), 0);
}
