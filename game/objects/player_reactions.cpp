/*
 * Moves the player through what happens to him rather than what he steers: knockback, falls, lying
 * down, being held, the entries and the loss of a life. The move number in his record says which
 * reaction is running, and move_step is its countdown, loaded by whatever starts the move. A
 * flight ends in lying down or recovering, and when that animation is over the remaining vitality
 * decides between getting up and player_lose_life. The held moves also share a byte in the
 * holder's record, and the last-life moves take part of their timing from the companion's
 * animation.
 */
#include "game/objects/player_reactions.h"

#include "game/core/main_commands.h"
#include "game/objects/object_utilities.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_control.h"
#include "game/objects/player_frame_bits.h"
#include "game/objects/player_hits.h"
#include "game/objects/player_movement.h"
#include "game/objects/player_status.h"

namespace {

constexpr uint8_t wait_for_ground_step = 16;
constexpr uint8_t entry_fall_move = 40;
constexpr uint16_t holding_byte = 0x58;        // the holder's: 1 holds, 2 hit out of the hold, 0 let go
constexpr uint8_t holder_thrown_state = 4;
constexpr uint8_t end_companion_move = 13;
constexpr int16_t top_edge_y = 152;
constexpr int16_t bounce_first_x = 113;
constexpr int16_t bounce_last_x = 319;
constexpr uint8_t life_blink_first = 79;
constexpr uint8_t life_blink_last = 31;
constexpr uint8_t life_hide_step = 30;
constexpr uint16_t rank_bytes_cleared = 4;     // rank_step_frames and the three bytes after it

// Clearing the fraction with z puts him exactly on the ground, so no part of a unit is left over
// from the fall.
void stand_on_ground(uint16_t player)
{
    set_field_word(player, object::z, field_word(player, object::ground));
    field_byte(player, object::z_fraction) = 0;
}

// Counts move_step down; true when it reaches 0.
bool count_down_step(uint16_t player)
{
    uint8_t& step = field_byte(player, player_field::move_step);
    step = static_cast<uint8_t>(step - 1);
    return step == 0;
}

bool has_vitality(uint16_t player)
{
    return field_byte(player, object::vitality) != 0;
}

bool edge_step_blocks(uint16_t player)
{
    return game_hooks.player_edge_step(player).flag != 0;
}

// The edge step is the left operand, so it runs on each falling call even when vitality remains.
// Only a blocked player with no vitality goes over to player_fall_off_edge; a living one keeps
// falling.
void fall_in_air(uint16_t player)
{
    mark_airborne(player);
    add_to_word(player, object::z_speed, -0x60);
    if (edge_step_blocks(player) && !has_vitality(player)) {
        player_fall_off_edge(player);
        return;
    }
    copy_vitality_to_status(player);
}

uint16_t holder_of(uint16_t player)
{
    return field_word(player, player_field::holder);
}

// Ends the hold on both sides: the companion gets move 13 (0x0D00) and the holder's byte goes to
// 0, which tells the holder that he has let go.
void end_companion(uint16_t player, uint16_t holder)
{
    start_companion_move(0, player, end_companion_move << 8);
    set_link_byte(holder, holding_byte, 0);
}

// Writing the flags whole drops both hit and hittable. They stay off through move 59 until
// player_move_escaped sets hittable again.
void break_free(uint16_t player)
{
    end_companion(player, holder_of(player));
    field_byte(player, player_field::escape_presses) = 0;
    field_byte(player, object::flags) = object_flag::active;
    field_byte(player, player_field::move) = 59;
    copy_vitality_to_status(player);
}

void clear_rank_steps()
{
    for (uint16_t i = 0; i < rank_bytes_cleared; ++i) ram_byte(static_cast<uint16_t>(ram::rank_step_frames + i)) = 0;
}

// Lives are lowered as a 16-bit word that starts at lives_high, so a borrow carries through both
// bytes.
void one_life_less()
{
    uint16_t record = current_status_record();
    uint16_t lives = link_word(record, status_record::lives_high);
    set_link_word(record, status_record::lives_high, static_cast<uint16_t>(lives - 1));
}

void show_companion_picture(uint16_t player, uint8_t animation)
{
    uint16_t companion = companion_of(player);
    field_byte(companion, object::kind) = 2;
    field_byte(companion, object::animation) = animation;
}

}  // namespace

