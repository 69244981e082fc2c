// The table of controls against everything that reads it: every row's key
// reaches the program from the window and from a recorder's script, every
// text of a row is in every catalogue, a press of the simulation's keys
// waits through a pause, and the README names every row.
//
// The page's panel is checked where it is made: the page's check
// (tests/web/page_test.js) finds one button for each row of a panel group in
// window.gasControls, the table as gas-controls prints it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/lesson.h"
#include "app/script.h"
#include "kit/backends/window/sdl_input.h"
#include "kit/core/internal.h"
#include "view/catalogue.h"

namespace {

// The virtual keys that the window's keyboard gives, Num Lock on or off.
std::set<int> WindowKeys() {
    std::set<int> keys;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++)
        for (bool numLock : {false, true})
            keys.insert(kit::sdl::VirtualKey(static_cast<SDL_Scancode>(sc), numLock));
    return keys;
}

TEST(AppControls, EveryKeyReachesTheProgramFromTheWindowAndFromAScript) {
    const std::set<int> window = WindowKeys();
    std::set<std::string> names;
    std::set<std::pair<int, int>> places;
    for (const control_t& c : kControls) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(names.insert(c.name).second) << "a name given twice";
        EXPECT_EQ(ControlNamed(c.name), &c);
        EXPECT_EQ(ControlOfKey(c.key), &c);
        EXPECT_TRUE(window.count(HeldKey(c))) << "no key of the keyboard gives " << HeldKey(c);
        std::vector<kit::played_item> items;
        std::string bad;
        ASSERT_TRUE(ReadScript(std::string("1:") + c.name, &items, &bad)) << bad;
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].first, 1);
        EXPECT_EQ(items[0].last, 1);
        EXPECT_EQ(items[0].keys, std::vector<int>{HeldKey(c)});
        // A button of the panel has a place of its own in its group, and a label and a tooltip.
        if (c.group != panel_group::none) {
            EXPECT_GE(c.place, 1);
            EXPECT_TRUE(places.insert({static_cast<int>(c.group), c.place}).second) << "a place taken twice";
            EXPECT_TRUE(c.label && c.tooltip);
        }
        EXPECT_EQ(!c.shiftLabel, !c.shiftTooltip);
    }
}

// A message of a catalogue: found by its English text, as TranslateIn finds it.
bool InCatalogue(const catalogue_language_t& c, const char* english) {
    const catalogue_message_t* end = c.messages + c.count;
    const catalogue_message_t* at = std::lower_bound(
        c.messages, end, english,
        [](const catalogue_message_t& m, const char* t) { return std::strcmp(m.english, t) < 0; });
    return at != end && !std::strcmp(at->english, english) && *at->translation;
}

// Every text of every row (the help's lines, the button's label and tooltip,
// the Shift button's) is in every catalogue; a symbol such as "+1" counts
// when the catalogue has it, as its own or another.
TEST(AppControls, EveryTextIsInEveryCatalogue) {
    ASSERT_GT(kCatalogueLanguageCount, 0);
    for (int l = 0; l < kCatalogueLanguageCount; l++) {
        const catalogue_language_t& c = kCatalogueLanguages[l];
        SCOPED_TRACE(c.code);
        // Sorted by the bytes of their English texts, or the search would miss some.
        for (int k = 1; k < c.count; k++) {
            ASSERT_LT(std::strcmp(c.messages[k - 1].english, c.messages[k].english), 0)
                << c.messages[k].english;
        }
        for (const control_t& row : kControls) {
            for (const char* text : {row.help, row.label, row.tooltip, row.shiftLabel, row.shiftTooltip}) {
                if (!text) continue;
                EXPECT_TRUE(InCatalogue(c, text)) << row.name << ": \"" << text << "\"";
            }
        }
    }
}

// Taps a key as the window does: down, then up before the frame reads it.
void Tap(int key) {
    kit::SetKeyDown(key, true);
    kit::SetKeyDown(key, false);
}

// A press of each of the simulation's controls made just before P still
// waits after the pause's passes have forgotten the presses of the others;
// one made during the pause is forgotten.
TEST(AppControls, SimulationPressesBeforeAPauseWaitThroughIt) {
    for (const control_t& c : kControls) {
        if (!c.simulation) continue;
        SCOPED_TRACE(c.name);
        const int key = HeldKey(c);
        kit::ResetInput();
        lesson_t lesson;
        Tap(key);
        Tap('P');
        EXPECT_FALSE(LessonKeys(&lesson, 0));
        ASSERT_TRUE(lesson.paused);
        EXPECT_FALSE(LessonKeys(&lesson, 1));
        EXPECT_TRUE(txKeyPressWaiting(c.key)) << "the press before the pause was forgotten";

        kit::ResetInput();
        lesson = lesson_t{};
        Tap('P');
        EXPECT_FALSE(LessonKeys(&lesson, 0));
        Tap(key);
        EXPECT_FALSE(LessonKeys(&lesson, 1));
        EXPECT_FALSE(txKeyPressWaiting(c.key)) << "a press during the pause was kept";
    }
    kit::ResetInput();
}

// The first cells of the rows of the README's tables under "Controls".
std::vector<std::string> ReadmeControls() {
    std::ifstream file(std::string(GAS_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    const std::size_t from = readme.find("\n## Controls\n");
    EXPECT_NE(from, std::string::npos);
    const std::size_t to = readme.find("\n## ", from + 1);
    std::istringstream section(readme.substr(from, to - from));
    std::vector<std::string> cells;
    for (std::string line; std::getline(section, line);)
        if (line.size() > 1 && line[0] == '|' && line.compare(0, 4, "|---") != 0)
            cells.push_back(line.substr(1, line.find('|', 1) - 1));
    return cells;
}

// Whether `word` stands in `text` as a word of its own (the F1 of F11 does not).
bool HasWord(const std::string& text, const std::string& word) {
    const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t after = at + word.size();
        if ((at == 0 || !letter(text[at - 1])) && (after == text.size() || !letter(text[after]))) return true;
    }
    return false;
}

TEST(AppControls, TheReadmeNamesEveryControl) {
    // The README's spelling where it is not the script's name.
    const std::map<std::string, std::string> spelt = {
        {"PageUp", "PgUp"}, {"PageDown", "PgDn"}, {"Period", "(period)"}};
    const std::vector<std::string> cells = ReadmeControls();
    ASSERT_GT(cells.size(), 20u);
    for (const control_t& c : kControls) {
        const auto s = spelt.find(c.name);
        const std::string name = s == spelt.end() ? c.name : s->second;
        bool named = false;
        for (const std::string& cell : cells) named = named || HasWord(cell, name);
        EXPECT_TRUE(named) << c.name << " (as " << name << ") in no first cell of the README's controls";
    }
}

}  // namespace
