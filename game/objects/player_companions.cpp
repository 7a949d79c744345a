/*
 * Runs a small state machine for each player's companion record, then derives the player's own
 * state from his move. A move is picked through start_companion_move or start_overhead_companion;
 * the frame update dispatches on it, and the routine it reaches places the record, counts its
 * timer and may write the move for the next frame. Flags of 0 mean that no companion move runs,
 * and the move number doubles as a priority against new requests. A routine that changes the move
 * must therefore also write the counters, flags and animation that the next move relies on.
 */
#include "game/objects/player_companions.h"

#include <initializer_list>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint8_t effect_kind = 0x0E;
constexpr uint8_t effect_animation = 0xBF;
constexpr uint8_t balloon_object_kind = 0xB1;
constexpr uint8_t pair_balloon = 3;
// The timer is counted down before it is tested, so a balloon set to 80 stays for 79 runs of its
// move and goes on the 80th.
constexpr uint8_t balloon_frames = 80;
constexpr uint8_t float_period = 60;
constexpr uint8_t float_half = 30;
constexpr int16_t above_y = 64;
constexpr int16_t above_z = 128;
constexpr int16_t overhead_offset = 127;
constexpr uint8_t lifting_move = 44;
constexpr uint8_t lifted_together_move = 45;
constexpr int16_t thrown_left_bound = 68;    // flies on from 69
constexpr int16_t thrown_right_bound = 380;  // up to 379
constexpr uint16_t camera_push_y_held = 0x200;

// The order of the numbers matters in two ways. start_companion_move refuses a move lower than the
// running one, so a hit spark (6) cannot replace the overhead copy (12). And each throw move is
// followed down by its flight, 8 to 7 and 10 to 9, which throw_companion reaches by subtracting 1.
enum CompanionMove : uint8_t {
    move_none = 0,
    move_pair_balloon = 1,
    move_balloon_start = 2,
    move_blink = 3,
    move_float = 4,
    move_float_start = 5,
    move_effect = 6,
    move_thrown_fast = 7,
    move_throw_fast = 8,
    move_thrown_slow = 9,
    move_throw_slow = 10,
    move_idle = 11,
    move_overhead = 12,
    move_end = 13,
};

// The sum wraps at 16 bits, so a negative amount works as a subtraction: 0x0010 with -32 gives
// 0xFFF0, which reads as -16 where the field is taken as signed.
uint16_t add_word(uint16_t record, uint16_t offset, int16_t amount)
{
    return static_cast<uint16_t>(field_word(record, offset) + amount);
}

// The companion over the player at `over` (its place and speeds), read
// through the link accessor.
void hover_over(uint16_t companion, uint16_t over)
{
    set_field_word(companion, object::x, link_word(over, object::x));
    set_field_word(companion, object::y, static_cast<uint16_t>(link_word(over, object::y) - above_y));
    set_field_word(companion, object::z, static_cast<uint16_t>(link_word(over, object::z) + above_z));
    for (uint16_t speed : {object::x_speed, object::y_speed, object::z_speed})
        set_field_word(companion, speed, link_word(over, speed));
}

// The pair-balloon entry for the player and the partner of his pair move.
uint8_t pair_balloon_entry(uint16_t player)
{
    // The table has a row of four for each partner kind: partner kind 2 and player kind 1 read
    // entry 4 * 2 + 1 = 9. The entry serves both as an animation offset when the balloon starts
    // and as a player number when it hovers, so its values must suit both uses.
    uint16_t partner = field_word(player, player_field::partner);
    return table_byte(pair_balloon_players, 4 * link_byte(partner, object::kind) + field_byte(player, object::kind));
}

void stop_companion(uint16_t companion)
{
    for (uint16_t speed : {object::x_speed, object::y_speed, object::z_speed}) set_field_word(companion, speed, 0);
}

// The companion follows the player while it blinks, hidden or not. The counter drops before the
// tests, so a start value of 0 would wrap to 255 and not end at once.
void run_blink(uint16_t player)
{
    uint16_t companion = companion_of(player);
    place_companion_above_player(player);
    copy_player_speeds_to_companion(player);
    uint8_t& counter = field_byte(companion, companion_field::blink_counter);
    counter = static_cast<uint8_t>(counter - 1);
    if (counter == 0) {
        end_companion(player);
        return;
    }
    // Shown 48 frames, hidden 16, in turn.
    if ((counter & 0x3F) == 0) field_byte(companion, object::flags) = object_flag::active;
    // From a counter of 0x80 the companion is shown down to 0x51 and hidden from 0x50 to 0x41,
    // then shown again at 0x40. The hidden phase still needs flags other than 0, or
    // run_player_companion would stop calling this move and the blink would never end.
    if ((counter & 0x3F) == 0x10) field_byte(companion, object::flags) = object_flag::invulnerable;
}

