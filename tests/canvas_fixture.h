// A headless canvas for the duration of a test, and its pixels: the fixture
// of the tests that draw and look at what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "kit/backends/headless/headless.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"
#include "kit/tx.h"

class HeadlessCanvas : public ::testing::Test {
protected:
    // A canvas of this size; the kit's screen when none is given.
    explicit HeadlessCanvas(int width = TX_SCREEN_WIDTH, int height = TX_SCREEN_HEIGHT)
        : width_(width), height_(height) {}

    void SetUp() override {
        kit::headless::Begin();
        ASSERT_NE(Open(), nullptr);
    }
    void TearDown() override { kit::headless::End(); }

    // Opens the window; a fixture may open it as the program does instead.
    virtual HWND Open() { return txCreateWindow(width_, height_); }

    // The canvas's pixel at (x, y), everything deferred drawn first.
    static std::uint32_t At(int x, int y) {
        kit_surface* c = kit::Canvas();
        return c->pixels[y * c->stride + x];
    }

private:
    int width_, height_;
};
