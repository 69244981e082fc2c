#include "app/controls.h"

#include "kit/tx.h"  // Required for: VK_ codes

namespace {

constexpr control_kind held = control_kind::held;
constexpr control_kind press = control_kind::press;
constexpr bool sim = true;
constexpr bool toggle = true;
using g = panel_group;

// clang-format off
const control_t kRows[] = {
    {VK_UP, "Up", held, sim, g::balls, 2, false,
     "Keys to add and remove balls - \n    arrows", "+1", "Add one ball"},
    {VK_DOWN, "Down", held, sim, g::balls, 1, false, nullptr, "−1", "Remove one ball"},
    {VK_LEFT, "Left", held, sim, g::balls, 4, false, nullptr, "−200", "Remove 200 balls"},
    {VK_RIGHT, "Right", held, sim, g::balls, 5, false, nullptr, "+200", "Add 200 balls"},
    {VK_PRIOR, "PageUp", held, sim, g::partition, 1, false,
     "Keys to move the partition - \n    PageUp, PageDown, Home, End", "▲", "Push the partition up"},
    {VK_NEXT, "PageDown", held, sim, g::partition, 4, false, nullptr, "▼", "Push the partition down"},
    {VK_HOME, "Home", held, sim, g::partition, 2, false, nullptr, "⇈", "Move the partition up in jumps"},
    {VK_END, "End", held, sim, g::partition, 5, false, nullptr, "⇊", "Move the partition down in jumps"},
    {VK_INSERT, "Insert", held, sim, g::partition, 3, false,
     "Key to stop the partition - \n    Insert", "Stop", "Stop the partition"},
    {'O', "O", held, sim, g::balls, 3, false,
     "Keys to add balls at the top or at the bottom - \n    O, L", "Upper",
     "New balls and heat go to the upper part"},
    {'L', "L", held, sim, g::balls, 6, false, nullptr, "Lower", "New balls and heat go to the lower part"},
    {VK_DELETE, "Delete", held, sim, g::lesson, 5, false,
     "Key to clear the graph - \n    Delete", "Clear", "Clear the graph"},
    {'Z', "Z", held, sim, g::view, 2, toggle,
     "Key to stop clearing the screen - \n    Z", "Trails", "Balls leave trails"},
    {VK_SPACE, "Space", held, sim, g::view, 1, toggle,
     "Key to stop drawing the balls - \n    Space", "Hide", "Hide the balls"},
    {VK_CONTROL, "Ctrl", held, sim, g::gas, 3, toggle,
     "Key to stop the balls colliding - \n    Ctrl", "No hits", "Balls pass through each other"},
    {VK_ESCAPE, "Escape", held, false, g::none, 0, false, "Key to quit - \n    Escape", nullptr, nullptr},
    {'H', "H", held, sim, g::gas, 1, false,
     "Heat and cool the gas (top - O, bottom - L) - H, C", "Heat", "Heat the gas"},
    {'C', "C", held, sim, g::gas, 2, false, nullptr, "Cool", "Cool the gas"},
    {'P', "P", press, false, g::lesson, 1, false,
     "Pause, one frame, analysis, save the samples, window - P, period, F2, F5, F11", "Pause",
     "Pause or go on"},
    {VK_OEM_PERIOD, "Period", press, false, g::lesson, 2, false, nullptr, "Step", "One step in a pause"},
    {VK_F2, "F2", press, false, g::view, 3, false, nullptr, "Analysis", "Show the analysis"},
    {VK_F5, "F5", press, false, g::lesson, 4, false, nullptr, "Save", "Save the data to a file"},
    {VK_F11, "F11", press, false, g::page, 1, false, nullptr, "Full screen", "Full screen"},
    {VK_F1, "F1", held, false, g::lesson, 3, toggle,
     "Mouse: the left button held in a part - new balls, H and C go there (as O, L)\n"
     "This help - F1; click the cross - quit",
     "?", "Help"},
    // Held with a key or a click, as the keyboard holds it.
    {VK_SHIFT, "Shift", held, false, g::none, 0, false, nullptr, nullptr, nullptr},
};
}  // namespace
// clang-format on
const std::span<const control_t> kControls(kRows);

const control_t* ControlNamed(std::string_view name) {
    for (const control_t& c : kControls)
        if (name == c.name) return &c;
    return nullptr;
}

const control_t* ControlOfKey(int key) {
    for (const control_t& c : kControls)
        if (c.key == key) return &c;
    return nullptr;
}
