// Hand-made camera paths in bank 0x13 for the camera's tests: the layer
// pair table (mode 0: layer A, mode 1: layer B; entries 2 and 3 the same),
// a path of segments at path_address and their records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "tests/kit/game_bench.h"

namespace camera_fixture {

constexpr uint8_t camera_bank = 0x13;
constexpr uint16_t layer_pair_table = 0x7A37;
constexpr uint16_t layer_a_pair = 0x7000;
constexpr uint16_t layer_b_pair = 0x7004;
constexpr uint16_t path_address = 0x7100;
constexpr uint16_t first_record = 0x7200;
constexpr uint16_t second_record = 0x7220;

// Direction commands as the record holds them.
enum : uint8_t {
    right_limit = 0, right_no_push = 1, right_end_test = 2, right_descent = 3, right_ascent = 4,
    left_limit = 0, left_no_push = 1, left_nothing = 2, left_descent = 3, left_ascent = 4,
    down_nothing = 0, down_limit = 1, down_no_push = 2,
    up_nothing = 0, up_limit = 1, up_no_push = 2,
};

struct PathRecord {
    uint8_t right = right_end_test;
    uint16_t right_operand = 0;
    uint8_t left = left_nothing;
    uint16_t left_operand = 0;
    uint8_t down = down_nothing;
    uint16_t down_operand = 0;
    uint8_t up = up_nothing;
    uint16_t up_operand = 0;
    uint8_t layer_mode = 0;
    int8_t ratio = 1;
    uint8_t stream_a = 1;
    uint8_t stream_b = 1;
    uint8_t columns = 0;
    uint8_t rows = 0;
    uint8_t segment_kind = 0;
};

inline void place_path_record(uint16_t address, const PathRecord& r)
{
    auto hi = [](uint16_t w) { return static_cast<uint8_t>(w >> 8); };
    auto lo = [](uint16_t w) { return static_cast<uint8_t>(w); };
    place_banked(camera_bank, address,
                 {r.right, hi(r.right_operand), lo(r.right_operand), r.left, hi(r.left_operand), lo(r.left_operand),
                  r.down, hi(r.down_operand), lo(r.down_operand), r.up, hi(r.up_operand), lo(r.up_operand),
                  r.layer_mode, static_cast<uint8_t>(r.ratio), r.stream_a, r.stream_b, r.columns, r.rows,
                  r.segment_kind});
}

// Segments {end x, record} from path_address on.
struct Segment {
    uint16_t end_x;
    uint16_t record;
};

inline void place_path(std::initializer_list<Segment> segments)
{
    uint16_t at = path_address;
    for (const Segment& s : segments) {
        place_banked(camera_bank, at, {static_cast<uint8_t>(s.end_x >> 8), static_cast<uint8_t>(s.end_x),
                                       static_cast<uint8_t>(s.record >> 8), static_cast<uint8_t>(s.record)});
        at = static_cast<uint16_t>(at + 4);
    }
}

inline void place_layer_pairs()
{
    place_banked(camera_bank, layer_pair_table, {0x70, 0x00, 0x70, 0x04, 0x70, 0x00, 0x70, 0x04});
    place_banked(camera_bank, layer_a_pair, {0x48, 0xBE, 0x48, 0xC5, 0x48, 0xCE, 0x48, 0xD5});
}

// Selects the camera's bank and starts the path at its first segment.
inline void start_path()
{
    select_rom_bank(camera_bank);
    set_ram_word(ram::stage_entry, path_address);
}

// A 16.8 value from a whole part and a fraction byte.
inline int32_t position(int32_t whole, uint8_t fraction = 0)
{
    return whole * 256 + fraction;
}

}  // namespace camera_fixture
