// LAN sessions on loopback: opening, browsing, hosting and joining rooms, the
// roster, refusals, leaving, silence, the peer checks and the drop simulation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lan/lan_session.h"
#include "tests/lan/lan_test_support.h"

namespace {

LanRoom room_of(const LanSession* host)
{
    LanRoom room{};
    room.id = host->own_id;
    room.address = game_address(host);
    return room;
}

// Updates every session once per frame until done() or max_frames.
template <typename Done>
bool run_frames(const std::vector<LanSession*>& sessions, Done done, int max_frames = 200)
{
    for (int frame = 0; frame < max_frames; ++frame) {
        if (done()) return true;
        for (LanSession* s : sessions) lan_update(s);
    }
    return done();
}

struct LanSessionTest : LanNetTest {
    LanSettings settings{};
    std::vector<LanSession*> opened;
    std::vector<Sink> sinks;

    void SetUp() override
    {
        LanNetTest::SetUp();
        settings = test_lan_settings();
    }
    void TearDown() override
    {
        for (LanSession* s : opened) lan_close(s);
        for (Sink& sink : sinks) udp_close(sink.socket);
        LanNetTest::TearDown();
    }
    LanSession* open(const char* name)
    {
        LanSession* s = lan_open(&settings, name, 1);
        EXPECT_NE(s, nullptr);
        if (s) opened.push_back(s);
        return s;
    }
    void close(LanSession* s)
    {
        lan_close(s);
        for (auto& o : opened) {
            if (o == s) o = nullptr;
        }
        std::erase(opened, nullptr);
    }
    Sink sink()
    {
        sinks.push_back(open_sink());
        return sinks.back();
    }
    // A join from a machine of the test's own (a sink), straight into the host.
    void join_from(LanSession* host, const Sink& from, uint32_t id, uint8_t seats, const char* name = "GUEST")
    {
        LanDatagram d = datagram(lan_kind_join, id, host->room_id);
        std::strcpy(d.name, name);
        d.seats = seats;
        deliver(host, build(settings, d), from.address);
    }
};

TEST_F(LanSessionTest, OpenRefusesBadArguments)
{
    EXPECT_EQ(lan_open(nullptr, "A", 1), nullptr);
    const struct {
        const char* what;
        int seats, mode, input_bytes, input_delay;
    } cases[] = {
        {"0 seats", 0, 0, 2, 3}, {"5 seats", 5, 0, 2, 3},       {"mode 2", 1, 2, 2, 3},
        {"0 input bytes", 1, 0, 0, 3}, {"5 input bytes", 1, 0, 5, 3}, {"delay 0", 1, 0, 2, 0},
        {"delay 9", 1, 0, 2, 9},
    };
    for (const auto& c : cases) {
        LanSettings s = settings;
        s.mode = c.mode;
        s.input_bytes = c.input_bytes;
        s.input_delay = c.input_delay;
        LanSession* session = lan_open(&s, "A", c.seats);
        EXPECT_EQ(session, nullptr) << c.what;
        lan_close(session);
    }
}

TEST_F(LanSessionTest, OpenGivesAnIdleSessionWithARandomIdAndACleanName)
{
    LanSession* a = open("pl_ayer one");
    LanSession* b = open(nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->own_id, 0u);
    EXPECT_NE(a->own_id, b->own_id);
    EXPECT_EQ(a->drop_state, a->own_id);
    EXPECT_STREQ(a->name, "PL AYER ON");
    EXPECT_STREQ(b->name, "");
    EXPECT_EQ(lan_state(a), lan_idle);
    EXPECT_NE(a->game_socket, udp_none);
    EXPECT_EQ(a->browse_socket, udp_none);
    EXPECT_EQ(a->host_socket, udp_none);
    EXPECT_EQ(lan_take_message(a), nullptr);
    EXPECT_STREQ(lan_take_message(nullptr), "NO NETWORK");
    EXPECT_EQ(lan_state(nullptr), lan_idle);
}

TEST_F(LanSessionTest, AHostAndThreeClientsFormARoomByAddress)
{
    LanSession* host = open("HOST");
    ASSERT_TRUE(lan_host_room(host));
    EXPECT_TRUE(lan_is_host(host));
    EXPECT_EQ(host->room_id, host->own_id);
    EXPECT_NE(host->host_socket, udp_none);
    std::vector<LanSession*> all = {host};
    const char* names[3] = {"ANNA", "BEN", "CARL"};
    for (const char* name : names) {
        LanSession* c = open(name);
        LanRoom room = room_of(host);
        ASSERT_TRUE(lan_join_room(c, &room));
        EXPECT_EQ(lan_state(c), lan_joining);
        all.push_back(c);
        // One at a time, so that the seats follow the order of joining.
        ASSERT_TRUE(run_frames(all, [&] { return lan_state(c) == lan_in_room; }));
    }
    ASSERT_TRUE(run_frames(all, [&] { return host->roster_count == 4; }));
    LanPlayerView views[4];
    ASSERT_EQ(lan_get_players(host, views), 4);
    EXPECT_STREQ(views[0].name, "HOST");
    EXPECT_TRUE(views[0].is_self);
    for (int i = 1; i < 4; ++i) {
        EXPECT_STREQ(views[i].name, names[i - 1]);
        EXPECT_EQ(views[i].first_seat, i);
        EXPECT_EQ(views[i].seats, 1);
        EXPECT_TRUE(views[i].connected);
        EXPECT_TRUE(lan_same_endpoint(host->roster[i].address, game_address(all[i])));
    }
    // Every client's copy of the roster, after the next roster datagram.
    ASSERT_TRUE(run_frames(all, [&] { return all[1]->roster_count == 4 && all[3]->roster_count == 4; }, 40));
    for (int i = 1; i < 4; ++i) {
        LanSession* c = all[i];
        EXPECT_FALSE(lan_is_host(c));
        ASSERT_EQ(lan_get_players(c, views), 4);
        EXPECT_EQ(views[0].id, host->own_id);
        EXPECT_TRUE(views[0].connected);
        EXPECT_TRUE(views[i].is_self);
        EXPECT_EQ(views[i].first_seat, i);
        EXPECT_TRUE(lan_same_endpoint(c->roster[0].address, game_address(host)));
        EXPECT_TRUE(lan_same_endpoint(c->roster[3].address, game_address(all[3])));
    }
}

TEST_F(LanSessionTest, AFifthMachineHearsRoomFullAndALateOneRoomPlaying)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    std::vector<LanSession*> all = {host};
    for (int i = 0; i < 3; ++i) {
        LanSession* c = open("C");
        LanRoom room = room_of(host);
        lan_join_room(c, &room);
        all.push_back(c);
    }
    ASSERT_TRUE(run_frames(all, [&] { return host->roster_count == 4; }));

