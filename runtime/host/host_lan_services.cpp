// LAN play into the host frame's services (quorbles only: the arcade
// program has no LAN play).
#include "lan/multiplayer.h"
#include "runtime/host/host_frame_work.h"

void install_lan_services()
{
    host_services.is_multiplayer_game = is_multiplayer_game;
    host_services.multiplayer_exchange_inputs = multiplayer_exchange_inputs;
    host_services.multiplayer_quit_game = multiplayer_quit_game;
    host_services.multiplayer_hash_frame = multiplayer_hash_frame;
    host_services.restart_requested = restart_requested;
}
