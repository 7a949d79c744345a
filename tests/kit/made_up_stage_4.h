// The made-up game's stage 4 (game step 8, scene 5): its camera path to
// the arena at camera x 0x300, a wave of goons, food, the street scenery
// that sinks into the floor at the arena and lets the football player
// (enemy type 0x19) out, the boss's tables with his tackle area and his
// sweeping teammates, the figure his entrance places (the scene event
// object, which the closing script runs), and the closing script. The
// stage's own lists and scripts lie in fixed-ROM free room 0x9000-0x95FF,
// its animations in bank 0x23.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds stage 4's records to the made-up game's.
void add_stage_4_records(std::vector<DataRecord>& records);

// Stage 4's entries of shared tables, for the records that hold them
// (nullptr or -1: not stage 4's).
// The record a `story_scripts` entry names.
const char* made_up_stage_4_script(int number);
// The record a `spawn_list_places` entry names, by scene.
const char* made_up_stage_4_spawn_place(int scene);
// The camera path a `stage_slots` record names, by record.
const char* made_up_stage_4_camera_path(int slot);
// The kind animation reference of entry `at` of the references (0xE591 +
// 2 x at): the bank in the high byte, the doubled set in the low byte.
int made_up_stage_4_animations(int at);

namespace made_up_stage_4 {
constexpr uint8_t scene = 5;
constexpr uint8_t boss_type = 0x19;
constexpr uint8_t scenery_type = 0x1F;
constexpr uint8_t wave = 4;
// The boss and his children show kind 0x92 (his code gives it); the
// scenery, the scene's figure and the closing figure kinds of their own.
constexpr uint8_t boss_kind = 0x92;
constexpr uint8_t scenery_kind = 0xB4;
constexpr uint8_t figure_kind = 0xB5;
constexpr uint8_t closing_kind = 0xB6;
// Sprite colour blocks: the boss draws in block 3, whose ring (pen 9) the
// gauge colour programs of stage 1's boss set (gauge row 2 names them).
constexpr uint8_t boss_colour = 3;
constexpr uint8_t scenery_colour = 13;
constexpr uint8_t figure_colour = 14;
constexpr uint8_t closing_colour = 5;
// The camera stops at the arena; the boss and the scenery come then.
constexpr uint16_t arena_x = 0x0700;
// The boss is beaten at 156 vitality or less (from 160: his first counted
// hit beats him); a gauge piece is
// 4 vitality.
constexpr uint8_t beaten_limit = 156;
constexpr uint8_t gauge_piece = 4;
// The scenery's row and its floor block: the raised pattern's cells (the
// right 16 columns of the 32 and the leftmost) hold 0x10, the others 0.
constexpr uint8_t scenery_row = 28;
constexpr uint8_t raised_cell = 0x10;
// Script numbers: the closing (the sequence's 12), the scene's figure,
// the players' walk of the closing and the closing figure.
constexpr uint8_t closing_script = 12;
constexpr uint8_t figure_script = 104;
constexpr uint8_t player_script = 105;
constexpr uint8_t closing_figure_script = 106;
}  // namespace made_up_stage_4
