/*
 * Moves two enemies a step at a time, each routine writing the state byte that leads on to the
 * next. The carrier spawns a rider, holds it above itself for 64 frames, hands it over by writing
 * the rider's own state, then waits for its animation and runs off. The rider's address, stored at
 * the spawn, is the link the later steps work through. The roller falls, bounces once, falls again
 * and then gains speed to the left.
 */
#include "game/enemies/fat_goon_states.h"
#include "game/enemies/carrier_and_roller.h"

#include "game/core/common_routine_vector.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"

namespace {

// Records of the two types' banks.
constexpr uint16_t carrier_setup = 0x7F92;
constexpr uint16_t rider_spawn = 0x7F98;
constexpr uint16_t roller_setup = 0x7A50;

constexpr uint8_t carry_frames = 64;
constexpr uint16_t rider_above = 64;
constexpr uint16_t run_off_speed = 0x200;
constexpr uint16_t roll_speed = static_cast<uint16_t>(-0x200);
constexpr uint16_t roll_gain = 0x10;
constexpr uint16_t roller_fall = 0x40;
constexpr uint16_t bounce_speed = 0x600;
constexpr uint16_t bump_sound = 0x2000;

void add_to_word(uint16_t object, uint16_t offset, int delta)
{
    // The sum is cut back to 16 bits, so a negative delta works on a two's complement word: 0xFE00
    // (-0x200) with -0x10 gives 0xFDF0 (-0x210).
    set_field_word(object, offset, static_cast<uint16_t>(field_word(object, offset) + delta));
}

// Runs off to the right.
void run_off(uint16_t carrier)
{
    field_byte(carrier, object::animation) = 0x82;
    set_field_word(carrier, object::x_speed, run_off_speed);
    // Leaving action 0 keeps run_enemy_21 from starting the run again on the next frame.
    ++field_byte(carrier, object::action);
    face_by_x_speed(carrier);
}

// The roller's fall: z speed less 0x40, then the landing test.
bool roller_lands(uint16_t roller)
{
    // The speed is lowered first, so the landing test works with this frame's speed.
    add_to_word(roller, object::z_speed, -roller_fall);
    return vec_land_if_falling(roller).flag != 0;
}

}  // namespace

void enemy_21_init(uint16_t carrier)
{
    vec_set_up_object_from_record(carrier, carrier_setup);
    --field_byte(carrier, object::class_);
    set_field_word(carrier, object::x_speed, static_cast<uint16_t>(-0x200));
    field_byte(carrier, object::state) = 1;
}

void enemy_21_spawn_rider(uint16_t carrier)
{
    RoutineResult rider = vec_spawn_object(carrier, rider_spawn);
    // With no rider spawned, the held state with action 0 makes run_enemy_21 start the run-off.
    if (!rider.flag) {
        field_byte(carrier, object::state) = 0xFE;
        field_byte(carrier, object::action) = 0;
        return;
    }
    set_field_word(carrier, carrier::rider, rider.second);
    field_byte(carrier, object::timer) = carry_frames;
    field_byte(carrier, object::flags) = 0xC0;
    set_field_word(carrier, object::x_speed, static_cast<uint16_t>(-0x100));
    field_byte(carrier, object::animation) = 0x81;
    field_byte(carrier, object::state) = 2;
    face_by_x_speed(carrier);
}

void enemy_21_ride(uint16_t carrier)
{
    uint16_t rider = field_word(carrier, carrier::rider);
    // Tested before the writes below, so a rider with bit 7 set in its state is no longer dragged
    // along.
    if (link_byte(rider, object::state) & 0x80) {
        field_byte(carrier, object::state) = 5;
        return;
    }
    set_link_byte(rider, object::animation_flags, static_cast<uint8_t>(link_byte(rider, object::animation_flags) | 0x80));
    // The rider's position is rewritten from the carrier's on each carried frame, so its own
    // movement cannot pull the two apart.
    set_link_word(rider, object::x, field_word(carrier, object::x));
    set_link_word(rider, object::y, static_cast<uint16_t>(field_word(carrier, object::y) - 4));
    set_link_word(rider, object::z, static_cast<uint16_t>(field_word(carrier, object::z) + rider_above));
    // The countdown follows the placing, so the rider is still carried on the 64th frame, when the
    // timer reaches 0 and the carrier stops.
    if (--field_byte(carrier, object::timer) != 0) return;
    field_byte(carrier, object::timer) = 16;
    set_field_word(carrier, object::x_speed, 0);
    set_field_word(carrier, object::y_speed, 0);
    field_byte(carrier, object::state) = 3;
}

void enemy_21_pose_84(uint16_t carrier)
{
    field_byte(carrier, object::animation) = 0x84;
    // From here on the rider runs by its own state; the carrier no longer writes its position.
    set_link_byte(field_word(carrier, carrier::rider), object::state, 2);
    field_byte(carrier, object::state) = 4;
}

void enemy_21_leave(uint16_t carrier)
{
    if ((field_byte(carrier, object::animation_flags) & 0x01) == 0) return;
    field_byte(carrier, object::flags) = 0x80;
    field_byte(carrier, object::state) = 0xFE;
    // run_enemy_21 starts the run from action 0 alone, so the action is cleared along with the
    // state change.
    field_byte(carrier, object::action) = 0;
}

void run_enemy_21(uint16_t carrier)
{
    if (field_byte(carrier, object::action) == 0) run_off(carrier);
}

// State 6: the carrier's own states never lead here; they end in the held
// state 0xFE, whose run-off runs once.
void enemy_21_run(uint16_t carrier)
{
    run_off(carrier);
}

void enemy_65_init(uint16_t roller)
{
    vec_set_up_object_from_record(roller, roller_setup);
    field_byte(roller, object::flags) = 0xC8;
    set_field_word(roller, object::ground, 0);
    set_field_word(roller, object::x_speed, roll_speed);
    // Variant 0 starts in the state the second landing leads to, with no fall or bounce before it.
    field_byte(roller, object::state) = field_byte(roller, object::variant) == 0 ? 3 : 1;
}

void enemy_65_bounce(uint16_t roller)
{
    if (!roller_lands(roller)) return;
    field_byte(roller, object::flags) = 0xC8;
    // roller_lands takes 0x40 a frame from this, so the rise is used up after 0x600 / 0x40 = 24
    // frames.
    set_field_word(roller, object::z_speed, bounce_speed);
    vec_request_sound(bump_sound);
    field_byte(roller, object::state) = 2;
}

void enemy_65_skid(uint16_t roller)
{
    if (!roller_lands(roller)) return;
    vec_request_sound(bump_sound);
    field_byte(roller, object::state) = 3;
    add_to_word(roller, object::x_speed, -roll_gain);
}

void enemy_65_speed_up(uint16_t roller)
{
    // Each call adds to the leftward speed, as in -0x210, -0x220, -0x230; no limit is applied
    // here.
    add_to_word(roller, object::x_speed, -roll_gain);
}
