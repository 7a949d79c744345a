// The made-up game with stage 1 given over to the stage objects. The
// made-up game's long runs lift and throw the street's obstacles, but no
// enemy strikes a player while he carries one, no thrown obstacle breaks on
// an enemy, no holder throws or lets go of an attached obstacle, no player
// grabs a thrown piece in the air, no charging prop finds a player in its
// sector, and no flyer leaves beyond the camera's last throwing place.
// This set is the made-up game with stage 1's spawn list replaced (and
// moved to room of its own: it is longer) so that two players meet all of
// that on stage 1's way, with the two fat goons' loads made attached
// obstacles, a second placement of the obstacle that slides out and the
// cemetery obstacle's last variant placed off the screen's right.
//
// Stage 1 as the players find it (spawn rows: y = camera y + 400 - 8 row,
// camera y 16; every object but the placed ones comes at screen x 398 as
// the camera x reaches its mark), by camera x:
// - 0x30: the obstacle that slides out (list 1, type 0x72, variant 0) on
//   player 1's row (29, y 184), out from x 200 onto his place;
// - 0x40, 0x60, 0x70: pairs of the standing obstacle (0x00, row 33), the
//   fixed stamped obstacle (0x60, row 34) and the cemetery obstacle (0x5F,
//   variant 7: x 400, row 37) each on one place, where the second finds the
//   floor the first stamped and crashes;
// - 0x50: a liftable obstacle (0x01) on player 2's row (25, y 216);
// - 0xD0: a goon (enemy 0x01) on each player's row;
// - 0x100, 0x120: the throwable prop (0x75) on player 1's row, the liftable
//   stamped obstacle (0x61) on player 2's;
// - 0x1A0: a goon on each row, player 1's from the left;
// - 0x1F0: the running animal (0x03) on row 33, where nobody lifts it;
// - 0x200: the fat goon 0x12 (row 27), which lifts its load, the attached
//   obstacle 0x17, and throws it, and the fat goon 0x35 (row 25), which
//   jumps out from behind its prop, the attached obstacle 0x28;
// - 0x280: the thrower (enemy 0x24) on player 1's row;
// - 0x2C0: the obstacle that slides out, variant 1, onto player 2's place;
// - 0x3B0: the throwable flyer (0x7B) on row 27, beyond camera x 930;
// - 0x3C0: the charging prop (0x1B) on row 22, below the players.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

namespace made_up_stage_objects {
// The camera x beyond which a throwable flyer no longer throws or flies
// away, but rises out of the picture.
constexpr uint16_t last_throw_camera_x = 930;
// The camera x that brings the flyer in.
constexpr uint16_t flyer_camera = 0x3B0;
// The screen x of the cemetery obstacles (variant 7): off the right of the
// cemetery obstacle's screen (x below 352).
constexpr uint16_t cemetery_x = 400;
}  // namespace made_up_stage_objects

// The made-up game's records with stage 1's stage objects.
const std::vector<DataRecord>& made_up_stage_object_records();

// Their assets pack (made once).
const DataBytes& made_up_stage_object_pack();
