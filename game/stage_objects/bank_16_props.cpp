/*
 * Runs five kinds of prop as small state machines: a start routine loads a setup record and sets
 * the state, and the later routines return early until their condition is met, then move the state
 * on. Progress is kept in the object's own record, in state, timer, animation and flags. The
 * snapper goes round states 1 to 4, with 5 as a side branch that rejoins at 3. Writing 0 to the
 * flags gives a record up.
 */
#include "game/stage_objects/bank_16_props.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x16.
constexpr uint16_t scenery_setup = 0x7FA7;       // type 0x15
// Each entry holds kind, facing and the address of an animation table. Variant 2 is read from
// 0x7FAD + 2 * 4 = 0x7FB5.
constexpr uint16_t scenery_starts = 0x7FAD;      // 4 bytes by variant
constexpr uint16_t snapper_setup = 0x7FD5;       // type 0x02
constexpr uint16_t stander_setup = 0x7FED;       // type 0x09
constexpr uint16_t bit_setup = 0x7E15;           // type 0x23
constexpr uint16_t hanger_setup = 0x7E23;        // type 0x2F
constexpr uint16_t hanger_child = 0x7E29;        // SpawnRecord of its child

constexpr uint16_t snap_reach = 64;
constexpr uint16_t first_non_player_record = object_slots::enemy_objects;
constexpr uint16_t struck_sound = 0x6300;
constexpr uint8_t obstacle_type = 0x01;
constexpr uint8_t obstacle_variant = 28;
constexpr uint16_t sunk_height = 15;

// Both values are assigned as the whole flags byte, so writing one also clears whatever else was
// set there, such as the hit flag.
constexpr uint8_t hittable = object_flag::active | object_flag::hittable;
constexpr uint8_t falling = object_flag::active | object_flag::airborne;

void set_state(uint16_t object, uint8_t state)
{
    field_byte(object, object::state) = state;
}

void set_animation(uint16_t object, uint8_t animation)
{
    field_byte(object, object::animation) = animation;
}

// Type 0x15's pick: one of the four entries of its animation table by the
// random byte and the low byte of its x.
void pick_scenery_animation(uint16_t object)
{
    // The sum wraps at 256 and only its two lowest bits choose: 0xFE plus 0x07 gives 0x05, so
    // entry 1 is used.
    uint8_t mix = static_cast<uint8_t>(ram_byte(ram::random_word) + field_byte(object, static_cast<uint16_t>(object::x + 1)));
    uint16_t entry = static_cast<uint16_t>(field_word(object, bank_16_prop::animations) + (mix & 3));
    set_animation(object, static_cast<uint8_t>(rom_byte_at(entry) | 0x80));
}

}  // namespace

void count_down_to_state_1(uint16_t object)
{
    if (timer_ends(object)) set_state(object, 1);
}

void list_1_15_start(uint16_t object)
{
    vec_set_up_object_from_record(object, scenery_setup);
    field_byte(object, object::flags) = object_flag::active;
    const uint8_t* start =
        data_record_at(signed_element_address(scenery_starts, field_byte(object, object::variant), 4), 4);
    field_byte(object, object::kind) = record_byte(start, 4, 0);
    field_byte(object, object::facing) = record_byte(start, 4, 1);
    set_field_word(object, bank_16_prop::animations, record_word(start, 4, 2));
    // At 1 the timer runs out in the idle call below, so an animation is picked in the start
    // frame. The idle state does not reload it; the byte wraps round, which gives the 256 frames
    // between picks.
    field_byte(object, object::timer) = 1;
    set_state(object, 1);
    list_1_15_idle(object);
}

void list_1_15_idle(uint16_t object)
{
    if (timer_ends(object)) pick_scenery_animation(object);
}

void list_1_02_start(uint16_t object)
{
    vec_set_up_object_from_record(object, snapper_setup);
    field_byte(object, object::timer) = 1;
    set_state(object, 1);
}

void list_1_02_watch(uint16_t object)
{
    if (timer_ends(object)) {
        field_byte(object, object::timer) = 16;
        vec_target_nearest_player(object);
    }
    vec_aim_at_object(object, field_word(object, object::target));
    // The aim call refreshes both distances, so it has to come first. They are simply added: 40
    // and 23 make 63 and start the snap, 40 and 24 make 64 and do not.
    uint16_t distance = static_cast<uint16_t>(field_word(object, bank_16_prop::distance_x) +
                                              field_word(object, bank_16_prop::distance_y));
    if (distance >= snap_reach) return;
    field_byte(object, object::flags) = hittable;
    set_animation(object, 0xAF);
    set_state(object, 2);
}

