// The console help: the only help the program gives.
#pragma once

// The help text, Windows-1251 bytes: 19 lines, each ended by a line feed, then four more.
extern const char kHelpText[];
// Writes the help text while F1 is held, otherwise 24 line feeds that scroll it away.
void Help();
