#include "tests/kit/sound_song_run.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/assets/midi_music.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "tests/kit/midi_writer.h"
#include "tests/kit/sound_bench.h"
#include "tests/kit/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Lengths in units (32 a driver tick, 24 driver ticks a quarter note):
// index 1 a quarter, 2 a half, 3 an eighth; the others 5 units, unused.
const uint32_t unit_lengths[16] = {5, 768, 1536, 384, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

// Where the conversion writes the song (sound-region offsets: bank 3's
// window from 0x14000).
struct SongItem {
    const char* name;
    uint32_t offset;
    uint32_t size;
};
const SongItem song_items[] = {
    {"demo_header", 0x14000, 24},
    {"demo_fm", 0x14100, 22},
    {"demo_samples", 0x14200, 14},
    {"demo_silence", 0x14300, 1},
    {"demo_drums", 0x14400, 114},
    {"demo_fm_drums", 0x14500, 21},
};
constexpr uint8_t song_bank = 3;

// The full song's header and its twelve streams.
constexpr uint32_t full_header_at = 0x14600;
constexpr uint32_t full_streams_at = 0x14700;
constexpr uint32_t full_stream_room = 0x80;
std::string full_stream_place(int channel)
{
    return "full_" + std::to_string(channel);
}
// A stream's bytes: the setup (11), the LFO and vibrato commands (7), the
// loop's start (2), a bar's notes and rests, the loop's end and the end (2).
uint32_t full_stream_size(int channel)
{
    const uint32_t bar = channel >= 8 ? 3 : channel % 2 == 0 ? 8 : 4;
    return 11 + (channel == 2 || channel == 5 ? 7 : 0) + 2 + bar + 2;
}

constexpr uint16_t fm_voice_at = 0x6000;
constexpr uint16_t pcm_voice_at = 0x6100;
constexpr uint16_t effect_first_step = 0x1E73;
constexpr uint16_t effect_voice_at = 0x1E5A;   // the voice 1E73 loads
constexpr uint32_t sample_length = 8000;
constexpr int drum_notes = 100;
constexpr int fm_drum_notes = 7;
constexpr uint8_t drum_bank_song = 0x85;   // demo_song_after_fade's song

// Tempo 32 (a driver tick of music per sequencer read), instrument 0, the
// volume, both sides, octave 4, the gate.
void channel_setup(MidiWriterTrack& t, uint8_t volume, uint8_t gate)
{
    t.command(0, {0xE1, 0x20});
    t.command(0, {0xE2, 0x00});
    t.command(0, {0xE3, volume});
    t.command(0, {0xEF, 0x03});
    t.command(0, {0x04});
    t.command(0, {0xE4, gate});
}

// Channel 0 (FM): tempo 32 (a driver tick of music per sequencer read),
// instrument 0, volume 8, both sides, octave 4; a quarter A at gate 0x80;
// a loop of two quarters B, C played twice; then gate 0: D, and E legato.
MidiWriterTrack fm_track()
{
    MidiWriterTrack t;
    t.start(0, "demo_fm");
    channel_setup(t, 0x08, 0x80);
    t.note(0, 48, 60);                 // A: cut by half, off 12 driver ticks in
    t.command(96, {0xF2, 0x02});
    t.note(96, 144, 62);               // B
    t.note(192, 240, 64);              // C
    t.command(288, {0xF3});
    t.note(288, 336, 62);              // B again
    t.note(384, 432, 64);              // C again
    t.command(480, {0xF3});
    t.command(480, {0xE4, 0x00});
    t.note(480, 576, 65);              // D
    t.note(576, 672, 67);              // E, legato
    t.command(672, {0xFF});
    return t;
}

// Channel 8 (sample chip): a half note G, then H legato.
MidiWriterTrack sample_track()
{
    MidiWriterTrack t;
    t.start(0, "demo_samples");
    channel_setup(t, 0x00, 0x00);
    t.note(0, 192, 60);
    t.note(192, 288, 64);
    t.command(288, {0xFF});
    return t;
}

// A drum channel: kit 1, then `notes` notes of `ticks` MIDI ticks through
// the kit's notes 1, 2, 1, 3 (MIDI keys 35-37 in a kit).
MidiWriterTrack drum_track(const char* place, uint8_t volume, int notes, int ticks)
{
    MidiWriterTrack t;
    t.start(0, place);
    channel_setup(t, volume, 0x00);
    t.command(0, {0xE0, 0x01});
    const int keys[4] = {35, 36, 35, 37};
    for (int n = 0; n < notes; ++n) t.note(ticks * n, ticks * n + ticks, keys[n % 4]);
    t.command(ticks * notes, {0xFF});
    return t;
}

int song_fm_channel = 0;
bool song_drums = false;
int fm_drum_channel = 1;
bool song_full = false;

// The full song's commands at a channel's start: tempo 128 (four driver
// ticks of music a read: a quarter note lasts 48 driver ticks), the
// instrument, the volume, the pan, the octave and gate 0 (notes held to the
// next step).
void full_setup(MidiWriterTrack& t, uint8_t instrument, uint8_t volume, uint8_t pan, uint8_t octave)
{
    t.command(0, {0xE1, 0x80});
    t.command(0, {0xE2, instrument});
    t.command(0, {0xE3, volume});
    t.command(0, {0xEF, pan});
    t.command(0, {octave});
    t.command(0, {0xE4, 0x00});
}

// A bar is 384 MIDI ticks: four quarters.
constexpr int bar_ticks = 384;

MidiWriterTrack full_fm_track(int k)
{
    MidiWriterTrack t;
    t.start(0, full_stream_place(k));
    const uint8_t octave = static_cast<uint8_t>(3 + k % 3);
    full_setup(t, static_cast<uint8_t>(k), 0x10, 0x03, octave);
    if (k == 5 || k == 2) {
        t.command(0, {0xED, 0xC8, 0x20, 0x18, static_cast<uint8_t>(k == 2 ? 2 : 0)});
        t.command(0, {0xEE, 0x02});
    }
    t.command(0, {0xF2, full_song_bars});
    // Keys from the channel's octave (nibbles 1-12 give 12 x octave + 12 ..).
    const int base = 12 * octave + 12;
    const int steps = k % 2 == 0 ? 4 : 2;
    const int length = bar_ticks / (2 * steps);
    for (int bar = 0; bar < full_song_bars; ++bar) {
        const int at = bar * bar_ticks;
        if (bar > 0) t.command(at, {0xF3});
        for (int n = 0; n < steps; ++n) {
            const int on = at + 2 * n * length;
            t.note(on, on + length, base + (k * 3 + n * 4) % 12);
            t.rest(on + length);
        }
    }
    t.command(full_song_bars * bar_ticks, {0xF3});
    t.command(full_song_bars * bar_ticks, {0xFF});
    return t;
}

MidiWriterTrack full_sample_track(int v)
{
    MidiWriterTrack t;
    t.start(0, full_stream_place(8 + v));
    full_setup(t, 0x00, 0x00, static_cast<uint8_t>(1 + 2 * v), 0x04);
    t.command(0, {0xF2, full_song_bars});
    for (int bar = 0; bar < full_song_bars; ++bar) {
        const int at = bar * bar_ticks;
        if (bar > 0) t.command(at, {0xF3});
        t.note(at, at + bar_ticks / 2, 60 + v);
        t.rest(at + bar_ticks / 2);
        t.note(at + 3 * bar_ticks / 4, at + bar_ticks, 64 + v);
    }
    t.command(full_song_bars * bar_ticks, {0xF3});
    t.command(full_song_bars * bar_ticks, {0xFF});
    return t;
}

std::vector<uint8_t> full_song_file()
{
    std::vector<MidiWriterTrack> tracks(1);
    tracks[0].header(0, "full_header");
    for (int k = 0; k < 8; ++k) tracks.push_back(full_fm_track(k));
    for (int v = 0; v < 4; ++v) tracks.push_back(full_sample_track(v));
    return midi_file(96, tracks);
}

std::vector<uint8_t> song_file()
{
    if (song_full) return full_song_file();
    std::vector<MidiWriterTrack> tracks(1);
    tracks[0].header(0, "demo_header");
    bool silenced = false;
    for (int d = 0; d < 12; ++d) {
        if (d == song_fm_channel) {
            tracks.push_back(fm_track());
            continue;
        }
        if (d == 8) {
            tracks.push_back(sample_track());
            continue;
        }
        // Channel 9 (sample chip): eighths; channel 1 (FM): halves.
        if (d == 9 && song_drums) {
            tracks.push_back(drum_track("demo_drums", 0x00, drum_notes, 48));
            continue;
        }
        if (d == fm_drum_channel && song_drums) {
            tracks.push_back(drum_track("demo_fm_drums", 0x08, fm_drum_notes, 192));
            continue;
        }
        MidiWriterTrack s;
        s.start(0, "demo_silence");
        if (!silenced) s.command(0, {0xFF});
        silenced = true;
        tracks.push_back(s);
    }
    return midi_file(96, tracks);
}

bool write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(file);
}

