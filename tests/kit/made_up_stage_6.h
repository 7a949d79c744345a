// The made-up game's stage 6 (game step 11, scene 8): its camera path to
// the arena at camera x 0x300 (the screen origin bobs under it), a food,
// goons, the stage 6 boss (enemy type 0x78, placed as 0xF8) with
// the companions its phases make (the follower, the thrown homing object,
// the chain and the objects its death lets go), and the records the
// cutscene and the closing scene with the players' line-up read.
// The stage's own lists lie in fixed-ROM free room 0xA600-0xAFFF, its
// animations in bank 0x27; the boss's tables where its bank 0x1A puts
// them.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds stage 6's records to the made-up game's.
void add_stage_6_records(std::vector<DataRecord>& records);

// Stage 6's entries of shared tables, for the records that hold them
// (nullptr or -1: not stage 6's).
// The record a `story_scripts` entry names.
const char* made_up_stage_6_script(int number);
// The record a `spawn_list_places` entry names, by scene.
const char* made_up_stage_6_spawn_place(int scene);
// The camera path a `stage_slots` record names, by record.
const char* made_up_stage_6_camera_path(int slot);
// The kind animation reference (bank in the high byte, 2 x set in the
// low) of entry `at` of the kinds' animation references, or -1.
int made_up_stage_6_animations(int at);

namespace made_up_stage_6 {
constexpr uint8_t game_step = 11;
constexpr uint8_t scene = 8;
constexpr uint8_t camera_slot = 9;
// The boss as the spawn list places it (bit 7: its bank byte lies before
// the enemies' bank table) and as its walker runs it.
constexpr uint8_t boss_type = 0xF8;
// Kinds animated from bank 0x27, each set drawing one colour block: the
// boss in its four shapes (0xBB, the second, takes stage 3's obstacle
// set), the chain's links and tail, the homing object, the one-shot
// effect and the follower.
constexpr uint8_t boss_kind = 0xE0;
constexpr uint8_t link_kind = 0xE1;
constexpr uint8_t tail_kind = 0xE2;
constexpr uint8_t homing_kind = 0xE3;
constexpr uint8_t effect_kind = 0xE4;
constexpr uint8_t follower_kind = 0xE5;
constexpr uint8_t boss_colour = 13;
constexpr uint8_t chain_colour = 14;
constexpr uint8_t homing_colour = 9;
constexpr uint8_t effect_colour = 11;
constexpr uint8_t follower_colour = 5;
// The camera stops at the arena; the boss comes once it is there.
constexpr uint16_t arena_camera_x = 0x0300;
}  // namespace made_up_stage_6
