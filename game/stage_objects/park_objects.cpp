/*
 * Frame steps for a small thrown object, a clown on a ball, a bouncing retreat and an enemy that
 * waits at the right of the screen, plus a circle calculation. Each step takes an object's
 * work-RAM address, does one frame of work and moves on by changing the state, step or sub-step
 * byte. One step prepares the next: the timer, speeds and bounce count it leaves are what the
 * following one counts down or tests. The enemy actions finish through end_action, the clown's by
 * way of end_clown_action. polar_offset stands apart and hands its results back in work RAM.
 */
#include "game/stage_objects/park_objects.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/objects/game_object.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x17.
constexpr uint16_t child_09_setup = 0x7E53;
constexpr uint16_t enemy_09_setup = 0x7E65;
constexpr uint16_t enemy_09_placements = 0x7E6B;   // 2 bytes by variant: pose, layer bits
constexpr uint16_t enemy_09_behaviour = 0x7D3E;
constexpr uint16_t clown_box = 0x7CBE;             // HitBox
constexpr uint16_t clown_marked_box = 0x7CC6;      // while the frame carries the mark bit

// child_09_table's entry of sub-step 0; the table's first entry is state
// 0xF3 of child type 0x09.
constexpr int32_t first_sub_step_entry = 17;
// Turns an entry number into an index from the table's first slot: sub-step 0 is entry 17, so
// index 4, and sub-step -4 is entry 13, so index 0.
constexpr int32_t first_state_entry = 13;

constexpr uint8_t clown_pose = 0x90;
constexpr uint16_t far_from_target = 32;
constexpr uint16_t screen_width = 320;
constexpr uint16_t screen_left = 64;
constexpr uint16_t on_screen_right = 224;

// The recursion depth of child_09_sub_steps (native, 0 while it is not
// running).
uint32_t sub_step_depth = 0;

void next_step(uint16_t object)
{
    ++field_byte(object, object::step);
}

void set_x_speed(uint16_t object, uint16_t speed)
{
    set_field_word(object, object::x_speed, speed);
}

// The speed for the way the heading points: negated for headings
// 0x40-0xBF (leftward).
uint16_t speed_by_heading(uint16_t object, uint16_t speed)
{
    uint8_t heading = field_byte(object, object::heading);
    // The subtraction wraps in 8 bits, so one comparison covers the range: 0x40 gives 0x00 and
    // 0xBF gives 0x7F (leftward), while 0xC0 gives 0x80 and 0x00 gives 0xC0 (not leftward).
    bool leftward = static_cast<uint8_t>(heading - 0x40) < 0x80;
    return leftward ? static_cast<uint16_t>(-speed) : speed;
}

// The action is over: back to the enemy's state-2 routine.
void end_action(uint16_t object)
{
    field_byte(object, object::state) = 2;
    field_byte(object, object::timer) = 0;
}

// The clown's hit box of the frame: the marked one while the frame shown
// carries the mark bit.
void set_clown_box(uint16_t object)
{
    vec_set_hit_box_from_record(object, animation_marked(object) ? clown_marked_box : clown_box);
}

// Puts the plain box back first, since the last frame of the action may have left the marked one
// in place.
void end_clown_action(uint16_t object)
{
    vec_set_hit_box_from_record(object, clown_box);
    end_action(object);
}

bool random_bit_0()
{
    return (ram_byte(ram::random_word) & 0x01) != 0;
}

}  // namespace

void count_down_state_timer(uint16_t object)
{
    if (timer_ends(object)) end_action(object);
}

void polar_offset(uint16_t argument)
{
    set_ram_word(ram::polar_argument, argument);
    uint8_t position = static_cast<uint8_t>((argument >> 8) & 0x3F);
    ram_byte(ram::polar_position) = position;
    uint8_t radius = static_cast<uint8_t>(argument);
    // One table quadrant serves both offsets: read forwards it gives the cosine, read back from 63
    // the sine. The values are fractions of 256, so a table value of 128 with radius 64 gives 128
    // x 64 >> 8 = 32.
    uint8_t first = static_cast<uint8_t>((table_byte(orbit_cosines, position) * radius) >> 8);
    uint8_t second = static_cast<uint8_t>((table_byte(orbit_cosines, 63 - position) * radius) >> 8);
    // In the second and fourth quadrants sine and cosine trade places. The signs follow separately
    // below: the second offset is negative from 0x8000 up, the first from 0x4000 to 0xBFFF.
    if (argument & 0x4000) {
        uint8_t swap = first;
        first = second;
        second = swap;
    }
    set_ram_word(ram::polar_first_offset, first);
    set_ram_word(ram::polar_second_offset, second);
    if (argument & 0x8000) set_ram_word(ram::polar_second_offset, static_cast<uint16_t>(-second));
    if (argument >= 0x4000 && argument < 0xC000)
        set_ram_word(ram::polar_first_offset, static_cast<uint16_t>(-ram_word(ram::polar_first_offset)));
}

