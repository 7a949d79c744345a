// LAN datagrams byte by byte: every kind built and read, malformed datagrams
// refused, names cleaned, the writer's 1400-byte bound, the settings blob.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lan/lan_datagrams.h"
#include "tests/lan/lan_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A copy of the protocol defaults, so inputs take 2 bytes per seat in the expected sizes below.
// Tests that need other values change their own copy and leave this one alone.
const LanSettings lan_settings = lan_default_settings;

// Header with sender 0x11223344 and room 0xA1B2C3D4.
Bytes header(uint8_t kind, uint32_t room = 0xA1B2C3D4u)
{
    // The 15 bytes are the magic at 0 to 3, version 2 at 4, protocol 1 at 5, the kind at 6, the
    // sender at 7 to 10 and the room at 11 to 14. Numbers go out low byte first: room 0xA1B2C3D4
    // becomes D4 C3 B2 A1. Payload offsets in the tests count from 15.
    return Bytes{'Q', 'O', 'R', 'B', 2, 1, kind, 0x44, 0x33, 0x22, 0x11,
                 static_cast<uint8_t>(room), static_cast<uint8_t>(room >> 8), static_cast<uint8_t>(room >> 16),
                 static_cast<uint8_t>(room >> 24)};
}

// Taking the first operand by value gives a private copy to append to, so shared fixtures stay
// unchanged. Braced lists convert to Bytes at the call.
Bytes cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

LanDatagram parse_ok(const Bytes& bytes)
{
    LanDatagram d;
    const char* error = lan_parse_datagram(lan_settings, bytes.data(), static_cast<int>(bytes.size()), &d);
    // A function that returns a value cannot use ASSERT, so a refused datagram is recorded here
    // and the caller goes on. The error text is streamed only on failure, when the pointer is not
    // null.
    EXPECT_EQ(error, nullptr) << error;
    return d;
}

const char* parse_error(const Bytes& bytes)
{
    LanDatagram d;
    // An empty vector may give any data pointer, so the empty case is pinned to null with length
    // 0.
    return lan_parse_datagram(lan_settings, bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()), &d);
}

// Uses the same sender and default room as header(), so a built datagram can be compared with
// hand-written bytes from its first byte on.
LanDatagram base(uint8_t kind, uint32_t room = 0xA1B2C3D4u) { return datagram(kind, 0x11223344u, room); }

// ---- each kind, built and read ----

Bytes announcement_bytes() { return cat(header(1), {'H', 'O', 'S', 'T', 0, 0, 0, 0, 0, 0, 2, 3, 1}); }

// Building and reading are both held against the same hand-written bytes. A round trip alone would
// miss a layout error that builder and parser share.
TEST(LanDatagramKinds, RoomAnnouncement)
{
    LanDatagram d = base(lan_kind_room_announcement);
    std::strcpy(d.name, "HOST");
    d.players = 2;
    d.seats_used = 3;
    d.playing = 1;
    Bytes expected = announcement_bytes();
    // The 15 header bytes, 10 for the name, then players at 25, seats used at 26 and playing at
    // 27.
    ASSERT_EQ(expected.size(), 28u);
    EXPECT_EQ(build(lan_settings, d), expected);

    LanDatagram r = parse_ok(expected);
    EXPECT_EQ(r.kind, lan_kind_room_announcement);
    EXPECT_EQ(r.sender_id, 0x11223344u);
    EXPECT_EQ(r.room_id, 0xA1B2C3D4u);
    EXPECT_STREQ(r.name, "HOST");
    EXPECT_EQ(r.players, 2);
    EXPECT_EQ(r.seats_used, 3);
    EXPECT_EQ(r.playing, 1);
}

// The name field is 10 bytes wide whatever the name's length. This name fills it, so the seats
// byte at 25 follows the last letter directly.
Bytes join_bytes() { return cat(header(2), {'A', 'B', '-', '1', '.', 'Z', '9', 'X', 'Y', 'Z', 1, 0x5A}); }

