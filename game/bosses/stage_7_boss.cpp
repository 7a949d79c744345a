/*
 * Drives a boss through numbered states, several of them short sequences whose current step is the
 * record's action byte. Each frame a hit is handled first, then the state runs, then the position
 * limits act on the speeds it set, and last come the helpers and the gauge. While walking, the
 * boss either strikes at close range or counts frames toward a homing dash. Four helper records,
 * whose addresses the boss keeps, slide into place during the entrance and later send in
 * attackers. The entrance steers them by writing their state byte and reads it back to learn when
 * a slide is over.
 */
#include "game/bosses/stage_7_boss.h"

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_fighters.h"
#include "game/bosses/boss_steps.h"
#include "game/bosses/hurt_gauge.h"
#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/objects/type_dispatch.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Animation entries.
enum : uint8_t {
    pose_after_strike = 0,
    pose_walking = 1,
    pose_strike = 2,
    pose_dash = 3,
    pose_hurt = 4,
    pose_knocked_back = 5,
    pose_getting_up = 7,
    pose_beaten = 8,
    pose_jump_away = 9,
    pose_jump_landing = 10,
    pose_lying = 11,
    pose_jump_descent = 12,
    pose_arrival = 13,
};

// Hit boxes.
enum : uint8_t { box_normal = 0, box_strike = 1, box_dash = 2 };

const BossFighterTables tables = {&stage_7_boss_animations, &stage_7_boss_hit_boxes, &stage_7_boss_speeds_by_rank};

// ROM data of the boss's bank.
constexpr uint16_t dash_thresholds = 0x7A99;       // signed words by players - 1
constexpr uint16_t helper_placements = 0x7AD9;     // 4 bytes by helper: animation, x offset word, boss field
constexpr uint16_t attacker_spawn = 0x7AE9;        // the SpawnRecord a helper sends in
constexpr uint16_t helper_slide_distances = 0x7B15;   // words by state - 1

// The count goes from 0 to 1 to 2 with light hurts; the next hurt finds 2 and brings the stronger
// reaction.
constexpr uint8_t hurts_before_reaction = 2;
constexpr uint8_t knock_down_kind = 19;
constexpr uint8_t quick_mark_loss = 20;
constexpr uint8_t entrance_vitality = 224;
constexpr uint8_t lying_frames = 192;
constexpr uint8_t dash_speed = 0x40;
constexpr uint16_t dash_frames = 160;
constexpr uint8_t helper_count = 4;

// The helpers by their boss field.
enum : uint16_t {
    helper_33 = stage_7_boss::helpers,
    helper_35 = stage_7_boss::helpers + 2,
    helper_37 = stage_7_boss::helpers + 4,
    helper_39 = stage_7_boss::helpers + 6,
};

void stop(uint16_t boss)
{
    set_field_word(boss, object::x_speed, 0);
    set_field_word(boss, object::y_speed, 0);
}

// The retarget comes second because it may find no target and move the boss to state 5, which the
// walk would otherwise overwrite.
void walk_again(uint16_t boss)
{
    stage_7_boss_resume_walk(boss);
    stage_7_boss_retarget(boss);
}

uint16_t helper_of(uint16_t boss, uint16_t field)
{
    return field_word(boss, field);
}

uint8_t helper_state(uint16_t boss, uint16_t field)
{
    return link_byte(helper_of(boss, field), object::state);
}

void set_helper_state(uint16_t boss, uint16_t field, uint8_t state)
{
    set_link_byte(helper_of(boss, field), object::state, state);
}

void count_approach(uint16_t boss)
{
    set_field_word(boss, stage_7_boss::approach_counter,
                   static_cast<uint16_t>(field_word(boss, stage_7_boss::approach_counter) + 1));
}

// ---- The sequences ---------------------------------------------------------

