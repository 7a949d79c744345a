// The player's reaction moves after a hit (staggering, sliding, flying,
// lying down, thrown up the screen, held by an enemy), his entries, and the
// loss of a life.
#pragma once
#include <cstdint>

void player_move_wait_animation(uint16_t player);
void player_move_special_pose(uint16_t player);
void player_recover_countdown(uint16_t player);
void player_move_knockback(uint16_t player);
void player_move_flying(uint16_t player);
void player_lie_down(uint16_t player);
void player_move_down_end(uint16_t player);
void player_start_recover(uint16_t player);
void player_move_recover_end(uint16_t player);
void player_move_knocked_down(uint16_t player);
void player_move_fall_hurt(uint16_t player);
void player_fall_off_edge(uint16_t player);
void player_move_thrown_up(uint16_t player);
void player_move_landed_wait(uint16_t player);
void player_move_settle(uint16_t player);
void player_move_wait_landing(uint16_t player);
void player_move_held(uint16_t player);
void player_move_held_hit(uint16_t player);
void check_held_escape(uint16_t player);
void player_move_escaped(uint16_t player);
void player_move_enter_left(uint16_t player);
void player_move_drop_entry(uint16_t player);
void player_check_edge_landing(uint16_t player);
void player_land_entry(uint16_t player);
void player_lose_life(uint16_t player);
void player_move_lose_life(uint16_t player);
void player_move_last_life_1(uint16_t player);
void player_move_last_life_2(uint16_t player);
void player_move_last_life_3(uint16_t player);
