// PNG files of frames where no PNG library is at hand (the page's recorder):
// RGBA rows in stored (uncompressed) deflate blocks, which every reader takes.
#include <algorithm>
#include <cerrno>

#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/whole_file.h"

namespace {

// The CRC-32 that ends each PNG chunk, taken a byte at a time through a table built on the first
// call. The value is inverted on the way in and out, so an earlier result passed as `crc` carries
// on over further bytes, and 0 starts afresh.
std::uint32_t Crc(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t n = 0; n < 256; n++) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (std::size_t i = 0; i < size; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void Big32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    Big32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written: the CRC covers the type and the data, not the length. An
    // empty chunk still gets the CRC of its four letters.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Big32(out, Crc(out.data() + start, out.size() - start));
}

}  // namespace

namespace kit::headless {

int WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height,
             write_fault* fault) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return EINVAL;
    // The rows as the format wants them: a filter byte, then RGBA.
    std::vector<unsigned char> raw;
    raw.reserve((static_cast<std::size_t>(width) * 4 + 1) * height);
    for (int y = 0; y < height; y++) {
        // Filter 0 leaves the row's bytes as they are.
        raw.push_back(0);
        for (int x = 0; x < width; x++) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            const unsigned a = p >> 24;
            // Premultiplied to straight alpha; the frames are opaque.
            auto channel = [&](int shift) {
                unsigned c = (p >> shift) & 0xFF;
                // Rounded to nearest: a channel of 64 under alpha 128 gives (16320 + 64) / 128 =
                // 128. Alpha 0 is taken apart, as it would divide by zero.
                return static_cast<unsigned char>(a == 0 ? 0 : a == 255 ? c : (c * 255 + a / 2) / a);
            };
            raw.push_back(channel(kRedShift));
            raw.push_back(channel(8));
            raw.push_back(channel(kBlueShift));
            raw.push_back(static_cast<unsigned char>(a));
        }
    }
    std::vector<unsigned char> z = {0x78, 0x01};
    // The Adler-32 sum that closes a zlib stream runs over the raw rows, not over the block
    // headers. Reducing at every byte keeps both sums below 65521, so neither overflows.
    std::uint32_t s1 = 1, s2 = 0;
    for (unsigned char b : raw) s1 = (s1 + b) % 65521, s2 = (s2 + s1) % 65521;
    // A stored block's length has 16 bits, hence the step. 65536 raw bytes make two blocks, of
    // 65535 and 1, and just the second carries the final mark.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<unsigned char>(n)), z.push_back(static_cast<unsigned char>(n >> 8));
        // The length's complement follows it, both low byte first, unlike the big-endian numbers
        // around them.
        z.push_back(static_cast<unsigned char>(~n)), z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    }
    Big32(z, (s2 << 16) | s1);
    std::vector<unsigned char> header;
    Big32(header, static_cast<std::uint32_t>(width));
    Big32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", z);
    Chunk(file, "IEND", {});
    return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()),
                          fault);
}

}  // namespace kit::headless
