#include "app/classroom.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/help.h"
#include "kit/tx.h"
#include "kit/whole_file.h"
#include "view/captions.h"
#include "view/graph.h"
#include "view/information.h"
#include "view/overlay.h"
#include "view/scene.h"
#include "view/texts.h"

namespace {

// A press since the last query: a key held over many frames acts once.
bool Pressed(int virtualKey) {
    return (GetAsyncKeyState(virtualKey) & 1) != 0;
}

// The keys the simulation reads.
constexpr int kSimulationKeys[] = {VK_UP,      VK_DOWN,   VK_LEFT,  VK_RIGHT, 'O',     'L',
                                   VK_CONTROL, VK_SPACE,  VK_PRIOR, VK_NEXT,  VK_HOME, VK_END,
                                   VK_INSERT,  VK_DELETE, 'Z',      'H',      'C'};

// A path in the working folder, for the screen.
std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return Cp1251FromUtf8(name);
    return Cp1251FromUtf8(folder == "/" ? folder + name : folder + "/" + name);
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

bool ClassroomKeys(classroom_t* classroom, int pass) {
    if (Pressed('P')) {
        classroom->paused = !classroom->paused;
        // What was pressed before the pause waits for the simulation.
        classroom->keptPresses.clear();
        if (classroom->paused)
            for (int key : kSimulationKeys)
                if (txKeyPressWaiting(key)) classroom->keptPresses.push_back(key);
    }
    // Read in every pass, so that a press while running does not step later.
    const bool step = Pressed(VK_OEM_PERIOD);
    if (Pressed(VK_F2)) classroom->overlay = !classroom->overlay;
    if (Pressed(VK_F5)) ExportSamples(classroom, pass);
    const bool advance = !classroom->paused || step;
    if (!advance) ForgetSimulationKeys(classroom);
    return advance;
}

void ForgetSimulationKeys(classroom_t* classroom) {
    std::vector<int>& kept = classroom->keptPresses;
    for (int key : kSimulationKeys) {
        const auto at = std::find(kept.begin(), kept.end(), key);
        if (at != kept.end()) {
            if (txKeyPressWaiting(key)) continue;
            // A step took the press from before the pause: later ones are the pause's own.
            kept.erase(at);
        }
        GetAsyncKeyState(key);
    }
}

void DrawClassroom(const classroom_t& classroom, const ball_t* balls, int count, partition_t partition,
                   int pass) {
    if (classroom.overlay)
        DrawOverlay(balls, count, partition, classroom.samples, classroom.work, classroom.energy);
    if (classroom.paused) DrawPauseMark();
    if (!classroom.note.empty() && pass < classroom.noteUntil) DrawNote(classroom.note.c_str());
}

void ShowPausedFrame(const classroom_t& classroom, const ball_t* balls, int count, partition_t partition,
                     const double* stats, const double (*history)[4], const pictures_t& pictures, double heat,
                     int pass) {
    // The balls stand where the last frame drew them, and are drawn in the same order.
    for (int i = 0; i < count; i++)
        if (!GetAsyncKeyState(VK_SPACE)) DrawBall(balls[i]);
    DrawPartition(partition);
    DrawCaptions();
    DrawAreas();
    DrawInformation(stats, history);
    DrawGraph(history);
    DrawClassroom(classroom, balls, count, partition, pass);
    txSleep(1);
    if (!GetAsyncKeyState('Z')) DrawBackground(pictures, heat);
    Help();
}

csv_names_t CsvNames() {
    const texts_t& texts = Texts();
    static_assert(kCsvColumns == kCsvSideColumns, "a name for every column");
    csv_names_t names;
    names.frame = Utf8FromCp1251(texts.csvFrame);
    for (int side = 0; side < 2; side++) names.side[side] = Utf8FromCp1251(texts.csvSide[side]);
    for (int k = 0; k < kCsvColumns; k++) names.columns[k] = Utf8FromCp1251(texts.csvColumns[k]);
    return names;
}

std::string CsvFileName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "gas-%Y%m%d-%H%M%S.csv", &local);
    return name;
}

std::string Cp1251FromUtf8(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = utf8[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            i++;
            continue;
        }
        // A two-byte sequence may be Cyrillic; anything longer or broken is one '?'.
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        for (size_t k = 1; k < length; k++)
            if (i + k >= utf8.size() || (utf8[i + k] & 0xC0) != 0x80) length = 1;
        unsigned code = 0;
        if (length == 2) code = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
        if (code >= 0x410 && code <= 0x44F)
            out += static_cast<char>(0xC0 + (code - 0x410));
        else if (code == 0x401)
            out += static_cast<char>(0xA8);  // Ё
        else if (code == 0x451)
            out += static_cast<char>(0xB8);  // ё
        else
            out += '?';
        i += length;
    }
    return out;
}

void ExportSamples(classroom_t* classroom, int pass) {
    std::string name = CsvFileName(std::time(nullptr));
    const std::string stem = name.substr(0, name.rfind('.'));
    // A folder removed under the program cannot be told by its path any more.
    const std::string now = WorkingFolder();
    if (!now.empty()) classroom->folder = now;
    const int error = kit::WriteNewFile(stem, ".csv", SamplesCsv(classroom->samples, CsvNames()),
                                        classroom->exported, &name);
    if (error) {
        const texts_t& texts = Texts();
        char text[1024];
        if (error == ENOENT && WorkingFolderGone()) {
            // Nothing can be made in a removed folder, whatever is made at its path later.
            // Appended, not `" " + std::string`: GCC 12 at -O3 sees a false overlap in that (-Wrestrict).
            std::string folder;
            if (!classroom->folder.empty()) folder.append(" ").append(Cp1251FromUtf8(classroom->folder));
            std::snprintf(text, sizeof text, texts.exportFolderGone, folder.c_str(), std::strerror(error));
        } else {
            // The file gets its name only once it is whole: a write that failed has none.
            char folder[600];
            if (classroom->folder.empty())
                std::snprintf(folder, sizeof folder, "%s", texts.exportWorkingFolder);
            else
                std::snprintf(folder, sizeof folder, texts.exportFolder,
                              Cp1251FromUtf8(classroom->folder).c_str());
            std::snprintf(text, sizeof text, texts.exportFailed, folder, std::strerror(error));
        }
        txMessageBox(text, "gas");
        return;
    }
    classroom->exported.insert(name);
    char note[1024];
    std::snprintf(note, sizeof note, Texts().exported, classroom->samples.samples.size(),
                  InFolder(classroom->folder, name).c_str());
    classroom->note = note;
    if (classroom->samples.dropped > 0) {
        std::snprintf(note, sizeof note, Texts().exportDropped, classroom->samples.dropped);
        classroom->note += note;
    }
    classroom->noteUntil = pass + kNotePasses;
}
