/*
 * Runs a set of small stage objects, each as a few state routines on one object record: props,
 * spawners, a jumper that strikes enemies, shrinking and falling pieces. A start routine loads a
 * set-up record from ROM, writes the fields that differ and moves to the next state. The later
 * routines return early until a timer, an animation, a hit, the camera or a linked object lets
 * them go on. The record's state, timer, count and flag bytes carry the progress between calls,
 * and clearing its flags gives the record back.
 */
#include "game/stage_objects/small_stage_objects.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"

namespace {

// Records in the bank of each type.
constexpr uint16_t struck_thrice_setup = 0x7E79;    // list-1 0x6B
constexpr uint16_t spawner_77_setup = 0x7D88;
constexpr uint16_t spawner_77_spawn = 0x7D8E;
constexpr uint16_t jumper_setup = 0x7E13;           // list-1 0x3E
constexpr uint16_t jumper_partner = 0x7E0B;
constexpr uint16_t rider_setup = 0x7ED1;            // list-1 0x70
constexpr uint16_t rider_placements = 0x7EA5;       // 4 bytes by variant: z word, pose, unused
constexpr uint16_t shrinker_setup = 0x7E83;         // child 0x27
constexpr uint16_t shrinker_speeds = 0x7E89;        // 4 bytes by variant & 3: x speed, z speed
constexpr uint16_t releaser_78_setup = 0x7DA2;
constexpr uint16_t releaser_78_spawn = 0x7DA8;
constexpr uint16_t list_releaser_setup = 0x7DBC;    // list-1 0x7D
constexpr uint16_t list_releaser_placements = 0x7DC2;   // 4 bytes by variant: timer, mark / 16, list word
constexpr uint16_t spawner_5d_setup = 0x7D72;
constexpr uint16_t spawner_5d_spawn = 0x7D78;
constexpr uint16_t spawner_6e_setup = 0x7E61;
constexpr uint16_t spawner_6e_spawn = 0x7E67;
constexpr uint16_t prop_6f_setup = 0x7E57;
constexpr uint16_t marked_prop_setup = 0x7E1D;      // list-1 0x3D
constexpr uint16_t marked_prop_placements = 0x7E23; // 4 bytes by variant: kind, pose, facing, mark / 16
constexpr uint16_t falling_piece_setup = 0x7F55;    // child 0x16
constexpr uint16_t falling_piece_box = 0x7F3D;

constexpr uint16_t jump_sound = 0x5C00;
constexpr uint16_t land_sound = 0x5D00;
constexpr uint16_t shrunk_sound = 0x2000;
constexpr uint16_t release_sound = 0x1400;
constexpr uint16_t falling_piece_sound = 0x6F00;

constexpr uint8_t strike_hit_kind = 20;
constexpr uint16_t shrink_step = 0x0101;
constexpr uint16_t smallest_zoom = 0x100F;          // the zoom word stays above this
constexpr uint16_t releaser_camera_x = 1248;
constexpr uint8_t most_live_enemies = 5;            // a release waits while this many run
constexpr uint8_t release_pause = 96;
constexpr uint16_t spawner_5d_camera_x = 400;
constexpr uint16_t spawner_6e_left = 32;
constexpr uint8_t timed_effect_scene = 4;
constexpr uint8_t timed_effect_frames = 96;

constexpr uint8_t hittable = object_flag::active | object_flag::hittable;

void set_state(uint16_t object, uint8_t state)
{
    field_byte(object, object::state) = state;
}

void set_timer(uint16_t object, uint8_t frames)
{
    field_byte(object, object::timer) = frames;
}

// Flags 0x80 (shown, no longer hittable), a pose, the next state.
void take_hit(uint16_t object, uint8_t pose)
{
    // The object stops being hittable while it plays the hit pose. A later state has to set the
    // flag again if more hits are to count, as list_1_6b_wait_then_show does.
    field_byte(object, object::flags) = object_flag::active;
    set_pose(object, pose);
    next_state(object);
}

// The held runner of child type 0x16 selects among these by its step + 4:
// steps 0xFC-0xFF the routines of states 0-3, step 0 the stop, and every
// positive step the free at the animation's end.
void child_16_state_routine(uint16_t object, int32_t row)
{
    switch (row) {
    case 0: child_16_start(object); break;
    case 1: child_16_fall(object); break;
    case 2: child_16_vanish(object); break;
    case 3: free_object_when_animation_ended(object); break;
    case 4: child_16_stop(object); break;
    case 5: free_object_when_animation_ended(object); break;
    // A step below -4 gives a negative row and ends here, so nothing is run for it.
    default: break;
    }
}

}  // namespace

