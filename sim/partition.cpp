#include "sim/partition.h"

#include "sim/keys.h"

namespace {

// Half the bar's thickness: the centre line's distance from either face.
constexpr double HalfThickness = 25;

}  // namespace

void PutPartition(partition_t* partition) {
    partition->yc = static_cast<double>(PartitionPosInTheBeginning);
    partition->body = {{AreaBalls.lt.x, partition->yc - HalfThickness},
                       {AreaBalls.rb.x, partition->yc + HalfThickness}};
    partition->vy = 0;
}

void MovePartition(partition_t* partition) {
    partition->yc += partition->vy;
    if (Held(VK_PRIOR)) partition->vy -= 0.1;
    if (Held(VK_NEXT)) partition->vy += 0.1;
    if (Held(VK_HOME)) partition->yc -= 30;
    if (Held(VK_END)) partition->yc += 30;

    // `body` still holds the previous frame's bar here, so a step past a bound
    // is undone (jumps included) rather than clamped, and the speed reverses.
    if (partition->yc < AreaBalls.lt.y + HalfThickness) {
        partition->yc = partition->body.lt.y + HalfThickness;
        partition->vy = -partition->vy;
    }
    if (partition->yc > AreaBalls.rb.y - HalfThickness) {
        partition->yc = partition->body.rb.y - HalfThickness;
        partition->vy = -partition->vy;
    }

    if (Held(VK_INSERT)) partition->vy = 0;

    partition->body.lt.y = partition->yc - HalfThickness;
    partition->body.rb.y = partition->yc + HalfThickness;
}
