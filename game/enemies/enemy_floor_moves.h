// The enemy floor moves: an approaching enemy whose walk a height step of
// the floor map blocked climbs up or jumps down in three steps (start,
// drift until the landing, a wait of four frames), then approaches again.
#pragma once

#include <cstdint>

// The eight FloorMove programs (the object and its step byte): climbs
// back, front, left, right, then jumps in the same directions.
void run_enemy_climb_back(uint16_t enemy, uint8_t step);
void run_enemy_climb_front(uint16_t enemy, uint8_t step);
void run_enemy_climb_left(uint16_t enemy, uint8_t step);
void run_enemy_climb_right(uint16_t enemy, uint8_t step);
void run_enemy_jump_back(uint16_t enemy, uint8_t step);
void run_enemy_jump_front(uint16_t enemy, uint8_t step);
void run_enemy_jump_left(uint16_t enemy, uint8_t step);
void run_enemy_jump_right(uint16_t enemy, uint8_t step);

// Start steps: not hittable, the climb or jump pose for a classed enemy,
// the z speed of the climb (to the height ahead) or of the jump.
void enemy_step_climb_start_back(uint16_t enemy);
void enemy_step_climb_start_front(uint16_t enemy);
void enemy_step_climb_start_sideways(uint16_t enemy);
void enemy_step_jump_start(uint16_t enemy);
void enemy_step_jump_start_front(uint16_t enemy);

// Drift steps: the drift speed, then enemy_step_fall_and_land.
void enemy_step_fall_to_back(uint16_t enemy);
void enemy_step_fall_to_front(uint16_t enemy);
void enemy_step_fall_to_left(uint16_t enemy);
void enemy_step_fall_to_right(uint16_t enemy);
void enemy_step_fall_and_land(uint16_t enemy);

// Four frames after the landing: hittable again, back to the approach.
void enemy_step_wait_then_resume(uint16_t enemy);
