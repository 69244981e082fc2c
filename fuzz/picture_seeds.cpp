// Writes the picture fuzzer's seeds into a folder: sound and spoiled bitmaps
// of every kind the tests know.
//
//   picture_seeds FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "bitmap_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_seeds FOLDER\n");
        return 2;
    }
    int n = 0;
    for (const bitmap_files::case_t& c : bitmap_files::Cases()) {
        if (c.bytes.size() > 4096) continue;  // the fuzzer's own mutations stay small
        const std::string path = std::string(argv[1]) + "/seed_" + std::to_string(n++) + ".bmp";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.bytes.data()),
                  static_cast<std::streamsize>(c.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "picture_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("%d seeds\n", n);
    return 0;
}
