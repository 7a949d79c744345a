/*
 * Runs an enemy that enters in one of several ways and then strikes, throws a shot, leaps, or
 * vanishes and comes up elsewhere. The init routines share one start, which sends a nonzero
 * variant to the entrance and the rest directly to state 2; the entrance turns the variant into a
 * first step and raises the state when it is over. The attack routines are short steps chained by
 * the step byte, and they wait on timers, animation ends and animation marks. Hit boxes are
 * swapped along the way and stay until another step replaces them, so the landing and recovery
 * steps put the standing box back. Speeds are in 1/256 pixel a frame.
 */
#include "game/enemies/kind_a1_enemy.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/goon_types.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using enemy_step::animation_ended;
using enemy_step::at_mark;
using enemy_step::by_facing;
using enemy_step::by_heading;
using enemy_step::end_action;
using enemy_step::next_step;
using enemy_step::pose;
using enemy_step::timer_ends;
using goon_entrance::cell_height;
using goon_entrance::cell_under_goon;
using goon_entrance::FloorCell;
using goon_entrance::set_layer_bits;
using goon_entrance::status;
using namespace kind_a1;

namespace {

constexpr uint16_t setup = 0x7A32;
constexpr uint16_t shot_setup = 0x7A9D;
constexpr uint16_t standing_box = 0x78D8;
constexpr uint16_t strike_box = 0x78E8;
constexpr uint16_t leap_box = 0x78F0;
constexpr uint16_t delayed_strike_box = 0x78F8;
constexpr uint16_t second_object = 0x7A7D;   // SpawnRecord of the entrance
constexpr uint16_t shot_spawn = 0x7A93;      // SpawnRecord of the shot
constexpr uint8_t quick_strike_action = 0x2B;
constexpr uint16_t low_byte_of_height = object::z + 1;
constexpr int32_t leave_first_slot = 19;

// The recursion depth of kind_a1_leave (native, 0 while it is not running).
uint32_t leave_depth = 0;

void done(uint16_t enemy)
{
    // From the entrance's state 1 this leads to state 2, where an enemy without an entrance
    // starts.
    ++field_byte(enemy, object::state);
}

void add_to_z_speed(uint16_t enemy, uint16_t amount)
{
    // The sum wraps at 16 bits, which makes it a signed addition: 0x0100 plus 0xFFE0 gives 0x00E0.
    set_field_word(enemy, object::z_speed, static_cast<uint16_t>(field_word(enemy, object::z_speed) + amount));
}

// The heading-side walk of entrance steps 1 and 25.
void walk_by_heading(uint16_t enemy, uint8_t flags, uint8_t animation)
{
    status(enemy, flags);
    pose(enemy, animation);
    set_field_word(enemy, object::x_speed, by_heading(enemy, 0x200));
    next_step(enemy);
    // The facing is taken from the speed, so this has to follow the line that writes it.
    face_by_x_speed(enemy);
}

// Shared by two entrance steps and kind_a1_reappear. It advances the step itself, so a caller must
// not do so again.
void pop_up(uint16_t enemy)
{
    status(enemy, 0x80);
    pose(enemy, 0x96);
    next_step(enemy);
    vec_request_sound(0x6C00);
}

// z speed - 0x20 and the landing test: whether it landed.
bool fall_and_land(uint16_t enemy)
{
    // Each call takes an eighth of a pixel a frame off the z speed, so a step must call this once
    // a frame and no more, or the fall grows steeper.
    add_to_z_speed(enemy, static_cast<uint16_t>(-0x20));
    return vec_land_if_falling(enemy).flag != 0;
}

void entrance_landing(uint16_t enemy)
{
    if (!fall_and_land(enemy)) return;
    pose(enemy, 0x9E);
    status(enemy, 0xC0);
    done(enemy);
}

// Over a wall it lands where it is; over floor at or above its height it
// stops in y and lands; over lower floor it takes that floor for its ground
// and goes on at the front layer.
void entrance_height_check(uint16_t enemy)
{
    FloorCell cell = cell_under_goon(enemy);
    if (cell.wall) {
        entrance_landing(enemy);
        return;
    }
    // Low bytes are compared, so the test holds for heights up to 255. At height 40 a floor of 48
    // stops the enemy, while a floor of 16 becomes its new ground and the step moves on.
    if (cell_height(cell.byte) >= field_byte(enemy, low_byte_of_height)) {
        set_field_word(enemy, object::y_speed, 0);
        entrance_landing(enemy);
        return;
    }
    field_byte(enemy, object::ground_low) = cell_height(cell.byte);
    status(enemy, 0x88);
    set_layer_bits(enemy, 0x10);
    next_step(enemy);
}

// The leap's landing with the z speed changed by `change`: back to the
// approach standing.
void leap_land(uint16_t enemy, uint16_t change)
{
    add_to_z_speed(enemy, change);
    if (!vec_land_if_falling(enemy).flag) return;
    // The standing box replaces the leap's box before the action ends, so the leap's reach does
    // not last into the next action.
    vec_set_hit_box_from_record(enemy, standing_box);
    pose(enemy, 0x9D);
    end_action(enemy);
}

void run_entrance_step(uint16_t enemy, int32_t step)
{
    switch (step) {
    case 0:
        // The variant picks the step at which this entrance begins; it runs from the next call on.
        // The variant has to be read before it is cleared.
        field_byte(enemy, object::step) =
            table_byte(kind_a1_entrance_steps, static_cast<int8_t>(field_byte(enemy, object::variant)));
        field_byte(enemy, object::variant) = 0;
        break;
    case 1:
        // 48 frames at 2 pixels a frame make a walk of about 96 pixels.
        field_byte(enemy, object::timer) = 48;
        walk_by_heading(enemy, 0xC0, 0x90);
        break;
    case 2:
        if (timer_ends(enemy)) done(enemy);
        break;
    case 3:
    case 17:
        pop_up(enemy);
        break;
    case 4:
        if (!animation_ended(enemy)) break;
        status(enemy, 0xC0);
        done(enemy);
        break;
    case 5:
        status(enemy, 0x80);
        set_layer_bits(enemy, 0x20);
        pose(enemy, 0xA6);
        // Neither this step nor the wait after it applies the fall, so the enemy rises evenly at 1
        // pixel a frame, about 128 pixels in all.
        set_field_word(enemy, object::z_speed, 0x100);
        field_byte(enemy, object::timer) = 128;
        next_step(enemy);
        break;
    case 6:
        if (!timer_ends(enemy)) break;
        set_layer_bits(enemy, 0x10);
        set_field_word(enemy, object::y_speed, 0xFE00);
        set_field_word(enemy, object::z_speed, 0x100);
        pose(enemy, 0x84);
        next_step(enemy);
        break;
    case 7:
        if (fall_and_land(enemy)) {
            status(enemy, 0xC0);
            set_field_word(enemy, object::y_speed, 0);
            done(enemy);
        } else if (field_word(enemy, object::y_speed) != 0) {
            // While the enemy still moves in y, the first cell that is not a wall gives the ground
            // height and stops that movement. With the y speed at zero the cell is not looked up
            // again, and the enemy just falls to that ground.
            FloorCell cell = cell_under_goon(enemy);
            if (!cell.wall) {
                field_byte(enemy, object::ground_low) = cell_height(cell.byte);
                set_field_word(enemy, object::y_speed, 0);
            }
        }
        break;
    case 8:
        status(enemy, 0x80);
        set_layer_bits(enemy, 0x20);
        pose(enemy, 0x84);
        set_field_word(enemy, object::z_speed, 0x600);
        next_step(enemy);
        break;
    case 9:
        // The speed is written again on each call because the height check may have zeroed it
        // while the enemy was still in the air.
        set_field_word(enemy, object::y_speed, 0xFE00);
        entrance_height_check(enemy);
        break;
    case 10:
    case 15:
        // The height check leaves the y speed running when it finds lower floor, so the enemy
        // moves once more past the edge before it is stopped here.
        set_field_word(enemy, object::y_speed, 0);
        entrance_landing(enemy);
        break;
    case 11:
    case 16:
        entrance_landing(enemy);
        break;
    case 12:
        status(enemy, 0x80);
        set_layer_bits(enemy, 0x10);
        field_byte(enemy, object::timer) = 32;
        pose(enemy, 0x90);
        // The enemy walks towards the middle: from x 224 on it goes left, below that right, at 2
        // pixels a frame for 32 frames, about 64 pixels.
        set_field_word(enemy, object::x_speed, field_word(enemy, object::x) >= 224 ? uint16_t{0xFE00} : uint16_t{0x0200});
        next_step(enemy);
        face_by_x_speed(enemy);
        break;
    case 13:
        if (!timer_ends(enemy)) break;
        set_field_word(enemy, object::x_speed, 0);
        set_field_word(enemy, object::z_speed, 0x400);
        pose(enemy, 0x98);
        set_field_word(enemy, object::ground, 32);
        next_step(enemy);
        break;
    case 14:
        // With the x speed at zero the jump goes straight up until the height reaches 40; from
        // then on it also moves 4 pixels a frame in y. The test is signed, so a height below zero
        // does not pass it.
        if (static_cast<int16_t>(field_word(enemy, object::z)) > 39) set_field_word(enemy, object::y_speed, 0x400);
        entrance_height_check(enemy);
        break;
    case 18:
        if (!animation_ended(enemy)) break;
        // If the spawn's flag comes back clear, the enemy skips the sideways flicker of the next
        // two steps and finishes the entrance where it stands.
        if (vec_spawn_object(enemy, second_object).flag) {
            next_step(enemy);
        } else {
            status(enemy, 0xC0);
            done(enemy);
        }
        break;
    case 19:
        vec_request_sound(0x2800);
        field_byte(enemy, object::timer) = 64;
        set_field_word(enemy, object::x_speed, 0x100);
        next_step(enemy);
        break;
    case 20:
        // Both bits flip on each call, so a status of 0x80 becomes 0x04 and then 0x80 again. The
        // fixed status at the end is needed because the flicker may stop on either value.
        field_byte(enemy, object::flags) ^= 0x84;
        if (!timer_ends(enemy)) break;
        status(enemy, 0xC0);
        done(enemy);
        break;
    case 21:
        status(enemy, 0x80);
        pose(enemy, 0x97);
        field_byte(enemy, object::timer) = 64;
        set_field_word(enemy, object::x_speed, 0xFF00);
        // This mirrors step 19, moving left instead of right for the same 64 frames, and joins it
        // at the flicker. The step is set directly because step 22 begins a different entrance.
        field_byte(enemy, object::step) = 20;
        break;
    case 22:
        field_byte(enemy, object::timer) = 8;
        next_step(enemy);
        break;
    case 23:
        if (!timer_ends(enemy)) break;
        status(enemy, 0x80);
        pose(enemy, 0x81);
        set_field_word(enemy, object::y_speed, 0xFF00);
        next_step(enemy);
        break;
    case 24:
        // No timer limits this step: it lasts until the cell under the enemy is no wall.
        if (cell_under_goon(enemy).wall) break;
        status(enemy, 0xC0);
        done(enemy);
        break;
    case 25:
        field_byte(enemy, loops) = 3;
        walk_by_heading(enemy, 0xC0, 0xA2);
        break;
    case 26:
        // The loop counter drops only when the animation ends, so the 3 set in step 25 means three
        // runs of the walk animation.
        if (!animation_ended(enemy) || --field_byte(enemy, loops) != 0) break;
        set_field_word(enemy, object::x_speed, 0);
        done(enemy);
        break;
    case 27:
        status(enemy, 0xC8);
        pose(enemy, 0x84);
        vec_aim_at_object(enemy, vec_target_nearest_player(enemy));
        // The ground is taken from the floor below before step 28 starts the fall, so that the
        // landing is measured against that floor.
        field_byte(enemy, object::ground_low) = cell_height(cell_under_goon(enemy).byte);
        next_step(enemy);
        vec_enemy_flip_by_direction(enemy);
        break;
    case 28:
        if (fall_and_land(enemy)) done(enemy);
        break;
    default:
        break;
    }
}

void set_up_with_behaviour(uint16_t enemy, uint16_t behaviour)
{
    vec_set_up_object_from_record(enemy, setup);
    set_field_word(enemy, object::behaviour, behaviour);
}

void set_sprite_bits(uint16_t enemy)
{
    uint8_t& facing = field_byte(enemy, object::facing);
    // Bits 4 and 5 survive and the rest are replaced: 0x71 becomes 0xB6.
    facing = static_cast<uint8_t>((facing & 0x30) | 0x86);
}

}  // namespace

