/*
 * Runs the players' moves frame by frame: standing, walking, jumping, attacking, and picking up,
 * holding and throwing things. player_move_stand chooses by the ground and the input; the start
 * routines then store a move number and an animation, and the move routines carry on from those
 * fields on later frames. What is held passes between them in held_thing: 0 for nothing, a bare
 * kind number when the high byte is 0, otherwise an object's address, so the high byte must be
 * tested before the value is followed. stand_count, link_state and combo_count also carry over
 * from one move to the next.
 */
#include "game/objects/player_moves.h"

#include "game/core/main_commands.h"
#include "game/objects/object_utilities.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_control.h"
#include "game/objects/player_frame_bits.h"
#include "game/objects/player_hits.h"
#include "game/objects/player_movement.h"
#include "game/objects/team_moves.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Four-byte records indexed by the four direction bits: the x speed word, then the y speed word.
// Bits of 2 lead to 0x7F21 + 8 = 0x7F29, with the y speed at 0x7F2B.
constexpr uint16_t walk_table = 0x7F21;
constexpr uint16_t walk_record_size = 4;
// The carry tables hold byte pairs, an x offset and a z offset. This one and the next are indexed
// in pose_player_with_held; the other three go to place_at_carry_offsets.
constexpr uint16_t standing_carry = 0x7E45;
constexpr uint16_t walking_carry = 0x7E55;
constexpr uint16_t lift_carry = 0x7DD9;
constexpr uint16_t throw_hold_carry = 0x7E1B;
constexpr uint16_t throw_release_carry = 0x7E23;
// Two adjacent ten-byte records, 0x7E07 + 10 = 0x7E11; set_air_attack_params picks one by the
// height above the ground.
constexpr uint16_t high_air_record = 0x7E07;
constexpr uint16_t low_air_record = 0x7E11;
constexpr uint16_t air_record_size = 10;
constexpr uint16_t close_record_size = 4;
constexpr uint16_t attack_box_size = 2;
// Offset of a byte in the carried object: 0 while nobody carries it, otherwise the carrier's
// character number + 1.
constexpr uint16_t carried_by = 0x58;
// Standing frames are counted only with empty hands, so a player who holds something does not
// advance towards this count.
constexpr uint8_t idle_stand_count = 159;
constexpr uint8_t team_offer_count = 32;
constexpr uint8_t carried_state = 3;
constexpr uint8_t thrown_state = 4;
constexpr uint8_t partner_attack_move = 56;
constexpr uint8_t hold_on_move = 44;
constexpr uint8_t throw_away_move = 10;
constexpr uint8_t thrown_item_move = 8;

uint8_t character_of(uint16_t player)
{
    return field_byte(player, object::kind);
}

uint8_t input_now(uint16_t player)
{
    return field_byte(player, player_field::input_now);
}

uint8_t input_pressed(uint16_t player)
{
    return field_byte(player, player_field::input_pressed);
}

// The high byte of an attack word is the damage and the low byte the hit kind: 0x0813 gives damage
// 8 and kind 0x13. A word of 0 clears both.
void set_attack_hit(uint16_t player, uint16_t attack_word)
{
    field_byte(player, object::damage) = static_cast<uint8_t>(attack_word >> 8);
    field_byte(player, object::hit_kind) = static_cast<uint8_t>(attack_word);
}

// Sets up move 2 and runs its first frame at once, so a plain start already leaves this frame with
// z speed 0x740, not 0x780. Clearing link_state and restoring the body box withdraws an offer that
// standing_still may have put up. move_step must be 0 here because the rise counts its frames in
// it.
void plain_jump(uint16_t player)
{
    mark_airborne(player);
    field_byte(player, player_field::stand_count) = 1;
    field_byte(player, player_field::link_state) = 0;
    set_body_hit_box(player);
    field_byte(player, player_field::move) = 2;
    field_byte(player, player_field::move_step) = 0;
    field_byte(player, player_field::timer) = 2;
    set_field_word(player, object::z_speed, 0x0780);
    player_move_jump_rise(player);
}

void jump_pressed(uint16_t player)
{
    // An exact match: a further button newly pressed in the same frame makes this a plain jump.
    if (input_pressed(player) == (player_input::attack | player_input::jump)) {
        uint16_t held = field_word(player, player_field::held_thing);
        if (held == 0) {
            // The jump attack's z speed is tied to player_move_jump_attack, which waits for an
            // exact value on the way down from it.
            set_field_word(player, object::z_speed, 0x0600);
            request_character_sound(player, 0x3F20);
            mark_airborne(player);
            // The drift is 0xC0 to either side, three quarters of a pixel a frame in 8-bit
            // fractions. With neither direction held the x speed stays as it was.
            if (input_now(player) & player_input::left)
                set_field_word(player, object::x_speed, 0xFF40);
            else if (input_now(player) & player_input::right)
                set_field_word(player, object::x_speed, 0x00C0);
            start_attack_move_stop_y(field_word(player, player_field::attack_word), player, 0x0DB9);
            return;
        }
        // Only a held item, stored as a bare kind number, can be thrown from here; with a held
        // object the player just jumps.
        if ((held & 0xFF00) == 0) {
            // The kind goes into the high byte and 0x80 into the low one, so kind 6 gives 0x0680.
            // If the companion move does not start, the item stays in hand and the plain jump
            // follows.
            uint16_t kind_animation = static_cast<uint16_t>(held << 8 | 0x80);
            if (start_companion_move(kind_animation, player, throw_away_move << 8).flag) {
                set_field_word(player, player_field::held_thing, 0);
                start_attack_move_here(field_word(player, player_field::attack_word), player, 0x2BB1);
                return;
            }
        }
    }
    plain_jump(player);
}

