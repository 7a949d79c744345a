/*
 * Runs seven kinds of object from one shared table of small routines. A kind's update adds the
 * object's state to its entry row and calls the routine found there; most routines wait for a
 * count, a landing or a mark, act, and step the state on, so the order of the rows is the order of
 * events. Counts, speeds and the addresses of parts and partners pass from row to row in the
 * object's record. Objects also drive one another, one waiting on a byte or state that another
 * changes. Some updates add work for all their states, such as turning at walls.
 */
#include "game/stage_objects/behaviour_table.h"

#include "game/bosses/grist_robot.h"
#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "game/objects/player_movement.h"
#include "game/stage_objects/stage_object_steps.h"
#include "game/stages/cutscene_actors.h"

namespace {

constexpr uint8_t shown = object_flag::active;
constexpr uint8_t not_drawn = 4;
constexpr uint16_t gravity = 96;
// Read as a signed byte this is -1. For child 0x25, entered at row 31, it leads to row 30, which
// frees the object when its animation ends.
constexpr uint8_t burst_state = 0xFF;

constexpr uint8_t appear_kind = 0xCC;
constexpr uint8_t waiting_pose = 0x91;
constexpr uint8_t waiting_pose_second = 0x93;
constexpr uint16_t blanking_part = 0x0600;   // part record 6, not mirrored
constexpr uint8_t blanking_part_kind = 0x13;
constexpr uint8_t blanking_part_pose = 0x89;
constexpr uint16_t blank_sound = 0x4F00;
constexpr int16_t blank_lift = 16;
constexpr uint16_t layer_b_attributes = 0x10AC;
constexpr uint16_t layer_b_codes = 0x30AC;
constexpr uint8_t blank_rows = 16;
constexpr uint8_t blank_columns = 32;
constexpr uint16_t tile_row = 64;
constexpr uint8_t blank_tile = 0x10;

constexpr uint8_t shrink_frames = 128;
constexpr uint8_t blink_frames = 64;
// State 3 of list-1 type 0x65 is behaviour_blink_out, which calls behaviour_bounce itself. A
// landing there must not advance the state or refill the count, or the object would outlast its 64
// frames.
constexpr uint8_t bounce_state_without_advance = 3;

constexpr uint16_t beside_partner = 32;
constexpr uint16_t drop_height = 256;
constexpr int16_t landing_height = 16;
constexpr uint8_t partner_pose = 0x82;

constexpr uint16_t stop_sound = 0x4800;
constexpr uint8_t stopped_kind = 0x11;
constexpr uint8_t stopped_pose = 0x88;
constexpr uint8_t pose_89 = 0x89;
constexpr uint8_t pose_87 = 0x87;
constexpr uint8_t walk_pose = 0x81;
constexpr uint8_t arrived_pose = 0x86;
constexpr uint8_t short_pose = 32;
constexpr uint8_t long_pose = 64;
constexpr uint8_t walk_frames = 40;
constexpr uint8_t arrival_frames = 128;
constexpr uint16_t step_sound = 0x4500;
constexpr uint16_t walk_speed = 0xFF80;       // -0x0080
constexpr int16_t walk_reach = 96;
constexpr uint8_t face_left = 0x40;
constexpr uint8_t busy_sub_phase = 0x45;

constexpr uint16_t landing_sound = 0x5200;
constexpr uint16_t flash_sound = 0x4C00;
constexpr uint8_t flash_palette_kind = 6;
constexpr uint16_t flash_program = 0x0E20;
constexpr uint16_t strike_box = 0x0E00;
constexpr uint16_t no_box = 0x0000;
constexpr uint16_t target_box = 0x0D00;
constexpr uint8_t target_frames = 192;
constexpr uint16_t struck_sound = 0x6300;
constexpr uint16_t fight_won_sound = 0x9800;
constexpr uint16_t fight_won_jingle = 0x3F39;
constexpr uint16_t marks_sound = 0x3F2C;
constexpr uint8_t end_pose_frames = 32;
constexpr uint8_t marks_frames = 64;

constexpr uint8_t burst_kind = 0x90;
constexpr uint8_t burst_pose = 0x93;

constexpr int16_t piece_reach = 48;

// The entry points of the kinds.
constexpr int32_t child_21_entry = 0;
// The entries are row numbers, so adding or removing a row in the table means moving every entry
// behind it.
constexpr int32_t list_1_64_entry = 4;
constexpr int32_t list_1_65_entry = 6;
constexpr int32_t list_1_67_entry = 10;
constexpr int32_t child_26_entry = 27;
constexpr int32_t child_25_entry = 31;
constexpr int32_t list_1_62_entry = 33;

uint8_t frame_low()
{
    return ram_byte(ram::frame_counter_low);
}

bool every_16th_frame()
{
    return (frame_low() & 0x0F) == 0;
}

void step_sound_every_16th_frame()
{
    if (every_16th_frame()) vec_request_sound(step_sound);
}

bool is_wall(const RoutineResult& cell)
{
    return cell.flag != 0;
}

// A signed speed halved after its sign is turned (arithmetic shift).
uint16_t turned_and_halved(uint16_t speed)
{
    // 0xFD00, a fall of three pixels a frame, becomes 0x0180, a rise of one and a half.
    return static_cast<uint16_t>(static_cast<int16_t>(-speed) >> 1);
}

void run_from(int32_t entry_point, uint16_t object, uint8_t state)
{
    // State 1 of child 0x25 gives row 31 + 1 = 32. A sum outside the table yields no routine, and
    // the object is left alone for this frame.
    BehaviourPrimitive primitive = dispatch_entry(behaviour_table, entry_point + signed_state_index(state));
    if (primitive) primitive(object, state);
}

// The table's entries for the behaviours that take only the object.
template <void (*Primitive)(uint16_t)>
void object_only(uint16_t object, uint8_t)
{
    // Drops the state, so that routines without a use for it fit the table's two-argument form.
    Primitive(object);
}

const BehaviourPrimitive behaviour_table_rows[] = {
    object_only<behaviour_appear>,                  // 0
    object_only<behaviour_wait_scene_over>,         // 1
    object_only<behaviour_blank_layer_on_mark>,     // 2
    object_only<behaviour_free_with_part>,          // 3
    object_only<behaviour_launch>,                  // 4
    object_only<behaviour_shrink_out>,              // 5
    object_only<behaviour_bounce>,                  // 6
    object_only<behaviour_bounce>,                  // 7
    object_only<behaviour_bounce>,                  // 8
    object_only<behaviour_blink_out>,               // 9
    object_only<behaviour_idle>,                    // 10
    object_only<behaviour_appear_at_partner>,       // 11
    object_only<behaviour_drop_on_partner>,         // 12
    object_only<behaviour_settle_bounce>,           // 13
    object_only<behaviour_settle_bounce>,           // 14
    object_only<behaviour_settle_bounce>,           // 15
    object_only<behaviour_settle_bounce>,           // 16
    object_only<behaviour_stop_and_pose>,           // 17
    object_only<behaviour_pose_89_after_count>,     // 18
    object_only<behaviour_pose_87_after_count>,     // 19
    object_only<behaviour_walk_off_after_count>,    // 20
    object_only<behaviour_stop_with_sound>,         // 21
    object_only<behaviour_pose_89_after_count>,     // 22
    object_only<behaviour_pose_87_after_count>,     // 23
    object_only<behaviour_walk_off_after_count>,    // 24
    object_only<behaviour_walk_to_partner>,         // 25
    behaviour_end_scene_after_count,                // 26
    object_only<behaviour_fall_and_land>,           // 27
    object_only<behaviour_wait_then_flash>,         // 28
    object_only<behaviour_hit_box_on_mark>,         // 29
    object_only<free_object_when_animation_ended>,  // 30
    object_only<behaviour_arm_after_count>,         // 31
    object_only<behaviour_burst_when_hit>,          // 32
    object_only<behaviour_become_target>,           // 33
    object_only<behaviour_wait_strike>,             // 34
    behaviour_end_fight,                            // 35
    object_only<behaviour_advance_partner_at_end>,  // 36
    object_only<behaviour_save_scene_marks>,        // 37
    object_only<behaviour_idle>,                    // 38
};

}  // namespace

