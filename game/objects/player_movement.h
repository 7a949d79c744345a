// The players' movement limits and the small routines the player code
// shares: the check of the coming step against the top edge, the screen's
// x limits and the floor map; the lighter edge step; walking by the held
// directions with the camera pushes; the floor ahead; carrying, copying
// motion, releasing a pair, stopping and the vitality copy into the
// player's status record.
//
// The new x (y) of a step is the whole part of x + x_speed in 16.8;
// positions are compared signed.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// Cancels the parts of the player's speeds that would cross the top edge
// (y 152), the screen's x limits or the floor map, for the team partner
// too; then the vitality copy (game_hooks.limit_player_to_map stands for it).
void limit_player_to_map(uint16_t player);
// The same with the x limits widened by left_width on the left and
// right_width on the right (the stored right limit too).
void limit_player_to_map_widened(uint16_t player, int16_t left_width, int16_t right_width);

// The step ahead by the x speed against the x limits and the floor: value:
// allowed (1 when the step is allowed; when it is not, 1 if the object has
// vitality); flag: blocked (both speeds then stopped). game_hooks.
// player_edge_step stands for it.
RoutineResult player_edge_step(uint16_t object);
// The same with the x limits (and the stored ones) widened by left_width
// and right_width.
RoutineResult player_edge_step_widened(uint16_t object, int16_t left_width, int16_t right_width);

// Walking speeds from player_walk_velocities by the directions in bits
// 8-11 of `input`, then the y speed and the camera pushes.
void walk_by_input(uint16_t player, uint16_t input);

// The horizontal camera push, y_speed := the word at `y_speed_address` (a
// walking table's, in the selected bank), and the vertical push within the
// scene's stage_parameters.
void walk_y_speed_and_camera_push(uint16_t y_speed_address, uint16_t player);

// The floor cell ahead by both speeds. value: its height x 8, or, for a
// cell of 0xFF, the low byte of the cell's address; flag: the cell was 0xFF.
RoutineResult floor_height_ahead(uint16_t object);

// The floor cell word's height x 8 against the object's z (its layer bits
// into RAM 0x48F2). value: the height; second: height - z; flag: the height
// is below z (signed).
RoutineResult floor_height_against_z(uint16_t object, uint16_t cell_word);

// Byte 2 of the status record at current_player_record := vitality.
void copy_vitality_to_status(uint16_t player);

// Places the carried object at the carrier's entry of the two-byte table at
// `table` (x offset, mirrored when facing left; z offset), then follows it.
void place_at_carry_offsets(uint16_t carried, uint16_t table, uint16_t carrier);

// The carried object takes the carrier's z + the signed offset, y - 2, the
// fraction bytes, y and z speeds; its animation_flags bit 7 set.
void follow_carrier(uint16_t carried, uint16_t carrier, uint8_t z_offset);

void stop_object(uint16_t object);

// The source's three speeds and the words of x, y and z.
void copy_motion(uint16_t object, uint16_t source);

// Both unlinked from their team move: active, standing, A on B's ground.
void unlink_pair(uint16_t first, uint16_t other);

// Both back to move 0 with animation 0x80, then unlinked.
void release_pair(uint16_t first, uint16_t other);
