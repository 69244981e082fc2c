#include "app/pictures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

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

// The folder of the running executable, where the system tells it (empty
// elsewhere, as in a browser).
std::string ProgramFolder() {
    char exe[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof exe)) return "";
    const std::string path(exe, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The folder above `folder`, for a data folder that begins with "../" (so
// that a message names /usr/share/..., not /usr/bin/../share/...).
std::string Joined(std::string folder, std::string relative) {
    while (relative.compare(0, 3, "../") == 0 && folder.rfind('/') != std::string::npos &&
           folder.rfind('/') > 0) {
        folder.erase(folder.rfind('/'));
        relative.erase(0, 3);
    }
    return folder + "/" + relative;
}

}  // namespace

std::string PicturePath(const char* name) {
    const std::string here = std::string("Pictures\\") + name;
    if (There(std::string("Pictures/") + name)) return here;
    const std::string folder = ProgramFolder();
    if (folder.empty()) return here;
    for (const std::string& place :
         {folder + "/Pictures/" + name, Joined(folder, GAS_DATA_FROM_BIN) + "/Pictures/" + name})
        if (There(place)) return place;
    return here;
}
