/*
 * Carries a thrown homing object from launch to burst and runs three simpler companions beside it.
 * The launch fixes the target and the travel angle; the aim state turns them into a heading, a
 * turn per frame and a swerve length; the swerve and the dive then use these up, so the states
 * depend on running in order. The timer does two jobs there: it ends a state, and its lowest bit
 * paces the trail. The companions are steered by a timer, the parent's state or the frame counter.
 */
#include "game/stage_objects/bank_1a_objects.h"

#include <cstdlib>

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "game/objects/player_movement.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"

namespace {

// Records of bank 0x1A.
constexpr uint16_t homing_setup = 0x792E;
constexpr uint16_t trail_spawn = 0x793C;
constexpr uint16_t effect_setup = 0x7948;
constexpr uint16_t follower_setup = 0x7952;
constexpr uint16_t brought_spawn = 0x7966;
constexpr uint16_t bringer_setup = 0x796E;
constexpr uint16_t burst_box = 0x7788;

constexpr uint8_t shown = object_flag::active;
constexpr uint8_t thrown_flags = object_flag::active | object_flag::hittable | object_flag::airborne;
constexpr uint8_t full_zoom = 64;
// A full turn is 256 units, with 0 to the right.
constexpr uint8_t turned_back = 128;         // travel angle of one thrown to the left
constexpr uint16_t throw_sound = 0x1D00;
constexpr uint16_t burst_sound = 0x6C00;
constexpr uint8_t burst_kind = 0x04;
constexpr uint8_t burst_pose = 0x80;
constexpr int16_t lift_reach = 31;           // farther than this from its target in x, it lifts while aiming
constexpr uint16_t aim_lift = 64;
constexpr uint16_t swerve_fall = 128;
constexpr uint16_t dive_fall = 32;
constexpr uint8_t short_swerve_below = 16;
constexpr uint8_t short_swerve_frames = 1;
constexpr uint8_t long_swerve_frames = 10;
constexpr uint8_t swerve_speed = 64;
constexpr uint8_t dive_speed = 128;
constexpr uint8_t dive_frames = 64;
constexpr uint8_t landed_dive_frames = 32;
constexpr uint8_t effect_facing = 0x10;
constexpr uint8_t follower_leaves_at = 10;   // the parent's state that frees the follower
constexpr uint8_t bring_frames = 128;

// Read after timer_ends has counted, so it holds in every second frame; a timer that has just run
// out stands at 0 and counts as even.
bool timer_even(uint16_t object)
{
    return (field_byte(object, object::timer) & 1) == 0;
}

void add_to_speed(uint16_t object, uint16_t field, uint16_t amount)
{
    set_field_word(object, field, static_cast<uint16_t>(field_word(object, field) + amount));
}

void drop_trail(uint16_t object)
{
    vec_spawn_object(object, trail_spawn);
}

void fly_at(uint16_t object, uint8_t angle, uint8_t speed)
{
    // The call takes both values in one word, the angle in the high byte: angle 128 and speed 64
    // make 0x8040.
    vec_set_velocity_from_angle(object, static_cast<uint16_t>(angle << 8 | speed));
}

// The homing object's burst: stopped, the burst pose, the next state.
void burst(uint16_t object)
{
    stop_object(object);
    vec_request_sound(burst_sound);
    field_byte(object, object::kind) = burst_kind;
    set_pose(object, burst_pose);
    // A dive in state 3 goes on to 4 and a struck object in state 6 to 7; child_20_next_state runs
    // both.
    next_state(object);
}

}  // namespace

void child_20_launch(uint16_t object)
{
    vec_set_up_object_from_record(object, homing_setup);
    set_layer_1(object);
    field_byte(object, object::flags) = thrown_flags;
    field_byte(object, object::zoom_x) = full_zoom;
    field_byte(object, object::zoom_y) = full_zoom;
    // Two random bits choose one of four entries: a speed in whole pixels and the length of the
    // aim state. A speed byte of 3 gives 0x0300, or 0xFD00 when thrown to the left.
    const uint8_t* launch = table_element(object_1a_launches, ram_byte(ram::random_word) & 3, 2);
    uint16_t x_speed = static_cast<uint16_t>(record_byte(launch, 2, 0) << 8);
    field_byte(object, object::timer) = record_byte(launch, 2, 1);
    field_byte(object, homing_field::travel_angle) = 0;
    if (field_byte(object, object::facing) & 0x40) {
        x_speed = static_cast<uint16_t>(-x_speed);
        field_byte(object, homing_field::travel_angle) = turned_back;
    }
    set_field_word(object, object::x_speed, x_speed);
    vec_request_sound(throw_sound);
    // Chosen once; the later states keep to this player even if another comes nearer.
    vec_target_nearest_player(object);
    set_object_state(object, 1);
}