// 39 is the number of rows, 0 to 38, and has to change with them.
const DispatchTable<BehaviourPrimitive> behaviour_table = {"behaviour_table", behaviour_table_rows, 0, 39,
                                                           dispatch_outside_does_nothing};

void child_21_update(uint16_t object, uint8_t state)
{
    run_from(child_21_entry, object, state);
}

void list_1_64_update(uint16_t object, uint8_t state)
{
    // Set before the state's routine runs, so that when behaviour_shrink_out clears the flags to
    // free the object, this bit is not put back in the same frame.
    field_byte(object, object::flags) |= object_flag::zoomed;
    run_from(list_1_64_entry, object, state);
}

void list_1_65_update(uint16_t object, uint8_t state)
{
    run_from(list_1_65_entry, object, state);
}

void list_1_67_update(uint16_t object, uint8_t state)
{
    run_from(list_1_67_entry, object, state);
}

void child_26_update(uint16_t object, uint8_t state)
{
    // The axes are tested apart, so an object that meets a wall in x keeps its y speed. 0x0180
    // turns into 0xFE80.
    if (is_wall(vec_floor_cell_ahead_x(object)))
        set_field_word(object, object::x_speed, static_cast<uint16_t>(-field_word(object, object::x_speed)));
    if (is_wall(vec_floor_cell_ahead_y(object)))
        set_field_word(object, object::y_speed, static_cast<uint16_t>(-field_word(object, object::y_speed)));
    run_from(child_26_entry, object, state);
}

