// The bound of the samples a log keeps in memory, a build setting
// (GAS_SAMPLES_IN_MEMORY, CMakeLists.txt), alone in its file: a program built
// to test the log beyond its bound (tests/CMakeLists.txt) gives its own
// definition, and the linker then takes none from the library.
#include "sim/analysis.h"

#ifndef GAS_SAMPLES_IN_MEMORY
#define GAS_SAMPLES_IN_MEMORY 100000
#endif

const int kSampleLogLimit = GAS_SAMPLES_IN_MEMORY;
