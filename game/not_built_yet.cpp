#include "game/not_built_yet.h"

#include <cstdio>

#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"

void stop_not_built(const char* routine)
{
    stop_run(3, "The program called %s, which is not built yet (frame %llu)\n", routine,
             static_cast<unsigned long long>(board.board_frame));
}

const char* const not_built_yet_routines[] = {
    // The continue phase's player status routines.
    // The players' moves and the routines they end with.
    // The enemy engine's reaction classes and hurt steps.
    // The enemies' action dispatchers.
    // Reset, frame interrupts, sequencing, stage flow and HUD neighbours.
    // The stage cutscenes and the stage 6 wave.
    // The cutscene steps of stages 7 and 8.
    "place_stage_7_cutscene_actors", "wait_for_stage_7_camera", "wait_for_scene_over", "lift_stage_7_cutscene",
    "wait_for_stage_7_signal", "place_stage_7_actor_chain", "move_stage_7_actor_chain", "clear_stage_7_signal",
    "blank_screen_for_stage_7_closing", "set_up_stage_7_closing_screen", "fly_stage_7_closing_actors",
    "slow_stage_7_closing_actors", "end_stage_7_closing_scene", "blank_screen_for_stage_8_cutscene",
    "set_up_stage_8_cutscene_screen", "scroll_stage_8_cutscene", "stop_stage_8_cutscene_actors",
    "land_stage_8_lead_actor", "wait_stage_8_lead_actor_gone", "end_stage_8_cutscene",
    "blank_screen_for_stage_8_closing", "set_up_stage_8_closing_screen", "wait_stage_8_closing_timer",
    "set_up_stage_8_closing_layer_b", "place_stage_8_closing_actors", "line_up_ending_actors",
    "end_stage_8_closing_scene", "abort_stage_8_cutscene",
    // The type entries of the object lists.
    "child_21_update",
    "child_25_update", "child_26_update",
    "enemy_6a_follow_parent",
    "grist_robot_update",
    "list_1_62_update", "list_1_64_update", "list_1_65_update", "list_1_67_update",
    // State routines that the type entries name.
    // The state and step routines and after-steps that the type and action entries name.
    "chain_build", "chain_head_swing",
    "chain_link_follow", "chain_link_stagger", "chain_link_start", "chain_segment_break", "chain_tail_arm",
    "chain_tail_choose_path", "chain_tail_disarm", "chain_tail_path_step", "chain_tail_special_path",
    "chain_tail_start",
    "child_20_aim", "child_20_dive", "child_20_hit_burst",
    "child_20_launch", "child_20_next_state", "child_20_swerve",
    "enemy_77_face_player", "enemy_77_release", "enemy_77_start",
    "follow_chain_parent", "list_1_63_follow_parent", "list_1_63_start",
    "list_1_6a_start",
    "start_stage_7_scene_in_place",
    "dreamland_boss_update", "own_state_not_named",
};
const int not_built_yet_count = sizeof not_built_yet_routines / sizeof not_built_yet_routines[0];


// The continue phase's player status routines.

// The players' moves and the routines they end with.
// The enemy engine's reaction classes and hurt steps.

// The enemies' action dispatchers.

// Reset, frame interrupts, sequencing, stage flow and HUD neighbours.
// The stage cutscenes and the stage 6 wave.
// The cutscene steps of stages 7 and 8.
void place_stage_7_cutscene_actors(uint16_t) { stop_not_built("place_stage_7_cutscene_actors"); }
void wait_for_stage_7_camera(uint16_t) { stop_not_built("wait_for_stage_7_camera"); }
void wait_for_scene_over(uint16_t) { stop_not_built("wait_for_scene_over"); }
void lift_stage_7_cutscene(uint16_t) { stop_not_built("lift_stage_7_cutscene"); }
void wait_for_stage_7_signal(uint16_t) { stop_not_built("wait_for_stage_7_signal"); }
void place_stage_7_actor_chain(uint16_t) { stop_not_built("place_stage_7_actor_chain"); }
void move_stage_7_actor_chain(uint16_t) { stop_not_built("move_stage_7_actor_chain"); }
void clear_stage_7_signal(uint16_t) { stop_not_built("clear_stage_7_signal"); }
void blank_screen_for_stage_7_closing(uint16_t) { stop_not_built("blank_screen_for_stage_7_closing"); }
void set_up_stage_7_closing_screen(uint16_t) { stop_not_built("set_up_stage_7_closing_screen"); }
void fly_stage_7_closing_actors(uint16_t) { stop_not_built("fly_stage_7_closing_actors"); }
void slow_stage_7_closing_actors(uint16_t) { stop_not_built("slow_stage_7_closing_actors"); }
void end_stage_7_closing_scene(uint16_t) { stop_not_built("end_stage_7_closing_scene"); }
void blank_screen_for_stage_8_cutscene(uint16_t) { stop_not_built("blank_screen_for_stage_8_cutscene"); }
void set_up_stage_8_cutscene_screen(uint16_t) { stop_not_built("set_up_stage_8_cutscene_screen"); }
void scroll_stage_8_cutscene(uint16_t) { stop_not_built("scroll_stage_8_cutscene"); }
void stop_stage_8_cutscene_actors(uint16_t) { stop_not_built("stop_stage_8_cutscene_actors"); }
void land_stage_8_lead_actor(uint16_t) { stop_not_built("land_stage_8_lead_actor"); }
void wait_stage_8_lead_actor_gone(uint16_t) { stop_not_built("wait_stage_8_lead_actor_gone"); }
void end_stage_8_cutscene(uint16_t) { stop_not_built("end_stage_8_cutscene"); }
void blank_screen_for_stage_8_closing(uint16_t) { stop_not_built("blank_screen_for_stage_8_closing"); }
void set_up_stage_8_closing_screen(uint16_t) { stop_not_built("set_up_stage_8_closing_screen"); }
void wait_stage_8_closing_timer(uint16_t) { stop_not_built("wait_stage_8_closing_timer"); }
void set_up_stage_8_closing_layer_b(uint16_t) { stop_not_built("set_up_stage_8_closing_layer_b"); }
void place_stage_8_closing_actors(uint16_t) { stop_not_built("place_stage_8_closing_actors"); }
void line_up_ending_actors(uint16_t) { stop_not_built("line_up_ending_actors"); }
void end_stage_8_closing_scene(uint16_t) { stop_not_built("end_stage_8_closing_scene"); }
void abort_stage_8_cutscene() { stop_not_built("abort_stage_8_cutscene"); }

