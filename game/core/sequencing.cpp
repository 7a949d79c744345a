/*
 * Runs one frame of the attract mode or of play, as steps picked by counters in work RAM. In the
 * attract mode attract_part picks a part, and the part adds mode_phase to its own start to pick a
 * step from the same table. A step moves on by raising mode_phase, or stays by returning without
 * doing so; next_attract_part raises the part and clears the phase. A credit clears these counters
 * and sets game_mode to 2. In play, mode_phase picks a sequence entry, and some entries use
 * game_step in the same way.
 */
#include "game/core/sequencing.h"

#include <initializer_list>

#include "game/core/attract.h"
#include "game/core/game_hooks.h"
#include "game/core/hud.h"
#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/reset.h"
#include "game/core/stage_flow.h"
#include "game/core/text.h"
#include "game/core/title_pages.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/game_sequence_table.h"
#include "game/stages/play_mode_phases.h"
#include "runtime/board/program_tables.h"

static void next_mode_phase()
{
    ram_byte(ram::mode_phase) += 1;
}

// The credit word that starts a game: each slot's own with separate slots,
// else the shared credits; 0 when there is none.
static uint16_t credit_word()
{
    if (ram_byte(ram::separate_coin_slots)) {
        // The lowest slot with a nonzero word wins.
        for (uint16_t slot = 0; slot < 4; ++slot) {
            uint16_t word = ram_word(static_cast<uint16_t>(ram::coin_slots + ram::coin_slot_size * slot));
            if (word != 0) return word;
        }
        return 0;
    }
    return ram_word(ram::credits);
}

void run_attract_frame(uint16_t)
{
    ram_byte(ram::demo_running) = 1;
    ram_byte(ram::hud_active) = 0;
    if (uint16_t credit = credit_word()) {
        // The high byte of the credit word is passed on here: 0x1002 would give 0x10.
        ram_byte(ram::entry_start_presses) = static_cast<uint8_t>(credit >> 8);
        for (uint16_t n = 0; n < 4; ++n) {
            uint16_t record = static_cast<uint16_t>(ram::player_status_records + 8 * n);
            set_ram_word(record, 0);
            field_byte(record, 7) = 0;
        }
        ram_byte(ram::demo_running) = 0;
        ram_byte(ram::playing) = 0;
        clear_ram(ram::attract_part, 0x480D);
        ram_byte(ram::game_mode) = 2;
        return;
    }
    if (ram_byte(ram::coins_this_frame) != 0) {
        // A coin that bought no credit yet: the coin page.
        clear_ram(ram::mode_phase, ram::step_sub_phase);
        ram_byte(ram::attract_part) = 5;
        ram_byte(ram::step_argument) = 0;
    }
    // Bit 7 of the part is ignored. A part outside the table gives no routine, hence the test
    // before the call.
    if (AttractRoutine routine = dispatch_entry(attract_parts, ram_byte(ram::attract_part) & 0x7F)) routine();
}

void run_play_frame(uint16_t)
{
    advance_random_word();
    ram_byte(ram::hud_active) = 1;
    select_rom_bank(0x20);
    count_down_hud_timers();
    game_hooks.count_active_players();
    uint8_t phase = ram_byte(ram::mode_phase);
    // Bit 6 of the phase skips the sequence entry. A nonzero result ends the frame here, before
    // the point events are flushed and demo_running is cleared.
    if (!(phase & 0x40) && run_game_sequence_entry(phase & 0x3F) != 0) return;
    flush_enemy_point_events();
    ram_byte(ram::demo_running) = 0;
}

// An attract part runs entry (start + mode_phase) of the same table.
static void run_part_step(int32_t start)
{
    // Called without a test, unlike the part above, because attract_steps stops on an index
    // outside the table.
    dispatch_entry(attract_steps, start + ram_byte(ram::mode_phase))();
}

// Each start is an index into attract_table: start 6 with phase 2 runs entry 8,
// run_title_page_step. Moving a table entry means changing these numbers.
void run_attract_phases() { run_part_step(6); }
void run_demo_part() { run_part_step(14); }
void run_attract_phases_late() { run_part_step(10); }
void run_ranking_part() { run_part_step(16); }
void run_restart_part() { run_part_step(20); }
void run_coin_part() { run_part_step(24); }

void next_attract_phase()
{
    queue_main_command(0x0000);
    next_mode_phase();
    set_ram_word(ram::layer_a_scroll_x, 0xFFF0);
    set_ram_word(ram::layer_b_scroll_x, 0xFFF0);
}

void wait_clears_set_tile_banks()
{
    // Returning without raising the phase makes this step run again on the next frame, until the
    // clears are done.
    if (ram_byte(ram::layer_clears_pending) != 0) return;
    set_ram_word(ram::scene_map, 0);
    set_scene_tile_banks();
    next_mode_phase();
}

void next_attract_part()
{
    set_ram_word(ram::layer_a_scroll_x, 0);
    set_ram_word(ram::layer_b_scroll_x, 0);
    request_sound(0);
    ram_byte(ram::attract_part) += 1;
    clear_ram(ram::mode_phase, ram::step_argument);
}

void silence_and_clear_all()
{
    request_sound(0);
    clear_all_objects();
    queue_main_command(0x0000);
    next_mode_phase();
}

void set_up_attract_picture()
{
    if (ram_byte(ram::layer_clears_pending) != 0) return;
    set_up_attract_picture_now();
}

