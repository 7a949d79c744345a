// The portable part of the UDP socket layer: the local-address test, and the
// sends and closes that pass through the test faults.
#include "lan/udp_socket.h"

#include <cstring>

bool ip_address_class(uint32_t ip)
{
    if ((ip >> 24) == 127) return true;           // 127.0.0.0/8
    if ((ip >> 24) == 10) return true;            // 10.0.0.0/8
    if ((ip >> 20) == 0xAC1) return true;         // 172.16.0.0/12
    if ((ip >> 16) == 0xC0A8) return true;        // 192.168.0.0/16
    return false;
}

namespace {

constexpr int held_capacity = 64;
constexpr int held_bytes = 1400;

struct HeldDatagram {
    UdpSocket socket;
    LanAddress to;
    int length;
    int sends_left;  // later sends to pass before this one goes out
    uint8_t data[held_bytes];
};

UdpTestFaults test_faults;
uint32_t fault_random_state;
// Only the first held_count slots are in use, in no set order: a removal moves the last one into
// the gap.
HeldDatagram held[held_capacity];
int held_count;

uint32_t fault_random()
{
    // xorshift32; the seed 0 would stay 0.
    uint32_t x = fault_random_state ? fault_random_state : 0x6D2B79F5u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    fault_random_state = x;
    return x;
}

// Uses the platform call, so a held datagram does not meet the faults a second time. The send must
// come before the move, which overwrites the slot h refers to.
void send_held(int index)
{
    HeldDatagram& h = held[index];
    udp_platform_send(h.socket, h.to, h.data, h.length);
    held[index] = held[held_count - 1];
    --held_count;
}

void flush_held()
{
    // Oldest first is not needed: the order is already disturbed.
    while (held_count > 0) send_held(held_count - 1);
}

// One more send has passed: held datagrams whose turn has come go out.
void tick_held()
{
    for (int i = 0; i < held_count;) {
        // After a send, slot i holds the former last datagram, not yet counted down in this pass,
        // so i stays where it is.
        if (--held[i].sends_left <= 0) {
            send_held(i);
        } else {
            ++i;
        }
    }
}

}  // namespace

void udp_close(UdpSocket socket)
{
    if (socket == udp_none) return;
    // Held datagrams of this socket are dropped unsent: a later tick or flush would send them
    // through a closed handle, which the system may have given to a new socket.
    for (int i = 0; i < held_count;) {
        if (held[i].socket == socket) {
            held[i] = held[held_count - 1];
            --held_count;
        } else {
            ++i;
        }
    }
    udp_platform_close(socket);
}

bool udp_send(UdpSocket socket, LanAddress to, const uint8_t* data, int length)
{
    if (socket == udp_none) return false;
    if (!test_faults.active) return udp_platform_send(socket, to, data, length);

    ++test_faults.sent;
    if (test_faults.loopback_only && (lan_address_ip(to) >> 24) != 127) {
        ++test_faults.blocked;
        return false;
    }
    bool result = true;
    bool hold = false;
    // The draw is 0 to 99, so 0 percent never drops and 100 always does. The reorder draw is made
    // only for sends not dropped: with 20 and 50 percent, about 40 of 100 sends are held, not 50.
    if (static_cast<int>(fault_random() % 100) < test_faults.drop_percent) {
        ++test_faults.dropped;
    } else if (static_cast<int>(fault_random() % 100) < test_faults.reorder_percent && held_count < held_capacity &&
               length >= 0 && length <= held_bytes) {
        hold = true;
    } else {
        result = udp_platform_send(socket, to, data, length);
    }
    // Runs before the new datagram is stored, so its own send does not count towards its wait.
    // Dropped and held sends count as passed; blocked ones have returned above and do not.
    tick_held();
    if (hold) {
        HeldDatagram& h = held[held_count++];
        h.socket = socket;
        h.to = to;
        h.length = length;
        h.sends_left = 1 + static_cast<int>(fault_random() % 3);
        if (length > 0) std::memcpy(h.data, data, static_cast<size_t>(length));
        ++test_faults.reordered;
    }
    return result;
}

void udp_set_test_faults(const UdpTestFaults& faults)
{
    flush_held();
    test_faults = faults;
    test_faults.sent = test_faults.dropped = test_faults.reordered = test_faults.blocked = 0;
    fault_random_state = faults.seed;
}

void udp_clear_test_faults()
{
    // Must come before the faults are cleared: without them udp_send no longer ticks, and
    // datagrams still held would stay behind.
    flush_held();
    test_faults = UdpTestFaults{};
}

UdpTestFaults udp_test_faults() { return test_faults; }

uint32_t udp_bind_ip() { return test_faults.active && test_faults.loopback_only ? lan_loopback_ip : 0; }
