// The translated main-CPU program's entry points as the programs install them.
#pragma once

#include "runtime/board/runtime.h"

// The reset routine and the two interrupt routines of the game program.
extern const ProgramEntries game_program;
// True while the game's own reset routine is not built and a stand-in that
// only idles at the main wait point runs in its place.
extern const bool game_program_is_stand_in;