void set_up_attract_picture_now()
{
    set_scroll_x(16);
    set_scroll_y(0);
    request_palette(3, 0x7A53);
    request_palette(1, 0x0F07);
    set_ram_word(ram::scene_map, 0);
    set_scene_tile_banks();
    // These two mixer values hold during the layer fills; the registers then go back to 0x13 and
    // 0x2C, the values set_up_board gives offsets 9 and 0xA.
    board_write(board_address::mixer_register_9, 0x3F);
    board_write(board_address::mixer_register_10, 0x36);
    game_hooks.tilemap_fill_layer(0x0026);
    game_hooks.tilemap_fill_layer(0x0126);
    set_ram_word(ram::layer_a_scroll_y, 32);
    set_ram_word(ram::layer_b_scroll_y, 32);
    board_write(board_address::mixer_register_9, 0x13);
    board_write(board_address::mixer_register_10, 0x2C);
    // The first enemy record becomes the page's picture object.
    uint16_t picture = object_slots::enemy_objects;
    field_byte(picture, object::flags) = 0x80;
    set_field_word(picture, object::x, 208);
    set_field_word(picture, object::animation, 0x9F80);
    set_field_word(picture, object::y, 296);
    field_byte(picture, object::kind) = 14;
    for (uint16_t text : {0x0000, 0x0005, 0x0002, 0x0103, 0x7304}) print_game_text(text);
    request_palette(4, 0x1640);
    next_mode_phase();
    ram_byte(ram::page_timer) = 0;
}

const AttractRoutine attract_table[27] = {
    run_attract_phases,      run_demo_part,           run_attract_phases_late,
    run_ranking_part,        run_restart_part,        run_coin_part,
    next_attract_phase,      wait_clears_set_tile_banks, run_title_page_step,
    next_attract_part,       silence_and_clear_all,   set_up_attract_picture,
    scroll_story_page,       end_story_page,          start_demo,
    run_demo_frame,          clear_for_ranking,       draw_ranking_backdrop,
    run_ranking_pages,       end_ranking_part,        restart_attract,
    show_text_page,          swap_text_page,          end_text_page,
    clear_layers_next_phase, set_up_coin_page,        blink_coin_text,
};
const DispatchTable<AttractRoutine> attract_parts = {"attract_table", attract_table, 0, 27,
                                                     dispatch_outside_does_nothing};
const DispatchTable<AttractRoutine> attract_steps = {"attract_table", attract_table, 0, 27, dispatch_outside_stops};

uint16_t run_game_step_from_setup()
{
    ram_byte(ram::hud_active) = 0;
    // Entries here start at 5 and in run_game_step at 7, so step 1 is entry 6 or entry 8.
    return run_game_sequence_entry(5 + ram_byte(ram::game_step));
}

uint16_t run_game_step()
{
    return run_game_sequence_entry(7 + ram_byte(ram::game_step));
}

uint16_t step_clear_all()
{
    if (ram_byte(ram::layer_clears_pending) != 0) return 0;
    board_read(board_address::line_scroll_control);
    board_write(board_address::line_scroll_control, 0);
    queue_main_command(0x0000);
    clear_sprite_ram();
    clear_game_state();
    queue_sound_request(0);
    // Raised after clear_game_state, so that the clear cannot undo the step.
    ram_byte(ram::game_step) += 1;
    return 0;
}

uint16_t step_fade_palette()
{
    if (ram_byte(ram::layer_clears_pending) != 0) return 0;
    request_palette(3, 0);
    request_palette(1, 0x0F00);
    next_mode_phase();
    // The new phase starts with its step counters at 0.
    clear_ram(ram::game_step, ram::step_argument);
    return 0;
}

void start_game_with_joined_players()
{
    clear_ram(ram::attract_part, ram::step_argument);
    int joined = 0;
    for (uint16_t n = 0; n < 4; ++n) {
        // A slot state of 2 counts as joined; such a player gets 40 at offset 2 of the status
        // record.
        if (ram_byte(static_cast<uint16_t>(ram::player_slot_states + n)) != 2) continue;
        ram_byte(static_cast<uint16_t>(ram::player_status_records + 2 + 8 * n)) = 40;
        joined += 1;
    }
    if (joined > 0) {
        clear_game_state();
        request_palette(1, 0x0F00);
        ram_byte(ram::game_mode) = 2;
        // Starts at phase 1, step 1, not at 0.
        ram_byte(ram::mode_phase) = 1;
        ram_byte(ram::game_step) = 1;
        return;
    }
    // With nobody joined the game returns to mode 1, the mode the reset starts in, and the word at
    // offset 4 of each record is kept.
    clear_game_state_keep_players();
    ram_byte(ram::game_mode) = 1;
    for (uint16_t n = 0; n < 4; ++n) ram_byte(static_cast<uint16_t>(ram::player_status_records + 7 + 8 * n)) = 0;
}

uint8_t check_skip_buttons(uint16_t argument)
{
    uint8_t& frames = ram_byte(ram::start_check_frames);
    // The high byte of the argument is a delay in calls. With 0x0300 four calls count up from 0
    // and the fifth is the first to look at the buttons. With 0xFF the counter wraps and the
    // buttons are never looked at.
    if (frames <= static_cast<uint8_t>(argument >> 8)) {
        frames += 1;
        return 0;
    }
    uint8_t playing = ram_byte(ram::playing);
    for (int32_t n = 0; n < 4; ++n) {
        if (!(playing & (1 << n))) continue;
        // The table holds the address of each player's press byte; bit 4 or bit 5 counts as a
        // press. Players whose bit in playing is clear are passed over.
        if (*data_byte_at(table_word(player_presses, n)) & 0x30) {
            // Zeroed on a press so that the next use waits its full delay. Without a press the
            // counter stays, and each later call checks at once.
            frames = 0;
            return 1;
        }
    }
    return 0;
}
