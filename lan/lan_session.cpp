// The LAN session: opening and closing, browsing, hosting and joining rooms,
// the roster, and the per-frame step.
#include "lan/lan_session.h"

#include <cstring>
#include <new>

// The session stores pointers to these constants, so a message is not copied or freed.
const char* const lan_message_no_network = "NO NETWORK";
const char* const lan_message_no_answer = "NO ANSWER";
const char* const lan_message_host_gone = "HOST GONE";
const char* const lan_message_room_full = "ROOM FULL";
const char* const lan_message_room_playing = "ROOM PLAYING";
const char* const lan_message_out_of_step = "OUT OF STEP";

namespace {

// Datagrams read from one socket in one update at most, so that a flood of
// datagrams cannot hold the frame.
constexpr int max_datagrams_per_socket = 256;

bool in_room_or_playing(const LanSession* s) { return s->state == lan_in_room || s->state == lan_playing; }

// Clears with memset, so LanPlayer has to stay plain data without owned resources.
void clear_roster(LanSession* s)
{
    std::memset(s->roster, 0, sizeof s->roster);
    s->roster_count = 0;
}

// Setting the handle to udp_none is what tells drain_socket and lan_browse_rooms that the socket
// is closed.
void close_browse_socket(LanSession* s)
{
    udp_close(s->browse_socket);
    s->browse_socket = udp_none;
}

void close_host_socket(LanSession* s)
{
    udp_close(s->host_socket);
    s->host_socket = udp_none;
}

// Does nothing when the socket is already open, so lan_update can call it periodically to retry a
// failed open.
void open_host_socket(LanSession* s)
{
    if (s->host_socket == udp_none) s->host_socket = udp_open(lan_host_port(s->settings), true);
}

// Passes waiting datagrams to lan_receive until none is left, the read fails, the socket closes or
// the limit is reached. which is 0 for game, 1 for browse, and anything else for host.
void drain_socket(LanSession* s, int which)
{
    uint8_t buffer[lan_max_datagram];
    for (int i = 0; i < max_datagrams_per_socket; ++i) {
        // A datagram may close the socket (a room that ends closes the host
        // socket), so the handle is read again each time.
        UdpSocket socket = which == 0 ? s->game_socket : which == 1 ? s->browse_socket : s->host_socket;
        if (socket == udp_none) return;
        LanAddress source = 0;
        int length = udp_receive(socket, buffer, lan_max_datagram, &source);
        if (length <= 0) return;
        lan_receive(s, buffer, length, source, which);
    }
}

}  // namespace

// Creates an idle session, or returns null for bad settings, no memory, no game socket or no
// random id. The caller owns the result and ends it with lan_close.
LanSession* lan_open(const LanSettings* settings, const char* name, int local_seats)
{
    if (!settings) return nullptr;
    if (local_seats < 1 || local_seats > lan_seat_count) return nullptr;
    if (settings->mode != 0 && settings->mode != 1) return nullptr;
    // The delay is checked for mode 0 alone.
    if (settings->mode == 0) {
        if (settings->input_bytes < 1 || settings->input_bytes > 4) return nullptr;
        if (settings->input_delay < 1 || settings->input_delay > 8) return nullptr;
    }
    // The readers size inputs by input_bytes whatever the mode.
    if (settings->input_bytes < 1 || settings->input_bytes > 4) return nullptr;

    LanSession* s = new (std::nothrow) LanSession{};
    if (!s) return nullptr;
    s->settings = *settings;
    s->browse_socket = udp_none;
    s->host_socket = udp_none;
    s->game_socket = udp_open(0, false);
    if (s->game_socket == udp_none) {
        delete s;
        return nullptr;
    }
    // The id is what peers are known by: it comes from the operating system's
    // random source, so that no other machine can guess it.
    uint32_t id = 0;
    // An id of 0 cannot be used, because room id 0 stands for no room. A zero draw is repeated, up
    // to 8 times in all.
    for (int tries = 0; tries < 8 && id == 0; ++tries) {
        if (!os_random_bytes(&id, sizeof id)) break;
    }
    if (id == 0) {
        udp_close(s->game_socket);
        delete s;
        return nullptr;
    }
    s->own_id = id;
    // Seeding from the id gives machines with different ids different drop patterns.
    s->drop_state = id;
    lan_clean_name(name, s->name);
    s->local_seats = local_seats;
    s->state = lan_idle;
    s->waited_player = lan_no_player;
    return s;
}

