// The headless backend: no window, scripted input, frames handed to a hook
// and message boxes recorded. The plainest backend there is: every function
// of the contract (kit/backends/backend.h) in its simplest form.
#include "kit/backends/headless/headless.h"

#include <cctype>
#include <mutex>
#include <sstream>

#include "kit/backends/backend.h"
#include "kit/core/internal.h"
#include "kit/frame/frame_pixels.h"

namespace {

kit::headless::script_t script;
int shown = 0;
int closeAt = -1;
int clicked = -1;  // the last frame whose clicks were delivered
std::vector<kit::headless::message_t> messages;
std::function<void(int, const std::vector<std::uint32_t>&, int, int)> hook;
const std::vector<std::uint32_t>* last = nullptr;
// The boxes the last present was given: the frame keeps them until its next present, as `last`.
const std::vector<kit::frame_box>* lastChanged = nullptr;
int lastWidth = 0, lastHeight = 0;
bool windowOpen = false, windowBorderless = false;
int windowWidth = 0, windowHeight = 0;

// Holds the keys and the mouse of frame k for the whole of that frame, after
// delivering its clicks (once, however often the frame is started).
void Apply(int k) {
    static const kit::headless::frame_input none;
    auto it = script.find(k);
    const kit::headless::frame_input& in = it == script.end() ? none : it->second;
    for (int vk = 1; vk < 256; vk++) {
        if (vk == VK_SHIFT || vk == VK_CONTROL) continue;  // derived from the left and right keys
        bool held = false;
        for (int key : in.keys) held = held || key == vk;
        if (held != kit::KeyDown(vk)) kit::SetKeyDown(vk, held);
    }
    unsigned modifiers =
        (kit::KeyDown(VK_SHIFT) ? MK_SHIFT : 0u) | (kit::KeyDown(VK_CONTROL) ? MK_CONTROL : 0u);
    POINT at = kit::MousePosition();
    if (k != clicked) {
        clicked = k;
        for (const kit::headless::point_t& c : in.clicks) {
            kit::SetMouse(c.x, c.y, MK_LBUTTON | modifiers);
            kit::MousePressed();
            kit::SetMouse(c.x, c.y, modifiers);
            at = {c.x, c.y};
        }
    }
    if (in.mouse)
        kit::SetMouse(in.x, in.y, in.buttons | modifiers);
    else
        kit::SetMouse(static_cast<int>(at.x), static_cast<int>(at.y), 0);
    if (k == closeAt) kit::RequestClose();
}

struct key_name {
    const char* name;
    int vk;
};

// The keys a script names (the page's panel names its buttons' keys the same
// way). F11 is held like any other; with no full screen here it changes nothing.
constexpr key_name kKeys[] = {
    {"Up", VK_UP},         {"Down", VK_DOWN},     {"Left", VK_LEFT}, {"Right", VK_RIGHT},
    {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"Home", VK_HOME}, {"End", VK_END},
    {"Insert", VK_INSERT}, {"Delete", VK_DELETE}, {"Z", 'Z'},        {"Space", VK_SPACE},
    {"Ctrl", VK_LCONTROL}, {"Shift", VK_LSHIFT},  {"O", 'O'},        {"L", 'L'},
    {"F1", VK_F1},         {"Escape", VK_ESCAPE}, {"P", 'P'},        {"Period", VK_OEM_PERIOD},
    {"F2", VK_F2},         {"F5", VK_F5},         {"H", 'H'},        {"C", 'C'},
    {"F11", VK_F11},
};

// A whole non-negative number of at most 9 digits.
bool Number(const std::string& s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::stoi(s);
    return true;
}

// A coordinate: a whole number, maybe negative.
bool Coordinate(const std::string& s, int& out) {
    if (!s.empty() && s[0] == '-') {
        if (!Number(s.substr(1), out)) return false;
        out = -out;
        return true;
    }
    return Number(s, out);
}

bool Part(const std::string& part, kit::headless::frame_input& in) {
    for (const key_name& k : kKeys)
        if (part == k.name) {
            in.keys.push_back(k.vk);
            return true;
        }
    size_t at = part.find('@'), comma = part.find(',');
    if (at == std::string::npos || comma == std::string::npos || comma < at) return false;
    std::string what = part.substr(0, at);
    int x, y;
    if (!Coordinate(part.substr(at + 1, comma - at - 1), x) || !Coordinate(part.substr(comma + 1), y))
        return false;
    if (what == "click") {
        in.clicks.push_back({x, y});
        return true;
    }
    if (what == "left")
        in.buttons |= MK_LBUTTON;
    else if (what == "right")
        in.buttons |= MK_RBUTTON;
    else if (what != "move")
        return false;
    in.mouse = true;
    in.x = x;
    in.y = y;
    return true;
}

bool Item(const std::string& item, kit::headless::script_t& out) {
    size_t colon = item.find(':');
    if (colon == std::string::npos) return false;
    std::string frames = item.substr(0, colon), what = item.substr(colon + 1);
    int first, lastFrame;
    size_t dash = frames.find('-');
    if (dash == std::string::npos) {
        if (!Number(frames, first)) return false;
        lastFrame = first;
    } else if (!Number(frames.substr(0, dash), first) || !Number(frames.substr(dash + 1), lastFrame) ||
               lastFrame < first) {
        return false;
    }
    if (what.empty()) return false;
    kit::headless::frame_input in;
    size_t start = 0;
    while (true) {
        size_t plus = what.find('+', start);
        if (!Part(what.substr(start, plus == std::string::npos ? std::string::npos : plus - start), in))
            return false;
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    for (int k = first; k <= lastFrame; k++) {
        kit::headless::frame_input& f = out[k];
        f.keys.insert(f.keys.end(), in.keys.begin(), in.keys.end());
        f.clicks.insert(f.clicks.end(), in.clicks.begin(), in.clicks.end());
        if (in.mouse) {
            f.mouse = true;
            f.x = in.x;
            f.y = in.y;
            f.buttons |= in.buttons;
        }
    }
    return true;
}

}  // namespace

namespace kit {

bool BackendOpenWindow(int width, int height, bool, bool borderless) {
    windowOpen = true;
    windowBorderless = borderless;
    windowWidth = width;
    windowHeight = height;
    return true;
}

void BackendPresent(const std::vector<std::uint32_t>& frame, int width, int height,
                    const std::vector<frame_box>& changed) {
    last = &frame;
    lastChanged = &changed;
    lastWidth = width;
    lastHeight = height;
    int index = shown++;
    if (hook) hook(index, frame, width, height);
}

void BackendSleep(double) {}

void BackendMessageBox(const std::string& text, const std::string& caption) {
    messages.push_back({text, caption});
}

void BackendShutdown() {}

void BackendUseWindow(int, int) {}

void BackendStartDisplay() {}

}  // namespace kit

namespace kit::headless {

bool ParseScript(const std::string& text, script_t& out, std::string& error) {
    std::istringstream words(text);
    std::string item;
    script_t parsed;
    while (words >> item) {
        if (!Item(item, parsed)) {
            error = item;
            return false;
        }
    }
    out = std::move(parsed);
    return true;
}

void Begin(const script_t& s) {
    script = s;
    shown = 0;
    closeAt = -1;
    clicked = -1;
    messages.clear();
    hook = nullptr;
    last = nullptr;
    lastChanged = nullptr;
    windowOpen = false;
    _txExit = false;
    _txCanvas_RefreshLock = 0;
    _txWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    _txConsole_IsBlinking = true;
    ResetInput();
    ResetClose();
    ConsoleReset();
    ForgetReleasedPictures();
    Apply(0);
}

void End() {
    BackendConsoleDetach();
    ReleaseAllPictures();
    FreeCanvas();
    ResetInput();
    hook = nullptr;
    last = nullptr;
    lastChanged = nullptr;
}

int FramesShown() {
    return shown;
}

std::vector<message_t> MessageBoxes() {
    return messages;
}

void OnFrame(std::function<void(int, const std::vector<std::uint32_t>&, int, int)> h) {
    hook = std::move(h);
}

void StartFrame(int k) {
    Apply(k);
}

void CloseAtFrame(int k) {
    closeAt = k;
}

const std::vector<std::uint32_t>& LastFrame(int& width, int& height) {
    static const std::vector<std::uint32_t> empty;
    width = last ? lastWidth : 0;
    height = last ? lastHeight : 0;
    return last ? *last : empty;
}

const std::vector<frame_box>& LastChanges() {
    static const std::vector<frame_box> none;
    return lastChanged ? *lastChanged : none;
}

bool WindowBorderless(int& width, int& height) {
    width = windowWidth;
    height = windowHeight;
    return windowOpen && windowBorderless;
}

}  // namespace kit::headless
