// The frames' tempo in the shipped program's window: the real frame loop on
// the window backend, in a window of its own or covering the screen. The time
// of every frame put on the screen is taken where the backend hands it to SDL
// (the link wraps SDL_UpdateWindowSurface and SDL_UpdateWindowSurfaceRects);
// the spread of their intervals is reported, that of the frame loop's passes
// beside it, and the processor time the whole process took (both threads,
// user and system) over the measured seconds, per frame shown.
//
//   build/bench/gas_tempo [--balls N] [--seconds S] [--settle F] [--window WxH | --full-screen]
//   e.g. Xvfb :79 -screen 0 1920x1080x24 & DISPLAY=:79 build/bench/gas_tempo --balls 10000
//
// Run in the build folder (beside Pictures/). The balls are brought to N with
// the arrow keys, as a user would, and F frames more pass (30 unless given;
// gas_bench's settled frames begin 600 after) before the measured seconds
// begin. The report goes to standard error: the kit keeps standard output for
// its console. bench/window_cpu.sh runs it beside gas_bench's paced frames.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/run.h"
#include "kit/core/internal.h"
#include "kit/played_input.h"
#include "kit/window_mode.h"

namespace {

using clock_type = std::chrono::steady_clock;

std::mutex shownLock;
std::vector<clock_type::time_point> shown;  // when each picture went to the screen

// The processor time this process, or only the calling thread, has taken so far.
double CpuSeconds(int who) {
    rusage use{};
    getrusage(who, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

struct tempo_observer {
    int balls = 400;
    int seconds = 10;
    int after = 30;  // frames after the last key before the measured ones
    int settle = 0;  // frames before the measured ones
    int count = 400;
    std::vector<clock_type::time_point> times;
    // The processor time at the first measured frame and at the last: the
    // process's, and the program thread's (the rest is the kit's thread's).
    double processFrom = 0, processTo = 0, programFrom = 0, programTo = 0;

    // The keys that bring the 400 balls of the start to `balls`, as a user's
    // hands would: Right adds 200 balls a frame, Up one, Left takes 200 and
    // Down one. The measured frames begin half a second after the last key.
    std::vector<kit::played_item> Keys() {
        std::vector<kit::played_item> items;
        int frame = 0;
        auto hold = [&](int key, int frames) {
            if (frames <= 0) return;
            kit::played_item item;
            item.first = frame;
            item.last = frame + frames - 1;
            item.keys = {key};
            items.push_back(item);
            frame += frames;
        };
        const int change = balls - 400;
        if (change >= 0) {
            hold(VK_RIGHT, change / 200);
            hold(VK_UP, change % 200);
        } else {
            hold(VK_LEFT, -change / 200);
            hold(VK_DOWN, -change % 200);
        }
        settle = frame + after;
        return items;
    }
    bool Stop(int frame) {
        times.push_back(clock_type::now());
        const bool last = frame >= settle + 60 * seconds;
        if (frame == settle || last) {
            (last ? processTo : processFrom) = CpuSeconds(RUSAGE_SELF);
            (last ? programTo : programFrom) = CpuSeconds(RUSAGE_THREAD);
        }
        return last;
    }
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
extern "C" int __real_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count);

namespace {

void TakeShown() {
    std::lock_guard<std::mutex> hold(shownLock);
    shown.push_back(clock_type::now());
}

}  // namespace

extern "C" int __wrap_SDL_UpdateWindowSurface(SDL_Window* window) {
    TakeShown();
    return __real_SDL_UpdateWindowSurface(window);
}

extern "C" int __wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    TakeShown();
    return __real_SDL_UpdateWindowSurfaceRects(window, rects, count);
}

int main(int argc, char** argv) {
    tempo_observer observer;
    int width = 1280, height = 720;
    bool fullScreen = false;
    for (int i = 1; i < argc; i += 2) {
        const bool value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--full-screen")) {
            fullScreen = true;
            i--;
        } else if (value && !std::strcmp(argv[i], "--balls")) {
            observer.balls = std::clamp(std::atoi(argv[i + 1]), 0, 10000);
        } else if (value && !std::strcmp(argv[i], "--seconds")) {
            observer.seconds = std::clamp(std::atoi(argv[i + 1]), 1, 600);
        } else if (value && !std::strcmp(argv[i], "--settle")) {
            observer.after = std::clamp(std::atoi(argv[i + 1]), 0, 100000);
        } else if (!value || std::strcmp(argv[i], "--window") ||
                   std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2) {
            std::fprintf(
                stderr,
                "usage: gas_tempo [--balls N] [--seconds S] [--settle F] [--window WxH | --full-screen]\n");
            return 2;
        }
    }
    if (!fullScreen) kit::UseWindow(width, height);
    kit::PlayInput(observer.Keys());
    loop_hooks_t hooks;
    hooks.user = &observer;
    hooks.stop = [](void* user, const loop_state_t& s) {
        return static_cast<tempo_observer*>(user)->Stop(s.pass);
    };
    hooks.finished = [](void* user, const loop_state_t& s) {
        static_cast<tempo_observer*>(user)->count = s.gas->count;
    };
    RunInWindow(&hooks);

    const auto from = observer.times[observer.settle], to = observer.times.back();
    std::vector<double> loop, screen;
    std::size_t framesShown = 0;
    for (std::size_t k = observer.settle + 1; k < observer.times.size(); k++)
        loop.push_back(Ms(observer.times[k] - observer.times[k - 1]));
    {
        std::lock_guard<std::mutex> hold(shownLock);
        for (std::size_t k = 1; k < shown.size(); k++)
            if (shown[k - 1] >= from && shown[k] <= to) screen.push_back(Ms(shown[k] - shown[k - 1]));
        for (const auto& t : shown) framesShown += t > from && t <= to;
    }
    if (fullScreen)
        std::fprintf(stderr, "balls %d, full screen, %.1f s:\n", observer.count, Ms(to - from) / 1000);
    else
        std::fprintf(stderr, "balls %d, window %dx%d, %.1f s:\n", observer.count, width, height,
                     Ms(to - from) / 1000);
    Report("frames shown", screen);
    Report("loop passes ", loop);
    // The frames shown after the first measured pass began, up to the last.
    if (framesShown > 0) {
        const double process = observer.processTo - observer.processFrom;
        const double program = observer.programTo - observer.programFrom;
        std::fprintf(stderr,
                     "  cpu: %.3f ms a frame shown (%zu frames), of it the program thread %.3f ms and the "
                     "rest %.3f ms; %.2f cpu-seconds a minute\n",
                     1000 * process / framesShown, framesShown, 1000 * program / framesShown,
                     1000 * (process - program) / framesShown, 60 * process / (Ms(to - from) / 1000));
    }
    std::fflush(stderr);
    _txExit = true;
    return 0;
}
