// game_sequence_table: the 132 routines of the play mode. The play frame
// runs entry mode_phase; the step programs run entries from their bases by
// game_step or step_phase. Every routine returns its 16-bit result: nonzero
// when it ended the frame itself.
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"

using SequenceRoutine = uint16_t (*)();
constexpr int32_t game_sequence_table_size = 132;
extern const SequenceRoutine game_sequence_table_entries[game_sequence_table_size];
// An index past 131 (or below 0) stops the run.
extern const DispatchTable<SequenceRoutine> game_sequence_table;

// Runs entry `index` and returns its result.
uint16_t run_game_sequence_entry(int32_t index);