// The music conversion of the song; the converted items' bytes go into the
// sound image.
std::string convert_song()
{
    std::vector<uint8_t> lengths_bytes;
    for (uint32_t length : unit_lengths) {
        uint32_t entry = 0x10000 - length;
        lengths_bytes.push_back(static_cast<uint8_t>(entry));
        lengths_bytes.push_back(static_cast<uint8_t>(entry >> 8));
    }
    const std::vector<uint8_t> transpositions = {0x00, 0x00};
    std::vector<MusicSoundItem> items;
    items.push_back({"note_lengths", 0x48FA, 32, "tables", lengths_bytes.data(), lengths_bytes.size(), true});
    items.push_back({"music_pcm_transpositions", 0x642C, 2, "tables", transpositions.data(), transpositions.size(), true});
    // The full song's places (the converter keeps their names while it runs).
    std::vector<SongItem> places;
    std::vector<std::string> names;
    if (song_full) {
        names.push_back("full_header");
        for (int k = 0; k < 12; ++k) names.push_back(full_stream_place(k));
        places.push_back({names[0].c_str(), full_header_at, 24});
        for (int k = 0; k < 12; ++k)
            places.push_back({names[1 + k].c_str(), full_streams_at + full_stream_room * k, full_stream_size(k)});
    } else {
        for (const SongItem& item : song_items)
            if (song_drums || std::string(item.name).find("drums") == std::string::npos) places.push_back(item);
    }
    for (const SongItem& item : places) items.push_back({item.name, item.offset, item.size, "music", nullptr, 0, false});

    const fs::path folder = make_test_folder("demo-song-");
    if (folder.empty()) return "no scratch folder for the song's files";
    fs::create_directories(folder / "sound_data/music");
    std::string error;
    std::vector<std::vector<uint8_t>> buffers;
    AssetsTarget target{};
    for (int r = 0; r < region_count; ++r) {
        buffers.emplace_back(r != region_program ? assets_region_size(r) : 0, 0);
        target.data[r] = r != region_program ? buffers.back().data() : nullptr;
    }
    if (!write_bytes(folder / "sound_data/music/demo.mid", song_file()) ||
        !write_bytes(folder / "sound_data/music/music.txt", {'d', 'e', 'm', 'o', '\n'})) {
        error = "the song's files cannot be written";
    } else if (const char* cleared = assets_clear_regions(&target)) {
        error = cleared;
    } else if (!assets_load_music(folder.string().c_str(), items.data(), items.size(), &target)) {
        error = assets_error_buffer;
    }
    fs::remove_all(folder);
    AssetsTarget running = assets_running_target();
    assets_clear_regions(&running);
    if (!error.empty()) return error;

    for (const SongItem& item : places) {
        const uint8_t* bytes = buffers[region_sound].data() + item.offset;
        uint16_t address = static_cast<uint16_t>(0x8000 | (item.offset & 0x3FFF));
        sound_place(song_bank, address, std::vector<uint8_t>(bytes, bytes + item.size));
    }
    sound_bench_table_bytes("note_lengths", 0, lengths_bytes);
    sound_bench_table_bytes("music_pcm_transpositions", 0, transpositions);
    const uint8_t song = song_full ? full_song : demo_song;
    const uint16_t header = static_cast<uint16_t>(0x8000 | ((song_full ? full_header_at : 0x14000) & 0x3FFF));
    sound_bench_table_bytes("song_banks_by_sound", song, {song_bank});
    sound_place_word(0, static_cast<uint16_t>(0x5CB2 + 2 * song), header);
    if (song_drums) {
        sound_bench_table_bytes("song_banks_by_sound", drum_bank_song, {song_bank});
        sound_place_word(0, static_cast<uint16_t>(0x5CB2 + 2 * drum_bank_song), 0x8000);
    }
    return "";
}

