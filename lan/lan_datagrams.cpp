// Building and reading LAN datagrams. Everything here works on bytes alone:
// what a session does with a datagram is in lan_receive.cpp.
#include "lan/lan_datagrams.h"

#include <cstring>

// In field order: magic, protocol, port, input bytes, input delay, loss, mode, host port. The host
// port of 0 makes lan_host_port give 27781.
const LanSettings lan_default_settings = {
    {'Q', 'O', 'R', 'B'}, 1, 27780, 2, 3, 0, 0, 0,
};

uint16_t lan_host_port(const LanSettings& settings)
{
    if (settings.host_port != 0) return static_cast<uint16_t>(settings.host_port & 0xFFFF);
    return static_cast<uint16_t>(settings.port + 1);
}

// ---- writer ----

void lan_write_u8(LanWriter* writer, uint8_t value)
{
    // The other writers end up here, so this one bounds check covers them. The count goes on past
    // the limit while the bytes are dropped.
    if (writer->count >= 0 && writer->count < lan_max_datagram) writer->data[writer->count] = value;
    ++writer->count;
}

void lan_write_u16(LanWriter* writer, uint16_t value)
{
    // Low byte first: 0x1234 goes out as 0x34, 0x12.
    lan_write_u8(writer, static_cast<uint8_t>(value));
    lan_write_u8(writer, static_cast<uint8_t>(value >> 8));
}

void lan_write_u32(LanWriter* writer, uint32_t value)
{
    for (int i = 0; i < 4; ++i) lan_write_u8(writer, static_cast<uint8_t>(value >> (8 * i)));
}

void lan_write_u64(LanWriter* writer, uint64_t value)
{
    for (int i = 0; i < 8; ++i) lan_write_u8(writer, static_cast<uint8_t>(value >> (8 * i)));
}

void lan_write_bytes(LanWriter* writer, const uint8_t* bytes, int length)
{
    // A null source still writes its length in zeros, so the payload agrees with a length field
    // written before it.
    for (int i = 0; i < length; ++i) lan_write_u8(writer, bytes ? bytes[i] : 0);
}

// Writes 4 + 1 + 1 + 1 + 4 + 4 = 15 bytes, which must stay equal to lan_header_size and in the
// order lan_parse_datagram reads them.
void lan_write_header(LanWriter* writer, const LanSettings& settings, uint8_t kind, uint32_t sender_id,
                      uint32_t room_id)
{
    for (int i = 0; i < 4; ++i) lan_write_u8(writer, static_cast<uint8_t>(settings.magic[i]));
    lan_write_u8(writer, lan_version);
    lan_write_u8(writer, settings.protocol);
    lan_write_u8(writer, kind);
    lan_write_u32(writer, sender_id);
    lan_write_u32(writer, room_id);
}

void lan_write_name(LanWriter* writer, const char* name)
{
    int i = 0;
    if (name) {
        for (; i < lan_name_size && name[i] != 0; ++i) lan_write_u8(writer, static_cast<uint8_t>(name[i]));
    }
    // Carries on from where the name stopped, so the field is ten bytes wide. A name of ten
    // characters leaves no room for a zero byte.
    for (; i < lan_name_size; ++i) lan_write_u8(writer, 0);
}

// ---- reader ----

uint8_t lan_read_u8(LanReader* reader)
{
    // A failed read leaves the cursor where it is, and no reader clears the flag. A caller can
    // therefore read a row of fields and test overrun once at the end.
    if (reader->cursor < 0 || reader->cursor >= reader->size) {
        reader->overrun = true;
        return 0;
    }
    return reader->data[reader->cursor++];
}

uint16_t lan_read_u16(LanReader* reader)
{
    // Two statements fix the order of the reads; within one expression the compiler could fetch
    // the high byte first.
    uint16_t low = lan_read_u8(reader);
    uint16_t high = lan_read_u8(reader);
    return static_cast<uint16_t>(low | (high << 8));
}

