// Stand-in ROM data of the stage 2 balloon in bank 0x13: beaten health 40
// (one player), gauge pieces of 30, animation entry n kind 0x40 + n and
// animation n, hit box n with damage n + 1 and hit kind 0x10 + n, a hit
// limit of 3, quick attack and fly-off chances 0x80, speed 0x40, throw
// speed entry n with whole part n + 1; the walkers' banks of the balloon
// and its projectiles; the gauge's row of colour programs.
#pragma once

#include <cstdint>

#include "tests/kit/game_bench.h"

namespace balloon_data {

constexpr uint8_t bank = 0x13;
constexpr uint8_t beaten_health_1p = 40;
constexpr uint8_t hit_limit = 3;
constexpr uint8_t chance = 0x80;

inline void place_balloon_data()
{
    place_banked(bank, 0x7CAE, {beaten_health_1p, 50, 60, 70});
    place_banked(bank, 0x7CB2, {30, 30, 30, 30});
    for (uint8_t n = 0; n < 13; ++n) place_banked(bank, static_cast<uint16_t>(0x7CB6 + 2 * n), {static_cast<uint8_t>(0x40 + n), n});
    for (uint8_t n = 0; n < 6; ++n)
        place_banked(bank, static_cast<uint16_t>(0x7CD0 + 8 * n),
                     {static_cast<uint8_t>(n + 1), static_cast<uint8_t>(0x10 + n), 0x20, 0x20, 0x20, 0, 0, 0});
    place_banked(bank, 0x7D00, {hit_limit, hit_limit, hit_limit, hit_limit});
    place_banked(bank, 0x7D04, {chance, chance, chance, chance});
    for (uint8_t n = 0; n < 16; ++n) {
        place_banked(bank, static_cast<uint16_t>(0x7D08 + n), {chance});
        place_banked(bank, static_cast<uint16_t>(0x7D18 + n), {0x40});
    }
    for (uint8_t n = 0; n < 8; ++n) place_banked(bank, static_cast<uint16_t>(0x7D28 + 2 * n), {static_cast<uint8_t>(n + 1), 0});
    place_fixed(0xF387 + 0x05, {bank});   // the enemy walker's bank of the balloon
    place_fixed(0xF4B0 + 0x31, {bank});   // list 1's bank of the projectile
    place_fixed(0xF54C + 0x10, {bank});   // the child walker's bank of the projectile
    place_fixed(0xE526 + 2 * 1, {0xF4, 0x00});
    place_fixed(0xF400, {0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5});
}

}  // namespace balloon_data
