#include "app/readout.h"

#include <cmath>
#include <cstdio>

#include "kit/description.h"
#include "sim/analysis.h"
#include "view/overlay.h"
#include "view/texts.h"

namespace {

// A number for JSON: one that reads back to the same double, or null.
std::string Number(double v) {
    if (!std::isfinite(v)) return "null";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (c == '\n')
            out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

// The samples taken so far, kept or not: a new one changes the readout.
long long Taken(const sample_log_t& log) {
    return SampleCount(log) + log.notKept;
}

// What the readout depends on, to tell a change cheaply.
struct told_t {
    double balls[2] = {-1, -1};
    long long samples = -1;
    bool paused = false;
    std::string note;
};

}  // namespace

readout_t Readout(const gas_t& gas, const lesson_t& lesson, int pass) {
    readout_t r;
    r.frame = gas.frame;
    r.paused = lesson.paused;
    r.note = !lesson.note.empty() && pass < lesson.noteUntil ? lesson.note : "";
    const sample_log_t& samples = lesson.samples;
    for (int side = 0; side < 2; side++) {
        readout_part_t& p = r.parts[side];
        p.balls = gas.stats[6 + side];
        p.meanEnergy = NAN;
        p.area = NAN;
        if (NewestCount(samples) > 0) {
            p.meanEnergy = IdealGas(NewestSample(samples, 0), side).meanEnergy;
            p.area = NewestSample(samples, 0).area[side];
        }
        // Open, nothing stands in the gas to be pressed.
        p.pressure = gas.lab.open ? NAN : IdealGasRecent(lesson.samples, side, kOverlaySamples).measured;
    }
    return r;
}

std::string ReadoutJson(const readout_t& r) {
    const texts_t& texts = Texts();
    std::string json =
        "{\"frame\": " + std::to_string(r.frame) + ", \"paused\": " + (r.paused ? "true" : "false");
    json += ", \"parts\": [";
    std::string lines;
    for (int side = 0; side < 2; side++) {
        const readout_part_t& p = r.parts[side];
        json += side ? ", " : "";
        json += "{\"balls\": " + Number(p.balls) + ", \"meanEnergy\": " + Number(p.meanEnergy) +
                ", \"pressure\": " + Number(p.pressure) + ", \"area\": " + Number(p.area) + "}";
        char line[400];
        std::snprintf(line, sizeof line, texts.readoutPart[side], ThreeDigits(p.balls).c_str(),
                      ThreeDigits(p.meanEnergy).c_str(), ThreeDigits(p.pressure).c_str(),
                      ThreeDigits(p.area).c_str());
        // Appended piece by piece: GCC 12 at -O3 sees a false overlap in `", " + std::string` (-Wrestrict).
        if (side) lines += ", ";
        lines += Quoted(line);
    }
    if (r.paused) lines.append(", ").append(Quoted(texts.readoutPaused));
    if (!r.note.empty()) lines.append(", ").append(Quoted(r.note));
    json += "], \"note\": " + Quoted(r.note) + ", \"language\": " + Quoted(LanguageCode(Language())) +
            ", \"lines\": [" + lines + "]}";
    return json;
}

void TellReadout(const gas_t& gas, const lesson_t& lesson, int pass) {
    static told_t told;
    static language_t language = -1;
    // A new run tells its first pass whatever the last one told.
    if (pass == 0) language = -1;
    const std::string note = !lesson.note.empty() && pass < lesson.noteUntil ? lesson.note : "";
    if (told.balls[0] == gas.stats[6] && told.balls[1] == gas.stats[7] &&
        told.samples == Taken(lesson.samples) && told.paused == lesson.paused && told.note == note &&
        language == Language())
        return;
    told = {{gas.stats[6], gas.stats[7]}, Taken(lesson.samples), lesson.paused, note};
    language = Language();
    kit::Describe(ReadoutJson(Readout(gas, lesson, pass)));
}
