// The gas in a vessel: an interactive simulation in one full-screen window.
//
// Without options the window covers the display. `--window` opens an ordinary
// resizable window instead (1280 × 720), `--window WIDTHxHEIGHT` one of that
// size; the scene is scaled into either. `--lang en` or `--lang ru` chooses
// the language; without it the environment's (LC_ALL, LC_MESSAGES, LANG) does.
// `--script SCRIPT` plays a script of keys and mouse (as the recorder's
// --input takes it) from the first frame, and then the user has the controls.
// In the page the script comes from a link, and one that cannot be read is
// refused in a message box: the program starts without it.
// `--help` and `--version` tell and end. Values follow their options as the
// next word or after '=' (`--lang=ru`); a size also as the next word after
// `--window`, when that is no option.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run.h"
#include "app/script.h"
#include "app/state_json.h"
#include "kit/played_input.h"
#include "kit/tx.h"
#include "kit/window_mode.h"
#include "view/look.h"
#include "view/texts.h"

namespace {

// A side of a window: digits only, within the sizes a window may have.
bool ReadSide(const std::string& text, int& side) {
    long long value = 0;
    if (ReadPlainNumber(text, kit::kMaxWindowSide, &value) != number_reading::read) return false;
    side = static_cast<int>(value);
    return side >= kit::kMinWindowSide;
}

// One of the language's messages with its blanks filled.
template <class... Args>
std::string Message(const char* format, Args... args) {
    char text[600];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// A script that cannot be read ends the program (status 2) on a command line;
// in the page, where it comes from a link, it is told and the program runs on.
#ifdef __EMSCRIPTEN__
constexpr bool kBadScriptGoesOn = true;
#else
constexpr bool kBadScriptGoesOn = false;
#endif

enum option_code { opt_window = 256, opt_lang, opt_script, opt_colours };

const option kOptions[] = {
    {"window", optional_argument, nullptr, opt_window},
    {"lang", required_argument, nullptr, opt_lang},
    {"script", required_argument, nullptr, opt_script},
    {"colours", required_argument, nullptr, opt_colours},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// What the command line asks for beyond the window's mode and the language.
struct request_t {
    bool help = false;
    bool version = false;
    std::vector<kit::played_item> script;
    std::string refusedScript;  // why the script was not taken, where the program goes on without it
};

// Reads the command line; false, with the reason in `error`, for one the
// program does not take. A language named on it is in use from then on, for
// the messages about the words after it too.
bool ReadOptions(int argc, char** argv, request_t& request, std::string& error) {
    bool window = false, given[opt_colours + 1] = {};
    int width = kit::kDefaultWindowWidth, height = kit::kDefaultWindowHeight;
    opterr = 0;
    int code;
    while ((code = getopt_long(argc, argv, "+:hV", kOptions, nullptr)) != -1) {
        const texts_t& texts = Texts();
        if (code == '?' || code == ':') {
            const option_refusal r = RefusedOption(argv, kOptions, code);
            const std::string name = Printable(r.option);
            if (r.kind == option_refusal::unknown) error = Message(texts.unknownOption, name.c_str());
            if (r.kind == option_refusal::ambiguous)
                error = Message(texts.ambiguousOption, name.c_str(), r.matches.c_str());
            if (r.kind == option_refusal::takes_no_value) error = Message(texts.takesNoValue, name.c_str());
            if (r.kind == option_refusal::needs_value) error = Message(texts.missingValue, name.c_str());
            return false;
        }
        if (code == 'h' || code == 'V') {
            (code == 'h' ? request.help : request.version) = true;
            return true;
        }
        const std::string name = std::string("--") + kOptions[code - opt_window].name;
        if (given[code]) {
            error = Message(texts.repeatedOption, name.c_str());
            return false;
        }
        given[code] = true;
        if (code == opt_lang) {
            language_t language;
            if (!ReadLanguage(optarg, &language)) {
                error = Message(texts.unknownLanguage, Printable(optarg).c_str(), LanguageList(", ").c_str());
                return false;
            }
            SetLanguage(language);
        } else if (code == opt_colours) {
            if (std::strcmp(optarg, "safe") != 0) {
                error = Message(texts.unknownColours, Printable(optarg).c_str());
                return false;
            }
            SetPalette(palette_t::safe);
        } else if (code == opt_script) {
            std::string why;
            if (!ReadScript(optarg, &request.script, &why)) {
                error = Message(texts.badScript, why.c_str());
                if (!kBadScriptGoesOn) return false;
                request.refusedScript = error;
                error.clear();
            }
        } else {
            window = true;
            // A size may follow as the next word; anything that is not an option is read as one.
            const char* size = optarg;
            if (!size && optind < argc && std::strncmp(argv[optind], "--", 2) != 0) size = argv[optind++];
            if (size) {
                const std::string text = size;
                const std::size_t x = text.find('x');
                if (x == std::string::npos || !ReadSide(text.substr(0, x), width) ||
                    !ReadSide(text.substr(x + 1), height)) {
                    error = Message(texts.badWindowSize, Printable(text).c_str(), kit::kMinWindowSide,
                                    kit::kMaxWindowSide);
                    return false;
                }
            }
        }
    }
    if (optind < argc) {
        error = Message(Texts().unexpected, Printable(argv[optind]).c_str());
        return false;
    }
    if (window) kit::UseWindow(width, height);
    return true;
}

}  // namespace

// The page's language switch: a language by its place among the program's
// (0 English, then po/LINGUAS's order), from the next frame on.
extern "C" __attribute__((used)) void gas_set_language(int language) {
    SetLanguage(language);
}

// The page's settings: the analysis large, the colours that every eye tells apart.
extern "C" __attribute__((used)) void gas_set_look(int large, int safe) {
    SetLargeText(large != 0);
    SetPalette(safe ? palette_t::safe : palette_t::standard);
}

// What the page asks of the program: the simulation's state as the recorder
// writes it (--state), taken, once asked for, at the top of the next pass of
// the frame loop, where a recorder's run of as many frames stops; and whether
// the link's script was refused, so that the page hands out none of it.
namespace {
bool stateWanted = false;
std::string stateTaken;
bool scriptRefused = false;
}  // namespace

extern "C" __attribute__((used)) void gas_want_state() {
    stateWanted = true;
    stateTaken.clear();
}

// The state taken, or "" until it is.
extern "C" __attribute__((used)) const char* gas_state() {
    return stateTaken.c_str();
}

extern "C" __attribute__((used)) int gas_script_refused() {
    return scriptRefused ? 1 : 0;
}

int main(int argc, char** argv) {
    SetLanguage(LanguageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                        std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    std::string error;
    request_t request;
    if (!ReadOptions(argc, argv, request, error)) {
        std::fprintf(stderr, "gas: %s; %s\n", error.c_str(),
                     Message(Texts().usage, LanguageList("|").c_str()).c_str());
        return 2;
    }
    if (request.help) {
        std::printf("%s\n\n", Message(Texts().usage, LanguageList("|").c_str()).c_str());
        std::printf(Texts().helpOptions, kit::kMinWindowSide, kit::kMaxWindowSide,
                    LanguageList(", ").c_str());
        return 0;
    }
    if (request.version) {
        std::printf("gas %s\n", GAS_VERSION);
        return 0;
    }
    // The display comes up while the canvas is made.
    kit::StartDisplay();
    if (!request.refusedScript.empty()) {
        scriptRefused = true;
        txMessageBox(request.refusedScript.c_str(), Texts().errorCaption);
    }
    // An experiment handed out as a script: its input from the first frame on.
    if (!request.script.empty()) kit::PlayInput(std::move(request.script));
    loop_hooks_t hooks;
    hooks.stop = [](void*, const loop_state_t& s) {
        if (stateWanted) {
            stateWanted = false;
            stateTaken = StateJson(*s.gas);
        }
        return false;
    };
    RunInWindow(&hooks);
    return 0;
}
