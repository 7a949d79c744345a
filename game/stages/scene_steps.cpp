/*
 * Supplies the routines that the step table runs once a frame. A scene start sets up scroll,
 * palettes, music, map and parameters from a constant description and moves step_phase on, so it
 * runs for a single frame; the frame steps after it mostly wrap shared routines and add a camera
 * update, collisions or a flag. The opening clears the screen state, waits for the layer clears,
 * then runs until its sequence reports the end, when finish_game_step hands over to the next
 * program. Steps select the ROM bank they need just before the call that uses it, so that order
 * has to stay.
 */
#include "game/stages/scene_steps.h"

#include "game/stages/camera_path.h"
#include "game/stages/opening.h"
#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/object_walkers.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/reset.h"
#include "game/core/stage_flow.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "game/stages/wave_line_scroll.h"
#include "game/objects/hit_boxes.h"
#include "game/objects/object_records.h"
#include "game/objects/player_status.h"
#include "game/stages/scene_scripts.h"
#include "game/stages/story_scenes.h"
#include "runtime/board/board.h"

namespace {

struct PaletteRequest {
    uint8_t kind;
    uint16_t value;
};

enum SceneExtra : uint8_t {
    extra_none = 0,
    extra_stage_1 = 1,        // the scrolls after the palette requests
    extra_stage_3_part_2 = 2, // palettes 7-10, the floor map all 0xFF, rise_spawning
    extra_stage_6 = 3,        // the wave line scroll
    extra_stage_8 = 4,        // scene_players left to the stage start
};

// Only the first palette_count entries of palettes are requested; the others are zero filler. A
// sixth request needs a larger array.
struct SceneStart {
    uint16_t scroll_x;
    uint16_t scroll_y;
    PaletteRequest palettes[5];
    uint8_t palette_count;
    uint16_t scene_map;
    bool both_drawers_first;   // the first fill with both drawers, the second with the column drawer
    uint16_t first_fill;
    uint16_t second_fill;
    SceneExtra extra;
};

constexpr uint16_t floor_map_first = 0x4000;
constexpr uint16_t floor_map_last = 0x47FF;

void fill_layer(bool both_drawers, uint16_t argument)
{
    if (both_drawers)
        game_hooks.tilemap_fill_both_layers(argument);
    else
        game_hooks.tilemap_fill_layer(argument);
}

// Filled as the game does: the first byte written, each byte then copied to
// the next through the bus.
void fill_floor_map_with_ff()
{
    board_write(floor_map_first, 0xFF);
    // The last pass has at = 0x47FE and writes 0x47FF, so the fill covers 2048 bytes and stops at
    // the end of the map.
    for (uint16_t at = floor_map_first; at < floor_map_last; ++at)
        board_write(static_cast<uint16_t>(at + 1), board_read(at));
}

// The common course of the scene starts, with the differences picked by extra. It does the whole
// set-up in one call and always returns 0.
uint16_t start_scene(const SceneStart& scene)
{
    if (scene.extra != extra_stage_1) {
        set_scroll_x(scene.scroll_x);
        set_scroll_y(scene.scroll_y);
    }
    for (uint8_t n = 0; n < scene.palette_count; ++n)
        request_palette(scene.palettes[n].kind, scene.palettes[n].value);
    if (scene.extra == extra_stage_1) {
        set_scroll_x(scene.scroll_x);
        set_scroll_y(scene.scroll_y);
    }
    // Bank 0x13 is needed only for this request; the bank is chosen again further down before the
    // parameters are read.
    if (scene.extra == extra_stage_3_part_2) {
        select_rom_bank(0x13);
        request_palettes_7_to_10();
    }
    play_scene_music();
    if (scene.extra == extra_stage_3_part_2) fill_floor_map_with_ff();
    // These priorities hold while the layers are filled; the second call near the end replaces
    // them with 19 and 44.
    set_layer_priorities(63, 54);
    // The map word and the tile banks are set before the fills, which are told only a drawer and
    // an argument, not which map to draw.
    set_ram_word(ram::scene_map, scene.scene_map);
    set_scene_tile_banks();
    fill_layer(scene.both_drawers_first, scene.first_fill);
    // The negation gives each drawer choice one turn. Stage 5 fills with both drawers first and
    // then with the single one; the other scenes do the reverse.
    fill_layer(!scene.both_drawers_first, scene.second_fill);
    if (scene.extra == extra_stage_3_part_2) ram_byte(ram::rise_spawning) = 1;
    update_object_lists();
    // load_stage_parameters reads its record through the selected bank, so without this line it
    // would copy bytes of another bank.
    select_rom_bank(0x1F);
    load_stage_parameters();
    if (scene.extra == extra_stage_6) {
        board_write(board_address::line_scroll_control, 3);
        // Selected after the parameters have been read from bank 0x1F. Stage 6 therefore leaves
        // bank 0x12 selected where the other scenes leave 0x1F.
        select_rom_bank(0x12);
        build_wave_line_scroll();
    }
    set_layer_priorities(19, 44);
    // Records who is playing as the scene begins; stage 8 keeps the earlier value.
    if (scene.extra != extra_stage_8) ram_byte(ram::scene_players) = ram_byte(ram::playing);
    ram_byte(ram::step_phase) += 1;
    return 0;
}

// In field order: scroll x and y, palette requests and their count, map, drawer choice, the two
// fill arguments, extra. Stage 3 thus sends requests (1, 0x0F85) and (2, 0), then fills map 0x8600
// with 0x002C and 0x012C.
constexpr SceneStart stage_1_scene = {0, 16, {{1, 0x0F81}}, 1, 0x8200, false, 0x002C, 0x012C, extra_stage_1};
constexpr SceneStart stage_2_scene = {0, 0, {{1, 0x0F83}}, 1, 0x8400, false, 0x002C, 0x012C, extra_none};
constexpr SceneStart stage_3_scene = {0, 0, {{1, 0x0F85}, {2, 0}}, 2, 0x8600, false, 0x002C, 0x012C, extra_none};
constexpr SceneStart stage_3_part_2_scene = {
    16, 0, {{1, 0x0880}, {1, 0x0F86}, {2, 21}, {2, 59}}, 4, 0x8700, false, 0x0026, 0x0126, extra_stage_3_part_2};
constexpr SceneStart stage_4_scene = {0, 0, {{1, 0x0E87}, {2, 60}}, 2, 0x8800, false, 0x002C, 0x012C, extra_none};
constexpr SceneStart stage_5_scene = {0, 0, {{1, 0x0F88}, {2, 15}}, 2, 0x8900, true, 0x002C, 0x012C, extra_none};
constexpr SceneStart stage_6_scene = {0, 0, {{1, 0x0F8B}}, 1, 0x8A00, false, 0x0040, 0x012C, extra_stage_6};
constexpr SceneStart stage_7_scene = {0, 0, {{1, 0x0F8D}, {2, 41}}, 2, 0x8C00, false, 0x002C, 0x012C, extra_none};
constexpr SceneStart stage_8_scene = {
    0, 0, {{1, 0x0880}, {1, 0x0F8E}, {1, 0x0892}, {2, 61}, {2, 62}}, 5, 0x8D01, false, 0x002C, 0x012C, extra_stage_8};

void camera_step()
{
    select_rom_bank(0x13);
    update_scroll_mode();
}

}  // namespace

