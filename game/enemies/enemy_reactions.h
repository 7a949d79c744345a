// The enemies' reactions to a hit: the thirteen reaction classes (flinches,
// knock-downs, getting up, dying, falling, slides, flying off and dropping
// dead) whose steps lie in the reaction part of the fixed step table, and
// the seven steps of the shorter hurt program.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// The class dispatchers (the enemy and its step byte): they run reaction
// step base + step (bit 7 ignored); a step outside 0-29 runs nothing.
// value: 0, handed on to the floor move; flag: the record was freed in this
// frame. The knock-down and slide classes (2, 3, 7, 8) end every step that
// kept the record with the screen-edge stop.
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

// The reaction steps; each returns 1 when it freed the record.
uint8_t enemy_reaction_flinch_start(uint16_t enemy);
uint8_t enemy_reaction_flinch_start_2(uint16_t enemy);
uint8_t enemy_reaction_flinch_start_3(uint16_t enemy);
uint8_t enemy_reaction_end_when_animated(uint16_t enemy);
uint8_t enemy_reaction_knockdown_forward_start(uint16_t enemy);
uint8_t enemy_reaction_knockdown_backward_start(uint16_t enemy);
uint8_t enemy_reaction_knockdown_fly(uint16_t enemy);
uint8_t enemy_reaction_knockdown_land(uint16_t enemy);
uint8_t enemy_reaction_lie_then_get_up(uint16_t enemy);
uint8_t enemy_reaction_get_up_step(uint16_t enemy);
uint8_t enemy_reaction_lie_down(uint16_t enemy);
uint8_t enemy_reaction_blink_out(uint16_t enemy);
uint8_t enemy_reaction_fall_step(uint16_t enemy);
uint8_t enemy_reaction_slide_forward_start(uint16_t enemy);
uint8_t enemy_reaction_slide_backward_start(uint16_t enemy);
uint8_t enemy_reaction_slide(uint16_t enemy);
uint8_t enemy_reaction_slide_land(uint16_t enemy);
uint8_t enemy_reaction_fly_off_forward_start(uint16_t enemy);
uint8_t enemy_reaction_fly_off_backward_start(uint16_t enemy);
uint8_t enemy_reaction_fly_off(uint16_t enemy);
uint8_t enemy_reaction_fly_off_vanish(uint16_t enemy);
uint8_t enemy_reaction_drop_dead_start(uint16_t enemy);
uint8_t enemy_reaction_drop_dead_vanish(uint16_t enemy);

// After a landing: with vitality class 4 (lying 32 frames), without class
// 5; step 0.
void enemy_reaction_after_landing(uint16_t enemy);

// Not hittable, the hit sound, z speed 0x200 and the fly-off's course: y
// speed +0x100 for 104 frames, or -0x100 for 72 within 160 below the
// camera; the x speed mirrored by the facing; next step.
void enemy_reaction_fly_off_launch(uint16_t enemy);

// The ending of a reaction: flags 0xC0, the hit box of +0x48, back to the
// approach (state 2, timer 0).
void enemy_reaction_end(uint16_t enemy);

// The hurt program's steps 0-6 (value: 0, handed on to the floor move).
uint16_t enemy_hurt_hit(uint16_t enemy);
uint16_t enemy_hurt_recover(uint16_t enemy);
uint16_t enemy_hurt_fall_dead(uint16_t enemy);
uint16_t enemy_hurt_lie(uint16_t enemy);
uint16_t enemy_hurt_blink_out(uint16_t enemy);
uint16_t enemy_hurt_land(uint16_t enemy);
uint16_t enemy_hurt_get_up(uint16_t enemy);
