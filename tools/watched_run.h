// The program run on the headless backend under watchers that are plain
// closures: what the end-to-end tests and the soak do. The caller has begun
// the headless run with its script.
#pragma once

#include <functional>

#include "app/run.h"

struct watched_run_t {
    int frames;  // the loop stops once this many frames were shown
    // Sees the state when the loop has ended.
    std::function<void(const loop_state_t&)> finished;
    // Sees the state at the top of every pass, the first one included.
    std::function<void(const loop_state_t&)> each = nullptr;
};

// What main does, with the frame loop watched.
inline void RunWatched(const watched_run_t& run) {
    loop_hooks_t hooks;
    hooks.user = const_cast<watched_run_t*>(&run);
    hooks.stop = [](void* user, const loop_state_t& s) {
        const watched_run_t& r = *static_cast<const watched_run_t*>(user);
        if (r.each) r.each(s);
        return s.pass >= r.frames;
    };
    hooks.finished = [](void* user, const loop_state_t& s) {
        const watched_run_t& r = *static_cast<const watched_run_t*>(user);
        if (r.finished) r.finished(s);
    };
    RunInWindow(&hooks);
}
