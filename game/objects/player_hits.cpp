/*
 * Settles what the frame's collisions did to one player and leaves the outcome in his move,
 * animation, flags and speeds. check_player_hits counts down a running blink or hands the received
 * kind to react_to_hit, which starts a reaction, a pickup or a team move. The hurt starters build
 * on one another: speeds come first, then move and animation, and end_player_hit_setup last,
 * because from there release_partner_on_hit copies those fields to a linked partner. These paths
 * end in the map limit themselves, kind 14 excepted, so check_player_hits adds it only when no
 * reaction ran.
 */
#include "game/objects/player_hits.h"

#include <algorithm>
#include <initializer_list>

#include "game/core/main_commands.h"
#include "game/objects/object_utilities.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_frame_bits.h"
#include "game/objects/player_movement.h"
#include "game/objects/player_status.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

constexpr uint8_t full_vitality = 40;
constexpr uint8_t end_companion_move = 13;
constexpr uint8_t help_balloon_move = 5;
constexpr uint8_t seized_count_limit = 5;
constexpr uint8_t taken_state = 2;
constexpr uint8_t dropped_state = 6;
constexpr uint8_t held_on_kind = 254;
constexpr uint16_t carried_by = 0x58;         // a carried object's or a holder's byte
constexpr uint16_t taken_mark = object::spawn_cleared;
constexpr uint16_t team_move_records = 0x7EA9;
constexpr uint16_t team_move_record_size = 8;
constexpr uint8_t linked = 0xFF;
constexpr uint8_t pair_balloon = 3;
constexpr uint8_t seized_move = 28;

// The other side of the collision: depending on the received kind the one who struck, a food or
// item, or the other player of a team move.
uint16_t attacker_of(uint16_t player)
{
    return field_word(player, object::attacker);
}

bool attacker_faces_left(uint16_t player)
{
    return (link_byte(attacker_of(player), object::facing) & 0x40) != 0;
}

void hurt_palette(uint16_t player)
{
    game_hooks.request_player_palette(player);
}

// The timer must be nonzero on entry, since 0 would wrap to 255. When it reaches 0 the flags are
// written whole, which ends the toggling with the player hittable.
void end_blink(uint16_t player)
{
    uint8_t& blink = field_byte(player, player_field::blink_timer);
    blink -= 1;
    if (blink != 0) {
        toggle_active_set_invulnerable(player);
        return;
    }
    field_byte(player, object::flags) = object_flag::active | object_flag::hittable;
    set_link_byte(current_status_record(), status_record::set_up, 2);
    start_companion_move(0, player, end_companion_move << 8);
}

// The ground reaction of kind 2.
void knocked_on_ground(uint16_t player)
{
    set_field_word(player, object::z_speed, 0);
    // Bit 1 of the whole x stands in for a random choice: at x 130 (0x82) he is knocked back, at x
    // 128 (0x80) he flies.
    if (field_word(player, object::x) & 0x02)
        player_knocked_back(0x1420, player);
    else
        player_knocked_flying(player);
}

// A new case has to reach the map limit by itself, because check_player_hits returns straight
// after this call. The pickups and start_team_move do so even when they refuse.
void react_to_hit(uint16_t player, uint8_t kind)
{
    switch (kind) {
    case 1: player_hit_reaction(player); return;
    case 2:
        if (above_ground(player))
            player_knocked_up(player);
        else
            knocked_on_ground(player);
        return;
    case 3: player_seized(player); return;
    case 4:
        request_sound(0x5E00);
        request_character_sound(player, 0x3F28);
        start_hurt_move_masked(0x1B3C, player, 217);
        return;
    case 5:
        request_sound(0x5E00);
        start_balloon_companion(0, player, 0x0000);
        request_character_sound(player, 0x3F04);
        start_hurt_move_masked(0x1A3C, player, 216);
        return;
    case 6: player_knocked_back(0x1420, player); return;
    case 7: player_knocked_down(player); return;
    case 8:
        mark_airborne(player);
        start_player_hurt_move(0x0F40, player, 219);
        return;
    case 9: player_knocked_back_hard(player); return;
    case 10: player_knocked_up(player); return;
    case 13: player_special_hit_pose(player); return;
    case 14: return;   // not even the map limit
    case 0xF4: case 0xF5: player_pick_up_item(player); return;
    case 0xF6: case 0xF7: case 0xF8: player_pick_up_weapon(player); return;
    case 0xF9: case 0xFA: case 0xFB: case 0xFC: player_pick_up_food(player); return;
    case 0x80: case 0x81: case 0x82: case 0x83: start_team_move(player); return;
    default: map_limit(player); return;
    }
}

