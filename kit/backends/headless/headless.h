// The headless backend: the same kit with no window, for tests, benchmarks
// and the recorder. A virtual screen, a script of key and mouse states per
// frame as its only input, a hook that sees every shown frame, message boxes
// recorded instead of shown. The shipped program never links it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/played_input.h"
#include "kit/whole_file.h"

namespace kit {
struct frame_box;
}

namespace kit::headless {

// A message box the program showed, in UTF-8.
struct message_t {
    std::string text;
    std::string caption;
};

// Starts a run with this script (kit/played_input.h): the input of frame 0
// holds from now on, and each frame's from the moment the frame before it was
// shown, as a user's input comes to a window while the program waits.
void Begin(std::vector<played_item> script = {});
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
// all (kit/whole_file.h): 0, or the errno of what failed, and where `fault`
// is given, which file failed.
int WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height,
             write_fault* fault = nullptr);

}  // namespace kit::headless
