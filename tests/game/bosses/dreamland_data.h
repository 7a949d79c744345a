// Stand-in ROM data of the stage 6 boss in bank 0x1A: phases 1-4 end in
// states 6, 10, 14 and 19 and react with 5, 9, 13 and 18 (phase 0 with 2
// either way); thresholds by players (1-4) of 180-183 for phase 1, 190-193,
// 200-203 and 205-208 for phases 2-4, 0 for phase 0; set-up kind 0xB8,
// animation 1, the usual box, vitality 200, 0x12 points; the three hit
// boxes with damage 4, 8 and 0; chase leg n lasts 9 + n frames; bounce,
// pose and knock-back animations 0x90 + i, 0xA0 + i, 0xB0 + i; pose i lasts
// 20 + i frames but pose 3 starts the leap; leap class c has speed 0x40 + c
// and height 4 + c; approach leg i lasts 30 + i frames. The change makes a
// list-1 object of type 0x13, the throw a child of type 0x03, the chain
// head a list-1 object of type 0x10 and the death sequence enemies of type
// 0x04 (types without entries), each offset by (16, -2, 8).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "tests/kit/game_bench.h"

namespace dreamland_data {

constexpr uint8_t bank = 0x1A;
constexpr uint8_t phase_1_threshold = 180;   // for one player
constexpr uint8_t setup_kind = 0xB8;
constexpr uint8_t setup_points = 0x12;
constexpr uint8_t head_type = 0x10;
constexpr uint8_t released_type = 0x04;
constexpr uint16_t released_records = 0x7900;   // four SpawnRecords, 8 bytes apart

inline void place_spawn(uint16_t at, uint8_t list, uint8_t variant, uint8_t type)
{
    place_banked(bank, at, {0x00, 16, 0xFF, 0xFE, 8, list, variant, type});
}

inline void place_dreamland_data()
{
    place_banked(bank, 0x77BC, {2, 6, 10, 14, 19});   // object_1a_next_states
    place_banked(bank, 0x77C1, {2, 5, 9, 13, 18});    // object_1a_states_after
    for (uint8_t p = 0; p < 5; ++p) {                   // object_1a_level_rows and their rows
        uint16_t row = static_cast<uint16_t>(0x7780 + 5 * p);
        place_banked(bank, static_cast<uint16_t>(0x77C6 + 2 * p), {static_cast<uint8_t>(row >> 8), static_cast<uint8_t>(row)});
        static constexpr uint8_t bases[] = {0, phase_1_threshold, 190, 200, 205};
        for (uint8_t players = 1; players <= 4; ++players)
            place_banked(bank, static_cast<uint16_t>(row + players), {static_cast<uint8_t>(bases[p] == 0 ? 0 : bases[p] + players - 1)});
    }
    place_banked(bank, 0x77D0, {setup_kind, 0x01, 0x77, 0x68, 200, setup_points});
    place_banked(bank, 0x7768, {4, 0x10, 0x30, 0x10, 0x60, 0, 0, 0});
    place_banked(bank, 0x7770, {8, 0x11, 0x40, 0x18, 0x60, 0, 0, 0});
    place_banked(bank, 0x7778, {0, 0x00, 0x30, 0x10, 0x20, 0, 0, 0});
    for (uint8_t n = 0; n < 8; ++n) {
        place_banked(bank, static_cast<uint16_t>(0x77FE + n), {static_cast<uint8_t>(9 + n)});
        place_banked(bank, static_cast<uint16_t>(0x7832 + n), {static_cast<uint8_t>(n == 3 ? 0x80 : 20 + n)});
        place_banked(bank, static_cast<uint16_t>(0x783A + n), {static_cast<uint8_t>(0xA0 + n)});
    }
    for (uint8_t n = 0; n < 4; ++n) {
        place_banked(bank, static_cast<uint16_t>(0x782A + n), {static_cast<uint8_t>(0x90 + n)});
        place_banked(bank, static_cast<uint16_t>(0x78A0 + n), {static_cast<uint8_t>(0xB0 + n)});
        uint16_t record = static_cast<uint16_t>(released_records + 8 * n);
        place_banked(bank, static_cast<uint16_t>(0x78EC + 2 * n), {static_cast<uint8_t>(record >> 8), static_cast<uint8_t>(record)});
        place_spawn(record, 0, n, released_type);
    }
    for (uint8_t c = 0; c < 16; ++c) {
        place_banked(bank, static_cast<uint16_t>(0x784E + c), {static_cast<uint8_t>(0x40 + c)});
        place_banked(bank, static_cast<uint16_t>(0x785E + c), {static_cast<uint8_t>(4 + c)});
        place_banked(bank, static_cast<uint16_t>(0x78C8 + c), {static_cast<uint8_t>(30 + c)});
    }
    place_spawn(0x7812, 1, 0, 0x13);
    place_banked(bank, 0x788C, {0x00, 16, 0xFF, 0xFE, 8, 0x03, 0, 0});
    place_spawn(0x78BC, 1, 0, head_type);
    place_fixed(0xF387 + 0x78, {bank});   // the enemy walker's bank of the boss
}

}  // namespace dreamland_data
