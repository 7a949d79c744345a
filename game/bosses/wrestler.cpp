/*
 * Runs a boss fight one frame at a time: the state byte picks a row of a signed slot table, and
 * that row is either a single step or a program that uses the action byte to pick a further slot.
 * Steps hand on by raising the action or by starting another state; most return to state 1, the
 * walk, where the next attack is chosen. A hit is taken before the dispatch and may replace the
 * state in the same frame. The step counter, the flags and the speeds live in the object record
 * and are shared by all steps, so what one step leaves there is what the next one finds.
 */
#include "game/bosses/wrestler.h"

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_fighters.h"
#include "game/bosses/boss_steps.h"
#include "game/bosses/hurt_gauge.h"
#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Animation entries.
enum : uint8_t {
    pose_after_attack = 0,
    pose_attack = 2,
    pose_hurt = 3,
    // Also worn during the drop from the lift in the entrance, not only after a hit.
    pose_knocked_back = 4,
    pose_getting_up = 5,
    pose_beaten = 6,
    pose_jump = 7,
    pose_guard = 8,
    pose_jump_apex = 9,
    pose_taunt = 10,
    pose_landing = 11,
    pose_landing_marked = 12,
    pose_lying = 13,
    pose_descent = 14,
    pose_entrance = 15,
    pose_walking = 1,
};

// Hit boxes.
enum : uint8_t { box_normal = 0, box_strike = 1, box_guard = 2, box_body_press = 3 };

const BossFighterTables tables = {&wrestler_animations, &wrestler_hit_boxes, &wrestler_speeds_by_rank};

constexpr uint8_t hurts_before_knock_down = 4;
constexpr uint8_t knock_down_kind = 19;
// Vitality lost since the mark was last taken that forces a quick attack whatever the random byte
// says.
constexpr uint8_t quick_mark_loss = 12;
constexpr uint8_t entrance_vitality = 192;
constexpr uint8_t blink_frames = 64;

using WrestlerSlot = void (*)(uint16_t wrestler, uint16_t value);

// A step routine that does not take the value.
template <void (*Step)(uint16_t)>
void step_slot(uint16_t wrestler, uint16_t)
{
    Step(wrestler);
}

// The row order is the program layout: each run_..._program names its first slot and the action
// byte counts on from there, so a row inserted or moved shifts the later programs and their first
// slots must follow. States 0xFD to 0xFF are read as signed and land on the three rows before 0.
const WrestlerSlot slot_rows[] = {
    run_wrestler_beaten_program,                    // -3 (0xFD)
    run_wrestler_knockdown_program,                 // -2 (0xFE)
    run_wrestler_hurt_program,                      // -1 (0xFF)
    run_wrestler_entrance_program,                  // 0
    step_slot<wrestler_walk>,                       // 1
    run_wrestler_strike_program,                    // 2
    run_wrestler_guard_program,                     // 3
    run_wrestler_jump_program,                      // 4
    run_wrestler_jump_program,                      // 5
    run_wrestler_pause_program,                     // 6
    step_slot<wrestler_wait_for_target>,            // 7
    step_slot<wrestler_wait_then_flash>,            // 8
    wrestler_blink_out,                             // 9
    step_slot<wrestler_beaten_check>,               // 10
    step_slot<wrestler_wait_then_pose_5>,           // 11
    step_slot<wrestler_walk_after_animation>,       // 12
    step_slot<boss_wait_animation_end>,             // 13
    step_slot<wrestler_fall_then_walk>,             // 14
    step_slot<wrestler_enter>,                      // 15
    step_slot<wrestler_lower_with_companion>,       // 16
    step_slot<wrestler_wait_then_roar>,             // 17
    step_slot<wrestler_wait_then_drop>,             // 18
    step_slot<wrestler_land_with_shake>,            // 19
    step_slot<wrestler_wait_then_pose_5>,           // 20
    step_slot<wrestler_pose_after_animation>,       // 21
    step_slot<wrestler_wait_then_walk>,             // 22
    step_slot<wrestler_strike_wait>,                // 23
    step_slot<wrestler_strike>,                     // 24
    step_slot<wrestler_wait_then_return>,           // 25
    step_slot<wrestler_guard_step>,                 // 26
    step_slot<wrestler_rise>,                       // 27
    step_slot<wrestler_land_jump>,                  // 28
    step_slot<wrestler_recover_from_jump>,          // 29
    step_slot<wrestler_wait_then_resume_hittable>,  // 30
    step_slot<wrestler_find_player_then_pose>,      // 31
    step_slot<wrestler_wait_then_resume>,           // 32
};