// The cases are ranked: a thing in hand comes first, then holding on, then picking up, and the
// ordinary attack last.
void attack_pressed(uint16_t player)
{
    set_field_word(player, object::x_speed, 0);
    // Saved before the turn below, so the routines that end an attack bring back the facing from
    // before the button was pressed.
    field_byte(player, player_field::saved_facing) = field_byte(player, object::facing) & 0x40;
    uint16_t held = field_word(player, player_field::held_thing);
    if (held != 0) {
        player_attack_while_holding(held, player);
        return;
    }
    uint8_t received = field_byte(player, object::hit_received);
    if (received == 0xFE) {
        player_hold_on(player);
        return;
    }
    uint8_t now = input_now(player);
    if (now & player_input::left)
        field_byte(player, object::facing) = 0x40;
    else if (now & player_input::right)
        field_byte(player, object::facing) = 0;
    uint16_t thing = field_word(player, object::attacker);
    // The thing is read only once the player's own hit byte is 0xFF, which makes the attacker
    // field worth following. The carried_by test keeps a second player from taking what is already
    // carried.
    if (received == 0xFF && link_byte(thing, object::hit_kind) == 0xFF && link_byte(thing, carried_by) == 0) {
        player_pick_up_object(player);
        return;
    }
    player_attack_pressed(player);
}

// The first frame after walking finds stand_count 0, stops the player and sets the standing pose;
// later frames leave the pose alone and only count. player_walk must therefore zero the count, or
// the player would keep his walking speeds.
void standing_still(uint16_t player)
{
    board_write(board_address::players_standing, static_cast<uint8_t>(board_read(board_address::players_standing) + 1));
    uint8_t& stand_count = field_byte(player, player_field::stand_count);
    if (stand_count == 0) {
        stand_count = 1;
        set_field_word(player, object::x_speed, 0);
        set_field_word(player, object::y_speed, 0);
        pose_player_with_held(standing_carry, player, 0x80);
        return;
    }
    // After the idle animation the count goes back to 1, not 0: a 0 would set the standing pose on
    // the next frame and cut the animation short.
    if (stand_count == idle_stand_count) {
        request_character_sound(player, 0x3F10);
        start_balloon_companion(0, player, 0x0200);
        field_byte(player, object::animation) = 0xAF;
        stand_count = 1;
        check_player_hits(player);
        return;
    }
    if (field_word(player, player_field::held_thing) == 0) {
        uint8_t& link_state = field_byte(player, player_field::link_state);
        // link_state stops at 32, so the offer is renewed on each further frame of standing with
        // empty hands. Damage is 0 and the hit kind names the character: character 2 gives 0x82.
        // Values above 32 are left alone.
        if (link_state == team_offer_count) {
            field_byte(player, object::hit_kind) = static_cast<uint8_t>(0x80 + character_of(player));
            field_byte(player, object::damage) = 0;
            field_byte(player, object::box_width) = 16;
            field_byte(player, object::box_depth) = 8;
        } else if (link_state < team_offer_count) {
            link_state += 1;
        }
        stand_count += 1;
    }
    check_player_hits(player);
}

// Gives the kind for both forms of held_thing: read from the object when the high byte is set,
// otherwise the low byte itself.
uint16_t object_or_item_kind(uint16_t thing)
{
    return (thing & 0xFF00) ? link_byte(thing, object::kind) : (thing & 0xFF);
}

// True only for character 1 with an object of kind 4 whose animation is 26 or 27; the mask drops
// bit 0 and bit 7. The thing must be an object address, not a bare kind.
bool rides_character_1(uint16_t player, uint16_t thing)
{
    return character_of(player) == 1 && link_byte(thing, object::kind) == 4 && (link_byte(thing, object::animation) & 0x7E) == 26;
}

// Builds a move word for start_attack_move: the kind is the move number and kind - 84, wrapped to
// a byte, the animation. Kind 4 gives 0x04B0, kind 7 gives 0x07B3.
uint16_t carry_move_word(uint8_t kind)
{
    return static_cast<uint16_t>(kind << 8 | static_cast<uint8_t>(kind - 84));
}

void attack_box_live(uint16_t player)
{
    field_byte(player, object::flags) |= object_flag::one_way_hits;
}

