// The title sequence of attract part 0: the zooming title picture, the
// rising backdrop, the character profile pages with their short scenes, a
// last scene and the closing picture. Eight step programs chosen by
// game_step, each a list of steps chosen by step_phase, one step a frame,
// all from ROM bank 0x20.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// attract_table entry 8: bank 0x20, then program game_step (bits 0-6).
void run_title_page_step();
void run_title_program_0();
void run_title_program_1();
void run_title_program_2();
void run_title_program_3();
void run_title_program_4();
void run_title_program_5();
void run_title_program_6();
void run_title_program_7();

// A picture object at X from the 5-byte record (animation, x, y): flags
// 0x80, kind 14. value: the next object (X + 96); second: the next record.
RoutineResult set_up_title_object(uint16_t object, uint16_t record);
// The profile figure at X and its second object from two records; speeds
// 0, the figure's move timer 96. value and second as set_up_title_object.
RoutineResult set_up_profile_pair(uint16_t object, uint16_t record);
// One frame of the profile figure at X; the character in the high byte.
void run_profile_moves(uint16_t figure, uint16_t character_word);
// Types one more character of profile text n (high byte).
void type_profile_text(uint16_t text_word);

// Layer fills of the title backdrop (38 columns, framed by the mixer
// values): both, A alone, B alone; and the scroll reset with both x scroll
// words 0.
void draw_title_layers();
// One layer fill (tilemap_fill_layer's argument) framed by the mixer values.
void fill_layer_framed(uint16_t argument);
void draw_title_layer_a();
void draw_title_layer_b();
void reset_layer_scroll();