void child_25_update(uint16_t object, uint8_t state)
{
    run_from(child_25_entry, object, state);
    // Tested after the state's routine, so a wall overrides whatever state that routine chose and
    // bursts the object even before it is armed.
    if (is_wall(vec_floor_cell_ahead(object))) behaviour_burst(object);
}

void list_1_62_update(uint16_t object, uint8_t state)
{
    run_from(list_1_62_entry, object, state);
}

void enemy_6a_follow_parent(uint16_t object, uint8_t)
{
    uint16_t parent = field_word(object, behaviour_field::parent);
    if (link_byte(parent, behaviour_field::holds_piece) == 0) {
        field_byte(object, object::flags) = 0;
        return;
    }
    uint8_t parent_facing = link_byte(parent, object::facing);
    field_byte(object, object::facing) = parent_facing & 0x40;
    // With the parent at x 200 the piece sits at 248, or at 152 when the parent faces left.
    set_ram_word(ram::held_piece_offset, static_cast<uint16_t>((parent_facing & 0x40) ? -piece_reach : piece_reach));
    set_field_word(object, object::x, static_cast<uint16_t>(link_word(parent, object::x) + ram_word(ram::held_piece_offset)));
    set_field_word(object, object::y, link_word(parent, object::y));
    // Copying the speeds as well as the place keeps the piece level with its parent when both are
    // moved.
    set_field_word(object, object::x_speed, link_word(parent, object::x_speed));
    set_field_word(object, object::y_speed, link_word(parent, object::y_speed));
    field_byte(object, object::animation_flags) |= 0x80;
}

// Takes gravity off the speed, adds the new speed to the height in 256ths of a pixel and returns
// true on reaching the floor. A landing sets the height to 0 but leaves z_speed alone, since the
// callers make their bounce from it.
bool behaviour_move_height(uint16_t object)
{
    uint16_t z_speed = static_cast<uint16_t>(field_word(object, object::z_speed) - gravity);
    set_field_word(object, object::z_speed, z_speed);
    int32_t height = field_position(object, object::z) + static_cast<int16_t>(z_speed);
    // Only whole pixels are tested, so any height below 1 counts as the floor. An upward speed of
    // 0x0100 from height 0 shrinks to 0x00A0 and lands again at once; leaving the floor takes at
    // least 0x0160.
    if (static_cast<int16_t>(static_cast<uint16_t>(height >> 8)) <= 0) {
        set_field_position(object, object::z, 0);
        return true;
    }
    set_field_position(object, object::z, height);
    return false;
}

