// LAN play through the glue, in one process over loopback: the glue is this
// machine, plain sessions stand for the others. The settings blob both ways,
// the MULTIPLAYER pages' lines and refusals, the start, each frame's
// exchange with its start presses and waits, and the LAN game's endings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "edition/high_scores.h"
#include "lan/multiplayer.h"
#include "tests/edition/edition_bench.h"
#include "tests/lan/lan_test_support.h"

namespace {

// Another machine on the network, driven as a glue would drive it.
struct Peer {
    LanSession* session = nullptr;
    uint8_t input = 0;             // its player's byte
    uint8_t start = 0;             // its player's start press
    bool silent = false;           // it stops updating
    bool reports_hashes = true;    // it tells its board hashes
    uint64_t reported_hash = 0;    // what it says its board hashes to
    bool hash_pending = false;
    uint32_t hash_frame = 0;
    std::vector<std::vector<uint8_t>> frames;   // the frames its game took
    std::vector<std::string> messages;
};

void step(Peer& p)
{
    if (!p.session || p.silent) return;
    if (p.hash_pending && p.reports_hashes) {
        lan_put_frame_hash(p.session, p.hash_frame, p.reported_hash);
        p.hash_pending = false;
    }
    lan_update(p.session);
    if (const char* message = lan_take_message(p.session)) p.messages.push_back(message);
    if (lan_state(p.session) != lan_playing) return;
    const uint8_t local[2] = {p.input, p.start};
    lan_put_local_inputs(p.session, local);
    uint8_t out[8];
    if (!lan_take_frame_inputs(p.session, out)) return;
    p.frames.emplace_back(out, out + 8);
    p.hash_pending = true;
    p.hash_frame = lan_frames_taken(p.session) - 1;
}

// The player's own settings: the six the host decides, then others.
Settings own_settings()
{
    Settings s = default_settings();
    s.difficulty = 2;
    s.lives = 4;
    s.continues = -1;
    s.demo_sound = 0;
    s.screen = 1;
    s.wide = 4;   // auto, which stands for 20:9 (kind 2) here
    s.volume = 5;
    std::strcpy(s.name, "ME");
    return s;
}

// The six game settings a room's host decides, as one comparable value:
// difficulty, lives, continues, demo sound, screen, WIDE.
std::vector<int> game_settings(const Settings& s)
{
    return {s.difficulty, s.lives, s.continues, s.demo_sound, s.screen, s.wide};
}

struct Multiplayer : LanNetTest {
    LanSettings lan{};
    std::vector<Peer> peers;

    void SetUp() override
    {
        LanNetTest::SetUp();
        edition_bench_reset();
        high_scores = HighScores{};
        lan = test_lan_settings();
        multiplayer = MultiplayerGlue{};
        multiplayer_lan_settings = &lan;
        settings = own_settings();
        set_wide_auto_kind(2);
        peers.reserve(4);
    }
    void TearDown() override
    {
        lan_close(multiplayer.lan_session);
        multiplayer = MultiplayerGlue{};
        multiplayer_lan_settings = &lan_default_settings;
        set_wide_auto_kind(0);
        for (Peer& p : peers) lan_close(p.session);
        LanNetTest::TearDown();
    }

    Peer& peer(const char* name)
    {
        peers.emplace_back();
        peers.back().session = lan_open(&lan, name, 1);
        EXPECT_NE(peers.back().session, nullptr);
        return peers.back();
    }

    // One page frame of the glue and one update of every peer, until done.
    template <typename Done>
    bool poll_until(Done done, int max_frames = 300)
    {
        for (int frame = 0; frame < max_frames; ++frame) {
            if (done()) return true;
            multiplayer_poll();
            for (Peer& p : peers) step(p);
        }
        return done();
    }

    // One host frame of the glue's game with this machine's byte and start
    // press, and one step of every peer; the exchange's answer.
    bool game_frame(uint8_t input = 0, bool start = false)
    {
        const bool ran = multiplayer_exchange_inputs(input, start);
        for (Peer& p : peers) step(p);
        return ran;
    }

