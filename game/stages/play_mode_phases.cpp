/*
 * Runs the play mode's phases outside the stages: players joining, the continue countdown, and the
 * game-over screens up to the ranking or a new start. Routines pass control by writing mode_phase,
 * game_step and step_phase, which select the table entry run next. When no player is in play,
 * players_all_out opens the continue phase; the countdown then returns to play or goes on to game
 * over. Most waits are work RAM counters lowered once a call, which act when the value read is 1.
 */
#include "game/stages/play_mode_phases.h"

#include "game/core/entry_screen.h"
#include "game/core/hud.h"
#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/reset.h"
#include "game/core/sequencing.h"
#include "game/core/stage_flow.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_utilities.h"
#include "game/objects/player_status.h"
#include "game/stages/play_sequence.h"
#include "game/stages/story_scenes.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint8_t slot_in_play = 2;
constexpr uint8_t input_newly_pressed = 2;
constexpr uint8_t attack_bit = 0x10;
constexpr uint8_t start_and_jump = 0xA0;

constexpr uint16_t player_entry_frames = 1920;
constexpr uint8_t shared_credit_frames = 64;
constexpr uint16_t game_over_banner_frames = 384;

uint16_t player_descriptor_of(uint8_t player)
{
    return table_word(player_records, player);
}

uint16_t hud_record_of(uint16_t descriptor)
{
    return player_variable(descriptor, player_descriptor::hud_record);
}

bool some_player_in_play()
{
    for (uint16_t n = 0; n < 4; ++n)
        if (ram_byte(static_cast<uint16_t>(ram::player_slot_states + n)) == slot_in_play) return true;
    return false;
}

// A board work byte or port cleared as the game does: read, then 0 written.
void clear_board_byte(uint16_t address)
{
    board_read(address);
    board_write(address, 0);
}

void clear_step_bytes()
{
    // The next step counts its phases from 0, so values left by the last one would start it in the
    // middle.
    ram_byte(ram::step_phase) = 0;
    ram_byte(ram::step_sub_phase) = 0;
    ram_byte(ram::step_argument) = 0;
}

// continue_digit one lower in BCD; false when it passed below 0x00.
bool count_continue_digit_down()
{
    // Adding 0x99 in BCD takes one away: 0x10 becomes 0x09 with a carry, while 0x00 becomes 0x99
    // without one. The missing carry marks the end, and end_continue_countdown then replaces the
    // 0x99 with 0.
    BcdSum lower = bcd_add(ram_byte(ram::continue_digit), 0x99, 0);
    ram_byte(ram::continue_digit) = lower.value;
    return lower.carry != 0;
}

// The countdown ran out: every player still waiting to continue is out.
void end_continue_countdown()
{
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t descriptor = player_descriptor_of(n);
        if (read_player_variable(descriptor, player_descriptor::status) != player_continue_wait) continue;
        uint16_t hud = hud_record_of(descriptor);
        set_link_byte(hud, 0, 0);
        set_link_byte(hud, 1, 0);
        write_player_variable(descriptor, player_descriptor::continue_byte, 0);
        write_player_variable(descriptor, player_descriptor::status, player_game_over);
    }
    queue_sound_request(0x0000);
    queue_sound_request(0x7F00);
    queue_sound_request(0x9200);
    ram_byte(ram::continue_digit) = 0;
    ram_byte(ram::continue_player) = 0;
    // Phase 3 is run_game_over_steps, and game_step 0 makes it begin with game_over_fade.
    ram_byte(ram::mode_phase) = 3;
    ram_byte(ram::game_step) = 0;
}

bool some_attack_newly_pressed()
{
    for (uint16_t n = 0; n < 4; ++n) {
        uint16_t pressed = static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * n + input_newly_pressed);
        if (ram_byte(pressed) & attack_bit) return true;
    }
    return false;
}