    LanSession* fifth = open("FIFTH");
    LanRoom room = room_of(host);
    lan_join_room(fifth, &room);
    all.push_back(fifth);
    const char* message = nullptr;
    ASSERT_TRUE(run_frames(all, [&] { return (message = fifth->message) != nullptr; }));
    EXPECT_STREQ(message, "ROOM FULL");
    EXPECT_EQ(lan_state(fifth), lan_idle);
    EXPECT_EQ(host->roster_count, 4);

    // A machine that comes when the game plays.
    lan_leave_room(all[3]);
    ASSERT_TRUE(run_frames(all, [&] { return host->roster_count == 3; }));
    ASSERT_TRUE(lan_start_game(host, nullptr, 0));
    lan_take_message(fifth);
    lan_join_room(fifth, &room);
    ASSERT_TRUE(run_frames(all, [&] { return fifth->message != nullptr; }));
    EXPECT_STREQ(lan_take_message(fifth), "ROOM PLAYING");
    EXPECT_EQ(lan_state(fifth), lan_idle);
    EXPECT_EQ(host->roster_count, 3);
}

TEST_F(LanSessionTest, AJoinThatWouldPassFourSeatsIsRefusedAsFull)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    Sink a = sink(), b = sink(), late = sink();
    join_from(host, a, 101, 1);
    join_from(host, b, 102, 1);
    ASSERT_EQ(host->roster_count, 3);
    ASSERT_EQ(lan_seats_used(host), 3);
    join_from(host, late, 103, 2);
    EXPECT_EQ(host->roster_count, 3);
    std::vector<Received> got = drain_sink(late);
    ASSERT_EQ(got.size(), 1u);
    LanDatagram expected = datagram(lan_kind_refusal, host->own_id, host->room_id);
    expected.reason = lan_refusal_full;
    EXPECT_EQ(got[0].bytes, build(settings, expected));
}

