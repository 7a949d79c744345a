// A LAN session: one machine's presence on the local network. Through it the
// machine browses for rooms, hosts or joins a room, keeps the room's roster and
// plays a game in lockstep with the room's other machines.
//
// The session is driven by lan_update, once per board frame; every count of
// frames below is a count of lan_update calls. It never blocks and reports
// trouble as one pending message text.
#pragma once

#include <cstdint>

#include "lan/lan_datagrams.h"
#include "lan/udp_socket.h"

enum LanState : int {
    lan_idle = 0,
    lan_browsing = 1,
    lan_joining = 2,
    lan_in_room = 3,
    lan_playing = 4,
};

// The session's messages.
extern const char* const lan_message_no_network;    // "NO NETWORK"
extern const char* const lan_message_no_answer;     // "NO ANSWER"
extern const char* const lan_message_host_gone;     // "HOST GONE"
extern const char* const lan_message_room_full;     // "ROOM FULL"
extern const char* const lan_message_room_playing;  // "ROOM PLAYING"
extern const char* const lan_message_out_of_step;   // "OUT OF STEP"

constexpr int lan_ring_size = 64;
constexpr int lan_max_rooms = 8;
constexpr uint32_t lan_silent_frames = 180;   // silence after which a peer is gone
constexpr uint32_t lan_late_frames = 20;      // silence after which a peer is late
constexpr uint32_t lan_join_timeout = 300;    // frames a join waits for a roster
constexpr uint32_t lan_store_window = 32;     // frames after frames complete that are stored

// One frame's inputs.
struct LanInputFrame {
    uint32_t frame;
    uint8_t used;
    uint8_t complete;
    uint8_t present;  // bit s: seat s's inputs have arrived (host side)
    uint8_t inputs[lan_seat_count][4];
};

// One roster entry; entry 0 is the host.
struct LanPlayer {
    uint32_t id;
    char name[11];
    int32_t seats;
    int32_t first_seat;
    LanAddress address;  // on a client, entry 0 holds the host's address
    uint32_t last_heard;
    uint8_t dropped;
    uint8_t late;
    uint8_t reserved;
    // Lockstep, host side.
    uint32_t ack_frame;
    uint8_t acked_game;
    uint8_t hash_pending;
    uint32_t hash_frame;
    uint64_t hash;
};

// One browsed room.
struct LanRoom {
    uint32_t id;
    char name[11];
    int32_t players;
    int32_t seats_used;
    uint8_t playing;
    LanAddress address;  // the host's game socket
    uint32_t last_heard;
};

// What lan_get_players hands out per roster entry.
struct LanPlayerView {
    uint32_t id;
    char name[11];
    int32_t seats;
    int32_t first_seat;
    uint8_t connected;
    uint8_t dropped;
    uint8_t is_self;
    uint8_t reserved;
};

struct LanHashSlot {
    uint64_t hash;
    uint32_t frame;
    uint8_t present;
};

struct LanSession {
    LanSettings settings;
    UdpSocket game_socket;
    UdpSocket browse_socket;
    UdpSocket host_socket;
    uint32_t own_id;
    uint32_t drop_state;
    char name[11];
    int32_t local_seats;
    LanState state;
    uint32_t frame_counter;
    const char* message;

    uint32_t room_id;
    LanPlayer roster[lan_max_players];
    int32_t roster_count;
    uint16_t roster_version;
    uint8_t roster_changed;
    LanAddress host_address;

    uint32_t join_frame;
    uint32_t browse_frame;
    uint32_t query_window_start;
    uint32_t query_answers;

    LanRoom rooms[lan_max_rooms];
    int32_t room_count;

    uint8_t game_number;
    uint8_t blob[lan_max_blob];
    int32_t blob_length;
    uint8_t start_pending;
    int32_t own_first_seat;

