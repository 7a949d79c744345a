// The translated main-CPU program's entry points as the programs install them.
#pragma once

#include "runtime/board/runtime.h"

// The reset routine and the two interrupt routines of the game program.
extern const ProgramEntries game_program;
// Whether a stand-in runs in place of the game's own reset routine: false,
// the game's reset, frame interrupt and fast interrupt are its own.
extern const bool game_program_is_stand_in;
