/*
 * Runs obstacles that stamp the floor on placement, barriers that rise once the boss is beaten,
 * and street scenery that sinks after the camera segment changes. Each routine is one state of its
 * object and hands on through next_state, with timer and z speed prepared for the state after it.
 * The scenery saves its floor cell at the start, while its position is known, and uses it only
 * after sinking to rewrite a strip of the floor map. Variant 0 of the scenery alone does that
 * floor work.
 */
#include "game/stage_objects/rising_obstacles.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/state_tables.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x16.
constexpr uint16_t standing_setup = 0x7DCD;
constexpr uint16_t barrier_setup = 0x7BDC;
constexpr uint16_t scenery_setup = 0x7BEC;
constexpr uint16_t raised_edge_pattern = 0x7C12;   // 6 bytes, one per row, top row first
constexpr uint16_t plain_edge_pattern = 0x7C18;

constexpr uint8_t stamped_height = 4;
constexpr uint16_t barrier_sound = 0x1500;
constexpr uint16_t sink_sound = 0x1300;
constexpr uint16_t rise_speed = 0x40;
// Four frames for each of the 8 ticks make the rumble last 32 frames.
constexpr uint8_t tick_frames = 4;
constexpr uint8_t ticks = 8;
// 64 frames with 4 added on each raise the speed by 256, from 0x40 to 0x140.
constexpr uint8_t speed_up_frames = 64;
constexpr uint16_t speed_step = 4;
constexpr uint16_t top_height = 127;
constexpr uint8_t camera_wait_frames = 32;
constexpr uint8_t sink_frames = 64;
constexpr uint16_t sink_speed = 0xFF80;   // -0x80

constexpr uint8_t edge_columns = 32;
constexpr uint8_t edge_rows = 6;
constexpr uint8_t edge_left_of_object = 5;
constexpr uint16_t row_size = 64;

// obstacle_struck_sub_steps selects itself again for two sub-steps; the
// longest chain the table can make is its length.
uint32_t struck_depth;
constexpr uint32_t stamped_table_entries = 23;

void move_x_right_16(uint16_t object)
{
    set_field_word(object, object::x, static_cast<uint16_t>(field_word(object, object::x) + 16));
    field_byte(object, object::animation_flags) |= 0x80;
}

}  // namespace

void obstacle_start_stamped(uint16_t object)
{
    vec_set_up_object_from_record(object, standing_setup);
    field_byte(object, object::hit_kind) = 0;
    take_variant_poses(object);
    set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) - 2));
    // The y shift comes first because the stamp is made around the object's place. When the stamp
    // is refused, obstacle_stamp_floor_map has chosen state 0xFE itself, so the state must not be
    // raised here.
    if (obstacle_stamp_floor_map(object, stamped_height) == 0) next_state(object);
}

void obstacle_struck_sub_steps(uint16_t object)
{
    RecursionGuard guard(&struck_depth, "obstacle_struck_sub_steps", stamped_table_entries);
    // The sub-step is signed: bytes 0x80-0xFF select entries before that of sub-step 0, and an
    // index outside the table runs nothing.
    run_table_entry(stamped_obstacle_struck_steps, object, signed_byte(object, obstacle::sub_step));
}

void obstacle_pop_up(uint16_t object)
{
    vec_set_up_object_from_record(object, barrier_setup);
    move_x_right_16(object);
    if (field_byte(object, object::variant) != 0) {
        uint8_t& pose = field_byte(object, object::animation);
        // Takes the next pose and keeps bit 7 set, whatever the record had: both 0x05 and 0x85
        // become 0x86.
        pose = static_cast<uint8_t>((pose + 1) | 0x80);
    }
    field_byte(object, object::flags) = object_flag::active;
    set_layer_2(object);
    next_state(object);
}

void obstacle_wait_trigger(uint16_t object)
{
    if (ram_byte(ram::boss_beaten) == 0) return;
    // Only nonzero variants ask for the sound, while every variant starts to rise.
    if (field_byte(object, object::variant) != 0) vec_request_sound(barrier_sound);
    set_field_word(object, object::z_speed, rise_speed);
    field_byte(object, object::timer) = tick_frames;
    field_byte(object, rising_obstacle::ticks) = ticks;
    next_state(object);
}

void obstacle_rumble(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::timer) = tick_frames;
    // The timer has already been set for another tick; after the last one it is replaced by the 64
    // frames of the speed-up.
    if (!count_down(field_byte(object, rising_obstacle::ticks))) return;
    field_byte(object, object::timer) = speed_up_frames;
    set_field_word(object, object::z_speed, rise_speed);
    next_state(object);
}