// After an attack press: the screen's count shown in the continue player's
// panel, and every waiting player's own count follows it downwards.
void hand_continue_digit_to_panels()
{
    uint8_t digit = ram_byte(ram::continue_digit);
    // The new digit gets its full 60 frames, however far the old one had run.
    ram_byte(ram::continue_frames) = 0;
    set_link_byte(hud_record_of(player_descriptor_of(ram_byte(ram::continue_player))), 0, digit);
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t descriptor = player_descriptor_of(n);
        if (read_player_variable(descriptor, player_descriptor::status) != player_continue_wait) continue;
        uint16_t hud = hud_record_of(descriptor);
        // A panel is only ever lowered: with digit 0x07, a player at 0x09 goes to 0x07 and one at
        // 0x05 stays. Valid BCD values compare correctly as plain bytes.
        if (link_byte(hud, 0) < digit) continue;
        set_link_byte(hud, 0, digit);
        set_link_byte(hud, 1, 0);
    }
}

}  // namespace

void flush_enemy_point_events()
{
    if (ram_byte(ram::demo_running)) return;
    for (uint16_t k = 0; k < object_slots::enemy_count; ++k) {
        uint8_t& points = field_byte(static_cast<uint16_t>(object_slots::enemy_objects + object::size * k), object::points);
        // An event counts when bit 7 is set and bit 6 clear. For 0xA3, bits 4 and 5 give player 2,
        // hence command 5, and the low four bits give 3, so 0x0503 is queued.
        if ((points & 0xC0) != 0x80) continue;
        uint8_t player_command = static_cast<uint8_t>(3 + ((points >> 4) & 3));
        queue_main_command(static_cast<uint16_t>(player_command << 8 | (points & 0x0F)));
        // Clearing the byte keeps the same event from being queued again on the next call.
        points = 0;
    }
}

uint16_t check_game_over()
{
    // The status entry follows the phase: phase 1 runs entry 7 and phase 2 runs entry 8.
    run_player_status_entry(static_cast<uint8_t>(ram_byte(ram::mode_phase) + 6));
    return 0;
}

uint16_t run_continue_phase()
{
    // Set before the rest of the frame's work, so that a later step that clears it, as
    // player_continue_countdown does, has the last word.
    ram_byte(ram::sprites_frozen) = 1;
    run_player_records();
    return check_game_over();
}

void players_all_out()
{
    if (some_player_in_play()) return;
    queue_sound_request(0x0000);
    queue_sound_request(0xA100);
    if (ram_byte(ram::idle_object_active)) {
        ram_byte(ram::idle_object_active) = 0;
        // Flags of 0 free the object that the idle word points to.
        set_link_byte(ram_word(ram::idle_object), object::flags, 0);
    }
    set_ram_word(ram::idle_frames, 0);
    ram_byte(ram::sprites_frozen) = 1;
    ram_byte(ram::mode_phase) = 2;
}

void player_continue_countdown()
{
    select_rom_bank(0x20);
    // A player who is back in play ends the countdown before any digit is lowered or drawn in this
    // frame.
    if (some_player_in_play()) {
        erase_continue_digits();
        play_scene_music_on_continue();
        ram_byte(ram::mode_phase) = 1;
        ram_byte(ram::sprites_frozen) = 0;
        clear_text_layer();
        return;
    }
    draw_continue_digits();
    uint8_t& frames = ram_byte(ram::continue_frames);
    // The count is tested before it is raised, so the frames 0 to 59 make 60 calls for a digit.
    bool step_due = frames == 59;
    frames += 1;
    if (step_due) {
        bool left = count_continue_digit_down();
        frames = 0;
        if (!left) return end_continue_countdown();
    }
    if (some_attack_newly_pressed()) {
        // A press takes a digit of its own, so a press in the frame of a timed step lowers the
        // count by two.
        if (!count_continue_digit_down()) return end_continue_countdown();
        hand_continue_digit_to_panels();
    }
    // Comparing with the last digit sounded gives one tick for a change, even when the digit fell
    // twice in this frame.
    if (ram_byte(ram::continue_digit) != ram_byte(ram::continue_tick_digit)) {
        queue_sound_request(0x0501);
        ram_byte(ram::continue_tick_digit) = ram_byte(ram::continue_digit);
    }
}

uint16_t run_game_over_steps()
{
    ram_byte(ram::hud_active) = 0;
    return run_step_of_program("run_game_over_steps", 126, ram_byte(ram::game_step));
}

