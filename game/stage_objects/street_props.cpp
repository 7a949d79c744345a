/*
 * Plays the scenes of five kinds of street object as chains of small steps, one step per call. A
 * step that is still waiting for a timer, an animation, the camera or a hit returns early;
 * otherwise it sets speed, pose and timer and moves the state byte on with next_state, or jumps
 * with set_state to form a loop. Objects that act together hold a link in object::parent and write
 * flags or states straight into the other's slot. The steps set speeds but do not add them to the
 * position, and face_by_x_speed must come after the speed it reads.
 */
#include "game/stage_objects/street_props.h"

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"

namespace {

// Records in the bank of each type.
constexpr uint16_t signal_prop_setup = 0x7F58;       // type 0x20
constexpr uint16_t signal_prop_looks = 0x7F52;       // 2 bytes by variant: facing, pose
constexpr uint16_t swapper_setup = 0x7F44;           // type 0x22
constexpr uint16_t walker_setup = 0x7F2A;            // type 0x1D
constexpr uint16_t wanderer_setup = 0x7FD9;          // type 0x08
constexpr uint16_t wanderer_partner = 0x7FD1;
constexpr uint16_t partner_setup = 0x7FBB;           // type 0x26
constexpr uint16_t partner_struck_box = 0x7F8B;
constexpr uint16_t partner_after_box = 0x7F83;

constexpr uint8_t signal_landing_pose = 0x9F;
// The two camera marks are compared with camera_x, but the pace limits and the left edge are
// compared with the object's own x. That x is relative to the screen: list_1_08_start has to add
// camera_x to get a world position.
constexpr uint16_t swapper_camera_x = 568;
constexpr uint16_t swapper_leave_camera_x = 832;
constexpr uint16_t swapper_pace_right = 256;         // it turns left from here
constexpr uint16_t swapper_pace_left = 224;          // and right below here
constexpr uint16_t swapper_left_edge = 48;
constexpr uint16_t walker_on_screen = 288;
constexpr uint16_t wanderer_start_x = 398;
constexpr uint16_t wanderer_home_offset = 48;
// The test excludes both ends, so distances from -3 to 3 count as a meeting.
constexpr int16_t meeting_distance = 4;
constexpr uint16_t struck_sound = 0x6000;
constexpr uint8_t struck_hit_kind = 8;

constexpr uint16_t walk_speed = 0x0100;
constexpr uint16_t run_speed = 0x0400;

void set_state(uint16_t object, uint8_t state)
{
    field_byte(object, object::state) = state;
}

void set_timer(uint16_t object, uint8_t frames)
{
    field_byte(object, object::timer) = frames;
}

void set_speeds(uint16_t object, uint16_t x_speed, uint16_t y_speed)
{
    set_field_word(object, object::x_speed, x_speed);
    set_field_word(object, object::y_speed, y_speed);
}

// Speeds are two's complement words, so 0x0100 turns into 0xFF00.
uint16_t negative(uint16_t speed)
{
    return static_cast<uint16_t>(-speed);
}

bool random_bit_7()
{
    return (ram_byte(ram::random_word) & 0x80) != 0;
}

uint16_t camera_x()
{
    return ram_word(ram::camera_x);
}

// Type 0x22 stops: x speed 0 and the standing pose.
void swapper_stand(uint16_t object)
{
    set_field_word(object, object::x_speed, 0);
    set_pose(object, 0x80);
}

// Type 0x22 once the camera has come far enough: it stands 128 frames,
// then leaves. True when it did.
bool swapper_check_leave(uint16_t object)
{
    if (camera_x() < swapper_leave_camera_x) return false;
    swapper_stand(object);
    // This is the timer that list_1_22_leave waits for, so state and timer must be set together.
    set_timer(object, 128);
    set_state(object, 8);
    return true;
}

// The x distance from `object` to its partner, signed.
int16_t partner_dx(uint16_t object)
{
    uint16_t partner = field_word(object, object::parent);
    // The difference is cut to 16 bits and read as signed: a partner at 10 and an object at 300
    // give -290, so a negative result means the partner is to the left.
    return static_cast<int16_t>(link_word(partner, object::x) - field_word(object, object::x));
}

}  // namespace