// The FM voice of the song, its effect and its drums: both sides, feedback
// 5, algorithm 4; the operators M1, C1, M2, C2.
const std::vector<uint8_t> fm_voice = {0xEC,
                                       0x02, 0x20, 0x1F, 0x08, 0x04, 0x48,
                                       0x01, 0x00, 0x1F, 0x08, 0x04, 0x48,
                                       0x02, 0x20, 0x1F, 0x08, 0x04, 0x48,
                                       0x01, 0x00, 0x1F, 0x08, 0x04, 0x48};

// The full song's FM voices 1-7 (voice 0 is the song's): algorithm k,
// feedback 7 - k, the modulators' levels and rates varied by operator, some
// operators with AM on; both sides.
std::vector<uint8_t> full_fm_voice(int k)
{
    std::vector<uint8_t> voice = {static_cast<uint8_t>(0xC0 | (7 - k) << 3 | k)};
    for (int op = 0; op < 4; ++op) {
        const bool carrier = op % 2 == 1 || k >= 5;
        voice.push_back(static_cast<uint8_t>((op + k) % 8 << 4 | (1 + (op + k) % 4)));   // DT1, MUL
        voice.push_back(static_cast<uint8_t>(carrier ? 0x04 : 0x18 + 4 * op));           // TL
        voice.push_back(static_cast<uint8_t>(op << 6 | (op == 2 ? 0x12 : 0x1F)));         // KS, AR
        voice.push_back(static_cast<uint8_t>((op == 0 ? 0x80 : 0x00) | (0x04 + op)));     // AM, D1R
        voice.push_back(static_cast<uint8_t>(op << 6 | 0x03));                             // DT2, D2R
        voice.push_back(static_cast<uint8_t>((2 + op) << 4 | (5 + k % 4)));               // D1L, RR
    }
    return voice;
}

