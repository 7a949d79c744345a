// The program's named data tables: where each lies in the program region,
// the pointer global that receives its loaded copy, and its element width;
// and the sound program's named tables in the sound region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/board/board.h"

// The loaded copy of one of the program's named tables, as the translated
// program reaches it: element 0 and how far the copy reaches on each side.
// Reads go through table_byte, table_word and table_element, which stop the
// run when a read would leave the copy; no routine indexes `first` itself.
struct LoadedTable {
    const uint8_t* first;       // element 0 of the copy; none until loaded
    uint32_t bytes_before;      // bytes of the copy before element 0
    uint32_t bytes_from;        // bytes from element 0 to the copy's end,
                                // the 4 zero bytes after the table included
    const char* name;
};

struct ProgramTable {
    const char* name;
    uint32_t offset;            // program-region offset of the first byte
    LoadedTable* target;        // the global that receives the table
    uint32_t element_width;     // 1, 2, 3, 4, 8, 9 or 18
};

// Stops the run (exit 3) for a read at byte `at` (from element 0) of a
// table that leaves its copy, naming the table and the element
// (`at` / `width`) and where in the program region the read would be.
[[noreturn]] void stop_table_read(const LoadedTable& table, int64_t at, uint32_t width);

// `size` bytes at byte `at` of a loaded table (negative: before element 0),
// all inside the copy, or a stop naming the table and element `at` / `width`.
inline const uint8_t* table_bytes(const LoadedTable& table, int64_t at, uint32_t size, uint32_t width)
{
    if (at < -static_cast<int64_t>(table.bytes_before) ||
        at + size > static_cast<int64_t>(table.bytes_from) || !table.first)
        stop_table_read(table, at, width);
    return table.first + at;
}

// Element `index` of a byte table.
inline uint8_t table_byte(const LoadedTable& table, int32_t index)
{
    return *table_bytes(table, index, 1, 1);
}

// Element `index` of a table of 2-byte elements, read natively from its
// reversed copy.
inline uint16_t table_word(const LoadedTable& table, int32_t index)
{
    uint16_t value;
    std::memcpy(&value, table_bytes(table, static_cast<int64_t>(index) * 2, 2, 2), 2);
    return value;
}

// Element `index` of a table of `width`-byte elements: its bytes reversed,
// so that big-endian fields read natively (record_word with size `width`).
inline const uint8_t* table_element(const LoadedTable& table, int32_t index, uint32_t width)
{
    return table_bytes(table, static_cast<int64_t>(index) * width, width, width);
}

// One of the sound program's tables: raw bytes of the sound region (its
// words little-endian, as the sound CPU reads them), read through the same
// accessors as the main program's tables.
struct SoundProgramTable {
    const char* name;
    uint32_t offset;            // sound-region offset of the first byte
    LoadedTable* target;        // the global that receives the table
};

// The catalogue, in ascending order of offset: 290 tables. The loader and
// the assets layout hash both walk it in this order.
extern const ProgramTable program_table_catalogue[];
extern const size_t program_table_count;

// The sound program's 13 tables, in their fixed order (not sorted).
extern const SoundProgramTable sound_program_table_catalogue[];
extern const size_t sound_program_table_count;

