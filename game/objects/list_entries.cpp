/*
 * Steps one object of a given type for a frame: a routine from the type's state table runs, and
 * then come the steps that apply whatever the state, such as the grab, floor following and screen
 * bounds. These steps talk to each other through the object's record, so their order counts: a
 * later step sees the state and flags an earlier one wrote, not the `state` argument. A flags byte
 * of 0 means the record is free, and several entries test for it before going on. Types 0x00, 0x01
 * and 0x60 of list 1 ask the off-screen hook before their state step.
 */
#include "game/objects/list_entries.h"

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_floor_moves.h"
#include "game/enemies/enemy_step_table.h"
#include "game/enemies/park_enemies.h"
#include "game/enemies/robot.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"
#include "game/stage_objects/attached_obstacles.h"
#include "game/stage_objects/bank_16_props.h"
#include "game/stage_objects/bank_1a_objects.h"
#include "game/stage_objects/dispenser.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/flyers.h"
#include "game/stage_objects/items_and_food.h"
#include "game/stage_objects/moving_props.h"
#include "game/stage_objects/running_animal.h"
#include "game/stage_objects/segment_chain.h"
#include "game/stage_objects/small_stage_objects.h"
#include "game/stage_objects/stage_props.h"
#include "game/stage_objects/street_props.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr int16_t wander_reach = 51;                        // how far it wanders from home before it turns
// Both fields borrow bytes of the common record. Allocation clears them, so a new spawner starts
// with no children and not full.
constexpr uint16_t spawner_children = object::floor_flags;  // list-1 type 0x0F: the children it made
constexpr uint16_t spawner_full = object::spawn_cleared;    // 1 while it has made its players' limit
constexpr uint16_t held_thud_sound = 0x6500;

// Looks the hook up at the time of the call, so list_1_3d_entry can hand over a plain function and
// still reach the hook that is set then.
void hooked_free_left_of_mark(uint16_t object)
{
    game_hooks.free_left_of_mark(object);
}

// Bits 4-5 of `points` into bits 4-5 of `shadow`.
void copy_layer_bits_to_shadow(uint16_t object)
{
    // Shadow 0x13 with points 0x25 gives 0x03 | 0x20 = 0x23: the other six shadow bits stay as
    // they were.
    uint8_t& shadow = field_byte(object, object::shadow);
    shadow = static_cast<uint8_t>((shadow & ~0x30) | (field_byte(object, object::points) & 0x30));
}

// A struck obstacle: in states 3 to 0x7F a grab holds it and a blow starts
// its flight.
void struck_rule(uint16_t object)
{
    // The state is read once, before the grab, so obstacle_check_struck still runs in a frame
    // where enter_held_state has changed it.
    uint8_t state = field_byte(object, object::state);
    if (state < 3 || state >= 0x80) return;
    enter_held_state(object);
    obstacle_check_struck(object);
}

}  // namespace

// The parent is followed last, so the follow works on what this frame's state left in the
// segment's record.
void chain_segment_entry(uint16_t object, uint8_t state)
{
    run_selected_state(chain_segment_states, object, state);
    follow_chain_parent(object);
}

// Takes the same two steps as a segment: the head differs only in its state table and follows a
// chain parent as well.
void chain_head_entry(uint16_t object, uint8_t state)
{
    run_selected_state(chain_head_states, object, state);
    follow_chain_parent(object);
}

// All three after-steps run whatever the state routine left, even a record it has freed; the entry
// itself makes no test between them.
void child_02_entry(uint16_t object, uint8_t state)
{
    run_selected_state(child_02_states, object, state);
    child_02_detach(object);
    child_02_follow_floor(object);
    child_02_held_and_flicker(object);
}

void child_02_held_and_flicker(uint16_t object)
{
    enter_held_state(object);
    free_outside_own_bounds(object, 0, 447);
    // Tested after enter_held_state, so an object grabbed in this very frame already keeps the
    // damage and hit kind it had. Testing before the grab would let the flicker overwrite them
    // once more.
    if (field_byte(object, object::state) >= 0x80) return;
    // Timer values 8 and 12 strike; 9, 10 and 11 write 0 to both fields, so the box does nothing
    // in those frames.
    bool strikes = (field_byte(object, object::timer) & 3) == 0;
    field_byte(object, object::damage) = strikes ? 2 : 0;
    field_byte(object, object::hit_kind) = strikes ? 1 : 0;
}

