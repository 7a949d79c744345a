// The made-up game's goons and fat goons: the records that the goon types
// (bank 0x14) and the fat goon types (bank 0x15) read, set-ups, behaviour
// records whose attack zones list every goon and fat goon action, hit
// boxes, entrance tables, the objects they carry, throw and release, and
// the rise's own objects (the rider and the timed picture, bank 0x00).
// Their cued animation sets lie in bank 0x24. Stages 3 and 5 place them
// (made_up_stage_3.cpp, made_up_stage_5.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds the goons' records to the made-up game's.
void add_made_up_goon_records(std::vector<DataRecord>& records);

// An entry of an enemy wave's list (EnemyWaveSpawn, 8 bytes): in group
// `group`, an enemy of `type` and `variant` at screen x 8 `column` (64 is
// the screen's left edge), y 8 `row` below the camera's top and height
// `z`, for any number of players; a lying food (list-1 type 0x27) there.
DataPiece wave_enemy(uint8_t group, uint8_t column, uint8_t row, uint8_t z, uint8_t variant, uint8_t type);
DataPiece wave_food(uint8_t group, uint8_t column, uint8_t row);
// A wave list's end.
DataPiece wave_end();

// The goons' entry `at` of the kinds' animation references: bank << 8 |
// 2 x set, or -1 for an entry that is not theirs.
int made_up_goon_animations(int at);

namespace made_up_goons {
constexpr uint8_t animation_bank = 0x24;
// The bank of the rise's own objects (the rider, list-1 type 0x70, and the
// timed picture, child type 0x1C), whose records the code reads where
// their walkers' bank puts them.
constexpr uint8_t rise_objects_bank = 0x00;
// The kinds the set-ups give (each with a cued set of its own): the goons
// of setups a, c and 0x3B, and type 0x15's; the fat goons; the descending
// goon's prop (also what the fat goons carry and jump out from behind);
// the rise's rider. The code gives kinds 0x80 (type 0x1B's entrance),
// 0x84 (type 0x67), 0x85 (fat type 0x0F) and 0xB0 (the timed picture); the
// goons give 0x84 and 0x85 sets of their own, 0x80 and 0xB0 keep those of
// their entries.
constexpr uint8_t goon_kind = 0x86;
constexpr uint8_t fat_goon_kind = 0x87;
constexpr uint8_t prop_kind = 0x88;
constexpr uint8_t rider_kind = 0x89;
constexpr uint8_t goon_colour = 9;
constexpr uint8_t fat_goon_colour = 5;
constexpr uint8_t prop_colour = 15;
// The goons' waves' lists (bank 0x15, where the waves read them): stage
// 3's (wave 2) and stage 5's (wave 3) after it.
constexpr uint16_t rise_wave_at = 0x7C30;
constexpr uint16_t fat_goon_wave_at = 0x7D30;
// Stage 5's spawn list, in the goons' room of the fixed ROM.
constexpr uint16_t stage_5_list_at = 0x8A00;
// Vitality: the goons and fat goons of these set-ups take the players'
// whole close sequence (two jabs and a blow), so that each lives through a
// few of its actions.
constexpr uint8_t goon_vitality = 16;
constexpr uint8_t fat_goon_vitality = 16;
}  // namespace made_up_goons