// The room is left first, while the game socket is still open, because the leave datagrams go out
// through it.
void lan_close(LanSession* session)
{
    if (!session) return;
    lan_leave_room(session);
    close_browse_socket(session);
    close_host_socket(session);
    udp_close(session->game_socket);
    session->game_socket = udp_none;
    delete session;
}

// Returns the pending message once and clears it, or null when there is none. A null session, as
// left by a failed lan_open, reads as no network.
const char* lan_take_message(LanSession* session)
{
    if (!session) return lan_message_no_network;
    const char* message = session->message;
    session->message = nullptr;
    return message;
}

LanState lan_state(const LanSession* session) { return session ? session->state : lan_idle; }

// Copies the room list while browsing; in other states the result is 0 and out is untouched. out
// must have room for lan_max_rooms entries.
int lan_get_rooms(const LanSession* session, LanRoom* out)
{
    if (!session || session->state != lan_browsing) return 0;
    int count = session->room_count;
    if (count > lan_max_rooms) count = lan_max_rooms;
    for (int i = 0; i < count; ++i) out[i] = session->rooms[i];
    return count;
}

// Leaves whatever the session was doing and starts browsing with an empty list. If the browse
// socket cannot be opened, the session stays idle with a message.
void lan_browse_rooms(LanSession* session)
{
    if (!session) return;
    lan_leave_room(session);
    if (session->browse_socket == udp_none) {
        session->browse_socket = udp_open(session->settings.port, true);
        if (session->browse_socket == udp_none) {
            session->message = lan_message_no_network;
            return;
        }
    }
    // lan_update counts from here to repeat the query every 60 frames.
    session->browse_frame = session->frame_counter;
    session->room_count = 0;
    session->state = lan_browsing;
    lan_send_room_query(session);
}

// Opens a room with this machine as roster entry 0, the place the rest of the code takes to be the
// host's.
bool lan_host_room(LanSession* session)
{
    if (!session) return false;
    lan_leave_room(session);
    close_browse_socket(session);
    // The room takes the host's own id; clients rely on this when they check that a datagram's
    // sender is the host.
    session->room_id = session->own_id;
    clear_roster(session);
    LanPlayer& self = session->roster[0];
    self.id = session->own_id;
    std::memcpy(self.name, session->name, sizeof self.name);
    self.seats = session->local_seats;
    self.first_seat = 0;
    self.last_heard = session->frame_counter;
    session->roster_count = 1;
    session->room_count = 0;
    ++session->roster_version;
    session->state = lan_in_room;
    // The result is true even if this socket does not open, as lan_update tries again every 30
    // frames.
    open_host_socket(session);
    lan_send_room_announcement(session);
    return true;
}

// Starts joining and returns at once. The outcome arrives through lan_update: a roster naming this
// machine puts it in the room, while a refusal or timeout returns it to idle with a message.
bool lan_join_room(LanSession* session, const LanRoom* room)
{
    if (!session || !room) return false;
    if (lan_address_ip(room->address) == 0 || lan_address_port(room->address) == 0) return false;
    LanRoom target = *room;  // the room may be one of the session's own list
    lan_leave_room(session);
    close_browse_socket(session);
    session->room_count = 0;
    session->room_id = target.id;
    session->host_address = target.address;
    clear_roster(session);
    // The join timeout and the 10-frame repeat are both measured from here.
    session->join_frame = session->frame_counter;
    session->state = lan_joining;
    lan_send_join(session);
    return true;
}

