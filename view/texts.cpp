/*
 * Picks the language of the program's wording and hands out the texts in it. The English record
 * serves both as default wording and as lookup key: Made() passes each of its pointers through
 * TranslateIn(), which searches the language's catalogue, and keeps the finished record for later
 * calls. English is language 0 and the catalogues follow from 1; Catalogue() and Made() index
 * without checking, so their callers test the range first. The choice itself lives in `current`,
 * which SetLanguage() writes and Language() reads. LanguageFromEnvironment() only works out a
 * language, and its result takes effect once it is passed to SetLanguage().
 */
#include "view/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "view/catalogue.h"

namespace {

// Set before the first frame from the command line or the environment, or by
// the page's switch; until then (-1) the program's first language, Russian.
language_t current = -1;

// The texts as the code writes them: English, and every catalogue's ids.
const texts_t kEnglishTexts = {
    N_("*"),
    N_("top"),
    N_("bottom"),
    N_("total / average"),
    N_("number of balls"),
    N_("temperature"),
    N_("pressure"),

    N_("A gas in a vessel with a moving partition"),
    N_("balls are the gas's molecules; the grey partition moves as they strike it"),
    N_("Upper part of the vessel"),
    N_("Lower part of the vessel"),
    N_("temperature"),
    N_("pressure"),
    N_("time"),

    N_("Help"),

    N_("System error (%s). We are sorry that the program has to stop so suddenly"),
    N_("Windows"),
    N_("no background picture"),
    N_("no balloon picture"),

    {N_("no such file"), N_("the symbolic links on the way to the file go round in a loop"),
     N_("it is not a plain file but a folder, a device or a pipe"), N_("the file cannot be opened or read"),
     N_("the file, or the picture in it, is larger than allowed"),
     N_("the file's header cannot be read: it is not a BMP picture"),
     N_("a BMP picture of this kind is not read (it must have 24 or 32 bits, uncompressed)"),
     N_("the file is cut off: it holds fewer pixels than its header says"),
     N_("there is not enough memory for the picture")},

    N_("The samples (%zu) were written to the file %s"),
    N_("The samples could not be written to %s (%s). They are not lost: the program keeps them in memory, "
       "and "
       "F5 will "
       "try to write them again."),
    N_("the folder %s"),
    N_("the working folder"),
    N_("The samples could not be written: the program's working folder%s was removed (%s). They are not "
       "lost: "
       "the "
       "program keeps them in memory until it ends."),
    N_("What was done since the start, as a script that plays it again (in the program, or as the "
       "page's link):"),
    N_("The script of what was done since the start is printed in the terminal"),

    N_("PAUSED"),
    N_("P — go on, period — one frame"),

    {N_("Upper part of the vessel: %d balls"), N_("Lower part of the vessel: %d balls")},
    N_("mean energy of a ball Eav = %s"),
    N_("pressure: from the strikes %s, ideal gas %s"),
    N_("pressure ratio %s (discs cover %s of the area)"),
    N_("Partition: kinetic energy %s = work of the gas on it %s + work of the keys %s"),
    N_("energy of a ball E / mean energy Eav"),
    N_("bars: share of the balls"),
    N_("line: the law exp(-E/Eav)/Eav"),
    N_("Energy of the gas: the first law"),
    {N_("at the start (or after Delete)"), N_("+ heat (H, C)"), N_("+ work of the partition on the gas"),
     N_("+ energy of the balls added"), N_("- energy of the balls removed"), N_("= energy now")},
    N_("A ball's energy is E = m·v^2/2; the table's \"temperature\" is the sum of m·v^2 over a part of the "
       "vessel, that is 2·sum of E. In equilibrium in two dimensions the share of balls with an energy near "
       "E "
       "follows the law exp(-E/Eav)/Eav whatever the balls' masses.\n"
       "The table's \"pressure\" is the sum of |m·v| of the balls that struck the partition in 30 frames, "
       "before "
       "the exchange; the heavy partition gets almost twice as much. Force per pixel of its length: "
       "2·pressure / (30 · 650). An ideal gas in two dimensions pushes N·Eav / S, S the area of its part of "
       "the vessel; both pressures are means over 300 frames. The ratio is above 1 when the balls are "
       "crowded: "
       "their discs take room.\n"
       "Balls bounce off each other and off the walls elastically: only heating and cooling, the work of the "
       "partition and the balls added or removed change the gas's energy."),
    {N_("Upper part: %d balls"), N_("Lower part: %d balls")},
    N_("Eav = %s"),
    N_("pressure %s"),
    N_("ideal gas %s"),
    N_("ratio %s"),
    N_("energy %s"),
    N_("Partition: energy %s"),

    {N_("Upper part: %s balls, mean energy %s, pressure %s, area %s"),
     N_("Lower part: %s balls, mean energy %s, pressure %s, area %s")},
    N_("The simulation is paused."),

    {N_("upper"), N_("lower")},
    N_("area %s px²"),
    N_("p %s"),
    N_("Eav %s = %s K"),
    N_("bath %s K"),
    N_("walls %s/s, partition %s/s"),
    N_("time %s s"),
    N_("partition locked"),
    N_("partition open"),
    N_("weight %d: p %s"),

    {N_("Upper part: pressure against area"), N_("Lower part: pressure against area")},
    N_("area, px²"),
    N_("p, force per pixel"),
    N_("isotherm P·A = const"),
    N_("work of the gas %s"),
    N_("now"),

    N_("speed v, px/frame"),
    N_("law for these masses"),
    N_("E / Eav"),
    N_("bars: balls"),
    N_("line: the law"),
    N_("+ through the opening (X)"),
    {N_("top half: %s balls from above, %s from below"),
     N_("bottom half: %s balls from above, %s from below")},
    N_("entropy of mixing S/N = %s k (fully mixed: ln 2 = 0.693)"),
    N_("mean energies of the halves: top %s, bottom %s"),
    N_("+ heat from the walls (T)"),
    N_("Partition: energy %s = work of the gas %s + of the keys %s + of the weight %s"),

    {N_("bath on"), N_("bath temperature"), N_("heat from the walls"), N_("force per pixel"),
     N_("temperature in kelvin")},
    N_("partition"),
    {N_("locked"), N_("weight steps"), N_("work of the weight")},
    {N_("balls from above"), N_("balls from below")},
    N_("open"),
    N_("entropy of mixing"),

    N_("frame"),
    {N_("top"), N_("bottom")},
    {N_("balls"), N_("temperature"), N_("pressure"), N_("mean energy"), N_("area"),
     N_("pressure / ideal gas pressure"), N_("gas energy"), N_("energy at the start"), N_("heat"),
     N_("work of the partition"), N_("energy of the balls added"), N_("energy of the balls removed")},

    N_("usage: gas [--window [WIDTHxHEIGHT]] [--lang %s] [--script SCRIPT] [--colours safe] [--help] "
       "[--version]"),
    N_("unknown option \"%s\""),
    N_("unexpected \"%s\""),
    N_("bad window size \"%s\" (each side %d to %d pixels)"),
    N_("unknown language \"%s\" (there are %s)"),

    N_("The samples after frame %d (%lld) were not kept: they could not be stored on the disk (%s)"),
    N_("%s: %s. The program goes on without this picture."),
    N_("the file's header gives the picture no width or no height"),

    N_("A gas in a vessel: balls fly, strike the walls, each other and a moving partition.\n"
       "\n"
       "  --window [WIDTHxHEIGHT]  an ordinary window instead of the whole screen: 1280x720,\n"
       "                           or of that size, each side %d to %d pixels\n"
       "  --lang LANGUAGE          the program's language, one of %s (without it,\n"
       "                           the system's, from LANGUAGE, LC_ALL, LC_MESSAGES, LANG)\n"
       "  --script SCRIPT          first play a script of keys and mouse, as gas-record --input\n"
       "                           takes it (such as \"0-59:Right 60:F2\"), then the controls are yours\n"
       "  --colours safe           colours that every eye tells apart, the pressure's curves dashed\n"
       "  --help                   show this help and end\n"
       "  --version                show the program's version and end\n"
       "\n"
       "F1 in the program shows the keys; man gas tells them all.\n"),
    N_("option \"%s\" needs a value"),
    N_("option \"%s\" takes no value"),
    N_("ambiguous option \"%s\": it may be %s"),
    N_("option \"%s\" is given twice"),
    N_("bad script in --script: %s"),
    N_("unknown colours \"%s\" (there are only safe)"),
};

// The texts of every language, made from the English ones and the
// language's catalogue the first time they are asked for.
const texts_t& Made(language_t language) {
    static std::vector<texts_t> made;
    static std::vector<bool> ready;
    // Both vectors get their full size at once and never grow again. That keeps the references
    // handed out earlier valid while other languages are being filled in.
    if (made.empty()) {
        made.resize(LanguageCount());
        ready.resize(LanguageCount());
    }
    // Filling is per language and happens on the first request, so a language nobody asks for
    // costs no lookups. The index must already be within 0 to LanguageCount() - 1.
    if (!ready[language]) {
        // The record holds nothing but texts: each one is translated in turn.
        static_assert(sizeof(texts_t) % sizeof(const char*) == 0);
        constexpr std::size_t kTexts = sizeof(texts_t) / sizeof(const char*);
        // Both records have the same type, so viewed as flat arrays of pointers, index k is the
        // same member in each. Member arrays simply take up consecutive entries, and a new text in
        // the record is picked up here without any change to the loop.
        const char* const* english = reinterpret_cast<const char* const*>(&kEnglishTexts);
        const char** translated = reinterpret_cast<const char**>(&made[language]);
        // Only pointers are stored, not copies of the words: each leads into the catalogue or back
        // into the English literal. A null entry stays null, because TranslateIn() returns it
        // unchanged.
        for (std::size_t k = 0; k < kTexts; k++) translated[k] = TranslateIn(language, english[k]);
        ready[language] = true;
    }
    return made[language];
}

// A language of the catalogues by its place among the program's languages.
const catalogue_language_t& Catalogue(language_t language) {
    // Language 1 is entry 0 of the catalogues. English has no entry, so passing 0 would read
    // before the array.
    return kCatalogueLanguages[language - 1];
}

// The language a locale or a language name names ("ru_RU.UTF-8", "de", "pt_BR"), or -1.
language_t Named(const std::string& name) {
    // Cuts at the first of the three marks: "ru_RU.UTF-8" becomes "ru", and "de", where
    // find_first_of() returns npos, stays whole. The comparison that follows is exact and
    // case-sensitive, and the territory is lost, so "pt_BR" can match only a catalogue coded "pt".
    const std::string code = name.substr(0, name.find_first_of("_.@"));
    for (language_t l = 0; l < LanguageCount(); l++)
        if (code == LanguageCode(l)) return l;
    return -1;
}

// An environment variable that is present but empty counts as unset, the same as a null pointer.
bool Set(const char* value) {
    return value && *value;
}

}  // namespace

