// The loops of each level, as the files that compile them define them; the
// build compiles the levels its processor family has (see kit/sources.cmake).
#pragma once

#include "kit/pixel_loops/pixel_loops.h"

namespace kit::pixels {

extern const loops_t kPlainLoops;    // plain.cpp
extern const loops_t kSse2Loops;     // wide_sse2.cpp
extern const loops_t kAvx2Loops;     // wide_avx2.cpp
extern const loops_t kAvx512Loops;   // wide_avx512.cpp
extern const loops_t kSimd128Loops;  // wide_simd128.cpp

}  // namespace kit::pixels