void list_1_6b_wait_then_show(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::flags) = hittable;
    // Goes back to the hit wait and not onward, so the object can be struck again until
    // list_1_6b_after_hit has counted the last hit.
    set_state(object, 1);
}

void blink_then_free(uint16_t object)
{
    toggle_object_blink(object);
    // The timer must be set by the state before; this routine only counts it.
    if (timer_ends(object)) field_byte(object, object::flags) = 0;
}

void enemy_24_finish_animation(uint16_t object)
{
    if (animation_ended(object)) set_state(object, 2);
}

void free_left_of_mark(uint16_t object)
{
    // Both words are unsigned and the test is strict: an object exactly at the mark stays, and an
    // x that has wrapped below 0 counts as a large one and does not free it.
    if (field_word(object, object::x) < field_word(object, small_object::mark)) field_byte(object, object::flags) = 0;
}

void list_1_6b_start(uint16_t object)
{
    vec_set_up_object_from_record(object, struck_thrice_setup);
    field_byte(object, object::facing) = 0x60;
    field_byte(object, small_object::count) = 3;
    next_state(object);
}

void list_1_6b_wait_hit(uint16_t object)
{
    if (hit_this_frame(object)) take_hit(object, 0x81);
}

void list_1_6b_after_hit(uint16_t object)
{
    if (!animation_ended(object)) return;
    set_timer(object, 0x80);
    set_pose(object, 0x80);
    // From a count of 3, the first and second hits go on to the next state and the third goes to
    // state 4. In both cases the 128 frames set above are left for the state entered.
    if (count_down(field_byte(object, small_object::count)))
        set_state(object, 4);
    else
        next_state(object);
}

void list_1_78_start(uint16_t object)
{
    vec_set_up_object_from_record(object, releaser_78_setup);
    field_byte(object, object::facing) = 0x10;
    field_byte(object, small_object::count) = 3;
    next_state(object);
}

void list_1_78_wait_hit(uint16_t object)
{
    if (hit_this_frame(object)) take_hit(object, 0x82);
}

void list_1_78_spawn(uint16_t object)
{
    if (!animation_ended(object)) return;
    // Cleared before the spawn, so after a failed one list_1_78_wait_spawned moves on without
    // following a link left by an earlier spawn.
    field_byte(object, small_object::flag) = 0;
    RoutineResult spawned = vec_spawn_object(object, releaser_78_spawn);
    if (spawned.flag) {
        // The parent word is used the other way round here: it holds the object this one has
        // spawned, so that its state can be watched.
        set_field_word(object, object::parent, spawned.second);
        field_byte(object, small_object::flag) = 1;
    }
    set_timer(object, 64);
    set_pose(object, 0x81);
    // The count drops even when the spawn failed. The third time it ends, pose 0x80 replaces the
    // 0x81 just set and state 5 is entered without a wait for the spawned object.
    if (count_down(field_byte(object, small_object::count))) {
        set_pose(object, 0x80);
        set_state(object, 5);
        return;
    }
    next_state(object);
}

void list_1_78_wait_spawned(uint16_t object)
{
    uint8_t& spawned = field_byte(object, small_object::flag);
    if (spawned == 0) {
        next_state(object);
        return;
    }
    // The spawned object gives the signal by reaching state 2. The test is for equality, so this
    // object has to look while that state lasts.
    if (link_byte(field_word(object, object::parent), object::state) != 2) return;
    next_state(object);
    spawned = 0;
}

void list_1_77_start(uint16_t object)
{
    vec_set_up_object_from_record(object, spawner_77_setup);
    field_byte(object, object::facing) = 0x10;
    next_state(object);
}

void list_1_77_spawn(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    // A failed spawn leaves the state as it is, so the spawn is tried again at the next call until
    // a record is found.
    if (!vec_spawn_object(object, spawner_77_spawn).flag) return;
    set_pose(object, 0x82);
    next_state(object);
}

