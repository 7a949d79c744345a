// Stand-in ROM data of the stage 5 bear in bank 0x1E: the piece records
// make list-1 type 0x0E (0x7E1C), child type 0x01 (0x7E24) and enemy type
// 0x0B (0x7E14) in place; piece i is offset by (i, -i, 2i) and flies with
// x speed 0x0100, y speed -2 and z speed 4; the stamp drops a rock (list-1
// type 0x35), the weak stamp and the growth a crash effect (type 0x36);
// beaten vitality 10, gauge pieces of 40, attack delays 5, walk speed 0x20,
// charge speed 0x0300; the walkers' banks and the gauge's row.
#pragma once

#include <cstdint>

#include "tests/kit/game_bench.h"

namespace bear_data {

constexpr uint8_t bank = 0x1E;
constexpr uint8_t beaten_limit = 10;

inline void place_bear_data()
{
    place_banked(bank, 0x7E14, {0, 0, 0, 0, 0, 0, 0, 0x0B});
    place_banked(bank, 0x7E1C, {0, 0, 0, 0, 0, 1, 0, 0x0E});
    place_banked(bank, 0x7E24, {0, 0, 0, 0, 0, 2, 0, 0x01});
    for (uint8_t i = 0; i < 11; ++i)
        place_banked(bank, static_cast<uint16_t>(0x7E2C + 3 * i), {i, static_cast<uint8_t>(-i), static_cast<uint8_t>(2 * i)});
    place_banked(bank, 0x7E50, {0x10, 0x10, 0x30, 0x00});
    place_banked(bank, 0x7E54, {0, 0, 0, 0, 0, 1, 0, 0x35});
    place_banked(bank, 0x7E5C, {0, 0, 0, 0, 0, 1, 0, 0x36});
    place_banked(bank, 0x7E64, {5, 5, 5, 5});
    place_banked(bank, 0x7E68, {beaten_limit, beaten_limit, beaten_limit, beaten_limit});
    place_banked(bank, 0x7E6C, {40, 40, 40, 40});
    for (uint8_t n = 0; n < 16; ++n) place_banked(bank, static_cast<uint16_t>(0x7E70 + n), {0x20});
    for (uint8_t n = 0; n < 8; ++n) place_banked(bank, static_cast<uint16_t>(0x7E80 + 2 * n), {0x03, 0x00});
    place_banked(bank, 0x7E90, {0x20, 0x10, 0x30, 0x00});
    place_banked(bank, 0x7E94, {0, 0, 0, 0, 0, 1, 0, 0x36});
    for (uint8_t i = 0; i < 11; ++i) place_banked(bank, static_cast<uint16_t>(0x7E9C + 4 * i), {0x01, 0x00, 0xFE, 4});
    for (uint8_t type : {0x0B, 0x20}) place_fixed(static_cast<uint16_t>(0xF387 + type), {bank});
    for (uint8_t type : {0x0E, 0x35, 0x36}) place_fixed(static_cast<uint16_t>(0xF4B0 + type), {bank});
    place_fixed(0xF54C + 0x01, {bank});
    place_fixed(0xE526 + 2 * 3, {0xF4, 0x00});
    place_fixed(0xF400, {0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5});
}

}  // namespace bear_data