void child_09_start(uint16_t object)
{
    vec_set_up_object_from_record(object, child_09_setup);
    // Even variants replace the kind and pose that the record set up, so this must come after the
    // set-up.
    if ((field_byte(object, object::variant) & 0x01) == 0) {
        field_byte(object, object::kind) = 0xC0;
        set_pose(object, 0x91);
    }
    set_field_word(object, object::y_speed, static_cast<uint16_t>(-0x40));
    set_field_word(object, object::z_speed, 0x0400);
    field_byte(object, object::state) = 2;
    field_byte(object, object::flags) = object_flag::active | object_flag::airborne;
}

void child_09_land(uint16_t object)
{
    // Until the gravity step reports the landing, nothing but the fall happens; kind and pose
    // change on that one frame.
    if (!vec_apply_gravity(object).flag) return;
    field_byte(object, object::kind) = 4;
    set_pose(object, 0x80);
    ++field_byte(object, object::state);
}

// Does the same as the landing, but raises the sub-step and not the state, because the held runner
// chooses by sub-step.
void child_09_settle(uint16_t object)
{
    field_byte(object, object::kind) = 4;
    set_pose(object, 0x80);
    ++field_byte(object, park_object::sub_step);
}

void child_09_sub_steps(uint16_t object)
{
    // The table can lead back into this runner, so the nesting is bounded by the table's length.
    RecursionGuard guard(&sub_step_depth, "child_09_sub_steps", static_cast<uint32_t>(child_09_states.count));
    int8_t sub_step = static_cast<int8_t>(field_byte(object, park_object::sub_step));
    // Sub-steps above 0 all share one entry: 1 and 5 both give 18, index 5. Negative ones count
    // back from entry 17, and an empty result runs nothing.
    int32_t entry = (sub_step > 0 ? 1 : sub_step) + first_sub_step_entry;
    StateRoutine routine = dispatch_entry(child_09_states, entry - first_state_entry);
    if (routine) routine(object);
}

void clown_on_ball_pose_next(uint16_t object)
{
    set_pose(object, clown_pose);
    next_step(object);
}

void clown_on_ball_finish(uint16_t object)
{
    if (animation_ended(object)) {
        end_clown_action(object);
        return;
    }
    set_clown_box(object);
}

void clown_on_ball_jump(uint16_t object)
{
    set_pose(object, clown_pose);
    set_field_word(object, object::z_speed, 0x0600);
    // With the target nearer than 32 the clown jumps high and the x speed is left as it was; from
    // 32 on it jumps lower and moves along its heading.
    if (field_word(object, enemy::distance_x) >= far_from_target) {
        set_field_word(object, object::z_speed, 0x0400);
        set_x_speed(object, speed_by_heading(object, 0x0180));
    }
    next_step(object);
}

void clown_on_ball_land(uint16_t object)
{
    // The speed is lowered before the landing test, which looks for a falling object. By this
    // subtraction alone 0x0600 reaches 0 after 48 frames and 0x0400 after 32.
    set_field_word(object, object::z_speed, static_cast<uint16_t>(field_word(object, object::z_speed) - 32));
    if (vec_land_if_falling(object).flag) {
        end_clown_action(object);
        return;
    }
    set_clown_box(object);
}

void clown_on_ball_pose_wait(uint16_t object)
{
    set_pose(object, clown_pose);
    field_byte(object, object::timer) = 32;
    next_step(object);
    set_clown_box(object);
}

void clown_on_ball_roll(uint16_t object)
{
    // The timer is set again before the step moves on, because clown_on_ball_turn counts the same
    // byte down.
    if (timer_ends(object)) {
        field_byte(object, object::timer) = 32;
        set_x_speed(object, speed_by_heading(object, 0x0200));
        next_step(object);
    }
    set_clown_box(object);
}

