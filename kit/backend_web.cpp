// The page backend: the program in a browser page, built with emscripten.
// The page (web/) owns the HTML canvas, the keyboard and mouse events, the
// message dialog and the pacing of frames; the kit reaches it through a few
// imports. MAIN's loop stays blocking: the waiting imports suspend the
// program (asyncify) until the browser's next animation frame, or until OK.
#include <emscripten.h>
#include <wasm_simd128.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/internal.h"
#include "kit/window_mode.h"

extern "C" {
// Shows rows firstRow..lastRow-1 of a frame of the kit's own 0xAARRGGBB words
// where the page can take them as they are (its canvas drawn by WebGL, which
// swaps the bytes as it draws); returns 0 where it cannot.
int kit_web_present_argb(const std::uint32_t* argb, int width, int height, int firstRow, int lastRow);
// Shows rows firstRow..lastRow-1 of a frame of RGBA bytes in the page's canvas
// (the rest of the canvas keeps what it showed).
void kit_web_present(const std::uint8_t* rgba, int width, int height, int firstRow, int lastRow);
// Returns at the browser's next animation frame (frames at most 60 per second).
void kit_web_wait_frame();
// Shows the message dialog and returns when it is closed.
void kit_web_message_box(const char* utf8Text, const char* utf8Caption);
// Tells the page that the program has ended.
void kit_web_ended();
}

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

std::vector<std::uint32_t> rgba;

// The canvas's pixels are 0xAARRGGBB words, in memory B, G, R, A; the page
// wants R, G, B, A bytes: one byte shuffle for four pixels.
__attribute__((noinline)) void ToRgba(const std::uint32_t* in, std::uint32_t* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const v128_t a = wasm_v128_load(in + i);
        const v128_t b = wasm_v128_load(in + i + 4);
        wasm_v128_store(out + i, wasm_i8x16_shuffle(a, a, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
        wasm_v128_store(out + i + 4, wasm_i8x16_shuffle(b, b, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
    }
    for (; i < n; i++) {
        const std::uint32_t p = in[i];
        out[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}

}  // namespace

namespace kit {

screen_size BackendScreen() {
    return {kScreenWidth, kScreenHeight};
}

bool BackendOpenWindow(int, int, bool, bool) {
    return true;
}

void BackendPresent(const std::vector<std::uint32_t>& frame, int width, int height) {
    // Only the parts that changed since the frame before are converted, and
    // only the band of rows that holds them is put; the page keeps the rest.
    const std::vector<frame_box>& changes = FrameChanges();
    int first = height, last = 0;
    for (const frame_box& b : changes) first = std::min(first, b.y0), last = std::max(last, b.y1);
    if (kit_web_present_argb(frame.data(), width, height, first, last)) return;
    const std::size_t n = static_cast<std::size_t>(width) * height;
    if (rgba.size() != n) {
        rgba.assign(n, 0);
        ToRgba(frame.data(), rgba.data(), n);
        first = 0;
        last = height;
    } else {
        for (const frame_box& b : changes)
            for (int y = b.y0; y < b.y1; y++) {
                const std::size_t at = static_cast<std::size_t>(y) * width + b.x0;
                ToRgba(frame.data() + at, rgba.data() + at, static_cast<std::size_t>(b.x1 - b.x0));
            }
    }
    kit_web_present(reinterpret_cast<const std::uint8_t*>(rgba.data()), width, height, first, last);
}

void BackendSleep(double) {
    kit_web_wait_frame();
}

void BackendMessageBox(const std::string& utf8Text, const std::string& utf8Caption) {
    kit_web_message_box(utf8Text.c_str(), utf8Caption.c_str());
}

void BackendShutdown() {
    kit_web_ended();
}

// The page is always shown in the browser's window, scaled to it; the page
// has its own button for the full screen.
void UseWindow(int, int) {}

// The page's display is there before the program starts.
void StartDisplay() {}

}  // namespace kit

// What the page calls when the user acts.
extern "C" {

EMSCRIPTEN_KEEPALIVE void kit_web_key(int virtualKey, int down) {
    kit::SetKeyDown(virtualKey, down != 0);
}

// The page lost the focus: no key stays held.
EMSCRIPTEN_KEEPALIVE void kit_web_release_keys() {
    for (int vk = 1; vk < 256; vk++)
        if (vk != VK_SHIFT && vk != VK_CONTROL && kit::KeyDown(vk)) kit::SetKeyDown(vk, false);
}

EMSCRIPTEN_KEEPALIVE void kit_web_mouse(int x, int y, unsigned buttons) {
    kit::SetMouse(x, y, buttons);
}

EMSCRIPTEN_KEEPALIVE void kit_web_close() {
    kit::RequestClose();
}

}
