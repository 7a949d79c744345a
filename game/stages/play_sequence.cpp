/*
 * Turns a step selector into an index of one shared table of step routines and runs the routine
 * found there. The step programs differ in their base entry and go through run_steps, which reads
 * step_phase anew on each call, so a step moves its program on by changing that byte. Programs
 * without the HUD clear hud_active before their entry runs. The skip routines bypass the table and
 * move game_step on directly.
 */
#include "game/stages/play_sequence.h"

#include <cstdio>

#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/stage_flow.h"
#include "game/core/work_ram.h"
#include "game/stages/game_sequence_table.h"

uint16_t run_step_of_program(const char* program, int32_t base, uint8_t selector)
{
    int32_t entry = base + signed_state_index(selector);
    // The sum can leave the table at either end: with base 24, selector 0x7F gives entry 23, but
    // 0x40 gives -40 and is caught here.
    if (entry < 0 || entry >= game_sequence_table_size) {
        char text[160];
        std::snprintf(text, sizeof text, "%s ran entry %d of game_sequence_table, which has 132; its step byte",
                      program, static_cast<int>(entry));
        stop_program(text, selector);
    }
    return run_game_sequence_entry(entry);
}

static uint16_t run_steps(const char* program, int32_t base)
{
    return run_step_of_program(program, base, ram_byte(ram::step_phase));
}

// The programs during which neither the HUD nor joining in runs.
static uint16_t run_steps_without_hud(const char* program, int32_t base)
{
    ram_byte(ram::hud_active) = 0;
    return run_steps(program, base);
}

// The bases are plain table positions, so an entry inserted in the table shifts the base of every
// program behind it.
uint16_t run_player_entry_steps() { return run_steps("run_player_entry_steps", 24); }
uint16_t run_opening_steps() { return run_steps_without_hud("run_opening_steps", 27); }
uint16_t run_stage_1_steps() { return run_steps("run_stage_1_steps", 30); }
uint16_t run_bonus_1_steps() { return run_steps_without_hud("run_bonus_1_steps", 38); }
uint16_t run_stage_2_steps() { return run_steps("run_stage_2_steps", 43); }
uint16_t run_stage_3_steps() { return run_steps("run_stage_3_steps", 51); }
uint16_t run_stage_3_part_2_steps() { return run_steps("run_stage_3_part_2_steps", 60); }
uint16_t run_stage_4_steps() { return run_steps("run_stage_4_steps", 67); }
uint16_t run_stage_5_steps() { return run_steps("run_stage_5_steps", 75); }
uint16_t run_stage_6_steps() { return run_steps("run_stage_6_steps", 84); }
uint16_t run_bonus_2_steps() { return run_steps_without_hud("run_bonus_2_steps", 93); }
uint16_t run_stage_7_steps() { return run_steps("run_stage_7_steps", 99); }
uint16_t run_stage_8_steps() { return run_steps("run_stage_8_steps", 108); }
uint16_t run_ending_steps() { return run_steps_without_hud("run_ending_steps", 123); }

uint16_t skip_game_step()
{
    ram_byte(ram::hud_active) = 0;
    // Runs before the increment because it gets no argument: afterwards game_step would already
    // name the next step.
    set_scene_of_step();
    ram_byte(ram::game_step) += 1;
    return 0;
}

uint16_t skip_game_step_line_scroll_off()
{
    board_read(board_address::line_scroll_control);
    board_write(board_address::line_scroll_control, 0);
    return skip_game_step();
}
