// The made-up game with a stage 1 of the players' other moves. The made-up
// game gives its players no hand item (so they never swing one or throw one
// away with attack and jump together), its team moves all end in the
// launch (never in the partner's attack), and its enemies strike with the
// players' ordinary hit kind only (never the knock that lays a player down
// where he stands, nor the posed hit). This set is the made-up game with
// stage 1's spawn list in a place of its own and a few records changed, so
// that a short run of two players meets on stage 1's way:
// - the breakable prop (object list 1 type 0x2B, variant 0), whose start
//   gives every player the pose of the posed hit (0x97);
// - a lying food whose hit kind is hand item 7's (0xF7), taken with an
//   attack press: the player swings it and throws it away;
// - the team moves' attack: the partner's attack (move 56), posed with an
//   animation of the ground, so that its own attack box comes on its cue;
// - goons whose strike is the posed hit (hit kind 13);
// - park walkers whose strike is the knock (hit kind 2).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

namespace made_up_player_moves {

// The spawn list's triggers (camera x + 336): the breakable prop and the
// lying item at camera x 16, the goons at 260, the park walkers at 400.
constexpr uint16_t prop_trigger = 0x0160;
constexpr uint16_t item_trigger = 0x0160;
constexpr uint16_t goons_trigger = 0x0254;
constexpr uint16_t walkers_trigger = 0x02E0;

// The lying food's variant: food_hit_kinds entry 2 (variant / 2), the
// hand item 7's hit kind.
constexpr uint8_t item_variant = 4;
constexpr uint8_t item_hit_kind = 0xF7;
constexpr uint8_t hand_item = 7;

// The goons' strike (the posed hit) and the park walkers' (the knock).
constexpr uint8_t goon_strike_kind = 13;
constexpr uint8_t walker_strike_kind = 2;

// The pose the breakable prop gives the players.
constexpr uint8_t posed_hit_animation = 0x97;

// The move every team move's attack starts.
constexpr uint8_t partner_attack_move = 56;
// Team move 2's pose offset: its attack on the ground poses the leader with
// animation 0x08 (the offset less 8).
constexpr uint8_t team_pose_offset = 0x10;
constexpr uint8_t partner_attack_pose = team_pose_offset - 8;

}  // namespace made_up_player_moves

// The made-up game's records with the players' moves on stage 1.
const std::vector<DataRecord>& made_up_player_move_records();

// Their assets pack (made once).
const DataBytes& made_up_player_move_pack();
