// The report of a failure, which every operation of the kit shares.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "kit/core/internal.h"

namespace kit {

void Fail(const char* operation, const char* why) {
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> hold(lock);
    std::string key = std::string(operation) + ": " + why;
    if (told.insert(key).second) std::fprintf(stderr, "gas: %s\n", key.c_str());
}

}  // namespace kit
