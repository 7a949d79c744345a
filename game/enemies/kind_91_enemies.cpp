/*
 * Runs three kinds of object: a walker that shouts its way into the fight, a hanging creature that
 * drops and climbs again, and a scripted appearance beside a partner object. Walker actions,
 * creature states and the struck steps all index one shared table, through run_table_entry with
 * different starting entries. Each routine tests a timer, the animation or a position and then
 * advances the action, step or state byte, so the table's order is the order of play. Speeds and
 * hit boxes set by one routine stay until a later one replaces them.
 */
#include "game/enemies/kind_91_enemies.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/objects/state_tables.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"

using namespace kind_91;
using enemy_step::animation_ended;
using enemy_step::at_mark;
using enemy_step::by_facing;
using enemy_step::by_heading;
using enemy_step::end_action;
using enemy_step::negated;
using enemy_step::next_step;
using enemy_step::pose;
using enemy_step::stop_walking;
using enemy_step::timer_ends;

namespace {

// Records of bank 0x18.
constexpr uint16_t walker_setup = 0x79D4;
constexpr uint16_t walker_variants = 0x79DA;     // 4 bytes: new variant, facing, behaviour word
constexpr uint16_t fighter_behaviour = 0x78C0;
constexpr uint16_t creature_setup = 0x7A2A;
constexpr uint16_t creature_placements = 0x7A30; // 4 bytes: drop offset word, a byte, new variant
constexpr uint16_t appearances = 0x7A56;         // 4 bytes: timer, facing, first state
constexpr uint16_t appearance_setup = 0x7A72;
constexpr uint16_t standing_box = 0x7890;
constexpr uint16_t swing_box = 0x7898;
constexpr uint16_t falling_box = 0x78A0;
constexpr uint16_t climbing_box = 0x78A8;
constexpr uint16_t bottom_box = 0x78B0;

constexpr uint16_t shout_sound = 0x7B00;
constexpr uint16_t jump_sound = 0x0301;
constexpr uint16_t landing_sound = 0x2000;
constexpr uint16_t drop_sound = 0x5000;
constexpr uint16_t struck_sound = 0x6300;
constexpr uint16_t floored_sound = 0x6C00;

// The creature's states number the shared table from its entry 22.
constexpr int32_t creature_first = 22;
// The struck program's step 0 is the table's entry 28.
constexpr int32_t struck_first = 28;
constexpr uint8_t table_entries = 30;

void next_state(uint16_t object)
{
    ++field_byte(object, object::state);
}

void aim_at_nearest_player(uint16_t object)
{
    vec_aim_at_object(object, vec_target_nearest_player(object));
}

void shout(uint16_t object)
{
    field_byte(object, object::action) = 1;
    vec_request_sound(shout_sound);
}

// A record of `base` for the variant: 4 x variant taken in a signed byte.
const uint8_t* variant_record(uint16_t object, uint16_t base)
{
    // The product wraps to a signed byte: variant 1 reads at +4 and 31 at +124, but 32 reads at
    // -128. Only variants 0-31 reach forward without repeating.
    auto offset = static_cast<int8_t>(static_cast<uint8_t>(4 * field_byte(object, object::variant)));
    return data_record_at(static_cast<uint16_t>(base + offset), 4);
}

void run_table_entry(uint16_t object, int32_t entry)
{
    // The table counts from the creature's first state, so entry 0 is index -22, entry 22 is index
    // 0 and the struck program's entry 28 is index 6.
    StateRoutine routine = dispatch_entry(enemy_11_states, entry - creature_first);
    if (routine) routine(object);
}

// Leaves the entrance for the engine's fight. From state 1 the increment gives 2, the state
// kind_91_start sets directly when bit 7 is set.
void go_fight(uint16_t object)
{
    field_byte(object, enemy::retarget_counter) = 16;
    field_byte(object, object::variant) = 0;
    next_state(object);
}

}  // namespace

// Enemy type 0x10.

