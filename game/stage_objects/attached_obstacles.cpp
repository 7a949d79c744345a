/*
 * Drives two kinds of obstacle: one tied to a holder object, which waits on the holder's state,
 * flies off, bounces and comes to rest, and one that marks the floor map until it is broken open
 * and may become food. Routines move an object on by writing its state or step byte, so progress
 * between calls is kept in the record. States 0xFE and 0xFF start sequences that are indexed by a
 * separate sub-step.
 */
#include "game/stage_objects/attached_obstacles.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/objects/player_status.h"
#include "game/objects/state_tables.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x16.
constexpr uint16_t attached_setup = 0x7C91;
constexpr uint16_t attached_thrown_box = 0x7AA8;
constexpr uint16_t cemetery_setup = 0x7BA8;
constexpr uint16_t cemetery_debris = 0x7B52;   // SpawnRecord

constexpr uint16_t thud_sound = 0x6500;
constexpr uint16_t crash_sound = 0x6C00;
constexpr uint8_t start_timer = 8;
constexpr uint8_t many_players_damage = 16;
constexpr uint8_t cemetery_stamp_height = 2;
constexpr uint16_t cemetery_screen_edge = 352;
constexpr uint8_t food_type = 0x27;
constexpr uint8_t food_kind = 9;
constexpr uint8_t empty_timer = 16;
constexpr uint8_t food_row_size = 8;

// Both bytes change together: a sub-step left over from an earlier sequence would start the new
// one in the middle.
void set_held_start(uint16_t object, uint8_t state)
{
    field_byte(object, object::state) = state;
    field_byte(object, obstacle::sub_step) = 0;
}

void set_flag_airborne(uint16_t object)
{
    field_byte(object, object::flags) |= object_flag::airborne;
}

bool lands(uint16_t object)
{
    return vec_apply_gravity(object).flag != 0;
}

uint16_t holder_of(uint16_t object)
{
    return field_word(object, object::parent);
}

// The byte sum of the low bytes of the four players' scores.
uint8_t score_low_byte_sum()
{
    uint8_t sum = 0;
    for (uint16_t player = 0; player < object_slots::player_count; ++player)
        sum = static_cast<uint8_t>(sum + ram_byte(static_cast<uint16_t>(
                  ram::player_status_records + player * ram::player_status_record_size + status_record::score + 1)));
    return sum;
}

}  // namespace

void count_down_to_free(uint16_t object)
{
    if (timer_ends(object)) field_byte(object, object::flags) = 0;
}

void attached_obstacle_start(uint16_t object)
{
    vec_set_up_object_from_record(object, attached_setup);
    // Flags, poses and timer are written after the setup record, so nothing it loads can replace
    // them.
    field_byte(object, object::flags) = object_flag::active;
    take_variant_poses(object);
    if (link_byte(holder_of(object), object::facing) & 0x40) field_byte(object, object::facing) |= 0x40;
    field_byte(object, object::timer) = start_timer;
    next_state(object);
}

void attached_obstacle_wait_holder_down(uint16_t object)
{
    if (link_byte(holder_of(object), object::state) == 4) set_held_start(object, 0xFF);
}

// Any holder state with bit 7 set counts here, where the other wait accepts state 4 alone.
void attached_obstacle_wait_holder_hurt(uint16_t object)
{
    if (link_byte(holder_of(object), object::state) >= 0x80) set_held_start(object, 0xFF);
}

void attached_obstacle_show(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable | object_flag::airborne;
    next_state(object);
}

void attached_obstacle_fly_off(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable | object_flag::airborne;
    set_field_word(object, object::x_speed, static_cast<uint16_t>(-0x300));
    set_field_word(object, object::z_speed, 0x300);
    next_state(object);
}

void attached_obstacle_lie_down(uint16_t object)
{
    vec_set_hit_box_from_record(object, attached_thrown_box);
    // With more than two players the damage becomes 16, written after the hit box record so that
    // the record cannot undo it.
    if (ram_byte(ram::players) > 2) field_byte(object, object::damage) = many_players_damage;
    field_byte(object, object::animation) = static_cast<uint8_t>(field_byte(object, object::variant) | 0x80);
    next_state(object);
    face_by_x_speed(object);
}

void attached_obstacle_bounce(uint16_t object)
{
    // This landing is turned into a bounce by a new z speed and the airborne flag;
    // attached_obstacle_fall ends on its landing without relaunching.
    if (!lands(object)) return;
    set_field_word(object, object::z_speed, 0x500);
    set_flag_airborne(object);
    vec_request_sound(thud_sound);
    next_state(object);
}