// Step 0 of the entrance: the four helpers, then the boss itself. Without
// four free records of object list 1 nothing is written and the step tries
// again next frame.
void entrance_place(uint16_t boss)
{
    // Testing for all four records first means the allocations below need no check of their own,
    // and a retry on a later frame cannot leave a half-built row of helpers behind.
    if (free_record_count(1) < helper_count) return;
    uint16_t camera_x = ram_word(ram::camera_x);
    uint16_t camera_y = ram_word(ram::camera_y);
    for (uint16_t i = 0; i < helper_count; ++i) {
        uint16_t helper = vec_allocate_object(1).second;
        const uint8_t* placement = data_record_at(static_cast<uint16_t>(helper_placements + 4 * i), 4);
        field_byte(helper, object::flags) = object_flag::active;
        field_byte(helper, object::kind) = 0x12;
        field_byte(helper, object::animation) = record_byte(placement, 4, 0);
        field_byte(helper, object::facing) = 0x20;
        // Turns a fixed stage position into one relative to the camera. With an offset of 0 and
        // the camera at 2191, the helper stands at x 144.
        set_field_word(helper, object::x, static_cast<uint16_t>(record_word(placement, 4, 1) + 2335 - camera_x));
        set_field_word(helper, object::y, static_cast<uint16_t>(camera_y + 200));
        set_field_word(helper, object::z, 32);
        field_byte(helper, object::type) = 0x37;
        // The last placement byte is the offset of the boss field that takes this helper's
        // address, so the table decides which helper is which.
        set_link_word(boss, record_byte(placement, 4, 3), helper);
    }
    field_byte(boss, object::flags) = object_flag::active;
    field_byte(boss, object::facing) = 0x20;
    field_byte(boss, boss::camera_wait) = 1;
    field_byte(boss, object::shadow) = 1;
    stage_7_boss_set_animation(boss, pose_walking);
    set_field_word(boss, object::x, static_cast<uint16_t>(2415 - camera_x));
    field_byte(boss, object::vitality) = entrance_vitality;
    // The mark starts equal to the vitality, so the loss that stage_7_boss_choose_attack measures
    // begins at zero.
    field_byte(boss, boss::vitality_mark) = entrance_vitality;
    set_field_word(boss, object::ground, 32);
    fighter_next_action(boss);
}

void entrance_wait_for_camera(uint16_t boss)
{
    if (ram_byte(ram::camera_segment_kind) != 0) return;
    field_byte(boss, boss::camera_wait) = 0;
    ram_byte(ram::music_change_request) += 1;
    set_helper_state(boss, helper_35, 3);
    set_helper_state(boss, helper_37, 1);
    fighter_next_action(boss);
}

void entrance_second_slides(uint16_t boss)
{
    // Only helper_35 is watched here, though helper_37 was started on the same frame. A longer
    // slide 1 would be cut off by the new states written below, so the two slides' speeds and
    // distances belong together.
    if (helper_state(boss, helper_35) != 0) return;
    set_helper_state(boss, helper_35, 3);
    set_helper_state(boss, helper_37, 1);
    set_helper_state(boss, helper_33, 3);
    set_helper_state(boss, helper_39, 1);
    fighter_next_action(boss);
}

void entrance_walk_up(uint16_t boss)
{
    if (helper_state(boss, helper_35) != 0) return;
    // 0xFFC0 is -64 as a signed word, so the boss moves toward smaller y until entrance_arrive
    // stops it.
    set_field_word(boss, object::y_speed, 0xFFC0);
    fighter_next_action(boss);
}

void entrance_arrive(uint16_t boss)
{
    // 200 below camera_y is the row where entrance_place put the helpers, so the boss stops level
    // with them. The difference is read as signed.
    if (static_cast<int16_t>(field_word(boss, object::y) - ram_word(ram::camera_y)) > 200) return;
    field_byte(boss, object::facing) = 0;
    set_field_word(boss, object::y_speed, 0);
    stage_7_boss_set_animation(boss, pose_arrival);
    set_helper_state(boss, helper_35, 6);
    set_helper_state(boss, helper_37, 5);
    set_helper_state(boss, helper_33, 4);
    set_helper_state(boss, helper_39, 2);
    fighter_next_action(boss);
}

void entrance_pose(uint16_t boss)
{
    if (!fighter_animation_ended(boss)) return;
    // The step byte is the frame count for entrance_end, so it has to be loaded before moving on
    // to that step.
    field_byte(boss, object::step) = 64;
    fighter_next_action(boss);
}

