// The compose time of every board frame, for the benchmarks. With the
// environment variable QUORBLES_COMPOSE_TIMES naming a file at the start,
// each frame that is composed into a picture is timed, and at the end of
// the run (write_compose_times_file) the file gets one line a frame: the
// frame's number as the hash lines give it and its compose time in
// microseconds ("%llu %.1f"). The file is one of the run's outputs, as an
// option's: the start refuses one that names a file of the run, and its
// write is judged by the guard of the run's files; a file that cannot be
// written is said on the error stream ("Compose times: PATH cannot be
// written: REASON"). Unset, nothing is timed. The time is the thread's CPU time where the
// system has one, so that a frame's figure is its own work, not the time
// other processes had the core meanwhile on a shared machine.
#pragma once

#include <cstdint>

// Set at the start from the environment; read once a frame.
extern const bool compose_times_on;
// The variable's name, and the file it names (empty when it is unset).
constexpr const char* compose_times_variable = "QUORBLES_COMPOSE_TIMES";
const char* compose_times_file();

// Writes the times kept so far to the file, at the run's end (nothing when
// the variable is unset, nor a second time).
void write_compose_times_file();

// The clock the compose times are taken by, in nanoseconds.
uint64_t compose_clock_nanoseconds();

// Keeps one frame's compose time (nanoseconds).
void note_compose_time(uint64_t board_frame, uint64_t nanoseconds);
