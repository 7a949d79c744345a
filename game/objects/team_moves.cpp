/*
 * Runs the moves of two linked players who act as one. One record drives the pair: its routines
 * read the buttons of both, set speed, pose and damage on that record, and team_move_frame then
 * copies the motion to the partner, counts the shared time down and checks for hits. The usual
 * path goes from the start through landing and standing to jump, fall and attack, with the move
 * field naming the stage. The pair ends when the countdown runs out, when the start is refused, or
 * when an attack launches one player off the other.
 */
#include "game/objects/team_moves.h"

#include <initializer_list>

#include "game/core/main_commands.h"
#include "game/objects/object_utilities.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_frame_bits.h"
#include "game/objects/player_hits.h"
#include "game/objects/player_movement.h"
#include "game/objects/player_moves.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint16_t walk_table = 0x7F21;
constexpr uint16_t team_walk_table = 0x7F5D;
// Counted in calls of team_move_frame, not in a unit of time.
constexpr uint16_t team_frames = 480;
// The one team move that answers the end of the countdown with an attack; the others let the pair
// go.
constexpr uint8_t countdown_attack_move = 2;
// Compared with the move field, which team_move_attack fills from a table. Only a team move whose
// table entry is 53 ends in a launch.
constexpr uint8_t launch_move = 53;
constexpr uint8_t bouncing_character = 0;
// Speeds hold whole units in the high byte, so this is -8. The test is strict: a landing at
// exactly -2048 does not bounce.
constexpr int16_t bounce_below_speed = -2048;
constexpr uint8_t team_call_move = 3;

uint16_t partner_of(uint16_t player)
{
    return field_word(player, player_field::partner);
}

uint8_t team_move_of(uint16_t player)
{
    return field_byte(player, player_field::team_move);
}

// The table has four entries per team move, one for each kind: team move 3 with kind 2 reads entry
// 14. A kind above 3 would read the next team move's row. A negative result means that the current
// animation stays.
int8_t pose_offset(uint16_t player)
{
    return static_cast<int8_t>(table_byte(team_move_animation_offsets, 4 * team_move_of(player) + field_byte(player, object::kind)));
}

uint8_t both_pressed(uint16_t player)
{
    return static_cast<uint8_t>(field_byte(player, player_field::input_pressed) | link_byte(partner_of(player), player_field::input_pressed));
}

uint8_t both_held(uint16_t player)
{
    return static_cast<uint8_t>(field_byte(player, player_field::input_now) | link_byte(partner_of(player), player_field::input_now));
}

// Fetches the partner before release_pair, then overwrites its whole flags byte, so bits other
// than active and hittable are dropped.
void release_standing(uint16_t player)
{
    uint16_t partner = partner_of(player);
    release_pair(partner, player);
    set_link_byte(partner, object::flags, object_flag::active | object_flag::hittable);
}

// True means that the attack has begun and this frame's team_move_frame has already run. The
// caller must return at once, or the countdown would drop twice. A non-zero air_attack_used blocks
// a second attack until team_move_land clears it.
bool attack_press_check(uint16_t player)
{
    if (field_byte(player, player_field::air_attack_used) != 0 || team_move_of(player) < 2) return false;
    if (!(both_pressed(player) & player_input::attack)) return false;
    team_move_attack(player);
    team_move_frame(player, no_team_pose);
    return true;
}

// Keeps the partner on the player and gives the pair's shadow bits to
// either of them at random.
void carry_partner(uint16_t player)
{
    uint16_t partner = partner_of(player);
    copy_motion(partner, player);
    uint8_t character = random_high_bit() ? field_byte(player, object::kind) : link_byte(partner, object::kind);
    // The kind goes into the high four bits: kind 2 gives 0x20.
    field_byte(player, object::shadow) = static_cast<uint8_t>(16 * character);
}

// The countdown; true when it has just run out.
bool count_team_frame(uint16_t player)
{
    // The test uses the value before the subtraction, so 1 reports the end and leaves 0. A further
    // call takes 0 to 65535 and returns false, which keeps the end from being reported again on
    // the next frame.
    uint16_t left = field_word(player, player_field::team_countdown);
    set_field_word(player, player_field::team_countdown, static_cast<uint16_t>(left - 1));
    return left == 1;
}

