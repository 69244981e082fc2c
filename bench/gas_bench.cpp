// Benchmarks of whole frames of the real frame loop and of a frame's parts on
// the headless canvas: the ball pass (and the all-pairs pass it replaces), the
// drawing of the balls, the panels, the background, the present.
//
//   build/bench/gas_bench [--benchmark_filter=...] [--benchmark_repetitions=N]
//
// The ratio of a whole frame to the all-pairs pass, on a machine whose speed
// drifts (a shared virtual machine's does, by a third within a minute): the
// two timed in turns, five times each, and their medians compared:
//   taskset -c 1 build/bench/gas_bench --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true
//       --benchmark_filter='Frame/10000|AllPairs/10000'
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/run.h"
#include "app/script.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"
#include "sim/ball_pass.h"
#include "sim/balls.h"
#include "sim/collision_grid.h"
#include "sim/measurements.h"
#include "sim/motion.h"
#include "sim/partition.h"
#include "sim/random.h"
#include "tools/scenes.h"
#include "view/graph.h"
#include "view/information.h"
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

    // One frame's ball pass as specified: move, record the hit, collide with every later ball.
    void Pass() {
        ::BallPassAllPairs(
            balls.data(), static_cast<int>(balls.size()), &partition, stats, nullptr, [] { return true; },
            [](const ball_t&) {});
        MovePartition(&partition);
    }
};

void BallPassAllPairs(benchmark::State& state) {
    gas_scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Pass();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BallPassAllPairs)->Arg(400)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The shipped pass, with the grid's broad phase, which ends in the same states.
void BallPass(benchmark::State& state) {
    gas_scene scene(static_cast<int>(state.range(0)));
    collision_grid_t grid;
    const int count = static_cast<int>(scene.balls.size());
    for (auto _ : state) {
        ::BallPass(
            &grid, scene.balls.data(), count, &scene.partition, scene.stats, nullptr, [] { return true; },
            [](const ball_t&) {});
        MovePartition(&scene.partition);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BallPass)->Arg(400)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A headless screen for the drawing benchmarks.
struct screen {
    screen() {
        kit::headless::Begin();
        CreateMyWindow(Window);
    }
    ~screen() { kit::headless::End(); }
};

// The balls as a frame draws them.
void DrawBalls(benchmark::State& state) {
    screen on;
    gas_scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        ::DrawBalls(scene.balls.data(), static_cast<int>(scene.balls.size()), [] { return true; });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DrawBalls)->Arg(400)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same balls one call of DrawBall each.
void DrawBallEach(benchmark::State& state) {
    screen on;
    gas_scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const ball_t& b : scene.balls) DrawBall(b);
        kit::Canvas();  // the balls that wait are drawn
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DrawBallEach)->Arg(400)->Arg(10000)->Unit(benchmark::kMillisecond);

// What the balls' pixels cost at the least: the same discs' spans filled
// straight into the canvas by the fill loop, every place, span list and colour
// worked out beforehand, and nothing else done (no lock, no rounding, no marks).
void DrawBallsIdeal(benchmark::State& state) {
    screen on;
    gas_scene scene(static_cast<int>(state.range(0)));
    struct disc_t {
        std::uint32_t* at;
        std::vector<kit::pixels::span_t> spans;
        std::uint32_t px;
    };
    std::vector<disc_t> discs;
    kit_surface* canvas = kit::Canvas();
    for (const ball_t& b : scene.balls) {
        // The box as txEllipse rounds it, and the rows of the disc inscribed in it.
        const long long x0 = kit::Round(b.pos.x - b.r), y0 = kit::Round(b.pos.y - b.r);
        const long long w = kit::Round(b.pos.x + b.r) - x0, h = kit::Round(b.pos.y + b.r) - y0;
        disc_t d{canvas->pixels + y0 * canvas->stride + x0, {}, kit::Pixel(b.color)};
        for (long long row = 0; row < h; row++) {
            const double r = h / 2.0, a = w / 2.0, dy = (row + 0.5 - r) / r;
            const double half = dy * dy > 1 ? -1 : a * std::sqrt(1 - dy * dy);
            const int s0 = static_cast<int>(std::ceil(a - half - 0.5));
            const int s1 = static_cast<int>(std::floor(a + half - 0.5)) + 1;
            d.spans.push_back({s0, s1});
        }
        discs.push_back(std::move(d));
    }
    const kit::pixels::loops_t& loops = kit::pixels::Loops();
    const long long stride = canvas->stride;
    for (auto _ : state)
        for (const disc_t& d : discs)
            loops.fillSpans(d.at, stride, d.spans.data(), static_cast<int>(d.spans.size()), d.px);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DrawBallsIdeal)->Arg(400)->Arg(10000)->Unit(benchmark::kMillisecond);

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
    // The backdrop is made when something next reads or draws the canvas.
    for (auto _ : state) {
        DrawBackground(loaded.pictures, heat);
        kit::Canvas();
    }
}
BENCHMARK(Background)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

