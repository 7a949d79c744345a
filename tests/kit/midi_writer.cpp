/*
 * Turns timed events into the bytes of a Standard MIDI File. The named event methods build a
 * payload and pass it to driver, which frames it as a meta event and stores it through raw under
 * its absolute tick. When a file is asked for, midi_track_chunk turns those ticks into delta times
 * and midi_file joins the chunks behind the file header. Events are written in stored order,
 * without sorting.
 */
#include "tests/kit/midi_writer.h"

#include <algorithm>

void midi_append_vlq(std::vector<uint8_t>& out, uint32_t value) {
    // Five groups of 7 bits are enough for all 32 bits of the value.
    uint8_t bytes[5];
    int n = 0;
    // The body runs once even for 0, which must still give one byte, 00.
    do {
        bytes[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value);
    // The groups were taken low end first and go out high end first, bit 7 set on all but the
    // last: 200 gives 48 and 01, written as 81 48.
    for (int i = n - 1; i >= 0; i--) out.push_back(uint8_t(bytes[i] | (i > 0 ? 0x80 : 0)));
}

void MidiWriterTrack::driver(int64_t tick, char kind, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> bytes = {0xFF, 0x7F};
    // The length also counts the 7D and the kind byte that follow it.
    midi_append_vlq(bytes, uint32_t(payload.size() + 2));
    bytes.push_back(0x7D);
    bytes.push_back(uint8_t(kind));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    raw(tick, bytes);
}

void MidiWriterTrack::start(int64_t tick, const std::string& place) {
    driver(tick, 'S', std::vector<uint8_t>(place.begin(), place.end()));
}

void MidiWriterTrack::header(int64_t tick, const std::string& place) {
    std::vector<uint8_t> payload(place.begin(), place.end());
    payload.push_back(0);
    driver(tick, 'N', payload);
}

void MidiWriterTrack::update(int64_t tick, const std::string& place, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> payload(place.begin(), place.end());
    // The zero marks where the name stops and the update's bytes begin.
    payload.push_back(0);
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    driver(tick, 'U', payload);
}

void MidiWriterTrack::command(int64_t tick, const std::vector<uint8_t>& bytes) { driver(tick, 'C', bytes); }

void MidiWriterTrack::command_place(int64_t tick, const std::vector<uint8_t>& head, const std::string& place) {
    std::vector<uint8_t> payload = head;
    payload.insert(payload.end(), place.begin(), place.end());
    driver(tick, 'C', payload);
}

std::vector<uint8_t> midi_track_chunk(const MidiWriterTrack& track) {
    std::vector<uint8_t> body;
    int64_t last = 0;
    for (const MidiWriterEvent& event : track.events) {
        // A tick below the one before would wrap to a huge unsigned delta.
        midi_append_vlq(body, uint32_t(event.tick - last));
        last = event.tick;
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
    }
    if (track.end_of_track) body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    const uint32_t n = uint32_t(body.size());
    // The length is big-endian and leaves out these 8 header bytes.
    const uint8_t header[8] = {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    // Sized first and filled: GCC 12 at -O3 warns falsely of a copy out of
    // bounds when a range is inserted after the header.
    std::vector<uint8_t> out(8 + body.size());
    std::copy(header, header + 8, out.begin());
    std::copy(body.begin(), body.end(), out.begin() + 8);
    return out;
}

std::vector<uint8_t> midi_file(uint16_t division, const std::vector<MidiWriterTrack>& tracks) {
    size_t count = tracks.size();
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1,
                                uint8_t(count >> 8), uint8_t(count), uint8_t(division >> 8), uint8_t(division)};
    for (const MidiWriterTrack& track : tracks) {
        std::vector<uint8_t> chunk = midi_track_chunk(track);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}
