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

// The short form of an entry: a value inside the table runs its row (a
// null row nothing), any other value runs `other` (when there is one).
void run_selected_state_or(const DispatchTable<StateRoutine>& table, uint16_t object, uint8_t value,
                           StateRoutine other);

// The second dispatch of a frame: the byte +0x37, read as a state is, plus
// `offset` selects a second routine of the same table.
void run_second_state(const DispatchTable<StateRoutine>& table, uint16_t object, int32_t offset);

// The after-steps.
void after_offscreen(uint16_t object);       // free_when_offscreen (the edition's hook)
void after_engine_end(uint16_t object);      // finish_enemy_frame, then release_offscreen

// Whether the object's x word lies outside low..high, the bounds widened by
// the side columns the edition shows; the test is an unsigned 16-bit one,
// so a negative x is outside.
bool outside_own_bounds(uint16_t object, uint16_t low, uint16_t high);

// Frees the object (flags 0) when its x lies outside low..high, as above.
void free_outside_own_bounds(uint16_t object, uint16_t low, uint16_t high);

// The enemy engine's states 2, 3 and 5 and the state-4 routines, as state
// routines (through the common routine vector, as banked code calls them).
void engine_init_generic(uint16_t enemy);
void engine_approach(uint16_t enemy);
void engine_action(uint16_t enemy);
void engine_floor_move(uint16_t enemy);
void engine_hurt_step(uint16_t enemy);
void engine_reaction(uint16_t enemy);
