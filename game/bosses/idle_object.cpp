/*
 * Runs an object that hangs in a fixed place through three waits and then chases the players one
 * after another. A chase that gets close enough becomes a catch, during which the object can do
 * damage; after a catch or a failed chase the next player slot is looked for. The object leaves
 * when its tries are used up or when the camera's x differs from the one noted on its first frame.
 * The state byte selects the routine for each frame, and the target, timer and tries in the
 * object's record carry the hunt from one frame to the next.
 */
#include "game/bosses/idle_object.h"

#include <initializer_list>

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/type_dispatch.h"

namespace {

constexpr uint8_t hanging_kind = 0xAE;
constexpr uint8_t leaving_kind = 4;
constexpr uint16_t first_wait = 512;
constexpr uint16_t later_wait = 320;
constexpr uint16_t chase_frames = 200;
// The fifth try makes the object leave before it looks at a slot, so at most four slots are looked
// at in its whole life.
constexpr uint8_t tries_allowed = 5;

uint16_t negated(uint16_t value)
{
    return static_cast<uint16_t>(-value);
}

// One frame of the word timer: true on the frame it reaches 0.
bool timer_runs_out(uint16_t object)
{
    // Lowered before the test, so 512 runs out on the 512th call. A timer already at 0 would wrap
    // to 65535.
    uint16_t left = static_cast<uint16_t>(field_word(object, idle::timer) - 1);
    set_field_word(object, idle::timer, left);
    return left == 0;
}

void start_leaving(uint16_t object)
{
    field_byte(object, idle::state) = 7;
    field_byte(object, object::kind) = leaving_kind;
    field_byte(object, object::animation) = 0x80;
}

// Once the camera has moved since it appeared, it leaves.
void camera_check(uint16_t object)
{
    if (ram_word(ram::camera_x) != field_word(object, idle::camera_x)) start_leaving(object);
}

void first_frame(uint16_t object)
{
    field_byte(object, idle::state) = 0;
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::kind) = hanging_kind;
    field_byte(object, object::animation) = 0x80;
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, object::z_speed, 0);
    for (uint16_t box : {object::box_width, object::box_depth, object::box_height, object::box_z})
        field_byte(object, box) = 36;
    set_field_word(object, idle::timer, first_wait);
    // The low two bits pick a slot from 0 to 3. idle_object_next_target steps on before it looks,
    // so the slot drawn here isn't the first one tried.
    set_field_word(object, idle::target, player_object(ram_byte(ram::random_word) & 3));
    field_byte(object, idle::tries) = 0;
    set_field_word(object, idle::camera_x, ram_word(ram::camera_x));
}

// The end of a catch, or of a chase without one: the y and height kept by
// the last catch come back and the next frame takes the next target.
void catch_end(uint16_t object)
{
    // Drops the hittable bit that start_catch set; with damage and hit_kind cleared as well, the
    // object is harmless between catches.
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, idle::state) = 4;
    field_byte(object, object::damage) = 0;
    field_byte(object, object::hit_kind) = 0;
    set_field_word(object, object::y, field_word(object, idle::kept_y));
    set_field_word(object, object::z, field_word(object, idle::kept_height));
    field_byte(object, object::animation_flags) = 0x80;
}

void start_catch(uint16_t object, uint16_t target, uint16_t target_y)
{
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, object::z_speed, 0);
    // Puts back the y that idle_object_chase raised for its tests, since the chase returns right
    // after this call.
    set_link_word(target, object::y, target_y);
    field_byte(object, object::animation) = 0x84;
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    uint16_t target_height = link_word(target, object::z);
    uint16_t y = field_word(object, object::y);
    set_field_word(object, idle::kept_y, y);
    // Takes the target's height out of y and adds it to z, so their sum stays the same. With y
    // 132, height 128 and a target height of 160, y becomes 100 and the height 160. The old values
    // are kept for catch_end.
    set_field_word(object, object::y, static_cast<uint16_t>(y - target_height + 128));
    uint16_t height = field_word(object, object::z);
    set_field_word(object, idle::kept_height, height);
    set_field_word(object, object::z, static_cast<uint16_t>(height + target_height - 128));
    field_byte(object, object::damage) = 20;
    field_byte(object, object::hit_kind) = 6;
    field_byte(object, idle::state) = 6;
}

// Absolute difference of two words, also across the wrap: 10 and 30 give 0xFFEC, whose top bit is
// set, and negating it gives 20.
uint16_t distance(uint16_t a, uint16_t b)
{
    uint16_t difference = static_cast<uint16_t>(a - b);
    return (difference & 0x8000) ? negated(difference) : difference;
}