uint32_t lan_read_u32(LanReader* reader)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(lan_read_u8(reader)) << (8 * i);
    return value;
}

uint64_t lan_read_u64(LanReader* reader)
{
    uint64_t value = 0;
    // The cast comes before the shift because a plain int cannot be shifted by up to 56 bits.
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(lan_read_u8(reader)) << (8 * i);
    return value;
}

const uint8_t* lan_read_bytes(LanReader* reader, int length)
{
    // Compares the length with what is left instead of adding it to the cursor, so a huge length
    // cannot overflow the sum. A length of 0 at the very end succeeds.
    if (length < 0 || reader->cursor < 0 || reader->cursor > reader->size ||
        length > reader->size - reader->cursor) {
        // Moving to the end makes later byte reads fail too, rather than pick up bytes of the
        // wrong field.
        reader->cursor = reader->size;
        reader->overrun = true;
        return nullptr;
    }
    // The result points into the reader's own buffer, so it is valid only as long as that buffer
    // is.
    const uint8_t* at = reader->data + reader->cursor;
    reader->cursor += length;
    return at;
}

void lan_clean_name(const char* name, char* out)
{
    int n = 0;
    if (name) {
        for (; n < lan_name_size && name[n] != 0; ++n) {
            char c = name[n];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            // Characters are replaced one for one, so the length stays the same: "ab_1" becomes
            // "AB 1". Bytes above 0x7F fall outside these ranges whether char is signed or not.
            bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
            out[n] = kept ? c : ' ';
        }
    }
    out[n] = 0;
}

void lan_read_name(LanReader* reader, char* out)
{
    char raw[lan_name_size + 1];
    // Takes all ten bytes even when the name ends early, so the next field starts at the right
    // place.
    for (int i = 0; i < lan_name_size; ++i) raw[i] = static_cast<char>(lan_read_u8(reader));
    raw[lan_name_size] = 0;
    lan_clean_name(raw, out);
}

// ---- whole datagrams ----

int lan_build_datagram(const LanSettings& settings, const LanDatagram& d, uint8_t* out)
{
    // The values are not checked here; lan_parse_datagram does that on the other side. The order
    // of the writes in each case has to match the order of the reads there.
    LanWriter w{out, 0};
    lan_write_header(&w, settings, d.kind, d.sender_id, d.room_id);
    const int b = settings.input_bytes;
    switch (d.kind) {
    case lan_kind_room_announcement:
        lan_write_name(&w, d.name);
        lan_write_u8(&w, d.players);
        lan_write_u8(&w, d.seats_used);
        lan_write_u8(&w, d.playing);
        break;
    case lan_kind_join:
        lan_write_name(&w, d.name);
        lan_write_u8(&w, d.seats);
        lan_write_u8(&w, d.reserved);
        break;
    case lan_kind_roster:
        lan_write_u16(&w, d.roster_version);
        lan_write_u8(&w, d.count);
        // The loop stops at the four entries the array has, but the count byte went out unchanged.
        // A count of 5 therefore gives a datagram that the parser refuses.
        for (int i = 0; i < d.count && i < lan_max_players; ++i) {
            const LanDatagramPlayer& p = d.entries[i];
            lan_write_u32(&w, p.id);
            lan_write_name(&w, p.name);
            lan_write_u8(&w, p.seats);
            lan_write_u8(&w, p.flags);
            lan_write_u32(&w, p.ip);
            lan_write_u16(&w, p.port);
            lan_write_u8(&w, p.reserved);
        }
        break;
    case lan_kind_refusal:
        lan_write_u8(&w, d.reason);
        break;
    case lan_kind_start:
        lan_write_u8(&w, d.game_number);
        lan_write_u8(&w, d.count);
        for (int i = 0; i < d.count && i < lan_max_players; ++i) {
            lan_write_u32(&w, d.entries[i].id);
            lan_write_u8(&w, d.entries[i].seats);
        }
        lan_write_u16(&w, d.blob_length);
        lan_write_bytes(&w, d.blob, d.blob_length);
        break;
    case lan_kind_client_inputs:
        lan_write_u8(&w, d.game_number);
        lan_write_u32(&w, d.ack);
        lan_write_u32(&w, d.first_frame);
        lan_write_u8(&w, d.frame_count);
        // local_seats is not sent; the parser works it out from the datagram's size. With 3
        // frames, 2 seats and 2 bytes per input this writes 12 bytes.
        lan_write_bytes(&w, d.inputs, d.frame_count * d.local_seats * b);
        lan_write_u8(&w, d.hash_flag);
        lan_write_u32(&w, d.hash_frame);
        lan_write_u64(&w, d.hash);
        break;
    case lan_kind_host_inputs:
        lan_write_u8(&w, d.game_number);
        lan_write_u8(&w, d.out_of_step);
        lan_write_u8(&w, d.waited_player);
        lan_write_u32(&w, d.first_frame);
        lan_write_u8(&w, d.frame_count);
        // Covers all four seats whether they are taken or not, so the size depends only on the
        // frame count and the input size.
        lan_write_bytes(&w, d.inputs, d.frame_count * lan_seat_count * b);
        break;
    default:  // leave, room query, reserved: the header alone
        break;
    }
    return w.count;
}

