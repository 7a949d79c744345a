// The channel operations: every sound, song and step drives the FM chip and
// the sample chip through these. Each looks at the record's channel number
// and takes its FM branch (channels 0-7) or its sample-chip branch (8-11).
#include <cstdint>

#include "runtime/board/program_tables.h"
#include "sound/sound_program.h"
#include "sound/sound_ram_map.h"

namespace sc = sound_channel;
namespace sa = sound_address;

namespace {

uint8_t channel_number(uint16_t channel)
{
    return channel_byte(channel, sc::number);
}

bool is_fm(uint8_t n)
{
    return n < sa::fm_channel_count;
}

uint8_t ram_byte(uint16_t address)
{
    return z80_read8(address);
}

void set_ram_byte(uint16_t address, uint8_t value)
{
    z80_write8(address, value);
}

// Polls the FM status until the busy bit is clear: 27 T-states a read, 5
// more before each repeat.
void wait_fm_ready()
{
    // The limit is tested before each read, so the chip gets exactly fm_busy_read_limit polls
    // before the program is stopped. Without the limit, a busy bit that never clears would hang
    // the run.
    for (uint32_t reads = 0;; ++reads) {
        if (reads == fm_busy_read_limit)
            sound_program_stop("the FM chip stayed busy for %u status reads", fm_busy_read_limit);
        if (reads) z80_add_cycles_fast(5);
        z80_add_cycles(27);
        if (!(z80_read8(sa::fm_data) & 0x80)) return;
    }
}

// Packs the pair as sound_write_fm takes it, register in the high byte: 0x20 and 0xC7 become
// 0x20C7.
void write_fm(uint8_t reg, uint8_t value)
{
    sound_write_fm(static_cast<uint16_t>(reg << 8 | value));
}

}  // namespace

// Selects the register, then sends its value, and waits out the busy bit before both writes. The
// data port acts on the register selected last, so nothing may write the address port between the
// two.
void sound_write_fm(uint16_t register_and_value)
{
    wait_fm_ready();
    // The charge precedes the write because a chip access is timed at the start of the current
    // instruction group. Charging afterwards would date the write to the group before.
    z80_add_cycles(17);
    z80_write8(sa::fm_address, static_cast<uint8_t>(register_and_value >> 8));
    wait_fm_ready();
    z80_add_cycles(27);
    z80_write8(sa::fm_data, static_cast<uint8_t>(register_and_value));
}

void sound_key_on(uint16_t channel)
{
    uint8_t n = channel_number(channel);
    z80_add_cycles(36);
    if (is_fm(n)) {
        z80_add_cycles(28);
        // Bits 3-6 key all four operators and the low three bits pick the channel, so channel 2
        // sends 0x7A. sound_key_off sends the bare number, with the operator bits clear.
        write_fm(0x08, static_cast<uint8_t>(0x78 | n));
        return;
    }
    z80_add_cycles(37);
    uint8_t bit = channel_byte(channel, sc::voice_bit);
    // Two bytes describe the keys. pcm_keyed_voices holds which notes the program considers on,
    // while pcm_key_shadow mirrors the chip's key register. They differ after sound_key_off, which
    // clears only the first.
    uint8_t keyed = ram_byte(sa::pcm_keyed_voices);
    // A voice already keyed is left alone: its sample does not restart and its volume is not
    // written again.
    if (keyed & bit) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(165);
    // Off first, so that the chip sees the rising key bit.
    uint8_t shadow = static_cast<uint8_t>(ram_byte(sa::pcm_key_shadow) & ~bit);
    set_ram_byte(sa::pcm_key_shadow, shadow);
    z80_write8(sa::pcm_key, shadow);
    set_ram_byte(sa::pcm_keyed_voices, static_cast<uint8_t>(keyed | bit));
    shadow = static_cast<uint8_t>(shadow | bit);
    set_ram_byte(sa::pcm_key_shadow, shadow);
    // Keep the order of mark, wait and key write: they separate the write that cleared the bit
    // from the one that sets it. For voice 1 with shadow 0x0F, the key register gets 0x0D, then
    // 0x0F.
    z80_write8(sa::sample_slot_mark, 0);
    z80_wait_sample_slot();
    z80_add_cycles(42);
    z80_write8(sa::pcm_key, shadow);
    // sound_apply_volume adds this byte, so it must be cleared first, or a note after a release
    // would start at the faded level.
    set_channel_byte(channel, sc::release_attenuation, 0);
    sound_apply_volume(channel);
}

