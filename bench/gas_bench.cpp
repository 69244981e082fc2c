// Benchmarks of a frame's parts on the headless canvas: the ball pass with
// the all-pairs collisions, the drawing of the balls, the background.
//
//   build/bench/gas_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <vector>

#include "kit/headless.h"
#include "kit/internal.h"
#include "sim/balls.h"
#include "sim/collision_grid.h"
#include "sim/measurements.h"
#include "sim/motion.h"
#include "sim/partition.h"
#include "sim/random.h"
#include "view/scene.h"
#include "view/window.h"

namespace {

// A vessel with n balls placed as the program places them, after a few
// frames so that the gas is mixed.
struct gas_scene {
    std::vector<ball_t> balls;
    partition_t partition{};
    double stats[8] = {};

    explicit gas_scene(int n) : balls(n) {
        SeedRand(1);
        PutPartition(&partition);
        for (ball_t& b : balls) PutBall(&b, partition);
        for (int frame = 0; frame < 3; frame++) Pass();
    }

    // One frame's ball pass: move, record the hit, collide with every later ball.
    void Pass() {
        const int count = static_cast<int>(balls.size());
        for (int i = 0; i < count; i++) {
            RecordHit(stats, balls[i], MoveBall(&balls[i], &partition));
            for (int j = i + 1; j < count; j++) CheckBalls(&balls[i], &balls[j]);
        }
        MovePartition(&partition);
    }
};

void BallPassAllPairs(benchmark::State& state) {
    gas_scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Pass();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BallPassAllPairs)->Arg(400)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same pass with the grid's broad phase, which ends in the same states.
void BallPassGrid(benchmark::State& state) {
    gas_scene scene(static_cast<int>(state.range(0)));
    collision_grid_t grid;
    ball_t* balls = scene.balls.data();
    const int count = static_cast<int>(scene.balls.size());
    for (auto _ : state) {
        GridFill(&grid, balls, count);
        for (int i = 0; i < count; i++) {
            RecordHit(scene.stats, balls[i], MoveBall(&balls[i], &scene.partition));
            CheckLaterBalls(&grid, balls, count, i);
        }
        MovePartition(&scene.partition);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BallPassGrid)->Arg(400)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A headless screen for the drawing benchmarks.
struct screen {
    screen() {
        kit::headless::Begin();
        CreateMyWindow(Window);
    }
    ~screen() { kit::headless::End(); }
};

void DrawBalls(benchmark::State& state) {
    screen on;
    gas_scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const ball_t& b : scene.balls) DrawBall(b);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DrawBalls)->Arg(400)->Arg(10000)->Unit(benchmark::kMillisecond);

// The program's two pictures, loaded for a benchmark and released after it.
struct loaded_pictures {
    pictures_t pictures;
    loaded_pictures() {
        pictures.background = txLoadImage(GAS_BUILD_DIR "/Pictures/background.bmp");
        pictures.balloon = txLoadImage(GAS_BUILD_DIR "/Pictures/r.bmp");
    }
    ~loaded_pictures() {
        txDeleteDC(pictures.background);
        txDeleteDC(pictures.balloon);
    }
};

void Background(benchmark::State& state) {
    screen on;
    loaded_pictures loaded;
    const double heat = static_cast<double>(state.range(0)) / 100;
    for (auto _ : state) DrawBackground(loaded.pictures, heat);
}
BENCHMARK(Background)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

// The balloon's weight changing in every frame, so that no blend can be reused.
void BackgroundWarming(benchmark::State& state) {
    screen on;
    loaded_pictures loaded;
    int step = 0;
    for (auto _ : state) DrawBackground(loaded.pictures, 0.2 + 0.01 * (step++ % 50));
}
BENCHMARK(BackgroundWarming)->Unit(benchmark::kMillisecond);

void PresentFrame(benchmark::State& state) {
    screen on;
    for (auto _ : state) txSleep(0);
}
BENCHMARK(PresentFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
