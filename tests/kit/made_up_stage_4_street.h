// The made-up game's street of stage 4 (Ludd's Tavern): the street's
// enemies that do not fight through the enemy engine (the carrier and what
// it sets down, the rolling hazard, the passers-by, the thrower, the
// drunkard, enemy 0x79 and the scripted objects), the obstacles the
// players lift, carry and throw, the floor-stamping props, the stage
// props, the small props, the running animal, the dispenser, the rising
// scenery, the doors with their spawn lists and the door walker, and the
// fixed scene object. Their records lie where the code reads them (banks
// 0x15, 0x16, 0x18, 0x1B and 0x1E) or, for kinds whose bank the data
// chooses, in banks 0x08-0x0A; their shared boxes and lists in fixed ROM
// from 0xB020; their animations in bank 0x28. Stage 4's spawn list
// (made_up_stage_4.cpp) places them along the street.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"
#include "tests/kit/made_up_stage.h"

// Adds the street's records to the made-up game's.
void add_stage_4_street_records(std::vector<DataRecord>& records);

// The animation reference of entry `at` for the street's kinds with cued
// sets of their own, or -1.
int made_up_stage_4_street_animations(int at);

// The street's entries of stage 4's spawn list, by rising trigger.
std::vector<SpawnEntry> stage_4_street_spawns();

namespace made_up_stage_4_street {
// Kinds with cued animation sets (bank 0x28): the thrower (its throw waits
// for its animation's cue) and enemy 0x79 (kind 0xB9, which its code
// sets; its strike is live while its animation's cue is on).
constexpr uint8_t thrower_kind = 0x40;
constexpr uint8_t enemy_79_kind = 0xB9;
constexpr uint8_t thrower_colour = 6;
constexpr uint8_t enemy_79_colour = 7;
// Enemy 0x79 is beaten at 4 vitality or less (from 8).
constexpr uint8_t enemy_79_beaten_limit = 4;
// The camera x that brings in the heavy prop: 120 pixels before the arena.
constexpr uint16_t heavy_prop_camera = 0x0700 - 120;
}  // namespace made_up_stage_4_street