void behaviour_burst(uint16_t object)
{
    stop_object(object);
    // The other flags are kept, because the object has to stay active until its burst animation
    // has ended.
    field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::hittable);
    field_byte(object, object::kind) = burst_kind;
    set_pose(object, burst_pose);
    set_object_state(object, burst_state);
}

void behaviour_appear(uint16_t object)
{
    field_byte(object, object::flags) = shown;
    field_byte(object, object::kind) = appear_kind;
    set_pose(object, waiting_pose);
    next_state(object);
}

void behaviour_wait_scene_over(uint16_t object)
{
    if (ram_byte(ram::scene_over) == 0) {
        // The counter's low byte meets each value once in 256 frames, so the two poses alternate
        // every 128 frames while the scene lasts.
        if (frame_low() == 0x00) set_pose(object, waiting_pose);
        if (frame_low() == 0x80) set_pose(object, waiting_pose_second);
        return;
    }
    // With every child record taken there is no part to make: try again
    // next frame.
    RoutineResult part = vec_allocate_object(2);
    if (!part.flag) return;
    grist_robot_place_part(object, part.second, blanking_part);
    field_byte(part.second, object::flags) = shown;
    field_byte(part.second, object::kind) = blanking_part_kind;
    set_pose(part.second, blanking_part_pose);
    // The next two states wait for marks in the part's animation and reach the part through this
    // address.
    set_field_word(object, behaviour_field::part, part.second);
    next_state(object);
}

void behaviour_blank_layer_on_mark(uint16_t object)
{
    uint16_t part = field_word(object, behaviour_field::part);
    if ((link_byte(part, object::animation_flags) & 0x02) == 0) return;
    set_link_word(part, object::y, static_cast<uint16_t>(link_word(part, object::y) - blank_lift));
    uint16_t row_start = layer_b_attributes;
    // Covers 16 rows of 32 cells. Rows lie 64 cells apart, so the second begins at 0x10EC. The
    // loop counters live in work RAM and stand at 0 afterwards.
    for (ram_byte(ram::blank_rows_left) = blank_rows; ram_byte(ram::blank_rows_left) != 0; --ram_byte(ram::blank_rows_left)) {
        uint16_t cell = row_start;
        for (ram_byte(ram::blank_columns_left) = blank_columns; ram_byte(ram::blank_columns_left) != 0;
             --ram_byte(ram::blank_columns_left)) {
            board_write(cell, 0);
            // A cell's code lies 0x2000 above its attribute: 0x10AC goes with 0x30AC.
            board_write(static_cast<uint16_t>(cell - layer_b_attributes + layer_b_codes), blank_tile);
            ++cell;
        }
        row_start = static_cast<uint16_t>(row_start + tile_row);
    }
    // Replaces the whole flags byte but leaves it non-zero, so the record stays taken until
    // behaviour_free_with_part gives it up.
    field_byte(object, object::flags) = not_drawn;
    vec_request_sound(blank_sound);
    next_state(object);
}

void behaviour_free_with_part(uint16_t object)
{
    uint16_t part = field_word(object, behaviour_field::part);
    // Waits for a different mark than the state before. The part is freed along with the object,
    // or its record would stay taken.
    if ((link_byte(part, object::animation_flags) & 0x01) == 0) return;
    field_byte(object, object::flags) = 0;
    set_link_byte(part, object::flags, 0);
    next_state(object);
}

void behaviour_launch(uint16_t object)
{
    // One pixel a frame to the left and one upward, while y drops by a quarter pixel.
    set_field_word(object, object::x_speed, 0xFF00);
    set_field_word(object, object::z_speed, 0x0100);
    set_field_word(object, object::y_speed, 0xFFC0);
    field_byte(object, behaviour_field::count) = shrink_frames;
    next_state(object);
}

void behaviour_shrink_out(uint16_t object)
{
    if (count_down(field_byte(object, behaviour_field::count))) {
        field_byte(object, object::flags) = 0;
        return;
    }
    // The zoom loses one in every fourth frame, about 32 in all before the count frees the object.
    if ((frame_low() & 3) != 0) return;
    --field_byte(object, object::zoom_x);
    --field_byte(object, object::zoom_y);
}

