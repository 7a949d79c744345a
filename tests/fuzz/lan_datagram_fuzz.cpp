// Fuzz target of the LAN datagram reader and receiver.
//
// Each input is read as a datagram with every input size, rebuilt and read
// again; then handed to sessions in each of their states (host in a room or
// playing, client joining, in a room or playing, browsing) from one of a few
// sources and sockets. The sessions have no sockets, so nothing reaches the
// network; each run starts again from the same sessions.
//
// Input: byte 0 picks the session, the socket and the source; the rest is the
// datagram.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lan/lan_session.h"

namespace {

constexpr uint32_t host_id = 0x01020304u;
constexpr uint32_t client_id = 0x0A0B0C0Du;
constexpr uint32_t second_client_id = 0x0E0F1011u;
constexpr int template_count = 6;

LanSession templates[template_count];
LanSession work;

LanAddress sources[4] = {
    lan_address(lan_loopback_ip, 50000),  // the host
    lan_address(lan_loopback_ip, 40000),  // the first client
    lan_address(lan_loopback_ip, 40001),  // the second client
    lan_address(0x08080808u, 1),          // somewhere else
};

void base(LanSession* s, uint32_t id)
{
    *s = LanSession{};
    s->settings = lan_default_settings;
    s->game_socket = udp_none;
    s->browse_socket = udp_none;
    s->host_socket = udp_none;
    s->own_id = id;
    s->drop_state = id;
    s->local_seats = 1;
    s->waited_player = lan_no_player;
    s->frame_counter = 1000;
    std::strcpy(s->name, "FUZZ");
}

void add_player(LanSession* s, uint32_t id, int seats, LanAddress address)
{
    LanPlayer& p = s->roster[s->roster_count++];
    p = LanPlayer{};
    p.id = id;
    p.seats = seats;
    p.address = address;
    p.last_heard = s->frame_counter;
    std::strcpy(p.name, "P");
    lan_update_seat_offsets(s);
}

void make_templates()
{
    // 0: host in a room with two clients; 1: the same room playing.
    for (int i = 0; i < 2; ++i) {
        LanSession* s = &templates[i];
        base(s, host_id);
        s->state = lan_in_room;
        s->room_id = host_id;
        add_player(s, host_id, 1, 0);
        add_player(s, client_id, 1, sources[1]);
        add_player(s, second_client_id, 2, sources[2]);
        if (i == 1) {
            s->game_number = 1;
            lan_begin_play(s);
            s->roster[1].acked_game = 1;
        }
    }
    // 2: client joining; 3: in the room; 4: playing.
    for (int i = 2; i < 5; ++i) {
        LanSession* s = &templates[i];
        base(s, client_id);
        s->state = lan_joining;
        s->room_id = host_id;
        s->host_address = sources[0];
        if (i >= 3) {
            s->state = lan_in_room;
            add_player(s, host_id, 1, sources[0]);
            add_player(s, client_id, 1, 0);
        }
        if (i == 4) {
            s->game_number = 1;
            lan_begin_play(s);
        }
    }
    // 5: browsing.
    base(&templates[5], client_id);
    templates[5].state = lan_browsing;
}

void check_round_trip(const uint8_t* data, int size)
{
    for (int b = 1; b <= 4; ++b) {
        LanSettings settings = lan_default_settings;
        settings.input_bytes = b;
        LanDatagram d;
        if (lan_parse_datagram(settings, data, size, &d) != nullptr) continue;
        if (d.kind == lan_kind_reserved) continue;  // read as its header alone
        uint8_t rebuilt[lan_max_datagram];
        int length = lan_build_datagram(settings, d, rebuilt);
        if (length != size) std::abort();
        LanDatagram again;
        if (lan_parse_datagram(settings, rebuilt, length, &again) != nullptr) std::abort();
        if (again.kind != d.kind || again.sender_id != d.sender_id || again.room_id != d.room_id) std::abort();
        uint8_t twice[lan_max_datagram];
        if (lan_build_datagram(settings, again, twice) != length) std::abort();
        if (std::memcmp(rebuilt, twice, static_cast<size_t>(length)) != 0) std::abort();
        if (d.kind == lan_kind_start) {
            HostSettingsBlob blob;
            if (parse_host_settings_blob(d.blob, d.blob_length, &blob) == nullptr) {
                if (blob.difficulty < 0 || blob.difficulty > 3 || blob.wide_kind < 0 || blob.wide_kind > 3) std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        make_templates();
        // Whatever a session tries to send is lost before it reaches a socket.
        UdpTestFaults faults{};
        faults.active = true;
        faults.loopback_only = true;
        faults.drop_percent = 100;
        udp_set_test_faults(faults);
        ready = true;
    }
    if (size == 0 || !data) return 0;
    if (size > 1 + static_cast<size_t>(lan_max_datagram) + 16) return 0;
    const uint8_t pick = data[0];
    const uint8_t* datagram = data + 1;
    const int length = static_cast<int>(size - 1);

    check_round_trip(datagram, length);

    work = templates[pick % template_count];
    int socket = (pick / template_count) % 3;
    LanAddress source = sources[(pick / (template_count * 3)) % 4];
    // The receiver gets at most what a receive buffer holds.
    int received = length > lan_max_datagram ? lan_max_datagram : length;
    // A copy of exactly the received bytes, so that a read past them is seen.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(received > 0 ? static_cast<size_t>(received) : 1));
    if (received > 0) std::memcpy(copy, datagram, static_cast<size_t>(received));
    lan_receive(&work, copy, received, source, socket);
    // A frame's step after it; without sockets nothing is sent, and the frame
    // counter (1001) opens no host socket.
    lan_update(&work);
    uint8_t out[16];
    lan_take_frame_inputs(&work, out);
    char name[11];
    lan_get_waited_player(&work, name);
    std::free(copy);
    return 0;
}