void kind_91_start(uint16_t object)
{
    vec_set_up_object_from_record(object, walker_setup);
    field_byte(object, stay_down) = 1;
    // Bit 7 of the spawn variant skips the whole entrance: the object is aimed at once and starts
    // in state 2 with the fighter's behaviour.
    if (field_byte(object, object::variant) & 0x80) {
        set_field_word(object, object::behaviour, fighter_behaviour);
        aim_at_nearest_player(object);
        field_byte(object, object::variant) = 0;
        field_byte(object, object::state) = 2;
        return;
    }
    field_byte(object, object::flags) = object_flag::allocated;
    // The record is chosen by the spawn variant, which its first byte then replaces. The later
    // tests in the entrance see the new value.
    const uint8_t* record = variant_record(object, walker_variants);
    field_byte(object, object::variant) = record_byte(record, 4, 0);
    uint8_t& facing = field_byte(object, object::facing);
    // Layer bits 4-5 from the setup are kept; the record's byte is ORed over them.
    facing = static_cast<uint8_t>(record_byte(record, 4, 1) | (facing & 0x30));
    set_field_word(object, object::behaviour, record_word(record, 4, 2));
    next_state(object);
}

void run_kind_91_main(uint16_t object)
{
    uint8_t action = field_byte(object, object::action);
    // The action is unsigned here, so values of 30 and above run nothing.
    if (action < table_entries) run_table_entry(object, action);
}

void kind_91_pace_start(uint16_t object)
{
    uint8_t variant = field_byte(object, object::variant);
    // Tests the low two bits only, so 3, 7 and 0x83 all get vitality 8.
    if ((variant & 0x03) == 0x03) field_byte(object, object::vitality) = 8;
    aim_at_nearest_player(object);
    field_byte(object, object::flags) = object_flag::active;
    if (variant & 0x80) {
        field_byte(object, object::kind) = 0x97;
        pose(object, 0x90);
        // Walks toward the middle from either side: x 224 or more gets a negative speed, 223 or
        // less a positive one. kind_91_shout_end stops this walk when its timer runs out and
        // restores kind 0x91.
        set_field_word(object, object::x_speed, field_word(object, object::x) >= 224 ? negated(0x100) : 0x100);
        field_byte(object, object::timer) = 128;
        field_byte(object, object::action) = 4;
        return;
    }
    pose(object, 0x92);
    shout(object);
}

void kind_91_shout_end(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::x_speed, 0);
    field_byte(object, object::kind) = 0x91;
    pose(object, 0x92);
    shout(object);
}

void kind_91_after_shout(uint16_t object)
{
    if (!animation_ended(object)) return;
    field_byte(object, object::flags) = 0xC0;
    // Variants 0 and 1 play pose 0x87 first, and the rest fight at once. kind_91_end_or_next_state
    // then splits those two: 1 goes on to fight, 0 takes pose 0x93 and action 3.
    if (field_byte(object, object::variant) < 2) {
        pose(object, 0x87);
        field_byte(object, object::action) = 2;
    } else {
        go_fight(object);
    }
}

void kind_91_end_or_next_state(uint16_t object)
{
    if (!animation_ended(object)) return;
    if (field_byte(object, object::variant) != 0) {
        go_fight(object);
        return;
    }
    field_byte(object, object::flags) = object_flag::active;
    pose(object, 0x93);
    field_byte(object, object::action) = 3;
}

// Action 0x1A.

void kind_91_mark_frame(uint16_t object)
{
    if (!at_mark(object)) return;
    next_step(object);
    // The swing box is in force from the mark until kind_91_hop_back restores the standing box.
    vec_set_hit_box_from_record(object, swing_box);
}

void kind_91_hop_back(uint16_t object)
{
    vec_set_hit_box_from_record(object, standing_box);
    next_step(object);
    // Tries the next step in the same run. If the animation has already ended, the step byte moves
    // by two and the retreat starts without losing a frame.
    kind_91_back_off(object);
}

void kind_91_back_off(uint16_t object)
{
    if (!animation_ended(object)) return;
    pose(object, 0x81);
    // The negated speed moves it against its facing, so it backs away without turning.
    set_field_word(object, object::x_speed, by_facing(object, negated(0x100)));
    field_byte(object, object::timer) = 32;
    next_step(object);
}

void kind_91_retreat_end(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::x_speed, 0);
    end_action(object);
}

// Action 0x1D.

void kind_91_set_pose_93(uint16_t object)
{
    pose(object, 0x93);
    next_step(object);
}

