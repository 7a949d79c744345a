// The two interrupt routines and what the frame interrupt does each frame:
// coins into credits, the coin meters, the service switch, one sound
// request, the players' inputs, the scroll registers and the frame of the
// current game_mode.
#pragma once

#include <cstdint>

// The fast interrupt: FIRQ enable, sprite copy enable and frame_done off.
void firq_interrupt();
// The frame interrupt.
void vblank_interrupt();

// The boot step of game_mode 0 and 3: layers and game state cleared, the
// test mode's work bytes cleared, attract_part + 1.
void run_boot_mode();

// Counts one coin of the coin_slots record at `record`.
void count_coin(uint16_t record);
// 1 when a coin of the slot (mask 0x01, 0x02, 0x04, 0x08 in the high byte)
// completed in this frame: active two frames ago, inactive in the last two.
uint8_t test_coin_switch(uint16_t mask);
// read_input_edges unless the demo runs.
void update_player_input(uint16_t record, uint16_t port);
// The player_inputs record at `record` from the byte at `port` (active low):
// +1 the input before, +0 now, +2 newly pressed, +3 held.
void read_input_edges(uint16_t record, uint16_t port);
