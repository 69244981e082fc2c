// The frames' tempo in the shipped program's window: the real frame loop on
// the window backend, in a window of its own. The time of every frame put on
// the screen is taken where the backend hands it to SDL (the link wraps
// SDL_UpdateWindowSurface); the spread of their intervals is reported, and
// that of the frame loop's passes beside it.
//
//   build/bench/gas_tempo [--balls N] [--seconds S] [--window WxH]
//   e.g. Xvfb :79 -screen 0 1920x1080x24 & DISPLAY=:79 build/bench/gas_tempo --balls 10000
//
// Run in the build folder (beside Pictures/). The balls are brought to N with
// the arrow keys, as a user would, before the measured seconds begin. The
// report goes to standard error: the kit keeps standard output for its console.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "kit/core/internal.h"
#include "kit/window_mode.h"

namespace {

using clock_type = std::chrono::steady_clock;

std::mutex shownLock;
std::vector<clock_type::time_point> shown;  // when each picture went to the screen

struct tempo_observer {
    int balls = 400;
    int seconds = 10;
    int settle = 0;  // frames before the measured ones
    int count = 400;
    std::vector<clock_type::time_point> times;

    bool Stop(int frame) {
        times.push_back(clock_type::now());
        // Right adds 200 balls a frame, Up one, Left takes 200 and Down one.
        const int missing = balls - count;
        int key = 0;
        if (missing >= 200)
            key = VK_RIGHT;
        else if (missing > 0)
            key = VK_UP;
        else if (missing <= -200)
            key = VK_LEFT;
        else if (missing < 0)
            key = VK_DOWN;
        for (int vk : {VK_RIGHT, VK_UP, VK_LEFT, VK_DOWN}) kit::SetKeyDown(vk, vk == key);
        count += key == VK_RIGHT ? 200 : key == VK_UP ? 1 : key == VK_LEFT ? -200 : key == VK_DOWN ? -1 : 0;
        if (key == 0 && settle == 0) settle = frame + 30;
        return settle > 0 && frame >= settle + 60 * seconds;
    }
    void Finished(const main_state_t& state) { count = state.count; }
};

double Ms(clock_type::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The spread of a series of intervals, in one line.
void Report(const char* what, const std::vector<double>& intervals) {
    if (intervals.empty()) return;
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
        return sorted[std::min(sorted.size() - 1, std::size_t(q * (sorted.size() - 1) + 0.5))];
    };
    double mean = 0;
    for (double v : intervals) mean += v;
    mean /= intervals.size();
    double var = 0;
    for (double v : intervals) var += (v - mean) * (v - mean);
    int under = 0, over = 0;
    for (double v : intervals) {
        under += v < 1000.0 / 60 - 1;
        over += v > 1000.0 / 60 * 1.5;
    }
    std::fprintf(
        stderr,
        "  %s: %zu intervals, mean %.2f ms (%.1f a second), sd %.2f ms, min %.2f, p5 %.2f, median %.2f, "
        "p95 %.2f, max %.2f ms; %d under 15.67 ms, %d over 25 ms\n",
        what, intervals.size(), mean, 1000.0 / mean, std::sqrt(var / intervals.size()), sorted.front(),
        at(0.05), at(0.5), at(0.95), sorted.back(), under, over);
}

}  // namespace

extern "C" int __real_SDL_UpdateWindowSurface(SDL_Window* window);

extern "C" int __wrap_SDL_UpdateWindowSurface(SDL_Window* window) {
    {
        std::lock_guard<std::mutex> hold(shownLock);
        shown.push_back(clock_type::now());
    }
    return __real_SDL_UpdateWindowSurface(window);
}

int main(int argc, char** argv) {
    tempo_observer observer;
    int width = 1280, height = 720;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--balls"))
            observer.balls = std::clamp(std::atoi(argv[i + 1]), 0, 10000);
        else if (!std::strcmp(argv[i], "--seconds"))
            observer.seconds = std::clamp(std::atoi(argv[i + 1]), 1, 600);
        else if (!std::strcmp(argv[i], "--window") && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            continue;
        else {
            std::fprintf(stderr, "usage: gas_tempo [--balls N] [--seconds S] [--window WxH]\n");
            return 2;
        }
    }
    kit::UseWindow(width, height);
    CreateMyWindow(Window);
    _txCanvas_SetRefreshLock(_txCanvas_RefreshLock + 1);
    RunMain(observer);
    _txCanvas_SetRefreshLock(_txCanvas_RefreshLock - 1);

    const auto from = observer.times[observer.settle], to = observer.times.back();
    std::vector<double> loop, screen;
    for (std::size_t k = observer.settle + 1; k < observer.times.size(); k++)
        loop.push_back(Ms(observer.times[k] - observer.times[k - 1]));
    {
        std::lock_guard<std::mutex> hold(shownLock);
        for (std::size_t k = 1; k < shown.size(); k++)
            if (shown[k - 1] >= from && shown[k] <= to) screen.push_back(Ms(shown[k] - shown[k - 1]));
    }
    std::fprintf(stderr, "balls %d, window %dx%d, %.1f s:\n", observer.count, width, height,
                 Ms(to - from) / 1000);
    Report("frames shown", screen);
    Report("loop passes ", loop);
    std::fflush(stderr);
    _txExit = true;
    return 0;
}
