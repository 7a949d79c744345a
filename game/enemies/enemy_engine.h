// The enemy engine: the frame that most enemy types share. State 0 sets an
// enemy up, 2 approaches its target (targets, attack places on the players,
// approach moves and attacks chosen by weight), 3 runs an action, 4 a
// reaction to a hit, 5 a move between floor levels; and the aiming, facing
// and chance routines that the enemy families use.
#pragma once

#include <cstdint>

#include "game/core/routine.h"
#include "game/objects/game_object.h"

// The bytes of an enemy record that the engine gives a meaning (besides
// the GameObject fields it shares with every object).
namespace enemy {

constexpr uint16_t distance_x = 0x2C;        // word: |target x - x|, from aim_at_object
constexpr uint16_t distance_y = 0x2E;        // word: |target y - y|
constexpr uint16_t engagement = object::variant;   // 0 free, 1 holds a place, 2 places full, 3 target down
constexpr uint16_t behind_mark = 0x32;       // 0 close behind the target, else 0x80
constexpr uint16_t turn_quadrant = 0x34;     // heading & 0xC0 of the last walk pose
constexpr uint16_t wanted_heading = 0x35;
constexpr uint16_t place_side = object::second_place;   // bit 7: holds the place of bit 6
constexpr uint16_t retarget_counter = 0x3A;
constexpr uint16_t repeat_count = 0x3C;      // legs or blocks left
constexpr uint16_t turn_sign = 0x3D;         // 0 or 0xFF: which way the circling goes
constexpr uint16_t leg_heading = 0x3E;       // byte; the word +0x3E is the dash's deceleration
constexpr uint16_t deceleration = 0x3E;

}  // namespace enemy

// The two bytes of a player record that keep the enemies' bookkeeping.
namespace enemy_target {

constexpr uint16_t attackers = object::height_ahead;   // +0x45: the enemies that target the player
constexpr uint16_t attack_places = object::cell_under;  // +0x46: bit 7 and bit 6, one enemy each
constexpr uint8_t both_places = 0xC0;
constexpr uint8_t first_place = 0x80;
constexpr uint8_t second_place = 0x40;

}  // namespace enemy_target

// The generic enemy's records in the fixed ROM.
namespace generic_enemy {

constexpr uint16_t setup_record = 0xF1A8;    // ObjectSetup
constexpr uint16_t behaviour_record = 0xF144;   // EnemyBehaviour
constexpr uint8_t retarget_frames = 16;
constexpr uint8_t class_byte = 1;

}  // namespace generic_enemy

// EnemyBehaviour: four rows of approach moves and weights (one per
// engagement), then from byte 40 up to four AttackZone records.
namespace enemy_behaviour {

constexpr uint16_t row_size = 8;             // moves 0-3, then their weights
constexpr uint16_t zones = 40;
constexpr uint16_t zone_size = 12;           // |dy| bound, |dx| low, |dx| high, chance, 4 actions, 4 weights
constexpr uint16_t zone_count = 4;

}  // namespace enemy_behaviour

// The type 0x00 entry: the engine's states by the state byte (bit 7
// ignored), then finish_enemy_frame and the off-screen release.
void run_generic_enemy(uint16_t enemy, uint8_t state);

// State 0 of the generic enemy: set up from the fixed record, facing left,
// aimed at the nearest player, one hit only when spawned with a variant;
// state 2.
void init_generic_enemy(uint16_t enemy);

// The set-up of init_generic_enemy without its vitality and state changes.
void enemy_start_approach(uint16_t enemy);

// Turns any enemy into a generic enemy in state 2 (type 0x00 from the next
// frame on), giving up the attack place it holds.
void enemy_reset_to_approach(uint16_t enemy);

// enemy_reset_to_approach, then lying down and getting up (state 4,
// reaction class 4).
void enemy_start_get_up(uint16_t enemy);

// The engine states 2, 3, 4 and 5; each returns 0.
uint16_t run_enemy_approach(uint16_t enemy);
uint16_t run_enemy_action(uint16_t enemy);
uint16_t run_enemy_reaction(uint16_t enemy);
uint16_t run_enemy_floor_move(uint16_t enemy);

// The nearest player by |dx| + |dy| (the first of equally near ones) into
// nearest_player while there are players; the target := nearest_player,
// which is returned.
uint16_t target_nearest_player(uint16_t enemy);

// Distances, heading (the octant toward the other object) and behind mark
// of `enemy` toward `other`. Returns the heading.
uint16_t aim_at_object(uint16_t enemy, uint16_t other);

// The AttackZone of the behaviour record from `first_zone` that holds the
// enemy by its distances. value: the zone's chance; second: the zone's
// address; flag: found.
RoutineResult enemy_find_zone(uint16_t enemy, uint16_t first_zone);

// The chance accumulator (board 0x189E) moved on by the frame's random
// byte; the new value is the random byte returned. The argument passes
// unused.
uint16_t next_rotation_value(uint16_t value);

// Facing and walk poses from the heading.
void enemy_flip_by_direction(uint16_t enemy);
void enemy_face_side(uint16_t enemy);
void enemy_face_side_marked(uint16_t enemy);
void enemy_turn_pose(uint16_t enemy);
void enemy_turn(uint16_t enemy);