// Indexed by the state byte. The routines write states as plain numbers and idle_object_hang steps
// on by adding 1, so the order must stay.
const StateRoutine idle_object_states[] = {
    idle_object_hang,        idle_object_hang,  idle_object_hang,  idle_object_next_target,
    idle_object_next_target, idle_object_chase, idle_object_catch, idle_object_leave,
};

const DispatchTable<StateRoutine> idle_object_table = {"idle_object_states", idle_object_states, 0, 8,
                                                       dispatch_outside_stops};

}  // namespace

void idle_object_hang(uint16_t object)
{
    // The place is written again on each frame, so the object can't drift away while it hangs.
    set_field_word(object, object::x, 328);
    set_field_word(object, object::y, 128);
    set_field_word(object, object::z, 128);
    set_field_word(object, object::y_speed, negated(ram_word(ram::scroll_speed_y)));
    if (field_byte(object, object::animation_flags) == 2) vec_request_sound(0x1F00);
    if (timer_runs_out(object)) {
        // Hanging covers states 0 to 2 with waits of 512, 320 and 320 frames, 1152 in all; state 3
        // starts the hunt. The animation goes from 0x80 to 0x83 along the way.
        field_byte(object, idle::state) += 1;
        uint8_t& animation = field_byte(object, object::animation);
        animation = static_cast<uint8_t>((animation + 1) | 0x80);
        set_field_word(object, idle::timer, later_wait);
    }
    // Comes last so that leaving overrides a state change made on the same frame.
    camera_check(object);
}

void idle_object_next_target(uint16_t object)
{
    // Set before the search, because start_leaving may replace it with 7.
    field_byte(object, idle::state) = 5;
    uint16_t candidate = field_word(object, idle::target);
    // Every slot looked at counts as a try, an empty one too.
    for (;;) {
        // Kept in the record and cleared only on the first frame, so tries add up over all chases.
        // With each slot in use there are four chases, and the fifth search leaves.
        uint8_t& tries = field_byte(object, idle::tries);
        tries = static_cast<uint8_t>(tries + 1);
        if (tries == tries_allowed) {
            start_leaving(object);
            return;
        }
        candidate = static_cast<uint16_t>(candidate + object_slots::player_pair_size);
        if (candidate >= player_object(object_slots::player_count)) candidate = player_object(0);
        if (link_byte(candidate, object::flags) != 0) break;
    }
    set_field_word(object, idle::target, candidate);
    set_field_word(object, idle::timer, chase_frames);
    // Chases on this same frame, which already takes the first of the 200 frames.
    idle_object_chase(object);
}

void idle_object_chase(uint16_t object)
{
    uint16_t target = field_word(object, idle::target);
    // A target that has gone ends the chase before the timer is touched.
    if (link_byte(target, object::flags) == 0 || timer_runs_out(object)) {
        catch_end(object);
        return;
    }
    // The target's y raised by its height for this frame's tests.
    uint16_t target_y = link_word(target, object::y);
    // Written into the target's record because the direction call below reads its position from
    // there: y 100 and height 160 count as 132. Both ways out from here must put target_y back.
    set_link_word(target, object::y, static_cast<uint16_t>(target_y + link_word(target, object::z) - 128));
    if (distance(link_word(target, object::x), field_word(object, object::x)) < 24 &&
        distance(link_word(target, object::y), field_word(object, object::y)) < 16) {
        start_catch(object, target, target_y);
        return;
    }
    uint16_t angle = vec_direction_to_object_offset(object, target, 0xF6);
    // Keeps the direction in the high byte and sets the low byte to the same 0x80 on each frame.
    vec_set_velocity_from_angle(object, static_cast<uint16_t>((angle & 0xFF00) | 0x80));
    set_link_word(target, object::y, target_y);
    set_link_byte(target, object::animation_flags, 0x80);
    camera_check(object);
}

void idle_object_catch(uint16_t object)
{
    // The camera isn't checked here, so a catch runs to its end before the object can leave.
    if (field_byte(object, object::animation_flags) & 0x01) catch_end(object);
}

void idle_object_leave(uint16_t object)
{
    set_field_word(object, object::x_speed, ram_word(ram::scroll_speed_x));
    set_field_word(object, object::y_speed, negated(ram_word(ram::scroll_speed_y)));
    if (field_byte(object, object::animation_flags) & 0x01) {
        // Frees the record and clears the active mark together, once bit 0x01 shows in
        // animation_flags.
        field_byte(object, object::flags) = 0;
        ram_byte(ram::idle_object_active) = 0;
    }
}

void idle_object_update(uint16_t object, uint8_t)
{
    // The flags turn from allocated to active inside first_frame, so it runs once; the dispatch
    // below then hangs the object on that same frame.
    if (field_byte(object, object::flags) == object_flag::allocated) first_frame(object);
    StateRoutine routine = dispatch_entry(idle_object_table, field_byte(object, idle::state));
    if (routine) routine(object);
}
