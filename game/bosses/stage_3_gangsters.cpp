/*
 * Runs two linked fighters through one update routine. Each record keeps its own state and the
 * address of the other, so either can pose, move or stop its partner directly. The approach,
 * attack, pair and pause states end in stage_3_boss_defend, which tests walls, team-ups and hits
 * and may change the state itself. An attack goes from the approach through the wind-up to a
 * strike, then back to the walk or the pair. In a team-up the leader drives both records through
 * forming and lift, until a hit clears team_flag on both.
 */
#include "game/bosses/stage_3_gangsters.h"

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_fighters.h"
#include "game/bosses/boss_routines.h"
#include "game/bosses/boss_state_word.h"
#include "game/bosses/boss_steps.h"
#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace gangster;

namespace {

// ROM data of bank 0x1E.
constexpr uint16_t partner_spawn = 0x7F08;
constexpr uint16_t entrance_child_spawn = 0x7F10;
// The walking and wind-up boxes come in sets of three, one for each answer of by_role. The partner
// has a single box in each set, used alone and in the pair alike.
constexpr uint16_t walking_box_partner = 0x7F16;
constexpr uint16_t walking_box_alone = 0x7F1A;
constexpr uint16_t walking_box_pair = 0x7F1E;
constexpr uint16_t wind_up_box_partner = 0x7F22;
constexpr uint16_t wind_up_box_alone = 0x7F26;
constexpr uint16_t wind_up_box_pair = 0x7F2A;
constexpr uint16_t lift_box = 0x7F2E;
constexpr uint16_t follow_up_box = 0x7F32;
constexpr uint16_t beaten_limits = 0x7F3D;
constexpr uint16_t walking_speeds_leader = 0x7F42;
constexpr uint16_t walking_speeds_partner = 0x7F52;

// These words go to set_attack_on_mark. The update clears the record's attack word at the start of
// each frame, so an attack has to be given again on every frame it should last.
constexpr uint16_t attack_strike = 0x0801;
constexpr uint16_t attack_follow_up = 0x0401;
constexpr uint16_t attack_long_approach = 0x0011;

constexpr uint16_t scene_object_signal = 0x2A;   // the scene event object's byte

bool is_leader(uint16_t object)
{
    return field_byte(object, object::variant) == 0;
}

bool in_pair(uint16_t object)
{
    return field_byte(object, team_flag) != 0;
}

uint16_t partner_of(uint16_t object)
{
    return field_word(object, partner);
}

// The role is tested before the pair, so the partner gets for_partner even while team_flag is set.
// Only the leader's choice depends on the pair.
uint16_t by_role(uint16_t object, uint16_t leader_alone, uint16_t leader_in_pair, uint16_t for_partner)
{
    if (!is_leader(object)) return for_partner;
    return in_pair(object) ? leader_in_pair : leader_alone;
}

uint16_t walking_speeds(uint16_t object)
{
    return is_leader(object) ? walking_speeds_leader : walking_speeds_partner;
}

void signal_scene_object(uint8_t value)
{
    set_link_byte(board_read_word(board_address::scene_event_object), scene_object_signal, value);
}

// Pose P, state S, timer T of the record the partner word names.
void partner_pose(uint16_t other, uint8_t animation, uint8_t state, uint8_t frames)
{
    // Clears the ground speeds but leaves z_speed alone, so the caller must set it. The forming
    // step gives the partner an upward speed that has to survive this call, while the lift step
    // clears it explicitly.
    set_link_byte(other, object::animation, animation);
    set_link_word(other, object::x_speed, 0);
    set_link_word(other, object::y_speed, 0);
    set_link_byte(other, boss::state_timer, state);
    set_link_byte(other, boss::timer, frames);
}

// The subtraction wraps in 16 bits and is then read as signed, so positions left of zero work: 5
// against 0xFFFD (-3) gives 8. This holds while the two points are less than 32768 apart.
uint16_t distance(uint16_t a, uint16_t b)
{
    int16_t d = static_cast<int16_t>(a - b);
    return static_cast<uint16_t>(d < 0 ? -d : d);
}

bool target_within(uint16_t object, uint16_t target_record, uint16_t x_range, uint16_t y_range)
{
    return distance(field_word(object, object::x), link_word(target_record, object::x)) < x_range &&
           distance(field_word(object, object::y), link_word(target_record, object::y)) < y_range;
}

// Bit 0x40 means facing toward smaller x. It is set first and cleared only when the object is
// strictly left of x, so with equal positions it stays set. The signed compare keeps the order
// right for positions below zero.
void face_x_of(uint16_t object, uint16_t x)
{
    uint8_t& facing = field_byte(object, object::facing);
    facing |= 0x40;
    if (static_cast<int16_t>(field_word(object, object::x)) < static_cast<int16_t>(x)) facing &= ~0x40;
}

// bounce_between_sides takes its second speed through the shared pointer_register, so the register
// must be loaded right before the call. Note the argument order: z_speed comes first, then speed.
void knock_back(uint16_t object, uint16_t z_speed, uint16_t speed)
{
    pointer_register = speed;
    bounce_between_sides(object, z_speed);
}

// The pause pose goes in before the defend step, so a hit on the same frame can still replace the
// pause with its own reaction.
void pause_check(uint16_t object)
{
    if (any_player_in_special_state()) boss_pose(object, in_pair(object) ? 0x8B : 0x80, 16, 40);
    stage_3_boss_defend(object);
}

// Makes the record hittable again and picks a new target: the nearest player for the leader,
// pick_live_player's choice for the partner. Because it ends in pause_check, the state may have
// changed when it returns, so callers set their own pose and state before calling it.
void retarget(uint16_t object)
{
    load_hit_box(object, by_role(object, walking_box_alone, walking_box_pair, walking_box_partner));
    uint8_t& flags = field_byte(object, object::flags);
    flags = static_cast<uint8_t>((flags & ~object_flag::invulnerable) | object_flag::active | object_flag::hittable);
    uint16_t target_record = is_leader(object) ? vec_target_nearest_player(object) : pick_live_player().value;
    set_field_word(object, target, target_record);
    field_byte(object, heading) = static_cast<uint8_t>(vec_direction_to_object(object, target_record) >> 8);
    pause_check(object);
}

void back_to_pair(uint16_t object)
{
    boss_pose(object, 0x87, 13, 0);
    retarget(object);
}

// Turns the stored heading toward the target instead of aiming straight at it, so the walk follows
// a curve. The move comes after the velocity is set, and the defend step comes last because it may
// put the record in another state.
void walk_to_target(uint16_t object, uint16_t target_record)
{
    uint8_t& facing = field_byte(object, object::facing);
    uint8_t before = facing;
    face_x_of(object, link_word(target_record, object::x));
    if (facing != before) field_byte(object, object::animation_flags) |= 0x80;
    // turn_heading_toward works on the shared byte boss_heading. The record's heading is copied in
    // before the call and back after it, which keeps the two fighters' headings apart.
    ram_byte(ram::boss_heading) = field_byte(object, heading);
    turn_heading_toward(object, target_record, 5);
    field_byte(object, heading) = ram_byte(ram::boss_heading);
    set_velocity_by_rank(object, walking_speeds(object), static_cast<uint16_t>(field_byte(object, heading) << 8));
    // Only x_speed is doubled, so the walk is flatter than the heading. The shift keeps the sign:
    // 0xFF80 (-128) becomes 0xFF00 (-256).
    set_field_word(object, object::x_speed, static_cast<uint16_t>(field_word(object, object::x_speed) << 1));
    move_x_and_test_edges(object);
    pause_check(object);
}

void walk_to_partner(uint16_t object)
{
    uint16_t angle = vec_direction_to_object(object, partner_of(object));
    set_velocity_by_rank(object, walking_speeds(object), angle);
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x40) | ((field_word(object, object::x_speed) & 0x8000) ? 0x40 : 0));
}

