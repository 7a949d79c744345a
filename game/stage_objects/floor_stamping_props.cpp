/*
 * Runs stage props that write themselves into the floor map. The charging prop, the block and the
 * heavy prop note the floor cell they stand on, then stamp patterns four columns wide and three
 * rows high as their x falls. The stamps counter picks the columns for the next pattern and also
 * shows how far the stamping has got, so its starting value and the order of the patterns matter.
 * The charging prop stamps its columns again at launch; the heavy prop puts the saved floor byte
 * back when dropped. Short routines for a debris child and a lifted obstacle follow.
 */
#include "game/stage_objects/floor_stamping_props.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/dispenser.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x16 (the floor block's of bank 0x15).
constexpr uint16_t charging_patterns[] = {0x7D4D, 0x7D59, 0x7D65};
constexpr uint16_t charging_launch_pattern = 0x7D71;
constexpr uint16_t charging_setup = 0x7D7D;
constexpr uint16_t charging_spawn = 0x7D8B;
constexpr uint16_t charging_second_spawn = 0x7D93;
constexpr uint16_t block_setup = 0x7EE5;
constexpr uint16_t block_patterns[] = {0x7EF3, 0x7EFF, 0x7F0B};
constexpr uint16_t heavy_setup = 0x7CDB;
constexpr uint16_t heavy_patterns[] = {0x7CE1, 0x7CED, 0x7CF9, 0x7D05, 0x7D11};
constexpr uint16_t heavy_children[] = {0x7D23, 0x7D29};
constexpr uint16_t heavy_flight_box = 0x7B10;
constexpr uint16_t debris_setup = 0x7D37;
constexpr uint16_t lifted_setup = 0x7DDF;

constexpr uint8_t pattern_columns = 4;
// Cells in a row of the floor map. The masks 0x3F for the column and 0xFFC0 for the row rest on
// this value and must change with it.
constexpr uint16_t row_size = 64;
// As many as there are charging patterns, so the launch covers the same twelve columns.
constexpr uint8_t launch_stamps = 3;
constexpr uint8_t charge_heading = 0xA0;
constexpr uint16_t charge_reach_x = 295;
constexpr uint16_t charge_top_y = 64;
constexpr uint8_t hurts_players = 2;
constexpr uint8_t hurts_enemies = 20;
constexpr uint16_t block_x = 384;
constexpr uint16_t heavy_x = 447;
// Five heavy patterns of four columns each; a change in the number of patterns must be followed
// here.
constexpr uint8_t heavy_restore_columns = 20;
// The first heavy pattern is stamped with the counter at 0xFF, which puts it at columns anchor - 7
// to anchor - 4, so the restoring starts there.
constexpr uint8_t heavy_restore_left = 7;   // of the anchor's low byte
constexpr uint16_t heavy_land_sound = 0x6E00;
constexpr uint16_t lift_height = 76;

constexpr uint8_t hittable = object_flag::active | object_flag::hittable;
constexpr uint8_t flying = object_flag::active | object_flag::airborne;

void set_state(uint16_t object, uint8_t state)
{
    field_byte(object, object::state) = state;
}

// This is a step as well as a test: the call applies gravity to the object, so a falling state
// should make it once per run.
bool lands(uint16_t object)
{
    return vec_apply_gravity(object).flag != 0;
}

bool x_below(uint16_t object, uint16_t mark)
{
    return field_word(object, object::x) < mark;
}

// One pattern, and the stamp counter on.
void stamp_pattern(uint16_t object, uint16_t pattern)
{
    // stamp_floor_pattern takes its source from pointer_register and leaves it four bytes further
    // on, so it has to be loaded again for each pattern.
    pointer_register = pattern;
    stamp_floor_pattern(object);
    // Raised after the stamp, because the counter's old value places this pattern and the new one
    // places the next.
    ++field_byte(object, floor_prop::stamps);
}

// The first state's placing of the charging and the heavy prop.
void place_on_floor(uint16_t object)
{
    set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) - 2));
    RoutineResult cell = locate_floor_cell(object);
    // Saved before the prop has stamped anything, so it is the plain floor byte that
    // list_1_05_drop later writes back.
    field_byte(object, floor_prop::cell_byte) = static_cast<uint8_t>(cell.value >> 8);
    uint16_t row = cell.second & 0xFFC0;
    set_field_word(object, floor_prop::row_start, row);
    // Two columns to the left, wrapping within the row: an address ending in 0x01 gives column
    // 0x3F of the same row, where a plain subtraction would run into the row before.
    uint8_t column = static_cast<uint8_t>((cell.second - 2) & 0x3F);
    ram_byte(ram::floor_move_cell_under) = column;
    set_field_word(object, floor_prop::anchor, static_cast<uint16_t>(row | column));
}

