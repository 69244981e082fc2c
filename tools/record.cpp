// gas-record: runs the real program on the headless backend, with scripted
// keys and mouse, and writes what it showed.
//
//   gas-record [--frames N] [--input SCRIPT] [--png FILE]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/headless.h"
#include "kit/internal.h"
#include "tools/scripted_run.h"

namespace {

struct options_t {
    int frames = 300;
    std::string script;
    std::string png;
};

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "gas-record: %s\n", why.c_str());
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
        if (arg == "--frames") {
            std::string v = value();
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0 || n > 100000000) Usage("bad frame count in --frames " + v);
            o.frames = static_cast<int>(n);
        } else if (arg == "--input") {
            o.script = value();
        } else if (arg == "--png") {
            o.png = value();
        } else {
            Usage("unknown option " + arg);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    options_t options = Parse(argc, argv);
    kit::headless::script_t script;
    std::string bad;
    if (!kit::headless::ParseScript(options.script, script, bad)) Usage("bad script item " + bad);

    kit::headless::Begin(script);
    RunScripted({options.frames, nullptr});

    int status = 0;
    if (!options.png.empty()) {
        int width, height;
        std::vector<std::uint32_t> composed = kit::headless::LastFrame(width, height);
        // Before any frame is shown the window shows the canvas as it stands.
        if (composed.empty()) kit::ComposeFrame(composed, width, height);
        if (!kit::headless::WritePng(options.png, composed, width, height)) {
            std::fprintf(stderr, "gas-record: cannot write %s\n", options.png.c_str());
            status = 1;
        }
    }
    kit::headless::End();
    return status;
}
