/*
 * Keeps the joining, playing, continuing and game-over state of the player slots, and feeds the
 * slots their inputs. run_player_records looks up a descriptor for each slot and runs the routine
 * for its status; a routine changes state by writing a new status, which takes effect on the next
 * pass. Most values lie behind addresses stored in the descriptor, while the playing bit, number
 * and name are in the descriptor itself. The two hud_record bytes serve as countdown and frame
 * counter, so a routine must leave them ready for the status that follows.
 */
#include "game/objects/player_status.h"

#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/stages/play_mode_phases.h"
#include "game/objects/game_object.h"
#include "game/objects/object_utilities.h"
#include "game/objects/player_control.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint8_t join_press_bits = 0xB0;   // start, jump, attack
constexpr uint8_t joining_vitality = 40;
constexpr uint8_t most_lives = 255;
// Binary-coded decimal, so 0x20 shows as 20 and the next value down is 0x19.
constexpr uint8_t continue_count = 0x20;
constexpr uint8_t continue_step_frames = 60;
constexpr uint8_t game_over_frames = 192;
constexpr uint16_t coin_slot_first_credit = 7;
constexpr uint8_t held_object_high_byte_none = 0;

enum PlayingState : uint8_t {
    not_in_play = 0,
    waiting_to_continue = 1,
    in_play = 2,
};

void set_playing_state(uint16_t descriptor, uint8_t state)
{
    write_player_variable(descriptor, player_descriptor::playing_state, state);
}

void set_status(uint16_t descriptor, uint8_t status)
{
    write_player_variable(descriptor, player_descriptor::status, status);
}

// With separate slots only the player's own credit word counts; otherwise the slots all draw on
// the one shared count.
bool credits_available(uint16_t coin_slot)
{
    if (ram_byte(ram::separate_coin_slots) != 0) return field_word(coin_slot, 0) != 0;
    return ram_word(ram::credits) != 0;
}

bool join_pressed(uint16_t descriptor)
{
    return (read_player_variable(descriptor, player_descriptor::join_input) & join_press_bits) != 0;
}

// Every credit in the player's own credit word buys lives_per_credit lives,
// each addition stopping at 255; the credit word is emptied.
void buy_lives_with_own_credits(uint16_t descriptor, uint16_t coin_slot)
{
    uint32_t lives = read_player_variable(descriptor, player_descriptor::lives);
    // The sum is made in 32 bits so that the limit is tested before anything can wrap. With 250
    // lives and 3 credits at 2 lives each, 256 becomes 255 and the surplus is lost with the
    // emptied credit word.
    uint32_t bought = static_cast<uint32_t>(field_word(coin_slot, 0)) * ram_byte(ram::lives_per_credit);
    write_player_variable(descriptor, player_descriptor::lives, static_cast<uint8_t>(lives + bought > most_lives ? most_lives : lives + bought));
    set_field_word(coin_slot, 0, 0);
}

// A BCD count one lower: flag clear when it passed below 0x00.
BcdSum bcd_count_down(uint8_t value)
{
    // Adding 99 in decimal subtracts 1 and leaves a carry unless the value was 0: 0x20 gives 0x19
    // with carry, 0x00 gives 0x99 without.
    return bcd_add(value, 0x99, 0);
}

// The table gives its routines two arguments; this and the next wrapper ignore them, which is why
// run_player_status_entry can pass zeros.
void run_all_out_check(uint16_t, uint16_t)
{
    players_all_out();
}

void run_continue_countdown(uint16_t, uint16_t)
{
    player_continue_countdown();
}

using StatusRoutine = void (*)(uint16_t descriptor, uint16_t coin_slot);

// The status routine table: statuses 0-5, then the continue phase's two
// routines at entries 7 and 8 (mode_phase + 6); entry 6 runs nothing.
const StatusRoutine status_routines[] = {
    player_status_idle,
    player_status_join,
    player_status_playing,
    player_status_continue_wait,
    player_status_game_over,
    player_status_join,
    nullptr,
    run_all_out_check,
    run_continue_countdown,
};
constexpr uint8_t last_player_status = player_continuing;
constexpr uint8_t status_entries = sizeof status_routines / sizeof status_routines[0];
constexpr uint8_t empty_entry_after_table = status_entries;

}  // namespace

// The descriptor field holds the variable's address, not its value. Reads and writes of a variable
// go through this extra step, so use link_byte directly only for fields kept in the descriptor.
uint16_t player_variable(uint16_t descriptor, uint16_t field)
{
    return link_word(descriptor, field);
}

uint8_t read_player_variable(uint16_t descriptor, uint16_t field, uint16_t offset)
{
    return link_byte(player_variable(descriptor, field), offset);
}

void write_player_variable(uint16_t descriptor, uint16_t field, uint8_t value, uint16_t offset)
{
    set_link_byte(player_variable(descriptor, field), offset, value);
}