// The extra one is English, which has no catalogue because its texts are in the code.
int LanguageCount() {
    return 1 + kCatalogueLanguageCount;
}

// A number out of range answers "en" instead of reaching the catalogue array; this matches
// TextsOf() and TranslateIn(), which also treat such a number as English.
const char* LanguageCode(language_t language) {
    return language <= kEnglish || language >= LanguageCount() ? "en" : Catalogue(language).code;
}

const char* LanguageName(language_t language) {
    // Each catalogue names its language in itself: its translation of this message.
    static const char* const english = NC_("language name", "English");
    return language <= kEnglish || language >= LanguageCount() ? english : Catalogue(language).name;
}

language_t Language() {
    language_t russian = kEnglish;
    // The default is looked up by code because its place among the catalogues is not fixed;
    // without a catalogue coded "ru" the answer is English. The result is not stored in `current`,
    // so the lookup repeats on each call until SetLanguage() has accepted a language.
    if (current < 0 && !ReadLanguage("ru", &russian)) russian = kEnglish;
    return current >= 0 ? current : russian;
}

void SetLanguage(language_t language) {
    // A number out of range is ignored and the earlier choice stays, which also means that the
    // unset state cannot be restored. References already taken from Texts() keep showing the
    // former language, so callers must ask again after a switch.
    if (language >= 0 && language < LanguageCount()) current = language;
}

