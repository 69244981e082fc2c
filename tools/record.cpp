// gas-record: runs the real program on the headless backend, with scripted
// keys and mouse, and writes what it showed.
//
//   gas-record [--frames N] [--input SCRIPT] [--png FILE] [--state FILE] [--csv FILE] [--lang en|ru]
//
// The program speaks Russian unless --lang says otherwise.
//
// Every file is written whole or not at all. A file that cannot be written
// is named on standard error with the reason, and the run ends with status 1;
// a malformed command line gets one line on standard error, what is wrong
// with it and the usage line, and status 2.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/run.h"
#include "app/script.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"
#include "kit/whole_file.h"
#include "view/texts.h"

namespace {

struct options_t {
    int frames = 300;
    std::string script;
    std::string png;
    std::string state;
    std::string csv;
};

// A double that reads back to the same bits; JSON has no NaN or infinity.
void Number(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    out += text;
}

void Numbers(std::string& out, const double* values, int n) {
    out += '[';
    for (int i = 0; i < n; i++) {
        if (i) out += ", ";
        Number(out, values[i]);
    }
    out += ']';
}

// The simulation's state after the last frame, as one JSON object.
std::string StateJson(const gas_t& s) {
    std::string out = "{\n";
    out += "  \"frame\": " + std::to_string(s.frame) + ",\n";
    out += "  \"count\": " + std::to_string(s.count) + ",\n";
    out += "  \"capacity\": " + std::to_string(s.capacity) + ",\n";
    const double body[] = {s.partition.body.lt.x, s.partition.body.lt.y, s.partition.body.rb.x,
                           s.partition.body.rb.y};
    out += "  \"partition\": {\"body\": ";
    Numbers(out, body, 4);
    out += ", \"yc\": ";
    Number(out, s.partition.yc);
    out += ", \"vy\": ";
    Number(out, s.partition.vy);
    out += "},\n  \"stats\": ";
    Numbers(out, s.stats, 8);
    out += ",\n  \"history\": [";
    for (int row = 0; row < 100; row++) {
        out += row ? ",\n    " : "\n    ";
        Numbers(out, s.history[row], 4);
    }
    out += "\n  ],\n  \"heat\": ";
    Number(out, s.heat);
    out += ",\n  \"balls\": [";
    for (int i = 0; i < s.count; i++) {
        const ball_t& b = s.balls[i];
        out += i ? ",\n    " : "\n    ";
        const double pos[] = {b.pos.x, b.pos.y}, v[] = {b.v.x, b.v.y};
        out += "{\"pos\": ";
        Numbers(out, pos, 2);
        out += ", \"v\": ";
        Numbers(out, v, 2);
        out += ", \"color\": " + std::to_string(b.color) + ", \"r\": " + std::to_string(b.r) + ", \"m\": ";
        Number(out, b.m);
        out += ", \"side\": " + std::to_string(b.side ? 1 : 0) + "}";
    }
    out += s.count ? "\n  ]\n}\n" : "]\n}\n";
    return out;
}

// Says on standard error that a file could not be written, and why; false when it could not.
bool Written(const std::string& path, int error) {
    if (error) std::fprintf(stderr, "gas-record: cannot write %s: %s\n", path.c_str(), std::strerror(error));
    return error == 0;
}

// A command line the recorder does not take: what is wrong with it and how
// the recorder is run, on one line, and status 2.
[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(
        stderr,
        "gas-record: %s; usage: gas-record [--frames N] [--input SCRIPT] [--png FILE] [--state FILE] "
        "[--csv FILE] [--lang en|ru]\n",
        why.c_str());
    std::exit(2);
}

options_t Parse(int argc, char** argv) {
    options_t o;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage("option " + arg + " needs a value");
            return argv[++i];
        };
        // A file's name, never empty (an empty script is a script: nothing pressed).
        auto file = [&]() -> std::string {
            std::string name = value();
            if (name.empty()) Usage("option " + arg + " needs a file name, not an empty one");
            return name;
        };
        if (arg == "--frames") {
            std::string v = value();
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0 || n > 100000000) Usage("bad frame count in --frames " + v);
            o.frames = static_cast<int>(n);
        } else if (arg == "--input") {
            o.script = value();
        } else if (arg == "--png") {
            o.png = file();
        } else if (arg == "--state") {
            o.state = file();
        } else if (arg == "--csv") {
            o.csv = file();
        } else if (arg == "--lang") {
            const std::string code = value();
            language_t language;
            if (!ReadLanguage(code, &language)) Usage("unknown language in --lang " + code + " (en or ru)");
            SetLanguage(language);
        } else {
            Usage("unknown option " + arg);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    options_t options = Parse(argc, argv);
    std::vector<kit::played_item> script;
    std::string bad;
    if (!ReadScript(options.script, &script, &bad)) Usage(bad);

    kit::headless::Begin(std::move(script));
    // What the run leaves for the files.
    struct run_t {
        const options_t& options;
        std::string state, csv;
    } run{options, "", ""};
    loop_hooks_t hooks;
    hooks.user = &run;
    hooks.stop = [](void* user, const loop_state_t& s) {
        return s.pass >= static_cast<run_t*>(user)->options.frames;
    };
    hooks.finished = [](void* user, const loop_state_t& s) {
        run_t& r = *static_cast<run_t*>(user);
        if (!r.options.state.empty()) r.state = StateJson(*s.gas);
        if (!r.options.csv.empty()) r.csv = SamplesCsv(s.lesson->samples, CsvNames());
    };
    RunInWindow(&hooks);
    const std::string& state = run.state;
    const std::string& csv = run.csv;

    // What a window would have shown in message boxes, one line each.
    for (const kit::headless::message_t& box : kit::headless::MessageBoxes()) {
        std::string text = box.text;
        for (char& c : text)
            if (c == '\n') c = ' ';
        std::fprintf(stderr, "gas-record: the program showed a message box: %s\n", text.c_str());
    }

    int status = 0;
    if (!options.state.empty() && !Written(options.state, kit::WriteWholeFile(options.state, state)))
        status = 1;
    if (!options.csv.empty() && !Written(options.csv, kit::WriteWholeFile(options.csv, csv))) status = 1;
    if (!options.png.empty()) {
        int width, height;
        std::vector<std::uint32_t> composed = kit::headless::LastFrame(width, height);
        // Before any frame is shown the window shows the canvas as it stands.
        if (composed.empty()) kit::ComposeFrame(composed, width, height);
        if (!Written(options.png, kit::headless::WritePng(options.png, composed, width, height))) status = 1;
    }
    kit::headless::End();
    return status;
}