void sound_key_off(uint16_t channel)
{
    uint8_t n = channel_number(channel);
    z80_add_cycles(36);
    if (is_fm(n)) {
        z80_add_cycles(21);
        write_fm(0x08, n);
        return;
    }
    // The chip's key stays on: the voice plays on under the release slide.
    z80_add_cycles(37);
    uint8_t bit = channel_byte(channel, sc::voice_bit);
    uint8_t keyed = ram_byte(sa::pcm_keyed_voices);
    if (!(keyed & bit)) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(55);
    // The cleared bit is what starts the release: sound_pcm_channel_step tests it on the channel's
    // turn, one driver tick in 16, and then adds release_step to the attenuation.
    set_ram_byte(sa::pcm_keyed_voices, static_cast<uint8_t>(keyed & ~bit));
}

void sound_fast_release(uint16_t channel)
{
    uint8_t n = channel_number(channel);
    z80_add_cycles(36);
    if (!is_fm(n)) {
        z80_add_cycles(29);
        // Only the record changes here. The voice falls silent at the next sound_apply_volume,
        // called either by the caller or by the driver's release slide.
        set_channel_byte(channel, sc::release_attenuation, 127);
        return;
    }
    const uint8_t registers[4] = {0xE0, 0xF0, 0xE8, 0xF8};   // D1L/RR of M1, C1, M2, C2
    for (int i = 0; i < 4; ++i) {
        z80_add_cycles(i < 3 ? 31 : 24);
        z80_add_cycles(27);
        // 0xFF puts both fields at their maximum, 15, for the quickest release. The release bytes
        // in the channel record stay as they were.
        write_fm(static_cast<uint8_t>(registers[i] + n), 0xFF);
    }
}

void sound_noise_on(uint16_t channel, uint8_t frequency)
{
    z80_add_cycles(42);
    // Only channel 7 can make noise. Other channels, the sample chip's included, return without a
    // write, so callers need not check the number first.
    if (channel_number(channel) != 7) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(17);
    write_fm(0x0F, static_cast<uint8_t>(0x80 | frequency));
}

void sound_noise_off(uint16_t channel)
{
    z80_add_cycles(31);
    if (channel_number(channel) != 7) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(24);
    write_fm(0x0F, 0);
}

// AMS (bits 0-1) or PMS (bits 4-6) of the channel's register 0x38 + n.
static void set_lfo_sensitivity(uint16_t channel, uint8_t keep_mask, uint8_t field, uint32_t first_charge)
{
    z80_add_cycles(first_charge);
    uint8_t n = channel_number(channel);
    if (!is_fm(n)) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(70);
    // One register holds both fields, so the record keeps a copy and the mask preserves the other
    // field. With 0x31 stored, setting AMS to 2 gives 0x30 | 2 = 0x32.
    uint8_t value = static_cast<uint8_t>((channel_byte(channel, sc::lfo_sensitivity) & keep_mask) | field);
    set_channel_byte(channel, sc::lfo_sensitivity, value);
    z80_add_cycles(27);
    write_fm(static_cast<uint8_t>(0x38 + n), value);
}

void sound_set_ams(uint16_t channel, uint8_t value)
{
    set_lfo_sensitivity(channel, 0xFC, static_cast<uint8_t>(value & 3), 42);
}

void sound_set_pms(uint16_t channel, uint8_t value)
{
    set_lfo_sensitivity(channel, 0x8F, static_cast<uint8_t>((value & 7) << 4), 58);
}

void sound_write_lfo_rate(uint8_t value)
{
    z80_add_cycles(21);
    write_fm(0x18, value);
}

void sound_write_amd(uint8_t value)
{
    z80_add_cycles(28);
    // AMD and PMD share register 0x19, and bit 7 tells them apart. The mask keeps a large AMD
    // value from being taken as PMD.
    write_fm(0x19, static_cast<uint8_t>(value & 0x7F));
}

void sound_write_pmd(uint8_t value)
{
    z80_add_cycles(28);
    write_fm(0x19, static_cast<uint8_t>(value | 0x80));
}

void sound_write_lfo_wave(uint8_t value)
{
    z80_add_cycles(21);
    write_fm(0x1B, value);
}

