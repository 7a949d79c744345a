#include "game/not_built_yet.h"

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"

void stop_not_built(const char* routine)
{
    stop_run(3, "The program called %s, which is not built yet (frame %llu)\n", routine,
             static_cast<unsigned long long>(board.board_frame));
}

const char* const not_built_yet_routines[] = {
    "draw_name_entry_picture",
    "list_1_28_entry",         "action_34_bounce",        "free_left_of_mark",
    // Object engine neighbours.
    "show_hit_spark",
    "walk_enemy_objects",     "walk_object_list_1",      "walk_child_objects",      "walk_stage_event",
    // The enemy engine's reaction classes and hurt steps.
    "run_enemy_reaction_flinch", "run_enemy_reaction_flinch_2", "run_enemy_reaction_knockdown_forward",
    "run_enemy_reaction_knockdown_backward", "run_enemy_reaction_get_up", "run_enemy_reaction_die",
    "run_enemy_reaction_fall", "run_enemy_reaction_slide_forward", "run_enemy_reaction_slide_backward",
    "run_enemy_reaction_flinch_3", "run_enemy_reaction_fly_off_forward", "run_enemy_reaction_fly_off_backward",
    "run_enemy_reaction_drop_dead", "enemy_hurt_hit", "enemy_hurt_recover",
    "enemy_hurt_fall_dead", "enemy_hurt_lie", "enemy_hurt_blink_out",
    "enemy_hurt_land", "enemy_hurt_get_up",
    // The enemy engine's routines and the stage flow routines that the common routines reach.
    "target_nearest_player", "enemy_turn_pose", "run_enemy_action",
    "run_enemy_floor_move", "enemy_start_get_up", "run_enemy_reaction",
    "run_enemy_approach", "enemy_flip_by_direction", "enemy_start_approach",
    "init_generic_enemy", "aim_at_object", "next_rotation_value",
    // Reset, frame interrupts, sequencing, stage flow and HUD neighbours.
    "run_test_mode",
    "flush_enemy_point_events", "count_active_players", "update_player_slots", "update_player_companions",
    "update_scroll_mode", "scene_00_event_script", "scene_01_event_script", "scene_03_event_script",
    "scene_04_event_script", "scene_05_event_script", "scene_06_event_script", "scene_08_event_script",
    "scene_11_event_script", "run_title_page_step", "scroll_story_page", "end_story_page", "start_demo",
    "run_demo_frame", "clear_for_ranking", "draw_ranking_backdrop", "run_ranking_pages", "end_ranking_part",
    "restart_attract", "show_text_page", "swap_text_page", "end_text_page", "clear_layers_next_phase",
    "set_up_coin_page", "blink_coin_text", "run_player_records", "check_game_over", "run_continue_phase",
    "run_game_over_steps", "run_step_program_4", "run_player_entry_steps", "run_opening_steps", "run_stage_1_steps",
    "run_bonus_1_steps", "run_stage_2_steps", "skip_game_step", "run_stage_3_steps", "run_stage_3_part_2_steps",
    "run_stage_4_steps", "run_stage_5_steps", "skip_game_step_line_scroll_off", "run_stage_6_steps",
    "run_bonus_2_steps", "run_stage_7_steps", "run_stage_8_steps", "run_ending_steps", "start_player_entry",
    "player_entry_frame", "player_entry_countdown", "clear_for_opening", "wait_layer_clears", "run_opening",
    "start_stage_1", "step_story_scene", "start_stage_1_scene", "step_scene_setup", "step_gameplay_frame",
    "step_clear_enemies", "step_frame_without_enemies", "stage_1_closing_scene", "start_bonus_1",
    "start_bonus_1_layers", "bonus_1_intro", "bonus_1_play", "end_bonus_step", "start_stage_2",
    "start_stage_2_scene", "stage_2_scroll_setup", "stage_2_scene_script", "stage_2_cutscene", "start_stage_3",
    "start_stage_3_scene", "stage_3_gameplay_until_over", "stage_3_fight_frame", "stage_3_clear_enemies",
    "reduced_frame_with_collisions", "stage_3_closing_frame", "start_stage_3_part_2", "start_stage_3_part_2_scene",
    "stage_3_part_2_scene_script", "start_stage_4", "start_stage_4_scene", "stage_4_scene_script", "start_stage_5",
    "start_stage_5_scene", "stage_5_advance_camera", "stage_5_scene_script", "stage_5_cutscene", "start_stage_6",
    "start_stage_6_scene", "scene_setup_with_camera", "clear_enemies_with_camera", "reduced_frame_with_camera",
    "stage_6_cutscene", "stage_6_closing_cutscene", "start_bonus_2", "start_bonus_2_layers", "bonus_2_intro",
    "bonus_2_play", "wait_bonus_2_results", "bonus_2_cutscene", "start_stage_7", "start_stage_7_scene",
    "advance_camera_when_all_in", "stage_7_cutscene", "stage_7_closing_cutscene", "start_stage_8",
    "stage_8_cutscene", "start_stage_8_scene", "stage_8_scene_setup", "reduced_frame_with_event_flag",
    "stage_8_carry_players", "stage_8_fight_frame", "stage_8_ride", "object_lists_frame",
    "stage_8_closing_cutscene", "step_clear_screen", "step_ending", "step_after_ending", "game_over_fade",
    "show_game_over", "wait_then_enter_ranking", "set_up_name_entry_screen", "run_name_entry", "finish_name_entry",
};
const int not_built_yet_count = sizeof not_built_yet_routines / sizeof not_built_yet_routines[0];

