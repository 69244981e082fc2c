// The cases that every level of the kit's pixel loops must give the plain
// loops' bits on: lengths around each vector width, every alignment of a
// step, the formulas' edges (see-through, opaque and half-covered pixels,
// weights 0 and 256), and guard pixels around every row that must stay as
// they were. Shared by the native tests and the page's check under node.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/pixel_loops/pixel_loops.h"

namespace pixel_cases {

// A small generator of its own: the same cases everywhere.
struct draws_t {
    std::uint32_t state = 12345;
    std::uint32_t Next() { return (state = state * 1103515245u + 12345u) >> 8; }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }
    // A pixel with its bytes drawn, often at their edges 0 and 255.
    std::uint32_t Pixel() {
        std::uint32_t p = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t pick = Below(8);
            const std::uint32_t c = pick == 0 ? 0 : pick == 1 ? 255 : Below(256);
            p |= c << shift;
        }
        return p;
    }
};

constexpr int kGuard = 5;  // pixels before and after every row that must not change
constexpr std::uint32_t kGuardPixel = 0xDEADBEEFu;

// A row of `n` drawn pixels between guards; the row starts at kGuard.
inline std::vector<std::uint32_t> Row(draws_t& d, int n) {
    std::vector<std::uint32_t> row(n + 2 * kGuard, kGuardPixel);
    for (int k = 0; k < n; k++) row[kGuard + k] = d.Pixel();
    return row;
}

// Where two outputs first differ, or "" where they are the same.
inline std::string Differ(const char* what, int n, const std::vector<std::uint32_t>& want,
                          const std::vector<std::uint32_t>& got) {
    for (std::size_t k = 0; k < want.size(); k++)
        if (want[k] != got[k])
            return std::string(what) + ", n " + std::to_string(n) + ": pixel " + std::to_string(k) + " is " +
                   std::to_string(got[k]) + ", the plain loop gives " + std::to_string(want[k]);
    return "";
}

// The loops one by one, each run by both levels on the same input.
inline std::string Fill(const kit::pixels::loops_t& plain, const kit::pixels::loops_t& wide) {
    draws_t d;
    for (int n = 0; n <= 70; n++) {
        const std::uint32_t px = d.Pixel();
        std::vector<std::uint32_t> want = Row(d, n), got = want;
        plain.fill(want.data() + kGuard, n, px);
        wide.fill(got.data() + kGuard, n, px);
        if (std::string e = Differ("fill", n, want, got); !e.empty()) return e;
    }
    return "";
}

inline std::string FillSpans(const kit::pixels::loops_t& plain, const kit::pixels::loops_t& wide) {
    draws_t d;
    constexpr int kStride = 80;
    for (int rows = 0; rows <= 66; rows++) {
        std::vector<kit::pixels::span_t> spans(rows);
        for (auto& s : spans) {
            // Rows that miss (x1 <= x0), single pixels, and runs of every length.
            s.x0 = static_cast<int>(d.Below(40));
            s.x1 = s.x0 + static_cast<int>(d.Below(40)) - 4;
        }
        const std::uint32_t px = d.Pixel();
        std::vector<std::uint32_t> want(kStride * (rows + 1), kGuardPixel), got = want;
        plain.fillSpans(want.data() + kGuard, kStride, spans.data(), rows, px);
        wide.fillSpans(got.data() + kGuard, kStride, spans.data(), rows, px);
        if (std::string e = Differ("fillSpans", rows, want, got); !e.empty()) return e;
    }
    return "";
}

inline std::string Blend(const kit::pixels::loops_t& plain, const kit::pixels::loops_t& wide) {
    draws_t d;
    // Every source alpha with channels at, below and beyond it (a picture
    // need not be premultiplied), see-through pixels, over drawn destinations.
    std::vector<std::uint32_t> src;
    for (std::uint32_t alpha = 0; alpha < 256; alpha++)
        for (int k = 0; k < 5; k++) src.push_back(k == 0 ? 0 : alpha << 24 | (d.Pixel() & 0xFFFFFFu));
    for (std::uint32_t a = 0; a < 256; a++) {
        const int n = static_cast<int>(src.size()) - static_cast<int>(a % 17);  // every tail
        std::vector<std::uint32_t> want = Row(d, n), got = want;
        plain.blend(want.data() + kGuard, src.data(), n, a);
        wide.blend(got.data() + kGuard, src.data(), n, a);
        if (std::string e = Differ("blend", n, want, got); !e.empty())
            return e + ", alpha " + std::to_string(a);
    }
    return "";
}