void kind_a1_init(uint16_t enemy)
{
    set_up_with_behaviour(enemy, 0x7900);
    set_sprite_bits(enemy);
    kind_a1_start(enemy);
}

// Unlike the other two, this one leaves the facing byte as the set-up made it.
void kind_a1_init_2(uint16_t enemy)
{
    set_up_with_behaviour(enemy, 0x7958);
    kind_a1_start(enemy);
}

void kind_a1_init_3(uint16_t enemy)
{
    set_up_with_behaviour(enemy, 0x79B0);
    set_sprite_bits(enemy);
    kind_a1_start(enemy);
}

void kind_a1_start(uint16_t enemy)
{
    field_byte(enemy, object::class_) = 1;
    vec_aim_at_object(enemy, vec_target_nearest_player(enemy));
    field_byte(enemy, stay_down) = 1;
    field_byte(enemy, enemy::retarget_counter) = 16;
    // The variant is kept here because entrance step 0 still needs it to choose the first step.
    if (field_byte(enemy, object::variant) != 0) {
        status(enemy, 4);
        ++field_byte(enemy, object::state);
        return;
    }
    field_byte(enemy, object::variant) = 0;
    field_byte(enemy, object::state) = 2;
}

void run_kind_a1_entrance(uint16_t enemy)
{
    run_entrance_step(enemy, signed_state_index(field_byte(enemy, object::step)));
}

