/*
 * Moves an enemy by small step programs: chasing, lining up, keeping a distance, steering across
 * its heading, dashing, pacing and standing. A run function hands its program's base entry and the
 * step to the step runner, and some then adjust speeds or facing from what the step left behind.
 * The step functions keep their progress in the enemy's own fields: a start step loads the timer
 * and moves the step byte on, and later steps count the timer down, change speeds or set the step
 * byte themselves. The wait stagger is kept in a board counter instead.
 */
#include "game/enemies/shared_enemy_actions.h"

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_table.h"
#include "game/objects/angles.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"

namespace {

// Base entries of the thirteen programs in the step table.
constexpr int32_t chase_base = 40;            // 0x72
constexpr int32_t line_up_base = 42;          // 0x73
constexpr int32_t keep_distance_base = 45;    // 0x74
constexpr int32_t back_away_base = 51;        // 0x75
constexpr int32_t advance_base = 54;          // 0x77
constexpr int32_t steer_base = 56;            // 0x78
constexpr int32_t dash_base = 61;             // 0x79
constexpr int32_t pace_base = 64;             // 0x7A
constexpr int32_t stand_base = 49;            // 0x7B
constexpr int32_t line_up_fast_base = 37;     // 0x7C
constexpr int32_t zigzag_base = 58;           // 0x7D
constexpr int32_t approach_base = 35;         // 0x7E
constexpr int32_t steer_long_base = 32;       // 0x7F

constexpr uint8_t wall_move = 0x0D;           // the program of 0x7F, for a wall
constexpr uint8_t full_wait = 0xFF;
constexpr uint8_t reaim_frames = 8;
constexpr uint16_t fixed_speed = 0x100;
constexpr uint8_t side_pose_unclassed = 0x81;
// Passed on as a byte, so the negative side goes out as 0xB0 (-80).
constexpr int8_t beside_target = 80;

// Screen band of 0x75 and 0x7B: x from 64, 320 pixels wide.
constexpr uint16_t screen_left = 64;
constexpr uint16_t screen_width = 320;

uint16_t target_of(uint16_t enemy)
{
    return field_word(enemy, object::target);
}

bool classed(uint16_t enemy)
{
    return field_byte(enemy, object::class_) != 0;
}

bool heading_left(uint16_t enemy)
{
    // True for headings 0x40 to 0xBF. The cast back to a byte matters: heading 0x30 gives 0xF0 and
    // fails, where the plain int result -0x10 would pass the comparison.
    return static_cast<uint8_t>(field_byte(enemy, object::heading) - 0x40) < 0x80;
}

uint16_t distance_x(uint16_t enemy)
{
    return field_word(enemy, enemy::distance_x);
}

uint16_t distance_y(uint16_t enemy)
{
    return field_word(enemy, enemy::distance_y);
}

// Counts the timer down: whether it was 1.
bool timer_ends(uint16_t enemy)
{
    // The count is taken before the test, so a timer already at 0 wraps to 255 and needs 256 calls
    // to end.
    return --field_byte(enemy, object::timer) == 0;
}

void next_step(uint16_t enemy)
{
    ++field_byte(enemy, object::step);
}

void set_speeds(uint16_t enemy, uint16_t x_speed, uint16_t y_speed)
{
    set_field_word(enemy, object::x_speed, x_speed);
    set_field_word(enemy, object::y_speed, y_speed);
}

void faces_target(uint16_t enemy)
{
    if (classed(enemy))
        enemy_turn_pose(enemy);
    else
        enemy_flip_by_direction(enemy);
}

void side_pose(uint16_t enemy)
{
    if (classed(enemy))
        enemy_face_side_marked(enemy);
    else
        field_byte(enemy, object::animation) = side_pose_unclassed;
}

uint16_t toward_target_in_x(uint16_t enemy, uint16_t speed)
{
    // Speeds are signed values held in unsigned words: 0x100 turned left becomes 0xFF00.
    return heading_left(enemy) ? static_cast<uint16_t>(-speed) : speed;
}

void velocity_at(uint16_t enemy, uint8_t angle)
{
    // The angle byte goes into the high half of the word and the low half stays 0: 0x40 is passed
    // as 0x4000.
    set_velocity_from_angle_20(enemy, static_cast<uint16_t>(angle << 8));
}

bool on_target_ground(uint16_t enemy)
{
    return field_word(enemy, object::ground) == link_word(target_of(enemy), object::ground);
}

// The wall test: a walk that a wall stopped hands over to program 13.
void wall_test(uint16_t enemy)
{
    // Callers that also change the step run this test last. It puts the step back to 0, so the
    // wall program starts at its beginning; a step change made after it would skip that start.
    if (!(field_byte(enemy, object::floor_flags) & floor_flag::wall)) return;
    field_byte(enemy, object::action) = wall_move;
    field_byte(enemy, object::step) = 0;
}

// Off the other ground: slide along walls and walk along the heading.
void walk_to_other_ground(uint16_t enemy)
{
    // This path returns to the caller before any timer count, so the re-aim timer stands still
    // while the grounds differ.
    field_byte(enemy, object::floor_flags) |= floor_flag::waiting;
    velocity_at(enemy, field_byte(enemy, object::heading));
    wall_test(enemy);
}

void random_turn_sign(uint16_t enemy)
{
    bool high_bit = ram_byte(ram::random_word) & 0x80;
    // The sign is stored as 0 or 0xFF so that a later XOR with 0xFF swaps the two.
    field_byte(enemy, enemy::turn_sign) = high_bit ? 0 : 0xFF;
}

void steer_start(uint16_t enemy, uint8_t frames)
{
    side_pose(enemy);
    field_byte(enemy, object::timer) = frames;
}

void finish_steer_start(uint16_t enemy)
{
    // The sign has to be drawn before the move below, which picks its side from it.
    random_turn_sign(enemy);
    next_step(enemy);
    enemy_move_across_heading(enemy);
}

void steer_when_octant_changes(uint16_t enemy)
{
    // While the two headings agree, the speeds from the last change are left alone.
    if (field_byte(enemy, object::heading) != field_byte(enemy, enemy::wanted_heading))
        enemy_move_across_heading(enemy);
}

// The x walk of the line-up, away from the target's place side.
void line_up_in_x(uint16_t enemy, uint16_t speed)
{
    bool mirrored = field_byte(enemy, enemy::place_side) & 0x80;
    set_speeds(enemy, mirrored ? static_cast<uint16_t>(-speed) : speed, 0);
}

void line_up(uint16_t enemy, uint16_t window, uint16_t speed)
{
    // Walks in y only when the enemy is at least a window away in x and its heading lies in the
    // half opposite the place side; otherwise it walks in x first. With place side 0 and heading
    // 0x80 the difference is 0x80, less 0x40 is 0x40, so it walks in y, at minus speed because
    // heading bit 7 is set.
    faces_target(enemy);
    --field_byte(enemy, object::timer);
    uint8_t heading = field_byte(enemy, object::heading);
    uint8_t toward_row = static_cast<uint8_t>(heading - field_byte(enemy, enemy::place_side));
    if (distance_x(enemy) >= window && static_cast<uint8_t>(toward_row - 0x40) < 0x80)
        set_speeds(enemy, 0, (heading & 0x80) ? static_cast<uint16_t>(-speed) : speed);
    else
        line_up_in_x(enemy, speed);
    // Within 2 of the target's row the step moves on, whichever walk was chosen. The wall test
    // follows so that a wall overrides this advance.
    if (distance_y(enemy) < 3) next_step(enemy);
    wall_test(enemy);
}

void line_up_then_retarget(uint16_t enemy, uint16_t window, uint16_t speed)
{
    faces_target(enemy);
    --field_byte(enemy, object::timer);
    bool near_in_x = distance_x(enemy) < window;
    if (near_in_x)
        set_field_word(enemy, object::x_speed, 0);
    else
        set_speeds(enemy, toward_target_in_x(enemy, speed), 0);
    // Off the row by 3 or more, the program falls back to the step before this one, which lines up
    // again.
    if (distance_y(enemy) >= 3) {
        --field_byte(enemy, object::step);
        return;
    }
    // Lined up both ways but on different ground, the enemy drops this action for action 0. On the
    // same ground it stays in this step.
    if (near_in_x && !on_target_ground(enemy)) {
        field_byte(enemy, object::action) = 0;
        field_byte(enemy, object::step) = 0;
    }
}

uint16_t enemy_speed()
{
    return board_read_word(board_address::enemy_speed);
}

// After 0x75 and 0x7B: an enemy outside the screen band (widened by the
// side columns) stops.
void stop_outside_screen(uint16_t enemy)
{
    uint16_t x = field_word(enemy, object::x);
    // One unsigned comparison covers both edges: an x left of the band wraps to a large value and
    // fails like one too far right. The last x still inside is 383 plus the right column.
    uint16_t from_left = static_cast<uint16_t>(x + wide_object_left - screen_left);
    uint16_t band = static_cast<uint16_t>(wide_object_left + wide_object_right + screen_width);
    if (from_left >= band) set_speeds(enemy, 0, 0);
}

void stop_outside_between(uint16_t enemy, int16_t left, int16_t right)
{
    int16_t x = static_cast<int16_t>(field_word(enemy, object::x));
    // Signed comparison, so a left bound below zero works; an enemy exactly on either bound keeps
    // its speeds.
    if (x < left || x > right) set_speeds(enemy, 0, 0);
}

void face_by_class_after_step(uint16_t enemy)
{
    // Reads the step byte as the program left it, not the step that was passed in. An enemy whose
    // start step has just moved on to step 1 is therefore turned in that same frame.
    if (field_byte(enemy, object::step) != 0) enemy_face_target_by_class(enemy);
}

}  // namespace

