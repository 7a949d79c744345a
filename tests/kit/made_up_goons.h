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
// 0x84 (type 0x67), 0x85 (fat type 0x0F) and 0xB0 (the timed picture).
constexpr uint8_t goon_kind = 0x86;
constexpr uint8_t fat_goon_kind = 0x87;
constexpr uint8_t prop_kind = 0x88;
constexpr uint8_t rider_kind = 0x89;
constexpr uint8_t goon_colour = 9;
constexpr uint8_t fat_goon_colour = 5;
constexpr uint8_t prop_colour = 15;
// Vitality: the goons of these set-ups take 12 (as the stage 1 goons of
// type 0x01: a jab and a blow), the fat goons 16.
constexpr uint8_t goon_vitality = 12;
constexpr uint8_t fat_goon_vitality = 16;
}  // namespace made_up_goons
