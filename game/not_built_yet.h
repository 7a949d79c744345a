// Routines of the game that built routines call, and whose own code is not
// built yet. Each one stops the run with a message naming it; none of them
// ever returns a made-up value. A routine leaves this list when it is built.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// Stops the run: "The program called NAME, which is not built yet".
[[noreturn]] void stop_not_built(const char* routine);

// The names of the routines still listed here, for counting what is missing.
extern const char* const not_built_yet_routines[];
extern const int not_built_yet_count;

// Game routines that the edition hooks (their real forms come with their
// own parts of the game).
void draw_name_entry_picture(uint16_t picture_word);
uint16_t list_1_28_entry(uint16_t object, uint8_t state);
void action_34_bounce(uint16_t object);
void free_left_of_mark(uint16_t object);

// Object engine neighbours: the player's hit spark and the object-list
// walkers.
void show_hit_spark(uint16_t player);
void walk_enemy_objects();
void walk_object_list_1();
void walk_child_objects();
void walk_stage_event();

// The enemy engine's reaction classes 0-12 (the enemy and its step; value:
// handed on to the floor move; flag: the class freed the object this frame)
// and hurt steps 0-6 (value: handed on to the floor move).
RoutineResult run_enemy_reaction_flinch(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_flinch_2(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_knockdown_forward(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_knockdown_backward(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_get_up(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_die(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_fall(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_slide_forward(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_slide_backward(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_flinch_3(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_fly_off_forward(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_fly_off_backward(uint16_t enemy, uint8_t step);
RoutineResult run_enemy_reaction_drop_dead(uint16_t enemy, uint8_t step);
uint16_t enemy_hurt_hit(uint16_t enemy);
uint16_t enemy_hurt_recover(uint16_t enemy);
uint16_t enemy_hurt_fall_dead(uint16_t enemy);
uint16_t enemy_hurt_lie(uint16_t enemy);
uint16_t enemy_hurt_blink_out(uint16_t enemy);
uint16_t enemy_hurt_land(uint16_t enemy);
uint16_t enemy_hurt_get_up(uint16_t enemy);

// The enemy engine's routines that banked code reaches through the common
// routine vector (each on the enemy record it is given; the run_enemy_
// states return the first result value, 0).
uint16_t target_nearest_player(uint16_t enemy);
void enemy_turn_pose(uint16_t enemy);
uint16_t run_enemy_action(uint16_t enemy);
uint16_t run_enemy_floor_move(uint16_t enemy);
void enemy_start_get_up(uint16_t enemy);
uint16_t run_enemy_reaction(uint16_t enemy);
uint16_t run_enemy_approach(uint16_t enemy);
void enemy_flip_by_direction(uint16_t enemy);
void enemy_start_approach(uint16_t enemy);
void init_generic_enemy(uint16_t enemy);
uint16_t aim_at_object(uint16_t enemy, uint16_t other);
uint16_t next_rotation_value(uint16_t enemy);

// Neighbours of the reset, the frame interrupts, the sequencing, the stage
// flow and the HUD.
void run_test_mode();
void flush_enemy_point_events();
void count_active_players();
void update_player_slots();
void update_player_companions();
void update_scroll_mode();
void scene_00_event_script();
void scene_01_event_script();
void scene_03_event_script();
void scene_04_event_script();
void scene_05_event_script();
void scene_06_event_script();
void scene_08_event_script();
void scene_11_event_script();
void run_title_page_step();
void scroll_story_page();
void end_story_page();
void start_demo();
void run_demo_frame();
void clear_for_ranking();
void draw_ranking_backdrop();
void run_ranking_pages();
void end_ranking_part();
void restart_attract();
void show_text_page();
void swap_text_page();
void end_text_page();
void clear_layers_next_phase();
void set_up_coin_page();
void blink_coin_text();
uint16_t run_player_records();
uint16_t check_game_over();
// game_sequence_table routines of the play sequence; each returns nonzero
// when it ended the frame itself.
uint16_t run_continue_phase();
uint16_t run_game_over_steps();
uint16_t run_step_program_4();
uint16_t run_player_entry_steps();
uint16_t run_opening_steps();
uint16_t run_stage_1_steps();
uint16_t run_bonus_1_steps();
uint16_t run_stage_2_steps();
uint16_t skip_game_step();
uint16_t run_stage_3_steps();
uint16_t run_stage_3_part_2_steps();
uint16_t run_stage_4_steps();
uint16_t run_stage_5_steps();
uint16_t skip_game_step_line_scroll_off();
uint16_t run_stage_6_steps();
uint16_t run_bonus_2_steps();
uint16_t run_stage_7_steps();
uint16_t run_stage_8_steps();
uint16_t run_ending_steps();
uint16_t start_player_entry();
uint16_t player_entry_frame();
uint16_t player_entry_countdown();
uint16_t clear_for_opening();
uint16_t wait_layer_clears();
uint16_t run_opening();
uint16_t start_stage_1();
uint16_t step_story_scene();
uint16_t start_stage_1_scene();
uint16_t step_scene_setup();
uint16_t step_gameplay_frame();
uint16_t step_clear_enemies();
uint16_t step_frame_without_enemies();
uint16_t stage_1_closing_scene();
uint16_t start_bonus_1();
uint16_t start_bonus_1_layers();
uint16_t bonus_1_intro();
uint16_t bonus_1_play();
uint16_t end_bonus_step();
uint16_t start_stage_2();
uint16_t start_stage_2_scene();
uint16_t stage_2_scroll_setup();
uint16_t stage_2_scene_script();
uint16_t stage_2_cutscene();
uint16_t start_stage_3();
uint16_t start_stage_3_scene();
uint16_t stage_3_gameplay_until_over();
uint16_t stage_3_fight_frame();
uint16_t stage_3_clear_enemies();
uint16_t reduced_frame_with_collisions();
uint16_t stage_3_closing_frame();
uint16_t start_stage_3_part_2();
uint16_t start_stage_3_part_2_scene();
uint16_t stage_3_part_2_scene_script();
uint16_t start_stage_4();
uint16_t start_stage_4_scene();
uint16_t stage_4_scene_script();
uint16_t start_stage_5();
uint16_t start_stage_5_scene();
uint16_t stage_5_advance_camera();
uint16_t stage_5_scene_script();
uint16_t stage_5_cutscene();
uint16_t start_stage_6();
uint16_t start_stage_6_scene();
uint16_t scene_setup_with_camera();
uint16_t clear_enemies_with_camera();
uint16_t reduced_frame_with_camera();
uint16_t stage_6_cutscene();
uint16_t stage_6_closing_cutscene();
uint16_t start_bonus_2();
uint16_t start_bonus_2_layers();
uint16_t bonus_2_intro();
uint16_t bonus_2_play();
uint16_t wait_bonus_2_results();
uint16_t bonus_2_cutscene();
uint16_t start_stage_7();
uint16_t start_stage_7_scene();
uint16_t advance_camera_when_all_in();
uint16_t stage_7_cutscene();
uint16_t stage_7_closing_cutscene();
uint16_t start_stage_8();
uint16_t stage_8_cutscene();
uint16_t start_stage_8_scene();
uint16_t stage_8_scene_setup();
uint16_t reduced_frame_with_event_flag();
uint16_t stage_8_carry_players();
uint16_t stage_8_fight_frame();
uint16_t stage_8_ride();
uint16_t object_lists_frame();
uint16_t stage_8_closing_cutscene();
uint16_t step_clear_screen();
uint16_t step_ending();
uint16_t step_after_ending();
uint16_t game_over_fade();
uint16_t show_game_over();
uint16_t wait_then_enter_ranking();
uint16_t set_up_name_entry_screen();
uint16_t run_name_entry();
uint16_t finish_name_entry();
