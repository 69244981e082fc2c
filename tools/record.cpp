// gas-record: runs the real program on the headless backend, with scripted
// keys and mouse, and writes what it showed.
//
//   gas-record [--frames N] [--input SCRIPT] [--png FILE] [--state FILE] [--csv FILE] [--lang en|ru]
//              [--help] [--version]
//
// The program speaks Russian unless --lang says otherwise.
//
// Every file is written whole or not at all. A file that cannot be written
// is named on standard error with the file that failed and the reason, and
// the run ends with status 1, as it does when samples of the run could not be
// kept (their temporary file could not be written), told in one line as F5's
// note tells them; a malformed command line gets one line on
// standard error, what is wrong with it and the usage line, and status 2.
// Whatever it echoes of the command line or of a path has its control bytes
// escaped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "app/readout.h"
#include "app/run.h"
#include "app/script.h"
#include "app/state_json.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"
#include "kit/whole_file.h"
#include "view/look.h"
#include "view/texts.h"

namespace {

struct options_t {
    int frames = 300;
    std::string script;
    std::string png;
    std::string state;
    std::string csv;
    std::string readout;
};

// Says on standard error that a file could not be written, which file failed
// and why; false when it could not.
bool Written(const std::string& path, int error, const kit::write_fault& fault) {
    if (!error) return true;
    if (fault.temporary)
        std::fprintf(stderr,
                     "gas-record: cannot write %s: no temporary file could be written beside it (%s): %s\n",
                     Printable(path).c_str(), Printable(fault.path).c_str(), std::strerror(error));
    else if (!fault.path.empty() && fault.path != path)
        std::fprintf(stderr, "gas-record: cannot write %s (the file it links to, %s): %s\n",
                     Printable(path).c_str(), Printable(fault.path).c_str(), std::strerror(error));
    else
        std::fprintf(stderr, "gas-record: cannot write %s: %s\n", Printable(path).c_str(),
                     std::strerror(error));
    return false;
}

// How the recorder is run, with the languages it has.
std::string UsageLine() {
    return "usage: gas-record [--frames N] [--input SCRIPT] [--png FILE] [--state FILE] [--csv FILE] "
           "[--lang " +
           LanguageList("|") + "] [--readout FILE] [--colours safe] [--help] [--version]";
}

// A command line the recorder does not take: what is wrong with it and how
// the recorder is run, on one line, and status 2.
[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "gas-record: %s; %s\n", why.c_str(), UsageLine().c_str());
    std::exit(2);
}

[[noreturn]] void Help() {
    std::printf(
        "%s\n"
        "Runs the gas program on a virtual 1920 x 1080 screen, with scripted keys and mouse,\n"
        "and writes what it showed.\n"
        "\n"
        "  --frames N      stop after N frames shown (default 300, at most 100000000),\n"
        "                  or earlier when the program ends by itself\n"
        "  --input SCRIPT  keys and mouse: items FRAMES:WHAT separated by blanks, such as\n"
        "                  \"0-59:Right 60:F2 70:click@300,800\" (see gas-record(1))\n"
        "  --png FILE      write the last frame as the window shows it\n"
        "  --state FILE    write the simulation's state after the last frame, as JSON\n"
        "  --csv FILE      write the samples of the run, as F5 does\n"
        "  --lang CODE     the program's language: %s (Russian without it)\n"
        "  --readout FILE  write the readout of the last frame, as the page shows it, as JSON\n"
        "  --colours safe  the colours that every eye tells apart\n"
        "  --help          show this help and end\n"
        "  --version       show the version and end\n"
        "\n"
        "Each file is written whole or not at all. Exit status: 0; 1 when a file could not\n"
        "be written (or samples of the run could not be kept: their temporary file could\n"
        "not be written); 2 for a command line the recorder does not take.\n",
        UsageLine().c_str(), LanguageList(", ").c_str());
    std::exit(0);
}

enum option_code {
    opt_frames = 256,
    opt_input,
    opt_png,
    opt_state,
    opt_csv,
    opt_lang,
    opt_readout,
    opt_colours
};