bool sound_pcm_voice_free(uint16_t channel)
{
    z80_add_cycles(31);
    if (is_fm(channel_number(channel))) {
        z80_add_cycles_fast(6);
        return false;
    }
    z80_add_cycles(42);
    // Asks the chip rather than pcm_keyed_voices, so a voice whose note is off but whose sample
    // still plays counts as busy.
    return !(z80_read8(sa::pcm_status) & channel_byte(channel, sc::voice_bit));
}

void sound_restart_timer_b()
{
    z80_add_cycles(27);
    // Clears timer B's flag and stops the timer, so that the last write starts a full new period.
    // sound_driver_pass polls this flag, and a stale one would trigger a second pass at once.
    write_fm(0x14, 0x20);
    z80_add_cycles(27);
    // The period is 1024 x (256 - 0xF9) = 7168 sound cycles, about 2 ms.
    write_fm(0x12, 0xF9);
    z80_add_cycles(20);
    write_fm(0x14, 0x0A);
}

void sound_set_pan(uint16_t channel, uint8_t pan)
{
    z80_add_cycles(40);
    uint8_t n = channel_number(channel);
    if (is_fm(n)) {
        z80_add_cycles(86);
        // Moves pan bits 0-1 to the output bits 6-7: 1 becomes 0x40 and 3 becomes 0xC0. Pan must
        // be 0-3 here, since higher bits would land in the connection and feedback fields.
        uint8_t rotated = static_cast<uint8_t>(pan >> 2 | pan << 6);
        uint8_t value = static_cast<uint8_t>((channel_byte(channel, sc::connection) & 0x3F) | rotated);
        set_channel_byte(channel, sc::connection, value);
        z80_add_cycles(27);
        write_fm(static_cast<uint8_t>(0x20 + n), value);
        return;
    }
    // The value is not masked: a pan above 7 spills into the other voice.
    z80_add_cycles(10);
    // Two voices share each pan register, the even one in bits 0-2 and the odd one in bits 3-5.
    // Setting voice 3 to pan 5 over a shadow of 0x07 gives 0x2F.
    int voice = n - sa::fm_channel_count;
    uint16_t shadow_address = voice < 2 ? sa::pcm_pan_shadow_01 : sa::pcm_pan_shadow_23;
    if (voice >= 1) z80_add_cycles(17);
    if (voice >= 2) z80_add_cycles(17);
    uint8_t shadow = ram_byte(shadow_address);
    if (voice & 1) {
        z80_add_cycles(84);
        shadow = static_cast<uint8_t>((shadow & 0x07) | (pan << 3));
    } else {
        z80_add_cycles(60);
        shadow = static_cast<uint8_t>((shadow & 0x38) | pan);
    }
    set_ram_byte(shadow_address, shadow);
    z80_write8(voice < 2 ? sa::pcm_pan_01 : sa::pcm_pan_23, shadow);
}

// Note the argument order: pitch comes first and the channel second, unlike the other operations
// here.
void sound_set_pitch(uint16_t pitch, uint16_t channel)
{
    uint8_t n = channel_number(channel);
    z80_add_cycles(36);
    if (!is_fm(n)) {
        z80_add_cycles(72);
        // The sample chip takes the pitch word unchanged in the voice's first two registers. Only
        // the FM branch splits it.
        z80_write16(channel_word(channel, sc::voice_registers), pitch);
        return;
    }
    z80_add_cycles(11);
    // The octave's half-steps: 24-31 fold back onto 0-7.
    uint8_t half_step = static_cast<uint8_t>((pitch >> 8) & 0x1F);
    z80_add_cycles(17);
    // The fold keeps the table index below 96: pitch 0x1900 gives 25, which becomes 1 and selects
    // entry 4.
    if (half_step >= 24) {
        half_step = static_cast<uint8_t>(half_step - 24);
        z80_add_cycles(17);
    }
    z80_add_cycles(61);
    z80_add_cycles(27);
    write_fm(static_cast<uint8_t>(0x30 + n), static_cast<uint8_t>(pitch << 2));
    z80_add_cycles(56);
    // Bits 6-12 of the pitch choose the key code and the low six bits are the fine fraction
    // written above. Pitch 0x0543 gives entry 4 x 5 + 1 = 21 and fraction byte 0x0C.
    uint8_t key_code = table_byte(note_codes, 4 * half_step + ((pitch >> 6) & 3));
    z80_add_cycles(27);
    write_fm(static_cast<uint8_t>(0x28 + n), key_code);
}