void list_1_20_start(uint16_t object)
{
    vec_set_up_object_from_record(object, signal_prop_setup);
    // The record is applied first, so the flags, facing and pose written from here on win over
    // what the set-up left.
    field_byte(object, object::flags) = object_flag::active;
    uint8_t variant = field_byte(object, object::variant);
    // Variant 1 takes its facing from 0x7F54 and its pose from 0x7F55.
    const uint8_t* look = data_record_at(signed_element_address(signal_prop_looks, variant, 2), 2);
    field_byte(object, object::facing) = record_byte(look, 2, 0);
    set_pose(object, record_byte(look, 2, 1));
    if (variant == 0)
        set_state(object, 2);
    else
        next_state(object);
}

void list_1_20_wait_signal(uint16_t object)
{
    // The signal is only read, not cleared, so it can let the prop through again after a hit.
    if (board_read(board_address::scenery_signal) == 0) return;
    set_players_landing_pose(signal_landing_pose);
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    next_state(object);
}

void list_1_20_wait_hit(uint16_t object)
{
    if (!hit_this_frame(object)) return;
    field_byte(object, object::flags) = object_flag::active;
    // With the hittable flag gone, the prop goes back to state 1 and can be struck again only once
    // the signal has been seen nonzero there.
    set_state(object, 1);
}

void list_1_22_start(uint16_t object)
{
    vec_set_up_object_from_record(object, swapper_setup);
    field_byte(object, object::flags) = object_flag::active;
    set_field_word(object, object::z, 16);
    set_layer_1(object);
    // The walk in goes left and lasts the 72 frames that list_1_22_arrive counts.
    set_field_word(object, object::x_speed, negative(walk_speed));
    set_timer(object, 72);
    next_state(object);
    face_by_x_speed(object);
}

void list_1_22_arrive(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::x_speed, 0);
    field_byte(object, street_prop::parent_hidden) = 1;
    uint16_t parent = field_word(object, object::parent);
    // The whole flags byte is replaced: the parent keeps its slot but is no longer active, until
    // list_1_22_release_parent writes the active flag back.
    set_link_byte(parent, object::flags, object_flag::allocated);
    set_link_byte(parent, object::animation_flags, 0x80);
    set_pose(object, 0x82);
    next_state(object);
}

void list_1_22_after_animation(uint16_t object)
{
    if (!animation_ended(object)) return;
    set_pose(object, 0x83);
    next_state(object);
}

void list_1_22_wait_camera(uint16_t object)
{
    if (camera_x() < swapper_camera_x) return;
    set_pose(object, 0x84);
    next_state(object);
}

void list_1_22_release_parent(uint16_t object)
{
    if (!animation_ended(object)) return;
    uint16_t parent = field_word(object, object::parent);
    set_link_byte(parent, object::flags, object_flag::active);
    set_link_byte(parent, object::animation_flags, 0x80);
    set_pose(object, 0x81);
    set_field_word(object, object::x_speed, walk_speed);
    next_state(object);
    face_by_x_speed(object);
}

void list_1_22_walk_right(uint16_t object)
{
    if (field_word(object, object::x) >= swapper_pace_right) {
        swapper_stand(object);
        next_state(object);
    }
    // This check comes last because its state 8 has to replace the state that next_state may just
    // have chosen. Moved above the test, its jump to state 8 could be pushed one state too far.
    swapper_check_leave(object);
}

void list_1_22_pace_start(uint16_t object)
{
    if (!animation_ended(object)) return;
    set_pose(object, 0x81);
    set_timer(object, 32);
    // The direction is picked anew for each spell of 32 frames, and list_1_22_pace overrides it at
    // the limits.
    set_field_word(object, object::x_speed, random_bit_7() ? negative(walk_speed) : walk_speed);
    next_state(object);
    face_by_x_speed(object);
}