inline std::string Cover(const kit::pixels::loops_t& plain, const kit::pixels::loops_t& wide) {
    draws_t d;
    constexpr int kStride = 320;
    for (int n = 0; n <= 300; n++) {
        const int rows = 1 + n % 3;
        std::vector<std::uint8_t> cover(std::size_t(n) * rows);
        for (auto& c : cover) {
            const std::uint32_t pick = d.Below(4);
            c = static_cast<std::uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : d.Below(256));
        }
        // The kit's pen is always opaque.
        const std::uint32_t px = 0xFF000000u | d.Pixel();
        std::vector<std::uint32_t> want(std::size_t(kStride) * (rows + 1));
        for (auto& p : want) p = d.Pixel();
        std::vector<std::uint32_t> got = want;
        plain.cover(want.data() + kGuard, kStride, cover.data(), n, rows, px);
        wide.cover(got.data() + kGuard, kStride, cover.data(), n, rows, px);
        if (std::string e = Differ("cover", n, want, got); !e.empty()) return e;
    }
    return "";
}

inline std::string MixRows(const kit::pixels::loops_t& plain, const kit::pixels::loops_t& wide) {
    draws_t d;
    for (int n = 0; n <= 70; n++)
        for (int w : {0, 1, 127, 128, 255, 256, static_cast<int>(d.Below(257))}) {
            const std::vector<std::uint32_t> a = Row(d, n), b = Row(d, n);
            std::vector<std::uint32_t> want = Row(d, n), got = want;
            plain.mixRows(a.data() + kGuard, b.data() + kGuard, w, n, want.data() + kGuard);
            wide.mixRows(a.data() + kGuard, b.data() + kGuard, w, n, got.data() + kGuard);
            if (std::string e = Differ("mixRows", n, want, got); !e.empty())
                return e + ", weight " + std::to_string(w);
        }
    return "";
}

inline std::string ScaleAcross(const kit::pixels::loops_t& plain, const kit::pixels::loops_t& wide) {
    draws_t d;
    for (int n = 0; n <= 70; n++) {
        const int from = 2 + static_cast<int>(d.Below(90));
        const std::vector<std::uint32_t> row = Row(d, from);
        std::vector<int> first(n);
        std::vector<std::uint16_t> weights(8 * std::size_t(n));
        for (int i = 0; i < n; i++) {
            // Down and up, the edges included: the last pair of the row.
            first[i] = i == n - 1 ? from - 2 : static_cast<int>(d.Below(from - 1));
            const std::uint16_t w = static_cast<std::uint16_t>(i % 9 == 0   ? 0
                                                               : i % 9 == 1 ? 256
                                                                            : d.Below(257));
            for (int lane = 0; lane < 4; lane++) {
                weights[8 * i + lane] = static_cast<std::uint16_t>(256 - w);
                weights[8 * i + 4 + lane] = w;
            }
        }
        std::vector<std::uint32_t> want = Row(d, n), got = want;
        plain.scaleAcross(row.data() + kGuard, first.data(), weights.data(), n, want.data() + kGuard);
        wide.scaleAcross(row.data() + kGuard, first.data(), weights.data(), n, got.data() + kGuard);
        if (std::string e = Differ("scaleAcross", n, want, got); !e.empty()) return e;
    }
    return "";
}

// Every loop, by name.
struct loop_case {
    const char* name;
    std::string (*compare)(const kit::pixels::loops_t& plain, const kit::pixels::loops_t& wide);
};

constexpr loop_case kLoops[] = {
    {"fill", Fill},   {"fillSpans", FillSpans}, {"blend", Blend},
    {"cover", Cover}, {"mixRows", MixRows},     {"scaleAcross", ScaleAcross},
};

}  // namespace pixel_cases