// The player to charge at: the first record in use, trying the four
// player objects in turn from the frame counter's choice (when none is, the
// last one tried).
uint16_t chosen_player()
{
    uint8_t first = ram_byte(ram::frame_counter_low) & 3;
    uint16_t player = 0;
    for (uint8_t i = 0; i < object_slots::player_count; ++i) {
        // With a frame counter of 6 the order is 2, 3, 0, 1. If none of them is in use, the loop
        // runs out and player 1 is returned, so the caller still gets an address.
        player = table_word(player_objects, (first + i) & 3);
        if (link_byte(player, object::flags) != 0) break;
    }
    return player;
}

}  // namespace

void stamp_floor_pattern(uint16_t object)
{
    video_bank_in(2);
    // Four columns on for each earlier stamp, in byte arithmetic. With an anchor low byte of 0x10,
    // counters 0 and 1 give bases 0x10 and 0x14; a counter of 0xFF gives 0x0C, one pattern to the
    // left of the anchor.
    uint8_t base = static_cast<uint8_t>(field_byte(object, floor_prop::stamps) * 4 +
                                        static_cast<uint8_t>(field_word(object, floor_prop::anchor)));
    field_byte(object, floor_prop::base_column) = base;
    uint16_t row = field_word(object, floor_prop::row_start);
    // The base is the rightmost of the four columns: base 0x10 covers 0x0D to 0x10, and base 0x14
    // goes on from there with 0x11 to 0x14.
    uint8_t column = static_cast<uint8_t>(base - 3);
    uint8_t& left = ram_byte(ram::stamp_columns_left);
    for (left = pattern_columns; left != 0; --left, ++column) {
        // The mask drops the row bits that came in with the anchor's low byte and wraps the
        // column, so a pattern crossing the end of the row goes on at its beginning.
        uint16_t cell = static_cast<uint16_t>(row + (column & 0x3F));
        // The twelve pattern bytes lie row by row, four to a row, so one column takes bytes 0, 4
        // and 8 from the pointer for the rows above, at and below the prop.
        write_floor_map_cell(static_cast<uint16_t>(cell - row_size), board_read(pointer_register));
        write_floor_map_cell(cell, board_read(static_cast<uint16_t>(pointer_register + 4)));
        write_floor_map_cell(static_cast<uint16_t>(cell + row_size), board_read(static_cast<uint16_t>(pointer_register + 8)));
        ++pointer_register;
    }
    video_banks_out();
}

void list_1_1b_start(uint16_t object)
{
    vec_set_up_object_from_record(object, charging_setup);
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::shadow) = 0x40;
    place_on_floor(object);
    set_layer_1(object);
    field_byte(object, floor_prop::stamps) = 0;
    set_state(object, 1);
}

void list_1_1b_wait_stamps(uint16_t object)
{
    // Waits for the stamp routines below, which raise the counter by one for each pattern.
    if (field_byte(object, floor_prop::stamps) == 3) set_state(object, 2);
}

void list_1_1b_aim_at_player(uint16_t object)
{
    if (field_word(object, object::x) > charge_reach_x) return;
    vec_aim_at_object(object, chosen_player());
    // The launch needs this exact heading. Otherwise the prop stays in its state and picks a
    // player afresh on the next run, so its target can change with the frame counter.
    if (field_byte(object, object::heading) != charge_heading) return;
    field_byte(object, object::flags) = hittable;
    set_field_word(object, object::x_speed, static_cast<uint16_t>(-0x200));
    set_field_word(object, object::y_speed, static_cast<uint16_t>(-0x400));
    set_state(object, 3);
    list_1_1b_clear_floor(object);
    vec_spawn_object(object, charging_spawn);
    if (ram_byte(ram::players) > 2) vec_spawn_object(object, charging_second_spawn);
}

void list_1_1b_clear_floor(uint16_t object)
{
    // The counter goes back to 0 so that the three stamps fall on the columns of the first ones;
    // it ends at 3 again.
    field_byte(object, floor_prop::stamps) = 0;
    for (uint8_t i = 0; i < launch_stamps; ++i) stamp_pattern(object, charging_launch_pattern);
}