// Undoes attack_box_live and also puts the body box back, since an attack overwrites the box
// fields.
void attack_box_off(uint16_t player)
{
    set_body_hit_box(player);
    field_byte(player, object::flags) &= static_cast<uint8_t>(~object_flag::one_way_hits);
}

}  // namespace

// The tests are in order of priority: lost ground, jump, attack, then directions. Jump comes
// before attack because jump_pressed handles both buttons pressed together.
void player_move_stand(uint16_t player)
{
    if (above_ground(player)) {
        // The air move runs in this same frame. Unless it attacks or lands, it takes 0xC0 from the
        // z speed at once, leaving 0x540.
        field_byte(player, player_field::move) = 3;
        mark_airborne(player);
        set_field_word(player, object::z_speed, 0x0600);
        field_byte(player, player_field::stand_count) = 1;
        player_move_air(player);
        return;
    }
    uint8_t pressed = input_pressed(player);
    if (pressed & player_input::jump) {
        jump_pressed(player);
        return;
    }
    if (pressed & player_input::attack) {
        attack_pressed(player);
        return;
    }
    if (pressed & player_input::directions) {
        uint8_t& taps = field_byte(player, player_field::tap_count);
        // A press within 13 counts of press_gap adds a tap, up to 4, the number
        // player_attack_pressed asks for. A later press restarts the gap but leaves the count as
        // it is.
        if (field_byte(player, player_field::press_gap) < 13 && taps < 4) taps += 1;
        field_byte(player, player_field::press_gap) = 0;
    }
    uint8_t held = input_now(player) & player_input::directions;
    if (held != 0) {
        // The direction bits sit in the low byte of the input and player_walk wants them in bits
        // 8-11, hence the shift.
        player_walk(walk_table, player, static_cast<uint16_t>(held << 8));
        return;
    }
    standing_still(player);
}

// Walks one frame from the speed record for the direction bits. Facing changes only when the x
// speed is not 0, so walking straight up or down keeps it. A linked pair hands its pose over to
// the team routines; a single player is posed here with whatever he holds.
void player_walk(uint16_t table, uint16_t player, uint16_t direction)
{
    uint8_t bits = static_cast<uint8_t>((direction >> 8) & player_input::directions);
    uint16_t entry = static_cast<uint16_t>(table + walk_record_size * bits);
    uint16_t x_speed = data_word_at(entry);
    set_field_word(player, object::x_speed, x_speed);
    bool linked = is_linked(player);
    uint16_t partner = field_word(player, player_field::partner);
    if (x_speed != 0) {
        // Bit 14 serves as the sign: it equals bit 15 for speeds between -0x4000 and 0x3FFF.
        bool left = (x_speed & 0x4000) != 0;
        set_facing_left(player, left);
        if (linked) {
            uint8_t facing = link_byte(partner, object::facing);
            set_link_byte(partner, object::facing, static_cast<uint8_t>((facing & ~0x40) | (left ? 0x40 : 0)));
        }
    }
    walk_y_speed_and_camera_push(static_cast<uint16_t>(entry + 2), player);
    bool up = (input_now(player) & player_input::up) != 0;
    uint8_t animation;
    // A count other than 0 marks the first walking frame. It asks for the animation with bit 7
    // set, 0x81 or 0x82; later frames use plain 1 or 2.
    if (field_byte(player, player_field::stand_count) != 0) {
        if (linked) {
            uint8_t heading = field_byte(player, player_field::heading);
            // Bit 7 means that it is not yet settled who steers. This player gets 1 if any of his
            // low five input bits is set and the partner gets the opposite, so exactly one of them
            // steers.
            if (heading & 0x80) {
                uint8_t steers = (input_now(player) & 0x1F) ? 1 : 0;
                field_byte(player, player_field::heading) = steers;
                set_link_byte(partner, player_field::heading, static_cast<uint8_t>(steers ^ 1));
            }
            field_byte(player, player_field::stand_count) = 0;
            team_move_land(player);
            return;
        }
        field_byte(player, player_field::stand_count) = 0;
        field_byte(player, player_field::link_state) = 0;
        // Also resets the bob that pose_player_with_held keeps in this byte, so a carried object
        // starts level.
        field_byte(player, player_field::player_flags) = 0;
        set_body_hit_box(player);
        animation = up ? 0x82 : 0x81;
    } else {
        if (linked) {
            team_move_frame(player, no_team_pose);
            return;
        }
        field_byte(player, player_field::link_state) = 0;
        set_body_hit_box(player);
        animation = up ? 2 : 1;
    }
    pose_player_with_held(walking_carry, player, animation);
}