TEST_F(LanSessionTest, AJoinAgainGetsNoSecondEntry)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    Sink first = sink(), second = sink();
    join_from(host, first, 101, 1);
    ASSERT_EQ(host->roster_count, 2);
    uint16_t version = host->roster_version;
    for (int i = 0; i < 5; ++i) lan_update(host);
    host->roster_changed = 0;
    join_from(host, second, 101, 1);  // same id from another port: re-pointed
    EXPECT_EQ(host->roster_count, 2);
    EXPECT_EQ(host->roster_version, version);
    EXPECT_TRUE(lan_same_endpoint(host->roster[1].address, second.address));
    EXPECT_EQ(host->roster[1].last_heard, host->frame_counter);
    EXPECT_TRUE(host->roster_changed);
}

TEST_F(LanSessionTest, AJoinWithRoomIdZeroIsTakenAnyOtherRoomIsNot)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    Sink a = sink();
    LanDatagram d = datagram(lan_kind_join, 101, 0);
    d.seats = 1;
    deliver(host, build(settings, d), a.address);
    EXPECT_EQ(host->roster_count, 2);
    d = datagram(lan_kind_join, 102, host->room_id + 1);
    d.seats = 1;
    deliver(host, build(settings, d), a.address);
    EXPECT_EQ(host->roster_count, 2);
}

TEST_F(LanSessionTest, AJoinWithoutAnswerEndsWithNoAnswerOnThe301stFrame)
{
    LanSession* c = open("C");
    Sink host = sink();
    LanRoom room{};
    room.id = 77;
    room.address = host.address;
    ASSERT_TRUE(lan_join_room(c, &room));
    uint32_t join_frame = c->frame_counter;
    for (uint32_t i = 1; i <= 300; ++i) {
        lan_update(c);
        ASSERT_EQ(lan_state(c), lan_joining) << i;
    }
    lan_update(c);
    EXPECT_EQ(c->frame_counter - join_frame, 301u);
    EXPECT_EQ(lan_state(c), lan_idle);
    EXPECT_STREQ(lan_take_message(c), "NO ANSWER");
    std::vector<Received> got = drain_sink(host, 50);
    EXPECT_EQ(count_kind(got, lan_kind_join), 31);  // at once, then every 10 frames
    EXPECT_EQ(static_cast<int>(got.size()), 31);
}

TEST_F(LanSessionTest, JoinRefusesARoomWithoutAnAddress)
{
    LanSession* c = open("C");
    LanRoom room{};
    room.id = 5;
    EXPECT_FALSE(lan_join_room(c, &room));
    room.address = lan_address(lan_loopback_ip, 0);
    EXPECT_FALSE(lan_join_room(c, &room));
    EXPECT_FALSE(lan_join_room(c, nullptr));
    EXPECT_EQ(lan_state(c), lan_idle);
}

TEST_F(LanSessionTest, ARefusalEndsTheJoinWithItsReason)
{
    const struct {
        uint8_t reason;
        const char* message;
    } cases[] = {{1, "ROOM FULL"}, {2, "ROOM PLAYING"}, {7, "ROOM FULL"}};
    for (const auto& c : cases) {
        LanSession* s = open("C");
        Sink host = sink();
        LanRoom room{};
        room.id = 4242;
        room.address = host.address;
        lan_join_room(s, &room);
        LanDatagram d = datagram(lan_kind_refusal, 4242, 4242);
        d.reason = c.reason;
        deliver(s, build(settings, d), host.address);
        EXPECT_EQ(lan_state(s), lan_idle);
        EXPECT_STREQ(lan_take_message(s), c.message);
    }
}

