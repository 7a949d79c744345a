// The made-up game's stage 5 (game step 9, scene 6): its camera path of
// three segments (the walk, the arena, the way on after the fight), its
// music cues, a group of goons held by a camera hold, food, the bear (enemy type 0x20) with the
// pieces its break-through shakes and sends flying, the rocks it stamps
// down and its gauge colours, the closing script 36 and the cutscene's
// placements, panel blank and wave table.
// The stage's own lists, scripts and palette programs lie in the fixed
// ROM's 0x9600-0x9BFF; its animations in bank 0x25.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds stage 5's records to the made-up game's.
void add_stage_5_records(std::vector<DataRecord>& records);

// Scene 6's spawn list; with `fat_goons` false, without the fat goons'
// wave and its foods (the list the boss fights' set keeps).
std::vector<DataPiece> stage_5_spawn_list(bool fat_goons);
// Where the list without the fat goons lies in the boss fights' set: right
// after the list's place word, where the made-up game's list lay before
// the goons' entries made it longer (so that the fight's runs keep their
// lines).
constexpr uint16_t stage_5_plain_list_at = 0x9602;

// Stage 5's entries of shared tables (nullptr or -1: not stage 5's).
// The record a `story_scripts` entry names.
const char* made_up_stage_5_script(int number);
// The record a `spawn_list_places` entry names, by scene.
const char* made_up_stage_5_spawn_place(int scene);
// The camera path a `stage_slots` record names, by record.
const char* made_up_stage_5_camera_path(int slot);
// The low byte L of a kind's animation reference (bank 0x25) for entry `at`
// of the references (0xE591 + 2 x at), or -1.
int made_up_stage_5_animations(int at);

namespace made_up_stage_5 {
constexpr uint8_t animation_bank = 0x25;
constexpr uint8_t scene = 6;   // game step 9
// The kinds the stage's routines give their objects, animated from bank
// 0x25, each set in a sprite colour block of its own.
constexpr uint8_t bear_kind = 0xA2;
constexpr uint8_t piece_kind = 0x10;
constexpr uint8_t rock_kind = 0xAF;
constexpr uint8_t effect_kind = 0x90;
constexpr uint8_t bear_colour = 13;
constexpr uint8_t piece_colour = 14;
constexpr uint8_t rock_colour = 11;
constexpr uint8_t effect_colour = 10;
// The camera x where the arena stops the camera, and where the way on
// after the fight stops it.
constexpr uint16_t arena_x = 0x0300;
constexpr uint16_t way_on_x = 0x0380;
// The bear's limits: 224 vitality, beaten at 208 or less (every player
// count: two blows, so that the whole game's players, worn by the goons and
// fat goons before it, come through its fight), gauge pieces of 8.
constexpr uint8_t bear_beaten = 208;
constexpr uint8_t gauge_piece = 8;
// The palette programs of the bear's gauge row (row 3): word n is program
// first_gauge_program + n, which holds the bear's ring (pen 9 of sprite
// block 13) in colour n: 0 white (31, 31, 31), 1 purple (20, 0, 31), 2 cyan
// (0, 31, 31), 3 pink (31, 12, 20), 4 olive (16, 16, 0).
constexpr uint16_t first_gauge_program = 105;
constexpr uint32_t gauge_shown_colour(int n)
{
    constexpr uint32_t colours[5] = {0xFFFFFF, 0xA500FF, 0x00FFFF, 0xFF63A5, 0x848400};
    return colours[n < 0 || n > 4 ? 0 : n];
}
}  // namespace made_up_stage_5
