// A bench for the enemies whose code and data lie in bank 0x18 (or another
// bank): the enemy tables, then the caller's stand-in records, then the
// loaded tables, empty records, an open floor of height 0, the bank
// selected and one player at (200, 120) to aim at.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/game/enemies/goon_entrance_fixture.h"

namespace bank_18_fixture {

using namespace enemy_fixture;

constexpr uint8_t bank = 0x18;

// Call first, then place the records in bank 0x18.
inline void start_bank_18_bench()
{
    game_bench_reset();
    place_enemy_tables();
}

// Then this: loads the tables and places the player (returned), with
// `code_bank` selected.
inline uint16_t finish_enemy_bench(uint8_t code_bank)
{
    place_standard_object_lists();
    game_bench_load_tables();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    fill_floor_map(0x00);
    set_rom_bank(code_bank);
    ram_byte(ram::rom_bank_shadow) = code_bank;
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 120},
                                                    {object::vitality, 20}});
    board_write(board_address::enemy_player_count, 1);
    board_write_word(board_address::nearest_player, player);
    return player;
}

inline uint16_t finish_bank_18_bench()
{
    return finish_enemy_bench(bank);
}

// The sound requests queued since the bench started, byte by byte.
inline std::vector<uint8_t> queued_sound_bytes()
{
    uint16_t end = ram_word(ram::sound_queue_write);
    return ram_bytes(ram::sound_queue_first_slot, end - ram::sound_queue_first_slot);
}

}  // namespace bank_18_fixture
