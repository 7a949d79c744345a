// The edition's game flow: the pages, the two frame hooks, game starts and
// leaves, the option mirror and the host's questions.
#include "edition/edition_flow.h"

#include <cstdio>

#include "edition/character_choice.h"
#include "edition/character_remap.h"
#include "edition/edition_fields.h"
#include "edition/edition_frame.h"
#include "edition/edition_inputs.h"
#include "edition/game_modes.h"
#include "edition/high_scores.h"
#include "edition/menus.h"
#include "edition/shirt.h"
#include "edition/intro.h"
#include "edition/wide.h"
#include "game/core/eeprom_access.h"
#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/reset.h"
#include "game/core/stage_flow.h"
#include "game/core/work_ram.h"
#include "game/objects/player_status.h"
#include "lan/multiplayer.h"
#include "runtime/board/board.h"
#include "runtime/board/state_serializer.h"
#include "runtime/host/font_bmp.h"
#include "runtime/host/overlay.h"
#include "runtime/host/settings.h"

// Steers the game through the edition's pages from two frame hooks, one for the attract mode and
// one for play. A start only stores its options and sets page_starting; the attract hook then
// lends the game a credit, and once the game has started the choice page opens. A leave is only a
// request: the next play frame clears the game's state and returns it to attract mode, where the
// hook finds the choice or game page still set and runs end_of_game. The edition block,
// controller_slot and slot_character are shared by these steps and by the pause, sound and drawing
// questions, and are saved together in the state section "console".
EditionBlock edition_block_at_start()
{
    EditionBlock block{};
    block.continues_override = -1;
    block.code_infinite_lives = 1;
    block.code_repeat_characters = 1;
    return block;
}

EditionBlock edition = edition_block_at_start();
uint8_t arcade_start;
int32_t controller_slot[4] = {-1, -1, -1, -1};
int32_t slot_character[4] = {0, 1, 2, 3};

namespace {

constexpr uint16_t player_descriptors = 0xE821;
constexpr uint16_t player_descriptor_size = 27;
// The play state a leave and the attract page empty: attract_part to
// step_argument.
constexpr uint16_t attract_state_last = 0x4806;
constexpr uint16_t status_record_count = 4;

// Every page change goes back to frame 0, since page_frames counts from the moment the page
// opened.
void set_page(int32_t page, int32_t cursor)
{
    edition.edition_page = page;
    edition.menu_cursor = cursor;
    edition.page_frames = 0;
}

// Called after a page change inside a frame, so that the press that caused it does not also act on
// the page that follows.
void clear_presses(int32_t* presses, int32_t per_controller[4])
{
    *presses = 0;
    for (int n = 0; n < 4; ++n) per_controller[n] = 0;
}

// Page starting: the game starts a game as soon as it sees a credit, so the
// shared credits and coin slot 1's credits read 1 for the one call.
void run_starting_page(uint16_t argument)
{
    const uint16_t shared = ram_word(ram::credits);
    const uint16_t slot_1 = ram_word(ram::coin_slots);
    set_ram_word(ram::credits, 1);
    set_ram_word(ram::coin_slots, 1);
    game_routines.run_attract_frame(argument);
    // The real credits come back whether or not the game spent the lent one, so a start here costs
    // nothing.
    set_ram_word(ram::credits, shared);
    set_ram_word(ram::coin_slots, slot_1);
    // A mode still at 1 means the game has not started. The page then stays page_starting and the
    // next attract frame tries again.
    if (ram_byte(ram::game_mode) != 1) {
        reset_menu_backdrop();
        open_character_choice();
    }
}

// The end of a game that the game itself noticed (it is back in its
// attract mode while the edition still shows the choice or the game).
void end_of_game()
{
    // These are copied first because reset_joins clears the lives and continues overrides, which a
    // restart with kept characters needs again below.
    const uint8_t keep = edition.keep_characters;
    const int32_t mode = edition.edition_mode;
    const int32_t lives = edition.lives_override;
    const int32_t continues = edition.continues_override;
    reset_joins();
    if (!keep) {
        edition.code_game = 0;
        edition.edition_mode = mode_none;
    }
    reset_menu_backdrop();
    set_page(page_menu, 0);
    if (is_multiplayer_game()) multiplayer_end_game();
    if (multiplayer_take_game_ended()) {
        // A finished network game returns to its own page, ahead of the choice between attract and
        // mode page.
        set_page(page_lan, 0);
    } else if (!keep) {
        // An intro mode that ran to its end without interruption goes on to the attract page; the
        // other modes return to their menu page with the cursor on the mode just played, mode 1 on
        // row 0.
        if (mode == mode_intro && intro_not_interrupted())
            start_attract();
        else if (mode >= mode_free_play && mode <= mode_crundle_life)
            set_page(page_vexton_mode, mode - 1);
    }
    edition.page_frames = 0;
    if (keep) {
        // This sets page_starting, so the attract frame that called end_of_game goes on to start
        // the new game at once.
        start_edition_game(edition.starting_player, edition.start_step, lives, continues);
        edition.keep_characters = 1;
    }
}

// A press on the attract page: the attract's RAM state is emptied and the
// menu opens.
void leave_attract_page()
{
    clear_all_objects();
    clear_sprite_ram();
    clear_all_layers();
    board_write(board_address::line_scroll_control, 0);
    queue_sound_request(0);
    clear_ram(ram::attract_part, attract_state_last);
    reset_menu_backdrop();
    set_page(page_menu, 0);
}

}  // namespace

