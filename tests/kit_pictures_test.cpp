// The kit's reader of pictures: the pixels of every kind of bitmap it reads,
// the refusal of spoiled bitmaps and of paths that are not regular files, each
// with its reason, a picture released once, and the program's own pictures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bitmap_files.h"
#include "kit/core/internal.h"
#include "temp_files.h"

namespace {

namespace fs = std::filesystem;
using bitmap_files::bytes_t;
using bitmap_files::Make;

using temp_files::Folder;
using temp_files::Write;

// Each case writes a small bitmap whose bytes are mostly distinct, so a swapped channel, a flipped
// row or padding read as a pixel shows up as a wrong number. The expected values are 0xAARRGGBB:
// file bytes 10, 11, 12 are blue, green and red and give 0xFF0C0B0A.
TEST(KitPictures, EachKindOfBitmapKeepsItsPixels) {
    // Two rows of three pixels. A row takes 9 bytes of colour and 3 zeros of padding, since bitmap
    // rows end on a multiple of 4 bytes.
    const bytes_t rows24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    // As little-endian words these are 0x40030201 and 0x80060504; the mask cases below all pick
    // their channels out of these two.
    const bytes_t rows32 = {1, 2, 3, 0x40, 4, 5, 6, 0x80};
    // Masks stand in the order red, green, blue, alpha. Here red is the lowest byte, so 0x40030201
    // has red 1, green 2, blue 3 and alpha 0x40, which the kit stores as 0x40010203.
    const std::array<std::uint32_t, 4> abgr = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    // Alpha is the lowest byte: 0x40030201 reads as red 0x40, green 3, blue 2, alpha 1 and is
    // stored as 0x01400302.
    const std::array<std::uint32_t, 4> rgba = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    // An alpha mask of 0 means the file has no alpha, so the pixel must come out opaque:
    // 0x40030201 becomes 0xFF020340, with the top byte taken as blue.
    const std::array<std::uint32_t, 4> bgrx = {0x0000FF00, 0x00FF0000, 0xFF000000, 0};
    struct {
        const char* what;
        bytes_t file;
        std::vector<std::uint32_t> pixels;  // top row first
    } cases[] = {
        {"24 bits, bottom row first",
         Make({.width = 3, .height = 2}, rows24),
         {0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110, 0xFF030201, 0xFF060504, 0xFF090807}},
        {"24 bits, top row first",
         Make({.width = 3, .height = -2}, rows24),
         {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110}},
        {"32 bits: alpha as it is, premultiplied or not",
         Make({.width = 2, .height = 2, .bits = 32},
              {0x10, 0x20, 0x30, 0x80, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 0xFF}),
         {0x04030201, 0xFF070605, 0x80302010, 0x00000000}},
        {"32 bits, no alpha anywhere: opaque",
         Make({.width = 2, .height = 1, .bits = 32}, {1, 2, 3, 0, 4, 5, 6, 0}),
         {0xFF030201, 0xFF060504}},
        {"masks after a plain header: no alpha",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 40}, rows32),
         {0xFF030201, 0xFF060504}},
        {"masks with alpha, the kit's order",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 124}, rows32),
         {0x40030201, 0x80060504}},
        {"masks with alpha, red lowest",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 108, .masks = abgr}, rows32),
         {0x40010203, 0x80040506}},
        {"masks with alpha lowest",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 56, .masks = rgba}, rows32),
         {0x01400302, 0x04800605}},
        {"masks without alpha, blue highest",
         Make({.width = 2, .height = 1, .bits = 32, .compression = 3, .header = 52, .masks = bgrx}, rows32),
         {0xFF020340, 0xFF050680}},
    };
    const fs::path folder = Folder("kinds");
    int n = 0;
    for (const auto& c : cases) {
        HDC picture = txLoadImage(Write(folder, std::to_string(n++) + ".bmp", c.file).c_str());
        // Stops the test here on a null picture, because the next lines read through the pointer.
        ASSERT_NE(picture, nullptr) << c.what;
        // Comparing the vectors checks the number of pixels as well as their values and their
        // order, top row first.
        EXPECT_EQ(picture->store, c.pixels) << c.what;
        EXPECT_EQ(picture->width * picture->height, static_cast<int>(c.pixels.size())) << c.what;
        EXPECT_TRUE(txDeleteDC(picture));
    }
}

