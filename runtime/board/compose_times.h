// The compose time of every board frame, for the benchmarks. With the
// environment variable QUORBLES_COMPOSE_TIMES naming a file at the start,
// each frame that is composed into a picture is timed, and at the end of
// the process the file gets one line a frame: the frame's number as the
// hash lines give it and its compose time in microseconds ("%llu %.1f"); a
// file that cannot be written is said on the error stream ("Compose times:
// PATH cannot be written: REASON"). Unset, nothing is timed. The time is the thread's CPU time where the
// system has one, so that a frame's figure is its own work, not the time
// other processes had the core meanwhile on a shared machine.
#pragma once

#include <cstdint>

// Set at the start from the environment; read once a frame.
extern const bool compose_times_on;

// The clock the compose times are taken by, in nanoseconds.
uint64_t compose_clock_nanoseconds();

// Keeps one frame's compose time (nanoseconds).
void note_compose_time(uint64_t board_frame, uint64_t nanoseconds);