// 36 rows: three negative ones and 0 to 32. The same number bounds the nesting in run_program.
constexpr int32_t slot_count = sizeof(slot_rows) / sizeof(slot_rows[0]);
const DispatchTable<WrestlerSlot> wrestler_slots = {"wrestler_slots", slot_rows, -3, slot_count,
                                                    dispatch_outside_does_nothing};

// A program reached through a program: the same action byte can lead round
// the programs for ever, so the depth is bounded by the table's slots.
uint32_t program_depth = 0;

// A slot outside -3 to 32 gives no routine, so that frame's step is simply skipped.
void run_slot(uint16_t wrestler, int32_t slot, uint16_t value)
{
    WrestlerSlot routine = dispatch_entry(wrestler_slots, slot);
    if (routine) routine(wrestler, value);
}

// State 2 with action 1 runs slot 23 + 1 = 24, wrestler_strike. Nothing holds the action inside
// its own program: action 3 of the strike would reach slot 26, the guard. The last step of a
// program therefore has to leave by a new state, not by another action. The action is signed too,
// so a negative one can lead back to a program row.
void run_program(uint16_t wrestler, uint16_t value, int32_t first_slot)
{
    RecursionGuard guard(&program_depth, "run_wrestler_program", slot_count);
    run_slot(wrestler, first_slot + signed_state_index(field_byte(wrestler, object::action)), value);
}

// The walk is set up first because the retarget may call wrestler_lose_target, whose state 6 has
// to stand; the other way round the walk would overwrite it.
void walk_again(uint16_t wrestler)
{
    wrestler_resume_walk(wrestler);
    wrestler_retarget(wrestler);
}

// Bit 0x02 of the animation flags marks the frames that strike. Called every frame, this also puts
// the normal box back as soon as the mark goes.
void strike_box_on_mark(uint16_t wrestler, uint8_t box)
{
    wrestler_set_hit_box(wrestler, (field_byte(wrestler, object::animation_flags) & 0x02) ? box : static_cast<uint8_t>(box_normal));
}

// Live players in reach of the wrestler, below state 0x80.
uint8_t players_in_reach(uint16_t wrestler)
{
    uint8_t count = 0;
    for (uint16_t n = 0; n < object_slots::player_count; ++n) {
        uint16_t player = player_object(n);
        if (field_byte(player, object::flags) != 0 && field_byte(player, object::state) < 0x80 &&
            wrestler_target_in_reach(wrestler, player))
            ++count;
    }
    return count;
}

// The body press, or else the quick strike.
void jump_or_strike(uint16_t wrestler)
{
    uint8_t& sum = ram_byte(ram::boss_chance_byte);
    // The sum wraps at 256 and stays in RAM as the last chance drawn: 200 + 100 leaves 44.
    sum = static_cast<uint8_t>(random_byte() + ram_byte(ram::frame_counter_low));
    // Two neighbouring ranks share an entry. The entry is the number of sums out of 256 that jump:
    // with 64, sums 0 to 63 jump and 64 to 255 strike; with 0 he never jumps.
    if (sum >= table_byte(wrestler_jump_chances_by_rank, ram_byte(ram::rank) / 2)) {
        // The step counter is still the 0 that wrestler_choose_action left, where the slow strike
        // carries 32.
        fighter_start_state(wrestler, 2);
        return;
    }
    fighter_start_state(wrestler, 4);
    wrestler_set_animation(wrestler, pose_jump);
    boss_face_by_heading(wrestler);
    // Read after boss_face_by_heading, which settles the facing the leap follows. 0xFE80 is
    // -0x0180 as a signed word, so both directions are equally fast.
    bool left = field_byte(wrestler, object::facing) & 0x40;
    set_field_word(wrestler, object::x_speed, left ? 0xFE80 : 0x0180);
    set_field_word(wrestler, object::y_speed, 0);
    set_field_word(wrestler, object::z_speed, 0x0700);
    uint8_t& flags = field_byte(wrestler, object::flags);
    // He cannot be hit on the way up or down; wrestler_land_jump gives the flag back on touching
    // the floor.
    flags = static_cast<uint8_t>((flags & ~object_flag::hittable) | object_flag::airborne);
}

}  // namespace

