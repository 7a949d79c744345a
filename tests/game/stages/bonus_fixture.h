// Hand-made bank-0x10 data of the bonus stages: the players' records of
// bonus stage 1, the placements of every object both stages place, the
// intro sounds and the bonus 2 tables; and where each object lies.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "tests/kit/game_bench.h"

namespace bonus_fixture {

constexpr uint8_t bank = 0x10;

// Bonus stage 1's objects of player n: P in the player slot, C in the
// companion slot, B and A in object list 1 (slots 0-3 and 4-7); the bonus
// input bytes in spare work RAM; the own input byte is the player's newly
// pressed byte.
constexpr uint16_t pumped(int n) { return static_cast<uint16_t>(0x4A40 + 0xC0 * n); }
constexpr uint16_t rider(int n) { return static_cast<uint16_t>(pumped(n) + 0x60); }
constexpr uint16_t base_object(int n) { return static_cast<uint16_t>(0x5280 + 0x60 * n); }
constexpr uint16_t pumper(int n) { return static_cast<uint16_t>(0x5400 + 0x60 * n); }
constexpr uint16_t input_byte(int n) { return static_cast<uint16_t>(0x5B00 + n); }
constexpr uint16_t own_input(int n) { return static_cast<uint16_t>(0x4842 + 4 * n); }
constexpr uint16_t sign_a = 0x4DA0;        // child slot 1
constexpr uint16_t sign_b = 0x4E00;        // child slot 2
constexpr uint16_t intro_object = 0x4E60;  // child slot 3
constexpr uint16_t prop = 0x55E0;          // object list 1 slot 9

// Bonus stage 2's objects of character n.
constexpr uint16_t figure(int n) { return pumped(n); }
constexpr uint16_t level_object(int n) { return rider(n); }
constexpr uint16_t side_object(int n) { return static_cast<uint16_t>(0x5280 + 0xC0 * n); }
constexpr uint16_t marker(int n) { return static_cast<uint16_t>(0x4F80 + 0xC0 * n); }

// bonus_2_player_x, the level objects' offsets (x, z) by kind 10-13, the
// side objects' x offsets, the shake's x offsets and the squash's zooms.
constexpr uint16_t player_x[4] = {100, 160, 220, 280};
constexpr int8_t level_offsets[4][2] = {{24, -4}, {26, -6}, {-24, 4}, {-26, 6}};
constexpr int8_t side_offsets[4] = {16, 18, -16, -18};
constexpr int8_t shake_offsets[8] = {0, 2, -2, 3, -3, 4, -4, 5};
constexpr uint8_t squash_x[8] = {0x40, 0x44, 0x48, 0x4C, 0x50, 0x54, 0x58, 0x5C};
constexpr uint8_t squash_y[8] = {0x60, 0x5C, 0x58, 0x54, 0x50, 0x4C, 0x48, 0x44};
// bonus_2_level_object_x_moves: character n, t / 2 = k gives n * 16 + k - 4.
constexpr int8_t level_move(int n, int k) { return static_cast<int8_t>(n * 16 + k - 4); }

constexpr uint16_t intro_sounds[2] = {0x3100, 0x3200};

struct Placement {
    uint16_t object;
    uint8_t kind, animation;
    uint16_t x, z;
};

inline Placement placement(int k)
{
    if (k < 4) return {pumped(k), static_cast<uint8_t>(0x20 + k), 0x01, static_cast<uint16_t>(96 + 48 * k), 0};
    if (k < 8) return {rider(k - 4), static_cast<uint8_t>(0x24 + k - 4), 0x02, static_cast<uint16_t>(96 + 48 * (k - 4)), 24};
    if (k < 12) return {base_object(k - 8), 0x28, 0x03, static_cast<uint16_t>(96 + 48 * (k - 8)), 0};
    if (k < 16) return {pumper(k - 12), 0x2C, 0x04, static_cast<uint16_t>(112 + 48 * (k - 12)), 0};
    if (k < 20) return {0xFFFF, static_cast<uint8_t>(0x50 + k - 16), static_cast<uint8_t>(0x60 + k - 16), 0xFFFF, 0xFFFF};
    switch (k) {
    case 0x15: return {sign_a, 14, 0x40, 120, 60};
    case 0x16: return {sign_b, 14, 0x41, 200, 60};
    case 0x17: return {sign_a, 14, 0x42, 120, 60};
    case 0x18: return {sign_b, 14, 0x43, 200, 60};
    case 25: return {prop, 0x0F, 0x44, 160, 0};
    case 0x1A: return {intro_object, 0x0E, 0x45, 300, 100};
    case 0x1B: return {intro_object, 0x0E, 0x46, 310, 90};
    default: return {0x4EC0, 0x0D, 0x47, 0, 0};
    }
}

inline uint8_t hi(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t lo(uint16_t word) { return static_cast<uint8_t>(word); }

// Places everything; call before game_bench_load_tables.
inline void place_bonus_data()
{
    for (int n = 0; n < 4; ++n) {
        uint16_t record = static_cast<uint16_t>(0x7E00 + 8 * n);
        place_banked(bank, static_cast<uint16_t>(0x7BC8 + 2 * n), {hi(record), lo(record)});
        place_banked(bank, record,
                     {hi(input_byte(n)), lo(input_byte(n)), 0, hi(own_input(n)), lo(own_input(n)), hi(pumped(n)),
                      lo(pumped(n))});
    }
    for (int k = 0; k < 28; ++k) {
        uint16_t record = static_cast<uint16_t>(0x7E40 + 8 * k);
        Placement p = placement(k);
        place_banked(bank, static_cast<uint16_t>(0x7C00 + 2 * k), {hi(record), lo(record)});
        place_banked(bank, record, {hi(p.object), lo(p.object), p.kind, p.animation, hi(p.x), lo(p.x), hi(p.z), lo(p.z)});
    }
    place_banked(bank, 0x7BC4, {hi(intro_sounds[0]), lo(intro_sounds[0]), hi(intro_sounds[1]), lo(intro_sounds[1])});
    for (int n = 0; n < 4; ++n) {
        place_banked(bank, static_cast<uint16_t>(0x7D7D + 2 * n), {hi(player_x[n]), lo(player_x[n])});
        place_banked(bank, static_cast<uint16_t>(0x7D71 + 2 * (10 + n)),
                     {static_cast<uint8_t>(level_offsets[n][0]), static_cast<uint8_t>(level_offsets[n][1])});
        place_banked(bank, static_cast<uint16_t>(0x7D28 + n), {static_cast<uint8_t>(side_offsets[n])});
        for (int k = 0; k < 8; ++k)
            place_banked(bank, static_cast<uint16_t>(0x7D5D + 8 * n + k), {static_cast<uint8_t>(level_move(n, k))});
    }
    for (int k = 0; k < 8; ++k) {
        place_banked(bank, static_cast<uint16_t>(0x7D44 + k), {static_cast<uint8_t>(shake_offsets[k])});
        place_banked(bank, static_cast<uint16_t>(0x7D4D + k), {squash_x[k]});
        place_banked(bank, static_cast<uint16_t>(0x7D55 + k), {squash_y[k]});
    }
}

// A bench with the data loaded, bank 0x10 selected and an empty sound queue.
inline void bonus_bench_reset()
{
    game_bench_reset();
    place_bonus_data();
    game_bench_load_tables();
    select_rom_bank(bank);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    set_ram_word(ram::sound_queue_read, ram::sound_queue_first_slot);
}

}  // namespace bonus_fixture