void behaviour_bounce(uint16_t object)
{
    if (is_wall(vec_floor_cell_ahead(object))) {
        // Turns only the byte of whole pixels and leaves the fraction byte: 0x0200 becomes 0xFE00.
        uint8_t& high = field_byte(object, object::x_speed);
        high = static_cast<uint8_t>(-high);
    }
    if (!behaviour_move_height(object)) return;
    // Here too only the high byte changes: a fall at 0xFC40 turns into a rise at 0x0240.
    uint8_t& high = field_byte(object, object::z_speed);
    high = static_cast<uint8_t>(static_cast<int8_t>(-high) >> 1);
    if (field_byte(object, object::state) == bounce_state_without_advance) return;
    // Each landing moves one row on, so rows 6 to 8 make three bounces. The count set at the last
    // of them is the one behaviour_blink_out uses up.
    next_state(object);
    field_byte(object, behaviour_field::count) = blink_frames;
}

void behaviour_blink_out(uint16_t object)
{
    if (count_down(field_byte(object, behaviour_field::count))) {
        field_byte(object, object::flags) = 0;
        return;
    }
    uint8_t& flags = field_byte(object, object::flags);
    // Bit 0x80 is set in even frames and cleared in odd ones, which makes the object flicker; the
    // other flags are kept.
    flags = (frame_low() & 1) ? static_cast<uint8_t>(flags & 0x7F) : static_cast<uint8_t>(flags | 0x80);
    behaviour_bounce(object);
}

// Leaves the state as it is, so another object has to move it on, in the way
// behaviour_advance_partner_at_end does.
void behaviour_idle(uint16_t) {}

void behaviour_appear_at_partner(uint16_t object)
{
    uint16_t partner = field_word(object, behaviour_field::partner);
    field_byte(object, object::flags) = shown;
    set_field_word(object, object::x, static_cast<uint16_t>(link_word(partner, object::x) + beside_partner));
    set_field_word(object, object::y, link_word(partner, object::y));
    set_field_word(object, object::z, drop_height);
    field_byte(object, object::kind) = appear_kind;
    set_pose(object, partner_pose);
    next_state(object);
}

void behaviour_drop_on_partner(uint16_t object)
{
    behaviour_move_height(object);
    // Contact is made at height 16 and not at the floor, so the result of the move is not used.
    // Falling from rest at 256 takes 36 frames; the height is then 6 and the speed -0x0D80.
    if (static_cast<int16_t>(field_word(object, object::z)) > landing_height) return;
    uint16_t partner = field_word(object, behaviour_field::partner);
    // Tells the partner that it has been reached; behaviour_save_scene_marks waits for this byte
    // in its own record.
    set_link_byte(partner, behaviour_field::dropped_in,
                  static_cast<uint8_t>(link_byte(partner, behaviour_field::dropped_in) + 1));
    // A fall of 0x0D80 becomes a rise of 0x06C0, and the object is thrown off to the right at
    // three pixels a frame.
    set_field_word(object, object::z_speed, turned_and_halved(field_word(object, object::z_speed)));
    set_field_word(object, object::x_speed, 0x0300);
    set_field_word(object, object::y_speed, 0xFF80);
    next_state(object);
}

// Four rows in succession run this, so four landings are needed, each turning the speed and
// halving it. Once the rise is below 0x0160 the object cannot leave the floor and lands again in
// the next frame.
void behaviour_settle_bounce(uint16_t object)
{
    if (!behaviour_move_height(object)) return;
    set_field_word(object, object::z_speed, turned_and_halved(field_word(object, object::z_speed)));
    next_state(object);
}