void kind_91_approach_step(uint16_t object)
{
    if (at_mark(object)) field_byte(object, object::flags) = object_flag::active;
    if (!animation_ended(object)) return;
    // From 64 on it closes in along x for 80 frames. At 63 or less it moves along y instead for 32
    // frames, with the sign taken from heading bit 7.
    if (field_word(object, enemy::distance_x) >= 64) {
        set_field_word(object, object::x_speed, by_heading(object, 0x180));
        field_byte(object, object::timer) = 80;
    } else {
        field_byte(object, object::timer) = 32;
        bool up = (field_byte(object, object::heading) & 0x80) != 0;
        set_field_word(object, object::y_speed, up ? negated(0x80) : 0x80);
    }
    next_step(object);
}

void kind_91_stop_and_shout(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::flags) = object_flag::active;
    stop_walking(object);
    pose(object, 0x92);
    next_step(object);
    // Requests the sound directly, since shout() would also overwrite the action byte with 1 and
    // leave this step program.
    vec_request_sound(shout_sound);
    vec_enemy_flip_by_direction(object);
}

void kind_91_act_end(uint16_t object)
{
    // Gives back the 0x40 flag that kind_91_approach_step and kind_91_stop_and_shout took away.
    if (at_mark(object)) field_byte(object, object::flags) = 0xC0;
    if (animation_ended(object)) end_action(object);
}

// Action 0x21.

void kind_91_jump_start(uint16_t object)
{
    if (!at_mark(object)) return;
    vec_request_sound(jump_sound);
    set_field_word(object, object::x_speed, by_heading(object, 0x100));
    set_field_word(object, object::z_speed, 0x400);
    field_byte(object, object::flags) = 0xC8;
    field_byte(object, object::animation_flags) = 0x80;
    next_step(object);
}

void kind_91_jump_arc(uint16_t object)
{
    uint16_t z_speed = field_word(object, object::z_speed);
    // The rise loses 0x10 a run. From 0x400 the speed is 0 after 64 runs and negative after 65, so
    // the 66th run switches to the falling box and falls in that same run.
    if ((z_speed & 0x8000) == 0) {
        set_field_word(object, object::z_speed, static_cast<uint16_t>(z_speed - 0x10));
        kind_91_land(object);
        return;
    }
    vec_set_hit_box_from_record(object, falling_box);
    next_step(object);
    kind_91_fall(object);
}

void kind_91_fall(uint16_t object)
{
    // Falls with four times the pull of the rise, which makes the way down shorter than the way
    // up.
    set_field_word(object, object::z_speed, static_cast<uint16_t>(field_word(object, object::z_speed) - 0x40));
    kind_91_land(object);
}

void kind_91_land(uint16_t object)
{
    if (!vec_land_if_falling(object).flag) return;
    vec_set_hit_box_from_record(object, standing_box);
    set_field_word(object, object::x_speed, 0);
    vec_request_sound(landing_sound);
    // kind_91_turn_around uses up these 32 frames, flips the side bit and sets 32 more for
    // kind_91_wait_then_resume, so the action ends 64 runs after the landing.
    field_byte(object, object::timer) = 32;
    next_step(object);
}

void kind_91_turn_around(uint16_t object)
{
    pose(object, 0x90);
    if (!timer_ends(object)) return;
    field_byte(object, object::timer) = 32;
    next_step(object);
    field_byte(object, object::facing) ^= 0x40;
}

void kind_91_wait_then_resume(uint16_t object)
{
    pose(object, 0x90);
    if (timer_ends(object)) end_action(object);
}

// Action 0x35.

void kind_91_walk_start(uint16_t object)
{
    face_by_heading(object);
    pose(object, 0x81);
    field_byte(object, object::timer) = 32;
    // The facing is updated first, then the speed is negated against it, so it moves away from
    // where it looks.
    set_field_word(object, object::x_speed, by_facing(object, negated(0x180)));
    next_step(object);
}

// Enemy type 0x11.

