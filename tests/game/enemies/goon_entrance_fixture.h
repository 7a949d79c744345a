// Stand-in bank-0x14 data for the goon types' tests: the goon setups (each
// with its own vitality), the hit boxes (each marked by its damage byte),
// two entries of every entrance table, the prop's and the thrown child's
// spawn records; one player to aim at, an open floor of height 0.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace goon_fixture {

using namespace enemy_fixture;

constexpr uint8_t goon_bank = 0x14;
constexpr uint16_t setup_box = 0x79CE;

// The setups' vitality bytes.
constexpr uint8_t vitality_a = 11, vitality_b = 12, vitality_c = 13, vitality_d = 14, vitality_3b = 15,
                  vitality_walk_in = 16, vitality_prop = 17, vitality_generic = setup_vitality;

constexpr uint16_t player_x = 200, player_y = 120;
constexpr uint16_t rise_speed = 0x0123;

// A hit box record marked by its damage byte (the low byte of its address).
inline void place_box(uint16_t address)
{
    place_banked(goon_bank, address, {static_cast<uint8_t>(address), 1, 8, 8, 8, 0, 0, 0});
}

inline void place_setup(uint16_t address, uint8_t kind, uint8_t vitality)
{
    place_banked(goon_bank, address,
                 {kind, 0x01, static_cast<uint8_t>(setup_box >> 8), static_cast<uint8_t>(setup_box), vitality, 3});
}

inline void place_goon_data()
{
    place_setup(0x79B0, 0x21, vitality_a);
    place_setup(0x7E5D, 0x22, vitality_b);
    place_setup(0x7E81, 0x23, vitality_c);
    place_setup(0x7E6F, 0x24, vitality_d);
    place_setup(0x7E4B, 0x25, vitality_3b);
    place_setup(0x7AA8, 0x26, vitality_walk_in);
    place_setup(0x79D6, 0x27, vitality_prop);
    for (uint16_t box : {setup_box, uint16_t{0x79B6}, uint16_t{0x79BE}, uint16_t{0x79C6}, uint16_t{0x7F73},
                         uint16_t{0x7F7B}})
        place_box(box);
    // Word tables read through their pointers: entries 0 and 1.
    place_banked(goon_bank, 0x7A72, {0x01, 0x20, 0x01, 0x50});   // goon_from_back_xs
    place_banked(goon_bank, 0x7B16, {0x05, 0x30, 0x03, 0x42});   // goon_entrances: repeat, facing
    place_banked(goon_bank, 0x7BC8, {0x01, 0x00, 0x01, 0x80});   // goon_drop_xs
    place_banked(goon_bank, 0x7BE0, {0x00, 0xC0, 0x00, 0xD0});   // umbrella_goon_xs
    place_banked(goon_bank, 0x7F9B, {0x00, 0xA0, 0x00, 0xF0});   // goon_jump_in_xs
    place_banked(goon_bank, 0x7FAF, {0x00, 0xC0, 0x00, 0xE8});   // goon_from_below_xs
    place_banked(goon_bank, 0x7FC3, {0x00, 0x90, 0x00, 0xB0});   // cemetery_umbrella_goon_xs
    // Tables read at their addresses: entries 0 and 1.
    place_banked(goon_bank, 0x7B68, {0x30, 6, 0x50, 7});                        // side entries
    place_banked(goon_bank, 0x7B7E, {0x10, 5, 0x20, 9});                        // run-in starts
    place_banked(goon_bank, 0x7AD2, {3, 6, 0x20, 0x40, 4, 7, 0x60, 0x80});      // delayed starts
    place_banked(goon_bank, 0x7AAE, {0x20, 0x14, 2, 5, 0xB0, 0x08, 3, 4});      // walk-in starts
    place_banked(goon_bank, 0x7A86, {0x01, 0x00, 0x10, 0x01, 0x01, 0x40, 0x50, 0x00});   // waiting hat goons
    place_banked(goon_bank, 0x7B98, {0x01, 0x00, 3, 0xEE, 0x01, 0x40, 4, 0xEE});       // hat goon jump-ins
    place_banked(goon_bank, 0x79F4, {0x00, 0xC0, 0x00, 0x80, 0x01, 0x00, 0xFF, 0x80});   // descent starts
    // The prop (object list 1, type 0x0D) and the thrown child (type 0x33).
    place_banked(goon_bank, 0x79EC, {0, 0, 0, 0, 0, 1, 0, 0x0D});
    place_banked(goon_bank, 0x7F6D, {0x00, 0x10, 0, 0, 0, 0x33});
}

// A fresh bench with the goon data, one player at (200, 120) and an open
// floor of height 0; bank 0x14 selected.
inline uint16_t reset_goon_bench()
{
    game_bench_reset();
    place_enemy_tables();
    place_goon_data();
    place_standard_object_lists();
    game_bench_load_tables();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    fill_floor_map(0x00);
    set_rom_bank(goon_bank);
    ram_byte(ram::rom_bank_shadow) = goon_bank;
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    set_ram_word(ram::camera_rise_speed, rise_speed);
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, player_x},
                                                    {object::y, player_y}, {object::vitality, 20}});
    board_write(board_address::enemy_player_count, 1);
    board_write_word(board_address::nearest_player, player);
    return player;
}

// A goon of `type` in enemy slot 0, just spawned, state 0.
inline uint16_t place_goon(uint8_t type, uint8_t variant, uint16_t x = 150, uint16_t y = 120, uint16_t z = 0)
{
    return place_object(enemy_slot(0), {{object::flags, 4}, {object::type, type}, {object::variant, variant},
                                        {object::x, x}, {object::y, y}, {object::z, z}});
}

}  // namespace goon_fixture
