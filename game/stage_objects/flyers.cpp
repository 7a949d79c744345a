/*
 * Moves two flying stage objects through their states; each function takes the object's address,
 * does one frame's work and stores the next state or step in the object. The throwable flyer
 * alternates between walking, being carried and a swoop of two legs, and both ways out lead to
 * state 0xFE, where the step byte picks the part of the departure. Its leave mark is a shared
 * signal: the last landing or the owner watch sets it, and the approach acts on it. The chasing
 * flyer runs straight through spiral, passes, circling and flying off, paced by the object timer
 * and steered by one angle byte.
 */
#include "game/stage_objects/flyers.h"

#include <cstdlib>

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x19 (the throwable flyer) and bank 0x17 (the chasing
// flyer).
constexpr uint16_t throwable_flyer_setup = 0x78CE;
constexpr uint16_t thrown_box = 0x78AC;
constexpr uint16_t coming_back_box = 0x78A4;
constexpr uint16_t chasing_flyer_setup = 0x7F49;

constexpr uint8_t shown = object_flag::active;
constexpr uint8_t hittable = object_flag::active | object_flag::hittable;
constexpr uint8_t shown_zoomed = object_flag::active | object_flag::zoomed;
constexpr uint8_t shown_airborne = object_flag::active | object_flag::airborne;

constexpr uint8_t leave_state = 0xFE;
constexpr uint8_t arrive_state = 0xFF;
constexpr uint8_t first_throws = 3;
constexpr uint16_t far_zoom = 0xFFFF;
constexpr uint16_t arrive_zoom_step = 0x0808;
constexpr uint16_t leave_zoom_step = 0x0303;
constexpr uint16_t full_zoom = 0x4040;
constexpr uint16_t slow_fall = 16;           // taken off z_speed a frame while it arrives or flies away
constexpr uint8_t walk_speed = 0x10;
constexpr uint16_t beside_reach = 64;        // |dx| and |dy| below this: it stands beside its target
constexpr uint16_t last_throw_camera_x = 930;
constexpr uint16_t launch_speed = 0x200;
constexpr uint16_t swoop_low = 96;           // it sweeps while x is in 96..351
constexpr uint16_t swoop_width = 256;
constexpr uint16_t swoop_lift = 24;
constexpr int16_t leave_height = 64;
constexpr int16_t gone_height = 240;
constexpr uint8_t leave_frames = 64;

constexpr uint8_t spiral_frames = 32;
constexpr uint8_t first_spiral_speed = 64;
// The count is read before it is lowered, so the checks see 4, 3, 2 and 1 and start a pass each
// time; the fifth sees 0 and ends the chase.
constexpr uint8_t first_passes = 4;
constexpr uint8_t pass_frames = 64;
constexpr uint8_t circle_frames = 32;
constexpr uint8_t chase_speed = 0x40;
// Sixteen turns of 16 carry the angle byte through its 256 values, one full circle.
constexpr uint8_t circle_turn = 16;
constexpr uint8_t homing_frames_left = 15;   // it homes in while the pass has 15 frames or more left
constexpr int16_t hover_height = 48;         // above the target
constexpr uint16_t chase_sound = 0x7200;
constexpr uint16_t fly_off_speed = static_cast<uint16_t>(-0x400);

void stop_flat(uint16_t object)
{
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
}

// The sum wraps as a 16-bit word, so negative amounts work on speeds in two's complement: 0x0008
// with -16 gives 0xFFF8, which is -8.
void add_to_speed(uint16_t object, uint16_t field, int16_t amount)
{
    set_field_word(object, field, static_cast<uint16_t>(field_word(object, field) + amount));
}

void set_zoom(uint16_t object, uint16_t zoom)
{
    set_field_word(object, object::zoom_x, zoom);
}

// |a - b| of two position words.
uint16_t distance(uint16_t a, uint16_t b)
{
    // Reading the wrapped difference as signed makes the order of the two irrelevant: 10 and 20
    // give 0xFFF6, that is -10, and so 10.
    return static_cast<uint16_t>(std::abs(static_cast<int16_t>(a - b)));
}

// The throwable flyer's way out: state 0xFE from its first step.
void start_leaving(uint16_t object)
{
    field_byte(object, object::flags) = shown;
    set_object_state(object, leave_state);
    field_byte(object, object::action) = 0;
    // A swoop that has turned back leaves the step at 1. Without this reset the departure would
    // skip list_1_7b_leave_start and get no climbing speed.
    field_byte(object, object::step) = 0;
}

bool leave_marked(uint16_t object)
{
    return field_byte(object, flyer_field::leave_mark) != 0;
}

// Velocity from the chasing flyer's angle at the given speed.
void fly_at_angle(uint16_t object, uint8_t speed)
{
    // The angle goes in the high byte and the speed in the low byte: angle 0x20 at speed 0x40 is
    // passed as 0x2040.
    vec_set_velocity_from_angle(object, static_cast<uint16_t>(field_byte(object, flyer_field::angle) << 8 | speed));
}

// Turns to the target at once, with no limit on the turn. The stored angle is also where circle
// carries on from when the homing stops.
void home_in(uint16_t object, uint16_t target)
{
    field_byte(object, flyer_field::angle) = static_cast<uint8_t>(vec_direction_to_object(object, target) >> 8);
    fly_at_angle(object, chase_speed);
}

void circle(uint16_t object)
{
    field_byte(object, flyer_field::angle) = static_cast<uint8_t>(field_byte(object, flyer_field::angle) + circle_turn);
    fly_at_angle(object, chase_speed);
}

}  // namespace