void kind_91_place(uint16_t object)
{
    vec_set_up_object_from_record(object, creature_setup);
    field_byte(object, object::flags) = 0xC8;
    field_byte(object, object::box_depth) = 0x10;
    field_byte(object, object::shadow) = 1;
    set_field_word(object, object::ground, 0);
    field_byte(object, hanging_mark) = 1;
    // Counts down from the class given by the setup; a class of 0 would wrap to 0xFF.
    --field_byte(object, object::class_);
    const uint8_t* record = variant_record(object, creature_placements);
    set_field_word(object, drop_offset, record_word(record, 4, 0));
    field_byte(object, placement_byte) = record_byte(record, 4, 2);
    field_byte(object, object::variant) = record_byte(record, 4, 3);
    // Home is a position in the stage: screen x plus the camera. kind_91_drop_when_near takes the
    // camera off again, so scrolling in between does not shift the drop point.
    set_field_word(object, home, static_cast<uint16_t>(field_word(object, object::x) + ram_word(ram::camera_x)));
    next_state(object);
}

void kind_91_choose_entry(uint16_t object)
{
    if (field_byte(object, object::variant) == 0) {
        next_state(object);
        return;
    }
    // A creature with a nonzero variant never hangs here: it waits until x is below 256 and then
    // leaves for state 0xFE.
    if (field_word(object, object::x) < 256) field_byte(object, object::state) = 0xFE;
}

void kind_91_drop_when_near(uint16_t object)
{
    // Looks for a player on every fourth frame only. The aim comes before the distance tests, and
    // both distances must be below 64.
    if ((ram_byte(ram::frame_counter_low) & 0x03) != 0) return;
    aim_at_nearest_player(object);
    if (field_word(object, enemy::distance_x) >= 64 || field_word(object, enemy::distance_y) >= 64) return;
    field_byte(object, object::animation_flags) = 0x80;
    field_byte(object, object::flags) = 0xC8;
    uint16_t offset = field_word(object, drop_offset);
    // With home 600, offset 16 and the camera at 560, it drops at x 56.
    set_field_word(object, object::x,
                   static_cast<uint16_t>(field_word(object, home) + offset - ram_word(ram::camera_x)));
    // Changes the side for the next drop: the same home and camera then give 600 - 16 - 560 = 24.
    set_field_word(object, drop_offset, negated(offset));
    set_field_word(object, object::z_speed, negated(0x200));
    vec_request_sound(drop_sound);
    next_state(object);
    vec_enemy_flip_by_direction(object);
}

void kind_91_touch_down(uint16_t object)
{
    // Signed, so a height that has already gone below 0 counts as down as well.
    if (static_cast<int16_t>(field_word(object, object::z)) >= 16) return;
    // The wait at the bottom is 8 to 39 frames: 8 plus a random 0-31.
    field_byte(object, object::timer) = static_cast<uint8_t>(8 + (ram_byte(ram::random_word) & 0x1F));
    set_field_word(object, object::z_speed, 0);
    pose(object, 0x80);
    vec_set_hit_box_from_record(object, bottom_box);
    next_state(object);
    aim_at_nearest_player(object);
    vec_enemy_flip_by_direction(object);
}

void kind_91_hop_start(uint16_t object)
{
    if (!timer_ends(object)) return;
    vec_set_hit_box_from_record(object, climbing_box);
    pose(object, 0x81);
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::z_speed, 0x200);
    next_state(object);
}

void kind_91_rise_end(uint16_t object)
{
    // Climbs until z is 128 or more, then returns to state 2, where it can drop again.
    if (static_cast<int16_t>(field_word(object, object::z)) <= 127) return;
    set_field_word(object, object::z_speed, 0);
    field_byte(object, object::state) = 2;
}

void run_kind_91_steps(uint16_t object)
{
    run_table_entry(object, signed_state_index(field_byte(object, object::step)) + struck_first);
}

void kind_91_hit_stop(uint16_t object)
{
    set_field_word(object, object::z_speed, 0);
    // Without the 0x40 bit, further hits are kept off while the struck program runs.
    field_byte(object, object::flags) = 0x88;
    field_byte(object, object::timer) = 8;
    next_step(object);
    vec_request_sound(struck_sound);
}

void kind_91_flicker(uint16_t object)
{
    uint8_t& facing = field_byte(object, object::facing);
    // With the 8 frames from kind_91_hit_stop, facing bit 7 is toggled on seven runs. The eighth
    // clears it, whatever the toggling left, and passes on to state 0xFE with a timer of 1.
    if (timer_ends(object)) {
        field_byte(object, object::state) = 0xFE;
        field_byte(object, object::timer) = 1;
        facing = static_cast<uint8_t>(facing & 0x7F);
    } else {
        facing ^= 0x80;
    }
    field_byte(object, object::animation_flags) = 0x80;
}