void run_shared_action_72(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, chase_base, step); }
void run_shared_action_73(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, line_up_base, step); }
void run_shared_action_74(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, keep_distance_base, step); }
void run_shared_action_77(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, advance_base, step); }
void run_shared_action_79(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, dash_base, step); }
void run_shared_action_7a(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, pace_base, step); }
void run_shared_action_7c(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, line_up_fast_base, step); }
void run_shared_action_7d(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, zigzag_base, step); }
void run_shared_action_7e(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, approach_base, step); }

void run_shared_action_75(uint16_t enemy, uint8_t step)
{
    run_enemy_step_program(enemy, back_away_base, step);
    // Has to follow the program, since it cancels speeds the step may just have set. The step byte
    // and timer still advance for a stopped enemy.
    stop_outside_screen(enemy);
}

void run_shared_action_7b(uint16_t enemy, uint8_t step)
{
    run_enemy_step_program(enemy, stand_base, step);
    stop_outside_screen(enemy);
}

void run_shared_action_75_between(uint16_t enemy, uint8_t step, int16_t left, int16_t right)
{
    // Same program as 0x75, with the caller's limits in place of the screen band.
    run_enemy_step_program(enemy, back_away_base, step);
    stop_outside_between(enemy, left, right);
}

void run_shared_action_7b_between(uint16_t enemy, uint8_t step, int16_t left, int16_t right)
{
    run_enemy_step_program(enemy, stand_base, step);
    stop_outside_between(enemy, left, right);
}

