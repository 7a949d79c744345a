// No LAN game until the multiplayer glue is built: the host always plays
// locally and never restarts for a LAN game; HOST and JOIN find no network.
#include "lan/multiplayer.h"

#include <cstdio>

namespace {

// Null while there is nothing to tell. It points only at string literals, so nothing is owned and
// a pointer already given out stays valid after a clear.
const char* kept_message = nullptr;

}  // namespace

void start_multiplayer_game() {}
bool is_multiplayer_game() { return false; }
// Neither argument is read, and nothing here waits on another player.
bool multiplayer_exchange_inputs(uint8_t, bool) { return true; }
void multiplayer_quit_game() {}
uint32_t multiplayer_hash_frame() { return 0; }
bool restart_requested() { return false; }
void multiplayer_end_game() {}
bool multiplayer_take_game_ended() { return false; }
const char* multiplayer_waited_name() { return nullptr; }

bool multiplayer_host()
{
    kept_message = "NO NETWORK";
    return false;
}
void multiplayer_browse() { kept_message = "NO NETWORK"; }
bool multiplayer_is_browsing() { return false; }
bool multiplayer_is_joining() { return false; }
bool multiplayer_in_room() { return false; }
bool multiplayer_is_host() { return false; }
int multiplayer_room_count() { return 0; }
// The room number is ignored, since the count is 0 and no number names a room. The text is still
// terminated: a size of 2 or more gives "?", 1 gives an empty string, and 0 leaves the buffer
// untouched.
void multiplayer_room_line(int, char* text, size_t size) { std::snprintf(text, size, "?"); }
bool multiplayer_join(int) { return false; }
int multiplayer_player_count() { return 0; }
void multiplayer_player_line(int, char* text, size_t size) { std::snprintf(text, size, "?"); }
bool multiplayer_can_start() { return false; }
void multiplayer_start_room_game() {}
void multiplayer_poll() {}
const char* multiplayer_message() { return kept_message; }
void multiplayer_clear_message() { kept_message = nullptr; }
void multiplayer_leave() {}
void multiplayer_close_idle() {}
