/*
 * Holds the single table of keys with their help, labels and tooltips, and the small lookups over
 * it. Row order matters: HelpText walks kControls from the top and prints each row that has help,
 * so a row with null help must stay below the row whose help line already names its key. The texts
 * are stored as ids and translated only when shown, so one table serves every language. Both
 * lookups scan from the top and return a pointer into the static rows, which stays valid for the
 * whole run and is not the caller's to free.
 */
#include "app/controls.h"

#include "kit/tx.h"      // Required for: VK_ codes
#include "view/texts.h"  // Required for: N_

namespace {

// Short names for the columns of kRows. The rows are filled by position, so they must follow the
// field order of control_t: for 'P', press is the kind, false the simulation flag, g::lesson the
// group, 1 the place and the second false the toggle. Rows that end at the tooltip leave both
// Shift texts null; only 'W' gives them.
constexpr control_kind held = control_kind::held;
constexpr control_kind press = control_kind::press;
// Marks the keys whose presses ForgetSimulationKeys uses up during a pause. Keys that must still
// work then, such as 'P' and the period, have false here, or their presses could be swallowed.
constexpr bool sim = true;
// The same plain true as sim, so the compiler would not notice the two in each other's columns:
// sim belongs in the fourth, toggle in the seventh.
constexpr bool toggle = true;
using g = panel_group;

// clang-format off
const control_t kRows[] = {
    {VK_UP, "Up", held, sim, g::balls, 2, false,
     N_("Keys to add and remove balls - \n    arrows"), N_("+1"), N_("Add one ball")},
    {VK_DOWN, "Down", held, sim, g::balls, 1, false, nullptr, N_("−1"), N_("Remove one ball")},
    {VK_LEFT, "Left", held, sim, g::balls, 4, false, nullptr, N_("−200"), N_("Remove 200 balls")},
    {VK_RIGHT, "Right", held, sim, g::balls, 5, false, nullptr, N_("+200"), N_("Add 200 balls")},
    {VK_PRIOR, "PageUp", held, sim, g::partition, 1, false,
     N_("Keys to move the partition - \n    PageUp, PageDown, Home, End"), N_("▲"), N_("Push the partition up")},
    {VK_NEXT, "PageDown", held, sim, g::partition, 4, false, nullptr, N_("▼"), N_("Push the partition down")},
    {VK_HOME, "Home", held, sim, g::partition, 2, false, nullptr, N_("⇈"), N_("Move the partition up in jumps")},
    {VK_END, "End", held, sim, g::partition, 5, false, nullptr, N_("⇊"), N_("Move the partition down in jumps")},
    {VK_INSERT, "Insert", held, sim, g::partition, 3, false,
     N_("Key to stop the partition - \n    Insert"), N_("Stop"), N_("Stop the partition")},
    {'O', "O", held, sim, g::balls, 3, false,
     N_("Keys to add balls at the top or at the bottom - \n    O, L"), N_("Upper"),
     N_("New balls and heat go to the upper part")},
    {'L', "L", held, sim, g::balls, 6, false, nullptr, N_("Lower"), N_("New balls and heat go to the lower part")},
    {VK_DELETE, "Delete", held, sim, g::lesson, 5, false,
     N_("Key to clear the graph - \n    Delete"), N_("Clear"), N_("Clear the graph")},
    {'Z', "Z", held, sim, g::view, 2, toggle,
     N_("Key to stop clearing the screen - \n    Z"), N_("Trails"), N_("Balls leave trails")},
    {VK_SPACE, "Space", held, sim, g::view, 1, toggle,
     N_("Key to stop drawing the balls - \n    Space"), N_("Hide"), N_("Hide the balls")},
    {VK_CONTROL, "Ctrl", held, sim, g::gas, 3, toggle,
     N_("Key to stop the balls colliding - \n    Ctrl"), N_("No hits"), N_("Balls pass through each other")},
    {VK_ESCAPE, "Escape", held, false, g::none, 0, false, N_("Key to quit - \n    Escape"), nullptr, nullptr},
    {'H', "H", held, sim, g::gas, 1, false,
     N_("Heat and cool (top - O, bottom - L) - H, C; pause, one frame - P, period"), N_("Heat"),
     N_("Heat the gas")},
    {'C', "C", held, sim, g::gas, 2, false, nullptr, N_("Cool"), N_("Cool the gas")},
    {'P', "P", press, false, g::lesson, 1, false, nullptr, N_("Pause"), N_("Pause or go on")},
    {VK_OEM_PERIOD, "Period", press, false, g::lesson, 2, false, nullptr, N_("Step"), N_("One step in a pause")},
    {VK_F2, "F2", press, false, g::view, 3, false,
     N_("Analysis (Shift: large) - F2, P-V - F3, save (Shift: script) - F5, window - F11"), N_("Analysis"),
     N_("Show the analysis")},
    {VK_F3, "F3", press, false, g::view, 4, false, nullptr, N_("P–V"), N_("Show the P–V diagram")},
    {VK_F5, "F5", press, false, g::lesson, 4, false, nullptr, N_("Save"), N_("Save the data to a file")},
    {VK_F11, "F11", press, false, g::page, 1, false, nullptr, N_("Full screen"), N_("Full screen")},
    {'T', "T", press, sim, g::lab, 1, false, N_("Lab: bath - T, lock - V, weight - W (Shift: less), open - X, origin - K"),
     N_("Bath"), N_("Heat bath in the walls: on or off")},
    {'V', "V", press, sim, g::lab, 2, false, nullptr, N_("Lock"), N_("Lock or free the partition")},
    {'W', "W", press, sim, g::lab, 3, false, nullptr, N_("Weight +"), N_("Put a weight on the partition"),
     N_("Weight −"), N_("Take a weight off the partition")},
    {'X', "X", press, sim, g::lab, 5, false, nullptr, N_("Open"), N_("Open the partition, or close it")},
    {'K', "K", press, false, g::lab, 6, false, nullptr, N_("Origin"), N_("Colour the balls by where they came from")},
    {VK_F1, "F1", held, false, g::lesson, 3, toggle,
     N_("Mouse in a part: new balls, H, C, T go there; help - F1; the cross - quit"), N_("?"), N_("Help")},
    // Held with a key or a click, as the keyboard holds it.
    {VK_SHIFT, "Shift", held, false, g::none, 0, false, nullptr, nullptr, nullptr},
};
}  // namespace
// clang-format on
const std::span<const control_t> kControls(kRows);

