// The type entries of the child, object-list-1 and stage-event walkers that
// this engine builds: each takes the object's record and its state byte.
#pragma once

#include <cstdint>

void list_1_11_entry(uint16_t object, uint8_t state);
