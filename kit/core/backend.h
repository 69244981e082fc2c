// What a backend and its platform supply to the kit: the whole contract
// between the kit's core and what it shows the canvas on. The core declares
// it and calls it; the rooms above the core implement it, so the core never
// includes them (docs/kit.md gives the rooms' order).
//
// Each backend defines every function of the window and of the window's mode,
// once:
//   backends/window/    the desktop's window, through SDL, on a thread of its own
//   backends/page/      the browser page, through the page's JavaScript (web/)
//   backends/headless/  no window at all: scripted input, frames handed to a
//                       hook, message boxes recorded; the plain one, and the
//                       model for a new backend
// The console's capture of standard output, and the flush of a file to its
// disk, are the platform's: the desktop's two backends take kit/desktop/, the
// page (and the recorder under node) kit/page/.
//
// The core calls these on the program thread; the program never does. The
// canvas is always TX_SCREEN_WIDTH × TX_SCREEN_HEIGHT (kit/tx.h), whatever the
// display: a backend shows it scaled to fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/base/base.h"

namespace kit {

// ---- The window ----

// Opens (or begins to open) the window that shows a canvas of this size:
// centred when asked, without a border when asked. False when nothing can
// be shown; the program then ends.
bool BackendOpenWindow(int width, int height, bool centered, bool borderless);
// Shows a composed frame (width × height packed pixels) and returns when the
// backend is done with `frame`. `changed` holds the parts that differ from the
// frame presented before (all of it for the first); a backend may show only those.
void BackendPresent(const std::vector<std::uint32_t>& frame, int width, int height,
                    const std::vector<frame_box>& changed);
// Sleeps after a shown frame; the backend may pace frames to its display here.
void BackendSleep(double milliseconds);
// A modal message box with an OK button; returns when it is closed.
void BackendMessageBox(const std::string& utf8Text, const std::string& utf8Caption);
// Closes the window and stops whatever the backend runs, at the program's end.
void BackendShutdown();

// ---- How the window shows the canvas (kit/window_mode.h) ----

// From the next window on: an ordinary window of this size, not one that covers the display.
void BackendUseWindow(int width, int height);
// Starts bringing the display up now, while the program readies itself.
void BackendStartDisplay();

// ---- The console's capture of standard output ----

// From now on the program's standard output goes into the console (ConsoleWrite).
void BackendConsoleAttach();
// Standard output is given back; what was written is in the console first.
void BackendConsoleDetach();
// Everything written so far is in the console.
void BackendConsoleFlush();

// ---- Files written whole (kit/whole_file.h) ----

// Flushes a written file to its disk: 0, or the errno of what failed. A file
// system that keeps nothing on a disk has nothing to lose: 0.
int BackendFlushFile(int fd);
// Makes a folder's new entries last too: a hint, whose failure loses nothing written.
void BackendFlushFolder(const std::string& folder);

}  // namespace kit
