// The UDP socket layer: the only place where LAN play touches the network.
//
// Non-blocking IPv4 UDP sockets with six small operations. The platform calls
// themselves live in udp_socket_platform.cpp (a POSIX form and a Windows
// Sockets form); everything above works with LanAddress values and UdpSocket
// handles.
#pragma once

#include <cstddef>
#include <cstdint>

// An IPv4 endpoint: the address (host byte order) in bits 0-31, the port (host
// byte order) in bits 32-47. An address whose IPv4 part is 0 means none.
using LanAddress = uint64_t;

inline LanAddress lan_address(uint32_t ip, uint16_t port)
{
    return static_cast<LanAddress>(ip) | (static_cast<LanAddress>(port) << 32);
}
inline uint32_t lan_address_ip(LanAddress address) { return static_cast<uint32_t>(address); }
inline uint16_t lan_address_port(LanAddress address) { return static_cast<uint16_t>(address >> 32); }
inline bool lan_same_endpoint(LanAddress a, LanAddress b)
{
    return lan_address_ip(a) == lan_address_ip(b) && lan_address_port(a) == lan_address_port(b);
}

constexpr uint32_t lan_loopback_ip = 0x7F000001u;   // 127.0.0.1
constexpr uint32_t lan_broadcast_ip = 0xFFFFFFFFu;  // 255.255.255.255

// A socket handle: the platform's socket, or udp_none (all bits set).
using UdpSocket = uintptr_t;
constexpr UdpSocket udp_none = ~static_cast<UdpSocket>(0);

// Opens a non-blocking UDP socket bound to the any-address on the port (0 lets
// the system choose; 127.0.0.1 under the test faults), with broadcast allowed
// and, when reuse is set, address reuse. Gives udp_none on failure.
UdpSocket udp_open(uint16_t port, bool reuse);
void udp_close(UdpSocket socket);
// The port the socket is bound to; 0 for none or on failure.
uint16_t udp_local_port(UdpSocket socket);
// Reads one waiting datagram without blocking. Gives its length (0 when none
// waits or on failure) and its source. A datagram larger than the buffer and a
// failure left by an earlier send (connection reset or refused) are skipped,
// and the next waiting datagram is read.
int udp_receive(UdpSocket socket, uint8_t* buffer, int size, LanAddress* source);
// True when the whole datagram was handed to the system; false for none.
bool udp_send(UdpSocket socket, LanAddress to, const uint8_t* data, int length);
// True for 127.0.0.0/8, 10.0.0.0/8, 172.16.0.0/12 and 192.168.0.0/16.
bool ip_address_class(uint32_t ip);

// Fills the bytes from the operating system's random source; false when it
// cannot be read.
bool os_random_bytes(void* data, size_t size);

// The platform's own send and close, without the test faults below.
bool udp_platform_send(UdpSocket socket, LanAddress to, const uint8_t* data, int length);
void udp_platform_close(UdpSocket socket);
// The IPv4 address (host order) that udp_open binds to: the any-address (0),
// or 127.0.0.1 while the test faults keep to loopback.
uint32_t udp_bind_ip();

// Test faults on udp_send, for the tests of lost and reordered datagrams. While
// `active` is false (the default) every send goes straight out.
//  - loopback_only: sends to any address outside 127.0.0.0/8 are not made
//    (counted in `blocked`), and sockets opened meanwhile are bound to
//    127.0.0.1 instead of the any-address, so tests never touch a real
//    network.
//  - drop_percent: share of sends that are lost (counted in `dropped`).
//  - reorder_percent: share of sends held back and sent only after one to
//    three later sends (counted in `reordered`).
// The faults draw from their own generator, seeded with `seed`.
struct UdpTestFaults {
    bool active;
    bool loopback_only;
    int drop_percent;
    int reorder_percent;
    uint32_t seed;
    uint64_t sent;
    uint64_t dropped;
    uint64_t reordered;
    uint64_t blocked;
};

// Installs the faults (counters reset; held datagrams are sent first).
void udp_set_test_faults(const UdpTestFaults& faults);
// Sends every held datagram now and stops the faults.
void udp_clear_test_faults();
// The faults in force, with their counters.
UdpTestFaults udp_test_faults();