void draw_name_entry_picture(uint16_t) { stop_not_built("draw_name_entry_picture"); }
uint16_t list_1_28_entry(uint16_t, uint8_t) { stop_not_built("list_1_28_entry"); }
void action_34_bounce(uint16_t) { stop_not_built("action_34_bounce"); }
void free_left_of_mark(uint16_t) { stop_not_built("free_left_of_mark"); }

// Object engine neighbours.
void show_hit_spark(uint16_t) { stop_not_built("show_hit_spark"); }
void walk_enemy_objects() { stop_not_built("walk_enemy_objects"); }
void walk_object_list_1() { stop_not_built("walk_object_list_1"); }
void walk_child_objects() { stop_not_built("walk_child_objects"); }
void walk_stage_event() { stop_not_built("walk_stage_event"); }

// The enemy engine's reaction classes and hurt steps.
RoutineResult run_enemy_reaction_flinch(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_flinch"); }
RoutineResult run_enemy_reaction_flinch_2(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_flinch_2"); }
RoutineResult run_enemy_reaction_knockdown_forward(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_knockdown_forward"); }
RoutineResult run_enemy_reaction_knockdown_backward(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_knockdown_backward"); }
RoutineResult run_enemy_reaction_get_up(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_get_up"); }
RoutineResult run_enemy_reaction_die(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_die"); }
RoutineResult run_enemy_reaction_fall(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_fall"); }
RoutineResult run_enemy_reaction_slide_forward(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_slide_forward"); }
RoutineResult run_enemy_reaction_slide_backward(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_slide_backward"); }
RoutineResult run_enemy_reaction_flinch_3(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_flinch_3"); }
RoutineResult run_enemy_reaction_fly_off_forward(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_fly_off_forward"); }
RoutineResult run_enemy_reaction_fly_off_backward(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_fly_off_backward"); }
RoutineResult run_enemy_reaction_drop_dead(uint16_t, uint8_t) { stop_not_built("run_enemy_reaction_drop_dead"); }
uint16_t enemy_hurt_hit(uint16_t) { stop_not_built("enemy_hurt_hit"); }
uint16_t enemy_hurt_recover(uint16_t) { stop_not_built("enemy_hurt_recover"); }
uint16_t enemy_hurt_fall_dead(uint16_t) { stop_not_built("enemy_hurt_fall_dead"); }
uint16_t enemy_hurt_lie(uint16_t) { stop_not_built("enemy_hurt_lie"); }
uint16_t enemy_hurt_blink_out(uint16_t) { stop_not_built("enemy_hurt_blink_out"); }
uint16_t enemy_hurt_land(uint16_t) { stop_not_built("enemy_hurt_land"); }
uint16_t enemy_hurt_get_up(uint16_t) { stop_not_built("enemy_hurt_get_up"); }

// The enemy engine's routines and the stage flow routines that the common routines reach.
uint16_t target_nearest_player(uint16_t) { stop_not_built("target_nearest_player"); }
void enemy_turn_pose(uint16_t) { stop_not_built("enemy_turn_pose"); }
uint16_t run_enemy_action(uint16_t) { stop_not_built("run_enemy_action"); }
uint16_t run_enemy_floor_move(uint16_t) { stop_not_built("run_enemy_floor_move"); }
void enemy_start_get_up(uint16_t) { stop_not_built("enemy_start_get_up"); }
uint16_t run_enemy_reaction(uint16_t) { stop_not_built("run_enemy_reaction"); }
uint16_t run_enemy_approach(uint16_t) { stop_not_built("run_enemy_approach"); }
void enemy_flip_by_direction(uint16_t) { stop_not_built("enemy_flip_by_direction"); }
void enemy_start_approach(uint16_t) { stop_not_built("enemy_start_approach"); }
void init_generic_enemy(uint16_t) { stop_not_built("init_generic_enemy"); }
uint16_t aim_at_object(uint16_t, uint16_t) { stop_not_built("aim_at_object"); }
uint16_t next_rotation_value(uint16_t) { stop_not_built("next_rotation_value"); }

// Reset, frame interrupts, sequencing, stage flow and HUD neighbours.
void run_test_mode() { stop_not_built("run_test_mode"); }
void flush_enemy_point_events() { stop_not_built("flush_enemy_point_events"); }
void count_active_players() { stop_not_built("count_active_players"); }
void update_player_slots() { stop_not_built("update_player_slots"); }
void update_player_companions() { stop_not_built("update_player_companions"); }
void update_scroll_mode() { stop_not_built("update_scroll_mode"); }
void scene_00_event_script() { stop_not_built("scene_00_event_script"); }
void scene_01_event_script() { stop_not_built("scene_01_event_script"); }
void scene_03_event_script() { stop_not_built("scene_03_event_script"); }
void scene_04_event_script() { stop_not_built("scene_04_event_script"); }
void scene_05_event_script() { stop_not_built("scene_05_event_script"); }
void scene_06_event_script() { stop_not_built("scene_06_event_script"); }
void scene_08_event_script() { stop_not_built("scene_08_event_script"); }
void scene_11_event_script() { stop_not_built("scene_11_event_script"); }
void run_title_page_step() { stop_not_built("run_title_page_step"); }
void scroll_story_page() { stop_not_built("scroll_story_page"); }
void end_story_page() { stop_not_built("end_story_page"); }
void start_demo() { stop_not_built("start_demo"); }
void run_demo_frame() { stop_not_built("run_demo_frame"); }
void clear_for_ranking() { stop_not_built("clear_for_ranking"); }
void draw_ranking_backdrop() { stop_not_built("draw_ranking_backdrop"); }
void run_ranking_pages() { stop_not_built("run_ranking_pages"); }
void end_ranking_part() { stop_not_built("end_ranking_part"); }
void restart_attract() { stop_not_built("restart_attract"); }
void show_text_page() { stop_not_built("show_text_page"); }
void swap_text_page() { stop_not_built("swap_text_page"); }
void end_text_page() { stop_not_built("end_text_page"); }
void clear_layers_next_phase() { stop_not_built("clear_layers_next_phase"); }
void set_up_coin_page() { stop_not_built("set_up_coin_page"); }
void blink_coin_text() { stop_not_built("blink_coin_text"); }
uint16_t run_player_records() { stop_not_built("run_player_records"); }
uint16_t check_game_over() { stop_not_built("check_game_over"); }
uint16_t run_continue_phase() { stop_not_built("run_continue_phase"); }
uint16_t run_game_over_steps() { stop_not_built("run_game_over_steps"); }
uint16_t run_step_program_4() { stop_not_built("run_step_program_4"); }
uint16_t run_player_entry_steps() { stop_not_built("run_player_entry_steps"); }
uint16_t run_opening_steps() { stop_not_built("run_opening_steps"); }
uint16_t run_stage_1_steps() { stop_not_built("run_stage_1_steps"); }
uint16_t run_bonus_1_steps() { stop_not_built("run_bonus_1_steps"); }
uint16_t run_stage_2_steps() { stop_not_built("run_stage_2_steps"); }
uint16_t skip_game_step() { stop_not_built("skip_game_step"); }
uint16_t run_stage_3_steps() { stop_not_built("run_stage_3_steps"); }
uint16_t run_stage_3_part_2_steps() { stop_not_built("run_stage_3_part_2_steps"); }
uint16_t run_stage_4_steps() { stop_not_built("run_stage_4_steps"); }
uint16_t run_stage_5_steps() { stop_not_built("run_stage_5_steps"); }
uint16_t skip_game_step_line_scroll_off() { stop_not_built("skip_game_step_line_scroll_off"); }
uint16_t run_stage_6_steps() { stop_not_built("run_stage_6_steps"); }
uint16_t run_bonus_2_steps() { stop_not_built("run_bonus_2_steps"); }
uint16_t run_stage_7_steps() { stop_not_built("run_stage_7_steps"); }
uint16_t run_stage_8_steps() { stop_not_built("run_stage_8_steps"); }
uint16_t run_ending_steps() { stop_not_built("run_ending_steps"); }
uint16_t start_player_entry() { stop_not_built("start_player_entry"); }
uint16_t player_entry_frame() { stop_not_built("player_entry_frame"); }
uint16_t player_entry_countdown() { stop_not_built("player_entry_countdown"); }
uint16_t clear_for_opening() { stop_not_built("clear_for_opening"); }
uint16_t wait_layer_clears() { stop_not_built("wait_layer_clears"); }
uint16_t run_opening() { stop_not_built("run_opening"); }
uint16_t start_stage_1() { stop_not_built("start_stage_1"); }
uint16_t step_story_scene() { stop_not_built("step_story_scene"); }
uint16_t start_stage_1_scene() { stop_not_built("start_stage_1_scene"); }
uint16_t step_scene_setup() { stop_not_built("step_scene_setup"); }
uint16_t step_gameplay_frame() { stop_not_built("step_gameplay_frame"); }
uint16_t step_clear_enemies() { stop_not_built("step_clear_enemies"); }
uint16_t step_frame_without_enemies() { stop_not_built("step_frame_without_enemies"); }
uint16_t stage_1_closing_scene() { stop_not_built("stage_1_closing_scene"); }
uint16_t start_bonus_1() { stop_not_built("start_bonus_1"); }
uint16_t start_bonus_1_layers() { stop_not_built("start_bonus_1_layers"); }
uint16_t bonus_1_intro() { stop_not_built("bonus_1_intro"); }
uint16_t bonus_1_play() { stop_not_built("bonus_1_play"); }
uint16_t end_bonus_step() { stop_not_built("end_bonus_step"); }
uint16_t start_stage_2() { stop_not_built("start_stage_2"); }
uint16_t start_stage_2_scene() { stop_not_built("start_stage_2_scene"); }
uint16_t stage_2_scroll_setup() { stop_not_built("stage_2_scroll_setup"); }
uint16_t stage_2_scene_script() { stop_not_built("stage_2_scene_script"); }
uint16_t stage_2_cutscene() { stop_not_built("stage_2_cutscene"); }
uint16_t start_stage_3() { stop_not_built("start_stage_3"); }
uint16_t start_stage_3_scene() { stop_not_built("start_stage_3_scene"); }
uint16_t stage_3_gameplay_until_over() { stop_not_built("stage_3_gameplay_until_over"); }
uint16_t stage_3_fight_frame() { stop_not_built("stage_3_fight_frame"); }
uint16_t stage_3_clear_enemies() { stop_not_built("stage_3_clear_enemies"); }
uint16_t reduced_frame_with_collisions() { stop_not_built("reduced_frame_with_collisions"); }
uint16_t stage_3_closing_frame() { stop_not_built("stage_3_closing_frame"); }
uint16_t start_stage_3_part_2() { stop_not_built("start_stage_3_part_2"); }
uint16_t start_stage_3_part_2_scene() { stop_not_built("start_stage_3_part_2_scene"); }
uint16_t stage_3_part_2_scene_script() { stop_not_built("stage_3_part_2_scene_script"); }
uint16_t start_stage_4() { stop_not_built("start_stage_4"); }
uint16_t start_stage_4_scene() { stop_not_built("start_stage_4_scene"); }
uint16_t stage_4_scene_script() { stop_not_built("stage_4_scene_script"); }
uint16_t start_stage_5() { stop_not_built("start_stage_5"); }
uint16_t start_stage_5_scene() { stop_not_built("start_stage_5_scene"); }
uint16_t stage_5_advance_camera() { stop_not_built("stage_5_advance_camera"); }
uint16_t stage_5_scene_script() { stop_not_built("stage_5_scene_script"); }
uint16_t stage_5_cutscene() { stop_not_built("stage_5_cutscene"); }
uint16_t start_stage_6() { stop_not_built("start_stage_6"); }
uint16_t start_stage_6_scene() { stop_not_built("start_stage_6_scene"); }
uint16_t scene_setup_with_camera() { stop_not_built("scene_setup_with_camera"); }
uint16_t clear_enemies_with_camera() { stop_not_built("clear_enemies_with_camera"); }
uint16_t reduced_frame_with_camera() { stop_not_built("reduced_frame_with_camera"); }
uint16_t stage_6_cutscene() { stop_not_built("stage_6_cutscene"); }
uint16_t stage_6_closing_cutscene() { stop_not_built("stage_6_closing_cutscene"); }
uint16_t start_bonus_2() { stop_not_built("start_bonus_2"); }
uint16_t start_bonus_2_layers() { stop_not_built("start_bonus_2_layers"); }
uint16_t bonus_2_intro() { stop_not_built("bonus_2_intro"); }
uint16_t bonus_2_play() { stop_not_built("bonus_2_play"); }
uint16_t wait_bonus_2_results() { stop_not_built("wait_bonus_2_results"); }
uint16_t bonus_2_cutscene() { stop_not_built("bonus_2_cutscene"); }
uint16_t start_stage_7() { stop_not_built("start_stage_7"); }
uint16_t start_stage_7_scene() { stop_not_built("start_stage_7_scene"); }
uint16_t advance_camera_when_all_in() { stop_not_built("advance_camera_when_all_in"); }
uint16_t stage_7_cutscene() { stop_not_built("stage_7_cutscene"); }
uint16_t stage_7_closing_cutscene() { stop_not_built("stage_7_closing_cutscene"); }
uint16_t start_stage_8() { stop_not_built("start_stage_8"); }
uint16_t stage_8_cutscene() { stop_not_built("stage_8_cutscene"); }
uint16_t start_stage_8_scene() { stop_not_built("start_stage_8_scene"); }
uint16_t stage_8_scene_setup() { stop_not_built("stage_8_scene_setup"); }
uint16_t reduced_frame_with_event_flag() { stop_not_built("reduced_frame_with_event_flag"); }
uint16_t stage_8_carry_players() { stop_not_built("stage_8_carry_players"); }
uint16_t stage_8_fight_frame() { stop_not_built("stage_8_fight_frame"); }
uint16_t stage_8_ride() { stop_not_built("stage_8_ride"); }
uint16_t object_lists_frame() { stop_not_built("object_lists_frame"); }
uint16_t stage_8_closing_cutscene() { stop_not_built("stage_8_closing_cutscene"); }
uint16_t step_clear_screen() { stop_not_built("step_clear_screen"); }
uint16_t step_ending() { stop_not_built("step_ending"); }
uint16_t step_after_ending() { stop_not_built("step_after_ending"); }
uint16_t game_over_fade() { stop_not_built("game_over_fade"); }
uint16_t show_game_over() { stop_not_built("show_game_over"); }
uint16_t wait_then_enter_ranking() { stop_not_built("wait_then_enter_ranking"); }
uint16_t set_up_name_entry_screen() { stop_not_built("set_up_name_entry_screen"); }
uint16_t run_name_entry() { stop_not_built("run_name_entry"); }
uint16_t finish_name_entry() { stop_not_built("finish_name_entry"); }
