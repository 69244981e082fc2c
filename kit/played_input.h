// Input played from a script instead of, or before, a user's hands: keys held
// and mouse states over ranges of frames. The headless backend has no other
// input; in the window a script's input arrives where the user's does (the
// tempo benchmark plays one there), so that an experiment handed out as a
// script can be played before the controls go to the user.
//
// Frames count the frames shown: frame k is the pass of the frame loop that
// begins after k frames were shown. Its input arrives where a user's input
// arrives in a window, while the program waits after showing frame k - 1 (in
// txSleep), and holds until it waits after showing frame k; frame 0's holds
// from the moment the script is played.
#pragma once

#include <cstddef>
#include <vector>

namespace kit {

// A left click quicker than a frame, at a point of the canvas.
struct played_click {
    int x;
    int y;
};

// What one item of a script holds over its frames, first to last inclusive.
struct played_item {
    int first = 0;
    int last = 0;
    std::vector<int> keys;  // virtual-key codes held during each of its frames
    bool mouse = false;     // whether it sets the pointer
    int x = 0;
    int y = 0;
    unsigned buttons = 0;  // MK_ bits of the buttons held there
    // Left presses and releases delivered just before each of its frames, in
    // order: the frame sees each as a click, as it sees a click quicker than a frame.
    std::vector<played_click> clicks;
};

// A frame's input as the items that hold in it give it, merged in their
// order: keys and clicks of all of them, the pointer of the last that sets
// one, the buttons of all that set the pointer.
struct played_frame {
    std::vector<int> keys;
    bool mouse = false;
    int x = 0;
    int y = 0;
    unsigned buttons = 0;
    std::vector<played_click> clicks;
};

// Plays `items` from now on; frame 0's input holds at once. Items are kept as
// they are (a range of a million frames is one item). Replaces a script played before.
void PlayInput(std::vector<played_item> items);
// Stops playing: keys and buttons the script held are let go.
void StopPlaying();
// Whether a script is being played and has items left for frames to come.
bool PlayingInput();

// What the frames held since the program started, as a script's items (frame
// k the k-th frame shown, as above): each frame's keys, clicks and mouse as
// they were handed to the program, whether from a script or from the user's
// hands in the window, a run of frames with the same input as one item; the
// keys in order, the generic Shift and Ctrl left out (their left and right
// keys are there). So played again from the start, they give the same
// frames. False where the user's input reaches the program between frames
// (the page, which keeps its own).
bool InputSoFar(std::vector<played_item>* items);

// The input of frame `frame` of `items`, merged as a played frame merges them
// (for the tests and the script's own checks).
played_frame PlayedFrame(const std::vector<played_item>& items, int frame);

}  // namespace kit