    // The glue hosts and `guest` joins its room by its address.
    void host_with(Peer& guest)
    {
        ASSERT_TRUE(multiplayer_host());
        LanRoom room{};
        room.id = multiplayer.lan_session->own_id;
        room.address = game_address(multiplayer.lan_session);
        ASSERT_TRUE(lan_join_room(guest.session, &room));
        ASSERT_TRUE(poll_until([&] { return multiplayer_player_count() == 2 && lan_state(guest.session) == lan_in_room; }));
    }

    // The glue browses, finds `host`'s room and joins it through the pages'
    // operations.
    void join(Peer& host)
    {
        ASSERT_TRUE(lan_host_room(host.session));
        multiplayer_browse();
        ASSERT_TRUE(multiplayer_is_browsing());
        ASSERT_TRUE(poll_until([] { return multiplayer_room_count() == 1; }));
        ASSERT_TRUE(multiplayer_join(0));
        EXPECT_TRUE(multiplayer_is_joining());
        ASSERT_TRUE(poll_until([] { return lan_state(multiplayer.lan_session) == lan_in_room; }));
    }

    // The room's game begins on every machine and the glue's machine
    // restarts into it (the board's restart itself is main's).
    void begin_game(bool glue_hosts)
    {
        if (glue_hosts) {
            ASSERT_TRUE(multiplayer_can_start());
            multiplayer_start_room_game();
        } else {
            ASSERT_TRUE(lan_start_game(peers[0].session, host_blob, sizeof host_blob));
        }
        ASSERT_TRUE(poll_until([&] {
            for (const Peer& p : peers)
                if (lan_state(p.session) != lan_playing) return false;
            return restart_requested();
        }));
        for (Peer& p : peers) ASSERT_TRUE(lan_take_start_settings(p.session, nullptr, nullptr, nullptr));
        testing::internal::CaptureStderr();
        start_multiplayer_game();
        start_log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(restart_requested());
        EXPECT_TRUE(is_multiplayer_game());
        // The edition's first frame starts the room's ARCADE game.
        edition_run_attract_frame(0);
    }
    std::string start_log;
    // A game of the glue and `other` some frames in; `other` keeps its board
    // hashes to itself, so that no frame is compared.
    void play_a_while_with(Peer& other, bool glue_hosts)
    {
        other.reports_hashes = false;
        if (glue_hosts)
            host_with(other);
        else
            join(other);
        begin_game(glue_hosts);
        for (int frame = 0; frame < 300 && multiplayer_hash_frame() < 10; ++frame) game_frame();
        ASSERT_GE(multiplayer_hash_frame(), 10u);
    }
    // The settings of a host other than this machine: difficulty 1, 3 lives,
    // 5 continues, demo sound, WIDE off.
    static constexpr uint8_t host_blob[6] = {1, 3, 5, 1, 0, 0};
};

// ---- the settings blob ----

// The host sends its six game settings, continues unlimited as 255 and WIDE
// auto as the kind it stands for.
TEST_F(Multiplayer, TheHostSendsItsSettingsWithUnlimitedAs255AndWideResolved)
{
    Peer& guest = peer("GUEST");
    host_with(guest);
    multiplayer_start_room_game();
    ASSERT_TRUE(poll_until([&] { return lan_state(guest.session) == lan_playing; }));
    uint8_t blob[lan_max_blob] = {};
    int length = 0;
    int seat = -1;
    ASSERT_TRUE(lan_take_start_settings(guest.session, blob, &length, &seat));
    EXPECT_EQ(length, 6);
    EXPECT_EQ(seat, 1);
    EXPECT_EQ(std::vector<uint8_t>(blob, blob + 6), (std::vector<uint8_t>{2, 4, 255, 0, 1, 2}));
}

// What every machine applies after the restart; the other settings stay.
TEST_F(Multiplayer, TheBlobIsAppliedWithinItsBounds)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> blob;
        std::vector<int> applied;   // difficulty, lives, continues, demo sound, screen, WIDE
    };
    const Case cases[] = {
        {"in range", {3, 7, 9, 1, 0, 3}, {3, 7, 9, 1, 0, 3}},
        {"255 continues: unlimited", {0, 1, 255, 0, 1, 1}, {0, 1, -1, 0, 1, 1}},
        {"10 continues: unlimited", {1, 3, 10, 0, 0, 0}, {1, 3, -1, 0, 0, 0}},
        {"WIDE kind 4: off", {1, 3, 0, 0, 0, 4}, {1, 3, 0, 0, 0, 0}},
        {"difficulty 7: normal", {7, 3, 0, 0, 0, 2}, {1, 3, 0, 0, 0, 2}},
        {"lives 0: 2", {1, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}},
        {"lives 8: 2", {1, 8, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}},
        {"any byte but 0 sets a flag", {1, 3, 0, 200, 7, 0}, {1, 3, 0, 1, 1, 0}},
        // Five bytes: nothing is applied.
        {"five bytes", {0, 1, 0, 1, 0}, {2, 4, -1, 0, 1, 4}},
    };
    for (const Case& c : cases) {
        settings = own_settings();
        settings.volume = 8;
        multiplayer = MultiplayerGlue{};
        std::memcpy(multiplayer.lan_start_blob, c.blob.data(), c.blob.size());
        multiplayer.start_blob_length = static_cast<int32_t>(c.blob.size());
        testing::internal::CaptureStderr();
        start_multiplayer_game();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(game_settings(settings), c.applied) << c.what;
        EXPECT_EQ(settings.volume, 8) << c.what;
        EXPECT_EQ(settings.settings_changed, 1) << c.what;
        // The player's own settings are kept for the game's end.
        EXPECT_EQ(multiplayer.saved_settings.wide, 4) << c.what;
        EXPECT_EQ(multiplayer.saved_settings.continues, -1) << c.what;
    }
}

