// Scripted bench runs of game routines on the whole board: a reset, FIRQ
// and IRQ routine of the test's own drive the game's routines through the
// real wait points and interrupts, on blank assets and an all-zero program
// image, with solid stand-in sprite tiles and a palette of distinct colours.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/board/runtime.h"

// The colour word of palette entry `index` in the stand-in palette.
uint16_t scene_palette_colour(uint32_t index);

// The reset's video set-up: an empty command ring (the main loop idles at
// its wait point), the frame interrupt and sprites on, the mixer's
// registers, and the sprite chip's y origin (y 134 shows on line 135).
void set_up_scene_video();

// The end of the IRQ routine: video banks out, the deferred FIRQ let in, the
// frame interrupt enabled again.
void end_scene_irq();

// A walking animation for object kind `kind` (bank 5): frames of sprites
// 0x100 and 0x101 in colour `colour`, 8 frames each, looping; one piece 8
// left of and 16 above the object's position. Place before the tables load.
void place_walking_animation(uint8_t kind, uint8_t colour);

// The FIRQ routine of a scene: only the acknowledge.
void scene_firq_acknowledge();

// Runs the program of `entries` with `host_frame` as the host frame hook
// until it leaves; `place_data` places the run's ROM bytes before the
// tables load, `fill_regions` fills tiles or sprites after (sprite tiles
// 0x100 and 0x101 are solid pens 5 and 6 already). Returns the exit code.
int run_scene_program(ProgramEntries entries, void (*host_frame)(), const std::function<void()>& place_data,
                      const std::function<void()>& fill_regions);