void run_shared_action_78(uint16_t enemy, uint8_t step)
{
    run_enemy_step_program(enemy, steer_base, step);
    face_by_class_after_step(enemy);
}

void run_shared_action_7f(uint16_t enemy, uint8_t step)
{
    run_enemy_step_program(enemy, steer_long_base, step);
    face_by_class_after_step(enemy);
}

void end_state_when_animation_ended(uint16_t enemy)
{
    // Bit 0 of the animation flags gates the change; until it is set, state and timer are
    // untouched.
    if (!(field_byte(enemy, object::animation_flags) & 0x01)) return;
    field_byte(enemy, object::state) = 2;
    field_byte(enemy, object::timer) = 0;
}

void enemy_face_target_by_class(uint16_t enemy)
{
    if (classed(enemy))
        enemy_turn(enemy);
    else
        enemy_flip_by_direction(enemy);
}

void enemy_move_across_heading(uint16_t enemy)
{
    uint8_t heading = field_byte(enemy, object::heading);
    // The two angles are 0x80 apart, so flipping the turn sign reverses the walk. Heading 0x40
    // gives 0x90 or 0x10.
    uint8_t angle = field_byte(enemy, enemy::turn_sign) ? static_cast<uint8_t>(heading + 0x50)
                                                         : static_cast<uint8_t>(heading - 0x30);
    velocity_at(enemy, angle);
    // Halves the y speed just computed, so it must come after the velocity call. The signed type
    // keeps the direction: 0xFF00 becomes 0xFF80, where an unsigned shift would give 0x7F80.
    int16_t y_speed = static_cast<int16_t>(field_word(enemy, object::y_speed));
    set_field_word(enemy, object::y_speed, static_cast<uint16_t>(y_speed >> 1));
}

