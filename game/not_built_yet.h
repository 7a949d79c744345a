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
void run_attract_frame(uint16_t argument);
void run_play_frame(uint16_t argument);
uint8_t check_skip_buttons(uint16_t argument);
void draw_gauge_picture(uint16_t picture_word);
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
// states return the first result value, 0), and the stage flow routines
// the vector reaches.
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
void clear_object_list_1_records();
void clear_all_objects();
void play_scene_music();
void set_scroll_x(uint16_t value);
void set_scroll_y(uint16_t value);