// ---- the pages ----

// Rooms heard while browsing; a playing or full room is refused before any
// datagram goes out.
TEST_F(Multiplayer, RoomLinesAndJoinsThatAreRefusedAtHome)
{
    multiplayer_browse();
    ASSERT_TRUE(multiplayer_is_browsing());
    EXPECT_EQ(multiplayer.kept_message, nullptr);
    struct Room {
        const char* name;
        uint8_t players, seats_used, playing;
        const char* line;
        bool joins;
    };
    const Room rooms[] = {
        {"ANNA", 2, 2, 1, "ANNA       2 OF 4 PLAYING", false},
        {"BEN", 4, 4, 0, "BEN        4 OF 4", false},
        {"CARLOTTA12", 3, 3, 0, "CARLOTTA12 3 OF 4", true},
    };
    std::vector<Sink> hosts;
    for (size_t i = 0; i < std::size(rooms); ++i) {
        hosts.push_back(open_sink());
        LanDatagram d = datagram(lan_kind_room_announcement, 100 + static_cast<uint32_t>(i), 500 + static_cast<uint32_t>(i));
        std::strcpy(d.name, rooms[i].name);
        d.players = rooms[i].players;
        d.seats_used = rooms[i].seats_used;
        d.playing = rooms[i].playing;
        deliver(multiplayer.lan_session, build(lan, d), hosts[i].address, 1);
    }
    ASSERT_EQ(multiplayer_room_count(), 3);
    char line[41];
    for (size_t i = 0; i < std::size(rooms); ++i) {
        multiplayer_room_line(static_cast<int>(i), line, sizeof line);
        EXPECT_STREQ(line, rooms[i].line);
    }
    for (int index : {-1, 3}) {
        multiplayer_room_line(index, line, sizeof line);
        EXPECT_STREQ(line, "?");
        EXPECT_FALSE(multiplayer_join(index));
    }

    multiplayer.kept_message = lan_message_room_full;
    for (size_t i = 0; i < 2; ++i) {
        const uint64_t sent = udp_test_faults().sent;
        EXPECT_FALSE(multiplayer_join(static_cast<int>(i))) << rooms[i].name;
        EXPECT_EQ(udp_test_faults().sent, sent) << rooms[i].name;
        EXPECT_TRUE(multiplayer_is_browsing()) << rooms[i].name;
    }
    EXPECT_STREQ(multiplayer_message(), "ROOM FULL") << "a refusal at home leaves the message";
    ASSERT_TRUE(multiplayer_join(2));
    EXPECT_EQ(multiplayer_message(), nullptr);
    EXPECT_TRUE(multiplayer_is_joining());
    EXPECT_TRUE(multiplayer_in_room());
    for (size_t i = 0; i < hosts.size(); ++i) {
        EXPECT_EQ(count_kind(drain_sink(hosts[i]), lan_kind_join), rooms[i].joins ? 1 : 0) << rooms[i].name;
        udp_close(hosts[i].socket);
    }
}

