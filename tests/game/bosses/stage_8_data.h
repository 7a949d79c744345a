// Stand-in ROM data of the stage 8 boss in bank 0x1D: state n starts with
// the timer of `state_start_timers` and animation 0x80 + n; the entrance
// child a child type without a routine, the bombs child type 0x1D and
// list-1 type 0x71, the object of a throw from the floor a list-1 type
// without a routine; one bomb a throw, run speed 2, a hit limit of 2
// (through the address table), 60 invulnerable frames, beaten limit 10,
// the speeds 0x30 (dash 0x60), a skip chance of 0x80 and a stop-throwing
// chance of -64 for every player count; a jump drops a bomb on its fifth
// frame.
#pragma once

#include <cstdint>

#include "tests/kit/game_bench.h"

namespace stage_8_data {

constexpr uint8_t bank = 0x1D;

constexpr uint8_t state_start_timers[31] = {
    0, 0, 40, 2, 1, 20, 20, 0, 20, 90,   // 0-9
    0, 0, 0, 0, 40, 0, 0, 0, 0, 30,      // 10-19
    60, 0, 0, 20, 20, 0, 0, 20, 60, 10,  // 20-29
    0,
};

inline void place_for_players(uint16_t base, uint8_t value)
{
    place_banked(bank, static_cast<uint16_t>(base + 1), {value, value, value, value});
}

inline void place_stage_8_data()
{
    for (uint8_t n = 0; n < 31; ++n)
        place_banked(bank, static_cast<uint16_t>(0x7A3A + 2 * n), {state_start_timers[n], static_cast<uint8_t>(0x80 + n)});
    place_banked(bank, 0x7A78, {0, 0, 0, 0, 0, 0x04});
    place_banked(bank, 0x7A7E, {0, 0x10, 0, 0, 40, 0x1D});
    place_banked(bank, 0x7A84, {0, 0x10, 0, 0, 40, 1, 0, 0x71});
    place_banked(bank, 0x7A8C, {0, 0, 0, 0, 0, 1, 0, 0x74});
    place_banked(bank, 0x7A94, {0x14, 0x10, 0x40, 0x00});
    place_banked(bank, 0x7A98, {0x20, 0x10, 0x40, 0x10});
    place_for_players(0x7AA5, 0xC0);   // stop-throwing chances
    place_for_players(0x7AA9, 1);      // bombs a throw
    place_banked(bank, 0x7AAE, {2, 2, 2});   // run speeds (the fourth is the address's high byte)
    place_banked(bank, 0x7AB1, {0x7A, 0xB2});  // the hit limits' address
    place_banked(bank, 0x7AB3, {2, 2, 2, 2});  // hit limits at 0x7AB2 + players
    place_for_players(0x7AB5, 60);     // invulnerable frames
    place_for_players(0x7AB9, 0x80);   // run skip chances
    place_for_players(0x7ABD, 10);     // beaten limits
    place_for_players(0x7AC1, 0x30);   // retreat speeds
    place_for_players(0x7AC5, 0x30);   // walk speeds
    place_for_players(0x7AC9, 0x30);   // jump speeds
    place_for_players(0x7ACD, 0x60);   // dash speeds
    for (uint8_t n = 1; n < 13; ++n) place_banked(bank, static_cast<uint16_t>(0x7AD1 + n), {static_cast<uint8_t>(n == 5 ? 0 : 0x7F)});
    place_banked(bank, 0x7ADE, {0x18, 0x18, 0x10, 0x00});
    place_fixed(static_cast<uint16_t>(0xF54C + 0x1D), {bank});   // the child walker's bank of the bombs
    place_fixed(static_cast<uint16_t>(0xF4B0 + 0x71), {bank});   // and object list 1's
}

}  // namespace stage_8_data