TEST_F(LanSessionTest, AClientThatLeavesIsRemovedAndTheOthersSeeTheNewRoster)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    LanSession* a = open("A");
    LanSession* b = open("B");
    std::vector<LanSession*> all = {host, a, b};
    LanRoom room = room_of(host);
    lan_join_room(a, &room);
    ASSERT_TRUE(run_frames(all, [&] { return lan_state(a) == lan_in_room; }));
    lan_join_room(b, &room);
    ASSERT_TRUE(run_frames(all, [&] { return lan_state(b) == lan_in_room && b->roster_count == 3; }));
    EXPECT_EQ(b->roster[2].first_seat, 2);

    lan_leave_room(a);
    EXPECT_EQ(lan_state(a), lan_idle);
    ASSERT_TRUE(run_frames(all, [&] { return host->roster_count == 2 && b->roster_count == 2; }, 10));
    EXPECT_EQ(host->roster[1].id, b->own_id);
    EXPECT_EQ(host->roster[1].first_seat, 1);
    EXPECT_EQ(b->roster[1].first_seat, 1);
    EXPECT_EQ(lan_take_message(b), nullptr);
}

TEST_F(LanSessionTest, AHostThatLeavesOrClosesEndsTheRoomWithHostGone)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    Sink a = sink(), b = sink();
    join_from(host, a, 101, 1);
    join_from(host, b, 102, 1);
    drain_sink(a);
    drain_sink(b);
    close(host);  // three passes of leaves before the sockets close
    for (const Sink* s : {&a, &b}) {
        std::vector<Received> got = drain_sink(*s);
        EXPECT_EQ(count_kind(got, lan_kind_leave), 3);
        EXPECT_EQ(got.size(), 3u);
    }

    // Seen from a client.
    LanSession* host2 = open("HOST2");
    lan_host_room(host2);
    LanSession* c = open("C");
    LanRoom room = room_of(host2);
    lan_join_room(c, &room);
    ASSERT_TRUE(run_frames({host2, c}, [&] { return lan_state(c) == lan_in_room; }));
    lan_leave_room(host2);
    ASSERT_TRUE(run_frames({c}, [&] { return lan_state(c) == lan_idle; }, 5));
    EXPECT_STREQ(lan_take_message(c), "HOST GONE");
}

TEST_F(LanSessionTest, ASilentHostIsGone181FramesAfterItWasLastHeard)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    LanSession* c = open("C");
    LanRoom room = room_of(host);
    lan_join_room(c, &room);
    ASSERT_TRUE(run_frames({host, c}, [&] { return lan_state(c) == lan_in_room; }));
    // The host stops; its last datagrams may still wait in the socket.
    for (int i = 0; i < 400 && lan_state(c) == lan_in_room; ++i) {
        uint32_t heard = c->roster[0].last_heard;
        lan_update(c);
        if (lan_state(c) != lan_in_room) {
            EXPECT_EQ(c->frame_counter - heard, 181u);
        } else {
            EXPECT_LE(c->frame_counter - c->roster[0].last_heard, 180u);
        }
    }
    EXPECT_EQ(lan_state(c), lan_idle);
    EXPECT_STREQ(lan_take_message(c), "HOST GONE");
}

TEST_F(LanSessionTest, AClientSilentInARoomIsRemovedAfter181Frames)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    Sink a = sink();
    join_from(host, a, 101, 1);
    uint32_t joined = host->frame_counter;
    for (int i = 0; i < 180; ++i) lan_update(host);
    EXPECT_EQ(host->roster_count, 2);
    lan_update(host);
    EXPECT_EQ(host->frame_counter - joined, 181u);
    EXPECT_EQ(host->roster_count, 1);
}

TEST_F(LanSessionTest, ARosterWithoutThisMachineEndsItsRoomQuietly)
{
    LanSession* c = open("C");
    Sink host = sink();
    LanRoom room{};
    room.id = 900;
    room.address = host.address;
    lan_join_room(c, &room);
    LanDatagram r = datagram(lan_kind_roster, 900, 900);
    r.count = 2;
    r.entries[0].id = 900;
    r.entries[0].seats = 1;
    r.entries[1].id = c->own_id;
    r.entries[1].seats = 1;
    std::strcpy(r.entries[1].name, "C");
    deliver(c, build(settings, r), host.address);
    ASSERT_EQ(lan_state(c), lan_in_room);
    EXPECT_TRUE(lan_same_endpoint(c->roster[0].address, host.address));

    r.entries[1].id = 555;
    deliver(c, build(settings, r), host.address);
    EXPECT_EQ(lan_state(c), lan_idle);
    EXPECT_EQ(lan_take_message(c), nullptr);
}