uint16_t start_stage_1_scene() { return start_scene(stage_1_scene); }
uint16_t start_stage_2_scene() { return start_scene(stage_2_scene); }
uint16_t start_stage_3_scene() { return start_scene(stage_3_scene); }
uint16_t start_stage_3_part_2_scene() { return start_scene(stage_3_part_2_scene); }
uint16_t start_stage_4_scene() { return start_scene(stage_4_scene); }
uint16_t start_stage_5_scene() { return start_scene(stage_5_scene); }
uint16_t start_stage_6_scene() { return start_scene(stage_6_scene); }
uint16_t start_stage_7_scene() { return start_scene(stage_7_scene); }
uint16_t start_stage_8_scene() { return start_scene(stage_8_scene); }

uint16_t step_story_scene()
{
    select_rom_bank(0x13);
    run_story_scene();
    return 0;
}

uint16_t step_scene_setup()
{
    return run_scene_setup();
}

uint16_t scene_setup_with_camera()
{
    // The set-up's result is dropped and 0 returned, unlike step_scene_setup, which passes it on.
    run_scene_setup();
    camera_step();
    return 0;
}

void take_music_change_request()
{
    // The part number goes up before the music is played, so that the new part is the one chosen.
    // Clearing the request makes one request advance the music once.
    ram_byte(ram::scene_music_part) += 1;
    ram_byte(ram::music_change_request) = 0;
    play_scene_music();
}

