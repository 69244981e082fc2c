// Frames made from what changed in the running program equal frames made
// whole, and so do the window's pictures of them, scaled from what changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/backends/window/screen_fit.h"
#include "program_run.h"

namespace {

// Every kind of drawing the program does, and the keys that change what it draws.
const std::string script =
    "12-14:Z 16:F1 22-25:Space 28:F2 32:P 34:Period 36:P 39:F2 44:Delete 48-50:Ctrl 54:click@300,300 "
    "56:click@300,700 58-60:O 62-64:L 66-68:Home 70-72:Left 74-76:Z 78-90:Right 92-96:Down 98:Escape";

TEST(E2eFrames, MadeFromWhatChangedEqualFramesMadeWhole) {
    // Frames copy only the tiles drawn on since the frame before, and the
    // backdrop only the tiles drawn on since it was laid: against the same
    // run made whole.
    kit::TrustMarks(false);
    program_run whole = RunProgram(script, GAS_BUILD_DIR, {}, kFramesWithoutEnd, true);
    kit::TrustMarks(true);
    program_run parts = RunProgram(script, GAS_BUILD_DIR, {}, kFramesWithoutEnd, true);
    ASSERT_EQ(whole.hashes.size(), 98u);
    ASSERT_EQ(parts.hashes.size(), whole.hashes.size());
    for (size_t k = 0; k < whole.hashes.size(); k++)
        EXPECT_EQ(parts.hashes[k], whole.hashes[k]) << "frame " << k;
    EXPECT_EQ(parts.canvas, whole.canvas);
}

// One window of the window backend, twice: drawn whole from every frame, and
// drawn from what changed into a picture kept from the frames before, as the
// presenter does.
struct window_pair_t {
    int width, height, pitch;
    kit::frame_scaler wholeScaler, partsScaler;
    std::vector<std::uint32_t> whole, parts, before;  // `before`: the whole window a frame earlier
    std::vector<std::uint32_t> kept;
    std::vector<kit::frame_box> drawn;
    int pictureDiffers = 0, windowDiffers = 0, notShown = 0;
    int drawnInPart = 0;  // frames drawn from what changed and not whole

    window_pair_t(int w, int h) : width(w), height(h), pitch(w + 5) {}

    void Frame(const std::vector<std::uint32_t>& frame, int fw, int fh,
               const std::vector<kit::frame_box>& changed) {
        before = whole;
        whole.assign(std::size_t(pitch) * height, 0x12345678u);
        wholeScaler.Draw(frame.data(), fw, fh, whole.data(), width, height, pitch);
        if (kept.empty()) {
            kept.assign(frame.begin(), frame.begin() + std::size_t(fw) * fh);
            parts.assign(std::size_t(pitch) * height, 0x12345678u);
            partsScaler.Draw(kept.data(), fw, fh, parts.data(), width, height, pitch);
            return;
        }
        kit::CopyBoxes(frame.data(), kept.data(), fw, fh, changed);
        partsScaler.DrawChanges(kept.data(), fw, fh, parts.data(), width, height, pitch, changed, drawn);
        pictureDiffers += !std::equal(kept.begin(), kept.end(), frame.begin());
        windowDiffers += parts != whole;
        // Every window pixel that changed lies in a rectangle shown.
        std::vector<bool> shown(whole.size(), false);
        long long area = 0;
        for (const kit::frame_box& r : drawn) {
            area += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
            for (int y = r.y0; y < r.y1; y++)
                for (int x = r.x0; x < r.x1; x++) shown[std::size_t(y) * pitch + x] = true;
        }
        for (std::size_t at = 0; at < whole.size(); at++) notShown += whole[at] != before[at] && !shown[at];
        drawnInPart += area < static_cast<long long>(width) * height;
    }
};

TEST(E2eFrames, WindowDrawnFromWhatChangedEqualsWindowDrawnWhole) {
    // Down, up, the canvas's own size, bars above and below or at the sides,
    // odd sizes: each window pixel mixes the picture pixels around its centre,
    // so a change reaches a little past its box, and nothing else may differ.
    std::vector<window_pair_t> windows;
    for (auto [w, h] : {std::pair{1280, 720},
                        {1366, 768},
                        {1920, 1080},
                        {2560, 1440},
                        {1200, 900},
                        {2560, 1080},
                        {801, 451}})
        windows.emplace_back(w, h);
    std::vector<kit::played_item> parsed;
    std::string bad;
    ASSERT_TRUE(ReadScript(script, &parsed, &bad)) << bad;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(GAS_BUILD_DIR), 0);
    kit::headless::Begin(std::move(parsed));
    int frames = 0;
    kit::headless::OnFrame([&](int, const std::vector<std::uint32_t>& pixels, int width, int height) {
        frames++;
        for (window_pair_t& w : windows) w.Frame(pixels, width, height, kit::headless::LastChanges());
    });
    SeedRand(1);
    RunWatched({kFramesWithoutEnd, nullptr});
    kit::headless::End();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(frames, 98);
    for (const window_pair_t& w : windows) {
        EXPECT_EQ(w.pictureDiffers, 0) << w.width << "x" << w.height << ": frames kept from what changed";
        EXPECT_EQ(w.windowDiffers, 0) << w.width << "x" << w.height << ": windows drawn from what changed";
        EXPECT_EQ(w.notShown, 0) << w.width << "x" << w.height
                                 << ": changed window pixels outside the rectangles shown";
        // Most frames change a part of the window only (F1's help and the
        // cleared graph change much of it).
        EXPECT_GT(w.drawnInPart, 80) << w.width << "x" << w.height;
    }
}

}  // namespace