// Every refusal is a null picture; nothing blocks, grows without end or crashes.
TEST(KitPictures, SpoiledBitmapsAndPathsThatAreNoFilesAreRefused) {
    const fs::path folder = Folder("spoiled");
    std::vector<bitmap_files::case_t> cases = bitmap_files::Cases();
    // One path for every case: the kit reports each kind of fault once per path.
    int loaded = 0;
    for (const auto& c : cases) {
        HDC picture = txLoadImage(Write(folder, "case.bmp", c.bytes).c_str());
        // Checked both ways: a sound case that is refused fails the test just as a spoiled one
        // that loads does.
        EXPECT_EQ(picture != nullptr, c.loads) << c.what;
        if (picture) {
            // The width is cast first, so the product is worked out as size_t and not as int.
            EXPECT_EQ(picture->store.size(), static_cast<std::size_t>(picture->width) * picture->height);
            loaded++;
            txDeleteDC(picture);
        }
    }
    // Guards the loop above, which would pass without checking much if the list of cases came back
    // short or empty.
    EXPECT_GT(cases.size(), 400u);
    EXPECT_EQ(loaded, 12);

    // Each path that is no picture: the reason the program is given, and one
    // line on standard error that names the path.
    struct path_case {
        std::string what;
        fs::path path;
        // The value none marks a path that must load; with every other value the load must give a
        // null picture.
        tx_load_failure why;
    };
    const std::string good = Write(folder, "good.bmp", Make({}));
    fs::create_directory(folder / "directory.bmp");
    // Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does
    // here, so a reader that simply opened the path would hang the test.
    ASSERT_EQ(mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
    // This device never reaches an end of file, so reading it whole would never finish.
    fs::create_symlink("/dev/zero", folder / "zero.bmp");
    fs::create_directory_symlink(folder / "directory.bmp", folder / "to_directory.bmp");
    // The target need not exist when a link is made, so the first link can name the second before
    // it is there. Both targets are relative to the folder of the links.
    fs::create_symlink("loop_b.bmp", folder / "loop_a.bmp");
    fs::create_symlink("loop_a.bmp", folder / "loop_b.bmp");
    // A sound header before more bytes than the largest picture's file: refused before any pixel is read.
    const std::string huge =
        Write(folder, "huge.bmp", Make({.width = 8192, .height = 8192, .bits = 32}, {0}));
    // Lengthens the file with zeros without writing them out: 4 × 8192 × 8192 = 268435456 bytes of
    // pixels and 2 MiB on top.
    ASSERT_EQ(truncate(huge.c_str(), 4LL * 8192 * 8192 + (2 << 20)), 0);
    // The row is complete, 3 × 8193 = 24579 bytes and 1 of padding to reach a multiple of 4, so
    // the width is the only reason left to refuse it.
    const std::string wide =
        Write(folder, "wide.bmp", Make({.width = 8193, .height = 1}, bytes_t(3 * 8193 + 1)));
    fs::create_symlink(good, folder / "to_good.bmp");
    const path_case paths[] = {
        {"a directory", folder / "directory.bmp", tx_load_failure::not_a_file},
        {"a named pipe nobody writes to", folder / "pipe.bmp", tx_load_failure::not_a_file},
        {"/dev/zero", "/dev/zero", tx_load_failure::not_a_file},
        {"a link to /dev/zero", folder / "zero.bmp", tx_load_failure::not_a_file},
        {"a link to a directory", folder / "to_directory.bmp", tx_load_failure::not_a_file},
        {"a loop of symbolic links", folder / "loop_a.bmp", tx_load_failure::link_loop},
        {"no such file", folder / "missing.bmp", tx_load_failure::missing},
        {"no such folder", folder / "missing" / "x.bmp", tx_load_failure::missing},
        {"a file larger than the largest picture", huge, tx_load_failure::too_large},
        {"a picture wider than the largest", wide, tx_load_failure::too_large},
        {"a file that is no bitmap", Write(folder, "text.bmp", bytes_t(100, 'x')),
         tx_load_failure::not_a_bitmap},
        {"a link to a sound file", folder / "to_good.bmp", tx_load_failure::none},
        {"no width", Write(folder, "narrow.bmp", Make({.width = 0, .height = 20})), tx_load_failure::no_size},
        {"a width below 0", Write(folder, "backwards.bmp", Make({.width = -16, .height = 20}, bytes_t(2000))),
         tx_load_failure::no_size},
        {"no height", Write(folder, "flat.bmp", Make({.width = 16, .height = 0})), tx_load_failure::no_size},
    };
    for (const path_case& c : paths) {
        ::testing::internal::CaptureStderr();
        HDC picture = txLoadImage(c.path.c_str());
        // Ends the capture begun above. Google Test allows one capture of standard error at a
        // time, so this has to run on every pass before the next one starts.
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(picture != nullptr, c.why == tx_load_failure::none) << c.what;
        // Asked right after the load it belongs to; a load that succeeds must answer none.
        EXPECT_EQ(txLoadImageFailure(), c.why) << c.what;
        if (picture) {
            txDeleteDC(picture);
            EXPECT_EQ(said, "") << c.what;
            continue;
        }
        // Exactly one line per refusal. Each path in the table is loaded once, so no report is
        // held back as a repeat.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        EXPECT_NE(said.find(c.path.string()), std::string::npos) << c.what << ": " << said;
        // Standard error gives the reason the program is given, in the kit's words.
        EXPECT_NE(said.find(std::string("): ") + kit::LoadFailureWords(c.why) + " ("), std::string::npos)
            << c.what << ": " << said;
    }
    kit::ForgetReleasedPictures();
    // Removes the links themselves and does not follow them, so /dev/zero is left alone.
    fs::remove_all(folder);
}

// A bitmap file in memory: 4 × 2 pixels, with fields that the cases spoil.
std::vector<unsigned char> Bitmap(int bits = 24, unsigned compression = 0, unsigned headerSize = 40) {
    const int width = 4, height = 2;
    // Rounds a row up to whole 32-bit words: at 24 bits (96 + 31) / 32 × 4 = 12 bytes, at 32 bits
    // 16.
    const int row = (width * bits + 31) / 32 * 4;
    // Only the 40-byte header is followed by three separate masks of 4 bytes; longer headers hold
    // the masks inside.
    const unsigned masks = compression == 3 && headerSize == 40 ? 12 : 0;
    // The file header takes 14 bytes, so pixels begin at 54 for a plain 24-bit file, at 66 with
    // masks after the header and at 122 with a 108-byte header.
    const unsigned offset = 14 + headerSize + masks;
    // Pixel bytes are all 0x40. The header starts with the same filler, so each of its fields has
    // to be set below.
    std::vector<unsigned char> f(offset + row * height, 0x40);
    auto put32 = [&](size_t at, unsigned v) {
        for (int i = 0; i < 4; i++) f[at + i] = (v >> (8 * i)) & 0xFF;
    };
    auto put16 = [&](size_t at, unsigned v) { f[at] = v & 0xFF, f[at + 1] = (v >> 8) & 0xFF; };
    f[0] = 'B', f[1] = 'M';
    put32(2, static_cast<unsigned>(f.size()));
    put32(6, 0);
    put32(10, offset);
    put32(14, headerSize);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, bits);
    put32(30, compression);
    // Clears the rest of the header, which still holds the filler. It must come before the masks
    // are written, because in a longer header they lie inside this range.
    for (size_t i = 34; i < 14 + headerSize; i++) f[i] = 0;
    if (compression == 3) {
        // Offset 54 serves both layouts: it is just after a 40-byte header and also where a longer
        // header keeps its masks.
        put32(54, 0x00FF0000), put32(58, 0x0000FF00), put32(62, 0x000000FF);
        // A 40-byte header has no alpha mask, and there offset 66 is already the first pixel.
        if (headerSize >= 56) put32(66, 0xFF000000);
    }
    return f;
}

