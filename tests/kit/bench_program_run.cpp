/*
 * Runs a test's own interrupt entries as the program on a freshly started board whose program
 * image is zeroed. run_bench_program hands the entries and the frame hook over through globals,
 * and its two callbacks fill in the ROM data and the graphics between the start steps. The other
 * functions give such a program its palette, its port set-up and its endless main loop.
 */
#include "tests/kit/bench_program_run.h"

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/assets/blank_assets.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/program_image.h"

int run_bench_program(const ProgramEntries& entries, void (*host_frame)(), const std::function<void()>& place_rom,
                      const std::function<void()>& place_graphics)
{
    program_entries = entries;
    host_frame_hook = host_frame;
    int code = exit_code_of([&] {
        if (load_blank_assets() || start_program(false, true)) leave_program(program_leave_exit, 1);
        // The image is emptied before place_rom so that its data stays, and the tables are loaded
        // only once the image is installed.
        region_image_clear(&program_image);
        std::vector<uint8_t> zeros(program_image.size, 0);
        region_image_place(&program_image, 0, zeros.data(), zeros.size());
        place_rom();
        program_image_install();
        game_bench_load_tables();
        place_graphics();
        run_program();
    });
    host_frame_hook = nullptr;
    program_entries = {};
    return code;
}

uint16_t bench_palette_colour(uint32_t index)
{
    // The multiplier is odd, so indices 0 to 0x7FFF give distinct 15-bit values; index 1 gives
    // 0x333C.
    return static_cast<uint16_t>((index * 0x2F1B + 0x0421) & 0x7FFF);
}

void place_bench_palette()
{
    for (int i = 0; i < 2048; ++i) {
        board.palette_ram[2 * i] = static_cast<uint8_t>(bench_palette_colour(i) >> 8);
        board.palette_ram[2 * i + 1] = static_cast<uint8_t>(bench_palette_colour(i));
    }
}

void bench_scene_ports()
{
    set_ram_word(ram::command_ring_read, ram::command_ring_first_slot);
    ram_byte(ram::command_ring_first_slot) = 0x80;
    board_write(0x1D00, 0x04);
    board_write(board_address::sprite_control_port, 0x10);
    ram_byte(ram::video_control_shadow) = 0x04;
    board_write(board_address::control_port, 0x04);
    board_write(0x1FA2, 0x02);
    board_write(0x1FA3, 0xD4);
}

void bench_idle_loop()
{
    unmask_firq();
    unmask_irq();
    for (;;) {
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}
