/*
 * Carries out the steps that belong to a single stage: starts that clear the screen and set up the
 * scene, then scene scripts, cutscenes, fights and closings. Progress lives in work RAM: raising
 * step_phase hands over to the next phase, while finish_game_step ends the whole step. Most
 * scripted steps put 1 in step_busy, run a routine in its ROM bank and test the byte afterwards; 0
 * means the script has ended. Since in_bank leaves its bank selected, camera_step selects its own
 * bank before scrolling.
 */
#include "game/stages/stage_starts.h"

#include "game/stages/camera_path.h"
#include "game/stages/cutscene_steps.h"
#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/object_walkers.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/reset.h"
#include "game/core/stage_flow.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "game/objects/hit_boxes.h"
#include "game/objects/player_status.h"
#include "game/stages/scene_scripts.h"
#include "game/stages/scene_steps.h"
#include "runtime/board/board.h"
#include "runtime/board/program_tables.h"

namespace {

// Each order clears the same sprites, layers and scene state; what differs is the sequence of the
// clearing and the place of the sound request in it.
enum ClearingOrder : uint8_t {
    sprites_layers_state = 0,
    layers_sprites_state = 1,
    sprites_state_sound_layers = 2,   // stage 1: the sound request through request_sound, before the layers
};

// One value per start, compared by equality, so two extras cannot be combined like flags.
enum StartExtra : uint8_t {
    start_plain = 0,
    start_keeps_hud = 1,          // stage 3 part 2: hud_active not touched
    start_line_scroll_off = 2,    // stage 6
    start_scene_players = 3,      // stage 8: scene_players := playing
};

// Used both to find a slot's record in stage_slots and to read the word at its offset 0.
constexpr uint32_t stage_slot_size = 3;

// The value read is dropped, so the pair differs from a plain write only by the extra bus access.
void clear_board_byte(uint16_t address)
{
    board_read(address);
    board_write(address, 0);
}

uint16_t start_stage(uint8_t slot, ClearingOrder order, StartExtra extra)
{
    if (extra != start_keeps_hud) ram_byte(ram::hud_active) = 0;
    switch (order) {
    case sprites_layers_state:
        clear_sprite_ram();
        clear_all_layers();
        clear_scene_state();
        break;
    case layers_sprites_state:
        clear_all_layers();
        clear_sprite_ram();
        clear_scene_state();
        break;
    case sprites_state_sound_layers:
        clear_sprite_ram();
        clear_scene_state();
        request_sound(0x0000);
        clear_all_layers();
        break;
    }
    // Stage 1 has already made its request inside the switch; queueing here as well would ask for
    // it twice.
    if (order != sprites_state_sound_layers) queue_sound_request(0x0000);
    select_rom_bank(0x13);
    // stage_entry is filled after bank 0x13 is selected and before set_scene_of_step is called.
    set_ram_word(ram::stage_entry, record_word(table_element(stage_slots, slot, stage_slot_size), stage_slot_size, 0));
    set_scene_of_step();
    if (extra == start_line_scroll_off) clear_board_byte(board_address::line_scroll_control);
    // scene_players holds one bit per player, bit 0 for the first; the story operation that hands
    // the players their scripts reads it to decide whom to allocate.
    if (extra == start_scene_players) ram_byte(ram::scene_players) = ram_byte(ram::playing);
    ram_byte(ram::step_phase) += 1;
    return 0;
}

// Only meaningful after the script or cutscene has run: the steps set the byte to 1 beforehand, so
// a 0 here was written during that run.
bool step_still_busy()
{
    return ram_byte(ram::step_busy) != 0;
}

// The bank is selected again on each call because the script run before it may have left 0x1F or
// 0x12 in place.
void camera_step()
{
    select_rom_bank(0x13);
    update_scroll_mode();
}

// The bank stays selected after the routine returns; nothing puts the earlier one back.
void in_bank(uint8_t bank, void (*routine)())
{
    select_rom_bank(bank);
    routine();
}

void walk_list_1_and_children()
{
    walk_object_list_1();
    walk_child_objects();
}

// A closing step's end: the sounds stopped and the next step program.
void close_stage(bool clear_sprites)
{
    queue_sound_request(0x0000);
    // Stage 3 part 2, stage 5 and stage 6 pass false, so sprite RAM is not cleared here for them.
    if (clear_sprites) clear_sprite_ram();
    finish_game_step();
}

// Called once a script has brought step_busy to 0. Putting it back to 1 makes a later reader see
// the step as still running although the phase has moved on.
void next_phase_still_busy()
{
    ram_byte(ram::step_phase) += 1;
    ram_byte(ram::step_busy) = 1;
}

// Stages 2 and 5: a press (after the skip test's 240 frames) or the
// cutscene's end closes the stage.
uint16_t skippable_cutscene(void (*cutscene)(), bool clear_sprites)
{
    // Zero means no skip, so the cutscene gets its turn. On a skip the cutscene is not run in this
    // call and control falls straight through to close_stage.
    if (game_hooks.check_skip_buttons(0xF000) == 0) {
        ram_byte(ram::step_busy) = 1;
        in_bank(0x12, cutscene);
        if (step_still_busy()) return 0;
    }
    close_stage(clear_sprites);
    return 0;
}

}  // namespace

