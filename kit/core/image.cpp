// Pictures: Windows bitmaps of 24 or 32 bits, uncompressed or with 32-bit
// channel masks, read by the kit itself and kept as the canvas's pixels. The
// colours are taken as the file holds them: the program's glow is stored
// premultiplied already.
//
// A picture is read in two steps: its headers, checked against the file's own
// length, then exactly the pixel rows they declare, in one read straight into
// the picture's own store, where they are turned into pixels in place. Only
// regular files are read; nothing here can block on a pipe or a device.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"

static_assert(std::endian::native == std::endian::little, "the pixel rows are read as little-endian words");

namespace {

std::mutex registryLock;
// The pictures not yet released, each with the number of its load: those left
// at the end are released in the order they were loaded, whatever their addresses.
std::map<kit_surface*, std::uint64_t> alive;
std::uint64_t loads = 0;
std::vector<std::string> released;
// Released pictures keep their record (not their pixels) until the run ends,
// so that no later picture gets the address of a released one.
struct graveyard_t {
    std::vector<kit_surface*> records;
    ~graveyard_t() {
        for (kit_surface* s : records) delete s;
    }
};
graveyard_t graveyard;

// The largest picture read: far beyond the program's own (1920 × 1080), and
// its pixels (256 MiB) still a fraction of a small machine's memory.
constexpr long long kMaxSide = 8192;
// The largest file such a picture needs: its pixels, and room for the headers,
// a colour table or a colour profile.
constexpr long long kMaxFileBytes = 4 * kMaxSide * kMaxSide + (1 << 20);
// The most header bytes looked at: the file header and the largest info header.
constexpr long long kMaxHeadBytes = 14 + 124;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

std::uint32_t U16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

std::uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// What the headers say about the pixel rows.
struct layout_t {
    int width = 0;
    int height = 0;        // rows, always positive
    bool topDown = false;  // a negative height in the file: the first row is the top one
    int bits = 0;          // 24 or 32
    bool masked = false;   // 32 bits with channel masks
    int shift[4] = {};     // of red, green, blue and alpha in a masked pixel
    bool alpha = false;    // whether a masked pixel has alpha
    long long offset = 0;  // of the first row in the file
    long long rowBytes = 0;
};

// The bit position of a mask that is exactly one whole byte, or -1.
int ByteShift(std::uint32_t mask) {
    for (int shift = 0; shift < 32; shift += 8)
        if (mask == 0xFFu << shift) return shift;
    return -1;
}

// Why a picture was refused: the reason the program is told, and the kit's
// own words for standard error.
struct refusal_t {
    tx_load_failure code = tx_load_failure::none;
    std::string why;
};

// The reason of the last load, none when it gave a picture. The program
// loads its pictures on one thread; the page has no threads to keep apart.
std::atomic<tx_load_failure> lastFailure{tx_load_failure::none};

// Says why a picture is refused; false, for the functions that answer whether they read one.
bool Refuse(refusal_t& refusal, tx_load_failure code, std::string why) {
    refusal = {code, std::move(why)};
    return false;
}

// A refusal for a failed call of the system, from its errno.
refusal_t SystemRefusal(int error) {
    const tx_load_failure code = error == ENOENT || error == ENOTDIR ? tx_load_failure::missing
                                 : error == ELOOP                    ? tx_load_failure::link_loop
                                                                     : tx_load_failure::unreadable;
    return {code, std::strerror(error)};
}

// Checks the headers (the first `have` bytes of a file of `fileSize` bytes)
// and works out where the rows are. All sizes in 64 bits.
bool ReadHeaders(const unsigned char* head, long long have, long long fileSize, layout_t& out,
                 refusal_t& why) {
    using enum tx_load_failure;
    if (fileSize < 14 + 40 || have < 14 + 40 || head[0] != 'B' || head[1] != 'M')
        return Refuse(why, not_a_bitmap, "not a bitmap");
    const long long offset = U32(&head[10]);
    const long long headerSize = U32(&head[14]);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return Refuse(why, not_a_bitmap, "an unknown bitmap header");
    if (14 + headerSize > fileSize) return Refuse(why, not_a_bitmap, "a cut-off header");
    const long long width = static_cast<std::int32_t>(U32(&head[18]));
    const long long height = static_cast<std::int32_t>(U32(&head[22]));
    const long long planes = U16(&head[26]);
    const long long bits = U16(&head[28]);
    const long long compression = U32(&head[30]);
    if (planes != 1) return Refuse(why, unsupported, "a plane count other than 1");
    if (bits != 24 && bits != 32) return Refuse(why, unsupported, "a depth other than 24 or 32 bits");
    if (compression != kBiRgb && !(compression == kBiBitfields && bits == 32))
        return Refuse(why, unsupported, "a compressed bitmap");
    if (width <= 0 || height == 0)
        return Refuse(why, no_size, "width " + std::to_string(width) + ", height " + std::to_string(height));
    if (width > kMaxSide || height < -kMaxSide || height > kMaxSide)
        return Refuse(why, too_large, "dimensions beyond " + std::to_string(kMaxSide) + " pixels");
    const bool masked = compression == kBiBitfields;
    // A plain info header keeps the three masks right after itself.
    const long long maskBytes = masked && headerSize == 40 ? 12 : 0;
    if (14 + headerSize + maskBytes > fileSize) return Refuse(why, not_a_bitmap, "no colour masks");
    const long long rowBytes = (width * bits + 31) / 32 * 4;
    const long long rows = height < 0 ? -height : height;
    if (offset < 14 + headerSize + maskBytes || offset + rowBytes * rows > fileSize)
        return Refuse(why, cut_off, "pixel data outside the file");

    out = layout_t{};
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(rows);
    out.topDown = height < 0;
    out.bits = static_cast<int>(bits);
    out.masked = masked;
    out.offset = offset;
    out.rowBytes = rowBytes;
    if (masked) {
        // Red, green and blue, and alpha from the headers that have it: each a
        // whole byte of its own. An alpha mask of 0 means opaque pixels.
        if (have < 14 + 40 + 12 + (headerSize >= 56 ? 4 : 0))
            return Refuse(why, not_a_bitmap, "no colour masks");
        std::uint32_t masks[4] = {U32(&head[54]), U32(&head[58]), U32(&head[62]), 0};
        if (headerSize >= 56) masks[3] = U32(&head[66]);
        out.alpha = masks[3] != 0;
        unsigned used = 0;
        for (int c = 0; c < (out.alpha ? 4 : 3); c++) {
            out.shift[c] = ByteShift(masks[c]);
            if (out.shift[c] < 0 || (used & masks[c]))
                return Refuse(why, unsupported, "unusable colour masks");
            used |= masks[c];
        }
    }
    return true;
}

// Reads exactly `size` bytes at `offset`: false if the file ends before them.
bool ReadAt(int fd, unsigned char* to, long long size, long long offset) {
    while (size > 0) {
        const ssize_t got = pread(fd, to, static_cast<std::size_t>(size), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got, size -= got, offset += got;
    }
    return true;
}

// A pixel with its red and blue bytes exchanged.
std::uint32_t SwapRedBlue(std::uint32_t p) {
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

// Turns the rows, read into the end of the picture's store in the file's order,
// into pixels in the same order, in place.
void Decode(const layout_t& l, std::uint32_t* pixels) {
    const std::size_t w = static_cast<std::size_t>(l.width);
    const std::size_t h = static_cast<std::size_t>(l.height);
    auto* bytes = reinterpret_cast<unsigned char*>(pixels);
    if (l.bits == 24) {
        // Row k is read from [start + k·rowBytes) and written to [k·4w): each
        // written row ends before the next row that is still to be read starts,
        // so only the row at hand needs a copy of its own.
        const std::size_t rowBytes = static_cast<std::size_t>(l.rowBytes);
        const unsigned char* start = bytes + 4 * w * h - rowBytes * h;
        std::vector<unsigned char> row(rowBytes);
        for (std::size_t k = 0; k < h; k++) {
            std::memcpy(row.data(), start + k * rowBytes, rowBytes);
            std::uint32_t* out = pixels + k * w;
            for (std::size_t x = 0; x < w; x++) {
                const unsigned char* p = &row[3 * x];
                out[x] = 0xFF000000u | (std::uint32_t(p[2]) << kRedShift) | (std::uint32_t(p[1]) << 8) |
                         (std::uint32_t(p[0]) << kBlueShift);
            }
        }
        return;
    }
    // 32 bits: a row is exactly its pixels, already in place.
    const std::size_t n = w * h;
    if (!l.masked) {
        // Alpha as the file holds it; a file whose alpha is 0 everywhere has none: opaque.
        std::uint32_t anyAlpha = 0;
        for (std::size_t i = 0; i < n; i++) anyAlpha |= pixels[i];
        if ((anyAlpha >> 24) == 0)
            for (std::size_t i = 0; i < n; i++) pixels[i] |= 0xFF000000u;
        // The file's B, G, R, A bytes are the desktop's words; the page's have red and blue the other way.
        if (kRedShift != 16)
            for (std::size_t i = 0; i < n; i++) pixels[i] = SwapRedBlue(pixels[i]);
        return;
    }
    const int r = l.shift[0], g = l.shift[1], b = l.shift[2], a = l.shift[3];
    if (l.alpha && r == kRedShift && g == 8 && b == kBlueShift && a == 24) return;  // the kit's own order
    for (std::size_t i = 0; i < n; i++) {
        const std::uint32_t v = pixels[i];
        const std::uint32_t alpha = l.alpha ? (v >> a) & 0xFF : 0xFF;
        pixels[i] = (alpha << 24) | (((v >> r) & 0xFF) << kRedShift) | (((v >> g) & 0xFF) << 8) |
                    (((v >> b) & 0xFF) << kBlueShift);
    }
}

// The rows of a bottom-up file, turned top row first.
void Flip(std::uint32_t* pixels, int width, int height) {
    const std::size_t w = static_cast<std::size_t>(width);
    for (std::size_t top = 0, bottom = static_cast<std::size_t>(height) - 1; top < bottom; top++, bottom--)
        std::swap_ranges(pixels + top * w, pixels + (top + 1) * w, pixels + bottom * w);
}

// Reads a picture from an open file, or says why not.
kit_surface* ReadPicture(int fd, const std::string& path, refusal_t& why) {
    using enum tx_load_failure;
    struct stat info {};
    if (fstat(fd, &info) != 0) return why = SystemRefusal(errno), nullptr;
    if (!S_ISREG(info.st_mode)) return Refuse(why, not_a_file, "not a regular file"), nullptr;
    const long long fileSize = info.st_size;
    if (fileSize > kMaxFileBytes) return Refuse(why, too_large, "a file too large for a picture"), nullptr;
    unsigned char head[kMaxHeadBytes] = {};
    const long long have = std::min(fileSize, kMaxHeadBytes);
    if (!ReadAt(fd, head, have, 0)) return Refuse(why, unreadable, "a file that cannot be read"), nullptr;
    layout_t layout;
    if (!ReadHeaders(head, have, fileSize, layout, why)) return nullptr;

    kit_surface* s = nullptr;
    try {
        s = new kit_surface;
        s->store.reserve(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height));
        kit::PreferHugePages(s->store.data(), s->store.capacity() * sizeof(std::uint32_t));
        s->store.resize(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height));
    } catch (const std::bad_alloc&) {
        delete s;
        return Refuse(why, no_memory, "no memory for the picture"), nullptr;
    }
    s->width = layout.width;
    s->height = layout.height;
    s->stride = layout.width;
    s->pixels = s->store.data();
    s->name = path;
    const long long dataBytes = layout.rowBytes * layout.height;
    auto* end = reinterpret_cast<unsigned char*>(s->store.data() + s->store.size());
    if (!ReadAt(fd, end - dataBytes, dataBytes, layout.offset)) {
        delete s;
        return Refuse(why, cut_off, "pixel data outside the file"), nullptr;
    }
    Decode(layout, s->pixels);
    if (!layout.topDown) Flip(s->pixels, s->width, s->height);
    return s;
}

}  // namespace

