// The players' companions: the second record of each player slot (the
// player object + 0x60), which shows what the player carries or throws and
// his effects: a balloon over him (shared by two players in a pair move), a
// hit spark, a mark over a held object, a copy of himself lifted overhead,
// and things thrown from his hands. The player's moves start a companion
// move; once a frame each companion runs its move, keeps its place by its
// player and sets the player's state from his move.
//
// Every routine here takes the player object; its companion is
// companion_of(player).
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// The four companions, the players lifting one heavy object together, and
// the camera's y push held to +-0x200 (game_hooks.update_player_companions
// stands for it).
void update_player_companions();

// One companion by its move, then set_player_state_class (moves 14-127 run
// nothing at all).
void run_player_companion(uint16_t player);

// Starts companion move m (high byte of `move_word`, signed) with the kind
// and animation of `kind_animation` (high, low byte), unless a higher move
// runs. flag: started.
RoutineResult start_companion_move(uint16_t kind_animation, uint16_t player, uint16_t move_word);

// The balloon kind (high byte of `balloon_word`, 3 the pair balloon), then
// move 2. flag: started.
RoutineResult start_balloon_companion(uint16_t kind_animation, uint16_t player, uint16_t balloon_word);

// A spark between the player and his attacker.
void show_hit_spark(uint16_t player);

// The mark over the held object (word +0x49), at the height in the byte at
// `height_address`. Returns the held object.
uint16_t show_held_object_mark(uint16_t height_address, uint16_t player);

// The player lifts a copy of himself: 120 invulnerable frames.
void start_overhead_companion(uint16_t player);

// The thrown companion's start: x speed `x_speed` (mirrored facing left),
// damage and hit kind (high, low byte of `hit_word`), placed at the hands.
void throw_companion(uint16_t x_speed, uint16_t player, uint16_t hit_word);

// The companion's shadow bits, the player's frame vitality (+0x52) and his
// state from player_state_classes by his move.
void set_player_state_class(uint16_t player);

void place_companion_above_player(uint16_t player);
void copy_player_speeds_to_companion(uint16_t player);
void carry_companion_overhead(uint16_t player);

// Balloons: the start (move 2), the timed balloon (move 1, hovering over the
// pair's leader in a pair move) and the float loop (move 4).
void run_balloon_companion_start(uint16_t player);
void run_pair_balloon_companion(uint16_t player);
void run_balloon_float(uint16_t player);

// A thrown companion: bursts when hit (move 7), or flies on (move 9) until
// it leaves the screen's bounds or meets a wall or higher floor.
void run_thrown_companion(uint16_t player);
void check_thrown_companion(uint16_t player);

// The hit effect in place of the companion; and the companion gone. Both
// end with set_player_state_class.
void burst_companion(uint16_t player);
void end_companion(uint16_t player);
