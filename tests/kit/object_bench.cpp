/*
 * Builds the memory that object tests run on: object records and floor cells go straight into the
 * work RAM, while the object list and player tables are placed as fixed data. place_object turns a
 * slot number into a record address, clears the record and hands the fields to set_object_fields,
 * which picks byte or word writes by object_field_width. The slot helpers supply the numbers it
 * takes. x_sweep_differences stands apart and compares two predicates over all x words.
 */
#include "tests/kit/object_bench.h"

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "tests/kit/game_bench.h"

uint32_t object_field_width(uint16_t offset)
{
    // A word field missing from these cases would be written as a single byte.
    switch (offset) {
    case object::x: case object::y: case object::z:
    case object::x_speed: case object::y_speed: case object::z_speed:
    case object::attacker: case object::behaviour: case object::target: case object::held_thing:
    case object::parent: case object::hit_box: case object::sprite_block: case object::ground:
    case object::draw_link:
        return 2;
    default:
        return 1;
    }
}

void set_object_fields(uint16_t record, std::initializer_list<ObjectField> fields)
{
    // Fields are written in the order given, so a repeated offset keeps its last value. Values are
    // cut to the width: 0x1234 in a byte field stores 0x34.
    for (const ObjectField& field : fields) {
        if (object_field_width(field.offset) == 2)
            set_field_word(record, field.offset, static_cast<uint16_t>(field.value));
        else
            field_byte(record, field.offset) = static_cast<uint8_t>(field.value);
    }
}

uint16_t place_object(uint16_t slot, std::initializer_list<ObjectField> fields)
{
    uint16_t record = object_at_slot(slot);
    // The order matters: clearing first removes what an earlier test left, and the caller's fields
    // come last so that they can replace the sprite block too.
    for (uint16_t i = 0; i < object::size; ++i) field_byte(record, i) = 0;
    set_field_word(record, object::sprite_block, sprite_block_of_slot(slot));
    set_object_fields(record, fields);
    return record;
}

uint16_t player_slot(uint16_t player)
{
    return static_cast<uint16_t>(2 * player);
}

uint16_t child_slot(uint16_t index)
{
    // The index is not checked: 6 would give slot 14, the first enemy slot.
    return static_cast<uint16_t>(8 + index);
}

uint16_t enemy_slot(uint16_t index)
{
    return static_cast<uint16_t>(14 + index);
}

uint16_t list_1_slot(uint16_t index)
{
    return static_cast<uint16_t>(22 + index);
}

uint16_t floor_cell_address(uint16_t row, uint16_t column)
{
    // A row is 64 cells, so row 2, column 3 is 131 bytes into the map.
    return static_cast<uint16_t>(ram::floor_map + 64 * row + column);
}

void place_floor_rows(uint16_t row, uint16_t column, std::initializer_list<std::initializer_list<uint8_t>> rows)
{
    for (const auto& cells : rows) {
        uint16_t at = floor_cell_address(row++, column);
        for (uint8_t cell : cells) ram_byte(at++) = cell;
    }
}

void fill_floor_map(uint8_t cell)
{
    // 0x800 bytes are 32 rows of 64 cells.
    for (uint16_t at = ram::floor_map; at < ram::floor_map + 0x800; ++at) ram_byte(at) = cell;
}

void place_standard_object_lists()
{
    place_fixed(0xEFF4, {8, 10, 6, 1});
    // Record addresses, high byte first, in the same list order as the sizes above: 0x4F80,
    // 0x5280, 0x4D40 and 0x5640.
    place_fixed(0xEFF8, {0x4F, 0x80, 0x52, 0x80, 0x4D, 0x40, 0x56, 0x40});
}

void place_player_descriptors()
{
    for (uint16_t n = 0; n < object_slots::player_count; ++n) {
        uint16_t status = static_cast<uint16_t>(ram::player_status_records + ram::player_status_record_size * n);
        // The pushes below add up to exactly 27 bytes, the distance between descriptors; a field
        // added or dropped would break that match.
        uint16_t descriptor = static_cast<uint16_t>(0xE821 + 27 * n);
        std::vector<uint8_t> bytes;
        auto word = [&bytes](uint16_t v) {
            bytes.push_back(static_cast<uint8_t>(v >> 8));
            bytes.push_back(static_cast<uint8_t>(v));
        };
        word(static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * n + 2));
        word(static_cast<uint16_t>(stand_in_continue_bytes + n));
        word(static_cast<uint16_t>(status + 1));
        // One bit for each player: player 2 has 0x04.
        bytes.push_back(static_cast<uint8_t>(1 << n));
        word(static_cast<uint16_t>(ram::hud_records + ram::hud_record_size * n));
        word(static_cast<uint16_t>(status + 4));
        for (uint8_t b : {uint8_t{'P'}, static_cast<uint8_t>('1' + n), uint8_t{'Z'}, static_cast<uint8_t>(n)}) bytes.push_back(b);
        word(static_cast<uint16_t>(player_object(n) + object::vitality));
        word(0);
        word(static_cast<uint16_t>(status + 2));
        word(0);
        word(static_cast<uint16_t>(status + 7));
        word(static_cast<uint16_t>(ram::player_slot_states + n));
        place_fixed_bytes(descriptor, bytes);
        // For player 1 this stores E8 3C at 0xE81B, as the descriptor is at 0xE83C.
        place_fixed(static_cast<uint16_t>(0xE819 + 2 * n), {static_cast<uint8_t>(descriptor >> 8), static_cast<uint8_t>(descriptor)});
    }
}

std::vector<uint16_t> x_sweep_differences(const std::function<bool(uint16_t x)>& observed,
                                          const std::function<bool(uint16_t x)>& expected)
{
    std::vector<uint16_t> differences;
    // The counter is wider than x, since a 16-bit one would wrap after 0xFFFF and never end the
    // loop.
    for (uint32_t x = 0; x <= 0xFFFF && differences.size() < 8; ++x)
        if (observed(static_cast<uint16_t>(x)) != expected(static_cast<uint16_t>(x)))
            differences.push_back(static_cast<uint16_t>(x));
    return differences;
}
