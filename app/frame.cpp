#include "app/frame.h"

#include "kit/tx.h"
#include "sim/ball_pass.h"
#include "sim/measurements.h"
#include "view/captions.h"
#include "view/graph.h"
#include "view/information.h"
#include "view/scene.h"

void StepFrame(gas_t* gas) {
    // The balls' hits change only the partition's speed: its energy before them.
    const double vyBeforeHits = gas->partition.vy;

    const int countBefore = gas->count;
    ChangeAmountBalls(gas->balls, gas->stats, &gas->capacity, &gas->count, gas->partition);
    RecordPopulation(&gas->energy, gas->balls, countBefore, gas->count);
    HeatAndCool(gas->balls, gas->count, gas->partition, &gas->energy);

    BallPass(
        &gas->grid, gas->balls, gas->count, &gas->partition, gas->stats, &gas->energy,
        [] { return !GetAsyncKeyState(VK_CONTROL) && HittingBalls; }, [](const ball_t&) {});

    gas->work.gas += WorkOnPartition(vyBeforeHits, gas->partition.vy);
    const double vyBeforeKeys = gas->partition.vy;
    MovePartition(&gas->partition);
    gas->work.keys += WorkOnPartition(vyBeforeKeys, gas->partition.vy);
    // Clearing the graph begins the energy ledger anew.
    if (GetAsyncKeyState(VK_DELETE)) {
        ClearHistory(gas->history);
        StartLedger(&gas->energy, gas->balls, gas->count);
    }
}

void DrawFrame(const gas_t& gas, const lesson_t& lesson, int pass) {
    // A later ball covers an earlier one; Space, asked for every ball, leaves it out.
    DrawBalls(gas.balls, gas.count, [] { return !GetAsyncKeyState(VK_SPACE); });
    DrawPartition(gas.partition);
    DrawCaptions();
    DrawAreas();
    DrawInformation(gas.stats, gas.history);
    DrawGraph(gas.history);
    DrawLesson(lesson, gas, pass);
}

void EndFrame(gas_t* gas, lesson_t* lesson) {
    if (gas->frame % 30 == 0) {
        LogSample(&lesson->samples, gas->frame, gas->stats, gas->partition, gas->balls, gas->count,
                  gas->energy);
        TakeSample(gas->stats, gas->history);
    }
    CountBalls(gas->balls, gas->count, gas->stats);
    CountBallsTemp(gas->balls, gas->count, gas->stats);
    UpdateHeat(gas->stats, &gas->heat);
    gas->frame = gas->frame + 1;
}
