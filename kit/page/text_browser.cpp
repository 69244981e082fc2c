// The page's text engine: the browser lays the text out and renders it on a
// scratch canvas under the kit's placement rules (kit/page/library_kit.js); the
// coverage comes back as a mask. Where there is no browser (the recorder under
// node) texts render empty.
#include <emscripten.h>

#include "kit/core/text_engine.h"

extern "C" {
int kit_web_face_exists(const char* name);
void kit_web_text(const char* family, double cellHeight, double averageWidth, int weight, int italic,
                  int underline, int strikeout, double angle, const char* utf8, int width, int height,
                  unsigned format, int partX, int partY, int partWidth, int partHeight,
                  std::uint8_t* coverage);
int kit_web_text_height(const char* family, double cellHeight, double averageWidth, int weight, int italic,
                        const char* utf8, int width, unsigned format);
}

namespace kit::text {

bool FaceExists(const char* name) {
    return name && *name && kit_web_face_exists(name) != 0;
}

void Render(const font_t& font, const std::string& utf8, int width, int height, unsigned format, part_t part,
            mask_t& out) {
    if (!StartMask(width, height, part, out)) return;
    kit_web_text(font.family.c_str(), font.cellHeight, font.averageWidth, font.weight, font.italic,
                 font.underline, font.strikeout, font.angle, utf8.c_str(), width, height, format, part.x,
                 part.y, part.width, part.height, out.coverage.data());
}

int Height(const font_t& font, const std::string& utf8, int width, unsigned format) {
    if (width <= 0) return 0;
    return kit_web_text_height(font.family.c_str(), font.cellHeight, font.averageWidth, font.weight,
                               font.italic, utf8.c_str(), width, format);
}

}  // namespace kit::text