void entrance_end(uint16_t boss)
{
    if (!fighter_count_step_down(boss)) return;
    // The boss first becomes hittable here, once the whole entrance is over.
    field_byte(boss, object::flags) = object_flag::active | object_flag::hittable;
    fighter_start_state(boss, 1);
}

void strike_wait(uint16_t boss)
{
    // The wait length was put in the step byte by stage_7_boss_choose_attack: 0 for a quick
    // strike, 32 for a slow one.
    if (!fighter_wait_step(boss)) return;
    vec_request_sound(0x6A00);
    stage_7_boss_set_animation(boss, pose_strike);
    field_byte(boss, object::flags) |= object_flag::invulnerable;
    fighter_next_action(boss);
}

void strike(uint16_t boss)
{
    // The box is chosen anew each frame from bit 0x02 of the animation flags, so the animation
    // data decides on which frames the strike box is out.
    stage_7_boss_set_hit_box(boss, (field_byte(boss, object::animation_flags) & 0x02) ? box_strike : box_normal);
    if (!fighter_animation_ended(boss)) return;
    stage_7_boss_set_animation(boss, pose_after_strike);
    field_byte(boss, object::step) = 16;
    fighter_next_action(boss);
}

void wait_then_walk_again(uint16_t boss)
{
    // Shared by the strike, which loads 16 frames into the step byte, and the dash, which loads
    // 32.
    if (fighter_count_step_down(boss)) walk_again(boss);
}

void jump_away_rise(uint16_t boss)
{
    vec_apply_gravity(boss);
    if (!fighter_animation_ended(boss)) return;
    stage_7_boss_set_animation(boss, pose_jump_descent);
    fighter_next_action(boss);
}

void jump_away_land(uint16_t boss)
{
    if (!fighter_landed(boss)) return;
    // The sideways speed has to be cleared on landing, or the boss would slide on during the
    // landing animation.
    set_field_word(boss, object::x_speed, 0);
    field_byte(boss, object::flags) &= static_cast<uint8_t>(~object_flag::airborne);
    stage_7_boss_set_animation(boss, pose_jump_landing);
    fighter_next_action(boss);
}

void jump_away_end(uint16_t boss)
{
    // Unlike the other sequences, this one resumes the walk without a retarget, so the first
    // walking frame still judges its attack by the old target.
    if (fighter_animation_ended(boss)) stage_7_boss_resume_walk(boss);
}

void fall_then_walk(uint16_t boss)
{
    if (fighter_landed(boss)) walk_again(boss);
}

void lie_then_get_up(uint16_t boss)
{
    if (!fighter_count_step_down(boss)) return;
    stage_7_boss_set_animation(boss, pose_getting_up);
    fighter_next_action(boss);
}

void walk_after_animation(uint16_t boss)
{
    if (fighter_animation_ended(boss)) walk_again(boss);
}

void beaten_lie(uint16_t boss)
{
    if (!fighter_count_step_down(boss)) return;
    vec_request_sound(0x3F3B);
    fighter_next_action(boss);
}

void beaten_blink_out(uint16_t boss)
{
    if (!fighter_blink_step(boss, lying_frames)) return;
    vec_request_sound(0x9600);
    // The points byte is marked before the flags are cleared and the record is given up.
    // step_phase is counted up, not set, so this block must run once; the blink step holds it back
    // until the blinking is over.
    field_byte(boss, object::points) |= 0x81;
    field_byte(boss, object::flags) = 0;
    ram_byte(ram::step_phase) += 1;
    ram_byte(ram::boss_beaten) = 1;
    ram_byte(ram::step_sub_phase) = 1;
    ram_byte(ram::step_argument) = 0;
}

template <size_t count>
constexpr DispatchTable<StateRoutine> steps(const char* name, const StateRoutine (&rows)[count])
{
    // The row count comes from the array itself, so a new step needs no other change. An action
    // byte past the end does nothing.
    return {name, rows, 0, static_cast<int32_t>(count), dispatch_outside_does_nothing};
}

