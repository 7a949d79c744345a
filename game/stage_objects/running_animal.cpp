/*
 * Moves two kinds of object through their steps: one that runs, pauses and can be carried and
 * thrown, and one that stands until it is thrown and later breaks. Each routine works on the
 * object whose address it gets, keeps its data in that object's bytes, and picks the next step
 * with set_object_state. The animal's runs and stops share one timer; a pickup or a throw
 * interrupts that cycle, and the flight counts its own steps in flight_step. The start routines
 * have to run first, because later steps read the kinds, poses and speeds they store.
 */
#include "game/stage_objects/running_animal.h"

#include "game/core/common_routine_vector.h"
#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x16.
constexpr uint16_t animal_setup = 0x7F0B;
constexpr uint16_t animal_starts = 0x7EF9;   // 4 bytes: kind, carried pose, facing, throw-sound switch
constexpr uint16_t animal_thrown_box = 0x7B20;
constexpr uint16_t prop_setup = 0x7B00;
constexpr uint16_t prop_thrown_box = 0x7AE0;

constexpr uint16_t throw_sound = 0x5F00;
constexpr uint8_t run_frames = 64;
// Speeds are signed 8.8 fixed point, so 0x0100 is one unit of x a frame and a run of 64 frames
// covers 64 units.
constexpr uint16_t run_speed = 0x0100;
constexpr uint16_t run_off_speed = 0x0200;
constexpr uint16_t middle_x = 224;
constexpr uint16_t flight_y_speed = 0xFD00;   // -0x300
constexpr uint16_t flight_z_speed = 0x0080;
constexpr uint16_t flight_drop_speed = 0xFF80;   // -0x80
constexpr uint16_t flight_gravity = 16;
constexpr uint8_t full_zoom = 64;
// Changes both zoom bytes with one word operation: 0x4040 - 0x0101 = 0x3F3F. This holds as long as
// neither byte borrows from or carries into the other.
constexpr uint16_t zoom_step = 0x0101;
constexpr uint16_t full_zoom_pair = 0x4040;
// A shrink is taken while its result stays above this value. 0x2121 still goes to 0x2020, but
// 0x2020 would give 0x1F1F and is kept, so the zoom rests at 32 of 64.
constexpr uint16_t half_zoom_limit = 0x201F;
constexpr uint16_t bounce_speed = 0x0800;
constexpr uint16_t break_hop_speed = 0x0080;

constexpr uint8_t flags_thrown = object_flag::active | object_flag::airborne;
constexpr uint8_t flags_flying_back = flags_thrown | object_flag::zoomed;

// The speed, negated on the side of the screen that `negative_when_right` names.
uint16_t speed_by_side(uint16_t object, uint16_t speed, bool negative_when_right)
{
    // True turns the speed towards the middle, false away from it. At x = 300 a speed of 0x0100
    // becomes 0xFF00 for true and stays 0x0100 for false; at x = 100 it is the other way round.
    bool right = field_word(object, object::x) >= middle_x;
    return right == negative_when_right ? static_cast<uint16_t>(-speed) : speed;
}

uint8_t height_under(uint16_t object)
{
    // The low four bits of the cell's high byte count the height in steps of 8: 0x23 gives 3 * 8 =
    // 24. The largest result, 15 * 8 = 120, fits in the byte.
    return static_cast<uint8_t>(((vec_floor_cell_at_offset(object, 0).value >> 8) & 0x0F) * 8);
}

// Bit 7 is set again after the addition, so a pose of 0xFF goes to 0x80 and not to 0.
void next_pose(uint16_t object)
{
    uint8_t& pose = field_byte(object, object::animation);
    pose = static_cast<uint8_t>((pose + 1) | 0x80);
}

}  // namespace

void running_animal_start(uint16_t object)
{
    using namespace running_animal;
    vec_set_up_object_from_record(object, animal_setup);
    const uint8_t* start =
        data_record_at(signed_element_address(animal_starts, field_byte(object, object::variant), 4), 4);
    field_byte(object, object::kind) = record_byte(start, 4, 0);
    // The kind is kept twice because a pickup and the flight overwrite object::kind with 4; the
    // wait, the start of the flight and its end restore it from this copy.
    field_byte(object, running_kind) = record_byte(start, 4, 0);
    field_byte(object, carried_pose) = record_byte(start, 4, 1);
    field_byte(object, object::facing) = record_byte(start, 4, 2);
    field_byte(object, silent_throw) = record_byte(start, 4, 3);
    const uint8_t* timings =
        table_element(running_animal_timings, signed_element(field_byte(object, object::variant), 2), 2);
    field_byte(object, full_speed_throw) = record_byte(timings, 2, 0);
    field_byte(object, stop_frames) = record_byte(timings, 2, 1);
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, stops_left) = 2;
    field_byte(object, carried) = 0;
    field_byte(object, object::timer) = run_frames;
    // The first run heads for the middle of the screen. The signed speed is also saved, since each
    // stop clears x_speed and the next run must keep the same direction.
    uint16_t speed = speed_by_side(object, run_speed, true);
    set_field_word(object, object::x_speed, speed);
    set_field_word(object, running_speed, speed);
    set_object_state(object, 1);
}