namespace {

const char* check_size(int size, int expected)
{
    // The size must match exactly, so trailing bytes are refused as well as missing ones.
    if (size < expected) return "the datagram is cut short";
    if (size > expected) return "the datagram is longer than its kind";
    return nullptr;
}

// Seats of each player 1 to 4, at most 4 in all, ids not 0 and all different.
const char* check_players(const LanDatagram& d)
{
    int seats = 0;
    // The caller must have checked that count is at most lan_max_players, since it indexes entries
    // directly.
    for (int i = 0; i < d.count; ++i) {
        const LanDatagramPlayer& p = d.entries[i];
        if (p.seats < 1 || p.seats > lan_seat_count) return "the datagram has a player with a bad seat count";
        seats += p.seats;
        if (p.id == 0) return "the datagram has a player without an id";
        // Compares with the earlier entries only, which is enough to find any pair of equal ids.
        for (int j = 0; j < i; ++j) {
            if (d.entries[j].id == p.id) return "the datagram names a player twice";
        }
    }
    if (seats > lan_seat_count) return "the datagram's players take more than four seats";
    return nullptr;
}

}  // namespace

const char* lan_parse_datagram(const LanSettings& settings, const uint8_t* data, int size, LanDatagram* out)
{
    // Fields that the kind does not carry stay 0 or null. After an error the record may be partly
    // filled, so it is usable only when nullptr is returned.
    std::memset(out, 0, sizeof *out);
    // Has to come before the comparisons below, which read the first six bytes.
    if (!data || size < lan_header_size) return "the datagram is cut short";
    if (size > lan_max_datagram) return "the datagram is longer than its kind";
    if (std::memcmp(data, settings.magic, 4) != 0 || data[4] != lan_version || data[5] != settings.protocol) {
        return "the datagram is not of this protocol";
    }
    const int b = settings.input_bytes;
    // The client inputs case divides by a multiple of this value, so 0 must not get through.
    if (b < 1 || b > 4) return "the session's input size is out of range";

    // Starts at byte 6 because magic, version and protocol were compared above; the next byte is
    // the kind.
    LanReader r{data, size, 6, false};
    LanDatagram& d = *out;
    d.kind = lan_read_u8(&r);
    d.sender_id = lan_read_u32(&r);
    d.room_id = lan_read_u32(&r);
    const char* error = nullptr;

    switch (d.kind) {
    case lan_kind_room_announcement:
        // 15 header bytes, 10 for the name and 3 single bytes.
        if ((error = check_size(size, 28))) return error;
        lan_read_name(&r, d.name);
        d.players = lan_read_u8(&r);
        d.seats_used = lan_read_u8(&r);
        d.playing = lan_read_u8(&r);
        if (d.room_id == 0) return "the room announcement has no room id";
        if (d.players < 1 || d.players > lan_max_players) return "the datagram's player count is out of range";
        // A player holds at least one seat, so fewer seats than players is impossible.
        if (d.seats_used < d.players || d.seats_used > lan_seat_count) {
            return "the datagram has a player with a bad seat count";
        }
        if (d.playing > 1) return "the room announcement's playing flag is not 0 or 1";
        break;
    case lan_kind_join:
        if ((error = check_size(size, 27))) return error;
        lan_read_name(&r, d.name);
        d.seats = lan_read_u8(&r);
        d.reserved = lan_read_u8(&r);
        if (d.seats < 1 || d.seats > lan_seat_count) return "the datagram has a player with a bad seat count";
        break;
    case lan_kind_roster: {
        // The size depends on the count, so the 18 bytes up to and including the count must be
        // there before it can be read.
        if (size < 18) return "the datagram is cut short";
        d.roster_version = lan_read_u16(&r);
        d.count = lan_read_u8(&r);
        if (d.count < 1 || d.count > lan_max_players) return "the datagram's player count is out of range";
        // An entry takes 4 + 10 + 1 + 1 + 4 + 2 + 1 = 23 bytes, so a roster of two players is 18 +
        // 46 = 64 bytes.
        if ((error = check_size(size, 18 + 23 * d.count))) return error;
        for (int i = 0; i < d.count; ++i) {
            LanDatagramPlayer& p = d.entries[i];
            p.id = lan_read_u32(&r);
            lan_read_name(&r, p.name);
            p.seats = lan_read_u8(&r);
            p.flags = lan_read_u8(&r);
            p.ip = lan_read_u32(&r);
            p.port = lan_read_u16(&r);
            p.reserved = lan_read_u8(&r);
        }
        if ((error = check_players(d))) return error;
        if (d.entries[0].id != d.sender_id) return "the roster's first player is not its sender";
        break;
    }
    case lan_kind_leave:
        if ((error = check_size(size, 15))) return error;
        break;
    case lan_kind_refusal:
        if ((error = check_size(size, 16))) return error;
        d.reason = lan_read_u8(&r);
        break;
    case lan_kind_start: {
        if (size < 17) return "the datagram is cut short";
        d.game_number = lan_read_u8(&r);
        d.count = lan_read_u8(&r);
        if (d.count < 1 || d.count > lan_max_players) return "the datagram's player count is out of range";
        // 19 is the 17 bytes so far plus the two of the blob length, which follows the entries of
        // 5 bytes each. Two players without a blob make 29 bytes.
        if (size < 19 + 5 * d.count) return "the datagram is cut short";
        for (int i = 0; i < d.count; ++i) {
            d.entries[i].id = lan_read_u32(&r);
            d.entries[i].seats = lan_read_u8(&r);
        }
        d.blob_length = lan_read_u16(&r);
        // The length is limited before it takes part in the exact size, and lan_read_bytes runs
        // only once that size is confirmed.
        if (d.blob_length > lan_max_blob) return "the start's settings blob is too long";
        if ((error = check_size(size, 19 + 5 * d.count + d.blob_length))) return error;
        d.blob = lan_read_bytes(&r, d.blob_length);
        if ((error = check_players(d))) return error;
        break;
    }
    case lan_kind_client_inputs: {
        // 25 bytes come before the inputs and 13 after them (flag, frame and hash), so 38 is the
        // size without inputs.
        if (size < 38) return "the datagram is cut short";
        d.game_number = lan_read_u8(&r);
        d.ack = lan_read_u32(&r);
        d.first_frame = lan_read_u32(&r);
        d.frame_count = lan_read_u8(&r);
        if (d.frame_count > lan_max_frames_per_datagram) return "the datagram's frame count is out of range";
        int input_size = size - 38;
        // With no frames there must be no input bytes, and the division below would be by zero;
        // local_seats then stays 0.
        if (d.frame_count == 0) {
            if ((error = check_size(size, 38))) return error;
        } else {
            int per_seat = d.frame_count * b;
            if (input_size % per_seat != 0) return "the datagram's inputs do not fill whole seats";
            // Example: 3 frames of 2 bytes make 6 per seat, so a datagram of 50 bytes has 12 input
            // bytes and 2 seats.
            int seats = input_size / per_seat;
            if (seats < 1 || seats > lan_seat_count) return "the datagram has a player with a bad seat count";
            d.local_seats = static_cast<uint8_t>(seats);
        }
        d.inputs = lan_read_bytes(&r, input_size);
        d.hash_flag = lan_read_u8(&r);
        d.hash_frame = lan_read_u32(&r);
        d.hash = lan_read_u64(&r);
        if (d.hash_flag > 1) return "the datagram's hash flag is not 0 or 1";
        break;
    }
    case lan_kind_host_inputs: {
        if (size < 23) return "the datagram is cut short";
        d.game_number = lan_read_u8(&r);
        d.out_of_step = lan_read_u8(&r);
        d.waited_player = lan_read_u8(&r);
        d.first_frame = lan_read_u32(&r);
        d.frame_count = lan_read_u8(&r);
        if (d.frame_count > lan_max_frames_per_datagram) return "the datagram's frame count is out of range";
        // The largest case, 16 frames with 4 input bytes, is 23 + 256 = 279 bytes, well below the
        // datagram limit.
        if ((error = check_size(size, 23 + d.frame_count * lan_seat_count * b))) return error;
        d.inputs = lan_read_bytes(&r, d.frame_count * lan_seat_count * b);
        // Besides the player positions 0 to 3, the value 255 is accepted as "no player".
        if (d.waited_player >= lan_max_players && d.waited_player != lan_no_player) {
            return "the datagram's waited player is out of range";
        }
        break;
    }
    // Neither the size nor the payload is looked at for this kind; the header fields are enough
    // for it to be accepted.
    case lan_kind_reserved:
        // Never sent; still a sign of life from a roster player.
        break;
    case lan_kind_room_query:
        if ((error = check_size(size, 15))) return error;
        if (d.room_id != 0) return "the room query carries a room id";
        break;
    default:
        return "the datagram's kind is unknown";
    }
    // The size checks above already cover the reads. This catches a field added to a case without
    // its size being changed.
    if (r.overrun) return "the datagram is cut short";
    return nullptr;
}

