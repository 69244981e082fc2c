// Pictures: Windows bitmaps read through SDL's BMP reader after the kit's own
// check of their headers, kept as premultiplied ARGB32 surfaces.
#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kit/internal.h"

namespace {

// Guards alive, released and the graveyard's records. A picture enters alive when txLoadImage has
// filled it, and txDeleteDC moves it to the graveyard. The lock is not recursive, so none of the
// functions that take it may be called while it is held.
std::mutex registryLock;
std::set<kit_surface*> alive;
// The names of deleted pictures in the order of deletion; a file loaded and deleted twice appears
// twice.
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

std::uint32_t U16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

// Little-endian, whatever the machine's own order. The top byte is widened before its shift
// because 128 or more shifted by 24 does not fit a signed int.
std::uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// What SDL's reader does not check: the header's kind, the sizes against the
// file's own length, the planes, the depth and the compression. All in 64 bits.
bool HeadersSound(const std::vector<unsigned char>& file, std::string& why) {
    const long long fileSize = static_cast<long long>(file.size());
    // This check comes first because the fixed fields read below all lie within the first 54
    // bytes.
    if (fileSize < 14 + 40 || file[0] != 'B' || file[1] != 'M') return why = "not a bitmap", false;
    long long offset = U32(&file[10]);
    long long headerSize = U32(&file[14]);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return why = "an unknown bitmap header", false;
    if (14 + headerSize > fileSize) return why = "a cut-off header", false;
    long long width = static_cast<std::int32_t>(U32(&file[18]));
    // The height is signed: a negative one means that the rows are stored from the top down, so
    // only 0 and values beyond maxSide are refused.
    long long height = static_cast<std::int32_t>(U32(&file[22]));
    long long planes = U16(&file[26]);
    long long bits = U16(&file[28]);
    long long compression = U32(&file[30]);
    if (planes != 1) return why = "a plane count other than 1", false;
    if (bits != 24 && bits != 32) return why = "a depth other than 24 or 32 bits", false;
    if (compression != 0 && !(compression == 3 && bits == 32)) return why = "a compressed bitmap", false;
    const long long maxSide = 16384;
    if (width <= 0 || width > maxSide || height == 0 || height < -maxSide || height > maxSide)
        return why = "unreasonable dimensions", false;
    if (compression == 3 && headerSize == 40 && 14 + 40 + 12 > fileSize) return why = "no colour masks", false;
    // Each row is padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 * 4 = 16 bytes instead of 15.
    long long rowBytes = (width * bits + 31) / 32 * 4;
    // The pixels may not start inside the headers: at 54 or later after a plain 40-byte header, at
    // 66 when three colour masks follow it.
    long long minOffset = 14 + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
    if (offset < minOffset || offset + rowBytes * std::llabs(height) > fileSize)
        return why = "pixel data outside the file", false;
    return true;
}

std::vector<unsigned char> ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is no failure. An empty file comes back as ok and is refused by
    // HeadersSound.
    ok = !in.bad();
    return data;
}

#ifdef __EMSCRIPTEN__
// The page has no SDL: the pixels are read here, after HeadersSound, through
// the file's own masks (24 bits: blue, green, red; 32 bits without masks:
// blue, green, red, alpha, opaque when every alpha is 0, as SDL reads them).
kit_surface* Decode(const std::vector<unsigned char>& file) {
    const long long offset = U32(&file[10]), headerSize = U32(&file[14]);
    const long long width = static_cast<std::int32_t>(U32(&file[18]));
    const long long height = static_cast<std::int32_t>(U32(&file[22]));
    const int bits = static_cast<int>(U16(&file[28]));
    const bool masked = U32(&file[30]) == 3;
    std::uint32_t masks[4] = {0xFF0000u, 0xFF00u, 0xFFu, bits == 32 ? 0xFF000000u : 0u};
    if (masked) {
        // The colour masks start at byte 54 either way: right after a 40-byte header, or inside a
        // longer one. The alpha mask at byte 66 exists only in headers of 56 bytes or more.
        for (int i = 0; i < 3; i++) masks[i] = U32(&file[14 + 40 + 4 * i]);
        masks[3] = headerSize >= 56 ? U32(&file[14 + 52]) : 0;
    }
    const long long rows = std::llabs(height), rowBytes = (width * bits + 31) / 32 * 4;
    auto* s = new kit_surface;
    s->width = static_cast<int>(width);
    s->height = static_cast<int>(rows);
    s->stride = s->width;
    s->store.resize(static_cast<std::size_t>(width) * rows);
    s->pixels = s->store.data();
    // Scales the masked field to 0..255. For the mask 0x7C00, shift is 10 and top is 31, so a
    // field of 16 gives 16 * 255 / 31 = 131 and a full field gives 255. The product is taken in 64
    // bits since a wide mask would overflow 32. An absent mask gives 255, which makes a picture
    // without alpha opaque.
    auto channel = [](std::uint32_t value, std::uint32_t mask) -> std::uint32_t {
        if (!mask) return 255;
        int shift = 0;
        while (!((mask >> shift) & 1)) shift++;
        const std::uint32_t top = mask >> shift;
        return static_cast<std::uint32_t>(((value & mask) >> shift) * 255ull / top);
    };
    bool anyAlpha = false;
    for (long long y = 0; y < rows; y++) {
        // A positive height means the bottom row is stored first: of 3 rows, y = 0 reads stored
        // row 2.
        const unsigned char* row = &file[offset + rowBytes * (height > 0 ? rows - 1 - y : y)];
        for (long long x = 0; x < width; x++) {
            const unsigned char* p = row + x * (bits / 8);
            // A 24-bit pixel is read as exactly three bytes; a fourth could lie past the end of
            // the file.
            const std::uint32_t value = bits == 32 ? U32(p) : (p[0] | (p[1] << 8) | (p[2] << 16));
            const std::uint32_t a = channel(value, masks[3]);
            anyAlpha = anyAlpha || (masks[3] && a != 0);
            s->pixels[y * width + x] =
                (a << 24) | (channel(value, masks[0]) << 16) | (channel(value, masks[1]) << 8) | channel(value, masks[2]);
        }
    }
    if (bits == 32 && !masked && !anyAlpha)
        for (std::uint32_t& p : s->store) p |= 0xFF000000u;
    return s;
}
#endif

}  // namespace