void list_1_1b_charge(uint16_t object)
{
    // Compared as signed numbers, so a y that has gone below 0 also ends the charge.
    if (static_cast<int16_t>(field_word(object, object::y)) < static_cast<int16_t>(charge_top_y)) {
        field_byte(object, object::flags) = 0;
        return;
    }
    uint8_t& flags = field_byte(object, object::flags);
    // The flag changes on each run, so players and enemies take turns. The launch leaves it set,
    // so the first run clears it and tests the enemies with hit kind 20; the second sets it and
    // offers hit kind 2.
    flags ^= object_flag::hittable;
    if (flags & object_flag::hittable) {
        field_byte(object, object::hit_kind) = hurts_players;
        return;
    }
    field_byte(object, object::hit_kind) = hurts_enemies;
    hit_enemies_with_object(object);
}

void list_1_1b_stamp_first(uint16_t object)
{
    stamp_pattern(object, charging_patterns[0]);
}

void list_1_1b_stamp_at_384(uint16_t object)
{
    if (x_below(object, 384)) stamp_pattern(object, charging_patterns[1]);
}

void list_1_1b_stamp_at_416(uint16_t object)
{
    if (x_below(object, 416)) stamp_pattern(object, charging_patterns[2]);
}

void list_1_07_start(uint16_t object)
{
    vec_set_up_object_from_record(object, block_setup);
    field_byte(object, object::flags) = object_flag::active;
    set_field_word(object, object::x, block_x);
    set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) - 2));
    // The flag byte is raised just for the lookup of the floor cell and is cleared again below.
    ++field_byte(object, object::floor_flags);
    RoutineResult cell = locate_floor_cell(object);
    field_byte(object, floor_prop::cell_byte) = static_cast<uint8_t>(cell.value >> 8);
    // The anchor is the cell's own address, without the two-column shift that place_on_floor makes
    // for the other two props.
    set_field_word(object, floor_prop::anchor, cell.second);
    set_field_word(object, floor_prop::row_start, cell.second & 0xFFC0);
    field_byte(object, floor_prop::stamps) = 0;
    field_byte(object, object::floor_flags) = 0;
    set_state(object, 1);
}

void list_1_07_stamp_steps(uint16_t object)
{
    static constexpr uint16_t marks[] = {384, 352, 320};
    uint8_t& stamps = field_byte(object, floor_prop::stamps);
    // The counter indexes both marks and patterns, so the range test must come first. The block
    // starts at x 384 and the comparison is strict, so the first pattern waits until x is 383 or
    // less.
    if (stamps > 2 || !x_below(object, marks[stamps])) return;
    pointer_register = block_patterns[stamps];
    stamp_floor_pattern(object);
    // The counter stays at 2 after the last pattern; the change of state ends the stamping.
    if (stamps == 2)
        set_state(object, 2);
    else
        ++stamps;
}

void list_1_05_start(uint16_t object)
{
    vec_set_up_object_from_record(object, heavy_setup);
    field_byte(object, object::shadow) = 0x40;
    field_byte(object, floor_prop::carried) = 0x40;
    // Set before place_on_floor, since the cell found there depends on where the prop stands.
    set_field_word(object, object::x, heavy_x);
    place_on_floor(object);
    // One below 0 in byte arithmetic: the first pattern lands to the left of the anchor, and the
    // increment after it wraps the counter to 0.
    field_byte(object, floor_prop::stamps) = 0xFF;
    set_state(object, 1);
}

void list_1_05_settle(uint16_t object)
{
    list_1_05_lift_step(object);
}

void list_1_05_lift_step(uint16_t object)
{
    uint8_t& count = field_byte(object, floor_prop::lift_count);
    if (count == 0) return;
    field_byte(object, object::animation_flags) = 0x80;
    // The last count puts the prop back on its ground. With a count of 4 and two players, z rises
    // by 4 on three runs, 12 in all, and the fourth run sets it down.
    if (count == 1) {
        set_field_word(object, object::z, field_word(object, object::ground));
        count = 0;
        return;
    }
    uint8_t rise = static_cast<uint8_t>(2 * board_read(board_address::enemy_player_count));
    set_field_word(object, object::z, static_cast<uint16_t>(field_word(object, object::z) + rise));
    --count;
}

