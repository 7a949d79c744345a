// Lockstep play on loopback: a host and three clients in one process play
// 10 000 frames with identical inputs, with and without lost and reordered
// datagrams; out-of-step detection; leaving, a host that goes away, a late
// player; and the exchange's edge cases worked out by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "lan/lan_session.h"
#include "runtime/board/fnv.h"
#include "tests/lan/lan_test_support.h"

namespace {

constexpr int delay = 3;  // the protocol's input delay

// The input of a seat for a frame, as every machine's player presses it.
void input_for(int seat, uint32_t frame, uint8_t* out)
{
    uint32_t h = fnv32_add(fnv32_basis, &frame, sizeof frame);
    h = fnv32_add(h, &seat, sizeof seat);
    out[0] = static_cast<uint8_t>(h & 0x7F);
    out[1] = ((h >> 8) & 0x1F) == 0 ? 1 : 0;
}

// The four seats of a frame when every seat is played.
std::vector<uint8_t> expected_frame(uint32_t frame, uint8_t silent_seats = 0)
{
    std::vector<uint8_t> out(8, 0);
    if (frame < static_cast<uint32_t>(delay)) return out;
    for (int seat = 0; seat < 4; ++seat) {
        if (silent_seats & (1 << seat)) continue;
        input_for(seat, frame, &out[seat * 2]);
    }
    return out;
}

// One machine driven the way the multiplayer glue drives it each frame.
struct Machine {
    LanSession* session = nullptr;
    std::vector<uint8_t> frames;  // 8 bytes per frame taken
    uint64_t hash = fnv64_basis;
    bool hash_pending = false;
    uint32_t hash_frame = 0;
    int64_t skew_frame = -1;      // hashes from this frame on are reported wrong
    std::vector<std::string> messages;
    std::vector<uint32_t> message_frames;
};

void step(Machine& m)
{
    LanSession* s = m.session;
    if (!s) return;
    if (m.hash_pending) {
        bool skewed = m.skew_frame >= 0 && static_cast<int64_t>(m.hash_frame) >= m.skew_frame;
        uint64_t reported = m.hash + (skewed ? 1 : 0);
        lan_put_frame_hash(s, m.hash_frame, reported);
        m.hash_pending = false;
    }
    lan_update(s);
    if (const char* message = lan_take_message(s)) {
        m.messages.push_back(message);
        m.message_frames.push_back(lan_frames_taken(s));
    }
    if (lan_state(s) != lan_playing) return;
    uint8_t in[4];
    input_for(s->own_first_seat, s->next_local_frame, in);
    lan_put_local_inputs(s, in);
    uint8_t out[8];
    if (!lan_take_frame_inputs(s, out)) return;
    m.frames.insert(m.frames.end(), out, out + 8);
    m.hash = fnv64_add(m.hash, out, 8);
    m.hash_pending = true;
    m.hash_frame = lan_frames_taken(s) - 1;
}

uint32_t taken(const Machine& m) { return static_cast<uint32_t>(m.frames.size() / 8); }

// The first frame whose inputs differ from the expected ones, or -1: seats in
// unplayed never play, seats in silent read 0 from frame silent_from on.
int64_t first_wrong_frame(const Machine& m, uint8_t unplayed = 0, uint8_t silent = 0, uint32_t silent_from = 0)
{
    for (uint32_t f = 0; f < taken(m); ++f) {
        uint8_t quiet = static_cast<uint8_t>(unplayed | (f >= silent_from ? silent : 0));
        std::vector<uint8_t> expected = expected_frame(f, quiet);
        if (std::memcmp(&m.frames[f * 8], expected.data(), 8) != 0) return f;
    }
    return -1;
}

struct LanLockstep : LanNetTest {
    LanSettings settings{};
    std::vector<Machine> machines;

    void SetUp() override
    {
        LanNetTest::SetUp();
        settings = test_lan_settings();
    }
    void TearDown() override
    {
        for (Machine& m : machines) lan_close(m.session);
        LanNetTest::TearDown();
    }

