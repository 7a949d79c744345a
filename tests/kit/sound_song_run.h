// A scripted run of the sound board with a song made through the MIDI road:
// a Standard MIDI File of the song goes through the real music conversion
// into a sound-ROM image with an FM voice, a sample-chip voice and its
// sample (and, when asked, a drum channel playing a sample-chip kit, the
// sample-chip effects of a scripted run and a second song); the game's sound request for the song goes into the request
// queue in work RAM, and each frame hands at most one request to the
// latches as the frame interrupt does; each frame ends with the sound
// board's frame end. Used by the sound tests and by the song_test_wav tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The song's code and the channels it plays on.
constexpr uint8_t demo_song = 0x81;
// An FM effect of the image: eight rising notes of 32 driver ticks and 256
// ticks of silence (first step 1E73, with the song's FM voice), priority 1.
constexpr uint8_t demo_effect = 0x01;
// A sample-chip effect of the image: a short piece of the song's sample
// played four times,
// each start when the last has stopped (first step 381F), priority 1.
constexpr uint8_t demo_sample_effect = 0x40;

// With drums, channel 9 selects sample-chip kit 1 and plays 100 eighth
// notes on it, cycling through its notes 1 (4FD1: voice, pan 4, key on),
// 2 (4FF9: pitch 0F40, pan 7), 1 and 3 (50F7: three voices after 16
// ticks); FM channel 1 (2 when the FM part plays on 1) selects FM kit 1
// and plays 7 half notes through its notes 1 (49C5: a falling note), 2
// (4A18: held 255 ticks), 1 and 3 (4C52: a rising slide restarted every
// 192 ticks). The image also holds what demo_script_requests asks for:
// effect 0x3F + 2 (3A1F: the pan from 6 to 2), sound 0x7F (4176: pan and
// volume pairs chosen by its parameter) and song 0x85, the same song in the
// same bank.
constexpr uint8_t demo_second_set_effect = 0x02;
constexpr uint8_t demo_song_after_fade = 0xC5;   // song 0x85 once the music has faded
constexpr uint8_t demo_fade_out = 0xFD;

// The full song: every channel plays at once, for 255 bars of four
// quarters at four times the demo song's tempo (a bar is 192 driver ticks,
// about 23 frames; the song lasts about 5800 frames). FM channel k plays instrument k, an FM
// voice of algorithm k, in octave 3 + k % 3: the even channels four eighth
// notes a bar, each followed by an eighth rest, the odd ones two quarter
// notes, each followed by a quarter rest. Channels 2 and 5 also set the LFO
// (channel 2 last: rate 0xC8, PMD 0x20, AMD 0x18, triangle) and a vibrato
// delay of 2, so that their notes deepen PMS and AMS. The four sample-chip
// channels play the song's sample at pans 1, 3, 5 and 7: a half note, a
// quarter rest and a quarter note held into the next bar's half note.
constexpr uint8_t full_song = 0x82;
constexpr int full_song_bars = 255;

// Builds the sound image with the demo song (sound_bench_reset, the MIDI
// file through assets_load_music in a scratch folder, the voices, pitch
// tables and sample) and starts the bench. The song's FM part plays on FM
// channel `fm_channel` (0-7), its sample part on channel 8. Returns "" or
// what went wrong.
std::string prepare_demo_song(int fm_channel = 0, bool drums = false);
// Builds the sound image with the full song instead (its sample and sample
// voice are the demo song's).
std::string prepare_full_song();

// A request the run makes (request_sound) before the frame `delay` frames
// after the song's start frame.
struct SongRequestAt {
    int delay;
    uint16_t word;   // code << 8 | parameter
};
// The scripted run's requests: the FM and sample-chip effects, 0x3F + 2,
// 0x7F with three parameters (the last, p & 7 = 0, ends it), the song
// change 0xC5 while the song plays and the fade 0xFD.
std::vector<SongRequestAt> demo_script_requests();

struct SongKeyOn {
    int channel;          // 0-11
    uint64_t tick;        // the driver tick of the pass that keyed on, counted from the boot
};

// A change of an FM channel's owner (+0x41) after the song's start.
struct SongOwnerChange {
    int channel;
    uint64_t tick;
    uint8_t owner;
};

struct SongRunFrame {
    uint64_t stream_hash;
    uint64_t ram_hash;
};

struct SongRun {
    std::vector<SongRunFrame> frames;
    std::vector<SongKeyOn> key_ons;        // FM and sample-chip key-ons after the song's start
    std::vector<SongKeyOn> fm_key_offs;    // FM key-offs after the song's start
    int64_t song_start_tick = -1;          // the tick whose window started the song
    uint64_t song_start_frame = 0;         // the frame in which that happened (1-based)
    std::vector<SongOwnerChange> owner_changes;
    std::vector<int16_t> samples;          // the mixed output, left and right interleaved
    // When not negative: demo_effect is requested (request_sound) before the
    // frame this many frames after song_start_frame.
    int effect_delay = -1;
    // The same for demo_sample_effect.
    int sample_effect_delay = -1;
    // Further requests, in the order given.
    std::vector<SongRequestAt> requests;
    // The song requested before frame 1 (demo_song or full_song).
    uint8_t song = demo_song;
};

// Requests the song (request_sound) before frame 1 and runs `frames` frames;
// with an effect delay, demo_effect too (SongRun::effect_delay). The bench
// must have been prepared.
SongRun run_demo_song(int frames, bool keep_samples, int effect_delay = -1, int sample_effect_delay = -1);

// The same run frame by frame: the request of the run's song, then one
// frame a call. The run
// must outlive the calls; demo_song_run_end stops watching the key-ons.
void demo_song_run_begin(SongRun* run);
void demo_song_run_frame(SongRun* run, bool keep_samples);
void demo_song_run_end();