// The order matters: the hit may change the state that is dispatched, the arena limit works on the
// speed the step has just set, and the gauge shows the vitality left after both.
void wrestler_update(uint16_t wrestler, uint8_t state)
{
    uint16_t value = wrestler_check_hit(wrestler, state);
    // The low byte of the value is the state and the high byte the flags; the whole word is passed
    // down to the slots.
    run_slot(wrestler, signed_state_index(static_cast<uint8_t>(value)), value);
    wrestler_keep_in_arena(wrestler);
    update_hurt_gauge(wrestler, static_cast<uint16_t>(by_player_count(wrestler_gauge_piece_health_by_players) << 8));
}

uint16_t wrestler_check_hit(uint16_t wrestler, uint8_t state)
{
    if (fighter_struck(wrestler)) {
        wrestler_take_hit(wrestler);
        // Read again because wrestler_take_hit has started another state; with the old one, the
        // interrupted step would run once more after the hit.
        state = field_byte(wrestler, object::state);
    }
    return static_cast<uint16_t>(field_byte(wrestler, object::flags) << 8 | state);
}

void wrestler_take_hit(uint16_t wrestler)
{
    fighter_take_hit_start(wrestler, tables, 2);
    uint8_t vitality = field_byte(wrestler, object::vitality);
    uint8_t& hurts = field_byte(wrestler, boss::hurt_count);
    // Counts 0 to 3 each give a hurt state and become 1 to 4; the next hit finds 4 and knocks him
    // down, so the fifth in a row does it. A hit of kind 19, or one that leaves no vitality,
    // knocks him down at once.
    if (vitality != 0 && field_byte(wrestler, object::hit_received) != knock_down_kind &&
        hurts != hurts_before_knock_down) {
        hurts = static_cast<uint8_t>(hurts + 1);
        wrestler_set_animation(wrestler, pose_hurt);
        fighter_start_state(wrestler, 0xFF);
        return;
    }
    if (vitality != 0)
        vec_request_sound(0x6900);
    else
        vec_request_sound_in_play(0x6600);
    // Cleared on every knock-down, so the next fall again takes a full run of hits.
    hurts = 0;
    wrestler_set_animation(wrestler, pose_knocked_back);
    fighter_knock_down(wrestler);
}

void wrestler_set_animation(uint16_t wrestler, uint8_t index)
{
    set_fighter_animation(wrestler, wrestler_animations, index);
}

void wrestler_set_hit_box(uint16_t wrestler, uint8_t index)
{
    set_fighter_hit_box(wrestler, wrestler_hit_boxes, index);
}

void wrestler_resume_walk(uint16_t wrestler)
{
    fighter_resume_walk(wrestler, tables);
}

// The shared routine is handed wrestler_lose_target as what to do when there is nobody to fight.
void wrestler_retarget(uint16_t wrestler)
{
    fighter_retarget(wrestler, wrestler_lose_target);
}

// Parks him in state 6, unhittable, until wrestler_find_player_then_pose finds a player and makes
// him hittable again.
void wrestler_lose_target(uint16_t wrestler)
{
    vec_request_sound(0x6800);
    fighter_start_state(wrestler, 6);
    wrestler_set_animation(wrestler, pose_walking);
    field_byte(wrestler, object::flags) &= static_cast<uint8_t>(~object_flag::hittable);
}

// Both limits are inclusive: 64 across passes and 65 fails, 4 in depth passes and 5 fails. Height
// is not looked at, so a player in the air above the spot counts.
bool wrestler_target_in_reach(uint16_t wrestler, uint16_t other)
{
    return position_distance(field_word(wrestler, object::x), link_word(other, object::x)) <= 64 &&
           position_distance(field_word(wrestler, object::y), link_word(other, object::y)) <= 4;
}