// The type entries of the object lists.
void child_21_update(uint16_t, uint8_t) { stop_not_built("child_21_update"); }
void child_25_update(uint16_t, uint8_t) { stop_not_built("child_25_update"); }
void child_26_update(uint16_t, uint8_t) { stop_not_built("child_26_update"); }
void enemy_6a_follow_parent(uint16_t, uint8_t) { stop_not_built("enemy_6a_follow_parent"); }
void grist_robot_update(uint16_t, uint8_t) { stop_not_built("grist_robot_update"); }
void list_1_62_update(uint16_t, uint8_t) { stop_not_built("list_1_62_update"); }
void list_1_64_update(uint16_t, uint8_t) { stop_not_built("list_1_64_update"); }
void list_1_65_update(uint16_t, uint8_t) { stop_not_built("list_1_65_update"); }
void list_1_67_update(uint16_t, uint8_t) { stop_not_built("list_1_67_update"); }

// State routines that the type entries name.

// The state and step routines and after-steps that the type and action entries name.
void chain_build(uint16_t) { stop_not_built("chain_build"); }
void chain_head_swing(uint16_t) { stop_not_built("chain_head_swing"); }
void chain_link_follow(uint16_t) { stop_not_built("chain_link_follow"); }
void chain_link_stagger(uint16_t) { stop_not_built("chain_link_stagger"); }
void chain_link_start(uint16_t) { stop_not_built("chain_link_start"); }
void chain_segment_break(uint16_t) { stop_not_built("chain_segment_break"); }
void chain_tail_arm(uint16_t) { stop_not_built("chain_tail_arm"); }
void chain_tail_choose_path(uint16_t) { stop_not_built("chain_tail_choose_path"); }
void chain_tail_disarm(uint16_t) { stop_not_built("chain_tail_disarm"); }
void chain_tail_path_step(uint16_t) { stop_not_built("chain_tail_path_step"); }
void chain_tail_special_path(uint16_t) { stop_not_built("chain_tail_special_path"); }
void chain_tail_start(uint16_t) { stop_not_built("chain_tail_start"); }
void child_20_aim(uint16_t) { stop_not_built("child_20_aim"); }
void child_20_dive(uint16_t) { stop_not_built("child_20_dive"); }
void child_20_hit_burst(uint16_t) { stop_not_built("child_20_hit_burst"); }
void child_20_launch(uint16_t) { stop_not_built("child_20_launch"); }
void child_20_next_state(uint16_t) { stop_not_built("child_20_next_state"); }
void child_20_swerve(uint16_t) { stop_not_built("child_20_swerve"); }
void enemy_77_face_player(uint16_t) { stop_not_built("enemy_77_face_player"); }
void enemy_77_release(uint16_t) { stop_not_built("enemy_77_release"); }
void enemy_77_start(uint16_t) { stop_not_built("enemy_77_start"); }
void follow_chain_parent(uint16_t) { stop_not_built("follow_chain_parent"); }
void list_1_63_follow_parent(uint16_t) { stop_not_built("list_1_63_follow_parent"); }
void list_1_63_start(uint16_t) { stop_not_built("list_1_63_start"); }
void list_1_6a_start(uint16_t) { stop_not_built("list_1_6a_start"); }
void start_stage_7_scene_in_place(uint16_t) { stop_not_built("start_stage_7_scene_in_place"); }
void dreamland_boss_update(uint16_t, uint8_t) { stop_not_built("dreamland_boss_update"); }

void own_state_not_named(uint16_t object)
{
    static const char* const lists[] = {"player", "child", "enemy", "object list 1", "stage event"};
    int list = object < object_slots::child_objects    ? 0
               : object < object_slots::enemy_objects  ? 1
               : object < object_slots::object_list_1  ? 2
               : object < object_slots::stage_event_object ? 3
                                                       : 4;
    char name[96];
    std::snprintf(name, sizeof name, "the unnamed routine of %s type 0x%02X state 0x%02X", lists[list],
                  field_byte(object, object::type), field_byte(object, object::state));
    stop_not_built(name);
}