// Returns the session to idle from any state and tells the peers. The host writes to each client,
// a client just to the host. The peers must be told before the roster and state are cleared, since
// lan_is_host and the addresses depend on them.
void lan_leave_room(LanSession* session)
{
    if (!session) return;
    if (lan_is_host(session)) {
        // Nothing is resent after leaving, so three copies go out in case some are lost.
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 1; i < session->roster_count; ++i) lan_send_leave(session, session->roster[i].address);
        }
    } else if (session->state == lan_joining || in_room_or_playing(session)) {
        for (int pass = 0; pass < 3; ++pass) lan_send_leave(session, session->host_address);
    }
    if (session->state == lan_browsing) {
        close_browse_socket(session);
        session->room_count = 0;
    }
    close_host_socket(session);
    session->state = lan_idle;
    session->room_id = 0;
    clear_roster(session);
    session->waited_player = lan_no_player;
}

// Ends the room on this side without telling anyone, for when the host has gone, refused, not
// answered or left this machine out of the roster.
void lan_end_room(LanSession* session, LanState state)
{
    if (!session) return;
    close_host_socket(session);
    session->state = state;
    session->room_id = 0;
    clear_roster(session);
    session->waited_player = lan_no_player;
}

// Host status is derived rather than stored: the first roster entry must be this machine. While
// joining or browsing the answer is false.
bool lan_is_host(const LanSession* session)
{
    return session && in_room_or_playing(session) && session->roster_count > 0 &&
           session->roster[0].id == session->own_id;
}

// Fills one view per roster entry and returns their number; out must have room for the whole
// roster. While joining this gives 0, because the roster is still empty.
int lan_get_players(const LanSession* session, LanPlayerView* out)
{
    if (!session) return 0;
    if (session->state != lan_joining && !in_room_or_playing(session)) return 0;
    bool host = lan_is_host(session);
    for (int i = 0; i < session->roster_count; ++i) {
        const LanPlayer& p = session->roster[i];
        LanPlayerView& v = out[i];
        v = LanPlayerView{};
        v.id = p.id;
        std::memcpy(v.name, p.name, sizeof v.name);
        v.seats = p.seats;
        v.first_seat = p.first_seat;
        v.is_self = p.id == session->own_id;
        if (v.is_self) {
            v.connected = 1;
        } else if (host || i == 0) {
            // Measured directly where datagrams arrive directly: on the host for its clients, on a
            // client for the host.
            v.connected = session->frame_counter - p.last_heard <= lan_late_frames;
        } else {
            // A client does not hear the other clients, so it relies on the late flag from the
            // host's roster.
            v.connected = !p.late;
        }
        v.dropped = p.dropped;
        v.reserved = p.reserved;
    }
    return session->roster_count;
}

// Host only, and only from the room state. It begins play here first, then tells the clients. A
// lost start does no harm, because lan_update repeats it until the client's inputs carry this game
// number.
bool lan_start_game(LanSession* session, const uint8_t* blob, int length)
{
    if (!session || !lan_is_host(session) || session->state != lan_in_room) return false;
    if (session->roster_count < 1 || length < 0 || length > lan_max_blob) return false;
    if (length > 0 && !blob) return false;
    // Raised before the starts are sent, since the new number is how clients tell this game from
    // the last one.
    ++session->game_number;
    if (length > 0) std::memcpy(session->blob, blob, static_cast<size_t>(length));
    session->blob_length = length;
    lan_begin_play(session);
    for (int i = 1; i < session->roster_count; ++i) lan_send_start(session, session->roster[i].address);
    // Sent after lan_begin_play so that it announces the room as playing.
    lan_send_room_announcement(session);
    return true;
}

// Succeeds once per started game and hands over the host's settings blob and this machine's first
// seat. A non-null blob buffer must hold blob_length bytes, which can be as many as lan_max_blob.
bool lan_take_start_settings(LanSession* session, uint8_t* blob, int* length, int* first_seat)
{
    if (!session || !session->start_pending || session->state != lan_playing) return false;
    session->start_pending = 0;
    if (blob && session->blob_length > 0) std::memcpy(blob, session->blob, static_cast<size_t>(session->blob_length));
    if (length) *length = session->blob_length;
    if (first_seat) *first_seat = session->own_first_seat;
    return true;
}

