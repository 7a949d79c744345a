// Leaving the translated program's call stack.
//
// The translated program never returns to its caller on its own: its main loop
// runs for ever. Whoever must leave it (a stop of the program, the end of a
// scripted run, a LAN game's restart, a test harness) throws one ProgramLeave,
// which the restart point in main (or the test) catches. Nothing longjmps
// across C++ frames.
#pragma once

// Every stop is said on the log.
#include "runtime/log/log.h"

enum ProgramLeaveKind : int {
    program_leave_exit = 0,     // end the process with exit_code
    program_leave_restart = 1,  // start the program again (a LAN game's start)
    program_leave_reset = 2,    // the program enters its own reset again (the test mode's way out)
};

struct ProgramLeave {
    int kind;
    int exit_code;
};

// Throws ProgramLeave{kind, exit_code}.
[[noreturn]] void leave_program(int kind, int exit_code);

// Every stop of the translated programs goes through here: the message is
// printed to the log, then the run ends with the exit code (3 or 4 for the
// program's stops, 1 for a program that cannot start).
[[noreturn]] void stop_run(int exit_code, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The message of the last stop_run (cut to 511 characters), for a harness
// that catches the leave and goes on; empty before any.
const char* last_stop_text();