void list_1_22_pace(uint16_t object)
{
    if (swapper_check_leave(object)) return;
    if (timer_ends(object)) {
        swapper_stand(object);
        // Back to the standing step, where list_1_22_pace_start waits for the pose to end and
        // draws a new direction.
        set_state(object, 6);
        return;
    }
    // Below 224 it is sent right and from 256 on it is sent left; from 224 to 255 it keeps the
    // speed it has, so it does not flip direction on each frame at a single mark.
    uint16_t x = field_word(object, object::x);
    if (x < swapper_pace_left)
        set_field_word(object, object::x_speed, walk_speed);
    else if (x >= swapper_pace_right)
        set_field_word(object, object::x_speed, negative(walk_speed));
}

void list_1_22_leave(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_pose(object, 0x81);
    set_field_word(object, object::x_speed, negative(walk_speed));
    next_state(object);
    face_by_x_speed(object);
}

void list_1_22_free_at_left(uint16_t object)
{
    // The sum wraps at 16 bits and is compared unsigned. An x a little left of zero, such as
    // 0xFFF0, therefore counts as small only when the added offset carries it past zero.
    uint16_t x = static_cast<uint16_t>(field_word(object, object::x) + wide_object_left);
    if (x < swapper_left_edge) field_byte(object, object::flags) = 0;
}

void list_1_1d_start(uint16_t object)
{
    vec_set_up_object_from_record(object, walker_setup);
    field_byte(object, object::flags) = object_flag::active;
    uint8_t& facing = field_byte(object, object::facing);
    // Clears bit 4 and sets bits 7, 5, 3 and 0, leaving the other bits as they were: 0x52 becomes
    // 0xEB.
    facing = static_cast<uint8_t>((facing & 0xEF) | 0xA9);
    next_state(object);
}

void list_1_1d_wait_on_screen(uint16_t object)
{
    if (field_word(object, object::x) >= walker_on_screen) return;
    set_timer(object, 32);
    next_state(object);
}

// The step up lasts 16 frames, since list_1_1d_stop clears the y speed when this timer ends.
void list_1_1d_step_up(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::y_speed, negative(walk_speed));
    set_timer(object, 16);
    next_state(object);
}

void list_1_1d_stop(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_layer_1(object);
    set_field_word(object, object::y_speed, 0);
    set_pose(object, 0x81);
    next_state(object);
}

void list_1_1d_walk_away(uint16_t object)
{
    if (!animation_ended(object)) return;
    // Both speeds have the same size, so it moves on a diagonal for 64 frames until
    // list_1_1d_run_off drops the y part and doubles the x speed.
    set_speeds(object, walk_speed, negative(walk_speed));
    set_timer(object, 64);
    set_pose(object, 0x80);
    next_state(object);
}

void list_1_1d_run_off(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_speeds(object, 0x0200, 0);
    next_state(object);
}

void list_1_08_start(uint16_t object)
{
    vec_set_up_object_from_record(object, wanderer_setup);
    field_byte(object, object::flags) = object_flag::active;
    set_layer_2(object);
    // The home mark must be taken before x is overwritten below, because it comes from the
    // position the object was placed at. With x 300 and camera 500 it is 752.
    set_field_word(object, street_prop::home,
                   static_cast<uint16_t>(field_word(object, object::x) + camera_x() - wanderer_home_offset));
    // For this type the parent field holds the object it spawned, which partner_dx and
    // list_1_08_meet_partner then follow.
    set_field_word(object, object::parent, vec_spawn_object(object, wanderer_partner).second);
    set_field_word(object, object::x, wanderer_start_x);
    set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) - 6));
    set_field_word(object, object::x_speed, negative(walk_speed));
    set_timer(object, 64);
    next_state(object);
    face_by_x_speed(object);
}

void list_1_08_halt(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_timer(object, 32);
    set_field_word(object, object::x_speed, 0);
    set_pose(object, 0x80);
    next_state(object);
}

