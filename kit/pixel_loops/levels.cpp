// Which level's loops the kit uses: the widest that this build has and this
// processor runs, chosen once.
#include "kit/pixel_loops/levels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit::pixels {

namespace {

bool Always() {
    return true;
}

#if defined(__x86_64__)
bool HasAvx2() {
    return __builtin_cpu_supports("avx2");
}

// x86-64-v4, which the avx512 level is compiled for.
bool HasAvx512() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl");
}
#endif

// The levels this build has, plainest first, each with what the processor must have for it.
struct built_t {
    const loops_t* loops;
    bool (*runs)();
};

const built_t kBuilt[] = {
    {&kPlainLoops, Always},
#if defined(__x86_64__)
    {&kSse2Loops, Always},
    {&kAvx2Loops, HasAvx2},
    {&kAvx512Loops, HasAvx512},
#elif defined(__wasm_simd128__)
    {&kSimd128Loops, Always},
#endif
};

const loops_t& Choose() {
    const loops_t* widest = &kPlainLoops;
    for (const built_t& b : kBuilt)
        if (b.runs()) widest = b.loops;
    const char* asked = std::getenv("GAS_PIXEL_LOOPS");
    if (!asked || !*asked) return *widest;
    for (const built_t& b : kBuilt)
        if (b.runs() && !std::strcmp(asked, b.loops->name)) return *b.loops;
    std::fprintf(stderr, "gas: GAS_PIXEL_LOOPS=%s is no level this processor runs; using %s\n", asked,
                 widest->name);
    return *widest;
}

}  // namespace

const loops_t* LoopsAt(level_t level) {
    for (const built_t& b : kBuilt)
        if (b.loops->level == level && b.runs()) return b.loops;
    return nullptr;
}

std::vector<level_t> Levels() {
    std::vector<level_t> levels;
    for (const built_t& b : kBuilt)
        if (b.runs()) levels.push_back(b.loops->level);
    return levels;
}

const loops_t& Loops() {
    static const loops_t& chosen = Choose();
    return chosen;
}

}  // namespace kit::pixels
