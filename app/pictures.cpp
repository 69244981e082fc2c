#include "app/pictures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

// The installed data folder as seen from the folder of the executable; the
// build passes it from its install layout.
#ifndef GAS_DATA_FROM_BIN
#define GAS_DATA_FROM_BIN "../share/gas"
#endif

namespace {

// Whether there is something at `path` for the picture reader to read or to
// refuse: only a name that leads nowhere sends the search on.
bool There(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// The folder of the running executable, where the system tells it (empty elsewhere, as in a browser).
std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::string PicturePath(const char* name) {
    const std::string here = std::string("Pictures\\") + name;
    if (There(std::string("Pictures/") + name)) return here;
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty()) return here;
    for (const std::filesystem::path& place :
         {folder / "Pictures" / name, (folder / GAS_DATA_FROM_BIN / "Pictures" / name).lexically_normal()})
        if (There(place.string())) return place.string();
    return here;
}