// The step byte counts from slot 19 of the shared table: step 0 is slot 19 and step 2 is slot 21.
// An empty slot does nothing. The step is not changed before the call, so a slot that leads back
// here would nest without end; the guard bounds that by the table's size.
void kind_a1_leave(uint16_t enemy)
{
    // Step 0x7F selects slot 18, this routine again.
    RecursionGuard guard(&leave_depth, "kind_a1_leave", static_cast<uint32_t>(enemy_3d_states.count));
    StateRoutine routine =
        dispatch_entry(enemy_3d_states, leave_first_slot + signed_state_index(field_byte(enemy, object::step)));
    if (routine) routine(enemy);
}

void kind_a1_set_fall_pose(uint16_t enemy)
{
    pose(enemy, 0x95);
    next_step(enemy);
}

void kind_a1_attack_recover(uint16_t enemy)
{
    vec_set_hit_box_from_record(enemy, standing_box);
    next_step(enemy);
    // The step has already moved on, whether or not the animation is over. Ending the action comes
    // last so that it overrides that advance.
    if (animation_ended(enemy)) end_action(enemy);
}

void kind_a1_attack_pose(uint16_t enemy)
{
    pose(enemy, 0x91);
    next_step(enemy);
    face_by_heading(enemy);
}

void kind_a1_attack_mark(uint16_t enemy)
{
    // Until the animation reaches its mark the enemy keeps its old box, so the strike's reach
    // begins with the matching frame.
    if (!at_mark(enemy)) return;
    next_step(enemy);
    vec_set_hit_box_from_record(enemy, strike_box);
}

