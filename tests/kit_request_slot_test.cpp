// The window backend's request slot without a display: each row of the table
// runs a program thread through a sequence of steps against a kit's thread
// scripted as the row says, both plain threads. The kit's thread follows the
// backend's own loop: it comes up (ready, or stopped), waits on the slot
// while it has no window and on its wake-up events once it has one (looking
// at the slot first), takes a request and answers. A row says what each step
// of the program returns and what the kit's thread saw, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "kit/backends/window/request_slot.h"

namespace {

using namespace std::chrono_literals;
using kit::window::readiness;
using kit::window::request;
using kit::window::request_kind;
using kit::window::request_slot;
using ms = std::chrono::milliseconds;

// A limit that a prompt answer is well within, and one that is meant to be reached.
constexpr ms kPrompt = 2s;
constexpr ms kShort = 30ms;
constexpr ms kForever = ms::max();

// How the kit's thread comes up.
enum class kit_start {
    up,      // at once, taking wake-ups, its screen 800×600
    late,    // only once the program has posted (that post's wake-up is missed)
    fails,   // never: it stops at once, "no display here"
    silent,  // not until the program releases it; then it stops, "came too late"
};

// What the kit's thread does with a request it takes.
enum class kit_act {
    ok,      // answers yes (to the shutdown: stops taking wake-ups, answers, stops)
    no,      // answers no: "it went wrong"
    hold,    // answers only once the program releases it
    busy,    // answers yes, then is busy until the program has posted again
    vanish,  // stops without answering
    claim,   // tries the end from its own thread (an exit there), then answers yes
};

enum class op { start, ready, open, settle, ask, ask_exit_in_wake, claim, stop_kit, release };

// One step of the program thread and what it is to return.
struct step {
    op what;
    request_kind kind;
    ms limit;
    std::string expect;
};

step Start(std::string e) {
    return {op::start, request_kind::none, kForever, e};
}
step Ready(ms limit, std::string e) {
    return {op::ready, request_kind::none, limit, e};
}
// Posts the window's open, 640×480, without waiting.
step Open(std::string e) {
    return {op::open, request_kind::open, kForever, e};
}
step Settle(std::string e) {
    return {op::settle, request_kind::none, kForever, e};
}
step Ask(request_kind kind, std::string e) {
    return {op::ask, kind, kForever, e};
}
step AskWithin(request_kind kind, ms limit, std::string e) {
    return {op::ask, kind, limit, e};
}
// Asks, and the wake-up tries the end from inside (an exit there).
step AskExitInWake(request_kind kind, std::string e) {
    return {op::ask_exit_in_wake, kind, kForever, e};
}
step Claim(std::string e) {
    return {op::claim, request_kind::none, kForever, e};
}
step StopKit(ms limit, std::string e) {
    return {op::stop_kit, request_kind::none, limit, e};
}
// Lets a held or silent kit's thread go on.
step Release() {
    return {op::release, request_kind::none, kForever, "released"};
}

struct slot_row {
    const char* name;
    kit_start start;
    std::vector<kit_act> acts;  // for the requests the kit's thread takes, in order; then ok
    std::vector<step> program;
    std::vector<std::string> kitSaw;  // the requests it took, in order, and what it noticed
};

// A step as the results name it: "ask present within 30ms".
std::string Name(const step& s) {
    static const char* const kOps[] = {"start",  "ready",    "open",
                                       "settle", "ask",      "ask, exit in the wake-up",
                                       "claim",  "stop kit", "release"};
    static const char* const kKinds[] = {"", " open", " present", " message", " shutdown"};
    std::string name = kOps[int(s.what)];
    if (s.what != op::open) name += kKinds[int(s.kind)];
    if (s.limit != kForever) name += " within " + std::to_string(s.limit.count()) + "ms";
    return name;
}

void PrintTo(const slot_row& row, std::ostream* os) {
    *os << row.name;
}

constexpr request_kind kPresent = request_kind::present, kMessage = request_kind::message;

const slot_row kRows[] = {
    {"ServesInOrder",
     kit_start::up,
     {},
     {Start("started"), Ready(kPrompt, "ready 800x600"), Open("posted"), Settle("-"), Ask(kPresent, "yes"),
      AskWithin(kMessage, kPrompt, "yes"), Claim("yes"), StopKit(kPrompt, "stopped")},
     {"open 640x480", "present 2x1", "message hi", "shutdown"}},

    // The open's failure comes out once, where the next request settles it;
    // a no to a request is the program's false, and the kit's thread goes on.
    {"FailedOpenOnceAndNo",
     kit_start::up,
     {kit_act::no, kit_act::no},
     {Start("started"), Open("posted"), Settle("failed: it went wrong"), Settle("-"), Ask(kMessage, "no"),
      Ask(kPresent, "yes"), Claim("yes"), StopKit(kPrompt, "stopped")},
     {"open 640x480", "message hi", "present 2x1", "shutdown"}},

    // The open posted before the kit's thread takes wake-ups is served all
    // the same, and the frame posted while it prepares the new window is
    // taken without a wake-up being waited for.
    {"PostedBeforeWakeUps",
     kit_start::late,
     {kit_act::busy},
     {Start("started"), Open("posted"), Settle("-"), Ask(kPresent, "yes"), Claim("yes"),
      StopKit(kPrompt, "stopped")},
     {"open 640x480", "present 2x1", "shutdown"}},

    // No display: the wait says why, nothing is posted any more, and the end
    // finds the thread stopped and only joins it.
    {"NoDisplay",
     kit_start::fails,
     {},
     {Start("started"), Ready(kPrompt, "stopped: no display here"), Open("refused"), Ask(kPresent, "no"),
      Claim("yes"), StopKit(kPrompt, "stopped")},
     {}},

    // The display does not answer within the limit; when the thread stops
    // later, a second wait says why.
    {"DisplaySilent",
     kit_start::silent,
     {},
     {Start("started"), Ready(kShort, "silent"), Release(), Ready(kPrompt, "stopped: came too late"),
      Claim("yes"), StopKit(kPrompt, "stopped")},
     {}},

    // The kit's thread stops while the program waits for an answer: false,
    // and every later request is refused.
    {"StopsWhileAsked",
     kit_start::up,
     {kit_act::ok, kit_act::vanish},
     {Start("started"), Open("posted"), Settle("-"), Ask(kPresent, "no"), Ask(kMessage, "no"),
      Open("refused"), Claim("yes"), StopKit(kPrompt, "stopped")},
     {"open 640x480", "present 2x1"}},

    // It stops before answering the open: settling it reports no failure.
    {"StopsBeforeOpenAnswer",
     kit_start::up,
     {kit_act::vanish},
     {Start("started"), Open("posted"), Settle("-"), Ask(kPresent, "no"), Claim("yes"),
      StopKit(kPrompt, "stopped")},
     {"open 640x480"}},

    // The kit's thread hangs on the shutdown: the end waits its limit for the
    // answer and again for the stop, then leaves the thread behind.
    {"ShutdownTimeLimit",
     kit_start::up,
     {kit_act::hold},
     {Start("started"), Ready(kPrompt, "ready 800x600"), Claim("yes"), StopKit(kShort, "left behind"),
      Release()},
     {"shutdown"}},

    // The end is claimed once: not before the start, not from the kit's
    // thread, not from inside a wake-up, not twice.
    {"EndFromWrongPlaces",
     kit_start::up,
     {kit_act::claim},
     {Claim("no"), Start("started"), Start("already"), Ask(kMessage, "yes"),
      AskExitInWake(kPresent, "yes, claim in the wake-up: no"), Claim("yes"), Claim("no"),
      StopKit(kPrompt, "stopped")},
     {"message hi", "claim from the kit's thread: no", "present 2x1", "shutdown"}},
};

// One row's two threads and what they share with the test.
class slot_run {
public:
    explicit slot_run(const slot_row& row)
        : row_(row), slot_(std::make_unique<request_slot>([this] { Wake(); })) {}