const option kOptions[] = {
    {"frames", required_argument, nullptr, opt_frames},
    {"input", required_argument, nullptr, opt_input},
    {"png", required_argument, nullptr, opt_png},
    {"state", required_argument, nullptr, opt_state},
    {"csv", required_argument, nullptr, opt_csv},
    {"lang", required_argument, nullptr, opt_lang},
    {"readout", required_argument, nullptr, opt_readout},
    {"colours", required_argument, nullptr, opt_colours},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// A word of the command line as it may be shown: quoted, control bytes escaped.
std::string Quoted(const std::string& text) {
    // Appended, not "\"" + std::string: GCC 12 at -O3 sees a false overlap in that (-Wrestrict).
    std::string quoted = "\"";
    quoted.append(Printable(text)).append("\"");
    return quoted;
}

options_t Parse(int argc, char** argv) {
    options_t o;
    opterr = 0;
    bool given[opt_colours + 1] = {};
    int code;
    while ((code = getopt_long(argc, argv, "+:hV", kOptions, nullptr)) != -1) {
        if (code == '?' || code == ':') {
            const option_refusal r = RefusedOption(argv, kOptions, code);
            const std::string name = Quoted(r.option);
            switch (r.kind) {
                case option_refusal::unknown:
                    Usage("unknown option " + name);
                case option_refusal::ambiguous:
                    Usage("ambiguous option " + name + " (it may be " + r.matches + ")");
                case option_refusal::takes_no_value:
                    Usage("option " + name + " takes no value");
                case option_refusal::needs_value:
                    Usage("option " + name + " needs a value");
            }
        }
        if (code == 'h') Help();
        if (code == 'V') {
            std::printf("gas-record (gas) %s\n", GAS_VERSION);
            std::exit(0);
        }
        const std::string name = std::string("--") + kOptions[code - opt_frames].name;
        if (given[code]) Usage("option " + Quoted(name) + " is given twice");
        given[code] = true;
        const std::string value = optarg;
        // A file's name, never empty (an empty script is a script: nothing pressed).
        if ((code == opt_png || code == opt_state || code == opt_csv || code == opt_readout) && value.empty())
            Usage("option " + Quoted(name) + " needs a file name, not an empty one");
        switch (code) {
            case opt_frames: {
                long long n = 0;
                const number_reading read = ReadPlainNumber(value, 100000000, &n);
                if (read == number_reading::not_digits)
                    Usage("bad frame count in --frames " + Quoted(value) + ": not a number of plain digits");
                if (read == number_reading::too_large)
                    Usage("bad frame count in --frames " + Quoted(value) + ": too large (at most 100000000)");
                o.frames = static_cast<int>(n);
                break;
            }
            case opt_input:
                o.script = value;
                break;
            case opt_png:
                o.png = value;
                break;
            case opt_state:
                o.state = value;
                break;
            case opt_csv:
                o.csv = value;
                break;
            case opt_lang: {
                language_t language;
                if (!ReadLanguage(value, &language))
                    Usage("unknown language in --lang " + Quoted(value) + " (there are " +
                          LanguageList(", ") + ")");
                SetLanguage(language);
                break;
            }
            case opt_readout:
                o.readout = value;
                break;
            case opt_colours:
                if (value != "safe") Usage("unknown colours in --colours " + Quoted(value) + " (only safe)");
                SetPalette(palette_t::safe);
                break;
        }
    }
    if (optind < argc)
        Usage("unexpected argument " + Quoted(argv[optind]) + " (every value follows its option)");
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    options_t options = Parse(argc, argv);
    std::vector<kit::played_item> script;
    std::string bad;
    if (!ReadScript(options.script, &script, &bad)) Usage("in --input: " + bad);

    kit::headless::Begin(std::move(script));
    // What the run leaves for the files.
    struct run_t {
        const options_t& options;
        std::string state, readout, notKept;
        int csvError = 0;
        kit::write_fault csvFault;
    } run{options, "", "", "", 0, {}};
    loop_hooks_t hooks;
    hooks.user = &run;
    hooks.stop = [](void* user, const loop_state_t& s) {
        return s.pass >= static_cast<run_t*>(user)->options.frames;
    };
    hooks.finished = [](void* user, const loop_state_t& s) {
        run_t& r = *static_cast<run_t*>(user);
        if (!r.options.state.empty()) r.state = StateJson(*s.gas);
        // Written while the log is there, a piece at a time, as F5 writes it.
        if (!r.options.csv.empty()) {
            samples_csv_t csv{&s.lesson->samples, CsvNames()};
            r.csvError = kit::WriteWholeFile(
                r.options.csv, [&csv](std::string* piece) { return NextCsvPiece(&csv, piece); }, &r.csvFault);
        }
        r.notKept = NotKeptText(s.lesson->samples, Texts().samplesNotKept);
        if (!r.options.readout.empty()) r.readout = ReadoutJson(Readout(*s.gas, *s.lesson, s.pass)) + "\n";
    };
    RunInWindow(&hooks);
    const std::string& state = run.state;

    // What a window would have shown in message boxes, one line each.
    for (const kit::headless::message_t& box : kit::headless::MessageBoxes()) {
        std::string text = box.text;
        for (char& c : text)
            if (c == '\n') c = ' ';
        std::fprintf(stderr, "gas-record: the program showed a message box: %s\n", Printable(text).c_str());
    }

    int status = 0;
    // Samples that could not be kept are told as the program's note tells them.
    if (!run.notKept.empty()) {
        std::fprintf(stderr, "gas-record: %s\n", Printable(run.notKept).c_str());
        status = 1;
    }
    kit::write_fault fault;
    if (!options.state.empty() &&
        !Written(options.state, kit::WriteWholeFile(options.state, state, &fault), fault))
        status = 1;
    if (!options.csv.empty() && !Written(options.csv, run.csvError, run.csvFault)) status = 1;
    if (!options.readout.empty() &&
        !Written(options.readout, kit::WriteWholeFile(options.readout, run.readout, &fault), fault))
        status = 1;
    if (!options.png.empty()) {
        int width, height;
        std::vector<std::uint32_t> composed = kit::headless::LastFrame(width, height);
        // Before any frame is shown the window shows the canvas as it stands.
        if (composed.empty()) kit::ComposeFrame(composed, width, height);
        if (!Written(options.png, kit::headless::WritePng(options.png, composed, width, height, &fault),
                     fault))
            status = 1;
    }
    kit::headless::End();
    return status;
}
