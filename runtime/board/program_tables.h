// The program's named data tables: where each lies in the program region,
// the pointer global that receives its loaded copy, and its element width;
// and the sound program's named tables in the sound region.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/board/board.h"

struct ProgramTable {
    const char* name;
    uint32_t offset;            // program-region offset of the first byte
    const uint8_t** target;     // the global that receives the table
    uint32_t element_width;     // 1, 2, 3, 4, 8, 9 or 18
};

// One of the sound program's tables: read by the sound program as raw bytes.
struct SoundProgramTable {
    const char* name;
    uint32_t offset;            // sound-region offset of the first byte
    const uint8_t** target;     // the global that receives the table
};

// The catalogue, in ascending order of offset: 290 tables. The loader and
// the assets layout hash both walk it in this order.
extern const ProgramTable program_table_catalogue[];
extern const size_t program_table_count;

// The sound program's 13 tables, in their fixed order (not sorted).
extern const SoundProgramTable sound_program_table_catalogue[];
extern const size_t sound_program_table_count;

// Loads every table of the catalogue through board.rom_byte_hook (no hook:
// no byte is given). Each table gets a copy of its own: the bytes from its
// offset to the end of its bank (the fixed ROM counts as one bank), with up
// to 128 bytes before it cut to whole elements, each whole element
// byte-reversed so that big-endian fields read natively, and 4 zero bytes
// after. A table of width w holds element i at target + i * w.
// Returns none (nullptr) or an error text, valid until the next error.
const char* load_program_tables();

// The loaded copy of one table: its buffer (released by free()), the
// bytes before the table's first element and the bytes from it to where
// the copy ends (the 4 zero bytes after are not counted).
struct ProgramTableCopy {
    uint8_t* buffer;
    uint32_t bytes_before;
    uint32_t bytes_from;
};

// Makes the copy of one table through a hook as load_program_tables does
// for each table of the catalogue. Returns none or the error text; on error
// the copy is empty.
const char* copy_program_table(const ProgramTable* table, RomByteHook hook, ProgramTableCopy* copy);

// Loads the sound program's 13 tables. With a hook, each table gets a copy
// of the sound-region bytes from its offset to the end of its span (0x8000
// for the fixed part, else the end of its 16 KiB bank page), a byte the hook
// does not give reading 0, and 4 zero bytes after; the first byte that the
// hook gives must lie at most 256 bytes after the offset. Without a hook each
// pointer points straight into sound_region (which then must be given).
// Returns none (nullptr), "a sound table is in no asset" or "no memory for
// the sound program's tables". Called by the sound board's reset.
const char* load_sound_tables(RomByteHook hook, const uint8_t* sound_region);

// Where the loaded copy of catalogue entry `index` reaches: the number of
// bytes before the table's first element and from it (the table's own bytes,
// not the 4 zero bytes after). False when that table holds no copy.
bool program_table_extent(size_t index, uint32_t* bytes_before, uint32_t* bytes_from);

// The allocator of the tables' copies (calloc unless replaced, e.g. by a
// test that makes an allocation fail). What it gives is released by free().
extern void* (*program_table_allocate)(size_t size);

