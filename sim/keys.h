// How the simulation reads a key, at the place where the key acts.
#pragma once

#include "kit/tx.h"  // Required for: GetAsyncKeyState

// Held: the key is down, or was pressed since it was last asked about (a
// whole 16-bit result that is not zero).
inline bool Held(int virtualKey) {
    return GetAsyncKeyState(virtualKey) != 0;
}

// Pressed since it was last asked about: a key held over many frames acts once.
inline bool Pressed(int virtualKey) {
    return (GetAsyncKeyState(virtualKey) & 1) != 0;
}
