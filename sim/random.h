// The program's random draws: integers 0 to 32767, the same sequence in every run.
#pragma once

// The next draw, 0 to 32767.
int Rand();

// Restarts the built-in sequence from the given state (the program starts from 1).
void SeedRand(unsigned seed);

// Makes every draw come from `source` instead, so a test can choose the draws;
// nullptr goes back to the built-in sequence where it stood.
void SetRandSource(int (*source)());