// The target check of the approach and of the pair: an attack when the
// target is within the ranges and the chance bits allow, else the walk.
void approach_or_attack(uint16_t object, uint16_t x_range, uint16_t y_range, uint8_t chance_bits)
{
    // Both ranges are strict limits, and chance_bits holds two random bits, 0x30. They are both
    // zero in one of four cases, so an even random byte lets about three of four frames in range
    // start an attack.
    uint16_t target_record = field_word(object, target);
    if (target_within(object, target_record, x_range, y_range) && chance_bits != 0)
        stage_3_boss_choose_attack(object, target_record);
    else
        walk_to_target(object, target_record);
}

// ---- States -----------------------------------------------------------------

void state_start(uint16_t object)
{
    // The leader must have its partner before anything else is written, because a failed spawn
    // leaves state 0 in place for the retry. Each record then gets the other's address, which
    // later states use without testing it.
    if (is_leader(object)) {
        RoutineResult made = vec_spawn_object(object, partner_spawn);
        if (!made.flag) return;   // no free record: tried again next frame
        set_field_word(object, partner, made.second);
        set_link_word(made.second, partner, object);
    }
    bool leader = is_leader(object);
    field_byte(object, object::kind) = leader ? 0xC4 : 0xC3;
    field_byte(object, object::vitality) = leader ? 128 : 192;
    field_byte(object, object::facing) = 0x40;
    field_byte(object, boss::state_timer) = 1;
    field_byte(object, entry_mark) = 1;
}

