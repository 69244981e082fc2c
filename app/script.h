// A script of keys and mouse states over frames, as the recorder takes it
// and as an experiment is handed out: items `FRAMES:WHAT` separated by
// blanks. FRAMES is a frame number or an inclusive range `A-B`, counted from
// 0; WHAT is key names of the controls' table joined by '+', and mouse items
// `left@X,Y`, `right@X,Y`, `move@X,Y` (a button pressed there, or the pointer
// moved there, for each of the frames) and `click@X,Y` (a quick left click
// just before each of them).
#pragma once

#include <string>
#include <vector>

#include "kit/played_input.h"

// Reads a script into its items, each range kept as one item. False on a
// malformed item, with `error` saying which and why (control bytes shown escaped).
bool ReadScript(const std::string& text, std::vector<kit::played_item>* items, std::string* error);

// The script that plays `items` again: their keys by their names in a script
// (the left and right Shift and Ctrl as Shift and Ctrl; keys without a name,
// which the program does not read, left out), their mouse as mouse items, a
// run of frames that hold the same as one item.
std::string WriteScript(const std::vector<kit::played_item>& items);

// A script as it goes after "#script=" in the page's address: URL-encoded as
// the page encodes it, with ':', '@', ',' and '+' left as they are.
std::string ScriptInLink(const std::string& script);

// A text as it may be shown on a terminal: control bytes and bytes that are
// not UTF-8 as \xHH escapes.
std::string Printable(const std::string& text);