    // Runs `which` machines (all when empty) until done() holds, for at most
    // max_steps rounds and a minute.
    template <typename Done>
    bool run(Done done, int max_steps, std::vector<int> which = {})
    {
        if (which.empty()) {
            for (int i = 0; i < static_cast<int>(machines.size()); ++i) which.push_back(i);
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; i < max_steps; ++i) {
            if (done()) return true;
            for (int index : which) step(machines[index]);
            if ((i & 255) == 0 && std::chrono::steady_clock::now() > deadline) return false;
        }
        return done();
    }

    // A host and `clients` clients form a room (joining by address, one after
    // the other) and start a game.
    void start_room(int clients)
    {
        machines.resize(clients + 1);
        machines[0].session = lan_open(&settings, "HOST", 1);
        ASSERT_NE(machines[0].session, nullptr);
        ASSERT_TRUE(lan_host_room(machines[0].session));
        LanRoom room{};
        room.id = machines[0].session->own_id;
        room.address = game_address(machines[0].session);
        for (int i = 1; i <= clients; ++i) {
            std::string name = "PLAYER" + std::to_string(i);
            machines[i].session = lan_open(&settings, name.c_str(), 1);
            ASSERT_NE(machines[i].session, nullptr);
            ASSERT_TRUE(lan_join_room(machines[i].session, &room));
            LanSession* c = machines[i].session;
            ASSERT_TRUE(run([&] { return lan_state(c) == lan_in_room; }, 200));
        }
        LanSession* host = machines[0].session;
        ASSERT_EQ(host->roster_count, clients + 1);

        HostSettingsBlob chosen{2, 5, -1, true, false, 3};
        uint8_t blob[host_settings_blob_size];
        build_host_settings_blob(chosen, blob);
        ASSERT_TRUE(lan_start_game(host, blob, sizeof blob));
        ASSERT_TRUE(run([&] {
            for (const Machine& m : machines) {
                if (lan_state(m.session) != lan_playing) return false;
            }
            return true;
        }, 200));
        for (int i = 0; i <= clients; ++i) {
            uint8_t got[lan_max_blob];
            int length = 0, seat = -1;
            ASSERT_TRUE(lan_take_start_settings(machines[i].session, got, &length, &seat));
            EXPECT_EQ(seat, i);
            HostSettingsBlob applied{};
            ASSERT_EQ(parse_host_settings_blob(got, length, &applied), nullptr);
            EXPECT_EQ(applied.continues, -1);
            EXPECT_EQ(applied.wide_kind, 3);
        }
    }