// The taken food or item: marked taken and no longer hittable.
void mark_taken(uint16_t thing)
{
    // Both player_pick_up_food and may_take_item refuse a thing in this state, so a second player
    // who touched it too gets nothing.
    set_link_byte(thing, object::state, taken_state);
    set_link_byte(thing, taken_mark, 1);
    set_link_byte(thing, object::flags, static_cast<uint8_t>(link_byte(thing, object::flags) & ~object_flag::hittable));
}

void start_taking_pose(uint16_t player)
{
    field_byte(player, object::flags) = object_flag::active;
    field_byte(player, player_field::move) = 29;
    field_byte(player, object::animation) = 0xBE;
}

void drop_object(uint16_t thing, uint16_t player)
{
    set_field_word(player, player_field::held_thing, 0);
    // An object held on to leaves the hands as well, but keeps its speed and state. For the others
    // z_speed is not touched.
    if (link_byte(thing, object::hit_kind) != held_on_kind) {
        set_link_word(thing, object::x_speed, 0);
        set_link_word(thing, object::y_speed, 0);
        set_link_byte(thing, object::state, dropped_state);
    }
    set_body_hit_box(player);
}

}  // namespace

void check_player_hits(uint16_t player)
{
    if (field_byte(player, player_field::blink_timer) != 0) {
        end_blink(player);
    } else if ((field_byte(player, object::flags) & object_flag::hit) && field_byte(player, object::hit_received) != 0) {
        react_to_hit(player, field_byte(player, object::hit_received));
        return;
    }
    map_limit(player);
}

// Callers set their speeds before this call, and move, animation and flags are written before
// end_player_hit_setup, because a linked partner is given copies of them there.
void start_player_hurt_move(uint16_t move_word, uint16_t player, uint8_t animation)
{
    field_byte(player, object::flags) &= 0x88;
    set_move(player, move_word);
    field_byte(player, object::animation) = animation;
    play_hurt_voice_and_spark(player);
    hurt_palette(player);
    end_player_hit_setup(player);
}

void start_hurt_move_stop_x(uint16_t move_word, uint16_t player, uint8_t animation)
{
    set_field_word(player, object::x_speed, 0);
    start_player_hurt_move(move_word, player, animation);
}

void start_hurt_move_stop_y(uint16_t move_word, uint16_t player, uint8_t animation)
{
    set_field_word(player, object::y_speed, 0);
    start_player_hurt_move(move_word, player, animation);
}

void start_hurt_move_masked(uint16_t move_word, uint16_t player, uint8_t animation)
{
    field_byte(player, object::flags) &= 0x88;
    start_hold_move(move_word, player, animation);
}

// Plays no voice or spark and leaves flags as they are. The speeds are cleared before
// end_player_hit_setup so that a released partner receives zeros too.
void start_hold_move(uint16_t move_word, uint16_t player, uint8_t animation)
{
    set_move(player, move_word);
    field_byte(player, object::animation) = animation;
    stop_object(player);
    hurt_palette(player);
    end_player_hit_setup(player);
}

