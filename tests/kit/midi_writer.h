// Test helper: writes small Standard MIDI Files, with the music streams'
// driver events (sequencer-specific metas FF 7F 7D kind payload).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MidiWriterEvent {
    int64_t tick;
    std::vector<uint8_t> bytes;  // status (or FF type len) and data, written after the delta
};

// A track: events are kept in the order given; their ticks must not go down.
struct MidiWriterTrack {
    std::vector<MidiWriterEvent> events;
    bool end_of_track = true;  // write FF 2F 00 at the end

    void raw(int64_t tick, std::vector<uint8_t> bytes) { events.push_back({tick, std::move(bytes)}); }
    void note_on(int64_t tick, int key, int velocity = 100) {
        raw(tick, {0x90, uint8_t(key), uint8_t(velocity)});
    }
    void note_off(int64_t tick, int key) { raw(tick, {0x80, uint8_t(key), 0}); }
    void note(int64_t tick, int64_t end, int key) {
        note_on(tick, key);
        note_off(end, key);
    }
    // FF 7F len 7D kind payload.
    void driver(int64_t tick, char kind, const std::vector<uint8_t>& payload = {});
    void start(int64_t tick, const std::string& place);                     // 'S'
    void header(int64_t tick, const std::string& place);                    // 'N'
    void update(int64_t tick, const std::string& place, const std::vector<uint8_t>& bytes);  // 'U'
    void command(int64_t tick, const std::vector<uint8_t>& bytes);          // 'C'
    void command_place(int64_t tick, const std::vector<uint8_t>& head, const std::string& place);
    void rest(int64_t tick) { driver(tick, 'R'); }
    void held(int64_t tick, const std::vector<uint8_t>& bytes) { driver(tick, 'H', bytes); }
    void end(int64_t tick) { driver(tick, 'Z'); }
};

// A variable-length quantity.
void midi_append_vlq(std::vector<uint8_t>& out, uint32_t value);
// The MTrk chunk of a track (delta times from the events' ticks).
std::vector<uint8_t> midi_track_chunk(const MidiWriterTrack& track);
// A format-1 file of the tracks with the division in ticks a quarter note.
std::vector<uint8_t> midi_file(uint16_t division, const std::vector<MidiWriterTrack>& tracks);
