// The window as the program opens it, on a headless canvas: the fixture of
// the tests of the window, the background and the close cross.
#pragma once

#include "canvas_fixture.h"
#include "view/window.h"

// A box that ended the program leaves no end behind it for the next test.
class ProgramWindowCanvas : public HeadlessCanvas {
protected:
    HWND Open() override { return CreateMyWindow(Window); }
    void TearDown() override {
        _txExit = false;
        HeadlessCanvas::TearDown();
    }
};
