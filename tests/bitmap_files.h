// Bitmap files made in memory: sound ones of every kind the kit reads, and a
// collection of spoiled ones. Shared by the picture tests and the seeds of the
// loader's fuzzing.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace bitmap_files {

using bytes_t = std::vector<unsigned char>;

// What a file says about itself.
struct spec_t {
    long long width = 3;   // odd: 24-bit rows carry padding
    long long height = 2;  // negative: the top row first
    int bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t header = 40;
    std::array<std::uint32_t, 4> masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};  // R, G, B, A
};

inline void Put16(bytes_t& f, std::size_t at, std::uint32_t v) {
    if (at + 2 <= f.size()) f[at] = v & 0xFF, f[at + 1] = (v >> 8) & 0xFF;
}
inline void Put32(bytes_t& f, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4 && at + i < f.size(); i++) f[at + i] = (v >> (8 * i)) & 0xFF;
}

// A file of `spec`, its rows as given (in the file's order) or, if none are
// given, a pattern of bytes.
inline bytes_t Make(const spec_t& spec, bytes_t rows = {}) {
    const long long rowBytes = (spec.width * spec.bits + 31) / 32 * 4;
    const long long count = spec.height < 0 ? -spec.height : spec.height;
    if (rows.empty())
        for (long long i = 0; i < rowBytes * count; i++)
            rows.push_back(static_cast<unsigned char>(i * 37 + 11));
    const std::uint32_t maskBytes = spec.compression == 3 && spec.header == 40 ? 12 : 0;
    const std::uint32_t offset = 14 + spec.header + maskBytes;
    bytes_t f(offset, 0);
    f.insert(f.end(), rows.begin(), rows.end());
    f[0] = 'B', f[1] = 'M';
    Put32(f, 2, static_cast<std::uint32_t>(f.size()));
    Put32(f, 10, offset);
    Put32(f, 14, spec.header);
    Put32(f, 18, static_cast<std::uint32_t>(spec.width));
    Put32(f, 22, static_cast<std::uint32_t>(spec.height));
    Put16(f, 26, 1);
    Put16(f, 28, static_cast<std::uint32_t>(spec.bits));
    Put32(f, 30, spec.compression);
    Put32(f, 34, static_cast<std::uint32_t>(rows.size()));
    if (spec.compression == 3) {
        for (int c = 0; c < 3; c++) Put32(f, 54 + 4 * c, spec.masks[c]);
        if (spec.header >= 56) Put32(f, 66, spec.masks[3]);
    }
    return f;
}

// The same bytes with some of them replaced.
inline bytes_t Spoil(bytes_t f, std::size_t at, std::uint32_t value, int size = 4) {
    if (size == 2)
        Put16(f, at, value);
    else
        Put32(f, at, value);
    return f;
}

struct case_t {
    std::string what;
    bytes_t bytes;
    bool loads;  // whether the kit reads it
};