void end_player_hit_setup(uint16_t player)
{
    field_byte(player, object::damage) = 0;
    field_byte(player, object::hit_kind) = 0;
    field_byte(player, player_field::stand_count) = 1;
    field_byte(player, player_field::grab_presses) = 0;
    // A held_thing of 1 to 255 is a hand item and goes on to the partner release; a higher value
    // is an object, and its drop takes the place of that release.
    if (carries_object(player)) {
        drop_object(field_word(player, player_field::held_thing), player);
        map_limit(player);
        return;
    }
    release_partner_on_hit(player);
}

void release_partner_on_hit(uint16_t player)
{
    uint8_t link_state = field_byte(player, player_field::link_state);
    field_byte(player, player_field::link_state) = 0;
    if (link_state & 0x80) {
        uint16_t partner = field_word(player, player_field::partner);
        // Comes before the copies: it resets both players and sets active in the partner's flags,
        // which the player's flags then replace.
        unlink_pair(partner, player);
        // A seizure holds the player alone, so the partner goes back to move 0; after another
        // reaction he shares its move and animation. The step is copied in both cases.
        if (field_byte(player, player_field::move) == seized_move) {
            set_link_byte(partner, object::animation, 0x80);
            set_link_byte(partner, player_field::move, 0);
        } else {
            set_link_byte(partner, player_field::move, field_byte(player, player_field::move));
            set_link_byte(partner, object::animation, field_byte(player, object::animation));
        }
        set_link_byte(partner, player_field::move_step, field_byte(player, player_field::move_step));
        set_link_byte(partner, object::flags, field_byte(player, object::flags));
        copy_motion(partner, player);
        game_hooks.player_edge_step(partner);
        // The partner loses what the player lost since frame_vitality was stored. With 20 before
        // and 14 now the loss is 6; a partner at 4 would come to -2 and is held at 0.
        uint8_t vitality = field_byte(player, object::vitality);
        uint8_t before = field_byte(player, player_field::frame_vitality);
        if (vitality != before) {
            int lost = before - vitality;
            int left = link_byte(partner, object::vitality) - lost;
            set_link_byte(partner, object::vitality, static_cast<uint8_t>(std::max(left, 0)));
        }
    }
    map_limit(player);
}

void drop_carried_object(uint16_t player)
{
    if (carries_object(player)) drop_object(field_word(player, player_field::held_thing), player);
}

void drop_held_then_release(uint16_t thing, uint16_t player)
{
    if (thing & 0xFF00) drop_object(thing, player);
    // Read again, because drop_object has emptied held_thing if something was dropped above.
    if ((field_word(player, player_field::held_thing) & 0xFF00) == 0)
        release_partner_on_hit(player);
    else
        map_limit(player);
}

// Hits on the ground with vitality left add up in hit_count, and the third brings a stronger
// reaction and a new count. The attacker decides which reactions apply: falling from above, facing
// the player, or facing the same way.
void player_hit_reaction(uint16_t player)
{
    if (above_ground(player)) {
        player_knocked_up(player);
        return;
    }
    set_field_word(player, object::z_speed, 0);
    if (field_byte(player, object::vitality) == 0) {
        player_knocked_back(0x1420, player);
        return;
    }
    uint8_t& hits = field_byte(player, player_field::hit_count);
    hits += 1;
    uint16_t attacker = attacker_of(player);
    // With the player at z 0, a descending attacker at z 17 counts as coming from above and one at
    // z 16 does not.
    bool falling_from_above = static_cast<int16_t>(link_word(attacker, object::z)) > signed_word(player, object::z) + 16 &&
                              static_cast<int16_t>(link_word(attacker, object::z_speed)) < 0;
    if (falling_from_above) {
        set_field_word(player, object::z, field_word(player, object::ground));
        if (hits < 3) {
            start_hurt_move_stop_x(0x1600, player, 213);
        } else {
            hits = 0;
            player_knocked_down(player);
        }
        return;
    }
    // The facing bits are compared, not the positions: 0x40 against 0 means the two look in
    // opposite directions, which counts as the front.
    bool from_front = ((link_byte(attacker, object::facing) ^ field_byte(player, object::facing)) & 0x40) != 0;
    if (from_front) {
        if (hits < 3) {
            start_hurt_move_stop_x(0x1E00, player, 209);
        } else {
            hits = 0;
            start_hurt_move_stop_x(0x1500, player, 212);
        }
        return;
    }
    // The count is not reset here; player_knocked_back_hard does it, as vitality was found nonzero
    // above.
    if (hits > 2)
        player_knocked_back_hard(player);
    else if (field_word(player, object::x) & 0x02)
        start_hurt_move_stop_x(0x1E00, player, 210);
    else
        start_hurt_move_stop_x(0x1600, player, 213);
}

