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

// The players' move routines (each on the player object), the hit check
// that most of them end with, the loss of a life, the end of an attack or
// team frame, and the carry pose.
// The enemy engine's reaction classes 0-12 (the enemy and its step; value:
// handed on to the floor move; flag: the class freed the object this frame)
// and hurt steps 0-6 (value: handed on to the floor move).

// The enemies' action dispatchers (the object and its step byte) that
// run_enemy_action calls: the goons' and the action entries of the kinds.

// Neighbours of the reset, the frame interrupts, the sequencing, the stage
// flow and the HUD.
// Palette requests of kind 2 with 7, 8, 9 and 10.
// The stage cutscenes (one frame each) and the stage 6 wave line scroll.
// The cutscene step routines of stages 7 and 8 (each on its list's address).
void place_stage_7_cutscene_actors(uint16_t object);
void wait_for_stage_7_camera(uint16_t object);
void wait_for_scene_over(uint16_t object);
void lift_stage_7_cutscene(uint16_t object);
void wait_for_stage_7_signal(uint16_t object);
void place_stage_7_actor_chain(uint16_t object);
void move_stage_7_actor_chain(uint16_t object);
void clear_stage_7_signal(uint16_t object);
void blank_screen_for_stage_7_closing(uint16_t object);
void set_up_stage_7_closing_screen(uint16_t object);
void fly_stage_7_closing_actors(uint16_t object);
void slow_stage_7_closing_actors(uint16_t object);
void end_stage_7_closing_scene(uint16_t object);
void blank_screen_for_stage_8_cutscene(uint16_t object);
void set_up_stage_8_cutscene_screen(uint16_t object);
void scroll_stage_8_cutscene(uint16_t object);
void stop_stage_8_cutscene_actors(uint16_t object);
void land_stage_8_lead_actor(uint16_t object);
void wait_stage_8_lead_actor_gone(uint16_t object);
void end_stage_8_cutscene(uint16_t object);
void blank_screen_for_stage_8_closing(uint16_t object);
void set_up_stage_8_closing_screen(uint16_t object);
void wait_stage_8_closing_timer(uint16_t object);
void set_up_stage_8_closing_layer_b(uint16_t object);
void place_stage_8_closing_actors(uint16_t object);
void line_up_ending_actors(uint16_t object);
void end_stage_8_closing_scene(uint16_t object);
void abort_stage_8_cutscene();

// The type entries of the object lists (the object and its state byte),
// their own and those of the subsystems that own the types.
void child_21_update(uint16_t object, uint8_t state);
void child_25_update(uint16_t object, uint8_t state);
void child_26_update(uint16_t object, uint8_t state);
void enemy_6a_follow_parent(uint16_t object, uint8_t state);
void grist_robot_update(uint16_t object, uint8_t state);
void list_1_62_update(uint16_t object, uint8_t state);
void list_1_64_update(uint16_t object, uint8_t state);
void list_1_65_update(uint16_t object, uint8_t state);
void list_1_67_update(uint16_t object, uint8_t state);

// State routines that the type entries name (the object).

// Routines that the type and action entries name: the state and step
// routines of the enemies, bosses, stage objects and stage events, and the
// after-steps of their types (the object record).
void chain_build(uint16_t object);
void chain_head_swing(uint16_t object);
void chain_link_follow(uint16_t object);
void chain_link_stagger(uint16_t object);
void chain_link_start(uint16_t object);
void chain_segment_break(uint16_t object);
void chain_tail_arm(uint16_t object);
void chain_tail_choose_path(uint16_t object);
void chain_tail_disarm(uint16_t object);
void chain_tail_path_step(uint16_t object);
void chain_tail_special_path(uint16_t object);
void chain_tail_start(uint16_t object);
void child_20_aim(uint16_t object);
void child_20_dive(uint16_t object);
void child_20_hit_burst(uint16_t object);
void child_20_launch(uint16_t object);
void child_20_next_state(uint16_t object);
void child_20_swerve(uint16_t object);
void enemy_77_face_player(uint16_t object);
void enemy_77_release(uint16_t object);
void enemy_77_start(uint16_t object);
void follow_chain_parent(uint16_t object);
void list_1_63_follow_parent(uint16_t object);
void list_1_63_start(uint16_t object);
void list_1_6a_start(uint16_t object);
void start_stage_7_scene_in_place(uint16_t object);
// The stage 6 boss's entry (the object and its state byte).
void dreamland_boss_update(uint16_t object, uint8_t state);
// A state routine of a type whose own part gives it no name: stops naming
// the list, the type and the state.
void own_state_not_named(uint16_t object);