// Sets the animation for what is in hand and moves a carried object along. While the script event
// flag is set, a held thing is let go instead, and those paths return without the hit check at the
// end.
void pose_player_with_held(uint16_t carry_table, uint16_t player, uint8_t animation)
{
    uint16_t held = field_word(player, player_field::held_thing);
    bool script_event = board_read(board_address::script_event_flag) != 0;
    if (held == 0) {
        field_byte(player, object::animation) = animation;
    } else if ((held & 0xFF00) == 0) {
        // Each kind has its own block of eight animations, counted from kind 3: kind 6 turns 0x80
        // into 0x98.
        field_byte(player, object::animation) = static_cast<uint8_t>(animation + 8 * (held - 3));
        if (script_event) {
            drop_held_then_release(held, player);
            return;
        }
    } else if (rides_character_1(player, held)) {
        field_byte(player, object::animation) = static_cast<uint8_t>(animation + 97);
        // The held object takes the player's position and speeds unchanged here; no carry offsets
        // are used.
        copy_motion(held, player);
        if (script_event) {
            drop_held_then_release(held, player);
            return;
        }
    } else {
        uint8_t kind = link_byte(held, object::kind);
        field_byte(player, object::animation) = static_cast<uint8_t>(animation + 8 * (kind - 3));
        if (script_event) {
            set_link_byte(held, object::flags, 0);
            set_field_word(player, player_field::held_thing, 0);
            release_partner_on_hit(player);
            return;
        }
        // Two bytes per character and eight per kind. Character 1 with kind 4 gives 2 + 8 = 10, so
        // the standing table's entry is 0x7E45 + 10 = 0x7E4F for x and 0x7E50 for z.
        uint8_t offset = static_cast<uint8_t>(2 * character_of(player) + 8 * (kind - 3));
        uint16_t entry = static_cast<uint16_t>(carry_table + static_cast<int8_t>(offset));
        bool left = (field_byte(player, object::facing) & 0x40) != 0;
        set_link_byte(held, object::facing, static_cast<uint8_t>((link_byte(held, object::facing) & ~0x40) | (left ? 0x40 : 0)));
        int16_t x_offset = static_cast<int8_t>(*data_byte_at(entry));
        // The table is written for a player facing right, so the x offset is negated for left; z
        // needs no mirroring.
        if (left) x_offset = static_cast<int16_t>(-x_offset);
        set_link_word(held, object::x, static_cast<uint16_t>(field_word(player, object::x) + x_offset));
        uint8_t& bob = field_byte(player, player_field::player_flags);
        // Bit 1 of animation_flags flips bit 0 of the stored byte, which is added to the z offset:
        // the object shifts by one pixel at each such frame and stays there until the next.
        bob = static_cast<uint8_t>(bob ^ ((field_byte(player, object::animation_flags) >> 1) & 1));
        follow_carrier(held, player, static_cast<uint8_t>(*data_byte_at(static_cast<uint16_t>(entry + 1)) + bob));
    }
    check_player_hits(player);
}

// The rise ends when the z speed turns negative or when jump is let go. From 0x780 in steps of
// 0x40 the speed is 0 after 30 frames, and the 31st starts the fall.
void player_move_jump_rise(uint16_t player)
{
    walk_by_input(player, static_cast<uint16_t>(input_now(player) << 8));
    // One attack per jump, and only when more than 24 above the ground; an earlier press is
    // ignored, not remembered.
    if (field_byte(player, player_field::air_attack_used) == 0 &&
        signed_word(player, object::z) - signed_word(player, object::ground) > 24 && (input_pressed(player) & player_input::attack)) {
        start_player_attack(player);
        return;
    }
    field_byte(player, player_field::move_step) += 1;
    add_to_word(player, object::z_speed, -0x40);
    if (signed_word(player, object::z_speed) < 0) {
        player_start_falling(player);
        return;
    }
    // Letting go of jump shortens the rise, but not before the fourth frame, so a quick tap still
    // gives a minimum jump.
    if (!(input_now(player) & player_input::jump) && field_byte(player, player_field::move_step) > 3) {
        player_start_falling(player);
        return;
    }
    // From a start at 0x780 the first pose lasts 11 frames, down to 0x4C0; the twelfth reaches
    // 0x480 and changes to the second.
    uint8_t pose = signed_word(player, object::z_speed) > 0x480 ? 0x83 : 0x84;
    pose_player_with_held(standing_carry, player, pose);
}

void player_move_air(uint16_t player)
{
    walk_by_input(player, static_cast<uint16_t>(input_now(player) << 8));
    if (field_byte(player, player_field::air_attack_used) == 0 && (input_pressed(player) & player_input::attack)) {
        start_player_attack(player);
        return;
    }
    // Tested before the speed changes below, so landing is judged by the speed this frame began
    // with.
    if (lands_next(player)) {
        land_player_to_stand(player);
        return;
    }
    int16_t slower = static_cast<int16_t>(field_word(player, object::z_speed) - 0x40);
    // Upward speed is lost three times as fast as downward speed is gained: 0x100 goes to 0x40,
    // then -0x80, and from there on by 0x40 a frame.
    add_to_word(player, object::z_speed, slower < 0 ? -0x40 : -0xC0);
    pose_player_with_held(standing_carry, player, 0x85);
}

