/*
 * Puts the game's banked tables, RAM and settings into one fixed stage state for tests of the wide
 * picture, with small setters to vary it. place_wide_stage comes first, since it resets the bench
 * and writes the camera path, flow and mask that the setters may then change. All of this state is
 * global and outlives the call that wrote it.
 */
#include "tests/kit/wide_bench.h"

#include "edition/edition_frame.h"
#include "edition/edition_flow.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/host/settings.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/tilemap_bench.h"

void place_wide_stage()
{
    game_bench_reset();
    place_stand_in_tilemap();
    // Three sections a layer: the fourth word of each section list ends it.
    place_banked(0x30, 0x6006, {0, 0});
    place_banked(0x30, 0x6A06, {0, 0});
    // Block scenes of map sets with bit 7.
    place_fixed(0xED29, {0xD0, 0x20});
    place_fixed(0xEDBB, {0xD0, 0x20});
    // The camera path: segment at 0x6000 (ends at x 0x0190), its command
    // record at 0x6010: stop (0) at x 400 on the right, 1 on the left.
    place_banked(0x13, 0x6000, {0x01, 0x90, 0x60, 0x10});
    place_banked(0x13, 0x6010, {0x00, 0x01, 0x90, 0x01, 0x00, 0x00});
    game_bench_load_tables();

    settings = default_settings();
    settings.wide = 2;
    set_wide_flow({8, true, false});
    set_wide_auto_kind(0);
    reset_wide();
    for (WideFloorStamp& stamp : wide_floor_stamps) stamp = {};
    wide_compare_diffs = -1;
    wide_fill_kept = 0;
    wide_sight_count = 0;

    ram_byte(ram::game_mode) = 2;
    ram_byte(ram::mode_phase) = 1;
    ram_byte(ram::game_step) = 2;
    ram_byte(ram::step_phase) = 2;
    set_ram_word(ram::scene_map, 0x8000);
    set_ram_word(ram::stage_entry, 0x6000);
    ram_byte(ram::main_layer) = 0;
    ram_byte(ram::stream_columns) = 1;
    ram_byte(ram::stream_rows) = 0;
    ram_byte(ram::scroll_step) = 0;
    mask_fixed_layer(64);
}

void set_camera_and_layer_a(uint16_t x)
{
    set_ram_word(ram::camera_x, x);
    set_ram_word(layer_a_x, x);
}

void note_layer_a_fill()
{
    // Step and mode are copied from RAM before the columns are noted, so that the note is made
    // under the step the RAM holds now.
    wide_seen_step = ram_byte(ram::game_step);
    wide_seen_mode = ram_byte(ram::game_mode);
    wide_note_drawn_columns(0, ram_word(layer_a_x), 44);
}

void mask_fixed_layer(int cells)
{
    for (int row = 0; row < 32; ++row)
        for (int column : {12, 50}) {
            int cell = 64 * row + column;
            // Cells are counted row by row, column 12 before column 50. With 17 cells, rows 0 to 7
            // are masked in both columns and row 8 in column 12 alone; 64 masks all of them and 0
            // none.
            bool masked = 2 * row + (column == 50) < cells;
            board.tile_ram[0x2000 + cell] = masked ? 0x3F : 0x00;
            board.tile_ram[cell] = 0;
        }
}

void set_wide_flow(WideFlow flow)
{
    edition.edition_page = flow.page;
    edition.started = flow.started ? 1 : 0;
    arcade_start = flow.arcade_start ? 1 : 0;
}

void set_wide_sides(int32_t left, int32_t right, int32_t margin)
{
    wide_show_mode = 2;
    wide_left = left;
    wide_right = right;
    wide_left_limit = -1;
    wide_margin = margin;
}