void list_1_3e_start(uint16_t object)
{
    vec_set_up_object_from_record(object, jumper_setup);
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::shadow) = 0x40;
    field_byte(object, object::facing) = 0x10;
    RoutineResult partner = vec_spawn_object(object, jumper_partner);
    if (!partner.flag) {
        // The spawn is tried only once. Without a partner there is no link to watch, so the object
        // goes directly to state 6 and the wait for the partner is skipped.
        set_state(object, 6);
        return;
    }
    set_field_word(object, object::parent, partner.second);
    next_state(object);
}

void list_1_3e_wait_partner(uint16_t object)
{
    // The jump starts only when the partner is seen in state 3; until then this object stands
    // still.
    if (link_byte(field_word(object, object::parent), object::state) != 3) return;
    vec_request_sound(jump_sound);
    set_field_word(object, object::ground, 0);
    set_field_word(object, object::x_speed, 0x0080);
    set_field_word(object, object::y_speed, static_cast<uint16_t>(-0x100));
    set_field_word(object, object::z_speed, 0x0600);
    // Counted by list_1_3e_jump: if the object is still in the air at the 16th count, its pose
    // changes to 0x84.
    set_timer(object, 16);
    next_state(object);
}

void list_1_3e_jump(uint16_t object)
{
    // Landing is tested first and returns, so the 32 frames set here are not counted in the same
    // call and the pose change in the air cannot follow a landing. list_1_3e_strike leaves the
    // timer alone, and list_1_3e_wait counts it.
    if (vec_apply_gravity(object).flag) {
        vec_request_sound(land_sound);
        set_field_word(object, object::x_speed, 0);
        set_field_word(object, object::y_speed, 0);
        field_byte(object, object::flags) = hittable;
        set_timer(object, 32);
        next_state(object);
        return;
    }
    if (timer_ends(object)) set_pose(object, 0x84);
}

void list_1_3e_strike(uint16_t object)
{
    // Ends the hittable time that list_1_3e_jump began at the landing, so it lasts only from that
    // update to this one.
    field_byte(object, object::flags) = object_flag::active;
    // Must be in the record before hit_enemies_with_object is called, since that call gets nothing
    // but the object.
    field_byte(object, object::hit_kind) = strike_hit_kind;
    next_state(object);
    hit_enemies_with_object(object);
}

void list_1_3e_wait(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_timer(object, 16);
    next_state(object);
}

void list_1_70_start(uint16_t object)
{
    vec_set_up_object_from_record(object, rider_setup);
    // The variant changes only z and the pose; x is the same for all of them.
    set_field_word(object, object::x, 154);
    const uint8_t* placement =
        data_record_at(signed_element_address(rider_placements, field_byte(object, object::variant), 4), 4);
    set_field_word(object, object::z, record_word(placement, 4, 0));
    set_pose(object, record_byte(placement, 4, 2));
    field_byte(object, object::facing) = 0x20;
    next_state(object);
    // Called here as well, so the object already moves with the camera in its first update.
    list_1_70_ride(object);
}

void list_1_70_ride(uint16_t object)
{
    // Copied anew at each call, so the object follows changes in the camera's rise, down to a stop
    // when the speed is 0.
    set_field_word(object, object::z_speed, ram_word(ram::camera_rise_speed));
}

void child_27_start(uint16_t object)
{
    vec_set_up_object_from_record(object, shrinker_setup);
    field_byte(object, object::facing) = 0x10;
    set_zoom_word(object, 0x6060);
    field_byte(object, object::flags) = object_flag::active | object_flag::zoomed;
    // Two bits give rows 0 to 3, so a larger variant wraps around: 5 uses row 1.
    uint8_t speeds = static_cast<uint8_t>(field_byte(object, object::variant) & 3);
    const uint8_t* record = data_record_at(signed_element_address(shrinker_speeds, speeds, 4), 4);
    set_field_word(object, object::x_speed, record_word(record, 4, 0));
    set_field_word(object, object::z_speed, record_word(record, 4, 2));
    set_timer(object, 64);
    next_state(object);
}

void child_27_shrink(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active | object_flag::zoomed;
    // Takes 1 from both zoom bytes at once. The 64 frames bring 0x6060 down to 0x2020, still above
    // smallest_zoom, so the timer and not the size ends the object. The limit starts to matter
    // with a smaller first zoom or a longer timer, and 0x1010 is then the last value kept.
    uint16_t smaller = static_cast<uint16_t>(zoom_word(object) - shrink_step);
    if (smaller > smallest_zoom) set_zoom_word(object, smaller);
    if (!timer_ends(object)) return;
    vec_request_sound(shrunk_sound);
    field_byte(object, object::flags) = 0;
}

