#include "app/classroom.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/help.h"
#include "kit/tx.h"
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

// The working folder, or "." when it cannot be told.
std::string WorkingFolder() {
    std::string folder(4096, '\0');
    if (!getcwd(folder.data(), folder.size())) return ".";
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

}  // namespace

bool ClassroomKeys(classroom_t* classroom, int pass) {
    if (Pressed('P')) classroom->paused = !classroom->paused;
    // Read in every pass, so that a press while running does not step later.
    const bool step = Pressed(VK_OEM_PERIOD);
    if (Pressed(VK_F2)) classroom->overlay = !classroom->overlay;
    if (Pressed(VK_F5)) ExportSamples(classroom, pass);
    return !classroom->paused || step;
}

void ForgetSimulationKeys() {
    static const int keys[] = {VK_UP,   VK_DOWN,   VK_LEFT,   VK_RIGHT, 'O', 'L', VK_CONTROL, VK_SPACE, VK_PRIOR,
                               VK_NEXT, VK_HOME,   VK_END,    VK_INSERT, VK_DELETE, 'Z', 'H', 'C'};
    for (int key : keys) GetAsyncKeyState(key);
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
    ForgetSimulationKeys();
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

bool WriteTextFile(const std::string& path, const std::string& text, std::string* why) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *why = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int error = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        *why = std::strerror(error ? error : EIO);
        std::remove(path.c_str());
    }
    return ok;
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
    const std::string name = CsvFileName(std::time(nullptr));
    const std::string folder = WorkingFolder();
    std::string why;
    if (!WriteTextFile(name, SamplesCsv(classroom->samples, CsvNames()), &why)) {
        const std::string text = "Не удалось записать отсчёты в файл " + name + " в папке " +
                                 Cp1251FromUtf8(folder) + " (" + why +
                                 "). Отсчёты не потеряны: программа хранит их, и F5 попробует снова.";
        txMessageBox(text.c_str(), "gas");
        return;
    }
    char counted[160];
    std::snprintf(counted, sizeof counted, "Отсчёты (%zu) записаны в файл ",
                  classroom->samples.samples.size());
    classroom->note = counted + name + " в папке " + Cp1251FromUtf8(folder);
    if (classroom->samples.dropped > 0) {
        std::snprintf(counted, sizeof counted, "; ещё %lld отсчётов не поместились в память",
                      classroom->samples.dropped);
        classroom->note += counted;
    }
    classroom->noteUntil = pass + kNotePasses;
}
