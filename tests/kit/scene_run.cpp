/*
 * Runs a test's own interrupt routines on the whole board with made-up ROM, sprites and palette.
 * run_scene_program prepares the data, runs until the program leaves and returns its exit code.
 * The other functions are pieces for the test: video set-up and interrupt ends for its routines,
 * and the animation for its place_data.
 */
#include "tests/kit/scene_run.h"

#include <utility>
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

namespace {

void place_sprite_tiles_and_palette()
{
    // A tile has 16 rows of 8 bytes, two pixels a byte, so 0x55 is two pixels of pen 5. The table
    // reaches each of a row's bytes once.
    static const int byte_of[8] = {1, 0, 3, 2, 5, 4, 7, 6};
    for (uint32_t code : {0x100u, 0x101u})
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; x += 2)
                sprites_region[code * 128 + y * 8 + byte_of[x / 2]] = code == 0x100 ? 0x55 : 0x66;
    for (int i = 0; i < 2048; ++i) {
        // Palette words are stored high byte first.
        board.palette_ram[2 * i] = static_cast<uint8_t>(scene_palette_colour(i) >> 8);
        board.palette_ram[2 * i + 1] = static_cast<uint8_t>(scene_palette_colour(i));
    }
}

}  // namespace

uint16_t scene_palette_colour(uint32_t index)
{
    // The odd multiplier keeps the colours distinct over the 2048 entries. Entry 0 is 0x0421,
    // entry 1 is 0x333C.
    return static_cast<uint16_t>((index * 0x2F1B + 0x0421) & 0x7FFF);
}

void set_up_scene_video()
{
    set_ram_word(ram::command_ring_read, ram::command_ring_first_slot);
    ram_byte(ram::command_ring_first_slot) = 0x80;
    board_write(0x1D00, 0x04);
    board_write(board_address::sprite_control_port, 0x10);
    // The shadow in RAM is kept equal to the value written to the control port.
    ram_byte(ram::video_control_shadow) = 0x04;
    board_write(board_address::control_port, 0x04);
    for (auto [port, value] : {std::pair{0x1FB2, 0x3F}, {0x1FB3, 0x3E}, {0x1FB4, 0x3D}, {0x1FB9, 0x04}, {0x1FBA, 0x11}})
        board_write(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
    board_write(0x1FA2, 0x02);
    board_write(0x1FA3, 0xD4);
}

void end_scene_irq()
{
    ram_byte(ram::video_control_shadow) = 0x04;
    board_write(board_address::control_port, 0x04);
    release_deferred_firq();
    board_write(0x1D00, 0x04);
}

void place_walking_animation(uint8_t kind, uint8_t colour)
{
    // Kind 3 has its two bytes at 0xE597. From 0x6010 the words, high byte first, lead to 0x6100
    // and then to 0x6200, whose entries name the sprite pieces at 0x6400 and 0x6410. In those,
    // 0xF8 and 0xF0 are the offsets -8 and -16.
    place_fixed(static_cast<uint16_t>(0xE591 + 2 * kind), {5, 0x10});
    place_banked(5, 0x6010, {0x61, 0x00});
    place_banked(5, 0x6100, {0x62, 0x00});
    place_banked(5, 0x6200, {0x00, 8, 0x64, 0x00, 0x00, 8, 0x64, 0x10, 0x81, 0, 0x62, 0x40});
    place_banked(5, 0x6240, {0x00, 8, 0x64, 0x00});
    place_banked(5, 0x6400, {0x01, 0x00, colour, 0x00, 0xF8, 0xF0});
    place_banked(5, 0x6410, {0x01, 0x01, colour, 0x00, 0xF8, 0xF0});
}

void scene_firq_acknowledge()
{
    board_write(board_address::control_port, 0x00);
}

int run_scene_program(ProgramEntries entries, void (*host_frame)(), const std::function<void()>& place_data,
                      const std::function<void()>& fill_regions)
{
    program_entries = entries;
    host_frame_hook = host_frame;
    int code = exit_code_of([&] {
        // A failed load or start leaves by the same path as the program, so the caller gets 1.
        if (load_blank_assets() || start_program(false, true)) leave_program(program_leave_exit, 1);
        region_image_clear(&program_image);
        std::vector<uint8_t> zeros(program_image.size, 0);
        // Placing zeros marks the whole image as filled, so reads get 0 instead of null. It must
        // precede place_data, whose bytes it would overwrite.
        region_image_place(&program_image, 0, zeros.data(), zeros.size());
        place_data();
        program_image_install();
        game_bench_load_tables();
        place_sprite_tiles_and_palette();
        fill_regions();
        run_program();
    });
    // The hook and entries are cleared after the run so that they do not carry over into a later
    // one.
    host_frame_hook = nullptr;
    program_entries = {};
    return code;
}