// The index doubles as a role: 0 is the host, above 0 a client, and -1 means not in the roster.
int lan_find_player(const LanSession* session, uint32_t id)
{
    for (int i = 0; i < session->roster_count; ++i) {
        if (session->roster[i].id == id) return i;
    }
    return -1;
}

// Seats of players dropped during a game still count, because their entries stay in the roster.
int lan_seats_used(const LanSession* session)
{
    int seats = 0;
    for (int i = 0; i < session->roster_count; ++i) seats += session->roster[i].seats;
    return seats;
}

// Gives out seats in roster order: players with 2, 1 and 1 seats start at 0, 2 and 3. It must run
// after any change of order or seat counts. Machines agree on seat numbers because they hold the
// same order.
void lan_update_seat_offsets(LanSession* session)
{
    int seat = 0;
    for (int i = 0; i < session->roster_count; ++i) {
        session->roster[i].first_seat = seat;
        seat += session->roster[i].seats;
    }
}

// Removes a client; index 0, the host, is refused. During a game the entry is only marked, so that
// indices and seats stay put and lan_complete_frames stops waiting for it.
void lan_drop_player(LanSession* session, int index)
{
    if (index < 1 || index >= session->roster_count) return;
    if (session->state == lan_playing) {
        session->roster[index].dropped = 1;
    } else {
        // In the room the later entries move down and seats are dealt again. With seats 1, 2 and
        // 1, dropping the middle player moves the last from seat 3 to seat 1. References to later
        // entries then name other players.
        for (int i = index; i + 1 < session->roster_count; ++i) session->roster[i] = session->roster[i + 1];
        --session->roster_count;
        session->roster[session->roster_count] = LanPlayer{};
        lan_update_seat_offsets(session);
        ++session->roster_version;
    }
    // Makes the host's next roster pass in lan_update run without waiting for the 30-frame
    // interval.
    session->roster_changed = 1;
}

// ---- handlers of accepted datagrams ----

void lan_handle_room_announcement(LanSession* s, const LanDatagram& d, LanAddress source)
{
    int index = -1;
    for (int i = 0; i < s->room_count; ++i) {
        if (s->rooms[i].id == d.room_id) index = i;
    }
    if (index < 0) {
        // A full list turns new rooms away, but known rooms are still refreshed.
        if (s->room_count >= lan_max_rooms) return;
        index = s->room_count++;
        s->rooms[index] = LanRoom{};
        s->rooms[index].id = d.room_id;
    }
    LanRoom& room = s->rooms[index];
    std::memcpy(room.name, d.name, sizeof room.name);
    room.players = d.players;
    room.seats_used = d.seats_used;
    room.playing = d.playing;
    // The address is where the datagram came from, the host's game socket, and joins are sent to
    // it.
    room.address = source;
    room.last_heard = s->frame_counter;
}

// Host side: admits a new player or refreshes a known one. Joins are repeated, so a second one
// from the same id must not add a second entry.
void lan_handle_join(LanSession* s, const LanDatagram& d, LanAddress source)
{
    if (d.seats < 1 || d.seats > lan_seat_count) return;
    int index = lan_find_player(s, d.sender_id);
    if (index > 0) {
        LanPlayer& p = s->roster[index];
        // Only a join re-points a player's address, and never during a game.
        if (!lan_same_endpoint(p.address, source)) {
            if (s->state == lan_playing) return;
            p.address = source;
        }
        p.last_heard = s->frame_counter;
        p.reserved = d.reserved;
        // Sends the roster again even if nothing changed; that answer keeps the client's silence
        // count for the host low.
        s->roster_changed = 1;
        return;
    }
    if (index == 0) return;  // the host's own id
    if (s->state == lan_playing) {
        lan_send_refusal(s, source, lan_refusal_playing);
        return;
    }
    // Players and seats are limited separately: with 3 seats used, a join for 2 makes 5 of 4 and
    // is refused even if a roster entry is free.
    if (s->roster_count >= lan_max_players || lan_seats_used(s) + d.seats > lan_seat_count) {
        lan_send_refusal(s, source, lan_refusal_full);
        return;
    }
    LanPlayer& p = s->roster[s->roster_count++];
    p = LanPlayer{};
    p.id = d.sender_id;
    std::memcpy(p.name, d.name, sizeof p.name);
    p.seats = d.seats;
    p.address = source;
    p.last_heard = s->frame_counter;
    p.reserved = d.reserved;
    lan_update_seat_offsets(s);
    ++s->roster_version;
    s->roster_changed = 1;
}

