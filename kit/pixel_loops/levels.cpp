// Which level's loops the kit uses: the widest that this build has and this
// processor runs, chosen once.
#include "kit/pixel_loops/levels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit::pixels {

namespace {

// Whether this processor runs a level that this build has.
bool Runs(level_t level) {
    switch (level) {
        case level_t::plain:
            return true;
#if defined(__x86_64__)
        case level_t::sse2:
            return true;
        case level_t::avx2:
            return __builtin_cpu_supports("avx2");
        case level_t::avx512:
            // x86-64-v4, which the avx512 level is compiled for.
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
                   __builtin_cpu_supports("avx512vl");
#elif defined(__wasm_simd128__)
        case level_t::simd128:
            return true;
#endif
        default:
            return false;
    }
}

const loops_t* Table(level_t level) {
    switch (level) {
        case level_t::plain:
            return &kPlainLoops;
#if defined(__x86_64__)
        case level_t::sse2:
            return &kSse2Loops;
        case level_t::avx2:
            return &kAvx2Loops;
        case level_t::avx512:
            return &kAvx512Loops;
#elif defined(__wasm_simd128__)
        case level_t::simd128:
            return &kSimd128Loops;
#endif
        default:
            return nullptr;
    }
}

constexpr level_t kAll[] = {level_t::plain, level_t::sse2, level_t::avx2, level_t::avx512, level_t::simd128};

const loops_t& Choose() {
    const loops_t* widest = &kPlainLoops;
    for (level_t level : kAll)
        if (const loops_t* loops = LoopsAt(level)) widest = loops;
    const char* asked = std::getenv("GAS_PIXEL_LOOPS");
    if (!asked || !*asked) return *widest;
    for (level_t level : kAll)
        if (const loops_t* loops = LoopsAt(level); loops && !std::strcmp(asked, loops->name)) return *loops;
    std::fprintf(stderr, "gas: GAS_PIXEL_LOOPS=%s is no level this processor runs; using %s\n", asked,
                 widest->name);
    return *widest;
}

}  // namespace

const loops_t* LoopsAt(level_t level) {
    return Runs(level) ? Table(level) : nullptr;
}

std::vector<level_t> Levels() {
    std::vector<level_t> levels;
    for (level_t level : kAll)
        if (LoopsAt(level)) levels.push_back(level);
    return levels;
}

const loops_t& Loops() {
    static const loops_t& chosen = Choose();
    return chosen;
}

}  // namespace kit::pixels