void state_wait_for_camera(uint16_t object)
{
    // Both records wait here on their own and each makes the requests below. That does no harm,
    // since the music and scene bytes are set to fixed values, not counted up.
    if (ram_byte(ram::camera_segment_kind) != 0) return;
    field_byte(object, entry_mark) = 0;
    ram_byte(ram::music_change_request) = 1;
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::facing) = 0x60;
    set_field_word(object, object::x, 416);
    set_field_word(object, object::y, 232);
    boss_pose(object, 0x81, 2, 224);
    // The partner walks in at one and a half times the leader's speed, 288 against 192, so the two
    // draw apart although they start from the same point.
    set_field_word(object, object::x_speed, static_cast<uint16_t>(is_leader(object) ? -192 : -288));
    set_field_word(object, object::y_speed, static_cast<uint16_t>(-32));
    signal_scene_object(1);
    vec_request_sound(0x6000);
}

void state_walk_in(uint16_t object)
{
    // The timer starts at 224. The scene object is released when 20 frames are left, before the
    // walk ends. The flags hold just the active bit during the entrance, and retarget adds the
    // hittable bit when the fight begins.
    if (count_down(boss_timer(object))) {
        boss_pose(object, 0x89, 3, 192);
        if (is_leader(object)) {
            vec_request_sound(0x3F35);
            pointer_register = entrance_child_spawn;
            spawn_child_object(object);
        }
        return;
    }
    if (boss_timer(object) == 20) {
        signal_scene_object(0);
        vec_request_sound(0x6000);
    }
}

void state_entrance_pose(uint16_t object)
{
    if (count_down(boss_timer(object))) stage_3_boss_walk(object);
}

void state_approach(uint16_t object)
{
    if (count_down(field_byte(object, approach_count))) {
        // When approach_count runs out, the long approach starts on this same frame, without a
        // range test or a chance roll.
        boss_pose(object, 0x83, 21, 0);
        stage_3_boss_follow_up(object, attack_long_approach);
        return;
    }
    approach_or_attack(object, 58, 10, static_cast<uint8_t>((field_byte(object, object::variant) + random_byte()) & 0x30));
}

void state_jump_attack(uint16_t object)
{
    if (move_x_and_test_edges(object)) stage_3_boss_walk(object);
}

void follow_up_pose(uint16_t object)
{
    load_hit_box(object, follow_up_box);
    boss_pose(object, 0x84, 8, 0);
}