// Client side: takes over the host's roster. In the room it replaces the local copy; during a game
// it only updates flags.
void lan_handle_roster(LanSession* s, const LanDatagram& d)
{
    if (d.count < 1 || d.count > lan_max_players) return;
    bool named = false;
    for (int i = 0; i < d.count; ++i) {
        if (d.entries[i].id == s->own_id) named = true;
    }
    if (!named) {
        // A roster without this machine means the host has dropped it. While joining, it is merely
        // ignored, as the join may not have been handled yet.
        if (s->state == lan_in_room) lan_end_room(s, lan_idle);
        return;
    }
    // Entries and seats are fixed for the length of a game, so the dropped and late flags are
    // matched by id and the rest is left alone.
    if (s->state == lan_playing) {
        for (int i = 0; i < d.count; ++i) {
            int index = lan_find_player(s, d.entries[i].id);
            if (index < 0) continue;
            s->roster[index].dropped = (d.entries[i].flags & lan_roster_flag_dropped) ? 1 : 0;
            s->roster[index].late = (d.entries[i].flags & lan_roster_flag_late) ? 1 : 0;
        }
    } else {
        clear_roster(s);
        for (int i = 0; i < d.count; ++i) {
            const LanDatagramPlayer& e = d.entries[i];
            LanPlayer& p = s->roster[i];
            p.id = e.id;
            std::memcpy(p.name, e.name, sizeof p.name);
            p.seats = e.seats;
            p.dropped = (e.flags & lan_roster_flag_dropped) ? 1 : 0;
            p.late = (e.flags & lan_roster_flag_late) ? 1 : 0;
            p.address = lan_address(e.ip, e.port);
            p.reserved = e.reserved;
        }
        s->roster_count = d.count;
        // The host does not list its own address, so the one used for joining is put back.
        s->roster[0].address = s->host_address;
        lan_update_seat_offsets(s);
        // There is no separate acceptance: being named in a roster completes the join.
        if (s->state == lan_joining) s->state = lan_in_room;
    }
    s->roster[0].last_heard = s->frame_counter;
}

void lan_handle_refusal(LanSession* s, const LanDatagram& d)
{
    lan_end_room(s, lan_idle);
    // Any reason other than playing is shown as a full room.
    s->message = d.reason == lan_refusal_playing ? lan_message_room_playing : lan_message_room_full;
}

// Client side: begins the game the host describes. The roster is rebuilt in the host's order, so
// that seat offsets come out the same on both sides.
void lan_handle_start(LanSession* s, const LanDatagram& d)
{
    // The host repeats the start until it sees inputs, and a repeat must not reset a game already
    // under way.
    if (s->state == lan_playing && d.game_number == s->game_number) return;
    if (d.count < 1 || d.count > lan_max_players || d.blob_length > lan_max_blob) return;
    if (d.blob_length > 0 && !d.blob) return;
    if (lan_find_player(s, s->own_id) < 0) return;
    // This machine must have a place in the game it is asked to play.
    bool named = false;
    for (int i = 0; i < d.count; ++i) {
        if (d.entries[i].id == s->own_id) named = true;
    }
    if (!named) return;

    // The datagram has been checked whole: only now is anything of it kept.
    LanPlayer roster[lan_max_players] = {};
    for (int i = 0; i < d.count; ++i) {
        roster[i].id = d.entries[i].id;
        roster[i].seats = d.entries[i].seats;
        int known = lan_find_player(s, d.entries[i].id);
        // The start carries no names, so they are carried over from the old roster before it is
        // overwritten.
        if (known >= 0) std::memcpy(roster[i].name, s->roster[known].name, sizeof roster[i].name);
    }
    std::memcpy(s->roster, roster, sizeof roster);
    s->roster_count = d.count;
    s->roster[0].address = s->host_address;
    lan_update_seat_offsets(s);
    if (d.blob_length > 0) std::memcpy(s->blob, d.blob, d.blob_length);
    s->blob_length = d.blob_length;
    s->game_number = d.game_number;
    // Comes last, because it looks up this machine's first seat in the roster just stored.
    lan_begin_play(s);
}

