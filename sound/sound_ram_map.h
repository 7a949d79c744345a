// The sound program's RAM by name: the fields of its 80-byte channel
// records and its driver variables. Routines reach them only through the
// sound bus (channel_byte and the rest below), never through native copies:
// a saved state holds sound RAM, the clock record and the chips, nothing else.
#pragma once

#include <cstdint>

#include "sound/sound_cpu.h"

// Offsets inside a SoundChannel record (words are little-endian).
namespace sound_channel {
constexpr uint8_t work = 0x00;                 // 8 work bytes of the running sound's steps
// The channel's music.
constexpr uint8_t song = 0x10;                 // song code playing here, 0 = no music
constexpr uint8_t music_priority = 0x11;
constexpr uint8_t drum_kit = 0x12;             // 0 = melodic
constexpr uint8_t tempo = 0x13;
constexpr uint8_t gate_fraction = 0x14;        // 0 = legato
constexpr uint8_t octave_offset = 0x15;        // 24 x octave
constexpr uint8_t detune = 0x16;
constexpr uint8_t music_volume = 0x17;
constexpr uint8_t music_pan = 0x18;
constexpr uint8_t music_voice = 0x19;          // word: the voice's address
constexpr uint8_t vibrato_delay = 0x1B;
constexpr uint8_t envelope = 0x1C;             // count 1, delta 1, ... count 4, delta 4
constexpr uint8_t envelope_period = 0x24;
constexpr uint8_t pitch_table_offset = 0x26;   // word
constexpr uint8_t drum_table = 0x28;           // word
constexpr uint8_t envelope_period_counter = 0x2A;
constexpr uint8_t envelope_step_counter = 0x2B;
constexpr uint8_t pitch = 0x2C;                // word: the note's pitch word
constexpr uint8_t vibrato_counter = 0x2E;
constexpr uint8_t vibrato_level = 0x2F;
constexpr uint8_t jump_counter = 0x30;
constexpr uint8_t loop_1_count = 0x31;
constexpr uint8_t loop_1_start = 0x32;         // word
constexpr uint8_t loop_2_count = 0x34;
constexpr uint8_t loop_2_start = 0x35;         // word
constexpr uint8_t repeat_count = 0x37;
constexpr uint8_t repeat_return = 0x38;        // word: where the repeat's address lies
constexpr uint8_t time_accumulator = 0x3A;     // word
constexpr uint8_t gate_threshold = 0x3C;       // word
constexpr uint8_t stream_pointer = 0x3E;       // word
// The channel's sound.
constexpr uint8_t number = 0x40;               // 0-11; bits 0-2 the music tick slot
constexpr uint8_t owner = 0x41;                // owning sound code, 0 free, bit 7 music
constexpr uint8_t priority = 0x42;
constexpr uint8_t step = 0x43;                 // word: the current step routine's address
constexpr uint8_t volume = 0x45;               // attenuation
// FM channels.
constexpr uint8_t connection = 0x46;           // RL/FB/CON as written to 0x20 + n
constexpr uint8_t total_level_m1 = 0x47;
constexpr uint8_t total_level_c1 = 0x48;
constexpr uint8_t total_level_m2 = 0x49;
constexpr uint8_t total_level_c2 = 0x4A;
constexpr uint8_t release_m1 = 0x4B;           // D1L/RR
constexpr uint8_t release_c1 = 0x4C;
constexpr uint8_t release_m2 = 0x4D;
constexpr uint8_t release_c2 = 0x4E;
constexpr uint8_t lfo_sensitivity = 0x4F;      // PMS/AMS as written to 0x38 + n
// Sample-chip channels.
constexpr uint8_t base_attenuation = 0x46;
constexpr uint8_t release_step = 0x47;
constexpr uint8_t release_attenuation = 0x48;  // 0-127
constexpr uint8_t voice_registers = 0x4A;      // word: FC08 + 8 x voice
constexpr uint8_t not_voice_bit = 0x4C;
constexpr uint8_t voice_bit = 0x4D;
constexpr uint8_t not_coding_bit = 0x4E;
constexpr uint8_t coding_bit = 0x4F;
}  // namespace sound_channel