TEST(LanDatagramKinds, JoinWithATenCharacterName)
{
    LanDatagram d = base(lan_kind_join);
    // Ten characters plus the terminator need 11 bytes in memory, one more than on the wire.
    std::strcpy(d.name, "AB-1.Z9XYZ");
    d.seats = 1;
    d.reserved = 0x5A;
    Bytes expected = join_bytes();
    ASSERT_EQ(expected.size(), 27u);
    EXPECT_EQ(build(lan_settings, d), expected);  // no terminator after 10 characters

    LanDatagram r = parse_ok(expected);
    EXPECT_STREQ(r.name, "AB-1.Z9XYZ");
    EXPECT_EQ(r.seats, 1);
    EXPECT_EQ(r.reserved, 0x5A);
}

// Version at 15, low byte first, and count at 17. Each entry then takes 23 bytes: id 4, name 10,
// seats, flags, ip 4, port 2 and a reserved byte. Entry 0 starts at 18 and entry 1 at 41, which
// puts their seats at 32 and 55.
Bytes roster_bytes()
{
    return cat(header(3), {0x02, 0x01, 2,
                           // entry 0: the host
                           0x44, 0x33, 0x22, 0x11, 'H', 'O', 'S', 'T', 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                           // entry 1
                           0x88, 0x77, 0x66, 0x55, 'G', 'U', 'E', 'S', 'T', 0, 0, 0, 0, 0, 2, 3, 0x01, 0x00, 0x00,
                           0x7F, 0x34, 0x12, 7});
}

TEST(LanDatagramKinds, Roster)
{
    LanDatagram d = base(lan_kind_roster);
    d.roster_version = 0x0102;
    d.count = 2;
    d.entries[0].id = 0x11223344u;
    std::strcpy(d.entries[0].name, "HOST");
    d.entries[0].seats = 1;
    d.entries[1].id = 0x55667788u;
    std::strcpy(d.entries[1].name, "GUEST");
    d.entries[1].seats = 2;
    // The two flags are separate bits that together make 3, the value read back below.
    d.entries[1].flags = lan_roster_flag_dropped | lan_roster_flag_late;
    d.entries[1].ip = 0x7F000001u;
    d.entries[1].port = 0x1234;
    d.entries[1].reserved = 7;
    Bytes expected = roster_bytes();
    // 18 is the 15-byte header plus two bytes of version and one of count.
    ASSERT_EQ(expected.size(), 18u + 23u * 2);
    EXPECT_EQ(build(lan_settings, d), expected);

    LanDatagram r = parse_ok(expected);
    EXPECT_EQ(r.roster_version, 0x0102);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.entries[0].id, 0x11223344u);
    EXPECT_STREQ(r.entries[1].name, "GUEST");
    EXPECT_EQ(r.entries[1].seats, 2);
    EXPECT_EQ(r.entries[1].flags, 3);
    EXPECT_EQ(r.entries[1].ip, 0x7F000001u);
    EXPECT_EQ(r.entries[1].port, 0x1234);
    EXPECT_EQ(r.entries[1].reserved, 7);
}

// These kinds carry no payload, so 15 bytes is their whole length. A room query must have room 0,
// and the malformed table checks that one naming a room is refused.
TEST(LanDatagramKinds, LeaveAndRoomQueryAreTheHeaderAlone)
{
    Bytes leave = header(4);
    EXPECT_EQ(build(lan_settings, base(lan_kind_leave)), leave);
    EXPECT_EQ(parse_ok(leave).kind, lan_kind_leave);

    Bytes query = header(10, 0);
    EXPECT_EQ(build(lan_settings, base(lan_kind_room_query, 0)), query);
    EXPECT_EQ(parse_ok(query).kind, lan_kind_room_query);
}