// The balloon's weight changing in every frame, so that no blend can be reused.
void BackgroundWarming(benchmark::State& state) {
    screen on;
    loaded_pictures loaded;
    int step = 0;
    for (auto _ : state) {
        DrawBackground(loaded.pictures, 0.2 + 0.01 * (step++ % 50));
        kit::Canvas();
    }
}
BENCHMARK(BackgroundWarming)->Unit(benchmark::kMillisecond);

// The two panels and the frame around the information panel, with a full history.
void Panels(benchmark::State& state) {
    screen on;
    double stats[8] = {1, 2, 0, 0, 0, 0, 4321, 5679};
    double history[100][4];
    for (int row = 0; row < 100; row++)
        for (int c = 0; c < 4; c++) history[row][c] = 1e6 * (1 + (row * 7 + c * 3) % 11);
    for (auto _ : state) {
        DrawAreas();
        DrawInformation(stats, history);
        DrawGraph(history);
    }
}
BENCHMARK(Panels)->Unit(benchmark::kMillisecond);

// A frame presented after the whole canvas was drawn on: every pixel copied.
void PresentFrame(benchmark::State& state) {
    screen on;
    for (auto _ : state) {
        state.PauseTiming();
        txSetFillColor(0x203040);
        txClear();
        state.ResumeTiming();
        txSleep(0);
    }
}
BENCHMARK(PresentFrame)->Unit(benchmark::kMillisecond);

// ---- whole frames ----

// The real frame loop on the headless backend, timed frame by frame once the
// population has reached `balls` and the gas has settled: every step of a
// frame, in its order, present included.
//
// Settled means a steady cost per frame. A vessel of 10000 balls cools for
// some hundreds of frames after the last ball came in (the balloon's weight
// falls from 0.69 to 0.23 in the 200 frames after the first hundred), and
// while it does a frame costs up to a quarter more than later: the glow is
// made again in every frame. From about 500 frames on the cost holds steady
// at every population, so the timing starts 600 frames after the population
// reached its size (the settled scenes of tools/scenes.h).
const scene_t& SettledScene(int balls) {
    return balls == 400 ? scenes::kSettled400 : balls == 2000 ? scenes::kSettled2000 : scenes::kSettled10000;
}

struct frame_observer {
    benchmark::State* state = nullptr;
    int settle = 0;  // frames run before the timing starts
    int count = 0;
    // Whether the frame about to start comes before the timing does.
    bool Settling(int frame) const { return frame < settle; }
    bool Stop(int frame) {
        if (Settling(frame)) return false;
        return !state->KeepRunning();
    }
};

