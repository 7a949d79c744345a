// The player's answer to the frame's collisions: the invulnerability after
// an entry, the reaction to the strongest hit received, food and items
// taken, the start of a team move, and the map limit at the end. The
// reaction starters are shared with the move routines.
//
// Move words carry the new move in the high byte and its step in the low
// byte.
#pragma once
#include <cstdint>

void check_player_hits(uint16_t player);

// The hurt moves: flags kept to active and airborne, the move, the
// animation, the hurt voice and spark, the hurt palette, then
// end_player_hit_setup.
void start_player_hurt_move(uint16_t move_word, uint16_t player, uint8_t animation);
void start_hurt_move_stop_x(uint16_t move_word, uint16_t player, uint8_t animation);
void start_hurt_move_stop_y(uint16_t move_word, uint16_t player, uint8_t animation);
// flags kept to active and airborne, then start_hold_move.
void start_hurt_move_masked(uint16_t move_word, uint16_t player, uint8_t animation);
// The move and animation, stopped, the hurt palette, end_player_hit_setup.
void start_hold_move(uint16_t move_word, uint16_t player, uint8_t animation);
// Box cleared, counts reset; a carried object falls from the hands (a hand
// item stays), else a team partner is let go.
void end_player_hit_setup(uint16_t player);
// A linked partner takes over the player's move, place and lost vitality;
// then the map limit.
void release_partner_on_hit(uint16_t player);
// A carried object falls from the hands (held_thing 0, state 6 unless it
// is held on to), the body box back; a hand item stays.
void drop_carried_object(uint16_t player);
// Drops `thing` when it is an object, then lets a partner go.
void drop_held_then_release(uint16_t thing, uint16_t player);

// The reactions of the received hit kinds.
void player_hit_reaction(uint16_t player);
void player_knocked_back(uint16_t move_word, uint16_t player);
void player_knocked_back_hard(uint16_t player);
void player_knocked_up(uint16_t player);
void player_knocked_flying(uint16_t player);
void player_knocked_down(uint16_t player);
void player_special_hit_pose(uint16_t player);
void player_seized(uint16_t player);
void player_pick_up_food(uint16_t player);
void player_pick_up_item(uint16_t player);
void player_pick_up_weapon(uint16_t player);
// Two players who offered each other their team-move boxes join.
void start_team_move(uint16_t player);
