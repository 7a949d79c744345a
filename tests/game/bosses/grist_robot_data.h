// Stand-in ROM data of the final robot in bank 0x1D. Animation n is kind
// 0x40 + n, animation n, except the walks: animation 4 for form 0
// (number 5), 0 for form 1 (6) and 1 for form 2 (7-9), the bytes the walks
// keep. Box n has damage n + 1 and hit kind 0x10 + n. Phase p: vitality
// 100 - 10p, beaten at 50 - 10p with one player (+5 a player more); quick
// attacks 0x80, second attacks 0x80, volleys of 3, walk speed 0x40; shots
// and held parts never due. Part n: x offset 0x10 + n, y offset -2, z
// offset 0x20, kind 0x60 + n, animation 0x80 + n; the shots (5, 9-13) are
// child type 0x03, the held part (0x0E) enemy type 0x04, the others object
// list 1 type 0x0A, none of them with a routine.
#pragma once

#include <cstdint>

#include "tests/kit/game_bench.h"

namespace grist_robot_data {

constexpr uint8_t bank = 0x1D;

constexpr uint16_t volleys_at = 0x7B5A;
constexpr uint16_t shot_y_speeds_at = 0x7B76;
constexpr uint16_t healths_at = 0x7B80;
constexpr uint16_t beaten_at = 0x7B85;
constexpr uint16_t beaten_bytes_at = 0x7B8F;
constexpr uint16_t second_chances_at = 0x7BA3;
constexpr uint16_t shot_times_at = 0x7BA7;
constexpr uint16_t held_part_times_at = 0x7BC7;
constexpr uint16_t quick_chances_at = 0x7BE7;
constexpr uint16_t animations_at = 0x7BF9;
constexpr uint16_t hit_boxes_at = 0x7C65;
constexpr uint16_t walk_speeds_at = 0x7CD7;
constexpr uint16_t parts_at = 0x7D21;
constexpr uint16_t quick_chance_bytes_at = 0x7E00;
constexpr uint16_t box_records_at = 0x7E40;
constexpr uint16_t walk_speed_bytes_at = 0x7EC8;

constexpr uint8_t box_count = 17;
constexpr uint8_t shot_type = 0x03;
constexpr uint8_t held_part_type = 0x04;
constexpr uint8_t part_type = 0x0A;

constexpr uint16_t shot_y_speeds[3] = {0x0010, 0x0020, 0x0030};

inline uint8_t health(uint8_t phase)
{
    return static_cast<uint8_t>(100 - 10 * phase);
}

inline uint8_t beaten_health(uint8_t phase, uint8_t players)
{
    return static_cast<uint8_t>(50 - 10 * phase + 5 * (players - 1));
}

inline uint8_t high(uint16_t word)
{
    return static_cast<uint8_t>(word >> 8);
}

inline uint8_t low(uint16_t word)
{
    return static_cast<uint8_t>(word);
}

inline void place_word(uint16_t at, uint16_t word)
{
    place_banked(bank, at, {high(word), low(word)});
}

// The 16 words of the shot or held-part times, all `frames`.
inline void place_times(uint16_t at, uint16_t frames)
{
    for (uint8_t i = 0; i < 16; ++i) place_word(static_cast<uint16_t>(at + 2 * i), frames);
}

// Part record n with the given type.
inline void place_part(uint8_t n, uint8_t type)
{
    place_banked(bank, static_cast<uint16_t>(parts_at + 8 * n),
                 {static_cast<uint8_t>(0x10 + n), 0xFE, 0x20, type, static_cast<uint8_t>(0x60 + n), static_cast<uint8_t>(0x80 + n), 0, 0});
}

inline void place_grist_robot_data()
{
    place_fixed(static_cast<uint16_t>(0xF387 + 0x6C), {bank});   // the enemy walker's bank of the robot
    place_banked(bank, volleys_at, {3, 3, 3, 3});
    for (uint8_t i = 0; i < 3; ++i) place_word(static_cast<uint16_t>(shot_y_speeds_at + 2 * i), shot_y_speeds[i]);
    for (uint8_t p = 0; p < 5; ++p) {
        place_banked(bank, static_cast<uint16_t>(healths_at + p), {health(p)});
        uint16_t beaten = static_cast<uint16_t>(beaten_bytes_at + 4 * p);
        place_word(static_cast<uint16_t>(beaten_at + 2 * p), beaten);
        place_banked(bank, beaten, {beaten_health(p, 1), beaten_health(p, 2), beaten_health(p, 3), beaten_health(p, 4)});
        uint16_t chances = static_cast<uint16_t>(quick_chance_bytes_at + 4 * p);
        place_word(static_cast<uint16_t>(quick_chances_at + 2 * p), chances);
        place_banked(bank, chances, {0x80, 0x80, 0x80, 0x80});
        uint16_t speeds = static_cast<uint16_t>(walk_speed_bytes_at + 8 * p);
        place_word(static_cast<uint16_t>(walk_speeds_at + 2 * p), speeds);
        for (uint8_t r = 0; r < 8; ++r) place_banked(bank, static_cast<uint16_t>(speeds + r), {0x40});
    }
    place_banked(bank, second_chances_at, {0x80, 0x80, 0x80, 0x80});
    place_times(shot_times_at, 0x7FFF);
    place_times(held_part_times_at, 0x7FFF);
    for (uint8_t n = 0; n < 0x36; ++n) {
        uint8_t animation = n;
        if (n == 5) animation = 4;
        if (n == 6) animation = 0;
        if (n >= 7 && n <= 9) animation = 1;
        place_banked(bank, static_cast<uint16_t>(animations_at + 2 * n), {static_cast<uint8_t>(0x40 + n), animation});
    }
    for (uint8_t n = 0; n < box_count; ++n) {
        uint16_t record = static_cast<uint16_t>(box_records_at + 8 * n);
        place_word(static_cast<uint16_t>(hit_boxes_at + 2 * n), record);
        place_banked(bank, record, {static_cast<uint8_t>(n + 1), static_cast<uint8_t>(0x10 + n), 0x20, 0x10, 0x40, 0, 0, 0});
    }
    for (uint8_t n = 0; n < 16; ++n) {
        bool shot = n == 5 || (n >= 9 && n <= 13);
        place_part(n, shot ? shot_type : n == 0x0E ? held_part_type : part_type);
    }
}

}  // namespace grist_robot_data