void behaviour_stop_and_pose(uint16_t object)
{
    uint8_t& count = field_byte(object, behaviour_field::pose_count);
    // Zero is tested before counting, so a count of 0 acts at once. The 40 left by
    // behaviour_walk_off_after_count gives 40 more frames of walking, and the stop comes on the
    // call after them.
    if (count != 0) {
        --count;
        return;
    }
    vec_request_sound(stop_sound);
    stop_object(object);
    field_byte(object, object::kind) = stopped_kind;
    set_pose(object, stopped_pose);
    // Starts a chain of timed poses: 32 frames here, 32 in pose 0x89 and 64 in pose 0x87 before
    // the walk. Each routine sets the count that the next one uses up.
    count = short_pose;
    next_state(object);
}

void behaviour_pose_89_after_count(uint16_t object)
{
    if (!count_down(field_byte(object, behaviour_field::pose_count))) return;
    set_pose(object, pose_89);
    field_byte(object, behaviour_field::pose_count) = short_pose;
    next_state(object);
}

void behaviour_pose_87_after_count(uint16_t object)
{
    if (!count_down(field_byte(object, behaviour_field::pose_count))) return;
    set_pose(object, pose_87);
    field_byte(object, behaviour_field::pose_count) = long_pose;
    next_state(object);
}

void behaviour_walk_off_after_count(uint16_t object)
{
    step_sound_every_16th_frame();
    if (!count_down(field_byte(object, behaviour_field::pose_count))) return;
    set_pose(object, walk_pose);
    set_field_word(object, object::x_speed, walk_speed);
    field_byte(object, object::facing) = face_left;
    // At half a pixel a frame the 40 frames cover 20 pixels. After the second walk-off
    // behaviour_walk_to_partner follows, which ignores this count and stops by distance.
    field_byte(object, behaviour_field::pose_count) = walk_frames;
    next_state(object);
}

void behaviour_stop_with_sound(uint16_t object)
{
    step_sound_every_16th_frame();
    behaviour_stop_and_pose(object);
}

void behaviour_walk_to_partner(uint16_t object)
{
    step_sound_every_16th_frame();
    uint16_t partner = field_word(object, behaviour_field::partner);
    // The difference is signed: with the partner at 100 the object walks left until x is 196, and
    // one that is already to the partner's left has arrived at once.
    if (static_cast<int16_t>(field_word(object, object::x) - link_word(partner, object::x)) > walk_reach) return;
    set_pose(object, arrived_pose);
    set_field_word(object, object::x_speed, 0);
    field_byte(object, behaviour_field::pose_count) = arrival_frames;
    next_state(object);
}

void behaviour_end_scene_after_count(uint16_t object, uint8_t value)
{
    // What is written at the end depends on the frame in which the count runs out. A counter of
    // 0x37 gives sub phase 7 and the state passed in as value; 0x40 gives 0x45 and 0.
    uint8_t sub_phase = frame_low() & 0x0F;
    uint8_t argument = value;
    if (sub_phase == 0) {
        vec_request_sound(step_sound);
        sub_phase = busy_sub_phase;
        argument = 0;
    }
    if (!count_down(field_byte(object, behaviour_field::pose_count))) return;
    ++ram_byte(ram::step_phase);
    ram_byte(ram::step_sub_phase) = sub_phase;
    ram_byte(ram::step_argument) = argument;
}

void behaviour_fall_and_land(uint16_t object)
{
    if (!vec_apply_gravity(object).flag) return;
    vec_request_sound(landing_sound);
    set_pose(object, pose_87);
    field_byte(object, object::timer) = short_pose;
    next_state(object);
}

void behaviour_wait_then_flash(uint16_t object)
{
    // Whichever comes first, a hit or the end of the 32 frames set at the landing, starts the
    // flash.
    if (!hit_this_frame(object) && !timer_ends(object)) return;
    ram_byte(ram::scroll_mode) = 0x01;
    ram_byte(ram::screen_shake_kind) = 0x00;
    vec_request_sound(flash_sound);
    ram_byte(ram::palette_request_kind) = flash_palette_kind;
    vec_request_palette_effect(0, flash_program);
    set_pose(object, pose_89);
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    next_state(object);
}

void behaviour_hit_box_on_mark(uint16_t object)
{
    // The box is set anew in each call, so it strikes only in the frames that the animation marks
    // and is taken away in between.
    grist_robot_set_hit_box(object, animation_marked(object) ? strike_box : no_box);
    if (animation_ended(object)) field_byte(object, object::flags) = 0;
}

