// The gas in a vessel: an interactive simulation in one full-screen window.
//
// Without options the window covers the display. `--window` opens an ordinary
// resizable window instead (1280 × 720), `--window WIDTHxHEIGHT` one of that
// size; the scene is scaled into either.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "kit/window_mode.h"

namespace {

constexpr const char* kUsage = "usage: gas [--window [WIDTHxHEIGHT]]";

// A side of a window: digits only, within the sizes a window may have.
bool ReadSide(const std::string& text, int& side) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    side = std::stoi(text);
    return side >= kit::kMinWindowSide && side <= kit::kMaxWindowSide;
}

// Reads the command line; false, with the reason in `error`, for one the program does not take.
bool ReadOptions(int argc, char** argv, std::string& error) {
    if (argc <= 1) return true;
    if (std::strcmp(argv[1], "--window") != 0) {
        error = std::string("unknown option \"") + argv[1] + "\"";
        return false;
    }
    if (argc == 2) {
        kit::UseWindow(kit::kDefaultWindowWidth, kit::kDefaultWindowHeight);
        return true;
    }
    if (argc > 3) {
        error = std::string("unexpected \"") + argv[3] + "\"";
        return false;
    }
    const std::string size = argv[2];
    const std::size_t x = size.find('x');
    int width = 0, height = 0;
    if (x == std::string::npos || !ReadSide(size.substr(0, x), width) ||
        !ReadSide(size.substr(x + 1), height)) {
        error = "bad window size \"" + size + "\" (each side " + std::to_string(kit::kMinWindowSide) +
                " to " + std::to_string(kit::kMaxWindowSide) + " pixels)";
        return false;
    }
    kit::UseWindow(width, height);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    if (!ReadOptions(argc, argv, error)) {
        std::fprintf(stderr, "gas: %s; %s\n", error.c_str(), kUsage);
        return 2;
    }
    // The display comes up while the canvas is made.
    kit::StartDisplay();
    CreateMyWindow(Window);
    _txCanvas_SetRefreshLock(_txCanvas_RefreshLock + 1);
    MAIN();
    _txCanvas_SetRefreshLock(_txCanvas_RefreshLock - 1);
    _txExit = true;
    return 0;
}
