// The information panel: a 4 × 4 table of the ball counts, temperatures and
// pressures of the upper compartment, the lower one and both together.
#pragma once

#include "sim/geometry.h"

// Fills the panel's 16 cell texts, column by column, from `stats` slots 6 and 7
// and the newest row of `history`; the labels in the program's language.
void InformationTexts(const double* stats, const double (*history)[4], char (*texts)[200]);

// The rectangle of cell k of a grid over `area`, cells numbered column by column.
rect_t GridCell(rect_t area, int rows, int columns, int k);

// Draws the information panel into AreaInfo.
void DrawInformation(const double* stats, const double (*history)[4]);

// Draws a grid's lines in the current pen and its rows × columns texts (column
// by column, one 200-byte buffer each) centred in their cells in the current font.
void DrawGrid(rect_t area, int rows, int columns, char (*texts)[200]);

// Draws a grid's lines in the current pen, without texts.
void DrawGrid(rect_t area, int rows, int columns);