void kind_a1_attack_wait_start(uint16_t enemy)
{
    pose(enemy, 0xA7);
    // The number of players is itself the index, so two players use entry 2.
    field_byte(enemy, object::timer) = table_byte(kind_a1_attack_delays_by_players, ram_byte(ram::players));
    next_step(enemy);
}

void kind_a1_attack_strike(uint16_t enemy)
{
    if (!at_mark(enemy)) return;
    next_step(enemy);
    vec_set_hit_box_from_record(enemy, delayed_strike_box);
}

void kind_a1_throw_start(uint16_t enemy)
{
    pose(enemy, 0x99);
    next_step(enemy);
    face_by_heading(enemy);
}

void kind_a1_throw_recoil(uint16_t enemy)
{
    if (!at_mark(enemy)) return;
    next_step(enemy);
    // This is the reverse of the side the enemy faces: it slides back at 2 pixels a frame.
    set_field_word(enemy, object::x_speed, by_facing(enemy, 0xFE00));
    vec_set_hit_box_from_record(enemy, strike_box);
}

void kind_a1_throw_pose(uint16_t enemy)
{
    pose(enemy, 0x92);
    next_step(enemy);
    face_by_heading(enemy);
}

void kind_a1_throw_shot(uint16_t enemy)
{
    if (!at_mark(enemy)) return;
    next_step(enemy);
    // The spawn takes its record from this register, so it must be loaded directly before the
    // call. The step has advanced by then and the result is not tested, so the throw goes on
    // whether or not a shot appears.
    pointer_register = shot_spawn;
    spawn_child_object(enemy);
}

