/*
 * Prepares a game bench for story scripts and swaps two game hooks for recorders. The reset places
 * the tables, puts the game's own hooks back, loads the tables and empties the sound queue; a test
 * then places scripts, loads again and may switch to recording.
 */
#include "tests/kit/story_bench.h"

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

std::vector<std::pair<uint16_t, uint16_t>> recorded_go_ons;
std::vector<uint16_t> recorded_turn_ends;

void story_bench_reset()
{
    game_bench_reset();
    place_standard_object_lists();
    std::vector<uint8_t> arctangent_bytes, sine_bytes;
    // Both tables have 65 entries, for 0 to 64; the largest values, 65 and 208, still fit a byte.
    for (int i = 0; i <= 64; ++i) {
        arctangent_bytes.push_back(static_cast<uint8_t>(i + 1));
        sine_bytes.push_back(static_cast<uint8_t>(3 * i + 16));
    }
    place_fixed_bytes(0xF0E3, arctangent_bytes);
    place_fixed_bytes(0xF061, sine_bytes);
    story_hooks_restore();
    story_bench_load();
    // Equal read and write pointers mark the queue as empty.
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    set_ram_word(ram::sound_queue_read, ram::sound_queue_first_slot);
}

void place_script_bytes(uint16_t address, std::initializer_list<uint8_t> bytes)
{
    place_banked(story_bank, address, bytes);
}

void place_story_script(uint8_t number, uint16_t address, std::initializer_list<uint8_t> bytes)
{
    // The entry is stored high byte first: number 5 with address 0x6123 puts 0x61, 0x23 at 0x7082.
    place_banked(story_bank, static_cast<uint16_t>(0x7078 + 2 * number),
                 {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)});
    place_script_bytes(address, bytes);
}

void story_bench_load()
{
    game_bench_load_tables();
    select_rom_bank(story_bank);
}

static void record_go_on(uint16_t address, uint16_t actor)
{
    recorded_go_ons.push_back({address, actor});
}

static void record_turn_end(uint16_t actor)
{
    recorded_turn_ends.push_back(actor);
}

void story_hooks_record()
{
    // Only this call clears the records, so they can still be read after the hooks are restored.
    recorded_go_ons.clear();
    recorded_turn_ends.clear();
    game_hooks.run_story_opcode = record_go_on;
    game_hooks.run_event_scripts = record_turn_end;
}

void story_hooks_restore()
{
    game_hooks.run_story_opcode = game_routines.run_story_opcode;
    game_hooks.run_event_scripts = game_routines.run_event_scripts;
}
