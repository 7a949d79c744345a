// The enemy step table: the fixed-ROM table of routines through which the
// engine's floor moves (entries 0-31) and shared actions (entries 32-68)
// run their step programs. A program with base entry b runs entry
// b + the step byte (bit 7 ignored, bits 0-6 read signed); an entry outside
// 0-68 runs nothing.
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"
#include "game/objects/type_dispatch.h"

extern const DispatchTable<StateRoutine> enemy_step_table;

// Runs entry base + step of the table.
void run_enemy_step_program(uint16_t object, int32_t base, uint8_t step);