// The move word holds the move number in its high byte and the animation in its low byte: 0x0BB7
// is move 11 with animation 0xB7. Old animation_flags are cleared so that a cue or end left from
// the last animation does not count for the new one.
void start_attack_move(uint16_t, uint16_t player, uint16_t move_word)
{
    field_byte(player, object::animation) = static_cast<uint8_t>(move_word);
    field_byte(player, player_field::move) = static_cast<uint8_t>(move_word >> 8);
    field_byte(player, player_field::move_step) = 0;
    field_byte(player, player_field::link_state) = 0;
    field_byte(player, player_field::stand_count) = 1;
    field_byte(player, object::animation_flags) = 0;
    apply_player_gravity(player);
}

void start_attack_move_stop_y(uint16_t attack_word, uint16_t player, uint16_t move_word)
{
    set_field_word(player, object::y_speed, 0);
    start_attack_move(attack_word, player, move_word);
}

// On the ground the player stops dead; in the air the x speed is kept, so the attack carries on
// along the jump.
void start_attack_move_here(uint16_t attack_word, uint16_t player, uint16_t move_word)
{
    if (above_ground(player)) {
        start_air_attack_move(attack_word, player, move_word);
        return;
    }
    set_field_word(player, object::x_speed, 0);
    start_attack_move_stop_y(attack_word, player, move_word);
}

void start_air_attack_move(uint16_t attack_word, uint16_t player, uint16_t move_word)
{
    set_field_word(player, player_field::attack_word, attack_word);
    // Adding 16 turns a ground animation into its air version: 0xB5 becomes 0xC5. That sets bit 6,
    // by which the later frames choose run_air_attack. The cast keeps a carry out of the move
    // number.
    start_attack_move_stop_y(attack_word, player, static_cast<uint16_t>((move_word & 0xFF00) | static_cast<uint8_t>(move_word + 16)));
}

void start_attack_with_word(uint16_t attack_word, uint16_t player, uint16_t move_word)
{
    set_field_word(player, player_field::attack_word, attack_word);
    start_attack_move_here(attack_word, player, move_word);
}

// In the air the caller's attack word is replaced by the one from the air record, while the move
// word stays the caller's.
void start_attack_from_record(uint16_t attack_word, uint16_t player, uint16_t move_word)
{
    if (above_ground(player))
        start_air_attack_move(set_air_attack_params(player), player, move_word);
    else
        start_attack_with_word(attack_word, player, move_word);
}

void start_player_attack(uint16_t player)
{
    field_byte(player, player_field::saved_facing) = field_byte(player, object::facing) & 0x40;
    uint16_t held = field_word(player, player_field::held_thing);
    if (held != 0)
        player_attack_while_holding(held, player);
    else
        player_attack_pressed(player);
}

// Marks the air attack as used, then chooses. In the air it is a plain attack. On the ground, four
// quick direction taps with the last one under 8 counts ago give a special attack; otherwise only
// a wide box goes live under move 41 and the choice of attack is left for later.
void player_attack_pressed(uint16_t player)
{
    field_byte(player, player_field::air_attack) = 1;
    field_byte(player, player_field::air_attack_used) = 1;
    if (above_ground(player)) {
        player_plain_attack(player);
        return;
    }
    uint8_t& taps = field_byte(player, player_field::tap_count);
    if (field_byte(player, player_field::press_gap) < 8 && taps > 3) {
        taps = 0;
        uint8_t& combo = field_byte(player, player_field::combo_count);
        combo += 1;
        uint16_t move_word = 0x0BB7;
        // The eighth count gives the other move and starts over. player_plain_attack adds to and
        // clears the same counter, so the two kinds of attack affect each other's sequence.
        if (combo == 8) {
            move_word = 0x0CB8;
            combo = 0;
        }
        start_attack_from_record(0x0414, player, move_word);
        return;
    }
    field_byte(player, object::box_width) = 32;
    field_byte(player, object::box_depth) = 16;
    field_byte(player, player_field::move) = 41;
    attack_box_live(player);
    check_player_hits(player);
}

// Without left or right held, a count from 0 gives move 9 twice and move 10 on the third press,
// which clears the count. Holding left or right goes straight to move 10.
void player_plain_attack(uint16_t player)
{
    uint8_t& combo = field_byte(player, player_field::combo_count);
    if (!(input_now(player) & (player_input::left | player_input::right))) {
        combo += 1;
        if (combo < 3) {
            start_attack_from_record(0x0411, player, 0x09B5);
            return;
        }
    }
    combo = 0;
    start_attack_from_record(0x0412, player, 0x0AB6);
}

