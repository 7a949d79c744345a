/*
 * Runs a floor object that releases items when grabbed, drops one when jolted by a hit from high
 * up, and plays an opening sequence. The start routine picks its look, release table and
 * animations by variant and writes wall cells into the floor map. State 1 is rest, and both the
 * settling after an item and the end of the opening return to it. Grabs and jolts share one
 * sub-step byte, 0 for acting and 1 for settling, while the opening keeps a step byte of its own.
 */
#include "game/stage_objects/dispenser.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x16.
constexpr uint16_t dispenser_setup = 0x7EAD;
constexpr uint16_t first_companions[] = {0x7E75, 0x7E7D, 0x7E85};   // of variant 0x81
constexpr uint16_t other_companion = 0x7E8D;                        // of variants 0x82-0xFF
constexpr uint16_t looks = 0x7E3F;                                  // 4 bytes by d
constexpr uint16_t openings = 0x7E95;                               // 4 bytes by variant
constexpr uint16_t released_item = 0x7ED5;
constexpr uint16_t jolt_item_kind_0f = 0x7EC1;
constexpr uint16_t jolt_item_other = 0x7EC9;

constexpr uint16_t stamp_cells_left = ram::work_temporaries + 0x0C;   // 0x48F4
constexpr uint8_t stamp_width = 3;
constexpr uint8_t wall_cell = 0xFF;

constexpr uint8_t first_releases = 5;
constexpr uint8_t settle_frames = 32;
constexpr uint16_t jolt_height = 80;
constexpr uint16_t release_sound = 0x1C00;
constexpr uint16_t opening_sound = 0x4800;
constexpr uint16_t opening_mark_sound = 0x0C01;

constexpr uint8_t hittable = object_flag::active | object_flag::hittable;

void set_animation(uint16_t object, uint8_t animation)
{
    field_byte(object, object::animation) = animation;
}

// The rest animation + 1 for 32 frames, one sub-step on.
void start_jolt_pose(uint16_t object)
{
    set_animation(object, static_cast<uint8_t>(field_byte(object, dispenser::rest_animation) + 1));
    field_byte(object, object::timer) = settle_frames;
    // Moving the sub-step off 0 makes the next call settle instead of releasing another item; the
    // settle routine puts it back to 0.
    ++field_byte(object, dispenser::sub_step);
}

// The opening steps 1-3: the next opening animation once this one ended.
void next_opening_animation(uint16_t object)
{
    // Step 0 uses this too: the step picks the byte before it is raised, so steps 0-3 play opening
    // animations 0-3 and leave the step at 1-4.
    uint8_t& step = field_byte(object, dispenser::opening_step);
    set_animation(object, field_byte(object, static_cast<uint16_t>(dispenser::opening_animations + step)));
    ++step;
}

}  // namespace

uint16_t stamp_wall_cells(uint16_t object)
{
    ++field_byte(object, wall_stamp::anchors);
    RoutineResult cell = locate_floor_cell(object);
    field_byte(object, wall_stamp::cell_byte) = static_cast<uint8_t>(cell.value >> 8);
    set_field_word(object, wall_stamp::cell_address, cell.second);
    field_byte(object, wall_stamp::cell_address_low) = static_cast<uint8_t>(cell.second);
    // A map row is 64 cells, so clearing the low six bits gives the row's first address.
    uint16_t row = cell.second & 0xFFC0;
    set_field_word(object, wall_stamp::row_start, row);
    video_bank_in(2);
    // Starts two cells before the object's own cell, so that the third write lands on that cell
    // and its address is what the routine returns.
    uint8_t column = static_cast<uint8_t>(cell.second - (stamp_width - 1));
    uint16_t at = 0;
    uint8_t& left = ram_byte(stamp_cells_left);
    for (left = stamp_width; left != 0; --left) {
        // Masking the column keeps the three cells in one row by wrapping at its edge. For a cell
        // at offset 1 of the row, the columns written are 63, 0 and 1.
        at = static_cast<uint16_t>(row + (column & 0x3F));
        board_write(at, wall_cell);
        ++column;
    }
    // The video bank is in place only around the writes and must be put back before returning.
    video_banks_out();
    return at;
}

void list_1_06_start(uint16_t object)
{
    vec_set_up_object_from_record(object, dispenser_setup);
    uint8_t& variant = field_byte(object, object::variant);
    // Variant 0x80 stops here: it is shown but not hittable, gets no release table or animations,
    // and stamps no wall.
    if (variant == 0x80) {
        set_layer_2(object);
        field_byte(object, object::flags) = object_flag::active;
        return;
    }
    // d selects the flags and look records, while the variant without bit 7 selects the opening
    // record. Variant 0x83, for instance, becomes 3, makes one companion and uses look 2 with
    // opening 3; a variant below 0x80 uses its own number for both.
    uint8_t d = variant;
    if (variant & 0x80) {
        variant &= 0x7F;
        if (variant == 1) {
            for (uint16_t companion : first_companions) vec_spawn_object(object, companion);
            d = 0;
        } else {
            vec_spawn_object(object, other_companion);
            d = 2;
        }
    }
    field_byte(object, dispenser::fallback_release) = table_byte(object_16_flags, d);
    const uint8_t* look = data_record_at(signed_element_address(looks, d, 4), 4);
    set_field_word(object, dispenser::release_table, record_word(look, 4, 0));
    field_byte(object, object::kind) = record_byte(look, 4, 2);
    uint8_t rest = record_byte(look, 4, 3);
    set_animation(object, rest);
    field_byte(object, dispenser::final_animation) = rest;
    field_byte(object, dispenser::rest_animation) = rest;
    const uint8_t* opening = data_record_at(signed_element_address(openings, variant, 4), 4);
    for (uint16_t k = 0; k < 4; ++k)
        field_byte(object, static_cast<uint16_t>(dispenser::opening_animations + k)) = record_byte(opening, 4, k);
    field_byte(object, dispenser::releases_left) = first_releases;
    field_byte(object, object::state) = 1;
    // The object is moved before the stamp so that its cell is looked up from its final place.
    set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) - 2));
    stamp_wall_cells(object);
}