void list_1_05_drop(uint16_t object)
{
    // list_1_05_throw clears this byte, so a thrown prop goes on falling and leaves the floor map
    // alone.
    if (field_byte(object, floor_prop::carried) == 0) {
        set_state(object, 5);
        list_1_05_fall(object);
        return;
    }
    set_state(object, 2);
    field_byte(object, floor_prop::lift_count) = 0;
    field_byte(object, object::hit_kind) = 0;
    uint8_t low = static_cast<uint8_t>(field_word(object, floor_prop::anchor));
    field_byte(object, floor_prop::base_column) = low;
    uint16_t row = field_word(object, floor_prop::row_start);
    uint8_t saved = field_byte(object, floor_prop::cell_byte);
    uint8_t column = static_cast<uint8_t>(low - heavy_restore_left);
    uint8_t& left = ram_byte(ram::stamp_columns_left);
    // Writes the one saved byte into twenty columns of three rows, the area of the five patterns,
    // with the same wrap within the row as the stamping.
    for (left = heavy_restore_columns; left != 0; --left, ++column) {
        uint16_t cell = static_cast<uint16_t>(row + (column & 0x3F));
        write_floor_map_cell(static_cast<uint16_t>(cell - row_size), saved);
        write_floor_map_cell(cell, saved);
        write_floor_map_cell(static_cast<uint16_t>(cell + row_size), saved);
    }
    list_1_05_lift_step(object);
}

void list_1_05_throw(uint16_t object)
{
    field_byte(object, floor_prop::carried) = 0;
    set_field_word(object, object::x_speed, 0x400);
    set_field_word(object, object::z_speed, 0x400);
    field_byte(object, object::flags) = object_flag::active;
    // The prop flies with its own hit box, and list_1_05_fall then tests it against enemies on
    // each run until it lands.
    vec_set_hit_box_from_record(object, heavy_flight_box);
    set_state(object, 5);
}

void list_1_05_fall(uint16_t object)
{
    if (lands(object)) {
        vec_request_sound(heavy_land_sound);
        field_byte(object, object::animation) = 0x81;
        field_byte(object, object::timer) = 4;
        for (uint16_t child : heavy_children) {
            // spawn_child_object is given its record through pointer_register, so the register is
            // loaded anew for each child.
            pointer_register = child;
            spawn_child_object(object);
        }
        set_state(object, 6);
    }
    hit_enemies_with_object(object);
}

void list_1_05_stop(uint16_t object)
{
    if (timer_ends(object)) {
        field_byte(object, object::flags) = object_flag::active;
        // The x speed of the throw is kept through the 4 counts after landing, so the prop slides
        // a little before it stops, still tested against enemies.
        set_field_word(object, object::x_speed, 0);
        field_byte(object, object::timer) = 16;
        set_state(object, 7);
    }
    hit_enemies_with_object(object);
}

void list_1_05_stamp_first(uint16_t object)
{
    stamp_pattern(object, heavy_patterns[0]);
}

void list_1_05_stamp_at_432(uint16_t object)
{
    if (x_below(object, 432)) stamp_pattern(object, heavy_patterns[1]);
}

void list_1_05_stamp_at_400(uint16_t object)
{
    if (x_below(object, 400)) stamp_pattern(object, heavy_patterns[2]);
}

void list_1_05_stamp_at_368(uint16_t object)
{
    if (x_below(object, 368)) stamp_pattern(object, heavy_patterns[3]);
}

void list_1_05_stamp_at_336(uint16_t object)
{
    if (!x_below(object, 336)) return;
    stamp_pattern(object, heavy_patterns[4]);
    // The fifth and last pattern: the change to state 2 marks the stamping as done.
    set_state(object, 2);
}

void child_0d_start(uint16_t object)
{
    vec_set_up_object_from_record(object, debris_setup);
    field_byte(object, object::flags) = flying;
    set_field_word(object, object::x_speed, static_cast<uint16_t>(-0x200));
    set_field_word(object, object::z_speed, 0x400);
    set_state(object, 1);
}

void child_0d_bounce(uint16_t object)
{
    if (!lands(object)) return;
    // Half the first upward speed gives a lower second hop. The x speed is left as it was, so the
    // child keeps moving left until its second landing.
    set_field_word(object, object::z_speed, 0x200);
    set_state(object, 2);
}

void child_0d_land(uint16_t object)
{
    if (lands(object)) set_state(object, 3);
}

void obstacle_lift(uint16_t object)
{
    vec_set_up_object_from_record(object, lifted_setup);
    field_byte(object, object::flags) = object_flag::active;
    set_layer_1(object);
    set_field_word(object, object::z, static_cast<uint16_t>(field_word(object, object::z) + lift_height));
    // Writes three wall cells under the obstacle and keeps its bookkeeping in the object's own
    // bytes, so other uses of those bytes must not overlap it.
    stamp_wall_cells(object);
    ++field_byte(object, object::state);
}
