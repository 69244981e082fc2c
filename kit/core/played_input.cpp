// A script's input, played frame by frame (kit/played_input.h). The items are
// kept as ranges; since frames come one after another, the items that hold
// in a frame are found by walking the items in order of their first frames
// and keeping those whose ranges are not over yet, so a frame costs the items
// that hold in it, however long their ranges are.
//
// Every frame's input, a script's or a user's hands' (hands.cpp), is also
// kept as it was handed to the program, a run of frames with the same input
// as one item: what was done since the start, which a script plays again.
#include "kit/played_input.h"

#include <algorithm>
#include <numeric>

#include "kit/core/internal.h"

namespace {

// The script being played; the program thread's alone, like the input it writes.
std::vector<kit::played_item> playing;
std::vector<int> byFirst;  // item indices by first frame, in their order where equal
std::size_t started = 0;   // items of byFirst whose first frame has come
std::vector<int> holding;  // items that hold now, in their order
int frame = 0;             // the frame whose input holds now
bool on = false;

// What was done: the frames shown so far, and the input each frame held.
int shown = 0;
std::vector<kit::played_item> done;
bool kept = true;  // false once input came past the frames (the page's own)

// Whether a frame holds what an item holds in each of its frames (its clicks too: they come before each).
bool Same(const kit::played_item& item, const kit::played_frame& in) {
    if (item.keys != in.keys || item.mouse != in.mouse || item.clicks.size() != in.clicks.size())
        return false;
    for (std::size_t i = 0; i < in.clicks.size(); i++)
        if (item.clicks[i].x != in.clicks[i].x || item.clicks[i].y != in.clicks[i].y) return false;
    return !in.mouse || (item.x == in.x && item.y == in.y && item.buttons == in.buttons);
}

// Keeps frame `k`'s input, its keys in order and each once.
void Keep(int k, kit::played_frame in) {
    std::sort(in.keys.begin(), in.keys.end());
    in.keys.erase(std::unique(in.keys.begin(), in.keys.end()), in.keys.end());
    if (in.keys.empty() && in.clicks.empty() && !in.mouse) return;
    if (!done.empty() && done.back().last == k - 1 && Same(done.back(), in)) {
        done.back().last = k;
        return;
    }
    kit::played_item item;
    item.first = item.last = k;
    item.keys = std::move(in.keys);
    item.mouse = in.mouse;
    item.x = in.x;
    item.y = in.y;
    item.buttons = in.buttons;
    item.clicks = std::move(in.clicks);
    done.push_back(std::move(item));
}

// Holds the input of `in` for the whole of a frame, after delivering its
// clicks: keys not named are up, a pointer not set stays where it is with no
// button down.
void Hold(const kit::played_frame& in) {
    for (int vk = 1; vk < 256; vk++) {
        if (vk == VK_SHIFT || vk == VK_CONTROL) continue;  // derived from the left and right keys
        const bool held = std::find(in.keys.begin(), in.keys.end(), vk) != in.keys.end();
        if (held != kit::KeyDown(vk)) kit::SetKeyDown(vk, held);
    }
    const unsigned modifiers =
        (kit::KeyDown(VK_SHIFT) ? MK_SHIFT : 0u) | (kit::KeyDown(VK_CONTROL) ? MK_CONTROL : 0u);
    POINT at = kit::MousePosition();
    for (const kit::played_click& c : in.clicks) {
        kit::SetMouse(c.x, c.y, MK_LBUTTON | modifiers);
        kit::MousePressed();
        kit::SetMouse(c.x, c.y, modifiers);
        at = {c.x, c.y};
    }
    if (in.mouse)
        kit::SetMouse(in.x, in.y, in.buttons | modifiers);
    else
        kit::SetMouse(static_cast<int>(at.x), static_cast<int>(at.y), 0);
}

void Merge(kit::played_frame& out, const kit::played_item& item) {
    out.keys.insert(out.keys.end(), item.keys.begin(), item.keys.end());
    out.clicks.insert(out.clicks.end(), item.clicks.begin(), item.clicks.end());
    if (item.mouse) {
        out.mouse = true;
        out.x = item.x;
        out.y = item.y;
        out.buttons |= item.buttons;
    }
}

// The input of `frame`, from the items that hold in it.
void HoldFrame() {
    holding.erase(
        std::remove_if(holding.begin(), holding.end(), [](int i) { return playing[i].last < frame; }),
        holding.end());
    for (; started < byFirst.size() && playing[byFirst[started]].first <= frame; started++) {
        const int i = byFirst[started];
        if (playing[i].last >= frame) holding.insert(std::upper_bound(holding.begin(), holding.end(), i), i);
    }
    kit::played_frame in;
    for (int i : holding) Merge(in, playing[i]);
    Hold(in);
    Keep(shown, std::move(in));
    // Past the last item nothing is held any more: the script is over.
    if (holding.empty() && started == byFirst.size()) on = false;
}

}  // namespace

namespace kit {

void PlayInput(std::vector<played_item> items) {
    playing = std::move(items);
    byFirst.resize(playing.size());
    std::iota(byFirst.begin(), byFirst.end(), 0);
    std::stable_sort(byFirst.begin(), byFirst.end(),
                     [](int a, int b) { return playing[a].first < playing[b].first; });
    started = 0;
    holding.clear();
    frame = 0;
    on = true;
    HoldFrame();
}

void StopPlaying() {
    if (!on) return;
    on = false;
    Hold(played_frame{});
}

bool PlayingInput() {
    return on;
}

played_frame PlayedFrame(const std::vector<played_item>& items, int k) {
    played_frame in;
    for (const played_item& item : items)
        if (item.first <= k && k <= item.last) Merge(in, item);
    return in;
}

void PlayedFrameShown() {
    shown = shown + 1;
    played_frame in;
    if (on) {
        frame = frame + 1;
        HoldFrame();
        // While a script plays, the user's hands wait for its end.
        TakeHands(&in, false);
    } else if (TakeHands(&in, true)) {
        Hold(in);
        Keep(shown, std::move(in));
    }
}

bool InputSoFar(std::vector<played_item>* items) {
    if (!kept) return false;
    *items = done;
    return true;
}

void InputNotKept() {
    kept = false;
}

void ResetPlayed() {
    StopPlaying();
    shown = 0;
    done.clear();
    kept = true;
}

}  // namespace kit
