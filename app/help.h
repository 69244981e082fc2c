// The console help: the only help the program gives.
#pragma once

// The help text, Windows-1251 bytes: 23 lines, each ended by a line feed; with
// the line feed that puts adds it fills the console's window.
extern const char kHelpText[];
// Writes the help text while F1 is held, otherwise 24 line feeds that scroll it away.
void Help();