// Sound-bus addresses of the program's RAM and chips.
namespace sound_address {
constexpr uint16_t ram_first = 0xF000;
constexpr uint16_t first_channel = 0xF003;     // channel k at first_channel + 80 k
constexpr uint16_t channel_size = 80;
constexpr int channel_count = 12;
constexpr int fm_channel_count = 8;
// Driver variables.
constexpr uint16_t pcm_key_shadow = 0xF3C3;
constexpr uint16_t pcm_coding_shadow = 0xF3C4;
constexpr uint16_t pcm_pan_shadow_01 = 0xF3C5;
constexpr uint16_t pcm_pan_shadow_23 = 0xF3C6;
constexpr uint16_t pcm_keyed_voices = 0xF3C7;
constexpr uint16_t setup_marks = 0xF3C8;       // two bytes set up as 0x00, 0x01; read by nothing
constexpr uint16_t fade_state = 0xF3CA;
constexpr uint16_t fade_level = 0xF3CB;
constexpr uint16_t fade_period = 0xF3CC;
constexpr uint16_t fade_counter = 0xF3CD;
constexpr uint16_t queued_song = 0xF3CE;
constexpr uint16_t driver_tick = 0xF3D0;
constexpr uint16_t command_f8_count = 0xF3D1;
// Chips and latches.
constexpr uint16_t fm_address = 0xF800;
constexpr uint16_t fm_data = 0xF801;           // reads: the status
constexpr uint16_t sample_slot_mark = 0xFA00;
constexpr uint16_t command_latch = 0xFC00;     // code, then parameter at FC01
constexpr uint16_t reply_latch = 0xFC02;       // FC02, FC03
constexpr uint16_t pcm_voice_0 = 0xFC08;       // voice v's registers at FC08 + 8 v
constexpr uint16_t pcm_key = 0xFC28;
constexpr uint16_t pcm_status = 0xFC29;
constexpr uint16_t pcm_coding = 0xFC2A;
constexpr uint16_t pcm_pan_01 = 0xFC2C;
constexpr uint16_t pcm_pan_23 = 0xFC2D;
constexpr uint16_t pcm_readback = 0xFC2E;
constexpr uint16_t pcm_control = 0xFC2F;
constexpr uint16_t bank = 0xFE00;
}  // namespace sound_address

// Sound-ROM addresses of the tables the program reads by address.
namespace sound_rom {
constexpr uint16_t sample_headers = 0x28E9;    // 8 bytes each
constexpr uint16_t music_fm_pitches = 0x448B;
constexpr uint16_t music_command_handlers = 0x44A6;   // by command byte (0xE0-0xFF)
constexpr uint16_t music_pcm_pitches = 0x4533;
constexpr uint16_t fm_drum_kits = 0x494C;      // 32 bytes a kit
constexpr uint16_t pcm_drum_kits = 0x4E4E;
constexpr uint16_t song_header_pointers = 0x5CB2;
constexpr uint16_t music_fm_voices = 0x5E42;
constexpr uint16_t music_pcm_voices = 0x63F4;
}  // namespace sound_rom

// The address of channel k's record.
constexpr uint16_t sound_channel_record(int k)
{
    return static_cast<uint16_t>(sound_address::first_channel + sound_address::channel_size * k);
}

// A channel record's fields through the sound bus.
inline uint8_t channel_byte(uint16_t channel, uint8_t field)
{
    return z80_read8(static_cast<uint16_t>(channel + field));
}
inline void set_channel_byte(uint16_t channel, uint8_t field, uint8_t value)
{
    z80_write8(static_cast<uint16_t>(channel + field), value);
}
inline uint16_t channel_word(uint16_t channel, uint8_t field)
{
    return z80_read16(static_cast<uint16_t>(channel + field));
}
inline void set_channel_word(uint16_t channel, uint8_t field, uint16_t value)
{
    z80_write16(static_cast<uint16_t>(channel + field), value);
}
