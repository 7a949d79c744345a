// A stand-in program run on the bench: the program's reset, fast and frame
// interrupts are the test's own, on a board started from blank assets with
// an all-zero program image.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/board/runtime.h"

// Starts the board, clears the program image, lets `place_rom` put the ROM
// data into it, installs it and loads the program tables, lets
// `place_graphics` fill the graphics regions and palette, and runs the
// program with `host_frame` as the host frame hook until it leaves; returns
// the exit code. The hooks are taken down again afterwards.
int run_bench_program(const ProgramEntries& entries, void (*host_frame)(), const std::function<void()>& place_rom,
                      const std::function<void()>& place_graphics);

// The stand-in palette: every colour word a different mix.
uint16_t bench_palette_colour(uint32_t index);
void place_bench_palette();

// The reset's start that every stand-in scene shares: an empty command
// ring (the main loop idles at its wait point), the video ports, the
// control port and the sprite chip's y origin (y 134 shows on line 135).
void bench_scene_ports();

// The main loop: waits for each frame and takes its interrupts; never ends.
[[noreturn]] void bench_idle_loop();