// Slot numbers do not follow stage numbers: part 2 of stage 3 has slot 4, stage 6 has slot 9, and
// no start here uses slot 2.
uint16_t start_stage_1() { return start_stage(0, sprites_state_sound_layers, start_plain); }
uint16_t start_stage_2() { return start_stage(1, sprites_layers_state, start_plain); }
uint16_t start_stage_3() { return start_stage(3, sprites_layers_state, start_plain); }
uint16_t start_stage_3_part_2() { return start_stage(4, sprites_layers_state, start_keeps_hud); }
uint16_t start_stage_4() { return start_stage(5, layers_sprites_state, start_plain); }
uint16_t start_stage_5() { return start_stage(6, sprites_layers_state, start_plain); }
uint16_t start_stage_6() { return start_stage(9, sprites_layers_state, start_line_scroll_off); }
uint16_t start_stage_7() { return start_stage(7, sprites_layers_state, start_plain); }
uint16_t start_stage_8() { return start_stage(8, sprites_layers_state, start_scene_players); }

uint16_t stage_1_closing_scene()
{
    walk_list_1_and_children();
    in_bank(0x1F, stage_event_script_16);
    // Set after the scene script: only the cutscene's end finishes the step.
    ram_byte(ram::step_busy) = 1;
    in_bank(0x12, run_stage_1_cutscene_steps);
    // The collisions, camera and player records below still run in the frame that closes the
    // stage.
    if (!step_still_busy()) close_stage(true);
    collide_players_enemies();
    camera_step();
    run_player_records();
    return 0;
}

uint16_t stage_2_scroll_setup()
{
    ram_byte(static_cast<uint16_t>(ram::scene_map + 1)) = 1;
    // The offset falls as the camera moves right: camera_x 1600 gives 64. Past 1664 it wraps as a
    // 16-bit negative, so 1700 gives 65500, which is -36.
    set_ram_word(ram::layer_b_column_offset, static_cast<uint16_t>(1664 - ram_word(ram::camera_x)));
    game_hooks.tilemap_fill_layer(0x013C);
    request_sound(0x4F00);
    return clear_enemies_step();
}

uint16_t stage_2_scene_script()
{
    ram_byte(ram::step_busy) = 1;
    in_bank(0x1F, stage_event_script_44);
    if (!step_still_busy()) next_phase_still_busy();
    run_player_records();
    return 0;
}

uint16_t stage_2_cutscene() { return skippable_cutscene(run_stage_2_cutscene_steps, true); }

