// Expected texts in the tests: u8 literals stay UTF-8 whatever the
// execution character set of the test sources.
#pragma once

#include <string>

// A u8 literal as a std::string of its UTF-8 bytes.
inline std::string Utf8(const char8_t* s) {
    return reinterpret_cast<const char*>(s);
}