const StateRoutine entrance_rows[] = {entrance_place,  entrance_wait_for_camera, entrance_second_slides, entrance_walk_up,
                                      entrance_arrive, entrance_pose,            entrance_end};
const StateRoutine strike_rows[] = {strike_wait, strike, wait_then_walk_again};
const StateRoutine dash_rows[] = {stage_7_boss_dash_step, wait_then_walk_again};
const StateRoutine jump_away_rows[] = {jump_away_rise, jump_away_land, jump_away_end};
const StateRoutine hurt_rows[] = {boss_wait_animation_end, fall_then_walk};
const StateRoutine knocked_down_rows[] = {stage_7_boss_beaten_check, lie_then_get_up, walk_after_animation};
const StateRoutine beaten_rows[] = {beaten_lie, beaten_blink_out};

const DispatchTable<StateRoutine> entrance_steps = steps("stage_7_boss_entrance_steps", entrance_rows);
const DispatchTable<StateRoutine> strike_steps = steps("stage_7_boss_strike_steps", strike_rows);
const DispatchTable<StateRoutine> dash_steps = steps("stage_7_boss_dash_steps", dash_rows);
const DispatchTable<StateRoutine> jump_away_steps = steps("stage_7_boss_jump_away_steps", jump_away_rows);
const DispatchTable<StateRoutine> hurt_steps = steps("stage_7_boss_hurt_steps", hurt_rows);
const DispatchTable<StateRoutine> knocked_down_steps = steps("stage_7_boss_knocked_down_steps", knocked_down_rows);
const DispatchTable<StateRoutine> beaten_steps = steps("stage_7_boss_beaten_steps", beaten_rows);

// A sequence state: the step of its action byte.
template <const DispatchTable<StateRoutine>& sequence>
void run_sequence(uint16_t boss)
{
    // A step that returns early leaves the action byte alone and so runs again next frame;
    // fighter_next_action is what moves the sequence on.
    run_selected_state(sequence, boss, field_byte(boss, object::action));
}

const StateRoutine state_rows[] = {
    run_sequence<beaten_steps>,         // 0xFD
    run_sequence<knocked_down_steps>,   // 0xFE
    run_sequence<hurt_steps>,           // 0xFF
    run_sequence<entrance_steps>,       // 0
    stage_7_boss_walk,                  // 1
    run_sequence<strike_steps>,         // 2
    run_sequence<dash_steps>,           // 3
    run_sequence<jump_away_steps>,      // 4
    stage_7_boss_wait_for_target,       // 5
};
// The first row stands for state -3, the signed reading of 0xFD. State 1 is therefore row 4, the
// walk.
const DispatchTable<StateRoutine> boss_states = {"stage_7_boss_states", state_rows, -3, 9, dispatch_outside_does_nothing};

}  // namespace

void stage_7_boss_update(uint16_t boss, uint8_t state)
{
    if (fighter_struck(boss)) {
        stage_7_boss_jump_away(boss);
        // The hit may have changed the state, so it is read again; the old value would run a step
        // of the sequence that was just broken off.
        state = field_byte(boss, object::state);
    }
    run_selected_state(boss_states, boss, state);
    // The limits work on the next position, which depends on the speeds, so they must follow the
    // state routine that sets them.
    stage_7_boss_keep_in_arena(boss);
    stage_7_boss_keep_in_rows(boss);
    stage_7_boss_helper_timing(boss);
    // Packs two values in one word: a table value of 3 gives 0x0304.
    update_hurt_gauge(boss, static_cast<uint16_t>(by_player_count(stage_7_boss_gauge_piece_health_by_players) << 8 | 4));
}

void stage_7_boss_set_animation(uint16_t boss, uint8_t index)
{
    set_fighter_animation(boss, stage_7_boss_animations, index);
}

void stage_7_boss_set_hit_box(uint16_t boss, uint8_t index)
{
    set_fighter_hit_box(boss, stage_7_boss_hit_boxes, index);
}

void stage_7_boss_resume_walk(uint16_t boss)
{
    fighter_resume_walk(boss, tables);
}

