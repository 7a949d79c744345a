// The translated sound program: its driver core (boot, command interrupt,
// driver pass, code and song starts, the step dispatcher), the channel
// operations that drive the two chips, and the music sequencer. Every
// routine takes and returns a channel record's Z80 address where the
// program does; channel k's record is at sound_channel_record(k).
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/sound_cpu.h"

// A step routine of the program, known by its Z80 address.
using SoundStepRoutine = void (*)(uint16_t channel);

// Z80 addresses of the step routines this program has.
namespace sound_step {
constexpr uint16_t idle = 0x0C39;
constexpr uint16_t pitch_envelope_1 = 0x436A;
constexpr uint16_t pitch_envelope_2 = 0x43A7;
constexpr uint16_t pitch_envelope_3 = 0x43E4;
constexpr uint16_t pitch_envelope_4 = 0x4421;
constexpr uint16_t note = 0x4458;
}  // namespace sound_step

// The routine at a step address, or null when the program has none there
// (yet): a lookup by the exact 16-bit address.
SoundStepRoutine sound_step_routine(uint16_t address);

// Every step address the program has, in ascending order, with its routine
// (one routine serves the addresses where the program has the same code).
struct SoundStepEntry {
    uint16_t address;
    SoundStepRoutine routine;
};
extern const SoundStepEntry sound_step_table[];
extern const size_t sound_step_table_size;

// ---- Driver core ----

// sound_program_reset, sound_driver_pass and sound_command_irq are declared
// in sound_cpu.h: the runtime enters the program through them.
void sound_boot_tail();
void sound_driver_init();
// One round of the endless loop after a failed RAM test: the driver pass
// runs it while bit 0 of sound_error_flags is set.
void sound_ram_error_loop();
void sound_channel_step(uint16_t channel);
void sound_pcm_channel_step(uint16_t channel);
void sound_start_code(uint8_t code);
void sound_start_song(uint8_t song);
uint16_t sound_start_song_channel(uint16_t header_entry, uint16_t channel, uint8_t song);
void sound_stop_all();
void sound_silence_all();
void sound_set_step(uint16_t step, uint16_t channel);
void sound_set_idle_step(uint16_t channel);
void sound_idle_step(uint16_t channel);
bool channel_has_no_music(uint16_t channel);

// ---- Channel operations ----

void sound_end_sound(uint16_t channel);
void sound_key_on(uint16_t channel);
void sound_key_off(uint16_t channel);
void sound_load_voice(uint16_t voice, uint16_t channel);
void sound_set_pitch(uint16_t pitch, uint16_t channel);
void sound_set_volume(uint16_t channel, uint8_t volume);
void sound_apply_volume(uint16_t channel);
// One operator's total level; returns the carrier mask shifted left by one.
uint8_t sound_write_total_level(uint8_t register_base, uint8_t carrier_mask, uint16_t channel,
                                uint8_t total_level);
void sound_set_pan(uint16_t channel, uint8_t pan);
void sound_fast_release(uint16_t channel);
void sound_noise_on(uint16_t channel, uint8_t frequency);
void sound_noise_off(uint16_t channel);
void sound_set_ams(uint16_t channel, uint8_t value);
void sound_set_pms(uint16_t channel, uint8_t value);
void sound_write_lfo_rate(uint8_t value);
void sound_write_amd(uint8_t value);
void sound_write_pmd(uint8_t value);
void sound_write_lfo_wave(uint8_t value);
bool sound_pcm_voice_free(uint16_t channel);
void sound_restart_timer_b();
// The register in the high byte, the value in the low byte.
void sound_write_fm(uint16_t register_and_value);

// The most FM status reads one wait on the busy flag may take before the
// run stops: the chip is busy for 64 cycles after a write, a few reads.
constexpr uint32_t fm_busy_read_limit = 4096;

// ---- Music sequencer ----

uint16_t music_sequencer_step(uint16_t channel);
uint8_t music_next_byte(uint16_t channel);
void music_note_length(uint8_t byte, uint16_t channel);
void music_set_channel_volume(uint16_t channel, uint8_t volume);
void start_song_channel_stream(uint16_t stream, uint16_t channel, uint8_t song);
void stop_song_channel_stream(uint16_t channel);
void music_note_step(uint16_t channel);
void music_pitch_envelope_1(uint16_t channel);
void music_pitch_envelope_2(uint16_t channel);
void music_pitch_envelope_3(uint16_t channel);
void music_pitch_envelope_4(uint16_t channel);

// The most stream bytes one sequencer tick may read before the run stops:
// beyond any three nested 8-bit counts, so only a stream that never waits
// (rests that carry, a jump to itself) reaches it.
constexpr uint32_t music_tick_byte_limit = 1u << 24;

// ---- Stops ----

// Ends the run (exit code 3) with the text and the board frame:
// "The sound program stopped: TEXT (frame N)".
[[noreturn]] void sound_program_stop(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
