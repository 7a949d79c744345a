// The knight (enemy type 0x75): fights through the enemy engine; its
// entrances jump or leap in from the foreground with a shrinking zoom or
// walk in from the right; its swing is action 0x3C; and the first time its
// vitality runs out it throws off a piece of armour, changes its kind and
// fights on with 1 vitality.
#pragma once

#include <cstdint>

namespace knight {

constexpr uint16_t slowing = 0x3E;        // word: the far leap's x slowing per frame
constexpr uint16_t stay_down = 0x43;      // 1: a beaten knight blinks out
constexpr uint16_t armour = 0x44;         // armour left
constexpr uint16_t bare_kind = 0x50;      // its kind without the armour

}  // namespace knight

// State 0: set up; with variant bit 7 the entrance (state 1) follows.
void knight_init(uint16_t knight);

// State 1: the entrance steps 0-12 by the step byte.
void run_knight_entrance(uint16_t knight);

void knight_jump_forward(uint16_t knight);
void knight_jump_up(uint16_t knight);
void knight_land(uint16_t knight);
void knight_leap_far(uint16_t knight);
void knight_glide(uint16_t knight);
void knight_leap_land(uint16_t knight);

// The zoom of a jump from the foreground shrinks one step (0x101) a frame
// while it stays above 0x403F (status 0x98); below it the knight is drawn
// unzoomed (status 0x88).
void knight_height_step(uint16_t knight);

// The swing's steps 1 and 2 and up (step 0 faces and poses).
void knight_attack_mark(uint16_t knight);
void knight_attack_end(uint16_t knight);

// State 0xFF, the loss of the armour: steps 0 and 1 by the step byte.
void run_knight(uint16_t knight);
void knight_throw_piece(uint16_t knight);
void knight_resume(uint16_t knight);
