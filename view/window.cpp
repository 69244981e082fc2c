#include "view/window.h"

#include <cstdio>
#include <iterator>

#include "sim/layout.h"
#include "view/texts.h"

pictures_t::~pictures_t() {
    // DrawBackground takes its pictures by value, so this runs after every such call; releasing
    // then would kill handles still in use.
    if (!_txExit) return;
    // The kit refuses a second release of a picture, so a copy destroyed after
    // another one has released the pair does no harm.
    txDeleteDC(background);
    txDeleteDC(balloon);
}

HWND CreateMyWindow(xy_t size) {
    _txWindowStyle &= ~WS_CAPTION;
    _txConsole_IsBlinking = false;
    return txCreateWindow(size.x, size.y, true);
}

void DrawBackground(pictures_t pictures, double heat) {
    // Without a backdrop the glow is skipped too, even if it loaded.
    if (!pictures.background) {
        txSetFillColor(0x000000);
        txClear();
        return;
    }
    txBitBlt(txDC(), 0, 0, Window.x, Window.y, pictures.background, 0, 0, SRCCOPY);
    if (!pictures.balloon) return;
    txAlphaBlend(txDC(), 0, 0, layout::kGlowWidth, layout::kGlowHeight, pictures.balloon, 0, 0, heat);
}

void DrawBackground(HDC picture, xy_t size) {
    txBitBlt(txDC(), 0, 0, size.x, size.y, picture, 0, 0);
}

void Clear(COLORREF color) {
    txSetFillColor(color);
    txClear();
    // COLORREF keeps red in the low byte, so 0x0000FF is red, not blue.
    if (color == 0x0000FF) txSleep(100);
}

std::string PictureFailureText(const char* file, tx_load_failure why) {
    const texts_t& texts = Texts();
    const int k = static_cast<int>(why) - static_cast<int>(tx_load_failure::missing);
    const char* reason = why == tx_load_failure::no_size ? texts.pictureNoSize
                         : k >= 0 && k < static_cast<int>(std::size(texts.pictureFailures))
                             ? texts.pictureFailures[k]
                             : nullptr;
    if (!reason) return "";
    // As long as the path is: a folder's path has no bound the box would keep.
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, texts.pictureGoesOn, file, reason)),
                     '\0');
    std::snprintf(text.data(), text.size() + 1, texts.pictureGoesOn, file, reason);
    return text;
}