// Descriptors lie 27 bytes apart, so slot 2 is at 0xE857. The slot is not checked here; callers
// pass 0-3.
uint16_t player_descriptor_address(int32_t slot)
{
    return static_cast<uint16_t>(player_descriptors + player_descriptor_size * slot);
}

// One attract-mode frame. The tests run in order and several may apply in one frame: an ended
// game, a pending network start, the presentation, the attract page, then the menus. A branch that
// changes the page falls through to the next test.
void edition_run_attract_frame(uint16_t argument)
{
    int32_t presses = edition.pending_presses;
    int32_t per_controller[4];
    for (int n = 0; n < 4; ++n) per_controller[n] = edition.controller_presses[n];
    // The presses are taken over and zeroed at once, so each one counts for a single frame even
    // when a branch returns early.
    edition.pending_presses = 0;
    for (int n = 0; n < 4; ++n) edition.controller_presses[n] = 0;
    edition.started = 1;
    update_character_colours();

    if (arcade_start) {
        game_routines.run_attract_frame(argument);
        return;
    }
    // The game runs this hook only in its attract mode, so a choice or game page here means that
    // the game is over.
    if (edition.edition_page == page_choice || edition.edition_page == page_game) {
        end_of_game();
        clear_presses(&presses, per_controller);
    }
    if (edition.lan_start_pending) {
        edition.lan_start_pending = 0;
        start_arcade_game(0);
        clear_presses(&presses, per_controller);
    }
    if (edition.edition_page == page_presentation) {
        if (run_edition_intro(presses)) return;
        set_page(page_menu, 0);
        const bool cut_short = intro_skipped();
        clear_presses(&presses, per_controller);
        // An intro watched to its end leads on to the attract page; one cut short stays on the
        // menu just set. A waiting network start keeps the attract page from opening.
        if (!cut_short && !edition.lan_start_pending) start_attract();
    }
    if (edition.edition_page == page_attract) {
        if (presses == 0) {
            edition.page_frames += 1;
            game_routines.run_attract_frame(argument);
            return;
        }
        leave_attract_page();
        clear_presses(&presses, per_controller);
    }
    run_menus(presses, per_controller);
    // Tested after the menus have run, so a game chosen in this frame is started in the same
    // frame.
    if (edition.edition_page == page_starting)
        run_starting_page(argument);
    else
        run_menu_backdrop();
}

// Empties the same play state as leave_attract_page, so the attract begins from cleared variables
// instead of what a game or an earlier attract left.
void start_attract()
{
    clear_all_objects();
    clear_sprite_ram();
    queue_sound_request(0);
    clear_ram(ram::attract_part, attract_state_last);
    set_page(page_attract, 0);
}

void edition_run_play_frame(uint16_t argument)
{
    if (edition.leave_requested) {
        // The request is taken back before the work, and the game's own routine is not run in this
        // frame.
        edition.leave_requested = 0;
        leave_game_now();
        return;
    }
    if (edition.edition_page == page_choice) {
        int32_t presses[4];
        for (int n = 0; n < 4; ++n) presses[n] = edition.controller_presses[n];
        edition.pending_presses = 0;
        for (int n = 0; n < 4; ++n) edition.controller_presses[n] = 0;
        run_character_choice(presses);
        // A leave asked for on the choice page ends the frame here; the next play frame carries it
        // out at the top.
        if (edition.leave_requested) return;
    }
    apply_code_cheats();
    // When the mode code reports the frame as handled, neither the colours nor the game's routine
    // runs.
    if (modes_frame()) return;
    update_character_colours();
    wide_update_object_sides();
    game_routines.run_play_frame(argument);
    // The page is looked at again, because run_character_choice may have moved on from it; the
    // opening figures are held only while choosing continues.
    if (edition.edition_page == page_choice) hold_opening_figures();
}

