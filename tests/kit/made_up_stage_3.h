// The made-up game's stage 3: the records that both parts of stage 3 read
// (game steps 6 and 7): the two scenes and their camera paths, the
// cemetery's wave, obstacles (the stamped ones' records in bank 0x00),
// barrier and food, the scripts that end the first part and close both,
// the rise's layer offsets and the boss pair.
// The stage's own lists, scripts and animations lie in free room of the
// fixed ROM, 0x8000-0xBFFF (banks 0x3C and 0x3D), which the translated
// program reaches with no data read of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds stage 3's records to the made-up game's.
void add_stage_3_records(std::vector<DataRecord>& records);

// The spawn list of the rise (scene 4); with `goons` false, without the
// goons' wave and the rise's goons and objects (the list the boss fights'
// set keeps).
std::vector<DataPiece> stage_3_part_2_spawn_list(bool goons);

// Stage 3's entries of shared tables, for the records that hold them
// (nullptr or -1: not stage 3's).
// The record a `story_scripts` entry names.
const char* made_up_stage_3_script(int number);
// The record a `spawn_list_places` entry names, by scene.
const char* made_up_stage_3_spawn_place(int scene);
// The camera path a `stage_slots` record names, by record.
const char* made_up_stage_3_camera_path(int slot);
// The low byte L of a kind's animation reference (bank 0x3C) for entry `at`
// of the references (0xE591 + 2 x at), or -1.
int made_up_stage_3_animations(int at);

namespace made_up_stage_3 {
constexpr uint8_t animation_bank = 0x3C;
constexpr uint8_t scene = 3;          // game step 6
constexpr uint8_t part_2_scene = 4;   // game step 7
// Kinds animated from bank 0x3C, each with a sprite colour block of its
// own (the gangsters' kinds are the ones the boss gives itself).
constexpr uint8_t leader_kind = 0xC4;
constexpr uint8_t partner_kind = 0xC3;
constexpr uint8_t obstacle_kind = 0x50;
constexpr uint8_t barrier_kind = 0x51;
constexpr uint8_t closing_kind = 0x52;
constexpr uint8_t debris_kind = 0x53;
constexpr uint8_t leader_colour = 7;
constexpr uint8_t partner_colour = 8;
constexpr uint8_t obstacle_colour = 10;
constexpr uint8_t barrier_colour = 11;
constexpr uint8_t closing_colour = 12;
// The camera x past which the first part's script ends the fight, and
// the x where its camera stops.
constexpr uint16_t end_camera_x = 0x02F0;
constexpr uint16_t arena_x = 0x0300;
}  // namespace made_up_stage_3