TEST_F(LanSessionTest, BrowsingFindsARoomByQueryAndByAnnouncement)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    LanSession* browser = open("B");
    lan_browse_rooms(browser);
    ASSERT_EQ(lan_state(browser), lan_browsing);
    ASSERT_NE(browser->browse_socket, udp_none);
    LanRoom rooms[lan_max_rooms];
    // Well before the host's next announcement (every 30 frames): the answer
    // to the query lists it.
    ASSERT_TRUE(run_frames({host, browser}, [&] { return lan_get_rooms(browser, rooms) == 1; }, 5));
    EXPECT_EQ(rooms[0].id, host->own_id);
    EXPECT_STREQ(rooms[0].name, "HOST");
    EXPECT_EQ(rooms[0].players, 1);
    EXPECT_EQ(rooms[0].seats_used, 1);
    EXPECT_EQ(rooms[0].playing, 0);
    EXPECT_TRUE(lan_same_endpoint(rooms[0].address, game_address(host)));

    // The listed room can be joined.
    ASSERT_TRUE(lan_join_room(browser, &rooms[0]));
    EXPECT_EQ(browser->browse_socket, udp_none);
    ASSERT_TRUE(run_frames({host, browser}, [&] { return lan_state(browser) == lan_in_room; }));
    EXPECT_EQ(host->roster_count, 2);
}

TEST_F(LanSessionTest, BrowseFailsWithNoNetworkWhenThePortIsTaken)
{
    UdpSocket taken = udp_open(settings.port, false);
    ASSERT_NE(taken, udp_none);
    LanSession* s = open("B");
    lan_browse_rooms(s);
    EXPECT_EQ(lan_state(s), lan_idle);
    EXPECT_STREQ(lan_take_message(s), "NO NETWORK");
    udp_close(taken);
}

TEST_F(LanSessionTest, TheRoomListHoldsEightAndForgetsSilentRooms)
{
    LanSession* b = open("B");
    lan_browse_rooms(b);
    Sink hosts = sink();
    auto announce = [&](uint32_t room, int socket) {
        LanDatagram d = datagram(lan_kind_room_announcement, room, room);
        std::strcpy(d.name, "R");
        d.players = 1;
        d.seats_used = 1;
        deliver(b, build(settings, d), hosts.address, socket);
    };
    announce(1, 0);  // on the game socket
    announce(0, 1);  // room id 0
    EXPECT_EQ(b->room_count, 0);
    for (uint32_t id = 1; id <= 9; ++id) announce(id, 1);
    EXPECT_EQ(b->room_count, 8);
    for (int i = 0; i < 8; ++i) EXPECT_NE(b->rooms[i].id, 9u);

    // Room 1 falls silent; the rest keep announcing.
    for (int frame = 0; frame < 181; ++frame) {
        lan_update(b);
        for (uint32_t id = 2; id <= 8; ++id) announce(id, 1);
    }
    EXPECT_EQ(b->room_count, 7);
    EXPECT_EQ(b->rooms[0].id, 8u);  // the last one moved into its place
    announce(9, 1);
    EXPECT_EQ(b->room_count, 8);

    // Not browsing: announcements change nothing.
    lan_leave_room(b);
    announce(10, 1);
    EXPECT_EQ(b->room_count, 0);
}

TEST_F(LanSessionTest, RoomQueriesAreAnsweredOnlyForLocalSendersAndAtMost16ByWindow)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    Sink asker = sink();
    std::vector<uint8_t> query = build(settings, datagram(lan_kind_room_query, 1234, 0));
    uint64_t sends = udp_test_faults().sent;
    deliver(host, query, lan_address(0x08080808u, 4000), 2);  // a public address
    EXPECT_EQ(udp_test_faults().sent, sends);                 // no answer tried
    deliver(host, query, asker.address, 0);                   // not the host socket
    EXPECT_TRUE(drain_sink(asker).empty());

    for (int i = 0; i < 17; ++i) deliver(host, query, asker.address, 2);
    std::vector<Received> got = drain_sink(asker);
    EXPECT_EQ(count_kind(got, lan_kind_room_announcement), 16);
    for (int i = 0; i < 60; ++i) lan_update(host);
    drain_sink(asker);
    deliver(host, query, asker.address, 2);
    EXPECT_EQ(count_kind(drain_sink(asker), lan_kind_room_announcement), 1);
}

