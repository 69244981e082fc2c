// The frames' tempo in the shipped program's window: the real frame loop on
// the window backend, in a window of its own, with the time of every frame
// taken at the top of the loop (right after the frame before was handed to
// the window, one sleep of 1 ms later). Reports the spread of the intervals.
//
//   build/bench/gas_tempo [--balls N] [--seconds S] [--window WxH]
//   e.g. Xvfb :79 -screen 0 1920x1080x24 & DISPLAY=:79 build/bench/gas_tempo --balls 10000
//
// Run in the build folder (beside Pictures/). The balls are brought to N with
// the arrow keys, as a user would, before the measured seconds begin.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "kit/internal.h"
#include "kit/window_mode.h"

namespace {

using clock_type = std::chrono::steady_clock;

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

}  // namespace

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

    std::vector<double> intervals;
    for (std::size_t k = observer.settle + 1; k < observer.times.size(); k++)
        intervals.push_back(Ms(observer.times[k] - observer.times[k - 1]));
    if (intervals.empty()) return 1;
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, std::size_t(q * (sorted.size() - 1) + 0.5))]; };
    double mean = 0;
    for (double v : intervals) mean += v;
    mean /= intervals.size();
    double var = 0;
    for (double v : intervals) var += (v - mean) * (v - mean);
    int over = 0;
    for (double v : intervals) over += v > 1000.0 / 60 * 1.5;
    std::printf("balls %d, window %dx%d, %zu intervals: mean %.2f ms (%.1f frames/s), sd %.2f ms, "
                "min %.2f, p5 %.2f, median %.2f, p95 %.2f, max %.2f ms, %d over 25 ms\n",
                observer.count, width, height, intervals.size(), mean, 1000.0 / mean, std::sqrt(var / intervals.size()),
                sorted.front(), at(0.05), at(0.5), at(0.95), sorted.back(), over);
    std::fflush(stdout);
    _txExit = true;
    return 0;
}