// Lets the run go on until its timer ends, then halts the animal. The same timer is reloaded with
// the variant's stop length, which running_animal_wait counts down.
void running_animal_stop(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::timer) = field_byte(object, running_animal::stop_frames);
    // The animal is hittable only during a stop: the next run and a pickup both write the flags
    // back to active alone.
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    field_byte(object, object::hit_kind) = 0xFF;
    set_field_word(object, object::x_speed, 0);
    set_pose(object, 0x81);
    set_object_state(object, 2);
}

void running_animal_wait(uint16_t object)
{
    using namespace running_animal;
    // Tested before the timer, so the stop does not count down while the animal is carried and it
    // cannot run off in the carrier's hands.
    if (field_byte(object, carried) != 0) return;
    if (!timer_ends(object)) return;
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::timer) = run_frames;
    field_byte(object, object::hit_kind) = 0;
    field_byte(object, object::kind) = field_byte(object, running_kind);
    set_pose(object, 0x80);
    set_field_word(object, object::x_speed, field_word(object, running_speed));
    // stops_left starts at 2, so the first stop leads back to state 1 for another run, and the
    // second uses up the count and leads to state 7.
    set_object_state(object, count_down(field_byte(object, stops_left)) ? 7 : 1);
}

void running_animal_picked_up(uint16_t object)
{
    field_byte(object, running_animal::carried) = 1;
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::kind) = 4;
    set_pose(object, field_byte(object, running_animal::carried_pose));
    // This is the state a stop also uses; the carried byte set above is what holds
    // running_animal_wait there until the throw.
    set_object_state(object, 2);
}

void running_animal_thrown(uint16_t object)
{
    using namespace running_animal;
    if (field_byte(object, silent_throw) == 0) vec_request_sound(throw_sound);
    if (field_byte(object, full_speed_throw) == 0) {
        // The speed is made signed before the shift so that a throw to the left keeps its
        // direction: 0xFE00 (-0x200) becomes 0xFF00 (-0x100), where an unsigned shift would give
        // 0x7F00.
        int16_t speed = static_cast<int16_t>(field_word(object, object::x_speed));
        set_field_word(object, object::x_speed, static_cast<uint16_t>(speed >> 1));
    }
    field_byte(object, object::flags) = flags_thrown;
    field_byte(object, carried) = 0;
    // The pose after the carried one is the flying pose; running_animal_flee_start uses the same
    // one.
    set_pose(object, static_cast<uint8_t>(field_byte(object, carried_pose) + 1));
    vec_set_hit_box_from_record(object, animal_thrown_box);
    set_object_state(object, 5);
    hit_enemies_with_object(object);
}

// Puts the running look back before the flight. It does not write flight_step, so
// running_animal_flee begins with its first step only if that byte is still 0.
void running_animal_begin_flight(uint16_t object)
{
    field_byte(object, object::kind) = field_byte(object, running_animal::running_kind);
    set_pose(object, 0x80);
    field_byte(object, object::animation_flags) = 0x80;
    set_object_state(object, 0xFE);
    set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) + 2));
}

void running_animal_flee(uint16_t object)
{
    switch (field_byte(object, running_animal::flight_step)) {
    case 0:
        running_animal_flee_start(object);
        break;
    case 1:
        running_animal_flee_back(object);
        break;
    case 2:
        running_animal_flee_return(object);
        break;
    // Step 3, set at the end of the return, lands here: the animal needs no more steering and
    // keeps the x speed it was given.
    default:
        break;
    }
}

void running_animal_flee_start(uint16_t object)
{
    field_byte(object, object::kind) = 4;
    set_pose(object, static_cast<uint8_t>(field_byte(object, running_animal::carried_pose) + 1));
    field_byte(object, object::flags) = flags_thrown;
    set_field_word(object, object::y_speed, flight_y_speed);
    set_field_word(object, object::z_speed, flight_z_speed);
    field_byte(object, object::zoom_x) = full_zoom;
    field_byte(object, object::zoom_y) = full_zoom;
    field_byte(object, running_animal::flight_step) = 1;
    // The first step back is taken in the same call, so the zoom already goes from 0x4040 to
    // 0x3F3F in the first frame.
    running_animal_flee_back(object);
}

