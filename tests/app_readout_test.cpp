// The readout: the program's own numbers at the top of a pass, as the page
// shows them and the recorder writes them, its words in the program's
// language, and undefined values as null.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/readout.h"
#include "program_run.h"
#include "sim/analysis.h"
#include "view/overlay.h"
#include "view/texts.h"

namespace {

// The readout at the top of pass `at`, and what it was read from.
struct seen_t {
    readout_t readout{};
    std::string json;
    double balls[2] = {};
    double meanEnergy[2] = {};
    double pressure[2] = {};
};

seen_t ReadoutAt(const std::string& script, int at) {
    seen_t seen;
    WatchProgram(script, at + 1, [&](const loop_state_t& s) {
        if (s.pass != at) return;
        seen.readout = Readout(*s.gas, *s.lesson, s.pass);
        seen.json = ReadoutJson(seen.readout);
        for (int side = 0; side < 2; side++) {
            seen.balls[side] = s.gas->stats[6 + side];
            seen.meanEnergy[side] = IdealGas(NewestSample(s.lesson->samples, 0), side).meanEnergy;
            seen.pressure[side] = IdealGasRecent(s.lesson->samples, side, kOverlaySamples).measured;
        }
    });
    return seen;
}

TEST(AppReadout, TellsTheProgramsOwnNumbers) {
    const seen_t seen = ReadoutAt("0-4:Right 40-42:L+Up", 200);
    const readout_t& r = seen.readout;
    EXPECT_EQ(r.frame, 200);
    EXPECT_FALSE(r.paused);
    EXPECT_EQ(r.parts[0].balls + r.parts[1].balls, 1403);
    for (int side = 0; side < 2; side++) {
        EXPECT_EQ(r.parts[side].balls, seen.balls[side]);
        EXPECT_EQ(r.parts[side].meanEnergy, seen.meanEnergy[side]);
        EXPECT_EQ(r.parts[side].pressure, seen.pressure[side]);
        EXPECT_GT(r.parts[side].area, 100000);
    }
    // The JSON's numbers read back to the same doubles, and its words are Russian by default.
    const std::string balls = "\"balls\": " + std::to_string(static_cast<int>(r.parts[1].balls));
    EXPECT_NE(seen.json.find(balls), std::string::npos) << seen.json;
    char energy[40];
    std::snprintf(energy, sizeof energy, "%.17g", r.parts[0].meanEnergy);
    EXPECT_NE(seen.json.find(std::string("\"meanEnergy\": ") + energy), std::string::npos) << seen.json;
    EXPECT_NE(seen.json.find("\"language\": \"ru\""), std::string::npos);
    EXPECT_NE(seen.json.find("Верхняя часть: шариков"), std::string::npos) << seen.json;
}

TEST(AppReadout, UndefinedIsNullAndThePauseIsTold) {
    // The first pass has no sample yet; an open partition is pressed by nothing.
    EXPECT_NE(ReadoutAt("", 0).json.find("\"meanEnergy\": null"), std::string::npos);
    const seen_t open = ReadoutAt("100:X 150:P", 200);
    EXPECT_TRUE(std::isnan(open.readout.parts[0].pressure));
    EXPECT_NE(open.json.find("\"pressure\": null"), std::string::npos) << open.json;
    EXPECT_TRUE(open.readout.paused);
    EXPECT_NE(open.json.find("\"paused\": true"), std::string::npos);
    EXPECT_NE(open.json.find(Texts().readoutPaused), std::string::npos) << open.json;
}

TEST(AppReadout, SpeaksTheProgramsLanguage) {
    language_t german = -1;
    ASSERT_TRUE(ReadLanguage("de", &german));
    const language_t before = Language();
    SetLanguage(german);
    const std::string json = ReadoutAt("", 40).json;
    SetLanguage(before);
    EXPECT_NE(json.find("\"language\": \"de\""), std::string::npos);
    EXPECT_NE(json.find("Oberer Teil: 201 Kugeln"), std::string::npos) << json;
}

}  // namespace