void player_move_wait_animation(uint16_t player)
{
    if (animation_ended(player))
        end_player_reaction(player);
    else
        copy_vitality_to_status(player);
}

// Lasts a counted number of calls, whatever the animation does, and runs check_player_hits while
// it waits instead of only copying the vitality.
void player_move_special_pose(uint16_t player)
{
    if (count_down_step(player))
        end_player_reaction(player);
    else
        check_player_hits(player);
}

// Three stretches on one counter. From a step of 32, sixteen calls bring it to 16; there it stays
// until he is about to land; then it is set to 15 and fifteen more calls end the reaction. Move 40
// skips the last stretch, because player_land_entry puts him straight back to standing.
void player_recover_countdown(uint16_t player)
{
    if (field_byte(player, player_field::move_step) == wait_for_ground_step) {
        if (!lands_next(player)) {
            // 0xFD00 is -0x300, written again on each waiting call, so this fall has a constant
            // speed and does not accelerate.
            set_field_word(player, object::z_speed, 0xFD00);
        } else if (field_byte(player, player_field::move) == entry_fall_move) {
            player_land_entry(player);
            return;
        } else {
            field_byte(player, player_field::move_step) = wait_for_ground_step - 1;
            stand_on_ground(player);
            set_field_word(player, object::z_speed, 0);
        }
    } else if (count_down_step(player)) {
        end_player_reaction(player);
        return;
    }
    copy_vitality_to_status(player);
}

// In the air the step is left alone; it counts only calls on the ground. With a step of 8 he can
// slide for seven calls and the eighth starts the recovery. A slide that has lost its x speed or
// meets a blocked edge step recovers early.
void player_move_knockback(uint16_t player)
{
    if (!lands_next(player)) {
        fall_in_air(player);
        return;
    }
    clear_airborne(player);
    bool steps_left = !count_down_step(player);
    if (steps_left && field_word(player, object::x_speed) != 0) {
        set_field_word(player, object::z_speed, 0);
        set_field_word(player, object::z, field_word(player, object::ground));
        if (!edge_step_blocks(player)) {
            copy_vitality_to_status(player);
            return;
        }
    }
    player_start_recover(player);
}

// Falls until the next step would land, then chooses how the flight ends. Outside move 24, or with
// x outside 113 to 319, he always lies down.
void player_move_flying(uint16_t player)
{
    if (!lands_next(player)) {
        fall_in_air(player);
        return;
    }
    set_field_word(player, object::z, field_word(player, object::ground));
    clear_airborne(player);
    set_field_word(player, object::z_speed, 0);
    // The high byte has to be read before the speed is cleared, since the bounce needs its sign. A
    // slow rightward speed such as 0x00C0 gives 0 and cannot bounce, while a slow leftward 0xFFC0
    // gives -1 and can.
    int8_t speed_high = static_cast<int8_t>(field_byte(player, object::x_speed));
    set_field_word(player, object::x_speed, 0);
    int16_t x = signed_word(player, object::x);
    if (field_byte(player, player_field::move) == 24 && x >= bounce_first_x && x <= bounce_last_x) {
        // The low bits of x make the choice: x = 200 is even and ends the reaction at once, 203
        // has both low bits set and bounces on at speed 0x400 either way, and 201 lies down.
        if (!(x & 0x01)) {
            end_player_reaction(player);
            return;
        }
        if ((x & 0x03) == 0x03 && speed_high != 0) {
            set_field_word(player, object::x_speed, speed_high < 0 ? 0xFC00 : 0x0400);
            start_player_move_on_ground(0x1408, player, 211);
            return;
        }
    }
    player_lie_down(player);
}

void player_lie_down(uint16_t player)
{
    set_field_word(player, object::x_speed, 0);
    start_player_move_on_ground(0x1500, player, 212);
}

// Vitality is looked at only after the animation has ended, so a beaten player still finishes
// lying down before the life is taken.
void player_move_down_end(uint16_t player)
{
    if (!animation_ended(player)) {
        copy_vitality_to_status(player);
    } else if (has_vitality(player)) {
        start_player_move_on_ground(0x2300, player, 220);
    } else {
        player_lose_life(player);
    }
}