// The match is exact, case included: "PageUp" finds its row, "pageup" gives null. Names must stay
// unique, since the first match wins.
const control_t* ControlNamed(std::string_view name) {
    for (const control_t& c : kControls)
        if (name == c.name) return &c;
    return nullptr;
}

// Expects the code as the table has it: VK_CONTROL finds the Ctrl row, but the VK_LCONTROL that
// HeldKey returns for it matches no row and gives null.
const control_t* ControlOfKey(int key) {
    for (const control_t& c : kControls)
        if (c.key == key) return &c;
    return nullptr;
}

int HeldKey(const control_t& control) {
    // A new row for another key that stands for a left and right pair, such as VK_MENU, would need
    // its own case here.
    if (control.key == VK_CONTROL) return VK_LCONTROL;
    if (control.key == VK_SHIFT) return VK_LSHIFT;
    return control.key;
}

const char* PanelGroupName(panel_group group) {
    // Without a default, a compiler that warns about switches over enums can point out a newly
    // added group that has no name.
    switch (group) {
        case panel_group::balls:
            return "balls";
        case panel_group::partition:
            return "partition";
        case panel_group::gas:
            return "gas";
        case panel_group::lab:
            return "lab";
        case panel_group::view:
            return "view";
        case panel_group::lesson:
            return "lesson";
        case panel_group::page:
            return "page";
        case panel_group::none:
            break;
    }
    // Reached for none and for a value outside the enum, so the result is never null.
    return "";
}