namespace kit {

// Only the address is looked up, so a handle already deleted can be asked about without touching
// its record. The canvas counts as alive though it is not in the set; null does not.
bool PictureAlive(const kit_surface* surface) {
    if (surface && surface == Canvas()) return true;
    std::lock_guard<std::mutex> hold(registryLock);
    return alive.count(const_cast<kit_surface*>(surface)) != 0;
}

void ReleaseAllPictures() {
    std::vector<kit_surface*> all;
    {
        std::lock_guard<std::mutex> hold(registryLock);
        // The loop works on a copy because txDeleteDC takes the same lock and erases from alive. A
        // picture deleted in between is simply refused there.
        all.assign(alive.begin(), alive.end());
    }
    for (kit_surface* s : all) txDeleteDC(s);
}

std::vector<std::string> ReleasedPictures() {
    std::lock_guard<std::mutex> hold(registryLock);
    return released;
}

void ForgetReleasedPictures() {
    // Called before the lock is taken, as it takes the same one.
    FreeReleasedPictures();
    std::lock_guard<std::mutex> hold(registryLock);
    released.clear();
}

// From here on a new picture may get the address of a deleted one, so handles kept from before
// must no longer be used.
void FreeReleasedPictures() {
    std::lock_guard<std::mutex> hold(registryLock);
    for (kit_surface* s : graveyard.records) delete s;
    graveyard.records.clear();
}

std::uint32_t ConstantAlpha(double weight) {
    // NaN is caught first because clamp would let it through to the integer cast. Weights outside
    // 0..1 are cut to the range, and 0.5 gives 128.
    double h = std::isnan(weight) ? 0 : std::clamp(weight, 0.0, 1.0);
    return static_cast<std::uint32_t>(std::floor(255 * h + 0.5));
}

}  // namespace kit

HDC txLoadImage(const char* filename) {
    if (!filename) return nullptr;
    std::string path = filename;
    std::replace(path.begin(), path.end(), '\\', '/');
    bool ok = false;
    std::vector<unsigned char> file = ReadFile(path, ok);
    std::string why;
    // An unreadable file returns null without a message, while one with bad contents is reported
    // through Fail.
    if (!ok) return nullptr;
    if (!HeadersSound(file, why)) {
        kit::Fail(("txLoadImage(\"" + path + "\")").c_str(), why.c_str());
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    kit_surface* s = Decode(file);
    s->name = path;
#else
    // SDL reads straight from the file's bytes without copying them, so the vector must outlive
    // the load. The 1 passed to the loader makes it close the stream, even when it fails.
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    SDL_Surface* bmp = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    if (!bmp) {
        kit::Fail(("txLoadImage(\"" + path + "\")").c_str(), SDL_GetError());
        return nullptr;
    }
    auto* s = new kit_surface;
    s->width = bmp->w;
    s->height = bmp->h;
    s->stride = bmp->w;
    s->store.resize(static_cast<std::size_t>(bmp->w) * bmp->h);
    s->pixels = s->store.data();
    s->name = path;
    // Pixel by pixel through the file's own masks: SDL's blits would take the
    // premultiplied colours for straight ones.
    SDL_LockSurface(bmp);
    const int bytes = bmp->format->BytesPerPixel;
    for (int y = 0; y < bmp->h; y++) {
        // Steps by pitch, which is in bytes and can exceed the width because of padding; the
        // surface's own stride is in pixels.
        const auto* row = static_cast<const unsigned char*>(bmp->pixels) + std::size_t(y) * bmp->pitch;
        for (int x = 0; x < bmp->w; x++) {
            const unsigned char* p = row + std::size_t(x) * bytes;
            std::uint32_t value = bytes == 4 ? U32(p) : (p[0] | (p[1] << 8) | (p[2] << 16));
            Uint8 r, g, b, a;
            SDL_GetRGBA(value, bmp->format, &r, &g, &b, &a);
            s->pixels[std::size_t(y) * s->stride + x] = (std::uint32_t(a) << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(bmp);
    SDL_FreeSurface(bmp);
#endif
    std::lock_guard<std::mutex> hold(registryLock);
    // Registered last, so that a picture found in alive already has its size, pixels and name. It
    // stays the kit's until txDeleteDC.
    alive.insert(s);
    return s;
}

bool txDeleteDC(HDC dc) {
    {
        std::lock_guard<std::mutex> hold(registryLock);
        // Erasing is the test: of two calls for one picture only the first goes on. Null, the
        // canvas and unknown handles return false.
        if (!dc || !alive.erase(dc)) return false;
        released.push_back(dc->name);
    }
    // Drawing operations hold the canvas lock while they read a picture.
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    kit::ForgetBlend(dc);
    dc->store = {};
    // The record outlives its pixels, so it is left describing an empty picture.
    dc->pixels = nullptr;
    dc->width = dc->height = 0;
    // The registry lock was let go before the canvas lock was awaited and is taken again inside
    // it; keep this order, canvas first, to avoid a deadlock.
    std::lock_guard<std::mutex> holdRegistry(registryLock);
    graveyard.records.push_back(dc);
    return true;
}
