/*
 * Runs four kinds of bystander as small state machines: each routine handles one state, waits for
 * its condition, then stores the state that comes next. A start routine loads a ROM set-up record
 * and then overrides the fields that differ. What must last between states is kept in the object's
 * own bytes, above all the timer, which one routine loads and a later one waits on. The gorilla's
 * states form a loop back to state 1, and its update has to run each frame because it counts the
 * idle timer itself.
 */
#include "game/stage_objects/bystanders.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x17.
constexpr uint16_t street_bystander_setup = 0x7BD9;
constexpr uint16_t newsreader_setup = 0x7C99;
constexpr uint16_t caged_gorilla_setup = 0x7F35;
constexpr uint16_t startled_runner_setup = 0x7F23;
constexpr uint16_t gorilla_strike_box = 0x7EDF;
constexpr uint16_t gorilla_rest_box = 0x7ED7;
constexpr uint32_t bystander_record_size = 4;

constexpr uint8_t shown = object_flag::active;
constexpr uint8_t hittable = object_flag::active | object_flag::hittable;

constexpr uint8_t first_hits = 6;
constexpr uint8_t hurt_frames = 32;
constexpr uint8_t stand_frames = 64;
// The update only tests this for nonzero and clears it in one go; it is not counted down.
constexpr uint8_t first_roar_pending = 16;
constexpr uint16_t roar_sound = 0x6800;
constexpr uint16_t roar_reach_x = 304;
constexpr uint16_t roar_reach_y = 288;
constexpr uint8_t roar_delay = 128;
constexpr uint8_t after_roar_frames = 96;
constexpr uint16_t runner_camera_mark = 1056;
constexpr uint16_t call_sound = 0x7400;
constexpr uint16_t leap_sound = 0x7300;
constexpr uint8_t call_frames = 32;
constexpr uint8_t leap_frames = 64;
constexpr uint8_t climb_frames = 32;

// Animation k of the street bystander's list.
uint8_t listed_animation(uint16_t object, uint16_t k)
{
    // The list address is read back from the object, so the start routine must store it before its
    // first call here. Entry 0 is the standing pose, 1 the reaction and 2 the run.
    return rom_byte_at(static_cast<uint16_t>(field_word(object, bystander_field::animation_list) + k));
}

}  // namespace

void list_1_29_start(uint16_t object)
{
    // The set-up comes first so that it cannot undo the flags, kind and pose stored below.
    vec_set_up_object_from_record(object, street_bystander_setup);
    field_byte(object, object::flags) = shown;
    const uint8_t* record = table_element(
        bystanders, signed_element(field_byte(object, object::variant), bystander_record_size), bystander_record_size);
    field_byte(object, object::kind) = record_byte(record, bystander_record_size, 0);
    // Byte 1 packs two values: bit 7 selects facing 0x40 and the low seven bits give the mark in
    // units of 16. For example, 0x85 sets the facing and a mark of 5 x 16 = 80.
    uint8_t look = record_byte(record, bystander_record_size, 1);
    if (look & 0x80) field_byte(object, object::facing) = 0x40;
    set_field_word(object, bystander_field::mark, static_cast<uint16_t>((look & 0x7F) * 16));
    uint16_t list = record_word(record, bystander_record_size, 2);
    set_field_word(object, bystander_field::animation_list, list);
    set_pose(object, listed_animation(object, 0));
    field_byte(object, object::timer) = stand_frames;
    set_object_state(object, 1);
    pointer_register = list;
}

void list_1_29_react(uint16_t object)
{
    if (board_read(board_address::police_car_stopped) == 0) return;
    set_pose(object, listed_animation(object, 1));
    set_object_state(object, 2);
}

void list_1_29_run_off(uint16_t object)
{
    if (!animation_ended(object)) return;
    set_field_word(object, object::x_speed, static_cast<uint16_t>(-0x200));
    set_pose(object, listed_animation(object, 2));
    set_object_state(object, 3);
    // The facing is taken from the x speed, so this has to follow the speed being set above.
    face_by_x_speed(object);
}

void newsreader_start(uint16_t object)
{
    vec_set_up_object_from_record(object, newsreader_setup);
    set_layer_2(object);
    field_byte(object, bystander_field::hits_left) = first_hits;
    set_object_state(object, 1);
}

void newsreader_take_hit(uint16_t object)
{
    if (!hit_this_frame(object)) return;
    // The count starts at 6, so the first five hits leave 5 down to 1, each picking its own damage
    // animation from the table. The sixth leaves 0 and takes the branch to state 4 without
    // touching the table.
    uint8_t left = --field_byte(object, bystander_field::hits_left);
    if (left == 0) {
        set_pose(object, 0x83);
        set_object_state(object, 4);
        return;
    }
    set_pose(object, table_byte(vantner_damage_animations, left));
    // Writing the whole byte drops the hittable bit, and every other flag with it, while the hurt
    // pose is held for 32 frames.
    field_byte(object, object::flags) = shown;
    field_byte(object, object::timer) = hurt_frames;
    set_object_state(object, 2);
}

