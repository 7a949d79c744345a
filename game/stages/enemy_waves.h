// The stage events that stop the players to fight (bank 0x15), run on the
// stage event record: a camera hold (type 0) that keeps the camera still
// until the enemies fall to a count, an enemy wave (type 1) that sends the
// groups of an EnemyWaveSpawn list one after the other, and a locked fight
// (type 4) that sends one or two enemies and, once none runs, changes the
// music and releases two objects. Holding the camera is camera_locks - 1
// in the frame.
#pragma once

#include <cstdint>

// The type entries the stage-event walker calls with the record and its
// state byte. Type 1 holds the camera after every state routine.
void stage_event_00_entry(uint16_t object, uint8_t state);
void stage_event_01_entry(uint16_t object, uint8_t state);
void stage_event_04_entry(uint16_t object, uint8_t state);

// The camera hold: +0x30 is the enemy count at or below which it ends.
void scroll_hold_event_start(uint16_t object);
void scroll_hold_event(uint16_t object);

// The wave: +0x30 the wave number at the start, then the count at or below
// which the next group comes; +0x28 the group; +0x2A the next record; +0x3D
// the count at or below which the wave ends.
void enemy_wave_start(uint16_t object);
void enemy_wave_spawn(uint16_t object);
void enemy_wave_wait_next(uint16_t object);
void enemy_wave_wait_end(uint16_t object);

// The locked fight.
void start_locked_fight(uint16_t object);
void end_locked_fight_when_clear(uint16_t object);