// Throws the player off the partner. The player starts 56 above the partner at 8 units a frame, to
// the left when facing has bit 0x40, and both get animation 0xF9.
void launch(uint16_t player)
{
    uint16_t partner = partner_of(player);
    if (!above_ground(player)) {
        set_field_word(player, object::z, field_word(player, object::ground));
        field_byte(player, object::z_fraction) = 0;
        set_field_word(player, object::z_speed, 0);
        set_field_word(player, object::x_speed, 0);
    }
    set_field_word(player, object::y_speed, 0);
    set_move(player, 0x3703);
    field_byte(player, object::animation) = 0xF9;
    field_byte(player, object::damage) = 8;
    field_byte(player, object::hit_kind) = 17;
    set_field_word(player, object::z, static_cast<uint16_t>(link_word(partner, object::z) + 56));
    bool left = (field_byte(player, object::facing) & 0x40) != 0;
    set_field_word(player, object::x_speed, left ? 0xF800 : 0x0800);
    set_field_word(player, object::y_speed, 0);
    set_field_word(player, object::z_speed, 0);
    set_link_byte(partner, player_field::move, 54);
    set_link_byte(partner, object::animation, 0xF9);
    set_link_byte(partner, object::facing,
                  static_cast<uint8_t>((link_byte(partner, object::facing) & 0x70) | (field_byte(player, object::facing) & 0x40)));
    unlink_pair(partner, player);
    // Done after unlink_pair, so the copied flags are what the partner is left with.
    set_link_byte(partner, object::flags, field_byte(player, object::flags));
    copy_vitality_to_status(player);
}

}  // namespace

// The common end of a team frame. A pose base below no_team_pose is added to the table offset, so
// base 0xE8 with offset 2 gives animation 0xEA; no_team_pose keeps the animation as it is.
void team_move_frame(uint16_t player, uint16_t pose_base)
{
    if (pose_base < no_team_pose) {
        int8_t offset = pose_offset(player);
        if (offset >= 0) field_byte(player, object::animation) = static_cast<uint8_t>(offset + pose_base);
    }
    carry_partner(player);
    if (!count_team_frame(player)) {
        check_player_hits(player);
        return;
    }
    if (team_move_of(player) != countdown_attack_move) {
        // Read before the release, so that the loop below can still stop both players.
        uint16_t partner = partner_of(player);
        release_standing(player);
        for (uint16_t one : {player, partner}) {
            set_link_word(one, object::x_speed, 0);
            set_link_word(one, object::y_speed, 0);
        }
        check_player_hits(player);
        return;
    }
    // The attack changes speed and pose after the partner was updated, so the motion is copied a
    // second time. The extra count moves the expired countdown from 0 to 65535.
    team_move_attack(player);
    carry_partner(player);
    count_team_frame(player);
    check_player_hits(player);
}

// Starts the attack that the table gives for the team move. On the ground the pair stops first; in
// the air the parameters come from set_air_attack_params. The shifts wrap in a byte: offset 1
// gives animation 0xF9 on the ground and 0xFD in the air.
void team_move_attack(uint16_t player)
{
    uint8_t attack_move = table_byte(team_move_attack_states, team_move_of(player));
    field_byte(player, player_field::air_attack_used) = attack_move;
    field_byte(player, object::damage) = 12;
    field_byte(player, object::hit_kind) = 19;
    int8_t pose_shift;
    if (above_ground(player)) {
        set_air_attack_params(player);
        pose_shift = -4;
    } else {
        set_field_word(player, object::x_speed, 0);
        set_field_word(player, object::y_speed, 0);
        pose_shift = -8;
    }
    field_byte(player, player_field::move) = attack_move;
    int8_t offset = pose_offset(player);
    if (offset >= 0) field_byte(player, object::animation) = static_cast<uint8_t>(offset + pose_shift);
}

// Releases the pair if a script event is on or the player is off the ground. Otherwise it waits,
// with only the hit check, until either player presses a direction or attack. A jump press in the
// same frame holds the start back.
void team_move_start(uint16_t player)
{
    if (board_read(board_address::script_event_flag) != 0 || above_ground(player)) {
        release_standing(player);
        player_move_stand(player);
        return;
    }
    uint8_t pressed = both_pressed(player);
    if (pressed & player_input::jump) {
        check_player_hits(player);
        return;
    }
    if (!(pressed & (player_input::directions | player_input::attack))) {
        check_player_hits(player);
        return;
    }
    if (team_move_of(player) < 2 && ram_byte(ram::scene_number) == 0) {
        field_byte(companion_of(player), companion_field::blink_counter) = 0;
        start_companion_move(0xB180, player, team_call_move << 8);
    }
    field_byte(player, player_field::team_press_count) = 3;
    field_byte(player, player_field::move) = 49;
    team_move_frame(player, 0xE4);
}

