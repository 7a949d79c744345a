// Small routines that the object code shares (flag setters, a body box,
// requests keyed by the object's character, a landing comparison, a pose
// beside a held thing, the effect object's type entry) and the table of the
// ten best scores.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// The place of a score in top_scores: the first record whose score is not
// above it. value: the place 0-9, or 10 when the score is below all ten;
// second: the record at the place (0x49D0 for 10); flag: found.
RoutineResult find_ranking_place(uint16_t score);

// Moves the records below the place (high byte of `argument`) one down,
// dropping the last, and writes the new entry (RAM 0x48F0-0x48F5) into the
// place's bytes +0..+5. A place of 10 or more inserts nothing.
void insert_ranking_entry(uint16_t argument);

void mark_airborne(uint16_t object);
void clear_airborne(uint16_t object);
void toggle_active_set_invulnerable(uint16_t object);

// damage 0, hit_kind 0, box_x 0, box_width 14, box_depth 6.
void set_body_hit_box(uint16_t object);

// Requests the sound `code` with its low byte moved on by the object's kind.
void request_character_sound(uint16_t object, uint16_t code);

// The player's hurt voice, then its hit spark.
void play_hurt_voice_and_spark(uint16_t player);

// The palette effect (kind + 34) for the player, as palette request kind 2
// (game_hooks.request_player_palette stands for it). Returns the slot that
// request_palette_effect gives.
uint16_t request_player_palette(uint16_t player);

// (z + the whole pixels of z_speed) - ground. value: the 16-bit difference (0: equal); flag:
// below, signed (the N xor V of the subtraction).
RoutineResult compare_next_height_with_ground(uint16_t object);

// animation := number + 1; faces left when right of the held thing's x - 24.
void pose_beside_held_thing(uint16_t object, uint8_t number);

// The type entry of the effect object (child type 0x13, list-1 type 0x04).
void effect_object_entry(uint16_t object, uint8_t state);
