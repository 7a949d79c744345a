// The made-up game's stage 2 (game step 4, scene 1): its camera path to
// the arena at camera x 0x730, two groups of park walkers (enemy type
// 0x07), food, a thrown prop (child type 0x09), the balloon boss (enemy
// type 0x05) with its gauge row, and the cutscene's placements after the
// fight; in games of two players or more also the park's kinds of
// made_up_park_kinds.h.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds stage 2's records to the made-up game's.
void add_stage_2_records(std::vector<DataRecord>& records);

namespace made_up_stage_2 {
constexpr uint8_t scene = 1;
constexpr uint8_t walker_kind = 0x9A;
constexpr uint8_t balloon_kind = 0x9B;
constexpr uint8_t prop_kind = 0x9C;
constexpr uint8_t projectile_kind = 0x9D;
// The camera stops at the arena; the balloon comes once it is there.
constexpr uint16_t arena_camera_x = 0x0730;
// The walkers' animation set draws sprite block 7, the balloon's block 8,
// the thrown prop's block 9, the balloon's projectiles' block 10.
constexpr uint8_t walker_colour = 7;
constexpr uint8_t balloon_colour = 8;
constexpr uint8_t prop_colour = 9;
constexpr uint8_t projectile_colour = 10;
}  // namespace made_up_stage_2

// The records that the bosses' fights (made_up_boss_fights.cpp) put in
// place of stage 2's, the park without its park kinds: the camera path of
// plain segments, the spawn list of the walkers, the food, the prop and
// the balloon (in bank 0x1B), and the walkers' behaviour that only
// strikes, so that the balloon's fight meets nothing but the balloon.
std::vector<DataRecord> made_up_stage_2_fight_records();

// The kind animation reference (bank, 2 x set) of entry `at` of the kinds'
// animation references (0xE591 + 2 x at) when stage 2 gives it, else -1:
// the bank in the high byte, the doubled set in the low byte.
int made_up_stage_2_animations(int at);
