/*
 * Turns script text into played items and played items back into script text. ReadScript cuts the
 * text at blanks and hands each word to Item, which has Frames read the part before the ':' and
 * Part read each piece between '+' signs. The first helper to fail leaves its reason in `why`, and
 * ReadScript puts the word in front of it. WriteScript goes the other way, naming what each item
 * holds through What and joining neighbours that hold the same. Both directions take key names
 * from kControls.
 */
#include "app/script.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "app/controls.h"
#include "kit/tx.h"

namespace {

// Edits between two names, letters compared without case.
int Distance(const std::string& a, const std::string& b) {
    // One row of the edit table is kept: before round i, row[j] is the distance from the first i -
    // 1 letters of `a` to the first j of `b`. For "ab" and "b" the row goes from 0,1 to 1,1 to
    // 2,1, so the distance is 1.
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); j++) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); i++) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); j++) {
            // Saved before row[j] is overwritten, because the next column needs it as its
            // diagonal.
            const int above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The control's name nearest to `name`.
std::string Nearest(const std::string& name) {
    const char* best = kControls[0].name;
    int distance = INT_MAX;
    for (const control_t& c : kControls) {
        const int d = Distance(name, c.name);
        // Strictly less, so of several equally near names the first in the table wins.
        if (d < distance) {
            distance = d;
            best = c.name;
        }
    }
    return best;
}

// A whole number of plain digits; false with the reason in `why`.
bool Number(const std::string& s, long long limit, long long* out, std::string* why, const char* what) {
    // Without this test an empty string would pass both loops and read as 0.
    if (s.empty()) {
        *why = std::string("no ") + what;
        return false;
    }
    // All characters are checked before any value is built, so a long text with a letter in it is
    // reported as no number, not as too large. A sign is refused too, so the result is never
    // negative.
    for (char c : s)
        if (c < '0' || c > '9') {
            *why = std::string("the ") + what + " \"" + s + "\" is not a number of plain digits";
            return false;
        }
    long long v = 0;
    for (char c : s) {
        v = v * 10 + (c - '0');
        if (v > limit) {
            *why = std::string("the ") + what + " " + s + " is too large (at most " + std::to_string(limit) +
                   ")";
            return false;
        }
    }
    *out = v;
    return true;
}

// "5" gives frames 5 to 5 and "3-7" gives 3 to 7. Only the first '-' splits, so "1-2-3" fails on
// "2-3", and "3-" fails for want of a second number. The item is written only once both ends are
// good.
bool Frames(const std::string& frames, kit::played_item* item, std::string* why) {
    const std::size_t dash = frames.find('-');
    long long first, last;
    if (dash == std::string::npos) {
        if (!Number(frames, INT_MAX, &first, why, "frame number")) return false;
        last = first;
    } else {
        if (!Number(frames.substr(0, dash), INT_MAX, &first, why, "frame number") ||
            !Number(frames.substr(dash + 1), INT_MAX, &last, why, "frame number"))
            return false;
        if (last < first) {
            *why = "the range " + frames + " ends before it begins";
            return false;
        }
    }
    // Number held both values to INT_MAX, so the casts lose nothing.
    item->first = static_cast<int>(first);
    item->last = static_cast<int>(last);
    return true;
}

// One key name or mouse item of WHAT.
bool Part(const std::string& part, kit::played_item* item, std::string* why) {
    const std::size_t at = part.find('@');
    if (at == std::string::npos) {
        // Reached by "a++b" or by a '+' at either end of WHAT.
        if (part.empty()) {
            *why = "an empty name between two '+'";
            return false;
        }
        const control_t* c = ControlNamed(part);
        if (!c) {
            *why = "unknown key \"" + part + "\" (the nearest is \"" + Nearest(part) + "\")";
            return false;
        }
        item->keys.push_back(HeldKey(*c));
        return true;
    }
    const std::string what = part.substr(0, at), where = part.substr(at + 1);
    if (what != "left" && what != "right" && what != "move" && what != "click") {
        *why = "unknown mouse item \"" + what + "\" (left, right, move or click)";
        return false;
    }
    const std::size_t comma = where.find(',');
    if (comma == std::string::npos) {
        *why = "the point \"" + where + "\" is not X,Y";
        return false;
    }
    long long x, y;
    // The wide limit lets numbers beyond int through to the screen test below, whose message gives
    // the valid range.
    if (!Number(where.substr(0, comma), LLONG_MAX / 10, &x, why, "x") ||
        !Number(where.substr(comma + 1), LLONG_MAX / 10, &y, why, "y"))
        return false;
    // Only the upper edges need a test, since Number yields nothing below 0. After it both values
    // fit an int.
    if (x >= TX_SCREEN_WIDTH || y >= TX_SCREEN_HEIGHT) {
        // Leading zeros can make `where` any length; snprintf cuts the message to this buffer.
        char text[120];
        std::snprintf(text, sizeof text, "the point %s is off the screen (0,0 to %d,%d)", where.c_str(),
                      TX_SCREEN_WIDTH - 1, TX_SCREEN_HEIGHT - 1);
        *why = text;
        return false;
    }
    // Each click keeps its own point in a list, while the other mouse items share the item's one
    // pointer position.
    if (what == "click") {
        item->clicks.push_back({static_cast<int>(x), static_cast<int>(y)});
        return true;
    }
    // Buttons add up over the parts of an item, but the position is that of the last part read.
    if (what == "left") item->buttons |= MK_LBUTTON;
    if (what == "right") item->buttons |= MK_RBUTTON;
    item->mouse = true;
    item->x = static_cast<int>(x);
    item->y = static_cast<int>(y);
    return true;
}

bool Item(const std::string& text, kit::played_item* item, std::string* why) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        *why = "no ':' between the frames and what is held";
        return false;
    }
    if (!Frames(text.substr(0, colon), item, why)) return false;
    const std::string what = text.substr(colon + 1);
    // Caught here so that "5:" gets its own message instead of Part's about an empty name.
    if (what.empty()) {
        *why = "nothing after the ':'";
        return false;
    }
    // For "one+two" the first round passes "one" and sets start to 4; the second finds no '+',
    // passes "two" and returns. After a trailing '+' the last piece is empty, which Part refuses.
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = what.find('+', start);
        if (!Part(what.substr(start, plus == std::string::npos ? std::string::npos : plus - start), item,
                  why))
            return false;
        if (plus == std::string::npos) return true;
        start = plus + 1;
    }
}

