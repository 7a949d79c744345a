// Fuzz target: the Standard MIDI File reader and the conversion of a song
// into music streams, over a small fixed sound-data layout.
#include <cstddef>
#include <cstdint>

#include "runtime/assets/midi_music.h"

namespace {

const uint8_t note_lengths[32] = {
    0xFB, 0xFF, 0x00, 0xFD, 0x80, 0xFE, 0x40, 0xFF, 0x00, 0xFA, 0xE0, 0xFF, 0x00, 0xFD, 0x80, 0xFB,
    0xFB, 0xFF, 0xFB, 0xFF, 0xFB, 0xFF, 0xFB, 0xFF, 0xFB, 0xFF, 0xFB, 0xFF, 0xFB, 0xFF, 0x00, 0x00};
const uint8_t transpositions[6] = {0x00, 0x00, 0xF4, 0xFF, 0x18, 0x00};

const MusicSoundItem items[] = {
    {"note_lengths", 0x48FA, 32, "tables", note_lengths, 32, true},
    {"music_pcm_transpositions", 0x642C, 6, "tables", transpositions, 6, true},
    {"h", 0x100, 24, "music", nullptr, 0, false},
    {"s", 0x300, 1, "music", nullptr, 0, false},
    {"a", 0x400, 64, "music", nullptr, 0, false},
    {"b", 0x14234, 64, "music", nullptr, 0, false},
    {"e", 0x27FF0, 16, "music", nullptr, 0, false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MidiFile midi{};
    midi_read(data, size, "f.mid", &midi);
    midi_free(&midi);
    music_convert_song_bytes(data, size, "f.mid", items, sizeof items / sizeof items[0]);
    return 0;
}