// Overload for tests that need no folder: it picks the file name itself. The stream is a
// temporary, closed at the end of its statement, so the file is complete when the path is
// returned.
std::string Write(const std::vector<unsigned char>& bytes) {
    static int n = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps the
    // files of one process apart.
    std::string path =
        ::testing::TempDir() + "kit_bitmap_" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".bmp";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

TEST(KitPictures, SoundBitmapsLoad) {
    for (auto bytes : {Bitmap(24), Bitmap(32, 3, 108), Bitmap(32, 3, 40), Bitmap(32)}) {
        HDC picture = txLoadImage(Write(bytes).c_str());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, 4);
        EXPECT_EQ(picture->height, 2);
        EXPECT_TRUE(txDeleteDC(picture));
        // The same handle is passed again on purpose: the second release must answer false and do
        // no harm.
        EXPECT_FALSE(txDeleteDC(picture)) << "a picture is released once";
    }
    EXPECT_FALSE(txDeleteDC(nullptr));
}

TEST(KitPictures, BrokenBitmapsAreRefused) {
    // Takes the file by value, so the good one stays as it is for the next case and calls can be
    // nested to spoil two fields. The bytes written must lie within the file.
    auto spoil = [](std::vector<unsigned char> f, size_t at, std::vector<unsigned char> bytes) {
        for (size_t i = 0; i < bytes.size(); i++) f[at + i] = bytes[i];
        return f;
    };
    const std::vector<unsigned char> good = Bitmap(24);
    // Fields are spoiled at their place in the file, lowest byte first: {0, 0x40, 0, 0} is 16384,
    // and {0xFF, 0xFF, 0, 0} is an offset of 65535 in a file of 78 bytes. The height {0, 0, 0,
    // 0x80} is INT_MIN, which cannot be negated as an int to get a count of rows.
    struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut short", std::vector<unsigned char>(good.begin(), good.begin() + 30)},
        {"pixels cut off", std::vector<unsigned char>(good.begin(), good.end() - 4)},
        {"not BM", spoil(good, 0, {'P', 'K'})},
        {"OS/2 header", spoil(good, 14, {12, 0, 0, 0})},
        {"odd header", spoil(good, 14, {41, 0, 0, 0})},
        {"two planes", spoil(good, 26, {2, 0})},
        {"16 bits", spoil(good, 28, {16, 0})},
        {"run-length", spoil(good, 30, {1, 0, 0, 0})},
        {"unknown compression", spoil(good, 30, {9, 0, 0, 0})},
        {"offset 0", spoil(good, 10, {0, 0, 0, 0})},
        {"offset past the end", spoil(good, 10, {0xFF, 0xFF, 0, 0})},
        {"width 0", spoil(good, 18, {0, 0, 0, 0})},
        {"negative width", spoil(good, 18, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"height INT_MIN", spoil(good, 22, {0, 0, 0, 0x80})},
        {"16384 square in a tiny file", spoil(spoil(good, 18, {0, 0x40, 0, 0}), 22, {0, 0x40, 0, 0})},
        {"huge width", spoil(good, 18, {0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const auto& c : cases) EXPECT_EQ(txLoadImage(Write(c.bytes).c_str()), nullptr) << c.what;
    EXPECT_EQ(txLoadImage("no/such/picture.bmp"), nullptr);
    EXPECT_EQ(txLoadImage(nullptr), nullptr);
}

TEST(KitPictures, TheProgramsPicturesLoadWithEitherSeparator) {
    // Both paths mix the separators, in opposite order, so a backslash must work as a separator
    // even where the system takes it for part of a name.
    HDC background = txLoadImage(GAS_BUILD_DIR "/Pictures\\background.bmp");
    HDC balloon = txLoadImage(GAS_BUILD_DIR "\\Pictures/r.bmp");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(background->width, 1920);
    EXPECT_EQ(background->height, 1080);
    EXPECT_EQ(balloon->width, 720);
    EXPECT_EQ(balloon->height, 1075);
    // The glow keeps its premultiplied alpha: some of it is see-through, none
    // of its colour exceeds its alpha.
    bool partial = false, premultiplied = true;
    for (std::uint32_t px : balloon->store) {
        unsigned a = px >> 24;
        // Alpha strictly between 0 and 255; one such pixel is enough.
        partial = partial || (a > 0 && a < 255);
        // Shifts of 0, 8 and 16 take blue, green and red. A pixel of 0x80302010 passes, as 0x10,
        // 0x20 and 0x30 are all at most 0x80; a single channel above its alpha turns the flag
        // false for good.
        for (int s = 0; s <= 16; s += 8) premultiplied = premultiplied && ((px >> s) & 0xFF) <= a;
    }
    EXPECT_TRUE(partial);
    EXPECT_TRUE(premultiplied);
    txDeleteDC(background);
    txDeleteDC(balloon);
}

}  // namespace
