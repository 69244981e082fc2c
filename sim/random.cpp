#include "sim/random.h"

#include <cstdint>

namespace {

// A 15-bit linear congruential generator, never seeded from the clock, so that
// every run draws the same numbers; the unsigned arithmetic wraps mod 2^32.
std::uint32_t state = 1;

int (*substitute)() = nullptr;

}  // namespace

int Rand() {
    if (substitute != nullptr) return substitute();
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void SeedRand(unsigned seed) {
    state = seed;
}

void SetRandSource(int (*source)()) {
    substitute = source;
}