// Puts the game back into attract mode by hand: lives, screen, sound, play state and credits are
// all emptied. The edition's page is left alone on purpose of the next attract frame, which needs
// it to see that a game ended.
void leave_game_now()
{
    for (int32_t slot = 0; slot < 4; ++slot)
        write_player_variable(player_descriptor_address(slot), player_descriptor::lives, 0);
    board_write(board_address::line_scroll_control, 0);
    clear_sprite_ram();
    clear_all_layers();
    queue_sound_request(0);
    clear_game_state();
    // The attract starts a game as soon as it sees a credit, so any left over would begin a new
    // game by themselves.
    set_ram_word(ram::credits, 0);
    for (uint16_t n = 0; n < 4; ++n)
        set_ram_word(static_cast<uint16_t>(ram::coin_slots + ram::coin_slot_size * n), 0);
    ram_byte(ram::playing) = 0;
    ram_byte(ram::ranking_entry) = 0;
    clear_ram(ram::attract_part, attract_state_last);
    for (uint16_t n = 0; n < status_record_count; ++n)
        field_byte(static_cast<uint16_t>(ram::player_status_records + ram::player_status_record_size * n),
                   status_record::status) = 0;
    ram_byte(ram::game_mode) = 1;
}

uint8_t edition_check_skip_buttons(uint16_t argument)
{
    // Stored one higher than the current frame, so that 0 can mean that no check has been made.
    skip_check_frame = board.board_frame + 1;
    const uint8_t pressed = game_routines.check_skip_buttons(argument);
    // A skip press counts for the opening only in the first step of a normal local game; intro
    // mode and multiplayer games keep the game's own handling.
    if (pressed && edition.edition_page == page_game && ram_byte(ram::game_mode) == 2 &&
        ram_byte(ram::mode_phase) == 1 && ram_byte(ram::game_step) == 1 && edition.edition_mode != mode_intro &&
        !is_multiplayer_game())
        opening_skip_step = 1;
    return pressed;
}

// The hooks can still reach the game's own routines through game_routines, so installing them
// replaces the entry points and not the routines.
void install_edition_hooks()
{
    game_hooks.run_attract_frame = edition_run_attract_frame;
    game_hooks.run_play_frame = edition_run_play_frame;
    game_hooks.check_skip_buttons = edition_check_skip_buttons;
    game_hooks.count_active_players = edition_count_active_players;
    game_hooks.step_object_animation = edition_step_object_animation;
    game_hooks.update_player_slots = edition_update_player_slots;
    game_hooks.update_player_companions = edition_update_player_companions;
    game_hooks.request_player_palette = edition_player_palette_effect;
    game_hooks.insert_ranking_entry = edition_insert_ranking_entry;
    game_hooks.draw_name_entry_picture = edition_draw_name_entry_picture;
    game_hooks.draw_gauge_picture = edition_draw_gauge_picture;
    install_wide_hooks();
}

bool init_edition(const char* folder)
{
    for (int n = 0; n < 4; ++n) controller_slot[n] = -1;
    reset_slot_characters();
    mirror_options_to_eeprom();
    const EditionBlock start = edition_block_at_start();
    // Only the defaults that are not zero are copied, field by field, so anything set in the block
    // before this call survives.
    edition.continues_override = start.continues_override;
    edition.code_infinite_lives = start.code_infinite_lives;
    edition.code_repeat_characters = start.code_repeat_characters;
    apply_tobbo_shirt();
    install_edition_hooks();
    // The return value is that of the font load alone; everything above it has been done by then.
    return load_font_bmp(folder);
}

void start_as_arcade()
{
    arcade_start = 1;
    edition.started = 1;
    // The play hook has no arcade test of its own. With the page at page_menu it neither runs the
    // character choice nor holds the figures.
    edition.edition_page = page_menu;
}

bool is_arcade_start()
{
    return arcade_start != 0;
}

bool can_pause()
{
    const int32_t page = edition.edition_page;
    // The choice page can be paused whatever step the game is in; only the game page asks
    // in_unpausable_step. A leave already requested rules out pausing on both.
    return (page == page_choice || page == page_game) && ram_byte(ram::game_mode) == 2 && !edition.leave_requested &&
           !(page == page_game && in_unpausable_step());
}

