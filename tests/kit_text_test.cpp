// The kit's text: a text rendered once and laid over whatever lies below it,
// afterwards, as rendering it afresh would leave the canvas (the cache), and a
// text's coverage blended over the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/core/text_engine.h"
#include "kit/frame/frame_pixels.h"

namespace {

class KitText : public ::testing::Test {
protected:
    void SetUp() override {
        kit::headless::Begin();
        ASSERT_NE(txCreateWindow(300, 100), nullptr);
        txSelectFont("Arial", 40, 12, FW_BOLD, false, false, false, 0);
    }
    void TearDown() override { kit::headless::End(); }

    // The canvas filled with `background`, then `text` drawn in `color` in a fixed box.
    static std::vector<std::uint32_t> Draw(COLORREF background, const char* text, COLORREF color,
                                           double left = 10) {
        txSetFillColor(background);
        txClear();
        txSetColor(color, 1);
        txDrawText(left, 10, left + 200, 80, text);
        kit_surface* c = kit::Canvas();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < c->height; y++)
            pixels.insert(pixels.end(), c->pixels + y * c->stride, c->pixels + y * c->stride + c->width);
        return pixels;
    }
};

// The layer holds the text, not the canvas it was first drawn on: drawn again
// over another backdrop, the text's edges blend with that backdrop.
TEST_F(KitText, AKeptTextBlendsWithWhatLiesBelowIt) {
    const std::vector<std::uint32_t> overBlack = Draw(0x000000, "12345", 0xFFFFFF);
    const std::vector<std::uint32_t> overBlue = Draw(0x800000, "12345", 0xFFFFFF);
    EXPECT_EQ(Draw(0x000000, "12345", 0xFFFFFF), overBlack);
    int text = 0, edges = 0;
    for (std::size_t k = 0; k < overBlack.size(); k++) {
        if (overBlack[k] == 0xFF000000u) {
            EXPECT_EQ(overBlue[k], 0xFF000080u) << k;  // no text here: the backdrop shows
            continue;
        }
        text++;
        // Where the text is opaque it covers either backdrop alike; at its
        // antialiased edges the backdrop shows through.
        if (overBlack[k] != 0xFFFFFFFFu) {
            edges++;
            EXPECT_NE(overBlue[k], overBlack[k]) << k;
        } else {
            EXPECT_EQ(overBlue[k], 0xFFFFFFFFu) << k;
        }
    }
    EXPECT_GT(text, 100);
    EXPECT_GT(edges, 10);
}

// Each of what makes a layer keeps its own: the text, the colour and the box.
TEST_F(KitText, TextColourAndBoxEachMakeTheirOwnLayer) {
    const std::vector<std::uint32_t> first = Draw(0x000000, "12345", 0xFFFFFF);
    EXPECT_NE(Draw(0x000000, "12346", 0xFFFFFF), first);
    EXPECT_NE(Draw(0x000000, "12345", 0x00FF00), first);
    EXPECT_NE(Draw(0x000000, "12345", 0xFFFFFF, 30), first);
    txSelectFont("Arial", 30, 10, FW_NORMAL, false, false, false, 0);
    EXPECT_NE(Draw(0x000000, "12345", 0xFFFFFF), first);
    txSelectFont("Arial", 40, 12, FW_BOLD, false, false, false, 0);
    EXPECT_EQ(Draw(0x000000, "12345", 0xFFFFFF), first);
}

// A box that reaches beyond the canvas: only its part on the canvas is drawn.
TEST_F(KitText, ABoxPartlyOffTheCanvasIsCut) {
    txSetFillColor(0x000000);
    txClear();
    txSetColor(0xFFFFFF, 1);
    EXPECT_TRUE(txDrawText(-100, -20, 200, 60, "123456789"));
    EXPECT_TRUE(txDrawText(250, 50, 5000, 4000, "123456789"));
    EXPECT_TRUE(txDrawText(-5000, -5000, -10, -10, "123"));
    kit_surface* c = kit::Canvas();
    int lit = 0;
    for (int y = 0; y < c->height; y++)
        for (int x = 0; x < c->width; x++) lit += c->pixels[y * c->stride + x] != 0xFF000000u;
    EXPECT_GT(lit, 50);
}

}  // namespace

namespace {

// A mask's coverage over the pixels: each channel (p·c + d·(255 − c) + 127) / 255,
// the colour itself where the cover is full, the pixel untouched where it is none.
TEST_F(KitText, BlendEveryCoverOverEveryKindOfPixel) {
    const COLORREF color = 0x3080F0;  // 0x00BBGGRR
    const std::uint32_t px = kit::Pixel(color);
    kit::text::mask_t mask;
    mask.x = 3, mask.y = 2;
    mask.width = 19;  // two runs of eight and a tail
    mask.height = 256 * 3 / 19 + 1;
    for (int k = 0; k < mask.width * mask.height; k++)
        mask.coverage.push_back(static_cast<std::uint8_t>(k * 7 % 256));
    const int stride = 30;
    std::vector<std::uint32_t> pixels(stride * (mask.height + 4));
    const std::uint32_t under[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF123456u, 0x80402010u, 0x00000000u};
    for (size_t k = 0; k < pixels.size(); k++)
        pixels[k] = under[k % 5] ^ (static_cast<std::uint32_t>(k) * 0x010305u & 0xFFFFFFu);
    const std::vector<std::uint32_t> before = pixels;
    kit::text::Blend(pixels.data(), stride, mask, 1, 1, color);
    for (int y = 0; y < static_cast<int>(pixels.size()) / stride; y++)
        for (int x = 0; x < stride; x++) {
            const int mx = x - 1 - mask.x, my = y - 1 - mask.y;
            const std::uint32_t d = before[y * stride + x];
            std::uint32_t want = d;
            if (mx >= 0 && my >= 0 && mx < mask.width && my < mask.height) {
                const std::uint32_t c = mask.coverage[my * mask.width + mx];
                if (c == 255)
                    want = px;
                else if (c > 0) {
                    want = d & 0xFF000000u;
                    for (int shift = 0; shift <= 16; shift += 8)
                        want |= ((((px >> shift) & 0xFF) * c + ((d >> shift) & 0xFF) * (255 - c) + 127) / 255)
                                << shift;
                }
            }
            ASSERT_EQ(pixels[y * stride + x], want) << x << "," << y;
        }
}

}  // namespace