// The volume is an attenuation on both chips: 0 leaves the voice at its own level and larger
// values make it quieter.
void sound_set_volume(uint16_t channel, uint8_t volume)
{
    z80_add_cycles(19);
    set_channel_byte(channel, sc::volume, volume);
    sound_apply_volume(channel);
}

// Writes one operator's level and returns the mask shifted left, so that the next call finds its
// own operator in bit 7. Only carriers take the channel volume; a modulator's level shapes the
// tone and is written unchanged.
uint8_t sound_write_total_level(uint8_t register_base, uint8_t carrier_mask, uint16_t channel,
                                uint8_t total_level)
{
    z80_add_cycles(18);
    uint8_t level = total_level;
    if (carrier_mask & 0x80) {
        z80_add_cycles(29);
        uint32_t sum = total_level + channel_byte(channel, sc::volume);
        // Total level is a 7-bit attenuation, so the sum stops at 127: level 100 with volume 40
        // writes 127, not 140.
        if (sum >= 128) {
            z80_add_cycles(7);
            sum = 127;
        }
        level = static_cast<uint8_t>(sum);
    }
    z80_add_cycles(14);
    z80_add_cycles(27);
    write_fm(static_cast<uint8_t>(register_base + channel_number(channel)), level);
    return static_cast<uint8_t>(carrier_mask << 1);
}

void sound_apply_volume(uint16_t channel)
{
    z80_add_cycles(36);
    if (is_fm(channel_number(channel))) {
        z80_add_cycles(108);
        uint8_t mask = table_byte(carrier_masks, channel_byte(channel, sc::connection) & 7);
        // The calls must run M1, M2, C1, C2, since each uses up one mask bit from bit 7 down to
        // bit 4.
        mask = sound_write_total_level(0x60, mask, channel, channel_byte(channel, sc::total_level_m1));
        z80_add_cycles(43);
        mask = sound_write_total_level(0x68, mask, channel, channel_byte(channel, sc::total_level_m2));
        z80_add_cycles(43);
        mask = sound_write_total_level(0x70, mask, channel, channel_byte(channel, sc::total_level_c1));
        z80_add_cycles(26);
        sound_write_total_level(0x78, mask, channel, channel_byte(channel, sc::total_level_c2));
        return;
    }
    z80_add_cycles(48);
    uint8_t base = static_cast<uint8_t>(channel_byte(channel, sc::volume) + channel_byte(channel, sc::base_attenuation));
    // Bit 7 stands for a sum of 128 or more. Two values of at most 127 add up to at most 254, so
    // the byte cannot wrap past this test.
    if (base & 0x80) {
        z80_add_cycles(7);
        base = 127;
    }
    z80_add_cycles(29);
    z80_add_cycles(7);
    uint8_t sum = static_cast<uint8_t>(base + channel_byte(channel, sc::release_attenuation));
    uint8_t volume = 0;
    z80_add_cycles(28);
    if (sum & 0x80) {
        z80_add_cycles(4);
    } else {
        // Turns attenuation into the chip's volume, where larger is louder. Attenuations 10, 20
        // and 30 sum to 60 and give 67; a sum of 124 gives 3, which is cut to 0.
        volume = static_cast<uint8_t>(127 - sum);
        if (volume < 4) {
            z80_add_cycles(4);
            volume = 0;
        }
    }
    z80_add_cycles(76);
    z80_write8(static_cast<uint16_t>(channel_word(channel, sc::voice_registers) + 7), volume);
}

void sound_end_sound(uint16_t channel)
{
    z80_add_cycles(17);
    sound_key_off(channel);
    z80_add_cycles(17);
    sound_fast_release(channel);
    z80_add_cycles(48);
    // Owner 0 and priority 0 leave the channel open to the next effect, and the idle step stops
    // the old sound's routine from being dispatched again. The channel's song is not touched.
    set_channel_byte(channel, sc::owner, 0);
    set_channel_byte(channel, sc::priority, 0);
    z80_add_cycles(38);
    z80_add_cycles(10);
    set_channel_word(channel, sc::step, sound_step::idle);
}