// Sound files of every kind, and files spoiled in every way the kit must survive.
inline std::vector<case_t> Cases() {
    std::vector<case_t> cases;
    auto add = [&](std::string what, bytes_t bytes, bool loads = false) {
        cases.push_back({std::move(what), std::move(bytes), loads});
    };
    const bytes_t plain = Make({});
    const bytes_t masked = Make({.bits = 32, .compression = 3, .header = 124});
    const bytes_t inline_masks = Make({.bits = 32, .compression = 3, .header = 40});
    add("24 bits", plain, true);
    add("24 bits, top row first", Make({.height = -2}), true);
    add("32 bits", Make({.bits = 32}), true);
    add("32 bits, masks after a plain header", inline_masks, true);
    add("32 bits, masks with alpha", masked, true);
    add("8192 wide", Make({.width = 8192, .height = 1}), true);

    for (std::size_t n = 0; n < plain.size(); n += n < 60 ? 1 : 7)
        add("24 bits cut at " + std::to_string(n), bytes_t(plain.begin(), plain.begin() + n));
    for (std::size_t n = 0; n < masked.size(); n += n < 160 ? 3 : 1)
        add("masked cut at " + std::to_string(n), bytes_t(masked.begin(), masked.begin() + n));
    for (std::size_t n = 54; n < inline_masks.size(); n += 2)
        add("inline masks cut at " + std::to_string(n),
            bytes_t(inline_masks.begin(), inline_masks.begin() + n));

    const std::pair<const char*, std::uint32_t> sizes[] = {{"0", 0},
                                                           {"-1", 0xFFFFFFFF},
                                                           {"-8193", static_cast<std::uint32_t>(-8193)},
                                                           {"INT_MIN", 0x80000000},
                                                           {"INT_MAX", 0x7FFFFFFF},
                                                           {"8193", 8193},
                                                           {"65536", 65536},
                                                           {"2^30", 1u << 30}};
    for (const auto& [name, value] : sizes) {
        add(std::string("width ") + name, Spoil(plain, 18, value));
        // One row, top first, of the two the file holds: a sound picture.
        add(std::string("height ") + name, Spoil(plain, 22, value), value == 0xFFFFFFFF);
        add(std::string("width and height ") + name, Spoil(Spoil(masked, 18, value), 22, value));
    }
    add("8192 square in a tiny file", Spoil(Spoil(plain, 18, 8192), 22, 8192));
    add("46341 square: 2^31 pixels", Spoil(Spoil(plain, 18, 46341), 22, 46341));

    for (int bits : {0, 1, 2, 3, 4, 5, 7, 8, 15, 16, 33, 48, 64, 0xFFFF}) {
        add("bit count " + std::to_string(bits), Spoil(plain, 28, bits, 2));
        add("bit count " + std::to_string(bits) + ", its own rows", Make({.bits = bits}));
    }
    add("24 bits with masks", Make({.bits = 24, .compression = 3, .header = 56}));
    for (std::uint32_t planes : {0u, 2u, 0xFFFFu})
        add("planes " + std::to_string(planes), Spoil(plain, 26, planes, 2));

    const std::pair<const char*, std::uint32_t> compressions[] = {
        {"RLE8", 1},  {"RLE4", 2},         {"JPEG", 4}, {"PNG", 5}, {"alpha bitfields", 6},
        {"CMYK", 11}, {"huge", 0xFFFFFFFF}};
    for (const auto& [name, value] : compressions) {
        add(std::string(name) + " compression", Spoil(plain, 30, value));
        add(std::string(name) + " compression, 32 bits", Spoil(masked, 30, value));
    }

    const std::pair<const char*, std::uint32_t> offsets[] = {
        {"0", 0},
        {"inside the headers", 20},
        {"one past the rows", 14 + 40 + 1},
        {"at the end", static_cast<std::uint32_t>(plain.size())},
        {"past the end", 1u << 20},
        {"2^31", 0x80000000},
        {"UINT_MAX", 0xFFFFFFFF}};
    for (const auto& [name, value] : offsets)
        add(std::string("pixel offset ") + name, Spoil(plain, 10, value));
    add("masks cut by the pixel offset", Spoil(inline_masks, 10, 14 + 40 + 4));

    const std::array<std::uint32_t, 4> badMasks[] = {
        {0, 0, 0, 0},
        {0x00FF0000, 0x00FF0000, 0x000000FF, 0xFF000000},  // red and green the same
        {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FF0000},  // alpha over red
        {0x00FF0000, 0x0000FF00, 0x0000000F, 0xFF000000},  // four bits of blue
        {0x00FFFF00, 0x0000FF00, 0x000000FF, 0xFF000000},  // overlapping
        {0x00F0F000, 0x0000FF00, 0x000000FF, 0xFF000000},  // not contiguous
        {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},  // ten bits a channel
        {0x0000F800, 0x000007E0, 0x0000001F, 0},           // 5-6-5
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
    for (std::size_t i = 0; i < std::size(badMasks); i++) {
        add("bad masks " + std::to_string(i),
            Make({.bits = 32, .compression = 3, .header = 124, .masks = badMasks[i]}));
        // A plain header has no alpha mask: its red, green and blue alone decide.
        if (badMasks[i][3] != 0x00FF0000)
            add("bad masks " + std::to_string(i) + ", plain header",
                Make({.bits = 32, .compression = 3, .header = 40, .masks = badMasks[i]}));
    }

    for (std::uint32_t header = 0; header <= 200; header++) {
        const bool known = header == 40 || header == 52 || header == 56 || header == 108 || header == 124;
        if (header >= 40)
            add("header size " + std::to_string(header), Make({.header = header}), known);
        else
            add("header size " + std::to_string(header), Spoil(plain, 14, header));
    }
    add("header size UINT_MAX", Spoil(plain, 14, 0xFFFFFFFF));
    add("not BM", Spoil(plain, 0, 'P' | ('K' << 8), 2));
    add("empty", {});
    return cases;
}

}  // namespace bitmap_files
