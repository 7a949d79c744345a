// The music streams of the sound region from the Standard MIDI Files of
// sound_data/music. Each channel is replayed the way the sound driver reads
// it: jumps, loops and calls send the writing to where the driver would read
// next, and a byte written twice must come out the same.

#include "runtime/assets/midi_music.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runtime/assets/assets_folder.h"
#include "runtime/assets/media_text.h"

namespace {

// The bound for each offset written: the image, the array of writers and the coverage flags have
// this many entries.
constexpr uint32_t music_image_size = 0x28000;
constexpr size_t music_message_size = 512;

// One buffer for the messages of the MIDI reader. The next failure overwrites it, so
// music_convert_one copies the text into the converter's own message.
char midi_message[music_message_size];

const char* midi_fail(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Returns the shared buffer, so that a reader can format its message and fail in one statement.
// Text over 511 characters is cut.
const char* midi_fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(midi_message, sizeof midi_message, format, args);
    va_end(args);
    return midi_message;
}

// Capacity grows 0, 18, 54, 126 and so on. When realloc fails, the old block is untouched and
// still belongs to the track, so midi_free can release it.
bool midi_push_event(MidiTrack* track, const MidiEvent& event) {
    if (track->count == track->capacity) {
        size_t capacity = track->capacity * 2 + 18;
        void* grown = std::realloc(track->events, capacity * sizeof(MidiEvent));
        if (!grown) return false;
        track->events = static_cast<MidiEvent*>(grown);
        track->capacity = capacity;
    }
    track->events[track->count++] = event;
    return true;
}

// The returned pointer lies inside the tracks array, which the next call may move, so midi_read
// fills one track before asking for another. The track is counted at once with no events;
// midi_free therefore also releases a track whose reading failed halfway.
MidiTrack* midi_push_track(MidiFile* midi) {
    if (midi->track_count == midi->track_capacity) {
        size_t capacity = midi->track_capacity * 2 + 4;
        void* grown = std::realloc(midi->tracks, capacity * sizeof(MidiTrack));
        if (!grown) return nullptr;
        midi->tracks = static_cast<MidiTrack*>(grown);
        midi->track_capacity = capacity;
    }
    MidiTrack* track = &midi->tracks[midi->track_count++];
    track->events = nullptr;
    track->count = 0;
    track->capacity = 0;
    return track;
}

uint32_t read_be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Reads one track's events from data[0 .. length).
const char* midi_read_track(const uint8_t* data, size_t length, const char* file, size_t index,
                            MidiTrack* track) {
    size_t at = 0;
    // Absolute time: the deltas of skipped events are added too, or later events would move
    // forward.
    int64_t tick = 0;
    int running = 0;
    while (at < length) {
        // Delta time: a variable-length quantity of at most 4 bytes.
        uint32_t delta = 0;
        // Seven bits a byte, the high part first, bit 7 set while more follow: 81 48 gives 1 * 128
        // + 72 = 200. The count is tested before a fifth byte is taken, so delta stays within 28
        // bits.
        for (int n = 0;; n++) {
            if (n == 4) return midi_fail("%s: track %zu: a variable-length quantity of more than 4 bytes", file, index);
            if (at >= length) return midi_fail("%s: track %zu ends inside an event", file, index);
            uint8_t b = data[at++];
            delta = (delta << 7) | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        tick += delta;
        if (at >= length) return midi_fail("%s: track %zu ends inside an event", file, index);
        int status = data[at];
        // With bit 7 clear this is already the first data byte of an event that reuses the last
        // channel status, so the position must stay on it.
        if (status & 0x80) {
            at++;
        } else {
            if (!running)
                return midi_fail("%s: track %zu, tick %lld: data with no status before it", file, index,
                                 static_cast<long long>(tick));
            status = running;
        }
        // These events carry their own length. Exclusive data is stepped over; a meta event is
        // kept with a pointer into the file's bytes, not a copy, so those bytes must outlive the
        // events.
        if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
            int meta_type = 0;
            if (status == 0xFF) {
                if (at >= length) return midi_fail("%s: track %zu ends inside an event", file, index);
                meta_type = data[at++];
            }
            uint32_t size = 0;
            for (int n = 0;; n++) {
                if (n == 4) return midi_fail("%s: track %zu: a variable-length quantity of more than 4 bytes", file, index);
                if (at >= length) return midi_fail("%s: track %zu ends inside an event", file, index);
                uint8_t b = data[at++];
                size = (size << 7) | (b & 0x7F);
                if (!(b & 0x80)) break;
            }
            if (size > length - at) return midi_fail("%s: track %zu ends inside an event", file, index);
            if (status == 0xFF) {
                // End of Track: what follows it in the chunk is not read.
                if (meta_type == 0x2F) return nullptr;
                MidiEvent event{tick, midi_meta, 0, uint8_t(meta_type), data + at, size};
                if (!midi_push_event(track, event)) return midi_fail("no memory for a MIDI file's events");
            }
            at += size;
            continue;
        }
        if (status >= 0xF0)
            return midi_fail("%s: track %zu, tick %lld: a status byte %02X", file, index,
                             static_cast<long long>(tick), unsigned(status));
        running = status;
        // Program changes (C0 to CF) and channel pressure (D0 to DF) have one data byte, the other
        // channel messages two. The test below must come before data[at + 1] is read.
        size_t data_bytes = (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
        if (data_bytes > length - at) return midi_fail("%s: track %zu ends inside an event", file, index);
        // The MIDI channel in the low nibble is dropped, because a note's channel follows from its
        // track. A Note On with velocity 0 counts as a Note Off.
        int high = status & 0xF0;
        if (high == 0x80 || high == 0x90) {
            uint8_t key = data[at] & 0x7F;
            uint8_t velocity = data[at + 1] & 0x7F;
            MidiEventKind kind = (high == 0x90 && velocity > 0) ? midi_note_on : midi_note_off;
            MidiEvent event{tick, kind, key, 0, nullptr, 0};
            if (!midi_push_event(track, event)) return midi_fail("no memory for a MIDI file's events");
        }
        at += data_bytes;
    }
    return nullptr;
}

}  // namespace

// Leaves the structure empty, so a second call frees nothing twice. The data pointers of meta
// events are borrowed from the file's bytes and are not freed.
void midi_free(MidiFile* midi) {
    for (size_t i = 0; i < midi->track_count; i++) std::free(midi->tracks[i].events);
    std::free(midi->tracks);
    midi->tracks = nullptr;
    midi->track_count = 0;
    midi->track_capacity = 0;
    midi->division = 0;
}

// Empties *out before the first test, so the caller can pass it to midi_free whatever the result.
// After a failure it must still do so, since the tracks read up to then stay in *out.
const char* midi_read(const uint8_t* data, size_t length, const char* file, MidiFile* out) {
    out->division = 0;
    out->tracks = nullptr;
    out->track_count = 0;
    out->track_capacity = 0;
    if (length < 14 || std::memcmp(data, "MThd", 4) != 0) return midi_fail("%s is no Standard MIDI File", file);
    uint32_t division = (uint32_t(data[12]) << 8) | data[13];
    // Bit 15 marks time counted in frames of a second instead of ticks a quarter note. A zero
    // would later be a divisor in driver_tick.
    if (division == 0 || (division & 0x8000)) return midi_fail("%s: its time is no ticks a quarter note", file);
    out->division = division;
    // The header's own length says where the chunks begin, so one longer than 6 bytes is stepped
    // over. The sum is held in 64 bits because the length may be near 2^32.
    uint64_t at = 8 + uint64_t(read_be32(data + 4));
    while (at + 8 <= length) {
        const uint8_t* chunk = data + at;
        uint64_t size = read_be32(chunk + 4);
        uint64_t left = length - at - 8;
        // A chunk that claims more bytes than the file has is cut to the rest; an event split by
        // that cut fails in midi_read_track.
        if (size > left) size = left;
        // Chunks of other kinds are skipped and not counted, so the track numbers in messages
        // count MTrk chunks from 0.
        if (std::memcmp(chunk, "MTrk", 4) == 0) {
            MidiTrack* track = midi_push_track(out);
            if (!track) return midi_fail("no memory for a MIDI file's tracks");
            const char* failure = midi_read_track(chunk + 8, size_t(size), file, out->track_count - 1, track);
            if (failure) return failure;
        }
        at += 8 + size;
    }
    return nullptr;
}

// The size includes the opcode byte. E5 gives 0 because its length depends on its data: it is
// written from an 'H' event, not a 'C' event. -1 means no command. music_convert_channel refuses
// both results and treats the one-byte octave commands 01 to 0F itself.
int music_command_size(uint8_t opcode) {
    switch (opcode) {
    case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xE6:
    case 0xEE: case 0xEF: case 0xF2: case 0xF4: case 0xFE:
        return 2;
    case 0xE5: return 0;
    case 0xE7: return 10;
    case 0xED: return 5;
    case 0xF0: return 3;
    case 0xF1: case 0xF6: return 4;
    case 0xF3: case 0xF5: case 0xF7: case 0xFF: return 1;
    default: return -1;
    }
}

namespace {

// One step of a channel: the commands of a tick, then at most one kind.
struct MusicStep {
    int64_t tick;            // MIDI ticks
    // Stays 0 until music_convert_song fills it for the whole song, as does end_driver_tick.
    int64_t driver_tick;
    // Borrowed from the track's events, so the MidiFile must live until the song is converted.
    std::vector<const MidiEvent*> commands;
    char kind;               // 0 commands only, 'N' note, 'R' rest, 'H' held note, 'Z' end
    bool has_key;
    int key;
    // Points into the file's bytes, just after the 'H' letter.
    const uint8_t* held;
    uint32_t held_length;
    // Set when the matching Note Off is found; the two end ticks below have no meaning without it.
    bool has_end;
    int64_t end_tick;
    int64_t end_driver_tick;
};

// A track with an 'S' event. Its position in the song's channel list is the driver's channel
// number; the track number serves for messages.
struct MusicChannel {
    size_t track;
    std::string start;
    std::vector<MusicStep> steps;
};

// The bytes of a 'U' event and the name of the place they go to. The pointer is borrowed from the
// file's data.
struct MusicUpdate {
    std::string place;
    const uint8_t* bytes;
    uint32_t length;
};

// What music_collect_channel gathers from one file's tracks. Conversion waits until the last track
// is read, because the header and the updates may stand in any of them.
struct MusicSong {
    std::string file;
    uint32_t division;
    bool has_header;
    std::string header;
    std::vector<MusicUpdate> updates;
    std::vector<MusicChannel> channels;
};

// State shared by the files converted into one image, so that songs which share data can be
// compared byte by byte. The tables, items and arrays are borrowed; their owners must outlive the
// converter.
struct MusicConverter {
    // Sorted by strcmp, the order that the binary search in music_place relies on.
    std::vector<const MusicSoundItem*> by_name;
    // Sorted by ascending offset, which lets music_place_name stop early.
    std::vector<const MusicSoundItem*> by_offset;
    const uint8_t* note_lengths;
    size_t note_length_count;
    const uint8_t* transpositions;
    size_t transposition_count;
    uint8_t* image;                  // music_image_size bytes
    uint16_t* written;               // the number of the file that wrote each byte; 0 = none
    std::vector<uint32_t>* touched;  // when given: the offsets written, to clear them afterwards
    std::vector<std::string> files;  // by number - 1
    uint16_t current_file;
    char message[music_message_size];
};

// The part of the driver's state that decides where it reads next and which key a pitch nibble
// gives. It starts as zeros for each channel and changes as commands are written. Positions are
// whole region offsets, since a 16-bit address would lose the bank.
struct MusicModel {
    size_t channel;
    uint32_t offset;          // where the driver reads next
    int octave;
    bool percussion;
    uint8_t gate;
    bool transposed;
    uint8_t transposition_index;
    uint8_t pass_counter;
    uint8_t loop1_count;
    uint32_t loop1_start;
    uint8_t loop2_count;
    uint32_t loop2_start;
    uint8_t repeat_count;
    uint32_t repeat_start;
    uint32_t repeat_return;
};

bool music_fail(MusicConverter* c, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Returns false, so that a caller can set the message and fail in one statement.
bool music_fail(MusicConverter* c, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(c->message, sizeof c->message, format, args);
    va_end(args);
    return false;
}

std::string text_of(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

std::string text_of(const char* format, ...) {
    char buffer[music_message_size];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Offsets below 0x8000 stand as they are; later ones keep their low 14 bits in the window at
// 0x8000: 0x12345 becomes 0x8000 | 0x2345 = 0xA345. Offsets 0x4000 apart then share an address, so
// callers keep the offset as well.
uint16_t music_address(uint32_t offset) {
    return offset < 0x8000 ? uint16_t(offset) : uint16_t(0x8000 | (offset & 0x3FFF));
}

// A name's text: up to its first NUL, if any.
std::string name_text(const uint8_t* bytes, size_t length) {
    size_t n = 0;
    while (n < length && bytes[n] != 0) n++;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

// Resolves NAME or NAME+0xHEX to a region offset. The addition may lead past the item's end; a sum
// over 32 bits is refused here, and one past the region fails when bytes are put there. *offset is
// unchanged on failure.
bool music_place(MusicConverter* c, const std::string& place, uint32_t* offset) {
    std::string name = place;
    uint32_t add = 0;
    size_t plus = place.find('+');
    if (plus != std::string::npos) {
        name = place.substr(0, plus);
        std::string hex = place.substr(plus + 1);
        if (hex.size() < 3 || hex[0] != '0' || hex[1] != 'x' || !media_hex(hex, &add)) return false;
    }
    auto it = std::lower_bound(c->by_name.begin(), c->by_name.end(), name,
                               [](const MusicSoundItem* item, const std::string& n) {
                                   return std::strcmp(item->name, n.c_str()) < 0;
                               });
    if (it == c->by_name.end() || name != (*it)->name) return false;
    uint64_t result = uint64_t((*it)->offset) + add;
    if (result > 0xFFFFFFFFu) return false;
    *offset = uint32_t(result);
    return true;
}

// The reverse of music_place, for messages: offset 0x105 in an item at 0x100 becomes "NAME+0x5".
// Where items overlap, the last one in offset order that holds the offset is named; an offset in
// no item is shown as hexadecimal digits.
std::string music_place_name(const MusicConverter* c, uint32_t offset) {
    const MusicSoundItem* found = nullptr;
    for (const MusicSoundItem* item : c->by_offset) {
        if (item->offset > offset) break;
        if (uint64_t(offset) < uint64_t(item->offset) + item->size) found = item;
    }
    if (!found) return text_of("%05X", unsigned(offset));
    if (found->offset == offset) return found->name;
    return text_of("%s+0x%X", found->name, unsigned(offset - found->offset));
}

// Every byte of the music goes through here. The first write claims the byte for the current file;
// a later one must bring the same value, which is how repeated loop passes, calls and shared data
// are checked. Bytes put before a failing one stay in the image.
bool music_put_bytes(MusicConverter* c, uint32_t offset, const uint8_t* bytes, size_t count,
                     const std::string& text) {
    for (size_t i = 0; i < count; i++) {
        uint64_t at = uint64_t(offset) + i;
        if (at >= music_image_size)
            return music_fail(c, "%s: a byte past the sound region (%X)", text.c_str(), unsigned(at));
        if (c->written[at]) {
            if (c->image[at] != bytes[i])
                return music_fail(c, "%s: the byte at %s comes back as %02X, and as %02X from %s", text.c_str(),
                                  music_place_name(c, uint32_t(at)).c_str(), unsigned(bytes[i]),
                                  unsigned(c->image[at]), c->files[c->written[at] - 1].c_str());
            continue;
        }
        c->image[at] = bytes[i];
        c->written[at] = c->current_file;
        // Recorded on the first write alone, so an offset is listed once however often the driver
        // passes it.
        if (c->touched) c->touched->push_back(uint32_t(at));
    }
    return true;
}

// Collects one track's driver events into steps. Tracks without 'S' are
// no channels; their 'N' and 'U' still count.
bool music_collect_channel(MusicConverter* c, MusicSong* song, const MidiTrack* events, const char* file,
                           size_t track) {
    std::vector<const MidiEvent*> sorted(events->count);
    for (size_t i = 0; i < events->count; i++) sorted[i] = &events->events[i];
    // At equal ticks Note Offs come first, so a note that ends where the next one starts is closed
    // before the new one opens. The stable sort keeps the file's order otherwise, which matters
    // for several commands at one tick.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MidiEvent* a, const MidiEvent* b) {
        if (a->tick != b->tick) return a->tick < b->tick;
        return a->kind == midi_note_off && b->kind != midi_note_off;
    });
    bool is_channel = false;
    // Found out in advance, since the loop below must know whether to ignore a track's notes
    // before it meets the 'S'.
    for (const MidiEvent* e : sorted)
        if (e->kind == midi_meta && e->meta_type == 0x7F && e->length >= 2 && e->data[0] == 0x7D &&
            e->data[1] == 'S')
            is_channel = true;

    MusicChannel channel;
    channel.track = track;
    bool started = false, ended = false, ended_ff = false;
    bool sounding = false;
    int sounding_key = 0;
    size_t sounding_step = 0;
    std::string head = text_of("%s, track %zu", file, track);
    for (const MidiEvent* e : sorted) {
        long long tick = static_cast<long long>(e->tick);
        char kind = 0;
        const uint8_t* payload = nullptr;
        uint32_t payload_length = 0;
        if (e->kind == midi_meta) {
            if (e->meta_type != 0x7F || e->length < 2 || e->data[0] != 0x7D) continue;
            kind = char(e->data[1]);
            payload = e->data + 2;
            payload_length = e->length - 2;
            if (kind == 'N' || kind == 'U') {
                // The payload is the place's name, a NUL, then for 'U' the bytes to put there.
                // Without the NUL there is no telling where the name ends.
                const void* nul = std::memchr(payload, 0, payload_length);
                if (!nul)
                    return music_fail(c, "%s, tick %lld: %s", head.c_str(), tick,
                                      kind == 'N' ? "an 'N' event with no place" : "a 'U' event with no place");
                size_t n = size_t(static_cast<const uint8_t*>(nul) - payload);
                std::string place(reinterpret_cast<const char*>(payload), n);
                if (kind == 'N') {
                    song->has_header = true;
                    song->header = place;
                } else {
                    song->updates.push_back(MusicUpdate{place, payload + n + 1, uint32_t(payload_length - n - 1)});
                }
                continue;
            }
            if (!is_channel) continue;
            if (kind == 'S') {
                std::string start = name_text(payload, payload_length);
                if (start.size() > 127) start.resize(127);
                channel.start = start;
                started = true;
                continue;
            }
            if (kind != 'C' && kind != 'R' && kind != 'H' && kind != 'Z') continue;
        } else if (e->kind == midi_note_off) {
            // A Note Off for another key than the sounding one is ignored. The step is found by
            // index because push_back may move the steps.
            if (is_channel && sounding && e->key == sounding_key) {
                MusicStep& s = channel.steps[sounding_step];
                s.has_end = true;
                s.end_tick = e->tick;
                sounding = false;
            }
            continue;
        } else {
            if (!is_channel) continue;
            kind = 'n';  // a Note On
        }

        // A driver event.
        if (!started)
            return music_fail(c, "%s, tick %lld: the driver's events come before its start ('S')", head.c_str(), tick);
        // Note Offs are handled above and so may still follow the end.
        if (ended) return music_fail(c, "%s, tick %lld: an event after the channel's end", head.c_str(), tick);
        // One step for each tick that has driver events. Commands take no time in the driver, so a
        // step left with commands alone when a later tick comes is refused: its note or rest would
        // not be at the tick where the driver plays it.
        if (channel.steps.empty() || channel.steps.back().tick != e->tick) {
            if (!channel.steps.empty() && channel.steps.back().kind == 0)
                return music_fail(c, "%s, tick %lld: commands with no step after them", head.c_str(),
                                  static_cast<long long>(channel.steps.back().tick));
            MusicStep step{};
            step.tick = e->tick;
            channel.steps.push_back(step);
        }
        MusicStep& step = channel.steps.back();
        if (kind == 'C') {
            if (payload_length == 0) return music_fail(c, "%s, tick %lld: a command with no bytes", head.c_str(), tick);
            // The driver reads a tick's commands before its note or rest, so in the file they must
            // also stand before it.
            if (step.kind != 0) return music_fail(c, "%s, tick %lld: an event after the tick's step", head.c_str(), tick);
            step.commands.push_back(e);
            // The command FF ends the channel by itself, so this last step may do without a kind.
            if (payload[0] == 0xFF) {
                ended = true;
                ended_ff = true;
            }
            continue;
        }
        if (kind == 'n') {
            // An 'H' event must come before the Note On of its tick: it sets the kind, and the
            // note then adds the key. In the other order the 'H' is refused as a second step.
            if (step.kind == 'H' && !step.has_key) {
                // The held note's key.
            } else if (step.kind != 0) {
                return music_fail(c, "%s, tick %lld: a second step at a tick", head.c_str(), tick);
            } else {
                step.kind = 'N';
            }
            if (sounding)
                return music_fail(c, "%s, tick %lld: a note starts before the one at tick %lld ends", head.c_str(),
                                  tick, static_cast<long long>(channel.steps[sounding_step].tick));
            step.has_key = true;
            step.key = e->key;
            sounding = true;
            sounding_key = e->key;
            sounding_step = channel.steps.size() - 1;
            continue;
        }
        if (step.kind != 0) return music_fail(c, "%s, tick %lld: a second step at a tick", head.c_str(), tick);
        step.kind = kind;
        if (kind == 'H') {
            step.held = payload;
            step.held_length = payload_length;
        }
        if (kind == 'Z') ended = true;
    }
    if (!is_channel) return true;
    if (!channel.steps.empty() && channel.steps.back().kind == 0 && !ended_ff)
        return music_fail(c, "%s, tick %lld: commands with no step after them", head.c_str(),
                          static_cast<long long>(channel.steps.back().tick));
    // Tracks are collected in file order, so this position becomes the channel's number.
    song->channels.push_back(std::move(channel));
    return true;
}

// The driver's tick of a MIDI tick, when it is a whole one.
bool driver_tick(const MusicSong* song, int64_t tick, int64_t* out) {
    // The driver has 24 ticks a quarter note. With a division of 480, tick 100 gives 2400 / 480 =
    // 5, while tick 110 leaves a remainder and is refused. The bound keeps the multiplication from
    // overflowing.
    if (tick < 0 || tick > INT64_MAX / 24) return false;
    int64_t scaled = tick * 24;
    if (scaled % song->division != 0) return false;
    *out = scaled / song->division;
    return true;
}

// The MIDI key that nibble k plays in the model's state, or -1.
int music_key_of(const MusicConverter* c, const MusicModel* m, int k) {
    // Percussion nibbles go straight to keys, 1 to key 35 and so on; nibble 0 plays none.
    if (m->percussion) return k >= 1 ? k + 34 : -1;
    int transposition = 0;
    // Transpositions apply from channel 8 on and after an E2 command. An entry is a signed 16-bit
    // number, low byte first; an index past the table leaves the pitch as it is.
    if (m->channel >= 8 && m->transposed && m->transposition_index < c->transposition_count) {
        const uint8_t* p = c->transpositions + 2 * size_t(m->transposition_index);
        transposition = int16_t(uint16_t(p[0] | (p[1] << 8)));
    }
    // Pitch counts in half semitones, 24 an octave, and wraps at 8 bits before the transposition
    // is added. Octave 4 with nibble 1 gives 98, so 49 + 11 = key 60. The next line rounds down
    // for negative values too: -3 becomes -2.
    int x = ((24 * m->octave + 2 * k) & 0xFF) + transposition;
    int half = x >= 0 ? x / 2 : -((-x + 1) / 2);
    int key = half + 11;
    return (key >= 0 && key <= 127) ? key : -1;
}

// Tries the nibbles from 0 up and takes the first that gives the key, so pitch arithmetic is kept
// in music_key_of alone. The result depends on the octave, percussion and transposition set by the
// commands written so far.
int music_note_nibble(const MusicConverter* c, const MusicModel* m, int key) {
    for (int k = 0; k < 16; k++)
        if (music_key_of(c, m, k) == key) return k;
    return -1;
}

// The driver's next read offset after a command of the given bytes; target
// is the offset named by F0, F1 and F6.
void music_model_command(MusicModel* m, const uint8_t* bytes, size_t size, uint32_t target) {
    // bytes is the command as written, with its address already filled in and its size checked by
    // the caller; the operands are read without further tests.
    uint8_t op = bytes[0];
    uint32_t next = m->offset + uint32_t(size);
    if (op >= 0x01 && op <= 0x0F) {
        m->octave = op;
        m->offset = next;
        return;
    }
    switch (op) {
    case 0xE0: m->percussion = bytes[1] != 0; break;
    case 0xE2: m->transposed = true; m->transposition_index = bytes[1]; break;
    case 0xE4: m->gate = bytes[1]; break;
    case 0xF0: m->offset = target; return;
    case 0xF1:
        // The jump is taken on the pass whose number equals the operand: with 2, the first pass
        // goes on and the second jumps, which also resets the counter.
        m->pass_counter = uint8_t(m->pass_counter + 1);
        if (m->pass_counter == bytes[1]) {
            m->pass_counter = 0;
            m->offset = target;
            return;
        }
        break;
    case 0xF2: m->loop1_count = bytes[1]; m->loop1_start = next; break;
    case 0xF3:
        // The body is played as often as the F2 operand says: with 3, this point goes back at
        // counts 3 and 2 and goes on at 1. A count of 0 wraps to 255 and so gives 256 passes.
        if (m->loop1_count != 1) {
            m->loop1_count = uint8_t(m->loop1_count - 1);
            m->offset = m->loop1_start;
            return;
        }
        m->loop1_count = 0;
        break;
    case 0xF4: m->loop2_count = bytes[1]; m->loop2_start = next; break;
    case 0xF5:
        // Works as F3 does but with its own count and start, so one loop can lie inside the other.
        if (m->loop2_count != 1) {
            m->loop2_count = uint8_t(m->loop2_count - 1);
            m->offset = m->loop2_start;
            return;
        }
        m->loop2_count = 0;
        break;
    case 0xF6:
        // A call: the target is played bytes[1] times, each pass ending at F7, and reading then
        // goes on after this command. One return place is kept, so a call inside a call replaces
        // it.
        m->repeat_count = bytes[1];
        m->repeat_start = target;
        m->repeat_return = next;
        m->offset = target;
        return;
    case 0xF7:
        if (m->repeat_count != 1) {
            m->repeat_count = uint8_t(m->repeat_count - 1);
            m->offset = m->repeat_start;
        } else {
            m->repeat_count = 0;
            m->offset = m->repeat_return;
        }
        return;
    default: break;
    }
    m->offset = next;
}

// The first length index whose length is the units, or -1.
int length_index(const MusicConverter* c, int64_t units) {
    // The result must fit the high nibble of a note byte, hence at most 16 entries. An entry holds
    // 0x10000 minus the length, low byte first: 00 FD is 0xFD00 and stands for 768 units, or 24
    // driver ticks of 32 units. Of equal lengths the first is taken.
    for (size_t i = 0; i < c->note_length_count && i < 16; i++) {
        const uint8_t* p = c->note_lengths + 2 * i;
        int64_t length = 0x10000 - int64_t(p[0] | (p[1] << 8));
        if (length == units) return int(i);
    }
    return -1;
}

// The caller must have checked that code is below note_length_count.
int64_t note_length_of(const MusicConverter* c, int code) {
    const uint8_t* p = c->note_lengths + 2 * size_t(code);
    return 0x10000 - int64_t(p[0] | (p[1] << 8));
}

// Checks that a note (or held note) of the step ends where the driver keys
// it off.
bool music_check_key_off(MusicConverter* c, const MusicSong* song, const MusicModel* m, const MusicStep* step,
                         int64_t units, const std::string& text) {
    if (!step->has_end) return music_fail(c, "%s: the note has no Note Off", text.c_str());
    int64_t key_off;
    // Percussion and a gate of 0 sound for the whole length: 768 units end after 24 ticks.
    if (m->percussion || m->gate == 0) {
        key_off = step->driver_tick + units / 32;
    } else {
        uint32_t cut = 0;
        // Each gate bit cuts off its own share, bit 7 a half, bit 6 a quarter and so on, each
        // rounded down separately. One multiplication would not do: 96 units with gate FF give 94
        // here, but 96 * 255 / 256 gives 95.
        for (int b = 7; b >= 0; b--)
            if ((m->gate >> b) & 1) cut = (cut + uint32_t(units >> (8 - b))) & 0xFFFF;
        if (cut == 0) cut = 1;
        // Adds half a tick before dividing by 32. With 768 units and gate 40 the cut is 192, the
        // rest 592, and the key goes off 18 ticks after the start; the least is one tick.
        int64_t rest = units - int64_t(cut) + 16;
        int64_t after = rest >= 0 ? rest / 32 : 0;
        key_off = step->driver_tick + std::max<int64_t>(1, after);
    }
    if (step->end_driver_tick != key_off)
        return music_fail(c, "%s: the note ends at tick %lld; the driver keys it off at %lld", text.c_str(),
                          static_cast<long long>(step->end_tick),
                          static_cast<long long>(key_off * int64_t(song->division) / 24));
    return true;
}

// Writes a rest, note or held note of the step; the step after it gives its
// length.
bool music_convert_step(MusicConverter* c, const MusicSong* song, MusicModel* m, const MusicStep* step,
                        int64_t next_tick, const std::string& text) {
    // A length comes from the distance to the next step. The cap keeps the multiplication by 32
    // from overflowing and is still far above what the 16-bit length table can express.
    int64_t ticks = next_tick - step->driver_tick;
    if (ticks > (int64_t(1) << 40)) ticks = int64_t(1) << 40;
    int64_t units = ticks * 32;
    if (step->kind == 'R' || step->kind == 'N') {
        int index = length_index(c, units);
        if (index < 0)
            return music_fail(c, "%s: no note or rest lasts %lld units (note_lengths)", text.c_str(),
                              static_cast<long long>(units));
        // The length index goes in the high nibble and the pitch in the low one: index 3 with
        // pitch 5 is 35, and a rest with the same index is 30.
        uint8_t byte = uint8_t(index << 4);
        if (step->kind == 'N') {
            int nibble = music_note_nibble(c, m, step->key);
            // Nibble 0 is refused as well as no match, because it would turn the note into a rest.
            if (nibble < 1)
                return music_fail(c, "%s: no pitch gives the key %d from the channel's octave", text.c_str(), step->key);
            if (!music_check_key_off(c, song, m, step, units, text)) return false;
            byte = uint8_t(byte | nibble);
        }
        if (!music_put_bytes(c, m->offset, &byte, 1, text)) return false;
        m->offset += 1;
        return true;
    }
    // A held note: length codes are h[0]'s high nibble, then the nibbles of
    // h[1], h[2] ... up to the first nibble F, which lies in the last byte.
    const uint8_t* h = step->held;
    // The limit of 63 keeps the written form, with E5 in front, within 64 bytes.
    size_t n = step->held_length;
    if (n < 1 || n + 1 > 64)
        return music_fail(c, "%s: the held note's bytes ('H') do not end at their first nibble F", text.c_str());
    std::vector<int> codes;
    codes.push_back(h[0] >> 4);
    bool closed = false;
    // The bytes 30 45 F0 give the codes 3, 4 and 5. The low nibble of the first byte is left out,
    // since the pitch takes its place; a single byte can never be closed and is refused.
    for (size_t i = 1; i < n && !closed; i++) {
        int nibbles[2] = {h[i] >> 4, h[i] & 0x0F};
        for (int nibble : nibbles) {
            if (nibble == 0x0F) {
                // The driver would stop at the first F, so bytes after it would be read as
                // something else.
                if (i != n - 1)
                    return music_fail(c, "%s: the held note's bytes ('H') do not end at their first nibble F",
                                      text.c_str());
                closed = true;
                break;
            }
            codes.push_back(nibble);
        }
    }
    if (!closed)
        return music_fail(c, "%s: the held note's bytes ('H') do not end at their first nibble F", text.c_str());
    int64_t total = 0;
    for (int code : codes) {
        if (size_t(code) >= c->note_length_count)
            return music_fail(c, "%s: the held note's bytes ('H') have a length's code note_lengths has not",
                              text.c_str());
        total += note_length_of(c, code);
    }
    // The time until the next step and the listed lengths state the same thing twice; a note moved
    // in the MIDI file without new 'H' bytes is caught here.
    if (total != units)
        return music_fail(c, "%s: the held note lasts %lld units; its lengths ('H') add up to %lld", text.c_str(),
                          static_cast<long long>(units), static_cast<long long>(total));
    if (!step->has_key) return music_fail(c, "%s: the held note ('H') has no Note On", text.c_str());
    int nibble = music_note_nibble(c, m, step->key);
    // Unlike a plain note, a held note may have pitch nibble 0.
    if (nibble < 0)
        return music_fail(c, "%s: no pitch gives the key %d from the channel's octave", text.c_str(), step->key);
    if (!music_check_key_off(c, song, m, step, units, text)) return false;
    std::vector<uint8_t> bytes;
    bytes.push_back(0xE5);
    // The pitch comes from the Note On, not from the event's own low nibble, so a changed key
    // takes effect without editing the 'H' bytes.
    bytes.push_back(uint8_t((h[0] & 0xF0) | nibble));
    bytes.insert(bytes.end(), h + 1, h + n);
    if (!music_put_bytes(c, m->offset, bytes.data(), bytes.size(), text)) return false;
    m->offset += uint32_t(bytes.size());
    return true;
}

bool music_convert_channel(MusicConverter* c, const MusicSong* song, const MusicChannel* channel, size_t index,
                           uint32_t start) {
    // index is the channel's number from 0, which decides in music_key_of whether transpositions
    // apply. A backward jump in the model makes later steps write over earlier bytes, where
    // music_put_bytes compares them.
    MusicModel m{};
    m.channel = index;
    m.offset = start;
    for (size_t i = 0; i < channel->steps.size(); i++) {
        const MusicStep* step = &channel->steps[i];
        std::string text = text_of("%s, track %zu, tick %lld", song->file.c_str(), channel->track,
                                   static_cast<long long>(step->tick));
        for (const MidiEvent* command : step->commands) {
            // Skips the 7D byte and the 'C' letter; music_collect_channel has made sure that at
            // least the opcode follows.
            const uint8_t* payload = command->data + 2;
            size_t length = command->length - 2;
            uint8_t op = payload[0];
            int size = (op >= 0x01 && op <= 0x0F) ? 1 : music_command_size(op);
            if (size <= 0) {
                if ((op >= 0xE8 && op <= 0xEC) || (op >= 0xF8 && op <= 0xFD))
                    return music_fail(c, "%s: the command %02X jumps to 0000", text.c_str(), unsigned(op));
                return music_fail(c, "%s: %02X is no command ('C')", text.c_str(), unsigned(op));
            }
            std::vector<uint8_t> bytes(payload, payload + length);
            uint32_t target = 0;
            // These commands name their target in the event. The name starts after the opcode, for
            // F1 and F6 also after a count, and is replaced by the two address bytes, low first:
            // F6 02 and a name become the 4 bytes F6 02 lo hi.
            size_t place_at = op == 0xF0 ? 1 : (op == 0xF1 || op == 0xF6) ? 2 : 0;
            if (place_at > 0 && length > place_at) {
                std::string place = name_text(payload + place_at, length - place_at);
                if (!music_place(c, place, &target))
                    return music_fail(c, "%s: no place is named %s", text.c_str(), place.c_str());
                uint16_t address = music_address(target);
                bytes.resize(place_at);
                bytes.push_back(uint8_t(address & 0xFF));
                bytes.push_back(uint8_t(address >> 8));
            }
            // This also catches a jump with no name, which gets no address and is left too short.
            if (bytes.size() != size_t(size))
                return music_fail(c, "%s: the command %02X has %u bytes; the driver reads %u", text.c_str(),
                                  unsigned(op), unsigned(bytes.size()), unsigned(size));
            // Put at the present offset before the model moves, because a jump changes where the
            // next byte goes.
            if (!music_put_bytes(c, m.offset, bytes.data(), bytes.size(), text)) return false;
            if (op == 0xFF) return true;
            music_model_command(&m, bytes.data(), bytes.size(), target);
        }
        if (step->kind == 0) continue;
        // An 'Z' step writes nothing. It gives the step before it a length and ends the channel
        // where the driver would read bytes already written or go on without an end.
        if (step->kind == 'Z') return true;
        if (i + 1 >= channel->steps.size())
            return music_fail(c, "%s: no step after it says how long it is", text.c_str());
        if (!music_convert_step(c, song, &m, step, channel->steps[i + 1].driver_tick, text)) return false;
    }
    return true;
}

bool music_convert_song(MusicConverter* c, MusicSong* song) {
    const char* file = song->file.c_str();
    if (!song->has_header) return music_fail(c, "%s: no 'N' event says its song header", file);
    if (song->channels.size() != 12)
        return music_fail(c, "%s: %zu tracks with a start ('S'); a song has %d", file, song->channels.size(), 12);
    // Done for the whole song first, since a step's length needs the driver tick of the step after
    // it.
    for (MusicChannel& channel : song->channels) {
        for (MusicStep& step : channel.steps) {
            if (!driver_tick(song, step.tick, &step.driver_tick))
                return music_fail(c, "%s: the tick %lld is no whole driver's tick", file,
                                  static_cast<long long>(step.tick));
            if (step.has_end && !driver_tick(song, step.end_tick, &step.end_driver_tick))
                return music_fail(c, "%s: the tick %lld is no whole driver's tick", file,
                                  static_cast<long long>(step.end_tick));
        }
    }
    uint32_t header = 0;
    if (!music_place(c, song->header, &header))
        return music_fail(c, "%s: no place is named %s", file, song->header.c_str());
    // Kept as offsets for the conversion below; the address in the header cannot be turned back
    // into one.
    std::vector<uint32_t> starts(12);
    for (size_t d = 0; d < 12; d++) {
        const MusicChannel& channel = song->channels[d];
        if (!music_place(c, channel.start, &starts[d]))
            return music_fail(c, "%s, track %zu, its start: no place is named %s", file, channel.track,
                              channel.start.c_str());
        uint16_t address = music_address(starts[d]);
        // The header is a table of 12 addresses, low byte first: the entry for channel d lies at
        // header + 2 * d.
        uint8_t bytes[2] = {uint8_t(address & 0xFF), uint8_t(address >> 8)};
        if (!music_put_bytes(c, header + uint32_t(2 * d), bytes, 2, text_of("%s's 'S'", file))) return false;
    }
    for (size_t d = 0; d < 12; d++)
        if (!music_convert_channel(c, song, &song->channels[d], d, starts[d])) return false;
    // Further bytes that belong to the song but are not reached by its channels go through the
    // same check as the rest.
    for (const MusicUpdate& update : song->updates) {
        uint32_t place = 0;
        std::string text = text_of("%s's 'U'", file);
        if (!music_place(c, update.place, &place))
            return music_fail(c, "%s: no place is named %s", text.c_str(), update.place.c_str());
        if (!music_put_bytes(c, place, update.bytes, update.length, text)) return false;
    }
    return true;
}

// Reads and converts one song file into the converter's image.
bool music_convert_one(MusicConverter* c, const std::string& file, const uint8_t* data, size_t length) {
    MidiFile midi{};
    const char* failure = midi_read(data, length, file.c_str(), &midi);
    if (failure) {
        // Copied out of the MIDI reader's shared buffer, so that callers find either kind of
        // failure in c->message.
        std::snprintf(c->message, sizeof c->message, "%s", failure);
        midi_free(&midi);
        return false;
    }
    MusicSong song;
    song.file = file;
    song.division = midi.division;
    song.has_header = false;
    bool ok = true;
    for (size_t t = 0; ok && t < midi.track_count; t++)
        ok = music_collect_channel(c, &song, &midi.tracks[t], file.c_str(), t);
    if (ok) ok = music_convert_song(c, &song);
    // Must come after the conversion: the steps point to events owned by midi and to bytes in
    // data.
    midi_free(&midi);
    return ok;
}

// Converts every song that music.txt names. Null, or the converter's message.
const char* music_convert_files(const std::string& music_folder, MusicConverter* c) {
    std::vector<uint8_t> list;
    OutsideFileProblem problem = outside_file_ok;
    FileFailure why;
    if (!media_read_file(music_folder + "/music.txt", &list, &problem, &why)) {
        const std::string refusal = media_refusal("music.txt", problem, why);
        if (!refusal.empty()) {
            music_fail(c, "%s", refusal.c_str());
            return c->message;
        }
        return "there is no music.txt";
    }
    // Tested before the text is cut into lines, so that the line number refers to the file as it
    // stands.
    if (size_t line = media_nul_line(list)) {
        music_fail(c, "music.txt, line %zu: the line holds a NUL byte", line);
        return c->message;
    }
    std::vector<std::string> lines = media_lines(std::string(reinterpret_cast<const char*>(list.data()), list.size()));
    for (size_t number = 0; number < lines.size(); number++) {
        const std::string& line = lines[number];
        // A comment needs its # in the first column. On other lines the first word is a song's
        // name, and further words are ignored.
        if (!line.empty() && line[0] == '#') continue;
        std::vector<std::string> tokens = media_tokens(line);
        if (tokens.empty()) continue;
        const std::string& name = tokens[0];
        if (name.size() >= 128) return "music.txt: a name too long";
        // The name becomes part of a path, so it is checked before a file is opened.
        if (assets_check_file_name("music.txt", number + 1, name.data(), name.size())) {
            std::snprintf(c->message, sizeof c->message, "%s", assets_error_text());
            return c->message;
        }
        std::string file = name + ".mid";
        std::vector<uint8_t> data;
        if (!media_read_file(music_folder + "/" + file, &data, &problem, &why)) {
            const std::string refusal = media_refusal(file, problem, why);
            if (!refusal.empty())
                music_fail(c, "music.txt names %s, and %s", name.c_str(), refusal.c_str());
            else
                music_fail(c, "music.txt names %s, and there is no %s", name.c_str(), file.c_str());
            return c->message;
        }
        // File numbers have 16 bits and start at 1, because 0 in written marks a free byte.
        if (c->files.size() >= 0xFFFF) return "no memory for the music";
        c->files.push_back(file);
        c->current_file = uint16_t(c->files.size());

        // The file's bytes live for one turn of the loop; what the song needs of them has been
        // copied into the image by then. The first failure ends the whole run.
        if (!music_convert_one(c, file, data.data(), data.size())) return c->message;
    }
    return nullptr;
}

// Prepares a converter over the layout's items: false when the two tables
// were not given.
bool music_prepare(MusicConverter& c, const MusicSoundItem* items, size_t count) {
    const MusicSoundItem* lengths = nullptr;
    const MusicSoundItem* transpositions = nullptr;
    for (size_t i = 0; i < count; i++) {
        // The two tables are looked for among all items, while places can be named only in items
        // whose file is "music".
        if (std::strcmp(items[i].name, "note_lengths") == 0) lengths = &items[i];
        if (std::strcmp(items[i].name, "music_pcm_transpositions") == 0) transpositions = &items[i];
        if (std::strcmp(items[i].file, "music") == 0) {
            c.by_name.push_back(&items[i]);
            c.by_offset.push_back(&items[i]);
        }
    }
    // The tables must have been filled before the music is converted, since note lengths and
    // pitches are looked up in them.
    if (!lengths || !transpositions || !lengths->filled || !transpositions->filled) return false;
    c.note_lengths = lengths->bytes;
    // Entries have two bytes, so an odd last byte is left out; a null pointer counts as an empty
    // table.
    c.note_length_count = lengths->bytes ? lengths->byte_count / 2 : 0;
    c.transpositions = transpositions->bytes;
    c.transposition_count = transpositions->bytes ? transpositions->byte_count / 2 : 0;
    std::stable_sort(c.by_name.begin(), c.by_name.end(), [](const MusicSoundItem* a, const MusicSoundItem* b) {
        return std::strcmp(a->name, b->name) < 0;
    });
    std::stable_sort(c.by_offset.begin(), c.by_offset.end(),
                     [](const MusicSoundItem* a, const MusicSoundItem* b) { return a->offset < b->offset; });
    return true;
}

int music_load(const char* folder, const MusicSoundItem* items, size_t count, const AssetsTarget* target) {
    MusicConverter c{};
    if (!music_prepare(c, items, count))
        return assets_error("sound_data: no file gives note_lengths or music_pcm_transpositions");
    // These vectors own the memory that the converter points to.
    std::vector<uint8_t> image(music_image_size, 0);
    std::vector<uint16_t> written(music_image_size, 0);
    c.image = image.data();
    c.written = written.data();
    const char* failure = music_convert_files(std::string(folder) + "/sound_data/music", &c);
    if (failure) return assets_error("sound_data/music: %s", failure);

    // Marks the bytes that belong to some item, for the stray-byte test at the end.
    std::vector<uint8_t> covered(music_image_size, 0);
    for (const MusicSoundItem* item : c.by_offset) {
        // Written as a subtraction so that a large offset and size cannot wrap past the test.
        if (item->offset > music_image_size || item->size > music_image_size - item->offset)
            return assets_error("sound_data: %s is past the sound region", item->name);
        uint32_t unwritten = 0, first = 0;
        for (uint32_t i = 0; i < item->size; i++) {
            // A byte counts as given when a file wrote it, even with the value 0; the image alone
            // could not tell the difference.
            if (!c.written[item->offset + i]) {
                if (unwritten == 0) first = item->offset + i;
                unwritten++;
            }
            covered[item->offset + i] = 1;
        }
        if (unwritten > 0)
            return assets_error("sound data: no MIDI file gives %s (%u bytes of %s)",
                                music_place_name(&c, first).c_str(), unsigned(unwritten), item->name);
        // Each item is stored as soon as it is complete, so a failure at a later item or in the
        // test below comes after earlier pieces are stored.
        if (!assets_store_piece(target, region_sound, item->offset, c.image + item->offset, item->size))
            return 0;
    }
    // The opposite test: a byte written outside the items would be in the image but not in a
    // stored piece, and so would be lost silently.
    for (uint32_t i = 0; i < music_image_size; i++)
        if (c.written[i] && !covered[i])
            return assets_error("sound data: the MIDI files give bytes outside the music, the first at %05X",
                                unsigned(i));
    return 1;
}

}  // namespace

// Tries one song by itself: null when it converts, else a message. It does not test whether the
// items are covered and stores nothing. The static buffers make it unfit for overlapping calls,
// and a formatted message lasts until the next one is written.
const char* music_convert_song_bytes(const uint8_t* data, size_t length, const char* file,
                                     const MusicSoundItem* items, size_t count) {
    // The image is kept between calls; only the bytes a call wrote are
    // cleared again.
    static char message[music_message_size];
    static std::vector<uint8_t> image;
    static std::vector<uint16_t> written;
    static std::vector<uint32_t> touched;
    try {
        MusicConverter c{};
        if (!music_prepare(c, items, count))
            return "sound_data: no file gives note_lengths or music_pcm_transpositions";
        // Sizes the buffers on the first call; later calls find them at this size and keep them.
        image.resize(music_image_size, 0);
        written.resize(music_image_size, 0);
        touched.clear();
        c.image = image.data();
        c.written = written.data();
        c.touched = &touched;
        c.files.push_back(file);
        c.current_file = 1;
        bool ok = false;
        // Caught inside so that the clearing loop below still runs before the message is returned.
        try {
            ok = music_convert_one(&c, file, data, length);
        } catch (const std::bad_alloc&) {
            std::snprintf(c.message, sizeof c.message, "no memory for the music");
        }
        for (uint32_t at : touched) {
            image[at] = 0;
            written[at] = 0;
        }
        if (ok) return nullptr;
        // Copied because c and its message end with this block.
        std::snprintf(message, sizeof message, "%s", c.message);
        return message;
    } catch (const std::bad_alloc&) {
        return "no memory for the music";
    }
}

// Lets no memory failure out as an exception: it becomes an ordinary asset error for the caller.
int assets_load_music(const char* folder, const MusicSoundItem* items, size_t count, const AssetsTarget* target) {
    try {
        return music_load(folder, items, count, target);
    } catch (const std::bad_alloc&) {
        return assets_error("sound_data/music: no memory for the music");
    }
}
