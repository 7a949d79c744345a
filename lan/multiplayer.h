// What the host asks of LAN play at start-up and in every frame.
#pragma once

#include <cstdint>

void start_multiplayer_game();
bool is_multiplayer_game();
// True when the frame's inputs of all seats are complete.
bool multiplayer_exchange_inputs(uint8_t local_input, bool start_pressed);
void multiplayer_quit_game();
uint32_t multiplayer_hash_frame();
bool restart_requested();