void list_1_7b_start(uint16_t object)
{
    vec_set_up_object_from_record(object, throwable_flyer_setup);
    field_byte(object, flyer_field::throws_left) = first_throws;
    set_field_word(object, object::ground, 0);
    field_byte(object, object::facing) = 0x10;
    field_byte(object, object::flags) = shown_zoomed;
    set_field_word(object, object::y_speed, static_cast<uint16_t>(-0x80));
    set_field_word(object, object::z_speed, 0x200);
    set_zoom(object, far_zoom);
    set_object_state(object, arrive_state);
}

void list_1_7b_arrive(uint16_t object)
{
    // The rising speed of 0x200 loses 16 a frame, so it reaches 0 after 32 frames and the fall
    // that ends in the landing begins.
    add_to_speed(object, object::z_speed, -slow_fall);
    if (vec_land_if_falling(object).flag) {
        set_field_word(object, object::y_speed, 0);
        field_byte(object, object::flags) = hittable;
        set_object_state(object, 1);
        return;
    }
    // From 0xFFFF, 23 steps lead to 0x4747. The next would give 0x3F3F, below full zoom, so the
    // zoom stays at 0x4747 until the landing.
    uint16_t zoom = static_cast<uint16_t>(field_word(object, object::zoom_x) - arrive_zoom_step);
    if (zoom < full_zoom) return;
    set_zoom(object, zoom);
    field_byte(object, object::flags) = shown_zoomed;
}

void list_1_7b_approach(uint16_t object)
{
    // A carried flyer neither walks nor acts on its leave mark; both wait until the carrier byte
    // is 0 again, which list_1_7b_swoop_out sees to.
    if (field_byte(object, flyer_field::carrier) != 0) return;
    // It takes aim only when the low six bits of the frame counter are 0, every 64 frames, and
    // keeps its velocity in between.
    if ((ram_byte(ram::frame_counter_low) & 0x3F) == 0) {
        uint16_t target = vec_target_nearest_player(object);
        if (distance(link_word(target, object::x), field_word(object, object::x)) < beside_reach &&
            distance(link_word(target, object::y), field_word(object, object::y)) < beside_reach) {
            stop_flat(object);
            // The return below skips the test at the end of the function, so the mark has to be
            // tested here as well.
            if (leave_marked(object)) start_leaving(object);
            return;
        }
        uint16_t angle = vec_direction_to_object_offset(object, target, field_byte(object, object::variant));
        vec_set_velocity_from_angle(object, static_cast<uint16_t>((angle & 0xFF00) | walk_speed));
    }
    // A set flag from the floor check halts it until the next aim, which may be up to 64 frames
    // away.
    if (field_word(object, object::x_speed) != 0 && field_word(object, object::y_speed) != 0 &&
        vec_floor_cell_ahead(object).flag)
        stop_flat(object);
    if (leave_marked(object)) start_leaving(object);
}

void list_1_7b_pick_up(uint16_t object)
{
    stop_flat(object);
    field_byte(object, object::flags) = shown;
    set_object_state(object, 2);
}