// The main program's tables.
extern const uint8_t* bonus_intro_sounds;
extern const uint8_t* bonus_1_player_records;
extern const uint8_t* bonus_placements;
extern const uint8_t* bonus_2_side_object_x_offsets;
extern const uint8_t* bonus_2_shake_x_offsets;
extern const uint8_t* bonus_2_squash_zooms_x;
extern const uint8_t* bonus_2_squash_zooms_y;
extern const uint8_t* bonus_2_level_object_x_moves;
extern const uint8_t* bonus_2_level_object_offsets;
extern const uint8_t* bonus_2_player_x;
extern const uint8_t* bonus_results_hop_speeds;
extern const uint8_t* wrestler_beaten_health_by_players;
extern const uint8_t* wrestler_gauge_piece_health_by_players;
extern const uint8_t* wrestler_animations;
extern const uint8_t* wrestler_hit_boxes;
extern const uint8_t* wrestler_jump_chances_by_rank;
extern const uint8_t* wrestler_quick_attack_chances_by_players;
extern const uint8_t* wrestler_guard_chances_by_players;
extern const uint8_t* wrestler_speeds_by_rank;
extern const uint8_t* name_entry_player_records;
extern const uint8_t* name_entry_cursor_zooms;
extern const uint8_t* name_entry_pictures;
extern const uint8_t* name_entry_columns;
extern const uint8_t* sprite_font_code_high;
extern const uint8_t* sprite_font_codes;
extern const uint8_t* ending_family_waits;
extern const uint8_t* ending_placements;
extern const uint8_t* staff_roll_titles;
extern const uint8_t* staff_roll_names;
extern const uint8_t* stage_7_boss_beaten_health_by_players;
extern const uint8_t* stage_7_boss_gauge_piece_health_by_players;
extern const uint8_t* stage_7_boss_animations;
extern const uint8_t* stage_7_boss_hit_boxes;
extern const uint8_t* stage_7_boss_quick_attack_chances_by_players;
extern const uint8_t* stage_7_boss_jump_away_chances_by_players;
extern const uint8_t* stage_7_boss_speeds_by_rank;
extern const uint8_t* stage_7_boss_helper_attack_times_by_rank;
extern const uint8_t* stage_7_boss_helper_speeds;
extern const uint8_t* game_texts_address;
extern const uint8_t* object_12_placements;
extern const uint8_t* absent_player_blanks;
extern const uint8_t* wave_cosines;
extern const uint8_t* game_texts;
extern const uint8_t* stage_slots;
extern const uint8_t* screen_shake_steps;
extern const uint8_t* screen_shake_lengths;
extern const uint8_t* stage_3_part_2_layer_offsets;
extern const uint8_t* zibbo_balloon_beaten_health_by_players;
extern const uint8_t* zibbo_balloon_gauge_piece_health_by_players;
extern const uint8_t* zibbo_balloon_animations;
extern const uint8_t* zibbo_balloon_hit_boxes;
extern const uint8_t* zibbo_balloon_hit_limits_by_players;
extern const uint8_t* zibbo_balloon_quick_attack_chances_by_players;
extern const uint8_t* zibbo_balloon_fly_off_chances_by_rank;
extern const uint8_t* zibbo_balloon_speeds_by_rank;
extern const uint8_t* zibbo_balloon_throw_z_speeds;
extern const uint8_t* stage_title_placements;
extern const uint8_t* goon_descent_starts;
extern const uint8_t* goon_from_back_xs;
extern const uint8_t* waiting_hat_goon_starts;
extern const uint8_t* goon_walk_in_starts;
extern const uint8_t* delayed_goon_starts;
extern const uint8_t* goon_entrances;
extern const uint8_t* goon_side_entries;
extern const uint8_t* goon_run_in_starts;
extern const uint8_t* hat_goon_jump_in_starts;
extern const uint8_t* goon_drop_xs;
extern const uint8_t* umbrella_goon_xs;
extern const uint8_t* unused_goon_waits_by_rank;
extern const uint8_t* goon_strike_waits_by_players;
extern const uint8_t* goon_jump_attack_chances_by_rank;
extern const uint8_t* goon_hold_animations;
extern const uint8_t* shovel_goon_close_strike_waits_by_players;
extern const uint8_t* shovel_goon_far_strike_waits_by_players;
extern const uint8_t* goon_jump_in_xs;
extern const uint8_t* goon_from_below_xs;
extern const uint8_t* cemetery_umbrella_goon_xs;
extern const uint8_t* fat_goon_entrances;
extern const uint8_t* fat_goon_from_back_xs;
extern const uint8_t* fat_goon_strike_waits_by_players;
extern const uint8_t* fat_goon_hold_animations;
extern const uint8_t* fat_goon_jump_in_xs;
extern const uint8_t* fat_goon_from_below_xs;
extern const uint8_t* enemy_waves_end_enemies;
extern const uint8_t* object_15_spawn_lists;
extern const uint8_t* enemy_waves_next_wave_enemies;
extern const uint8_t* cemetery_obstacle_xs;
extern const uint8_t* cemetery_obstacle_food;
extern const uint8_t* ludds_street_scenery_floor_edge_flags;
extern const uint8_t* police_car_door_lists;
extern const uint8_t* player_objects;
extern const uint8_t* obstacle_heights;
extern const uint8_t* object_16_flags;
extern const uint8_t* running_animal_timings;
extern const uint8_t* rising_scenery_camera_xs;
extern const uint8_t* item_setups;
extern const uint8_t* food_hit_kinds;
extern const uint8_t* girl_with_food_partners;
extern const uint8_t* girl_with_food_food_drops;
extern const uint8_t* item_carrier_setups;
extern const uint8_t* item_carrier_items;
extern const uint8_t* carried_item_kinds;
extern const uint8_t* bystanders;
extern const uint8_t* vantner_damage_animations;
extern const uint8_t* zibboland_child_limits_by_players;
extern const uint8_t* clown_on_ball_pause_waits_by_rank;
extern const uint8_t* orbit_cosines;
extern const uint8_t* caged_gorilla_idle_animations;
extern const uint8_t* kind_97_timed_moves;
extern const uint8_t* object_18_behaviours;
extern const uint8_t* ghost_on_rope_drop_starts;
extern const uint8_t* kind_91_appearances;
extern const uint8_t* kind_97_entrances;
extern const uint8_t* kind_97_hold_animations;
extern const uint8_t* lumberjack_pause_loops_by_players;
extern const uint8_t* gorilla_entrances;
extern const uint8_t* gorilla_leap_speeds;
extern const uint8_t* knight_entrances;
extern const uint8_t* knight_entrance_styles;
extern const uint8_t* kind_c7_sweep_ways;
extern const uint8_t* kind_c7_headings;
extern const uint8_t* kind_c7_sweep_rates;
extern const uint8_t* kind_c7_start_x;
extern const uint8_t* kind_c7_hurt_shakes;
extern const uint8_t* kind_c7_bob_up;
extern const uint8_t* kind_c7_bob_down;
extern const uint8_t* kind_c7_shot_waits;
extern const uint8_t* belly_dancer_poses;
extern const uint8_t* dobbs_animations;
extern const uint8_t* kind_a1_entrance_steps;
extern const uint8_t* kind_a1_attack_delays_by_players;
extern const uint8_t* robot_pieces;
extern const uint8_t* hit_spark_times;
extern const uint8_t* robot_sparks_by_frame_9d;
extern const uint8_t* robot_sparks_by_frame_92;
extern const uint8_t* robot_sparks_by_frame_91;
extern const uint8_t* robot_actions_after_hit;
extern const uint8_t* robot_status_after_hit;
extern const uint8_t* robot_part_zooms;
extern const uint8_t* channel_6_scenery_parts;
extern const uint8_t* kind_b7_entrances;
extern const uint8_t* flying_saxophone_sweep_ways;
extern const uint8_t* flying_saxophone_headings;
extern const uint8_t* flying_saxophone_sweep_rates;
extern const uint8_t* flying_saxophone_descent_slowdowns;
extern const uint8_t* flying_saxophone_descent_y_speeds;
extern const uint8_t* flying_saxophone_volley_shots;
extern const uint8_t* flying_saxophone_single_shots;
extern const uint8_t* flying_saxophone_hurt_shakes;
extern const uint8_t* flying_saxophone_bob_up;
extern const uint8_t* flying_saxophone_bob_down;
extern const uint8_t* flying_saxophone_shot_waits;
extern const uint8_t* flying_saxophone_velocities;
extern const uint8_t* flying_saxophone_shot_animations;
extern const uint8_t* flying_saxophone_shot_speeds;
extern const uint8_t* unused_debug_tile_places;
extern const uint8_t* object_1a_next_states;
extern const uint8_t* object_1a_states_after;
extern const uint8_t* object_1a_level_rows;
extern const uint8_t* object_1a_chase_leg_times;
extern const uint8_t* object_1a_bounce_animations;
extern const uint8_t* object_1a_pose_times;
extern const uint8_t* object_1a_pose_animations;
extern const uint8_t* object_1a_leap_speeds;
extern const uint8_t* object_1a_leap_heights;
extern const uint8_t* object_1a_repeat_animations;
extern const uint8_t* object_1a_approach_times;
extern const uint8_t* object_1a_released_objects;
extern const uint8_t* object_1a_launches;
extern const uint8_t* object_1a_chain_links;
extern const uint8_t* object_1a_path_choices;
extern const uint8_t* object_1a_path_starts;
extern const uint8_t* object_1a_path_times;
extern const uint8_t* object_1a_sines;
extern const uint8_t* door_spawn_lists;
extern const uint8_t* door_spawns;
extern const uint8_t* channel_6_scenery_door_openings;
extern const uint8_t* ludds_street_scenery_door_openings;
extern const uint8_t* kind_0f_door_openings;
extern const uint8_t* team_move_attack_states;
extern const uint8_t* object_1c_move_steps;
extern const uint8_t* object_1c_moves;
extern const uint8_t* team_move_animation_offsets;
extern const uint8_t* pickup_vitality;
extern const uint8_t* player_walk_velocities;
extern const uint8_t* player_attack_boxes;
extern const uint8_t* team_move_box_widths;
extern const uint8_t* zoom_steps_address;
extern const uint8_t* stage_8_boss_state_starts;
extern const uint8_t* stage_8_boss_stop_throwing_chances_by_players;
extern const uint8_t* stage_8_boss_bombs_by_players;
extern const uint8_t* stage_8_boss_run_speeds_by_players;
extern const uint8_t* stage_8_boss_hit_limits_address;
extern const uint8_t* stage_8_boss_invulnerable_times_by_players;
extern const uint8_t* stage_8_boss_run_skip_attack_chances_by_players;
extern const uint8_t* stage_8_boss_retreat_speeds_by_players;
extern const uint8_t* stage_8_boss_walk_speeds_by_players;
extern const uint8_t* stage_8_boss_jump_speeds_by_players;
extern const uint8_t* stage_8_boss_dash_speeds_by_players;
extern const uint8_t* stage_8_boss_jump_bomb_player_limits;
extern const uint8_t* grist_robot_volleys_by_players;
extern const uint8_t* grist_robot_shot_y_speeds;
extern const uint8_t* grist_robot_healths;
extern const uint8_t* grist_robot_beaten_healths;
extern const uint8_t* grist_robot_second_attack_chances_by_players;
extern const uint8_t* grist_robot_shot_times;
extern const uint8_t* grist_robot_held_part_times;
extern const uint8_t* grist_robot_quick_attack_chances;
extern const uint8_t* grist_robot_animations;
extern const uint8_t* grist_robot_hit_boxes;
extern const uint8_t* grist_robot_walk_speeds;
extern const uint8_t* object_1d_parts;
extern const uint8_t* scripted_object_scripts;
extern const uint8_t* football_player_attack_delays_by_players;
extern const uint8_t* football_player_speed_ranges_by_rank;
extern const uint8_t* bear_attack_delays_by_players;
extern const uint8_t* bear_charge_speeds_by_rank;
extern const uint8_t* stage_3_boss_slow_attack_chances_by_players;
extern const uint8_t* stage_3_boss_follow_up_chances_by_players;
extern const uint8_t* story_scripts;
extern const uint8_t* player_overhead_heights;
extern const uint8_t* player_throw_heights;
extern const uint8_t* player_balloon_animations;
extern const uint8_t* pair_balloon_players;
extern const uint8_t* player_state_classes;
extern const uint8_t* profile_moves;
extern const uint8_t* profile_texts;
extern const uint8_t* gauge_player_records;
extern const uint8_t* gauge_player_columns;
extern const uint8_t* gauge_pictures;
extern const uint8_t* continue_digit_pictures;
extern const uint8_t* rank_by_players;
extern const uint8_t* rank_by_scene;
extern const uint8_t* rank_step_times;
extern const uint8_t* palette_effects;
extern const uint8_t* test_menu_cursor_steps;
extern const uint8_t* test_mode_hex_digit_tiles;
extern const uint8_t* test_mode_texts;
extern const uint8_t* test_mode_words;
extern const uint8_t* coin_setting_coin_digits;
extern const uint8_t* coin_setting_credit_digits;
extern const uint8_t* eeprom_address_signals;
extern const uint8_t* eeprom_data_signals;
extern const uint8_t* eeprom_wait_signal;
extern const uint8_t* graphics_rom_sums;
extern const uint8_t* graphics_rom_result_places;
extern const uint8_t* sprite_rom_read_banks;
extern const uint8_t* test_player_records;
extern const uint8_t* palette_request_handlers;
extern const uint8_t* coinages;
extern const uint8_t* rom_13c_sum;
extern const uint8_t* rom_15c_sum;
extern const uint8_t* rom_16c_sum;
extern const uint8_t* rom_17c_sum;
extern const uint8_t* hex_digit_tiles;
extern const uint8_t* score_additions;
extern const uint8_t* player_presses;
extern const uint8_t* hurt_effect_rows;
extern const uint8_t* step_sprite_priorities;
extern const uint8_t* shadow_sprites;
extern const uint8_t* demos;
extern const uint8_t* scene_routines;
extern const uint8_t* player_records;
extern const uint8_t* step_scenes;
extern const uint8_t* layer_maps;
extern const uint8_t* layers;
extern const uint8_t* block_scenes_a;
extern const uint8_t* block_scenes_b;
extern const uint8_t* layer_modes;
extern const uint8_t* tile_pictures;
extern const uint8_t* spawn_list_places;
extern const uint8_t* enemy_speeds_by_rank;
extern const uint8_t* object_list_sizes;
extern const uint8_t* object_lists;
extern const uint8_t* enemy_limits_by_difficulty;
extern const uint8_t* extra_enemies_by_scene;
extern const uint8_t* cemetery_enemy_limits_by_players;
extern const uint8_t* attackers_per_player;
extern const uint8_t* sines;
extern const uint8_t* sines_20;
extern const uint8_t* arctangents;
extern const uint8_t* climb_speeds;
extern const uint8_t* enemy_banks;
extern const uint8_t* object_list_1_banks;
extern const uint8_t* child_object_banks;
extern const uint8_t* stage_event_banks;
extern const uint8_t* action_banks;
extern const uint8_t* unused_object_banks;
extern const uint8_t* block_tile_flags;
extern const uint8_t* reset_vector;

// The sound program's tables.
extern const uint8_t* carrier_masks;
extern const uint8_t* note_codes;
extern const uint8_t* effect_handlers;
extern const uint8_t* effect_priorities;
extern const uint8_t* unused_effect_handlers_by_sound;
extern const uint8_t* unused_effect_priorities_by_sound;
extern const uint8_t* effect_handlers_2;
extern const uint8_t* effect_priorities_2;
extern const uint8_t* effect_handlers_40_by_sound;
extern const uint8_t* effect_priorities_40_by_sound;
extern const uint8_t* note_lengths;
extern const uint8_t* song_banks_by_sound;
extern const uint8_t* music_pcm_transpositions;
