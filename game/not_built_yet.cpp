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
    // The continue phase's player status routines.
    // The players' moves and the routines they end with.
    "player_move_stand",
    "player_move_jump_rise",
    "player_move_air",
    "player_move_throw",
    "player_attack_standing",
    "player_move_attack_sound",
    "player_move_throw_item",
    "player_attack_moving",
    "player_move_jump_attack",
    "player_recover_countdown",
    "player_move_thrown_up",
    "player_move_wait_animation",
    "player_move_knocked_down",
    "player_move_knockback",
    "player_move_down_end",
    "player_move_recover_end",
    "player_move_flying",
    "player_move_fall_hurt",
    "player_move_held",
    "player_move_lose_life",
    "player_move_last_life_1",
    "player_move_last_life_2",
    "player_move_last_life_3",
    "player_move_enter_left",
    "player_move_drop_entry",
    "player_grab_probe",
    "player_move_special_pose",
    "player_move_item_throw_end",
    "player_move_hold_object",
    "player_move_lift_together",
    "player_lift_end",
    "team_move_start",
    "team_move_begin",
    "team_move_stand",
    "team_move_jump",
    "team_move_fall",
    "player_move_launched",
    "player_move_partner_attack",
    "player_move_held_hit",
    "player_move_escaped",
    "player_move_landed_wait",
    "player_move_settle",
    "player_move_wait_landing",
    "check_player_hits",
    "player_lose_life",
    "finish_attack_or_team_frame",
    "pose_player_with_held",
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
    "update_scroll_mode", "scene_00_event_script", "scene_01_event_script", "scene_03_event_script",
    "scene_04_event_script", "scene_05_event_script", "scene_06_event_script", "scene_08_event_script",
    "scene_11_event_script", "run_title_page_step", "scroll_story_page", "end_story_page", "start_demo",
    "run_demo_frame", "clear_for_ranking", "draw_ranking_backdrop", "run_ranking_pages", "end_ranking_part",
    "restart_attract", "show_text_page", "swap_text_page", "end_text_page", "clear_layers_next_phase",
    "set_up_coin_page", "blink_coin_text",
    "run_step_program_4",
    "clear_for_opening", "wait_layer_clears", "run_opening",
    "run_entry_screen",
    "request_palettes_7_to_10",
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
    "stage_8_closing_cutscene", "step_clear_screen", "step_ending", "step_after_ending",
    "set_up_name_entry_screen", "run_name_entry", "finish_name_entry",
    // The type entries of the object lists.
    "bear_update", "chain_head_entry", "chain_segment_entry", "channel_6_door_update", "child_02_entry",
    "child_09_entry", "child_0a_entry", "child_0b_entry", "child_0d_entry", "child_0e_entry",
    "child_11_entry", "child_12_entry", "child_16_update", "child_17_entry", "child_18_entry",
    "child_19_entry", "child_1a_entry", "child_1e_entry", "child_20_entry", "child_21_update",
    "child_25_update", "child_26_update", "child_27_entry", "child_28_entry", "child_script_follower",
    "child_script_object", "child_script_object_0c", "door_spawner_update",
    "enemy_07_entry", "enemy_09_entry", "enemy_0e_entry", "enemy_0f_entry", "enemy_10_entry",
    "enemy_11_entry", "enemy_12_entry", "enemy_13_entry", "enemy_14_entry", "enemy_1a_entry",
    "enemy_21_entry", "enemy_22_entry", "enemy_23_entry", "enemy_24_entry", "enemy_28_entry",
    "enemy_2c_entry", "enemy_2d_entry", "enemy_2f_entry", "enemy_31_entry",
    "enemy_33_entry", "enemy_35_entry", "enemy_36_entry", "enemy_38_entry",
    "enemy_3a_entry", "enemy_3d_entry", "enemy_65_entry", "enemy_66_entry", "enemy_69_entry",
    "enemy_6a_follow_parent", "enemy_6f_entry", "enemy_70_entry", "enemy_72_entry", "enemy_75_entry",
    "enemy_77_entry", "enemy_78_entry", "enemy_79_update", "enemy_7a_entry", "enemy_7b_entry",
    "enemy_7c_entry", "enemy_7d_entry", "falling_object", "follower_child_update", "football_child_5_update",
    "football_child_6_update", "football_player_update", "grist_robot_update", "idle_object_update",
    "kind_0f_door_update", "list_1_00_entry", "list_1_01_entry", "list_1_02_entry", "list_1_03_entry",
    "list_1_05_entry", "list_1_06_entry", "list_1_07_entry", "list_1_08_entry", "list_1_09_entry",
    "list_1_0f_entry", "list_1_15_entry", "list_1_16_entry", "list_1_17_entry",
    "list_1_18_entry", "list_1_1a_entry", "list_1_1b_entry", "list_1_1c_entry", "list_1_1d_entry",
    "list_1_1f_entry", "list_1_20_entry", "list_1_21_entry", "list_1_22_entry", "list_1_23_entry",
    "list_1_25_entry", "list_1_26_entry", "list_1_27_entry", "list_1_29_entry", "list_1_2a_door_update",
    "list_1_2b_entry", "list_1_2c_entry", "list_1_2d_entry", "list_1_2e_entry", "list_1_2f_entry",
    "list_1_30_entry", "list_1_32_entry", "list_1_33_entry", "list_1_34_entry", "list_1_35_update",
    "list_1_36_update", "list_1_39_entry", "list_1_3a_entry", "list_1_3b_entry", "list_1_3c_entry",
    "list_1_3d_entry", "list_1_3e_entry", "list_1_3f_entry", "list_1_5d_entry", "list_1_5e_entry",
    "list_1_5f_entry", "list_1_60_entry", "list_1_61_entry", "list_1_62_update", "list_1_63_entry",
    "list_1_64_update", "list_1_65_update", "list_1_67_update", "list_1_68_entry", "list_1_6a_entry",
    "list_1_6b_entry", "list_1_6e_entry", "list_1_6f_entry", "list_1_70_entry", "list_1_72_entry",
    "list_1_73_entry", "list_1_75_entry", "list_1_76_entry", "list_1_77_entry", "list_1_78_entry",
    "list_1_79_entry", "list_1_7a_entry", "list_1_7b_entry", "list_1_7c_entry", "list_1_7d_entry",
    "ludds_street_door_update", "run_generic_enemy", "run_goon_prop", "run_goon_type_01", "run_goon_type_03",
    "run_goon_type_06", "run_goon_type_08", "run_goon_type_0a", "run_goon_type_0c", "run_goon_type_0d",
    "run_goon_type_15", "run_goon_type_16", "run_goon_type_17", "run_goon_type_18", "run_goon_type_1b",
    "run_goon_type_1c", "run_goon_type_1d", "run_goon_type_1e", "run_goon_type_25", "run_goon_type_26",
    "run_goon_type_27", "run_goon_type_29", "run_goon_type_2a", "run_goon_type_2b", "run_goon_type_2e",
    "run_goon_type_34", "run_goon_type_39", "run_goon_type_3b", "run_goon_type_3c", "run_goon_type_3f",
    "run_goon_type_67", "run_goon_type_6b", "run_goon_type_6d", "run_goon_type_6e", "run_goon_type_71",
    "run_goon_type_73", "run_goon_type_74", "scene_special_object_child_update",
    "scene_special_object_update", "scripted_object_update", "stage_3_boss_update",
    "stage_7_boss_helper_update", "stage_7_boss_update", "stage_8_boss_thrown_update", "stage_8_boss_update",
    "stage_event_00_entry", "stage_event_01_entry", "stage_event_04_entry", "stage_event_kind_03",
    "timed_effect_update", "wrestler_update", "zibbo_balloon_projectile_update", "zibbo_balloon_update",
    // State routines that the type entries name.
    "enemy_02_init", "run_enemy_02", "robot_init", "robot_main", "obstacle_lift", "obstacle_stop_with_crash", "free_object_when_animation_ended", "obstacle_push_away", "obstacle_fly",
    "kind_a1_init_2", "run_kind_a1_entrance", "kind_a1_leave", "kind_a1_set_fall_pose",
};
const int not_built_yet_count = sizeof not_built_yet_routines / sizeof not_built_yet_routines[0];