// He is driven the way the attacker faces, 4 units a step (0xFC00 is -0x0400, the low byte being
// the fraction), and turned the same way. Writing facing whole also clears its layer bits 0x30,
// which stand_on_cell sets again.
void player_knocked_back(uint16_t move_word, uint16_t player)
{
    field_byte(player, player_field::player_flags) |= 0x80;
    bool left = attacker_faces_left(player);
    set_field_word(player, object::x_speed, left ? 0xFC00 : 0x0400);
    field_byte(player, object::facing) = left ? 0x40 : 0;
    field_byte(player, object::z_fraction) = 0;
    set_field_word(player, object::z_speed, 0);
    start_hurt_move_stop_y(move_word, player, 211);
}

void player_knocked_back_hard(uint16_t player)
{
    if (field_byte(player, object::vitality) != 0) {
        field_byte(player, player_field::hit_count) = 0;
        player_knocked_back(0x1408, player);
    } else {
        player_knocked_back(0x1420, player);
    }
}

// Rises at 6.5 units a step (0x0680) and drifts at 1.75 (0x01C0) the way the attacker faces.
// Unlike in the knock back he is turned against his motion: drifting left, he faces right.
void player_knocked_up(uint16_t player)
{
    if (field_byte(player, object::vitality) == 0) {
        player_knocked_flying(player);
        return;
    }
    set_field_word(player, object::y_speed, 0);
    mark_airborne(player);
    bool left = attacker_faces_left(player);
    set_field_word(player, object::x_speed, left ? 0xFE40 : 0x01C0);
    field_byte(player, object::facing) = left ? 0 : 0x40;
    set_field_word(player, object::z_speed, 0x0680);
    start_player_hurt_move(0x1800, player, 215);
}

void player_knocked_flying(uint16_t player)
{
    mark_airborne(player);
    if (attacker_faces_left(player)) {
        field_byte(player, object::facing) = 0x40;
        field_byte(player, object::x_speed) = 0xFC;
    } else {
        field_byte(player, object::facing) = 0;
        set_field_word(player, object::x_speed, 0x0400);
    }
    set_field_word(player, object::z_speed, 0x0400);
    set_field_word(player, object::y_speed, 0);
    field_byte(player, player_field::player_flags) |= 0x80;
    start_player_hurt_move(0x1900, player, 210);
}

void player_knocked_down(uint16_t player)
{
    request_character_sound(player, 0x3F00);
    set_field_word(player, object::z_speed, 0xFA00);
    start_hurt_move_stop_x(0x1100, player, 208);
}

// Unlike the hurt moves it keeps the flags and requests neither spark nor palette. In the air, or
// with a hit_animation of 0, the current move goes on.
void player_special_hit_pose(uint16_t player)
{
    uint8_t pose = field_byte(player, player_field::hit_animation);
    if (above_ground(player) || pose == 0) {
        map_limit(player);
        return;
    }
    field_byte(player, object::animation) = pose;
    if (pose == 0x97) request_character_sound(player, 0x3F28);
    field_byte(player, player_field::move) = 42;
    field_byte(player, player_field::move_step) = 32;
    set_field_word(player, object::x_speed, 0);
    set_field_word(player, object::y_speed, 0);
    end_player_hit_setup(player);
}