void kind_a1_leap_start(uint16_t enemy)
{
    pose(enemy, 0x9A);
    face_by_heading(enemy);
    vec_aim_at_object(enemy, field_word(enemy, object::target));
    // The jump uses this copy, so the direction is fixed at the start and later changes of the
    // heading do not bend the leap.
    field_byte(enemy, leap_heading) = field_byte(enemy, object::heading);
    field_byte(enemy, loops) = 2;
    next_step(enemy);
}

void kind_a1_leap_jump(uint16_t enemy)
{
    if (!animation_ended(enemy)) return;
    pose(enemy, 0x98);
    // Headings 0x40 to 0xBF count as left. The subtraction wraps: 0x80 gives 0x40 and is left,
    // while 0x00 gives 0xC0 and 0xC0 gives 0x80, and both are right.
    bool left = static_cast<uint8_t>(field_byte(enemy, leap_heading) - 0x40) < 0x80;
    set_field_word(enemy, object::x_speed, left ? uint16_t{0xFF00} : uint16_t{0x0100});
    set_field_word(enemy, object::z_speed, 0x600);
    next_step(enemy);
}

void kind_a1_leap_hang(uint16_t enemy)
{
    // The counter starts at 2, so the pose changes after the second run of the animation. The
    // descent is called in either case, because the fall and the landing test must go on in every
    // frame.
    if (animation_ended(enemy) && --field_byte(enemy, loops) == 0) {
        pose(enemy, 0x9C);
        next_step(enemy);
    }
    kind_a1_leap_descend(enemy);
}

void kind_a1_leap_descend(uint16_t enemy)
{
    // The difference is unsigned: height 35 over ground 32 gives 3 and passes, but a height below
    // the ground wraps to a large number and does not.
    if (static_cast<uint16_t>(field_word(enemy, object::z) - field_word(enemy, object::ground)) < 4) {
        pose(enemy, 0x9D);
        vec_set_hit_box_from_record(enemy, standing_box);
        next_step(enemy);
    } else if (at_mark(enemy)) {
        vec_set_hit_box_from_record(enemy, leap_box);
    }
    // This runs after the step change above, so that a landing in the same frame ends the action
    // and has the last word.
    leap_land(enemy, static_cast<uint16_t>(-0x20));
}

// The descent comes here only when it finds the enemy within 4 pixels of
// its ground while it still rises. A leap rises 6 pixels in its first
// frame, slowing by an eighth of a pixel a frame to its top some 147 above
// its start; it comes over higher floor only once it is above that floor,
// and while it rises it is then still more than 4 above it (floor heights
// reach 120), so no leap of the played stages comes here.
void kind_a1_leap_fall(uint16_t enemy)
{
    leap_land(enemy, static_cast<uint16_t>(-0x10));
}

void kind_a1_leap_run(uint16_t enemy)
{
    uint16_t left = static_cast<uint16_t>(wide_object_left);
    uint16_t right = static_cast<uint16_t>(wide_object_right);
    uint16_t from_edge = static_cast<uint16_t>(field_word(enemy, object::x) + left - 64);
    // One unsigned comparison covers both sides. With both margins 0, x from 64 to 383 gives 0 to
    // 319 and no mark, while 63 wraps to 0xFFFF and 384 gives 320, and both set it. A leap begun
    // outside is marked as already turned, so it is not thrown back at the edge.
    field_byte(enemy, turn_mark) = from_edge >= static_cast<uint16_t>(left + right + 320) ? 1 : 0;
    // A target nearer than 128 pixels is leapt at once; a farther one is first approached at a
    // run.
    if (field_word(enemy, enemy::distance_x) < 128) {
        pose(enemy, 0x98);
        set_field_word(enemy, object::z_speed, 0x500);
        field_byte(enemy, object::step) = 2;
    } else {
        pose(enemy, 0xA2);
        next_step(enemy);
    }
    face_by_heading(enemy);
    // The speed follows the facing, so the enemy must be turned first.
    set_field_word(enemy, object::x_speed, by_facing(enemy, 0x200));
    field_byte(enemy, object::timer) = 3;
}

