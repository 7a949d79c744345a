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
    "draw_gauge_picture",      "draw_name_entry_picture", "tilemap_fill_layer",
    "tilemap_fill_both_layers", "free_when_offscreen",
    "list_1_28_entry",         "action_34_bounce",        "free_left_of_mark",
    // Object engine neighbours.
    "release_target",         "release_target_no_points", "show_hit_spark",
    "walk_enemy_objects",     "walk_object_list_1",      "walk_child_objects",      "walk_stage_event",
};
const int not_built_yet_count = sizeof not_built_yet_routines / sizeof not_built_yet_routines[0];

void run_attract_frame(uint16_t) { stop_not_built("run_attract_frame"); }
void run_play_frame(uint16_t) { stop_not_built("run_play_frame"); }
uint8_t check_skip_buttons(uint16_t) { stop_not_built("check_skip_buttons"); }
void draw_gauge_picture(uint16_t) { stop_not_built("draw_gauge_picture"); }
void draw_name_entry_picture(uint16_t) { stop_not_built("draw_name_entry_picture"); }
uint16_t tilemap_fill_layer(uint16_t) { stop_not_built("tilemap_fill_layer"); }
uint16_t tilemap_fill_both_layers(uint16_t) { stop_not_built("tilemap_fill_both_layers"); }
uint8_t free_when_offscreen(uint16_t, uint16_t) { stop_not_built("free_when_offscreen"); }
uint16_t list_1_28_entry(uint16_t, uint8_t) { stop_not_built("list_1_28_entry"); }
void action_34_bounce(uint16_t) { stop_not_built("action_34_bounce"); }
void free_left_of_mark(uint16_t) { stop_not_built("free_left_of_mark"); }

// Object engine neighbours.
void release_target(uint16_t) { stop_not_built("release_target"); }
void release_target_no_points(uint16_t) { stop_not_built("release_target_no_points"); }
void show_hit_spark(uint16_t) { stop_not_built("show_hit_spark"); }
void walk_enemy_objects() { stop_not_built("walk_enemy_objects"); }
void walk_object_list_1() { stop_not_built("walk_object_list_1"); }
void walk_child_objects() { stop_not_built("walk_child_objects"); }
void walk_stage_event() { stop_not_built("walk_stage_event"); }