void state_wind_up(uint16_t object)
{
    // Until the timer ends the record just stands and can be hit. Then the pair goes to its own
    // strike, and a lone fighter chooses by the target's state: any state but 1 brings the plain
    // strike, while state 1 brings the follow-up blow, or the jump for variant 1.
    if (!count_down(boss_timer(object))) {
        stage_3_boss_defend(object);
        return;
    }
    set_status_bit_2(object);
    if (in_pair(object)) {
        boss_pose(object, 0x88, 14, 0);
        uint16_t other = partner_of(object);
        // The partner still holds the speeds state_pair last copied into it. The leader no longer
        // copies in the strike state, so they are cleared here to keep the partner from drifting
        // off.
        set_link_word(other, object::x_speed, 0);
        set_link_word(other, object::y_speed, 0);
        set_link_word(other, object::z_speed, 0);
        stage_3_boss_defend(object);
        return;
    }
    if (link_byte(field_word(object, target), object::state) != 1) {
        face_nearest_player(object);
        boss_pose(object, 0x83, 7, 0);
        stage_3_boss_follow_up(object, attack_strike);
        return;
    }
    if (field_byte(object, object::variant) != 1) {
        follow_up_pose(object);
        return;
    }
    boss_pose(object, 0x82, 5, 0);
    field_byte(object, object::flags) |= object_flag::airborne;
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::z + 1) = static_cast<uint8_t>(field_byte(object, object::z + 1) + 1);
    knock_back(object, 0x0580, 0x0400);
    move_x_and_test_edges(object);
}

void state_first_strike(uint16_t object)
{
    stage_3_boss_follow_up(object, attack_strike);
}

void state_follow_up(uint16_t object)
{
    stage_3_boss_follow_up(object, attack_follow_up);
}

void state_long_approach_move(uint16_t object)
{
    stage_3_boss_follow_up(object, attack_long_approach);
}

void state_forming_leader(uint16_t object)
{
    walk_to_partner(object);
    uint16_t other = partner_of(object);
    int16_t x = static_cast<int16_t>(field_word(object, object::x));
    int16_t y = static_cast<int16_t>(field_word(object, object::y));
    int16_t other_x = static_cast<int16_t>(link_word(other, object::x));
    int16_t other_y = static_cast<int16_t>(link_word(other, object::y));
    // The window is open at every edge but one: with the leader at x 100, y 200, the partner must
    // be at x 91 to 109 and y 191 to 210.
    if (!(other_x > x - 10 && other_x < x + 10 && other_y > y - 10 && other_y <= y + 10)) return;
    boss_pose(object, 0x80, 11, 28);
    // The partner is launched now and stays in state 12 until the leader's 28-frame timer in
    // state_lift ends it. The partner does not leave that state by itself.
    set_link_word(other, object::z_speed, 0x0700);
    set_link_byte(other, object::z + 1, 7);
    set_link_byte(other, object::z_fraction, 0);
    partner_pose(other, 0x82, 12, 0);
}

void state_forming_partner(uint16_t object)
{
    walk_to_partner(object);
}

void state_lift(uint16_t object)
{
    if (!count_down(boss_timer(object))) return;
    uint16_t other = partner_of(object);
    partner_pose(other, 0x87, 13, 0);
    set_link_word(other, object::z_speed, 0);
    set_link_byte(other, object::flags, object_flag::active | object_flag::hittable);
    // Both team flags must be set before back_to_pair, because retarget reads the leader's flag to
    // pick the pair's walking box.
    set_link_byte(other, team_flag, 1);
    field_byte(object, team_flag) = 1;
    load_hit_box(object, lift_box);
    back_to_pair(object);
}

void state_thrown_up(uint16_t object)
{
    move_x_and_test_edges(object);
}

void state_pair(uint16_t object)
{
    if (!is_leader(object)) {
        stage_3_boss_defend(object);
        return;
    }
    uint16_t other = partner_of(object);
    // Copies the whole run of bytes from x through both bytes of z_speed, so it depends on the
    // record's layout. It runs before the leader's walk, so the partner gets the position and
    // speeds from before this frame's move.
    for (uint16_t offset = object::x; offset <= object::z_speed + 1; ++offset)
        board_write(static_cast<uint16_t>(other + offset), board_read(static_cast<uint16_t>(object + offset)));
    approach_or_attack(object, 74, 18, static_cast<uint8_t>(random_byte() & 0x30));
}