// The roster as the host and as a client see it.
TEST_F(Multiplayer, RosterLinesOfTheHostAndOfAClient)
{
    char line[41];
    Peer& guest = peer("GUEST");
    ASSERT_TRUE(multiplayer_host());
    EXPECT_TRUE(multiplayer_is_host());
    EXPECT_TRUE(multiplayer_in_room());
    EXPECT_FALSE(multiplayer_can_start()) << "alone in the room";
    LanRoom room{};
    room.id = multiplayer.lan_session->own_id;
    room.address = game_address(multiplayer.lan_session);
    ASSERT_TRUE(lan_join_room(guest.session, &room));
    ASSERT_TRUE(poll_until([] { return multiplayer_player_count() == 2; }));
    EXPECT_TRUE(multiplayer_can_start());
    multiplayer_player_line(0, line, sizeof line);
    EXPECT_STREQ(line, "1P ME         HOST YOU");
    multiplayer_player_line(1, line, sizeof line);
    EXPECT_STREQ(line, "2P GUEST     ");
    multiplayer_player_line(2, line, sizeof line);
    EXPECT_STREQ(line, "?");
    // The guest falls silent after one last word: 21 frames later it is
    // waited for.
    guest.silent = true;
    lan_send_join(guest.session);
    multiplayer_poll();
    for (int frame = 0; frame < 20; ++frame) multiplayer_poll();
    multiplayer_player_line(1, line, sizeof line);
    EXPECT_STREQ(line, "2P GUEST     ");
    multiplayer_poll();
    multiplayer_player_line(1, line, sizeof line);
    EXPECT_STREQ(line, "2P GUEST      WAITING");

    // Now this machine joins the guest's room.
    multiplayer_leave();
    EXPECT_FALSE(multiplayer_in_room());
    guest.silent = false;
    join(guest);
    EXPECT_FALSE(multiplayer_is_host());
    EXPECT_FALSE(multiplayer_can_start());
    ASSERT_EQ(multiplayer_player_count(), 2);
    multiplayer_player_line(0, line, sizeof line);
    EXPECT_STREQ(line, "1P GUEST      HOST");
    multiplayer_player_line(1, line, sizeof line);
    EXPECT_STREQ(line, "2P ME         YOU");
    // START on a client does nothing.
    multiplayer_start_room_game();
    EXPECT_EQ(lan_state(guest.session), lan_in_room);
}

