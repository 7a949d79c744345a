// The made-up game with its bosses' whole fights. The made-up game's own
// bosses fall at their first counted blow, so that the long runs that play
// it from a coin stay short; this set is the same game with the bosses'
// records changed (and a few added in free room) so that every boss goes
// through each of its phases, transformations and attacks before scripted
// play beats it. The fights' runs use it.
#pragma once

#include <vector>

#include "tests/kit/data_layout.h"

// The made-up game's records with the bosses' whole fights.
const std::vector<DataRecord>& made_up_boss_fight_records();

// Their assets pack (made once).
const DataBytes& made_up_boss_fight_pack();
