// The frame loop: set-up, the frames and shut-down. It is written once, as a
// template over an observer, so that the recorder can watch it while the
// shipped program instantiates it with an observer that compiles to nothing.
// What main does around it is written once too (RunInWindow), for the program
// and for its scripted runs alike.
#pragma once

#include <utility>  // Required for: std::declval

#include "app/classroom.h"
#include "app/help.h"
#include "kit/tx.h"
#include "sim/ball_pass.h"
#include "sim/balls.h"
#include "sim/collision_grid.h"
#include "sim/energy.h"
#include "sim/geometry.h"
#include "sim/measurements.h"
#include "sim/motion.h"
#include "sim/partition.h"
#include "view/captions.h"
#include "view/cross.h"
#include "view/graph.h"
#include "view/information.h"
#include "view/scene.h"
#include "view/texts.h"
#include "view/window.h"

// What an observer is shown when the loop ends: the loop's state, read only.
struct main_state_t {
    int frame;            // frames completed
    const ball_t* balls;  // `count` live balls of `capacity` records
    int count;
    int capacity;
    partition_t partition;
    const double* stats;         // 8 slots
    const double (*history)[4];  // 100 rows, the newest first
    double heat;                 // the balloon's weight
    // Pause, the analysis, every sample of the run.
    const classroom_t* classroom;
};

// The observer of the shipped program: never stops the loop, sees nothing.
// Stop is asked at the top of each pass with the number of passes shown so far.
struct no_observer {
    static constexpr bool Stop(int) { return false; }
    static void Finished(const main_state_t&) {}
};

// Runs the program's set-up, frame loop and shut-down under an observer, which
// sees the state at the top of every pass, may end the loop there, and sees the
// state before shut-down.
template <class Observer>
void RunMain(Observer& observer) {
    pictures_t pictures;
    pictures.background = txLoadImage("Pictures\\background.bmp");
    const tx_load_failure backgroundFailure = txLoadImageFailure();
    pictures.balloon = txLoadImage("Pictures\\r.bmp");
    const tx_load_failure balloonFailure = txLoadImageFailure();
    // Each box says why below the program's own words.
    if (!pictures.background)
        AllGoneBad(Texts().noBackground, false,
                   PictureFailureText("Pictures\\background.bmp", backgroundFailure).c_str());
    if (!pictures.balloon)
        AllGoneBad(Texts().noBalloon, false, PictureFailureText("Pictures\\r.bmp", balloonFailure).c_str());

    partition_t partition;
    PutPartition(&partition);

    int count = 400;
    int capacity = 10000;
    ball_t* balls = new ball_t[capacity];
    const ball_t cleared = {{0, 0}, {0, 0}, 0, 0, 0, false};
    for (int i = 0; i < capacity; i++) balls[i] = cleared;
    for (int i = 0; i < count; i++) PutBall(&balls[i], partition);

    double stats[8] = {};
    double history[100][4] = {};
    CountBalls(balls, count, stats);
    int frame = 0;
    double heat = 0;
    // Finds each ball's collision partners as the all-pairs order would, in a fraction of its time.
    collision_grid_t grid;
    // Pause, the analysis and the samples for export; passes of the loop count
    // the frames shown, paused ones included, while `frame` counts the simulation's.
    classroom_t classroom;
    StartLedger(&classroom.energy, balls, count);
    int pass = 0;

    while (true) {
        // An observer that watches every pass says so by having Watch.
        if constexpr (requires { observer.Watch(std::declval<const main_state_t&>()); })
            observer.Watch(
                main_state_t{frame, balls, count, capacity, partition, stats, history, heat, &classroom});
        if (observer.Stop(pass)) break;
        if (GetAsyncKeyState(VK_ESCAPE)) break;
        if (!Krest(Window)) break;
        if (!ClassroomKeys(&classroom, pass)) {
            ShowPausedFrame(classroom, balls, count, partition, stats, history, pictures, heat, pass);
            pass = pass + 1;
            continue;
        }
        // The balls' hits change only the partition's speed: its energy before them.
        const double vyBeforeHits = partition.vy;

        const int countBefore = count;
        ChangeAmountBalls(balls, stats, &capacity, &count, partition);
        RecordPopulation(&classroom.energy, balls, countBefore, count);
        HeatAndCool(balls, count, partition, &classroom.energy);

        // Each ball moves, meets every later ball and is drawn before the next one moves.
        BallPass(
            &grid, balls, count, &partition, stats, &classroom.energy,
            [] { return !GetAsyncKeyState(VK_CONTROL) && HittingBalls; },
            [](const ball_t& ball) {
                if (!GetAsyncKeyState(VK_SPACE)) DrawBall(ball);
            });

        classroom.work.gas += WorkOnPartition(vyBeforeHits, partition.vy);
        const double vyBeforeKeys = partition.vy;
        MovePartition(&partition);
        classroom.work.keys += WorkOnPartition(vyBeforeKeys, partition.vy);
        DrawPartition(partition);
        // Clearing the graph begins the energy ledger anew.
        if (GetAsyncKeyState(VK_DELETE)) {
            ClearHistory(history);
            StartLedger(&classroom.energy, balls, count);
        }

        DrawCaptions();
        DrawAreas();
        DrawInformation(stats, history);
        DrawGraph(history);
        DrawClassroom(classroom, balls, count, partition, pass);
        // The sample comes after the panels: they show it from the next frame on.
        if (frame % 30 == 0) {
            LogSample(&classroom.samples, frame, stats, partition, balls, count, classroom.energy);
            TakeSample(stats, history);
        }

        txSleep(1);
        // The backdrop of the next frame; while Z is held the old picture stays.
        if (!GetAsyncKeyState('Z')) DrawBackground(pictures, heat);

        CountBalls(balls, count, stats);
        CountBallsTemp(balls, count, stats);
        UpdateHeat(stats, &heat);
        Help();
        frame = frame + 1;
        pass = pass + 1;
    }
    observer.Finished(
        main_state_t{frame, balls, count, capacity, partition, stats, history, heat, &classroom});

    delete[] balls;
    txDeleteDC(pictures.background);
    txDeleteDC(pictures.balloon);
}

// The program's set-up, frame loop and shut-down.
void MAIN();

// What main does around the frame loop `run` (MAIN, or RunMain under an
// observer): opens the window, keeps the refresh lock raised while `run` runs,
// so that only txSleep shows a frame, and then sets the exit flag, so that the
// kit closes its window at the end without waiting for the user.
template <class Run>
void RunInWindow(Run&& run) {
    CreateMyWindow(Window);
    _txCanvas_SetRefreshLock(_txCanvas_RefreshLock + 1);
    run();
    _txCanvas_SetRefreshLock(_txCanvas_RefreshLock - 1);
    _txExit = true;
}