void enemy_zigzag_turn(uint16_t enemy)
{
    field_byte(enemy, object::animation) = side_pose_unclassed;
    uint8_t& leg = field_byte(enemy, enemy::leg_heading);
    // Turns from the previous leg, not from the current heading, and stores the result for the
    // next turn. With the sign set, legs from 0x40 run 0x90, 0xE0, 0x30, wrapping as a byte.
    leg = static_cast<uint8_t>(field_byte(enemy, enemy::turn_sign) ? leg + 0x50 : leg - 0x30);
    velocity_at(enemy, leg);
}

// Steering (0x78 and 0x7F).
void enemy_step_steer_start(uint16_t enemy)
{
    steer_start(enemy, full_wait);
    finish_steer_start(enemy);
}

void enemy_step_steer_start_long(uint16_t enemy)
{
    steer_start(enemy, 0x60);
    // Counts blocked frames: the first two reverse the walk and the third gives up steering.
    field_byte(enemy, enemy::repeat_count) = 3;
    finish_steer_start(enemy);
}

void enemy_step_steer_to_heading(uint16_t enemy)
{
    --field_byte(enemy, object::timer);
    if (field_byte(enemy, object::floor_flags) & floor_flag::blocked) {
        field_byte(enemy, enemy::turn_sign) ^= 0xFF;
        enemy_move_across_heading(enemy);
        return;
    }
    steer_when_octant_changes(enemy);
}

void enemy_step_steer_long(uint16_t enemy)
{
    // The end of the timer is checked before the floor, so on that frame a blocked enemy neither
    // reverses nor uses up a count.
    if (timer_ends(enemy)) {
        release_link_if_holding(enemy, target_of(enemy));
        return;
    }
    uint8_t floor_flags = field_byte(enemy, object::floor_flags);
    if (!(floor_flags & floor_flag::blocked)) {
        steer_when_octant_changes(enemy);
        return;
    }
    if (--field_byte(enemy, enemy::repeat_count) != 0) {
        field_byte(enemy, enemy::turn_sign) ^= 0xFF;
        enemy_move_across_heading(enemy);
        return;
    }
    // Third blockage: a straight walk replaces steering, with the timer reloaded to 16 frames. Bit
    // 0x02 of the floor flags picks minus y; otherwise the walk is along plus x.
    field_byte(enemy, object::timer) = 0x10;
    if (floor_flags & 0x02)
        set_speeds(enemy, 0, static_cast<uint16_t>(-fixed_speed));
    else
        set_speeds(enemy, fixed_speed, 0);
    next_step(enemy);
}

void enemy_step_count_down(uint16_t enemy)
{
    --field_byte(enemy, object::timer);
}

// Staggered wait and chase (0x72 and 0x7E).
void enemy_step_wait_staggered(uint16_t enemy)
{
    // The counter is raised before use, so an enemy that starts after another gets a timer one
    // higher, such as 6 after 5. In the chase steps that timer delays the first aim, which spreads
    // the aiming over different frames. A count past 255 stores 0, which takes 256 frames to run
    // out.
    uint8_t stagger = static_cast<uint8_t>(board_read(board_address::enemy_wait_stagger) + 1);
    board_write(board_address::enemy_wait_stagger, stagger);
    field_byte(enemy, object::timer) = stagger;
    next_step(enemy);
    side_pose(enemy);
}