// Voices, pitches and the sample.
void place_sounds()
{
    sound_bench_table_bytes("carrier_masks", 0, {0x10, 0x10, 0x10, 0x10, 0x30, 0x70, 0x70, 0xF0});
    // Key codes: half step h (0-23) of a pitch word plays octave 3 + h / 12.
    const uint8_t note_in_octave[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    std::vector<uint8_t> codes;
    for (int h = 0; h < 24; ++h)
        for (int q = 0; q < 4; ++q) codes.push_back(static_cast<uint8_t>((3 + h / 12) << 4 | note_in_octave[h % 12]));
    sound_bench_table_bytes("note_codes", 0, codes);
    // Pitch words: FM byte index i plays half step 12 + (i / 2) mod 12; the
    // sample chip steps through its sample at semitone ratios from 0x4CC.
    for (int i = 0; i < 168; i += 2) {
        sound_place_word(0, static_cast<uint16_t>(0x448B + i), static_cast<uint16_t>((12 + (i / 2) % 12) << 8));
        double ratio = std::pow(2.0, ((i / 2) % 12) / 12.0);
        sound_place_word(0, static_cast<uint16_t>(0x4533 + i), static_cast<uint16_t>(0x4CC * ratio));
    }
    // Instrument 0: an FM voice of algorithm 4 and a sample-chip voice.
    sound_place_word(0, 0x5E42, fm_voice_at);
    sound_place_word(0, 0x63F4, pcm_voice_at);
    sound_place(0, fm_voice_at, fm_voice);
    if (song_full) {
        for (int k = 1; k < 8; ++k) {
            const uint16_t at = static_cast<uint16_t>(fm_voice_at + 0x20 * k);
            sound_place_word(0, static_cast<uint16_t>(0x5E42 + 2 * k), at);
            sound_place(0, at, full_fm_voice(k));
        }
    }
    sound_place(0, effect_voice_at, fm_voice);
    sound_bench_effect(demo_effect, effect_first_step, 1);
    sound_place(0, pcm_voice_at, {0x00, 0x00, 0x04});
    sound_bench_effect(demo_sample_effect, 0x381F, 1);
    // Its voice names sample 1: the same data at full rate.
    sound_place(0, 0x381C, {0x01, 0x00, 0x04});
    sound_place(0, 0x28E9 + 8, {0xFF, 0x0F, static_cast<uint8_t>(sample_length), static_cast<uint8_t>(sample_length >> 8), 0x00,
                                0x00, 0x00, 0x00});
    sound_place(0, 0x28E9, {0x00, 0x04, static_cast<uint8_t>(sample_length), static_cast<uint8_t>(sample_length >> 8),
                            0x00, 0x00, 0x00, 0x00});
    for (uint32_t i = 0; i < sample_length; ++i) {
        double decay = 1.0 - static_cast<double>(i) / sample_length;
        samples_region[i] = static_cast<uint8_t>(static_cast<int8_t>(std::lround(100.0 * decay * std::sin(i * 6.2831853 / 64))));
    }
}

// The drum kit, the scripted effects and their sample: sample 2, a short
// decaying burst at 0x4000.
void place_script_sounds()
{
    constexpr uint32_t burst_at = 0x4000;
    constexpr uint32_t burst_length = 1200;
    sound_place(0, 0x28E9 + 16, {0x00, 0x0E, static_cast<uint8_t>(burst_length), static_cast<uint8_t>(burst_length >> 8),
                                 static_cast<uint8_t>(burst_at), static_cast<uint8_t>(burst_at >> 8), 0x00, 0x00});
    uint32_t noise = 12345;
    for (uint32_t i = 0; i < burst_length; ++i) {
        noise = noise * 1103515245u + 12345u;
        double decay = 1.0 - static_cast<double>(i) / burst_length;
        samples_region[burst_at + i] = static_cast<uint8_t>(static_cast<int8_t>(std::lround(90.0 * decay * ((noise >> 16 & 0xFF) / 127.5 - 1.0))));
    }
    // Sample-chip kit 1: notes 1, 2 and 3.
    sound_place_word(0, 0x4E6E + 2, 0x4FD1);
    sound_place_word(0, 0x4E6E + 4, 0x4FF9);
    sound_place_word(0, 0x4E6E + 6, 0x50F7);
    for (uint16_t voice : {0x4FCE, 0x4FF6, 0x50EE, 0x50F1, 0x50F4}) sound_place(0, voice, {0x02, 0x00, 0x04});
    // FM kit 1: notes 1 (49C5, a falling note), 2 (4A18, held 255 ticks)
    // and 3 (4C52, a rising slide again and again), with the song's voice.
    sound_place_word(0, 0x496C + 2, 0x49C5);
    sound_place_word(0, 0x496C + 4, 0x4A18);
    sound_place_word(0, 0x496C + 6, 0x4C52);
    for (uint16_t voice : {0x49AC, 0x49FF, 0x4C39}) sound_place(0, voice, fm_voice);
    // 0x3F + 2 and 0x7F play sample 1; 0x7F's pairs: pan k, volume 8k.
    sound_bench_second_set_effect(demo_second_set_effect, 0x3A1F, 1);
    sound_place(0, 0x3A1C, {0x01, 0x00, 0x04});
    sound_bench_effect(0x7F, 0x4176, 1);
    sound_place(0, 0x4165, {0x01, 0x00, 0x04});
    for (int k = 1; k <= 7; ++k)
        sound_place(0, static_cast<uint16_t>(0x4166 + 2 * k), {static_cast<uint8_t>(k), static_cast<uint8_t>(8 * k)});
}

// Key-ons as the chips see them, by the pass's driver tick.
struct KeyWatch {
    uint8_t last_tick;
    uint64_t ticks;
    uint8_t fm_register;
    uint8_t pcm_keys;
    SongRun* run;
};
KeyWatch key_watch;

void watch_keys(uint16_t address, uint8_t value, uint64_t)
{
    KeyWatch& w = key_watch;
    if (!w.run) return;
    // Each pass ends by writing its tick + 1 (the RAM test's and the
    // setup's writes there are not counted).
    if (address == sound_address::driver_tick) {
        if (value == static_cast<uint8_t>(w.last_tick + 1)) w.ticks += 1;
        w.last_tick = value;
    }
    uint16_t song_field = static_cast<uint16_t>(channel_record(0) + sound_channel::song);
    if (address == song_field && value == w.run->song && w.run->song_start_tick < 0) {
        w.run->song_start_tick = static_cast<int64_t>(w.ticks);
        w.run->song_start_frame = board.board_frame + 1;
    }
    if (address == 0xF800) w.fm_register = value;
    bool started = w.run->song_start_tick >= 0;
    for (int k = 0; k < 8 && started; ++k)
        if (address == channel_record(k) + sound_channel::owner) w.run->owner_changes.push_back({k, w.ticks, value});
    if (address == 0xF801 && w.fm_register == 0x08 && started) {
        if (value & 0x78) w.run->key_ons.push_back({value & 7, w.ticks});
        else w.run->fm_key_offs.push_back({value & 7, w.ticks});
    }
    if (address == 0xFC28) {
        uint8_t rising = static_cast<uint8_t>(value & ~w.pcm_keys);
        for (int v = 0; v < 4; ++v)
            if ((rising >> v & 1) && started) w.run->key_ons.push_back({8 + v, w.ticks});
        w.pcm_keys = value;
    }
}

}  // namespace

