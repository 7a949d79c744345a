// The bench of the obstacles' tests: bank 0x16 selected, its set-up records
// in place (all-zero hit boxes), the camera at 0, 0, and objects placed on a
// floor-map cell by row and column.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace obstacle_bench {

constexpr uint8_t obstacle_bank = 0x16;

// The y of an object on `row` with the camera at 0 (rows count upward from
// y 112, 8 pixels a row; only the low byte counts).
inline uint16_t row_y(uint16_t row)
{
    return static_cast<uint8_t>(112 - 8 * row);
}

inline uint16_t column_x(uint16_t column)
{
    return static_cast<uint16_t>(64 + 8 * column);
}

// A live object on the cell at row, column, with further fields.
inline uint16_t place_on_cell(uint16_t slot, uint16_t row, uint16_t column, std::initializer_list<ObjectField> fields)
{
    uint16_t object =
        place_object(slot, {{object::flags, 0x80}, {object::x, column_x(column)}, {object::y, row_y(row)}});
    set_object_fields(object, fields);
    return object;
}

// A fresh bench with the set-up records the obstacles read, then the
// caller's ROM bytes, then the tables loaded.
inline void reset_obstacle_bench()
{
    stage_object_bench::reset();
    for (uint16_t setup : {0x7DCD, 0x7CB9, 0x7F25, 0x7F41, 0x7C91, 0x7BA8, 0x7BDC, 0x7BEC, 0x7D7D, 0x7CDB, 0x7D37,
                           0x7DDF})
        stage_object_bench::place_setup(obstacle_bank, static_cast<uint16_t>(setup), 0x40, 0x01);
}

inline void finish_obstacle_bench()
{
    game_bench_load_tables();
    select_rom_bank(obstacle_bank);
}

// The whole floor map.
inline std::vector<uint8_t> floor_map_bytes()
{
    return ram_bytes(ram::floor_map, 0x800);
}

}  // namespace obstacle_bench
