/*
 * Runs the frame loop unobserved, so only its own checks end it.
 */
#include "app/main_loop.h"

void MAIN() {
    no_observer observer;
    RunMain(observer);
}