TEST(LanDatagramKinds, Refusal)
{
    LanDatagram d = base(lan_kind_refusal);
    d.reason = lan_refusal_playing;
    Bytes expected = cat(header(5), {2});
    EXPECT_EQ(build(lan_settings, d), expected);
    EXPECT_EQ(parse_ok(expected).reason, 2);
}

// The datagram refers to its blob through a pointer, so these bytes must outlive the build call.
const uint8_t blob6[6] = {3, 7, 255, 1, 0, 2};

// Game number at 15, count at 16, then 5 bytes per player: id and seats. Seats are therefore at 21
// and 26. The blob length takes two bytes at 27, low byte first, and the blob starts at 29.
Bytes start_bytes()
{
    return cat(header(6), {5, 2, 0x44, 0x33, 0x22, 0x11, 1, 0x88, 0x77, 0x66, 0x55, 3, 6, 0, 3, 7, 255, 1, 0, 2});
}

TEST(LanDatagramKinds, Start)
{
    LanDatagram d = base(lan_kind_start);
    d.game_number = 5;
    d.count = 2;
    d.entries[0].id = 0x11223344u;
    d.entries[0].seats = 1;
    d.entries[1].id = 0x55667788u;
    // Seats 1 and 3 add up to 4, the most a game may have, so this also checks that the exact
    // limit is accepted.
    d.entries[1].seats = 3;
    d.blob_length = 6;
    d.blob = blob6;
    Bytes expected = start_bytes();
    ASSERT_EQ(expected.size(), 19u + 5u * 2 + 6);
    EXPECT_EQ(build(lan_settings, d), expected);

    LanDatagram r = parse_ok(expected);
    EXPECT_EQ(r.game_number, 5);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.entries[1].id, 0x55667788u);
    EXPECT_EQ(r.entries[1].seats, 3);
    ASSERT_EQ(r.blob_length, 6);
    EXPECT_EQ(Bytes(r.blob, r.blob + 6), Bytes(blob6, blob6 + 6));
}

const uint8_t client_inputs[4] = {0x10, 0x01, 0x20, 0x00};

// Game number at 15, ack at 16, first frame at 20, frame count at 24 and inputs from 25. The hash
// flag, hash frame and hash are the last 13 bytes, so their offsets move with the amount of input;
// here the flag is at 29.
Bytes client_inputs_bytes()
{
    return cat(header(7), {5, 0x03, 0x01, 0, 0, 0x01, 0x01, 0, 0, 2, 0x10, 0x01, 0x20, 0x00, 1, 0x00, 0x01, 0, 0,
                           0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01});
}

TEST(LanDatagramKinds, ClientInputs)
{
    LanDatagram d = base(lan_kind_client_inputs);
    d.game_number = 5;
    d.ack = 0x103;
    d.first_frame = 0x101;
    d.frame_count = 2;
    d.local_seats = 1;
    d.inputs = client_inputs;
    d.hash_flag = 1;
    d.hash_frame = 0x100;
    d.hash = 0x0123456789ABCDEFull;
    Bytes expected = client_inputs_bytes();
    // 38 bytes are fixed: 25 up to and including the frame count and 13 for the hash part. The
    // inputs add frames times seats times bytes per seat.
    ASSERT_EQ(expected.size(), 38u + 2 * 1 * 2);
    EXPECT_EQ(build(lan_settings, d), expected);

    LanDatagram r = parse_ok(expected);
    EXPECT_EQ(r.ack, 0x103u);
    EXPECT_EQ(r.first_frame, 0x101u);
    EXPECT_EQ(r.frame_count, 2);
    // The seat count has no byte of its own on the wire. It follows from the length: 42 - 38
    // leaves 4 input bytes, and 2 frames of 2 bytes per seat make that 1 seat.
    EXPECT_EQ(r.local_seats, 1);
    EXPECT_EQ(Bytes(r.inputs, r.inputs + 4), Bytes(client_inputs, client_inputs + 4));
    EXPECT_EQ(r.hash_flag, 1);
    EXPECT_EQ(r.hash_frame, 0x100u);
    EXPECT_EQ(r.hash, 0x0123456789ABCDEFull);
}