// Places the companion once and stops it; the float move that follows never places it again, so it
// stays at this spot and does not follow the player.
void run_float_start(uint16_t player)
{
    uint16_t companion = companion_of(player);
    place_companion_above_player(player);
    stop_companion(companion);
    field_byte(companion, companion_field::move) = move_float;
    // A counter of 1 makes the call below count down to 0 at once, which loads the full period and
    // shows the first float animation in this same frame.
    field_byte(companion, companion_field::float_counter) = 1;
    run_balloon_float(player);
}

}  // namespace

// The companions run first, so the player states they derive come from the moves before the joint
// lift below; a player switched to move 45 here gets the state of that move on the next run.
void update_player_companions()
{
    for (uint16_t n = 0; n < object_slots::player_count; ++n) run_player_companion(player_object(n));

    // The count is read as signed, so a byte of 0x80 or more is negative and does not start the
    // joint lift.
    if (static_cast<int8_t>(board_read(board_address::companions_following)) >= 2) {
        for (uint16_t n = 0; n < object_slots::player_count; ++n) {
            uint16_t player = player_object(n);
            if (field_byte(player, player_field::move) != lifting_move) continue;
            field_byte(player, player_field::move) = lifted_together_move;
            field_byte(player, player_field::move_step) = 15;
            field_byte(player, object::animation) = 0xCB;
            field_byte(player, object::flags) = object_flag::active;
            field_byte(player, player_field::grab_presses) = 0;
            // The held thing is written once for each lifting player. Two players with the same
            // thing write the same state and height twice, which changes nothing.
            uint16_t held = field_word(player, player_field::held_thing);
            set_link_byte(held, object::state, 3);
            set_link_word(held, object::z, 32);
        }
    }

    // Only the sign of the push survives: 0x0035 becomes 0x0200, 0xFFF0 becomes 0xFE00 (-0x200),
    // and 0 stays 0.
    uint16_t push = ram_word(ram::camera_push_y);
    if (push != 0)
        set_ram_word(ram::camera_push_y, (push & 0x8000) ? static_cast<uint16_t>(-camera_push_y_held) : camera_push_y_held);
}

void run_player_companion(uint16_t player)
{
    // A companion with flags 0 skips its move, but the player's state is still set below. Several
    // moves also set it themselves; the second pass only repeats the same copies.
    uint16_t companion = companion_of(player);
    if (field_byte(companion, object::flags) != 0) {
        // Bit 7 is dropped here, while start_companion_move reads the same byte as signed. A move
        // with that bit set thus still runs, but gives way to every request from 0 to 127.
        uint8_t move = field_byte(companion, companion_field::move) & 0x7F;
        switch (move) {
        case move_pair_balloon: run_pair_balloon_companion(player); break;
        case move_balloon_start: run_balloon_companion_start(player); break;
        case move_blink: run_blink(player); break;
        case move_float: run_balloon_float(player); break;
        case move_float_start: run_float_start(player); break;
        case move_effect:
            if (field_byte(companion, object::animation_flags) & 0x01) end_companion(player);
            break;
        case move_thrown_fast: run_thrown_companion(player); break;
        case move_throw_fast:
            // The flags must be written before the call, because throw_companion tests the hit bit
            // in them on the same frame. The hit word 0x0411 splits into damage 4 and hit kind
            // 0x11.
            field_byte(companion, object::flags) = 0xC0;
            throw_companion(0x0A00, player, 0x0411);
            break;
        case move_thrown_slow: check_thrown_companion(player); break;
        case move_throw_slow:
            // The slow throw has 3 in the high byte of its speed against 10 for the fast one, but
            // damage 8 against 4.
            field_byte(companion, object::flags) = 0xC8;
            throw_companion(0x0300, player, 0x0811);
            break;
        case move_overhead: carry_companion_overhead(player); break;
        case move_end: end_companion(player); break;
        case move_none:
        case move_idle: break;
        default: return;   // moves above 13 run nothing at all
        }
    }
    set_player_state_class(player);
}

