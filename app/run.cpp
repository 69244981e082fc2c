#include "app/run.h"

#include "app/frame.h"
#include "app/help.h"
#include "app/pictures.h"
#include "app/readout.h"
#include "kit/tx.h"
#include "view/cross.h"
#include "view/texts.h"
#include "view/window.h"

void RunMain(const loop_hooks_t* hooks) {
    // The working folder's pictures, else the program's own (app/pictures.h).
    const std::string backgroundPath = PicturePath("background.bmp"), balloonPath = PicturePath("r.bmp");
    pictures_t pictures;
    pictures.background = txLoadImage(backgroundPath.c_str());
    const tx_load_failure backgroundFailure = txLoadImageFailure();
    pictures.balloon = txLoadImage(balloonPath.c_str());
    const tx_load_failure balloonFailure = txLoadImageFailure();
    // Each box says why below the program's own words.
    if (!pictures.background)
        AllGoneBad(Texts().noBackground, false,
                   PictureFailureText(backgroundPath.c_str(), backgroundFailure).c_str());
    if (!pictures.balloon)
        AllGoneBad(Texts().noBalloon, false, PictureFailureText(balloonPath.c_str(), balloonFailure).c_str());

    gas_t gas;
    PutGas(&gas);
    lesson_t lesson;
    int pass = 0;

    while (true) {
        if (hooks && hooks->stop && hooks->stop(hooks->user, loop_state_t{pass, &gas, &lesson})) break;
        if (GetAsyncKeyState(VK_ESCAPE)) break;
        if (!Krest(Window)) break;
        // A pass advances the simulation unless it is paused and does not step.
        const bool advance = LessonKeys(&lesson, pass);
        if (advance) StepFrame(&gas);
        DrawFrame(gas, lesson, pass);
        TellReadout(gas, lesson, pass);
        txSleep(1);
        // The backdrop of the next frame; while Z is held the old picture stays.
        if (!GetAsyncKeyState('Z')) DrawBackground(pictures, gas.heat);
        if (advance) EndFrame(&gas, &lesson);
        Help();
        pass = pass + 1;
    }
    if (hooks && hooks->finished) hooks->finished(hooks->user, loop_state_t{pass, &gas, &lesson});

    FreeGas(&gas);
    txDeleteDC(pictures.background);
    txDeleteDC(pictures.balloon);
}

void MAIN() {
    RunMain(nullptr);
}

void RunInWindow(const loop_hooks_t* hooks) {
    CreateMyWindow(Window);
    _txCanvas_SetRefreshLock(_txCanvas_RefreshLock + 1);
    if (hooks)
        RunMain(hooks);
    else
        MAIN();
    _txCanvas_SetRefreshLock(_txCanvas_RefreshLock - 1);
    _txExit = true;
}
