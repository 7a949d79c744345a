// Shared pieces of the stage steps' bench runs over whole play frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/sequencing.h"
#include "game/core/work_ram.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/scene_run.h"

namespace stage_run_fixture {

constexpr uint16_t status_record = 0x49D0;

// The HUD's player descriptors (gauge_player_records, bank 0x20), each
// naming its player's HUD record 0x4A00 + 7 n, which the play frame counts
// down. Place before the tables load.
inline void place_hud_descriptors()
{
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t descriptor = static_cast<uint16_t>(0x7300 + 0x20 * n);
        uint16_t hud_record = static_cast<uint16_t>(0x4A00 + 7 * n);
        place_banked(0x20, static_cast<uint16_t>(0x7294 + 2 * n),
                     {static_cast<uint8_t>(descriptor >> 8), static_cast<uint8_t>(descriptor)});
        place_banked(0x20, static_cast<uint16_t>(descriptor + 2),
                     {static_cast<uint8_t>(hud_record >> 8), static_cast<uint8_t>(hud_record)});
    }
}

// Player 1 plays on (status 2, 3 lives) without an object of his own and
// outside `playing`: nobody enters, every slot counts as standing, and the
// game is not over.
inline void keep_a_player_in_play()
{
    set_ram_bytes(status_record, {0, 3, 40, 1, 0, 0, 0, 2});
    ram_byte(ram::players) = 1;
    ram_byte(ram::mode_phase) = 1;
}

inline void place_fixed_word(uint16_t address, uint16_t word)
{
    place_fixed(address, {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
}

// Every map set's tile banks from 0xF000 (layer_modes). Place before the
// tables load.
inline void place_tile_banks()
{
    for (uint16_t n = 0; n < 64; ++n) place_fixed_word(static_cast<uint16_t>(0xEF55 + 2 * n), 0xF000);
}

// The stand-in data of a run through the play frame: every palette request
// kind served by the set handler, the tile banks, the players' presses for
// the skip check, every object kind animating with one looping frame of
// sprite 0x100, and the zoom steps (bank 0x1D) of zoomed sprites, the
// factor 64 / zoom in 8.8. Place before the tables load.
inline void place_play_frame_data()
{
    for (uint16_t kind = 0; kind < 8; ++kind) place_fixed_word(static_cast<uint16_t>(0xBADA + 2 * kind), 0xBAEC);
    place_tile_banks();
    place_fixed(0xE449, {0x48, 0x42, 0x48, 0x46, 0x48, 0x4A, 0x48, 0x4E});
    for (uint16_t kind = 0; kind < 0x80; ++kind) {
        place_fixed(static_cast<uint16_t>(0xE591 + 2 * kind), {6, 0x10});
        place_fixed(static_cast<uint16_t>(0xE5BB + 2 * kind), {6, 0x10});
    }
    for (uint16_t animation = 0; animation < 0x80; ++animation)
        place_banked(6, static_cast<uint16_t>(0x6100 + 2 * animation), {0x64, 0x00});
    place_banked(6, 0x6010, {0x61, 0x00});
    place_banked(6, 0x6400, {0x00, 8, 0x66, 0x00, 0x81, 0, 0x64, 0x00});
    place_banked(6, 0x6600, {0x01, 0x00, 2, 0x00, 0xF8, 0xF0});
    place_banked(0x1D, 0x602A, {0x61, 0x00});
    std::vector<uint8_t> steps;
    for (int zoom = 16; zoom < 256; ++zoom) {
        steps.push_back(static_cast<uint8_t>(16384 / zoom >> 8));
        steps.push_back(static_cast<uint8_t>(16384 / zoom));
    }
    place_banked_bytes(0x1D, 0x6100, steps);
}

// The reset of a run through the play frame from `game_step` and
// `step_phase`: the scene's video, empty queues, a player in play and the
// interrupts on; then the main loop, which after each frame's interrupts
// takes at most one main command (the layer clears among them).
[[noreturn]] inline void run_main_loop(uint8_t game_step, uint8_t step_phase)
{
    set_up_scene_video();
    set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
    for (uint16_t at = ram::command_ring_first_slot; at < ram::command_ring_end; at = static_cast<uint16_t>(at + 2))
        set_ram_word(at, 0xFFFF);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    set_ram_word(ram::sound_queue_read, ram::sound_queue_first_slot);
    keep_a_player_in_play();
    ram_byte(ram::game_step) = game_step;
    ram_byte(ram::step_phase) = step_phase;
    unmask_firq();
    unmask_irq();
    for (;;) {
        uint16_t read_pointer = ram_word(ram::command_ring_read);
        uint16_t command = ram_word(read_pointer);
        wait_point(wait_main_loop);
        deliver_interrupts();
        if (command & 0x8000) continue;
        set_ram_word(read_pointer, 0xFFFF);
        uint16_t next = static_cast<uint16_t>(read_pointer + 2);
        if (next >= ram::command_ring_end) next = ram::command_ring_first_slot;
        set_ram_word(ram::command_ring_read, next);
        uint8_t number = static_cast<uint8_t>(command >> 8);
        if (number < 7) main_command_routines[number](static_cast<uint8_t>(command));
    }
}

// What every run through the play frame keeps: each frame's board and
// video hashes, the layer fills that the stand-ins noted (0x8000 added for
// a fill of both drawers), the exit code and the log.
struct PlayRun {
    std::vector<uint64_t> board_hashes;
    std::vector<uint64_t> video_hashes;
    std::vector<uint16_t> fills;
    int code = -1;
    std::string log;
};

inline PlayRun* play_run = nullptr;

inline uint16_t note_fill(uint16_t argument)
{
    play_run->fills.push_back(argument);
    return 0;
}

inline uint16_t note_fill_of_both(uint16_t argument)
{
    play_run->fills.push_back(static_cast<uint16_t>(0x8000 | argument));
    return 0;
}

// The host frame's part of every run: the frame's hashes, and the next
// frame drawn.
inline void note_frame_hashes()
{
    play_run->board_hashes.push_back(board_state_hash());
    play_run->video_hashes.push_back(video_frame_hash(board_frame_pixels()));
    set_draw_this_frame(1);
}

// The IRQ of a run: the play frame, the sprite list (the objects move),
// the end of the IRQ.
inline void play_frame_irq()
{
    board_write(0x1D00, 0x00);
    run_play_frame(0);
    build_sprite_list();
    end_scene_irq();
}

// Runs the program of `entries` into `run` with the fill stand-ins in
// place and the log captured; the game's own hooks are back after it.
inline void run_play_frames(PlayRun& run, ProgramEntries entries, void (*host_frame)(),
                            const std::function<void()>& place_data)
{
    play_run = &run;
    game_hooks.tilemap_fill_layer = note_fill;
    game_hooks.tilemap_fill_both_layers = note_fill_of_both;
    testing::internal::CaptureStderr();
    run.code = run_scene_program(entries, host_frame, place_data, [] {});
    run.log = testing::internal::GetCapturedStderr();
    game_hooks = game_routines;
    play_run = nullptr;
}

}  // namespace stage_run_fixture
