// Routines that the program's tables call but whose code this translation
// does not hold. Each one stops the run (exit 3) naming the routine and the
// object it was called for; none of them ever returns a made-up value. No
// known path of the game reaches them.
#pragma once

#include <cstdint>

// State 0x7F (0xFF) of object-list-1 type 0x39.
void start_stage_7_scene_in_place(uint16_t object);

// A state routine that a type's state table calls but that this translation
// does not hold: the stop names the list, the type and the state.
void state_routine_not_held(uint16_t object);
