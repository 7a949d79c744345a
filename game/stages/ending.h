// The ending (game step 16): its own scene with the family's entrances, the
// staff roll and the background creeping by a line every 104 frames, then a
// closing of zooms and fades; a skip press after 192 frames ends it.
#pragma once

#include <cstdint>

uint16_t step_clear_screen();
uint16_t step_ending();
uint16_t step_after_ending();

// One frame of the ending (bank 0x11 selected); clears step_busy when over.
void run_ending();
// Places ending_placements record n (the high byte of the argument), every
// field written; returns the object.
uint16_t place_ending_actor(uint16_t argument);
void ending_family_walk();
void draw_staff_roll();
// One frame of the zoom cycle of child slot 2; 1 when its last animation's
// cycle has ended and the object was freed, else 0.
uint8_t ending_zoom_cycle_step();