    // The program thread: every step, in order.
    void Program() {
        for (const step& s : row_.program) {
            std::string result = Do(s);
            std::lock_guard<std::mutex> hold(m_);
            programSaw_.push_back(Name(s) + " -> " + result);
        }
        std::lock_guard<std::mutex> hold(m_);
        programDone_ = true;
        cv_.notify_all();
    }

    // Whether the program thread got through its last step within `limit`.
    bool ProgramDone(ms limit) {
        std::unique_lock<std::mutex> hold(m_);
        return cv_.wait_for(hold, limit, [&] { return programDone_; });
    }
    // Lets go whatever holds the kit's thread; whether it ends within `limit`.
    bool KitDone(ms limit) {
        std::unique_lock<std::mutex> hold(m_);
        released_ = true;
        cv_.notify_all();
        return cv_.wait_for(hold, limit, [&] { return kitDone_ || !kitStarted_; });
    }

    std::vector<std::string> ProgramSaw() {
        std::lock_guard<std::mutex> hold(m_);
        return programSaw_;
    }
    std::vector<std::string> KitSaw() {
        std::lock_guard<std::mutex> hold(m_);
        return kitSaw_;
    }

private:
    request Request(request_kind kind) const {
        request r;
        r.kind = kind;
        if (kind == request_kind::open) r.width = 640, r.height = 480;
        if (kind == request_kind::present) r.frame = &frame_, r.width = 2, r.height = 1;
        if (kind == request_kind::message) r.text = "hi";
        return r;
    }

