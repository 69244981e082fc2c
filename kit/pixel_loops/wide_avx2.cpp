// The wide loops at the avx2 level: 256-bit vectors (compiled with -mavx2).
#if !defined(__AVX2__)
#error "the build compiles this file for its level (kit/sources.cmake)"
#endif
#define KIT_LOOPS kAvx2Loops
#define KIT_LOOPS_LEVEL level_t::avx2
#define KIT_LOOPS_NAME "avx2"
#include "kit/pixel_loops/wide.inl"