TEST_F(LanSessionTest, DatagramsOfAPlayerAreTakenOnlyFromItsAddress)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    Sink a = sink(), spoof = sink();
    join_from(host, a, 101, 1);
    ASSERT_EQ(host->roster_count, 2);
    for (int i = 0; i < 10; ++i) lan_update(host);
    uint32_t heard = host->roster[1].last_heard;

    std::vector<uint8_t> leave = build(settings, datagram(lan_kind_leave, 101, host->room_id));
    deliver(host, leave, spoof.address);
    EXPECT_EQ(host->roster_count, 2);
    EXPECT_EQ(host->roster[1].last_heard, heard);
    EXPECT_TRUE(lan_same_endpoint(host->roster[1].address, a.address));

    // A reserved kind from the right address is a sign of life and no more.
    deliver(host, build(settings, datagram(lan_kind_reserved, 101, host->room_id)), a.address);
    EXPECT_EQ(host->roster[1].last_heard, host->frame_counter);
    EXPECT_EQ(host->roster_count, 2);

    // While a game plays, not even a join moves a player's address.
    ASSERT_TRUE(lan_start_game(host, nullptr, 0));
    join_from(host, spoof, 101, 1);
    EXPECT_TRUE(lan_same_endpoint(host->roster[1].address, a.address));
    deliver(host, leave, a.address);
    EXPECT_TRUE(host->roster[1].dropped);
}

TEST_F(LanSessionTest, AClientTakesItsHostsDatagramsOnlyFromTheHost)
{
    LanSession* c = open("C");
    Sink host = sink(), other = sink();
    LanRoom room{};
    room.id = 900;
    room.address = host.address;
    lan_join_room(c, &room);
    std::vector<uint8_t> leave = build(settings, datagram(lan_kind_leave, 900, 900));
    deliver(c, leave, other.address);                                               // another address
    deliver(c, build(settings, datagram(lan_kind_leave, 901, 900)), host.address);  // another sender
    deliver(c, build(settings, datagram(lan_kind_leave, 900, 901)), host.address);  // another room
    EXPECT_EQ(lan_state(c), lan_joining);
    deliver(c, leave, host.address);
    EXPECT_EQ(lan_state(c), lan_idle);
    EXPECT_STREQ(lan_take_message(c), "HOST GONE");
}

TEST_F(LanSessionTest, ADatagramWithTheSessionsOwnIdIsDropped)
{
    LanSession* host = open("HOST");
    lan_host_room(host);
    Sink a = sink();
    join_from(host, a, host->own_id, 1);
    EXPECT_EQ(host->roster_count, 1);
    EXPECT_TRUE(drain_sink(a).empty());
}

TEST_F(LanSessionTest, TheDropSimulationLeavesSendsUnsent)
{
    LanSession* s = open("S");
    Sink to = sink();
    LanDatagram leave = datagram(lan_kind_leave, s->own_id, 0);
    uint32_t state = s->drop_state;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(lan_send_datagram(s, s->game_socket, to.address, leave));
    EXPECT_EQ(s->drop_state, state);  // never advanced at 0 %
    EXPECT_EQ(drain_sink(to).size(), 5u);

    s->settings.loss_percent = 100;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(lan_send_datagram(s, s->game_socket, to.address, leave));
    EXPECT_TRUE(drain_sink(to).empty());

    s->settings.loss_percent = 50;
    uint32_t expected_state = s->drop_state;
    int expected_sent = 0;
    for (int i = 0; i < 40; ++i) {
        expected_state = expected_state * 1103515245u + 12345u;
        if ((expected_state >> 16) % 100 >= 50) ++expected_sent;
        lan_send_datagram(s, s->game_socket, to.address, leave);
    }
    EXPECT_EQ(static_cast<int>(drain_sink(to).size()), expected_sent);
}

