// The common routine vector: the fixed table of entries through which the
// game's banked code reaches the common routines (gravity, floor tests,
// allocation, spawning, hit boxes, texts, sounds, palette requests). Each
// entry takes its target's arguments, sets what the vector sets and calls
// the target; it returns the target's result. Where the vector gives a
// result as 0, the target itself returns 0 in every result value it does
// not set. Entries 4, 15, 35, 48 and 57 call through game_hooks.
//
// The entries, in the vector's order.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

RoutineResult vec_apply_gravity(uint16_t object);                      // 1
RoutineResult vec_sound_cpu_handshake();                               // 2
RoutineResult vec_land_if_falling(uint16_t object);                    // 3
uint8_t vec_check_skip_buttons(uint16_t argument);                     // 4
uint16_t vec_target_nearest_player(uint16_t enemy);                    // 5
void vec_enemy_turn_pose(uint16_t enemy);                              // 6
void vec_clear_layer_a();                                              // 7
void vec_clear_layer_b();                                              // 8
void vec_clear_object_list_1_records();                                // 9
void vec_clear_all_objects();                                          // 10
void vec_clear_sprite_ram();                                           // 11
void vec_clear_text_layer();                                           // 12
uint16_t vec_direction_to_object(uint16_t from, uint16_t to);          // 13
uint16_t vec_direction_to_object_offset(uint16_t from, uint16_t to, uint16_t offset);  // 14
uint16_t vec_tilemap_fill_layer(uint16_t argument);                    // 15
uint16_t vec_run_enemy_action(uint16_t enemy);                         // 16
uint16_t vec_run_enemy_floor_move(uint16_t enemy);                     // 17
void vec_enemy_start_get_up(uint16_t enemy);                           // 18
void vec_release_link_if_holding(uint16_t enemy, uint16_t target);     // 19
uint16_t vec_run_enemy_reaction(uint16_t enemy);                       // 20
void vec_release_target(uint16_t enemy);                               // 21
void vec_finish_enemy_frame(uint16_t enemy);                           // 22
uint16_t vec_run_enemy_approach(uint16_t enemy);                       // 23
uint16_t vec_erase_text_at(uint16_t text);                             // 24
void vec_enemy_flip_by_direction(uint16_t enemy);                      // 25
RoutineResult vec_allocate_object(uint8_t list);                       // 26
RoutineResult vec_allocate_object_in_list_bits(uint8_t list_bits);     // 27
RoutineResult vec_floor_cell_ahead(uint16_t object);                   // 28
RoutineResult vec_floor_cell_ahead_x(uint16_t object);                 // 29
RoutineResult vec_floor_cell_ahead_y(uint16_t object);                 // 30
RoutineResult vec_floor_cell_at_offset(uint16_t object, uint16_t offsets);  // 31
void vec_enemy_start_approach(uint16_t enemy);                         // 32
void vec_init_generic_enemy(uint16_t enemy);                           // 33
RoutineResult vec_find_ranking_place(uint16_t score);                  // 34
void vec_insert_ranking_entry(uint16_t argument);                      // 35
uint16_t vec_aim_at_object(uint16_t enemy, uint16_t other);            // 36
uint16_t vec_next_rotation_value(uint16_t enemy);                      // 37
void vec_set_up_object_from_record(uint16_t object, uint16_t setup);   // 38
uint16_t vec_request_palette_effect(uint16_t slot, uint16_t argument);  // 39
void vec_play_scene_music();                                           // 40
uint16_t vec_print_game_text(uint16_t word);                           // 41
void vec_print_hex_word(uint16_t cell, uint16_t value);                // 42
RoutineResult vec_print_text_at(uint16_t attribute_word, uint16_t text);  // 43
void vec_queue_main_command(uint16_t word);                            // 44
void vec_request_sound(uint16_t word);                                 // 45
void vec_queue_sound_request(uint16_t word);                           // 46
void vec_request_sound_in_play(uint16_t word);                         // 47
uint16_t vec_release_offscreen(uint16_t object, uint16_t value);       // 48
void vec_reset_sound_cpu();                                            // 49
// pointer_register := the HitBox record.
void vec_set_hit_box_from_record(uint16_t object, uint16_t box);       // 50
void vec_set_scene_tile_banks();                                       // 51
void vec_set_scroll_x(uint16_t value);                                 // 52
void vec_set_scroll_y(uint16_t value);                                 // 53
void vec_set_velocity_from_angle(uint16_t object, uint16_t angle_speed);  // 54
void vec_set_velocity_from_angle_20(uint16_t object, uint16_t angle);  // 55
// pointer_register := the SpawnRecord; it stays there.
RoutineResult vec_spawn_object(uint16_t spawner, uint16_t record);     // 56
void vec_stop_at_screen_edge(uint16_t object);                         // 57