RoutineResult start_companion_move(uint16_t kind_animation, uint16_t player, uint16_t move_word)
{
    uint16_t companion = companion_of(player);
    int8_t move = static_cast<int8_t>(move_word >> 8);
    // An equal move is accepted and so restarts from its beginning. A refusal leaves the companion
    // untouched and gives flag 0, which callers test before they place anything.
    if (move < static_cast<int8_t>(field_byte(companion, companion_field::move))) return {move_word, companion, 0};
    field_byte(companion, companion_field::move) = static_cast<uint8_t>(move);
    field_byte(companion, object::kind) = static_cast<uint8_t>(kind_animation >> 8);
    field_byte(companion, object::animation) = static_cast<uint8_t>(kind_animation);
    field_byte(companion, object::flags) = object_flag::active;
    field_byte(companion, object::animation_flags) = 0;
    stop_companion(companion);
    return {move_word, companion, 1};
}

RoutineResult start_balloon_companion(uint16_t kind_animation, uint16_t player, uint16_t balloon_word)
{
    // The kind is stored before the request is judged, so it changes even when a higher move
    // refuses the balloon. It takes effect when run_balloon_companion_start reads it in move 2.
    field_byte(companion_of(player), companion_field::balloon_kind) = static_cast<uint8_t>(balloon_word >> 8);
    return start_companion_move(kind_animation, player, move_balloon_start << 8);
}

// Does nothing when a higher companion move runs. Otherwise the spark stays where it is put, since
// the start has cleared the speeds and the effect move does not place it again.
void show_hit_spark(uint16_t player)
{
    if (!start_companion_move(effect_kind << 8 | effect_animation, player, move_effect << 8).flag) return;
    uint16_t companion = companion_of(player);
    int16_t x = static_cast<int16_t>(field_word(player, object::x));
    int16_t attacker_x = static_cast<int16_t>(link_word(field_word(player, object::attacker), object::x));
    // The spark moves 16 pixels toward the attacker: with the player at 200 and the attacker at
    // 230 it stands at 216. At equal x it goes left, to 184.
    set_field_word(companion, object::x, static_cast<uint16_t>(x + (x < attacker_x ? 16 : -16)));
    // The box offset is read as signed, so a negative one moves the spark further down in y. With
    // box_z 24 the spark's y is the player's y - 40.
    int8_t box_z = static_cast<int8_t>(field_byte(player, object::box_z));
    set_field_word(companion, object::y, add_word(player, object::y, static_cast<int16_t>(box_z - 64)));
    set_field_word(companion, object::z, add_word(player, object::z, 64));
}

uint16_t show_held_object_mark(uint16_t height_address, uint16_t player)
{
    // The count is cleared and the held object returned whether or not the mark could start, so a
    // caller can go on with the object in either case.
    field_byte(player, player_field::held_count) = 0;
    uint16_t held = field_word(player, player_field::held_object);
    if (start_companion_move(effect_kind << 8 | effect_animation, player, move_effect << 8).flag) {
        uint16_t companion = companion_of(player);
        set_field_word(companion, object::y, add_word(player, object::y, -32));
        // The 32 added to z matches the 32 taken from y above. A height byte of 40 puts the mark
        // at the player's z + 72.
        set_field_word(companion, object::z, add_word(player, object::z, static_cast<int16_t>(link_byte(height_address, 0) + 32)));
        set_field_word(companion, object::x, link_word(held, object::x));
    }
    return held;
}

// Writes the move directly, without the priority test, so it replaces whatever the companion was
// doing. No place is set here; carry_companion_overhead does that when the move first runs.
void start_overhead_companion(uint16_t player)
{
    field_byte(player, object::facing) &= 0x4F;
    field_byte(player, player_field::blink_timer) = 120;
    uint16_t companion = companion_of(player);
    field_byte(companion, companion_field::move) = move_overhead;
    field_byte(companion, object::flags) = object_flag::active;
    field_byte(companion, object::kind) = field_byte(player, object::kind);
    field_byte(companion, object::animation) = 0x87;
    field_byte(companion, object::facing) = 0;
    field_byte(player, object::flags) = 0xC4;
}

