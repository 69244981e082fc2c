// The console's capture of standard output in the page (and in the recorder
// under node): the page's JavaScript keeps what the program writes while the
// capture is on (kit/page/library_kit.js), and the kit takes it at
// every flush.
#include <cstdio>

#include "kit/core/backend.h"
#include "kit/core/internal.h"

extern "C" {
// Turns the page's capture of standard output on (1) or off (0).
void kit_web_console_capture(int on);
// The bytes written since the last call, at most `capacity` of them.
int kit_web_console_take(char* buffer, int capacity);
}

namespace {

bool capturing = false;

}  // namespace

namespace kit {

void BackendConsoleAttach() {
    if (capturing) return;
    std::fflush(stdout);
    kit_web_console_capture(1);
    capturing = true;
}

void BackendConsoleDetach() {
    if (!capturing) return;
    BackendConsoleFlush();
    kit_web_console_capture(0);
    capturing = false;
}

void BackendConsoleFlush() {
    if (!capturing) return;
    std::fflush(stdout);
    char buffer[4096];
    int n;
    while ((n = kit_web_console_take(buffer, sizeof buffer)) > 0)
        ConsoleWrite(buffer, static_cast<std::size_t>(n));
}

}  // namespace kit