void player_seized(uint16_t player)
{
    set_link_byte(field_word(player, player_field::holder), carried_by, 1);
    uint16_t record = current_status_record();
    uint8_t seized = link_byte(record, status_record::seized);
    // Counting from 0, five seizures start the balloon and the sixth does not; the counter rests
    // at 5.
    if (seized < seized_count_limit) {
        set_link_byte(record, status_record::seized, static_cast<uint8_t>(seized + 1));
        start_companion_move(0, player, help_balloon_move << 8);
    }
    // Move 28 either way, which release_partner_on_hit recognises; a vitality of exactly 4 starts
    // it at step 60 in place of 1.
    uint16_t move_word = field_byte(player, object::vitality) == 4 ? 0x1C3C : 0x1C01;
    start_hold_move(move_word, player, 191);
}

void player_pick_up_food(uint16_t player)
{
    uint16_t food = attacker_of(player);
    if (link_byte(food, object::state) == taken_state) {
        map_limit(player);
        return;
    }
    uint16_t taker = player;
    if (is_linked(player)) {
        uint16_t partner = field_word(player, player_field::partner);
        stop_object(partner);
        uint8_t own = field_byte(player, object::vitality);
        uint8_t other = link_byte(partner, object::vitality);
        // In a linked pair the one with less vitality takes the food, and on a tie the random word
        // decides: at 12 against 20 it is the player, at 20 against 12 his partner.
        bool player_takes = own < other || (own == other && !random_high_bit());
        if (!player_takes) taker = partner;
    }
    request_character_sound(taker, 0x3F0C);
    start_balloon_companion(0, taker, 0x0100);
    // Kinds 0xF9 to 0xFC give table entries 0 to 3. The kind is read from the player even if the
    // partner takes the food, because this player's collision brought it.
    uint8_t gain = table_byte(pickup_vitality, field_byte(player, object::hit_received) - 0xF9);
    int vitality = field_byte(taker, object::vitality) + gain;
    // Added as int and capped before it goes back into the byte: 38 and a gain of 5 make 43,
    // stored as 40.
    field_byte(taker, object::vitality) = static_cast<uint8_t>(std::min<int>(vitality, full_vitality));
    field_byte(taker, player_field::player_flags) &= 0xFE;
    // Skipped for a linked taker, whose move in the pair would be overwritten by move 29.
    if (!is_linked(taker)) start_taking_pose(taker);
    mark_taken(food);
    stop_object(taker);
    if (carries_object(player)) {
        uint16_t carried = field_word(player, player_field::held_thing);
        set_link_word(carried, object::x_speed, 0);
        set_link_word(carried, object::y_speed, 0);
        set_link_word(carried, object::z_speed, 0);
    }
    map_limit(player);
}

// Unlike food, these things need the attack bit in input_pressed, an empty held_thing and no
// linked partner.
static bool may_take_item(uint16_t player)
{
    return (field_byte(player, player_field::input_pressed) & player_input::attack) &&
           field_word(player, player_field::held_thing) == 0 && !is_linked(player) &&
           link_byte(attacker_of(player), object::state) != taken_state;
}

static void take_item(uint16_t player)
{
    field_byte(player, player_field::player_flags) &= 0xFE;
    start_taking_pose(player);
    mark_taken(attacker_of(player));
    stop_object(player);
    map_limit(player);
}

void player_pick_up_item(uint16_t player)
{
    if (!may_take_item(player)) {
        map_limit(player);
        return;
    }
    take_item(player);
}

void player_pick_up_weapon(uint16_t player)
{
    if (!may_take_item(player)) {
        map_limit(player);
        return;
    }
    field_byte(companion_of(player), companion_field::item_uses) = 20;
    // Cut to a byte: 0xF6 + 16 = 0x106 becomes 6, and 0xF7 and 0xF8 become 7 and 8. With a high
    // byte left in, carries_object would take the hand item for an object.
    set_field_word(player, player_field::held_thing, static_cast<uint8_t>(field_byte(player, object::hit_received) + 16));
    take_item(player);
}

