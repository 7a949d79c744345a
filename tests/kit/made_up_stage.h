// The made-up game's stage play: the records that a played stage 1 reads
// beyond the start of the stage (the object engine's lists and limits, the
// players' moves, the goons and their wave, the food, the camera's road and
// the stage's boss).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds the stage play's records to the made-up game's.
void add_made_up_stage_play(std::vector<DataRecord>& records);

// A named table's entry `index` of `width` bytes (a negative index lies
// before the table, where types with bit 7 read).
DataPlace at_table_entry(const char* table, int index, int width);

// A spawn list entry: the trigger word, then the entry's other bytes.
DataPiece spawn_entry(uint16_t trigger, DataBytes rest);

// The kinds of the played stage: the made-up kinds and their animation
// sets in bank 0x22 (the word at 0x6000 + 2 x set names the set's table).
namespace made_up_kind {
constexpr uint8_t goon_a = 0x81;
constexpr uint8_t goon_b = 0x82;
constexpr uint8_t boss = 0x83;
constexpr uint8_t food = 0x20;
}  // namespace made_up_kind

// An engine enemy's behaviour record: free or with its target down it
// waits and chases (approach move 0), engaged it lines up with the target's
// row (move 1); within 40 pixels across and 8 along it starts the action
// `strike` at one chance in four a frame.
DataRecord made_up_enemy_behaviour(const std::string& name, DataPlace place, uint8_t strike);

// Animation sets with a cue, laid out in `bank`: the word at 0x6000 + 2 x
// set names set n's table (at 0x6010 + 0x100 n), whose every animation is
// one list (at frames + 0x40 n) of two frames of 4 frames each, the second
// with a cue, and an end mark that loops, with more end marks after it; each
// frame draws one sprite piece (at pieces + 8 n): sprite code 1 in the
// set's colour byte. Records are named from `prefix`.
struct CuedAnimationPlaces {
    uint8_t bank;
    const char* prefix;
    uint16_t frames;
    uint16_t pieces;
};
void add_cued_animation_sets(std::vector<DataRecord>& records, const CuedAnimationPlaces& places,
                             const std::vector<uint8_t>& colours);

// The animation set of entry `at` of the kinds' animation references
// (0xE591 + 2 x at; from entry 0x15 on they also serve the kinds 0x80 and
// up), or -1 for the shared animation of bank 0x21.
int made_up_played_animations(int at);