bool quit_requested()
{
    return edition.exit_requested != 0;
}

bool fast_forward_now()
{
    const bool in_game = edition.edition_page == page_game && ram_byte(ram::game_mode) == 2;
    // A pending stage jump runs fast only on the game page during play, so the choice page before
    // it keeps normal speed.
    return (in_game && edition.stage_jump_pending) || mode_fast_forward() || opening_skip_active();
}

int32_t frame_volume()
{
    const bool in_game = edition.edition_page == page_game && ram_byte(ram::game_mode) == 2;
    // Silent for the same stage jump and mode fast-forward as fast_forward_now, but for the
    // opening skip only while the screen is blanked.
    if ((in_game && edition.stage_jump_pending) || mode_fast_forward() || opening_skip_blanking()) return 0;
    return settings.volume;
}

void request_leave_game()
{
    // Only the request is set, and keep_characters stays as it was, so a restart asked for earlier
    // still holds. leave_game_to_menu clears it.
    edition.leave_requested = 1;
}

void leave_game_to_menu()
{
    edition.leave_requested = 1;
    edition.keep_characters = 0;
}

// RESTART: each controller that is in this game (its slot plays, or its
// join waits for the slot to play) or whose lock on this game's choice page
// still counts comes back on the character its slot shows. A lock counts on
// its own until its slot has played (the input path ends it then): the
// page may still be running its frames after the last lock, and the game
// may not take the slot in at all (a join's one coin is not a credit at
// every coinage), yet the player chose; a player who has played and left
// is out. On a page that a RESTART opened, before its first live frame
// has locked the kept characters again, the kept set is still in `choice`
// and stays as it is.
void restart_keeping_characters()
{
    const bool kept_set_waiting = edition.edition_page == page_choice && edition.keep_characters;
    if (!kept_set_waiting) {
        for (int n = 0; n < 4; ++n) {
            const int32_t slot = controller_slot[n];
            const bool kept = slot >= 0 && slot < 4 &&
                              (edition.locked[n] || slot_is_playing(slot) || joins_until_playing(slot));
            // The set must be taken now, while controller_slot and slot_character still describe
            // the running game; end_of_game resets both before the new game starts.
            edition.choice[n] = kept ? slot_character[slot] : -1;
        }
    }
    edition.leave_requested = 1;
    edition.keep_characters = 1;
}

WideFlow wide_flow()
{
    return {edition.edition_page, edition.started != 0, arcade_start != 0};
}

void reset_edition_to_menu()
{
    edition = edition_block_at_start();
    edition.edition_page = page_menu;
    // Makes the next attract frame start an arcade game for controller 0 without passing through
    // the menus.
    edition.lan_start_pending = 1;
    for (int n = 0; n < 4; ++n) {
        controller_slot[n] = -1;
        slot_skip_presses[n] = 0;
        previous_inputs[n] = 0;
        seen_slots[n] = 0;
    }
    clear_joins();
    skip_check_frame = 0;
    opening_skip_step = 0;
    skip_blank_frames = 0;
    // Must be 0 for the pending start to work, because under arcade_start the attract hook returns
    // before it looks at lan_start_pending.
    arcade_start = 0;
    reset_slot_characters();
    clear_last_lock_frame();
    reset_wide();
    boss_rush_from_env();
    reset_menu_backdrop();
    mirror_options_to_eeprom();
    suspend_high_scores(true);
    apply_tobbo_shirt();
}

// The option mirror and the game's settings bytes, then the game takes them.
static void mirror_and_apply()
{
    mirror_options_to_eeprom();
    ram_byte(ram::settings_difficulty) = static_cast<uint8_t>(settings.difficulty);
    // The game's byte and the EEPROM both hold the lives less one, so a setting of 3 is stored as
    // 2.
    ram_byte(ram::settings_lives) = static_cast<uint8_t>(settings.lives - 1);
    ram_byte(ram::settings_demo_sound) = settings.demo_sound ? 1 : 0;
    ram_byte(ram::settings_flip) = settings.screen ? 1 : 0;
    apply_settings_record();
}

void start_arcade_game(int32_t controller)
{
    edition.code_game = 0;
    edition.edition_mode = mode_none;
    mirror_and_apply();
    // Has to come before the overrides are set, since reset_joins puts lives_override to 0 and
    // continues_override to -1.
    reset_joins();
    ram_byte(ram::lives_per_credit) = static_cast<uint8_t>(settings.lives);
    edition.lives_override = 0;
    edition.continues_override = settings.continues;
    edition.start_step = 2;
    edition.stage_jump_pending = 0;
    edition.starting_player = controller;
    set_page(page_starting, 0);
    boss_rush_from_env();
}