    bool all_taken(uint32_t frames, std::vector<int> which = {})
    {
        if (which.empty()) {
            for (int i = 0; i < static_cast<int>(machines.size()); ++i) which.push_back(i);
        }
        for (int index : which) {
            if (taken(machines[index]) < frames) return false;
        }
        return true;
    }
};

void expect_agreement(const std::vector<Machine>& machines, uint32_t frames)
{
    for (size_t i = 0; i < machines.size(); ++i) {
        EXPECT_GE(taken(machines[i]), frames) << "machine " << i;
        EXPECT_EQ(first_wrong_frame(machines[i]), -1) << "machine " << i;
        EXPECT_TRUE(machines[i].messages.empty()) << "machine " << i << ": " << machines[i].messages.front();
        EXPECT_EQ(lan_state(machines[i].session), lan_playing);
    }
}

TEST_F(LanLockstep, FourMachinesAgreeFor10000Frames)
{
    start_room(3);
    ASSERT_TRUE(run([&] { return all_taken(10000); }, 40000));
    expect_agreement(machines, 10000);
    // The host did compare the clients' hashes all along.
    LanSession* host = machines[0].session;
    for (int i = 1; i < 4; ++i) EXPECT_GT(host->roster[i].hash_frame, 9900u);
}

TEST_F(LanLockstep, FourMachinesAgreeWithLostAndReorderedDatagrams)
{
    start_room(3);
    UdpTestFaults faults{};
    faults.active = true;
    faults.loopback_only = true;
    faults.drop_percent = 10;
    faults.reorder_percent = 10;
    faults.seed = 20261214;
    udp_set_test_faults(faults);
    ASSERT_TRUE(run([&] { return all_taken(10000); }, 100000));
    UdpTestFaults seen = udp_test_faults();
    EXPECT_GT(seen.dropped, seen.sent / 20);
    EXPECT_GT(seen.reordered, 0u);
    expect_agreement(machines, 10000);
}

TEST_F(LanLockstep, AHashDifferenceRaisesOutOfStepEverywhere)
{
    start_room(3);
    machines[2].skew_frame = 500;
    auto everyone_knows = [&] {
        for (const Machine& m : machines) {
            if (m.messages.empty()) return false;
        }
        return true;
    };
    ASSERT_TRUE(run(everyone_knows, 3000));
    for (size_t i = 0; i < machines.size(); ++i) {
        ASSERT_EQ(machines[i].messages.size(), 1u) << i;
        EXPECT_EQ(machines[i].messages[0], "OUT OF STEP") << i;
        // Not before the game ran the frame whose hash differs.
        EXPECT_GT(machines[i].message_frames[0], 500u) << i;
        EXPECT_LT(machines[i].message_frames[0], 540u) << i;
        EXPECT_TRUE(machines[i].session->out_of_step);
    }
}

TEST_F(LanLockstep, AClientThatLeavesIsDroppedAndItsSeatReadsZero)
{
    start_room(2);
    ASSERT_TRUE(run([&] { return all_taken(100); }, 1000));
    LanSession* host = machines[0].session;
    LanSession* leaver = machines[2].session;
    lan_leave_room(leaver);
    EXPECT_EQ(lan_state(leaver), lan_idle);
    // Frames the host completes from its next update on have the seat at 0.
    uint32_t silent_from = host->frames_complete;
    step(machines[0]);
    EXPECT_TRUE(host->roster[2].dropped);
    EXPECT_EQ(host->roster_count, 3);  // the entry stays while the game plays
    ASSERT_TRUE(run([&] { return all_taken(400, {0, 1}); }, 2000, {0, 1}));
    for (int i : {0, 1}) {
        EXPECT_EQ(first_wrong_frame(machines[i], 0x08, 0x04, silent_from), -1) << i;
        EXPECT_TRUE(machines[i].messages.empty());
    }
    // The remaining client learnt of it from the roster.
    EXPECT_TRUE(machines[1].session->roster[2].dropped);
}

TEST_F(LanLockstep, AHostThatLeavesEndsTheGameWithHostGone)
{
    start_room(2);
    ASSERT_TRUE(run([&] { return all_taken(50); }, 1000));
    lan_leave_room(machines[0].session);
    ASSERT_TRUE(run([&] {
        return lan_state(machines[1].session) == lan_idle && lan_state(machines[2].session) == lan_idle;
    }, 10, {1, 2}));
    for (int i : {1, 2}) {
        ASSERT_EQ(machines[i].messages.size(), 1u);
        EXPECT_EQ(machines[i].messages[0], "HOST GONE");
    }
}

TEST_F(LanLockstep, ALatePlayerIsWaitedForThenDroppedAndTheGameGoesOn)
{
    start_room(2);
    ASSERT_TRUE(run([&] { return all_taken(100); }, 1000));
    LanSession* host = machines[0].session;
    LanSession* other = machines[1].session;
    LanSession* late = machines[2].session;
    uint32_t silent_from = 0;

    // The late machine stops; the others go on and soon wait for it.
    char name[11];
    int named_at = -1;
    for (int i = 0; i < 400 && !host->roster[2].dropped; ++i) {
        uint32_t complete = host->frames_complete;
        step(machines[0]);
        step(machines[1]);
        if (host->roster[2].dropped) silent_from = complete;
        uint32_t silence = host->frame_counter - host->roster[2].last_heard;
        bool named = lan_get_waited_player(host, name);
        if (silence <= 20) {
            EXPECT_FALSE(named) << silence;
        }
        if (named && named_at < 0) {
            named_at = static_cast<int>(silence);
            EXPECT_STREQ(name, "PLAYER2");
        }
        if (silence > 22 && silence <= 180) {
            EXPECT_TRUE(lan_get_waited_player(other, name)) << silence;  // told by the host
        }
        if (host->roster[2].dropped) {
            EXPECT_EQ(silence, 181u);
        }
    }
    EXPECT_EQ(named_at, 21);
    ASSERT_TRUE(host->roster[2].dropped);

    // The game goes on without it; its seat reads 0.
    uint32_t before = taken(machines[0]);
    ASSERT_TRUE(run([&] { return all_taken(before + 200, {0, 1}); }, 1000, {0, 1}));
    EXPECT_FALSE(lan_get_waited_player(host, name));

    // When it speaks again nothing of it is taken, and it hears no more of
    // the host: it ends with HOST GONE.
    ASSERT_TRUE(run([&] { return lan_state(late) == lan_idle; }, 400));
    ASSERT_FALSE(machines[2].messages.empty());
    EXPECT_EQ(machines[2].messages.back(), "HOST GONE");
    for (int i : {0, 1}) {
        EXPECT_EQ(first_wrong_frame(machines[i], 0x08, 0x04, silent_from), -1) << i;
        EXPECT_TRUE(machines[i].messages.empty());
    }
    EXPECT_TRUE(host->roster[2].dropped);
}

// ---- the exchange, worked by hand on one host and a stand-in client ----

struct LanExchange : LanNetTest {
    LanSettings settings{};
    LanSession* host = nullptr;
    Sink client;
    static constexpr uint32_t client_id = 0xC11E;