void sound_load_voice(uint16_t voice, uint16_t channel)
{
    uint8_t n = channel_number(channel);
    z80_add_cycles(36);
    if (!is_fm(n)) {
        z80_add_cycles(255);
        const uint8_t* pcm_voice = sound_data_window(voice);
        uint8_t sample = pcm_voice[0];
        uint8_t base_attenuation = pcm_voice[1];
        uint8_t release_step = pcm_voice[2];
        uint8_t bit = channel_byte(channel, sc::voice_bit);
        // Keys the voice off on the chip before its registers are replaced, so that it does not
        // play on through a half-changed header.
        uint8_t shadow = static_cast<uint8_t>(ram_byte(sa::pcm_key_shadow) & ~bit);
        set_ram_byte(sa::pcm_key_shadow, shadow);
        z80_write8(sa::pcm_key, shadow);
        uint16_t header = static_cast<uint16_t>(sound_rom::sample_headers + 8 * sample);
        // A sample header has 8 bytes. Seven go to voice registers 0-6; register 7 is the volume,
        // which sound_apply_volume writes, and bit 0 of the eighth byte selects the coding
        // instead.
        z80_block_copy(header, channel_word(channel, sc::voice_registers), 7, 1);
        uint8_t coding = static_cast<uint8_t>(ram_byte(sa::pcm_coding_shadow) & channel_byte(channel, sc::not_coding_bit));
        if (z80_read8(static_cast<uint16_t>(header + 7)) & 1) {
            z80_add_cycles(19);
            coding = static_cast<uint8_t>(coding | channel_byte(channel, sc::coding_bit));
        }
        z80_add_cycles(110);
        set_ram_byte(sa::pcm_coding_shadow, coding);
        z80_write8(sa::pcm_coding, coding);
        set_channel_byte(channel, sc::base_attenuation, base_attenuation);
        set_channel_byte(channel, sc::release_step, release_step);
        sound_apply_volume(channel);
        return;
    }
    z80_add_cycles(17);
    // The old note is released before any register changes, so that it does not sound with parts
    // of the new voice.
    sound_key_off(channel);
    z80_add_cycles(17);
    sound_fast_release(channel);
    const uint8_t* fm_voice = sound_data_window(voice);
    z80_add_cycles(50);
    // This byte also carries the pan bits, so a load replaces any earlier sound_set_pan.
    set_channel_byte(channel, sc::connection, fm_voice[0]);
    z80_add_cycles(27);
    write_fm(static_cast<uint8_t>(0x20 + n), fm_voice[0]);
    // Operators in the voice's order M1, C1, M2, C2.
    const uint8_t offsets[4] = {0x00, 0x10, 0x08, 0x18};
    const uint8_t total_levels[4] = {sc::total_level_m1, sc::total_level_c1, sc::total_level_m2, sc::total_level_c2};
    const uint8_t releases[4] = {sc::release_m1, sc::release_c1, sc::release_m2, sc::release_c2};
    for (int op = 0; op < 4; ++op) {
        // Each operator takes six bytes after the connection byte, so M2 (op 2) starts at byte 13.
        // The whole voice is 25 bytes and fits the 32-byte window.
        const uint8_t* bytes = fm_voice + 1 + 6 * op;
        uint8_t o = static_cast<uint8_t>(offsets[op] + n);
        z80_add_cycles(37);
        z80_add_cycles(27);
        write_fm(static_cast<uint8_t>(0x40 + o), bytes[0]);
        z80_add_cycles(69);
        // The level is only stored here. sound_apply_volume writes it after the loop, once the
        // connection and all four levels it needs are in the record.
        set_channel_byte(channel, total_levels[op], bytes[1]);
        z80_add_cycles(27);
        write_fm(static_cast<uint8_t>(0x80 + o), bytes[2]);
        z80_add_cycles(37);
        z80_add_cycles(27);
        write_fm(static_cast<uint8_t>(0xA0 + o), bytes[3]);
        z80_add_cycles(37);
        z80_add_cycles(27);
        write_fm(static_cast<uint8_t>(0xC0 + o), bytes[4]);
        z80_add_cycles(56);
        set_channel_byte(channel, releases[op], bytes[5]);
        z80_add_cycles(27);
        // Replaces the 0xFF that the fast release left in this register.
        write_fm(static_cast<uint8_t>(0xE0 + o), bytes[5]);
    }
    z80_add_cycles(10);
    sound_apply_volume(channel);
}