void child_09_entry(uint16_t object, uint8_t state)
{
    run_selected_state(child_09_states, object, state);
    enter_held_state(object);
    after_offscreen(object);
}

// free_object_when_animation_ended is also handed over by child type 0x28 and list-1 types 0x6A
// and 0x73, so a change to it reaches four types.
void child_0a_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(child_0a_states, object, state, free_object_when_animation_ended);
}

void child_0b_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(child_0b_states, object, state, park_child_0b_blink_out);
}

void child_0d_entry(uint16_t object, uint8_t state)
{
    run_selected_state(child_0d_states, object, state);
    after_offscreen(object);
}

void child_0e_entry(uint16_t object, uint8_t state)
{
    run_selected_state(child_0e_states, object, state);
    after_offscreen(object);
}

void child_11_entry(uint16_t object, uint8_t state)
{
    run_selected_state(child_11_states, object, state);
    if (field_byte(object, object::flags) & object_flag::hit) {
        // Assigning the whole byte, rather than clearing one bit, removes the hit mark together
        // with the other flags. The same hit is then not taken again next frame, and the object
        // stays live.
        field_byte(object, object::flags) = object_flag::active;
        // This frame's state has already run, so 0xFF first counts when the next state is
        // selected.
        field_byte(object, object::state) = 0xFF;
    }
    after_offscreen(object);
}

// Nothing follows the state step here: this entry makes no bounds, grab or floor test of its own.
void child_12_entry(uint16_t object, uint8_t state)
{
    run_selected_state(child_12_states, object, state);
}

void child_17_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(child_17_states, object, state, robot_part_zoom);
}

void child_18_entry(uint16_t object, uint8_t state)
{
    run_selected_state(child_18_states, object, state);
    after_offscreen(object);
}

void child_19_entry(uint16_t object, uint8_t state)
{
    run_selected_state(child_19_states, object, state);
    after_offscreen(object);
    uint8_t& flags = field_byte(object, object::flags);
    // The state routine or the off-screen step may have freed the record; leaving here spares a
    // free record the floor lookup.
    if (flags == 0) return;
    if (flags & object_flag::hit) {
        flags = 0;
        return;
    }
    // The high byte of the result is the floor cell. Its low four bits count steps of 8: cell 0x03
    // means height 24, so a ground_low of 20 frees the object and 24 keeps it. A cell with bit 7
    // set, such as 0x85, frees it at any height.
    uint8_t cell = static_cast<uint8_t>(vec_floor_cell_at_offset(object, 0).value >> 8);
    if ((cell & 0x80) || field_byte(object, object::ground_low) < (cell & 0x0F) * 8) flags = 0;
}

void child_1a_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(child_1a_states, object, state, food_time_out);
}

void child_1e_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(child_1e_states, object, state, park_ring_child_end);
}

void child_20_entry(uint16_t object, uint8_t state)
{
    run_selected_state(child_20_states, object, state);
    // A record its state freed stays free: the zoom bit would make it live
    // again for good.
    if (field_byte(object, object::flags) == 0) return;
    // State 6 is selected from the next frame on; the stretch and the facing below are still
    // applied in this one.
    if (field_byte(object, object::flags) & object_flag::hit) field_byte(object, object::state) = 6;
    int16_t y_speed = static_cast<int16_t>(field_word(object, object::y_speed));
    // The stretch depends on the size of the speed and not its direction: 384 up or down gives 48
    // + 64 = 112, and a speed below 8 gives 64. The result fits its byte up to a size of 1535 (191
    // + 64 = 255).
    uint16_t size = static_cast<uint16_t>(y_speed < 0 ? -y_speed : y_speed);
    field_byte(object, object::zoom_x) = static_cast<uint8_t>((size >> 3) + 64);
    field_byte(object, object::flags) |= object_flag::zoomed;
    face_by_x_speed(object);
}

void child_27_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(child_27_states, object, state, child_27_shrink);
}

void child_28_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(child_28_states, object, state, free_object_when_animation_ended);
}