void stage_7_boss_retarget(uint16_t boss)
{
    fighter_retarget(boss, stage_7_boss_lose_target);
}

void stage_7_boss_lose_target(uint16_t boss)
{
    fighter_start_state(boss, 5);
    field_byte(boss, object::flags) &= static_cast<uint8_t>(~object_flag::hittable);
}

// Returns true when an attack has begun, and the walk must then stop for this frame. False covers
// every other case, including a lost target, and the caller goes on to retarget. Each frame that
// is merely unsuitable adds one to the approach counter, which brings the dash nearer.
bool stage_7_boss_choose_attack(uint16_t boss)
{
    if (!fighter_faces_target(boss)) {
        count_approach(boss);
        return false;
    }
    uint16_t target = field_word(boss, boss::target);
    // Within 64 across and 8 in depth the boss strikes. Close across but too far in depth just
    // counts, so the dash below is considered only from more than 64 away.
    if (position_distance(field_word(boss, object::x), link_word(target, object::x)) <= 64) {
        if (position_distance(field_word(boss, object::y), link_word(target, object::y)) > 8) {
            count_approach(boss);
            return false;
        }
        if (link_byte(target, object::state) >= 0x80) {
            stage_7_boss_lose_target(boss);
            return false;
        }
        field_byte(boss, object::step) = 0;
        stop(boss);
        fighter_start_state(boss, 2);
        stage_7_boss_set_animation(boss, pose_walking);
        boss_face_by_heading(boss);
        uint8_t vitality = field_byte(boss, object::vitality);
        uint8_t& mark = field_byte(boss, boss::vitality_mark);
        // The strike is quick by chance, or once 20 vitality is gone since the last quick one.
        // With the mark at 224, a vitality of 200 is a loss of 24 and counts; 210 is a loss of 14
        // and needs the chance. A slow strike leaves the mark alone, so losses add up.
        if (random_byte() < by_player_count(stage_7_boss_quick_attack_chances_by_players) ||
            static_cast<uint8_t>(mark - vitality) >= quick_mark_loss)
            mark = vitality;
        else
            field_byte(boss, object::step) = 32;
        return true;
    }
    // The table has one word for each number of players, from one up: two players read the word at
    // offset 2. The player count must be at least 1 here.
    uint16_t threshold = data_word_at(static_cast<uint16_t>(dash_thresholds + 2 * (ram_byte(ram::players) - 1)));
    if (static_cast<int16_t>(field_word(boss, stage_7_boss::approach_counter)) < static_cast<int16_t>(threshold)) {
        count_approach(boss);
        return false;
    }
    stop(boss);
    // The counter is cleared by the dash alone. Frames counted before a strike still bring the
    // next dash nearer.
    set_field_word(boss, stage_7_boss::approach_counter, 0);
    fighter_start_state(boss, 3);
    stage_7_boss_set_animation(boss, pose_dash);
    stage_7_boss_set_hit_box(boss, box_dash);
    // With no player qualifying, the dash aims at whatever the nearest
    // player word still names.
    RoutineResult nearest = find_nearest_player(boss);
    uint8_t direction = static_cast<uint8_t>(vec_direction_to_object_offset(boss, nearest.value, nearest.second & 0xFF) >> 8);
    field_byte(boss, stage_7_boss::dash_direction) = direction;
    // The angle word has the direction in its high byte and the speed in its low byte: direction
    // 0x80 gives 0x8040.
    vec_set_velocity_from_angle(boss, static_cast<uint16_t>(direction << 8 | dash_speed));
    set_field_word(boss, stage_7_boss::dash_timer, dash_frames);
    return true;
}

