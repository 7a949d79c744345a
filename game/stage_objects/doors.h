// Doors in the stage scenery and their spawn lists: the door spawner
// (object list 1 type 0x12), the scenery doors of types 0x0B, 0x0C and
// 0x38, and the walker of type 0x2A that steps out of the scenery and walks
// off to the left (ROM bank 0x1B).
//
// A door spawn list is a run of 9-byte entries: a player threshold byte,
// then a SpawnRecord placed beside the door; the entry is used when the
// threshold is below enemy_player_count; a threshold of 0x7F ends the list.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// The door's own bytes.
namespace door {

constexpr uint16_t entries_used = 0x3A;    // list entries used by the last release (x 16 in the spawner)
constexpr uint16_t opening_mark = 0x3E;    // word: the screen x below which a scenery door opens

}  // namespace door

// Releases the spawn list at `list` beside `door`: every entry whose
// threshold is below enemy_player_count is spawned (pointer_register on
// its spawn record), up to the first 0x7F threshold. value: the entries
// used, counted also when the object list had no free record; flag: the
// list's first threshold was already the end.
RoutineResult release_door_spawn_list(uint16_t door, uint16_t list);

// Object list 1 type 0x12, the door spawner.
void door_spawner_update(uint16_t object, uint8_t state);
void door_spawn_from_list(uint16_t object);
void door_shake_wait(uint16_t object);
void door_shake_then_spawn(uint16_t object);
void door_reopen(uint16_t object);

// The scenery doors: releases the list that the door's variant selects in
// the kind's spawn list address table at `lists`, then sets the timer and
// moves the state on.
void door_spawn_from_kind_list(uint16_t object, uint16_t lists);
void door_wait_for_mark(uint16_t object);
void door_wait_animation_end(uint16_t object);

void ludds_street_door_update(uint16_t object, uint8_t state);   // type 0x0B
void ludds_street_door_init(uint16_t object);
void ludds_street_door_open(uint16_t object);
void kind_0f_door_update(uint16_t object, uint8_t state);        // type 0x0C
void kind_0f_door_init(uint16_t object);
void channel_6_door_update(uint16_t object, uint8_t state);      // type 0x38
void channel_6_door_init(uint16_t object);

// Object list 1 type 0x2A, the walker.
void list_1_2a_door_update(uint16_t object, uint8_t state);
void list_1_2a_stop_and_turn(uint16_t object);
