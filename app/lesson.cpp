#include "app/lesson.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/controls.h"
#include "app/script.h"
#include "kit/tx.h"
#include "kit/whole_file.h"
#include "sim/keys.h"
#include "view/instruments.h"
#include "view/look.h"
#include "view/overlay.h"
#include "view/texts.h"

namespace {

// A path in the working folder, for the screen.
std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder == "/" ? folder + name : folder + "/" + name;
}

// Whether the working folder was removed under the program.
bool WorkingFolderGone() {
    char path[4096];
    return !getcwd(path, sizeof path) && errno == ENOENT;
}

}  // namespace

std::string WorkingFolder() {
    std::string folder(4096, '\0');
    if (!getcwd(folder.data(), folder.size())) return "";
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

bool LessonKeys(lesson_t* lesson, int pass) {
    if (Pressed('P')) {
        lesson->paused = !lesson->paused;
        // What was pressed before the pause waits for the simulation.
        lesson->keptPresses.clear();
        if (lesson->paused)
            for (const control_t& c : kControls)
                if (c.simulation && txKeyPressWaiting(c.key)) lesson->keptPresses.push_back(c.key);
    }
    // Read in every pass, so that a press while running does not step later.
    const bool step = Pressed(VK_OEM_PERIOD);
    // F2 shows or hides the analysis; with Shift it draws the analysis large, or as usual again.
    if (Pressed(VK_F2)) {
        if (Held(VK_SHIFT)) {
            SetLargeText(!LargeText());
        } else {
            lesson->overlay = !lesson->overlay;
            if (lesson->overlay) lesson->pv = false;
        }
    }
    if (Pressed('K')) lesson->originColours = !lesson->originColours;
    if (Pressed(VK_F3)) {
        lesson->pv = !lesson->pv;
        lesson->pvSeen = true;
        if (lesson->pv) lesson->overlay = false;
    }
    // F5 writes the samples; with Shift it prints the script of what was done.
    if (Pressed(VK_F5)) {
        if (Held(VK_SHIFT))
            ShareWhatWasDone(lesson, pass);
        else
            ExportSamples(lesson, pass);
    }
    const bool advance = !lesson->paused || step;
    if (!advance) ForgetSimulationKeys(lesson);
    return advance;
}

void ForgetSimulationKeys(lesson_t* lesson) {
    std::vector<int>& kept = lesson->keptPresses;
    for (const control_t& c : kControls) {
        if (!c.simulation) continue;
        const int key = c.key;
        const auto at = std::find(kept.begin(), kept.end(), key);
        if (at != kept.end()) {
            if (txKeyPressWaiting(key)) continue;
            // A step took the press from before the pause: later ones are the pause's own.
            kept.erase(at);
        }
        GetAsyncKeyState(key);
    }
}

void DrawLesson(const lesson_t& lesson, const gas_t& gas, int pass) {
    const bool instruments = gas.lab.used || lesson.pvSeen;
    // Drawn large, the instruments take the graph panel's plate while nothing else does.
    if (instruments && !(LargeText() && (lesson.overlay || lesson.pv)))
        DrawInstruments(Instruments(gas, lesson.samples, kOverlaySamples), LargeText());
    if (lesson.overlay)
        DrawOverlay(gas.balls, gas.count, gas.partition, lesson.samples, gas.work, gas.energy,
                    instruments ? &gas.lab : nullptr);
    if (lesson.pv) DrawPvDiagram(lesson.samples, gas.since);
    if (lesson.paused) DrawPauseMark();
    if (!lesson.note.empty() && pass < lesson.noteUntil) DrawNote(lesson.note.c_str());
}

csv_names_t CsvNames() {
    const texts_t& texts = Texts();
    static_assert(kCsvColumns == kCsvSideColumns, "a name for every column");
    csv_names_t names;
    names.frame = texts.csvFrame;
    for (int side = 0; side < 2; side++) names.side[side] = texts.csvSide[side];
    for (int k = 0; k < kCsvColumns; k++) names.columns[k] = texts.csvColumns[k];
    for (int k = 0; k < kCsvLabSideColumns; k++) names.labColumns[k] = texts.csvLab[k];
    names.partition = texts.csvPartition;
    for (int k = 0; k < kCsvLabPartitionColumns; k++) names.labPartitionColumns[k] = texts.csvLabPartition[k];
    for (int k = 0; k < kCsvMixingSideColumns; k++) names.mixingColumns[k] = texts.csvMixing[k];
    names.open = texts.csvOpen;
    names.mixingEntropy = texts.csvMixingEntropy;
    const csv_format_t format = CsvFormatOf(Language());
    names.separator = format.separator;
    names.decimal = format.decimal;
    names.notKept = texts.samplesNotKept;
    return names;
}

std::string CsvFileName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "gas-%Y%m%d-%H%M%S.csv", &local);
    return name;
}

void ExportSamples(lesson_t* lesson, int pass) {
    std::string name = CsvFileName(std::time(nullptr));
    const std::string stem = name.substr(0, name.rfind('.'));
    // A folder removed under the program cannot be told by its path any more.
    const std::string now = WorkingFolder();
    if (!now.empty()) lesson->folder = now;
    // Made a piece at a time: the samples of a long run are never all in memory.
    samples_csv_t csv{&lesson->samples, CsvNames()};
    const int error = kit::WriteNewFile(
        stem, ".csv", [&csv](std::string* piece) { return NextCsvPiece(&csv, piece); }, lesson->exported,
        &name);
    if (error) {
        const texts_t& texts = Texts();
        char text[1024];
        if (error == ENOENT && WorkingFolderGone()) {
            // Nothing can be made in a removed folder, whatever is made at its path later.
            // Appended, not `" " + std::string`: GCC 12 at -O3 sees a false overlap in that (-Wrestrict).
            std::string folder;
            if (!lesson->folder.empty()) folder.append(" ").append(lesson->folder);
            std::snprintf(text, sizeof text, texts.exportFolderGone, folder.c_str(), std::strerror(error));
        } else {
            // The file gets its name only once it is whole: a write that failed has none.
            char folder[600];
            if (lesson->folder.empty())
                std::snprintf(folder, sizeof folder, "%s", texts.exportWorkingFolder);
            else
                std::snprintf(folder, sizeof folder, texts.exportFolder, lesson->folder.c_str());
            std::snprintf(text, sizeof text, texts.exportFailed, folder, std::strerror(error));
        }
        txMessageBox(text, "gas");
        return;
    }
    lesson->exported.insert(name);
    char note[1024];
    std::snprintf(note, sizeof note, Texts().exported, static_cast<std::size_t>(SampleCount(lesson->samples)),
                  InFolder(lesson->folder, name).c_str());
    lesson->note = note;
    const std::string notKept = NotKeptText(lesson->samples, Texts().samplesNotKept);
    if (!notKept.empty()) lesson->note.append(". ").append(notKept);
    lesson->noteUntil = pass + kNotePasses;
}

void ShareWhatWasDone(lesson_t* lesson, int pass) {
    std::vector<kit::played_item> done;
    if (!kit::InputSoFar(&done)) return;  // the page keeps its own, and shares it with its button
    const std::string script = WriteScript(done);
    // Standard output is the program's console on the canvas; the terminal is standard error's.
    std::fprintf(stderr, "%s\n  gas --script '%s'\n  gas.html#script=%s\n", Texts().sharedHeading,
                 script.c_str(), ScriptInLink(script).c_str());
    std::fflush(stderr);
    lesson->note = Texts().sharedNote;
    lesson->noteUntil = pass + kNotePasses;
}
