// The console help: the only help the program gives, in the program's language.
#pragma once

// Writes the help text while F1 is held, otherwise 24 line feeds that scroll it away.
void Help();
