// gas_soak: a long run of the real frame loop on the headless backend, at full
// population, with busy keys and clicks drawn from a fixed seed. It checks the
// loop's state at the top of every pass and, when asked, that the process's
// resident memory stays flat once the run has warmed up.
//
//   gas_soak [--frames N] [--seed S] [--warmup W] [--growth MB] [--script FILE]
//
// --frames N   frames to run (default 2000)
// --seed S     the seed of the keys and clicks (default 1)
// --warmup W   frames after which resident memory must stay flat (default: none,
//              memory is only reported)
// --growth MB  the growth allowed after warm-up (default 2)
// --script FILE  also writes the input as a gas-record script, to replay a failure
//
// Runs in the folder that holds Pictures/. Status 0 when every check held,
// 1 with one line per failed check, 2 on a bad option.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/script.h"
#include "kit/backends/headless/headless.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "tools/watched_run.h"

namespace {

struct options_t {
    int frames = 2000;
    std::uint32_t seed = 1;
    int warmup = -1;
    double growthMb = 2;
    std::string script;
};

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "gas_soak: %s\n", why.c_str());
    std::exit(2);
}

long Whole(const std::string& text, long low, long high, const std::string& option) {
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || n < low || n > high) Usage("bad value in " + option + " " + text);
    return n;
}

options_t Parse(int argc, char** argv) {
    options_t o;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (i + 1 >= argc) Usage("option " + arg + " needs a value");
        std::string value = argv[++i];
        if (arg == "--frames")
            o.frames = static_cast<int>(Whole(value, 1, 10000000, arg));
        else if (arg == "--seed")
            o.seed = static_cast<std::uint32_t>(Whole(value, 0, 4294967295L, arg));
        else if (arg == "--warmup")
            o.warmup = static_cast<int>(Whole(value, 0, 10000000, arg));
        else if (arg == "--growth")
            o.growthMb = static_cast<double>(Whole(value, 0, 1000, arg));
        else if (arg == "--script")
            o.script = value;
        else
            Usage("unknown option " + arg);
    }
    if (o.warmup >= o.frames) Usage("the warm-up must end before the last frame");
    return o;
}

// A small generator of its own, so that the same seed gives the same input
// with any standard library.
struct draws_t {
    std::uint64_t state;
    std::uint32_t Next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
};

// Busy input for `frames` frames: the population goes to its maximum at once
// and mostly stays there, while runs of a few frames hold random keys, often
// several at a time, and clicks land in the vessel and across the screen; a
// pause lasts a few dozen frames, with steps in it.
// Every 5000 frames the balls are all taken away and brought back. Never
// Escape and never the close cross: the run ends by its frame count.
std::string MakeScript(int frames, std::uint32_t seed) {
    // Every control of the table but Escape, which ends the run, and F5,
    // which would leave a file behind at every press.
    static const std::vector<const char*> keys = [] {
        std::vector<const char*> names;
        for (const control_t& control : kControls)
            if (control.key != VK_ESCAPE && control.key != VK_F5) names.push_back(control.name);
        return names;
    }();
    const int nKeys = static_cast<int>(keys.size());
    draws_t draws{seed * 2654435761ULL + 1};
    std::string script = "0-59:Right";
    bool paused = false;  // a pause lasts a few dozen frames, so that the gas mostly runs
    int goOnAt = 0;
    int f = 60;
    while (f < frames) {
        const int length = 1 + draws.Below(20);
        std::string what;
        auto add = [&](const std::string& part) { what += (what.empty() ? "" : "+") + part; };
        if (f % 5000 < 60 && f >= 5000) {
            add("Left");
            add("Down");
        } else if (paused && f >= goOnAt) {
            add("P");
            paused = false;
        } else {
            for (int n = 1 + draws.Below(3); n > 0; n--) {
                const std::string key = keys[draws.Below(nKeys)];
                if (key == "P" && paused) continue;
                if (key == "P") paused = true, goOnAt = f + length + 10 + draws.Below(50);
                add(key);
            }
            if (draws.Chance(60)) add("Right");
        }
        if (draws.Chance(40)) {
            const char* button = draws.Chance(70) ? "left" : draws.Chance(50) ? "right" : "move";
            int x, y;
            if (draws.Chance(60)) {  // in the vessel
                x = static_cast<int>(AreaBalls.lt.x) +
                    draws.Below(static_cast<int>(AreaBalls.rb.x - AreaBalls.lt.x));
                y = static_cast<int>(AreaBalls.lt.y) +
                    draws.Below(static_cast<int>(AreaBalls.rb.y - AreaBalls.lt.y));
            } else {  // anywhere but the close cross in the top-right corner
                x = draws.Below(TX_SCREEN_WIDTH - 40);
                y = draws.Below(TX_SCREEN_HEIGHT);
            }
            add(std::string(button) + "@" + std::to_string(x) + "," + std::to_string(y));
        }
        // A run whose only draw was P during a pause holds nothing: it is left out.
        if (what.empty()) {
            f += length;
            continue;
        }
        // Appended piece by piece: GCC 12 at -O3 sees a false overlap in
        // `" " + std::string` (-Wrestrict).
        script.append(" ").append(std::to_string(f)).append("-");
        script.append(std::to_string(std::min(f + length, frames) - 1)).append(":").append(what);
        f += length + draws.Below(4);
    }
    return script;
}