void list_1_7d_start(uint16_t object)
{
    vec_set_up_object_from_record(object, list_releaser_setup);
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::facing) = 0x20;
    const uint8_t* placement =
        data_record_at(signed_element_address(list_releaser_placements, field_byte(object, object::variant), 4), 4);
    set_timer(object, record_byte(placement, 4, 0));
    // The byte holds the mark in units of 16: 40 gives 640, and the furthest mark possible is 255
    // x 16 = 4080.
    set_field_word(object, small_object::mark, static_cast<uint16_t>(record_byte(placement, 4, 1) * 16));
    uint16_t list = record_word(placement, 4, 2);
    set_field_word(object, small_object::release_list, list);
    // The word directly before the list names what is released, so one record serves the whole
    // list and the list address already points at the first entry.
    set_field_word(object, small_object::release_record, data_word_at(static_cast<uint16_t>(list - 2)));
    field_byte(object, small_object::flag) = 0;
    next_state(object);
}

void list_1_7d_wait_camera(uint16_t object)
{
    // The timer set by list_1_7d_start is not counted here, so the first delay begins only when
    // the camera has arrived.
    if (ram_word(ram::camera_x) >= releaser_camera_x) next_state(object);
}

void list_1_7d_release(uint16_t object)
{
    if (!timer_ends(object)) return;
    if (board_read(board_address::live_enemy_count) >= most_live_enemies) {
        // A timer of 1 ends at the next call, so the enemy count is looked at again each time. The
        // list has not moved yet, so the entry is delayed and not lost.
        set_timer(object, 1);
        return;
    }
    vec_request_sound(release_sound);
    set_pose(object, 0xA3);
    uint16_t entry = field_word(object, small_object::release_list);
    uint8_t threshold = rom_byte_at(entry);
    // A first byte with bit 7 set ends the list. Nothing is spawned, but the sound and pose have
    // already been started, and the flag tells list_1_7d_after_release to free the object once
    // that animation is over.
    if (threshold & 0x80) {
        field_byte(object, small_object::flag) = 1;
        next_state(object);
        return;
    }
    // The wait before the following entry. It is counted only in this state, so the animation and
    // the pause in between come on top of it.
    set_timer(object, rom_byte_at(static_cast<uint16_t>(entry + 1)));
    set_field_word(object, small_object::release_list, static_cast<uint16_t>(entry + 2));
    // A threshold of 0 releases with one player or more, and 1 needs at least two. An entry that
    // asks for more players is still used up, with its sound, pose and wait.
    if (threshold < ram_byte(ram::players))
        vec_spawn_object(object, field_word(object, small_object::release_record));
    next_state(object);
}

void list_1_7d_after_release(uint16_t object)
{
    if (!animation_ended(object)) return;
    next_state(object);
    field_byte(object, small_object::count) = release_pause;
    // Comes last and ends the object: with the record given back, the state and count just written
    // no longer matter.
    if (field_byte(object, small_object::flag) != 0) field_byte(object, object::flags) = 0;
}

void list_1_7d_pause(uint16_t object)
{
    if (!count_down(field_byte(object, small_object::count))) return;
    // The pose changes when the 96 frames set by list_1_7d_after_release have run out.
    set_pose(object, 0xA4);
    next_state(object);
}

void list_1_5d_start(uint16_t object)
{
    vec_set_up_object_from_record(object, spawner_5d_setup);
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::facing) = 0x50;
    next_state(object);
}

void list_1_5d_spawn(uint16_t object)
{
    if (ram_word(ram::camera_x) < spawner_5d_camera_x) return;
    // The result is not looked at: unlike list_1_77_spawn, this moves on after one try even if
    // nothing was spawned.
    vec_spawn_object(object, spawner_5d_spawn);
    next_state(object);
}

void list_1_6e_start(uint16_t object)
{
    vec_set_up_object_from_record(object, spawner_6e_setup);
    field_byte(object, object::flags) = object_flag::active;
    next_state(object);
    // Variant 0 is the one that spawns. The others spawn nothing and are placed at z 0 with their
    // own facing and pose.
    if (field_byte(object, object::variant) == 0) {
        field_byte(object, object::facing) = 0x20;
        vec_spawn_object(object, spawner_6e_spawn);
        return;
    }
    field_byte(object, object::facing) = 0x10;
    set_pose(object, 0x84);
    set_field_word(object, object::z, 0);
}

