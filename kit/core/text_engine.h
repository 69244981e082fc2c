// The text engine under txDrawText and the console: it lays a text out in a box
// and renders its coverage. Pango does it in the desktop builds, the browser's
// own text engine in the page; both follow the same placement rules: the em
// size whose line fills the cell height, the width squeezed to the average
// character width asked for, one centred line cut with an ellipsis where it
// does not fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/core/internal.h"

namespace kit::text {

struct font_t {
    std::string family = "Liberation Sans";
    double cellHeight = 16;    // pixels, as a GDI cell height
    double averageWidth = -1;  // pixels; -1 keeps the face's own proportions
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    double angle = 0;  // degrees
};

// The face used when the one asked for does not exist.
constexpr const char* kFixedFace = "DejaVu Sans Mono";

// The part of a box that is rendered, relative to the box's top-left corner.
struct part_t {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A text rendered in a part of its box: one byte of coverage (0..255) per
// pixel of the part, row after row.
struct mask_t {
    int x = 0;  // the part's corner, relative to the box
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
    // Whether the text did not fit its box: cut with an ellipsis, or wrapped
    // onto more lines than the box holds.
    bool cut = false;
};

// Whether a face of that name exists.
bool FaceExists(const char* name);

// Starts readying the engine on a thread of its own (its configuration read,
// the kit's own faces loaded), so that the first text drawn is not slowed by
// it. Optional; at most once.
void WarmUp();

// Places `out` over the part, all transparent; false when there is nothing to render.
inline bool StartMask(int width, int height, part_t part, mask_t& out) {
    out.x = part.x;
    out.y = part.y;
    out.width = part.width;
    out.height = part.height;
    out.coverage.assign(static_cast<std::size_t>(part.width) * part.height, 0);
    return width > 0 && height > 0 && part.width > 0 && part.height > 0;
}

// Lays out UTF-8 text in a box of width × height pixels under txDrawText's
// format bits and renders the coverage of the part of the box given into `out`.
void Render(const font_t& font, const std::string& utf8, int width, int height, unsigned format, part_t part,
            mask_t& out);

// The height in pixels of the text that Render would lay out in a box `width`
// pixels wide (of any height) under the same format bits; 0 where the engine
// lays nothing out. Nothing is rendered.
int Height(const font_t& font, const std::string& utf8, int width, unsigned format);

// The text rendered as Render does, kept in a cache: a text drawn again in the
// same font and box costs nothing more. Hold the canvas lock; the mask stays
// valid until the next call.
const mask_t& RenderCached(const font_t& font, const std::string& utf8, int width, int height,
                           unsigned format, part_t part);

// Blends a mask in a colour over opaque pixels, the box's top-left corner at
// (left, top); every pixel of the mask lies inside the pixels.
void Blend(std::uint32_t* pixels, int stride, const mask_t& mask, long long left, long long top,
           COLORREF color);

// The largest box side the engines lay out; larger boxes are cut to it.
constexpr int kLargestBox = 1 << 20;

}  // namespace kit::text
