// No LAN game until the multiplayer glue is built: the host always plays
// locally and never restarts for a LAN game.
#include "lan/multiplayer.h"

void start_multiplayer_game() {}
bool is_multiplayer_game() { return false; }
bool multiplayer_exchange_inputs(uint8_t, bool) { return true; }
void multiplayer_quit_game() {}
uint32_t multiplayer_hash_frame() { return 0; }
bool restart_requested() { return false; }
void multiplayer_end_game() {}
bool multiplayer_take_game_ended() { return false; }
const char* multiplayer_waited_name() { return nullptr; }