namespace kit {

const char* LoadFailureWords(tx_load_failure why) {
    switch (why) {
        case tx_load_failure::none:
            return "no failure";
        case tx_load_failure::missing:
            return "no such file";
        case tx_load_failure::link_loop:
            return "the symbolic links go round in a loop";
        case tx_load_failure::not_a_file:
            return "not a plain file";
        case tx_load_failure::unreadable:
            return "the file cannot be read";
        case tx_load_failure::too_large:
            return "larger than allowed";
        case tx_load_failure::not_a_bitmap:
            return "not a BMP picture";
        case tx_load_failure::unsupported:
            return "a BMP picture of a kind not read";
        case tx_load_failure::cut_off:
            return "the file is cut off";
        case tx_load_failure::no_memory:
            return "not enough memory";
        case tx_load_failure::no_size:
            return "no width or no height";
    }
    return "no picture";
}

bool PictureAlive(const kit_surface* surface) {
    if (surface && surface == txDC()) return true;
    std::lock_guard<std::mutex> hold(registryLock);
    return alive.count(const_cast<kit_surface*>(surface)) != 0;
}

void ReleaseAllPictures() {
    std::vector<kit_surface*> all;
    {
        std::lock_guard<std::mutex> hold(registryLock);
        std::vector<std::pair<std::uint64_t, kit_surface*>> byLoad;
        for (const auto& [s, load] : alive) byLoad.emplace_back(load, s);
        std::sort(byLoad.begin(), byLoad.end());
        for (const auto& entry : byLoad) all.push_back(entry.second);
    }
    for (kit_surface* s : all) txDeleteDC(s);
}

std::vector<std::string> ReleasedPictures() {
    std::lock_guard<std::mutex> hold(registryLock);
    return released;
}

void ForgetReleasedPictures() {
    FreeReleasedPictures();
    std::lock_guard<std::mutex> hold(registryLock);
    released.clear();
}

void FreeReleasedPictures() {
    std::lock_guard<std::mutex> hold(registryLock);
    for (kit_surface* s : graveyard.records) delete s;
    graveyard.records.clear();
}

std::uint32_t ConstantAlpha(double weight) {
    double h = std::isnan(weight) ? 0 : std::clamp(weight, 0.0, 1.0);
    return static_cast<std::uint32_t>(std::floor(255 * h + 0.5));
}

}  // namespace kit

