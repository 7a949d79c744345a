/*
 * Decides on each call what a player slot does: it is counted as standing when nobody plays there
 * or entry must wait, set up when its status record is not yet marked as entered, or else given
 * its inputs and sent to the routine of its current move. Entry looks for a free strip at the left
 * and otherwise drops the player in from above. The remaining routines are shared transitions that
 * change the move, land the player, let him fall or end an attack. They choose by comparing z with
 * the ground, and a landing settles the height before the new move is set.
 */
#include "game/objects/player_control.h"

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/object_utilities.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_hits.h"
#include "game/objects/player_movement.h"
#include "game/objects/player_moves.h"
#include "game/objects/player_reactions.h"
#include "game/objects/team_moves.h"
#include "runtime/board/loop_guard.h"

namespace {

constexpr uint8_t full_vitality = 40;
constexpr uint8_t entering_flags = 0xC4;
constexpr uint8_t entry_hit_kind = 19;
constexpr uint8_t body_box_height = 24;
constexpr uint8_t body_box_z = 24;
constexpr uint8_t re_enter_in_place = 0x02;
constexpr uint8_t press_gap_limit = 14;
constexpr uint16_t cleared_first = 0x1C;       // the bytes a set-up clears: +0x1C..+0x58
constexpr uint16_t cleared_last = 0x58;
constexpr uint16_t enter_sound = 0x1601;
constexpr uint16_t standing_carry_table = 0x7E55;

// From the left.
constexpr int16_t strip_first_x = 64;
constexpr uint16_t strip_cells = 8;
constexpr uint16_t strip_cell_width = 8;
// The y places are tried in this order, first from 184 down to 160 and then up to 248; the first
// free one is taken, so the order is a preference.
constexpr uint16_t entry_tries_y[] = {184, 176, 168, 160, 184, 192, 200, 208, 216, 224, 232, 240, 248};
constexpr uint8_t enter_left_move = 38;
constexpr uint8_t enter_left_animation = 0xBA;

// Dropping in.
constexpr uint8_t drop_in_scene_a = 4;
constexpr uint8_t drop_in_scene_b = 11;
constexpr uint16_t drop_in_first_x = 208;
constexpr uint16_t drop_in_y = 192;
constexpr uint16_t drop_in_z = 208;
constexpr uint16_t drop_in_step = 16;
// Counts the entry x itself: from 208 the places 208, 192 and so on down to 96 are tried before
// the search turns right.
constexpr uint16_t drop_in_left_tries = 8;
constexpr uint32_t drop_in_right_moves = 32;   // 512 pixels: the floor map's width
constexpr uint8_t drop_in_move = 39;
constexpr uint8_t drop_in_animation = 0xBB;

void count_standing()
{
    board_write(board_address::players_standing, static_cast<uint8_t>(board_read(board_address::players_standing) + 1));
}

uint16_t character_offset(uint16_t player)
{
    return static_cast<uint16_t>(32 * field_byte(player, object::kind));
}

// Only a cell value with 0xFF in its high byte is refused. This is looser than
// entry_floor_blocked, which rejects every cell with bit 7 set.
bool drop_in_cell_refused(uint16_t player)
{
    return vec_floor_cell_ahead(player).value > 0xFEFF;
}

void drop_player_in(uint16_t player)
{
    // Each kind has its own column, 32 pixels apart: kind 0 starts at 208, kind 1 at 240. The x is
    // also kept in RAM because the search to the right begins from it again, after the left tries
    // have moved the player.
    uint16_t entry_x = static_cast<uint16_t>(drop_in_first_x + character_offset(player));
    board_write_word(board_address::player_entry_x, entry_x);
    set_field_word(player, object::x, entry_x);
    set_field_word(player, object::y, drop_in_y);
    set_field_word(player, object::z, drop_in_z);
    uint16_t refusals = 0;
    while (drop_in_cell_refused(player)) {
        if (++refusals == drop_in_left_tries) {
            // Then to the right of the entry x until a cell takes him.
            uint16_t x = board_read_word(board_address::player_entry_x);
            LoopGuard guard = loop_guard("update_player_control", drop_in_right_moves);
            do {
                guard_pass(guard);
                x = static_cast<uint16_t>(x + drop_in_step);
                set_field_word(player, object::x, x);
            } while (drop_in_cell_refused(player));
            break;
        }
        set_field_word(player, object::x, static_cast<uint16_t>(field_word(player, object::x) - drop_in_step));
    }
    // The high byte 0xFC is -4, so the player starts already falling from z 208. He faces left.
    set_field_word(player, object::z_speed, 0xFC00);
    field_byte(player, object::facing) = 0x40;
    field_byte(player, player_field::move) = drop_in_move;
    field_byte(player, object::animation) = drop_in_animation;
}

// Clears the player's working fields and brings him in, either fresh with full vitality or in
// place with what the status record holds. It runs no move; the first one runs on the next call.
void set_up_player(uint16_t status_record, uint16_t player, uint8_t number)
{
    field_byte(player, object::animation) = 0x80;
    // Saved around the clear because the re-entry bit is tested twice afterwards and decides the
    // whole way in.
    uint8_t player_flags = field_byte(player, player_field::player_flags);
    for (uint16_t offset = cleared_first; offset <= cleared_last; ++offset) field_byte(player, offset) = 0;
    field_byte(player, player_field::player_flags) = player_flags;
    if (!(player_flags & re_enter_in_place)) {
        field_byte(player, object::facing) = 0;
        field_byte(player, object::vitality) = full_vitality;
        field_byte(status_record, 2) = full_vitality;
    }
    // The number goes into bits 4 and 5, so 2 gives 0x20. It has to stay within 0-3 to fit the
    // 0x30 mask that set_player_state_class applies.
    field_byte(player, object::shadow) |= static_cast<uint8_t>(number * 16);
    field_byte(companion_of(player), object::shadow) |= static_cast<uint8_t>(number * 16);
    // Both ways read vitality back from the status record: a fresh entry has just put 40 there, a
    // re-entry in place keeps the value it finds.
    field_byte(player, object::vitality) = field_byte(status_record, 2);
    // Marks the slot as entered. update_player_control tests this byte, and while it is 0 it would
    // set the player up again on every call.
    field_byte(status_record, 3) = 1;
    if (player_flags & re_enter_in_place) {
        start_overhead_companion(player);
    } else {
        enter_player(player);
        vec_request_sound(enter_sound);
        field_byte(player, object::flags) = entering_flags;
    }
    // The bit serves for one entry only; unless it is set again, the next set-up is a fresh one.
    field_byte(player, player_field::player_flags) &= static_cast<uint8_t>(~re_enter_in_place);
    // This must come before the hit kind below, since it resets damage and hit kind to 0. It does
    // not set the box height and box z, which is why they follow.
    set_body_hit_box(player);
    field_byte(player, object::box_height) = body_box_height;
    field_byte(player, object::box_z) = body_box_z;
    field_byte(player, player_field::stand_count) += 1;
    field_byte(player, object::damage) = 0;
    field_byte(player, object::hit_kind) = entry_hit_kind;
}

// A script event: no inputs, no entry invulnerability, the companion freed
// and a team pair released.
void hold_for_script_event(uint16_t player)
{
    // Ends the entry invulnerability early; without a running timer the flags are left alone.
    if (field_byte(player, player_field::blink_timer) != 0) {
        field_byte(player, player_field::blink_timer) = 0;
        field_byte(player, object::flags) = object_flag::active;
    }
    uint16_t companion = companion_of(player);
    field_byte(companion, object::flags) = 0;
    field_byte(companion, object::animation_flags) |= 0x01;
    field_byte(player, player_field::input_now) = 0;
    field_byte(player, player_field::input_pressed) = 0;
    if (field_byte(player, player_field::link_state) & 0x80) {
        // The partner is read before the release, so his stand_count can still be cleared whatever
        // the release does to the link.
        uint16_t partner = field_word(player, player_field::partner);
        release_pair(player, partner);
        field_byte(player, player_field::stand_count) = 0;
        set_link_byte(partner, player_field::stand_count, 0);
    }
}

// The move table: 64 moves, 50 routines.
const PlayerMove move_table[64] = {
    player_move_stand,            // 0
    copy_vitality_to_status,      // 1: held still by another routine
    player_move_jump_rise,        // 2
    player_move_air,              // 3
    player_move_throw,            // 4
    player_move_throw,            // 5
    player_attack_standing,       // 6
    player_move_attack_sound,     // 7
    player_move_throw_item,       // 8
    player_attack_moving,         // 9
    player_attack_moving,         // 10
    player_attack_standing,       // 11
    player_attack_standing,       // 12
    player_move_jump_attack,      // 13
    player_recover_countdown,     // 14
    player_move_thrown_up,        // 15
    player_move_wait_animation,   // 16
    player_move_knocked_down,     // 17
    player_move_wait_animation,   // 18
    player_move_wait_animation,   // 19
    player_move_knockback,        // 20
    player_move_down_end,         // 21
    player_move_recover_end,      // 22
    player_recover_countdown,     // 23
    player_move_flying,           // 24
    player_move_flying,           // 25
    player_move_fall_hurt,        // 26
    player_move_fall_hurt,        // 27
    player_move_held,             // 28
    player_move_wait_animation,   // 29
    player_move_wait_animation,   // 30
    player_move_lose_life,        // 31
    player_move_last_life_1,      // 32
    player_move_last_life_2,      // 33
    player_move_last_life_3,      // 34
    player_move_wait_animation,   // 35
    player_move_wait_animation,   // 36
    copy_vitality_to_status,      // 37
    player_move_enter_left,       // 38
    player_move_drop_entry,       // 39
    player_recover_countdown,     // 40
    player_grab_probe,            // 41
    player_move_special_pose,     // 42
    player_move_item_throw_end,   // 43
    player_move_hold_object,      // 44
    player_move_lift_together,    // 45
    copy_vitality_to_status,      // 46
    player_lift_end,              // 47
    team_move_start,              // 48
    team_move_begin,              // 49
    team_move_stand,              // 50
    team_move_jump,               // 51
    team_move_fall,               // 52
    apply_player_gravity,         // 53
    apply_player_gravity,         // 54
    player_move_launched,         // 55
    player_move_partner_attack,   // 56
    copy_vitality_to_status,      // 57: a team follower
    player_move_held_hit,         // 58
    player_move_escaped,          // 59
    player_move_landed_wait,      // 60
    player_move_settle,           // 61
    player_move_wait_landing,     // 62
    copy_vitality_to_status,      // 63
};

}  // namespace