// Takes a bare code and compares it whole: "ru_RU" fails here although Named() would accept it. On
// failure `*language` is left as it was.
bool ReadLanguage(const std::string& code, language_t* language) {
    for (language_t l = 0; l < LanguageCount(); l++)
        if (code == LanguageCode(l)) {
            *language = l;
            return true;
        }
    return false;
}

language_t LanguageFromEnvironment(const char* languages, const char* lcAll, const char* lcMessages,
                                   const char* lang) {
    // The locale of messages: the first of these that is set.
    const char* locale = Set(lcAll) ? lcAll : Set(lcMessages) ? lcMessages : Set(lang) ? lang : nullptr;
    // These two names are compared in full, so a locale such as "C.UTF-8" is not plain and still
    // lets the list of languages count.
    const bool plain = locale && (!std::strcmp(locale, "C") || !std::strcmp(locale, "POSIX"));
    // As gettext does, the list of LANGUAGE counts unless the locale is C alone.
    if (Set(languages) && !plain) {
        const std::string list = languages;
        // Tries the colon-separated names in order, and the first that has a language wins. With
        // "xx:de" the pieces are 0 to 2 and 3 to 5, then start becomes 6, past the size of 5, and
        // the loop ends. min() turns npos into the end of the list for the last piece. After a
        // trailing colon start equals the size, which substr() still accepts, giving an empty
        // name.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            const language_t l = Named(list.substr(start, end - start));
            if (l >= 0) return l;
            start = end + 1;
        }
    }
    // Reached also when the list was set but none of its names matched. A locale that matches
    // nothing ends in English, not in the Russian that Language() uses while nothing is chosen.
    if (locale) {
        const language_t l = Named(locale);
        if (l >= 0) return l;
    }
    return kEnglish;
}

