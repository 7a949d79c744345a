/*
 * Drives the two bonus stages as steps of the game sequence, one call a frame. Each stage clears
 * the scene, waits for the layers to be cleared and draws them, runs an intro and then the play;
 * step_phase moves on as each part ends. The stages share these parts and differ in map, frame
 * routine and sound. The frame routines run in ROM bank 0x10, which is selected before each call.
 * Stage 2 adds a wait and a cutscene, and the game step moves on with its phases back at 0.
 */
#include "game/stages/bonus_stages.h"

#include "game/core/game_hooks.h"
#include "game/objects/player_status.h"
#include "game/stages/bonus_1.h"
#include "game/stages/bonus_2.h"
#include "game/stages/cutscene_steps.h"

#include "game/core/common_routine_vector.h"
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/reset.h"
#include "game/core/stage_flow.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "game/stages/story_scenes.h"
#include "runtime/board/board.h"

namespace {

constexpr uint16_t line_scroll_control = 0x1C80;
constexpr uint16_t intro_frames = 384;
constexpr uint8_t results_frames = 64;

void start_bonus_scene()
{
    clear_sprite_ram();
    vec_queue_main_command(0x0000);
    clear_scene_state();
    request_palette_of_kind(1, 0x0F82);
    vec_set_scroll_x(0xFFF0);
    vec_set_scroll_y(0);
}

// Both backdrops: the map, 38 columns of each layer, the intro's scroll and
// its 384 frames. False while the layers are still being cleared.
bool draw_bonus_layers(uint16_t map)
{
    // Nothing is changed while the clears are pending, so the caller can simply try again on the
    // next frame.
    if (ram_byte(ram::layer_clears_pending) != 0) return false;
    set_ram_word(ram::scene_map, map);
    vec_set_scene_tile_banks();
    set_layer_priorities(63, 54);
    vec_tilemap_fill_layer(0x0026);
    vec_tilemap_fill_layer(0x0126);
    ram_byte(ram::step_phase) += 1;
    set_ram_word(ram::layer_a_scroll_y, 0xFF30);
    set_ram_word(ram::step_timer, intro_frames);
    return true;
}

// One intro frame in bank 0x10 until a skip press after 208 frames or the
// end of the 384; then the intro's objects cleared, layer A drawn for the
// play (bonus 1 also sets its sequence back to the start), the sound
// requests stopped and the next step.
void run_bonus_intro(void (*frame)(), bool sequence_from_start)
{
    if (vec_check_skip_buttons(0xD000) == 0) {
        set_layer_priorities(19, 44);
        uint16_t timer = ram_word(ram::step_timer);
        set_ram_word(ram::step_timer, static_cast<uint16_t>(timer - 1));
        // The timer is tested at its value before the decrement, so the 384th call finds 1 and
        // goes on to the clean-up without running an intro frame.
        if (timer != 1) {
            select_rom_bank(0x10);
            frame();
            run_player_records();
            return;
        }
    }
    clear_all_objects();
    set_layer_priorities(63, 54);
    clear_layer_b();
    set_scroll_x(0xFFF0);
    set_scroll_y(0);
    // Only the low byte of the map changes, 0x8300 becoming 0x8301, so it has to be set before the
    // tile banks and the layer fill that follow.
    ram_byte(static_cast<uint16_t>(ram::scene_map + 1)) = 1;
    set_scene_tile_banks();
    vec_tilemap_fill_layer(0x0026);
    set_layer_priorities(19, 44);
    if (sequence_from_start) board_write(board_address::scene_sequence_step, 0);
    queue_sound_request(0);
    ram_byte(ram::step_phase) += 1;
}

void run_bonus_play(void (*frame)())
{
    select_rom_bank(0x10);
    frame();
    run_player_records();
}

void next_game_step_from_start()
{
    // The phases are cleared with the step change; otherwise the next game step would start in the
    // middle of its own phases.
    ram_byte(ram::game_step) += 1;
    ram_byte(ram::step_phase) = 0;
    ram_byte(ram::step_sub_phase) = 0;
    ram_byte(ram::step_argument) = 0;
}

}  // namespace

uint16_t start_bonus_1()
{
    start_bonus_scene();
    ram_byte(ram::step_phase) += 1;
    return 0;
}

uint16_t start_bonus_1_layers()
{
    // draw_bonus_layers makes the same test, but without this one the sound would be requested
    // again on each waiting frame.
    if (ram_byte(ram::layer_clears_pending) != 0) return 0;
    request_sound_in_play(0x8700);
    draw_bonus_layers(0x8300);
    return 0;
}

uint16_t bonus_1_intro()
{
    run_bonus_intro(bonus_1_intro_frame, true);
    return 0;
}

uint16_t bonus_1_play()
{
    run_bonus_play(bonus_1_frame);
    return 0;
}

uint16_t end_bonus_step()
{
    clear_sprite_ram();
    next_game_step_from_start();
    return 0;
}

uint16_t start_bonus_2()
{
    board_write(line_scroll_control, 0);
    start_bonus_scene();
    set_scene_of_step();
    ram_byte(ram::step_phase) += 1;
    return 0;
}

uint16_t start_bonus_2_layers()
{
    draw_bonus_layers(0x8B00);
    return 0;
}

uint16_t bonus_2_intro()
{
    run_bonus_intro(bonus_2_intro_frame, false);
    return 0;
}

uint16_t bonus_2_play()
{
    run_bonus_play(bonus_2_frame);
    return 0;
}

uint16_t wait_bonus_2_results()
{
    uint8_t& count = ram_byte(static_cast<uint16_t>(ram::step_timer + 1));
    // Only the low byte of step_timer counts, upwards: from 0 the wait lasts 64 calls. It is put
    // back to 0 for the next user.
    count = static_cast<uint8_t>(count + 1);
    if (count == results_frames) {
        ram_byte(ram::step_phase) += 1;
        ram_byte(ram::scene_players) = ram_byte(ram::playing);
        count = 0;
    }
    return 0;
}

uint16_t bonus_2_cutscene()
{
    if (vec_check_skip_buttons(0xC000) == 0) {
        // Busy is set before the steps run, so the cutscene goes on until they leave it at 0. A
        // skip press bypasses them and moves the game step on directly.
        ram_byte(ram::step_busy) = 1;
        select_rom_bank(0x12);
        run_bonus_2_cutscene_steps();
        if (ram_byte(ram::step_busy) != 0) return 0;
    }
    next_game_step_from_start();
    return 0;
}
