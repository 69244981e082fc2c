// Expected texts in the tests: u8 literals stay UTF-8 whatever the
// execution character set of the test sources.
#pragma once

#include <string>

// A u8 literal as a std::string of its UTF-8 bytes.
inline std::string Utf8(const char8_t* s) {
    return reinterpret_cast<const char*>(s);
}

// The characters of a UTF-8 text: its bytes that do not continue a sequence.
inline std::size_t Characters(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
