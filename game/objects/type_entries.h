// The type entries of the four object lists: for each list, the table the
// walker looks an object's type up in (the type's low 7 bits read signed,
// as a state is: types 0x40-0x7F lie before entry 0).
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"

// A type entry: the object's record and its state byte.
using TypeEntry = void (*)(uint16_t object, uint8_t state);

extern const DispatchTable<TypeEntry> enemy_type_entries;        // types 0x65-0x7F, 0x00-0x3F
extern const DispatchTable<TypeEntry> child_type_entries;        // types 0x7E-0x7F, 0x00-0x2A
extern const DispatchTable<TypeEntry> list_1_type_entries;       // types 0x5D-0x7F, 0x00-0x3F
extern const DispatchTable<TypeEntry> stage_event_type_entries;  // types 0-4
