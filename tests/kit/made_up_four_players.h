// The made-up game with a stage 1 for four players. The made-up game's
// long runs are played by one or two players, whose difficulty level (the
// players less one, plus the EEPROM's difficulty 1) stays at 2 or below;
// a few of the game's paths are taken only from level 3 on, or only with
// three players or more. This set is the made-up game with stage 1's spawn
// list changed (and the records it needs added) so that four players meet
// them all on stage 1's way: the locked fight, which sends its second
// enemy from level 3 on; goons that choose to keep their distance, which
// they refuse with three players or more; the police car whose door
// releases an enemy for three players or more; and the hidden thrower,
// whose throws never fail from level 3 on.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

namespace made_up_four_players {

// The spawn list's triggers (camera x + 336): the locked fight once the
// camera reaches x 144, the police car and its near door at x 400, the
// hidden thrower at x 784 (it steps in once the camera reaches x 976).
constexpr uint16_t fight_trigger = 0x01E0;
constexpr uint16_t car_trigger = 0x02E0;
constexpr uint16_t thrower_trigger = 0x0460;
// The row the fight's event is placed on (y 8 x row): its enemies and the
// objects it releases are placed from there.
constexpr uint8_t fight_row = 24;

// The locked fight's enemies (bank 0x15, 0x79C5 and 0x79CD): two goons of
// type 0x0C, whose behaviour keeps its distance (goon action 0x18) at two
// chances in three when 41-90 pixels across from its target, 96 pixels
// right and left of the fight's place. What the fight releases at its end
// (0x79D5, 0x79DD): two lying foods (object list 1, type 0x27), 32 pixels
// either side of it.
constexpr uint8_t fight_goon_type = 0x0C;
constexpr int16_t fight_goon_x = 96;
constexpr uint8_t released_type = 0x27;
constexpr int16_t released_x = 32;

// The park walker (enemy type 0x07) is the entry of the near door's list
// (the police car's door 0) that needs three players or more; nothing else
// on this stage brings a park walker.
constexpr uint8_t door_walker_type = 0x07;

}  // namespace made_up_four_players

// The made-up game's records with stage 1 for four players.
const std::vector<DataRecord>& made_up_four_player_records();

// Their assets pack (made once).
const DataBytes& made_up_four_player_pack();
