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

// One entry of a scene spawn list: camera x + 336 reaches the trigger, the
// object comes at row `row` (y = camera y + 400 - 8 row) and height
// `height`, in the list of `list_bits` (0x00 enemies, 0x04 object list 1,
// 0x08 the children, 0x0C the stage event), with its variant and type,
// when the difficulty level (the players less one, plus the difficulty
// setting) is at least `least_difficulty`.
struct SpawnEntry {
    uint16_t trigger;
    uint8_t row;
    uint8_t height;
    uint8_t list_bits;
    uint8_t variant;
    uint8_t type;
    uint8_t least_difficulty = 0;
};

// The entry's 8 bytes: the trigger word, then the row, height, list bits,
// variant, least difficulty and type bytes.
DataPiece spawn_list_entry(const SpawnEntry& entry);

// Animation sets with a cue, laid out in `bank`: the word at 0x6000 + 2 x
// set names set n's table (at animations + 0x100 n), whose every animation
// is one list (at frames + 0x40 n) of two frames of 4 frames each, the
// second with a cue, and an end mark that loops, with more end marks after
// it; each frame draws one sprite piece (at pieces + 8 n): sprite code 1 in
// the set's colour byte. Records are named from `prefix`.
struct CuedAnimationPlaces {
    uint8_t bank;
    const char* prefix;
    uint16_t frames;
    uint16_t pieces;
    uint16_t animations = 0x6010;   // room for 8 sets' words before it
};
void add_cued_animation_sets(std::vector<DataRecord>& records, const CuedAnimationPlaces& places,
                             const std::vector<uint8_t>& colours);

// The animation set of entry `at` of the kinds' animation references
// (0xE591 + 2 x at; from entry 0x15 on they also serve the kinds 0x80 and
// up), or -1 for the shared animation of bank 0x21.
int made_up_played_animations(int at);
