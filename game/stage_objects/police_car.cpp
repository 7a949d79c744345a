/*
 * Moves a police car through arriving, standing and driving off, and lets its doors release their
 * spawn lists once it stands. Car and doors are separate objects that meet only in the board byte
 * police_car_stopped: the car writes it on stopping and each waiting door polls it. Start records
 * chosen by variant give the car its speed and driving time, and the doors their player minimum,
 * delay and list. A strike takes the car out of this order into state 0xFF, where the step byte
 * leads it through the struck pose and the drive away.
 */
#include "game/stage_objects/police_car.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/doors.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x16.
constexpr uint16_t car_setup = 0x7F63;
constexpr uint16_t car_starts = 0x7F69;          // PoliceCarStart, 4 bytes by variant
constexpr uint16_t door_setup = 0x7C28;
constexpr uint16_t door_starts = 0x7C2E;         // PoliceCarDoorStart, 4 bytes by variant

// The doors test this only for being nonzero.
constexpr uint8_t stopped_sign = 0xC0;
constexpr uint16_t drive_off_speed = 0x0200;
constexpr uint16_t struck_sound = 0x6300;
constexpr uint16_t door_closed_sound = 0x2200;
constexpr uint8_t idle_door_state = 4;
constexpr uint16_t held_object = player_field::held_object;

constexpr uint8_t hittable = object_flag::active | object_flag::hittable;

void drive_to_the_right(uint16_t car)
{
    field_byte(car, object::animation) = 0x81;
    set_field_word(car, object::x_speed, drive_off_speed);
}

// The strike test after the step of states 2-5: outside scene 0 the car
// also hits the enemies in its way, and a hit it takes back counts too.
void strike_test(uint16_t car)
{
    police_car_check_struck(car);
    if (ram_byte(ram::scene_number) == 0) return;
    hit_enemies_with_object(car);
    // If the first check already took a hit, the state is 0xFF and its bit 7 makes this call
    // return, so a player is not credited twice.
    police_car_check_struck(car);
}

}  // namespace

void police_car_start(uint16_t car)
{
    vec_set_up_object_from_record(car, car_setup);
    field_byte(car, object::flags) = object_flag::active;
    const uint8_t* start = data_record_at(signed_element_address(car_starts, field_byte(car, object::variant), 4), 4);
    // The record holds the speed word, then the driving time in frames, then the kind, whose bit 7
    // decides about the credit when struck. The facing is derived from the speed, so it must
    // follow it.
    set_field_word(car, object::x_speed, record_word(start, 4, 0));
    field_byte(car, object::timer) = record_byte(start, 4, 2);
    field_byte(car, object::kind) = record_byte(start, 4, 3);
    face_by_x_speed(car);
    next_state(car);
}

void police_car_stop(uint16_t car)
{
    if (ram_byte(ram::scene_number) == 0) --ram_byte(ram::camera_locks);
    if (!timer_ends(car)) return;
    // Until this moment the car was only active; it becomes hittable when it stops.
    field_byte(car, object::flags) = hittable;
    board_write(board_address::police_car_stopped, stopped_sign);
    set_field_word(car, object::x_speed, 0);
    field_byte(car, object::animation) = 0x89;
    next_state(car);
}

void police_car_wait_parked(uint16_t car)
{
    if (animation_ended(car)) {
        field_byte(car, object::animation) = 0x80;
        field_byte(car, object::timer) = 128;
        next_state(car);
    }
    // Tested after the state change: a strike on the same frame then leaves 0xFF standing, where a
    // later next_state would move the car out of it.
    strike_test(car);
}

void police_car_wait_timer(uint16_t car)
{
    if (timer_ends(car)) next_state(car);
    strike_test(car);
}

void police_car_drive_off(uint16_t car)
{
    if (!animation_ended(car)) {
        strike_test(car);
        return;
    }
    // Writing the whole byte drops the hittable and the hit bit together, and the strike test is
    // skipped on this frame.
    field_byte(car, object::flags) = object_flag::active;
    drive_to_the_right(car);
    next_state(car);
    face_by_x_speed(car);
}

