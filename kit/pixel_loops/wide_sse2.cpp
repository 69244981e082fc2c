// The wide loops at the sse2 level: x86-64's own 128-bit vectors (no flags of its own).
#if !defined(__SSE2__)
#error "the build compiles this file for its level (kit/sources.cmake)"
#endif
#define KIT_LOOPS kSse2Loops
#define KIT_LOOPS_LEVEL level_t::sse2
#define KIT_LOOPS_NAME "sse2"
#include "kit/pixel_loops/wide.inl"