// Resets hit_count, so hits taken before the recovery are not counted with those that follow it.
void player_start_recover(uint16_t player)
{
    set_field_word(player, object::x_speed, 0);
    field_byte(player, player_field::hit_count) = 0;
    start_player_move_on_ground(0x1600, player, 213);
}

void player_move_recover_end(uint16_t player)
{
    if (!animation_ended(player)) {
        copy_vitality_to_status(player);
    } else if (has_vitality(player)) {
        start_player_move_on_ground(0x2400, player, 221);
    } else {
        player_lose_life(player);
    }
}

// Applies no downward pull of its own. It only stops him at the ground height once he is no longer
// above it, and the animation alone decides when the recovery starts.
void player_move_knocked_down(uint16_t player)
{
    if (!above_ground(player)) {
        set_field_word(player, object::z, field_word(player, object::ground));
        set_field_word(player, object::z_speed, 0);
    }
    if (animation_ended(player))
        player_start_recover(player);
    else
        copy_vitality_to_status(player);
}

// The step counts only on the ground, so a long fall does not shorten the time he stays hurt after
// landing.
void player_move_fall_hurt(uint16_t player)
{
    if (above_ground(player)) {
        add_to_word(player, object::z_speed, -0x60);
    } else {
        set_field_word(player, object::z_speed, 0);
        set_field_word(player, object::z, field_word(player, object::ground));
        if (count_down_step(player)) {
            end_player_reaction(player);
            return;
        }
    }
    copy_vitality_to_status(player);
}

// Writes move 23 and its step of 32 directly. Zeroing z_speed discards the fall so far, so the
// next move starts from rest.
void player_fall_off_edge(uint16_t player)
{
    request_sound(0x1B00);
    field_byte(player, object::animation) = 214;
    field_byte(player, player_field::move) = 23;
    field_byte(player, player_field::move_step) = 32;
    set_field_word(player, object::z_speed, 0);
    copy_vitality_to_status(player);
}

// Sets fixed speeds again on each call until y passes the top edge. The edge step is called for
// its effect and its answer is ignored; y speed is set only after it. At y = 151, for example, he
// is stopped, put back to 152 and given move 60 with a step of 15.
void player_move_thrown_up(uint16_t player)
{
    set_field_word(player, object::x_speed, 0x0100);
    set_field_word(player, object::z_speed, 0x0500);
    game_hooks.player_edge_step(player);
    set_field_word(player, object::y_speed, 0xFA00);
    if (signed_word(player, object::y) < top_edge_y) {
        request_character_sound(player, 0x3F00);
        request_sound(0x1B00);
        stop_object(player);
        set_field_word(player, object::y, top_edge_y);
        set_move(player, 0x3C0F);
    }
    copy_vitality_to_status(player);
}

// When the wait is over, player_move_settle runs in the same call, so its step of 16 is already 15
// when this returns.
void player_move_landed_wait(uint16_t player)
{
    if (!count_down_step(player)) {
        copy_vitality_to_status(player);
        return;
    }
    set_field_word(player, object::z_speed, 0xFF80);
    set_move(player, 0x3D10);
    player_move_settle(player);
}

void player_move_settle(uint16_t player)
{
    if (count_down_step(player)) {
        set_field_word(player, object::z_speed, 0);
        set_move(player, 0x3E0F);
    }
    copy_vitality_to_status(player);
}

// Loads a step of 16, which is the value on which player_recover_countdown holds until the ground
// is reached.
void player_move_wait_landing(uint16_t player)
{
    if (count_down_step(player))
        set_player_move(0x0E10, player, 222);
    else
        copy_vitality_to_status(player);
}

