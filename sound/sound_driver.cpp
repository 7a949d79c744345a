// The sound program's driver core: the boot with its RAM test and delays,
// the driver setup, the command interrupt that takes the main CPU's requests
// and answers its system commands, the start of effects and songs with their
// channel priorities, the driver pass that timer B paces, the music fade and
// the step dispatcher.
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/program_tables.h"
#include "sound/sound_program.h"
#include "sound/sound_ram_map.h"

namespace sc = sound_channel;
namespace sa = sound_address;

// Time charges that the program's listing does not give, worked out from
// plain instruction timings (a fixed-address load or store 13, INC or DEC 4,
// a conditional jump 7 and 5 more when taken).
namespace {
constexpr uint32_t reset_entry_cycles = 20;        // DI, the stack, the reply word's clear (not given)
constexpr uint32_t ram_test_byte_cycles = 56;      // per byte and pass (not given)
constexpr uint32_t fade_test_cycles = 13 + 7;      // load fade_state, jump
constexpr uint32_t fade_count_cycles = 13 + 4 + 13 + 7;   // load, DEC, store, jump
constexpr uint32_t fade_step_cycles = 13 + 13 + 4 + 13 + 7;   // period to counter, level + 1, compare
constexpr uint32_t fade_queue_test_cycles = 7 + 13 + 7;    // compare 48, load queued_song, jump
constexpr uint32_t driver_tick_cycles = 13 + 4 + 13;      // load, INC, store
constexpr uint32_t release_slide_cycles = 13 + 7 + 13 + 4 + 13;   // keyed bits, jump, slide and store
}  // namespace

void sound_program_stop(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    stop_run(3, "The sound program stopped: %s (frame %llu)\n", text,
             static_cast<unsigned long long>(board.board_frame));
}

// ---- Small helpers ----

namespace {

uint8_t ram_byte(uint16_t address)
{
    return z80_read8(address);
}

void set_ram_byte(uint16_t address, uint8_t value)
{
    z80_write8(address, value);
}


void clear_fade()
{
    set_ram_byte(sa::fade_state, 0);
    set_ram_byte(sa::fade_level, 0);
    set_ram_byte(sa::fade_counter, 0);
    set_ram_byte(sa::queued_song, 0);
}

void start_fade(uint8_t period)
{
    set_ram_byte(sa::fade_state, 1);
    set_ram_byte(sa::fade_period, period);
    set_ram_byte(sa::fade_counter, period);
}

// The sample chip as the setup leaves it: read-back off, every voice's pitch
// 0x0FFF, lengths, starts and volumes 0, all keys on, output on.
void reset_sample_chip()
{
    z80_write8(sa::pcm_control, 0);
    for (int v = 0; v < 4; ++v) {
        uint16_t base = static_cast<uint16_t>(sa::pcm_voice_0 + 8 * v);
        z80_write16(base, 0x0FFF);
        for (int word = 1; word < 4; ++word) z80_write16(static_cast<uint16_t>(base + 2 * word), 0);
    }
    z80_write8(sa::pcm_key, 0x0F);
    z80_write8(sa::pcm_control, 6);
}

// The sample-chip channel with the lowest priority, the last of equals
// (29 T-states a channel, 44 more for each new lowest, 23, +5 between).
uint16_t lowest_priority_channel(int first, int last)
{
    uint16_t chosen = sound_channel_record(first);
    uint8_t lowest = 0xFF;
    for (int k = first; k <= last; ++k) {
        if (k != first) z80_add_cycles_fast(5);
        uint16_t channel = sound_channel_record(k);
        z80_add_cycles(29);
        uint8_t priority = channel_byte(channel, sc::priority);
        if (priority <= lowest) {
            z80_add_cycles(44);
            lowest = priority;
            chosen = channel;
        }
        z80_add_cycles(23);
    }
    return chosen;
}

// The first channel of first..last whose owner is `code`, or 0 (29 and 23
// T-states a channel looked at, +5 when the search goes on).
uint16_t channel_owned_by(int first, int last, uint8_t code)
{
    for (int k = first; k <= last; ++k) {
        uint16_t channel = sound_channel_record(k);
        z80_add_cycles(29);
        if (channel_byte(channel, sc::owner) == code) return channel;
        z80_add_cycles(23);
        if (k != last) z80_add_cycles_fast(5);
    }
    return 0;
}

// An effect takes a channel.
void own_channel(uint16_t channel, uint8_t code, uint8_t priority, uint16_t step)
{
    set_channel_byte(channel, sc::owner, code);
    set_channel_byte(channel, sc::priority, priority);
    set_channel_word(channel, sc::step, step);
}

}  // namespace

