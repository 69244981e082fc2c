#include "app/command_line.h"

#include <cstring>

option_refusal RefusedOption(char** argv, const option* options, int result) {
    // A long option is always the whole word before optind; a short one is
    // named by optopt (it may sit inside a cluster such as -xV).
    const char* word = optind > 0 ? argv[optind - 1] : nullptr;
    if (!word || std::strncmp(word, "--", 2) != 0) {
        std::string option = "-";
        option += static_cast<char>(optopt);
        return {result == ':' ? option_refusal::needs_value : option_refusal::unknown, option, ""};
    }
    const char* equals = std::strchr(word, '=');
    const std::string written(word, equals ? static_cast<std::size_t>(equals - word) : std::strlen(word));
    const std::string name = written.substr(2);
    if (result == ':') return {option_refusal::needs_value, written, ""};
    const option* exact = nullptr;
    std::string matches;
    int count = 0;
    for (const option* o = options; o->name; o++) {
        if (name == o->name) exact = o;
        if (std::strncmp(o->name, name.c_str(), name.size()) != 0) continue;
        matches += (count++ ? ", --" : "--") + std::string(o->name);
    }
    if (exact) count = 1;
    if (count == 0 || name.empty()) return {option_refusal::unknown, written, ""};
    if (count > 1) return {option_refusal::ambiguous, written, matches};
    // One option it names, which getopt_long refused all the same: a value it does not take.
    return {option_refusal::takes_no_value, written, ""};
}

number_reading ReadPlainNumber(const std::string& text, long long most, long long* value) {
    if (text.empty()) return number_reading::not_digits;
    for (char c : text)
        if (c < '0' || c > '9') return number_reading::not_digits;
    long long v = 0;
    for (char c : text) {
        v = v * 10 + (c - '0');
        if (v > most) return number_reading::too_large;
    }
    *value = v;
    return number_reading::read;
}