// What one item holds, as a script's WHAT ("" when it holds nothing a script names).
std::string What(const kit::played_item& item) {
    std::string what;
    auto add = [&what](const std::string& part) {
        if (!what.empty()) what += '+';
        what.append(part);
    };
    // Walking the table rather than the item's keys gives names in a fixed order and each entry
    // once. Items with the same keys in another order thus yield equal text, which WriteScript
    // relies on to join them.
    for (const control_t& c : kControls) {
        bool held = false;
        for (int vk : item.keys) {
            if (c.key == VK_SHIFT)
                held = held || vk == VK_LSHIFT || vk == VK_RSHIFT;
            else if (c.key == VK_CONTROL)
                held = held || vk == VK_LCONTROL || vk == VK_RCONTROL;
            else
                held = held || vk == c.key;
        }
        if (held) add(c.name);
    }
    auto at = [](const char* name, int x, int y) {
        std::string part(name);
        part.append("@").append(std::to_string(x)).append(",").append(std::to_string(y));
        return part;
    };
    for (const kit::played_click& click : item.clicks) add(at("click", click.x, click.y));
    if (item.mouse) {
        if (item.buttons & MK_LBUTTON) add(at("left", item.x, item.y));
        if (item.buttons & MK_RBUTTON) add(at("right", item.x, item.y));
        // A button part already carries the position, so move is written only when neither button
        // is down.
        if (!(item.buttons & (MK_LBUTTON | MK_RBUTTON))) add(at("move", item.x, item.y));
    }
    return what;
}

}  // namespace

std::string WriteScript(const std::vector<kit::played_item>& items) {
    // A run of frames that hold the same, clicks included (an item's clicks come before each of its frames).
    struct run {
        int first, last;
        std::string what;
    };
    std::vector<run> runs;
    for (const kit::played_item& item : items) {
        std::string what = What(item);
        if (what.empty()) continue;
        // Items for 0-4 and 5-9 with equal text become 0-9. Only the latest run is compared, and a
        // skipped empty item leaves a gap in the frames that keeps its neighbours apart.
        if (!runs.empty() && runs.back().last + 1 == item.first && runs.back().what == what) {
            runs.back().last = item.last;
            continue;
        }
        runs.push_back({item.first, item.last, std::move(what)});
    }
    // Appended piece by piece: GCC 12 at -O3 sees a false overlap in `"-" + std::string` (-Wrestrict).
    std::string script;
    for (const run& r : runs) {
        if (!script.empty()) script += ' ';
        script.append(std::to_string(r.first));
        if (r.last != r.first) script.append("-").append(std::to_string(r.last));
        script.append(":").append(r.what);
    }
    return script;
}

std::string ScriptInLink(const std::string& script) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string link;
    for (const char ch : script) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // strchr also finds the terminating zero, so without the test of `c` a zero byte would
        // pass unescaped. A blank, 0x20, becomes %20.
        if (std::isalnum(c) || (c && std::strchr("-_.!~*'():@,+", c))) {
            link += ch;
        } else {
            link += '%';
            link += kHex[c >> 4];
            link += kHex[c & 15];
        }
    }
    return link;
}

bool ReadScript(const std::string& text, std::vector<kit::played_item>* items, std::string* error) {
    std::istringstream words(text);
    std::string word;
    // Filled apart from `items`, which a failed read therefore leaves as it was. A text without
    // words succeeds with an empty list.
    std::vector<kit::played_item> read;
    while (words >> word) {
        kit::played_item item;
        std::string why;
        if (!Item(word, &item, &why)) {
            *error = "bad script item " + Printable(word) + ": " + Printable(why);
            return false;
        }
        read.push_back(std::move(item));
    }
    *items = std::move(read);
    return true;
}

std::string Printable(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // The high bits of the first byte give the sequence's length: 0xC3 >> 5 is 6, so two
        // bytes. Length 0 marks a byte that cannot begin one.
        const unsigned char c = text[i];
        // A whole UTF-8 sequence stays as it is.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        for (std::size_t k = 1; k < length; k++)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
        // Only this one byte is escaped and the next is judged afresh, so the bytes C3 41 come out
        // as \xC3 followed by the letter A.
        if (length == 0 || c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            i++;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}
