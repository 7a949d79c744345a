// Fixtures for the object engine's tests: object records at their slots by
// field names, the floor map by rows, and stand-in object list tables.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

// One field of a fixture record: the field's offset (object::x, ...) and
// its value. Word fields (positions: their whole word) take a word, the
// others a byte.
struct ObjectField {
    uint16_t offset;
    uint32_t value;
};

// 2 for the GameObject's word fields (x, y, z, the speeds, attacker,
// behaviour, target, held_thing, parent, hit_box, sprite_block, ground,
// draw_link), 1 for the rest.
uint32_t object_field_width(uint16_t offset);

// Writes the fields into the record at `record`, the others left alone.
void set_object_fields(uint16_t record, std::initializer_list<ObjectField> fields);

// Makes the record of slot n (0-32) afresh: all bytes 0 but its sprite
// block word 0x2000 + 128 n, then the fields. Returns its address.
uint16_t place_object(uint16_t slot, std::initializer_list<ObjectField> fields);

// Slot numbers of the lists' records.
uint16_t player_slot(uint16_t player);       // 0-3
uint16_t child_slot(uint16_t index);         // 0-5
uint16_t enemy_slot(uint16_t index);         // 0-7
uint16_t list_1_slot(uint16_t index);        // 0-9

// The floor map: cells from (row, column) on, one list per row, each row
// continuing in the next; and the whole map set to one cell.
uint16_t floor_cell_address(uint16_t row, uint16_t column);
void place_floor_rows(uint16_t row, uint16_t column, std::initializer_list<std::initializer_list<uint8_t>> rows);
void fill_floor_map(uint8_t cell);

// Stand-in object_lists and object_list_sizes as the program relies on
// them: list 0 the enemy records, 1 object list 1, 2 the child records, 3
// the stage event record. Place before game_bench_load_tables.
void place_standard_object_lists();

// Stand-in PlayerDescriptors at 0xE821 + 27 n with player_records (0xE819)
// naming them: player n's join press is his newly-pressed input byte, the
// byte cleared when his continue time runs out is 0x5800 + n, his lives,
// score, status and second vitality byte are his status record's, his
// vitality byte his object's, his HUD record 0x4A00 + 7 n, his name "P1Z"
// ("P2Z", ...). Place before game_bench_load_tables.
constexpr uint16_t stand_in_continue_bytes = 0x5800;
void place_player_descriptors();

// Every x word from 0 to 0xFFFF: the first x values (at most 8) at which
// `observed` (the routine run on an object at x) differs from `expected`
// (the bounds it must keep).
std::vector<uint16_t> x_sweep_differences(const std::function<bool(uint16_t x)>& observed,
                                          const std::function<bool(uint16_t x)>& expected);
