// A small host that opens a window, runs the board and presents its frames
// at the board's pace, until the full host program is built.
#pragma once

// Returns the process's exit code.
int run_host_stand_in(const char* title);
