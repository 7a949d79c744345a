/*
 * Gathers the reset and interrupt routines into one entry table.
 */
#include "game/core/game_program.h"

#include "game/core/frame_interrupts.h"
#include "game/core/reset.h"

const ProgramEntries game_program = {reset_and_main_loop, firq_interrupt, vblank_interrupt};
