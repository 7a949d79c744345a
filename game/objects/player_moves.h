// The moves a player drives with his buttons: standing (the hub that reads
// every press), walking, jumping and falling, the carry poses, the attacks
// (plain, rapid, close-range, in the air, the jump attack), picking things
// up, carrying, throwing, and lifting a heavy object together.
//
// Move words: the move in the high byte and the animation (or the step) in
// the low byte; attack words: damage in the high byte, hit kind in the low
// byte. The walking and carry tables are bank-0x1C addresses.
#pragma once
#include <cstdint>

// Standing, walking and jumping.
void player_move_stand(uint16_t player);
// The walking table, the player, the direction (bits 0-3) in the high byte.
void player_walk(uint16_t table, uint16_t player, uint16_t direction);
// The carry table, the player, the animation; then check_player_hits.
void pose_player_with_held(uint16_t carry_table, uint16_t player, uint8_t animation);
void player_move_jump_rise(uint16_t player);
void player_move_air(uint16_t player);

// Attack starters (the first argument is the attack word where one is used).
void start_attack_move(uint16_t attack_word, uint16_t player, uint16_t move_word);
void start_attack_move_stop_y(uint16_t attack_word, uint16_t player, uint16_t move_word);
void start_attack_move_here(uint16_t attack_word, uint16_t player, uint16_t move_word);
void start_air_attack_move(uint16_t attack_word, uint16_t player, uint16_t move_word);
void start_attack_with_word(uint16_t attack_word, uint16_t player, uint16_t move_word);
void start_attack_from_record(uint16_t attack_word, uint16_t player, uint16_t move_word);
void start_player_attack(uint16_t player);
void player_attack_pressed(uint16_t player);
void player_plain_attack(uint16_t player);
// The air record by height; returns its attack word.
uint16_t set_air_attack_params(uint16_t player);

// The attack moves and their frames.
void player_grab_probe(uint16_t player);
void player_attack_moving(uint16_t player);
void player_attack_standing(uint16_t player);
void player_move_attack_sound(uint16_t player);
void player_move_partner_attack(uint16_t player);
void run_walking_attack(uint16_t player);
void run_attack_by_animation(uint16_t player);
void update_attack_box(uint16_t player);
void run_air_attack(uint16_t player);
void player_move_jump_attack(uint16_t player);
// The end of an attack frame: the team attack frame for a linked player,
// else the wait for the animation's end.
void finish_attack_or_team_frame(uint16_t player);

// Picking up, carrying and throwing.
void player_hold_on(uint16_t player);
void player_pick_up_object(uint16_t player);
void player_attack_while_holding(uint16_t thing, uint16_t player);
void player_move_throw(uint16_t player);
void throw_held_object(uint16_t object, uint16_t table, uint16_t player);
void player_move_throw_item(uint16_t player);
void player_move_item_throw_end(uint16_t player);
void player_lift_end(uint16_t player);
void player_move_hold_object(uint16_t player);
void player_move_lift_together(uint16_t player);
