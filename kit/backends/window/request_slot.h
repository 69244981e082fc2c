// The window backend's request slot: how the program thread and the kit's
// thread hand each other requests and answers (internal.h says which thread
// does what). One request at a time: the program thread posts it and wakes
// the kit's thread, which takes it, does it and answers; the program thread
// waits for the answer, or, for the window's open, goes on and settles the
// answer before its next request. The slot also keeps the kit's thread's life:
// started, ready (with the screen's size), stopped (with why), joined at the end.
//
// Nothing here knows SDL or X: the wake-up of the kit's thread (in the window
// backend, an event pushed into SDL's queue) is handed in, so plain threads
// can drive the slot in a test. The slot has one lock. Nothing it is handed is
// called with that lock held (the wake-up may end the process from inside, and
// the exit handlers come back here), and every wait releases it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/core/internal.h"

namespace kit::window {

// What the program thread asks of the kit's thread.
enum class request_kind { none, open, present, message, shutdown };

// One request and its answer.
struct request {
    request_kind kind = request_kind::none;
    int width = 0;
    int height = 0;
    bool centered = false;
    bool borderless = false;
    const std::vector<std::uint32_t>* frame = nullptr;  // a present's frame
    const std::vector<frame_box>* changed = nullptr;    // and the parts that changed
    std::string text;
    std::string caption;
    bool taken = false;     // the kit's thread is working on it
    bool answered = false;  // and has finished
    bool ok = false;
    std::string failure;  // why not, where the answer is no
};

// How the wait for the kit's thread to come up ended.
enum class readiness {
    ready,    // it is up: the screen is known
    stopped,  // it has stopped without coming up; `failure` says why
    silent,   // no word within the time limit
};
struct ready_answer {
    readiness state;
    std::string failure;
};

class request_slot {
public:
    // `wake` wakes the kit's thread after a request was posted; it is called
    // without the slot's lock, on the thread that posted.
    explicit request_slot(std::function<void()> wake);
    // Joins a kit's thread still joinable (the backend's slot lives for ever).
    ~request_slot();
    request_slot(const request_slot&) = delete;
    request_slot& operator=(const request_slot&) = delete;

    // ---- The program thread's side ----

    // Starts the kit's thread running `body`, the first time only: false
    // when it was started already.
    bool Start(std::function<void()> body);
    // Waits up to `limit` until the kit's thread is up or has stopped.
    ready_answer WaitReady(std::chrono::milliseconds limit);
    // The screen's size the kit's thread found ({0, 0} before it is ready).
    screen_size Screen();
    // Joins the kit's thread once it has stopped (nothing where it cannot be joined).
    void Join();

    // Posts the window's open (`r`'s kind is made `open`) and returns without
    // waiting for the answer: the slot keeps it until SettleOpen. False, with
    // nothing posted, when the kit's thread has stopped.
    bool PostOpen(request r);
    // Takes the answer to the open posted, once it comes (or the kit's thread
    // stops); nothing where no open waits. The open's failure, once, where it
    // failed. The program thread calls it before every other request.
    std::optional<std::string> SettleOpen();
    // Posts `r` once the slot is free, and waits up to `limit` for its answer.
    // Whether the answer is yes: false also where none came (the kit's thread
    // has stopped, or the limit was reached). A request whose answer did not
    // come in time keeps the slot until the kit's thread stops.
    bool Ask(request r, std::chrono::milliseconds limit = std::chrono::milliseconds::max());

    // At the end, from the exit handlers: whether this call is the one that
    // stops the kit's thread. Not before the thread was started, not twice,
    // not from the kit's thread itself (an X error may end the process there:
    // it cannot wait for itself), and not from inside the wake-up (an exit
    // there cannot ask the kit's thread, and the process is ending anyway).
    bool ClaimShutdown();
    bool IsStopped();
    // After ClaimShutdown (and SettleOpen): asks the kit's thread to stop,
    // waiting up to `limit` for the answer and up to `limit` again for it to
    // stop, then joins it, or leaves it behind. Whether it stopped.
    bool StopKit(std::chrono::milliseconds limit);

    // ---- The kit's thread's side ----

    // Whether a request waits to be taken.
    bool Waiting();
    // Whether the program's frame waits to be taken.
    bool FrameWaiting();
    // Sleeps until a request waits (where nothing else can wake the kit's thread).
    void WaitForRequest();
    // Takes the waiting request into `r`, if there is one.
    bool Take(request& r);
    // The request taken is done; where it failed, `failure` says why.
    void Answer(bool ok, const std::string& failure = "");
    // The kit's thread is up and the screen is `screen`.
    void MarkReady(screen_size screen);
    // The kit's thread is returning; where it never came up, `failure` says why.
    void MarkStopped(const std::string& failure);

private:
    // Whether a request waits to be taken. Called with `lock_` held.
    bool PostedLocked() const;
    // Calls `wake_`, marked as inside the wake-up of this slot on this thread.
    void Wake();

    std::function<void()> wake_;
    std::mutex lock_;
    std::condition_variable toKit_;      // a request was posted
    std::condition_variable toProgram_;  // the kit's thread is ready, answered or stopped
    bool started_ = false;
    bool ready_ = false;        // the kit's thread is up and the screen is known
    bool stopped_ = false;      // the kit's thread has returned
    bool claimed_ = false;      // the end has come: ClaimShutdown said yes once
    bool openPending_ = false;  // the window was asked for and nobody waits for the answer yet
    std::string failure_;       // why the kit's thread never came up
    screen_size screen_{0, 0};
    request slot_;
    std::thread thread_;
    std::thread::id kitThread_;
};

}  // namespace kit::window
