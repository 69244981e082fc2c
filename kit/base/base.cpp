// The helpers of the kit's bottom room: the rounding of coordinates and a
// hint for the memory of large pictures.
#include "kit/base/base.h"

#include <sys/mman.h>

#include <cmath>

namespace kit {

long long Round(double v) {
    // Far beyond any screen; keeps the conversion defined.
    const double limit = 1e15;
    if (std::isnan(v)) return 0;
    return static_cast<long long>(std::floor(std::clamp(v, -limit, limit) + 0.5));
}

void PreferHugePages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace kit
