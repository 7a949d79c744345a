// Helpers of the LAN tests: free loopback ports, a sink socket that stands for
// another machine, bounded waits, and crafted datagrams.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "lan/lan_session.h"

// A UDP port that the system reports free.
inline uint16_t free_udp_port()
{
    UdpSocket s = udp_open(0, false);
    uint16_t port = udp_local_port(s);
    udp_close(s);
    return port;
}

// The protocol's settings with browse and host ports of the test's own, so
// that parallel test runs never meet.
inline LanSettings test_lan_settings()
{
    LanSettings settings = lan_default_settings;
    settings.port = free_udp_port();
    uint16_t host_port = free_udp_port();
    for (int i = 0; i < 16 && host_port == settings.port; ++i) host_port = free_udp_port();
    settings.host_port = host_port;
    return settings;
}

inline LanAddress loopback(uint16_t port) { return lan_address(lan_loopback_ip, port); }

inline LanAddress game_address(const LanSession* s) { return loopback(udp_local_port(s->game_socket)); }

// Waits at most max_ms for one datagram.
inline int receive_within(UdpSocket socket, uint8_t* buffer, int size, LanAddress* from, int max_ms = 500)
{
    for (int i = 0; i <= max_ms; ++i) {
        int n = udp_receive(socket, buffer, size, from);
        if (n > 0) return n;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// A socket that stands for another machine on loopback.
struct Sink {
    UdpSocket socket = udp_none;
    LanAddress address = 0;
};

inline Sink open_sink()
{
    Sink sink;
    sink.socket = udp_open(0, false);
    sink.address = loopback(udp_local_port(sink.socket));
    return sink;
}

// Every datagram that reaches the sink within max_ms, parsed with settings.
struct Received {
    std::vector<uint8_t> bytes;
    LanAddress from;
};

inline std::vector<Received> drain_sink(const Sink& sink, int max_ms = 30)
{
    std::vector<Received> out;
    uint8_t buffer[2048];
    for (int waited = 0; waited <= max_ms && out.size() < 4096;) {
        LanAddress from = 0;
        int n = udp_receive(sink.socket, buffer, sizeof buffer, &from);
        if (n > 0) {
            out.push_back(Received{std::vector<uint8_t>(buffer, buffer + n), from});
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++waited;
    }
    return out;
}

inline int count_kind(const std::vector<Received>& datagrams, uint8_t kind)
{
    int n = 0;
    for (const Received& r : datagrams) {
        if (r.bytes.size() > 6 && r.bytes[6] == kind) ++n;
    }
    return n;
}

inline std::vector<uint8_t> build(const LanSettings& settings, const LanDatagram& d)
{
    uint8_t buffer[lan_max_datagram];
    int n = lan_build_datagram(settings, d, buffer);
    return std::vector<uint8_t>(buffer, buffer + (n > lan_max_datagram ? lan_max_datagram : n));
}

inline LanDatagram datagram(uint8_t kind, uint32_t sender, uint32_t room)
{
    LanDatagram d{};
    d.kind = kind;
    d.sender_id = sender;
    d.room_id = room;
    return d;
}

// Hands crafted bytes to the session's receiver as if they came from `from`.
inline void deliver(LanSession* s, const std::vector<uint8_t>& bytes, LanAddress from, int socket = 0)
{
    lan_receive(s, bytes.data(), static_cast<int>(bytes.size()), from, socket);
}

// Every test that uses the network keeps to loopback: its sockets are bound to
// 127.0.0.1, and sends to any other address (the room announcements' broadcast
// copy) are not made.
struct LanNetTest : ::testing::Test {
    void SetUp() override
    {
        UdpTestFaults faults{};
        faults.active = true;
        faults.loopback_only = true;
        udp_set_test_faults(faults);
    }
    void TearDown() override { udp_clear_test_faults(); }
};