uint16_t stage_3_gameplay_until_over()
{
    uint16_t result = run_gameplay_frame();
    if (ram_byte(ram::scene_over)) {
        // stage_3_fight_frame counts this down. scene_over stays set here because that count runs
        // only while it is nonzero.
        ram_byte(ram::scene_countdown) = 8;
        request_palette(6, 0x0E08);
        draw_listed_tile_picture(0x0008);
        clear_object_list_1_records();
        ram_byte(ram::step_phase) += 1;
    }
    return result;
}

uint16_t stage_3_fight_frame()
{
    uint16_t result = run_gameplay_frame();
    // The test of scene_over comes first, so the countdown does not move without it. Clearing
    // scene_over below then stops the count, and the picture is not drawn again until the flag is
    // set anew.
    if (ram_byte(ram::scene_over) && count_down(ram_byte(ram::scene_countdown))) {
        draw_listed_tile_picture(0x8000);
        ram_byte(ram::scene_over) = 0;
    }
    if (ram_byte(ram::boss_beaten)) {
        board_write(board_address::script_event_flag, 1);
        ram_byte(ram::step_phase) += 1;
    }
    run_player_records();
    return result;
}

uint16_t stage_3_clear_enemies()
{
    request_sound_in_play(0x9400);
    clear_enemy_records();
    ram_byte(ram::step_phase) += 1;
    run_player_records();
    return 0;
}

uint16_t stage_3_closing_frame()
{
    ram_byte(ram::step_busy) = 1;
    walk_list_1_and_children();
    walk_stage_event();
    // Both paths end with collisions and player records; the last frame differs in closing the
    // stage before them and in returning 1.
    if (step_still_busy()) {
        collide_players_enemies();
        run_player_records();
        return 0;
    }
    close_stage(true);
    collide_players_enemies();
    run_player_records();
    return 1;
}

uint16_t stage_3_part_2_scene_script()
{
    ram_byte(ram::step_busy) = 1;
    walk_list_1_and_children();
    in_bank(0x1F, stage_event_script_88);
    if (!step_still_busy()) close_stage(false);
    camera_step();
    run_player_records();
    return 0;
}

uint16_t stage_4_scene_script()
{
    ram_byte(ram::step_busy) = 1;
    walk_list_1_and_children();
    in_bank(0x1F, stage_event_script_12);
    collide_players_enemies();
    // The collisions have already run, but the closing frame leaves out the camera and the player
    // records.
    if (!step_still_busy()) {
        close_stage(true);
        return 0;
    }
    camera_step();
    run_player_records();
    return 0;
}

uint16_t stage_5_advance_camera()
{
    // The result is held so that the player records can run before it is returned.
    uint16_t result = frame_without_enemies_advancing_camera();
    run_player_records();
    return result;
}

uint16_t stage_5_scene_script()
{
    ram_byte(ram::step_busy) = 1;
    in_bank(0x1F, stage_event_script_36);
    if (!step_still_busy()) next_phase_still_busy();
    camera_step();
    run_player_records();
    return 0;
}

uint16_t stage_5_cutscene() { return skippable_cutscene(run_stage_5_cutscene_steps, false); }

uint16_t stage_6_cutscene()
{
    ram_byte(ram::step_busy) = 1;
    in_bank(0x12, run_stage_6_cutscene_steps);
    run_player_records();
    // The player records come before this test and so run in the last frame too; the camera step
    // is dropped there.
    if (!step_still_busy()) {
        ram_byte(ram::step_phase) += 1;
        return 0;
    }
    camera_step();
    return 0;
}

uint16_t stage_6_closing_cutscene()
{
    ram_byte(ram::step_busy) = 1;
    in_bank(0x12, run_stage_6_closing_cutscene_steps);
    if (!step_still_busy()) {
        // start_stage clears the same register for stage 6; it is cleared again before the stage
        // is closed.
        clear_board_byte(board_address::line_scroll_control);
        close_stage(false);
    }
    return 0;
}

