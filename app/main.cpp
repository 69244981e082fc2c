// The gas in a vessel: an interactive simulation in one full-screen window.
//
// Without options the window covers the display. `--window` opens an ordinary
// resizable window instead (1280 × 720), `--window WIDTHxHEIGHT` one of that
// size; the scene is scaled into either. `--lang en` or `--lang ru` chooses
// the language; without it the environment's (LC_ALL, LC_MESSAGES, LANG) does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/run.h"
#include "kit/window_mode.h"
#include "view/look.h"
#include "view/texts.h"

namespace {

// A side of a window: digits only, within the sizes a window may have.
bool ReadSide(const std::string& text, int& side) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    side = std::stoi(text);
    return side >= kit::kMinWindowSide && side <= kit::kMaxWindowSide;
}

// One of the language's messages with its blanks filled.
template <class... Args>
std::string Message(const char* format, Args... args) {
    char text[400];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Reads the command line; false, with the reason in `error`, for one the
// program does not take. A language named on it is in use from then on.
bool ReadOptions(int argc, char** argv, std::string& error) {
    bool window = false;
    int width = kit::kDefaultWindowWidth, height = kit::kDefaultWindowHeight;
    for (int i = 1; i < argc; i++) {
        const std::string option = argv[i];
        if (option == "--lang" && i + 1 < argc) {
            language_t language;
            if (!ReadLanguage(argv[++i], &language)) {
                error = Message(Texts().unknownLanguage, argv[i]);
                return false;
            }
            SetLanguage(language);
        } else if (option == "--window" && !window) {
            window = true;
            // A size may follow; anything that is not an option is read as one.
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
                const std::string size = argv[++i];
                const std::size_t x = size.find('x');
                if (x == std::string::npos || !ReadSide(size.substr(0, x), width) ||
                    !ReadSide(size.substr(x + 1), height)) {
                    error = Message(Texts().badWindowSize, size.c_str(), kit::kMinWindowSide,
                                    kit::kMaxWindowSide);
                    return false;
                }
            }
        } else if (option == "--window" || (option == "--lang" && i + 1 >= argc)) {
            error = Message(Texts().unexpected, argv[i]);
            return false;
        } else {
            error = Message(Texts().unknownOption, argv[i]);
            return false;
        }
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

int main(int argc, char** argv) {
    SetLanguage(LanguageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                        std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    std::string error;
    if (!ReadOptions(argc, argv, error)) {
        std::fprintf(stderr, "gas: %s; %s\n", error.c_str(), Texts().usage);
        return 2;
    }
    // The display comes up while the canvas is made.
    kit::StartDisplay();
    RunInWindow();
    return 0;
}
