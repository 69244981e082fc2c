// The window backend's request slot (request_slot.h).
#include "kit/backends/window/request_slot.h"

#include <utility>

namespace kit::window {

namespace {

// The slot whose wake-up this thread is inside, if any: an exit from in there
// runs the exit handlers on this thread, in the middle of a post.
thread_local const request_slot* wakingSlot = nullptr;

// Waits on `cv` until `done`, for at most `limit` (milliseconds::max(): for
// as long as it takes). Whether `done` holds.
template <class Done>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& hold, std::chrono::milliseconds limit,
             Done done) {
    // Adding the largest duration to the clock's present time would overflow, so no limit means a
    // plain wait.
    if (limit == std::chrono::milliseconds::max()) {
        cv.wait(hold, done);
        return true;
    }
    return cv.wait_for(hold, limit, done);
}

}  // namespace

request_slot::request_slot(std::function<void()> wake) : wake_(std::move(wake)) {}

request_slot::~request_slot() {
    Join();
}

// ---- The program thread's side ----

bool request_slot::Start(std::function<void()> body) {
    // Held until the id is stored: if the new thread calls ClaimShutdown at once, it waits here
    // and then finds itself in kitThread_.
    std::lock_guard<std::mutex> hold(lock_);
    if (started_) return false;
    started_ = true;
    thread_ = std::thread(std::move(body));
    kitThread_ = thread_.get_id();
    return true;
}

ready_answer request_slot::WaitReady(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!WaitFor(toProgram_, hold, limit, [&] { return ready_ || stopped_; })) return {readiness::silent, ""};
    // Ready is looked at first, so a thread that came up and has stopped since still counts as
    // ready.
    if (ready_) return {readiness::ready, ""};
    return {readiness::stopped, failure_};
}

screen_size request_slot::Screen() {
    std::lock_guard<std::mutex> hold(lock_);
    return screen_;
}

void request_slot::Join() {
    // Taken without the lock, because the kit's thread needs the lock in MarkStopped before it can
    // return.
    if (thread_.joinable()) thread_.join();
}

bool request_slot::PostOpen(request r) {
    {
        std::unique_lock<std::mutex> hold(lock_);
        toProgram_.wait(hold, [&] { return slot_.kind == request_kind::none || stopped_; });
        if (stopped_) return false;
        slot_ = std::move(r);
        slot_.kind = request_kind::open;
        openPending_ = true;
        toKit_.notify_all();
    }
    Wake();
    return true;
}

std::optional<std::string> request_slot::SettleOpen() {
    std::unique_lock<std::mutex> hold(lock_);
    if (!openPending_) return std::nullopt;
    toProgram_.wait(hold, [&] { return slot_.answered || stopped_; });
    openPending_ = false;
    const bool failed = slot_.answered && !slot_.ok;
    std::string why = slot_.failure;
    // Frees the slot for the next request, so the failure is copied out first. Where the thread
    // stopped without answering, the slot stays filled, and later posts give up on `stopped_`.
    if (slot_.answered) slot_ = request{};
    toProgram_.notify_all();
    if (!failed) return std::nullopt;
    return why;
}

bool request_slot::Ask(request r, std::chrono::milliseconds limit) {
    {
        std::unique_lock<std::mutex> hold(lock_);
        // An open holds the slot even once answered, until SettleOpen clears it. Asking without
        // settling first would wait here until the kit's thread stops. `limit` does not cover this
        // wait.
        toProgram_.wait(hold, [&] { return slot_.kind == request_kind::none || stopped_; });
        if (stopped_) return false;
        slot_ = std::move(r);
        toKit_.notify_all();
    }
    // The kit's thread may take the request before the wake-up comes; the
    // wake-up then only ends one wait early.
    Wake();
    std::unique_lock<std::mutex> hold(lock_);
    WaitFor(toProgram_, hold, limit, [&] { return slot_.answered || stopped_; });
    const bool ok = slot_.answered && slot_.ok;
    // After a timeout the request stays: clearing it would let a new one in, and the late answer
    // would then land on that one.
    if (slot_.answered || stopped_) slot_ = request{};
    toProgram_.notify_all();
    return ok;
}

bool request_slot::ClaimShutdown() {
    // Comes before the lock and needs none, as the mark belongs to this thread alone.
    if (wakingSlot == this) return false;
    std::lock_guard<std::mutex> hold(lock_);
    if (!started_ || claimed_ || std::this_thread::get_id() == kitThread_) return false;
    claimed_ = true;
    return true;
}

bool request_slot::IsStopped() {
    std::lock_guard<std::mutex> hold(lock_);
    return stopped_;
}

bool request_slot::StopKit(std::chrono::milliseconds limit) {
    bool stopped = IsStopped();
    if (!stopped) {
        request r;
        r.kind = request_kind::shutdown;
        // The answer is ignored: a yes comes before the thread has returned, so just `stopped_`
        // decides whether joining can be done without hanging. With the slot free and a limit of
        // 1000 ms, the two waits take 2 seconds at most.
        Ask(std::move(r), limit);
        std::unique_lock<std::mutex> hold(lock_);
        stopped = WaitFor(toProgram_, hold, limit, [&] { return stopped_; });
    }
    // A thread that did not stop is left behind; the process ends anyway.
    if (stopped)
        Join();
    else if (thread_.joinable())
        thread_.detach();
    return stopped;
}

// ---- The kit's thread's side ----

bool request_slot::PostedLocked() const {
    return slot_.kind != request_kind::none && !slot_.taken;
}

bool request_slot::Waiting() {
    std::lock_guard<std::mutex> hold(lock_);
    return PostedLocked();
}

bool request_slot::FrameWaiting() {
    std::lock_guard<std::mutex> hold(lock_);
    return PostedLocked() && slot_.kind == request_kind::present;
}

void request_slot::WaitForRequest() {
    std::unique_lock<std::mutex> hold(lock_);
    toKit_.wait(hold, [&] { return PostedLocked(); });
}

bool request_slot::Take(request& r) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!PostedLocked()) return false;
    slot_.taken = true;
    // Copied, not moved: the slot keeps its kind, so it stays occupied while the kit's thread
    // works, and `taken` keeps the request from being handed out twice.
    r = slot_;
    return true;
}

void request_slot::Answer(bool ok, const std::string& failure) {
    std::lock_guard<std::mutex> hold(lock_);
    // The kind is left set; the program thread empties the slot after reading the answer.
    slot_.answered = true;
    slot_.ok = ok;
    slot_.failure = failure;
    toProgram_.notify_all();
}

void request_slot::MarkReady(screen_size screen) {
    std::lock_guard<std::mutex> hold(lock_);
    screen_ = screen;
    ready_ = true;
    toProgram_.notify_all();
}

void request_slot::MarkStopped(const std::string& failure) {
    std::lock_guard<std::mutex> hold(lock_);
    failure_ = failure;
    stopped_ = true;
    toProgram_.notify_all();
}

void request_slot::Wake() {
    if (!wake_) return;
    // The mark before is put back afterwards, so a wake-up that posts to another slot still counts
    // as inside this one when that post returns.
    const request_slot* outer = wakingSlot;
    wakingSlot = this;
    wake_();
    wakingSlot = outer;
}

}  // namespace kit::window