TEST_F(LanSessionTest, NothingIsSentPast1400BytesOrToNoAddress)
{
    LanSession* s = open("S");
    Sink to = sink();
    static uint8_t blob[1400] = {};
    LanDatagram d = datagram(lan_kind_start, s->own_id, 0);
    d.count = 1;
    d.entries[0].id = s->own_id;
    d.entries[0].seats = 1;
    d.blob_length = 1382;  // 19 + 5 + 1382 = 1406 bytes
    d.blob = blob;
    EXPECT_FALSE(lan_send_datagram(s, s->game_socket, to.address, d));
    d.blob_length = 1376;  // exactly 1400
    EXPECT_TRUE(lan_send_datagram(s, s->game_socket, to.address, d));
    EXPECT_FALSE(lan_send_datagram(s, s->game_socket, lan_address(0, 9999), d));
    std::vector<Received> got = drain_sink(to);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes.size(), 1400u);
}

// ---- malformed datagrams change nothing ----

struct Mutation {
    const char* what;
    std::vector<uint8_t> (*apply)(std::vector<uint8_t>);
};

const Mutation mutations[] = {
    {"short", [](std::vector<uint8_t> b) { b.pop_back(); return b; }},
    {"long", [](std::vector<uint8_t> b) { b.push_back(0); return b; }},
    {"header only", [](std::vector<uint8_t> b) { b.resize(14); return b; }},
    {"unknown kind", [](std::vector<uint8_t> b) { b[6] = 11; return b; }},
    {"kind 0", [](std::vector<uint8_t> b) { b[6] = 0; return b; }},
    {"other protocol", [](std::vector<uint8_t> b) { b[5] = 9; return b; }},
    {"other version", [](std::vector<uint8_t> b) { b[4] = 3; return b; }},
};

// Delivers every mutation of a valid datagram and checks the session did not
// change at all; the valid datagram itself must change it.
void expect_only_the_valid_one_acts(LanSession* s, const std::vector<uint8_t>& valid, LanAddress from,
                                    const std::vector<std::vector<uint8_t>>& extra, const char* what)
{
    std::vector<uint8_t> before(sizeof(LanSession));
    std::memcpy(before.data(), s, sizeof(LanSession));
    for (const Mutation& m : mutations) {
        deliver(s, m.apply(valid), from);
        EXPECT_EQ(std::memcmp(before.data(), s, sizeof(LanSession)), 0) << what << ": " << m.what;
    }
    for (size_t i = 0; i < extra.size(); ++i) {
        deliver(s, extra[i], from);
        EXPECT_EQ(std::memcmp(before.data(), s, sizeof(LanSession)), 0) << what << ": extra " << i;
    }
    deliver(s, valid, from);
    EXPECT_NE(std::memcmp(before.data(), s, sizeof(LanSession)), 0) << what << ": the valid one";
}

std::vector<uint8_t> with_byte(std::vector<uint8_t> b, size_t at, uint8_t value)
{
    b.at(at) = value;
    return b;
}