// A hit of kind 1 to 15 knocks him out of the hold: the holder's byte becomes 2 and the flags are
// rewritten without the hit bit, so the same hit is not taken again. The drain and the escape
// check still run on that call.
void player_move_held(uint16_t player)
{
    uint8_t received = field_byte(player, object::hit_received);
    if ((field_byte(player, object::flags) & object_flag::hit) && received >= 1 && received <= 15) {
        set_link_byte(holder_of(player), holding_byte, 2);
        request_character_sound(player, 0x3F24);
        if (field_byte(companion_of(player), object::flags) == 0) show_hit_spark(player);
        game_hooks.request_player_palette(player);
        field_byte(player, object::flags) = object_flag::active;
        field_byte(player, player_field::move) = 58;
    }
    if (count_down_step(player)) {
        game_hooks.request_player_palette(player);
        field_byte(player, player_field::move_step) = 60;
        uint8_t vitality = field_byte(player, object::vitality);
        // The drain stops at 0 instead of wrapping: 10 becomes 6, and 4 or less becomes 0.
        // check_held_escape then ends the hold on the same call.
        field_byte(player, object::vitality) = vitality > 4 ? static_cast<uint8_t>(vitality - 4) : 0;
    }
    check_held_escape(player);
}

// Waits for the holder's animation, not the player's own, before he can be hit again and goes back
// to move 28.
void player_move_held_hit(uint16_t player)
{
    if (animation_ended(holder_of(player))) {
        field_byte(player, object::flags) = object_flag::active | object_flag::hittable;
        field_byte(player, player_field::move) = 28;
    }
    check_held_escape(player);
}

// The order matters: a player without vitality lies down even if the holder was thrown on the same
// call. A running script event or a thrown holder frees him without presses.
void check_held_escape(uint16_t player)
{
    uint16_t holder = holder_of(player);
    if (!has_vitality(player)) {
        end_companion(player, holder);
        player_lie_down(player);
        return;
    }
    if (board_read(board_address::script_event_flag) != 0 || link_byte(holder, object::state) == holder_thrown_state) {
        break_free(player);
        return;
    }
    if (field_byte(player, player_field::input_pressed) != 0) {
        // One call counts as one press however many buttons went down. The count must be loaded
        // when the hold begins, because 0 would wrap to 255.
        uint8_t& presses = field_byte(player, player_field::escape_presses);
        presses = static_cast<uint8_t>(presses - 1);
        if (presses == 0) {
            break_free(player);
            return;
        }
    }
    copy_vitality_to_status(player);
}

void player_move_escaped(uint16_t player)
{
    field_byte(player, object::flags) = object_flag::active | object_flag::hittable;
    field_byte(player, object::animation) = 0x80;
    field_byte(player, player_field::move) = 0;
    copy_vitality_to_status(player);
}

// The x speed loses 0x70 per call until he turns round: from 0x0200 it goes 400, 288, 176, 64 and
// then -48, where move 39 takes over. Before that, while x is below 114, the edge step is not run
// at all.
void player_move_enter_left(uint16_t player)
{
    mark_airborne(player);
    add_to_word(player, object::z_speed, 8);
    add_to_word(player, object::x_speed, -0x70);
    if (signed_word(player, object::x_speed) < 0) {
        field_byte(player, player_field::move) = 39;
        field_byte(player, object::animation) = 0xBB;
        field_byte(player, object::facing) |= 0x40;
        player_check_edge_landing(player);
        return;
    }
    if (signed_word(player, object::x) < 114) {
        copy_vitality_to_status(player);
        return;
    }
    player_check_edge_landing(player);
}

void player_move_drop_entry(uint16_t player)
{
    mark_airborne(player);
    if (lands_next(player)) {
        player_land_entry(player);
        return;
    }
    add_to_word(player, object::z_speed, -0x60);
    // The test comes before the subtraction, so a speed of -767 still drops to -863, the lowest
    // this pull can give.
    if (signed_word(player, object::x_speed) >= -767) add_to_word(player, object::x_speed, -0x60);
    player_check_edge_landing(player);
}

// A blocked step ends the entry flight: its attack values are cleared so that he no longer strikes
// on the way, and move 40 starts with a step of 32. player_recover_countdown recognises that move
// and finishes it through player_land_entry.
void player_check_edge_landing(uint16_t player)
{
    if (!edge_step_blocks(player)) {
        copy_vitality_to_status(player);
        return;
    }
    set_field_word(player, object::z_speed, 0);
    field_byte(player, object::damage) = 0;
    field_byte(player, object::hit_kind) = 0;
    request_sound(0x1B00);
    set_player_move(0x2820, player, 214);
}

