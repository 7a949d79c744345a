// The made-up game's stage 8 and the ending (game steps 15 and 16): the
// scene, its camera and spawn list, Pellow and his bombs, the robot with its
// parts and the objects that end its fight, the carry and ride scripts, the
// placements of the stage's cutscene and closing scene, and the ending's
// family waits, placements and staff roll. The stage's own lists, scripts
// and texts lie in free room of the fixed ROM, 0xD000-0xD6FF; its
// animations in bank 0x32.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds stage 8's and the ending's records to the made-up game's.
void add_stage_8_records(std::vector<DataRecord>& records);

// Stage 8's entries of shared tables (nullptr or -1: not stage 8's).
// The record a `story_scripts` entry names.
const char* made_up_stage_8_script(int number);
// The record a `spawn_list_places` entry names, by scene.
const char* made_up_stage_8_spawn_place(int scene);
// The camera path a `stage_slots` record names, by record.
const char* made_up_stage_8_camera_path(int slot);
// A kind's animation reference (bank << 8 | low byte) for entry `at` of the
// references (0xE591 + 2 x at), or -1.
int made_up_stage_8_animations(int at);

namespace made_up_stage_8 {
constexpr uint8_t animation_bank = 0x32;
constexpr uint8_t scene = 11;   // game step 15
// Kinds animated from bank 0x32, each in a sprite colour block of its own:
// Pellow (and his bombs), the robot in every form, the ending's lead actor.
// (Spawned from the scene's list, Pellow shows the fixed colour block 9
// that his facing byte carries in place of his animation's.)
constexpr uint8_t pellow_kind = 0x9C;
constexpr uint8_t robot_kind = 0xE6;
constexpr uint8_t ending_kind = 0xE7;
constexpr uint8_t pellow_colour = 13;
constexpr uint8_t robot_colour = 14;
constexpr uint8_t ending_colour = 10;
// The camera x where the players' walk ends and Pellow comes in, and the x
// where the camera stops (the carry keeps it in 828-830).
constexpr uint8_t wave = 8;    // the wave tables' entry
constexpr uint16_t walk_end_x = 828;
constexpr uint16_t arena_x = 830;
}  // namespace made_up_stage_8
