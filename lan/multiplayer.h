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
// The LAN game's end when the game itself went back to its attract.
void multiplayer_end_game();
// The game-ended flag, taken (and cleared) once by the edition flow.
bool multiplayer_take_game_ended();
// The name of the player a LAN game waits for, or none.
const char* multiplayer_waited_name();
