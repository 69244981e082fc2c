// The time from starting the program to its first frame on the screen, seen
// from outside as a user sees it: the screen itself is watched, and the
// program runs unchanged.
//
//   DISPLAY=:140 build/bench/gas_startup [--runs N] [--dir FOLDER] PROGRAM [PROGRAM ...]
//
// The screen's background is painted a colour of its own first. Each run starts
// one PROGRAM (several are taken in turn, run after run, so that a busy moment
// of the machine falls on all of them alike) in FOLDER (the one with
// Pictures/), watches one row and one column of the screen, and ends it. The
// window is "up" when most watched pixels turned black (a new window's first
// fill), and the first frame is "shown" when most of them are neither black
// nor the background's colour. The clock starts just before the program is
// started (fork and exec included). Printed: every run, then per program the
// median, the fastest and the slowest.
//
// bench/startup.sh starts a screen of 1920 × 1080 for it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr unsigned long kBackground = 0x3366aa;  // the screen's colour while no window covers it
constexpr double kLimitSeconds = 20;             // a run that shows nothing by then fails

struct sample {
    int black = 0;
    int other = 0;  // neither black nor the background
    int total = 0;
};

// Counts the pixels of one strip of the screen.
void Count(Display* display, Window root, int x, int y, int w, int h, sample& s) {
    XImage* image = XGetImage(display, root, x, y, w, h, AllPlanes, ZPixmap);
    if (!image) return;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            unsigned long p = XGetPixel(image, i, j) & 0xffffff;
            s.total++;
            if (p == 0)
                s.black++;
            else if (p != kBackground)
                s.other++;
        }
    XDestroyImage(image);
}

// One row across the middle of the screen and one column down it.
sample Look(Display* display, Window root, int width, int height) {
    sample s;
    Count(display, root, 0, height / 2 + 7, width, 1, s);
    Count(display, root, width / 2 + 13, 0, 1, height, s);
    return s;
}

struct run_result {
    double upMs = -1;
    double shownMs = -1;
};

run_result RunOnce(Display* display, const std::string& program, const std::string& folder) {
    Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    XSetWindowBackground(display, root, kBackground);
    XClearWindow(display, root);
    XSync(display, False);
    run_result r;
    const auto start = clock_type::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return r;
    }
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto ms = [&] { return std::chrono::duration<double, std::milli>(clock_type::now() - start).count(); };
    while (ms() < kLimitSeconds * 1000) {
        sample s = Look(display, root, width, height);
        const double now = ms();
        if (r.upMs < 0 && s.black * 2 > s.total) r.upMs = now;
        if (s.other * 2 > s.total) {
            r.shownMs = now;
            if (r.upMs < 0) r.upMs = now;
            break;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "gas_startup: %s ended before showing a frame\n", program.c_str());
            return r;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(child, SIGTERM);
    int status;
    waitpid(child, &status, 0);
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return -1;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 11;
    std::string folder = ".";
    std::vector<std::string> programs;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc)
            folder = argv[++i];
        else
            programs.push_back(argv[i]);
    }
    if (programs.empty()) {
        std::fprintf(stderr, "usage: gas_startup [--runs N] [--dir FOLDER] PROGRAM [PROGRAM ...]\n");
        return 2;
    }
    for (auto& p : programs)
        if (p.find('/') != std::string::npos && p[0] != '/') {
            char* full = realpath(p.c_str(), nullptr);
            if (full) p = full, std::free(full);
        }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "gas_startup: no display\n");
        return 1;
    }
    std::vector<std::vector<double>> up(programs.size()), shown(programs.size());
    for (int run = 0; run < runs; run++)
        for (std::size_t p = 0; p < programs.size(); p++) {
            run_result r = RunOnce(display, programs[p], folder);
            std::printf("run %2d  %-40s window up %7.1f ms  first frame %7.1f ms\n", run + 1,
                        programs[p].c_str(), r.upMs, r.shownMs);
            std::fflush(stdout);
            if (r.shownMs < 0) return 1;
            up[p].push_back(r.upMs);
            shown[p].push_back(r.shownMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    for (std::size_t p = 0; p < programs.size(); p++) {
        auto [lo, hi] = std::minmax_element(shown[p].begin(), shown[p].end());
        std::printf(
            "%s: %d runs; window up median %.0f ms; first frame median %.0f ms (fastest %.0f, slowest "
            "%.0f)\n",
            programs[p].c_str(), runs, Median(up[p]), Median(shown[p]), *lo, *hi);
    }
    XCloseDisplay(display);
    return 0;
}
