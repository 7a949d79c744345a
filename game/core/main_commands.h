// The main-command ring (slow screen work for the main loop), the sound
// request queue (one request a frame to the sound board), the layer clears,
// and the few direct exchanges with the sound board.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// Main commands: bits 8-14 the command number, bits 0-7 the argument.
void queue_main_command(uint16_t word);
// The routine of each main command 0-6; commands 7-127 have none.
using MainCommandRoutine = void (*)(uint8_t argument);
extern const MainCommandRoutine main_command_routines[7];
void run_main_command_0(uint8_t argument);
void run_main_command_1(uint8_t argument);
void run_main_command_2(uint8_t argument);
void add_score_player_1(uint8_t argument);
void add_score_player_2(uint8_t argument);
void add_score_player_3(uint8_t argument);
void add_score_player_4(uint8_t argument);

// Sound requests: the code in the high byte, its parameter in the low byte.
void request_sound(uint16_t word);
void request_sound_in_play(uint16_t word);
void queue_sound_request(uint16_t word);

// A BCD byte addition as the CPU does it (add, then decimal adjust): the
// two-digit sum and the decimal carry out of the byte.
struct BcdSum {
    uint8_t value;
    uint8_t carry;
};
BcdSum bcd_add(uint8_t a, uint8_t b, uint8_t carry_in);

// Adds entry `index` of score_additions to the BCD score word at `score`.
void add_points_bcd(uint16_t score, uint8_t index);

void clear_all_layers();
void clear_text_layer();
void clear_layer_a();
void clear_layer_b();
void clear_sprite_ram();

// value: (latch 1FC6 << 8) | latch 1FC7 as answered, or 0x8F00 without an
// answer; second: the reads left when the answer came (0 without one).
RoutineResult sound_cpu_handshake();
void reset_sound_cpu();
// Returns (latch 1FC6 << 8) | latch 1FC7 once 1FC7 answers the parameter.
uint16_t sound_cpu_command(uint16_t word);
