// Two enemy-list objects outside the engine's states: the carrier (type
// 0x21), which brings a rider in on its back, sets it down and runs off to
// the right (at once when struck), and the rolling hazard (type 0x65),
// which bounces in and rolls to the left ever faster until it leaves.
#pragma once

#include <cstdint>

// The carrier: its rider's record is kept in its parent word.
namespace carrier {

constexpr uint16_t rider = 0x40;

}  // namespace carrier

void enemy_21_init(uint16_t carrier);
void enemy_21_spawn_rider(uint16_t carrier);
void enemy_21_ride(uint16_t carrier);
void enemy_21_pose_84(uint16_t carrier);
void enemy_21_leave(uint16_t carrier);

// The held states 0xFE and 0xFF: runs off once (action 0), then nothing.
void run_enemy_21(uint16_t carrier);

// State 6: the same run-off, action + 1.
void enemy_21_run(uint16_t carrier);

void enemy_65_init(uint16_t roller);
void enemy_65_bounce(uint16_t roller);
void enemy_65_skid(uint16_t roller);
void enemy_65_speed_up(uint16_t roller);
