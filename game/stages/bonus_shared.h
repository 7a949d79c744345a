// Routines both bonus stages use: the race time, the vitality award, the
// players' markers and the countdown sign.
#pragma once

#include <cstdint>

// One race frame of the time (BCD seconds and hundredths at 0x487A): 1 once
// the time has run out, else 0.
uint8_t bonus_time_step();
// +20 vitality (8 bits, then 40 at most) for each player whose marker ended
// in the awarded state.
void bonus_award_vitality();
// The four markers' frame: x base word 0x48F8, y word 0x48FA, pose 0x48F0.
void update_bonus_markers();
void show_bonus_sign();
void count_down_bonus_sign();