void newsreader_recover(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_pose(object, 0x80);
    field_byte(object, object::timer) = stand_frames;
    set_object_state(object, 3);
}

void caged_gorilla_start(uint16_t object)
{
    vec_set_up_object_from_record(object, caged_gorilla_setup);
    field_byte(object, object::facing) = 0x10;
    field_byte(object, bystander_field::roar_pending) = first_roar_pending;
    set_object_state(object, 1);
}

void caged_gorilla_update(uint16_t object)
{
    uint8_t& pending = field_byte(object, bystander_field::roar_pending);
    // Both compares are unsigned, so a position that has wrapped below zero reads as a large
    // number and does not count as in reach. The roar sounds once, as clearing the byte closes
    // this branch for good.
    if (pending != 0 && field_word(object, object::x) < roar_reach_x && field_word(object, object::y) < roar_reach_y) {
        pending = 0;
        vec_request_sound(roar_sound);
    }
    if (hit_this_frame(object)) {
        set_pose(object, 0x85);
        // A hit also cancels a first roar that has not sounded yet; the idle animation below would
        // otherwise stay held back once the gorilla returns to state 1.
        pending = 0;
        set_object_state(object, 2);
        return;
    }
    if (pending != 0) return;
    // The timer is left to wrap and only its low seven bits are tested, so the pose changes each
    // time it reaches 0x80 or 0, which is every 128 frames. The counter's lowest bit alternates
    // between the two idle animations.
    uint8_t timer = --field_byte(object, object::timer);
    if ((timer & 0x7F) != 0) return;
    uint8_t counter = ++field_byte(object, bystander_field::idle_counter);
    set_pose(object, table_byte(caged_gorilla_idle_animations, counter & 1));
}

void caged_gorilla_strike_box(uint16_t object)
{
    // The larger state number set here leads to the rest box, so the strike box stays in place
    // only until that routine replaces it.
    vec_set_hit_box_from_record(object, gorilla_strike_box);
    set_object_state(object, 3);
}

void caged_gorilla_rest_box(uint16_t object)
{
    vec_set_hit_box_from_record(object, gorilla_rest_box);
    field_byte(object, object::timer) = roar_delay;
    set_object_state(object, 4);
}

void caged_gorilla_roar(uint16_t object)
{
    if (!timer_ends(object)) return;
    vec_request_sound(roar_sound);
    set_pose(object, 0x81);
    field_byte(object, object::timer) = after_roar_frames;
    set_object_state(object, 5);
}

void caged_gorilla_back_to_idle(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_object_state(object, 1);
    // With the timer at 1, the next update without a hit counts it to 0 and changes the pose at
    // once. The counter then goes from 1 to 2, so the first of the two idle animations is shown.
    field_byte(object, object::timer) = 1;
    field_byte(object, bystander_field::idle_counter) = 1;
}

void list_1_3f_start(uint16_t object)
{
    vec_set_up_object_from_record(object, startled_runner_setup);
    field_byte(object, object::facing) = 0xAD;
    set_object_state(object, 1);
}

void list_1_3f_wait_camera(uint16_t object)
{
    // The mark is a threshold, not an exact position, so a camera that skips past 1056 still
    // starts the runner.
    if (ram_word(ram::camera_x) < runner_camera_mark) return;
    field_byte(object, object::timer) = call_frames;
    set_object_state(object, 2);
}

void list_1_3f_call(uint16_t object)
{
    if (!timer_ends(object)) return;
    vec_request_sound(call_sound);
    set_pose(object, 0x81);
    field_byte(object, object::timer) = leap_frames;
    set_object_state(object, 3);
}

void list_1_3f_leap(uint16_t object)
{
    if (!timer_ends(object)) return;
    vec_request_sound(leap_sound);
    set_field_word(object, object::y_speed, static_cast<uint16_t>(-0x100));
    // This timer limits the climb: the y speed set above lasts until the next state finds the 32
    // frames over and clears it.
    field_byte(object, object::timer) = climb_frames;
    set_pose(object, 0x80);
    field_byte(object, object::facing) = 0x9D;
    set_object_state(object, 4);
}

void list_1_3f_run(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::x_speed, 0x200);
    // The climb's y speed must be cleared here, or the runner would keep moving up the floor while
    // running off.
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, object::z, 0);
    set_pose(object, 0x8D);
    field_byte(object, object::shadow) = 1;
    // The whole flags byte is replaced, so the runner becomes hittable and airborne only from this
    // point on.
    field_byte(object, object::flags) = hittable | object_flag::airborne;
    set_object_state(object, 5);
}
