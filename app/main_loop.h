// The frame loop: set-up, the frames and shut-down. It is written once, as a
// template over an observer, so that the recorder can watch it while the
// shipped program instantiates it with an observer that compiles to nothing.
#pragma once

#include "app/help.h"
#include "kit/tx.h"
#include "sim/geometry.h"
#include "view/cross.h"
#include "view/window.h"

// What an observer is shown when the loop ends: the loop's state, read only.
struct main_state_t {
    int frame;    // frames completed
    double heat;  // the balloon's weight
};

// The observer of the shipped program: never stops the loop, sees nothing.
struct no_observer {
    static constexpr bool Stop(int) { return false; }
    static void Finished(const main_state_t&) {}
};

// Runs the program's set-up, frame loop and shut-down under an observer, which
// may end the loop at the top of a frame and sees the state before shut-down.
template <class Observer>
void RunMain(Observer& observer) {
    pictures_t pictures;
    pictures.background = txLoadImage("Pictures\\background.bmp");
    pictures.balloon = txLoadImage("Pictures\\r.bmp");
    if (!pictures.background) AllGoneBad("фон не найден", false);
    if (!pictures.balloon) AllGoneBad("картинка баллона не найдена", false);

    int frame = 0;
    double heat = 0;

    while (true) {
        if (observer.Stop(frame)) break;
        if (GetAsyncKeyState(VK_ESCAPE)) break;
        if (!Krest(Window)) break;

        txSleep(1);
        if (!GetAsyncKeyState('Z')) DrawBackground(pictures, heat);

        Help();
        frame = frame + 1;
    }
    observer.Finished(main_state_t{frame, heat});

    txDeleteDC(pictures.background);
    txDeleteDC(pictures.balloon);
}

// The program's set-up, frame loop and shut-down.
void MAIN();