// Chooses the reaction to a hit. A light hurt plays its pose and is counted. The third in a row,
// or a hit of kind 19, clears the count and rolls for the jump away, with a knock-down if the roll
// fails. Without vitality the boss is knocked down with no roll, and stage_7_boss_beaten_check
// ends the fight on landing.
void stage_7_boss_jump_away(uint16_t boss)
{
    fighter_take_hit_start(boss, tables, 40);
    uint8_t vitality = field_byte(boss, object::vitality);
    uint8_t& hurts = field_byte(boss, boss::hurt_count);
    if (vitality != 0 && field_byte(boss, object::hit_received) != knock_down_kind && hurts != hurts_before_reaction) {
        hurts = static_cast<uint8_t>(hurts + 1);
        stage_7_boss_set_animation(boss, pose_hurt);
        fighter_start_state(boss, 0xFF);
        return;
    }
    if (vitality != 0) {
        hurts = 0;
        if (by_player_count(stage_7_boss_jump_away_chances_by_players) >= random_byte()) {
            uint8_t& flags = field_byte(boss, object::flags);
            // The boss cannot be hit during the jump, and the airborne flag stays until
            // jump_away_land clears it.
            flags = static_cast<uint8_t>((flags & ~object_flag::hittable) | object_flag::airborne);
            uint8_t& facing = field_byte(boss, object::facing);
            bool to_left = static_cast<int16_t>(field_word(boss, object::x)) > 224;
            // The facing is set against the movement: from x 300 the boss jumps toward smaller x
            // (0xFD00 is -768) with bit 0x40 clear, so it leaps backward.
            facing = static_cast<uint8_t>(to_left ? facing & ~0x40 : facing | 0x40);
            set_field_word(boss, object::x_speed, to_left ? 0xFD00 : 0x0300);
            set_field_word(boss, object::z_speed, 0x0900);
            stage_7_boss_set_animation(boss, pose_jump_away);
            fighter_start_state(boss, 4);
            return;
        }
    } else {
        vec_request_sound_in_play(0x6600);
    }
    stage_7_boss_set_animation(boss, pose_knocked_back);
    fighter_knock_down(boss);
}

void stage_7_boss_keep_in_arena(uint16_t boss)
{
    // x is kept relative to the camera, so the camera position is added before the test against
    // the stage limits 2225 and 2574.
    fighter_limit_next_position(boss, object::x, object::x_speed, ram_position(ram::camera_x), 2225, 2574);
}

void stage_7_boss_keep_in_rows(uint16_t boss)
{
    // The entrance is left out because its walk comes from beyond 200, outside the rows 121 to 199
    // allowed in the fight.
    if (field_byte(boss, object::state) == 0) return;
    fighter_limit_next_position(boss, object::y, object::y_speed, -ram_position(ram::camera_y), 121, 199);
}

void stage_7_boss_walk(uint16_t boss)
{
    // The attack is tried before the retarget, so it is judged against the target chosen on an
    // earlier frame.
    if (stage_7_boss_choose_attack(boss)) return;
    stage_7_boss_retarget(boss);
    fighter_walk_on(boss, tables);
}

void stage_7_boss_wait_for_target(uint16_t boss)
{
    stop(boss);
    if (!find_nearest_player(boss).flag) return;
    // stage_7_boss_lose_target took the hittable flag away, so it is given back here. The retarget
    // comes after the state change, since it may lose the target again and must have the last
    // word.
    field_byte(boss, object::flags) |= object_flag::hittable;
    fighter_start_state(boss, 1);
    stage_7_boss_retarget(boss);
}

