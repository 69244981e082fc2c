// Every control of the program, one row each: the key, its name in a
// recorder's script, how it acts, where the page's panel puts its button, and
// the ids of its texts. The help, the pause's list of the simulation's keys,
// the script's key names, the page's panel and the tests read this table;
// the simulation still asks for each key where it acts.
//
// Adding a control: a row here, the code that acts on it, and its texts in
// the catalogues.
#pragma once

#include <span>
#include <string_view>

// How a control acts.
enum class control_kind {
    held,   // in every frame, or for every ball, while it is held
    press,  // once per press
};

// The page's panel: its groups, in their order; `none` for a control without a button.
enum class panel_group { none, balls, partition, gas, lab, view, lesson, page };

struct control_t {
    int key;           // virtual-key code
    const char* name;  // in a script of the recorder, and the page's data-key
    control_kind kind;
    // Whether the simulation reads it, so that a press made before a pause
    // waits for the simulation to go on (and one made during a pause is forgotten).
    bool simulation;
    panel_group group;
    int place;    // the button's place in its group, from 1
    bool toggle;  // the panel's button holds the key from one press to the next
    // Texts, by their ids in the catalogues (the English text): the help's
    // lines that name it (null: the lines of the row above name it too), the
    // button's label, its tooltip, which screen readers read as its name too.
    const char* help;
    const char* label;
    const char* tooltip;
    // A second button that holds the key with Shift, where the panel has one: its label and tooltip.
    const char* shiftLabel = nullptr;
    const char* shiftTooltip = nullptr;
};

// The rows, in the order of the help.
extern const std::span<const control_t> kControls;

// The row of a recorder's name, or null.
const control_t* ControlNamed(std::string_view name);
// The row of a virtual key, or null.
const control_t* ControlOfKey(int key);

// The key that holds a control down: the key itself, but for Ctrl and Shift,
// which the program reads as either of a pair and a script holds as the left one.
int HeldKey(const control_t& control);

// A panel group's name, as the page calls it ("balls", "partition", ...; "" for none).
const char* PanelGroupName(panel_group group);