// Returns true once an attack or guard has been started. False also follows a lost target, in
// which case wrestler_walk still retargets and walks on in that frame.
bool wrestler_choose_action(uint16_t wrestler)
{
    uint16_t target = field_word(wrestler, boss::target);
    if (!fighter_faces_target(wrestler) || !wrestler_target_in_reach(wrestler, target)) return false;
    if (link_byte(target, object::state) >= 0x80) {
        wrestler_lose_target(wrestler);
        return false;
    }
    set_field_word(wrestler, object::x_speed, 0);
    set_field_word(wrestler, object::y_speed, 0);
    boss_face_by_heading(wrestler);
    // Cleared for the quick attacks; the slow strike and the guard put their own count in below.
    field_byte(wrestler, object::step) = 0;

    uint8_t vitality = field_byte(wrestler, object::vitality);
    uint8_t& mark = field_byte(wrestler, boss::vitality_mark);
    // The random byte is drawn on every pass, even when the loss alone would decide, so swapping
    // the two tests would change the random sequence. The loss is a byte difference: mark 192 and
    // vitality 180 give 12 and force a quick attack, vitality 181 gives 11 and leaves it to
    // chance.
    bool quick = random_byte() < by_player_count(wrestler_quick_attack_chances_by_players) ||
                 static_cast<uint8_t>(mark - vitality) >= quick_mark_loss;
    if (!quick) {
        fighter_start_state(wrestler, 2);
        // The wait wrestler_strike_wait goes through before the blow, which gives the player time
        // to react.
        field_byte(wrestler, object::step) = 32;
        return true;
    }
    // Only a quick attack moves the mark. Slow strikes leave it, so losses add up across them
    // until they reach 12.
    mark = vitality;
    // With several players in the game and fewer than two of them close, the guard is passed over.
    // It is considered only in a one-player game or when at least two are in reach.
    if (ram_byte(ram::players) > 1 && players_in_reach(wrestler) < 2) {
        jump_or_strike(wrestler);
        return true;
    }
    if (random_byte() < by_player_count(wrestler_guard_chances_by_players)) {
        field_byte(wrestler, object::flags) |= object_flag::invulnerable;
        // The length of the guard, counted down by wrestler_guard_step.
        field_byte(wrestler, object::step) = 64;
        fighter_start_state(wrestler, 3);
        wrestler_set_animation(wrestler, pose_guard);
        boss_face_by_heading(wrestler);
        return true;
    }
    jump_or_strike(wrestler);
    return true;
}

void wrestler_keep_in_arena(uint16_t wrestler)
{
    fighter_limit_next_position(wrestler, object::x, object::x_speed, ram_position(ram::camera_x), 1408, 1694);
}

// ---- The programs ----------------------------------------------------------

void run_wrestler_beaten_program(uint16_t wrestler, uint16_t value)
{
    // Action 0 counts down and flashes (slot 8), action 1 blinks him out (slot 9).
    run_program(wrestler, value, 8);
}

void run_wrestler_knockdown_program(uint16_t wrestler, uint16_t value)
{
    // Slot 10 waits for the landing and decides. A survivor goes on through 11 and 12 back to the
    // walk, while a beaten wrestler leaves from slot 10 for the beaten state.
    run_program(wrestler, value, 10);
}

void run_wrestler_hurt_program(uint16_t wrestler, uint16_t value)
{
    run_program(wrestler, value, 13);
}

void run_wrestler_entrance_program(uint16_t wrestler, uint16_t value)
{
    // Eight steps, slots 15 to 22: the set-up, the ride down, the roar, the drop, the landing,
    // getting up, the taunt and the change to the walk.
    run_program(wrestler, value, 15);
}

void run_wrestler_strike_program(uint16_t wrestler, uint16_t value)
{
    run_program(wrestler, value, 23);
}

void run_wrestler_guard_program(uint16_t wrestler, uint16_t value)
{
    run_program(wrestler, value, 26);
}

void run_wrestler_jump_program(uint16_t wrestler, uint16_t value)
{
    // Slots 27 to 30: the rise, the landing, one frame later the recovery, then the wait on the
    // floor.
    run_program(wrestler, value, 27);
}

void run_wrestler_pause_program(uint16_t wrestler, uint16_t value)
{
    run_program(wrestler, value, 31);
}

// ---- The steps -------------------------------------------------------------

void wrestler_walk(uint16_t wrestler)
{
    // Once an action has started, the walk must not run on: it would set speeds and a target over
    // the new state.
    if (wrestler_choose_action(wrestler)) return;
    wrestler_retarget(wrestler);
    fighter_walk_on(wrestler, tables);
}

