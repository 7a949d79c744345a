// Guards for loops and recursions that the game's data could make endless:
// walks of linked object lists, step routines that call themselves, scans
// that run "until found", polls of a port or a latch. On the board such a
// loop hangs the machine; here it stops the run (exit 3) naming the routine,
// so that damaged or made-up data can never hang a program or a test.
//
// A guard lives in a native local for the length of one call: it is no game
// state and never reaches a saved state. Its limit comes from the game's own
// limits (see docs/translated_code.md, "Loops the data could make endless").
#pragma once

#include <cstdint>

struct LoopGuard {
    const char* routine;   // the game's name of the routine that loops
    uint32_t limit;        // the most passes the game's data can need
    uint32_t passes;       // passes made so far
};

// Stops the run: the routine went round more often than its limit allows.
[[noreturn]] void stop_endless_loop(const char* routine, uint32_t limit);

inline LoopGuard loop_guard(const char* routine, uint32_t limit)
{
    return {routine, limit, 0};
}

// Counts one pass of the loop; the pass past the limit stops the run.
inline void guard_pass(LoopGuard& guard)
{
    if (++guard.passes > guard.limit) stop_endless_loop(guard.routine, guard.limit);
}

// A recursion's depth: one counter per guarded routine, kept in a static of
// that routine's file (a native value that is 0 whenever no call of the
// routine is running). Declare a RecursionGuard at the top of the routine;
// the call that goes deeper than `limit` stops the run, and leaving the
// routine by any way (return, or the run's own leave) counts it back.
struct RecursionGuard {
    uint32_t* depth;
    RecursionGuard(uint32_t* depth_counter, const char* routine, uint32_t limit) : depth(depth_counter)
    {
        if (++*depth > limit) {
            --*depth;
            stop_endless_loop(routine, limit);
        }
    }
    ~RecursionGuard() { --*depth; }
    RecursionGuard(const RecursionGuard&) = delete;
    RecursionGuard& operator=(const RecursionGuard&) = delete;
};