void start_edition_game(int32_t controller, int32_t step, int32_t lives, int32_t continues)
{
    mirror_and_apply();
    reset_joins();
    edition.lives_override = lives;
    edition.continues_override = continues;
    // A lives value of 0 means no override, and the count from the settings is used.
    ram_byte(ram::lives_per_credit) = static_cast<uint8_t>(lives != 0 ? lives : settings.lives);
    // Step 2 is where a normal game begins. Any other step leaves a jump pending, which
    // fast_forward_now and frame_volume use to pass the time quickly and in silence.
    edition.stage_jump_pending = step != 2 ? 1 : 0;
    edition.start_step = step;
    edition.starting_player = controller;
    set_page(page_starting, 0);
    boss_rush_from_env();
}

// Unties every controller from its slot and drops the overrides, so a start function must store
// its own values after this call.
void reset_joins()
{
    for (int n = 0; n < 4; ++n) {
        slot_skip_presses[n] = 0;
        controller_slot[n] = -1;
        edition.join_pick[n] = 0;
        edition.continues_used[n] = 0;
        join_slots[n].frames = 0;
    }
    reset_slot_characters();
    ram_byte(ram::lives_per_credit) = static_cast<uint8_t>(settings.lives);
    edition.lives_override = 0;
    edition.continues_override = -1;
}

bool has_continue_left(int32_t controller)
{
    if (controller < 0 || controller > 3) return false;
    // With 2 allowed, a controller that has used 0, 1 or 2 passes and one that has used 3 does
    // not; -1 never runs out. A controller outside 0-3 has been refused above.
    return edition.continues_override == -1 || edition.continues_override >= edition.continues_used[controller];
}

void count_continue_used(int32_t controller)
{
    if (controller >= 0 && controller <= 3) edition.continues_used[controller] += 1;
}

void mirror_options_to_eeprom()
{
    board.eeprom[0x6C] = static_cast<uint8_t>(settings.difficulty);
    board.eeprom[0x6D] = static_cast<uint8_t>(settings.lives - 1);
    board.eeprom[0x6E] = settings.demo_sound ? 1 : 0;
    board.eeprom[0x6F] = settings.screen ? 1 : 0;
    // The sum covers bytes 0 to 0x7D and is stored high byte first, so 0x1234 gives 0x12 and 0x34.
    // It must follow the option bytes above, or the record would not match its checksum.
    uint16_t sum = 0;
    for (int i = 0; i < 0x7E; ++i) sum = static_cast<uint16_t>(sum + board.eeprom[i]);
    board.eeprom[0x7E] = static_cast<uint8_t>(sum >> 8);
    board.eeprom[0x7F] = static_cast<uint8_t>(sum);
}

void apply_game_options()
{
    mirror_and_apply();
}

bool slot_is_playing(int32_t slot)
{
    if (slot < 0 || slot > 3) return false;
    // Each slot's bit in the playing byte comes from its descriptor in ROM, not from shifting by
    // the slot number.
    const uint8_t bit = rom_byte_at(static_cast<uint16_t>(player_descriptor_address(slot) + player_descriptor::playing_bit));
    return (bit & ram_byte(ram::playing)) != 0;
}

bool in_unpausable_step()
{
    if (ram_byte(ram::game_mode) != 2 || ram_byte(ram::mode_phase) != 1) return false;
    // The story scenes between stages: game_steps 1, 5, 10, 14 and 16.
    constexpr uint32_t story_steps = 1u << 1 | 1u << 5 | 1u << 10 | 1u << 14 | 1u << 16;
    const uint8_t step = ram_byte(ram::game_step);
    // The limit of 16 keeps the shift inside the 32-bit mask; later steps count as ordinary play.
    if (step <= 16 && (story_steps >> step & 1)) return true;
    // Pausing also stays off shortly after the game last checked its skip buttons. A check at
    // frame 100 stores 101, so frames up to 130 are covered.
    return skip_check_frame != 0 && board.board_frame < skip_check_frame + 30;
}

bool in_stage1_opening()
{
    return edition.edition_page == page_game && ram_byte(ram::game_mode) == 2 && ram_byte(ram::mode_phase) == 1 &&
           ram_byte(ram::game_step) == 1 && edition.edition_mode != mode_intro && !is_multiplayer_game();
}

