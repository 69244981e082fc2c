// Files on the desktop's disks: flushed by fsync, the file and its folder.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "kit/core/backend.h"

namespace kit {

int BackendFlushFile(int fd) {
    if (fsync(fd) == 0) return 0;
    const int error = errno;
    // A file system that cannot flush keeps nothing on a disk to lose.
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP ? 0 : error;
}

void BackendFlushFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

}  // namespace kit
