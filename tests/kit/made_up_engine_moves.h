// The made-up game with the engine kinds of stages 6-8 met on stage 1's
// way, each where it makes the moves that the whole game's fights leave
// out. The made-up game's stages 6-8 bring these kinds in among many
// others, and their fights end before most of the kinds' moves have come
// (a kind 0x91 walker's jump, swing and hiding; the robot enemy's jolts
// and double blow; kind 0xA1's running leap from afar and its vanishing),
// and some entrances are never placed (the knight walking in and jumping
// up, the gorilla walking in from the right, kind 0xA1 popping up). This
// set is the made-up game with stage 1's spawn list in a place of its own
// and these kinds on it, their behaviour records narrowed to the actions
// the run must show, the entrances it needs added to their tables, and
// their vitality made small, so that the players beat each group quickly
// once it has shown its moves. Stage 1's camera stops where the last
// group comes.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

namespace made_up_engine_moves {

// The spawn list's triggers (camera x + 336), one group of kinds a stop
// of the players':
// - the kind 0x91 walker (fighting at once), the gorilla that walks in
//   from the right and the knight that jumps up, once the camera reaches
//   x 144;
// - the knight that walks in, kind 0xA1's type 0x3D popping up and its
//   type 0x32, at x 464;
// - the robot enemy at x 624;
// - kind 0xA1's type 0x33, rising from behind, where the camera stops
//   (x 896): the players can walk the whole screen there.
constexpr uint16_t first_group_trigger = 0x01E0;
constexpr uint16_t second_group_trigger = 0x0320;
constexpr uint16_t robot_trigger = 0x03C0;
constexpr uint16_t leaper_camera_x = 0x0380;
constexpr uint16_t leaper_trigger = leaper_camera_x + 336;

// The spawn variants this set gives.
constexpr uint8_t walker_fights = 0x80;            // type 0x10: fights at once
constexpr uint8_t gorilla_from_the_right = 2;      // type 0x31: walks in left
constexpr uint8_t knight_walks_in = 0x83;          // type 0x75: entrance style 4
constexpr uint8_t knight_jumps_up = 0x84;          // type 0x75: entrance style 7

// The gorilla's mark (it walks in once its x is below it) and the x the
// walking knight is placed at (it walks in once its x is below 352).
constexpr uint16_t gorilla_mark = 384;
constexpr uint16_t walking_knight_x = 368;

}  // namespace made_up_engine_moves

// The made-up game's records with the engine kinds on stage 1.
const std::vector<DataRecord>& made_up_engine_move_records();

// Their assets pack (made once).
const DataBytes& made_up_engine_move_pack();
