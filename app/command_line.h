// The programs' command lines are read by the C library's getopt_long, with
// its own messages off (opterr = 0) and an option string that begins with
// "+:", so that reading stops at the first word that is not an option and a
// missing value is told apart from an unknown option. These helpers say what
// getopt_long refused, for a message in the program's own words.
#pragma once

#include <getopt.h>

#include <string>

// The project's version, which the build passes from CMakeLists.txt's project().
#ifndef GAS_VERSION
#define GAS_VERSION "(a build without a version)"
#endif

struct option_refusal {
    enum kind_t {
        unknown,         // no such option
        ambiguous,       // the start of more than one long option
        takes_no_value,  // --help=x
        needs_value,     // --lang at the end
    } kind;
    std::string option;   // as it was written, without a value given after '='
    std::string matches;  // for an ambiguous one, the options it may be: "--frames, --format"
};

// What getopt_long's '?' or ':' just returned refers to; `options` is the
// table it was given, ended by a row of zeros.
option_refusal RefusedOption(char** argv, const option* options, int result);

// A whole number of plain digits, without a sign, a blank or any other mark.
enum class number_reading { read, not_digits, too_large };
// Reads one at most `most` (below 10^18) into `value`.
number_reading ReadPlainNumber(const std::string& text, long long most, long long* value);
