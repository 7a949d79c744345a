// Object records and their lists: allocating a free record, the three ways
// of creating an object (the scene's spawn list, a spawn record beside a
// spawner, an object setup record) and the live-enemy limit that throttles
// the scene's spawn list.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// The first free record of allocation list `list` (0 enemies, 1 object list
// 1, 2 child objects; 3 the fourth entry of object_lists and
// object_list_sizes), zeroed but for its sprite block word, `flags` 4.
// value: 0; second: the record found, or when the list is full the address
// just past its last record (never to be written); flag: found.
// A list that reaches outside the object records stops the run before any
// write.
RoutineResult allocate_object(uint8_t list);

// As allocate_object, in the list of bits 2-3 of `list_bits`.
RoutineResult allocate_object_in_list_bits(uint8_t list_bits);

// Creates an object beside `spawner` from the SpawnRecord at
// pointer_register: a record of the list of byte +5, its type byte +7 and
// variant byte +6, placed by place_spawned_object. Results as
// allocate_object; pointer_register stays on the spawn record.
RoutineResult spawn_object(uint16_t spawner);

// The same in the child list, the type from the record's byte +5.
RoutineResult spawn_child_object(uint16_t spawner);

// spawn_object with the fixed spawn record at 0xF296.
RoutineResult spawn_standard_object(uint16_t spawner);

// Places the new record beside the spawner as the SpawnRecord at `record`
// says (parent, facing, x, y and z from the offsets).
void place_spawned_object(uint16_t spawner, uint16_t record, uint16_t created);

// Copies the HitBox record at `box` into +0x1C, +0x1D and +0x1F..+0x24.
void set_hit_box_from_record(uint16_t object, uint16_t box);

// Sets the object up from the ObjectSetup at `setup`: flags 0xC0, kind,
// animation (restarted), hit box, vitality, points, and the floor cell
// under it (+0x47, facing's layer bits). pointer_register := the hit box.
void set_up_object_from_record(uint16_t object, uint16_t setup);

// Scene start: resets nearest_player and live_enemy_count, takes the
// scene's spawn list, runs the spawn step and one pass of the walkers.
void update_object_lists();

// Creates the objects of the scene's spawn list that the camera has
// reached (game_hooks.spawn_scene_objects stands for it).
void spawn_scene_objects();

// Whether the live enemies have reached the scene's limit; writes
// enemies_allowed and, in most scenes, camera_locks. value: the caller's
// value passes through; flag: reached (while the board byte 0x189C holds
// the camera instead, the caller's value itself: callers pass 0, below the
// limit).
RoutineResult enemy_limit_reached(uint16_t value);