void obstacle_speed_up_rising(uint16_t object)
{
    set_field_word(object, object::z_speed, static_cast<uint16_t>(field_word(object, object::z_speed) + speed_step));
    if (timer_ends(object)) next_state(object);
}

void obstacle_rise_to_top(uint16_t object)
{
    // The barrier stops on the first frame with z at 128 or more. It is not set back to an exact
    // height, so it rests wherever that frame's speed carried it.
    if (field_word(object, object::z) <= top_height) return;
    set_field_word(object, object::z_speed, 0);
    next_state(object);
}

void street_scenery_start(uint16_t object)
{
    vec_set_up_object_from_record(object, scenery_setup);
    field_byte(object, object::flags) = object_flag::active;
    move_x_right_16(object);
    if (field_byte(object, object::variant) == 0) {
        uint8_t& pose = field_byte(object, object::animation);
        pose = static_cast<uint8_t>((pose - 1) | 0x80);
        // Looked up after the move of 16 to the right, so the saved cell belongs to the final x.
        RoutineResult cell = locate_floor_cell(object);
        set_field_word(object, street_scenery::cell_address, cell.second);
        field_byte(object, street_scenery::cell_byte) = static_cast<uint8_t>(cell.value >> 8);
        ram_byte(ram::floor_move_cell_under) = static_cast<uint8_t>(cell.second);
        // Rows are 64 cells long, so clearing the low six bits gives the row's first cell: 0xD0A7
        // becomes 0xD080, with column 0x27 left out.
        set_field_word(object, street_scenery::row_start, cell.second & 0xFFC0);
    }
    set_field_word(object, object::ground, 0);
    set_layer_2(object);
    next_state(object);
}

void street_scenery_wait_camera(uint16_t object)
{
    if (ram_byte(ram::camera_segment_kind) != 0) return;
    field_byte(object, object::timer) = camera_wait_frames;
    next_state(object);
}

void street_scenery_sink(uint16_t object)
{
    if (!timer_ends(object)) return;
    // Sounded by variant 0 alone, so scenery pieces of other variants sink silently.
    if (field_byte(object, object::variant) == 0) vec_request_sound(sink_sound);
    field_byte(object, object::timer) = sink_frames;
    set_field_word(object, object::z_speed, sink_speed);
    next_state(object);
}

void street_scenery_settle(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::z_speed, 0);
    // Other variants merely stop; the piece counter and the floor map change for variant 0 alone.
    if (field_byte(object, object::variant) == 0) {
        field_byte(object, object::animation_flags) |= 0x80;
        board_write(board_address::scene_piece_counter,
                    static_cast<uint8_t>(board_read(board_address::scene_piece_counter) + 1));
        street_scenery_stamp_floor_edges(object);
    }
    next_state(object);
}

void street_scenery_stamp_floor_edges(uint16_t object)
{
    // The floor-map writes below need this bank, so it stays in until the last column is done.
    video_bank_in(2);
    // The loop counts directly in this work-RAM byte, which is 0 when the stamping ends.
    uint8_t& left = ram_byte(ram::stamp_columns_left);
    left = edge_columns;
    uint8_t low = static_cast<uint8_t>(field_word(object, street_scenery::cell_address));
    field_byte(object, street_scenery::cell_address_low) = low;
    // The strip starts five cells left of the object. Masking with 0x3F keeps it in the same row:
    // a low byte of 0x82 gives column 61, and after 63 the strip goes on at column 0.
    uint8_t column = static_cast<uint8_t>(low - edge_left_of_object);
    uint16_t row = field_word(object, street_scenery::row_start);
    uint16_t pattern = plain_edge_pattern;
    for (; left != 0; --left) {
        // The flags are read by columns left, from 32 down to 1: the leftmost column uses entry
        // 32, and entry 0 is not read.
        pattern = table_byte(ludds_street_scenery_floor_edge_flags, left) != 0 ? raised_edge_pattern : plain_edge_pattern;
        const uint8_t* bytes = data_record_at(pattern, edge_rows);
        // The six pattern bytes go down one column from here, each 64 cells after the last, ending
        // at cell + 320.
        uint16_t cell = static_cast<uint16_t>(row + (column & 0x3F));
        for (uint8_t i = 0; i < edge_rows; ++i)
            write_floor_map_cell(static_cast<uint16_t>(cell + row_size * i), record_byte(bytes, edge_rows, i));
        column = static_cast<uint8_t>((column & 0x3F) + 1);
    }
    video_banks_out();
    // Leaves the address of the last column's pattern in the shared pointer register.
    pointer_register = pattern;
}