// With no frames the datagram still carries an acknowledgement. The hash fields are written as
// zeros even with the flag at 0, which keeps the fixed part at 38 bytes.
TEST(LanDatagramKinds, ClientInputsWithoutFrames)
{
    LanDatagram d = base(lan_kind_client_inputs);
    d.game_number = 1;
    d.ack = 3;
    d.first_frame = 3;
    Bytes expected = cat(header(7), {1, 3, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(expected.size(), 38u);
    EXPECT_EQ(build(lan_settings, d), expected);
    EXPECT_EQ(parse_ok(expected).frame_count, 0);
}

const uint8_t host_inputs[8] = {1, 2, 3, 4, 5, 6, 7, 8};

Bytes host_inputs_bytes() { return cat(header(8), {5, 1, 2, 0x00, 0x02, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8}); }

// Host inputs hold all four seats for each frame, so a frame takes 8 bytes at 2 bytes per seat and
// no seat count is needed.
TEST(LanDatagramKinds, HostInputs)
{
    LanDatagram d = base(lan_kind_host_inputs);
    d.game_number = 5;
    d.out_of_step = 1;
    d.waited_player = 2;
    d.first_frame = 0x200;
    d.frame_count = 1;
    d.inputs = host_inputs;
    Bytes expected = host_inputs_bytes();
    ASSERT_EQ(expected.size(), 23u + 1 * 4 * 2);
    EXPECT_EQ(build(lan_settings, d), expected);

    LanDatagram r = parse_ok(expected);
    EXPECT_EQ(r.out_of_step, 1);
    EXPECT_EQ(r.waited_player, 2);
    EXPECT_EQ(r.first_frame, 0x200u);
    EXPECT_EQ(Bytes(r.inputs, r.inputs + 8), Bytes(host_inputs, host_inputs + 8));
}

TEST(LanDatagramKinds, OneInputByteChangesTheSizes)
{
    LanSettings one = lan_settings;
    one.input_bytes = 1;
    LanDatagram d = base(lan_kind_host_inputs);
    d.frame_count = 2;
    d.inputs = host_inputs;
    uint8_t out[lan_max_datagram];
    // One byte per seat makes a frame 4 bytes, so two frames give 23 + 8 = 31.
    EXPECT_EQ(lan_build_datagram(one, d, out), 23 + 2 * 4 * 1);
    LanDatagram r;
    EXPECT_EQ(lan_parse_datagram(one, out, 31, &r), nullptr);
    // With 2 bytes per seat a count of 2 would need 16 input bytes, 39 in all, so the same 31
    // bytes are refused. Both ends must agree on the input size.
    EXPECT_NE(lan_parse_datagram(lan_settings, out, 31, &r), nullptr);  // not a whole frame at 2 bytes
}

// ---- malformed datagrams ----

struct Malformed {
    // Printed when the case is accepted, since the loop has no other way to tell which one failed.
    const char* what;
    Bytes bytes;
};

// at() throws on a bad offset, so a fixture that became shorter makes the test fail instead of
// writing outside the vector.
Bytes with(Bytes b, size_t at, uint8_t value)
{
    b.at(at) = value;
    return b;
}

// n must not exceed the size, because the unsigned subtraction would wrap to a huge length.
Bytes cut(Bytes b, size_t n = 1)
{
    b.resize(b.size() - n);
    return b;
}

Bytes longer(Bytes b) { return cat(b, {0}); }

// Cases start from bytes that parse and spoil one rule, with lengths kept consistent where the
// length is not the point. The blob of 257 sets both length bytes to 1 and appends 251 bytes to
// the 6 present, so only the size limit can refuse it.
std::vector<Malformed> malformed_datagrams()
{
    // Offsets are absolute and tied to the fixtures above: a changed layout means changing them
    // too, or a case may be refused for another reason than its label says. In the 17-frame client
    // case, cut(…, 17) removes 4 input and 13 hash bytes, then 17 * 2 + 13 bytes restore a fitting
    // length.
    std::vector<Malformed> t = {
        {"empty", {}},
        {"14 bytes", cut(header(4))},
        {"another magic", with(header(4), 0, 'X')},
        {"another version", with(header(4), 4, 1)},
        {"another protocol", with(header(4), 5, 2)},
        {"kind 0", header(0)},
        {"kind 11", header(11)},
        {"kind 255", header(255)},
        {"announcement short", cut(announcement_bytes())},
        {"announcement long", longer(announcement_bytes())},
        {"announcement room 0", cat(header(1, 0), {'H', 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 1})},
        {"announcement 0 players", with(announcement_bytes(), 25, 0)},
        {"announcement 5 players", with(with(announcement_bytes(), 25, 5), 26, 5)},
        {"announcement seats below players", with(announcement_bytes(), 26, 1)},
        {"announcement 5 seats", with(announcement_bytes(), 26, 5)},
        {"announcement playing 2", with(announcement_bytes(), 27, 2)},
        {"join short", cut(join_bytes())},
        {"join long", longer(join_bytes())},
        {"join 0 seats", with(join_bytes(), 25, 0)},
        {"join 5 seats", with(join_bytes(), 25, 5)},
        {"roster short", cut(roster_bytes())},
        {"roster long", longer(roster_bytes())},
        {"roster without count", cut(roster_bytes(), roster_bytes().size() - 17)},
        {"roster count 0", with(roster_bytes(), 17, 0)},
        {"roster count 3 for 2 entries", with(roster_bytes(), 17, 3)},
        {"roster count 5", with(roster_bytes(), 17, 5)},
        {"roster seats 0", with(roster_bytes(), 32, 0)},
        {"roster seats 5", with(roster_bytes(), 32, 5)},
        {"roster seats over 4", with(roster_bytes(), 32 + 23, 4)},
        {"roster twice the same id", with(with(with(with(roster_bytes(), 41, 0x44), 42, 0x33), 43, 0x22), 44, 0x11)},
        {"roster id 0", with(with(with(with(roster_bytes(), 41, 0), 42, 0), 43, 0), 44, 0)},
        {"roster first entry not the sender", with(roster_bytes(), 18, 0x45)},
        {"leave long", longer(header(4))},
        {"refusal short", header(5)},
        {"refusal long", cat(header(5), {1, 0})},
        {"start short", cut(start_bytes())},
        {"start long", longer(start_bytes())},
        {"start count 0", with(start_bytes(), 16, 0)},
        {"start count 5", with(start_bytes(), 16, 5)},
        {"start count 3 for 2 players", with(start_bytes(), 16, 3)},
        {"start blob of 257", cat(with(with(start_bytes(), 27, 1), 28, 1), Bytes(251, 0))},
        {"start seats 0", with(start_bytes(), 21, 0)},
        {"start seats over 4", with(start_bytes(), 26, 4)},
        {"start cut in its players", cut(start_bytes(), 12)},
        {"client inputs short", cut(client_inputs_bytes())},
        {"client inputs long", longer(client_inputs_bytes())},
        {"client inputs 17 frames", cat(with(cut(client_inputs_bytes(), 17), 24, 17), Bytes(17 * 2 + 13, 0))},
        {"client inputs 5 seats", cat(with(cut(client_inputs_bytes(), 17), 24, 1), Bytes(5 * 2 + 13, 0))},
        {"client inputs count 0 with inputs", with(client_inputs_bytes(), 24, 0)},
        {"client inputs hash flag 2", with(client_inputs_bytes(), 29, 2)},
        {"host inputs short", cut(host_inputs_bytes())},
        {"host inputs long", longer(host_inputs_bytes())},
        {"host inputs 17 frames", cat(with(host_inputs_bytes(), 22, 17), Bytes(16 * 8, 0))},
        {"host inputs count 2 for 1 frame", with(host_inputs_bytes(), 22, 2)},
        {"host inputs waited player 4", with(host_inputs_bytes(), 17, 4)},
        {"room query long", longer(header(10, 0))},
        {"room query with a room", header(10)},
    };
    return t;
}

TEST(LanDatagramMalformed, EveryOneIsRefused)
{
    for (const Malformed& m : malformed_datagrams()) {
        // EXPECT lets the loop go on, so one run reports every malformed datagram that was
        // accepted.
        EXPECT_NE(parse_error(m.bytes), nullptr) << m.what;
    }
}

TEST(LanDatagramMalformed, OversizedInputIsRefusedWithoutReadingPastIt)
{
    Bytes big(lan_max_datagram + 1, 0);
    // Kind 9 accepts extra bytes after its header, as the next test shows, so the length is the
    // only ground for refusing this one.
    std::memcpy(big.data(), header(9).data(), 15);
    EXPECT_NE(parse_error(big), nullptr);
}

TEST(LanDatagramMalformed, AReservedKindNineIsReadAsTheHeader)
{
    EXPECT_EQ(parse_ok(cat(header(9), {1, 2, 3})).kind, lan_kind_reserved);
}

// ---- names, reader and writer ----

TEST(LanNames, AreCleanedWhenRead)
{
    // The zero ends the name, so x, y and z must not show up. Letters become upper case and the
    // underscore becomes a space.
    Bytes field = {'a', 'b', ' ', 'c', '_', 'd', 0, 'x', 'y', 'z'};
    LanReader r{field.data(), 10, 0, false};
    char name[11];
    lan_read_name(&r, name);
    EXPECT_STREQ(name, "AB C D");
    EXPECT_FALSE(r.overrun);

    // Each disallowed byte turns into one space, so the length is kept: x, 0xFF, 0x01, y gives two
    // spaces. Eleven characters are cut to ten.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc.-09", "ABC.-09"}, {"x\xff\x01y", "X  Y"}, {"ELEVENCHARS", "ELEVENCHAR"}, {"", ""},
    };
    for (const auto& c : cases) {
        lan_clean_name(c.in, name);
        EXPECT_STREQ(name, c.out) << c.in;
    }
    lan_clean_name(nullptr, name);
    EXPECT_STREQ(name, "");
}

TEST(LanReader, ReadingPastTheEndGivesZeroAndSetsTheFlag)
{
    Bytes b = {0x78, 0x56, 0x34};
    LanReader r{b.data(), 3, 0, false};
    // Low byte first: 0x78 + (0x56 << 8) + (0x34 << 16) = 0x345678.
    EXPECT_EQ(lan_read_u32(&r), 0x345678u);  // the missing byte reads as 0
    EXPECT_TRUE(r.overrun);
    EXPECT_EQ(lan_read_u8(&r), 0);
    // A byte range cannot be padded with zeros as a number can, so the reader returns null and
    // callers must check for it.
    EXPECT_EQ(lan_read_bytes(&r, 1), nullptr);
}

TEST(LanWriter, CountsPastTheBoundButStoresNoMore)
{
    uint8_t buffer[lan_max_datagram + 8];
    // The fill differs from the written 0x11, which makes a store beyond the bound visible in the
    // 8 spare bytes.
    std::memset(buffer, 0xEE, sizeof buffer);
    LanWriter w{buffer, 0};
    for (int i = 0; i < lan_max_datagram + 5; ++i) lan_write_u8(&w, 0x11);
    // The count keeps running past the bound, so a total above lan_max_datagram tells that the
    // datagram did not fit.
    EXPECT_EQ(w.count, lan_max_datagram + 5);
    EXPECT_EQ(buffer[lan_max_datagram - 1], 0x11);
    EXPECT_EQ(buffer[lan_max_datagram], 0xEE);
}

TEST(LanSettingsConstants, AreTheProtocols)
{
    EXPECT_EQ(std::memcmp(lan_default_settings.magic, "QORB", 4), 0);
    EXPECT_EQ(lan_default_settings.protocol, 1);
    EXPECT_EQ(lan_default_settings.port, 27780);
    EXPECT_EQ(lan_default_settings.input_bytes, 2);
    EXPECT_EQ(lan_default_settings.input_delay, 3);
    EXPECT_EQ(lan_default_settings.loss_percent, 0);
    EXPECT_EQ(lan_default_settings.mode, 0);
    EXPECT_EQ(lan_host_port(lan_default_settings), 27781);
    LanSettings s = lan_default_settings;
    s.host_port = 0x12345;
    // Only the low 16 bits are kept, as a port has no more: 0x12345 gives 0x2345.
    EXPECT_EQ(lan_host_port(s), 0x2345);
}

// ---- the host's settings blob ----

TEST(HostSettingsBlobTest, BuildsTheSixBytes)
{
    HostSettingsBlob s{2, 5, -1, true, false, 3};
    uint8_t out[6];
    ASSERT_EQ(build_host_settings_blob(s, out), 6);
    // The parentheses around the braced list are needed, because the macro would otherwise split
    // it into arguments at its commas. The -1 for continues is stored as 255.
    EXPECT_EQ(Bytes(out, out + 6), (Bytes{2, 5, 255, 1, 0, 3}));
}

// Values out of range are replaced, not refused. Difficulty takes 0 to 3, else 1; lives 1 to 7,
// else 2; continues 0 to 9, else -1; the wide kind 0 to 3, else 0. For the two flags any value but
// 0 counts as true, as 2 and 9 show.
TEST(HostSettingsBlobTest, ReadsValuesWithTheirBounds)
{
    const struct {
        Bytes blob;
        HostSettingsBlob expected;
    } cases[] = {
        {{3, 7, 9, 1, 1, 3}, {3, 7, 9, true, true, 3}},
        {{0, 1, 0, 0, 0, 0}, {0, 1, 0, false, false, 0}},
        {{2, 3, 255, 0, 0, 1}, {2, 3, -1, false, false, 1}},   // unlimited continues
        {{7, 0, 10, 2, 9, 4}, {1, 2, -1, true, true, 0}},      // every byte out of range
        {{4, 8, 0, 0, 0, 255}, {1, 2, 0, false, false, 0}},
        {{1, 2, 3, 0, 0, 2, 99, 99}, {1, 2, 3, false, false, 2}},  // bytes beyond the sixth are not read
    };
    for (const auto& c : cases) {
        HostSettingsBlob out{};
        ASSERT_EQ(parse_host_settings_blob(c.blob.data(), static_cast<int>(c.blob.size()), &out), nullptr);
        EXPECT_EQ(out.difficulty, c.expected.difficulty);
        EXPECT_EQ(out.lives, c.expected.lives);
        EXPECT_EQ(out.continues, c.expected.continues);
        EXPECT_EQ(out.demo_sound, c.expected.demo_sound);
        EXPECT_EQ(out.screen, c.expected.screen);
        EXPECT_EQ(out.wide_kind, c.expected.wide_kind);
    }
}

TEST(HostSettingsBlobTest, AShortBlobIsNotUsedAtAll)
{
    Bytes blob = {3, 7, 9, 1, 1};
    // Filled with values the blob does not hold, so a partial read would show. The first and last
    // fields are checked: five good bytes must not change even the difficulty.
    HostSettingsBlob out{9, 9, 9, true, true, 9};
    EXPECT_NE(parse_host_settings_blob(blob.data(), 5, &out), nullptr);
    EXPECT_EQ(out.difficulty, 9);
    EXPECT_EQ(out.wide_kind, 9);
    EXPECT_NE(parse_host_settings_blob(nullptr, 0, &out), nullptr);
}

}  // namespace