// Loads the time into both records, though only the player's is counted here. Landing runs a team
// frame at once, so 479 are left when this returns.
void team_move_begin(uint16_t player)
{
    set_field_word(player, player_field::team_countdown, team_frames);
    set_link_word(partner_of(player), player_field::team_countdown, team_frames);
    team_move_land(player);
}

// Puts the player on the ground and enters move 50. Clearing air_attack_used here is what permits
// the next attack.
void team_move_land(uint16_t player)
{
    set_field_word(player, object::z, field_word(player, object::ground));
    field_byte(player, object::z_fraction) = 0;
    stop_object(player);
    field_byte(player, player_field::timer) = 0;
    field_byte(player, player_field::air_attack_used) = 0;
    field_byte(player, player_field::move) = 50;
    team_move_frame(player, team_move_of(player) != 0 ? 0xEC : no_team_pose);
}

void team_move_start_fall(uint16_t player)
{
    field_byte(player, player_field::move) = 52;
    team_move_frame(player, 0xF4);
}

// Chooses the next action on the ground. Jump is tested before attack and so wins when both are
// pressed. With attack, team moves from 2 up start their attack, while 0 and 1 keep walking with
// damage 4.
void team_move_stand(uint16_t player)
{
    if (above_ground(player)) {
        mark_airborne(player);
        set_field_word(player, object::z_speed, 0x0600);
        team_move_start_fall(player);
        return;
    }
    uint16_t partner = partner_of(player);
    uint8_t pressed = both_pressed(player);
    if (pressed & player_input::jump) {
        set_field_word(player, object::z_speed, 0x0780);
        mark_airborne(player);
        field_byte(player, player_field::stand_count) = 1;
        set_move(player, 0x3300);
        field_byte(player, player_field::timer) = 0x33;
        team_move_frame(player, 0xF0);
        return;
    }
    field_byte(player, object::damage) = 0;
    field_byte(player, object::hit_kind) = 0;
    uint8_t team_move = team_move_of(player);
    uint16_t table = walk_table;
    bool to_standing = false;
    if (pressed & player_input::attack) {
        if (team_move >= 2) {
            team_move_attack(player);
            team_move_frame(player, no_team_pose);
            return;
        }
        if (team_move == 1) {
            uint8_t& count = field_byte(player, player_field::team_press_count);
            count = static_cast<uint8_t>(count - 1);
            // Starting from 3, every third attack press plays a sound; which one depends on
            // whether the player's own press was among them.
            if (count == 0) {
                count = 3;
                bool own = (field_byte(player, player_field::input_pressed) & player_input::attack) != 0;
                request_sound(own ? 0x3F2A : 0x3F2B);
            }
        }
        field_byte(player, object::damage) = 4;
        field_byte(player, object::hit_kind) = 19;
        table = team_walk_table;
    } else if (team_move >= 2) {
        // The partner's direction comes first; the player's own counts only when the partner holds
        // none.
        uint8_t direction = link_byte(partner, player_field::input_now) & player_input::directions;
        if (direction == 0) direction = field_byte(player, player_field::input_now) & player_input::directions;
        if (direction != 0) {
            player_walk(walk_table, player, static_cast<uint16_t>(direction << 8));
            return;
        }
        to_standing = true;
    }
    if (!to_standing) {
        // True on one frame in 16. It comes after the attack branch, so hit kind 17 replaces 19 on
        // that frame.
        if ((ram_byte(ram::frame_counter_low) & 0x0F) == 0) {
            field_byte(player, object::damage) = 4;
            field_byte(player, object::hit_kind) = 17;
        }
        show_mark_when_holding(player);
        uint8_t steering;
        // The heading decides who steers: bit 7 merges both players' buttons, another non-zero
        // value picks the player, and zero picks the partner. For a single steerer, the held
        // attack bit is replaced by this frame's press from either player.
        if (field_byte(player, player_field::heading) & 0x80) {
            steering = both_held(player);
        } else {
            uint16_t steerer = field_byte(player, player_field::heading) != 0 ? player : partner;
            steering = static_cast<uint8_t>((link_byte(steerer, player_field::input_now) & ~player_input::attack) |
                                            (pressed & player_input::attack));
        }
        if (steering & 0x1F) {
            player_walk(table, player, static_cast<uint16_t>((steering & player_input::directions) << 8));
            return;
        }
    }
    field_byte(player, player_field::stand_count) = 1;
    set_field_word(player, object::x_speed, 0);
    set_field_word(player, object::y_speed, 0);
    if (team_move != 0) {
        team_move_frame(player, 0xE8);
    } else {
        field_byte(player, object::animation_flags) |= 0x40;
        team_move_frame(player, no_team_pose);
    }
}