    // Lockstep.
    uint32_t frames_taken;
    uint32_t next_local_frame;
    uint32_t frames_complete;
    LanInputFrame local_ring[lan_ring_size];
    LanInputFrame merged_ring[lan_ring_size];
    LanHashSlot host_hashes[lan_ring_size];
    uint32_t reported_hash_frame;
    uint64_t reported_hash;
    uint8_t reported_hash_set;
    uint8_t out_of_step;
    uint8_t waited_player;

    uint8_t reserved;  // always 0; goes out in joins and rosters
};

// ---- session, rooms and roster ----

// Gives a session, or nullptr for bad settings, local seats outside 1 to 4,
// a game socket that cannot be opened, or a random source that cannot be read.
LanSession* lan_open(const LanSettings* settings, const char* name, int local_seats);
void lan_close(LanSession* session);
const char* lan_take_message(LanSession* session);
LanState lan_state(const LanSession* session);
int lan_get_rooms(const LanSession* session, LanRoom* out);
void lan_browse_rooms(LanSession* session);
bool lan_host_room(LanSession* session);
bool lan_join_room(LanSession* session, const LanRoom* room);
void lan_leave_room(LanSession* session);
void lan_end_room(LanSession* session, LanState state);
bool lan_is_host(const LanSession* session);
int lan_get_players(const LanSession* session, LanPlayerView* out);
bool lan_start_game(LanSession* session, const uint8_t* blob, int length);
bool lan_take_start_settings(LanSession* session, uint8_t* blob, int* length, int* first_seat);
void lan_update(LanSession* session);

int lan_find_player(const LanSession* session, uint32_t id);
int lan_seats_used(const LanSession* session);
void lan_update_seat_offsets(LanSession* session);
void lan_drop_player(LanSession* session, int index);

// Handlers of accepted datagrams (lan_receive has checked them).
void lan_handle_room_announcement(LanSession* session, const LanDatagram& d, LanAddress source);
void lan_handle_join(LanSession* session, const LanDatagram& d, LanAddress source);
void lan_handle_roster(LanSession* session, const LanDatagram& d);
void lan_handle_refusal(LanSession* session, const LanDatagram& d);
void lan_handle_start(LanSession* session, const LanDatagram& d);

// ---- datagrams ----

// The receiver: socket 0 game socket, 1 browse socket, 2 host socket.
void lan_receive(LanSession* session, const uint8_t* data, int length, LanAddress source, int socket);
// Sends one built datagram from the game socket (or the browse socket),
// through the drop simulation; gives false when it was not sent.
bool lan_send_datagram(LanSession* session, UdpSocket socket, LanAddress to, const LanDatagram& d);
void lan_write_room_announcement(const LanSession* session, LanDatagram* d);
void lan_send_room_announcement(LanSession* session);
void lan_send_room_announcement_to(LanSession* session, LanAddress to);
void lan_send_join(LanSession* session);
void lan_send_roster(LanSession* session, LanAddress to);
void lan_send_leave(LanSession* session, LanAddress to);
void lan_send_refusal(LanSession* session, LanAddress to, uint8_t reason);
void lan_send_start(LanSession* session, LanAddress to);
void lan_send_client_inputs(LanSession* session);
void lan_send_host_inputs(LanSession* session, int index);
void lan_send_room_query(LanSession* session);

// ---- lockstep ----

void lan_begin_play(LanSession* session);
// This machine's inputs for its next frame: local seats x input_bytes bytes.
// False when refused (not playing, or already input_delay frames ahead).
bool lan_put_local_inputs(LanSession* session, const uint8_t* bytes);
// The next frame's inputs in seat order (4 x input_bytes) when complete.
bool lan_take_frame_inputs(LanSession* session, uint8_t* out);
uint32_t lan_frames_taken(const LanSession* session);
bool lan_get_waited_player(const LanSession* session, char* name);
void lan_put_frame_hash(LanSession* session, uint32_t frame, uint64_t hash);

void lan_store_frame_inputs(LanSession* session, int index, uint32_t frame, const uint8_t* groups);
void lan_complete_frames(LanSession* session);
void lan_read_client_inputs(LanSession* session, int index, const LanDatagram& d);
void lan_read_host_inputs(LanSession* session, const LanDatagram& d);