void child_20_aim(uint16_t object)
{
    bool ended = timer_ends(object);
    if (timer_even(object)) {
        drop_trail(object);
        uint16_t target = field_word(object, homing_field::target);
        int16_t apart = static_cast<int16_t>(link_word(target, object::x) - field_word(object, object::x));
        // The distance counts alike on both sides: 32 pixels apart adds a quarter pixel a frame to
        // the climb, 31 adds nothing.
        if (std::abs(apart) > lift_reach) add_to_speed(object, object::z_speed, aim_lift);
    }
    if (!ended) return;
    uint8_t heading = static_cast<uint8_t>(vec_direction_to_object(object, field_word(object, homing_field::target)) >> 8);
    field_byte(object, homing_field::heading) = heading;
    // The byte difference wraps round the circle, and reading it as signed picks the shorter way.
    // From travel angle 128, a heading of 160 gives 32 and a turn of 4 a frame; a heading of 96
    // gives 224, that is -32, and a turn of -4.
    uint8_t turn_left = static_cast<uint8_t>(heading - field_byte(object, homing_field::travel_angle));
    field_byte(object, homing_field::turn) = static_cast<uint8_t>(static_cast<int8_t>(turn_left) >> 3);
    // The comparison is unsigned, so differences of 0 to 15 get the short count. With one frame
    // the first swerve call already goes over to the dive.
    field_byte(object, object::timer) = turn_left < short_swerve_below ? short_swerve_frames : long_swerve_frames;
    set_object_state(object, 2);
}

void child_20_swerve(uint16_t object)
{
    if (timer_ends(object)) {
        field_byte(object, object::timer) = dive_frames;
        // The dive takes the heading saved by the aim, whatever angle the swerve has reached, and
        // its first step runs in this same frame.
        fly_at(object, field_byte(object, homing_field::heading), dive_speed);
        set_object_state(object, 3);
        child_20_dive(object);
        return;
    }
    if (timer_even(object)) drop_trail(object);
    add_to_speed(object, object::z_speed, static_cast<uint16_t>(-swerve_fall));
    // Landing ends the swerve early but does not return: this frame still turns and sets the
    // velocity. The dive then keeps that slower velocity for 32 frames instead of getting the
    // aimed one.
    if (vec_land_if_falling(object).flag) {
        field_byte(object, object::timer) = landed_dive_frames;
        set_object_state(object, 3);
    }
    uint8_t& angle = field_byte(object, homing_field::travel_angle);
    angle = static_cast<uint8_t>(angle + field_byte(object, homing_field::turn));
    fly_at(object, angle, swerve_speed);
}

void child_20_dive(uint16_t object)
{
    add_to_speed(object, object::z_speed, static_cast<uint16_t>(-dive_fall));
    // Landing alone does not burst it; the cell beneath must be a wall as well. On open floor it
    // goes on until the timer ends.
    if (vec_land_if_falling(object).flag && vec_floor_cell_at_offset(object, 0).flag) {
        burst(object);
        return;
    }
    if (timer_ends(object)) {
        // Only a dive that runs its full time gets this hit box; the other bursts leave the box as
        // it was.
        vec_set_hit_box_from_record(object, burst_box);
        burst(object);
        return;
    }
    if (timer_even(object)) drop_trail(object);
}

void child_20_next_state(uint16_t object)
{
    // Reducing the flags to active drops hittable and airborne for the rest of the burst.
    field_byte(object, object::flags) = shown;
    next_state(object);
    free_object_when_animation_ended(object);
}

void child_20_hit_burst(uint16_t object)
{
    field_byte(object, object::flags) = shown;
    burst(object);
}

void list_1_6a_start(uint16_t object)
{
    vec_set_up_object_from_record(object, effect_setup);
    field_byte(object, object::flags) = shown;
    field_byte(object, object::facing) = effect_facing;
    set_object_state(object, 1);
}

void list_1_63_start(uint16_t object)
{
    vec_set_up_object_from_record(object, follower_setup);
    field_byte(object, object::flags) = shown;
    field_byte(object, object::facing) = effect_facing;
    set_object_state(object, 1);
}

void list_1_63_follow_parent(uint16_t object)
{
    uint16_t parent = field_word(object, object::parent);
    if (link_byte(parent, object::state) == follower_leaves_at) {
        field_byte(object, object::flags) = 0;
        return;
    }
    // Speeds are written, not coordinates, so the follower reaches its parent through ordinary
    // movement.
    set_field_word(object, object::x_speed, speed_to_reach(link_word(parent, object::x), field_word(object, object::x)));
    set_field_word(object, object::y_speed, speed_to_reach(link_word(parent, object::y), field_word(object, object::y)));
}

void enemy_77_start(uint16_t object)
{
    vec_set_up_object_from_record(object, bringer_setup);
    field_byte(object, object::timer) = bring_frames;
    set_object_state(object, 1);
}

void enemy_77_release(uint16_t object)
{
    if (!timer_ends(object)) return;
    ram_byte(ram::music_change_request) = 1;
    RoutineResult brought = vec_spawn_object(object, brought_spawn);
    // The flag tells whether the spawn succeeded. The state advances either way, so a failed spawn
    // is not tried again.
    if (brought.flag) set_link_word(brought.second, object::target, object);
    set_object_state(object, 2);
}

void enemy_77_face_player(uint16_t object)
{
    // True once in 256 frames, so the facing can lag behind a player who has crossed over. At
    // equal x it turns to 0x40.
    if (ram_byte(ram::frame_counter_low) != 0) return;
    field_byte(object, object::animation) |= 0x80;
    uint16_t target = vec_target_nearest_player(object);
    field_byte(object, object::facing) = field_word(object, object::x) < link_word(target, object::x) ? 0 : 0x40;
}
