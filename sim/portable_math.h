// Logarithm, exponential and cosine that give the same bits on every machine
// and in the page: built of +, -, *, / and the exact frexp and ldexp alone,
// which IEEE arithmetic rounds the same everywhere, where the maths libraries
// of the desktop and of the browser's runtime differ in the last bit of many
// results. The heat bath's draws go through them, so that the desktop and the
// page run a gas with a bath alike. Each is within a few units in the last
// place of the exact value.
#pragma once

// The natural logarithm of x > 0 (finite); NaN for x <= 0 or NaN.
double PortableLog(double x);

// e^y, for finite y; 0 or infinity past the doubles' range.
double PortableExp(double y);

// x^y = e^(y ln x), for x > 0.
double PortablePow(double x, double y);

// cos(2 pi u), for u in [0, 1], reduced exactly by the circle's symmetries.
double PortableCosTurn(double u);
