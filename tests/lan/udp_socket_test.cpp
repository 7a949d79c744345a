// The UDP socket layer on loopback: opening, the local-address test, skipped
// datagrams, and the test faults that drop and reorder sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "lan/udp_socket.h"
#include "tests/lan/lan_test_support.h"

namespace {

// Checks the address classifier against a table, then runs real sockets against each other over
// loopback in one process. udp_receive returns at once when nothing waits, so the tests poll
// through receive_within or drain_sink, or sleep before a single read. The test faults are state
// shared by the whole process: LanNetTest sets them for the socket tests, the fault tests set
// their own, and both fixtures clear them in TearDown. A Sink has no destructor, so the tests
// close its socket by hand.
TEST(IpAddressClass, KnowsTheLocalRanges)
{
    const struct {
        uint32_t ip;
        bool local;
    } cases[] = {
        {0x7F000001u, true},   // 127.0.0.1
        {0x7FFFFFFFu, true},   // 127.255.255.255
        {0x0AFFFFFFu, true},   // 10.255.255.255
        {0x0A000000u, true},   // 10.0.0.0
        {0xAC100000u, true},   // 172.16.0.0
        {0xAC1FFFFFu, true},   // 172.31.255.255
        {0xAC200001u, false},  // 172.32.0.1
        {0xAC0FFFFFu, false},  // 172.15.255.255
        {0xC0A80101u, true},   // 192.168.1.1
        {0xC0A90001u, false},  // 192.169.0.1
        {0x08080808u, false},  // 8.8.8.8
        {0x0B000001u, false},  // 11.0.0.1
        {0x00000000u, false},
        {0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ip_address_class(c.ip), c.local) << std::hex << c.ip;
}

// Sockets of these tests are bound to 127.0.0.1 and send nowhere else.
struct UdpSocketTest : LanNetTest {};

TEST_F(UdpSocketTest, NoneDoesNothing)
{
    uint8_t buffer[16];
    LanAddress from = 0;
    EXPECT_EQ(udp_local_port(udp_none), 0);
    EXPECT_EQ(udp_receive(udp_none, buffer, sizeof buffer, &from), 0);
    // The target is on loopback, so the loopback_only fault cannot be what refuses this send.
    EXPECT_FALSE(udp_send(udp_none, loopback(9), buffer, 4));
    udp_close(udp_none);
}

TEST_F(UdpSocketTest, OpensOnAPortTheSystemChoosesAndNeverWaits)
{
    UdpSocket s = udp_open(0, false);
    ASSERT_NE(s, udp_none);
    EXPECT_NE(udp_local_port(s), 0);
    uint8_t buffer[16];
    LanAddress from = 0;
    EXPECT_EQ(udp_receive(s, buffer, sizeof buffer, &from), 0);  // nothing waits: no block
    udp_close(s);
}

TEST_F(UdpSocketTest, TwoSocketsShareAPortWithReuse)
{
    uint16_t port = free_udp_port();
    UdpSocket first = udp_open(port, true);
    UdpSocket second = udp_open(port, true);
    EXPECT_NE(first, udp_none);
    EXPECT_NE(second, udp_none);
    EXPECT_EQ(udp_local_port(second), port);
    // Without reuse the port is taken.
    UdpSocket third = udp_open(port, false);
    EXPECT_EQ(third, udp_none);
    udp_close(first);
    udp_close(second);
    // Expected to be udp_none, which udp_close accepts; if the open did succeed, this releases the
    // socket.
    udp_close(third);
}

TEST_F(UdpSocketTest, DeliversWithTheSourceAddress)
{
    Sink a = open_sink();
    Sink b = open_sink();
    const uint8_t message[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(udp_send(b.socket, a.address, message, 5));
    uint8_t buffer[lan_max_datagram];
    LanAddress from = 0;
    ASSERT_EQ(receive_within(a.socket, buffer, sizeof buffer, &from), 5);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), std::vector<uint8_t>(message, message + 5));
    EXPECT_TRUE(lan_same_endpoint(from, b.address));
    udp_close(a.socket);
    udp_close(b.socket);
}

TEST_F(UdpSocketTest, SkipsADatagramLargerThanTheBufferAndReadsTheNext)
{
    Sink a = open_sink();
    Sink b = open_sink();
    // Must stay larger than lan_max_datagram, or the first read would return this datagram instead
    // of skipping it.
    std::vector<uint8_t> big(1500, 0xAB);
    const uint8_t small[3] = {7, 8, 9};
    ASSERT_TRUE(udp_send(b.socket, a.address, big.data(), static_cast<int>(big.size())));
    ASSERT_TRUE(udp_send(b.socket, a.address, small, 3));
    // One udp_receive call follows, with no polling, so both datagrams must have arrived by then.
    // That call has to pass over the big one and return the small one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    uint8_t buffer[lan_max_datagram];
    LanAddress from = 0;
    EXPECT_EQ(udp_receive(a.socket, buffer, lan_max_datagram, &from), 3);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(udp_receive(a.socket, buffer, lan_max_datagram, &from), 0);
    udp_close(a.socket);
    udp_close(b.socket);
}

TEST_F(UdpSocketTest, ASendToAClosedPortDoesNotStopTheDraining)
{
    Sink a = open_sink();
    Sink b = open_sink();
    uint16_t closed = free_udp_port();
    const uint8_t message[2] = {1, 2};
    // Some systems report an unreachable port as an error on the sender's next receive. The result
    // is ignored here because the test is about the later read on the same socket.
    udp_send(a.socket, loopback(closed), message, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(udp_send(b.socket, a.address, message, 2));
    uint8_t buffer[64];
    LanAddress from = 0;
    EXPECT_EQ(receive_within(a.socket, buffer, sizeof buffer, &from), 2);
    udp_close(a.socket);
    udp_close(b.socket);
}

TEST(OsRandom, GivesDifferentValues)
{
    uint64_t a = 0, b = 0;
    ASSERT_TRUE(os_random_bytes(&a, sizeof a));
    ASSERT_TRUE(os_random_bytes(&b, sizeof b));
    EXPECT_NE(a, b);
}

// ---- the test faults ----

struct UdpFaults : ::testing::Test {
    // Runs even when an ASSERT ends a test early, so faults never reach the next test. There is no
    // SetUp: a test here must set loopback_only itself.
    void TearDown() override { udp_clear_test_faults(); }
};

// Gives the first byte of each datagram in order of arrival, enough to identify the one-byte
// messages sent below.
std::vector<uint8_t> receive_all(const Sink& sink)
{
    std::vector<uint8_t> firsts;
    for (const Received& r : drain_sink(sink, 50)) firsts.push_back(r.bytes.at(0));
    return firsts;
}

TEST_F(UdpFaults, LoopbackOnlyKeepsSendsOffTheNetwork)
{
    UdpTestFaults f{};
    f.active = true;
    f.loopback_only = true;
    udp_set_test_faults(f);
    Sink a = open_sink();
    const uint8_t message[1] = {42};
    EXPECT_FALSE(udp_send(a.socket, lan_address(lan_broadcast_ip, 9), message, 1));
    EXPECT_FALSE(udp_send(a.socket, lan_address(0x0A000001u, 9), message, 1));
    EXPECT_TRUE(udp_send(a.socket, a.address, message, 1));
    EXPECT_EQ(udp_test_faults().blocked, 2u);
    // Blocked sends count as sent too: 2 blocked and 1 delivered make 3.
    EXPECT_EQ(udp_test_faults().sent, 3u);
    EXPECT_EQ(receive_all(a), std::vector<uint8_t>{42});
    udp_close(a.socket);
}

TEST_F(UdpFaults, DropsTheGivenShare)
{
    UdpTestFaults f{};
    f.active = true;
    f.loopback_only = true;
    f.drop_percent = 100;
    udp_set_test_faults(f);
    Sink a = open_sink();
    for (uint8_t i = 0; i < 10; ++i) udp_send(a.socket, a.address, &i, 1);
    EXPECT_TRUE(receive_all(a).empty());
    EXPECT_EQ(udp_test_faults().dropped, 10u);

    f.drop_percent = 30;
    f.seed = 1234;
    // The counters must restart here: 10 drops carried over from the first round would upset the
    // exact count below.
    udp_set_test_faults(f);
    for (int i = 0; i < 200; ++i) {
        uint8_t b = static_cast<uint8_t>(i);
        udp_send(a.socket, a.address, &b, 1);
    }
    uint64_t dropped = udp_test_faults().dropped;
    // 30 percent of 200 is 60, so the bounds leave a wide margin on both sides.
    EXPECT_GT(dropped, 30u);
    EXPECT_LT(dropped, 90u);
    EXPECT_EQ(receive_all(a).size(), 200 - dropped);
    udp_close(a.socket);
}

TEST_F(UdpFaults, ReordersButLosesNothing)
{
    UdpTestFaults f{};
    f.active = true;
    f.loopback_only = true;
    f.reorder_percent = 50;
    f.seed = 99;
    udp_set_test_faults(f);
    Sink a = open_sink();
    for (uint8_t i = 0; i < 40; ++i) udp_send(a.socket, a.address, &i, 1);
    udp_clear_test_faults();  // the held ones go out now
    std::vector<uint8_t> got = receive_all(a);
    ASSERT_EQ(got.size(), 40u);
    std::vector<uint8_t> sorted = got;
    // Sorts a copy, since the last check needs the arrival order. Forty values that sort to 0 to
    // 39 show that nothing was lost or doubled.
    std::sort(sorted.begin(), sorted.end());
    for (uint8_t i = 0; i < 40; ++i) EXPECT_EQ(sorted[i], i);
    EXPECT_FALSE(std::is_sorted(got.begin(), got.end()));
    udp_close(a.socket);
}

TEST_F(UdpFaults, HeldDatagramsOfAClosedSocketAreForgotten)
{
    UdpTestFaults f{};
    f.active = true;
    f.loopback_only = true;
    // At 100 percent the single send is sure to be held.
    f.reorder_percent = 100;
    udp_set_test_faults(f);
    Sink a = open_sink();
    Sink b = open_sink();
    const uint8_t message[1] = {5};
    udp_send(b.socket, a.address, message, 1);  // held
    // Must come before the faults are cleared, because clearing sends what is still held. The
    // receiver stays open, so an empty result means the datagram was discarded.
    udp_close(b.socket);
    udp_clear_test_faults();
    EXPECT_TRUE(receive_all(a).empty());
    udp_close(a.socket);
}

}  // namespace