void clown_on_ball_turn(uint16_t object)
{
    if (timer_ends(object)) {
        // Half of the random values reverse the roll; otherwise it goes on the same way for the
        // next 40 frames.
        if (random_bit_0()) set_x_speed(object, static_cast<uint16_t>(-field_word(object, object::x_speed)));
        field_byte(object, object::timer) = 40;
        next_step(object);
    }
    set_clown_box(object);
}

void clown_on_ball_stop(uint16_t object)
{
    // The hit box is not refreshed during this wait, so the last one set stays until the action
    // ends.
    if (!timer_ends(object)) return;
    set_x_speed(object, 0);
    end_clown_action(object);
}

void clown_on_ball_pause(uint16_t object)
{
    set_pose(object, random_bit_0() ? 0x87 : 0x86);
    // Eight ranks share one wait: ranks 0-7 read entry 0, ranks 8-15 entry 1.
    field_byte(object, object::timer) = table_byte(clown_on_ball_pause_waits_by_rank, ram_byte(ram::rank) / 8);
    next_step(object);
}

void action_34_start(uint16_t object)
{
    set_pose(object, clown_pose);
    field_byte(object, park_object::bounces_left) = 4;
    set_field_word(object, object::z_speed, 0x0600);
    // The negative speed turns the heading rule round: a leftward heading negates -0x80 to +0x80,
    // so the enemy leaps away from where it points.
    set_x_speed(object, speed_by_heading(object, static_cast<uint16_t>(-0x80)));
    next_step(object);
}

void action_34_bounce(uint16_t object)
{
    action_34_bounce_between(object, static_cast<int16_t>(screen_left),
                             static_cast<int16_t>(screen_left + screen_width - 1));
}

void action_34_bounce_between(uint16_t object, int16_t left, int16_t right)
{
    if (vec_apply_gravity(object).flag) {
        // The fourth landing ends the action, so the first leap at 0x0600 is followed by three
        // lower ones at 0x0400.
        if (count_down(field_byte(object, park_object::bounces_left))) {
            end_action(object);
            return;
        }
        set_field_word(object, object::z_speed, 0x0400);
    }
    int16_t x = static_cast<int16_t>(field_word(object, object::x));
    // The comparison is signed, so an x below zero counts as left of the range. Only the sideways
    // movement stops; the bounces go on, and the speed is not set again.
    if (x < left || x > right) set_x_speed(object, 0);
}

void enemy_09_start(uint16_t object)
{
    vec_set_up_object_from_record(object, enemy_09_setup);
    field_byte(object, park_object::fight_mark) = 1;
    ++field_byte(object, park_object::entries);
    set_field_word(object, object::behaviour, enemy_09_behaviour);
    field_byte(object, enemy::retarget_counter) = generic_enemy::retarget_frames;
    uint8_t& variant = field_byte(object, object::variant);
    // Without bit 7 the enemy joins the fight at once in state 2; with it, it is posed from the
    // placement record and waits in state 1.
    if ((variant & 0x80) == 0) {
        variant = 0;
        field_byte(object, object::state) = 2;
        return;
    }
    const uint8_t* placement = data_record_at(signed_element_address(enemy_09_placements, variant, 2), 2);
    set_pose(object, record_byte(placement, 2, 0));
    uint8_t& facing = field_byte(object, object::facing);
    // Only bits 4-5 come from the record: facing 0x8F with record byte 0x20 becomes 0xAF.
    facing = static_cast<uint8_t>((facing & ~0x30) | (record_byte(placement, 2, 1) & 0x30));
    // Cleared only now, because the variant had to choose the placement record first.
    variant = 0;
    field_byte(object, park_object::ordinary_mark) = 0xFF;
    field_byte(object, object::class_) = 0xFF;
    field_byte(object, object::state) = 1;
}

void enemy_09_wait_on_screen(uint16_t object)
{
    // The comparison is unsigned: 223 lets the enemy in, while 224 or a wrapped value such as
    // 0xFFF0 keeps it waiting. Entering undoes both 0xFF marks of enemy_09_start.
    if (field_word(object, object::x) >= on_screen_right) return;
    field_byte(object, object::class_) = 0;
    field_byte(object, park_object::ordinary_mark) = 0;
    field_byte(object, object::state) = 2;
}