// ---- Boot ----

void sound_program_reset()
{
    z80_disable_interrupts();
    z80_add_cycles(reset_entry_cycles);
    z80_write16(sa::reply_latch, 0);
    sound_error_flags = 0;
    for (uint8_t pattern : {uint8_t{0x55}, uint8_t{0xAA}}) {
        for (uint32_t address = 0xF000; address < 0xF800; ++address) {
            z80_add_cycles(ram_test_byte_cycles);
            set_ram_byte(static_cast<uint16_t>(address), pattern);
            if (ram_byte(static_cast<uint16_t>(address)) != pattern) {
                sound_error_flags = static_cast<uint8_t>(sound_error_flags | 1);
                sound_boot_tail();
                return;
            }
        }
    }
    sound_boot_tail();
}

void sound_boot_tail()
{
    z80_add_cycles(20);
    for (uint32_t i = 0; i < 0x8000; ++i) z80_add_cycles(56);
    for (uint8_t bank = 2; bank <= 7; ++bank) {
        z80_add_cycles(30);
        z80_write8(sa::bank, bank);
        for (uint32_t i = 0; i < 0x4000; ++i) z80_add_cycles(56);
    }
    z80_add_cycles(71);
    sound_boot_word = 0x072E;
    sound_driver_init();
}

void sound_driver_init()
{
    // The one charge covers the setup's chip and record writes.
    z80_add_cycles(1340);
    set_ram_byte(sa::ram_first, 0);
    z80_block_copy(sa::ram_first, static_cast<uint16_t>(sa::ram_first + 1), 2047, 1);
    reset_sample_chip();
    for (int k = 0; k < sa::channel_count; ++k) {
        uint16_t channel = sound_channel_record(k);
        set_channel_byte(channel, sc::number, static_cast<uint8_t>(k));
        if (k < sa::fm_channel_count) continue;
        int v = k - sa::fm_channel_count;
        set_channel_word(channel, sc::voice_registers, static_cast<uint16_t>(sa::pcm_voice_0 + 8 * v));
        set_channel_byte(channel, sc::not_voice_bit, static_cast<uint8_t>(~(1u << v)));
        set_channel_byte(channel, sc::voice_bit, static_cast<uint8_t>(1u << v));
        set_channel_byte(channel, sc::not_coding_bit, static_cast<uint8_t>(~(0x10u << v)));
        set_channel_byte(channel, sc::coding_bit, static_cast<uint8_t>(0x10u << v));
    }
    set_ram_byte(sa::setup_marks, 0x00);
    set_ram_byte(static_cast<uint16_t>(sa::setup_marks + 1), 0x01);
    // After a failed RAM test the driver passes run the error loop.
    if (sound_error_flags & 1) return;
    sound_stop_all();
    sound_restart_timer_b();
}

void sound_ram_error_loop()
{
    z80_add_cycles(20);
    for (uint32_t i = 0; i < 4096; ++i) z80_add_cycles(24);
    z80_add_cycles(8);
    z80_enable_interrupts();
    z80_add_cycles(26);
    z80_disable_interrupts();
}

// ---- The driver pass and the step dispatcher ----

namespace {

void run_fade()
{
    z80_add_cycles(fade_test_cycles);
    if (ram_byte(sa::fade_state) != 1) {
        z80_add_cycles_fast(5);
        return;
    }
    z80_add_cycles(fade_count_cycles);
    uint8_t counter = ram_byte(sa::fade_counter);
    set_ram_byte(sa::fade_counter, static_cast<uint8_t>(counter - 1));
    if (counter != 1) {
        z80_add_cycles_fast(5);
        return;
    }
    z80_add_cycles(fade_step_cycles);
    set_ram_byte(sa::fade_counter, ram_byte(sa::fade_period));
    uint8_t level = static_cast<uint8_t>(ram_byte(sa::fade_level) + 1);
    set_ram_byte(sa::fade_level, level);
    if (level == 127) {
        sound_silence_all();
        return;
    }
    z80_add_cycles(fade_queue_test_cycles);
    uint8_t queued = ram_byte(sa::queued_song);
    if (level == 48 && queued != 0) sound_start_song(queued);
}

}  // namespace

