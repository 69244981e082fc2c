// How the program looks beyond its words, as the user asks for it: the
// colours of its curves and marks (its own, or a palette that every colour
// vision tells apart), and the size of the lesson's texts (larger for a projector).
#pragma once

#include "kit/tx.h"  // Required for: COLORREF

// The palettes: the program's own colours, or the Okabe–Ito colours, each at
// least 3:1 against its background, with the pressure's curves dashed as well.
enum class palette_t { standard, safe };

palette_t Palette();
void SetPalette(palette_t palette);

// Whether the analysis (and the lesson's instruments) are drawn large: at least twice the size.
bool LargeText();
void SetLargeText(bool large);

// The colours that differ between the palettes, 0x00BBGGRR.
struct colours_t {
    COLORREF temperature;  // the graph's temperature curves and their legend
    COLORREF pressure;     // the graph's pressure curves and their legend
    bool dashedPressure;   // the pressure's curves dashed, so that they differ by more than colour
    COLORREF bars;         // the analysis's histogram
    COLORREF law;          // the analysis's curve of the law
};

// The colours of the palette in use.
const colours_t& Colours();

// The colours of the two gases by their origin (upper, lower): Okabe–Ito's
// orange and sky blue in every palette, told apart by every colour vision.
constexpr COLORREF kOriginColours[2] = {0x009FE6, 0xE9B456};
