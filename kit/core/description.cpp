// The program's description of what it shows (kit/description.h): kept here
// for whichever backend shows it. The program thread's alone.
#include "kit/description.h"

namespace {

std::string latest;
long long given = 0;

}  // namespace

namespace kit {

void Describe(const std::string& json) {
    latest = json;
    given++;
}

const std::string& Description() {
    return latest;
}

long long Descriptions() {
    return given;
}

}  // namespace kit