// The rise loses 0x40 a frame: from 0x0780 it reaches 0 after 30 frames and turns into a fall on
// the next. Letting go of jump cuts it short, but not before move_step has passed 3.
void team_move_jump(uint16_t player)
{
    walk_by_input(player, static_cast<uint16_t>(both_held(player) << 8));
    if (attack_press_check(player)) return;
    field_byte(player, player_field::move_step) += 1;
    add_to_word(player, object::z_speed, -0x40);
    bool jump_held = (both_held(player) & player_input::jump) != 0;
    if (signed_word(player, object::z_speed) < 0 || (!jump_held && field_byte(player, player_field::move_step) > 3)) {
        team_move_start_fall(player);
        return;
    }
    team_move_frame(player, no_team_pose);
}

void team_move_fall(uint16_t player)
{
    walk_by_input(player, static_cast<uint16_t>(both_held(player) << 8));
    if (attack_press_check(player)) return;
    if (lands_next(player)) {
        set_field_word(player, object::x_speed, 0);
        set_field_word(player, object::y_speed, 0);
        uint16_t partner = partner_of(player);
        for (uint16_t one : {player, partner}) {
            set_link_word(one, object::z, link_word(one, object::ground));
            set_link_byte(one, object::z_fraction, 0);
        }
        int16_t z_speed = signed_word(player, object::z_speed);
        if (field_byte(player, object::kind) == bouncing_character && z_speed < bounce_below_speed) {
            // Half the speed, turned upward: -2304 gives 1152, or 0x0480, and z is set 4 less than
            // the ground. The airborne mark stays, as the fall goes on.
            int16_t bounce = static_cast<int16_t>(-(z_speed >> 1));
            set_field_word(player, object::z_speed, static_cast<uint16_t>(bounce));
            set_field_word(player, object::z,
                           static_cast<uint16_t>(field_word(player, object::ground) - static_cast<int8_t>(bounce >> 8)));
            team_move_start_fall(player);
            return;
        }
        clear_airborne(player);
        set_field_word(player, object::z_speed, 0);
        team_move_land(player);
        return;
    }
    // The fall gains 0xC0 a frame at first and 0x40 later. From -0x280 the trial value is -0x2C0,
    // so the speed becomes -0x340; the next trial, -0x380, fails the test and adds only -0x40.
    int16_t slower = static_cast<int16_t>(field_word(player, object::z_speed) - 0x40);
    add_to_word(player, object::z_speed, slower > -0x300 ? -0xC0 : -0x40);
    team_move_frame(player, no_team_pose);
}

// Holds the attack until its animation ends, then clears the damage. Falling does not clear
// air_attack_used, so an attack made in the air cannot be repeated before landing.
void team_attack_frame(uint16_t player)
{
    if (!animation_ended(player)) {
        team_move_frame(player, no_team_pose);
        return;
    }
    field_byte(player, object::damage) = 0;
    field_byte(player, object::hit_kind) = 0;
    if (field_byte(player, player_field::move) == launch_move) {
        launch(player);
        return;
    }
    if (above_ground(player))
        team_move_start_fall(player);
    else
        team_move_land(player);
}

// Flies on until the x speed is 0. Each such stop uses up one of move_step: from 3, two stops turn
// the player round and the third ends the move.
void player_move_launched(uint16_t player)
{
    mark_airborne(player);
    show_mark_when_holding(player);
    if (field_word(player, object::x_speed) == 0) {
        uint8_t& stops = field_byte(player, player_field::move_step);
        stops = static_cast<uint8_t>(stops - 1);
        if (stops == 0) {
            field_byte(player, player_field::move) = 0;
            field_byte(player, object::animation) = 0x80;
            field_byte(player, object::damage) = 0;
            field_byte(player, object::hit_kind) = 0;
        } else {
            uint8_t& facing = field_byte(player, object::facing);
            facing ^= 0x40;
            // Writes only the high byte; the low byte is already 0, so the speed is again 0xF800
            // or 0x0800.
            field_byte(player, object::x_speed) = (facing & 0x40) ? 0xF8 : 0x08;
        }
    }
    check_player_hits(player);
}
