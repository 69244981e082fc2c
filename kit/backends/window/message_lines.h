// A message box's text broken into lines that fit the display. SDL's own box
// (X11's, at least) puts each line of the text on one line of the box, however
// long: a box of one long line is wider than a laptop's screen. Nothing here
// knows a window system.
#pragma once

#include <string>

namespace kit {

// The width of a character in the X11 message box's font: it is a fixed font
// of 7 pixels a character (measured under Xvfb, Latin and Cyrillic alike).
constexpr int kMessageCharPixels = 7;
// What the box adds around its text: its padding on both sides, and a margin
// kept free on the display.
constexpr int kMessageBoxFrame = 30 + 2 * 40;
// The longest line a box has wherever there is room for it: about as long as
// a line of a book, which the eye can follow.
constexpr int kMessageColumns = 100;

// How many characters a line of a box may hold on a display `displayWidth`
// pixels wide: kMessageColumns, or fewer where the display is narrower (at
// least 10).
int MessageColumns(int displayWidth);

// The UTF-8 text with its lines broken at blanks so that none holds more than
// `columns` characters (code points); a word longer than that is broken
// between its characters. The text's own line breaks stay; the blanks where a
// line is broken go.
std::string MessageLines(const std::string& utf8, int columns);

}  // namespace kit
