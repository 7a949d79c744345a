// Stand-in ROM data of the stage 3 gangsters in bank 0x1E: the partner's
// spawn record (enemy list, variant 1, 32 pixels ahead), the entrance
// child a type without a routine, each hit box told apart by its width
// (0x11-0x18 in address order), slow-attack chances 5 and follow-up
// chances 0x40 for every player count, beaten limit 10, walking speed 0x20
// for the leader and 0x18 for the partner at every rank.
#pragma once

#include <cstdint>

#include "tests/kit/game_bench.h"

namespace gangster_data {

constexpr uint8_t bank = 0x1E;

inline void place_gangster_data()
{
    place_banked(bank, 0x7F08, {0x00, 0x20, 0x00, 0x00, 0, 0, 1, 0x3E});
    place_banked(bank, 0x7F10, {0, 0, 0, 0, 0, 0x04, 0, 0});
    for (uint8_t n = 0; n < 8; ++n)
        place_banked(bank, static_cast<uint16_t>(0x7F16 + 4 * n), {static_cast<uint8_t>(0x11 + n), 0x10, 0x30, 0x00});
    place_banked(bank, 0x7F36, {5, 5, 5, 5});
    place_banked(bank, 0x7F3A, {0x40, 0x40, 0x40, 0x40});
    place_banked(bank, 0x7F3E, {10, 10, 10, 10});
    for (uint8_t n = 0; n < 16; ++n) {
        place_banked(bank, static_cast<uint16_t>(0x7F42 + n), {0x20});
        place_banked(bank, static_cast<uint16_t>(0x7F52 + n), {0x18});
    }
}

}  // namespace gangster_data