// Returns him to move 0 with the entry's damage and hit kind cleared, so nothing of the entry
// attack remains once he stands.
void player_land_entry(uint16_t player)
{
    set_field_word(player, object::x_speed, 0);
    set_field_word(player, object::z_speed, 0);
    stand_on_ground(player);
    start_overhead_companion(player);
    field_byte(player, player_field::move) = 0;
    field_byte(player, object::damage) = 0;
    field_byte(player, object::hit_kind) = 0;
    field_byte(player, object::animation) = 0x80;
    copy_vitality_to_status(player);
}

// Starts the loss but does not lower the lives; the move that follows does so at its end. With
// other lives left that is move 31 with a step of 120, and on the last one it is move 32 with a
// step of 82.
void player_lose_life(uint16_t player)
{
    drop_carried_object(player);
    stop_object(player);
    request_sound(0x1A00);
    ram_byte(ram::rank_time_bonus) = 0;
    uint16_t record = current_status_record();
    if (link_word(record, status_record::lives_high) != 1) {
        field_byte(player, object::animation) = 0xDF;
        set_move(player, 0x1F78);
        copy_vitality_to_status(player);
        return;
    }
    set_link_byte(record, status_record::seized, 0);
    start_companion_move(0x02E0, player, 0x0B00);
    field_byte(player, object::animation) = 0xCE;
    uint16_t companion = companion_of(player);
    set_field_word(companion, object::x, field_word(player, object::x));
    // The player's y must be lowered before the companion's is worked out from it. From y = 200
    // and z = 0 he goes to 120 and 80, and the companion to 136 and 80.
    add_to_word(player, object::y, -80);
    set_field_word(companion, object::y, static_cast<uint16_t>(field_word(player, object::y) + 16));
    add_to_word(player, object::z, 80);
    set_field_word(companion, object::z, field_word(player, object::z));
    set_move(player, 0x2052);
    copy_vitality_to_status(player);
}

// From a step of 120 he stays visible for 40 calls, blinks for the 49 calls from 79 to 31, and is
// hidden at 30. The life is taken at 0, thirty calls later, so this move has to keep running while
// his flags are 0.
void player_move_lose_life(uint16_t player)
{
    uint8_t& step = field_byte(player, player_field::move_step);
    step = static_cast<uint8_t>(step - 1);
    if (step <= life_blink_first && step >= life_blink_last) {
        toggle_active_set_invulnerable(player);
    } else if (step == life_hide_step) {
        field_byte(player, object::flags) = 0;
    } else if (step == 0) {
        clear_rank_steps();
        set_link_byte(current_status_record(), status_record::set_up, 0);
        field_byte(player, player_field::player_flags) = 0;
        one_life_less();
    }
    copy_vitality_to_status(player);
}

// Leaves move_step alone, so the 82 loaded by player_lose_life is still whole for the next move.
// Adding 1 to the move relies on the last-life moves having consecutive numbers.
void player_move_last_life_1(uint16_t player)
{
    toggle_active_set_invulnerable(player);
    if (animation_ended(companion_of(player))) {
        show_companion_picture(player, 0xE4);
        field_byte(player, player_field::move) += 1;
    }
    copy_vitality_to_status(player);
}

void player_move_last_life_2(uint16_t player)
{
    toggle_active_set_invulnerable(player);
    if (count_down_step(player)) {
        show_companion_picture(player, 0xE8);
        field_byte(player, player_field::move) += 1;
    }
    copy_vitality_to_status(player);
}

// Releases both the companion and the player before the last life is taken, and clears set_up and
// player_flags as player_move_lose_life does.
void player_move_last_life_3(uint16_t player)
{
    if (animation_ended(companion_of(player))) {
        set_link_byte(current_status_record(), status_record::set_up, 0);
        field_byte(companion_of(player), object::flags) = 0;
        field_byte(player, object::flags) = 0;
        clear_rank_steps();
        field_byte(player, player_field::player_flags) = 0;
        one_life_less();
    }
    copy_vitality_to_status(player);
}
