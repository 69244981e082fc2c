// What a lesson adds to the frame loop, all of it off until asked for: P
// pauses and resumes, the period key steps one frame while paused, F2 shows
// the analysis over the graph panel, and F5 writes every sample of the run to
// a CSV file in the working folder. Without these keys the loop runs as before.
#pragma once

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "sim/analysis.h"
#include "sim/gas.h"

// The working folder's full path; empty when it cannot be told (it was removed).
std::string WorkingFolder();

// The lesson around the gas: what the frame loop keeps beside the simulation.
struct lesson_t {
    bool paused = false;         // the simulation stands still
    bool overlay = false;        // the analysis is shown
    bool pv = false;             // the P–V diagram is shown (F3; it and the analysis each hide the other)
    bool pvSeen = false;         // whether it was shown in this run: the instruments show from then on
    bool originColours = false;  // the balls coloured by their origin (K), their brightness still by speed
    sample_log_t samples;        // every sample of the run
    std::string note;            // a note under the vessel, shown until pass `noteUntil`
    int noteUntil = 0;
    // The simulation's keys pressed before the pause began: their presses wait
    // for the simulation, while those made during the pause are forgotten.
    std::vector<int> keptPresses;
    // The files F5 wrote in this run: their names are not used again, even
    // once they are gone (the page hands each one over and removes it).
    std::set<std::string> exported;
    // The working folder at start-up: named when it is gone.
    std::string folder = WorkingFolder();
};

// Passes of the frame loop a note stays: 3 seconds at 60 frames per second.
constexpr int kNotePasses = 180;

// Reads P, the period key, F2 (Shift+F2), K, F3 and F5 (Shift+F5) once per pass of the frame loop (pass
// numbers count from 0) and acts on each press; true when the simulation
// advances by one frame in this pass: it runs, or it is paused and steps.
// A pass that stands still forgets the presses made during the pause.
bool LessonKeys(lesson_t* lesson, int pass);

// Forgets the presses of the simulation's keys, so that a key pressed while
// the simulation stands still does not act when it goes on; presses made
// before the pause began (`keptPresses`) wait for the simulation.
void ForgetSimulationKeys(lesson_t* lesson);

// Draws what the lesson shows over a frame: the analysis when it is on, the
// pause mark while paused, and the note while it lasts.
void DrawLesson(const lesson_t& lesson, const gas_t& gas, int pass);

// The CSV file's name for a moment: gas-YYYYMMDD-HHMMSS.csv in local time.
std::string CsvFileName(std::time_t when);

// The CSV file's header names in the program's language, in UTF-8, and its
// spreadsheets' marks between cells and in decimals.
csv_names_t CsvNames();

// F5: writes the samples to a new CSV file in the working folder (a second one
// in the same second gets -2, -3 and so on: no file is replaced); notes its full path
// on success, shows a message box with the path and the reason on failure.
// The samples stay either way.
void ExportSamples(lesson_t* lesson, int pass);

// Shift+F5: prints the script of what was done since the start (every frame's
// keys and mouse, the script the program was started with included) on
// standard error, as the program's command line and as the page's link, and
// notes that it did. Where the program does not know it (the page) nothing.
void ShareWhatWasDone(lesson_t* lesson, int pass);