uint16_t game_over_fade()
{
    queue_main_command(0x0001);
    // The palette-effect slots cleared byte by byte: the first 0, then each
    // byte copied to the one after it.
    board_write(board_address::palette_slots, 0);
    // The copy must run upwards, since each byte read was written in the turn before. The 511
    // copies carry the first 0 through 512 bytes.
    for (uint16_t at = board_address::palette_slots; at < board_address::palette_slots + 511; ++at)
        board_write(static_cast<uint16_t>(at + 1), board_read(at));
    request_palette(2, 11);
    request_palette(4, 0x1E80);
    ram_byte(ram::game_step) += 1;
    return 0;
}

uint16_t show_game_over()
{
    // The banner waits until no layer clear is pending, so that it is not drawn on a layer still
    // to be cleared.
    if (ram_byte(ram::layer_clears_pending) != 0) return 0;
    select_rom_bank(0x20);
    draw_banner_picture();
    ram_byte(ram::game_step) += 1;
    set_ram_word(ram::step_timer, game_over_banner_frames);
    return 0;
}

uint16_t wait_then_enter_ranking()
{
    uint16_t left = ram_word(ram::step_timer);
    set_ram_word(ram::step_timer, static_cast<uint16_t>(left - 1));
    if (left == 1) enter_ranking_or_restart();
    return 0;
}

void enter_ranking_or_restart()
{
    clear_board_byte(board_address::line_scroll_control);
    clear_sprite_ram();
    clear_all_layers();
    for (uint16_t n = 0; n < 4; ++n) {
        uint16_t score = static_cast<uint16_t>(ram::player_status_records + ram::player_status_record_size * n + status_record::score);
        // The first player whose score finds a place settles it: phase 4 is entered and the
        // remaining scores are not looked at here. The game restarts only when none of the four
        // finds one.
        if (!find_ranking_place(board_read_word(score)).flag) continue;
        clear_scene_state();
        ram_byte(ram::mode_phase) = 4;
        ram_byte(ram::game_step) = 0;
        return;
    }
    start_game_with_joined_players();
}

void next_game_step()
{
    ram_byte(ram::game_step) += 1;
    set_ram_word(ram::entry_step_timer, 0);
    clear_step_bytes();
    // The player records are run here as well, so a caller must not run them again in the same
    // frame unless it means to.
    run_player_records();
}

uint16_t start_player_entry()
{
    clear_sprite_ram();
    queue_main_command(0x0000);
    request_palette(7, 0x0200);
    select_rom_bank(0x13);
    request_palettes_7_to_10();
    set_scroll_x(0xFFF0);
    set_scroll_y(0);
    ram_byte(ram::step_phase) += 1;
    set_ram_word(ram::entry_step_timer, player_entry_frames);
    return 0;
}

uint16_t player_entry_frame()
{
    // The entry time does not run down while layer clears are pending.
    if (ram_byte(ram::layer_clears_pending) != 0) return 0;
    uint16_t left = ram_word(ram::entry_step_timer);
    set_ram_word(ram::entry_step_timer, static_cast<uint16_t>(left - 1));
    if (left == 1) {
        // Time is up: every player presses start and jump.
        for (uint16_t n = 0; n < 4; ++n)
            ram_byte(static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * n + input_newly_pressed)) =
                start_and_jump;
        // An extra pass lets the records act on the forced presses before next_game_step leaves
        // the entry; that call runs them once more.
        run_player_records();
        next_game_step();
        return 0;
    }
    // Cleared first so that a nonzero value afterwards can only mean that the entry screen
    // reported its end during this call.
    ram_byte(ram::step_busy) = 0;
    select_rom_bank(0x2F);
    run_entry_screen();
    if (ram_byte(ram::step_busy) != 0) {
        // With separate coin slots the entry ends at once; otherwise the screen stays for another
        // 64 calls in player_entry_countdown.
        if (ram_byte(ram::separate_coin_slots)) {
            next_game_step();
            return 0;
        }
        ram_byte(ram::step_phase) += 1;
        ram_byte(ram::title_timer) = shared_credit_frames;
    }
    run_player_records();
    return 0;
}

uint16_t player_entry_countdown()
{
    select_rom_bank(0x2F);
    run_entry_screen();
    uint8_t left = ram_byte(ram::title_timer);
    ram_byte(ram::title_timer) = static_cast<uint8_t>(left - 1);
    // On the last call next_game_step runs the player records itself, so the two branches give one
    // pass a frame.
    if (left == 1)
        next_game_step();
    else
        run_player_records();
    return 0;
}
