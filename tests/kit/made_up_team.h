// The made-up game's team moves: the records by which two players standing
// side by side pair up (bank 0x1C), with one team move for every pair of
// characters whose attack throws the leader across the screen.
#pragma once

#include <vector>

#include "tests/kit/data_layout.h"

// Adds the team moves' records to the made-up game's.
void add_made_up_team_moves(std::vector<DataRecord>& records);

namespace made_up_team {
// The team move of every pair, and the move its attack starts: the launch,
// in which the partner throws the leader.
constexpr uint8_t team_move = 2;
constexpr uint8_t launch_move = 53;
}  // namespace made_up_team
