// The scenes that the tests and the benchmarks share, each defined once: a
// script of the recorder's keys (app/script.h) and the frames it runs for.
#pragma once

struct scene_t {
    const char* script;
    int frames;
};

namespace scenes {

// A busy scene: the population grown and cut, the partition pushed and sent
// home, Ctrl held, balls added above and below. The hash of its end state, as
// the all-pairs collision order gives it, is held by e2e_gas_test.cpp.
inline constexpr scene_t kFixed = {"0-15:Right 20-25:PageUp 30:Home 35:O+Right 40-45:Ctrl 50:L+Right 55:Left",
                                   70};

// The 400 balls of the start brought to 400, 2000 or 10000 by Right (200 more
// a frame), then 600 frames to settle: a vessel of 10000 balls cools for some
// hundreds of frames after the last ball came in, and until it has the glow is
// made again in every frame. `frames` is where the settled frames begin.
inline constexpr scene_t kSettled400 = {"", 600};
inline constexpr scene_t kSettled2000 = {"0-7:Right", 8 + 600};
inline constexpr scene_t kSettled10000 = {"0-47:Right", 48 + 600};

// The 10000 settled balls with the lab at work: a heat bath in both
// compartments, or the partition open, from 300 frames before the settled
// frames begin.
inline constexpr scene_t kBaths10000 = {"0-47:Right 348:T", 48 + 600};
inline constexpr scene_t kOpen10000 = {"0-47:Right 348:X", 48 + 600};

// The lower gas heated for a second once the default gas has run ten seconds:
// the run of README's picture of the heating (which adds F2 and P after it).
inline constexpr scene_t kHeating = {"600-659:L+H", 660};

}  // namespace scenes
