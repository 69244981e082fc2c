// The wide loops: several pixels at a step, in GCC's vector types, which the
// compiler lowers to the vectors of the level the including file is compiled
// for (wide_<level>.cpp defines KIT_LOOPS and KIT_LOOPS_NAME and includes
// this). Every loop gives the bits of its plain twin in plain.cpp.
//
// Everything here has internal linkage: a function shared with other files
// could be kept, by the linker, in this file's wider instructions.
#include <cstring>

#include "kit/pixel_loops/levels.h"

#if defined(__SSE2__) && !defined(__AVX2__)
#include <emmintrin.h>  // Required for: the scaler's 16-bit lanes at the sse2 level
#endif
#if defined(__AVX512F__)
#include <immintrin.h>  // Required for: the masked stores of a fill
#endif

namespace kit::pixels {

namespace {

// Four pixels at a time, the last four overlapping the ones before, so a
// ball's row of a dozen pixels takes three stores, not twelve; with 512-bit
// vectors sixteen at a time, the last store masked, so that row takes one.
typedef std::uint32_t u32x4 __attribute__((vector_size(16)));

inline void FillRun(std::uint32_t* p, long long n, std::uint32_t px) {
#if defined(__AVX512F__)
    // Sixteen pixels a store, the last store masked to the row's end: a
    // ball's row is one store.
    const __m512i all = _mm512_set1_epi32(static_cast<int>(px));
    long long k = 0;
    for (; k + 16 <= n; k += 16) _mm512_storeu_si512(p + k, all);
    if (k < n) _mm512_mask_storeu_epi32(p + k, static_cast<__mmask16>((1u << (n - k)) - 1), all);
    return;
#else
    if (n < 4) {
        for (long long k = 0; k < n; k++) p[k] = px;
        return;
    }
    const u32x4 q = {px, px, px, px};
    for (long long k = 0; k + 4 < n; k += 4) std::memcpy(p + k, &q, sizeof q);
    std::memcpy(p + n - 4, &q, sizeof q);
#endif
}

void Fill(std::uint32_t* p, long long n, std::uint32_t px) {
    FillRun(p, n, px);
}

void FillSpans(std::uint32_t* row, long long stride, const span_t* spans, int rows, std::uint32_t px) {
    for (int k = 0; k < rows; k++, row += stride) FillRun(row + spans[k].x0, spans[k].x1 - spans[k].x0, px);
}

// Sixteen pixels a step: one register's worth with 512-bit vectors, two or
// four with narrower ones.
constexpr int kLanes = 16;
typedef std::uint32_t u32xN __attribute__((vector_size(4 * kLanes)));
typedef std::int32_t i32xN __attribute__((vector_size(4 * kLanes)));
typedef float f32xN __attribute__((vector_size(4 * kLanes)));

// BlendPixel's channel is floor((s·a·255 + d·(65025 − α·a) + 32512) / 65025),
// which is d + floor((a·(255·s − α·d) + 32512) / 65025). Every term of the
// second form is a whole number below 2^24 in size, so floats hold it exactly;
// the numerator N lies between -16548863 and 16613887. The quotient is taken
// as N times the float nearest 1/65025, which is off by up to 3e-5 while a
// quotient that is not whole can stand as near as 1.5e-5 to a whole number;
// for every whole N of that range the floor of the product is floor(N / 65025)
// all the same (each one was tried; the first that is not lie below -16700000).
void Blend(std::uint32_t* d, const std::uint32_t* s, long long n, std::uint32_t a) {
    const float weight = static_cast<float>(a);
    const i32xN top = i32xN{} + 255;
    long long k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        u32xN src, dst;
        std::memcpy(&src, s + k, sizeof src);
        std::memcpy(&dst, d + k, sizeof dst);
        const f32xN alpha = __builtin_convertvector((i32xN)(src >> 24), f32xN);
        u32xN out = dst & 0xFF000000u;
#pragma GCC unroll 3
        for (int shift = 0; shift <= 16; shift += 8) {
            const i32xN sc = (i32xN)((src >> shift) & 0xFFu);
            const i32xN dc = (i32xN)((dst >> shift) & 0xFFu);
            const f32xN t =
                255.0f * __builtin_convertvector(sc, f32xN) - alpha * __builtin_convertvector(dc, f32xN);
            const f32xN q = (weight * t + 32512.0f) * (1.0f / 65025.0f);
            i32xN whole = __builtin_convertvector(q, i32xN);              // toward zero
            whole += (i32xN)(__builtin_convertvector(whole, f32xN) > q);  // less 1 below zero
            i32xN c = dc + whole;
            const i32xN over = c > top;
            c = (c & ~over) | (top & over);
            out |= (u32xN)c << shift;
        }
        std::memcpy(d + k, &out, sizeof out);
    }
    for (; k < n; k++) d[k] = BlendPixel(s[k], d[k], a);
}

typedef std::uint32_t u32x8 __attribute__((vector_size(32)));
typedef std::uint8_t u8x8 __attribute__((vector_size(8)));

// CoverPixel eight pixels a step. The quotient by 255 is (y + 1 + (y >> 8)) >> 8,
// the same for every y up to 255·255 + 127. The colour is opaque, as the
// kit's pen always is, so a fully covered pixel's alpha is 255.
void CoverRow(std::uint32_t* row, const std::uint8_t* cover, int n, std::uint32_t px) {
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        u8x8 c8;
        std::memcpy(&c8, cover + x, sizeof c8);
        const u32x8 c = __builtin_convertvector(c8, u32x8);
        u32x8 d;
        std::memcpy(&d, row + x, sizeof d);
        const u32x8 full = (u32x8)(c == 255);
        u32x8 out = (d & 0xFF000000u & ~full) | (0xFF000000u & full);
        for (int shift = 0; shift <= 16; shift += 8) {
            const u32x8 y = ((px >> shift) & 0xFFu) * c + ((d >> shift) & 0xFFu) * (255u - c) + 127u;
            out |= ((y + 1u + (y >> 8)) >> 8) << shift;
        }
        std::memcpy(row + x, &out, sizeof out);
    }
    for (; x < n; x++) row[x] = CoverPixel(px, row[x], cover[x]);
}

