// Files of a test run: a fresh folder of its own, and a file of given bytes in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace temp_files {

namespace fs = std::filesystem;

// A fresh, empty folder of this test run.
inline fs::path Folder(const std::string& name) {
    fs::path folder = fs::path(::testing::TempDir()) / ("gas_pictures_" + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Writes the bytes to folder/name; the file's path.
inline std::string Write(const fs::path& folder, const std::string& name,
                         const std::vector<unsigned char>& bytes) {
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path.string();
}

}  // namespace temp_files
