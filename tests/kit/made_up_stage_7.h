// The made-up game's stage 7 (game step 13): the scene and its camera path,
// the food and the wave on the way, the boss with its four helpers, their
// tables and its gauge, the cutscene after the fight (its actors, the chain
// of links and the script that moves the camera on and ends it) and the
// closing scene. The stage's own lists and scripts lie in fixed-ROM free
// room 0xCA00-0xCFFF, its animations in bank 0x30.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds stage 7's records to the made-up game's.
void add_stage_7_records(std::vector<DataRecord>& records);

// Stage 7's entries of shared tables, for the records that hold them
// (nullptr or -1: not stage 7's).
// The record a `story_scripts` entry names.
const char* made_up_stage_7_script(int number);
// The record a `spawn_list_places` entry names, by scene.
const char* made_up_stage_7_spawn_place(int scene);
// The camera path a `stage_slots` record names, by record.
const char* made_up_stage_7_camera_path(int slot);
// A kind's animation reference (bank in the high byte, L in the low) for
// entry `at` of the references (0xE591 + 2 x at), or -1.
int made_up_stage_7_animations(int at);

namespace made_up_stage_7 {
constexpr uint8_t animation_bank = 0x30;
constexpr uint8_t scene = 9;   // game step 13
constexpr uint8_t wave = 7;    // the wave tables' entry
// The kinds animated from bank 0x30 (the helpers' kind is the one the boss
// gives them), each with a sprite colour block: the boss draws in block 3,
// whose ring (pen 9) the gauge's colour programs write.
constexpr uint8_t helper_kind = 0x12;
constexpr uint8_t boss_kind = 0x70;
constexpr uint8_t actor_kind = 0x71;
constexpr uint8_t closing_kind = 0x72;
constexpr uint8_t helper_colour = 13;
constexpr uint8_t boss_colour = 3;
constexpr uint8_t actor_colour = 14;
constexpr uint8_t closing_colour = 11;
// Where the camera stops for the fight, and where the cutscene's script
// pushes it to afterwards.
constexpr uint16_t arena_camera_x = 2192;
constexpr uint16_t exit_camera_x = 2496;
}  // namespace made_up_stage_7