void list_1_00_entry(uint16_t object, uint8_t)
{
    // A hook result of 0 ends the step before any state runs. After it the state is read from the
    // record, since the argument is not used.
    if (game_hooks.free_when_offscreen(object, 0) == 0) return;
    run_selected_state(list_1_00_states, object, field_byte(object, object::state));
    if (field_byte(object, object::state) < 4) {
        enter_held_state(object);
        // Read again because the grab may just have changed it. From then on the state is no
        // longer below 4, so the layer bits are copied in the frame of the grab and not on later
        // held frames.
        if (field_byte(object, object::state) >= 0x80) copy_layer_bits_to_shadow(object);
    }
    obstacle_follow_floor(object);
}

void list_1_01_entry(uint16_t object, uint8_t)
{
    if (game_hooks.free_when_offscreen(object, 0) == 0) return;
    // As in type 0x00, the state comes from the record after the off-screen hook; here the grab
    // and the blow are both left to struck_rule.
    run_selected_state(list_1_01_states, object, field_byte(object, object::state));
    struck_rule(object);
    obstacle_follow_floor(object);
}

void list_1_02_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_02_states, object, state);
    enter_held_state(object);
    after_offscreen(object);
}

void list_1_03_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_03_states, object, state);
    // From state 0x80 up the object is neither turned by its speed nor set on the floor, but the
    // off-screen step still applies.
    if (field_byte(object, object::state) < 0x80) {
        face_by_x_speed(object);
        obstacle_follow_floor(object);
    }
    after_offscreen(object);
}

void list_1_05_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_05_states, object, state);
    // The second step takes its routine from the same table but is given 9 instead of the object's
    // own state, so renumbering list_1_05_states has to keep this 9 in line.
    run_second_state(list_1_05_states, object, 9);
}

void list_1_06_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_06_states, object, state);
    enter_held_state(object);
    // The jolt check comes after the grab and so sees a hold that began in this frame.
    list_1_06_check_jolt(object);
    after_offscreen(object);
}

void list_1_07_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_07_states, object, state);
    after_offscreen(object);
}

void list_1_08_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_08_states, object, state);
    if (outside_own_bounds(object, 0, 447)) {
        field_byte(object, object::flags) = 0;
        return;
    }
    // Adding the camera turns the screen x into a stage position, so scrolling alone does not
    // count as wandering. With x 100, camera 300 and home 340 the distance is 60, beyond the reach
    // of 51.
    int16_t from_home = static_cast<int16_t>(field_word(object, object::x) + ram_word(ram::camera_x) -
                                             field_word(object, street_prop::home));
    uint8_t& turned = field_byte(object, street_prop::turned_back);
    if (from_home > wander_reach || from_home < -wander_reach) {
        // One turn for each trip outside. An object that has just turned is usually still beyond
        // the reach next frame; without this latch it would reverse again and stay trembling at
        // the edge.
        if (turned != 0) return;
        turned = 1;
        set_field_word(object, object::x_speed, static_cast<uint16_t>(-field_word(object, object::x_speed)));
        face_by_x_speed(object);
    } else {
        // Back within 51 on either side, 51 included, the latch opens and the next crossing can
        // turn it again.
        turned = 0;
    }
}

void list_1_09_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_09_states, object, state);
    enter_held_state(object);
    after_offscreen(object);
}

void list_1_0f_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_0f_states, object, state);
    // A spawner freed by its state must no longer touch the camera locks or work out its limit.
    if (field_byte(object, object::flags) == 0) return;
    // The comparison is unsigned, so an x left of 0 does not count as below 224. The lock byte
    // wraps: 0, which enemy_limit_reached stores while there is room, becomes 0xFF, the value it
    // stores once the limit is passed.
    if (field_word(object, object::x) < 224) --ram_byte(ram::camera_locks);
    int8_t players = static_cast<int8_t>(board_read(board_address::enemy_player_count));
    // The comparison is strict: with a table limit of 3, three children leave the field 0 and a
    // fourth sets it to 1.
    field_byte(object, spawner_full) =
        table_byte(zibboland_child_limits_by_players, players) < field_byte(object, spawner_children);
    free_outside_own_bounds(object, 0, 479);
}

void list_1_11_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_11_states, object, state);
    free_outside_own_bounds(object, 0, 495);
}