// No session can be opened, or the browse port is taken: "NO NETWORK".
TEST_F(Multiplayer, NoNetworkWhenTheSessionOrTheBrowsePortFails)
{
    LanSettings broken = lan;
    broken.input_delay = 0;
    multiplayer_lan_settings = &broken;
    EXPECT_FALSE(multiplayer_host());
    EXPECT_EQ(multiplayer.lan_session, nullptr);
    EXPECT_STREQ(multiplayer_message(), "NO NETWORK");
    multiplayer_clear_message();
    multiplayer_browse();
    EXPECT_STREQ(multiplayer_message(), "NO NETWORK");
    EXPECT_FALSE(multiplayer_is_browsing());

    multiplayer_lan_settings = &lan;
    UdpSocket taken = udp_open(lan.port, false);
    ASSERT_NE(taken, udp_none);
    multiplayer_browse();
    EXPECT_NE(multiplayer.lan_session, nullptr);
    EXPECT_FALSE(multiplayer_is_browsing());
    EXPECT_STREQ(multiplayer_message(), "NO NETWORK");
    udp_close(taken);
    // HOST clears the message and makes a room on the same session.
    LanSession* session = multiplayer.lan_session;
    EXPECT_TRUE(multiplayer_host());
    EXPECT_EQ(multiplayer_message(), nullptr);
    EXPECT_EQ(multiplayer.lan_session, session);
}

// An idle session is freed so that the next one carries a new name; a
// session in a room is kept.
TEST_F(Multiplayer, OnlyAnIdleSessionIsClosedAndTheNextTakesTheNewName)
{
    ASSERT_TRUE(multiplayer_host());
    EXPECT_STREQ(multiplayer.lan_session->name, "ME");
    multiplayer_close_idle();
    ASSERT_NE(multiplayer.lan_session, nullptr);
    multiplayer_leave();
    multiplayer_close_idle();
    EXPECT_EQ(multiplayer.lan_session, nullptr);
    EXPECT_FALSE(multiplayer_is_host());
    EXPECT_EQ(multiplayer_player_count(), 0);
    settings.name[0] = 0;
    ASSERT_TRUE(multiplayer_host());
    EXPECT_STREQ(multiplayer.lan_session->name, "PLAYER");
}

// ---- the game ----

// Each seat's byte and start press reach the game on this machine; this
// machine's reach the others; the game waits for a silent player by name.
TEST_F(Multiplayer, EachFrameCarriesEverySeatsByteAndStartPress)
{
    Peer& guest = peer("GUEST");
    guest.input = 0x22;
    guest.start = 1;
    host_with(guest);
    begin_game(true);
    EXPECT_EQ(start_log, "MULTIPLAYER: the game starts, player 1\n");
    EXPECT_EQ(high_scores.suspended, 1);
    // Frames 0 to 2 run with no inputs before any datagram is needed.
    for (uint32_t frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(multiplayer_exchange_inputs(0x11, true));
        EXPECT_EQ(multiplayer_hash_frame(), frame);
        EXPECT_EQ(previous_inputs[0], 0);
        EXPECT_EQ(previous_inputs[1], 0);
    }
    edition.controller_presses[1] = 0;
    int runs = 0;
    while (multiplayer_hash_frame() < 3 && runs < 300) {
        game_frame(0x11, true);
        ++runs;
    }
    ASSERT_EQ(multiplayer_hash_frame(), 3u);
    EXPECT_EQ(previous_inputs[0], 0x11);
    EXPECT_EQ(previous_inputs[1], 0x22);
    EXPECT_EQ(previous_inputs[2], 0);
    EXPECT_NE(edition.controller_presses[1] & press_start, 0) << "the guest's start press";
    ASSERT_TRUE(poll_until([&] { return guest.frames.size() >= 4; }));
    EXPECT_EQ(guest.frames[3], (std::vector<uint8_t>{0x11, 1, 0x22, 1, 0, 0, 0, 0}));
    EXPECT_EQ(multiplayer_waited_name(), nullptr);

    // The guest falls silent: the game waits, naming it once 21 frames
    // have passed without it.
    guest.silent = true;
    int runs_on = 0;
    while (game_frame() && runs_on < 100) ++runs_on;
    EXPECT_LE(runs_on, 4) << "the frames the guest had sent ahead";
    EXPECT_EQ(multiplayer_waited_name(), nullptr) << "not yet late";
    int waits = 1;
    while (!game_frame() && multiplayer_waited_name() == nullptr && waits < 100) ++waits;
    EXPECT_STREQ(multiplayer_waited_name(), "GUEST");
    guest.silent = false;
    waits = 0;
    while (!game_frame() && waits < 100) ++waits;
    EXPECT_EQ(multiplayer_waited_name(), nullptr);
    EXPECT_TRUE(is_multiplayer_game());
}