void state_pair_strike(uint16_t object)
{
    stage_3_boss_follow_up(object, attack_strike);
}

void state_pause(uint16_t object)
{
    if (!count_down(boss_timer(object))) {
        stage_3_boss_defend(object);
        return;
    }
    // Both ways out go through retarget and its pause_check, so the pause starts again for as long
    // as a player is in the special state.
    if (in_pair(object))
        back_to_pair(object);
    else
        stage_3_boss_walk(object);
}

void state_stagger(uint16_t object)
{
    if (boss_animation_ended(object)) stage_3_boss_walk(object);
}

void state_knocked_back(uint16_t object)
{
    if (!move_x_and_test_edges(object)) return;
    if (field_byte(object, object::vitality) != 0) {
        stage_3_boss_walk(object);
        return;
    }
    if (link_byte(partner_of(object), boss::state_timer) > 18) {
        vec_request_sound(0);
        vec_request_sound_in_play(0x9800);
    }
    boss_pose(object, 0x86, 19, 60);
    field_byte(object, object::flags) = object_flag::active;
    set_attack_word(object, 0);
}

void state_beaten(uint16_t object)
{
    if (count_down(boss_timer(object))) boss_set_state(object, 20, 60);
}

void state_blink_out(uint16_t object)
{
    if (!blink_out_step(object)) return;
    // The own flags are cleared before the partner's are read. The first to finish finds its
    // partner still active and just leaves; the second finds zero and ends the fight, so this
    // happens once even if both finish on one frame.
    field_byte(object, object::flags) = 0;
    if (link_byte(partner_of(object), object::flags) != 0) return;
    vec_request_sound(0x6000);
    signal_scene_object(1);
    end_boss_fight(0);
}

using State = void (*)(uint16_t object);

// The row number is the state number given to boss_pose, boss_set_state and partner_pose, and some
// tests compare it by size. Add new states at the end; a row put in the middle renumbers the rest.
const State state_rows[] = {
    state_start,                // 0
    state_wait_for_camera,      // 1
    state_walk_in,              // 2
    state_entrance_pose,        // 3
    state_approach,             // 4
    state_jump_attack,          // 5
    state_wind_up,              // 6
    state_first_strike,         // 7
    state_follow_up,            // 8
    state_forming_leader,       // 9
    state_forming_partner,      // 10
    state_lift,                 // 11
    state_thrown_up,            // 12
    state_pair,                 // 13
    state_pair_strike,          // 14
    nullptr,                    // 15: not entered
    state_pause,                // 16
    state_stagger,              // 17
    state_knocked_back,         // 18
    state_beaten,               // 19
    state_blink_out,            // 20
    state_long_approach_move,   // 21
};

const DispatchTable<State> gangster_states = {"stage_3_boss_states", state_rows, 0,
                                              static_cast<int32_t>(sizeof(state_rows) / sizeof(state_rows[0])),
                                              dispatch_outside_does_nothing};

// The team-up: when the check passes 1 to 0, a leader alone whose partner
// is a live gangster on the floor, and who has waited long enough since
// the last team-up, walks to the partner to lift it.
void try_team_up(uint16_t object)
{
    if (!count_down(field_byte(object, gangster::team_up_check))) return;
    if (!is_leader(object) || in_pair(object)) return;
    uint16_t other = partner_of(object);
    if (link_byte(other, object::type) != gangster::type || link_byte(other, object::flags) == 0 ||
        link_byte(other, boss::state_timer) >= 19 || link_word(other, object::z) != 0)
        return;
    // The wait shortens as the rank rises: rank 10 needs 100 - 20 = 80 counts.
    if (field_byte(object, team_up_wait) < static_cast<uint8_t>(100 - 2 * ram_byte(ram::rank))) return;
    field_byte(object, team_up_wait) = 0;
    // Both records keep just the active bit, so neither is hittable while they walk together. The
    // lift step makes the partner hittable again and retarget does so for the leader.
    field_byte(object, object::flags) = object_flag::active;
    boss_pose(object, 0x81, 9, 0);
    set_link_byte(other, object::flags, object_flag::active);
    set_link_word(other, object::z_speed, 0);
    partner_pose(other, 0x81, 10, 0);
}

}  // namespace