// The record the data pointer names holds the word of the awaited object.
// Only state 7 runs this slot: no step sets state 7 and every program's
// actions run slots 8 and up, so the fights never wait here (the pause of
// state 6 looks for a player itself).
void wrestler_wait_for_target(uint16_t wrestler)
{
    uint16_t awaited = link_word(pointer_register, boss::target);
    if (link_byte(awaited, object::state) < 0x80) wrestler_resume_walk(wrestler);
}

void wrestler_wait_then_flash(uint16_t wrestler)
{
    if (!fighter_count_step_down(wrestler)) return;
    fighter_palette_request(0x20);
    vec_request_sound(0x6700);
    fighter_next_action(wrestler);
}

void wrestler_blink_out(uint16_t wrestler, uint16_t value)
{
    // Everything below happens once, on the frame the blinking is over.
    if (!fighter_blink_step(wrestler, blink_frames)) return;
    field_byte(wrestler, object::points) |= 0x81;
    field_byte(wrestler, object::flags) = 0;
    // The lift was allocated by the entrance and is released here together with him; its address
    // comes from his own record.
    set_link_byte(field_word(wrestler, wrestler::lift), object::flags, 0);
    ram_byte(ram::step_phase) += 1;
    ram_byte(ram::boss_beaten) = 1;
    ram_byte(ram::step_sub_phase) = 1;
    // The low byte of the value is the state that was dispatched, 0xFD when the beaten program
    // leads here.
    ram_byte(ram::step_argument) = static_cast<uint8_t>(value);
}

void wrestler_beaten_check(uint16_t wrestler)
{
    // A knocked-back wrestler is still flying; nothing is decided until he is down.
    if (!fighter_landed(wrestler)) return;
    set_field_word(wrestler, object::x_speed, 0);
    set_field_word(wrestler, object::y_speed, 0);
    // The limit depends on the number of players and counts as beaten itself: with a limit of 8,
    // vitality 9 gets up and 8 does not. He can therefore lose with some vitality left, which is
    // why it is set to 0 below.
    if (field_byte(wrestler, object::vitality) > by_player_count(wrestler_beaten_health_by_players)) {
        wrestler_set_animation(wrestler, pose_lying);
        field_byte(wrestler, object::step) = 64;
        fighter_next_action(wrestler);
        return;
    }
    vec_request_sound_in_play(0x9800);
    uint8_t& flags = field_byte(wrestler, object::flags);
    // No further hit may count during the end sequence, since a new one would replace the beaten
    // state.
    flags = static_cast<uint8_t>((flags & ~object_flag::hittable) | object_flag::invulnerable);
    // The opposite sign of the entrance speed, 0xFF00, so the lift leaves the way it came.
    set_link_word(field_word(wrestler, wrestler::lift), object::z_speed, 0x0100);
    wrestler_set_animation(wrestler, pose_beaten);
    fighter_take_scorer(wrestler);
    field_byte(wrestler, object::step) = 64;
    field_byte(wrestler, object::vitality) = 0;
    fighter_start_state(wrestler, wrestler::beaten_code);
}

void wrestler_wait_then_pose_5(uint16_t wrestler)
{
    if (!fighter_count_step_down(wrestler)) return;
    wrestler_set_animation(wrestler, pose_getting_up);
    fighter_next_action(wrestler);
}

void wrestler_walk_after_animation(uint16_t wrestler)
{
    if (fighter_animation_ended(wrestler)) walk_again(wrestler);
}

void wrestler_fall_then_walk(uint16_t wrestler)
{
    if (fighter_landed(wrestler)) walk_again(wrestler);
}