// Loads the air attack's record by height, under 64 or not, and returns its attack word. Layout:
// damage at 0, hit kind at 1, gravity at 2, z speed at 4, then x speed for right at 6 and for left
// at 8. It replaces the jump's own speeds, so the facing must be settled before the call.
uint16_t set_air_attack_params(uint16_t player)
{
    request_character_sound(player, 0x3F20);
    int height = signed_word(player, object::z) - signed_word(player, object::ground);
    const uint8_t* record = data_record_at(height < 64 ? low_air_record : high_air_record, air_record_size);
    set_field_word(player, player_field::jump_gravity, record_word(record, air_record_size, 2));
    attack_box_live(player);
    set_field_word(player, object::z_speed, record_word(record, air_record_size, 4));
    bool left = (field_byte(player, object::facing) & 0x40) != 0;
    set_field_word(player, object::x_speed, record_word(record, air_record_size, left ? 8 : 6));
    field_byte(player, object::box_width) = 8;
    field_byte(player, object::box_depth) = 4;
    field_byte(player, object::box_x) = 8;
    return static_cast<uint16_t>(record_byte(record, air_record_size, 0) << 8 | record_byte(record, air_record_size, 1));
}

void player_grab_probe(uint16_t player)
{
    request_character_sound(player, 0x3F20);
    uint16_t attacker = field_word(player, object::attacker);
    // The attacker field counts only with the hit flag set and an address inside the enemy slots;
    // anything else ends in a plain attack.
    bool hit_by_enemy = (field_byte(player, object::flags) & object_flag::hit) && attacker >= object_slots::enemy_objects &&
                        attacker < object_slots::object_list_1;
    if (!hit_by_enemy) {
        player_plain_attack(player);
        return;
    }
    set_facing_left(player, static_cast<int16_t>(link_word(attacker, object::x)) < signed_word(player, object::x));
    uint8_t& position = field_byte(player, player_field::combo_position);
    int8_t step = static_cast<int8_t>(table_byte(object_1c_move_steps, position));
    // A negative step marks the end of the sequence: record 0 is played and the position becomes
    // 1. Otherwise the step chooses the record and the position moves on: step 2 at position 5
    // plays record 2 and leaves position 6.
    position = step < 0 ? 1 : static_cast<uint8_t>(position + 1);
    const uint8_t* record = table_element(object_1c_moves, step < 0 ? 0 : step, close_record_size);
    uint16_t move_word = static_cast<uint16_t>(record_byte(record, close_record_size, 0) << 8 | record_byte(record, close_record_size, 1));
    start_attack_from_record(record_word(record, close_record_size, 2), player, move_word);
}

void player_attack_moving(uint16_t player)
{
    run_walking_attack(player);
}

void player_attack_standing(uint16_t player)
{
    run_attack_by_animation(player);
}

void player_move_attack_sound(uint16_t player)
{
    if (cue_frame(player)) request_sound(0x1E00);
    run_attack_by_animation(player);
}

void player_move_partner_attack(uint16_t player)
{
    run_attack_by_animation(player);
}

void run_walking_attack(uint16_t player)
{
    if (field_byte(player, object::animation) & 0x40) {
        run_air_attack(player);
        return;
    }
    uint16_t record = input_now(player) & player_input::directions;
    int16_t walk = static_cast<int16_t>(record_word(table_element(player_walk_velocities, record, walk_record_size), walk_record_size, 0));
    // An eighth of the walking speed, with the sign kept by the arithmetic shift: 0xFE80 (-384)
    // becomes 0xFFD0 (-48). With no direction held, record 0 is used.
    set_field_word(player, object::x_speed, static_cast<uint16_t>(walk >> 3));
    update_attack_box(player);
}

void run_attack_by_animation(uint16_t player)
{
    uint8_t animation = field_byte(player, object::animation);
    // Bit 6 marks the air animations, but 0x7B has it too and is run as a ground attack.
    if ((animation & 0x40) && (animation & 0x7F) != 0x7B) {
        run_air_attack(player);
        return;
    }
    update_attack_box(player);
}

// The attack can hit only on the animation's cue frames; on other frames the box goes back to the
// body and the damage to 0, so the two branches must stay paired.
void update_attack_box(uint16_t player)
{
    show_mark_when_holding(player);
    if (cue_frame(player)) {
        set_attack_hit(player, field_word(player, player_field::attack_word));
        if (field_byte(player, player_field::move) == partner_attack_move) {
            field_byte(player, object::box_width) = 18;
            field_byte(player, object::box_x) = 16;
        } else {
            // Four entries per move, one per character, starting at move 6: move 9 with character
            // 2 is entry (9 - 6) * 4 + 2 = 14.
            int entry = (field_byte(player, player_field::move) - 6) * 4 + character_of(player);
            const uint8_t* box = table_element(player_attack_boxes, entry, attack_box_size);
            field_byte(player, object::box_width) = record_byte(box, attack_box_size, 0);
            field_byte(player, object::box_x) = record_byte(box, attack_box_size, 1);
            attack_box_live(player);
        }
    } else {
        attack_box_off(player);
        set_attack_hit(player, 0);
    }
    apply_player_gravity(player);
}