// Sets up both players in one call, whichever is handled first. A later call for the other one
// finds his link_state set and ends in the map limit.
void start_team_move(uint16_t player)
{
    uint16_t other = attacker_of(player);
    if (link_byte(other, player_field::blink_timer) != 0 || is_linked(player) || (link_byte(other, player_field::link_state) & 0x80)) {
        map_limit(player);
        return;
    }
    field_byte(player, player_field::grab_presses) = 0;
    uint8_t character = field_byte(player, object::kind);
    // The offer must be mutual: the other has to have received 0x80 plus this player's character,
    // so character 2 needs 0x82 there.
    if (link_byte(other, object::hit_received) != 0x80 + character) {
        map_limit(player);
        return;
    }
    uint8_t width = table_byte(team_move_box_widths, field_byte(player, player_field::team_move));
    field_byte(player, object::box_width) = width;
    set_link_byte(other, object::box_width, width);
    stop_object(player);
    for (uint16_t speed : {object::x_speed, object::y_speed, object::z_speed}) set_link_word(other, speed, 0);
    for (uint16_t one : {player, other}) {
        set_link_byte(one, object::damage, 0);
        set_link_byte(one, object::hit_kind, 0);
    }
    set_field_word(player, player_field::partner, other);
    set_link_word(other, player_field::partner, player);

    // Indexed by this player's character, then the other's: 2 with 1 gives record 9, at 0x7EA9 +
    // 72 = 0x7EF1.
    uint16_t at = static_cast<uint16_t>(team_move_records +
                                        team_move_record_size * (4 * character + link_byte(other, object::kind)));
    const uint8_t* record = data_record_at(at, team_move_record_size);
    uint8_t team_move = record_byte(record, team_move_record_size, 0);
    // The record names leader and follower by slot, as a quarter of the offset from the first
    // player, so the roles do not depend on who runs this.
    uint16_t leader = static_cast<uint16_t>(object_slots::players + 4 * record_byte(record, team_move_record_size, 1));
    uint8_t heading = record_byte(record, team_move_record_size, 2);
    uint16_t follower = static_cast<uint16_t>(object_slots::players + 4 * record_byte(record, team_move_record_size, 3));
    uint16_t sound = record_word(record, team_move_record_size, 4);
    uint8_t facing_right_of = record_byte(record, team_move_record_size, 6);
    uint8_t facing_left_of = record_byte(record, team_move_record_size, 7);
    for (uint16_t one : {player, other}) {
        set_link_byte(one, player_field::team_move, team_move);
        set_link_byte(one, player_field::link_state, linked);
        set_link_byte(one, player_field::escape_presses, linked);
    }
    request_sound(sound);
    set_link_byte(leader, player_field::heading, heading);
    set_link_byte(leader, object::animation, static_cast<uint8_t>(team_move - 32));
    set_link_byte(leader, player_field::move, 48);
    set_link_byte(follower, player_field::heading, static_cast<uint8_t>(heading - 1));
    // Active is left out until unlink_pair sets it again; the byte stays nonzero, so live_player
    // still counts the follower.
    set_link_byte(follower, object::flags, object_flag::invulnerable);
    set_link_byte(follower, player_field::move, 57);
    start_balloon_companion(0, player, pair_balloon << 8);
    // Must be read before copy_motion below, which gives both players the same x. An equal x
    // counts as not left and takes byte 6.
    bool follower_left = static_cast<int16_t>(link_word(follower, object::x)) < static_cast<int16_t>(link_word(leader, object::x));
    uint8_t facing = static_cast<uint8_t>(link_byte(leader, object::facing) & ~0x40);
    set_link_byte(leader, object::facing, static_cast<uint8_t>(facing | (follower_left ? facing_left_of : facing_right_of)));
    copy_motion(field_word(player, player_field::partner), player);
    map_limit(player);
}
