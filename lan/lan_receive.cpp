// Sending and receiving LAN datagrams for a session: who sends what to whom,
// the drop simulation, and the checks a datagram passes before the session
// acts on it.
#include "lan/lan_session.h"

#include <cstring>

namespace {

// Zeroes the fields a kind does not use, so senders below fill in just their own.
LanDatagram header_of(const LanSession* s, uint8_t kind)
{
    LanDatagram d{};
    d.kind = kind;
    d.sender_id = s->own_id;
    d.room_id = s->room_id;
    return d;
}

// The drop simulation: true when this send is to be left unsent.
bool drop_this_send(LanSession* s)
{
    // Without simulated loss the generator is left alone.
    if (s->settings.loss_percent <= 0) return false;
    s->drop_state = s->drop_state * 1103515245u + 12345u;
    // The state's upper 16 bits are reduced to 0..99 and compared with the percentage. From state
    // 1 the next state is 1103527590, whose upper half is 16838, giving 38: sent at 30 percent
    // loss, dropped at 50.
    return static_cast<int32_t>((s->drop_state >> 16) % 100) < s->settings.loss_percent;
}

}  // namespace

// The one way out for session datagrams. False covers a missing address, an oversized datagram,
// simulated loss and a failed send alike. Nothing is retried here; lan_update's periodic sends
// make up for losses.
bool lan_send_datagram(LanSession* s, UdpSocket socket, LanAddress to, const LanDatagram& d)
{
    // Some callers, such as the leave loop, pass roster addresses without testing them first.
    if (lan_address_ip(to) == 0) return false;
    uint8_t buffer[lan_max_datagram];
    int length = lan_build_datagram(s->settings, d, buffer);
    if (length > lan_max_datagram) return false;
    if (drop_this_send(s)) return false;
    return udp_send(socket, to, buffer, length);
}

void lan_write_room_announcement(const LanSession* s, LanDatagram* d)
{
    *d = header_of(s, lan_kind_room_announcement);
    std::memcpy(d->name, s->name, sizeof d->name);
    d->players = static_cast<uint8_t>(s->roster_count);
    d->seats_used = static_cast<uint8_t>(lan_seats_used(s));
    d->playing = s->state == lan_playing ? 1 : 0;
}

// Announces on the port that lan_browse_rooms listens on, once by broadcast and once by loopback
// for a session on the same machine. The drop simulation decides separately for the two copies.
void lan_send_room_announcement(LanSession* s)
{
    LanDatagram d;
    lan_write_room_announcement(s, &d);
    lan_send_datagram(s, s->game_socket, lan_address(lan_broadcast_ip, s->settings.port), d);
    lan_send_datagram(s, s->game_socket, lan_address(lan_loopback_ip, s->settings.port), d);
}

// Answers a query through the game socket, because the receiver stores the datagram's source as
// the room's address and later sends its join there.
void lan_send_room_announcement_to(LanSession* s, LanAddress to)
{
    LanDatagram d;
    lan_write_room_announcement(s, &d);
    lan_send_datagram(s, s->game_socket, to, d);
}

// Asks for a place, and is also repeated by a client already in the room: lan_handle_join then
// just refreshes the player's last_heard.
void lan_send_join(LanSession* s)
{
    LanDatagram d = header_of(s, lan_kind_join);
    std::memcpy(d.name, s->name, sizeof d.name);
    d.seats = static_cast<uint8_t>(s->local_seats);
    d.reserved = s->reserved;
    lan_send_datagram(s, s->game_socket, s->host_address, d);
}

void lan_send_roster(LanSession* s, LanAddress to)
{
    LanDatagram d = header_of(s, lan_kind_roster);
    d.roster_version = s->roster_version;
    d.count = static_cast<uint8_t>(s->roster_count);
    for (int i = 0; i < s->roster_count && i < lan_max_players; ++i) {
        const LanPlayer& p = s->roster[i];
        LanDatagramPlayer& e = d.entries[i];
        e.id = p.id;
        std::memcpy(e.name, p.name, sizeof e.name);
        e.seats = static_cast<uint8_t>(p.seats);
        e.flags = p.dropped ? lan_roster_flag_dropped : 0;
        // Clients do not hear from each other, so the host passes on its own view of who is late.
        // Entry 0 is the host itself and is not judged.
        if (i > 0 && s->frame_counter - p.last_heard > lan_late_frames) e.flags |= lan_roster_flag_late;
        // The host's entry goes out without an address; lan_handle_roster fills in the one the
        // client already uses.
        if (i > 0) {
            e.ip = lan_address_ip(p.address);
            e.port = lan_address_port(p.address);
        }
        e.reserved = p.reserved;
    }
    lan_send_datagram(s, s->game_socket, to, d);
}

void lan_send_leave(LanSession* s, LanAddress to)
{
    lan_send_datagram(s, s->game_socket, to, header_of(s, lan_kind_leave));
}

void lan_send_refusal(LanSession* s, LanAddress to, uint8_t reason)
{
    LanDatagram d = header_of(s, lan_kind_refusal);
    d.reason = reason;
    lan_send_datagram(s, s->game_socket, to, d);
}

