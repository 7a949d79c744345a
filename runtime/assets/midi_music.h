// The music streams of the sound region, edited as Standard MIDI Files in
// the assets folder's sound_data/music. Each file is one song: its tracks
// with a start event are the song's 12 channels; notes are MIDI notes and
// everything else the streams hold are sequencer-specific meta events
// (FF 7F 7D kind payload). The conversion replays each channel the way the
// sound driver reads it and writes the stream bytes where the driver would
// read them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/board/assets_regions.h"

// One item of sound_data/layout.txt as the music conversion needs it. The
// folder loader hands over its sound-data layout in this form.
struct MusicSoundItem {
    const char* name;
    uint32_t offset;        // sound-region offset
    uint32_t size;          // bytes
    const char* file;       // the section file's base name, or "music"
    const uint8_t* bytes;   // the section's bytes once a section filled it
    size_t byte_count;
    bool filled;            // a section gave the item its bytes
};

// Converts every song of FOLDER/sound_data/music/music.txt and stores each
// music item of the layout as a sound piece. note_lengths and
// music_pcm_transpositions are read from their items' bytes. 1, or 0 with
// the loader's error text set ("sound_data/music: ..." for the converter's
// messages).
int assets_load_music(const char* folder, const MusicSoundItem* items, size_t count,
                      const AssetsTarget* target);

// Converts one song from its file's bytes into a fresh image of the sound
// region, as the loader does for each file of music.txt (the items give the
// places and the two tables). Null, or the converter's message (a static
// buffer). The written bytes are not stored anywhere: for checking songs.
const char* music_convert_song_bytes(const uint8_t* data, size_t length, const char* file,
                                     const MusicSoundItem* items, size_t count);

// Size of a music command, opcode included: 0 for E5 (variable), -1 for the
// opcodes the driver has no handler for (E8-EC, F8-FD) and for bytes below
// 0xE0.
int music_command_size(uint8_t opcode);

// One recorded MIDI event: a Note On (velocity > 0), a Note Off (8n, or 9n
// with velocity 0), or a meta event other than end of track.
enum MidiEventKind : uint8_t {
    midi_note_off = 0,
    midi_note_on = 1,
    midi_meta = 2,
};

struct MidiEvent {
    int64_t tick;
    MidiEventKind kind;
    uint8_t key;            // notes
    uint8_t meta_type;      // metas
    const uint8_t* data;    // metas: points into the file's bytes
    uint32_t length;
};

struct MidiTrack {
    MidiEvent* events;
    size_t count;
    size_t capacity;
};

struct MidiFile {
    uint32_t division;      // ticks a quarter note
    MidiTrack* tracks;
    size_t track_count;
    size_t track_capacity;
};

// Reads a Standard MIDI File; file names it in messages. Null and the file's
// events (which point into data: keep it while they are used), or the
// message (a static buffer); free with midi_free either way.
const char* midi_read(const uint8_t* data, size_t length, const char* file, MidiFile* out);
void midi_free(MidiFile* midi);