void kind_a1_leap_wait_close(uint16_t enemy)
{
    if (!animation_ended(enemy)) return;
    if (field_word(enemy, enemy::distance_x) < 128) {
        set_field_word(enemy, object::z_speed, 0x500);
        pose(enemy, 0x98);
        next_step(enemy);
        return;
    }
    // The timer is counted only when an animation ends with the target still 128 pixels or more
    // away, so the 3 set by kind_a1_leap_run means three runs of the animation, not three frames.
    if (timer_ends(enemy)) field_byte(enemy, object::step) = 3;
}

void kind_a1_leap_airborne(uint16_t enemy)
{
    kind_a1_leap_airborne_between(enemy, 72, 375);
}

void kind_a1_leap_airborne_between(uint16_t enemy, int32_t left, int32_t right)
{
    // A landing leads directly into the quick strike from its first step, without ending the
    // action in between.
    if (fall_and_land(enemy)) {
        set_field_word(enemy, object::x_speed, 0);
        field_byte(enemy, object::action) = quick_strike_action;
        field_byte(enemy, object::step) = 0;
        vec_set_hit_box_from_record(enemy, standing_box);
        return;
    }
    uint16_t from_left = static_cast<uint16_t>(field_word(enemy, object::x) - left);
    // With the limits 72 and 375 an x of 375 gives 303 and is inside, 376 gives 304 and is
    // outside, and 71 wraps to 0xFFFF and is outside too. The mark allows one turn per leap;
    // without it the speed would be reversed again in each frame spent beyond the edge.
    if (field_byte(enemy, turn_mark) != 0 || from_left <= static_cast<uint16_t>(right - left)) return;
    set_field_word(enemy, object::x_speed, enemy_step::negated(field_word(enemy, object::x_speed)));
    // The turn also gives a fresh upward push of 2 pixels a frame, so the enemy bounces off the
    // edge instead of just falling back.
    set_field_word(enemy, object::z_speed, 0x200);
    pose(enemy, 0x84);
    vec_set_hit_box_from_record(enemy, leap_box);
    ++field_byte(enemy, turn_mark);
    face_by_x_speed(enemy);
}

void kind_a1_vanish_at_mark(uint16_t enemy)
{
    if (!at_mark(enemy)) return;
    status(enemy, 0x80);
    next_step(enemy);
    vec_request_sound(0x6C00);
}

void kind_a1_move_hidden(uint16_t enemy)
{
    if (!animation_ended(enemy)) return;
    status(enemy, 4);
    // The hidden walk covers about 128 pixels: 64 frames at 2 pixels, towards the side of the
    // heading.
    set_field_word(enemy, object::x_speed, by_heading(enemy, 0x200));
    field_byte(enemy, object::timer) = 64;
    next_step(enemy);
}

void kind_a1_reappear(uint16_t enemy)
{
    if (!timer_ends(enemy)) return;
    // The walk is stopped before the enemy comes up, or it would slide while the animation plays.
    set_field_word(enemy, object::x_speed, 0);
    pop_up(enemy);
}

void kind_a1_leap_recover(uint16_t enemy)
{
    if (!at_mark(enemy)) return;
    status(enemy, 0xC0);
    next_step(enemy);
}

void kind_a1_shot_start(uint16_t shot)
{
    vec_set_up_object_from_record(shot, shot_setup);
    uint8_t cell = field_byte(shot, floor_cell);
    // With bit 7 of the cell set, the ground stays as the set-up left it; otherwise the height of
    // the cell becomes the ground.
    if (!(cell & 0x80)) field_byte(shot, object::ground_low) = cell_height(cell);
    // The shot flies 4 pixels a frame towards the side it faces itself, so its own facing has to
    // be right by now.
    set_field_word(shot, object::x_speed, by_facing(shot, 0x400));
    ++field_byte(shot, object::state);
}