PlayerMove player_move_routine(uint8_t move)
{
    // The mask keeps the index within the 64 entries, so bits 6 and 7 do not pick a routine: 0x85
    // gives the routine of move 5.
    return move_table[move & 0x3F];
}

// The high byte of the last argument is the slot's bit in the playing mask and the low byte its
// number. `input` carries the held inputs in the high byte and the new presses in the low byte.
void update_player_control(uint16_t status_record, uint16_t input, uint16_t player, uint16_t bit_and_number)
{
    uint8_t bit = static_cast<uint8_t>(bit_and_number >> 8);
    if (!(ram_byte(ram::playing) & bit)) {
        count_standing();
        return;
    }
    if (field_byte(status_record, 3) == 0) {
        // Nobody enters while a script event waits.
        if (board_read(board_address::players_ready) != 0) {
            count_standing();
            return;
        }
        set_up_player(status_record, player, static_cast<uint8_t>(bit_and_number));
        return;
    }
    // An event stops the inputs but not the move: the routine below still runs, so a jump or fall
    // under way goes on.
    if (board_read(board_address::script_event_flag) != 0) {
        hold_for_script_event(player);
    } else {
        field_byte(player, player_field::input_now) = static_cast<uint8_t>(input >> 8);
        field_byte(player, player_field::input_pressed) = static_cast<uint8_t>(input);
    }
    uint8_t& press_gap = field_byte(player, player_field::press_gap);
    // Stops at 14, so the gap cannot wrap to 0 and look like a fresh press after a long pause.
    if (press_gap < press_gap_limit) press_gap += 1;
    uint8_t move = field_byte(player, player_field::move);
    // A move with bit 6 set runs no routine here, though the inputs and the press gap have been
    // updated.
    if (move & 0x40) return;
    player_move_routine(move)(player);
}

