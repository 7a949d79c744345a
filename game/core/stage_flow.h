// The frame routines and utilities that the stage step programs are built
// from, the difficulty rank and the random word.
#pragma once

#include <cstdint>

// random_word := random_word x 5 + 0x3711.
void advance_random_word();
// Recomputes rank (0-31), counts the idle frames and sends the idle object.
void update_rank();

// One full gameplay frame; returns check_game_over's result.
uint16_t run_gameplay_frame();
// The players and the object lists without enemies; 1 in the frame it moved
// step_phase on (players_ready), else 0.
uint16_t run_frame_without_enemies();
// The scene's set-up routine until it clears step_busy; returns 0.
uint16_t run_scene_setup();
// Enemies removed, step_phase + 1; returns 0.
uint16_t clear_enemies_step();

void clear_enemy_records();
void clear_object_list_1_records();
void clear_all_objects();

void play_scene_music();
void play_scene_music_on_continue();
void play_music_from_scene_table(uint16_t table);

void set_scroll_x(uint16_t value);
void set_scroll_y(uint16_t value);
void set_scene_of_step();