void Cover(std::uint32_t* pixels, long long stride, const std::uint8_t* cover, int width, int height,
           std::uint32_t px) {
    for (int y = 0; y < height; y++, pixels += stride, cover += width) CoverRow(pixels, cover, width, px);
}

#if defined(__AVX2__)
// The scaler's lanes: each channel of a pixel widened to 16 bits, eight
// pixels (or four pairs of neighbours) a step. Every sum is at most
// 255·256 + 128, which 16 bits unsigned hold, so the lanes give MixPixel's
// bits exactly.
typedef std::uint8_t u8x16 __attribute__((vector_size(16)));
typedef std::uint8_t u8x32 __attribute__((vector_size(32)));
typedef std::uint16_t u16x16 __attribute__((vector_size(32)));
typedef std::uint16_t u16x32 __attribute__((vector_size(64)));
typedef std::uint64_t u64x4 __attribute__((vector_size(32)));

// A row of at least a step's pixels ends with a step that overlaps the one
// before: the pixels made twice come out the same (`out` is neither input).
void MixRows(const std::uint32_t* a, const std::uint32_t* b, int w, int n, std::uint32_t* out) {
    if (n < 8) {
        for (int i = 0; i < n; i++) out[i] = MixPixel(a[i], b[i], static_cast<std::uint32_t>(w));
        return;
    }
    const std::uint16_t wb = static_cast<std::uint16_t>(w), wa = static_cast<std::uint16_t>(256 - w);
    for (int i = 0;; i += 8) {
        if (i > n - 8) i = n - 8;
        u8x32 pa, pb;
        std::memcpy(&pa, a + i, sizeof pa);
        std::memcpy(&pb, b + i, sizeof pb);
        const u16x32 mixed =
            (__builtin_convertvector(pa, u16x32) * wa + __builtin_convertvector(pb, u16x32) * wb + 128) >> 8;
        const u8x32 bytes = __builtin_convertvector(mixed, u8x32);
        std::memcpy(out + i, &bytes, sizeof bytes);
        if (i == n - 8) return;
    }
}

void ScaleAcross(const std::uint32_t* row, const int* first, const std::uint16_t* weights, int n,
                 std::uint32_t* out) {
    if (n < 4) {
        for (int i = 0; i < n; i++) out[i] = MixPixel(row[first[i]], row[first[i] + 1], weights[8 * i + 4]);
        return;
    }
    for (int i = 0;; i += 4) {
        if (i > n - 4) i = n - 4;
        // Each 64-bit lane takes the pair of neighbours one window pixel needs.
        std::uint64_t pair[4];
        for (int k = 0; k < 4; k++) std::memcpy(&pair[k], row + first[i + k], 8);
        const u64x4 pairs = {pair[0], pair[1], pair[2], pair[3]};
        u8x32 bytes;
        std::memcpy(&bytes, &pairs, sizeof bytes);
        u16x32 lanes;
        std::memcpy(&lanes, weights + 8 * i, sizeof lanes);
        lanes *= __builtin_convertvector(bytes, u16x32);
        // The left neighbours' shares plus the right neighbours' shares.
        const u16x16 left =
            __builtin_shufflevector(lanes, lanes, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
        const u16x16 right =
            __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31);
        const u8x16 mixed = __builtin_convertvector((left + right + 128) >> 8, u8x16);
        std::memcpy(out + i, &mixed, sizeof mixed);
        if (i == n - 4) return;
    }
}

#else

// SSE2's own 16-bit lanes (the vector types above lower to slow code
// without AVX2's widening moves and shuffles), or one pixel at a time.
void MixRows(const std::uint32_t* a, const std::uint32_t* b, int w, int n, std::uint32_t* out) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 4 <= n; i += 4) {
        __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // At most 255·256 + 128 in every lane: 16 bits unsigned hold it.
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; i++) out[i] = MixPixel(a[i], b[i], static_cast<std::uint32_t>(w));
}

void ScaleAcross(const std::uint32_t* row, const int* first, const std::uint16_t* weights, int n,
                 std::uint32_t* out) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 2 <= n; i += 2) {
        // Each load takes the pair of neighbours one window pixel needs.
        __m128i p =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + first[i])), zero);
        __m128i q =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + first[i + 1])), zero);
        p = _mm_mullo_epi16(p, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * i)));
        q = _mm_mullo_epi16(q, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * i + 8)));
        // The left neighbours' shares plus the right neighbours' shares.
        __m128i both = _mm_add_epi16(_mm_unpacklo_epi64(p, q), _mm_unpackhi_epi64(p, q));
        both = _mm_srli_epi16(_mm_add_epi16(both, half), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(both, both));
    }
#endif
    for (; i < n; i++) out[i] = MixPixel(row[first[i]], row[first[i] + 1], weights[8 * i + 4]);
}

#endif

}  // namespace

extern const loops_t KIT_LOOPS = {KIT_LOOPS_LEVEL, KIT_LOOPS_NAME, Fill,    FillSpans,
                                  Blend,           Cover,          MixRows, ScaleAcross};

}  // namespace kit::pixels
