// The program run on the headless backend with a script of keys and mouse:
// what the recorder does, and what the end-to-end tests do.
#pragma once

#include <functional>

#include "app/main_loop.h"
#include "kit/backends/headless/headless.h"

// Feeds each pass of the frame loop its scripted input and stops the loop
// once `frames` frames have been shown; hands the final state on, and the
// state at the top of every pass to `watch` where one is given.
struct scripted_observer {
    int frames;
    std::function<void(const main_state_t&)> finished;
    std::function<void(const main_state_t&)> watch = nullptr;

    void Watch(const main_state_t& state) const {
        if (watch) watch(state);
    }
    bool Stop(int shown) const {
        kit::headless::StartFrame(shown);
        return shown >= frames;
    }
    void Finished(const main_state_t& state) const {
        if (finished) finished(state);
    }
};

// What main does (RunInWindow), on the headless backend, with the frame loop
// under the observer. The caller has begun the headless run with its script.
inline void RunScripted(const scripted_observer& observer) {
    scripted_observer watching = observer;
    RunInWindow([&watching] { RunMain(watching); });
}