    void SetUp() override
    {
        LanNetTest::SetUp();
        settings = test_lan_settings();
        host = lan_open(&settings, "HOST", 1);
        ASSERT_NE(host, nullptr);
        lan_host_room(host);
        client = open_sink();
        LanDatagram join = datagram(lan_kind_join, client_id, host->room_id);
        join.seats = 1;
        deliver(host, build(settings, join), client.address);
        ASSERT_EQ(host->roster_count, 2);
        ASSERT_TRUE(lan_start_game(host, nullptr, 0));
    }
    void TearDown() override
    {
        lan_close(host);
        udp_close(client.socket);
        LanNetTest::TearDown();
    }
    // Client inputs for frames first.. with seat 1's byte 0 equal to the frame.
    void client_inputs(uint32_t first, int count, uint32_t ack)
    {
        uint8_t inputs[32] = {};
        for (int j = 0; j < count; ++j) inputs[j * 2] = static_cast<uint8_t>(first + j);
        LanDatagram d = datagram(lan_kind_client_inputs, client_id, host->room_id);
        d.game_number = host->game_number;
        d.ack = ack;
        d.first_frame = first;
        d.frame_count = static_cast<uint8_t>(count);
        d.local_seats = 1;
        d.inputs = inputs;
        deliver(host, build(settings, d), client.address);
        lan_complete_frames(host);  // as the host's next update does
    }
    void host_input(uint8_t value)
    {
        uint8_t in[2] = {value, 0};
        lan_put_local_inputs(host, in);
    }
};

TEST_F(LanExchange, TheFirstDelayFramesRunWithoutInputs)
{
    uint8_t out[8];
    for (int f = 0; f < delay; ++f) {
        ASSERT_TRUE(lan_take_frame_inputs(host, out)) << f;
        EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(8, 0));
    }
    EXPECT_FALSE(lan_take_frame_inputs(host, out));  // frame 3 needs both players
    host_input(0x21);
    EXPECT_FALSE(lan_take_frame_inputs(host, out));
    client_inputs(3, 1, 3);
    ASSERT_TRUE(lan_take_frame_inputs(host, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0x21, 0, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(lan_frames_taken(host), 4u);
}

TEST_F(LanExchange, LocalInputsRunAtMostTheDelayAhead)
{
    uint8_t out[8] = {};
    // Ten frames taken: frames 3 to 9 filled by both players.
    for (int i = 0; i < delay; ++i) ASSERT_TRUE(lan_take_frame_inputs(host, out));
    for (uint32_t f = 3; f < 10; ++f) {
        ASSERT_TRUE(lan_put_local_inputs(host, out));
        client_inputs(f, 1, f);
        ASSERT_TRUE(lan_take_frame_inputs(host, out));
    }
    ASSERT_EQ(lan_frames_taken(host), 10u);
    // Frames 10 to 13 are accepted; 14 is not until frame 10 is taken.
    for (uint32_t f = 10; f <= 13; ++f) EXPECT_TRUE(lan_put_local_inputs(host, out)) << f;
    EXPECT_FALSE(lan_put_local_inputs(host, out));
    EXPECT_EQ(host->next_local_frame, 14u);
    client_inputs(10, 1, 10);
    ASSERT_TRUE(lan_take_frame_inputs(host, out));
    EXPECT_TRUE(lan_put_local_inputs(host, out));
}

TEST_F(LanExchange, InputsOutsideTheWindowAreIgnored)
{
    // frames complete is 3: frame 35 is 32 beyond it, frame 34 is inside.
    client_inputs(35, 1, 3);
    EXPECT_FALSE(host->merged_ring[35 % lan_ring_size].used && host->merged_ring[35 % lan_ring_size].frame == 35);
    client_inputs(34, 1, 3);
    EXPECT_EQ(host->merged_ring[34 % lan_ring_size].frame, 34u);
    EXPECT_EQ(host->merged_ring[34 % lan_ring_size].present, 0x02);
    EXPECT_EQ(host->merged_ring[34 % lan_ring_size].inputs[1][0], 34);

    // A complete frame is not changed by a late copy.
    host_input(0x40);
    client_inputs(3, 1, 3);
    ASSERT_EQ(host->frames_complete, 4u);
    LanDatagram d = datagram(lan_kind_client_inputs, client_id, host->room_id);
    uint8_t other[2] = {0x77, 0};
    d.game_number = host->game_number;
    d.ack = 4;
    d.first_frame = 3;
    d.frame_count = 1;
    d.local_seats = 1;
    d.inputs = other;
    deliver(host, build(settings, d), client.address);
    EXPECT_EQ(host->merged_ring[3].inputs[1][0], 3);
}

TEST_F(LanExchange, ADroppedPlayersSeatsReadZero)
{
    host->roster[1].dropped = 1;
    host_input(0x40);
    client_inputs(3, 1, 3);  // not stored any more
    uint8_t out[8];
    for (int i = 0; i < delay; ++i) lan_take_frame_inputs(host, out);
    ASSERT_TRUE(lan_take_frame_inputs(host, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0x40, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LanExchange, ALaggingClientGetsFramesFromCompleteMinus32SixteenAtATime)
{
    uint8_t out[8] = {};
    // Both players fill frames 3 to 42; the client acknowledges nothing past 3.
    for (uint32_t f = 3; f <= 42; ++f) {
        while (!lan_put_local_inputs(host, out)) ASSERT_TRUE(lan_take_frame_inputs(host, out));
        client_inputs(f, 1, 3);
    }
    ASSERT_EQ(host->frames_complete, 43u);
    drain_sink(client);
    lan_update(host);
    std::vector<Received> got = drain_sink(client);
    ASSERT_EQ(count_kind(got, lan_kind_host_inputs), 1);
    for (const Received& r : got) {
        if (r.bytes[6] != lan_kind_host_inputs) continue;
        LanDatagram d;
        ASSERT_EQ(lan_parse_datagram(settings, r.bytes.data(), static_cast<int>(r.bytes.size()), &d), nullptr);
        EXPECT_EQ(d.first_frame, 43u - 32u);
        EXPECT_EQ(d.frame_count, 16);
        EXPECT_EQ(d.game_number, host->game_number);
        EXPECT_EQ(d.inputs[2], 11);  // seat 1 of frame 11
        EXPECT_EQ(d.inputs[15 * 8 + 2], 26);
    }
    // Once it acknowledges frame 40 it gets frames 40 to 42.
    client_inputs(43, 0, 40);
    drain_sink(client);
    lan_update(host);
    for (const Received& r : drain_sink(client)) {
        if (r.bytes[6] != lan_kind_host_inputs) continue;
        LanDatagram d;
        ASSERT_EQ(lan_parse_datagram(settings, r.bytes.data(), static_cast<int>(r.bytes.size()), &d), nullptr);
        EXPECT_EQ(d.first_frame, 40u);
        EXPECT_EQ(d.frame_count, 3);
    }
}

TEST_F(LanExchange, AClientThatHasNotAcknowledgedTheGameGetsTheStartAgain)
{
    drain_sink(client);
    lan_update(host);
    std::vector<Received> got = drain_sink(client);
    EXPECT_EQ(count_kind(got, lan_kind_start), 1);
    EXPECT_EQ(count_kind(got, lan_kind_host_inputs), 0);
    client_inputs(3, 0, 3);  // inputs of the current game: acknowledged
    lan_update(host);
    got = drain_sink(client);
    EXPECT_EQ(count_kind(got, lan_kind_start), 0);
    EXPECT_EQ(count_kind(got, lan_kind_host_inputs), 1);
}

// A client's report of the hash of a frame.
void report_hash(LanSession* host, const Sink& client, uint32_t id, uint32_t frame, uint64_t hash)
{
    LanDatagram d = datagram(lan_kind_client_inputs, id, host->room_id);
    d.game_number = host->game_number;
    d.ack = 3;
    d.first_frame = 3;
    d.hash_flag = 1;
    d.hash_frame = frame;
    d.hash = hash;
    deliver(host, build(host->settings, d), client.address);
}

TEST_F(LanExchange, TheHostComparesWhenItsOwnHashComesLast)
{
    report_hash(host, client, client_id, 1, 0xABCD);
    EXPECT_TRUE(host->roster[1].hash_pending);
    lan_put_frame_hash(host, 1, 0xABCD);
    EXPECT_FALSE(host->roster[1].hash_pending);
    EXPECT_EQ(lan_take_message(host), nullptr);

    report_hash(host, client, client_id, 2, 0x2222);
    lan_put_frame_hash(host, 2, 0x1111);
    EXPECT_FALSE(host->roster[1].hash_pending);
    EXPECT_STREQ(lan_take_message(host), "OUT OF STEP");
}

TEST_F(LanExchange, TheHostComparesWhenTheClientsHashComesLast)
{
    lan_put_frame_hash(host, 1, 0xABCD);
    report_hash(host, client, client_id, 1, 0xABCD);
    EXPECT_FALSE(host->roster[1].hash_pending);
    EXPECT_EQ(lan_take_message(host), nullptr);

    lan_put_frame_hash(host, 2, 0x1111);
    report_hash(host, client, client_id, 2, 0x2222);
    EXPECT_STREQ(lan_take_message(host), "OUT OF STEP");
    EXPECT_TRUE(host->out_of_step);
    // The flag goes out in the next host inputs.
    drain_sink(client);
    lan_update(host);
    bool flagged = false;
    for (const Received& r : drain_sink(client)) {
        if (r.bytes[6] == lan_kind_host_inputs) flagged = r.bytes[16] == 1;
    }
    EXPECT_TRUE(flagged);
    // Raised once only.
    report_hash(host, client, client_id, 2, 0x2222);
    EXPECT_EQ(lan_take_message(host), nullptr);
}

}  // namespace