void sound_driver_pass()
{
    if (sound_error_flags & 1) {
        sound_ram_error_loop();
        return;
    }
    z80_add_cycles(27);
    if (!(z80_read8(sa::fm_data) & 2)) {
        z80_add_cycles(5);
        return;
    }
    sound_restart_timer_b();
    for (int k = 0; k < sa::fm_channel_count; ++k) {
        z80_add_cycles(31);
        sound_channel_step(sound_channel_record(k));
    }
    for (int k = sa::fm_channel_count; k < sa::channel_count; ++k) {
        z80_add_cycles(31);
        sound_pcm_channel_step(sound_channel_record(k));
    }
    run_fade();
    // The interrupt window: at most one command a pass.
    z80_add_cycles(8);
    z80_enable_interrupts();
    z80_add_cycles(43);
    z80_disable_interrupts();
    z80_add_cycles(driver_tick_cycles);
    set_ram_byte(sa::driver_tick, static_cast<uint8_t>(ram_byte(sa::driver_tick) + 1));
}

void sound_channel_step(uint16_t channel)
{
    z80_add_cycles(17);
    music_sequencer_step(channel);
    z80_add_cycles(42);
    uint16_t step = channel_word(channel, sc::step);
    SoundStepRoutine routine = sound_step_routine(step);
    // An address that names no step routine does nothing: the channel keeps
    // it until a new sound or note replaces it.
    if (routine) routine(channel);
}

void sound_pcm_channel_step(uint16_t channel)
{
    z80_add_cycles(49);
    uint8_t n = channel_byte(channel, sc::number);
    if ((ram_byte(sa::driver_tick) & 0x0F) == n) {
        z80_add_cycles(42);
        z80_add_cycles(release_slide_cycles);
        if (!(ram_byte(sa::pcm_keyed_voices) & channel_byte(channel, sc::voice_bit))) {
            uint8_t level = static_cast<uint8_t>(channel_byte(channel, sc::release_attenuation) +
                                                 channel_byte(channel, sc::release_step));
            if (level & 0x80) level = 127;
            set_channel_byte(channel, sc::release_attenuation, level);
            sound_apply_volume(channel);
        }
    }
    sound_channel_step(channel);
}

void sound_set_step(uint16_t step, uint16_t channel)
{
    z80_add_cycles(38);
    z80_add_cycles(10);
    set_channel_word(channel, sc::step, step);
}

void sound_set_idle_step(uint16_t channel)
{
    z80_add_cycles(20);
    sound_set_step(sound_step::idle, channel);
}

void sound_idle_step(uint16_t)
{
    z80_add_cycles(10);
}

bool channel_has_no_music(uint16_t channel)
{
    z80_add_cycles(33);
    return channel_byte(channel, sc::song) == 0;
}

// ---- The command interrupt ----