void draw_edition_overlay(HostFrame* frame)
{
    if (arcade_start) {
        wide_fill_plain_sides(frame);
        wide_close_hud_frame(frame);
        return;
    }
    // Until the first attract frame has run there is no page to show, so the whole width is
    // filled, starting left of the normal picture at -frame->left.
    if (!edition.started) {
        overlay_fill_rect(frame, -frame->left, 0, host_frame_width(*frame), host_frame_rows, 0);
        return;
    }
    if (edition.edition_page == page_presentation) {
        draw_intro_overlay(frame);
        return;
    }
    wide_fill_plain_sides(frame);
    wide_close_hud_frame(frame);
    draw_menus(frame);
    draw_character_choice(frame);
    draw_joins(frame);
    // Drawing order matters: the blanking covers the menus, choice and joins drawn before it,
    // while the titles and the waiting text below stay visible.
    if (opening_skip_blanking()) overlay_fill_rect(frame, -frame->left, 0, host_frame_width(*frame), host_frame_rows, 0);
    draw_code_stage_title(frame);
    draw_boss_rush_title(frame);
    if (is_multiplayer_game()) {
        if (const char* name = multiplayer_waited_name()) {
            char text[64];
            std::snprintf(text, sizeof text, "WAITING FOR %s", name);
            overlay_draw_centred_text(frame, 112, 1, 0xFFD840, text);
        }
    }
}

// The calls fix the layout of the section, and the block is stored as raw bytes, so a change to
// its size or to this order changes the state format.
void write_console_state_section(StateSerializer* serializer)
{
    state_section(serializer, "console");
    state_field(serializer, &edition, sizeof edition);
    state_field(serializer, controller_slot, sizeof controller_slot);
    state_field(serializer, slot_character, sizeof slot_character);
    write_menu_state(serializer);
    write_intro_state(serializer);
    if (!state_is_reading(serializer) || serializer->failed) return;
    // Loaded values are checked because later code uses them as array indexes, such as
    // slot_character in the colour tables and controller_slot in the slot tests. One value out of
    // range refuses the state. Writing, or a read that has already failed, skips the check.
    bool sound = edition.edition_page >= 0 && edition.edition_page < edition_page_limit &&
                 edition.edition_mode >= 0 && edition.edition_mode < edition_mode_limit &&
                 edition.code_stage >= 0 && edition.code_stage < travix_stage_count;
    for (int n = 0; n < 4; ++n) {
        sound = sound && edition.choice[n] >= -1 && edition.choice[n] <= 3;
        sound = sound && edition.join_pick[n] >= 0 && edition.join_pick[n] <= 4;
        sound = sound && controller_slot[n] >= -1 && controller_slot[n] <= 3;
        sound = sound && slot_character[n] >= 0 && slot_character[n] <= 3;
    }
    sound = sound && edition.last_player >= 0 && edition.last_player <= 3 && edition.starting_player >= 0 &&
            edition.starting_player <= 3;
    if (!sound) state_refuse(serializer);
}

// Reading and writing take this same path, so the sections must keep their order. The high scores
// are merged only on a load, after the last section has been read.
void write_console_state_sections(StateSerializer* serializer)
{
    write_console_state_section(serializer);
    write_joins_state_section(serializer);
    write_characters_state_section(serializer);
    write_wide_state_section(serializer);
    write_modes_state_section(serializer);
    if (state_is_reading(serializer)) merge_high_scores_after_load();
}

// Fills the host's structure from the live variables as they stand at the call; it is a copy, so
// later changes need a new call.
void edition_fields(EditionFields* fields)
{
    *fields = EditionFields{};
    fields->page = edition.edition_page;
    for (int n = 0; n < 4; ++n) {
        fields->controller_slot[n] = controller_slot[n];
        fields->slot_character[n] = slot_character[n];
        fields->choice[n] = edition.choice[n];
        fields->locked[n] = edition.locked[n];
        fields->join_pick[n] = edition.join_pick[n];
        fields->continues_used[n] = edition.continues_used[n];
    }
    fields->continues_allowed = edition.continues_override;
    fields->mode = edition.edition_mode;
    fields->code_game = edition.code_game;
    fields->code_stage = edition.code_stage;
    fields->stage_jump_pending = edition.stage_jump_pending;
    fields->code_infinite_lives = edition.code_infinite_lives;
    fields->code_infinite_health = edition.code_infinite_health;
    fields->code_repeat_characters = edition.code_repeat_characters;
}
