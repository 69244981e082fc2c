// The program's frame loop, as the program runs it and as whoever watches it
// (the recorder, the benchmarks, the tests) runs it: the one public header of
// app/ for tools/ and bench/.
#pragma once

#include "app/lesson.h"
#include "sim/gas.h"

// What a watcher is shown of the loop.
struct loop_state_t {
    int pass;  // passes of the loop so far: frames shown, paused ones included
    const gas_t* gas;
    const lesson_t* lesson;
};

// Hooks for whoever watches the loop, each optional (null): plain functions
// that get `user` back. Input never comes through a hook: each backend
// delivers it where the window's program would see it.
struct loop_hooks_t {
    void* user = nullptr;
    // Asked at the top of every pass, after the frame before was shown and
    // before the pass reads any key: true ends the loop there.
    bool (*stop)(void* user, const loop_state_t& state) = nullptr;
    // Once the loop has ended, before shut-down frees the state.
    void (*finished)(void* user, const loop_state_t& state) = nullptr;
};

// The program's set-up, frame loop and shut-down, watched by `hooks` (null: nobody).
void RunMain(const loop_hooks_t* hooks);

// The program's set-up, frame loop and shut-down.
void MAIN();

// What main does around the frame loop: opens the window, keeps the refresh
// lock raised while the loop runs, so that only txSleep shows a frame, and
// then sets the exit flag, so that the kit closes its window at the end
// without waiting for the user.
void RunInWindow(const loop_hooks_t* hooks = nullptr);