void list_1_7b_throw(uint16_t object)
{
    // Past this camera position a throw turns into the departure, with the step cleared so that it
    // begins at its first part.
    if (ram_word(ram::camera_x) > last_throw_camera_x) {
        set_object_state(object, leave_state);
        field_byte(object, object::action) = 0;
        field_byte(object, object::step) = 0;
        return;
    }
    field_byte(object, object::flags) = shown;
    set_pose(object, 0x93);
    vec_set_hit_box_from_record(object, thrown_box);
    // The x speed must be set by now, since the facing follows from it; list_1_7b_launch chooses
    // it before calling this function.
    face_by_x_speed(object);
    // It starts downward. list_1_7b_swoop_out adds 24 a frame, so the speed goes from -256 to -16
    // after ten frames and +8 after eleven: a dip, then a climb.
    set_field_word(object, object::z_speed, static_cast<uint16_t>(-0x100));
    set_object_state(object, 5);
    field_byte(object, object::action) = 0;
    field_byte(object, object::step) = 0;
}

void list_1_7b_launch(uint16_t object)
{
    // The top bit of the random byte chooses the side, so both are equally likely if the byte is
    // evenly spread.
    bool left = (ram_byte(ram::random_word) & 0x80) != 0;
    set_field_word(object, object::x_speed, left ? static_cast<uint16_t>(-launch_speed) : launch_speed);
    list_1_7b_throw(object);
}

// Step 0 is the sweep outward; any other step is the fall back, which ends when the gravity
// routine sets its flag.
void list_1_7b_swoop(uint16_t object)
{
    if (field_byte(object, object::step) == 0) {
        list_1_7b_swoop_out(object);
        return;
    }
    if (!vec_apply_gravity(object).flag) return;
    set_field_word(object, object::x_speed, 0);
    // The count goes 3, 2, 1, 0. On the third landing the flags stay without the hittable bit, and
    // the mark makes the next approach start the departure.
    if (--field_byte(object, flyer_field::throws_left) == 0)
        field_byte(object, flyer_field::leave_mark) = 1;
    else
        field_byte(object, object::flags) = hittable;
    set_pose(object, 0x92);
    set_object_state(object, 2);
}

void list_1_7b_swoop_out(uint16_t object)
{
    // One unsigned compare tests both edges: x = 95 wraps to 0xFFFF and x = 352 gives 256, and
    // neither is below 256.
    if (static_cast<uint16_t>(field_word(object, object::x) - swoop_low) < swoop_width) {
        add_to_speed(object, object::z_speed, swoop_lift);
        hit_enemies_with_object(object);
        return;
    }
    set_field_word(object, object::x_speed, static_cast<uint16_t>(-field_word(object, object::x_speed)));
    set_field_word(object, object::z_speed, 0x180);
    field_byte(object, object::step) = 1;
    set_pose(object, 0x95);
    // Releasing the carrier here, not at the landing, lets the approach work again as soon as the
    // flyer is down.
    field_byte(object, flyer_field::carrier) = 0;
    field_byte(object, object::flags) = shown_airborne;
    vec_set_hit_box_from_record(object, coming_back_box);
}

// Flags of 0 mean that the owner has been freed. The mark is only set here; a flyer being carried
// or thrown finishes that first.
void list_1_7b_watch_owner(uint16_t object)
{
    if (leave_marked(object)) return;
    if (link_byte(field_word(object, flyer_field::owner), object::flags) == 0)
        field_byte(object, flyer_field::leave_mark) = 1;
}

void list_1_7b_leave_steps(uint16_t object)
{
    switch (field_byte(object, object::step)) {
    case 0: list_1_7b_leave_start(object); break;
    case 1: list_1_7b_leave_rise(object); break;
    case 2: list_1_7b_leave_away(object); break;
    case 3: list_1_7b_leave_up(object); break;
    default: break;
    }
}

void list_1_7b_leave_start(uint16_t object)
{
    set_zoom(object, full_zoom);
    stop_flat(object);
    set_field_word(object, object::z_speed, 0x200);
    field_byte(object, object::step) = 1;
    // Runs the next part in the same frame, so the height is tested at once.
    list_1_7b_leave_rise(object);
}

void list_1_7b_leave_rise(uint16_t object)
{
    // The compare is signed, so a height below 0 counts as low and not as a huge number.
    if (static_cast<int16_t>(field_word(object, object::z)) < leave_height) return;
    if (ram_word(ram::camera_x) > last_throw_camera_x) {
        set_pose(object, 0x95);
        field_byte(object, object::step) = 3;
        return;
    }
    set_pose(object, 0x94);
    set_field_word(object, object::y_speed, 0x100);
    field_byte(object, object::timer) = leave_frames;
    field_byte(object, object::step) = 2;
}

