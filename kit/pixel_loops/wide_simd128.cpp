// The wide loops at the simd128 level: WebAssembly's 128-bit vectors (the page, compiled with -msimd128).
#if !defined(__wasm_simd128__)
#error "the build compiles this file for its level (kit/sources.cmake)"
#endif
#define KIT_LOOPS kSimd128Loops
#define KIT_LOOPS_LEVEL level_t::simd128
#define KIT_LOOPS_NAME "simd128"
#include "kit/pixel_loops/wide.inl"