void attached_obstacle_fall(uint16_t object)
{
    if (!lands(object)) return;
    vec_request_sound(thud_sound);
    next_state(object);
}

void attached_obstacle_slide(uint16_t object)
{
    // Off ground level the object goes back one state, marked airborne. If its x speed is already
    // 0, the code below still runs and replaces both with state 0xFE and plain active flags.
    if (field_word(object, object::z) != field_word(object, object::ground)) {
        --field_byte(object, object::state);
        set_flag_airborne(object);
    }
    if (field_word(object, object::x_speed) != 0) return;
    set_held_start(object, 0xFE);
    field_byte(object, object::flags) = object_flag::active;
}

void attached_obstacle_sub_steps_fe(uint16_t object)
{
    run_table_entry(attached_obstacle_steps_fe, object, signed_byte(object, obstacle::sub_step));
}

void attached_obstacle_sub_steps_ff(uint16_t object)
{
    run_table_entry(attached_obstacle_steps_ff, object, signed_byte(object, obstacle::sub_step));
}

void attached_obstacle_follow_floor(uint16_t object)
{
    // States from 0x80 up include the sequence started below; without this test a blocked object
    // would have its sub-step reset and the thud requested again on every call.
    if (field_byte(object, object::flags) == 0 || field_byte(object, object::state) >= 0x80) return;
    if (!obstacle_floor_blocks(object)) return;
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    set_held_start(object, 0xFE);
    field_byte(object, object::flags) = object_flag::active;
    vec_request_sound(thud_sound);
}

void cemetery_obstacle_place(uint16_t object)
{
    vec_set_up_object_from_record(object, cemetery_setup);
    set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) - 2));
    field_byte(object, object::facing) = 0x10;
    uint8_t variant = field_byte(object, object::variant);
    // The scores pick one of eight rows: a sum of 0x2B gives row 3, and variant 2 then reads entry
    // 2 + 8 * 3 = 26. A variant above 7 would reach into a later row.
    uint8_t row = score_low_byte_sum() & 7;
    field_byte(object, cemetery_obstacle::food) =
        table_byte(cemetery_obstacle_food, static_cast<uint8_t>(variant + food_row_size * row));
    set_field_word(object, object::x, table_word(cemetery_obstacle_xs, variant));
    next_state(object);
}

void cemetery_obstacle_stamp(uint16_t object)
{
    if (!left_of_screen_edge(object, cemetery_screen_edge)) return;
    // A nonzero result keeps the state, so the stamp is tried again on the next call.
    if (obstacle_stamp_floor_map(object, cemetery_stamp_height) == 0) next_state(object);
}

void cemetery_obstacle_wait_fight_over(uint16_t object)
{
    if (ram_byte(ram::boss_beaten) == 0) return;
    obstacle_clear_floor_map(object);
    next_state(object);
}

void cemetery_obstacle_break_open(uint16_t object)
{
    // The spawn takes its record from pointer_register, so this must be set before the call.
    pointer_register = cemetery_debris;
    spawn_child_object(object);
    vec_request_sound(crash_sound);
    obstacle_clear_floor_map(object);
    if (field_byte(object, cemetery_obstacle::food) == 0) {
        field_byte(object, object::timer) = empty_timer;
        ++field_byte(object, obstacle::step);
        return;
    }
    set_field_word(object, object::z_speed, 0x800);
    field_byte(object, object::kind) = food_kind;
    // Only the variant's low bit survives, doubled: variant 5 becomes 2 with animation 0x82,
    // variant 4 becomes 0 with 0x80.
    uint8_t variant = static_cast<uint8_t>((field_byte(object, object::variant) & 1) * 2);
    field_byte(object, object::variant) = variant;
    field_byte(object, object::animation) = static_cast<uint8_t>(variant | 0x80);
    field_byte(object, obstacle::step) = 2;
}

// On landing, the same record becomes type 0x27 at state 0, so later dispatch by type no longer
// comes to this step table.
void cemetery_obstacle_food_fall(uint16_t object)
{
    if (!lands(object)) return;
    field_byte(object, object::type) = food_type;
    field_byte(object, object::state) = 0;
}

void cemetery_obstacle_sub_steps(uint16_t object)
{
    run_table_entry(cemetery_obstacle_steps, object, signed_byte(object, obstacle::step));
}
