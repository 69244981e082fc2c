// Colours and pictures keep their channels from the program to the frame and
// into a PNG, whichever order the kit keeps its pixels in. This file is built
// twice: in the desktop's tests, and against the kit as the page builds it
// (red and blue the other way round in every pixel).
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "bitmap_files.h"
#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"

namespace {

namespace fs = std::filesystem;
using bitmap_files::bytes_t;
using bitmap_files::Make;

struct rgb_t {
    int r, g, b;
    bool operator==(const rgb_t&) const = default;
};

std::ostream& operator<<(std::ostream& out, const rgb_t& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The colour of pixel (x, y) of a PNG file, as cairo reads it.
rgb_t PngPixel(const std::string& path, int x, int y) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    rgb_t c{-1, -1, -1};
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(png);
        const unsigned char* row =
            cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
        std::uint32_t p;
        std::memcpy(&p, row + 4 * x, sizeof p);  // cairo's ARGB32, opaque here
        c = {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
    }
    cairo_surface_destroy(png);
    return c;
}

TEST(KitPixelOrder, ColoursAndPicturesKeepTheirChannelsIntoThePng) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("gas_pixel_order_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // One pixel of red 0x41, green 0x52, blue 0x63 in each kind of bitmap:
    // the file's bytes are B, G, R (and A), or whatever its masks say.
    const std::array<std::uint32_t, 4> redLowest = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    const std::array<std::uint32_t, 4> alphaLowest = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    struct {
        const char* what;
        bytes_t file;
    } pictures[] = {
        {"24 bits", Make({.width = 1, .height = 1}, {0x63, 0x52, 0x41, 0})},
        {"32 bits", Make({.width = 1, .height = 1, .bits = 32}, {0x63, 0x52, 0x41, 0xFF})},
        {"32 bits, masks with red lowest",
         Make({.width = 1, .height = 1, .bits = 32, .compression = 3, .header = 108, .masks = redLowest},
              {0x41, 0x52, 0x63, 0xFF})},
        {"32 bits, masks with alpha lowest",
         Make({.width = 1, .height = 1, .bits = 32, .compression = 3, .header = 108, .masks = alphaLowest},
              {0xFF, 0x63, 0x52, 0x41})},
    };

    kit::headless::Begin();
    ASSERT_NE(txCreateWindow(64, 16), nullptr);
    txSetColor(TX_TRANSPARENT, 1);
    txSetFillColor(0x332211);  // COLORREF: red 0x11, green 0x22, blue 0x33
    txRectangle(0, 0, 8, 8);
    for (int k = 0; k < 4; k++) {
        const fs::path file = folder / (std::to_string(k) + ".bmp");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(pictures[k].file.data()), pictures[k].file.size());
        HDC picture = txLoadImage(file.c_str());
        ASSERT_NE(picture, nullptr) << pictures[k].what;
        EXPECT_TRUE(txBitBlt(txDC(), 16 + 8 * k, 0, 1, 1, picture, 0, 0)) << pictures[k].what;
        txDeleteDC(picture);
    }
    txSleep(0);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> frame = kit::headless::LastFrame(width, height);
    kit::headless::End();

    const std::string png = (folder / "frame.png").string();
    ASSERT_EQ(kit::headless::WritePng(png, frame, width, height), 0);
    EXPECT_EQ(PngPixel(png, 3, 3), (rgb_t{0x11, 0x22, 0x33})) << "a colour drawn";
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(PngPixel(png, 16 + 8 * k, 0), (rgb_t{0x41, 0x52, 0x63})) << pictures[k].what;
    fs::remove_all(folder);
}

}  // namespace
