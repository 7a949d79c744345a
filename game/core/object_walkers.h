// The walkers that run every live object of the four object lists once a
// frame, and the search for the player with the fewest attackers.
#pragma once

#include <cstdint>

// Each runs the live records of its list (flags above 1) in ascending
// order: selects the bank of the record's type and calls its type entry.
void walk_child_objects();
void walk_enemy_objects();
void walk_object_list_1();
void walk_stage_event();

// least_attacked_player := the live player with the fewest attackers
// (ties keep the lower slot; no live player below 0x7F: unchanged).
void find_lowest_player();