// The three ways a LAN game ends (the session's in two forms): the six game
// settings come back and others keep what changed during the game, the room
// is left, the high-score file resumes, the edition flow takes the ended
// flag once and shows the lan page with the message.
TEST_F(Multiplayer, EveryEndingGivesBackTheOwnSettingsAndShowsTheLanPage)
{
    enum class End { out_of_step, host_gone, quit, game_over };
    struct Case {
        const char* what;
        End end;
        bool glue_hosts;
        const char* log;
        const char* message;
        bool leaves_to_menu;
    };
    const Case cases[] = {
        {"out of step", End::out_of_step, true, "MULTIPLAYER: the game is over: OUT OF STEP\n", "OUT OF STEP", true},
        {"host gone", End::host_gone, false, "MULTIPLAYER: the game is over: HOST GONE\n", "HOST GONE", true},
        {"quit", End::quit, true, "MULTIPLAYER: the game is over\n", nullptr, true},
        {"quit as a client", End::quit, false, "MULTIPLAYER: the game is over\n", nullptr, true},
        {"game over", End::game_over, true, "MULTIPLAYER: the game is over\n", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Peer& p : peers) lan_close(p.session);
        peers.clear();
        lan_close(multiplayer.lan_session);
        multiplayer = MultiplayerGlue{};
        high_scores = HighScores{};
        settings = own_settings();
        edition_bench_reset();
        settings = own_settings();

        Peer& other = peer(c.glue_hosts ? "GUEST" : "HOST");
        if (c.glue_hosts)
            host_with(other);
        else
            join(other);
        begin_game(c.glue_hosts);
        EXPECT_EQ(start_log, c.glue_hosts ? "MULTIPLAYER: the game starts, player 1\n"
                                          : "MULTIPLAYER: the game starts, player 2\n");
        EXPECT_EQ(edition.edition_page, page_choice);
        if (!c.glue_hosts) {
            // This machine plays with the host's settings.
            EXPECT_EQ(game_settings(settings), (std::vector<int>{1, 3, 5, 1, 0, 0}));
        }
        other.reported_hash = board_state_hash();
        for (int frame = 0; frame < 40; ++frame) game_frame();
        ASSERT_TRUE(is_multiplayer_game());
        EXPECT_EQ(multiplayer.lan_game, 1);
        // The game and the menus change settings meanwhile.
        settings.difficulty = 0;
        settings.lives = 1;
        settings.continues = 3;
        settings.demo_sound = 1;
        settings.screen = 0;
        settings.wide = 1;
        settings.volume = 9;
        settings.settings_changed = 0;

        testing::internal::CaptureStderr();
        switch (c.end) {
        case End::out_of_step:
            other.reported_hash = 0x5EED;
            for (int frame = 0; frame < 60 && is_multiplayer_game(); ++frame) game_frame();
            break;
        case End::host_gone:
            lan_leave_room(other.session);
            for (int frame = 0; frame < 10 && is_multiplayer_game(); ++frame) game_frame();
            break;
        case End::quit:
            multiplayer_quit_game();
            break;
        case End::game_over:
            break;
        }
        if (c.end != End::game_over) {
            EXPECT_FALSE(is_multiplayer_game());
            EXPECT_EQ(edition.leave_requested, 1);
            EXPECT_EQ(edition.keep_characters, 0);
        }
        // The game is back at its attract while the edition shows its game.
        ram_byte(ram::game_mode) = 1;
        edition_run_attract_frame(0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);

        EXPECT_FALSE(is_multiplayer_game());
        EXPECT_EQ(edition.edition_page, page_lan);
        EXPECT_FALSE(multiplayer_take_game_ended()) << "taken by the edition flow";
        if (c.message)
            EXPECT_STREQ(multiplayer_message(), c.message);
        else
            EXPECT_EQ(multiplayer_message(), nullptr);
        EXPECT_EQ(lan_state(multiplayer.lan_session), lan_idle);
        EXPECT_EQ(game_settings(settings), (std::vector<int>{2, 4, -1, 0, 1, 4})) << "the player's own";
        EXPECT_EQ(settings.volume, 9);
        EXPECT_EQ(settings.settings_changed, 1);
        EXPECT_EQ(high_scores.suspended, 0);
        EXPECT_EQ(high_scores.resume_pending, 1);
        EXPECT_EQ(multiplayer_waited_name(), nullptr);
        // The other machine hears of the end.
        if (c.glue_hosts) {
            poll_until([&] { return lan_state(other.session) != lan_playing; }, 20);
            EXPECT_EQ(lan_state(other.session), lan_idle);
        } else if (c.end != End::host_gone) {
            poll_until([&] { return other.session->roster_count == 2 && other.session->roster[1].dropped; }, 20);
            EXPECT_TRUE(other.session->roster[1].dropped) << "the host drops this machine at its leave";
        }
        // A second end changes nothing.
        testing::internal::CaptureStderr();
        multiplayer_quit_game();
        multiplayer_end_game();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(multiplayer_take_game_ended());
    }
}