void run_air_attack(uint16_t player)
{
    // The gravity comes from the air record, or is the 64 set by player_attack_while_holding.
    add_to_word(player, object::z_speed, static_cast<int16_t>(-field_word(player, player_field::jump_gravity)));
    if (field_byte(player, player_field::held_count) != 0) {
        show_mark_when_holding(player);
        set_attack_hit(player, 0);
    } else if (field_byte(player, player_field::air_attack) == 1) {
        // The hit is live on one frame in eight and only more than 30 above the ground. The shared
        // frame counter decides, so the first live frame depends on when the attack began.
        bool live = (ram_byte(ram::frame_counter_low) & 7) == 0 &&
                    signed_word(player, object::z) > signed_word(player, object::ground) + 30;
        set_attack_hit(player, live ? field_word(player, player_field::attack_word) : 0);
    }
    if (lands_next(player)) {
        // Clearing air_attack ends the live-hit branch above before land_player takes over.
        field_byte(player, object::animation_flags) = 1;
        field_byte(player, player_field::air_attack) = 0;
        land_player(player);
        return;
    }
    check_player_hits(player);
}

void player_move_jump_attack(uint16_t player)
{
    uint8_t now = input_now(player);
    if (now & player_input::left) field_byte(player, object::facing) = 0x40;
    if (now & player_input::right) field_byte(player, object::facing) = 0;
    add_to_word(player, object::z_speed, -0x60);
    // The box is live for a single frame, found by equality: ten steps of 0x60 lead from 0x600 to
    // 0x240. Changing the start speed in jump_pressed or the step here without the other can skip
    // the value, and the attack would never hit.
    if (field_word(player, object::z_speed) == 0x240) {
        field_byte(player, object::damage) = 12;
        field_byte(player, object::hit_kind) = 19;
        field_byte(player, object::box_width) = 16;
        field_byte(player, object::box_x) = 8;
        attack_box_live(player);
    } else {
        attack_box_off(player);
    }
    show_mark_when_holding(player);
    if (lands_next(player)) {
        clear_airborne(player);
        // The z is set to the ground itself because the last step need not end exactly on it.
        set_field_word(player, object::z, field_word(player, object::ground));
        stop_object(player);
        field_byte(player, player_field::timer) = 0;
        end_player_reaction(player);
        return;
    }
    check_player_hits(player);
}

// A linked player's frame belongs to the team routine. A single player waits for the animation's
// end, then gets back the facing saved when the attack began.
void finish_attack_or_team_frame(uint16_t player)
{
    if (is_linked(player)) {
        team_attack_frame(player);
        return;
    }
    if (!animation_ended(player)) {
        check_player_hits(player);
        return;
    }
    set_facing_left(player, field_byte(player, player_field::saved_facing) & 0x40);
    end_player_attack(player);
}

// The attacker's address goes into held_thing, so player_move_hold_object can reach the object.
// The player's own damage and hit kind are cleared so the hold itself hurts nobody.
void player_hold_on(uint16_t player)
{
    field_byte(player, object::damage) = 0;
    field_byte(player, object::hit_kind) = 0;
    set_field_word(player, player_field::held_thing, field_word(player, object::attacker));
    pose_beside_held_thing(player, 0xC9);
    field_byte(player, player_field::move) = hold_on_move;
    copy_vitality_to_status(player);
}

void player_pick_up_object(uint16_t player)
{
    uint16_t thing = field_word(player, object::attacker);
    uint8_t kind = link_byte(thing, object::kind);
    // Kinds 6 to 8 are kept as a bare number and the object is not reached through held_thing
    // afterwards; other kinds are kept by address, with the player's shadow bits 4-5 copied to
    // them.
    if (kind >= 6 && kind <= 8) {
        set_field_word(player, player_field::held_thing, kind);
    } else {
        set_field_word(player, player_field::held_thing, thing);
        uint8_t shadow = link_byte(thing, object::shadow);
        set_link_byte(thing, object::shadow, static_cast<uint8_t>((shadow & ~0x30) | (field_byte(player, object::shadow) & 0x30)));
    }
    request_sound(0x1800);
    field_byte(companion_of(player), companion_field::item_uses) = 20;
    set_field_word(player, object::y_speed, 0);
    set_link_byte(thing, object::spawn_cleared, 1);
    set_link_word(thing, object::parent, player);
    // The + 1 lets character 0 be told from the 0 that means not carried.
    set_link_byte(thing, carried_by, static_cast<uint8_t>(character_of(player) + 1));
    set_link_byte(thing, object::state, carried_state);
    place_at_carry_offsets(thing, lift_carry, player);
    start_attack_move(field_word(player, player_field::attack_word), player, 0x2FBD);
}

