// The cost of showing one frame on screens of every size: the canvas's
// 1920 × 1080 picture scaled into a window of the screen's size, the frames of
// the running program shown from what changed in them, and, where a display
// is at hand, the whole present through an SDL window's surface as the window
// backend does it.
//
//   build/bench/present_bench [--benchmark_filter=...]
//   Xvfb :79 -screen 0 3840x2160x24 & DISPLAY=:79 build/bench/present_bench
//
// The windows of every size fit on a screen of 3840 × 2160; without a display
// the Present benchmarks say so and are skipped.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/script.h"
#include "kit/backends/headless/headless.h"
#include "kit/backends/window/screen_fit.h"
#include "kit/base/base.h"
#include "kit/tx.h"  // Required for: TX_SCREEN_WIDTH, TX_SCREEN_HEIGHT
#include "sim/random.h"
#include "tools/scenes.h"
#include "tools/watched_run.h"

namespace {

constexpr int kCanvasWidth = TX_SCREEN_WIDTH;
constexpr int kCanvasHeight = TX_SCREEN_HEIGHT;

// A canvas picture of pseudo-random pixels (the scaler's cost does not depend on them).
std::vector<std::uint32_t> Picture() {
    std::vector<std::uint32_t> p(std::size_t(kCanvasWidth) * kCanvasHeight);
    std::uint32_t seed = 1;
    for (auto& v : p) {
        seed = seed * 1664525u + 1013904223u;
        v = 0xFF000000u | (seed >> 8);
    }
    return p;
}

void ScreenSizes(benchmark::internal::Benchmark* b) {
    b->Args({1920, 1080})
        ->Args({1366, 768})
        ->Args({1024, 768})
        ->Args({1280, 800})
        ->Args({2560, 1440})
        ->Args({3840, 2160});
    b->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond);
}

// The picture scaled (or, at 1920 × 1080, copied) into window-sized memory.
void Scale(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const std::vector<std::uint32_t> picture = Picture();
    std::vector<std::uint32_t> window(std::size_t(width) * height);
    kit::frame_scaler scaler;
    for (auto _ : state) {
        scaler.Draw(picture.data(), kCanvasWidth, kCanvasHeight, window.data(), width, height, width);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scale)->Apply(ScreenSizes);

// The program's frames once the gas has settled (gas_bench's settled scenes),
// with the boxes each one reports as changed: `kShownFrames` frames in a row,
// made once per population.
constexpr int kShownFrames = 16;
struct shown_t {
    std::deque<std::vector<std::uint32_t>> frames;
    std::deque<std::vector<kit::frame_box>> changed;
};

const shown_t& SettledFrames(int balls) {
    static std::map<int, shown_t> made;
    shown_t& shown = made[balls];
    if (!shown.frames.empty()) return shown;
    const scene_t& scene = balls == 400    ? scenes::kSettled400
                           : balls == 2000 ? scenes::kSettled2000
                                           : scenes::kSettled10000;
    std::vector<kit::played_item> parsed;
    std::string bad;
    ReadScript(scene.script, &parsed, &bad);
    char previous[4096];
    if (!getcwd(previous, sizeof previous) || chdir(GAS_BUILD_DIR) != 0) return shown;
    kit::headless::Begin(std::move(parsed));
    kit::headless::OnFrame([&](int index, const std::vector<std::uint32_t>& pixels, int, int) {
        if (index < scene.frames) return;
        shown.frames.push_back(pixels);
        shown.changed.push_back(kit::headless::LastChanges());
    });
    SeedRand(1);
    RunWatched({scene.frames + kShownFrames, nullptr});
    kit::headless::End();
    if (chdir(previous) != 0) shown.frames.clear();
    return shown;
}

// What the window's thread does with each of those frames, into window-sized
// memory: the changed boxes copied into the picture kept, and only the
// window's pixels they reach scaled (the presenter's Present, less the X
// server). Per frame.
void ShowChanges(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const shown_t& shown = SettledFrames(static_cast<int>(state.range(2)));
    if (shown.frames.size() != kShownFrames) {
        state.SkipWithError("the program's frames could not be made (run beside Pictures/)");
        return;
    }
    std::vector<std::uint32_t> window(std::size_t(width) * height), kept;
    std::vector<kit::frame_box> drawn;
    kit::frame_scaler scaler;
    long long area = 0;
    int k = kShownFrames;
    for (auto _ : state) {
        if (k == kShownFrames) {
            // Back to the first frame, drawn whole, untimed.
            state.PauseTiming();
            kept = shown.frames[0];
            scaler.Draw(kept.data(), kCanvasWidth, kCanvasHeight, window.data(), width, height, width);
            k = 1;
            state.ResumeTiming();
        }
        kit::CopyBoxes(shown.frames[k].data(), kept.data(), kCanvasWidth, kCanvasHeight, shown.changed[k]);
        scaler.DrawChanges(kept.data(), kCanvasWidth, kCanvasHeight, window.data(), width, height, width,
                           shown.changed[k], drawn);
        for (const kit::frame_box& r : drawn) area += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
        benchmark::ClobberMemory();
        k++;
    }
    state.counters["drawn"] =
        benchmark::Counter(static_cast<double>(area), benchmark::Counter::kAvgIterations);
}

// The same frames as the window's thread showed them before it took only what
// changed: each frame kept whole and scaled whole.
void ShowWhole(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const shown_t& shown = SettledFrames(static_cast<int>(state.range(2)));
    if (shown.frames.size() != kShownFrames) {
        state.SkipWithError("the program's frames could not be made (run beside Pictures/)");
        return;
    }
    std::vector<std::uint32_t> window(std::size_t(width) * height), kept;
    kit::frame_scaler scaler;
    int k = 0;
    for (auto _ : state) {
        kept.assign(shown.frames[k].begin(), shown.frames[k].end());
        scaler.Draw(kept.data(), kCanvasWidth, kCanvasHeight, window.data(), width, height, width);
        benchmark::ClobberMemory();
        k = (k + 1) % kShownFrames;
    }
}

void ShownFrames(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{1280}, {720}, {400, 2000, 10000}})
        ->Args({1920, 1080, 400})
        ->Args({1920, 1080, 10000})
        ->ArgNames({"w", "h", "balls"})
        ->Unit(benchmark::kMillisecond);
}
BENCHMARK(ShowChanges)->Apply(ShownFrames);
BENCHMARK(ShowWhole)->Apply(ShownFrames);

