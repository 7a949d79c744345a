// A bench for the edition's flow, inputs, character choice and modes: the
// game bench with the four players' descriptors and the object lists, the
// default settings, the edition's state as the program starts with it and
// the game's own routines in game_hooks; the skip check's table of the
// players' newly pressed bytes.
#pragma once

#include "edition/character_choice.h"
#include "edition/edition_flow.h"
#include "edition/edition_frame.h"
#include "edition/edition_inputs.h"
#include "edition/game_modes.h"
#include "edition/intro.h"
#include "game/core/game_hooks.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/host/settings.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

// `more_data` places further program data first (the bench's own
// descriptors and lists win where both place bytes).
inline void edition_bench_reset(void (*more_data)() = nullptr)
{
    game_bench_reset();
    if (more_data) more_data();
    place_player_descriptors();
    place_standard_object_lists();
    // player_presses: each player's newly pressed input byte.
    place_fixed(0xE449, {0x48, 0x42, 0x48, 0x46, 0x48, 0x4A, 0x48, 0x4E});
    game_bench_load_tables();
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    set_ram_word(ram::sound_queue_read, ram::sound_queue_first_slot);
    settings = default_settings();
    reset_edition_to_menu();
    edition = edition_block_at_start();
    intro_scenes = intro_scenes_at_start();
    intro_interrupted = 0;
    game_hooks = game_routines;
}

// A slot plays: its bit in `playing`.
inline void set_playing(uint8_t bits)
{
    ram_byte(ram::playing) = bits;
}

// The game in play at a step: game_mode 2, mode_phase, game_step and
// step_phase.
inline void set_game_step(uint8_t mode_phase, uint8_t step, uint8_t phase)
{
    ram_byte(ram::game_mode) = 2;
    ram_byte(ram::mode_phase) = mode_phase;
    ram_byte(ram::game_step) = step;
    ram_byte(ram::step_phase) = phase;
}

// Player slot n's lives byte (its status record's).
inline uint8_t& lives_of(int slot)
{
    return ram_byte(static_cast<uint16_t>(0x49D1 + 8 * slot));
}

// The console and joins sections away from their start: a choice page with
// controller 1 on slot 2 (GUSTAV) locked in, a boss rush at code stage 7,
// slot 2 joining for 17 frames, controller 3's last input 0x21.
inline void set_console_and_joins_away_from_start()
{
    edition.edition_page = page_choice;
    edition.choice[1] = 2;
    edition.locked[1] = 1;
    edition.code_stage = 7;
    edition.edition_mode = mode_boss_rush;
    controller_slot[1] = 2;
    slot_character[2] = 1;
    start_join(2, true, true);
    join_slots[2].frames = 17;
    previous_inputs[3] = 0x21;
}
