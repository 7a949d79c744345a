// Dispatch through the game's routine tables (states, steps, actions,
// screens), typed in as arrays of function pointers.
#pragma once

#include <cstdint>

#include "runtime/board/runtime.h"

// What an index outside a table does.
enum DispatchRange : uint8_t {
    dispatch_outside_does_nothing = 0,   // the game's own "above N does nothing"
    dispatch_outside_stops = 1,          // the board would run a wrong address: stop
};

template <typename Routine>
struct DispatchTable {
    const char* name;
    const Routine* entries;   // entry `first` (entries before entry 0 come first)
    int32_t first;            // the lowest index the table holds (negative: entries before 0)
    int32_t count;            // the number of entries
    DispatchRange outside;
};

// A state or step byte as the object tables index it: bit 7 is a flag the
// dispatch ignores; bits 0-6 are a signed index, so 0x40-0x7F (and
// 0xC0-0xFF) select the entries before entry 0 (0x7F is entry -1).
inline int32_t signed_state_index(uint8_t value)
{
    int32_t index = value & 0x7F;
    return index >= 0x40 ? index - 0x80 : index;
}

// The held states: 0xFF held with vitality left, 0xFE without (or stopped
// at a wall); they select entries -1 and -2 as any other state does.
inline bool is_held_state(uint8_t value)
{
    return value == 0xFF || value == 0xFE;
}

// The table's routine for an index, or null when the index lies outside
// the table and the table's rule says it does nothing; an index outside a
// table whose rule is to stop ends the run.
template <typename Routine>
Routine dispatch_entry(const DispatchTable<Routine>& table, int32_t index)
{
    if (index >= table.first && index < table.first + table.count) return table.entries[index - table.first];
    if (table.outside == dispatch_outside_stops)
        stop_program("the program dispatched outside a routine table at", static_cast<uint32_t>(index) & 0xFFFFFF);
    return nullptr;
}
