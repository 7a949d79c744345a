// Stand-in records of the park's enemies in bank 0x17: setups, hit boxes
// marked by their damage byte, the carousel's spawn records (the follow-up
// of list-1 type 0x42), its colours and orbiter limits, and the standard
// object that a popped orbiter leaves.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"

namespace park_records {

inline constexpr uint8_t park_bank = 0x17;
inline constexpr uint8_t follow_up_type = 0x42;

// A hit box marked by its damage byte (the low byte of its address).
inline void place_box(uint16_t address)
{
    place_banked(park_bank, address, {static_cast<uint8_t>(address), 1, 8, 8, 8, 0, 0, 0});
}

inline void place_setup(uint16_t address, uint8_t kind, uint8_t vitality)
{
    place_banked(park_bank, address, {kind, 0x01, 0x7C, 0xCE, vitality, 3});
}

inline uint16_t child_record(int n)
{
    return static_cast<uint16_t>(object_slots::child_objects + object::size * n);
}

inline uint8_t box_mark(uint16_t object)
{
    return field_byte(object, object::damage);
}

// The records, with `cosines` as the 64 bytes of orbit_cosines.
inline void place(const std::vector<uint8_t>& cosines)
{
    place_banked_bytes(park_bank, 0x7E8F, cosines);
    place_banked(park_bank, 0x7DA2, {0, 1, 2, 3, 4});   // orbiters off the ring allowed by players
    place_setup(0x7E27, 0x60, 9);
    place_setup(0x7DBF, 0x61, 1);
    place_setup(0x7E01, 0x62, 8);
    place_setup(0x7DD3, 0x63, 1);
    for (uint16_t box : {0x7CB6, 0x7CA6, 0x7CCE, 0x7CD6}) place_box(box);
    place_banked(park_bank, 0x7DA7, {0, 0, 0, 0, 0, 0x1E, 0, 0});                    // ring child
    place_banked(park_bank, 0x7DC5, {0, 0, 0, 0, 0, 0, 0, 0x1A});                     // orbiter
    place_banked(park_bank, 0x7DAD, {0, 0, 0, 0, 0, 1, 0, follow_up_type});           // follow-up
    place_banked(park_bank, 0x7DF3, {0, 0, 0, 0, 0, 0x0B, 0, 0});                    // debris
    place_banked(park_bank, 0x7DFF, {0x03, 0x05});                                    // colours
    place_fixed(0xF296, {0, 0, 0, 0, 0, 1, 0, 0x50});   // the standard object, in object list 1
}

}  // namespace park_records