// ---- the settings blob ----

int build_host_settings_blob(const HostSettingsBlob& s, uint8_t* out)
{
    // One byte per field, at the positions that parse_host_settings_blob reads back.
    out[0] = static_cast<uint8_t>(s.difficulty);
    out[1] = static_cast<uint8_t>(s.lives);
    out[2] = static_cast<uint8_t>(s.continues);  // unlimited, -1, becomes 255
    out[3] = s.demo_sound ? 1 : 0;
    out[4] = s.screen ? 1 : 0;
    out[5] = static_cast<uint8_t>(s.wide_kind);
    return host_settings_blob_size;
}

const char* parse_host_settings_blob(const uint8_t* blob, int length, HostSettingsBlob* out)
{
    // Only a short blob is refused; bytes after the sixth are ignored, so a longer one still
    // applies.
    if (!blob || length < host_settings_blob_size) return "the host's settings are cut short";
    // Filled in locally and copied at the end, so out is untouched when the blob is refused.
    HostSettingsBlob s;
    s.difficulty = blob[0] < 4 ? blob[0] : 1;
    s.lives = blob[1] >= 1 && blob[1] <= 7 ? blob[1] : 2;
    // Values from 10 to 255 become -1, so the 255 sent for unlimited needs no case of its own.
    s.continues = blob[2] <= 9 ? blob[2] : -1;
    s.demo_sound = blob[3] != 0;
    s.screen = blob[4] != 0;
    s.wide_kind = blob[5] < 4 ? blob[5] : 0;
    *out = s;
    return nullptr;
}