// Expects the companion to be in a throw move (8 or 10) with its flags already set. It aims and
// places the companion, steps it to the flight move and runs the first flight check in the same
// frame, so a throw into a wall bursts at once.
void throw_companion(uint16_t x_speed, uint16_t player, uint16_t hit_word)
{
    uint16_t companion = companion_of(player);
    field_byte(companion, object::damage) = static_cast<uint8_t>(hit_word >> 8);
    field_byte(companion, object::hit_kind) = static_cast<uint8_t>(hit_word);
    bool left = field_byte(player, object::facing) & 0x40;
    // Only the high byte is negated: 0x0A00 becomes 0xF600 (-0x0A00). The mirror is exact because
    // both callers pass a low byte of 0; another low byte would be kept and still add to the
    // right.
    if (left) x_speed = static_cast<uint16_t>((static_cast<uint8_t>(-(x_speed >> 8)) << 8) | (x_speed & 0xFF));
    uint8_t& facing = field_byte(companion, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x40) | (field_byte(player, object::facing) & 0x40));
    set_field_word(companion, object::x_speed, x_speed);
    set_field_word(companion, object::y_speed, 0);
    set_field_word(companion, object::z_speed, 0);
    set_field_word(companion, object::x, add_word(player, object::x, left ? -4 : 4));
    set_field_word(companion, object::y, field_word(player, object::y));
    set_field_word(companion, object::z,
                   add_word(player, object::z, table_byte(player_throw_heights, field_byte(player, object::kind))));
    for (uint16_t box : {object::box_width, object::box_depth, object::box_height}) field_byte(companion, box) = 4;
    // Turns the throw move into its flight, 8 into 7 or 10 into 9, so that the next frame does not
    // throw again.
    field_byte(companion, companion_field::move) -= 1;
    if (field_byte(companion, object::flags) & object_flag::hit)
        burst_companion(player);
    else
        check_thrown_companion(player);
}

// Must run after the player's move is final for the frame, as the state is looked up by that move.
// Bits 0x30 of the shadow byte hold the player number that set_up_player puts there.
void set_player_state_class(uint16_t player)
{
    uint16_t companion = companion_of(player);
    field_byte(companion, object::shadow) = field_byte(player, object::shadow) & 0x30;
    field_byte(player, player_field::frame_vitality) = field_byte(player, object::vitality);
    field_byte(player, object::state) = table_byte(player_state_classes, field_byte(player, player_field::move));
}

void place_companion_above_player(uint16_t player)
{
    uint16_t companion = companion_of(player);
    set_field_word(companion, object::x, field_word(player, object::x));
    set_field_word(companion, object::y, add_word(player, object::y, -above_y));
    set_field_word(companion, object::z, add_word(player, object::z, above_z));
}

void copy_player_speeds_to_companion(uint16_t player)
{
    uint16_t companion = companion_of(player);
    for (uint16_t speed : {object::x_speed, object::y_speed, object::z_speed})
        set_field_word(companion, speed, field_word(player, speed));
}

// Takes 127 from y and adds the same 127 to z, plus a height from the table for the player's kind;
// a table height of 50 gives z + 177.
void carry_companion_overhead(uint16_t player)
{
    uint16_t companion = companion_of(player);
    set_field_word(companion, object::x, field_word(player, object::x));
    set_field_word(companion, object::y, add_word(player, object::y, -overhead_offset));
    int16_t height = table_byte(player_overhead_heights, field_byte(player, object::kind));
    set_field_word(companion, object::z, add_word(player, object::z, static_cast<int16_t>(height + overhead_offset)));
    copy_player_speeds_to_companion(player);
}

void run_balloon_companion_start(uint16_t player)
{
    uint16_t companion = companion_of(player);
    // While the boss gauge is shown no balloon appears, and a request that was accepted ends here.
    if (board_read(board_address::boss_gauge_shown) != 0) {
        end_companion(player);
        return;
    }
    uint8_t balloon = field_byte(companion, companion_field::balloon_kind);
    uint8_t added = field_byte(player, object::kind);
    if (balloon == pair_balloon) {
        added = pair_balloon_entry(player);
        // A pair shares one balloon, so the partner's companion is emptied. If both asked for it,
        // the player who runs first keeps it, and the other then has flags 0 and skips his move.
        uint16_t partner_companion = companion_of(field_word(player, player_field::partner));
        set_link_byte(partner_companion, object::flags, 0);
        set_link_byte(partner_companion, companion_field::move, 0);
    }
    field_byte(companion, object::animation) = static_cast<uint8_t>(table_byte(player_balloon_animations, balloon) + added);
    field_byte(companion, object::kind) = balloon_object_kind;
    // Move 1 is below the start move 2, so a new balloon request can replace a balloon that is
    // still showing.
    field_byte(companion, companion_field::move) = move_pair_balloon;
    field_byte(companion, companion_field::balloon_timer) = balloon_frames;
    place_companion_above_player(player);
    field_byte(companion, object::facing) = 0;
}

