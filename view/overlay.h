// What the lesson adds to the screen: the analysis drawn over the graph
// panel's plate (F2), the mark of a paused simulation and a short note, both
// under the vessel. Nothing here hides the vessel or the table.
#pragma once

#include "sim/analysis.h"
#include "sim/lab.h"
#include "sim/layout.h"

// The plate the analysis covers: the graph panel's backdrop, captions included.
constexpr rect_t kOverlayPlate = {{layout::kGraphPlate.left, layout::kGraphPlate.top},
                                  {layout::kGraphPlate.right, layout::kGraphPlate.bottom}};
// Where the pause mark stands: under the vessel.
constexpr rect_t kPauseMarkArea = {{23, 910}, {673, 990}};
// Where a note stands: under the pause mark; a note too long for it grows up
// from its bottom, as far as the top of the pause mark.
constexpr rect_t kNoteArea = {{23, 995}, {673, 1075}};
constexpr double kNoteHighest = kPauseMarkArea.lt.y;

// How many of the newest samples the ideal-gas check averages: 300 frames, 5 s at 60 frames per second.
constexpr int kOverlaySamples = 10;

// Lines of the energy ledger: start, heat, work, added, removed, now; with
// the lab, the heat from the walls after the heat, and what came through the
// opening where the partition was opened.
constexpr int kLedgerLines = 6;
constexpr int kLabLedgerLines = 8;

// The analysis's lines of text, per compartment and for the partition.
struct overlay_texts_t {
    char heading[2][200];   // per compartment: its name and its number of balls
    char energy[2][200];    // its mean energy
    char pressure[2][200];  // measured and ideal pressure
    char ratio[2][200];     // their ratio and the part of the area the discs cover
    char partition[300];    // the partition's energy and the work done on it
    // The first law for each compartment's gas: a label and a value per line,
    // from the energy at the start to the energy now, which the lines above add up to.
    char ledgerTitle[200];
    int ledgerLines;
    char ledgerLabel[kLabLedgerLines][100];
    char ledgerValue[2][kLabLedgerLines][32];
};

// The texts of the analysis, from the state it shows; with the lab in use
// (`lab` not null), with the lab's lines.
overlay_texts_t OverlayTexts(const ball_t* balls, int count, partition_t partition, const sample_log_t& log,
                             partition_work_t work, const energy_ledger_t& ledger,
                             const lab_t* lab = nullptr);

// Draws the analysis over the graph panel: per compartment the energy
// histogram with Boltzmann's law, the ideal-gas check and the energy ledger,
// and the partition's energy; with the lab in use (`lab` not null), the
// histogram of speeds beside the energies', the bath's heat and the weight's
// work too, and, once the partition was opened, the gases' mixing in place
// of the explanation: the balls of each origin in each half, the entropy of
// mixing over time and the halves' mean energies.
void DrawOverlay(const ball_t* balls, int count, partition_t partition, const sample_log_t& log,
                 partition_work_t work, const energy_ledger_t& ledger, const lab_t* lab = nullptr);

// Draws the mark of the paused simulation, with the keys that go on.
void DrawPauseMark();

// Draws a note in the note's place, on as many lines as it takes.
void DrawNote(const char* text);