void wrestler_enter(uint16_t wrestler)
{
    // Stays 1 on each frame that returns early, whether the camera segment is not yet 0 or no
    // record was free; it is cleared only after both objects are set up.
    field_byte(wrestler, boss::camera_wait) = 1;
    if (ram_byte(ram::camera_segment_kind) != 0) return;
    // The lift first: without a free child record nothing is written and
    // the entrance tries again next frame.
    RoutineResult made = vec_allocate_object(2);
    if (!made.flag) return;
    uint16_t lift = made.second;
    uint16_t camera_y = ram_word(ram::camera_y);

    // The whole byte is written without the hittable flag, so he cannot be struck during the ride
    // and the drop.
    field_byte(wrestler, object::flags) = object_flag::active | object_flag::airborne;
    field_byte(wrestler, object::shadow) = 1;
    wrestler_set_animation(wrestler, pose_descent);
    wrestler_set_hit_box(wrestler, box_normal);
    set_field_word(wrestler, object::x, 224);
    set_field_word(wrestler, object::y, 130);
    set_field_word(wrestler, object::z, static_cast<uint16_t>(256 - camera_y));
    set_field_word(wrestler, object::z_speed, 0xFF00);
    field_byte(wrestler, object::vitality) = entrance_vitality;
    // The mark starts level with the vitality, so the first quick attack forced by losses comes
    // after 12 points.
    field_byte(wrestler, boss::vitality_mark) = entrance_vitality;
    ram_byte(ram::music_change_request) += 1;

    field_byte(lift, object::flags) = object_flag::active;
    field_byte(lift, object::animation_flags) = 0x80;
    field_byte(lift, object::type) = 0x00;
    field_byte(lift, object::kind) = 15;
    field_byte(lift, object::animation) = 0x91;
    set_field_word(lift, object::x, 224);
    set_field_word(lift, object::y, 128);
    // 344 against his 256 puts the lift 88 above him. Both move at 0xFF00, which is -0x0100, so
    // the gap holds on the way down.
    set_field_word(lift, object::z, static_cast<uint16_t>(344 - camera_y));
    set_field_word(lift, object::z_speed, 0xFF00);
    set_field_word(wrestler, wrestler::lift, lift);
    field_byte(wrestler, boss::camera_wait) = 0;
    fighter_palette_request(22);
    fighter_palette_request(23);
    fighter_next_action(wrestler);
}

void wrestler_lower_with_companion(uint16_t wrestler)
{
    uint16_t lift = field_word(wrestler, wrestler::lift);
    uint16_t camera_y = ram_word(ram::camera_y);
    uint16_t lift_y = link_word(lift, object::y);
    // With camera_y 0 and the lift at y 128, this waits until its z is 176 or less, as 128 + 176 =
    // 304. The sum is unsigned, so a negative result would read as large and keep the lift moving.
    if (static_cast<uint16_t>(lift_y + link_word(lift, object::z) - camera_y) > 304) return;
    // Set exactly on the limit, so an overshoot in the last frame does not show.
    set_link_word(lift, object::z, static_cast<uint16_t>(camera_y - lift_y + 304));
    field_byte(wrestler, object::step) = 32;
    set_field_word(wrestler, object::z_speed, 0);
    set_link_word(lift, object::z_speed, 0);
    fighter_next_action(wrestler);
}

void wrestler_wait_then_roar(uint16_t wrestler)
{
    if (!fighter_count_step_down(wrestler)) return;
    fighter_palette_request(12);
    vec_request_sound(0x6700);
    wrestler_set_animation(wrestler, pose_entrance);
    field_byte(wrestler, object::step) = 64;
    fighter_next_action(wrestler);
}

void wrestler_wait_then_drop(uint16_t wrestler)
{
    if (!fighter_count_step_down(wrestler)) return;
    wrestler_set_animation(wrestler, pose_knocked_back);
    // Carries him forward off the lift while he falls; wrestler_land_with_shake stops it.
    set_field_word(wrestler, object::y_speed, 0x0100);
    fighter_next_action(wrestler);
}

void wrestler_land_with_shake(uint16_t wrestler)
{
    if (!fighter_landed(wrestler)) return;
    fighter_palette_request(33);
    fighter_palette_request(38);
    ram_byte(ram::scroll_mode) = 1;
    vec_request_sound(0x6400);
    set_field_word(wrestler, object::y_speed, 0);
    wrestler_set_animation(wrestler, pose_landing);
    field_byte(wrestler, object::step) = 64;
    fighter_next_action(wrestler);
}

void wrestler_pose_after_animation(uint16_t wrestler)
{
    if (!fighter_animation_ended(wrestler)) return;
    vec_request_sound(0x3F2D);
    wrestler_set_animation(wrestler, pose_taunt);
    // Replaces the whole byte: the airborne flag goes and he can be hit for the first time.
    field_byte(wrestler, object::flags) = object_flag::active | object_flag::hittable;
    field_byte(wrestler, object::step) = 64;
    fighter_next_action(wrestler);
}

void wrestler_wait_then_walk(uint16_t wrestler)
{
    if (fighter_count_step_down(wrestler)) fighter_start_state(wrestler, 1);
}