uint16_t step_gameplay_frame()
{
    // The request is tested after the frame, so one raised during play is served in the same
    // frame. The result is kept aside and returned unchanged.
    uint16_t result = run_gameplay_frame();
    if (ram_byte(ram::music_change_request)) take_music_change_request();
    return result;
}

uint16_t step_clear_enemies()
{
    return clear_enemies_step();
}

uint16_t clear_enemies_with_camera()
{
    clear_enemies_step();
    camera_step();
    return 0;
}

uint16_t frame_without_enemies_advancing_camera()
{
    uint16_t moved_on = run_frame_without_enemies();
    // Added only in the frame with a nonzero result; adding it on every call would run the camera
    // path ahead while players are still walking in.
    if (moved_on) set_ram_word(ram::stage_entry, static_cast<uint16_t>(ram_word(ram::stage_entry) + 4));
    return moved_on;
}

uint16_t step_frame_without_enemies()
{
    return run_frame_without_enemies();
}

uint16_t reduced_frame_with_camera()
{
    uint16_t result = run_frame_without_enemies();
    camera_step();
    return result;
}

uint16_t reduced_frame_with_collisions()
{
    uint16_t result = run_frame_without_enemies();
    // Added behind the reduced frame, with the player records run last, after the collisions.
    collide_players_enemies();
    run_player_records();
    return result;
}

uint16_t reduced_frame_with_event_flag()
{
    // Set before the frame, so that code run within it finds the flag up, and written again on
    // each call.
    board_write(board_address::script_event_flag, 1);
    return run_frame_without_enemies();
}

uint16_t advance_camera_when_all_in()
{
    return frame_without_enemies_advancing_camera();
}

uint16_t object_lists_frame()
{
    walk_object_list_1();
    walk_child_objects();
    return 0;
}

void finish_game_step()
{
    ram_byte(ram::game_step) += 1;
    ram_byte(ram::step_phase) = 0;
    ram_byte(ram::step_sub_phase) = 0;
    ram_byte(ram::step_argument) = 0;
}

uint16_t clear_for_opening()
{
    clear_sprite_ram();
    clear_scene_state();
    queue_main_command(0x0000);
    ram_byte(ram::step_phase) += 1;
    return 0;
}

uint16_t wait_layer_clears()
{
    // The selector stays put while clears are pending, so this entry is run again next frame;
    // nothing here blocks.
    if (ram_byte(ram::layer_clears_pending) == 0) ram_byte(ram::step_phase) += 1;
    return 0;
}

uint16_t run_opening()
{
    // Set afresh every frame: the step ends only if the byte is cleared between here and the test
    // below. A zero left from an earlier frame is overwritten.
    ram_byte(ram::step_busy) = 1;
    camera_step();
    // camera_step selected this bank too, but choosing it again frees the sequence from whatever
    // bank the scroll update leaves behind.
    select_rom_bank(0x13);
    opening_sequence();
    // Precedes the player records, so in the last frame they already see the new game_step with
    // its step bytes at 0.
    if (ram_byte(ram::step_busy) == 0) finish_game_step();
    run_player_records();
    return 0;
}
