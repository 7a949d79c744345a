// The flying saxophone (enemy type 0x7C): swoops in from above, shrinking as
// it sinks to its flying height, hovers, then sweeps to and fro above the
// players as the kind 0xC7 flier does, breaking off its sweeps to fire a
// volley of three shots with a sound or three single shots while it keeps
// flying; after 1200 sweeping frames it rises out of the picture. Its shots
// (list-1 type 0x73) arc up and fall, and only the splash where one lands
// can hurt.
#pragma once

#include <cstdint>

#include "game/enemies/fliers.h"

// The saxophone's own bytes besides those of the sweeping flight.
namespace flying_saxophone {

constexpr uint16_t shot_count = 0x3C;
constexpr uint16_t descent_slowdown = 0x3E;    // word
constexpr uint16_t attack_counter = 0x48;      // the high byte of the hit-box word
constexpr uint16_t descent_y_speed = 0x52;     // word

}  // namespace flying_saxophone

// States 0-4.
void flying_saxophone_start(uint16_t saxophone);
void flying_saxophone_descend(uint16_t saxophone);
void flying_saxophone_sweep(uint16_t saxophone);
void flying_saxophone_volley(uint16_t saxophone);
void flying_saxophone_single_shot(uint16_t saxophone);

// The hurt program from entry 2 (0x7E / 0xFE) and entry 0 (0x7F / 0xFF),
// and its entries 0-4.
void run_flying_saxophone_beaten(uint16_t saxophone);
void run_flying_saxophone_hurt(uint16_t saxophone);
void flying_saxophone_hit_stop_2(uint16_t saxophone);
void flying_saxophone_hurt_shake(uint16_t saxophone);
void flying_saxophone_hit_stop(uint16_t saxophone);
void flying_saxophone_fall(uint16_t saxophone);
void flying_saxophone_vanish(uint16_t saxophone);

// The descent's steps 0-3 (step 4 starts the sweep).
void flying_saxophone_descent_start(uint16_t saxophone);
void flying_saxophone_descent_step(uint16_t saxophone);
void flying_saxophone_hover(uint16_t saxophone);
void flying_saxophone_climb(uint16_t saxophone);

// x and y speeds from the velocity of the heading sector.
void flying_saxophone_set_flight_speed(uint16_t saxophone);
void flying_saxophone_random_wait(uint16_t saxophone);
void flying_saxophone_bob(uint16_t saxophone);
void flying_saxophone_fly(uint16_t saxophone);
void flying_saxophone_face_target(uint16_t saxophone);
// Timer 7, then faces the target.
void flying_saxophone_face_soon(uint16_t saxophone);

// The shot's states 0-2 (list-1 type 0x73).
void flying_saxophone_shot_start(uint16_t shot);
void flying_saxophone_shot_fall(uint16_t shot);
void flying_saxophone_shot_end(uint16_t shot);
