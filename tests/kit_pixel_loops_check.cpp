// The page's pixel loops (WebAssembly's 128-bit level) against the plain
// ones, bit for bit, under node: the same cases as the native tests. Prints
// one line, and exits 1 at the first difference.
#include <cstdio>

#include "kit/pixel_loops/pixel_loops.h"
#include "pixel_loops_cases.h"

int main() {
    using kit::pixels::level_t;
    const kit::pixels::loops_t* plain = kit::pixels::LoopsAt(level_t::plain);
    int held = 0;
    for (level_t level : kit::pixels::Levels()) {
        if (level == level_t::plain) continue;
        const kit::pixels::loops_t& wide = *kit::pixels::LoopsAt(level);
        for (const pixel_cases::loop_case& loop : pixel_cases::kLoops) {
            const std::string differs = loop.compare(*plain, wide);
            if (!differs.empty()) {
                std::printf("FAIL: the %s level's %s: %s\n", wide.name, loop.name, differs.c_str());
                return 1;
            }
        }
        held++;
    }
    if (held == 0 || kit::pixels::Loops().level != level_t::simd128) {
        std::printf("FAIL: the page's build has no 128-bit level in use\n");
        return 1;
    }
    std::printf("page's pixel loops: the 128-bit level gives the plain loops' bits\n");
    return 0;
}