void enemy_step_chase_target(uint16_t enemy)
{
    faces_target(enemy);
    if (!on_target_ground(enemy)) {
        walk_to_other_ground(enemy);
        return;
    }
    // Both distances must be under 32. The timer is not counted while standing here, so after the
    // target moves off the speeds stay 0 until the rest of the wait, at most 8 frames once aiming
    // has begun, has run out.
    if (distance_x(enemy) < 32 && distance_y(enemy) < 32) {
        set_speeds(enemy, 0, 0);
        return;
    }
    if (timer_ends(enemy)) {
        field_byte(enemy, object::timer) = reaim_frames;
        set_velocity_from_angle_20(enemy, direction_to_object(enemy, target_of(enemy)));
    }
    wall_test(enemy);
}

void enemy_step_approach_target(uint16_t enemy)
{
    faces_target(enemy);
    if (!on_target_ground(enemy)) {
        walk_to_other_ground(enemy);
        return;
    }
    uint16_t target = target_of(enemy);
    // Far off the target's row the enemy aims at a point offset by 80, plus when heading left and
    // minus otherwise; within 8 of the row it aims at the target itself. Both cases share one
    // timer, so switching between them does not restart the 8-frame rhythm.
    if (distance_y(enemy) >= 8) {
        if (timer_ends(enemy)) {
            field_byte(enemy, object::timer) = reaim_frames;
            int8_t offset = heading_left(enemy) ? beside_target : static_cast<int8_t>(-beside_target);
            set_velocity_from_angle_20(enemy, direction_to_object_offset(enemy, target, static_cast<uint8_t>(offset)));
        }
        wall_test(enemy);
        return;
    }
    if (timer_ends(enemy)) {
        field_byte(enemy, object::timer) = reaim_frames;
        set_velocity_from_angle_20(enemy, direction_to_object(enemy, target));
        return;
    }
    wall_test(enemy);
}

// Line-up (0x73, 0x7A, 0x7C).
void enemy_step_line_up_with_target(uint16_t enemy) { line_up(enemy, 32, enemy_speed()); }
// The wider window delays the y walk: at distance 40 in x the 32 window already allows it, while
// this one still walks in x.
void enemy_step_line_up_fixed_speed(uint16_t enemy) { line_up(enemy, 64, fixed_speed); }
void enemy_step_line_up_then_retarget(uint16_t enemy) { line_up_then_retarget(enemy, 16, enemy_speed()); }
void enemy_step_line_up_slow(uint16_t enemy) { line_up_then_retarget(enemy, 32, fixed_speed); }

void enemy_step_wait_start(uint16_t enemy)
{
    field_byte(enemy, object::timer) = full_wait;
    next_step(enemy);
    enemy_face_side_marked(enemy);
}

void enemy_step_pace_start(uint16_t enemy)
{
    faces_target(enemy);
    field_byte(enemy, object::timer) = 0x20;
    // Counts timer runs of 32 frames, so pacing lasts 128 frames.
    field_byte(enemy, enemy::repeat_count) = 4;
    set_speeds(enemy, toward_target_in_x(enemy, fixed_speed), 0);
    next_step(enemy);
}

void enemy_step_pace_back_and_forth(uint16_t enemy)
{
    faces_target(enemy);
    if (!timer_ends(enemy)) return;
    field_byte(enemy, object::timer) = 0x20;
    // The speed is also reversed on the fourth run, before the step moves on. Starting at 0x100,
    // the legs go plus, minus, plus, minus, and the next step begins with plus 0x100 again.
    set_field_word(enemy, object::x_speed, static_cast<uint16_t>(-field_word(enemy, object::x_speed)));
    if (--field_byte(enemy, enemy::repeat_count) == 0) next_step(enemy);
}

void enemy_step_clear_timer(uint16_t enemy)
{
    field_byte(enemy, object::timer) = 0;
}

