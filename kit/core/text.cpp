// Text: UTF-8 made valid, the selected font, and txDrawText: a text laid
// out and rendered by the text engine, kept in a cache, and blended into the
// canvas in the text colour.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "kit/core/internal.h"
#include "kit/core/text_engine.h"
#include "kit/frame/frame_pixels.h"

namespace {

kit::text::font_t current;

// Rendered texts, the most recently used first: the panels draw the same few
// texts frame after frame, and a text drawn again in the same font and box
// costs a blend of its mask.
class mask_cache {
public:
    const kit::text::mask_t& Get(const kit::text::font_t& f, const std::string& utf8, int width, int height,
                                 unsigned format, kit::text::part_t part) {
        std::string key =
            f.family + '\x1f' + std::to_string(f.cellHeight) + '\x1f' + std::to_string(f.averageWidth) +
            '\x1f' + std::to_string(f.weight) + '\x1f' + std::to_string(f.italic) +
            std::to_string(f.underline) + std::to_string(f.strikeout) + '\x1f' + std::to_string(f.angle) +
            '\x1f' + std::to_string(width) + 'x' + std::to_string(height) + '\x1f' + std::to_string(part.x) +
            ',' + std::to_string(part.y) + ',' + std::to_string(part.width) + 'x' +
            std::to_string(part.height) + '\x1f' + std::to_string(format) + '\x1f' + utf8;
        auto found = index_.find(key);
        if (found != index_.end()) {
            order_.splice(order_.begin(), order_, found->second);
            return found->second->second;
        }
        order_.emplace_front(key, kit::text::mask_t{});
        kit::text::Render(f, utf8, width, height, format, part, order_.front().second);
        Trim(order_.front().second);
        index_[key] = order_.begin();
        bytes_ += Bytes(order_.front());
        while (order_.size() > 1 && (order_.size() > kEntries || bytes_ > kBytes)) {
            bytes_ -= Bytes(order_.back());
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        return order_.front().second;
    }

private:
    // Cuts the mask down to the box of its ink: the rest blends into nothing.
    static void Trim(kit::text::mask_t& m) {
        int x0 = m.width, y0 = m.height, x1 = 0, y1 = 0;
        for (int y = 0; y < m.height; y++)
            for (int x = 0; x < m.width; x++)
                if (m.coverage[std::size_t(y) * m.width + x]) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                    y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
                }
        if (x0 == 0 && y0 == 0 && x1 == m.width && y1 == m.height) return;
        if (x1 <= x0) {
            m.width = m.height = 0;
            m.coverage.clear();
            return;
        }
        std::vector<std::uint8_t> ink(std::size_t(x1 - x0) * (y1 - y0));
        for (int y = y0; y < y1; y++)
            std::copy_n(m.coverage.data() + std::size_t(y) * m.width + x0, x1 - x0,
                        ink.data() + std::size_t(y - y0) * (x1 - x0));
        m.x += x0, m.y += y0, m.width = x1 - x0, m.height = y1 - y0;
        m.coverage.swap(ink);
    }
    static std::size_t Bytes(const std::pair<std::string, kit::text::mask_t>& entry) {
        return entry.first.size() + entry.second.coverage.size();
    }
    static constexpr std::size_t kEntries = 512;
    static constexpr std::size_t kBytes = 24u << 20;
    std::size_t bytes_ = 0;
    std::list<std::pair<std::string, kit::text::mask_t>> order_;
    std::unordered_map<std::string, std::list<std::pair<std::string, kit::text::mask_t>>::iterator> index_;
};

mask_cache cache;

}  // namespace

namespace kit {

namespace {
// The texts drawn cut since the list was last taken; the program thread's.
std::vector<std::string> cutTexts;
}  // namespace

void NoteCutText(const char* text) {
    if (std::find(cutTexts.begin(), cutTexts.end(), text) == cutTexts.end()) cutTexts.push_back(text);
}

std::vector<std::string> TakeCutTexts() {
    return std::exchange(cutTexts, {});
}

std::string ValidUtf8(const char* text) {
    if (!text) return {};
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const unsigned char c = *p;
        // The length its first byte announces, and the least code point of that length.
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        std::uint32_t code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        int k = 1;
        for (; k < length && (p[k] & 0xC0) == 0x80; k++) code = code << 6 | (p[k] & 0x3F);
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (length == 0 || k < length || code < kLeast[length] || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            out += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
            p += length > 1 && k > 1 ? k : 1;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p), length);
        p += length;
    }
    return out;
}

}  // namespace kit

namespace kit::text {

const mask_t& RenderCached(const font_t& font, const std::string& utf8, int width, int height,
                           unsigned format, part_t part) {
    return cache.Get(font, utf8, width, height, format, part);
}

void Blend(std::uint32_t* pixels, int stride, const mask_t& mask, long long left, long long top,
           COLORREF color) {
    pixels::Loops().cover(pixels + (top + mask.y) * stride + left + mask.x, stride, mask.coverage.data(),
                          mask.width, mask.height, Pixel(color));
}

}  // namespace kit::text

