// Shared pieces of the stage steps' bench runs over whole play frames.
#pragma once

#include <cstdint>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "tests/kit/game_bench.h"

namespace stage_run_fixture {

constexpr uint16_t status_record = 0x49D0;

// The HUD's player descriptors (gauge_player_records, bank 0x20), each
// naming its player's HUD record 0x4A00 + 7 n, which the play frame counts
// down. Place before the tables load.
inline void place_hud_descriptors()
{
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t descriptor = static_cast<uint16_t>(0x7300 + 0x20 * n);
        uint16_t hud_record = static_cast<uint16_t>(0x4A00 + 7 * n);
        place_banked(0x20, static_cast<uint16_t>(0x7294 + 2 * n),
                     {static_cast<uint8_t>(descriptor >> 8), static_cast<uint8_t>(descriptor)});
        place_banked(0x20, static_cast<uint16_t>(descriptor + 2),
                     {static_cast<uint8_t>(hud_record >> 8), static_cast<uint8_t>(hud_record)});
    }
}

// Player 1 plays on (status 2, 3 lives) without an object of his own and
// outside `playing`: nobody enters, every slot counts as standing, and the
// game is not over.
inline void keep_a_player_in_play()
{
    set_ram_bytes(status_record, {0, 3, 40, 1, 0, 0, 0, 2});
    ram_byte(ram::players) = 1;
    ram_byte(ram::mode_phase) = 1;
}

}  // namespace stage_run_fixture