TEST_F(LanSessionTest, MalformedDatagramsAreDroppedWithoutEffect)
{
    // At a host: joins and client inputs.
    LanSession* host = open("HOST");
    lan_host_room(host);
    Sink a = sink();
    LanDatagram join = datagram(lan_kind_join, 101, host->room_id);
    join.seats = 1;
    std::vector<uint8_t> join_bytes = build(settings, join);
    expect_only_the_valid_one_acts(host, join_bytes, a.address,
                                   {with_byte(join_bytes, 25, 0), with_byte(join_bytes, 25, 5)}, "join");
    ASSERT_EQ(host->roster_count, 2);

    ASSERT_TRUE(lan_start_game(host, nullptr, 0));
    const uint8_t inputs[2] = {0x11, 0};
    LanDatagram ci = datagram(lan_kind_client_inputs, 101, host->room_id);
    ci.game_number = host->game_number;
    ci.ack = 3;
    ci.first_frame = 3;
    ci.frame_count = 1;
    ci.local_seats = 1;
    ci.inputs = inputs;
    std::vector<uint8_t> ci_bytes = build(settings, ci);
    std::vector<uint8_t> two_seats = ci_bytes;  // a one-seat player sending two seats
    two_seats.insert(two_seats.begin() + 27, {0x22, 0});
    expect_only_the_valid_one_acts(host, ci_bytes, a.address,
                                   {with_byte(ci_bytes, 24, 17), with_byte(ci_bytes, 27, 2), two_seats},
                                   "client inputs");

    // At a client: roster, start and host inputs.
    LanSession* c = open("C");
    Sink h = sink();
    LanRoom room{};
    room.id = 900;
    room.address = h.address;
    lan_join_room(c, &room);
    LanDatagram roster = datagram(lan_kind_roster, 900, 900);
    roster.count = 2;
    roster.entries[0].id = 900;
    roster.entries[0].seats = 1;
    roster.entries[1].id = c->own_id;
    roster.entries[1].seats = 1;
    std::vector<uint8_t> roster_bytes = build(settings, roster);
    expect_only_the_valid_one_acts(c, roster_bytes, h.address,
                                   {with_byte(roster_bytes, 17, 5), with_byte(roster_bytes, 17, 0),
                                    with_byte(roster_bytes, 32, 0), with_byte(roster_bytes, 32 + 23, 4)},
                                   "roster");
    ASSERT_EQ(lan_state(c), lan_in_room);

    const uint8_t blob[6] = {1, 2, 3, 0, 0, 1};
    LanDatagram start = datagram(lan_kind_start, 900, 900);
    start.game_number = 1;
    start.count = 2;
    start.entries[0] = roster.entries[0];
    start.entries[1] = roster.entries[1];
    start.blob_length = 6;
    start.blob = blob;
    std::vector<uint8_t> start_bytes = build(settings, start);
    std::vector<uint8_t> long_blob = start_bytes;  // claims 7 bytes, carries 6
    long_blob[27] = 7;
    expect_only_the_valid_one_acts(c, start_bytes, h.address,
                                   {long_blob, with_byte(start_bytes, 16, 0), with_byte(start_bytes, 21, 0)},
                                   "start");
    ASSERT_EQ(lan_state(c), lan_playing);
    EXPECT_EQ(c->blob_length, 6);

    const uint8_t frame[8] = {1, 0, 2, 0, 3, 0, 4, 0};
    LanDatagram hi = datagram(lan_kind_host_inputs, 900, 900);
    hi.game_number = 1;
    hi.waited_player = lan_no_player;
    hi.first_frame = 3;
    hi.frame_count = 1;
    hi.inputs = frame;
    std::vector<uint8_t> hi_bytes = build(settings, hi);
    expect_only_the_valid_one_acts(c, hi_bytes, h.address,
                                   {with_byte(hi_bytes, 22, 17), with_byte(hi_bytes, 17, 9)}, "host inputs");
    EXPECT_EQ(c->frames_complete, 4u);
}

TEST_F(LanSessionTest, AStartWithABadBlobKeepsTheOldBlob)
{
    LanSession* c = open("C");
    Sink h = sink();
    LanRoom room{};
    room.id = 900;
    room.address = h.address;
    lan_join_room(c, &room);
    LanDatagram roster = datagram(lan_kind_roster, 900, 900);
    roster.count = 2;
    roster.entries[0].id = 900;
    roster.entries[0].seats = 1;
    roster.entries[1].id = c->own_id;
    roster.entries[1].seats = 1;
    deliver(c, build(settings, roster), h.address);
    std::memset(c->blob, 0x5A, sizeof c->blob);

    uint8_t blob[6] = {9, 9, 9, 9, 9, 9};
    LanDatagram start = datagram(lan_kind_start, 900, 900);
    start.game_number = 1;
    start.count = 2;
    start.entries[0] = roster.entries[0];
    start.entries[1] = roster.entries[1];
    start.blob_length = 6;
    start.blob = blob;
    std::vector<uint8_t> cut_short = build(settings, start);
    cut_short.pop_back();
    deliver(c, cut_short, h.address);
    EXPECT_EQ(c->blob[0], 0x5A);
    EXPECT_EQ(lan_state(c), lan_in_room);

    // A start that leaves this machine out is not its game.
    start.entries[1].id = 12345;
    deliver(c, build(settings, start), h.address);
    EXPECT_EQ(c->blob[0], 0x5A);
    EXPECT_EQ(lan_state(c), lan_in_room);

    start.entries[1].id = c->own_id;
    deliver(c, build(settings, start), h.address);
    ASSERT_EQ(lan_state(c), lan_playing);
    uint8_t out[lan_max_blob];
    int length = 0, seat = -1;
    ASSERT_TRUE(lan_take_start_settings(c, out, &length, &seat));
    EXPECT_EQ(length, 6);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(seat, 1);
    EXPECT_FALSE(lan_take_start_settings(c, out, &length, &seat));  // once per game
}

}  // namespace