void kind_91_drop_land(uint16_t object)
{
    if (!vec_apply_gravity(object).flag) return;
    // From here on it is an ordinary floor enemy: the hanging mark, shadow and class are all
    // cleared before the get-up starts.
    field_byte(object, hanging_mark) = 0;
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::z_speed, 0);
    field_byte(object, object::shadow) = 0;
    field_byte(object, object::class_) = 0;
    uint16_t target = vec_target_nearest_player(object);
    vec_request_sound(floored_sound);
    vec_aim_at_object(object, target);
    spawn_standard_object(object);
    vec_enemy_start_get_up(object);
    // Written after the other calls, so this value stands whatever they set.
    field_byte(object, object::vitality) = 1;
}

// List-1 type 0x18.

void kind_91_appearance_start(uint16_t object)
{
    vec_set_up_object_from_record(object, appearance_setup);
    field_byte(object, object::flags) = object_flag::allocated;
    // The partner's address is stored high byte first, so the two reads are joined in that order.
    uint16_t partner_record = static_cast<uint16_t>(board_read(board_address::script_partner_object) << 8 |
                                                    board_read(board_address::script_partner_object + 1));
    set_field_word(object, partner, partner_record);
    const uint8_t* record = variant_record(object, appearances);
    field_byte(object, object::timer) = record_byte(record, 4, 0);
    field_byte(object, object::facing) = record_byte(record, 4, 1);
    // The record also picks the state to begin in, so a variant can join the sequence at a later
    // point.
    field_byte(object, object::state) = record_byte(record, 4, 2);
}

void kind_91_appearance_rise(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::flags) = object_flag::active;
    pose(object, 0x92);
    next_state(object);
    vec_request_sound(shout_sound);
}

void kind_91_appearance_pose_87(uint16_t object)
{
    if (!animation_ended(object)) return;
    pose(object, 0x87);
    next_state(object);
}

void kind_91_appearance_aim(uint16_t object)
{
    if (!animation_ended(object)) return;
    // Keeps only the high byte, the angle. kind_91_appearance_move uses it much later, so the
    // partner's moves after this point do not change the course.
    field_byte(object, direction) =
        static_cast<uint8_t>(vec_direction_to_object(object, field_word(object, partner)) >> 8);
    field_byte(object, object::timer) = 64;
    next_state(object);
}

void kind_91_appearance_wait(uint16_t object)
{
    if (!timer_ends(object)) return;
    // kind_91_appearance_pose_99 tests only the animation, so these 128 frames are still whole
    // when kind_91_appearance_move starts counting.
    field_byte(object, object::timer) = 128;
    pose(object, 0x94);
    next_state(object);
}

void kind_91_appearance_pose_99(uint16_t object)
{
    if (!animation_ended(object)) return;
    pose(object, 0x99);
    next_state(object);
}

void kind_91_appearance_move(uint16_t object)
{
    if (!timer_ends(object)) return;
    // Angle in the high byte, speed 12 in the low: direction 0x40 gives 0x400C.
    vec_set_velocity_from_angle(object, static_cast<uint16_t>(field_byte(object, direction) << 8 | 12));
    pose(object, 0x9A);
    field_byte(object, object::timer) = 128;
    next_state(object);
}

void kind_91_appearance_stop(uint16_t object)
{
    if (!timer_ends(object)) return;
    // Clears only the y speed; the x speed carries on and kind_91_appearance_slow works on it.
    set_field_word(object, object::y_speed, 0);
    next_state(object);
}

void kind_91_appearance_slow(uint16_t object)
{
    // Takes off 1 a run with no lower limit and no state change here: after 0 comes 0xFFFF, which
    // is -1, so the object begins to move the other way.
    set_field_word(object, object::x_speed, static_cast<uint16_t>(field_word(object, object::x_speed) - 1));
}

void kind_91_appearance_pose_94(uint16_t object)
{
    if (!animation_ended(object)) return;
    pose(object, 0x94);
    next_state(object);
}

void kind_91_appearance_drift(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::x_speed, 0x80);
    pose(object, 0x9A);
    // Sets the state outright instead of adding 1, so it lands on 9 from wherever it was run.
    field_byte(object, object::state) = 9;
}