void police_car_leave(uint16_t car)
{
    strike_test(car);
}

void police_car_sub_steps(uint16_t car)
{
    // Step 2, left by police_car_drive_away, has no case: nothing more is done here and the car
    // keeps its speed.
    switch (field_byte(car, object::step)) {
    case 0: police_car_struck_pose(car); break;
    case 1: police_car_drive_away(car); break;
    default: break;
    }
}

void police_car_struck_pose(uint16_t car)
{
    vec_request_sound(struck_sound);
    field_byte(car, object::animation) = 0x85;
    field_byte(car, object::step) = 1;
}

void police_car_drive_away(uint16_t car)
{
    if (!animation_ended(car)) return;
    drive_to_the_right(car);
    field_byte(car, object::step) = 2;
    face_by_x_speed(car);
}

void police_car_check_struck(uint16_t car)
{
    // Read as signed, so bytes 0x80-0xFF turn negative and fail the lower bound just as 0 does.
    int8_t kind = static_cast<int8_t>(field_byte(car, object::hit_received));
    if (!(field_byte(car, object::flags) & object_flag::hit) || kind < 1 || kind > 21 ||
        (field_byte(car, object::state) & 0x80))
        return;
    if (field_byte(car, object::kind) & 0x80) {
        uint16_t attacker = field_word(car, object::attacker);
        uint8_t* player = ram_record(attacker, object::size);
        // Only an attacker of kind 0-3, a player, receives the car.
        if (record_byte(player, object::size, object::kind) <= 3) {
            uint8_t& count = player[object::size - 1 - player_field::held_count];
            count = static_cast<uint8_t>(count + 1);
            // Record fields are reached from the end: offset n is index size - 1 - n. The car's
            // address goes in with its high byte at the field's own offset and its low byte one
            // offset further.
            player[object::size - 1 - held_object] = static_cast<uint8_t>(car >> 8);
            player[object::size - 2 - held_object] = static_cast<uint8_t>(car);
        }
    }
    // Clears the hit and hittable bits, so the same strike is not taken again; step 0 makes
    // police_car_sub_steps begin with the struck pose.
    field_byte(car, object::flags) = object_flag::active;
    field_byte(car, object::state) = 0xFF;
    field_byte(car, object::action) = 0;
    field_byte(car, object::step) = 0;
}

void police_car_door_start(uint16_t door)
{
    vec_set_up_object_from_record(door, door_setup);
    field_byte(door, object::flags) = object_flag::active;
    set_layer_1(door);
    const uint8_t* start = data_record_at(signed_element_address(door_starts, field_byte(door, object::variant), 4), 4);
    // With fewer players than the record asks for, the door goes to the idle state and never waits
    // for the car.
    if (board_read(board_address::enemy_player_count) < record_byte(start, 4, 0)) {
        field_byte(door, object::state) = idle_door_state;
        return;
    }
    set_field_word(door, door::opening_mark, static_cast<uint16_t>(record_byte(start, 4, 1) * 16));
    field_byte(door, object::timer) = record_byte(start, 4, 2);
    // From here on the variant no longer names the start record but the spawn list that
    // police_car_door_open looks up.
    field_byte(door, object::variant) = record_byte(start, 4, 3);
    next_state(door);
}

void police_car_door_wait_car(uint16_t door)
{
    // The delay does not run during this wait; it is counted from the car's stop.
    if (board_read(board_address::police_car_stopped) != 0) next_state(door);
}

void police_car_door_open(uint16_t door)
{
    if (!timer_ends(door)) return;
    field_byte(door, object::animation) = 0x95;
    next_state(door);
    uint16_t list = table_word(police_car_door_lists, signed_element(field_byte(door, object::variant), 2));
    release_door_spawn_list(door, list);
}

void police_car_door_close(uint16_t door)
{
    if (!animation_ended(door)) return;
    // Removes the active bit with all the others, so the door gives up its object once the
    // animation is over.
    field_byte(door, object::flags) = 0;
    vec_request_sound(door_closed_sound);
}
