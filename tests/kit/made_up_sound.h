// The made-up game's sounds: the sound region and the samples region in the
// sound program's own formats, so that the long runs play music and effects
// through every part of the sound program:
// - 48 songs, one for every song code 0x80-0xAF, each a few bars that loop:
//   a lead, a bass and a pad on FM channels 0-2, an FM drum kit on channel
//   3, a melody on sample-chip channel 8 and a sample-chip drum kit on
//   channel 9; the other channels end at once and are left to the effects;
// - an effect for every effect code: the FM effects 0x01-0x38 and 0x3C-0x3F,
//   the sample-chip effects 0x40-0x7F and the second set 0x3F + p, each
//   code starting one of the sound program's step chains, with the voices,
//   lists and pairs that chain reads;
// - the FM drum kit 1 and the sample-chip kits 1-11 with every drum chain;
// - made-up samples (drums, tones, voices, noises; one in 4-bit coding) at
//   the start of the samples region;
// - the scenes' music lists, which name the songs of the stages and their
//   fights.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

namespace made_up_sound {

// The songs of the scenes' music lists, by scene (0-11) and music part:
// part 0 starts with the scene, each music change of the scene (a fight,
// an arrival) moves on to the next part. Codes the game asks for by code
// of its own (the title 0x80, the name entry 0x90, the bosses' ends 0x96
// and 0x98, ...) are not among them.
constexpr uint8_t scene_songs[12][3] = {
    {0xA2, 0x85, 0x9C}, {0xA3, 0x86, 0x9D}, {0x81, 0x89, 0x9F}, {0xA4, 0x8C, 0xAC},
    {0xA5, 0x8D, 0xAE}, {0xA6, 0x8E, 0xAF}, {0xA7, 0x8F, 0x9C}, {0x82, 0x97, 0x9D},
    {0xA8, 0x99, 0x9F}, {0xA9, 0x85, 0xAC}, {0x84, 0x86, 0xAE}, {0xAA, 0x89, 0xAF},
};
constexpr uint8_t scene_song(int scene, int part)
{
    return scene_songs[scene][part < 2 ? part : 2];
}

// The sound requests other made-up records make: each entry panel's voice
// (second-set effects 0x0C-0x0F), the team move's start, the bonus stages'
// intro objects, stage 5's camera cues (cue k asks for the song of scene 6's
// part k + 1) and the second word of each of scene 6's list entries.
constexpr uint16_t entry_voice(int panel)
{
    return static_cast<uint16_t>(0x3F0C + panel);
}
constexpr uint16_t team_move_sound = 0x3F10;
constexpr uint16_t bonus_intro_sound(int stage)
{
    return stage == 1 ? 0x6B00 : 0x7100;
}
constexpr uint16_t stage_5_cue_sound(int cue)
{
    return static_cast<uint16_t>(scene_song(6, cue + 1) << 8);
}
constexpr uint16_t stage_5_second_sound = 0x7200;

// The number of songs and their first code.
constexpr int song_count = 48;
constexpr uint8_t first_song = 0x80;

}  // namespace made_up_sound

// Adds the sound region's and the samples region's records and the scenes'
// music lists (fixed ROM 0xE89D and 0xE8B5).
void add_made_up_sound(std::vector<DataRecord>& records);
