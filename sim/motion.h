// The mechanics of the gas: one frame of a ball's motion, its strike on the
// partition, and the elastic collision of two balls.
#pragma once

#include "sim/balls.h"
#include "sim/partition.h"

// What MoveBall and BallPartition return when the ball did not touch the partition.
constexpr double NoHit = -666.0;

// Moves the ball by its velocity, reflects it at the walls, recolours it by its
// speed and lets it strike the partition; returns BallPartition's hit value.
double MoveBall(ball_t* ball, partition_t* partition);

// Puts a ball that touches the partition (or lies beyond its face) against the
// face on its own side and exchanges vertical speeds with it; returns |m * v.y|
// from before the exchange, or NoHit.
double BallPartition(ball_t* ball, partition_t* partition);

// Collides two overlapping balls of the same compartment along their line of
// centres and moves `ball2` clear of `ball1`; otherwise changes nothing.
void CheckBalls(ball_t* ball1, ball_t* ball2);

// CheckBalls that also tells whether the balls collided (and `ball2` moved).
bool BallsCollide(ball_t* ball1, ball_t* ball2);

// The same collision whatever the balls' sides: balls of both halves meet
// while the partition is open.
bool BallsCollideAnySide(ball_t* ball1, ball_t* ball2);