// Counts bits 0 to 3 of the playing mask. 0x05 gives 2, and an empty mask gives 1, so the stored
// count is never 0.
void count_active_players()
{
    uint8_t playing = ram_byte(ram::playing);
    uint8_t count = 0;
    for (uint8_t bit = 1; bit <= 8; bit = static_cast<uint8_t>(bit << 1))
        if (playing & bit) ++count;
    ram_byte(ram::players) = count == 0 ? 1 : count;
}

// The standing count is cleared before the slots are updated and read after them, so it reflects
// this pass only. The ready mark is set only when it reaches 4 during a script event.
void update_player_slots()
{
    board_write(board_address::players_standing, 0);
    board_write(board_address::companions_following, 0);
    set_ram_word(ram::camera_push_y, 0);
    for (uint16_t n = 0; n < object_slots::player_count; ++n) {
        uint16_t record = static_cast<uint16_t>(ram::player_status_records + ram::player_status_record_size * n);
        board_write_word(board_address::current_player_record, record);
        uint16_t inputs = static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * n);
        // The input word takes its high byte from offset 0 and its low byte from offset 2 of the
        // slot's inputs.
        uint16_t input = static_cast<uint16_t>(ram_byte(inputs) << 8 | ram_byte(static_cast<uint16_t>(inputs + 2)));
        // The last argument packs the slot's bit and its number: slot 2 gives 0x0402.
        update_player_control(record, input, player_object(n), static_cast<uint16_t>((1 << n) << 8 | n));
    }
    board_write(board_address::players_ready, 0);
    if (board_read(board_address::script_event_flag) == 0 || board_read(board_address::players_standing) != 4) return;
    board_write(board_address::players_ready, 4);
    for (uint16_t n = 0; n < object_slots::player_count; ++n) {
        uint16_t player = player_object(n);
        if (field_byte(player, object::flags) == 0) continue;
        uint16_t held = field_word(player, player_field::held_thing);
        // A held address with a zero high byte means empty hands and is skipped; otherwise
        // clearing the flags byte switches the held object off.
        if ((held >> 8) != held_object_high_byte_none) set_link_byte(held, object::flags, 0);
    }
}

// The status is checked before it indexes the table, since entries past the player statuses are
// not player routines. The result is always 0.
uint16_t run_player_records()
{
    for (uint16_t n = 0; n < object_slots::player_count; ++n) {
        uint16_t descriptor = table_word(player_records, n);
        uint8_t status = read_player_variable(descriptor, player_descriptor::status);
        // The board would jump astray past the six statuses.
        if (status > last_player_status) stop_program("run_player_records met the player status", status);
        status_routines[status](descriptor, static_cast<uint16_t>(ram::coin_slots + ram::coin_slot_size * n));
    }
    return 0;
}

void player_status_idle(uint16_t descriptor, uint16_t coin_slot)
{
    set_playing_state(descriptor, not_in_play);
    if (credits_available(coin_slot)) set_status(descriptor, player_joining);
}

// Serves both joining and continuing. Without separate slots, the credit is taken only on a press,
// and a player whose shared credits have gone meanwhile falls back to idle.
void player_status_join(uint16_t descriptor, uint16_t coin_slot)
{
    set_playing_state(descriptor, not_in_play);
    if (ram_byte(ram::separate_coin_slots) != 0) {
        if (!join_pressed(descriptor)) return;
        buy_lives_with_own_credits(descriptor, coin_slot);
    } else {
        uint16_t credits = ram_word(ram::credits);
        if (credits == 0) {
            set_status(descriptor, player_idle);
            return;
        }
        if (!join_pressed(descriptor)) return;
        set_ram_word(ram::credits, static_cast<uint16_t>(credits - 1));
        uint8_t lives = read_player_variable(descriptor, player_descriptor::lives);
        write_player_variable(descriptor, player_descriptor::lives, static_cast<uint8_t>(lives + ram_byte(ram::lives_per_credit)));
    }
    ram_byte(ram::playing) |= link_byte(descriptor, player_descriptor::playing_bit);
    write_player_variable(descriptor, player_descriptor::vitality, joining_vitality);
    write_player_variable(descriptor, player_descriptor::second_vitality, joining_vitality);
    // Both bytes are cleared here because the continue count or the game-over frames may still be
    // in them.
    write_player_variable(descriptor, player_descriptor::hud_record, 0, 0);
    write_player_variable(descriptor, player_descriptor::hud_record, 0, 1);

    // The status must be tested before it is overwritten below. A continuing player skips this
    // block and so keeps his score.
    if (read_player_variable(descriptor, player_descriptor::status) == player_joining) {
        // A new game: the old score goes into the top scores first.
        uint16_t score_at = player_variable(descriptor, player_descriptor::score);
        uint16_t old_score = link_word(score_at, 0);
        set_link_word(score_at, 0, 0);
        RoutineResult place = find_ranking_place(old_score);
        if (place.flag) {
            // The entry is six bytes long: three of name, two of score and one for the player
            // number. It has to be complete before the insert hook runs, which gets the place in
            // the high byte of its argument.
            for (uint16_t i = 0; i < 3; ++i)
                ram_byte(static_cast<uint16_t>(ram::ranking_entry + i)) =
                    link_byte(descriptor, static_cast<uint16_t>(player_descriptor::name + i));
            set_ram_word(static_cast<uint16_t>(ram::ranking_entry + 3), old_score);
            ram_byte(static_cast<uint16_t>(ram::ranking_entry + 5)) = link_byte(descriptor, player_descriptor::number);
            game_hooks.insert_ranking_entry(static_cast<uint16_t>(place.value << 8));
        }
    }
    set_playing_state(descriptor, in_play);
    set_status(descriptor, player_playing);
}

