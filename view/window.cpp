#include "view/window.h"

#include "sim/layout.h"

namespace {

// Why a picture could not be used, in the program's language: the one table
// of these texts, a row for each reason the kit gives.
struct failure_text_t {
    tx_load_failure why;
    const char* text;
};
constexpr failure_text_t kPictureFailures[] = {
    {tx_load_failure::missing, "файл не найден"},
    {tx_load_failure::link_loop, "символьные ссылки на пути к файлу образуют петлю"},
    {tx_load_failure::not_a_file, "это не обычный файл, а папка, устройство или канал"},
    {tx_load_failure::unreadable, "файл не удаётся открыть или прочитать"},
    {tx_load_failure::too_large, "файл или картинка в нём больше допустимого размера"},
    {tx_load_failure::not_a_bitmap, "заголовок файла не читается: это не картинка BMP"},
    {tx_load_failure::unsupported,
     "картинка BMP такого вида не поддерживается (нужны 24 или 32 бита без сжатия)"},
    {tx_load_failure::cut_off, "файл обрезан: в нём меньше точек картинки, чем сказано в заголовке"},
    {tx_load_failure::no_memory, "не хватает памяти для картинки"},
};

}  // namespace

pictures_t::~pictures_t() {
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
    if (color == 0x0000FF) txSleep(100);
}

std::string PictureFailureText(const char* file, tx_load_failure why) {
    for (const failure_text_t& row : kPictureFailures)
        if (row.why == why) return std::string(file) + ": " + row.text + ".";
    return "";
}
