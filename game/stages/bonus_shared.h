// Routines both bonus stages use: the race time, the vitality award, the
// players' markers and the countdown sign.
#pragma once

#include <cstdint>

// One race frame of the time (BCD seconds and hundredths at 0x487A): 1 once
// the time has run out, else 0 (count_down_bonus_time in bonus stage 2).
uint8_t bonus_time_step();
// +20 vitality (8 bits, then 40 at most) for each player whose marker ended
// in the awarded state (reward_bonus_winners in bonus stage 2).
void bonus_award_vitality();
// The four markers' frame: x base word 0x48F8, y word 0x48FA, pose 0x48F0
// (bonus stage 1's bonus_player_markers_update).
void update_bonus_markers();
// The countdown sign: shown once, then counted down (bonus stage 1's
// bonus_countdown_start and bonus_countdown_step).
void show_bonus_sign();
void count_down_bonus_sign();
