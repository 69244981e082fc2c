// Files written whole or not at all. A file is written into a temporary file
// in the same folder, flushed to the disk and closed, and only then given its
// name, so a write that fails (a full disk, a read-only folder, a folder that
// is gone) leaves the file that was there, or none, and never a part of one or
// the temporary file. Every writer of the program and of its tools uses it; it
// needs nothing of the kit's canvas, and includes nothing of the program.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace kit {

// Where a write that failed stopped: the file whose making, writing or
// renaming failed. That is the temporary file beside the target when it could
// not be made or written there (a folder that takes no new files, such as
// /proc, fails so although the target itself could be written).
struct write_fault {
    std::string path;
    bool temporary = false;  // whether `path` is the temporary file, not the target
};

// The bytes of a file made a piece at a time, so that a long file is written
// without all of it in memory: each call appends the next piece to `piece`
// (empty when it is called) and gives 0, with nothing appended once the bytes
// are whole; or an errno, which fails the write as the system's would.
using byte_source = std::function<int(std::string* piece)>;

// Writes `bytes` as the whole file `path`: 0, or the errno of what failed,
// and, where `fault` is given, which file failed. A file that is there is
// replaced (its permissions kept); a symbolic link is followed and the file it
// names replaced; a path that names something other than a regular file (a
// device such as /dev/stdout, a pipe) is written in place.
int WriteWholeFile(const std::string& path, std::string_view bytes, write_fault* fault = nullptr);
int WriteWholeFile(const std::string& path, const byte_source& bytes, write_fault* fault = nullptr);

// Writes `bytes` whole as a new file, never over a file that is there: named
// `stem` + `ending`, or, where a file or `avoid` has that name already,
// stem-2 + ending, stem-3 + ending, and so on. 0 with the name given in
// `chosen`, or the errno of what failed (EEXIST when no name was free).
int WriteNewFile(const std::string& stem, const std::string& ending, std::string_view bytes,
                 const std::set<std::string>& avoid, std::string* chosen);
int WriteNewFile(const std::string& stem, const std::string& ending, const byte_source& bytes,
                 const std::set<std::string>& avoid, std::string* chosen);

}  // namespace kit
