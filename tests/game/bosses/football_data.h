// Stand-in ROM data of the football player in bank 0x1E: the scene's
// object a type without a routine, beaten limit 10 and gauge pieces of 40
// for every player count, attack delays 5, speed spread 20, spawn records
// making child types 5 and 6 in place, teammate n with animation 0x90 + n
// and an x step of 10, and the gauge's row of colour programs.
#pragma once

#include <cstdint>

#include "tests/kit/game_bench.h"

namespace football_data {

constexpr uint8_t bank = 0x1E;

inline void place_football_data()
{
    place_banked(bank, 0x7D9A, {0, 0, 0, 0, 0, 0, 0, 0x04});
    place_banked(bank, 0x7DA2, {0x10, 0x10, 0x30, 0x00});
    place_banked(bank, 0x7DA6, {5, 5, 5, 5});
    for (uint8_t n = 0; n < 16; ++n) place_banked(bank, static_cast<uint16_t>(0x7DAA + n), {20});
    place_banked(bank, 0x7DB9, {0, 10, 10, 10, 10});
    place_banked(bank, 0x7DBD, {0, 40, 40, 40, 40});
    place_banked(bank, 0x7DC2, {0, 0, 0, 0, 0, 5});
    place_banked(bank, 0x7DC8, {0, 0, 0, 0, 0, 6});
    place_banked(bank, 0x7DCE, {0x08, 0x08, 0x20, 0x00});
    place_banked(bank, 0x7DD2, {0x0C, 0x0C, 0x28, 0x00});
    for (uint8_t n = 0; n < 8; ++n) place_banked(bank, static_cast<uint16_t>(0x7DD6 + 2 * n), {static_cast<uint8_t>(0x90 + n), 10});
    place_banked(bank, 0x7DE6, {0, 0, 0, 0, 0, 6});
    place_fixed(0xE526 + 2 * 2, {0xF4, 0x00});
    place_fixed(0xF400, {0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5});
    place_fixed(static_cast<uint16_t>(0xF54C + 5), {bank});   // the child walker's banks of types 5 and 6
    place_fixed(static_cast<uint16_t>(0xF54C + 6), {bank});
}

}  // namespace football_data
