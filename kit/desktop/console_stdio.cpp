// The console's capture of standard output on the desktop: stdout is pointed
// at a stream of our own (glibc's fopencookie), whose writes go into the
// console, and pointed back at the end. The desktop's two backends share it.
#include <cstdio>

#include "kit/core/backend.h"
#include "kit/core/internal.h"

namespace {

FILE* captured = nullptr;
FILE* original = nullptr;

ssize_t Write(void*, const char* data, size_t size) {
    kit::ConsoleWrite(data, size);
    return static_cast<ssize_t>(size);
}

}  // namespace

namespace kit {

void BackendConsoleAttach() {
    if (captured) return;
    cookie_io_functions_t io = {nullptr, Write, nullptr, nullptr};
    captured = fopencookie(nullptr, "w", io);
    if (!captured) return;
    std::fflush(stdout);
    original = stdout;
    stdout = captured;
}

void BackendConsoleDetach() {
    if (!captured) return;
    std::fflush(captured);
    stdout = original;
    std::fclose(captured);
    captured = nullptr;
}

void BackendConsoleFlush() {
    if (captured) std::fflush(captured);
}

}  // namespace kit
