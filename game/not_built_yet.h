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

// The type entries of the object lists (the object and its state byte),
// their own and those of the subsystems that own the types.

// State routines that the type entries name (the object).

// Routines that the type and action entries name: the state and step
// routines of the enemies, bosses, stage objects and stage events, and the
// after-steps of their types (the object record).
void start_stage_7_scene_in_place(uint16_t object);
// A state routine of a type whose own part gives it no name: stops naming
// the list, the type and the state.
void own_state_not_named(uint16_t object);
