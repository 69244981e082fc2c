#include "kit/backends/window/message_lines.h"

#include <algorithm>
#include <vector>

namespace {

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> Characters(const std::string& utf8) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) n++;
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

// One line of the text (no line break in it), broken into lines of at most `columns` characters.
void BreakLine(const std::vector<std::string>& line, std::size_t columns, std::string& out) {
    std::size_t start = 0;
    while (true) {
        // Blanks where a line begins are where it was broken: they go.
        while (start < line.size() && start > 0 && line[start] == " ") start++;
        if (line.size() - start <= columns) break;
        // The last blank within reach, else the whole reach (a word too long for a line).
        std::size_t end = start + columns;
        std::size_t blank = end;
        while (blank > start && line[blank] != " ") blank--;
        if (blank > start) end = blank;
        std::size_t last = end;
        while (last > start && line[last - 1] == " ") last--;
        for (std::size_t k = start; k < last; k++) out += line[k];
        out += '\n';
        start = end;
    }
    for (std::size_t k = start; k < line.size(); k++) out += line[k];
}

}  // namespace

namespace kit {

int MessageColumns(int displayWidth) {
    if (displayWidth <= 0) return kMessageColumns;  // a display that tells no size
    return std::clamp((displayWidth - kMessageBoxFrame) / kMessageCharPixels, 10, kMessageColumns);
}

std::string MessageLines(const std::string& utf8, int columns) {
    const std::size_t most = static_cast<std::size_t>(std::max(columns, 1));
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = std::min(utf8.find('\n', from), utf8.size());
        BreakLine(Characters(utf8.substr(from, end - from)), most, out);
        if (end == utf8.size()) break;
        out += '\n';
        from = end + 1;
    }
    return out;
}

}  // namespace kit
