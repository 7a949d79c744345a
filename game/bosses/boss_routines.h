// The routines that the bosses of bank 0x1E (the stage 3 gangsters, the
// football player, the stage 5 bear), the stage 8 boss and enemy type 0x79
// are written against: flags and marks, poses, hits, floor and walls,
// knock-back, directions and speeds, and the player searches. None of them
// moves an object: positions follow the speeds once a frame.
//
// Per-player-count tables are ROM bytes in the caller's bank, addressed by
// a base one below their first entry: the byte for n players is at base + n.
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"
#include "game/core/routine.h"

// Flags and marks.
void make_hittable(uint16_t object);          // flags := 0xC0
void set_status_bit_2(uint16_t object);       // flags |= 0x04 (invulnerable)
void clear_status_bit_2(uint16_t object);     // flags &= ~0x04
void mark_beaten(uint16_t object);            // points |= 0x81

// animation := the high byte of `pose`; x and y speeds := 0; the word at
// +0x2E := `state_word` (the boss's state, then its timer).
void set_animation_and_timer(uint16_t object, uint16_t state_word, uint16_t pose);

// Whether the object was struck this frame by a player's hit (received kind
// 17 or more) and whether that beats it: vitality at most the table's limit
// for the player count. A counted hit ends the object's own attack, credits
// a striking player, leaves the object unhittable (flags 0x80) and requests
// sound 0x6600. flag: not hit; value: beaten; second: the attacker (on no
// hit, `passing` comes back).
RoutineResult hit_by_player_check(uint16_t object, uint16_t table, uint16_t passing);

// damage and hit kind := the attack word's bytes while the animation's
// frame carries the mark (the invulnerable bit then cleared), else 0.
// Returns 1 once the animation has ended.
uint8_t set_attack_on_mark(uint16_t object, uint16_t attack);

// The hit box from a 4-byte ROM record {width, depth, height, x offset};
// the z offset takes the height, the y offset stays. pointer_register :=
// the record + 2.
void load_hit_box(uint16_t object, uint16_t record);

// The hurt gauge with the piece vitality of the table for the player count
// and the row.
void apply_hurt_by_players(uint16_t object, uint16_t table, uint8_t row);

// The frame of a boss that keeps its state in its state and timer word: the
// hurt gauge, then the routine of its state.
using BossStateRoutine = void (*)(uint16_t object);
void run_boss_state_frame(uint16_t object, uint16_t gauge_table, uint8_t gauge_row,
                          const DispatchTable<BossStateRoutine>& states);

// Falls (z speed - 96) while above `height`; on it, z := height and a
// moving z speed stops with the airborne flag cleared. Returns 1 on the
// height.
uint8_t fall_to_floor(uint16_t object, uint16_t height);

// x speed := 0, then fall_to_floor to the ground.
uint8_t stop_x_and_fall(uint16_t object);

// One frame of walls and floor: the speeds stop where a wall lies ahead,
// the layer bits and ground follow the cell it can enter, and a step higher
// than the object stops it. Returns fall_to_floor's result.
uint8_t wall_and_floor_tests(uint16_t object);

// Stops at x 112 (moving left) and 320 (standing or moving right), else the
// walls and floor. Returns fall_to_floor's result.
uint8_t move_x_and_test_edges(uint16_t object);

// A knock-back: z speed := `z_speed`, and the x speed of magnitude
// pointer_register away from the sides, left when something lies ahead
// past x 224, else the way the attacker faces; the object is airborne.
void bounce_between_sides(uint16_t object, uint16_t z_speed);

// (facing << 8) | the signed x offset of the point 24 pixels in front.
uint16_t offset_ahead_of_facing(uint16_t object);

// Turns the heading in RAM 0x48F0 by the x offset's low byte toward the
// point that many pixels beside the other object (a zero difference turns
// it up).
void turn_heading_toward(uint16_t object, uint16_t other, uint16_t x_offset);

// The velocity from the angle's high byte with the speed of the table for
// rank / 2.
void set_velocity_by_rank(uint16_t object, uint16_t table, uint16_t angle);

// The first present player, in slot order, whose height is not 0. value:
// its height; second: its record; flag: found.
RoutineResult find_airborne_player();

// Whether a player is in the ranges of RAM 0x48F8 (x) and 0x48FA (y):
// `mask` holds the playing bits from this player on (bit 0 his). value:
// mask >> 1; flag: in range.
RoutineResult player_in_range(uint16_t object, uint16_t player, uint16_t mask);

// The first playing player within the ranges, slots 0-3 in turn. value:
// the record tested last; flag: found.
RoutineResult find_player_in_range(uint16_t object);

// A player slot from the random byte's low two bits r: the first present
// of slots r+1, r+2, r+3, else slot r untested. value: the chosen record;
// second: slot r's record.
RoutineResult pick_live_player();

// 1 when a playing player's state has bit 7 set.
uint8_t any_player_in_special_state();

// Targets the nearest player and faces him. Returns his record.
uint16_t face_nearest_player(uint16_t object);
