#include "app/frame.h"

#include "kit/tx.h"
#include "sim/ball_pass.h"
#include "sim/measurements.h"
#include "view/captions.h"
#include "view/graph.h"
#include "view/information.h"
#include "view/scene.h"

void StepFrame(gas_t* gas) {
    const int countBefore = gas->count;
    ChangeAmountBalls(gas->balls, gas->stats, &gas->capacity, &gas->count, gas->partition);
    RecordPopulation(&gas->energy, gas->balls, countBefore, gas->count);
    lab_t& lab = gas->lab;
    BornBalls(&lab, gas->balls, countBefore, gas->count);
    // The lab's keys book what they take from the partition's speed (the lock, the opening) themselves.
    LabKeys(&lab, gas->balls, gas->count, gas->capacity, &gas->partition, &gas->work);
    // The balls' hits change only the partition's speed: its energy before them.
    const double vyBeforeHits = gas->partition.vy;
    const heat_keys_t heat = ReadHeatKeys(gas->partition);
    const int spared = LabActs(lab) ? HeatAndCoolBaths(&lab, heat) : 0;
    HeatAndCoolBalls(gas->balls, gas->count, heat, spared, &gas->energy);

    // Open, every pair collides whatever its sides, and the sides are the halves after the pass.
    gas->grid.open = lab.open;
    double energyBefore[2] = {};
    const energy_ledger_t ledgerBefore = gas->energy;
    if (lab.open)
        for (int side = 0; side < 2; side++) energyBefore[side] = GasEnergy(gas->balls, gas->count, side);
    BallPass(
        &gas->grid, gas->balls, gas->count, &gas->partition, gas->stats, &gas->energy,
        [] { return !GetAsyncKeyState(VK_CONTROL) && HittingBalls; }, [](const ball_t&) {},
        LabActs(lab) ? &lab : nullptr);
    if (lab.open)
        RenewSides(gas->balls, gas->count, gas->partition, energyBefore, ledgerBefore, &gas->energy);

    gas->work.gas += WorkOnPartition(vyBeforeHits, gas->partition.vy);
    if (LabActs(lab)) FollowBaths(&lab, gas->balls, gas->count);
    if (LabActs(lab)) {
        MovePartitionInLab(&gas->partition, lab, &gas->work);
    } else {
        const double vyBeforeKeys = gas->partition.vy;
        MovePartition(&gas->partition);
        gas->work.keys += WorkOnPartition(vyBeforeKeys, gas->partition.vy);
    }
    // Clearing the graph begins the energy ledger and the clock anew.
    if (GetAsyncKeyState(VK_DELETE)) {
        ClearHistory(gas->history);
        StartLedger(&gas->energy, gas->balls, gas->count);
        gas->since = gas->frame;
    }
}

void DrawFrame(const gas_t& gas, const lesson_t& lesson, int pass) {
    // A later ball covers an earlier one; Space, asked for every ball, leaves it out.
    if (!lesson.originColours) {
        DrawBalls(gas.balls, gas.count, [] { return !GetAsyncKeyState(VK_SPACE); });
    } else {
        // By origin (K): each gas its hue, each ball as bright as its speed makes it.
        for (int i = 0; i < gas.count; i++)
            if (!GetAsyncKeyState(VK_SPACE))
                DrawBallInColour(gas.balls[i],
                                 OriginColour(Origin(gas.lab, gas.balls, i), gas.balls[i].color));
    }
    if (gas.lab.open)
        DrawOpenPartition(gas.partition);
    else
        DrawPartition(gas.partition);
    DrawCaptions();
    DrawAreas();
    DrawInformation(gas.stats, gas.history);
    DrawGraph(gas.history);
    DrawLesson(lesson, gas, pass);
}

void EndFrame(gas_t* gas, lesson_t* lesson) {
    if (gas->frame % 30 == 0) {
        LogGasSample(&lesson->samples, gas);
        TakeSample(gas->stats, gas->history);
    }
    CountBalls(gas->balls, gas->count, gas->stats);
    CountBallsTemp(gas->balls, gas->count, gas->stats);
    UpdateHeat(gas->stats, &gas->heat);
    gas->frame = gas->frame + 1;
}