    std::string Do(const step& s) {
        switch (s.what) {
            case op::start: {
                {
                    std::lock_guard<std::mutex> hold(m_);
                    kitStarted_ = true;
                }
                return slot_->Start([this] { Kit(); }) ? "started" : "already";
            }
            case op::ready: {
                const kit::window::ready_answer answer = slot_->WaitReady(s.limit);
                if (answer.state == readiness::silent) return "silent";
                if (answer.state == readiness::stopped) return "stopped: " + answer.failure;
                const kit::screen_size screen = slot_->Screen();
                return "ready " + std::to_string(screen.width) + "x" + std::to_string(screen.height);
            }
            case op::open:
                return slot_->PostOpen(Request(request_kind::open)) ? "posted" : "refused";
            case op::settle: {
                const std::optional<std::string> failure = slot_->SettleOpen();
                return failure ? "failed: " + *failure : "-";
            }
            case op::ask:
                return slot_->Ask(Request(s.kind), s.limit) ? "yes" : "no";
            case op::ask_exit_in_wake: {
                {
                    std::lock_guard<std::mutex> hold(m_);
                    exitInWake_ = true;
                }
                const bool ok = slot_->Ask(Request(s.kind), s.limit);
                std::lock_guard<std::mutex> hold(m_);
                return std::string(ok ? "yes" : "no") + ", claim in the wake-up: " + wakeClaim_;
            }
            case op::claim:
                return slot_->ClaimShutdown() ? "yes" : "no";
            case op::stop_kit:
                return slot_->StopKit(s.limit) ? "stopped" : "left behind";
            case op::release: {
                std::lock_guard<std::mutex> hold(m_);
                released_ = true;
                cv_.notify_all();
                return "released";
            }
        }
        return "?";
    }

    // The wake-up, on the thread that posted: it counts the post, and puts an
    // event in the kit's queue where the kit's thread takes them.
    void Wake() {
        // Called without the slot's lock, or this would never return.
        (void)slot_->Waiting();
        bool exit;
        {
            std::lock_guard<std::mutex> hold(m_);
            exit = exitInWake_;
            exitInWake_ = false;
        }
        if (exit) {
            const bool claimed = slot_->ClaimShutdown();
            std::lock_guard<std::mutex> hold(m_);
            wakeClaim_ = claimed ? "yes" : "no";
        }
        std::lock_guard<std::mutex> hold(m_);
        posts_++;
        if (hearing_) events_++;
        cv_.notify_all();
    }

    template <class Done>
    void WaitUntil(Done done) {
        std::unique_lock<std::mutex> hold(m_);
        cv_.wait(hold, done);
    }
    void Saw(const std::string& what) {
        std::lock_guard<std::mutex> hold(m_);
        kitSaw_.push_back(what);
    }
    void Hearing(bool on) {
        std::lock_guard<std::mutex> hold(m_);
        hearing_ = on;
    }
    int Posts() {
        std::lock_guard<std::mutex> hold(m_);
        return posts_;
    }
    // The kit's event wait: false when no wake-up came within the limit. It
    // takes every event waiting, as the backend does.
    bool WaitEvent() {
        std::unique_lock<std::mutex> hold(m_);
        const bool woken = cv_.wait_for(hold, kPrompt, [&] { return events_ > 0; });
        events_ = 0;
        return woken;
    }
    // The kit's thread's last touch of the slot is behind it.
    void Done() {
        std::lock_guard<std::mutex> hold(m_);
        kitDone_ = true;
        cv_.notify_all();
    }

