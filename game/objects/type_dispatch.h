// The one shape of every type and action entry: the state (or step) byte
// selects a routine of the entry's table, then the type's after-step runs.
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"

// A state or step routine: the object's record.
using StateRoutine = void (*)(uint16_t object);

// Runs the routine that `value` selects (bit 7 dropped, bits 0-6 signed);
// an empty state (a null row) or a value outside the table runs nothing.
void run_selected_state(const DispatchTable<StateRoutine>& table, uint16_t object, uint8_t value);

// The after-steps.
void after_offscreen(uint16_t object);       // free_when_offscreen (the edition's hook)
void after_engine_end(uint16_t object);      // finish_enemy_frame, then release_offscreen

// Frees the object (flags 0) when its x word lies outside low..high, the
// bounds widened by the side columns the edition shows; the test is an
// unsigned 16-bit one, so a negative x is outside.
void free_outside_own_bounds(uint16_t object, uint16_t low, uint16_t high);

// The enemy engine's states 2, 3 and 5 and the state-4 routines, as state
// routines (through the common routine vector, as banked code calls them).
void engine_approach(uint16_t enemy);
void engine_action(uint16_t enemy);
void engine_floor_move(uint16_t enemy);
void engine_hurt_step(uint16_t enemy);
void engine_reaction(uint16_t enemy);
