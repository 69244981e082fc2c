// The words around the scene, in the program's language: the title and its
// line above the vessel, and the graph panel's headings, legend and time
// hint. The pictures carry no words, so that each language draws its own.
#pragma once

// Draws the title and the graph panel's captions.
void DrawCaptions();