// Resident memory of this process, in bytes.
double Resident() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) : 0;
}

// The memory that the samples' log holds for its samples, in bytes.
double LogBytes(const sample_log_t& log) {
    double bytes = 0;
    for (const std::vector<sample_t>& block : log.blocks)
        bytes += double(block.capacity()) * sizeof(sample_t);
    return bytes;
}

constexpr double kMb = 1024.0 * 1024.0;

// What the checks found: the first failure of each kind, and how many frames failed.
struct findings_t {
    int failedFrames = 0;
    std::string first;

    void Fail(int frame, const std::string& what) {
        if (failedFrames++ == 0) first = "frame " + std::to_string(frame) + ": " + what;
    }
};

bool Finite(const double* values, int n) {
    for (int i = 0; i < n; i++)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Every invariant of the loop's state at the top of a pass; the reason of the
// first broken one, or empty.
std::string Broken(const gas_t& s) {
    if (s.capacity != 10000) return "capacity " + std::to_string(s.capacity);
    if (s.count < 0 || s.count > s.capacity) return "count " + std::to_string(s.count);
    for (int i = 0; i < s.count; i++) {
        const ball_t& b = s.balls[i];
        const double numbers[] = {b.pos.x, b.pos.y, b.v.x, b.v.y, b.m};
        if (!Finite(numbers, 5)) return "ball " + std::to_string(i) + " not finite";
    }
    if (!Finite(s.stats, 8)) return "stats not finite";
    if (s.stats[6] + s.stats[7] != s.count) return "stats count the balls wrong";
    if (!Finite(&s.history[0][0], 400)) return "history not finite";
    const partition_t& p = s.partition;
    const double numbers[] = {p.body.lt.x, p.body.lt.y, p.body.rb.x, p.body.rb.y, p.yc, p.vy};
    if (!Finite(numbers, 6)) return "partition not finite";
    if (p.yc < AreaBalls.lt.y + 25 || p.yc > AreaBalls.rb.y - 25)
        return "partition out of bounds at " + std::to_string(p.yc);
    if (p.body.lt.x != AreaBalls.lt.x || p.body.rb.x != AreaBalls.rb.x || p.body.lt.y != p.yc - 25 ||
        p.body.rb.y != p.yc + 25)
        return "partition's bar does not agree with its centre line";
    if (!(s.heat >= 0 && s.heat <= 1)) return "heat " + std::to_string(s.heat);
    for (const bath_t& bath : s.lab.bath)
        if (bath.on && !(bath.temperature >= kBathLowest && bath.temperature <= kBathHighest &&
                         std::isfinite(bath.draw) && bath.draw > 0))
            return "bath at " + std::to_string(bath.temperature) + ", draws by " + std::to_string(bath.draw);
    if (s.lab.weight < 0 || s.lab.weight > kMostWeight) return "weight " + std::to_string(s.lab.weight);
    if (s.lab.locked && p.vy != 0) return "locked partition moving";
    if (s.lab.opened && s.lab.origin.size() < static_cast<std::size_t>(s.count))
        return "origins of " + std::to_string(s.lab.origin.size()) + " balls";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const options_t options = Parse(argc, argv);
    const std::string text = MakeScript(options.frames, options.seed);
    if (!options.script.empty()) {
        FILE* f = std::fopen(options.script.c_str(), "w");
        if (!f || std::fputs(text.c_str(), f) < 0 || std::fclose(f) != 0)
            Usage("cannot write " + options.script);
    }
    std::vector<kit::played_item> script;
    std::string bad;
    if (!ReadScript(text, &script, &bad)) Usage("the generated script has a " + bad);

    // The kit takes standard output for its console once the window opens.
    FILE* out = fdopen(dup(STDOUT_FILENO), "w");
    if (!out) Usage("cannot write to standard output");
    const int every = 500;  // frames between the reports of resident memory
    findings_t findings;
    int full = 0;                                       // frames that began at full population
    double start = 0, warm = 0, highest = 0, last = 0;  // resident, less the samples' log
    int highestAt = 0;
    kit::headless::Begin(std::move(script));
    SeedRand(1);
    RunWatched({options.frames, nullptr, [&](const loop_state_t& state) {
                    const gas_t& s = *state.gas;
                    const std::string broken = Broken(s);
                    if (!broken.empty()) findings.Fail(s.frame, broken);
                    if (s.count == s.capacity) full++;
                    if (s.frame % 100 != 0 && s.frame != options.warmup && s.frame != options.frames) return;
                    // The samples' log grows by design (every sample of the run is kept):
                    // what memory holds of it is counted apart.
                    const double rss = Resident() - LogBytes(state.lesson->samples);
                    if (s.frame == 0) start = rss;
                    if (s.frame == options.warmup) warm = highest = rss, highestAt = s.frame;
                    if (options.warmup >= 0 && s.frame > options.warmup && rss > highest)
                        highest = rss, highestAt = s.frame;
                    last = rss;
                    if (s.frame % every == 0 || s.frame == options.frames)
                        std::fprintf(out, "frame %6d  balls %5d  resident %.1f MB\n", s.frame, s.count,
                                     rss / kMb);
                    std::fflush(out);
                }});
    const int shown = kit::headless::FramesShown();
    kit::headless::End();

    int status = 0;
    std::fprintf(
        out,
        "%d frames, %d of them at %d balls; resident (less the samples' log) %.1f MB at start, %.1f MB "
        "at the end\n",
        shown, full, 10000, start / kMb, last / kMb);
    if (shown != options.frames) {
        std::fprintf(out, "FAILED: the program ended by itself after %d frames\n", shown);
        status = 1;
    }
    if (findings.failedFrames > 0) {
        std::fprintf(out, "FAILED: %d frames broke an invariant; the first: %s\n", findings.failedFrames,
                     findings.first.c_str());
        status = 1;
    }
    if (full < options.frames / 2) {
        std::fprintf(out, "FAILED: only %d frames at full population\n", full);
        status = 1;
    }
    if (options.warmup >= 0) {
        const double growth = (highest - warm) / kMb;
        std::fprintf(
            out, "resident %.1f MB after %d frames of warm-up, at most %.1f MB after (frame %d): %+.2f MB\n",
            warm / kMb, options.warmup, highest / kMb, highestAt, growth);
        if (growth > options.growthMb) {
            std::fprintf(out, "FAILED: resident memory grew by %.2f MB after warm-up, more than %.0f MB\n",
                         growth, options.growthMb);
            status = 1;
        }
    }
    std::fclose(out);
    return status;
}
