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
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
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

// What every play frame of a run reads: the object lists, the players'
// descriptors and HUD descriptors, a palette handler for every request
// kind, the tile banks of every layer mode, the players' presses for the
// skip test, one looping animation frame of sprite 0x100 for every kind,
// and the zoom steps of zoomed pieces (bank 0x1D: 64 / zoom in 8.8). Place
// before the tables load.
inline void place_play_frame_data()
{
    place_standard_object_lists();
    place_player_descriptors();
    // Every palette request kind served by the set handler.
    for (uint16_t kind = 0; kind < 8; ++kind) place_fixed_word(static_cast<uint16_t>(0xBADA + 2 * kind), 0xBAEC);
    place_tile_banks();
    // The players' presses for the skip test.
    place_fixed(0xE449, {0x48, 0x42, 0x48, 0x46, 0x48, 0x4A, 0x48, 0x4E});
    // Every kind animates with one looping frame of sprite 0x100.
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
    for (uint16_t zoom = 16; zoom < 256; ++zoom) {
        uint16_t step = static_cast<uint16_t>(0x4000 / zoom);
        place_banked(0x1D, static_cast<uint16_t>(0x6100 + 2 * (zoom - 16)),
                     {static_cast<uint8_t>(step >> 8), static_cast<uint8_t>(step)});
    }
    place_hud_descriptors();
}

// The reset of a run that starts at game step `game_step` (and at
// `step_phase`, unless it is left as it is with -1): the scene's video,
// empty rings, player 1 kept in play, the interrupts unmasked; then the main
// loop, which after the frame's interrupts takes at most one main command.
[[noreturn]] inline void run_main_loop_from(uint8_t game_step, int step_phase = -1)
{
    set_up_scene_video();
    set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
    for (uint16_t at = ram::command_ring_first_slot; at < ram::command_ring_end; at = static_cast<uint16_t>(at + 2))
        set_ram_word(at, 0xFFFF);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    set_ram_word(ram::sound_queue_read, ram::sound_queue_first_slot);
    keep_a_player_in_play();
    ram_byte(ram::game_step) = game_step;
    if (step_phase >= 0) ram_byte(ram::step_phase) = static_cast<uint8_t>(step_phase);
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

struct Step {
    uint8_t game_step;
    uint8_t step_phase;
    bool operator==(const Step&) const = default;
};

// What every run records: each frame's board and video hashes and step, the
// layer fills (their hooks note the arguments; 0x8000 marks the fill of both
// drawers), the four status records' vitality bytes at its end, its exit
// code and its log.
struct StageRun {
    std::vector<uint64_t> board_hashes;
    std::vector<uint64_t> video_hashes;
    std::vector<Step> steps;          // after each frame
    std::vector<uint16_t> fills;
    std::vector<uint8_t> vitality;
    int code = -1;
    std::string log;
};

inline StageRun* current_run = nullptr;

inline uint16_t note_fill(uint16_t argument)
{
    current_run->fills.push_back(argument);
    return 0;
}

inline uint16_t note_both(uint16_t argument)
{
    current_run->fills.push_back(static_cast<uint16_t>(0x8000 | argument));
    return 0;
}

// The host frame's records; the next frame is drawn.
inline void record_frame()
{
    StageRun& run = *current_run;
    run.board_hashes.push_back(board_state_hash());
    run.video_hashes.push_back(video_frame_hash(board_frame_pixels()));
    run.steps.push_back({ram_byte(ram::game_step), ram_byte(ram::step_phase)});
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

// Ends the run, keeping the vitality bytes.
[[noreturn]] inline void end_run()
{
    current_run->vitality = {ram_byte(status_record + 2), ram_byte(status_record + 10), ram_byte(status_record + 18),
                             ram_byte(status_record + 26)};
    leave_program(program_leave_exit, 0);
}

inline void run_stage_program(StageRun& run, ProgramEntries entries, void (*host_frame)(),
                              const std::function<void()>& place_data)
{
    current_run = &run;
    game_hooks.tilemap_fill_layer = note_fill;
    game_hooks.tilemap_fill_both_layers = note_both;
    testing::internal::CaptureStderr();
    run.code = run_scene_program(entries, host_frame, place_data, [] {});
    run.log = testing::internal::GetCapturedStderr();
    game_hooks = game_routines;
    current_run = nullptr;
}

// The first frame after which the step is `step`, or -1.
inline int first_frame(const StageRun& run, Step step)
{
    for (size_t i = 0; i < run.steps.size(); ++i)
        if (run.steps[i] == step) return static_cast<int>(i);
    return -1;
}

}  // namespace stage_run_fixture
