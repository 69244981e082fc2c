// What every operation of the kit shares: the rounding of coordinates, the
// report of a failure, and a hint for the memory of large pictures.
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "kit/core/internal.h"

namespace kit {

void Fail(const char* operation, const char* why) {
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> hold(lock);
    std::string key = std::string(operation) + ": " + why;
    if (told.insert(key).second) std::fprintf(stderr, "gas: %s\n", key.c_str());
}

void PreferHugePages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace kit