// The result points into the catalogue or into `english` itself, so it may last only as long as
// the argument does. Nothing is allocated, and the caller must not free it.
const char* TranslateIn(language_t language, const char* english) {
    if (!english) return english;
    if (language <= kEnglish || language >= LanguageCount()) {
        // A key may carry a context before the byte \004, which must not reach the screen:
        // "mark\004." yields ".". A key without that byte is returned whole.
        const char* context = std::strchr(english, '\004');
        return context ? context + 1 : english;
    }
    const catalogue_language_t& c = Catalogue(language);
    const catalogue_message_t* end = c.messages + c.count;
    // The binary search needs the catalogue's messages sorted by strcmp() of their English keys;
    // out of order, existing translations would be missed. The key is compared with its context
    // included, so one word can have different translations in different contexts.
    const catalogue_message_t* at = std::lower_bound(
        c.messages, end, english,
        [](const catalogue_message_t& m, const char* text) { return std::strcmp(m.english, text) < 0; });
    // lower_bound() gives the first key not less than the text, which may be a different key or
    // the end, so both must be ruled out, the end first.
    if (at != end && !std::strcmp(at->english, english)) return at->translation;
    // A text with a context of its own stands for itself after the context.
    const char* context = std::strchr(english, '\004');
    return context ? context + 1 : english;
}

std::string LanguageList(const char* separator) {
    std::string list;
    // English comes first, then the catalogues in their own order; the separator goes before each
    // code except the first.
    for (language_t l = 0; l < LanguageCount(); l++)
        list += (l ? separator : "") + std::string(LanguageCode(l));
    return list;
}

const char* Translate(const char* english) {
    // The language is read at the moment of the call, so a result kept across SetLanguage() stays
    // in the old language.
    return TranslateIn(Language(), english);
}

csv_format_t CsvFormatOf(language_t language) {
    // Each catalogue says its language's decimal mark; where it is a comma, cells are parted by semicolons.
    const char* mark = TranslateIn(language, NC_("decimal mark in numbers", "."));
    // Parting cells by commas would split a number written with a decimal comma: 2.5 and 7 become
    // "2,5;7" here. Any other mark, as well as a catalogue that does not translate this message,
    // gives commas between cells and a decimal point.
    return std::strcmp(mark, ",") == 0 ? csv_format_t{';', ','} : csv_format_t{',', '.'};
}

const texts_t& TextsOf(language_t language) {
    // Replaces a number out of range by English before Made() uses it as an index.
    return Made(language >= 0 && language < LanguageCount() ? language : kEnglish);
}

const texts_t& Texts() {
    return TextsOf(Language());
}

std::string ThreeDigits(double v) {
    char text[32];
    if (!std::isfinite(v))
        std::snprintf(text, sizeof text, "—");
    else if (std::fabs(v) >= 100)
        std::snprintf(text, sizeof text, "%.0f", v);
    else if (std::fabs(v) >= 10)
        std::snprintf(text, sizeof text, "%.1f", v);
    else
        std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}