namespace {

void reply(uint8_t low, uint8_t parameter)
{
    z80_write16(sa::reply_latch, static_cast<uint16_t>(parameter << 8 | low));
}

// Sums the samples ROM's 64 KiB pages first..last through voice 0's
// read-back.
uint16_t sum_sample_pages(uint8_t first, uint8_t last)
{
    uint16_t sum = 0;
    for (uint32_t page = first; page <= last; ++page) {
        if (page != first) z80_add_cycles(90);
        z80_write16(static_cast<uint16_t>(sa::pcm_voice_0 + 2), 0);
        z80_write16(static_cast<uint16_t>(sa::pcm_voice_0 + 4), 0);
        z80_write8(static_cast<uint16_t>(sa::pcm_voice_0 + 6), static_cast<uint8_t>(page));
        for (uint32_t i = 0; i < 0x10000; ++i) {
            z80_add_cycles(59);
            sum = static_cast<uint16_t>(sum + z80_read8(sa::pcm_readback));
        }
    }
    return sum;
}

void sum_samples_rom()
{
    z80_add_cycles(140);
    z80_write8(sa::pcm_key, 0);
    z80_write8(sa::pcm_control, 1);
    sound_sum_1 = sum_sample_pages(0, 15);
    z80_add_cycles(71);
    if (sound_sum_1 != 0x93AB) {
        z80_add_cycles(16);
        sound_error_flags = static_cast<uint8_t>(sound_error_flags | 4);
    }
    z80_add_cycles(140);
    sound_sum_2 = sum_sample_pages(16, 19);
    z80_add_cycles(71);
    if (sound_sum_2 != 0xA5A5) {
        z80_add_cycles(16);
        sound_error_flags = static_cast<uint8_t>(sound_error_flags | 8);
    }
    z80_add_cycles(406);
    reset_sample_chip();
}

void system_command(uint8_t code, uint8_t parameter)
{
    // The code tests in the program's order, each 17 T-states.
    const uint8_t tested[] = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xFE, 0xFF};
    int tests = 0;
    for (uint8_t t : tested) {
        ++tests;
        if (t == code) break;
    }
    z80_add_cycles(17 * tests);
    if (code == 0xFF) {
        sound_program_restart();
        return;
    }
    if (code <= 0xF7 || code == 0xFE) {
        uint8_t low = 0;
        switch (code) {
        case 0xF0: z80_add_cycles(57); low = 0x30; break;
        case 0xF1: z80_add_cycles(62); low = sound_error_flags; break;
        case 0xF2: z80_add_cycles(66); low = static_cast<uint8_t>(sound_boot_word); break;
        case 0xF3: z80_add_cycles(66); low = static_cast<uint8_t>(sound_boot_word >> 8); break;
        case 0xF4: z80_add_cycles(66); low = static_cast<uint8_t>(sound_sum_1); break;
        case 0xF5: z80_add_cycles(66); low = static_cast<uint8_t>(sound_sum_1 >> 8); break;
        case 0xF6: z80_add_cycles(66); low = static_cast<uint8_t>(sound_sum_2); break;
        case 0xF7: z80_add_cycles(66); low = static_cast<uint8_t>(sound_sum_2 >> 8); break;
        default: {
            sum_samples_rom();
            uint16_t latch = z80_read16(sa::command_latch);
            low = static_cast<uint8_t>(latch);
            parameter = static_cast<uint8_t>(latch >> 8);
            break;
        }
        }
        reply(low, parameter);
        if (sound_error_flags & 1) return;   // back into the error loop
        z80_add_cycles(10);
        return;
    }
    // F8-FD: no reply.
    z80_add_cycles(30);
    if (sound_error_flags & 1) return;
    z80_add_cycles(17);
    if (code == 0xF8) {
        z80_add_cycles(31);
        set_ram_byte(sa::command_f8_count, static_cast<uint8_t>(ram_byte(sa::command_f8_count) + 1));
        return;
    }
    z80_add_cycles(17);
    if (code == 0xFD) {
        z80_add_cycles(63);
        start_fade(0x20);
        return;
    }
    z80_add_cycles(10);
}

// A sample-chip channel made ready for an effect: key off, volume 0.
void prepare_sample_effect_channel(uint16_t channel, uint32_t charge)
{
    sound_key_off(channel);
    z80_add_cycles(charge);
    sound_set_volume(channel, 0);
}

// A channel taken for a sample-chip effect: silent until its first step.
void take_sample_channel(uint16_t channel, uint8_t code, uint8_t priority, uint16_t step)
{
    z80_add_cycles(149);
    own_channel(channel, code, priority, step);
    prepare_sample_effect_channel(channel, 14);
}

// Code 0x3F: effect p of the second set on a sample-chip channel, which it
// owns under the code p itself.
void start_second_set_effect(uint8_t p)
{
    z80_add_cycles(16);
    if (p >= 0x3C) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(35);
    uint8_t priority = table_byte(effect_priorities_2, p);
    uint16_t channel = channel_owned_by(8, 11, p);
    if (!channel) {
        z80_add_cycles(38);
        channel = lowest_priority_channel(8, 11);
        z80_add_cycles(25);
    }
    z80_add_cycles(63);
    if (priority < channel_byte(channel, sc::priority)) {
        z80_add_cycles_fast(6);
        return;
    }
    take_sample_channel(channel, p, priority, table_word(effect_handlers_2, p));
}