double txTextHeight(double width, const char* text, unsigned format) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    if (!text || !std::isfinite(width)) return 0;
    const long long w = std::min<long long>(kit::Round(width), kit::text::kLargestBox);
    if (w <= 0) return 0;
    // As txDrawText lays it out, without the ellipsis that would cut it.
    if (!(format & DT_KIT_PARAGRAPH) && !std::strchr(text, '\n')) format |= DT_SINGLELINE;
    format &= ~DT_WORD_ELLIPSIS;
    // A note asks for its height at every frame it is shown: the last answer is kept.
    static std::string& lastKey = *new std::string;
    static int last = 0;
    const kit::text::font_t& f = current;
    const std::string utf8 = kit::ValidUtf8(text);
    std::string key = f.family + '/' + std::to_string(f.cellHeight) + '/' + std::to_string(f.averageWidth) +
                      '/' + std::to_string(f.weight) + '/' + std::to_string(f.italic) + '/' +
                      std::to_string(w) + '/' + std::to_string(format) + '/' + utf8;
    if (key != lastKey) {
        last = kit::text::Height(f, utf8, static_cast<int>(w), format);
        lastKey = std::move(key);
    }
    return last;
}

bool txFontExist(const char* name) {
    if (!name || !*name) return false;
    // The engine's answer does not change while the program runs, and asking
    // it costs more than a frame's text: each name is asked once.
    static std::mutex lock;
    static std::map<std::string, bool> known;
    std::lock_guard<std::mutex> hold(lock);
    auto it = known.find(name);
    if (it != known.end()) return it->second;
    const bool exists = kit::text::FaceExists(name);
    known.emplace(name, exists);
    return exists;
}

bool txSelectFont(const char* name, double sizeY, double sizeX, int bold, bool italic, bool underline,
                  bool strikeout, double angle) {
    kit::text::font_t f;
    f.family = name && txFontExist(name) ? name : kit::text::kFixedFace;
    f.cellHeight = std::isfinite(sizeY) && sizeY > 0 ? sizeY : 16;
    f.averageWidth = std::isfinite(sizeX) && sizeX > 0 ? sizeX : -1;
    f.weight = bold;
    f.italic = italic;
    f.underline = underline;
    f.strikeout = strikeout;
    f.angle = std::isfinite(angle) ? angle : 0;
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    current = f;
    return true;
}

bool txDrawText(double x0, double y0, double x1, double y1, const char* text, unsigned format) {
    std::lock_guard<std::mutex> hold(kit::CanvasLock());
    kit_surface* canvas = kit::Canvas();
    if (!canvas) {
        kit::Fail("txDrawText", "the canvas window is not open");
        return false;
    }
    if (!text || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    const long long left = kit::Round(x0), top = kit::Round(y0), right = kit::Round(x1),
                    bottom = kit::Round(y1);
    if (right <= left || bottom <= top) return true;
    // Only the part of the box on the canvas is rendered.
    const long long boxWidth = std::min<long long>(right - left, kit::text::kLargestBox);
    const long long boxHeight = std::min<long long>(bottom - top, kit::text::kLargestBox);
    const long long cx0 = std::max<long long>(left, 0), cy0 = std::max<long long>(top, 0);
    const long long cx1 = std::min<long long>(left + boxWidth, canvas->width);
    const long long cy1 = std::min<long long>(top + boxHeight, canvas->height);
    if (cx0 >= cx1 || cy0 >= cy1) return true;
    const kit::text::part_t part = {static_cast<int>(cx0 - left), static_cast<int>(cy0 - top),
                                    static_cast<int>(cx1 - cx0), static_cast<int>(cy1 - cy0)};
    // A text without a line break is laid out on one line, unless it asks to be a paragraph.
    if (!(format & DT_KIT_PARAGRAPH) && !std::strchr(text, '\n')) format |= DT_SINGLELINE;
    const std::string valid = kit::ValidUtf8(text);
    const kit::text::mask_t& mask = kit::text::RenderCached(current, valid, static_cast<int>(boxWidth),
                                                            static_cast<int>(boxHeight), format, part);
    if (mask.cut) kit::NoteCutText(text);
    const COLORREF color = kit::PenColor();
    kit::text::Blend(canvas->pixels, canvas->stride, mask, left, top, color);
    // The mask is made from the font, the text, the box and the format alone.
    kit::written_t what(0x7E47);
    what << current.family << current.cellHeight << current.averageWidth << current.weight << current.italic
         << current.underline << current.strikeout << current.angle << valid << boxWidth << boxHeight
         << format << part.x << part.y << part.width << part.height << left << top
         << static_cast<unsigned>(color);
    kit::CanvasWritten(left + mask.x, top + mask.y, left + mask.x + mask.width, top + mask.y + mask.height,
                       what.Value());
    return true;
}