// SDL's own bilinear stretch (SDL 2.0.16 and later) into memory of the same
// size, for comparison with Scale. It does not keep the aspect ratio or paint
// bars: the whole window is stretched over.
void SdlStretchLinear(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> picture = Picture();
    std::vector<std::uint32_t> window(std::size_t(width) * height);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), kCanvasWidth, kCanvasHeight, 32,
                                                           kCanvasWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(window.data(), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
    for (auto _ : state) {
        if (SDL_SoftStretchLinear(from, nullptr, to, nullptr) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}
BENCHMARK(SdlStretchLinear)
    ->Args({1366, 768})
    ->Args({3840, 2160})
    ->ArgNames({"w", "h"})
    ->Unit(benchmark::kMillisecond);

// What a present cost before the scaling, for comparison with Scale at
// 1920 × 1080: the rows copied into the window's memory.
void CopyRowsBefore(benchmark::State& state) {
    const std::vector<std::uint32_t> picture = Picture();
    std::vector<std::uint32_t> window(picture.size());
    for (auto _ : state) {
        for (int y = 0; y < kCanvasHeight; y++)
            std::memcpy(window.data() + std::size_t(y) * kCanvasWidth,
                        picture.data() + std::size_t(y) * kCanvasWidth, std::size_t(kCanvasWidth) * 4);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyRowsBefore)->Unit(benchmark::kMillisecond);

// The program thread's share of a present: the picture is kept by the
// window's thread, which scales and shows it while the program goes on.
void KeepFrame(benchmark::State& state) {
    const std::vector<std::uint32_t> picture = Picture();
    std::vector<std::uint32_t> kept;
    for (auto _ : state) {
        kept.assign(picture.begin(), picture.end());
        benchmark::DoNotOptimize(kept.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(KeepFrame)->Unit(benchmark::kMillisecond);

// Whether SDL's video is up on a real display.
bool VideoUp() {
    static const bool up = [] {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    return up;
}

// The whole present of the window backend: scaled into the window's surface
// and shown (the X server takes the picture).
void Present(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    if (!VideoUp()) {
        state.SkipWithError("no display: set DISPLAY (an Xvfb of 3840x2160 takes every size)");
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("present_bench", 0, 0, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->w != width || surface->h != height || surface->format->BytesPerPixel != 4) {
        state.SkipWithError("the window's surface is not of the size asked or not 32 bits");
        if (window) SDL_DestroyWindow(window);
        return;
    }
    const std::vector<std::uint32_t> picture = Picture();
    kit::frame_scaler scaler;
    SDL_Event e;
    for (auto _ : state) {
        scaler.Draw(picture.data(), kCanvasWidth, kCanvasHeight, static_cast<std::uint32_t*>(surface->pixels),
                    width, height, surface->pitch / 4);
        SDL_UpdateWindowSurface(window);
        while (SDL_PollEvent(&e)) {
        }
    }
    SDL_DestroyWindow(window);
}
BENCHMARK(Present)->Apply(ScreenSizes);

}  // namespace

BENCHMARK_MAIN();