uint16_t stage_7_cutscene()
{
    ram_byte(ram::step_busy) = 1;
    in_bank(0x12, run_stage_7_cutscene_steps);
    in_bank(0x1F, stage_event_script_52);
    walk_list_1_and_children();
    // Tested after the cutscene, the event script and the object walks, so it sees what all three
    // left in step_busy.
    if (!step_still_busy()) {
        // Filled as the game does: 0 written first, then each byte copied
        // to the next.
        board_write(board_address::bonus_state, 0);
        // Must run front to back, since each read takes the 0 just written. The 31 copies and the
        // first write together clear 32 bytes, the last at bonus_state + 31.
        for (uint16_t at = board_address::bonus_state; at < board_address::bonus_state + 31; ++at)
            board_write(static_cast<uint16_t>(at + 1), board_read(at));
        ram_byte(ram::step_phase) += 1;
    }
    camera_step();
    run_player_records();
    return 0;
}

uint16_t stage_7_closing_cutscene()
{
    ram_byte(ram::step_busy) = 1;
    in_bank(0x12, run_stage_7_closing_cutscene_steps);
    walk_list_1_and_children();
    if (!step_still_busy()) {
        // Ends the step directly, without the sound request and sprite clearing of close_stage.
        finish_game_step();
        request_palette(3, 0);
    }
    return 0;
}

uint16_t stage_8_cutscene()
{
    ram_byte(ram::step_busy) = 1;
    in_bank(0x12, run_stage_8_cutscene_steps);
    if (!step_still_busy()) ram_byte(ram::step_phase) += 1;
    return 0;
}

uint16_t stage_8_scene_setup()
{
    game_hooks.spawn_scene_objects();
    run_scene_setup();
    // step_busy is not set to 1 in this function; the test goes by what the spawning and the scene
    // setup leave there.
    if (!step_still_busy()) {
        ram_byte(ram::scene_music_part) += 1;
        play_scene_music();
        set_ram_word(ram::layer_a_column_offset, 0);
        set_ram_word(ram::layer_b_column_offset, 0);
        set_ram_word(ram::layer_a_row_offset, 0);
        set_ram_word(ram::layer_b_row_offset, 0);
        game_hooks.tilemap_fill_layer(0x0040);
        game_hooks.tilemap_fill_both_layers(0x0140);
    }
    camera_step();
    run_player_records();
    return 0;
}

uint16_t stage_8_carry_players()
{
    ram_byte(ram::step_busy) = 1;
    ram_byte(ram::boss_beaten) = 0;
    in_bank(0x1F, carry_players_script_100);
    if (!step_still_busy()) {
        ram_byte(ram::step_phase) += 1;
        // scene_over goes up together with the phase, while boss_beaten is held at 0 on each call
        // of this step.
        ram_byte(ram::scene_over) = 1;
    }
    walk_list_1_and_children();
    camera_step();
    run_player_records();
    return 0;
}

// Walks the enemies between list 1 and the children, so the shared helper for those two does not
// fit. The function itself does not touch step_phase or step_busy.
uint16_t stage_8_fight_frame()
{
    if (ram_byte(ram::music_change_request)) take_music_change_request();
    walk_object_list_1();
    walk_enemy_objects();
    walk_child_objects();
    run_player_records();
    return 0;
}

uint16_t stage_8_ride()
{
    ram_byte(ram::step_busy) = 1;
    in_bank(0x1F, carry_players_script);
    walk_list_1_and_children();
    if (!step_still_busy()) ram_byte(ram::step_phase) += 1;
    camera_step();
    run_player_records();
    return 0;
}

uint16_t stage_8_closing_cutscene()
{
    ram_byte(ram::step_busy) = 1;
    in_bank(0x12, run_stage_8_closing_cutscene_steps);
    walk_list_1_and_children();
    if (!step_still_busy()) finish_game_step();
    return 0;
}
