/*
 * Puts one player on a flat floor in work RAM and reads back what a move left there. The sound
 * queue's write pointer, reset in placing, is what the later reading of requests counts from.
 */
#include "tests/kit/player_bench.h"

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

uint16_t place_bench_player()
{
    game_bench_reset();
    fill_floor_map(0x00);
    // Every slot is emptied before the player is placed; in the other order the loop would wipe
    // him out.
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    ram_byte(ram::playing) = 0x01;
    set_ram_bytes(bench_status_record, {0, 3, 30, 1, 0, 0, 0, 2});
    board_write_word(board_address::current_player_record, bench_status_record);
    return place_object(player_slot(0), {{object::flags, 0xC0}, {object::kind, 1}, {object::x, 200}, {object::y, 184},
                                         {object::vitality, 30}, {object::box_height, 24}, {object::box_z, 24}});
}

void select_player_bank()
{
    game_bench_load_tables();
    select_rom_bank(0x1C);
}

std::vector<uint16_t> queued_sound_requests()
{
    std::vector<uint16_t> words;
    // The write pointer is the address after the last word queued, so an untouched queue gives an
    // empty list.
    for (uint16_t at = ram::sound_queue_first_slot; at < ram_word(ram::sound_queue_write); at = static_cast<uint16_t>(at + 2))
        words.push_back(ram_word(at));
    return words;
}

uint16_t move_word_of(uint16_t player)
{
    // Move 0x12 at step 0x03 gives 0x1203.
    return static_cast<uint16_t>(field_byte(player, player_field::move) << 8 | field_byte(player, player_field::move_step));
}