// Carries the game number, the seat layout and the settings blob. Names are left out because
// lan_handle_start copies them from the roster the client already holds.
void lan_send_start(LanSession* s, LanAddress to)
{
    LanDatagram d = header_of(s, lan_kind_start);
    d.game_number = s->game_number;
    d.count = static_cast<uint8_t>(s->roster_count);
    for (int i = 0; i < s->roster_count && i < lan_max_players; ++i) {
        d.entries[i].id = s->roster[i].id;
        d.entries[i].seats = static_cast<uint8_t>(s->roster[i].seats);
    }
    d.blob_length = static_cast<uint16_t>(s->blob_length);
    d.blob = s->blob;
    lan_send_datagram(s, s->game_socket, to, d);
}

// Sent from the browse socket so that the answer returns to it; lan_receive takes announcements on
// that socket alone. The room id is cleared because the query is not aimed at a known room.
void lan_send_room_query(LanSession* s)
{
    LanDatagram d = header_of(s, lan_kind_room_query);
    d.room_id = 0;
    lan_send_datagram(s, s->browse_socket, lan_address(lan_loopback_ip, lan_host_port(s->settings)), d);
}

// Checks and routes one datagram. The socket number is the one drain_socket uses: 0 for game, 1
// for browse, 2 for host. Announcements and queries are settled first, then the path splits into
// host and client rules.
void lan_receive(LanSession* s, const uint8_t* data, int length, LanAddress source, int socket)
{
    if (!s) return;
    LanDatagram d;
    if (lan_parse_datagram(s->settings, data, length, &d) != nullptr) return;
    // Drops the session's own datagrams, such as its broadcast coming back.
    if (d.sender_id == s->own_id) return;

    if (d.kind == lan_kind_room_announcement) {
        if (socket == 1 && s->state == lan_browsing) lan_handle_room_announcement(s, d, source);
        return;
    }
    if (d.kind == lan_kind_room_query) {
        if (socket != 2 || !lan_is_host(s) || !ip_address_class(lan_address_ip(source))) return;
        // At most 16 queries are answered per window. A window starts with the first query that
        // comes 60 or more frames after the last window began, so the 17th query within one gets
        // no answer.
        if (s->frame_counter - s->query_window_start >= 60) {
            s->query_window_start = s->frame_counter;
            s->query_answers = 0;
        }
        if (s->query_answers < 16) {
            ++s->query_answers;
            lan_send_room_announcement_to(s, source);
        }
        return;
    }
    if (socket != 0) return;

    if (lan_is_host(s)) {
        // A join may carry room id 0; other kinds must name this room exactly.
        if (d.room_id != s->room_id && !(d.kind == lan_kind_join && d.room_id == 0)) return;
        if (d.kind == lan_kind_join) {
            lan_handle_join(s, d, source);
            return;
        }
        int index = lan_find_player(s, d.sender_id);
        // Rejects unknown senders (-1) as well as index 0, the host's own entry.
        if (index < 1) return;
        LanPlayer& p = s->roster[index];
        // A player's datagrams are taken only from the address the roster
        // holds for it.
        if (!lan_same_endpoint(p.address, source)) return;
        // Inputs must come one group per seat of the player, else the
        // datagram is not the player's at all.
        if (d.kind == lan_kind_client_inputs && d.frame_count > 0 && d.local_seats != p.seats) return;
        // Any datagram that got this far counts as a sign of life, whatever its kind.
        p.last_heard = s->frame_counter;
        if (d.kind == lan_kind_client_inputs) {
            lan_read_client_inputs(s, index, d);
        } else if (d.kind == lan_kind_leave) {
            lan_drop_player(s, index);
        }
        return;
    }

    if (s->state != lan_joining && s->state != lan_in_room && s->state != lan_playing) return;
    if (d.room_id != s->room_id || !lan_same_endpoint(source, s->host_address)) return;
    // The host of a room is known by the room's id.
    if (d.sender_id != s->room_id) return;
    // While joining, the roster is still empty, so there is no host entry to refresh yet.
    if (s->roster_count > 0) s->roster[0].last_heard = s->frame_counter;
    switch (d.kind) {
    case lan_kind_roster:
        lan_handle_roster(s, d);
        break;
    case lan_kind_leave:
        // lan_end_room sends nothing, whereas lan_leave_room would send leave datagrams to a host
        // that has already gone.
        lan_end_room(s, lan_idle);
        s->message = lan_message_host_gone;
        break;
    case lan_kind_refusal:
        // A refusal that turns up after the client got in must not throw it out of the room.
        if (s->state == lan_joining) lan_handle_refusal(s, d);
        break;
    case lan_kind_start:
        // Also accepted during play, since the host may have moved on to another game number;
        // lan_handle_start ignores repeats of the current one.
        if (s->state == lan_in_room || s->state == lan_playing) lan_handle_start(s, d);
        break;
    case lan_kind_host_inputs:
        lan_read_host_inputs(s, d);
        break;
    default:
        break;
    }
}
