// Enemy type 0x02: a thrower that waits hidden and uncounted until the
// camera reaches it, steps into the street, and in its action 0x08 throws a
// short-lived attack object (child type 0x0A). Its entrance (state 1) and
// action 0x08 share one step table; its hits run the hurt program.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// The thrower's own bytes besides the engine's.
namespace hidden_thrower {

constexpr uint16_t throw_counter = 0x3C;
constexpr uint16_t kept_word = 0x3E;      // word from the variant record; 256 or more: faces left
constexpr uint16_t hidden_mark = 0x57;    // 0xFF while hidden (left out of the enemy count)

}  // namespace hidden_thrower

// State 0: set up, hidden (flags 4, class 0xFF), from its variant record.
void enemy_02_init(uint16_t enemy);

// State 1: the entrance, steps 0-3 of the shared table (its entries -4..-1).
void run_enemy_02(uint16_t enemy);

// The entrance steps: wait for the camera and aim; walk off after the
// timer; wait for an open cell; fall to the floor and approach.
void enemy_02_aim(uint16_t enemy);
void enemy_02_walk_off(uint16_t enemy);
void enemy_02_floor_test(uint16_t enemy);
void enemy_02_land(uint16_t enemy);

// Action 0x08: the throw once the pose has ended (limited by the throw
// counter below difficulty level 3), then the end of the action.
void enemy_02_throw(uint16_t enemy);
void enemy_02_end_action(uint16_t enemy);

// The child beside the thrower; then the thrower's layer bits from the
// record its own parent word names. Returns spawn_child_object's result.
RoutineResult enemy_02_spawn_child(uint16_t enemy);

// Child type 0x0A: set up with the thrower's layer and side; hittable from
// its animation's mark on.
void enemy_02_child_start(uint16_t child);
void enemy_02_child_resume(uint16_t child);