void list_1_6e_free_at_left(uint16_t object)
{
    // The sum wraps in 16 bits and is compared unsigned, so the object goes only when the sum lies
    // between 0 and 31. The same test on x alone would miss an x that has wrapped below 0.
    uint16_t x = static_cast<uint16_t>(field_word(object, object::x) + wide_object_left);
    if (x < spawner_6e_left) field_byte(object, object::flags) = 0;
}

void list_1_6f_start(uint16_t object)
{
    vec_set_up_object_from_record(object, prop_6f_setup);
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::facing) = 0x10;
    next_state(object);
}

void list_1_3d_start(uint16_t object)
{
    vec_set_up_object_from_record(object, marked_prop_setup);
    field_byte(object, object::flags) = object_flag::active;
    const uint8_t* placement =
        data_record_at(signed_element_address(marked_prop_placements, field_byte(object, object::variant), 4), 4);
    field_byte(object, object::kind) = record_byte(placement, 4, 0);
    set_pose(object, record_byte(placement, 4, 1));
    field_byte(object, object::facing) = record_byte(placement, 4, 2);
    // The same units of 16 as in list_1_7d_start; free_left_of_mark compares x with this word.
    set_field_word(object, small_object::mark, static_cast<uint16_t>(record_byte(placement, 4, 3) * 16));
    next_state(object);
}

void timed_effect_update(uint16_t object, uint8_t)
{
    uint8_t& flags = field_byte(object, object::flags);
    // The flags double as the first-call test: the block changes them, so it does not run again.
    // The state argument plays no part.
    if (flags == object_flag::allocated) {
        flags = object_flag::active;
        field_byte(object, object::kind) = 0xB0;
        bool scene_4 = ram_byte(ram::scene_number) == timed_effect_scene;
        field_byte(object, object::facing) = scene_4 ? 0x80 : 0x00;
        set_pose(object, scene_4 ? 0x82 : 0x84);
        field_byte(object, small_object::life) = timed_effect_frames;
    }
    // Also counted in the set-up call, so that call is the first of the 96.
    if (count_down(field_byte(object, small_object::life))) flags = 0;
}

void child_16_update(uint16_t object, uint8_t state)
{
    int32_t row = signed_state_index(state);
    // These two rows stand for the held states, where the signed step picks the routine. Step 0xFE
    // is -2 and gives row 2, child_16_vanish; step 0 gives row 4; step 7 is cut to 1 and gives row
    // 5.
    if (row == -1 || row == -2) {
        int8_t step = static_cast<int8_t>(field_byte(object, object::step));
        row = (step > 0 ? 1 : step) + 4;
    }
    child_16_state_routine(object, row);
    enter_held_state(object);
    vec_release_offscreen(object, 0);
}

void child_16_start(uint16_t object)
{
    vec_set_up_object_from_record(object, falling_piece_setup);
    set_field_word(object, object::z_speed, 0x0200);
    // The parent is read only here, so the piece keeps its direction if the parent turns or goes
    // away later.
    bool parent_left = (link_byte(field_word(object, object::parent), object::facing) & 0x40) != 0;
    set_field_word(object, object::x_speed, parent_left ? static_cast<uint16_t>(-0x200) : 0x0200);
    field_byte(object, object::flags) = hittable | object_flag::airborne;
    next_state(object);
}

void child_16_fall(uint16_t object)
{
    if (!vec_apply_gravity(object).flag) return;
    set_field_word(object, object::x_speed, 0);
    field_byte(object, object::kind) = 0x9C;
    set_pose(object, 0x8A);
    // Drops the airborne flag but leaves the piece hittable, now with the box of its landed form,
    // until child_16_vanish takes that away.
    field_byte(object, object::flags) = hittable;
    vec_set_hit_box_from_record(object, falling_piece_box);
    next_state(object);
    vec_request_sound(falling_piece_sound);
}

void child_16_vanish(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    next_state(object);
    // Tested in the same update, so an animation that has already ended frees the piece without
    // waiting for the next state.
    free_object_when_animation_ended(object);
}

void child_16_stop(uint16_t object)
{
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::z_speed, 0);
    field_byte(object, object::kind) = 4;
    set_pose(object, 0x80);
    // Step 0 becomes 1, which child_16_update turns into row 5. The stop therefore runs once, and
    // after it the piece waits for its animation to end and is freed.
    ++field_byte(object, object::step);
}
