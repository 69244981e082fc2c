/*
 * Builds the JSON text of a simulation state by appending to one string, in a fixed order of keys.
 * StateJson lays out the object and its line breaks, while Number and Numbers append the
 * floating-point values, so that these are all formatted alike.
 */
#include "app/state_json.h"

#include <cmath>
#include <cstdio>

#include "sim/lab.h"

namespace {

// A double that reads back to the same bits; JSON has no NaN or infinity.
void Number(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char text[40];
    // 17 significant digits are enough to tell any two doubles apart; the longest such text, about
    // 24 characters, fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", v);
    out += text;
}

void Numbers(std::string& out, const double* values, int n) {
    out += '[';
    for (int i = 0; i < n; i++) {
        // The comma goes before every value but the first, as JSON allows none after the last.
        if (i) out += ", ";
        Number(out, values[i]);
    }
    out += ']';
}

}  // namespace

std::string StateJson(const gas_t& s) {
    std::string out = "{\n";
    out += "  \"frame\": " + std::to_string(s.frame) + ",\n";
    out += "  \"count\": " + std::to_string(s.count) + ",\n";
    out += "  \"capacity\": " + std::to_string(s.capacity) + ",\n";
    const double body[] = {s.partition.body.lt.x, s.partition.body.lt.y, s.partition.body.rb.x,
                           s.partition.body.rb.y};
    out += "  \"partition\": {\"body\": ";
    Numbers(out, body, 4);
    out += ", \"yc\": ";
    Number(out, s.partition.yc);
    out += ", \"vy\": ";
    Number(out, s.partition.vy);
    out += "},\n  \"stats\": ";
    Numbers(out, s.stats, 8);
    out += ",\n  \"history\": [";
    // All 100 rows are written, whatever the frame number.
    for (int row = 0; row < 100; row++) {
        out += row ? ",\n    " : "\n    ";
        Numbers(out, s.history[row], 4);
    }
    out += "\n  ],\n  \"heat\": ";
    Number(out, s.heat);
    out += ",\n  \"balls\": [";
    // Runs to count, not capacity, so unused places are left out.
    for (int i = 0; i < s.count; i++) {
        const ball_t& b = s.balls[i];
        out += i ? ",\n    " : "\n    ";
        const double pos[] = {b.pos.x, b.pos.y}, v[] = {b.v.x, b.v.y};
        out += "{\"pos\": ";
        Numbers(out, pos, 2);
        out += ", \"v\": ";
        Numbers(out, v, 2);
        out += ", \"color\": " + std::to_string(b.color) + ", \"r\": " + std::to_string(b.r) + ", \"m\": ";
        Number(out, b.m);
        // The origin key below is absent unless the partition was opened, so a reader must not
        // expect it.
        out += ", \"side\": " + std::to_string(b.side ? 1 : 0);
        // Its origin, in a run that opened the partition.
        if (s.lab.opened) out += ", \"origin\": " + std::to_string(Origin(s.lab, s.balls, i));
        out += "}";
    }
    // Without balls the bracket closes at once, giving [].
    out += s.count ? "\n  ]\n}\n" : "]\n}\n";
    return out;
}
