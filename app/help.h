// The console help: the only help the program gives, in the program's language.
#pragma once

#include <string>

#include "view/texts.h"

// The help's text in a language: its title, then the lines of every control
// that has lines of its own, in the controls' order, each ended by a line feed.
const std::string& HelpText(language_t language);

// Writes the help text while F1 is held, otherwise 24 line feeds that scroll it away.
void Help();
