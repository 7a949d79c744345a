#include "game/not_built_yet.h"

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"

void stop_not_built(const char* routine)
{
    stop_run(3, "The program called %s, which is not built yet (frame %llu)\n", routine,
             static_cast<unsigned long long>(board.board_frame));
}

const char* const not_built_yet_routines[] = {
    "run_attract_frame",      "run_play_frame",          "check_skip_buttons",
    "draw_gauge_picture",      "draw_name_entry_picture",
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
    "clear_object_list_1_records", "clear_all_objects", "play_scene_music",
    "set_scroll_x", "set_scroll_y",
};
const int not_built_yet_count = sizeof not_built_yet_routines / sizeof not_built_yet_routines[0];

void run_attract_frame(uint16_t) { stop_not_built("run_attract_frame"); }
void run_play_frame(uint16_t) { stop_not_built("run_play_frame"); }
uint8_t check_skip_buttons(uint16_t) { stop_not_built("check_skip_buttons"); }
void draw_gauge_picture(uint16_t) { stop_not_built("draw_gauge_picture"); }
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
void clear_object_list_1_records() { stop_not_built("clear_object_list_1_records"); }
void clear_all_objects() { stop_not_built("clear_all_objects"); }
void play_scene_music() { stop_not_built("play_scene_music"); }
void set_scroll_x(uint16_t) { stop_not_built("set_scroll_x"); }
void set_scroll_y(uint16_t) { stop_not_built("set_scroll_y"); }