void stage_7_boss_dash_step(uint16_t boss)
{
    // The normal box is restored each frame and replaced below when the animation calls for the
    // dash box, so the dash box cannot outlast its frames.
    stage_7_boss_set_hit_box(boss, box_normal);
    if ((ram_byte(ram::frame_counter_low) & 0x3F) == 0) vec_request_sound(0x7600);
    uint16_t timer = field_word(boss, stage_7_boss::dash_timer);
    set_field_word(boss, stage_7_boss::dash_timer, static_cast<uint16_t>(timer - 1));
    // The empty result lets the end of the timer and the lack of a player share one way out.
    // Starting at 160, the timer steers for 159 frames and ends the dash on the 160th, when it
    // reads 1.
    RoutineResult nearest = {0, 0, 0};
    if (timer != 1) nearest = find_nearest_player(boss);
    if (!nearest.flag) {
        field_byte(boss, object::step) = 32;
        stop(boss);
        stage_7_boss_set_hit_box(boss, box_normal);
        fighter_next_action(boss);
        return;
    }
    if (field_byte(boss, object::animation_flags) & 0x02) stage_7_boss_set_hit_box(boss, box_dash);
    uint8_t& direction = field_byte(boss, stage_7_boss::dash_direction);
    uint8_t wanted = static_cast<uint8_t>(vec_direction_to_object(boss, nearest.value) >> 8);
    uint8_t turn = static_cast<uint8_t>(wanted - direction);
    // Turns one unit of 256 per frame along the shorter way. From 0xF0 to 0x10 the difference is
    // 0x20, so it counts up through zero; from 0x10 to 0xF0 it is 0xE0, so it counts down. An
    // exact half turn counts down.
    if (turn != 0) direction = static_cast<uint8_t>(turn < 0x80 ? direction + 1 : direction - 1);
    vec_set_velocity_from_angle(boss, static_cast<uint16_t>(direction << 8 | dash_speed));
    uint8_t& facing = field_byte(boss, object::facing);
    // Directions 0x40 to 0xBF count as left: taking off 0x40 maps them to 0 to 0x7F, while 0xC0
    // gives 0x80 and fails.
    bool left = static_cast<uint8_t>(direction - 0x40) < 0x80;
    facing = static_cast<uint8_t>(left ? facing | 0x40 : facing & ~0x40);
}

void stage_7_boss_beaten_check(uint16_t boss)
{
    if (!fighter_landed(boss)) return;
    stop(boss);
    // The boss is beaten with some vitality left if it is at or below the table value. With a
    // value of 5, a boss at 6 gets up again and one at 5 does not.
    if (by_player_count(stage_7_boss_beaten_health_by_players) < field_byte(boss, object::vitality)) {
        stage_7_boss_set_animation(boss, pose_lying);
        field_byte(boss, object::step) = 64;
        fighter_next_action(boss);
        return;
    }
    uint8_t& flags = field_byte(boss, object::flags);
    flags = static_cast<uint8_t>((flags & ~object_flag::hittable) | object_flag::invulnerable);
    stage_7_boss_set_animation(boss, pose_beaten);
    board_write(board_address::stage_7_boss_down_count,
                static_cast<uint8_t>(board_read(board_address::stage_7_boss_down_count) + 1));
    vec_request_sound(0x9800);
    fighter_take_scorer(boss);
    field_byte(boss, object::step) = lying_frames;
    // Zero vitality also stops stage_7_boss_helper_timing, so no more attackers are sent in while
    // the boss lies beaten.
    field_byte(boss, object::vitality) = 0;
    fighter_start_state(boss, 0xFD);
}

// ---- The helpers -----------------------------------------------------------

namespace {

// Adds up the distance slid apart from the helper's position, and ends the slide by going back to
// state 0, which the entrance steps wait for.
void helper_slide(uint16_t helper)
{
    int32_t slid = field_position(helper, stage_7_helper::slid) + static_cast<int16_t>(field_word(helper, object::x_speed));
    set_field_position(helper, stage_7_helper::slid, slid);
    uint16_t whole = field_word(helper, stage_7_helper::slid);
    uint16_t magnitude = (whole & 0x8000) ? static_cast<uint16_t>(-whole) : whole;
    uint8_t slide = static_cast<uint8_t>((field_byte(helper, object::state) & 0x7F) - 1);
    // The test is for equality, not for reaching the distance. A speed that steps over the exact
    // whole value would let the slide run on, so change speeds and distances together.
    if (magnitude != data_word_at(static_cast<uint16_t>(helper_slide_distances + 2 * slide))) return;
    set_field_word(helper, object::x_speed, 0);
    fighter_start_state(helper, 0);
}

void helper_attack_pose(uint16_t helper)
{
    vec_request_sound(0x6000);
    uint8_t& animation = field_byte(helper, object::animation);
    // The attack picture lies three entries before the standing one, and helper_attack_end adds
    // the three back. From 0x85 the pose becomes 0x82, then 0x85 again.
    animation = static_cast<uint8_t>((animation - 3) | 0x80);
    fighter_next_action(helper);
}

void helper_attack_end(uint16_t helper)
{
    if (!fighter_animation_ended(helper)) return;
    uint8_t& animation = field_byte(helper, object::animation);
    animation = static_cast<uint8_t>((animation + 3) | 0x80);
    fighter_start_state(helper, 0);
}

const StateRoutine slide_rows[] = {stage_7_boss_helper_move, helper_slide};
const StateRoutine attack_rows[] = {helper_attack_pose, helper_attack_end};
const DispatchTable<StateRoutine> slide_steps = steps("stage_7_boss_helper_slide_steps", slide_rows);
const DispatchTable<StateRoutine> attack_steps = steps("stage_7_boss_helper_attack_steps", attack_rows);

// States 1 to 6 share one sequence. The state number itself picks the speed and the distance, so
// state 3 reads entry 2 of both tables.
const StateRoutine helper_state_rows[] = {
    nullptr,                      // 0: stands
    run_sequence<slide_steps>,    // 1
    run_sequence<slide_steps>,    // 2
    run_sequence<slide_steps>,    // 3
    run_sequence<slide_steps>,    // 4
    run_sequence<slide_steps>,    // 5
    run_sequence<slide_steps>,    // 6
    run_sequence<attack_steps>,   // 7
};
const DispatchTable<StateRoutine> helper_states = {"stage_7_boss_helper_states", helper_state_rows, 0, 8,
                                                   dispatch_outside_does_nothing};

}  // namespace

