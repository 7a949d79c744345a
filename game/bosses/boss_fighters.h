// What the two fighting bosses (the stage 1 wrestler and the stage 7 boss)
// share: poses and hit boxes from their own tables, keeping a target, the
// walk toward it, the start of a hit reaction, the knock-down, the limits of
// the arena and the blinking end of a beaten fighter.
#pragma once

#include <cstdint>

#include "runtime/board/program_tables.h"

// The tables a fighter reads its poses, boxes and walking speeds from.
struct BossFighterTables {
    const LoadedTable* animations;    // words: kind, animation
    const LoadedTable* hit_boxes;     // 8-byte HitBox records
    const LoadedTable* speeds_by_rank;
};

// The sequence states' small steps: action + 1; a new state from its first
// step; the step byte counted down (true on the frame it was 1); the end of
// the animation; the gravity's landing.
void fighter_next_action(uint16_t boss);
void fighter_start_state(uint16_t boss, uint8_t state);
bool fighter_count_step_down(uint16_t boss);
bool fighter_animation_ended(uint16_t boss);
bool fighter_landed(uint16_t boss);

// kind := the high byte, animation := the low byte with bit 7 (restart) of
// entry index & 0x7F of the table.
void set_fighter_animation(uint16_t boss, const LoadedTable& animations, uint8_t index);

// HitBox record `index` into +0x1C, +0x1D and +0x1F..+0x24; the received hit
// (+0x1E) is left alone.
void set_fighter_hit_box(uint16_t boss, const LoadedTable& hit_boxes, uint8_t index);

// Animation entry 1, hit box 0, hittable and not invulnerable, state 1,
// action and step 0.
void fighter_resume_walk(uint16_t boss, const BossFighterTables& tables);

// Keeps the target while it is live, below state 0x80 and the hold counter
// runs (counting it down); else the nearest player with the counter at 64.
// With no player at all `lose_target` runs instead. Returns whether a
// player was found.
bool fighter_retarget(uint16_t boss, void (*lose_target)(uint16_t boss));

// The walk after the choice and the retarget: the walking pose unless the
// animation byte is 0, the aim, the velocity toward the point beside the
// target at the speed for rank / 2, and the facing.
void fighter_walk_on(uint16_t boss, const BossFighterTables& tables);

// Whether the boss faces its target: x below the target's while facing
// right, or not below it while facing left.
bool fighter_faces_target(uint16_t boss);

// |a - b| of two signed 16-bit positions.
uint16_t position_distance(uint16_t a, uint16_t b);

// Struck this frame (flags bit 5) by a hit of kind 1..127.
bool fighter_struck(uint16_t boss);

// The hitter credited: the high byte of its behaviour word (+0x2A) := 1 and
// its +0x49 := the boss, through its link.
void fighter_credit_hitter(uint16_t boss);

// The start of every hit reaction: the hitter credited (its +0x2A := 1, its
// +0x49 := the boss), not hittable nor invulnerable, the speeds stopped,
// palette program `flash` (kind 2), sound 0x6600, hit box 0.
void fighter_take_hit_start(uint16_t boss, const BossFighterTables& tables, uint16_t flash);

// The knock-down: state 0xFE, action 0, y speed 0, z speed 0x0400 and the x
// speed 0x0300 backward from its heading.
void fighter_knock_down(uint16_t boss);

// points := the scorer bits of the attacker's shadow byte.
void fighter_take_scorer(uint16_t boss);

// A palette program in a free slot (palette_request_kind 2).
void fighter_palette_request(uint16_t program);

// One frame of a step that waits while the step byte is not 0, counting it
// down; true on the frame it finds it at 0.
bool fighter_wait_step(uint16_t boss);

// One frame of the beaten fighter's blinking (flags bit 7 from bit 0 of the
// frame counter) while the step byte counts up; true on the frame it
// reaches `end`.
bool fighter_blink_step(uint16_t boss, uint8_t end);

// Zeroes the speed at `speed` when the 16.8 sum of the position at
// `position`, the speed (sign-extended) and `offset` (16.8) has a signed
// integer part outside low..high.
void fighter_limit_next_position(uint16_t boss, uint16_t position, uint16_t speed, int32_t offset, int16_t low,
                                 int16_t high);

// The byte of a *_by_players table for the player count.
uint8_t by_player_count(const LoadedTable& table);

// The random byte: the high byte of random_word.
uint8_t random_byte();