namespace {

std::string prepare_song(int fm_channel, bool drums, bool full)
{
    song_fm_channel = fm_channel;
    song_drums = drums;
    song_full = full;
    fm_drum_channel = fm_channel == 1 ? 2 : 1;
    sound_bench_reset();
    std::string error = convert_song();
    if (!error.empty()) return error;
    place_sounds();
    if (drums) place_script_sounds();
    sound_bench_start();
    sound_write_watch = watch_keys;
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    set_ram_word(ram::sound_queue_read, ram::sound_queue_first_slot);
    return "";
}

}  // namespace

std::string prepare_demo_song(int fm_channel, bool drums)
{
    if (fm_channel < 0 || fm_channel > 7) return "the FM part plays on an FM channel, 0-7";
    return prepare_song(fm_channel, drums, false);
}

std::string prepare_full_song()
{
    return prepare_song(0, false, true);
}

void demo_song_run_begin(SongRun* run)
{
    key_watch = KeyWatch{0, 0, 0, 0, run};
    request_sound(static_cast<uint16_t>(run->song << 8));
}

void demo_song_run_frame(SongRun* run, bool keep_samples)
{
    if (run->effect_delay >= 0 && run->song_start_tick >= 0 &&
        board.board_frame + 1 == run->song_start_frame + static_cast<uint64_t>(run->effect_delay))
        request_sound(static_cast<uint16_t>(demo_effect << 8));
    if (run->sample_effect_delay >= 0 && run->song_start_tick >= 0 &&
        board.board_frame + 1 == run->song_start_frame + static_cast<uint64_t>(run->sample_effect_delay))
        request_sound(static_cast<uint16_t>(demo_sample_effect << 8));
    for (const SongRequestAt& r : run->requests)
        if (run->song_start_tick >= 0 && board.board_frame + 1 == run->song_start_frame + static_cast<uint64_t>(r.delay))
            request_sound(r.word);
    // The frame interrupt's sound step: one request a frame.
    uint16_t read = ram_word(ram::sound_queue_read);
    if (read != ram_word(ram::sound_queue_write)) {
        board_write(0x1FC6, ram_byte(read));
        board_write(0x1FC7, ram_byte(static_cast<uint16_t>(read + 1)));
        board_read(0x1FC4);
        uint16_t next = static_cast<uint16_t>(read + 2);
        if (next > ram::sound_queue_last_byte) next = ram::sound_queue_first_slot;
        set_ram_word(ram::sound_queue_read, next);
    }
    board.main_cycle_time = (board.board_frame + 1) * 0xC600;
    sound_end_frame(board.main_cycle_time);
    board.board_frame += 1;
    run->frames.push_back({sound_stream_hash(), sound_ram_hash()});
    if (keep_samples) {
        uint32_t count = 0;
        const int16_t* values = sound_get_mixed(&count);
        run->samples.insert(run->samples.end(), values, values + count);
    }
}

void demo_song_run_end()
{
    sound_write_watch = nullptr;
    key_watch.run = nullptr;
}

std::vector<SongRequestAt> demo_script_requests()
{
    return {
        {20, demo_effect << 8},
        {40, demo_sample_effect << 8},
        {60, 0x3F00 | demo_second_set_effect},
        {80, 0x7F03},
        {95, 0x7F06},
        {100, demo_song_after_fade << 8},
        {110, 0x7F10},
        {500, demo_fade_out << 8},
    };
}

SongRun run_demo_song(int frames, bool keep_samples, int effect_delay, int sample_effect_delay)
{
    SongRun run;
    run.effect_delay = effect_delay;
    run.sample_effect_delay = sample_effect_delay;
    demo_song_run_begin(&run);
    for (int f = 0; f < frames; ++f) demo_song_run_frame(&run, keep_samples);
    demo_song_run_end();
    return run;
}
