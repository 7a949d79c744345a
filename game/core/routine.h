// How translated routines hand back more than one value.
//
// A routine takes the CPU's register values as plain integer arguments and
// returns its one result as a plain integer. A routine whose callers use two
// result values, or a condition it leaves behind (found, landed, ended, hit:
// the condition its callers test), returns a RoutineResult. Which value is
// which is told by the routine's own comment, in the game's words.
#pragma once

#include <cstdint>

struct RoutineResult {
    uint16_t value;    // the first result value (the D register's)
    uint16_t second;   // the second result value (a record or data address)
    uint8_t flag;      // the condition the callers test: 1 set, 0 clear
};
