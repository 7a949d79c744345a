// The results screen after each bonus stage: the four characters ranked by
// their levels, one rank every 14 frames, each marker hopping over a box in
// which a text is typed, then the levels counted up under the texts.
#pragma once

#include <cstdint>

// One frame of the results screen; 1 on the frame the count-up ends (the
// phase and timer then go back to 0), else 0.
uint8_t bonus_results_update();
// Writes the value in the argument's high byte as digit tiles from the
// word at 0x48F8 plus one on: one, two or three digits, no leading zeros.
void print_decimal_byte(uint16_t argument);
// Places every character whose level is the highest below the last placed
// level, with the kind and pose word given.
void place_next_rank(uint16_t kind_and_pose);
void update_results_markers();
void type_results_text(uint16_t marker);
void count_up_results();