// Distance band (0x74).
void enemy_step_keep_distance_start(uint16_t enemy)
{
    field_byte(enemy, object::timer) = full_wait;
    next_step(enemy);
    side_pose(enemy);
}

void enemy_step_keep_distance(uint16_t enemy)
{
    faces_target(enemy);
    --field_byte(enemy, object::timer);
    uint16_t dx = distance_x(enemy);
    uint16_t dy = distance_y(enemy);
    uint8_t heading = field_byte(enemy, object::heading);
    // Three nested zones. Inside 0x50 by 0x20 the enemy backs off and goes to the next step;
    // inside 0x70 by 0x40 it stands and stays in this step; beyond that it closes in and skips one
    // step. At dx 0x20 and dy 0x30 it fails the inner box in y alone, so it stands.
    if (dx < 0x50 && dy < 0x20) {
        velocity_at(enemy, static_cast<uint8_t>(heading + 0x80));
        field_byte(enemy, object::animation) = side_pose_unclassed;
        next_step(enemy);
    } else if (dx < 0x70 && dy < 0x40) {
        set_speeds(enemy, 0, 0);
        uint8_t pose = !classed(enemy) ? 0x87 : (heading & 0x80) ? 0x86 : 0x94;
        field_byte(enemy, object::animation) = pose;
    } else {
        velocity_at(enemy, heading);
        field_byte(enemy, object::animation) = side_pose_unclassed;
        field_byte(enemy, object::step) = static_cast<uint8_t>(field_byte(enemy, object::step) + 2);
    }
}

void enemy_step_face_until_far(uint16_t enemy)
{
    faces_target(enemy);
    // Leaving the inner box in either direction is enough. Step 0 starts the program over, which
    // also reloads the timer.
    if (distance_x(enemy) >= 0x50 || distance_y(enemy) >= 0x20) field_byte(enemy, object::step) = 0;
}

void enemy_step_approach_when_far(uint16_t enemy)
{
    faces_target(enemy);
    if (distance_x(enemy) < 0x70 && distance_y(enemy) < 0x40) {
        field_byte(enemy, object::step) = 0;
        return;
    }
    // The walk is corrected once in 16 frames, when the low four bits of the frame counter are 0;
    // in between the last speeds hold.
    if ((ram_byte(ram::frame_counter_low) & 0x0F) == 0) velocity_at(enemy, field_byte(enemy, object::heading));
}

// Back away, stand, disengage, advance (0x75, 0x7B, 0x77).
void enemy_step_back_away_start(uint16_t enemy)
{
    field_byte(enemy, object::timer) = 0x20;
    uint8_t away = static_cast<uint8_t>(field_byte(enemy, object::heading) + 0x80);
    // The opposite direction fills the high byte and 0x20 the low one: heading 0x10 turns to 0x90
    // and is passed as 0x9020.
    set_velocity_from_angle(enemy, static_cast<uint16_t>(away << 8 | 0x20));
    next_step(enemy);
    side_pose(enemy);
}

void enemy_step_back_away(uint16_t enemy)
{
    if (!timer_ends(enemy)) return;
    uint8_t pose = 0x80;
    if (link_byte(target_of(enemy), object::vitality) == 0) {
        if (!classed(enemy)) {
            pose = 0x87;
        } else if (ram_byte(ram::frame_counter_low) & 0x80) {
            // That function sets pose, speeds, timer and step itself, so returning here keeps the
            // step from advancing twice. Bit 7 of the frame counter makes the choice, changing
            // every 128 frames.
            enemy_step_stand_start(enemy);
            return;
        } else {
            pose = 0x93;
        }
    }
    set_speeds(enemy, 0, 0);
    field_byte(enemy, object::timer) = 0x40;
    next_step(enemy);
    field_byte(enemy, object::animation) = pose;
}

void enemy_step_stand_start(uint16_t enemy)
{
    field_byte(enemy, object::animation) = 0x87;
    set_speeds(enemy, 0, 0);
    field_byte(enemy, object::timer) = 0x40;
    next_step(enemy);
}

