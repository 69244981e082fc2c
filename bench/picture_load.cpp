// How long the kit takes to read the program's two pictures, and how much
// memory one read needs at its peak.
//
//   build/bench/picture_load                  times both pictures (median of 30 reads)
//   build/bench/picture_load --peak FILE      one read of FILE in this process: the
//                                             growth of its peak resident memory
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/core/internal.h"

namespace {

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Peak(const char* path) {
    const long before = PeakKiB();
    HDC picture = txLoadImage(path);
    if (!picture) {
        std::fprintf(stderr, "picture_load: %s did not load\n", path);
        return 1;
    }
    const long after = PeakKiB();
    const long pixelsKiB = static_cast<long>(picture->store.size() * 4 / 1024);
    std::printf("%-40s %5d x %-5d  pixels %7ld KiB  peak growth %7ld KiB\n", path, picture->width,
                picture->height, pixelsKiB, after - before);
    txDeleteDC(picture);
    return 0;
}

int Time(const char* path) {
    std::vector<double> ms;
    for (int i = 0; i < 30; i++) {
        const auto start = std::chrono::steady_clock::now();
        HDC picture = txLoadImage(path);
        const auto end = std::chrono::steady_clock::now();
        if (!picture) {
            std::fprintf(stderr, "picture_load: %s did not load\n", path);
            return 1;
        }
        txDeleteDC(picture);
        kit::ForgetReleasedPictures();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s median %7.2f ms  min %7.2f ms  max %7.2f ms\n", path, ms[ms.size() / 2], ms.front(),
                ms.back());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) return Peak(argv[2]);
    int status = 0;
    for (const char* path : {GAS_BUILD_DIR "/Pictures/background.bmp", GAS_BUILD_DIR "/Pictures/r.bmp"})
        status |= Time(path);
    return status;
}