// While lives remain, credits in the player's own slot are turned into lives without a press. At 0
// he leaves the playing mask and the continue count is set up, even if credits are waiting.
void player_status_playing(uint16_t descriptor, uint16_t coin_slot)
{
    set_playing_state(descriptor, in_play);
    if (read_player_variable(descriptor, player_descriptor::lives) != 0) {
        if (ram_byte(ram::separate_coin_slots) != 0 && field_word(coin_slot, 0) != 0)
            buy_lives_with_own_credits(descriptor, coin_slot);
        return;
    }
    ram_byte(ram::playing) &= static_cast<uint8_t>(~link_byte(descriptor, player_descriptor::playing_bit));
    ram_byte(ram::continue_player) = link_byte(descriptor, player_descriptor::number);
    write_player_variable(descriptor, player_descriptor::hud_record, 0, 1);
    write_player_variable(descriptor, player_descriptor::hud_record, continue_count, 0);
    ram_byte(ram::continue_digit) = continue_count;
    ram_byte(ram::continue_frames) = 0;
    set_playing_state(descriptor, waiting_to_continue);
    set_status(descriptor, player_continue_wait);
}

// A credit ends the wait at once, but he still has to press to come back. Otherwise the count
// drops once per 60 calls, and only while the HUD is active. From 20 down past 0 is 21 steps, or
// 1260 calls.
void player_status_continue_wait(uint16_t descriptor, uint16_t coin_slot)
{
    if (credits_available(coin_slot)) {
        set_playing_state(descriptor, not_in_play);
        set_status(descriptor, player_continuing);
        return;
    }
    set_playing_state(descriptor, waiting_to_continue);
    if (ram_byte(ram::hud_active) == 0) return;
    uint8_t frames = static_cast<uint8_t>(read_player_variable(descriptor, player_descriptor::hud_record, 1) + 1);
    if (frames != continue_step_frames) {
        write_player_variable(descriptor, player_descriptor::hud_record, frames, 1);
        return;
    }
    write_player_variable(descriptor, player_descriptor::hud_record, 0, 1);
    BcdSum count = bcd_count_down(read_player_variable(descriptor, player_descriptor::hud_record, 0));
    if (count.carry) {
        write_player_variable(descriptor, player_descriptor::hud_record, count.value, 0);
        return;
    }
    // The continue time ran out.
    write_player_variable(descriptor, player_descriptor::hud_record, 0, 0);
    write_player_variable(descriptor, player_descriptor::continue_byte, 0);
    set_status(descriptor, player_game_over);
}

// Byte 0 of hud_record now counts frames, starting from the 0 that the continue wait left in it. A
// credit within the first 191 calls leads to joining, which is a new game; the 192nd call clears
// both bytes and returns to idle.
void player_status_game_over(uint16_t descriptor, uint16_t coin_slot)
{
    set_playing_state(descriptor, not_in_play);
    field_byte(coin_slot, coin_slot_first_credit) = 0;
    uint8_t frames = static_cast<uint8_t>(read_player_variable(descriptor, player_descriptor::hud_record, 0) + 1);
    write_player_variable(descriptor, player_descriptor::hud_record, frames, 0);
    if (frames < game_over_frames) {
        if (credits_available(coin_slot)) set_status(descriptor, player_joining);
        return;
    }
    write_player_variable(descriptor, player_descriptor::hud_record, 0, 0);
    write_player_variable(descriptor, player_descriptor::hud_record, 0, 1);
    set_status(descriptor, player_idle);
}

// Entries 0 to 5 are refused because they need a real descriptor and coin slot, and this passes
// zeros. Entry 6 and entry 9, just past the table, do nothing; a larger number stops the program.
void run_player_status_entry(uint8_t entry)
{
    if (entry == empty_entry_after_table) return;
    if (entry <= last_player_status || entry > status_entries)
        stop_program("run_player_status_entry was given the entry", entry);
    StatusRoutine routine = status_routines[entry];
    if (routine != nullptr) routine(0, 0);
}