    static std::string Describe(const request& r, const std::vector<std::uint32_t>* frame) {
        switch (r.kind) {
            case request_kind::open:
                return "open " + std::to_string(r.width) + "x" + std::to_string(r.height);
            case request_kind::present:
                return std::string(r.frame == frame ? "present " : "present of another frame ") +
                       std::to_string(r.width) + "x" + std::to_string(r.height);
            case request_kind::message:
                return "message " + r.text;
            case request_kind::shutdown:
                return "shutdown";
            case request_kind::none:
                break;
        }
        return "nothing";
    }

    // The kit's thread.
    void Kit() {
        switch (row_.start) {
            case kit_start::late:
                WaitUntil([&] { return posts_ > 0; });
                [[fallthrough]];
            case kit_start::up:
                Hearing(true);
                slot_->MarkReady({800, 600});
                break;
            case kit_start::fails:
                slot_->MarkStopped("no display here");
                return Done();
            case kit_start::silent:
                WaitUntil([&] { return released_; });
                slot_->MarkStopped("came too late");
                return Done();
        }
        bool window = false;
        std::size_t taken = 0;
        while (true) {
            if (!window)
                slot_->WaitForRequest();
            else if (!slot_->Waiting() && !WaitEvent())
                Saw("a wake-up lost");
            // Only the kit's thread takes: a request waiting now waits until taken.
            if (!slot_->Waiting()) continue;
            const bool frameWaits = slot_->FrameWaiting();
            request r;
            if (!slot_->Take(r)) Saw("the waiting request could not be taken");
            const int posts = Posts();
            if (frameWaits != (r.kind == request_kind::present)) Saw("FrameWaiting is wrong");
            Saw(Describe(r, &frame_));
            const kit_act act = taken < row_.acts.size() ? row_.acts[taken] : kit_act::ok;
            taken++;
            switch (act) {
                case kit_act::no:
                    slot_->Answer(false, "it went wrong");
                    continue;
                case kit_act::vanish:
                    slot_->MarkStopped("");
                    return Done();
                case kit_act::hold:
                    WaitUntil([&] { return released_; });
                    break;
                case kit_act::claim:
                    Saw(std::string("claim from the kit's thread: ") +
                        (slot_->ClaimShutdown() ? "yes" : "no"));
                    break;
                case kit_act::ok:
                case kit_act::busy:
                    break;
            }
            if (r.kind == request_kind::shutdown) {
                Hearing(false);
                slot_->Answer(true);
                slot_->MarkStopped("");
                return Done();
            }
            slot_->Answer(true);
            if (r.kind == request_kind::open) window = true;
            if (act == kit_act::busy) WaitUntil([&] { return posts_ > posts; });
        }
    }

    const slot_row& row_;
    const std::vector<std::uint32_t> frame_{0xFF000000u, 0xFFFFFFFFu};
    std::mutex m_;
    std::condition_variable cv_;
    int posts_ = 0;         // wake-ups: requests posted
    bool hearing_ = false;  // whether the kit's queue takes wake-ups
    int events_ = 0;        // wake-ups in its queue
    bool released_ = false;
    bool exitInWake_ = false;
    std::string wakeClaim_ = "none";
    bool kitStarted_ = false;
    bool kitDone_ = false;
    bool programDone_ = false;
    std::vector<std::string> programSaw_;
    std::vector<std::string> kitSaw_;
    std::unique_ptr<request_slot> slot_;  // last: gone first, joining its thread
};

class KitRequestSlot : public testing::TestWithParam<slot_row> {};

TEST_P(KitRequestSlot, Row) {
    const slot_row& row = GetParam();
    // Left behind (never freed) where a thread is stuck: it still uses it.
    auto* run = new slot_run(row);
    std::thread program(&slot_run::Program, run);
    const bool programDone = run->ProgramDone(10s);
    const bool kitDone = run->KitDone(10s);
    EXPECT_TRUE(programDone) << "the program thread is blocked";
    EXPECT_TRUE(kitDone) << "the kit's thread did not end";
    std::vector<std::string> expected;
    for (const step& s : row.program) expected.push_back(Name(s) + " -> " + s.expect);
    EXPECT_EQ(run->ProgramSaw(), expected);
    EXPECT_EQ(run->KitSaw(), row.kitSaw);
    if (!programDone || !kitDone) {
        program.detach();
        return;
    }
    program.join();
    delete run;
}

INSTANTIATE_TEST_SUITE_P(Rows, KitRequestSlot, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<slot_row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