// Loads every table of the catalogue through the bus's ROM lookup
// (board_rom_byte: board.rom_byte_hook, or the program region itself when no
// hook is set). Each table gets a copy of its own: the bytes from its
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
// table is read straight from sound_region (which then must be given) up to
// the end of its span.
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
extern LoadedTable bonus_intro_sounds;
extern LoadedTable bonus_1_player_records;
extern LoadedTable bonus_placements;
extern LoadedTable bonus_2_side_object_x_offsets;
extern LoadedTable bonus_2_shake_x_offsets;
extern LoadedTable bonus_2_squash_zooms_x;
extern LoadedTable bonus_2_squash_zooms_y;
extern LoadedTable bonus_2_level_object_x_moves;
extern LoadedTable bonus_2_level_object_offsets;
extern LoadedTable bonus_2_player_x;
extern LoadedTable bonus_results_hop_speeds;
extern LoadedTable wrestler_beaten_health_by_players;
extern LoadedTable wrestler_gauge_piece_health_by_players;
extern LoadedTable wrestler_animations;
extern LoadedTable wrestler_hit_boxes;
extern LoadedTable wrestler_jump_chances_by_rank;
extern LoadedTable wrestler_quick_attack_chances_by_players;
extern LoadedTable wrestler_guard_chances_by_players;
extern LoadedTable wrestler_speeds_by_rank;
extern LoadedTable name_entry_player_records;
extern LoadedTable name_entry_cursor_zooms;
extern LoadedTable name_entry_pictures;
extern LoadedTable name_entry_columns;
extern LoadedTable sprite_font_code_high;
extern LoadedTable sprite_font_codes;
extern LoadedTable ending_family_waits;
extern LoadedTable ending_placements;
extern LoadedTable staff_roll_titles;
extern LoadedTable staff_roll_names;
extern LoadedTable stage_7_boss_beaten_health_by_players;
extern LoadedTable stage_7_boss_gauge_piece_health_by_players;
extern LoadedTable stage_7_boss_animations;
extern LoadedTable stage_7_boss_hit_boxes;
extern LoadedTable stage_7_boss_quick_attack_chances_by_players;
extern LoadedTable stage_7_boss_jump_away_chances_by_players;
extern LoadedTable stage_7_boss_speeds_by_rank;
extern LoadedTable stage_7_boss_helper_attack_times_by_rank;
extern LoadedTable stage_7_boss_helper_speeds;
extern LoadedTable game_texts_address;
extern LoadedTable object_12_placements;
extern LoadedTable absent_player_blanks;
extern LoadedTable wave_cosines;
extern LoadedTable game_texts;
extern LoadedTable stage_slots;
extern LoadedTable screen_shake_steps;
extern LoadedTable screen_shake_lengths;
extern LoadedTable stage_3_part_2_layer_offsets;
extern LoadedTable zibbo_balloon_beaten_health_by_players;
extern LoadedTable zibbo_balloon_gauge_piece_health_by_players;
extern LoadedTable zibbo_balloon_animations;
extern LoadedTable zibbo_balloon_hit_boxes;
extern LoadedTable zibbo_balloon_hit_limits_by_players;
extern LoadedTable zibbo_balloon_quick_attack_chances_by_players;
extern LoadedTable zibbo_balloon_fly_off_chances_by_rank;
extern LoadedTable zibbo_balloon_speeds_by_rank;
extern LoadedTable zibbo_balloon_throw_z_speeds;
extern LoadedTable stage_title_placements;
extern LoadedTable goon_descent_starts;
extern LoadedTable goon_from_back_xs;
extern LoadedTable waiting_hat_goon_starts;
extern LoadedTable goon_walk_in_starts;
extern LoadedTable delayed_goon_starts;
extern LoadedTable goon_entrances;
extern LoadedTable goon_side_entries;
extern LoadedTable goon_run_in_starts;
extern LoadedTable hat_goon_jump_in_starts;
extern LoadedTable goon_drop_xs;
extern LoadedTable umbrella_goon_xs;
extern LoadedTable unused_goon_waits_by_rank;
extern LoadedTable goon_strike_waits_by_players;
extern LoadedTable goon_jump_attack_chances_by_rank;
extern LoadedTable goon_hold_animations;
extern LoadedTable shovel_goon_close_strike_waits_by_players;
extern LoadedTable shovel_goon_far_strike_waits_by_players;
extern LoadedTable goon_jump_in_xs;
extern LoadedTable goon_from_below_xs;
extern LoadedTable cemetery_umbrella_goon_xs;
extern LoadedTable fat_goon_entrances;
extern LoadedTable fat_goon_from_back_xs;
extern LoadedTable fat_goon_strike_waits_by_players;
extern LoadedTable fat_goon_hold_animations;
extern LoadedTable fat_goon_jump_in_xs;
extern LoadedTable fat_goon_from_below_xs;
extern LoadedTable enemy_waves_end_enemies;
extern LoadedTable object_15_spawn_lists;
extern LoadedTable enemy_waves_next_wave_enemies;
extern LoadedTable cemetery_obstacle_xs;
extern LoadedTable cemetery_obstacle_food;
extern LoadedTable ludds_street_scenery_floor_edge_flags;
extern LoadedTable police_car_door_lists;
extern LoadedTable player_objects;
extern LoadedTable obstacle_heights;
extern LoadedTable object_16_flags;
extern LoadedTable running_animal_timings;
extern LoadedTable rising_scenery_camera_xs;
extern LoadedTable item_setups;
extern LoadedTable food_hit_kinds;
extern LoadedTable girl_with_food_partners;
extern LoadedTable girl_with_food_food_drops;
extern LoadedTable item_carrier_setups;
extern LoadedTable item_carrier_items;
extern LoadedTable carried_item_kinds;
extern LoadedTable bystanders;
extern LoadedTable vantner_damage_animations;
extern LoadedTable zibboland_child_limits_by_players;
extern LoadedTable clown_on_ball_pause_waits_by_rank;
extern LoadedTable orbit_cosines;
extern LoadedTable caged_gorilla_idle_animations;
extern LoadedTable kind_97_timed_moves;
extern LoadedTable object_18_behaviours;
extern LoadedTable ghost_on_rope_drop_starts;
extern LoadedTable kind_91_appearances;
extern LoadedTable kind_97_entrances;
extern LoadedTable kind_97_hold_animations;
extern LoadedTable lumberjack_pause_loops_by_players;
extern LoadedTable gorilla_entrances;
extern LoadedTable gorilla_leap_speeds;
extern LoadedTable knight_entrances;
extern LoadedTable knight_entrance_styles;
extern LoadedTable kind_c7_sweep_ways;
extern LoadedTable kind_c7_headings;
extern LoadedTable kind_c7_sweep_rates;
extern LoadedTable kind_c7_start_x;
extern LoadedTable kind_c7_hurt_shakes;
extern LoadedTable kind_c7_bob_up;
extern LoadedTable kind_c7_bob_down;
extern LoadedTable kind_c7_shot_waits;
extern LoadedTable belly_dancer_poses;
extern LoadedTable dobbs_animations;
extern LoadedTable kind_a1_entrance_steps;
extern LoadedTable kind_a1_attack_delays_by_players;
extern LoadedTable robot_pieces;
extern LoadedTable hit_spark_times;
extern LoadedTable robot_sparks_by_frame_9d;
extern LoadedTable robot_sparks_by_frame_92;
extern LoadedTable robot_sparks_by_frame_91;
extern LoadedTable robot_actions_after_hit;
extern LoadedTable robot_status_after_hit;
extern LoadedTable robot_part_zooms;
extern LoadedTable channel_6_scenery_parts;
extern LoadedTable kind_b7_entrances;
extern LoadedTable flying_saxophone_sweep_ways;
extern LoadedTable flying_saxophone_headings;
extern LoadedTable flying_saxophone_sweep_rates;
extern LoadedTable flying_saxophone_descent_slowdowns;
extern LoadedTable flying_saxophone_descent_y_speeds;
extern LoadedTable flying_saxophone_volley_shots;
extern LoadedTable flying_saxophone_single_shots;
extern LoadedTable flying_saxophone_hurt_shakes;
extern LoadedTable flying_saxophone_bob_up;
extern LoadedTable flying_saxophone_bob_down;
extern LoadedTable flying_saxophone_shot_waits;
extern LoadedTable flying_saxophone_velocities;
extern LoadedTable flying_saxophone_shot_animations;
extern LoadedTable flying_saxophone_shot_speeds;
extern LoadedTable unused_debug_tile_places;
extern LoadedTable object_1a_next_states;
extern LoadedTable object_1a_states_after;
extern LoadedTable object_1a_level_rows;
extern LoadedTable object_1a_chase_leg_times;
extern LoadedTable object_1a_bounce_animations;
extern LoadedTable object_1a_pose_times;
extern LoadedTable object_1a_pose_animations;
extern LoadedTable object_1a_leap_speeds;
extern LoadedTable object_1a_leap_heights;
extern LoadedTable object_1a_repeat_animations;
extern LoadedTable object_1a_approach_times;
extern LoadedTable object_1a_released_objects;
extern LoadedTable object_1a_launches;
extern LoadedTable object_1a_chain_links;
extern LoadedTable object_1a_path_choices;
extern LoadedTable object_1a_path_starts;
extern LoadedTable object_1a_path_times;
extern LoadedTable object_1a_sines;
extern LoadedTable door_spawn_lists;
extern LoadedTable door_spawns;
extern LoadedTable channel_6_scenery_door_openings;
extern LoadedTable ludds_street_scenery_door_openings;
extern LoadedTable kind_0f_door_openings;
extern LoadedTable team_move_attack_states;
extern LoadedTable object_1c_move_steps;
extern LoadedTable object_1c_moves;
extern LoadedTable team_move_animation_offsets;
extern LoadedTable pickup_vitality;
extern LoadedTable player_walk_velocities;
extern LoadedTable player_attack_boxes;
extern LoadedTable team_move_box_widths;
extern LoadedTable zoom_steps_address;
extern LoadedTable stage_8_boss_state_starts;
extern LoadedTable stage_8_boss_stop_throwing_chances_by_players;
extern LoadedTable stage_8_boss_bombs_by_players;
extern LoadedTable stage_8_boss_run_speeds_by_players;
extern LoadedTable stage_8_boss_hit_limits_address;
extern LoadedTable stage_8_boss_invulnerable_times_by_players;
extern LoadedTable stage_8_boss_run_skip_attack_chances_by_players;
extern LoadedTable stage_8_boss_retreat_speeds_by_players;
extern LoadedTable stage_8_boss_walk_speeds_by_players;
extern LoadedTable stage_8_boss_jump_speeds_by_players;
extern LoadedTable stage_8_boss_dash_speeds_by_players;
extern LoadedTable stage_8_boss_jump_bomb_player_limits;
extern LoadedTable grist_robot_volleys_by_players;
extern LoadedTable grist_robot_shot_y_speeds;
extern LoadedTable grist_robot_healths;
extern LoadedTable grist_robot_beaten_healths;
extern LoadedTable grist_robot_second_attack_chances_by_players;
extern LoadedTable grist_robot_shot_times;
extern LoadedTable grist_robot_held_part_times;
extern LoadedTable grist_robot_quick_attack_chances;
extern LoadedTable grist_robot_animations;
extern LoadedTable grist_robot_hit_boxes;
extern LoadedTable grist_robot_walk_speeds;
extern LoadedTable object_1d_parts;
extern LoadedTable scripted_object_scripts;
extern LoadedTable football_player_attack_delays_by_players;
extern LoadedTable football_player_speed_ranges_by_rank;
extern LoadedTable bear_attack_delays_by_players;
extern LoadedTable bear_charge_speeds_by_rank;
extern LoadedTable stage_3_boss_slow_attack_chances_by_players;
extern LoadedTable stage_3_boss_follow_up_chances_by_players;
extern LoadedTable story_scripts;
extern LoadedTable player_overhead_heights;
extern LoadedTable player_throw_heights;
extern LoadedTable player_balloon_animations;
extern LoadedTable pair_balloon_players;
extern LoadedTable player_state_classes;
extern LoadedTable profile_moves;
extern LoadedTable profile_texts;
extern LoadedTable gauge_player_records;
extern LoadedTable gauge_player_columns;
extern LoadedTable gauge_pictures;
extern LoadedTable continue_digit_pictures;
extern LoadedTable rank_by_players;
extern LoadedTable rank_by_scene;
extern LoadedTable rank_step_times;
extern LoadedTable palette_effects;
extern LoadedTable test_menu_cursor_steps;
extern LoadedTable test_mode_hex_digit_tiles;
extern LoadedTable test_mode_texts;
extern LoadedTable test_mode_words;
extern LoadedTable coin_setting_coin_digits;
extern LoadedTable coin_setting_credit_digits;
extern LoadedTable eeprom_address_signals;
extern LoadedTable eeprom_data_signals;
extern LoadedTable eeprom_wait_signal;
extern LoadedTable graphics_rom_sums;
extern LoadedTable graphics_rom_result_places;
extern LoadedTable sprite_rom_read_banks;
extern LoadedTable test_player_records;
extern LoadedTable palette_request_handlers;
extern LoadedTable coinages;
extern LoadedTable rom_13c_sum;
extern LoadedTable rom_15c_sum;
extern LoadedTable rom_16c_sum;
extern LoadedTable rom_17c_sum;
extern LoadedTable hex_digit_tiles;
extern LoadedTable score_additions;
extern LoadedTable player_presses;
extern LoadedTable hurt_effect_rows;
extern LoadedTable step_sprite_priorities;
extern LoadedTable shadow_sprites;
extern LoadedTable demos;
extern LoadedTable scene_routines;
extern LoadedTable player_records;
extern LoadedTable step_scenes;
extern LoadedTable layer_maps;
extern LoadedTable layers;
extern LoadedTable block_scenes_a;
extern LoadedTable block_scenes_b;
extern LoadedTable layer_modes;
extern LoadedTable tile_pictures;
extern LoadedTable spawn_list_places;
extern LoadedTable enemy_speeds_by_rank;
extern LoadedTable object_list_sizes;
extern LoadedTable object_lists;
extern LoadedTable enemy_limits_by_difficulty;
extern LoadedTable extra_enemies_by_scene;
extern LoadedTable cemetery_enemy_limits_by_players;
extern LoadedTable attackers_per_player;
extern LoadedTable sines;
extern LoadedTable sines_20;
extern LoadedTable arctangents;
extern LoadedTable climb_speeds;
extern LoadedTable enemy_banks;
extern LoadedTable object_list_1_banks;
extern LoadedTable child_object_banks;
extern LoadedTable stage_event_banks;
extern LoadedTable action_banks;
extern LoadedTable unused_object_banks;
extern LoadedTable block_tile_flags;
extern LoadedTable reset_vector;

// The sound program's tables.
extern LoadedTable carrier_masks;
extern LoadedTable note_codes;
extern LoadedTable effect_handlers;
extern LoadedTable effect_priorities;
extern LoadedTable unused_effect_handlers_by_sound;
extern LoadedTable unused_effect_priorities_by_sound;
extern LoadedTable effect_handlers_2;
extern LoadedTable effect_priorities_2;
extern LoadedTable effect_handlers_40_by_sound;
extern LoadedTable effect_priorities_40_by_sound;
extern LoadedTable note_lengths;
extern LoadedTable song_banks_by_sound;
extern LoadedTable music_pcm_transpositions;
