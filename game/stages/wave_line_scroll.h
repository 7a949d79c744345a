// The wavy line scroll of stage 6 and of the stage 5 and 6 cutscenes: every
// screen line gets its own horizontal scroll value, a sine of the line
// number that drifts from frame to frame. Line k's pair is at board
// 0x1A00 + 2k (the low 8 bits of the value, then bit 8); port 0x1C80 turns
// the line scroll on (3) and off (0). The wave's bytes live in bonus_state.
#pragma once

#include <cstdint>

namespace wave {
constexpr uint16_t line_counter = 0x18EA;
constexpr uint16_t phase = 0x18EB;          // lowered by 2 each drawn frame
constexpr uint16_t stage = 0x18EC;          // selects the stage routine
constexpr uint16_t amplitude = 0x18ED;
constexpr uint16_t drawn_amplitude = 0x18EE;
constexpr uint16_t hold_counter = 0x18F3;
constexpr uint16_t resting_value = 406;     // the pair 150, 1
}  // namespace wave

// The table wave_cosines read as a sine: the angle in the high byte, the
// amplitude (0-255) in the low byte. Returns the signed value.
int16_t wave_sine(uint16_t angle_amplitude);
// Writes all 256 line pairs for the amplitude at the current phase, then
// lowers the phase by 2.
void wave_line_scroll_draw(uint8_t amplitude);
// All 256 pairs for amplitude 64 at the current phase; the phase stays.
void build_wave_line_scroll();

// The wave's stage routines, in their table's order (positions 0-5;
// position 6 does nothing).
void wave_effect_reset();
void wave_grow();
void wave_draw();
void wave_start();
void wave_hold();
void wave_shrink();
// The stage routine of the wave stage number (bit 7 ignored; above 6
// nothing), counted from the first routine.
void run_wave_stage();
// The stage routine of the wave stage number + 3 (wave stages 0-3 only).
void wave_effect_step();