void list_1_15_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_15_states, object, state);
    after_offscreen(object);
}

void list_1_16_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_16_states, object, state);
    after_offscreen(object);
}

// Uses the floor step for attached obstacles, as type 0x28 does, and runs it after the grab.
void list_1_17_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_17_states, object, state);
    enter_held_state(object);
    attached_obstacle_follow_floor(object);
    after_offscreen(object);
}

void list_1_18_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_18_states, object, state);
}

void list_1_1a_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_1a_states, object, state);
    after_offscreen(object);
}

void list_1_1b_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_1b_states, object, state);
    // As in type 0x05, a second step uses the same table with a fixed number, here 4.
    run_second_state(list_1_1b_states, object, 4);
}

void list_1_1c_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_1c_states, object, state);
    // Only state 7 is held to the screen bounds; in its other states this entry lets the object be
    // outside them. The state is read again, so a change to 7 made this frame counts at once.
    if (field_byte(object, object::state) == 7 && field_byte(object, object::flags) != 0)
        free_outside_own_bounds(object, 0, 447);
}

void list_1_1d_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_1d_states, object, state);
    after_offscreen(object);
}

void list_1_1f_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_1f_states, object, state);
}

void list_1_20_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_20_states, object, state);
    after_offscreen(object);
}

void list_1_21_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_21_states, object, state);
}

void list_1_22_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_22_states, object, state);
    after_offscreen(object);
}

void list_1_23_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_23_states, object, state, list_1_23_sink);
}

// The routine handed over belongs by name to type 0x68, whose own entry passes list_1_68_despawn
// instead; a change to list_1_68_start reaches this type.
void list_1_25_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_25_states, object, state, list_1_68_start);
}

void list_1_26_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_26_states, object, state);
    after_offscreen(object);
}

void list_1_27_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_27_states, object, state);
    after_offscreen(object);
}

void list_1_28_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_28_states, object, state);
    enter_held_state(object);
    attached_obstacle_follow_floor(object);
    if (field_byte(object, object::flags) != 0) free_outside_own_bounds(object, 16, 431);
}

// Repeats the first three steps of list_1_28_entry and replaces only the bounds test, so a change
// to those steps has to be made in both.
void list_1_28_entry_outside(uint16_t object, uint8_t state, int16_t left, int16_t end, bool (*kept)(uint16_t object))
{
    run_selected_state(list_1_28_states, object, state);
    enter_held_state(object);
    attached_obstacle_follow_floor(object);
    // Keeps `kept` from being asked about a record that the steps above have freed.
    if (field_byte(object, object::flags) == 0) return;
    // Read as signed, 0xFFF8 is -8 and lies left of a bound of 0; unsigned it would be 65528, far
    // past the right end.
    int16_t x = static_cast<int16_t>(field_word(object, object::x));
    // `kept` is called only once x is out of range, and it has to be a real function then. With
    // left 16 and end 432, x 16 and 431 never ask it, while 15 and 432 do.
    if ((x < left || x >= end) && !kept(object)) field_byte(object, object::flags) = 0;
}

void list_1_29_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_29_states, object, state);
    after_offscreen(object);
}

void list_1_2b_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_2b_states, object, state);
    after_offscreen(object);
}

void list_1_2c_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_2c_states, object, state);
    after_offscreen(object);
}

void list_1_2d_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_2d_states, object, state);
    obstacle_follow_floor(object);
    after_offscreen(object);
}

void list_1_2e_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_2e_states, object, state);
    after_offscreen(object);
}

void list_1_2f_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_2f_states, object, state);
    after_offscreen(object);
}

void list_1_30_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_30_states, object, state);
    free_outside_own_bounds(object, 64, 463);
}

void list_1_32_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_32_states, object, state);
    after_offscreen(object);
}

void list_1_33_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_33_states, object, state, robot_piece_vanish);
}

void list_1_34_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_34_states, object, state, list_1_34_rise);
}

void list_1_39_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_39_states, object, state);
    after_offscreen(object);
}

void list_1_3a_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_3a_states, object, state);
    after_offscreen(object);
}

// Ends with after_engine_end where many other types use after_offscreen.
void list_1_3b_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_3b_states, object, state);
    after_engine_end(object);
}

