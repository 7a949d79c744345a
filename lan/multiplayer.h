// What the host asks of LAN play at start-up and in every frame.
#pragma once

#include <cstddef>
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

// What the MULTIPLAYER pages ask of LAN play.
bool multiplayer_host();
void multiplayer_browse();
bool multiplayer_is_browsing();
bool multiplayer_is_joining();
// Joining or in a room.
bool multiplayer_in_room();
bool multiplayer_is_host();
int multiplayer_room_count();
void multiplayer_room_line(int index, char* text, size_t size);
bool multiplayer_join(int index);
int multiplayer_player_count();
void multiplayer_player_line(int index, char* text, size_t size);
bool multiplayer_can_start();
void multiplayer_start_room_game();
// Once per frame while a MULTIPLAYER page shows.
void multiplayer_poll();
// The kept message, or none.
const char* multiplayer_message();
void multiplayer_clear_message();
void multiplayer_leave();
void multiplayer_close_idle();
