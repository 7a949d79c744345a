// LAN datagrams: the protocol's constants, the 15-byte header, every kind's
// payload, and the bounded writer and reader they are built and read with.
//
// Every datagram is little-endian and at most 1400 bytes:
//   0  magic "QORB"   4 version 2   5 protocol   6 kind
//   7  sender id (u32)              11 room id (u32)
// then the kind's payload.
#pragma once

#include <cstddef>
#include <cstdint>

// The protocol's constants; a session keeps its own copy.
struct LanSettings {
    char magic[4];        // "QORB"
    uint8_t protocol;     // 1
    uint16_t port;        // browse port: rooms are announced to it
    int32_t input_bytes;  // bytes of input per seat and frame (1 to 4)
    int32_t input_delay;  // frames local inputs run ahead of the game (1 to 8)
    int32_t loss_percent; // share of sends left unsent (simulated loss)
    int32_t mode;         // 0: the host relays every player's inputs; 1 reserved
    int32_t host_port;    // port of the host socket (low 16 bits); 0: port + 1
};

extern const LanSettings lan_default_settings;

// The host socket's port: host_port's low 16 bits, or port + 1 when 0.
uint16_t lan_host_port(const LanSettings& settings);

constexpr int lan_max_datagram = 1400;
constexpr int lan_header_size = 15;
constexpr uint8_t lan_version = 2;
constexpr int lan_name_size = 10;
constexpr int lan_max_players = 4;
constexpr int lan_seat_count = 4;
constexpr int lan_max_blob = 256;
constexpr int lan_max_frames_per_datagram = 16;
constexpr uint8_t lan_no_player = 255;

enum LanKind : uint8_t {
    lan_kind_room_announcement = 1,
    lan_kind_join = 2,
    lan_kind_roster = 3,
    lan_kind_leave = 4,
    lan_kind_refusal = 5,
    lan_kind_start = 6,
    lan_kind_client_inputs = 7,
    lan_kind_host_inputs = 8,
    lan_kind_reserved = 9,
    lan_kind_room_query = 10,
};

constexpr uint8_t lan_refusal_full = 1;
constexpr uint8_t lan_refusal_playing = 2;

constexpr uint8_t lan_roster_flag_dropped = 0x01;
constexpr uint8_t lan_roster_flag_late = 0x02;

// Writer: counts every byte it would write, stores only the first 1400. A
// datagram whose count passes 1400 is not sent.
struct LanWriter {
    uint8_t* data;  // lan_max_datagram bytes
    int count;
};

void lan_write_u8(LanWriter* writer, uint8_t value);
void lan_write_u16(LanWriter* writer, uint16_t value);
void lan_write_u32(LanWriter* writer, uint32_t value);
void lan_write_u64(LanWriter* writer, uint64_t value);
void lan_write_bytes(LanWriter* writer, const uint8_t* bytes, int length);
void lan_write_header(LanWriter* writer, const LanSettings& settings, uint8_t kind, uint32_t sender_id,
                      uint32_t room_id);
// The name's characters (at most 10), then zero bytes up to the tenth.
void lan_write_name(LanWriter* writer, const char* name);

// Reader: reading past the end yields 0 and sets the overrun flag.
struct LanReader {
    const uint8_t* data;
    int size;
    int cursor;
    bool overrun;
};

uint8_t lan_read_u8(LanReader* reader);
uint16_t lan_read_u16(LanReader* reader);
uint32_t lan_read_u32(LanReader* reader);
uint64_t lan_read_u64(LanReader* reader);
// Gives a pointer to the next `length` bytes, or nullptr (overrun) when they
// are not all there.
const uint8_t* lan_read_bytes(LanReader* reader, int length);
// Reads a 10-byte name field into out (11 bytes), cleaned.
void lan_read_name(LanReader* reader, char* out);

// A lower-case letter becomes its capital, every byte that is not A-Z, 0-9,
// "." or "-" becomes a blank, a zero byte ends the name; at most 10
// characters. out has 11 bytes; an absent name gives the empty name.
void lan_clean_name(const char* name, char* out);

// One player of a roster (kind 3) or of a start (kind 6: id and seats only).
struct LanDatagramPlayer {
    uint32_t id;
    char name[11];
    uint8_t seats;
    uint8_t flags;     // lan_roster_flag_*
    uint32_t ip;       // as the host sees the player; 0 for entry 0
    uint16_t port;
    uint8_t reserved;  // the byte from that player's join
};

// Every kind's fields, as built or as read. Pointers of a read datagram point
// into the bytes that were read.
struct LanDatagram {
    uint8_t kind;
    uint32_t sender_id;
    uint32_t room_id;

    char name[11];           // 1: host's name; 2: joining machine's name
    uint8_t players;         // 1
    uint8_t seats_used;      // 1
    uint8_t playing;         // 1
    uint8_t seats;           // 2
    uint8_t reserved;        // 2
    uint16_t roster_version; // 3
    uint8_t count;           // 3, 6: player count
    LanDatagramPlayer entries[lan_max_players];  // 3, 6
    uint8_t reason;          // 5
    uint8_t game_number;     // 6, 7, 8
    uint16_t blob_length;    // 6
    const uint8_t* blob;     // 6
    uint32_t ack;            // 7
    uint32_t first_frame;    // 7, 8
    uint8_t frame_count;     // 7, 8
    uint8_t local_seats;     // 7: seats per frame (0 when the count is 0)
    const uint8_t* inputs;   // 7: frame_count x local_seats x input_bytes; 8: frame_count x 4 x input_bytes
    uint8_t hash_flag;       // 7
    uint32_t hash_frame;     // 7
    uint64_t hash;           // 7
    uint8_t out_of_step;     // 8
    uint8_t waited_player;   // 8
};

// Builds the datagram into out (1400 bytes); gives the count of bytes it
// would take, which may pass 1400 (such a datagram is not sent).
int lan_build_datagram(const LanSettings& settings, const LanDatagram& datagram, uint8_t* out);

// Reads and checks a whole datagram: the header, a known kind, the kind's
// exact size, and its counts, seats and ids. Gives nullptr and the fields, or
// the reason it is dropped. Nothing is read past size.
const char* lan_parse_datagram(const LanSettings& settings, const uint8_t* data, int size, LanDatagram* out);

// The settings blob of a start datagram, as the host builds it from its game
// settings and every machine applies it after the restart.
//   0 difficulty  1 lives  2 continues (255 unlimited)  3 demo sound
//   4 screen (upside down)  5 WIDE kind
struct HostSettingsBlob {
    int difficulty;   // 0 to 3
    int lives;        // 1 to 7
    int continues;    // 0 to 9, or -1 for unlimited
    bool demo_sound;
    bool screen;
    int wide_kind;    // 0 to 3
};

constexpr int host_settings_blob_size = 6;

// Writes the 6 bytes of the blob; gives 6.
int build_host_settings_blob(const HostSettingsBlob& settings, uint8_t* out);
// Reads a blob whole: nullptr and the values to apply, with every byte out of
// its range replaced by that field's default; a message when the blob is too
// short to be applied at all (nothing of it is then used).
const char* parse_host_settings_blob(const uint8_t* blob, int length, HostSettingsBlob* out);