void list_1_3c_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_3c_states, object, state);
    after_offscreen(object);
}

void list_1_3d_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_3d_states, object, state, hooked_free_left_of_mark);
}

void list_1_3e_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_3e_states, object, state);
    after_offscreen(object);
}

void list_1_3f_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_3f_states, object, state);
    after_offscreen(object);
}

void list_1_5d_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_5d_states, object, state);
    after_offscreen(object);
}

void list_1_5e_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_5e_states, object, state);
    after_offscreen(object);
}

void list_1_5f_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_5f_states, object, state);
    enter_held_state(object);
    hit_enemies_with_object(object);
    // The second grab step works on the record as hit_enemies_with_object left it. With one call
    // alone, a change made there would wait for the next frame's grab step.
    enter_held_state(object);
}

void list_1_60_entry(uint16_t object, uint8_t)
{
    if (game_hooks.free_when_offscreen(object, 0) == 0) return;
    run_selected_state(list_1_60_states, object, field_byte(object, object::state));
    // Unlike type 0x00, the grab step runs in every state here.
    enter_held_state(object);
    uint8_t now = field_byte(object, object::state);
    if (now >= 0x80) {
        // The thud comes on one frame in 32, when the counter's low five bits are 0 (0x20, 0x40,
        // 0x60). The counter is shared, so all objects of this type in state 0xFF ask for it on
        // the same frame.
        if (now == 0xFF && (ram_byte(ram::frame_counter_low) & 0x1F) == 0) vec_request_sound(held_thud_sound);
        // Repeated on each frame spent at 0x80 or above, so the shadow keeps up with later changes
        // to `points`.
        copy_layer_bits_to_shadow(object);
    }
    obstacle_follow_floor(object);
}

void list_1_61_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_61_states, object, state);
    struck_rule(object);
    obstacle_follow_floor(object);
}

void list_1_63_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_63_states, object, state, list_1_63_follow_parent);
}

void list_1_68_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_68_states, object, state, list_1_68_despawn);
}

void list_1_6a_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_6a_states, object, state, free_object_when_animation_ended);
}

void list_1_6b_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_6b_states, object, state);
    after_offscreen(object);
}

void list_1_6e_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_6e_states, object, state, list_1_6e_free_at_left);
}

void list_1_6f_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_6f_states, object, state);
}

void list_1_70_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_70_states, object, state);
    // One unsigned comparison checks both ends: z from -128 to 159 maps to 0 to 287 and is kept. z
    // 160 gives 288, and -129 wraps to 65535, so both free the object.
    if (static_cast<uint16_t>(field_word(object, object::z) + 128) >= 288) field_byte(object, object::flags) = 0;
}

void list_1_72_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_72_states, object, state);
    obstacle_follow_floor(object);
    // Tested last, so an object freed by its state is not put through the bounds again.
    if (field_byte(object, object::flags) != 0) free_outside_own_bounds(object, 64, 511);
}

void list_1_73_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_73_states, object, state, free_object_when_animation_ended);
}

// Shares the struck rule with types 0x01 and 0x61 but has its own floor step, which runs after the
// blow has been dealt with.
void list_1_75_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_75_states, object, state);
    struck_rule(object);
    list_1_75_follow_floor(object);
    after_offscreen(object);
}

void list_1_76_entry(uint16_t object, uint8_t state)
{
    run_selected_state_or(list_1_76_states, object, state, count_down_to_free);
}

void list_1_77_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_77_states, object, state);
    after_offscreen(object);
}

void list_1_78_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_78_states, object, state);
    after_offscreen(object);
}

void list_1_79_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_79_states, object, state);
    after_offscreen(object);
}

void list_1_7a_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_7a_states, object, state);
    if (field_byte(object, object::flags) != 0) free_outside_own_bounds(object, 16, 447);
}

// The owner is watched before the off-screen step, so that step sees whatever the watch changed in
// the record.
void list_1_7b_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_7b_states, object, state);
    list_1_7b_watch_owner(object);
    after_offscreen(object);
}

void list_1_7c_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_7c_states, object, state);
    after_offscreen(object);
}

void list_1_7d_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_7d_states, object, state);
    after_offscreen(object);
}

