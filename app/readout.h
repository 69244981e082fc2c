// The readout: the numbers a lesson reads, told as words and numbers for
// whoever does not see the canvas (kit/description.h). The page shows it
// beside the canvas and a screen reader reads it; the recorder can write it.
#pragma once

#include <string>

#include "app/lesson.h"
#include "sim/gas.h"

// One compartment as the readout tells it.
struct readout_part_t {
    double balls;       // now
    double meanEnergy;  // <E> of the newest sample; NaN before the first temperature
    double pressure;    // force per pixel of the partition's length, the mean of the last 300 frames
    double area;        // of the newest sample
};

struct readout_t {
    int frame;  // the simulation's frames
    bool paused;
    readout_part_t parts[2];  // upper, lower
    std::string note;         // the lesson's note (what F5 wrote), while it lasts
};

// The readout of the state as it stands at the top of pass `pass`.
readout_t Readout(const gas_t& gas, const lesson_t& lesson, int pass);

// The readout as a JSON object: its numbers (17 significant digits; null where
// undefined), and its words in the program's language, a sentence per line.
std::string ReadoutJson(const readout_t& readout);

// Hands the kit the readout when what it tells has changed (the counts, a
// new sample, the pause, the note): not in every frame.
void TellReadout(const gas_t& gas, const lesson_t& lesson, int pass);
