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

// The collisions of ball1 with `count` later balls that all overlap it (so all
// collide), none twice and none ball1, bit for bit as BallsCollide(ball1,
// &balls[j]) for each in increasing j leaves them, in two halves; BallsCollide
// itself is made of them, so that every collision runs the same instructions
// (which matters for NaNs: which of two NaNs an addition passes on depends on
// the order of its operands, which a compiler may turn about).
//
// First what waits on nothing of ball1's velocity, for each ball of `later`
// in the order given: its normal and its velocity in the normal's frame,
// into normals[k] and across[k], and its new place.
void CollidePlaces(const ball_t* ball1, ball_t* balls, const int* later, int count, xy_t* normals,
                   xy_t* across);
// Then the velocities: ball1's through the collisions in increasing j, which
// `order` gives (later[order[0]] the first), each later ball's in its own.
void CollideVelocities(ball_t* ball1, ball_t* balls, const int* later, const int* order, int count,
                       const xy_t* normals, const xy_t* across);
// Both halves, for `later` in increasing j.
void CollideAll(ball_t* ball1, ball_t* balls, const int* later, int count);
