// The program's texts in each of its languages: one table per language, the
// Russian one as the program has always spoken, the English one of the same
// meaning, short enough for the same boxes. Texts are UTF-8, as the kit draws them.
#pragma once

#include <string>

// Marks a text of the program for the catalogues: it stands in the code as
// its English words, which are its id in every catalogue (po/*.po).
#define N_(text) text
// The same, for a text whose words need a context of their own in the
// catalogues: its id is the context and the text joined by a byte 4, as
// gettext joins them; without a translation it is the text.
#define NC_(context, text) context "\004" text

// A language of the program: an index into its languages, 0 being English,
// the texts as the code writes them; the others are the catalogues' (po/LINGUAS).
using language_t = int;
constexpr language_t kEnglish = 0;

// How many languages the program has, English included.
int LanguageCount();
// A language's code ("en", "ru", ...) and its name in itself ("English", "Русский", ...).
const char* LanguageCode(language_t language);
const char* LanguageName(language_t language);

// The language of every text from now on; until told otherwise, Russian
// (the program's first language), where the program has it.
language_t Language();
void SetLanguage(language_t language);

// A language by its code, "en" or one of the catalogues'; false for one the program does not have.
bool ReadLanguage(const std::string& code, language_t* language);

// The language the environment asks for, given the values of LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG (null where unset), as gettext reads them:
// LANGUAGE is a list of languages separated by ':' ("de:en"), the others one
// locale each ("ru_RU.UTF-8"); the first that names a language the program
// has decides (LANGUAGE only where the locale is not "C" or "POSIX" alone);
// English when none does.
language_t LanguageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                   const char* lang);

// The languages' codes, between separators: "en|ru|de|es".
std::string LanguageList(const char* separator);

// A text of the program in the language in use: its translation in the
// language's catalogue, or the English text itself where it has none.
const char* Translate(const char* english);
const char* TranslateIn(language_t language, const char* english);

// How the spreadsheets of a language read a CSV file: the mark between cells
// and the decimal mark. Where the decimal mark is a comma (Russian), cells
// are separated by ';', as those spreadsheets expect; English keeps ',' and '.'.
struct csv_format_t {
    char separator;
    char decimal;
};
csv_format_t CsvFormatOf(language_t language);

