// A hand-made bank 0x12 for the cutscene steps: actor placements, the
// child actors' delays and launch records, wave_cosines with t[i] = 4i;
// stand-ins for the skip check and the layer fills that note their calls;
// and readers of the main commands and palette requests the steps make.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "tests/game/stages/stage_run_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace cutscene_fixture {

// The cutscene's step, sub-step and timer bytes (tile-chip RAM).
constexpr uint16_t step_byte = 0x18E0;
constexpr uint16_t sub_step_byte = 0x18E1;
constexpr uint16_t timer = 0x18E2;

inline uint8_t skip_answer = 0;
inline uint16_t skip_argument = 0;
inline uint8_t skip_stand_in(uint16_t argument)
{
    skip_argument = argument;
    return skip_answer;
}

inline std::vector<uint16_t> fills;
inline uint16_t record_fill(uint16_t argument)
{
    fills.push_back(argument);
    return 0;
}

// The main commands queued: from the ring's first slot up to its write
// pointer.
inline std::vector<uint16_t> main_commands()
{
    std::vector<uint16_t> commands;
    for (uint16_t at = ram::command_ring_first_slot; at < ram_word(ram::command_ring_write); at += 2)
        commands.push_back(ram_word(at));
    return commands;
}

// The palette effect slots in use from 0x3C00: each one's kind and word.
struct PaletteSlot {
    uint8_t kind;
    uint16_t word;
    bool operator==(const PaletteSlot&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const PaletteSlot& slot)
{
    return out << int(slot.kind) << ":" << slot.word;
}

inline std::vector<PaletteSlot> palette_slots()
{
    std::vector<PaletteSlot> slots;
    for (uint16_t slot = 0x3C00; slot < 0x3E00 && board_read(slot) != 0; slot += 8)
        slots.push_back({board_read(slot), board_read_word(static_cast<uint16_t>(slot + 1))});
    return slots;
}

inline void place_word(uint8_t bank, uint16_t address, uint16_t word)
{
    place_banked(bank, address, {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
}

// Placement n into record `object` (0xFFFF: the given one).
inline void place_placement(uint8_t n, uint16_t object, uint8_t kind, uint8_t animation, uint16_t x, uint16_t z)
{
    place_banked(0x12, static_cast<uint16_t>(0x77BA + 8 * n),
                 {static_cast<uint8_t>(object >> 8), static_cast<uint8_t>(object), kind, animation,
                  static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x), static_cast<uint8_t>(z >> 8),
                  static_cast<uint8_t>(z)});
}

inline uint16_t child(uint16_t n)
{
    return static_cast<uint16_t>(object_slots::child_objects + object::size * n);
}

inline uint16_t list_1(uint16_t n)
{
    return static_cast<uint16_t>(object_slots::object_list_1 + object::size * n);
}

// The bank's data: wave_cosines, the child actors' delays 5, 9, 13, 17 and
// launch records (0x0100 + k, 0xFE00 - k), and placements 0-3 and 4-7 into
// the child records from the last one down (0-3: kind 0x20 + n, x 100;
// 4-7: kind 0x30, z 50). Place before the tables load.
inline void place_bank_12_data()
{
    std::vector<uint8_t> cosines;
    for (int i = 0; i < 64; ++i) cosines.push_back(static_cast<uint8_t>(4 * i));
    place_banked_bytes(0x12, 0x79A4, cosines);
    place_banked(0x12, 0x7962, {5, 9, 13, 17});
    for (uint16_t k = 0; k < 4; ++k) {
        place_word(0x12, static_cast<uint16_t>(0x7966 + 4 * k), static_cast<uint16_t>(0x0100 + k));
        place_word(0x12, static_cast<uint16_t>(0x7968 + 4 * k), static_cast<uint16_t>(0xFE00 - k));
    }
    for (uint8_t n = 0; n < 4; ++n) {
        place_placement(n, child(static_cast<uint16_t>(3 - n)), static_cast<uint8_t>(0x20 + n), 0x10, 100, 0xFFFF);
        place_placement(static_cast<uint8_t>(4 + n), child(static_cast<uint16_t>(3 - n)), 0x30, 0x11, 0xFFFF, 50);
    }
}

// A bench on that data and the tile banks, `more_placements` placing the
// rest before the tables load; every record cleared, the queues empty, bank
// 0x12 selected and the two stand-ins installed.
template <typename MorePlacements>
void set_up_bank_12(MorePlacements more_placements)
{
    game_bench_reset();
    place_standard_object_lists();
    place_bank_12_data();
    stage_run_fixture::place_tile_banks();
    more_placements();
    game_bench_load_tables();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    select_rom_bank(0x12);
    game_hooks.check_skip_buttons = skip_stand_in;
    game_hooks.tilemap_fill_layer = record_fill;
    skip_answer = 0;
    skip_argument = 0;
    fills.clear();
    clear_recorded_writes();
}

inline void set_up_bank_12()
{
    set_up_bank_12([] {});
}

}  // namespace cutscene_fixture