void player_attack_while_holding(uint16_t thing, uint16_t player)
{
    // This path does not read an air record, so the gravity run_air_attack will need is set here.
    set_field_word(player, player_field::jump_gravity, 64);
    uint8_t kind = static_cast<uint8_t>(object_or_item_kind(thing));
    uint16_t attack_word = field_word(player, player_field::attack_word);
    switch (kind) {
    case 4:
    case 5:
        field_byte(player, player_field::move_step) = 0;
        // The high byte is tested first, since a bare kind 4 is no address to read from.
        if (kind == 4 && (thing & 0xFF00) && rides_character_1(player, thing))
            start_attack_move_here(attack_word, player, 0x04E0);
        else
            start_attack_move_here(attack_word, player, carry_move_word(kind));
        return;
    case 6:
        request_sound(0x6A00);
        [[fallthrough]];
    case 7:
        start_attack_with_word(0x0813, player, carry_move_word(kind));
        return;
    case 8:
        // While the companion's flags are not 0 the press starts nothing, so a new throw has to
        // wait for it.
        if (field_byte(companion_of(player), object::flags) != 0)
            check_player_hits(player);
        else
            start_attack_move_here(attack_word, player, 0x08B4);
        return;
    default:
        return;
    }
}

// Until the cue frame the object is kept in the hands; on that frame it is let go. A
// throw_hold_byte other than 0 suspends both, while gravity still runs.
void player_move_throw(uint16_t player)
{
    uint16_t held = field_word(player, player_field::held_thing);
    // After the throw nothing is held: no object is placed at address 0.
    if (board_read(board_address::throw_hold_byte) == 0 && (held & 0xFF00)) {
        if (cue_frame(player)) {
            field_byte(player, player_field::move_step) += 1;
            throw_held_object(held, throw_release_carry, player);
        } else {
            place_at_carry_offsets(held, throw_hold_carry, player);
        }
    }
    apply_player_gravity(player);
}

void throw_held_object(uint16_t object, uint16_t table, uint16_t player)
{
    request_sound(0x1900);
    // Must come before the writes below: following the carrier also sets the object's y, fraction
    // and speeds, and the throw replaces those with the player's own y and level flight.
    place_at_carry_offsets(object, table, player);
    set_link_word(object, object::y, field_word(player, object::y));
    set_link_byte(object, object::y_fraction, 0);
    set_link_byte(object, object::state, thrown_state);
    set_field_word(player, player_field::held_thing, 0);
    // Four pixels a frame in 16.8, to the side the player faces; 0xFC00 is -0x400.
    set_link_word(object, object::x_speed, (field_byte(player, object::facing) & 0x40) ? 0xFC00 : 0x0400);
    set_link_word(object, object::y_speed, 0);
    set_link_word(object, object::z_speed, 0);
}

void player_move_throw_item(uint16_t player)
{
    if (cue_frame(player)) {
        request_sound(0x1900);
        start_companion_move(0x0882, player, thrown_item_move << 8);
    }
    if (animation_ended(player)) {
        uint8_t& uses = field_byte(companion_of(player), companion_field::item_uses);
        uint8_t before = uses;
        uses = static_cast<uint8_t>(uses - 1);
        // The old count is tested, so the use that takes it from 1 to 0 empties the hand. A
        // pick-up gives 20, so the twentieth throw is the last.
        if (before == 1) set_field_word(player, player_field::held_thing, 0);
    }
    apply_player_gravity(player);
}

void player_move_item_throw_end(uint16_t player)
{
    if (cue_frame(player)) request_sound(0x1900);
    if (animation_ended(player))
        end_player_reaction(player);
    else
        check_player_hits(player);
}

void player_lift_end(uint16_t player)
{
    if (!animation_ended(player)) {
        check_player_hits(player);
        return;
    }
    set_facing_left(player, field_byte(player, player_field::saved_facing) & 0x40);
    end_player_attack(player);
}

void player_move_hold_object(uint16_t player)
{
    // Holding any direction or jump lets go, with no new press needed. The presses are cleared so
    // that the next hold starts from 0.
    if (input_now(player) & (player_input::directions | player_input::jump)) {
        set_field_word(player, player_field::held_thing, 0);
        field_byte(player, player_field::grab_presses) = 0;
        player_to_standing(player);
        return;
    }
    uint8_t& presses = field_byte(player, player_field::grab_presses);
    // The first three attack presses each set the held object's action to 2 and renew the pose.
    // From then on presses are ignored, and each frame adds this player to companions_following
    // instead.
    if (presses < 3) {
        if (input_pressed(player) & player_input::attack) {
            set_link_byte(field_word(player, player_field::held_thing), object::action, 2);
            pose_beside_held_thing(player, 0xC9);
            presses += 1;
        }
    } else {
        board_write(board_address::companions_following, static_cast<uint8_t>(board_read(board_address::companions_following) + 1));
    }
    check_player_hits(player);
}

void player_move_lift_together(uint16_t player)
{
    uint8_t& step = field_byte(player, player_field::move_step);
    // Counts down to the release, so move_step must be set above 0 before this move begins; from 0
    // the byte would wrap to 255.
    step -= 1;
    if (step == 0) {
        uint16_t held = field_word(player, player_field::held_thing);
        // The hands are emptied before end_player_reaction, so the next move starts with nothing
        // held.
        set_field_word(player, player_field::held_thing, 0);
        set_link_byte(held, object::state, thrown_state);
        end_player_reaction(player);
        return;
    }
    copy_vitality_to_status(player);
}
