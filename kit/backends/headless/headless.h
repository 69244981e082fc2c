// The headless backend: the same kit with no window, for tests, benchmarks
// and the recorder. A virtual screen, a script of key and mouse states per
// frame, a hook that sees every shown frame, message boxes recorded instead of
// shown. The shipped program never links it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kit {
struct frame_box;
}

namespace kit::headless {

// A point on the virtual screen.
struct point_t {
    int x;
    int y;
};

// The input of one frame: keys held, at most one mouse state, and quick clicks.
struct frame_input {
    std::vector<int> keys;  // virtual-key codes held during the whole frame
    bool mouse = false;     // whether the pointer is set in this frame
    int x = 0;
    int y = 0;
    unsigned buttons = 0;  // MK_ bits of the buttons pressed
    // Left presses and releases delivered just before the frame, in order: the
    // frame sees each as a click, as it sees a click quicker than a frame.
    std::vector<point_t> clicks;
};

// Frame number (counted from 0) to its input; frames not listed hold nothing.
using script_t = std::map<int, frame_input>;

// Reads a script: items `FRAMES:WHAT` separated by blanks, FRAMES a frame or an
// inclusive range A-B, WHAT key names and mouse items (left@X,Y, right@X,Y,
// move@X,Y, click@X,Y) joined by '+'. False, with the offending item in
// `error`, on a malformed item.
bool ParseScript(const std::string& text, script_t& script, std::string& error);

// A message box the program showed, in UTF-8.
struct message_t {
    std::string text;
    std::string caption;
};

// Starts a run with this script; the input of frame 0 holds from now on.
void Begin(const script_t& script = {});
// The pass of the frame loop that begins after k frames were shown starts:
// its clicks are delivered (once), and its keys and mouse hold from now until
// the next pass starts.
void StartFrame(int k);
// Ends a run: the console gives standard output back, the canvas is freed,
// pictures still alive are released.
void End();
// Frames presented so far in this run.
int FramesShown();
// The message boxes shown in this run, in order.
std::vector<message_t> MessageBoxes();
// Called after each presented frame with its index and the picture the window would show.
void OnFrame(
    std::function<void(int index, const std::vector<std::uint32_t>& pixels, int width, int height)> hook);
// The window is closed from outside when frame k starts (as a window manager would).
void CloseAtFrame(int k);
// The last presented frame; empty before the first.
const std::vector<std::uint32_t>& LastFrame(int& width, int& height);
// The parts of the last presented frame that differ from the frame before,
// as the present was given them.
const std::vector<frame_box>& LastChanges();
// Whether the window was opened without a border, and its size.
bool WindowBorderless(int& width, int& height);
// Writes the canvas's pixels (see kit_surface) as a PNG file, whole or not at
// all (kit/whole_file.h): 0, or the errno of what failed.
int WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height);

}  // namespace kit::headless
