// What the program shows, told in words for whoever does not see the canvas:
// the program hands the kit a description whenever what it shows changes in
// a way that matters, and the page puts it beside the canvas, as text that
// the browser's zoom enlarges and a screen reader reads. The window has no
// use for it; the headless backend keeps it for the recorder and the tests.
#pragma once

#include <string>

namespace kit {

// The description from now on: a JSON object, its texts in UTF-8. The page
// gets it with the next frame it shows.
void Describe(const std::string& json);

// The latest description; empty before the first.
const std::string& Description();

// How many descriptions were given so far (a new one counts even when it is the same).
long long Descriptions();

}  // namespace kit
