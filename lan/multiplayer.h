// LAN play as the edition and the host see it: one session for the whole
// program, the MULTIPLAYER pages' questions and actions, the restart into a
// room's game with the host's settings, each frame's exchange of inputs, and
// the three ways a LAN game ends.
//
// A room's game does not go on inside the running program: once it has
// begun, the host frame sees restart_requested and leaves to main's restart
// point; main starts the board again and calls start_multiplayer_game. The
// glue's state below, the session, the settings and the high-score state
// carry over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lan/lan_session.h"
#include "runtime/host/settings.h"

// The glue's state (process-wide).
struct MultiplayerGlue {
    LanSession* lan_session;          // none until HOST or JOIN first needs one
    const char* kept_message;         // what the pages show, or none
    uint8_t restart_flag;             // this machine's room game has begun
    uint8_t lan_game;                 // a LAN game runs
    uint8_t hash_pending;             // the board hash of hash_frame is still to go out
    uint8_t game_ended;               // taken once by the edition flow
    uint32_t hash_frame;              // the LAN frame whose inputs were taken last
    uint8_t lan_start_blob[lan_max_blob];
    int32_t start_blob_length;
    int32_t first_seat;               // this machine's first seat in the game
    Settings saved_settings;          // the player's own, taken when the game begins
    char waited_name[11];             // the player the game waits for, empty for none
    uint32_t stalled_frames;          // host frames in a row without the next LAN frame
    uint8_t dropped_logged;           // bit i: roster entry i's drop is in the log
};
extern MultiplayerGlue multiplayer;

// The protocol's settings every session of the glue opens with: the
// program's constant, or a test's own ports.
extern const LanSettings* multiplayer_lan_settings;

// The pages' operations.
// Opens the session when there is none (a failure: "NO NETWORK", false),
// then makes a room.
bool multiplayer_host();
// Opens the session when there is none, then browses for rooms.
void multiplayer_browse();
bool multiplayer_is_browsing();
bool multiplayer_is_joining();
// Joining or in a room.
bool multiplayer_in_room();
bool multiplayer_is_host();
int multiplayer_room_count();
// "%-10s %d OF %d%s": the host's name, its seats used, 4, " PLAYING"; "?"
// for an index that is not listed.
void multiplayer_room_line(int index, char* text, size_t size);
// False for an index not listed, a room that plays and a full room (no
// datagram goes out); else the session's join.
bool multiplayer_join(int index);
int multiplayer_player_count();
// "%dP %-10s%s%s%s": the first seat + 1, the name, " HOST", " YOU",
// " WAITING"; "?" for an index without an entry.
void multiplayer_player_line(int index, char* text, size_t size);
bool multiplayer_can_start();
void multiplayer_start_room_game();
// Once per frame while a MULTIPLAYER page shows.
void multiplayer_poll();
const char* multiplayer_message();
void multiplayer_clear_message();
void multiplayer_leave();
// Frees an idle session, so that the next one carries a new name.
void multiplayer_close_idle();

// What the host asks of LAN play at start-up and in every frame.
void start_multiplayer_game();
bool is_multiplayer_game();
// True when the frame's inputs of all seats are complete (they are then
// written to the board's input ports) or the game has just ended.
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