void draw_name_entry_picture(uint16_t) { stop_not_built("draw_name_entry_picture"); }
uint16_t list_1_28_entry(uint16_t, uint8_t) { stop_not_built("list_1_28_entry"); }
void action_34_bounce(uint16_t) { stop_not_built("action_34_bounce"); }
void free_left_of_mark(uint16_t) { stop_not_built("free_left_of_mark"); }

// The continue phase's player status routines.

// The players' moves and the routines they end with.
void player_move_stand(uint16_t) { stop_not_built("player_move_stand"); }
void player_move_jump_rise(uint16_t) { stop_not_built("player_move_jump_rise"); }
void player_move_air(uint16_t) { stop_not_built("player_move_air"); }
void player_move_throw(uint16_t) { stop_not_built("player_move_throw"); }
void player_attack_standing(uint16_t) { stop_not_built("player_attack_standing"); }
void player_move_attack_sound(uint16_t) { stop_not_built("player_move_attack_sound"); }
void player_move_throw_item(uint16_t) { stop_not_built("player_move_throw_item"); }
void player_attack_moving(uint16_t) { stop_not_built("player_attack_moving"); }
void player_move_jump_attack(uint16_t) { stop_not_built("player_move_jump_attack"); }
void player_recover_countdown(uint16_t) { stop_not_built("player_recover_countdown"); }
void player_move_thrown_up(uint16_t) { stop_not_built("player_move_thrown_up"); }
void player_move_wait_animation(uint16_t) { stop_not_built("player_move_wait_animation"); }
void player_move_knocked_down(uint16_t) { stop_not_built("player_move_knocked_down"); }
void player_move_knockback(uint16_t) { stop_not_built("player_move_knockback"); }
void player_move_down_end(uint16_t) { stop_not_built("player_move_down_end"); }
void player_move_recover_end(uint16_t) { stop_not_built("player_move_recover_end"); }
void player_move_flying(uint16_t) { stop_not_built("player_move_flying"); }
void player_move_fall_hurt(uint16_t) { stop_not_built("player_move_fall_hurt"); }
void player_move_held(uint16_t) { stop_not_built("player_move_held"); }
void player_move_lose_life(uint16_t) { stop_not_built("player_move_lose_life"); }
void player_move_last_life_1(uint16_t) { stop_not_built("player_move_last_life_1"); }
void player_move_last_life_2(uint16_t) { stop_not_built("player_move_last_life_2"); }
void player_move_last_life_3(uint16_t) { stop_not_built("player_move_last_life_3"); }
void player_move_enter_left(uint16_t) { stop_not_built("player_move_enter_left"); }
void player_move_drop_entry(uint16_t) { stop_not_built("player_move_drop_entry"); }
void player_grab_probe(uint16_t) { stop_not_built("player_grab_probe"); }
void player_move_special_pose(uint16_t) { stop_not_built("player_move_special_pose"); }
void player_move_item_throw_end(uint16_t) { stop_not_built("player_move_item_throw_end"); }
void player_move_hold_object(uint16_t) { stop_not_built("player_move_hold_object"); }
void player_move_lift_together(uint16_t) { stop_not_built("player_move_lift_together"); }
void player_lift_end(uint16_t) { stop_not_built("player_lift_end"); }
void team_move_start(uint16_t) { stop_not_built("team_move_start"); }
void team_move_begin(uint16_t) { stop_not_built("team_move_begin"); }
void team_move_stand(uint16_t) { stop_not_built("team_move_stand"); }
void team_move_jump(uint16_t) { stop_not_built("team_move_jump"); }
void team_move_fall(uint16_t) { stop_not_built("team_move_fall"); }
void player_move_launched(uint16_t) { stop_not_built("player_move_launched"); }
void player_move_partner_attack(uint16_t) { stop_not_built("player_move_partner_attack"); }
void player_move_held_hit(uint16_t) { stop_not_built("player_move_held_hit"); }
void player_move_escaped(uint16_t) { stop_not_built("player_move_escaped"); }
void player_move_landed_wait(uint16_t) { stop_not_built("player_move_landed_wait"); }
void player_move_settle(uint16_t) { stop_not_built("player_move_settle"); }
void player_move_wait_landing(uint16_t) { stop_not_built("player_move_wait_landing"); }
void check_player_hits(uint16_t) { stop_not_built("check_player_hits"); }
void player_lose_life(uint16_t) { stop_not_built("player_lose_life"); }
void finish_attack_or_team_frame(uint16_t) { stop_not_built("finish_attack_or_team_frame"); }
void pose_player_with_held(uint16_t, uint16_t, uint8_t) { stop_not_built("pose_player_with_held"); }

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
void run_entry_screen() { stop_not_built("run_entry_screen"); }
void request_palettes_7_to_10() { stop_not_built("request_palettes_7_to_10"); }
uint16_t run_step_program_4() { stop_not_built("run_step_program_4"); }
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
uint16_t set_up_name_entry_screen() { stop_not_built("set_up_name_entry_screen"); }
uint16_t run_name_entry() { stop_not_built("run_name_entry"); }
uint16_t finish_name_entry() { stop_not_built("finish_name_entry"); }