void behaviour_arm_after_count(uint16_t object)
{
    // None of child 0x25's routines fills this count, so it has to be in the record beforehand.
    // Until it runs out the hittable flag is not set here.
    if (!count_down(field_byte(object, behaviour_field::pose_count))) return;
    field_byte(object, object::flags) |= object_flag::hittable;
    next_state(object);
}

void behaviour_burst_when_hit(uint16_t object)
{
    if (hit_this_frame(object)) behaviour_burst(object);
}

void behaviour_become_target(uint16_t object)
{
    field_byte(object, object::flags) |= object_flag::hittable;
    grist_robot_set_hit_box(object, target_box);
    // Limits the wait: after 192 frames behaviour_wait_strike goes on without a strike.
    field_byte(object, behaviour_field::target_count) = target_frames;
    next_state(object);
}

void behaviour_wait_strike(uint16_t object)
{
    board_read(board_address::final_striker_bits);
    // Cleared in every waiting frame, so a wait that ends by its count leaves no striker's bits
    // behind.
    board_write(board_address::final_striker_bits, 0);
    if (!count_down(field_byte(object, behaviour_field::target_count))) {
        // A hit that delivered 0 does not count, and the wait goes on.
        if (!hit_this_frame(object) || field_byte(object, object::hit_received) == 0) return;
        uint16_t striker = field_word(object, object::attacker);
        // Only the upper four bits are passed on: 0x35 is stored as 0x30.
        board_write(board_address::final_striker_bits,
                    static_cast<uint8_t>(link_byte(striker, behaviour_field::striker_bits) & 0xF0));
        vec_request_sound(struck_sound);
    }
    // Reached by a strike and by the end of the count alike; only the strike has requested its own
    // sound before.
    vec_request_sound(fight_won_sound);
    vec_request_sound(fight_won_jingle);
    field_byte(object, object::facing) = face_left;
    set_pose(object, walk_pose);
    field_byte(object, behaviour_field::target_count) = end_pose_frames;
    next_state(object);
}

void behaviour_end_fight(uint16_t object, uint8_t value)
{
    if (!count_down(field_byte(object, behaviour_field::target_count))) return;
    // The object's address is stored high byte first: 0x1234 as 0x12, then 0x34.
    board_write(board_address::scene_event_object, static_cast<uint8_t>(object >> 8));
    board_write(static_cast<uint16_t>(board_address::scene_event_object + 1), static_cast<uint8_t>(object));
    ++ram_byte(ram::step_phase);
    ram_byte(ram::boss_beaten) = 1;
    ram_byte(ram::step_sub_phase) = 1;
    // The value is the state of the object, which is 2 for row 35 of list-1 type 0x62, entered at
    // row 33.
    ram_byte(ram::step_argument) = value;
    next_state(object);
}

void behaviour_advance_partner_at_end(uint16_t object)
{
    if (!animation_ended(object)) return;
    uint16_t partner = field_word(object, behaviour_field::woken);
    // Moves the other object exactly one row on, so it has to be waiting in a state such as
    // behaviour_idle, or one of its steps would be skipped.
    set_link_byte(partner, object::state, static_cast<uint8_t>(link_byte(partner, object::state) + 1));
    next_state(object);
}

void behaviour_save_scene_marks(uint16_t object)
{
    // Waits until behaviour_drop_on_partner has raised this byte. The object's position and the
    // camera are then saved in one call, so the four marks belong to the same frame.
    if (field_byte(object, behaviour_field::dropped_in) == 0) return;
    vec_request_sound(marks_sound);
    board_write_word(line_up_mark_x, field_word(object, object::x));
    board_write_word(board_address::final_mark_y, field_word(object, object::y));
    board_write_word(board_address::final_mark_camera_x, ram_word(ram::camera_x));
    board_write_word(board_address::final_mark_camera_y, ram_word(ram::camera_y));
    set_pose(object, partner_pose);
    field_byte(object, behaviour_field::target_count) = marks_frames;
    next_state(object);
}
