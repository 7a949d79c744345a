// Stand-in bank-0x19 records of the robot enemy: its setup (vitality 30),
// hit boxes marked by their damage byte (the low byte of the address), the
// spark tables (one spark record, at frame 2 of pose 0x92; the rest
// negative), the after-hit cycle (actions 0xA0 + i, statuses 0xC0 + i), the
// eight piece spawn records (object list 1, type 0x33, variant k), the
// part's spawn record and setup, part zooms 0x40 + frames left, the pieces'
// records and the hit spark's setup and lifetimes.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/game/enemies/bank_18_fixture.h"

namespace robot_fixture {

using namespace bank_18_fixture;

constexpr uint8_t robot_bank = 0x19;
constexpr uint8_t robot_vitality = 30;
constexpr uint16_t spark_record = 0x7D60;
constexpr int16_t spark_dx = 16;

inline void place_robot_box(uint16_t address)
{
    place_banked(robot_bank, address, {static_cast<uint8_t>(address), 20, 16, 16, 16, 0, 0, 0});
}

// The spark table at `at`: 16 frames of words, `record` at `frame`, the
// rest 0xFFFF; frame 6 0x8000.
inline void place_spark_table(uint16_t at, int frame, uint16_t record)
{
    std::vector<uint8_t> words;
    for (int i = 0; i < 16; ++i) {
        uint16_t word = i == frame ? record : i == 6 ? 0x8000 : 0xFFFF;
        words.push_back(static_cast<uint8_t>(word >> 8));
        words.push_back(static_cast<uint8_t>(word));
    }
    place_banked_bytes(robot_bank, at, words);
}

inline void place_robot_data()
{
    place_banked(robot_bank, 0x7BE2, {0x30, 0x01, 0x7B, 0x38, robot_vitality, 8});
    for (uint16_t box : {0x7B38, 0x7B40, 0x7B48}) place_robot_box(static_cast<uint16_t>(box));
    place_spark_table(0x7C16, -1, 0);
    place_spark_table(0x7C3C, 2, spark_record);
    place_spark_table(0x7C76, -1, 0);
    // The spark: object list 1, type 0x76, variant 1, 16 to the robot's
    // front, 8 up.
    place_banked(robot_bank, spark_record, {0x00, spark_dx, 0x00, 0x00, 8, 1, 1, 0x76});
    place_banked(robot_bank, 0x7CB8, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7});
    place_banked(robot_bank, 0x7CC0, {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7});
    for (uint8_t k = 0; k < 8; ++k)
        place_banked(robot_bank, static_cast<uint16_t>(0x7CC8 + 8 * k), {0, k, 0, 0, 0, 1, k, 0x33});
    place_banked(robot_bank, 0x7D10, {0x00, 0x08, 0x00, 0x00, 24, 0x17, 0, 0});
    place_banked(robot_bank, 0x7D1C, {0x17, 0x01, 0x7B, 0x38, 1, 0});
    std::vector<uint8_t> zooms;
    for (int i = 0; i < 48; ++i) zooms.push_back(static_cast<uint8_t>(0x40 + i));
    place_banked_bytes(robot_bank, 0x7D22, zooms);
    place_banked(robot_bank, 0x7B00, {0x33, 0x01, 0x7B, 0x38, 1, 0});
    // Pieces 0-7: z speed high byte 3, hidden 2 frames, pose 5 + k,
    // direction 0x20 x k.
    std::vector<uint8_t> pieces;
    for (uint8_t k = 0; k < 8; ++k)
        for (uint8_t byte : {uint8_t{3}, uint8_t{2}, static_cast<uint8_t>(5 + k), static_cast<uint8_t>(0x20 * k)})
            pieces.push_back(byte);
    place_banked_bytes(robot_bank, 0x7B10, pieces);
    place_banked(robot_bank, 0x7BCC, {3, 5, 7, 9});
    place_banked(robot_bank, 0x7BD0, {0x76, 0x01, 0x7B, 0x38, 0, 0});
}

}  // namespace robot_fixture
