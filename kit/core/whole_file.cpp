// Files written whole or not at all; see whole_file.h.
//
// The order of a safe write: a temporary file beside the target (made only if
// no file has its name), the bytes, fsync, close, and only when all of them
// worked, the rename onto the target, then an fsync of the folder so that the
// new name lasts too. Any failure removes the temporary file. A new file takes
// its name with link(), which fails where the name exists, so two writers
// never take the same name and nothing is looked at before it is written.
#include "kit/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "kit/core/backend.h"  // Required for: BackendFlushFile, BackendFlushFolder

namespace {

// The most names WriteNewFile tries: far more than a person makes in a second.
constexpr int kMostNames = 1000;
// The temporary file's name keeps at most this much of the target's, so that
// it stays within the file system's limit on a name.
constexpr std::size_t kKeptNameBytes = 100;

// The folder of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes all of `bytes` to `fd`: 0, or the errno.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes every piece of `bytes` to `fd`: 0, or the errno of the write or of the source.
int WriteAll(int fd, const kit::byte_source& bytes) {
    std::string piece;
    while (true) {
        piece.clear();
        if (const int error = bytes(&piece)) return error;
        if (piece.empty()) return 0;
        if (const int error = WriteAll(fd, piece)) return error;
    }
}

// Bytes given whole, as a source of one piece.
kit::byte_source Whole(std::string_view bytes) {
    return [bytes, given = false](std::string* piece) mutable {
        if (!given) piece->assign(bytes);
        given = true;
        return 0;
    };
}

// Writes `bytes` into a new temporary file in the folder of `path`, flushed
// and closed, with the permissions `mode` where `keepMode` (else those a new
// file gets). 0 with its name in `temp`, or the errno, with nothing left behind.
int WriteTemporary(const std::string& path, const kit::byte_source& bytes, bool keepMode, mode_t mode,
                   std::string* temp) {
    static std::atomic<unsigned> made{0};
    const std::string folder = FolderOf(path);
    const std::string name = path.substr(path.rfind('/') + 1).substr(0, kKeptNameBytes);
    int fd = -1;
    for (int attempt = 0; fd < 0; attempt++) {
        *temp =
            folder + "/." + name + "." + std::to_string(getpid()) + "-" + std::to_string(made++) + ".part";
        fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) return errno;
    }
    if (keepMode) (void)fchmod(fd, mode);  // a file that keeps other permissions is still a whole file
    int error = WriteAll(fd, bytes);
    if (!error) error = kit::BackendFlushFile(fd);
    if (close(fd) != 0 && !error) error = errno;
    if (error) unlink(temp->c_str());
    return error;
}

// Writes into what is there, as it is: a device or a pipe, which a rename
// would replace with a file.
int WriteInPlace(const std::string& path, const kit::byte_source& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return errno;
    int error = WriteAll(fd, bytes);
    if (close(fd) != 0 && !error) error = errno;
    return error;
}

// Gives the complete temporary file the name `name`, unless a file has it
// already (EEXIST): 0, or the errno. The temporary file is gone when it worked.
int Claim(const std::string& temp, const std::string& name) {
    if (link(temp.c_str(), name.c_str()) == 0) {
        unlink(temp.c_str());
        return 0;
    }
    const int error = errno;
    if (error != EPERM && error != EMLINK && error != ENOSYS && error != EOPNOTSUPP && error != ENOTSUP)
        return error;
    // A file system without hard links (FAT, the page's memory): the name is
    // taken by a file made only where none is, which the whole file then replaces.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return errno;
    close(fd);
    if (rename(temp.c_str(), name.c_str()) != 0) {
        const int failed = errno;
        unlink(name.c_str());
        return failed;
    }
    return 0;
}

}  // namespace

namespace kit {

int WriteWholeFile(const std::string& path, std::string_view bytes, write_fault* fault) {
    return WriteWholeFile(path, Whole(bytes), fault);
}

int WriteWholeFile(const std::string& path, const byte_source& bytes, write_fault* fault) {
    write_fault where{path, false};
    // The errno, and where it was asked for, the file that failed.
    const auto failed = [&](int error) {
        if (error && fault) *fault = where;
        return error;
    };
    if (path.empty()) return failed(ENOENT);
    std::string target = path;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // The link stays; the file it names is replaced. One that names
        // nothing that can be found (a pipe through /dev/stdout) is written through.
        char* real = realpath(path.c_str(), nullptr);
        if (!real) return failed(WriteInPlace(path, bytes));
        target = real;
        std::free(real);
        where.path = target;
    }
    bool exists = lstat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return failed(errno);
    if (exists && !S_ISREG(info.st_mode)) return failed(WriteInPlace(target, bytes));

    std::string temp;
    int error = WriteTemporary(target, bytes, exists, exists ? info.st_mode & 07777 : 0, &temp);
    if (error) {
        where = {temp, true};
        return failed(error);
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        unlink(temp.c_str());
        return failed(error);
    }
    kit::BackendFlushFolder(FolderOf(target));
    return 0;
}

int WriteNewFile(const std::string& stem, const std::string& ending, std::string_view bytes,
                 const std::set<std::string>& avoid, std::string* chosen) {
    return WriteNewFile(stem, ending, Whole(bytes), avoid, chosen);
}

int WriteNewFile(const std::string& stem, const std::string& ending, const byte_source& bytes,
                 const std::set<std::string>& avoid, std::string* chosen) {
    std::string temp;
    int error = WriteTemporary(stem + ending, bytes, false, 0, &temp);
    if (error) return error;
    for (int n = 1; n <= kMostNames; n++) {
        const std::string name = n == 1 ? stem + ending : stem + "-" + std::to_string(n) + ending;
        if (avoid.count(name)) continue;
        error = Claim(temp, name);
        if (error == EEXIST) continue;
        if (error) break;
        *chosen = name;
        kit::BackendFlushFolder(FolderOf(name));
        return 0;
    }
    unlink(temp.c_str());
    return error ? error : EEXIST;
}

}  // namespace kit
