// The translated main-CPU program's entry points as the programs install them.
#pragma once

#include "runtime/board/runtime.h"

// The reset routine and the two interrupt routines of the game program.
extern const ProgramEntries game_program;