// The same frames at the window's pace: each one starts on a 60-a-second
// clock and the machine waits between them, as it does for a user (and as it
// does in the page, whose frames the browser lets through 60 times a second).
// A frame that follows a wait finds less of its memory in the caches than one
// of a run without pause; the work timed is the frame's alone, not the wait.
struct paced_observer : frame_observer {
    using clock = std::chrono::steady_clock;
    static constexpr clock::duration kPeriod = std::chrono::nanoseconds(1'000'000'000LL / 60);
    clock::time_point resumed{}, tick{};
    bool timing = false;
    bool Stop(int frame) {
        if (Settling(frame)) return false;
        const clock::time_point now = clock::now();
        if (timing) state->SetIterationTime(std::chrono::duration<double>(now - resumed).count());
        if (!state->KeepRunning()) return true;
        timing = true;
        tick = now - tick > kPeriod ? now + kPeriod : tick + kPeriod;
        std::this_thread::sleep_until(tick);
        resumed = clock::now();
        return false;
    }
};

template <class Observer>
void Frames(benchmark::State& state, const scene_t* lab = nullptr) {
    const int balls = static_cast<int>(state.range(0));
    const scene_t& scene = lab ? *lab : SettledScene(balls);
    std::vector<kit::played_item> parsed;
    std::string bad;
    ReadScript(scene.script, &parsed, &bad);
    char previous[4096];
    if (!getcwd(previous, sizeof previous) || chdir(GAS_BUILD_DIR) != 0) {
        state.SkipWithError("no build folder");
        return;
    }
    kit::headless::Begin(std::move(parsed));
    SeedRand(1);
    Observer observer;
    observer.state = &state;
    observer.settle = scene.frames;
    loop_hooks_t hooks;
    hooks.user = &observer;
    hooks.stop = [](void* user, const loop_state_t& s) { return static_cast<Observer*>(user)->Stop(s.pass); };
    hooks.finished = [](void* user, const loop_state_t& s) {
        static_cast<Observer*>(user)->count = s.gas->count;
    };
    RunInWindow(&hooks);
    kit::headless::End();
    if (chdir(previous) != 0) state.SkipWithError("cannot go back");
    if (observer.count != balls) state.SkipWithError("the population did not reach its size");
    state.SetItemsProcessed(state.iterations() * balls);
}
void Frame(benchmark::State& state) {
    Frames<frame_observer>(state);
}
BENCHMARK(Frame)->Arg(400)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame)->Arg(2000)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame)->Arg(10000)->Iterations(200)->Unit(benchmark::kMillisecond);

// The same 10000 balls with a heat bath in both compartments, and with the partition open.
void FrameBaths(benchmark::State& state) {
    Frames<frame_observer>(state, &scenes::kBaths10000);
}
BENCHMARK(FrameBaths)->Arg(10000)->Iterations(200)->Unit(benchmark::kMillisecond);
void FrameOpen(benchmark::State& state) {
    Frames<frame_observer>(state, &scenes::kOpen10000);
}
BENCHMARK(FrameOpen)->Arg(10000)->Iterations(200)->Unit(benchmark::kMillisecond);

void FramePaced(benchmark::State& state) {
    Frames<paced_observer>(state);
}
BENCHMARK(FramePaced)->Arg(400)->Arg(2000)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FramePaced)->Arg(10000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// The console's report, and at its end how many times faster a whole frame of
// 10000 balls runs than the all-pairs pass alone (medians when repeated).
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                std::string base = name.substr(0, name.find("_median"));
                if (median || !medians_.count(base)) {
                    times_[base] = run.GetAdjustedRealTime();
                    cpuTimes_[base] = run.GetAdjustedCPUTime();
                }
                if (median) medians_[base] = true;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // CPU time as well: on a machine that others load, it is the steadier of the two.
        for (auto* times : {&times_, &cpuTimes_}) {
            auto frame = times->find("Frame/10000/iterations:200"),
                 pass = times->find("BallPassAllPairs/10000");
            if (frame != times->end() && pass != times->end() && frame->second > 0)
                std::printf(
                    "Frame/10000 is %.1f times faster than BallPassAllPairs/10000 (%s: %.3f ms against %.1f "
                    "ms)\n",
                    pass->second / frame->second, times == &times_ ? "real time" : "CPU time", frame->second,
                    pass->second);
        }
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, double> cpuTimes_;
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