void stage_7_boss_helper_update(uint16_t helper, uint8_t state)
{
    run_selected_state(helper_states, helper, state);
}

void stage_7_boss_helper_move(uint16_t helper)
{
    uint8_t slide = static_cast<uint8_t>((field_byte(helper, object::state) & 0x7F) - 1);
    set_field_word(helper, object::x_speed, table_word(stage_7_boss_helper_speeds, slide));
    // The total must start at zero, because the same helper slides several times and the last
    // distance is still in the field.
    set_field_position(helper, stage_7_helper::slid, 0);
    fighter_next_action(helper);
}

void stage_7_boss_helper_timing(uint16_t boss)
{
    // During the entrance the helpers' state byte belongs to the slides, so no attack may be
    // started there.
    if (field_byte(boss, object::state) == 0 || field_byte(boss, object::vitality) == 0) return;
    uint16_t counter = static_cast<uint16_t>(field_word(boss, stage_7_boss::helper_attack_counter) + 1);
    set_field_word(boss, stage_7_boss::helper_attack_counter, counter);
    // One table entry serves two ranks: ranks 4 and 5 both read entry 2.
    if (static_cast<int16_t>(counter) <
        static_cast<int16_t>(table_word(stage_7_boss_helper_attack_times_by_rank, ram_byte(ram::rank) / 2)))
        return;
    // The counter restarts before the enemy count is looked at, so a full interval passes before
    // the next try even if no attacker is sent now.
    set_field_word(boss, stage_7_boss::helper_attack_counter, 0);
    uint8_t helper_index = random_byte() & 3;
    ram_byte(ram::boss_chance_byte) = helper_index;
    // One or two players give 1 attacker at a time, three or four give 2. With four players and an
    // enemy count of 2, one is already running and one more is sent.
    uint8_t wanted = static_cast<uint8_t>(((ram_byte(ram::players) - 1) >> 1) + 1);
    uint8_t running = static_cast<uint8_t>(board_read(board_address::previous_live_enemy_count) - 1);
    if (wanted <= running) return;
    // Starts at a random helper and goes round the four. A busy helper, or a spawn that finds no
    // record, still uses up its turn, so fewer attackers than wanted may come.
    for (uint8_t n = static_cast<uint8_t>(wanted - running); n != 0; --n) {
        uint16_t helper = field_word(boss, static_cast<uint16_t>(stage_7_boss::helpers + 2 * helper_index));
        if (link_byte(helper, object::state) == 0) {
            if (vec_spawn_object(helper, attacker_spawn).flag) set_link_byte(helper, object::state, stage_7_helper::attack_pose);
        }
        helper_index = static_cast<uint8_t>((helper_index + 1) & 3);
    }
}