void stage_3_boss_update(uint16_t object, uint8_t)
{
    set_attack_word(object, 0);
    // Row 15 is null, so the routine is tested before it is called.
    State routine = dispatch_entry(gangster_states, signed_state_index(field_byte(object, boss::state_timer)));
    if (routine) routine(object);
}

void stage_3_boss_walk(uint16_t object)
{
    field_byte(object, object::facing) &= static_cast<uint8_t>(~0x30);
    boss_pose(object, 0x81, 4, 0);
    retarget(object);
}

void stage_3_boss_choose_attack(uint16_t object, uint16_t target_record)
{
    load_hit_box(object, by_role(object, wind_up_box_alone, wind_up_box_pair, wind_up_box_partner));
    face_x_of(object, link_word(target_record, object::x));
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    uint8_t frames = 1;
    // With several players, a target in the air gets the one-frame wind-up without a roll.
    // Otherwise the roll is 0 to 15 and the long wind-up needs a table value at least as high: a
    // value of 7 passes for rolls 0 to 7, half of them.
    if (ram_byte(ram::players) == 1 || link_word(target_record, object::z) == 0) {
        uint8_t roll = static_cast<uint8_t>((field_byte(object, object::variant) ^ random_byte()) & 0x0F);
        if (by_player_count(stage_3_boss_slow_attack_chances_by_players) >= roll) frames = 14;
    }
    boss_set_state(object, 6, frames);
    stage_3_boss_defend(object);
}

void stage_3_boss_follow_up(uint16_t object, uint16_t attack)
{
    if (!set_attack_on_mark(object, attack)) {
        stage_3_boss_defend(object);
        return;
    }
    set_attack_word(object, 0);
    if (in_pair(object)) {
        back_to_pair(object);
        return;
    }
    // State 8 is the follow-up blow itself, so excluding it keeps one follow-up from leading to
    // another. The compare includes equality: a table value of 63 passes for 64 of the 256 random
    // bytes.
    if (field_byte(object, object::variant) != 1 && field_byte(object, boss::state_timer) != 8 &&
        table_byte(stage_3_boss_follow_up_chances_by_players, ram_byte(ram::players)) >= random_byte()) {
        follow_up_pose(object);
        return;
    }
    stage_3_boss_walk(object);
}

void stage_3_boss_defend(uint16_t object)
{
    wall_and_floor_tests(object);
    try_team_up(object);
    uint8_t& wait = field_byte(object, team_up_wait);
    // The wait stops at 255 because wrapping to 0 would make a long-overdue team-up wait all over
    // again.
    if (wait != 255) ++wait;
    RoutineResult hit = hit_by_player_check(object, beaten_limits, 0);
    // A set flag means there is nothing to react to; everything below is the reaction to a hit.
    if (hit.flag) return;
    field_byte(object, gangster::team_up_check) = 16;
    if (in_pair(object)) {
        // The pair splits: the other one falls from where the hit one stands.
        uint16_t other = partner_of(object);
        set_link_word(other, object::x, field_word(object, object::x));
        set_link_word(other, object::y, field_word(object, object::y));
        set_link_word(other, object::z, 36);
        set_link_byte(other, object::flags, object_flag::active);
        // partner_pose clears the ground speeds, so the knock-back has to come after it.
        partner_pose(other, 0x85, 18, 0);
        knock_back(other, 0x0700, 0x0200);
        move_x_and_test_edges(other);
        set_link_byte(other, team_flag, 0);
        field_byte(object, team_flag) = 0;
    } else if (field_byte(object, object::vitality) != 0 &&
               static_cast<int8_t>(field_byte(object, object::hit_received)) < 18) {
        boss_pose(object, 0x85, 17, 0);
        return;
    }
    boss_pose(object, 0x85, 18, 0);
    knock_back(object, 0x0500, 0x0380);
    field_byte(object, object::z + 1) = 1;
    move_x_and_test_edges(object);
}
