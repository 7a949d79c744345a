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

// The number of free records (flags 0) of allocation list `list`, for a
// routine that must know it can get all the records it needs before it
// takes the first. A list outside the object records stops the run.
uint8_t free_record_count(uint8_t list);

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

// One 8-byte entry of the scene's spawn list (bank 0x1B), read at the
// position.
struct SpawnListEntry {
    bool end;            // its first byte is 0xFF: the list ends
    uint16_t x;          // +0: the camera x (+ 336) that puts it in
    int8_t row;          // +2
    uint8_t height;      // +3
    uint8_t placing;     // +4: bit 7 enters from the left; bits 2-3 the object list
    uint8_t variant;     // +5
    uint8_t difficulty;  // +6: the lowest difficulty_level it comes in
    uint8_t type;        // +7
};
SpawnListEntry read_spawn_list_entry(uint16_t position);

// The entry's x on the screen: its x - camera_x + 64.
uint16_t spawn_entry_screen_x(const SpawnListEntry& entry);

// Puts the entry's object in at x: a record of its list, type, variant,
// states 0, y from the camera and its row, height and ground from its
// height. The record, or 0 when its list is full.
uint16_t spawn_list_object(const SpawnListEntry& entry, uint16_t x);

// The spawn walk with steps of its own: how far past camera_x + 336 an
// entry's trigger reaches, whether an entry the walk has reached is passed
// over, and how its object is put in (the position, the entry).
// spawn_scene_objects is this walk with no reach, nothing passed over and
// the board's place (the screen x, 352 further left entering from the
// left).
struct SpawnWalkSteps {
    uint16_t (*look_ahead)(const SpawnListEntry& entry);
    bool (*skip)(uint16_t position, const SpawnListEntry& entry);
    void (*create)(uint16_t position, const SpawnListEntry& entry);
};
void spawn_scene_objects_with(const SpawnWalkSteps& steps);

// Whether the live enemies have reached the scene's limit; writes
// enemies_allowed and, in most scenes, camera_locks. value: the caller's
// value passes through; flag: reached (while the board byte 0x189C holds
// the camera instead, the caller's value itself: callers pass 0, below the
// limit).
RoutineResult enemy_limit_reached(uint16_t value);
