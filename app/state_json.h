// The simulation's state as JSON: every number so that it reads back to the
// same bits. The recorder writes it (--state) and the page hands it over, so
// that a run in a browser can be held against the recorder's, bit for bit.
#pragma once

#include <string>

#include "sim/gas.h"

// The state as one JSON object, with a line for each ball.
std::string StateJson(const gas_t& s);