void list_1_08_wander(uint16_t object)
{
    if (!timer_ends(object)) return;
    uint8_t random = ram_byte(ram::random_word);
    // One random byte gives both length and direction. The low six bits make a walk of 16 to 79
    // frames: 0xA5 gives 37 + 16 = 53, and its set bit 7 means left.
    set_timer(object, static_cast<uint8_t>((random & 0x3F) + 16));
    uint16_t speed;
    if (field_byte(object, street_prop::turned_back) != 0) {
        uint16_t world_x = static_cast<uint16_t>(field_word(object, object::x) + camera_x());
        // Compared as a signed difference in world x, so scrolling does not shift the home: at 740
        // with home 752 the result is -12 and it walks right. Exactly at home it walks left.
        bool left_of_home = static_cast<int16_t>(world_x - field_word(object, street_prop::home)) < 0;
        speed = left_of_home ? walk_speed : negative(walk_speed);
    } else {
        speed = (random & 0x80) ? negative(walk_speed) : walk_speed;
    }
    set_field_word(object, object::x_speed, speed);
    set_pose(object, 0x81);
    set_state(object, 1);
    face_by_x_speed(object);
}

// The wandering loop does not lead here by itself; the partner's hit step writes the state from
// outside. A distance of 0 counts as left.
void list_1_08_approach_partner(uint16_t object)
{
    if (partner_dx(object) <= 0) {
        set_field_word(object, object::x_speed, negative(run_speed));
        // From the first run to the left on, list_1_08_wander stops choosing at random and heads
        // for home, as it tests this byte only for nonzero.
        ++field_byte(object, street_prop::turned_back);
    } else {
        set_field_word(object, object::x_speed, run_speed);
    }
    set_pose(object, 0x81);
    next_state(object);
    face_by_x_speed(object);
}

void list_1_08_meet_partner(uint16_t object)
{
    int16_t dx = partner_dx(object);
    if (dx <= -meeting_distance || dx >= meeting_distance) return;
    // It moves up for 8 frames here and down for 8 frames at the same speed in list_1_08_hop,
    // which brings it back to the y it met the partner at.
    set_speeds(object, 0, negative(walk_speed));
    set_timer(object, 8);
    set_link_byte(field_word(object, object::parent), object::state, 3);
    set_pose(object, 0x81);
    set_layer_1(object);
    next_state(object);
}

void list_1_08_stop(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::y_speed, 0);
    set_timer(object, 32);
    set_pose(object, 0x80);
    next_state(object);
}

void list_1_08_hop(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_layer_2(object);
    set_speeds(object, 0, walk_speed);
    set_timer(object, 8);
    set_pose(object, 0x81);
    next_state(object);
}

void list_1_08_wait(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::y_speed, 0);
    set_state(object, 1);
    // list_1_08_halt begins by waiting for this timer, so the shortest count lets it go on to its
    // own 32 frame pause without delay.
    set_timer(object, 1);
}

void list_1_26_start(uint16_t object)
{
    vec_set_up_object_from_record(object, partner_setup);
    field_byte(object, object::facing) = 0;
    next_state(object);
}

void list_1_26_wait_hit(uint16_t object)
{
    // A hit is looked for only when the low four bits of the frame counter are 0, one frame in 16;
    // on the other frames hit_this_frame is not even called.
    if ((ram_byte(ram::frame_counter_low) & 0x0F) != 0 || !hit_this_frame(object)) return;
    set_link_byte(field_word(object, object::parent), object::state, 3);
    next_state(object);
}

void list_1_26_struck(uint16_t object)
{
    vec_set_hit_box_from_record(object, partner_struck_box);
    uint8_t& count = field_byte(object, street_prop::struck_count);
    // The count runs down and wraps, and the hit kind is written when the new value is odd, so on
    // every second strike. From 0 it becomes 255, which is odd.
    --count;
    if (count & 0x01) field_byte(object, object::hit_kind) = struck_hit_kind;
    vec_request_sound(struck_sound);
    set_pose(object, 0x87);
    next_state(object);
}

void list_1_26_after_struck(uint16_t object)
{
    if (!animation_ended(object)) return;
    // The box set when it was struck stays in force until that animation ends, then this one takes
    // its place.
    vec_set_hit_box_from_record(object, partner_after_box);
    set_timer(object, 32);
    next_state(object);
}

void list_1_26_pose(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_pose(object, 0x88);
    next_state(object);
}

void list_1_26_rest(uint16_t object)
{
    if (!animation_ended(object)) return;
    // The timer is left running for the state that follows.
    set_timer(object, 64);
    next_state(object);
}