// ---- what the log tells of a wait ----

// A silent guest: the host's log names it once it has been silent for 21
// frames and drops it at 181, 160 frames later (the drop's own frame not
// counted as waited), at the LAN frame the game then goes on from.
TEST_F(Multiplayer, TheHostsLogNamesTheWaitedPlayerAndItsDrop)
{
    Peer& guest = peer("GUEST");
    ASSERT_NO_FATAL_FAILURE(play_a_while_with(guest, true));

    testing::internal::CaptureStderr();
    guest.silent = true;
    bool waited = false;
    int frames = 0;
    for (; frames < 400; ++frames) {
        const bool ran = game_frame();
        if (!ran) waited = true;
        if (ran && waited) break;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_LT(frames, 400) << log;
    const uint32_t resumed = multiplayer_hash_frame();
    unsigned at = 0, into = 0, dropped_at = 0, dropped_into = 0, silent = 0;
    ASSERT_EQ(std::sscanf(log.c_str(),
                          "MULTIPLAYER: waiting for GUEST at LAN frame %u, %u frames into the wait\n"
                          "MULTIPLAYER: GUEST (player 2) dropped at LAN frame %u, %u frames into the wait, silent "
                          "for %u frames\n",
                          &at, &into, &dropped_at, &dropped_into, &silent),
              5)
        << log;
    EXPECT_EQ(at, resumed);
    EXPECT_EQ(dropped_at, resumed);
    EXPECT_EQ(silent, 181u);
    EXPECT_EQ(dropped_into, into + 159);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    // The game goes on without the guest, its seat reading 0.
    for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(game_frame());
    EXPECT_EQ(previous_inputs[1], 0);
}

// A client whose host falls silent: 181 frames after its last word the
// game ends with "HOST GONE", and the log says how long the host was
// silent.
TEST_F(Multiplayer, AClientsLogSaysHowLongTheHostWasSilent)
{
    Peer& host = peer("HOST");
    ASSERT_NO_FATAL_FAILURE(play_a_while_with(host, false));

    testing::internal::CaptureStderr();
    host.silent = true;
    for (int frame = 0; frame < 400 && is_multiplayer_game(); ++frame) game_frame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(is_multiplayer_game());
    unsigned silent = 0, into = 0;
    ASSERT_EQ(std::sscanf(log.c_str(), "MULTIPLAYER: the host was silent for %u frames, %u frames into the wait\n",
                          &silent, &into),
              2)
        << log;
    EXPECT_EQ(silent, 181u);
    // The frames the host had completed ahead ran first.
    EXPECT_LE(into, 181u);
    EXPECT_GE(into, 177u);
    EXPECT_NE(log.find(" frames into the wait\nMULTIPLAYER: the game is over: HOST GONE\n"), std::string::npos) << log;
}

}  // namespace
