#include "game/not_built_yet.h"

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"

void stop_not_built(const char* routine)
{
    stop_run(3, "The program called %s, which is not built yet (frame %llu)\n", routine,
             static_cast<unsigned long long>(board.board_frame));
}

const char* const not_built_yet_routines[] = {
    "run_attract_frame",      "run_play_frame",          "check_skip_buttons",      "insert_ranking_entry",
    "step_object_animation",  "draw_gauge_picture",      "draw_name_entry_picture", "tilemap_fill_layer",
    "tilemap_fill_both_layers", "free_when_offscreen",   "release_offscreen",       "stop_at_screen_edge",
    "within_wide_screen",     "list_1_28_entry",         "action_34_bounce",        "free_left_of_mark",
};
const int not_built_yet_count = sizeof not_built_yet_routines / sizeof not_built_yet_routines[0];

void run_attract_frame(uint16_t) { stop_not_built("run_attract_frame"); }
void run_play_frame(uint16_t) { stop_not_built("run_play_frame"); }
uint8_t check_skip_buttons(uint16_t) { stop_not_built("check_skip_buttons"); }
void insert_ranking_entry(uint16_t) { stop_not_built("insert_ranking_entry"); }
uint16_t step_object_animation(uint16_t, uint16_t) { stop_not_built("step_object_animation"); }
void draw_gauge_picture(uint16_t) { stop_not_built("draw_gauge_picture"); }
void draw_name_entry_picture(uint16_t) { stop_not_built("draw_name_entry_picture"); }
uint16_t tilemap_fill_layer(uint16_t) { stop_not_built("tilemap_fill_layer"); }
uint16_t tilemap_fill_both_layers(uint16_t) { stop_not_built("tilemap_fill_both_layers"); }
uint8_t free_when_offscreen(uint16_t, uint16_t) { stop_not_built("free_when_offscreen"); }
uint16_t release_offscreen(uint16_t, uint16_t) { stop_not_built("release_offscreen"); }
void stop_at_screen_edge(uint16_t) { stop_not_built("stop_at_screen_edge"); }
uint8_t within_wide_screen(uint16_t) { stop_not_built("within_wide_screen"); }
uint16_t list_1_28_entry(uint16_t, uint8_t) { stop_not_built("list_1_28_entry"); }
void action_34_bounce(uint16_t) { stop_not_built("action_34_bounce"); }
void free_left_of_mark(uint16_t) { stop_not_built("free_left_of_mark"); }