HDC txLoadImage(const char* filename) {
    lastFailure = tx_load_failure::none;
    std::string path = filename ? filename : "";
    std::replace(path.begin(), path.end(), '\\', '/');
    // A device is not even opened; what is opened is looked at again, as it
    // may have changed in between. Not blocking: a named pipe without a writer
    // opens at once, and is refused.
    struct stat info {};
    refusal_t refused{tx_load_failure::not_a_file, "not a regular file"};
    kit_surface* s = nullptr;
    if (!filename) {
        refused = {tx_load_failure::missing, "no file name"};
    } else if (stat(path.c_str(), &info) != 0) {
        refused = SystemRefusal(errno);
    } else if (S_ISREG(info.st_mode)) {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            refused = SystemRefusal(errno);
        } else {
            s = ReadPicture(fd, path, refused);
            close(fd);
        }
    }
    if (!s) {
        // The program says so in its own words; standard error gets the kit's
        // for the same reason, and what the reader found.
        lastFailure = refused.code;
        const std::string words = std::string(kit::LoadFailureWords(refused.code)) + " (" + refused.why + ")";
        kit::Fail(("txLoadImage(\"" + path + "\")").c_str(), words.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(registryLock);
    alive.emplace(s, loads++);
    return s;
}

tx_load_failure txLoadImageFailure() {
    return lastFailure;
}

bool txDeleteDC(HDC dc) {
    {
        std::lock_guard<std::mutex> hold(registryLock);
        if (!dc || !alive.erase(dc)) return false;
        released.push_back(dc->name);
    }
    // Drawing operations hold the canvas lock while they read a picture.
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    kit::PictureChanges(dc);
    dc->store = {};
    dc->pixels = nullptr;
    dc->width = dc->height = 0;
    std::lock_guard<std::mutex> holdRegistry(registryLock);
    graveyard.records.push_back(dc);
    return true;
}
