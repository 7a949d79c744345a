/*
 * Keeps a thrower hidden until the camera arrives, walks it in, and lets it throw a child object
 * from its action. enemy_02_init loads the wait and throw counter from the variant's record, then
 * run_enemy_02 steps through aim, walk-off, floor test and landing. Landing, a skipped or failed
 * throw and the end of the action all return through back_to_approach to state 2. The child copies
 * its side and layer from its parent, then becomes hittable at its animation mark.
 */
#include "game/enemies/fat_goon_states.h"
#include "game/enemies/hidden_thrower.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/goon_types.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/state_tables.h"
#include "runtime/board/runtime.h"

using namespace hidden_thrower;
using goon_entrance::animation_ended;
using goon_entrance::next_state;
using goon_entrance::next_step;
using goon_entrance::set_layer_bits;

namespace {

// Records of the thrower's bank.
constexpr uint16_t thrower_setup = 0x7C53;
constexpr uint16_t child_setup = 0x7C81;
constexpr uint16_t thrower_behaviour = 0x7BEF;
constexpr uint16_t variant_records = 0x7C59;   // 4 bytes: kept word, wait, throw counter
constexpr uint16_t child_spawn = 0x7C73;

constexpr uint16_t step_in_at = 976;           // camera_x from which it steps in
constexpr uint16_t walk_off_angle_speed = 0xE040;
constexpr uint8_t first_hard_level = 3;
constexpr uint16_t throw_sound = 0x6100;

void back_to_approach(uint16_t enemy)
{
    field_byte(enemy, object::state) = 2;
    field_byte(enemy, object::timer) = 0;
}

}  // namespace

void enemy_02_init(uint16_t enemy)
{
    vec_set_up_object_from_record(enemy, thrower_setup);
    set_field_word(enemy, object::y, static_cast<uint16_t>(field_word(enemy, object::y) + 2));
    set_field_word(enemy, object::ground, 0);
    set_layer_bits(enemy, 0x20);
    field_byte(enemy, hidden_mark) = 0xFF;
    field_byte(enemy, object::flags) = object_flag::allocated;
    // A word write, so it covers the class byte and the byte after it. enemy_02_walk_off later
    // clears the class byte alone.
    set_field_word(enemy, object::class_, 0xFF01);
    set_field_word(enemy, object::behaviour, thrower_behaviour);
    field_byte(enemy, enemy::retarget_counter) = 16;
    auto variant = static_cast<int8_t>(field_byte(enemy, object::variant));
    // The variant is a signed index, so variant 2 reads 8 bytes past the base. It must be read
    // before it is cleared below.
    const uint8_t* record = data_record_at(static_cast<uint16_t>(variant_records + 4 * variant), 4);
    uint16_t kept = record_word(record, 4, 0);
    set_field_word(enemy, kept_word, kept);
    uint8_t& facing = field_byte(enemy, object::facing);
    facing = static_cast<uint8_t>(kept >= 256 ? facing | 0x40 : facing & ~0x40);
    // enemy_02_walk_off counts this down before testing it, so 1 ends on its first run and 0 would
    // wrap and take 256.
    field_byte(enemy, object::timer) = record_byte(record, 4, 2);
    field_byte(enemy, throw_counter) = record_byte(record, 4, 3);
    field_byte(enemy, object::variant) = 0;
    field_byte(enemy, object::state) = 1;
}

void run_enemy_02(uint16_t enemy)
{
    // Steps 0-3 become indexes -4 to -1; a step without a routine does nothing.
    StateRoutine routine = dispatch_entry(action_08_steps, signed_state_index(field_byte(enemy, object::step)) - 4);
    if (routine) routine(enemy);
}

void enemy_02_aim(uint16_t enemy)
{
    if (ram_word(ram::camera_x) < step_in_at) return;
    field_byte(enemy, object::flags) = 0x80;
    field_byte(enemy, hidden_mark) = 0;
    vec_aim_at_object(enemy, vec_target_nearest_player(enemy));
    field_byte(enemy, object::animation) = 0x86;
    next_step(enemy);
}

void enemy_02_walk_off(uint16_t enemy)
{
    if (!goon_entrance::timer_ends(enemy)) return;
    field_byte(enemy, object::class_) = 0;
    // The high byte 0xE0 is the angle and the low byte 0x40 the speed.
    vec_set_velocity_from_angle(enemy, walk_off_angle_speed);
    set_layer_bits(enemy, 0x10);
    field_byte(enemy, object::animation) = 0x82;
    next_step(enemy);
}

// Holds back the fall until the thrower has left the wall cell.
void enemy_02_floor_test(uint16_t enemy)
{
    if (!goon_entrance::cell_under_goon(enemy).wall) next_step(enemy);
}

void enemy_02_land(uint16_t enemy)
{
    if (!vec_apply_gravity(enemy).flag) return;
    field_byte(enemy, object::flags) = 0xC0;
    set_field_word(enemy, object::x_speed, 0);
    set_field_word(enemy, object::y_speed, 0);
    back_to_approach(enemy);
}

void enemy_02_throw(uint16_t enemy)
{
    if (!animation_ended(enemy)) return;
    if (ram_byte(ram::difficulty_level) < first_hard_level) {
        // Below level 3 every fourth attempt is dropped, because the low two bits reach 0. From 5
        // the counter goes to 4 (no throw), then 3, 2 and 1 throw, and 0 is dropped again. An
        // attempt counts even if the spawn then fails.
        uint8_t left = --field_byte(enemy, throw_counter);
        if ((left & 0x03) == 0) {
            back_to_approach(enemy);
            return;
        }
    }
    if (!enemy_02_spawn_child(enemy).flag) {
        back_to_approach(enemy);
        return;
    }
    next_step(enemy);
    vec_request_sound(throw_sound);
}

void enemy_02_end_action(uint16_t enemy)
{
    field_byte(enemy, object::animation) = 0x81;
    back_to_approach(enemy);
}

RoutineResult enemy_02_spawn_child(uint16_t enemy)
{
    // spawn_child_object is not passed the record's address, so the register must be set before
    // the call.
    pointer_register = child_spawn;
    RoutineResult child = spawn_child_object(enemy);
    set_layer_bits(enemy, link_byte(field_word(enemy, object::parent), object::facing));
    return child;
}

void enemy_02_child_start(uint16_t child)
{
    vec_set_up_object_from_record(child, child_setup);
    field_byte(child, object::flags) = 0x80;
    // Mask 0x70 takes the side (bit 6) and layer (bits 4-5) from the parent; bit 7 and bits 0-3
    // stay the child's own.
    uint8_t side = link_byte(field_word(child, object::parent), object::facing) & 0x70;
    uint8_t& facing = field_byte(child, object::facing);
    facing = static_cast<uint8_t>((facing & 0x8F) | side);
    next_state(child);
}

void enemy_02_child_resume(uint16_t child)
{
    if ((field_byte(child, object::animation_flags) & 0x02) == 0) return;
    field_byte(child, object::flags) = 0xC0;
    next_state(child);
}