// Code 0x7F: the parameter goes to the channel that plays 0x7F, else it
// starts 0x7F with it.
void start_parameter_effect()
{
    z80_add_cycles(17);
    z80_add_cycles(31);
    uint16_t playing = channel_owned_by(8, 11, 0x7F);
    if (playing) {
        z80_add_cycles(42);
        set_channel_byte(playing, sc::work, z80_read8(sa::command_latch + 1));
        return;
    }
    z80_add_cycles(22);
    if (z80_read8(sa::command_latch + 1) == 0) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(38);
    uint16_t channel = lowest_priority_channel(8, 11);
    z80_add_cycles(88);
    uint8_t priority = table_byte(effect_priorities_40_by_sound, 0x7F);
    if (priority < channel_byte(channel, sc::priority)) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(149);
    own_channel(channel, 0x7F, priority, table_word(effect_handlers_40_by_sound, 0x7F));
    prepare_sample_effect_channel(channel, 21);
    z80_add_cycles(42);
    set_channel_byte(channel, sc::work, z80_read8(sa::command_latch + 1));
}

}  // namespace

void sound_command_irq()
{
    z80_add_cycles(10);
    z80_add_cycles(38);
    z80_add_cycles(20);
    uint16_t word = z80_read16(sa::command_latch);
    uint8_t code = static_cast<uint8_t>(word);
    uint8_t parameter = static_cast<uint8_t>(word >> 8);
    z80_add_cycles(21);
    if (code >= 0xF0) {
        system_command(code, parameter);
        return;
    }
    z80_add_cycles(30);
    if (sound_error_flags & 1) return;   // back into the error loop
    z80_add_cycles(17);
    if (code == 0x3F) {
        start_second_set_effect(parameter);
        return;
    }
    if (code == 0x7F) {
        start_parameter_effect();
        return;
    }
    // The parameter counts further codes: code, code + 1, ... code + p.
    z80_add_cycles(17);
    z80_add_cycles(4);
    for (uint32_t i = 0;; ++i) {
        if (i) z80_add_cycles_fast(5);
        z80_add_cycles(39);
        sound_start_code(code);
        z80_add_cycles(32);
        if (parameter == 0) break;
        code = static_cast<uint8_t>(code + 1);
        parameter = static_cast<uint8_t>(parameter - 1);
    }
    z80_add_cycles(10);
}

// ---- Starting codes and songs ----

