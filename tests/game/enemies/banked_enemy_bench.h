// A bench for the enemy families whose code lies in one ROM bank: the
// engine's stand-in tables, the family's own records (placed by the
// caller), every record empty, a plain floor, the bank selected, an empty
// sound queue and one stand-in player who is everyone's nearest.
#pragma once

#include <cstdint>
#include <functional>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace banked_enemy_bench {

constexpr uint16_t player_x = 300;
constexpr uint16_t player_y = 120;

// The first half: a fresh bench with the engine's tables; then place the
// family's records.
inline void start()
{
    game_bench_reset();
    game_hooks = game_routines;
    enemy_fixture::place_enemy_tables();
}

// The second half: loads the tables, empties the records and places the
// player at (x, 120). Returns the player's record.
inline uint16_t finish(uint8_t bank, uint16_t x = player_x)
{
    place_standard_object_lists();
    game_bench_load_tables();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    fill_floor_map(0x00);
    set_rom_bank(bank);
    ram_byte(ram::rom_bank_shadow) = bank;
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, x}, {object::y, player_y},
                                                    {object::vitality, 20}});
    board_write(board_address::enemy_player_count, 1);
    board_write_word(board_address::nearest_player, player);
    return player;
}

// Both halves around `place_records`.
inline uint16_t reset(uint8_t bank, const std::function<void()>& place_records)
{
    start();
    place_records();
    return finish(bank);
}

// The bytes queued for the sound code since the reset (code, parameter, ...).
inline std::vector<uint8_t> queued_sound_bytes()
{
    uint16_t end = ram_word(ram::sound_queue_write);
    return ram_bytes(ram::sound_queue_first_slot, static_cast<uint32_t>(end - ram::sound_queue_first_slot));
}

}  // namespace banked_enemy_bench