// A number for the words of the instruments and the readout: about three
// significant digits (whole from 100 up), a dash where it is undefined.
std::string ThreeDigits(double v);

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

    // The help's first line; the keys' lines come from the controls.
    const char* helpTitle;

    // The error box: its text around the reason, its caption, the two reasons.
    const char* errorFormat;
    const char* errorCaption;
    const char* noBackground;
    const char* noBalloon;

    // Why a picture could not be used, in the order of the kit's reasons after "none":
    // missing, a loop of links, not a file, unreadable, too large, not a bitmap,
    // of a kind not read, cut off, no memory (no size is pictureNoSize, below).
    const char* pictureFailures[9];

    // F5: the note of a written file ("%zu" samples, "%s" the path); the box of a write that failed
    // in a folder ("%s" the folder's words, "%s" the system's reason), the
    // folder's words with its path ("%s") or without it; the box of a working
    // folder removed under the program ("%s" its path with a blank before it, or
    // nothing; "%s" the reason).
    const char* exported;
    const char* exportFailed;
    const char* exportFolder;
    const char* exportWorkingFolder;
    const char* exportFolderGone;
    // Shift+F5: the line on standard error before the script of what was done;
    // the note that says where it is.
    const char* sharedHeading;
    const char* sharedNote;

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
    // The analysis drawn large: per compartment its heading ("%d" balls), the
    // mean energy, the measured and the ideal pressure, their ratio and the
    // gas's energy ("%s" each); the partition's energy ("%s").
    const char* overlayLargeHeading[2];
    const char* overlayLargeEnergy;
    const char* overlayLargePressure;
    const char* overlayLargeIdeal;
    const char* overlayLargeRatio;
    const char* overlayLargeNow;
    const char* overlayLargePartition;

    // The page's readout, read by screen readers: per compartment its words
    // ("%s" the balls, the mean energy, the pressure on the partition as a
    // force per pixel of its length, the area), the pause.
    const char* readoutPart[2];
    const char* readoutPaused;

    // The lab's instruments: the compartments' names, then their readings
    // ("%s" each: the area; the force per pixel; <E> and the kelvin; a bath's
    // kelvin; the walls' and the partition's hits per second); the clock
    // ("%s" seconds), the lock, the weight ("%d" steps, "%s" its force per pixel).
    const char* instrumentsSide[2];
    const char* instrumentsArea;
    const char* instrumentsPressure;
    const char* instrumentsTemperature;
    const char* instrumentsBath;
    const char* instrumentsRates;
    const char* instrumentsClock;
    const char* instrumentsLocked;
    const char* instrumentsOpen;
    const char* instrumentsWeight;

    // The P–V diagram: each compartment's title, the axes, the isotherm, the
    // work the gas did along the path ("%s"), the newest point.
    const char* pvTitle[2];
    const char* pvAreaAxis;
    const char* pvPressureAxis;
    const char* pvIsotherm;
    const char* pvWork;
    const char* pvNow;

    // The analysis with the lab: the speeds' axis, the law for the
    // compartment's own masses, the ledger's line of the bath, and the
    // partition's energy with the weight's work ("%s" four times).
    const char* overlaySpeedAxis;
    const char* overlaySpeedLaw;
    const char* overlayShortAxis;  // the energies' axis in half the room
    const char* overlayBarsShort;  // the legend in half the room
    const char* overlayLawShort;
    const char* overlayLedgerThrough;  // the ledger's line of what came through the opening
    // The mixing, once the partition was opened: per half its balls by origin
    // ("%s" from above, "%s" from below), the entropy ("%s"), the mean energies ("%s" each).
    const char* mixingCounts[2];
    const char* mixingEntropy;
    const char* mixingEnergies;
    const char* overlayLedgerBath;
    const char* overlayPartitionLab;

    // The CSV's columns of the lab: per compartment, then the partition's name and its columns.
    const char* csvLab[5];
    const char* csvPartition;
    const char* csvLabPartition[3];
    const char* csvMixing[2];  // per half: balls from above, balls from below
    const char* csvOpen;
    const char* csvMixingEntropy;

    // The CSV file's header: the frame, the two compartments, their columns.
    const char* csvFrame;
    const char* csvSide[2];
    const char* csvColumns[kCsvColumns];

    // The window program's command line.
    const char* usage;            // "%s": the languages' codes
    const char* unknownOption;    // "%s": the option
    const char* unexpected;       // "%s": the extra word
    const char* badWindowSize;    // "%s": the size; "%d", "%d": the smallest and the largest side
    const char* unknownLanguage;  // "%s": the language; "%s": the languages there are

    // Nothing silently wrong
    // The samples a run could not keep ("%d" the frame of the last one kept,
    // "%lld" how many, "%s" the system's reason): after F5's note, as the CSV
    // file's last line, on the recorder's standard error.
    const char* samplesNotKept;
    // The line below a picture's box: "%s" the file, "%s" why it cannot be
    // used, and that the program goes on without it.
    const char* pictureGoesOn;
    // Why a picture cannot be used when its header gives it no width or no height.
    const char* pictureNoSize;

    // Command lines
    // --help after the usage line ("%d", "%d": the smallest and the largest
    // side of a window; "%s": the languages' codes); the refusals of an option, each "%s" the option as
    // written: one that needs a value, one given a value it does not take, the
    // start of several options ("%s" those it may be), one given twice; a
    // script that does not parse ("%s" the reason).
    const char* helpOptions;
    const char* missingValue;
    const char* takesNoValue;
    const char* ambiguousOption;
    const char* repeatedOption;
    const char* badScript;
    const char* unknownColours;  // "%s": the colours asked for
};

// The texts of the language in use.
const texts_t& Texts();
// The texts of one language.
const texts_t& TextsOf(language_t language);