void list_1_06_grabbed(uint16_t object)
{
    // Bit 7 is ignored. The first call releases an item and raises the sub-step, and later calls
    // wait in settle until it is 0 again.
    if (field_byte(object, dispenser::sub_step) & 0x7F)
        list_1_06_settle(object);
    else
        list_1_06_release_item(object);
}

void list_1_06_release_item(uint16_t object)
{
    RoutineResult made = vec_spawn_object(object, released_item);
    // The count is spent only when the item was made; the sound and the jolt pose follow either
    // way.
    if (made.flag) {
        uint8_t& left = field_byte(object, dispenser::releases_left);
        // Tested before the decrement, so the fifth release is the one that clears the vitality.
        if (left == 1) field_byte(object, object::vitality) = 0;
        --left;
        // The lowered count is the index, so the table is read backwards: the first release takes
        // entry 4 and the fifth entry 0.
        uint16_t entry = static_cast<uint16_t>(field_word(object, dispenser::release_table) + (left & 0x0F));
        uint8_t variant = board_read(entry);
        // The variant's upper bits are held against the number of players. Variant 6 gives 1, so
        // it is kept with two players but replaced by the fallback with one.
        if ((variant >> 2) >= ram_byte(ram::players)) variant = field_byte(object, dispenser::fallback_release);
        field_byte(made.second, object::variant) = variant;
        // Hands the item the object that acted on the dispenser, taken from the attacker field.
        set_field_word(made.second, object::behaviour, field_word(object, object::attacker));
    }
    vec_request_sound(release_sound);
    start_jolt_pose(object);
}

void list_1_06_settle(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_animation(object, field_byte(object, dispenser::rest_animation));
    // Shared by grab and jolt: state, flags and sub-step are all restored together, so the next
    // grab or hit starts from the beginning.
    field_byte(object, object::state) = 1;
    field_byte(object, object::flags) = hittable;
    field_byte(object, dispenser::sub_step) = 0;
}

void list_1_06_jolt_state(uint16_t object)
{
    switch (field_byte(object, dispenser::sub_step)) {
    case 0: list_1_06_jolt(object); break;
    case 1: list_1_06_settle(object); break;
    default: break;
    }
}

void list_1_06_jolt(uint16_t object)
{
    start_jolt_pose(object);
    vec_spawn_object(object, field_byte(object, object::kind) == 0x0F ? jolt_item_kind_0f : jolt_item_other);
}

void list_1_06_open(uint16_t object)
{
    switch (field_byte(object, dispenser::opening_step)) {
    case 0: list_1_06_open_start(object); break;
    case 1: list_1_06_open_second(object); break;
    case 2: list_1_06_open_third(object); break;
    case 3: list_1_06_open_fourth(object); break;
    case 4: list_1_06_open_end(object); break;
    default: break;
    }
}

void list_1_06_open_start(uint16_t object)
{
    vec_request_sound(opening_sound);
    next_opening_animation(object);
}

void list_1_06_open_second(uint16_t object)
{
    // The end is tested first, so a mark on the frame where the animation ends makes no sound.
    if (animation_ended(object)) {
        next_opening_animation(object);
        return;
    }
    if (animation_marked(object)) vec_request_sound(opening_mark_sound);
}

void list_1_06_open_third(uint16_t object)
{
    if (animation_ended(object)) next_opening_animation(object);
}

void list_1_06_open_fourth(uint16_t object)
{
    if (animation_ended(object)) next_opening_animation(object);
}

void list_1_06_open_end(uint16_t object)
{
    if (!animation_ended(object)) return;
    // Makes the object hittable again as it goes back to rest.
    field_byte(object, object::flags) = hittable;
    set_animation(object, field_byte(object, dispenser::final_animation));
    field_byte(object, object::state) = 1;
}

void list_1_06_check_jolt(uint16_t object)
{
    // States with bit 7 set are left alone, which keeps a jolt already running (0xFD) from
    // restarting. The attacker link is followed only after the hit flag is seen.
    if ((field_byte(object, object::state) & 0x80) || !(field_byte(object, object::flags) & object_flag::hit)) return;
    uint16_t height = link_word(field_word(object, object::attacker), object::z);
    // The height counts from the dispenser's ground, not from zero: with ground 16, an attacker at
    // z 96 gives 80 and jolts it, while 95 does not.
    if (static_cast<uint16_t>(height - field_word(object, object::ground)) < jolt_height) return;
    // Dropping the hit and hittable bits uses up this hit and blocks new ones until settle
    // restores them.
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::state) = 0xFD;
    field_byte(object, dispenser::sub_step) = 0;
}
