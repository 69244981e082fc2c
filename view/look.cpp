#include "view/look.h"

namespace {

palette_t palette = palette_t::standard;
bool large = false;

// The program's own: red temperatures, green pressures.
constexpr colours_t kStandard = {0x0000FF, 0x008000, false, 0xD0A050, 0x00D8FF};
// Okabe–Ito: orange temperatures, sky-blue pressures (dashed); sky-blue bars, a yellow law.
constexpr colours_t kSafe = {0x009FE6, 0xE9B456, true, 0xE9B456, 0x42E4F0};

}  // namespace

palette_t Palette() {
    return palette;
}

void SetPalette(palette_t p) {
    palette = p;
}

bool LargeText() {
    return large;
}

void SetLargeText(bool on) {
    large = on;
}

const colours_t& Colours() {
    return palette == palette_t::safe ? kSafe : kStandard;
}