void list_1_02_snap(uint16_t object)
{
    uint16_t attacker = field_word(object, object::attacker);
    // A hit counts only if the attacker's record lies below the first enemy record. Struck by
    // anything else, the snap plays on.
    if ((field_byte(object, object::flags) & object_flag::hit) && attacker < first_non_player_record) {
        // The striker need not be the player aimed at, so the target is replaced; list_1_02_hold
        // finds the held player through it.
        set_field_word(object, object::target, attacker);
        set_animation(object, 0xB8);
        set_link_byte(attacker, bank_16_prop::held_pose, 16);
        set_link_byte(attacker, bank_16_prop::held_flag, 6);
        set_state(object, 5);
        return;
    }
    if (!animation_ended(object)) return;
    set_animation(object, 0xAF);
    set_state(object, 3);
}

// Waits out the animation that follows a missed snap or an ended hold, then rests 64 frames in
// state 4, from which count_down_to_state_1 leads back to the watch.
void list_1_02_recover(uint16_t object)
{
    if (!animation_ended(object)) return;
    set_animation(object, 0x80);
    field_byte(object, object::timer) = 64;
    set_state(object, 4);
}

void list_1_02_hold(uint16_t object)
{
    uint16_t held = field_word(object, object::target);
    // Either byte at 0 ends the hold, so a player without vitality is let go even if the held flag
    // still stands.
    if (link_byte(held, object::vitality) != 0 && link_byte(held, bank_16_prop::held_flag) != 0) return;
    set_animation(object, 0xAF);
    set_state(object, 3);
}

void list_1_02_released(uint16_t object)
{
    set_animation(object, 0x81);
    set_state(object, 0xFE);
}

void list_1_09_start(uint16_t object)
{
    vec_set_up_object_from_record(object, stander_setup);
    set_state(object, 1);
}

void list_1_09_struggle(uint16_t object)
{
    uint8_t& step = field_byte(object, bank_16_prop::struggle_step);
    if (step == 0) {
        set_animation(object, 0x82);
        field_byte(object, object::timer) = 64;
        step = 1;
        return;
    }
    if (step != 1 || !timer_ends(object)) return;
    field_byte(object, object::flags) = hittable;
    set_state(object, 1);
    set_animation(object, 0x80);
}

void list_1_09_flee(uint16_t object)
{
    vec_request_sound(struck_sound);
    // 0xFE00 is -0x0200, two pixels a frame to the left. It is written before face_by_x_speed,
    // which depends on it.
    set_field_word(object, object::x_speed, 0xFE00);
    set_animation(object, 0x81);
    set_state(object, 0xFD);
    face_by_x_speed(object);
}

void list_1_23_start(uint16_t object)
{
    vec_set_up_object_from_record(object, bit_setup);
    set_layer_1(object);
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::timer) = 32;
    set_field_word(object, object::x_speed, 0x0020);
    set_field_word(object, object::z_speed, 0xFF00);
    if (field_byte(object, object::variant) != 0) set_animation(object, 0x90);
    set_state(object, 1);
}

void list_1_23_sink(uint16_t object)
{
    // Sinking one pixel a frame, a bit that starts at height 30 goes after 15 frames, while one
    // from 100 is ended by its 32-frame timer. The comparison is unsigned, so the height has to
    // meet the range 0 to 15 before it passes below 0.
    if (timer_ends(object) || field_word(object, object::z) <= sunk_height) field_byte(object, object::flags) = 0;
}

void list_1_2f_start(uint16_t object)
{
    vec_set_up_object_from_record(object, hanger_setup);
    field_byte(object, object::flags) = object_flag::active;
    set_layer_1(object);
    // The variant stays in the record and takes effect when list_1_2f_settle turns the object into
    // type 0x01.
    field_byte(object, object::variant) = obstacle_variant;
    set_state(object, 1);
}

void list_1_2f_wait_parent(uint16_t object)
{
    if (link_byte(field_word(object, object::parent), object::flags) & object_flag::hittable) return;
    field_byte(object, object::flags) = falling;
    set_state(object, 2);
}

void list_1_2f_drop(uint16_t object)
{
    // The flag reports a landing. The first one starts a single bounce to the right; the second,
    // in list_1_2f_settle, ends the fall.
    if (!vec_apply_gravity(object).flag) return;
    field_byte(object, object::flags) = falling;
    set_field_word(object, object::x_speed, 0x0200);
    set_field_word(object, object::z_speed, 0x0200);
    set_state(object, 3);
}

void list_1_2f_settle(uint16_t object)
{
    if (!vec_apply_gravity(object).flag) return;
    set_field_word(object, object::x_speed, 0);
    if (vec_floor_cell_at_offset(object, 0).flag) {
        field_byte(object, object::flags) = 0;
        return;
    }
    // The new type with state 0 hands the same record over to the obstacle's routines, which begin
    // with their start.
    field_byte(object, object::type) = obstacle_type;
    set_state(object, 0);
    // The spawn routine takes its record address from this register, so it is loaded directly
    // before the call.
    pointer_register = hanger_child;
    spawn_child_object(object);
}