// Scenes 4 and 11 go straight to the drop, and so does any other scene in which all the y places
// are blocked.
void enter_player(uint16_t player)
{
    uint8_t scene = ram_byte(ram::scene_number);
    if (scene != drop_in_scene_a && scene != drop_in_scene_b) {
        for (uint16_t y : entry_tries_y) {
            set_field_word(player, object::y, y);
            if (entry_floor_blocked(player)) continue;
            // The strip height is the highest floor found by the check just made, so the player
            // starts 32 above every cell of the strip. A highest cell of 24 gives z 56.
            set_field_word(player, object::z, static_cast<uint16_t>(ram_byte(ram::entry_strip_height) + 32));
            set_field_word(player, object::z_speed, 0x0100);
            // The check has moved x along the strip, so x must be set after it. Kind 0 starts at
            // -16, outside the left edge, and kind 3 at 80.
            set_field_word(player, object::x, static_cast<uint16_t>(character_offset(player) - 16));
            set_field_word(player, object::x_speed, 0x0E00);
            field_byte(player, player_field::move) = enter_left_move;
            field_byte(player, object::animation) = enter_left_animation;
            return;
        }
    }
    drop_player_in(player);
}

// Walks the player's own x over 8 cells, from 64 to 120, at the y the caller has set. It leaves x
// changed and the highest floor in entry_strip_height, which is complete only when the result is
// false.
bool entry_floor_blocked(uint16_t player)
{
    set_field_word(player, object::x, static_cast<uint16_t>(strip_first_x));
    ram_byte(ram::entry_strip_height) = 0;
    for (uint16_t cell_number = 0; cell_number < strip_cells; ++cell_number) {
        ram_byte(ram::entry_strip_count) = static_cast<uint8_t>(cell_number + 1);
        uint8_t cell = static_cast<uint8_t>(floor_cell_ahead(player).value >> 8);
        if (cell & 0x80) return true;
        // The low four bits count steps of 8, so the height is at most 120 and fits the byte.
        uint8_t height = static_cast<uint8_t>((cell & 0x0F) * 8);
        if (height > ram_byte(ram::entry_strip_height)) ram_byte(ram::entry_strip_height) = height;
        set_field_word(player, object::x, static_cast<uint16_t>(field_word(player, object::x) + strip_cell_width));
    }
    return false;
}