void list_1_7b_leave_away(uint16_t object)
{
    add_to_speed(object, object::z_speed, -slow_fall);
    if (timer_ends(object)) {
        field_byte(object, object::flags) = 0;
        return;
    }
    // From 0x4040, 63 steps reach 0xFDFD and a 64th would overflow the word, so leave_frames
    // cannot grow unless the step shrinks.
    set_zoom(object, static_cast<uint16_t>(field_word(object, object::zoom_x) + leave_zoom_step));
    field_byte(object, object::flags) = shown_zoomed;
}

// The climbing speed from list_1_7b_leave_start is still in force, so only the height has to be
// watched before the object is freed.
void list_1_7b_leave_up(uint16_t object)
{
    if (static_cast<int16_t>(field_word(object, object::z)) >= gone_height) field_byte(object, object::flags) = 0;
}

void child_18_start(uint16_t object)
{
    vec_set_up_object_from_record(object, chasing_flyer_setup);
    field_byte(object, object::flags) = shown;
    set_layer_1(object);
    set_field_word(object, object::z_speed, 0x40);
    field_byte(object, object::timer) = spiral_frames;
    field_byte(object, flyer_field::spiral_step) = 1;
    field_byte(object, flyer_field::spiral_speed) = first_spiral_speed;
    field_byte(object, flyer_field::passes_left) = first_passes;
    vec_request_sound(chase_sound);
    set_object_state(object, 1);
}

// Works on odd timer values only. The turn grows while the speed falls, so the curve tightens: the
// first call turns by 2 at speed 63, the second by 3 at speed 62.
void child_18_spiral_step(uint16_t object)
{
    if ((field_byte(object, object::timer) & 1) == 0) return;
    uint8_t step = ++field_byte(object, flyer_field::spiral_step);
    uint8_t speed = --field_byte(object, flyer_field::spiral_speed);
    field_byte(object, flyer_field::angle) = static_cast<uint8_t>(field_byte(object, flyer_field::angle) + step);
    fly_at_angle(object, speed);
}

void child_18_spiral(uint16_t object)
{
    if (timer_ends(object)) {
        set_field_word(object, object::z_speed, 0);
        set_pose(object, 0x9E);
        field_byte(object, object::timer) = spiral_frames;
        set_object_state(object, 2);
    }
    child_18_spiral_step(object);
}

void child_18_spiral_end(uint16_t object)
{
    if (!timer_ends(object)) {
        child_18_spiral_step(object);
        return;
    }
    // A timer of 1 runs out on the first call of child_18_chase, so the first pass, with its
    // choice of target, starts without delay.
    field_byte(object, object::timer) = 1;
    set_object_state(object, 3);
    // The hittable bit is first set here, so it is absent during both rounds of the spiral.
    field_byte(object, object::flags) = hittable;
}

void child_18_chase(uint16_t object)
{
    if (timer_ends(object)) {
        vec_request_sound(chase_sound);
        field_byte(object, object::timer) = pass_frames;
        uint16_t target = vec_target_nearest_player(object);
        // The pass that finds none left ends the chase.
        if (field_byte(object, flyer_field::passes_left)-- == 0) {
            field_byte(object, object::flags) = shown;
            set_field_word(object, object::z_speed, 0);
            field_byte(object, object::timer) = circle_frames;
            set_object_state(object, 4);
            return;
        }
        home_in(object, target);
        return;
    }
    // Between pass starts the target is read back from the object, so a pass stays with the player
    // chosen at its beginning.
    uint16_t target = field_word(object, object::target);
    // A target whose state has bit 7 set is not followed: the flyer circles and leaves its
    // vertical speed as it was.
    if (link_byte(target, object::state) >= 0x80) {
        circle(object);
        return;
    }
    uint8_t timer = field_byte(object, object::timer);
    if ((timer & 0x0F) == 0) {
        // Every 16 frames it picks up or down, never level, so it bobs around the hover height:
        // with the target at z 0 it sinks from 49 and rises from 48.
        bool above = static_cast<int16_t>(field_word(object, object::z)) >
                     static_cast<int16_t>(link_word(target, object::z)) + hover_height;
        set_field_word(object, object::z_speed, above ? static_cast<uint16_t>(-0x40) : 0x40);
    }
    if (timer >= homing_frames_left)
        home_in(object, target);
    else
        circle(object);
}

// The vertical speed was cleared when the chase ended, so setting x and y here makes the way out a
// straight, level line.
void child_18_circle_off(uint16_t object)
{
    if (!timer_ends(object)) {
        circle(object);
        return;
    }
    set_field_word(object, object::x_speed, fly_off_speed);
    set_field_word(object, object::y_speed, 0);
    set_object_state(object, 5);
}
