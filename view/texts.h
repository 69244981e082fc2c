// The program's texts in each of its languages: one table per language, the
// Russian one as the program has always spoken, the English one of the same
// meaning, short enough for the same boxes. Texts are UTF-8, as the kit draws them.
#pragma once

#include <string>

// The languages the program speaks.
enum class language_t { english, russian };

// The language of every text from now on; Russian until told otherwise.
language_t Language();
void SetLanguage(language_t language);

// A language by its code, "en" or "ru"; false for anything else.
bool ReadLanguage(const std::string& code, language_t* language);

// The language the environment asks for, given the values of LC_ALL,
// LC_MESSAGES and LANG (null where unset): the first that is set and not
// empty decides; Russian for one that begins with "ru", English otherwise.
language_t LanguageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);

// How the spreadsheets of a language read a CSV file: the mark between cells
// and the decimal mark. Where the decimal mark is a comma (Russian), cells
// are separated by ';', as those spreadsheets expect; English keeps ',' and '.'.
struct csv_format_t {
    char separator;
    char decimal;
};
csv_format_t CsvFormatOf(language_t language);

// Columns of a compartment in the CSV file.
constexpr int kCsvColumns = 12;

// Every text of one language.
struct texts_t {
    // The information table: the corner, the rows' and the columns' heads.
    const char* tableCorner;
    const char* tableUpper;
    const char* tableLower;
    const char* tableTotal;
    const char* tableCount;
    const char* tableTemperature;
    const char* tablePressure;

    // Above the vessel and around the graph.
    const char* title;
    const char* subtitle;
    const char* graphUpper;
    const char* graphLower;
    const char* legendTemperature;
    const char* legendPressure;
    const char* graphTime;

    // The help, 23 lines of at most 79 characters: with the line feed that
    // puts adds, it fills the console's 25 rows.
    const char* help;

    // The error box: its text around the reason, its caption, the two reasons.
    const char* errorFormat;
    const char* errorCaption;
    const char* noBackground;
    const char* noBalloon;

    // Why a picture could not be used, in the order of the kit's reasons after "none":
    // missing, a loop of links, not a file, unreadable, too large, not a bitmap,
    // of a kind not read, cut off, no memory.
    const char* pictureFailures[9];

    // F5: the note of a written file ("%zu" samples, "%s" the path) and of the
    // samples that no longer fitted ("%lld"); the box of a write that failed
    // in a folder ("%s" the folder's words, "%s" the system's reason), the
    // folder's words with its path ("%s") or without it; the box of a working
    // folder removed under the program ("%s" its path with a blank before it, or
    // nothing; "%s" the reason).
    const char* exported;
    const char* exportDropped;
    const char* exportFailed;
    const char* exportFolder;
    const char* exportWorkingFolder;
    const char* exportFolderGone;

    // The pause mark and the keys that go on.
    const char* paused;
    const char* pausedKeys;

    // The analysis.
    const char* overlayHeading[2];  // "%d": the number of balls in the upper, the lower compartment
    const char* overlayEnergy;      // "%s": the mean energy
    const char* overlayPressure;    // "%s", "%s": measured and ideal
    const char* overlayRatio;       // "%s", "%s": the ratio and the area the discs cover
    const char* overlayPartition;   // "%s" three times: energy, work of the gas, work of the keys
    const char* overlayAxis;
    const char* overlayBars;
    const char* overlayLaw;
    const char* overlayLedgerTitle;
    const char* overlayLedger[6];  // start, heat, work, added, removed, now
    const char* overlayExplanation;

    // The CSV file's header: the frame, the two compartments, their columns.
    const char* csvFrame;
    const char* csvSide[2];
    const char* csvColumns[kCsvColumns];

    // The window program's command line.
    const char* usage;
    const char* unknownOption;    // "%s": the option
    const char* unexpected;       // "%s": the extra word
    const char* badWindowSize;    // "%s": the size; "%d", "%d": the smallest and the largest side
    const char* unknownLanguage;  // "%s": the language

    // Command lines
    // --help after the usage line ("%d", "%d": the smallest and the largest
    // side of a window); the refusals of an option, each "%s" the option as
    // written: one that needs a value, one given a value it does not take, the
    // start of several options ("%s" those it may be), one given twice; a
    // script that does not parse ("%s" the reason).
    const char* helpOptions;
    const char* missingValue;
    const char* takesNoValue;
    const char* ambiguousOption;
    const char* repeatedOption;
    const char* badScript;
};

// The texts of the language in use.
const texts_t& Texts();
// The texts of one language.
const texts_t& TextsOf(language_t language);