// ---- the per-frame step ----

void lan_update(LanSession* session)
{
    if (!session) return;
    LanSession* s = session;
    // Advanced before reading, so datagrams handled now are stamped with the current frame.
    // Timeouts are unsigned differences against this counter and survive its wrap.
    ++s->frame_counter;
    drain_socket(s, 0);
    drain_socket(s, 1);
    drain_socket(s, 2);

    // The state is read after the sockets are drained, since a datagram may have started the game
    // or ended the room.
    switch (s->state) {
    case lan_browsing: {
        if ((s->frame_counter - s->browse_frame) % 60 == 0) lan_send_room_query(s);
        for (int i = 0; i < s->room_count;) {
            if (s->frame_counter - s->rooms[i].last_heard > lan_silent_frames) {
                // The last room fills the gap and i stays where it is, so the moved room is
                // checked too. The list does not keep its order.
                s->rooms[i] = s->rooms[s->room_count - 1];
                --s->room_count;
            } else {
                ++i;
            }
        }
        break;
    }
    case lan_joining: {
        uint32_t since = s->frame_counter - s->join_frame;
        if (since > lan_join_timeout) {
            lan_end_room(s, lan_idle);
            s->message = lan_message_no_answer;
        } else if (since % 10 == 0) {
            lan_send_join(s);
        }
        break;
    }
    case lan_in_room:
    case lan_playing:
        if (lan_is_host(s)) {
            // Runs from the end because lan_drop_player may shift later entries down; those have
            // been checked already, so no player is skipped.
            for (int i = s->roster_count - 1; i >= 1; --i) {
                LanPlayer& p = s->roster[i];
                if (!p.dropped && s->frame_counter - p.last_heard > lan_silent_frames) lan_drop_player(s, i);
            }
            if (s->frame_counter % 30 == 0) {
                open_host_socket(s);
                lan_send_room_announcement(s);
            }
            if (s->roster_changed || s->frame_counter % 30 == 0) {
                for (int i = 1; i < s->roster_count; ++i) {
                    const LanPlayer& p = s->roster[i];
                    if (!p.dropped && lan_address_ip(p.address) != 0) lan_send_roster(s, p.address);
                }
                s->roster_changed = 0;
            }
            if (s->state == lan_playing) {
                // Runs before the relaying below, so that frames freed by a player dropped just
                // now go out in this same step. It also refreshes the waited player.
                lan_complete_frames(s);
                for (int i = 1; i < s->roster_count; ++i) {
                    const LanPlayer& p = s->roster[i];
                    if (p.dropped) continue;
                    // Until the client has sent inputs for this game it may not have received the
                    // start, so the start is repeated in place of inputs.
                    if (p.acked_game == s->game_number) {
                        lan_send_host_inputs(s, i);
                    } else {
                        lan_send_start(s, p.address);
                    }
                }
            }
        } else {
            if (s->roster_count > 0 && s->frame_counter - s->roster[0].last_heard > lan_silent_frames) {
                lan_end_room(s, lan_idle);
                s->message = lan_message_host_gone;
            } else if (s->state == lan_playing) {
                // Sent every frame even without new inputs, because it repeats those not yet
                // complete and carries the acknowledgement and the latest hash.
                lan_send_client_inputs(s);
            } else if (s->frame_counter % 10 == 0) {
                // In the room a client has nothing else to send, and without this sign of life the
                // host would drop it after lan_silent_frames.
                lan_send_join(s);
            }
        }
        break;
    default:
        break;
    }
}
