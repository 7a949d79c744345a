// Routines that the game's tables name but nothing describes. Each one
// stops the run (exit 3) naming itself and the object it was called for;
// none of them ever returns a made-up value.
#pragma once

#include <cstdint>

// State 0x7F (0xFF) of object-list-1 type 0x39.
void start_stage_7_scene_in_place(uint16_t object);

// A state routine of a type whose description gives it no name: the stop
// names the list, the type and the state.
void own_state_not_named(uint16_t object);
