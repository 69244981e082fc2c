// The wide loops at the avx512 level: 512-bit vectors (compiled for x86-64-v4).
#if !defined(__AVX512BW__)
#error "the build compiles this file for its level (kit/sources.cmake)"
#endif
#define KIT_LOOPS kAvx512Loops
#define KIT_LOOPS_LEVEL level_t::avx512
#define KIT_LOOPS_NAME "avx512"
#include "kit/pixel_loops/wide.inl"