void enemy_step_disengage(uint16_t enemy)
{
    // Waits as long as bit 7 of the target's state is set; engagement and timer are cleared only
    // after that.
    if (link_byte(target_of(enemy), object::state) & 0x80) return;
    field_byte(enemy, enemy::engagement) = 0;
    field_byte(enemy, object::timer) = 0;
}

void enemy_step_advance_start(uint16_t enemy)
{
    set_speeds(enemy, toward_target_in_x(enemy, 0xC0), 0);
    field_byte(enemy, object::timer) = 0x40;
    next_step(enemy);
    side_pose(enemy);
}

void enemy_step_advance(uint16_t enemy)
{
    // The start step already set the y speed to 0, so clearing x brings the enemy to a full stop.
    if (timer_ends(enemy)) set_field_word(enemy, object::x_speed, 0);
}

// Turning legs (0x7D).
void enemy_step_zigzag_start(uint16_t enemy)
{
    field_byte(enemy, object::timer) = 7;
    // The first leg turns from the current heading, so this and the random sign must both be set
    // before the turn at the end.
    field_byte(enemy, enemy::leg_heading) = field_byte(enemy, object::heading);
    random_turn_sign(enemy);
    next_step(enemy);
    enemy_zigzag_turn(enemy);
}

void enemy_step_zigzag(uint16_t enemy)
{
    if (field_byte(enemy, object::floor_flags) & floor_flag::blocked) {
        // A blocked frame returns before the timer count, so the leg gets its full 7 frames. The
        // new turn is not a plain reversal: a leg of 0x90 with the sign now 0 becomes 0x60.
        field_byte(enemy, enemy::turn_sign) ^= 0xFF;
        enemy_zigzag_turn(enemy);
        return;
    }
    if (!timer_ends(enemy)) return;
    field_byte(enemy, object::timer) = 0x48;
    set_speeds(enemy, 0, 0);
    field_byte(enemy, object::animation) = 0x86;
    next_step(enemy);
}

void enemy_step_zigzag_repeat(uint16_t enemy)
{
    if (!timer_ends(enemy)) return;
    field_byte(enemy, object::timer) = 7;
    // Goes back to the moving step for another 7-frame leg, with the same turn sign as before.
    --field_byte(enemy, object::step);
    enemy_zigzag_turn(enemy);
}

// Dash (0x79).
void enemy_step_dash_start(uint16_t enemy)
{
    field_byte(enemy, object::animation) = 0x90;
    field_byte(enemy, object::timer) = 0x40;
    uint16_t speed = 0x200;
    // This is -0x20 as a word; it is negated along with the speed so that it always works against
    // the dash.
    uint16_t slowdown = 0xFFE0;
    if (heading_left(enemy)) {
        speed = static_cast<uint16_t>(-speed);
        slowdown = static_cast<uint16_t>(-slowdown);
    }
    set_speeds(enemy, speed, 0);
    set_field_word(enemy, enemy::deceleration, slowdown);
    enemy_flip_by_direction(enemy);
    next_step(enemy);
}

void enemy_step_dash_until_close(uint16_t enemy)
{
    --field_byte(enemy, object::timer);
    // The countdown has no effect on the dash in this step; only closing to 0x40 or less in x
    // moves it on, with a fresh timer.
    if (distance_x(enemy) > 0x40) return;
    // The longer run needs the target at least 0x10 away in y and bit 7 of the frame counter set.
    bool run_on = distance_y(enemy) >= 0x10 && (ram_byte(ram::frame_counter_low) & 0x80);
    field_byte(enemy, object::timer) = run_on ? 0x28 : 8;
    next_step(enemy);
}

void enemy_step_dash_slowdown(uint16_t enemy)
{
    // Braking covers timer values 7 down to 0, eight frames of 0x20, which takes 0x200 down to
    // 0x100. A timer of 8 brakes from the first call, while 0x28 first runs 32 frames at full
    // speed.
    if (--field_byte(enemy, object::timer) > 7) return;
    set_field_word(enemy, object::x_speed,
                   static_cast<uint16_t>(field_word(enemy, object::x_speed) + field_word(enemy, enemy::deceleration)));
}