// The high byte of `move_word` is the move and the low byte its step: 0x0E02 starts move 14 at
// step 2. x and y speed are kept. The body box resets damage and hit kind, so a caller that starts
// an attack has to set those afterwards.
void set_player_move(uint16_t move_word, uint16_t player, uint8_t animation)
{
    field_byte(player, object::animation) = animation;
    field_byte(player, player_field::move) = static_cast<uint8_t>(move_word >> 8);
    field_byte(player, player_field::move_step) = static_cast<uint8_t>(move_word);
    set_field_word(player, object::z_speed, 0);
    field_byte(player, player_field::stand_count) = 1;
    field_byte(player, player_field::link_state) = 0;
    set_body_hit_box(player);
    game_hooks.limit_player_to_map(player);
}

// z takes the ground height from above or below alike, and the fraction is cleared so that no part
// of a pixel is left over it.
static void settle_on_ground(uint16_t player)
{
    clear_airborne(player);
    set_field_word(player, object::z, field_word(player, object::ground));
    field_byte(player, object::z_fraction) = 0;
}

void start_player_move_on_ground(uint16_t move_word, uint16_t player, uint8_t animation)
{
    settle_on_ground(player);
    set_player_move(move_word, player, animation);
}

// Leaves height, x speed and z speed as they are, so it suits a player already on the ground;
// land_player_to_stand clears those first.
void player_to_standing(uint16_t player)
{
    set_field_word(player, object::y_speed, 0);
    field_byte(player, player_field::timer) = 0;
    field_byte(player, player_field::air_attack_used) = 0;
    field_byte(player, player_field::stand_count) = 1;
    field_byte(player, player_field::link_state) = 0;
    field_byte(player, player_field::move) = 0;
    pose_player_with_held(standing_carry_table, player, 0x80);
}

void land_player_to_stand(uint16_t player)
{
    settle_on_ground(player);
    set_field_word(player, object::z_speed, 0);
    set_field_word(player, object::x_speed, 0);
    player_to_standing(player);
}

void end_player_reaction(uint16_t player)
{
    if (field_byte(player, object::vitality) != 0)
        end_player_attack(player);
    else
        player_lose_life(player);
}

void end_player_attack(uint16_t player)
{
    uint8_t& player_flags = field_byte(player, player_field::player_flags);
    // Bit 7 asks for a turn at the end of the attack. Clearing the whole byte makes the turn
    // happen once, and drops the other bits with it.
    if (player_flags & 0x80) {
        field_byte(player, object::facing) ^= 0x40;
        player_flags = 0;
    }
    uint8_t& flags = field_byte(player, object::flags);
    // Takes bit 1 out and makes the player hittable again, while the other flag bits stay.
    flags = static_cast<uint8_t>((flags & 0xFD) | object_flag::hittable);
    field_byte(player, object::box_x) = 0;
    field_byte(player, object::damage) = 0;
    field_byte(player, object::hit_kind) = 0;
    // Signed, and equal counts as landed: with ground 32, z 33 starts a fall, while z 32 or below
    // is put on the ground.
    if (static_cast<int16_t>(field_word(player, object::ground)) < static_cast<int16_t>(field_word(player, object::z)))
        player_start_falling(player);
    else
        land_player_to_stand(player);
}

void player_start_falling(uint16_t player)
{
    field_byte(player, player_field::move) = 3;
    // The hit check is made at once, so the frame that starts the fall does not go without one.
    check_player_hits(player);
}

// With z 40 and speed 0xFE00 (-2) the next height is 38. Ground 39 lands him now; ground 38 is an
// exact meeting and keeps the speed; ground 30 leaves him in the air and the speed becomes 0xFDA0.
void apply_player_gravity(uint16_t player)
{
    RoutineResult next = compare_next_height_with_ground(player);
    if (next.value != 0 && next.flag) {
        land_player(player);
        return;
    }
    if (next.value != 0)
        set_field_word(player, object::z_speed, static_cast<uint16_t>(field_word(player, object::z_speed) - 0x60));
    finish_attack_or_team_frame(player);
}

// Unlike land_player_to_stand this keeps the current move and lets finish_attack_or_team_frame go
// on from it, so an attack or team move is not cut off by the landing.
void land_player(uint16_t player)
{
    settle_on_ground(player);
    stop_object(player);
    field_byte(player, player_field::timer) = 0;
    finish_attack_or_team_frame(player);
}
