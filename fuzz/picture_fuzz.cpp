// The kit's picture reader on arbitrary bytes: each input is a file, read
// through the same path the program's pictures take. A picture that loads
// has sane sizes and every pixel of it is read.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/core/internal.h"

namespace {

// One file in memory, rewritten for every input: a regular file to the reader.
struct memory_file {
    int fd = memfd_create("picture.bmp", MFD_CLOEXEC);
    std::string path = "/proc/self/fd/" + std::to_string(fd);
};

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "picture_fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static memory_file file;
    Check(file.fd >= 0, "no memory file");
    Check(ftruncate(file.fd, 0) == 0, "the memory file cannot be emptied");
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = pwrite(file.fd, data + done, size - done, static_cast<off_t>(done));
        Check(n > 0, "the memory file cannot be written");
        done += static_cast<std::size_t>(n);
    }
    HDC picture = txLoadImage(file.path.c_str());
    if (!picture) return 0;
    Check(picture->width > 0 && picture->width <= 8192 && picture->height > 0 && picture->height <= 8192,
          "a picture of unreasonable size");
    Check(picture->stride == picture->width, "a stride other than the width");
    Check(picture->store.size() == static_cast<std::size_t>(picture->width) * picture->height,
          "a short store");
    Check(picture->pixels == picture->store.data(), "pixels outside the store");
    // Every pixel is read: the sanitizers see any that was never written.
    std::uint32_t all = 0;
    for (std::uint32_t px : picture->store) all ^= px;
    volatile std::uint32_t keep = all;
    (void)keep;
    Check(txDeleteDC(picture), "a picture that cannot be released");
    kit::ForgetReleasedPictures();
    return 0;
}