namespace {

// The FM channel for effect code c of 0x01-0x38 or a sample-chip channel
// for 0x40-0x7F: the one that plays the code, else the lowest priority
// when the effect's priority is not below it; 0 when dropped. A channel
// taken by priority has its owner and priority stored (38 T-states).
uint16_t effect_channel(int first, int last, uint8_t code, uint8_t priority)
{
    z80_add_cycles(35);
    uint16_t channel = channel_owned_by(first, last, code);
    if (channel) return channel;
    z80_add_cycles(38);
    channel = lowest_priority_channel(first, last);
    z80_add_cycles(88);
    if (priority < channel_byte(channel, sc::priority)) {
        z80_add_cycles_fast(6);
        return 0;
    }
    z80_add_cycles(38);
    set_channel_byte(channel, sc::owner, code);
    set_channel_byte(channel, sc::priority, priority);
    return channel;
}

// An FM channel made ready for an effect's first step: volume 0, no LFO
// sensitivity, key off and fast release, for 0x01-0x38 also the noise off.
void prepare_fm_effect_channel(uint16_t channel, bool noise_off)
{
    set_channel_byte(channel, sc::volume, 0);
    sound_set_ams(channel, 0);
    z80_add_cycles(21);
    sound_set_pms(channel, 0);
    z80_add_cycles(17);
    sound_key_off(channel);
    z80_add_cycles(17);
    sound_fast_release(channel);
    if (noise_off) {
        z80_add_cycles(17);
        sound_noise_off(channel);
    }
    z80_add_cycles(14);
    sound_set_volume(channel, 0);
}

void start_fm_effect(uint8_t code)
{
    uint16_t channel = effect_channel(0, 7, code, table_byte(effect_priorities, code - 1));
    if (!channel) return;
    z80_add_cycles(134);
    set_channel_word(channel, sc::step, table_word(effect_handlers, code - 1u));
    prepare_fm_effect_channel(channel, true);
}

void start_sample_effect(uint8_t code)
{
    uint16_t channel = effect_channel(8, 11, code, table_byte(effect_priorities_40_by_sound, code));
    if (!channel) return;
    z80_add_cycles(111);
    set_channel_word(channel, sc::step, table_word(effect_handlers_40_by_sound, code));
    prepare_sample_effect_channel(channel, 14);
}

// 0x3C-0x3F: FM channel 7 only, at twice the table's priority (8-bit).
void start_channel_7_effect(uint8_t code)
{
    uint16_t channel = sound_channel_record(7);
    uint8_t priority = static_cast<uint8_t>(2 * table_byte(unused_effect_priorities_by_sound, code));
    z80_add_cycles(89);
    if (priority < channel_byte(channel, sc::priority)) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(172);
    own_channel(channel, code, priority, table_word(unused_effect_handlers_by_sound, code));
    prepare_fm_effect_channel(channel, false);
}

// 0xC0-0xFF: the song code - 0x40 at once when no music plays, else after
// the playing music has faded to level 48.
void start_song_after_fade(uint8_t code)
{
    z80_add_cycles(42);
    bool silent = true;
    for (int k = 0; k < sa::channel_count; ++k) {
        if (k) z80_add_cycles(31);
        bool no_music = channel_has_no_music(sound_channel_record(k));
        z80_add_cycles(10);
        if (!no_music) {
            silent = false;
            break;
        }
    }
    uint8_t song = static_cast<uint8_t>(code - 0x40);
    if (silent) {
        z80_add_cycles(14);
        sound_start_song(song);
        return;
    }
    z80_add_cycles(80);
    set_ram_byte(sa::queued_song, song);
    start_fade(8);
}

}  // namespace

void sound_start_code(uint8_t code)
{
    z80_add_cycles(17);
    if (code >= 0xC0) {
        start_song_after_fade(code);
        return;
    }
    z80_add_cycles(17);
    if (code >= 0x80) {
        sound_start_song(code);
        return;
    }
    if (code >= 0x40) {
        z80_add_cycles(12);
        start_sample_effect(code);
        return;
    }
    z80_add_cycles(17);
    if (code >= 0x3C) {
        z80_add_cycles(12);
        start_channel_7_effect(code);
        return;
    }
    z80_add_cycles(17);
    if (code == 0) {
        sound_stop_all();
        return;
    }
    z80_add_cycles(12);
    if (code >= 0x39) {
        z80_add_cycles_fast(6);
        return;
    }
    start_fm_effect(code);
}

void sound_start_song(uint8_t song)
{
    z80_add_cycles(12);
    if (song > 0xAF) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(171);
    z80_write8(sa::bank, table_byte(song_banks_by_sound, song));
    uint16_t entry = z80_read16(static_cast<uint16_t>(sound_rom::song_header_pointers + 2 * song));
    for (int k = 0; k < sa::channel_count; ++k) {
        if (k) z80_add_cycles(31);
        entry = sound_start_song_channel(entry, sound_channel_record(k), song);
    }
    z80_add_cycles(79);
    clear_fade();
}

uint16_t sound_start_song_channel(uint16_t header_entry, uint16_t channel, uint8_t song)
{
    z80_add_cycles(54);
    start_song_channel_stream(z80_read16(header_entry), channel, song);
    z80_add_cycles(20);
    return static_cast<uint16_t>(header_entry + 2);
}

void sound_stop_all()
{
    for (int k = 0; k < sa::channel_count; ++k) {
        uint16_t channel = sound_channel_record(k);
        z80_add_cycles(31);
        z80_add_cycles(31);
        if (channel_byte(channel, sc::priority) >= 0xC0) {
            z80_add_cycles_fast(6);
            continue;
        }
        z80_add_cycles(10);
        sound_end_sound(channel);
    }
    sound_silence_all();
}

void sound_silence_all()
{
    for (int k = 0; k < sa::channel_count; ++k) {
        z80_add_cycles(31);
        stop_song_channel_stream(sound_channel_record(k));
    }
    z80_add_cycles(79);
    clear_fade();
}