void running_animal_flee_back(uint16_t object)
{
    field_byte(object, object::flags) = flags_flying_back;
    uint16_t zoom = zoom_word(object);
    if (static_cast<uint16_t>(zoom - zoom_step) > half_zoom_limit) set_zoom_word(object, static_cast<uint16_t>(zoom - zoom_step));
    // The animal keeps moving in y, at full or reduced size, until the floor test ahead reports a
    // cell; only then is the ground height taken and the drop begun.
    if (!vec_floor_cell_ahead_y(object).flag) return;
    field_byte(object, object::ground_low) = height_under(object);
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, object::z_speed, flight_drop_speed);
    field_byte(object, running_animal::flight_step) = 2;
}

void running_animal_flee_return(uint16_t object)
{
    field_byte(object, object::flags) = flags_flying_back;
    uint16_t zoom = zoom_word(object);
    if (static_cast<uint16_t>(zoom + zoom_step) <= full_zoom_pair) set_zoom_word(object, static_cast<uint16_t>(zoom + zoom_step));
    // Gravity is applied by hand on each call: the drop starts at 0xFF80 and becomes 0xFF70, then
    // 0xFF60.
    set_field_word(object, object::z_speed, static_cast<uint16_t>(field_word(object, object::z_speed) - flight_gravity));
    // Landing and full zoom must both hold in the same call. An animal that lands while still
    // small goes on growing here before it runs off.
    if (!vec_land_if_falling(object).flag || zoom_word(object) < full_zoom_pair) return;
    field_byte(object, object::kind) = field_byte(object, running_animal::running_kind);
    set_pose(object, 0x80);
    // False sends it away from the middle, towards the nearer side: x = 100 gives -0x200, x = 300
    // gives +0x200. The facing is taken from this speed, so it is set afterwards.
    set_field_word(object, object::x_speed, speed_by_side(object, run_off_speed, false));
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, running_animal::flight_step) = 3;
    face_by_x_speed(object);
}

void list_1_75_start(uint16_t object)
{
    vec_set_up_object_from_record(object, prop_setup);
    set_pose(object, static_cast<uint8_t>(field_byte(object, object::variant) | 0x80));
    // A nonzero anchor count keeps list_1_75_follow_floor from testing the floor under the prop.
    ++field_byte(object, obstacle::anchors);
    set_object_state(object, 1);
}

void list_1_75_throw(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, obstacle::carried) = 0;
    next_pose(object);
    // The thrown box is loaded before the enemies are tested at the end of this same call.
    vec_set_hit_box_from_record(object, prop_thrown_box);
    set_object_state(object, 5);
    face_by_x_speed(object);
    hit_enemies_with_object(object);
}

void list_1_75_bounce(uint16_t object)
{
    field_byte(object, object::flags) = flags_thrown;
    set_field_word(object, object::z_speed, bounce_speed);
    // Takes the floor height at the place of the bounce, so the fall that follows ends on this
    // floor and not on an earlier one.
    field_byte(object, object::ground_low) = height_under(object);
    next_pose(object);
    set_object_state(object, 7);
}

void list_1_75_fall(uint16_t object)
{
    if (!vec_apply_gravity(object).flag) return;
    set_object_state(object, 0xFF);
    // list_1_75_break tells its first call from the later ones by this byte, so it must be 0 when
    // the break begins.
    field_byte(object, obstacle::sub_step) = 0;
}

// The first call stops the prop in x, gives it a small hop and starts the animation; later calls
// only wait for the animation to end and then free the object.
void list_1_75_break(uint16_t object)
{
    if (field_byte(object, obstacle::sub_step) != 0) {
        free_object_when_animation_ended(object);
        return;
    }
    field_byte(object, object::flags) = object_flag::active;
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::z_speed, break_hop_speed);
    set_pose(object, 0x80);
    field_byte(object, obstacle::sub_step) = 1;
}

void list_1_75_follow_floor(uint16_t object)
{
    if (field_byte(object, obstacle::anchors) != 0) return;
    // A carried prop takes its layer from the carrier and skips the floor test, so a wall cannot
    // stop it before it is thrown.
    if (field_byte(object, obstacle::carried) != 0) {
        take_carrier_layer(object);
        return;
    }
    if (!obstacle_floor_blocks(object)) return;
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    set_object_state(object, 0xFE);
}
