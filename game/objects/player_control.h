// One player's frame: the set-up and entry of a player whose object must be
// set up, the frame's inputs, and the routine of the player's move from the
// move table; and the small routines every move uses to change move, land
// and end a reaction.
//
// The player routines run with ROM bank 0x1C selected.
#pragma once

#include <cstdint>

// A move routine: the player object.
using PlayerMove = void (*)(uint16_t player);

// One player's frame. `input`: inputs now (high byte) and newly pressed (low
// byte); `bit_and_number`: the player's bit in `playing` (high byte) and his
// number 0-3 (low byte).
void update_player_control(uint16_t status_record, uint16_t input, uint16_t player, uint16_t bit_and_number);

// The routine of move 0-63 (the move table).
PlayerMove player_move_routine(uint8_t move);

// Places a player who must be set up: from the left on the first free
// floor strip, else dropping in from above (scenes 4 and 11 always).
void enter_player(uint16_t player);

// Whether the floor strip at the screen's left edge (x 64..120 at the
// player's y) has a wall; its highest floor x 8 goes into RAM 0x48F3.
bool entry_floor_blocked(uint16_t player);

// animation, move and step (high and low byte of `move_word`), z_speed 0,
// standing counts, the body box, then the map limit.
void set_player_move(uint16_t move_word, uint16_t player, uint8_t animation);
// The same from the ground: on the floor first.
void start_player_move_on_ground(uint16_t move_word, uint16_t player, uint8_t animation);
// Back to move 0 in the carry pose of animation 0x80.
void player_to_standing(uint16_t player);
// On the ground, stopped, then standing.
void land_player_to_stand(uint16_t player);
// The end of a reaction: the end of the attack, or a life lost without
// vitality.
void end_player_reaction(uint16_t player);
// Attack boxes off; falling in the air, else standing.
void end_player_attack(uint16_t player);
void player_start_falling(uint16_t player);
// The gravity of the team attack frames: landing, or z_speed - 0x60.
void apply_player_gravity(uint16_t player);
void land_player(uint16_t player);
