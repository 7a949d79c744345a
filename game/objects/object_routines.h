// The small steps that type entries and state routines share: facing,
// blinking, the nearest player, the enemies' reaction classes and hurt
// steps with the floor move after them, being taken by a grab or throw
// (hit kinds 17-21), the attack places an enemy holds on its target,
// hitting enemies with a prop, freeing objects off screen, clearing the
// child objects and reserving sprite slots.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// flags ^= 0x84: shown every other frame, invulnerable while hidden.
void toggle_object_blink(uint16_t object);

// facing bit 6 from the sign of x_speed (kept while x_speed is 0).
void face_by_x_speed(uint16_t object);

// facing bit 6 := 1 for headings 0x40..0xBF.
void face_by_heading(uint16_t object);

// The nearest live player (by |dx| + |dy|) goes into nearest_player
// (board word 0x1872, never reset here). value: the word at
// nearest_player; second: the distance word (high byte of the best
// distance, low byte of the distance of the last player examined that
// qualified, 0xFF when none; 0x7FFF with no players); flag: found.
RoutineResult find_nearest_player(uint16_t object);

// The reaction class of the enemy's action (0-12, bit 7 ignored) with its
// step; 13 and up run nothing. value: for the floor move; flag: the class
// freed the object.
RoutineResult run_reaction_class(uint16_t enemy);

// The hurt step of `step` (0-6, bit 7 ignored), then, unless it freed the
// enemy, the screen-edge stop and the floor-map move.
void run_enemy_hurt_step(uint16_t enemy);

// The reaction class of `action` (0-12, bit 7 ignored), then the floor
// part: the floor move while camera_rise is 0x500 or more, else the
// drop-dead class 12 over a wall cell.
void run_enemy_action_class(uint16_t enemy);

// The goons' form: the class, then the floor move while the whole action
// byte is below 10.
void run_goon_action_class(uint16_t goon);

// Whether a taking hit (kinds 17-20) took the enemy this frame; when it
// did, the holder's link, flags 0x80, state 4 and the knock side. flag:
// taken.
RoutineResult check_grabbed(uint16_t enemy);

// After an enemy's state routine: check_grabbed and the reaction class of
// the hit kind.
void finish_enemy_frame(uint16_t enemy);
void finish_goon_frame(uint16_t goon);

// After a grabbable object's state routine: a taking hit (17-21) makes it
// held (state 0xFF, or 0xFE without vitality).
void enter_held_state(uint16_t object);

// The reaction class for the hit kind into action, step 0.
void set_grab_reaction(uint16_t enemy);
void set_reaction_class_7_8(uint16_t enemy);
void set_reaction_class_2_3(uint16_t enemy);

// knock_side from the other object's x speed (zero, negative) and
// position, and the scoring player's bits into points.
void take_hit_side_from(uint16_t object, uint16_t other, uint8_t speed_zero, uint8_t speed_negative);

// Gives back the attack place the enemy holds on its target.
void release_link(uint16_t enemy, uint16_t target);
void release_link_if_holding(uint16_t enemy, uint16_t target);

// The enemy leaves its target: beaten (points bit 7), or without the mark;
// one attacker less on the target, and its attack place given back.
void release_target(uint16_t enemy);
void release_target_no_points(uint16_t enemy);

// The object's box against every hittable enemy; both sides take the hit.
void hit_enemies_with_object(uint16_t object);

// Frees a live object outside 64 <= x < 448 (game_hooks.free_when_offscreen
// stands for it; callers pass (object, 0)). Returns 1 while it is on
// screen, 0 when it was freed or is not live.
uint8_t free_when_offscreen(uint16_t object, uint16_t value);

// Clears the child records (all but their sprite block word) except the
// reserved ones.
void clear_child_objects();

// Reserves `count` (the high byte of `count_word`) records from `first`
// and gives their sprite entries the orders 255, 254, ... down.
void reserve_sprite_slots(uint16_t first, uint16_t count_word);