void run_pair_balloon_companion(uint16_t player)
{
    uint16_t companion = companion_of(player);
    uint8_t& timer = field_byte(companion, companion_field::balloon_timer);
    timer = static_cast<uint8_t>(timer - 1);
    if (timer == 0) {
        end_companion(player);
        return;
    }
    // In a linked pair with heading 0 the table entry is used as a player number, and the balloon
    // follows that player, who may not be the owner of this companion.
    if ((field_byte(player, player_field::link_state) & 0x80) && field_byte(player, player_field::heading) == 0) {
        hover_over(companion, player_object(pair_balloon_entry(player)));
        return;
    }
    place_companion_above_player(player);
    copy_player_speeds_to_companion(player);
}

void run_balloon_float(uint16_t player)
{
    uint16_t companion = companion_of(player);
    field_byte(companion, object::facing) = 0;
    // The counter runs 60 to 1 and starts over, with one animation set at 60 and the other at 30.
    // On the other frames the routine returns early and leaves kind and animation alone.
    uint8_t& counter = field_byte(companion, companion_field::float_counter);
    counter = static_cast<uint8_t>(counter - 1);
    uint8_t animation;
    if (counter == 0) {
        counter = float_period;
        animation = 0x80;
    } else if (counter == float_half) {
        animation = 0x81;
    } else {
        return;
    }
    field_byte(companion, object::kind) = balloon_object_kind;
    field_byte(companion, object::animation) = animation;
    field_byte(player, object::animation_flags) &= static_cast<uint8_t>(~0x02);
}

// The fast flight (move 7) tests the hit bit every frame. The slow one (move 9) goes straight to
// check_thrown_companion, so after its first frame a hit does not burst it.
void run_thrown_companion(uint16_t player)
{
    if (field_byte(companion_of(player), object::flags) & object_flag::hit)
        burst_companion(player);
    else
        check_thrown_companion(player);
}

void check_thrown_companion(uint16_t player)
{
    uint16_t companion = companion_of(player);
    int32_t x = static_cast<int16_t>(field_word(companion, object::x));
    // x is widened from a signed word, so a companion past the left edge compares as negative and
    // not as a large number. Leaving the bounds removes it without a burst.
    if (x <= thrown_left_bound - wide_object_left || x >= thrown_right_bound + wide_object_right) {
        end_companion(player);
        return;
    }
    uint8_t cell = static_cast<uint8_t>(floor_cell_ahead_x(companion).value >> 8);
    // Bit 7 marks a cell that blocks at any height; otherwise the low four bits give the floor in
    // steps of 8. Cell 0x05 is a floor of 40: z 40 flies on, z 39 bursts.
    if (!(cell & 0x80) && static_cast<int16_t>(field_word(companion, object::z)) >= (cell & 0x0F) * 8) {
        set_player_state_class(player);
        return;
    }
    burst_companion(player);
}

void burst_companion(uint16_t player)
{
    uint16_t companion = companion_of(player);
    // The flags are left as they are, so the effect keeps running until bit 0 of its animation
    // flags ends it through end_companion.
    field_byte(companion, companion_field::move) = move_effect;
    field_byte(companion, object::kind) = effect_kind;
    field_byte(companion, object::animation) = effect_animation;
    set_field_word(companion, object::y, add_word(companion, object::y, -16));
    set_field_word(companion, object::z, add_word(companion, object::z, 16));
    stop_companion(companion);
    set_player_state_class(player);
}

// Move 0 matters as much as flags 0: a high move left behind would go on refusing lower requests
// although nothing is shown.
void end_companion(uint16_t player)
{
    uint16_t companion = companion_of(player);
    field_byte(companion, object::flags) = 0;
    field_byte(companion, companion_field::move) = move_none;
    set_player_state_class(player);
}