// The type entries of the object lists.
void bear_update(uint16_t, uint8_t) { stop_not_built("bear_update"); }
void chain_head_entry(uint16_t, uint8_t) { stop_not_built("chain_head_entry"); }
void chain_segment_entry(uint16_t, uint8_t) { stop_not_built("chain_segment_entry"); }
void channel_6_door_update(uint16_t, uint8_t) { stop_not_built("channel_6_door_update"); }
void child_02_entry(uint16_t, uint8_t) { stop_not_built("child_02_entry"); }
void child_09_entry(uint16_t, uint8_t) { stop_not_built("child_09_entry"); }
void child_0a_entry(uint16_t, uint8_t) { stop_not_built("child_0a_entry"); }
void child_0b_entry(uint16_t, uint8_t) { stop_not_built("child_0b_entry"); }
void child_0d_entry(uint16_t, uint8_t) { stop_not_built("child_0d_entry"); }
void child_0e_entry(uint16_t, uint8_t) { stop_not_built("child_0e_entry"); }
void child_11_entry(uint16_t, uint8_t) { stop_not_built("child_11_entry"); }
void child_12_entry(uint16_t, uint8_t) { stop_not_built("child_12_entry"); }
void child_16_update(uint16_t, uint8_t) { stop_not_built("child_16_update"); }
void child_17_entry(uint16_t, uint8_t) { stop_not_built("child_17_entry"); }
void child_18_entry(uint16_t, uint8_t) { stop_not_built("child_18_entry"); }
void child_19_entry(uint16_t, uint8_t) { stop_not_built("child_19_entry"); }
void child_1a_entry(uint16_t, uint8_t) { stop_not_built("child_1a_entry"); }
void child_1e_entry(uint16_t, uint8_t) { stop_not_built("child_1e_entry"); }
void child_20_entry(uint16_t, uint8_t) { stop_not_built("child_20_entry"); }
void child_21_update(uint16_t, uint8_t) { stop_not_built("child_21_update"); }
void child_25_update(uint16_t, uint8_t) { stop_not_built("child_25_update"); }
void child_26_update(uint16_t, uint8_t) { stop_not_built("child_26_update"); }
void child_27_entry(uint16_t, uint8_t) { stop_not_built("child_27_entry"); }
void child_28_entry(uint16_t, uint8_t) { stop_not_built("child_28_entry"); }
void child_script_follower(uint16_t, uint8_t) { stop_not_built("child_script_follower"); }
void child_script_object(uint16_t, uint8_t) { stop_not_built("child_script_object"); }
void child_script_object_0c(uint16_t, uint8_t) { stop_not_built("child_script_object_0c"); }
void door_spawner_update(uint16_t, uint8_t) { stop_not_built("door_spawner_update"); }
void enemy_07_entry(uint16_t, uint8_t) { stop_not_built("enemy_07_entry"); }
void enemy_09_entry(uint16_t, uint8_t) { stop_not_built("enemy_09_entry"); }
void enemy_0e_entry(uint16_t, uint8_t) { stop_not_built("enemy_0e_entry"); }
void enemy_0f_entry(uint16_t, uint8_t) { stop_not_built("enemy_0f_entry"); }
void enemy_10_entry(uint16_t, uint8_t) { stop_not_built("enemy_10_entry"); }
void enemy_11_entry(uint16_t, uint8_t) { stop_not_built("enemy_11_entry"); }
void enemy_12_entry(uint16_t, uint8_t) { stop_not_built("enemy_12_entry"); }
void enemy_13_entry(uint16_t, uint8_t) { stop_not_built("enemy_13_entry"); }
void enemy_14_entry(uint16_t, uint8_t) { stop_not_built("enemy_14_entry"); }
void enemy_1a_entry(uint16_t, uint8_t) { stop_not_built("enemy_1a_entry"); }
void enemy_21_entry(uint16_t, uint8_t) { stop_not_built("enemy_21_entry"); }
void enemy_22_entry(uint16_t, uint8_t) { stop_not_built("enemy_22_entry"); }
void enemy_23_entry(uint16_t, uint8_t) { stop_not_built("enemy_23_entry"); }
void enemy_24_entry(uint16_t, uint8_t) { stop_not_built("enemy_24_entry"); }
void enemy_28_entry(uint16_t, uint8_t) { stop_not_built("enemy_28_entry"); }
void enemy_2c_entry(uint16_t, uint8_t) { stop_not_built("enemy_2c_entry"); }
void enemy_2d_entry(uint16_t, uint8_t) { stop_not_built("enemy_2d_entry"); }
void enemy_2f_entry(uint16_t, uint8_t) { stop_not_built("enemy_2f_entry"); }
void enemy_31_entry(uint16_t, uint8_t) { stop_not_built("enemy_31_entry"); }
void enemy_33_entry(uint16_t, uint8_t) { stop_not_built("enemy_33_entry"); }
void enemy_35_entry(uint16_t, uint8_t) { stop_not_built("enemy_35_entry"); }
void enemy_36_entry(uint16_t, uint8_t) { stop_not_built("enemy_36_entry"); }
void enemy_38_entry(uint16_t, uint8_t) { stop_not_built("enemy_38_entry"); }
void enemy_3a_entry(uint16_t, uint8_t) { stop_not_built("enemy_3a_entry"); }
void enemy_3d_entry(uint16_t, uint8_t) { stop_not_built("enemy_3d_entry"); }
void enemy_65_entry(uint16_t, uint8_t) { stop_not_built("enemy_65_entry"); }
void enemy_66_entry(uint16_t, uint8_t) { stop_not_built("enemy_66_entry"); }
void enemy_69_entry(uint16_t, uint8_t) { stop_not_built("enemy_69_entry"); }
void enemy_6a_follow_parent(uint16_t, uint8_t) { stop_not_built("enemy_6a_follow_parent"); }
void enemy_6f_entry(uint16_t, uint8_t) { stop_not_built("enemy_6f_entry"); }
void enemy_70_entry(uint16_t, uint8_t) { stop_not_built("enemy_70_entry"); }
void enemy_72_entry(uint16_t, uint8_t) { stop_not_built("enemy_72_entry"); }
void enemy_75_entry(uint16_t, uint8_t) { stop_not_built("enemy_75_entry"); }
void enemy_77_entry(uint16_t, uint8_t) { stop_not_built("enemy_77_entry"); }
void enemy_78_entry(uint16_t, uint8_t) { stop_not_built("enemy_78_entry"); }
void enemy_79_update(uint16_t, uint8_t) { stop_not_built("enemy_79_update"); }
void enemy_7a_entry(uint16_t, uint8_t) { stop_not_built("enemy_7a_entry"); }
void enemy_7b_entry(uint16_t, uint8_t) { stop_not_built("enemy_7b_entry"); }
void enemy_7c_entry(uint16_t, uint8_t) { stop_not_built("enemy_7c_entry"); }
void enemy_7d_entry(uint16_t, uint8_t) { stop_not_built("enemy_7d_entry"); }
void falling_object(uint16_t, uint8_t) { stop_not_built("falling_object"); }
void follower_child_update(uint16_t, uint8_t) { stop_not_built("follower_child_update"); }
void football_child_5_update(uint16_t, uint8_t) { stop_not_built("football_child_5_update"); }
void football_child_6_update(uint16_t, uint8_t) { stop_not_built("football_child_6_update"); }
void football_player_update(uint16_t, uint8_t) { stop_not_built("football_player_update"); }
void grist_robot_update(uint16_t, uint8_t) { stop_not_built("grist_robot_update"); }
void idle_object_update(uint16_t, uint8_t) { stop_not_built("idle_object_update"); }
void kind_0f_door_update(uint16_t, uint8_t) { stop_not_built("kind_0f_door_update"); }
void list_1_00_entry(uint16_t, uint8_t) { stop_not_built("list_1_00_entry"); }
void list_1_01_entry(uint16_t, uint8_t) { stop_not_built("list_1_01_entry"); }
void list_1_02_entry(uint16_t, uint8_t) { stop_not_built("list_1_02_entry"); }
void list_1_03_entry(uint16_t, uint8_t) { stop_not_built("list_1_03_entry"); }
void list_1_05_entry(uint16_t, uint8_t) { stop_not_built("list_1_05_entry"); }
void list_1_06_entry(uint16_t, uint8_t) { stop_not_built("list_1_06_entry"); }
void list_1_07_entry(uint16_t, uint8_t) { stop_not_built("list_1_07_entry"); }
void list_1_08_entry(uint16_t, uint8_t) { stop_not_built("list_1_08_entry"); }
void list_1_09_entry(uint16_t, uint8_t) { stop_not_built("list_1_09_entry"); }
void list_1_0f_entry(uint16_t, uint8_t) { stop_not_built("list_1_0f_entry"); }
void list_1_15_entry(uint16_t, uint8_t) { stop_not_built("list_1_15_entry"); }
void list_1_16_entry(uint16_t, uint8_t) { stop_not_built("list_1_16_entry"); }
void list_1_17_entry(uint16_t, uint8_t) { stop_not_built("list_1_17_entry"); }
void list_1_18_entry(uint16_t, uint8_t) { stop_not_built("list_1_18_entry"); }
void list_1_1a_entry(uint16_t, uint8_t) { stop_not_built("list_1_1a_entry"); }
void list_1_1b_entry(uint16_t, uint8_t) { stop_not_built("list_1_1b_entry"); }
void list_1_1c_entry(uint16_t, uint8_t) { stop_not_built("list_1_1c_entry"); }
void list_1_1d_entry(uint16_t, uint8_t) { stop_not_built("list_1_1d_entry"); }
void list_1_1f_entry(uint16_t, uint8_t) { stop_not_built("list_1_1f_entry"); }
void list_1_20_entry(uint16_t, uint8_t) { stop_not_built("list_1_20_entry"); }
void list_1_21_entry(uint16_t, uint8_t) { stop_not_built("list_1_21_entry"); }
void list_1_22_entry(uint16_t, uint8_t) { stop_not_built("list_1_22_entry"); }
void list_1_23_entry(uint16_t, uint8_t) { stop_not_built("list_1_23_entry"); }
void list_1_25_entry(uint16_t, uint8_t) { stop_not_built("list_1_25_entry"); }
void list_1_26_entry(uint16_t, uint8_t) { stop_not_built("list_1_26_entry"); }
void list_1_27_entry(uint16_t, uint8_t) { stop_not_built("list_1_27_entry"); }
void list_1_29_entry(uint16_t, uint8_t) { stop_not_built("list_1_29_entry"); }
void list_1_2a_door_update(uint16_t, uint8_t) { stop_not_built("list_1_2a_door_update"); }
void list_1_2b_entry(uint16_t, uint8_t) { stop_not_built("list_1_2b_entry"); }
void list_1_2c_entry(uint16_t, uint8_t) { stop_not_built("list_1_2c_entry"); }
void list_1_2d_entry(uint16_t, uint8_t) { stop_not_built("list_1_2d_entry"); }
void list_1_2e_entry(uint16_t, uint8_t) { stop_not_built("list_1_2e_entry"); }
void list_1_2f_entry(uint16_t, uint8_t) { stop_not_built("list_1_2f_entry"); }
void list_1_30_entry(uint16_t, uint8_t) { stop_not_built("list_1_30_entry"); }
void list_1_32_entry(uint16_t, uint8_t) { stop_not_built("list_1_32_entry"); }
void list_1_33_entry(uint16_t, uint8_t) { stop_not_built("list_1_33_entry"); }
void list_1_34_entry(uint16_t, uint8_t) { stop_not_built("list_1_34_entry"); }
void list_1_35_update(uint16_t, uint8_t) { stop_not_built("list_1_35_update"); }
void list_1_36_update(uint16_t, uint8_t) { stop_not_built("list_1_36_update"); }
void list_1_39_entry(uint16_t, uint8_t) { stop_not_built("list_1_39_entry"); }
void list_1_3a_entry(uint16_t, uint8_t) { stop_not_built("list_1_3a_entry"); }
void list_1_3b_entry(uint16_t, uint8_t) { stop_not_built("list_1_3b_entry"); }
void list_1_3c_entry(uint16_t, uint8_t) { stop_not_built("list_1_3c_entry"); }
void list_1_3d_entry(uint16_t, uint8_t) { stop_not_built("list_1_3d_entry"); }
void list_1_3e_entry(uint16_t, uint8_t) { stop_not_built("list_1_3e_entry"); }
void list_1_3f_entry(uint16_t, uint8_t) { stop_not_built("list_1_3f_entry"); }
void list_1_5d_entry(uint16_t, uint8_t) { stop_not_built("list_1_5d_entry"); }
void list_1_5e_entry(uint16_t, uint8_t) { stop_not_built("list_1_5e_entry"); }
void list_1_5f_entry(uint16_t, uint8_t) { stop_not_built("list_1_5f_entry"); }
void list_1_60_entry(uint16_t, uint8_t) { stop_not_built("list_1_60_entry"); }
void list_1_61_entry(uint16_t, uint8_t) { stop_not_built("list_1_61_entry"); }
void list_1_62_update(uint16_t, uint8_t) { stop_not_built("list_1_62_update"); }
void list_1_63_entry(uint16_t, uint8_t) { stop_not_built("list_1_63_entry"); }
void list_1_64_update(uint16_t, uint8_t) { stop_not_built("list_1_64_update"); }
void list_1_65_update(uint16_t, uint8_t) { stop_not_built("list_1_65_update"); }
void list_1_67_update(uint16_t, uint8_t) { stop_not_built("list_1_67_update"); }
void list_1_68_entry(uint16_t, uint8_t) { stop_not_built("list_1_68_entry"); }
void list_1_6a_entry(uint16_t, uint8_t) { stop_not_built("list_1_6a_entry"); }
void list_1_6b_entry(uint16_t, uint8_t) { stop_not_built("list_1_6b_entry"); }
void list_1_6e_entry(uint16_t, uint8_t) { stop_not_built("list_1_6e_entry"); }
void list_1_6f_entry(uint16_t, uint8_t) { stop_not_built("list_1_6f_entry"); }
void list_1_70_entry(uint16_t, uint8_t) { stop_not_built("list_1_70_entry"); }
void list_1_72_entry(uint16_t, uint8_t) { stop_not_built("list_1_72_entry"); }
void list_1_73_entry(uint16_t, uint8_t) { stop_not_built("list_1_73_entry"); }
void list_1_75_entry(uint16_t, uint8_t) { stop_not_built("list_1_75_entry"); }
void list_1_76_entry(uint16_t, uint8_t) { stop_not_built("list_1_76_entry"); }
void list_1_77_entry(uint16_t, uint8_t) { stop_not_built("list_1_77_entry"); }
void list_1_78_entry(uint16_t, uint8_t) { stop_not_built("list_1_78_entry"); }
void list_1_79_entry(uint16_t, uint8_t) { stop_not_built("list_1_79_entry"); }
void list_1_7a_entry(uint16_t, uint8_t) { stop_not_built("list_1_7a_entry"); }
void list_1_7b_entry(uint16_t, uint8_t) { stop_not_built("list_1_7b_entry"); }
void list_1_7c_entry(uint16_t, uint8_t) { stop_not_built("list_1_7c_entry"); }
void list_1_7d_entry(uint16_t, uint8_t) { stop_not_built("list_1_7d_entry"); }
void ludds_street_door_update(uint16_t, uint8_t) { stop_not_built("ludds_street_door_update"); }
void run_generic_enemy(uint16_t, uint8_t) { stop_not_built("run_generic_enemy"); }
void run_goon_prop(uint16_t, uint8_t) { stop_not_built("run_goon_prop"); }
void run_goon_type_01(uint16_t, uint8_t) { stop_not_built("run_goon_type_01"); }
void run_goon_type_03(uint16_t, uint8_t) { stop_not_built("run_goon_type_03"); }
void run_goon_type_06(uint16_t, uint8_t) { stop_not_built("run_goon_type_06"); }
void run_goon_type_08(uint16_t, uint8_t) { stop_not_built("run_goon_type_08"); }
void run_goon_type_0a(uint16_t, uint8_t) { stop_not_built("run_goon_type_0a"); }
void run_goon_type_0c(uint16_t, uint8_t) { stop_not_built("run_goon_type_0c"); }
void run_goon_type_0d(uint16_t, uint8_t) { stop_not_built("run_goon_type_0d"); }
void run_goon_type_15(uint16_t, uint8_t) { stop_not_built("run_goon_type_15"); }
void run_goon_type_16(uint16_t, uint8_t) { stop_not_built("run_goon_type_16"); }
void run_goon_type_17(uint16_t, uint8_t) { stop_not_built("run_goon_type_17"); }
void run_goon_type_18(uint16_t, uint8_t) { stop_not_built("run_goon_type_18"); }
void run_goon_type_1b(uint16_t, uint8_t) { stop_not_built("run_goon_type_1b"); }
void run_goon_type_1c(uint16_t, uint8_t) { stop_not_built("run_goon_type_1c"); }
void run_goon_type_1d(uint16_t, uint8_t) { stop_not_built("run_goon_type_1d"); }
void run_goon_type_1e(uint16_t, uint8_t) { stop_not_built("run_goon_type_1e"); }
void run_goon_type_25(uint16_t, uint8_t) { stop_not_built("run_goon_type_25"); }
void run_goon_type_26(uint16_t, uint8_t) { stop_not_built("run_goon_type_26"); }
void run_goon_type_27(uint16_t, uint8_t) { stop_not_built("run_goon_type_27"); }
void run_goon_type_29(uint16_t, uint8_t) { stop_not_built("run_goon_type_29"); }
void run_goon_type_2a(uint16_t, uint8_t) { stop_not_built("run_goon_type_2a"); }
void run_goon_type_2b(uint16_t, uint8_t) { stop_not_built("run_goon_type_2b"); }
void run_goon_type_2e(uint16_t, uint8_t) { stop_not_built("run_goon_type_2e"); }
void run_goon_type_34(uint16_t, uint8_t) { stop_not_built("run_goon_type_34"); }
void run_goon_type_39(uint16_t, uint8_t) { stop_not_built("run_goon_type_39"); }
void run_goon_type_3b(uint16_t, uint8_t) { stop_not_built("run_goon_type_3b"); }
void run_goon_type_3c(uint16_t, uint8_t) { stop_not_built("run_goon_type_3c"); }
void run_goon_type_3f(uint16_t, uint8_t) { stop_not_built("run_goon_type_3f"); }
void run_goon_type_67(uint16_t, uint8_t) { stop_not_built("run_goon_type_67"); }
void run_goon_type_6b(uint16_t, uint8_t) { stop_not_built("run_goon_type_6b"); }
void run_goon_type_6d(uint16_t, uint8_t) { stop_not_built("run_goon_type_6d"); }
void run_goon_type_6e(uint16_t, uint8_t) { stop_not_built("run_goon_type_6e"); }
void run_goon_type_71(uint16_t, uint8_t) { stop_not_built("run_goon_type_71"); }
void run_goon_type_73(uint16_t, uint8_t) { stop_not_built("run_goon_type_73"); }
void run_goon_type_74(uint16_t, uint8_t) { stop_not_built("run_goon_type_74"); }
void scene_special_object_child_update(uint16_t, uint8_t) { stop_not_built("scene_special_object_child_update"); }
void scene_special_object_update(uint16_t, uint8_t) { stop_not_built("scene_special_object_update"); }
void scripted_object_update(uint16_t, uint8_t) { stop_not_built("scripted_object_update"); }
void stage_3_boss_update(uint16_t, uint8_t) { stop_not_built("stage_3_boss_update"); }
void stage_7_boss_helper_update(uint16_t, uint8_t) { stop_not_built("stage_7_boss_helper_update"); }
void stage_7_boss_update(uint16_t, uint8_t) { stop_not_built("stage_7_boss_update"); }
void stage_8_boss_thrown_update(uint16_t, uint8_t) { stop_not_built("stage_8_boss_thrown_update"); }
void stage_8_boss_update(uint16_t, uint8_t) { stop_not_built("stage_8_boss_update"); }
void stage_event_00_entry(uint16_t, uint8_t) { stop_not_built("stage_event_00_entry"); }
void stage_event_01_entry(uint16_t, uint8_t) { stop_not_built("stage_event_01_entry"); }
void stage_event_04_entry(uint16_t, uint8_t) { stop_not_built("stage_event_04_entry"); }
void stage_event_kind_03(uint16_t, uint8_t) { stop_not_built("stage_event_kind_03"); }
void timed_effect_update(uint16_t, uint8_t) { stop_not_built("timed_effect_update"); }
void wrestler_update(uint16_t, uint8_t) { stop_not_built("wrestler_update"); }
void zibbo_balloon_projectile_update(uint16_t, uint8_t) { stop_not_built("zibbo_balloon_projectile_update"); }
void zibbo_balloon_update(uint16_t, uint8_t) { stop_not_built("zibbo_balloon_update"); }

// State routines that the type entries name.
void enemy_02_init(uint16_t) { stop_not_built("enemy_02_init"); }
void run_enemy_02(uint16_t) { stop_not_built("run_enemy_02"); }
void robot_init(uint16_t) { stop_not_built("robot_init"); }
void robot_main(uint16_t) { stop_not_built("robot_main"); }
void obstacle_lift(uint16_t) { stop_not_built("obstacle_lift"); }
void obstacle_stop_with_crash(uint16_t) { stop_not_built("obstacle_stop_with_crash"); }
void free_object_when_animation_ended(uint16_t) { stop_not_built("free_object_when_animation_ended"); }
void obstacle_push_away(uint16_t) { stop_not_built("obstacle_push_away"); }
void obstacle_fly(uint16_t) { stop_not_built("obstacle_fly"); }
void kind_a1_init_2(uint16_t) { stop_not_built("kind_a1_init_2"); }
void run_kind_a1_entrance(uint16_t) { stop_not_built("run_kind_a1_entrance"); }
void kind_a1_leave(uint16_t) { stop_not_built("kind_a1_leave"); }
void kind_a1_set_fall_pose(uint16_t) { stop_not_built("kind_a1_set_fall_pose"); }