void wrestler_strike_wait(uint16_t wrestler)
{
    if (!fighter_wait_step(wrestler)) return;
    wrestler_set_animation(wrestler, pose_attack);
    // Set when the blow begins, so the wait before it is the opening for the player.
    field_byte(wrestler, object::flags) |= object_flag::invulnerable;
    fighter_next_action(wrestler);
}

void wrestler_strike(uint16_t wrestler)
{
    strike_box_on_mark(wrestler, box_strike);
    if (!fighter_animation_ended(wrestler)) return;
    wrestler_set_animation(wrestler, pose_after_attack);
    // The last animation frame may be a marked one; without this the strike box would stay on
    // through the pause that follows.
    wrestler_set_hit_box(wrestler, box_normal);
    field_byte(wrestler, object::step) = 16;
    fighter_next_action(wrestler);
}

void wrestler_wait_then_return(uint16_t wrestler)
{
    if (fighter_count_step_down(wrestler)) walk_again(wrestler);
}

void wrestler_guard_step(uint16_t wrestler)
{
    if (fighter_count_step_down(wrestler)) {
        // Returns before the box is touched, otherwise a marked frame could leave the guard box on
        // a wrestler who is already walking.
        walk_again(wrestler);
        return;
    }
    strike_box_on_mark(wrestler, box_guard);
}

void wrestler_rise(uint16_t wrestler)
{
    vec_apply_gravity(wrestler);
    // True only for speeds 0x0000 to 0x00FF, the last of the climb: 0x0100 has high byte 1 and a
    // falling 0xFF80 has 0xFF. From 0x0700, gravity must take less than 0x0100 a frame or the
    // window could be stepped over.
    if ((field_word(wrestler, object::z_speed) >> 8) != 0) return;
    wrestler_set_animation(wrestler, pose_jump_apex);
    fighter_next_action(wrestler);
}

void wrestler_land_jump(uint16_t wrestler)
{
    if (!fighter_landed(wrestler)) return;
    field_byte(wrestler, object::flags) |= object_flag::hittable;
    ram_byte(ram::scroll_mode) = 1;
    vec_request_sound(0x6400);
    // The body-press box lasts a single frame, as wrestler_recover_from_jump puts the normal one
    // back on the next.
    wrestler_set_hit_box(wrestler, box_body_press);
    set_field_word(wrestler, object::x_speed, 0);
    fighter_next_action(wrestler);
}

void wrestler_recover_from_jump(uint16_t wrestler)
{
    wrestler_set_hit_box(wrestler, box_normal);
    field_byte(wrestler, object::step) = 48;
    uint8_t& flags = field_byte(wrestler, object::flags);
    // Unhittable again for the 48 counts on the floor; wrestler_wait_then_resume_hittable ends
    // that.
    flags &= static_cast<uint8_t>(~object_flag::hittable);
    // The hit flag is untouched by the line above, so it still tells which of the two landing
    // poses to show.
    wrestler_set_animation(wrestler, (flags & object_flag::hit) ? pose_landing_marked : pose_landing);
    fighter_next_action(wrestler);
}

void wrestler_wait_then_resume_hittable(uint16_t wrestler)
{
    if (!fighter_count_step_down(wrestler)) return;
    field_byte(wrestler, object::flags) |= object_flag::hittable;
    fighter_start_state(wrestler, 1);
    // After the state change, since losing the target here has to end in state 6 and not in the
    // walk.
    wrestler_retarget(wrestler);
}

void wrestler_find_player_then_pose(uint16_t wrestler)
{
    set_field_word(wrestler, object::x_speed, 0);
    set_field_word(wrestler, object::y_speed, 0);
    // With no player found the action does not move, so the search is repeated each frame while he
    // stands still and unhittable.
    if (!find_nearest_player(wrestler).flag) return;
    field_byte(wrestler, object::flags) |= object_flag::hittable;
    // The taunt lasts 96 counts, and he can already be hit during it.
    field_byte(wrestler, object::step) = 96;
    wrestler_set_animation(wrestler, pose_taunt);
    fighter_next_action(wrestler);
}

void wrestler_wait_then_resume(uint16_t wrestler)
{
    if (!fighter_count_step_down(wrestler)) return;
    fighter_start_state(wrestler, 1);
    wrestler_retarget(wrestler);
}
