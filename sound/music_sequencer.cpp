// The music sequencer: each channel's music stream read on its tempo clock
// (notes, rests, octave marks, drum notes and the commands that set voice,
// volume, pan, tempo, gate, detune, vibrato and pitch envelope, loop, jump,
// set the priority or end the stream), and the five note steps that keep a
// melodic note alive: four pitch envelope segments and the plain note step.
#include <cstdint>

#include "runtime/board/program_tables.h"
#include "sound/sound_program.h"
#include "sound/sound_ram_map.h"

namespace sc = sound_channel;
namespace sa = sound_address;

// Time charges that the program's listing does not give, worked out from
// plain instruction timings (see the driver core).
namespace {
// Comes to 131 cycles, charged in one piece before the first field is written.
constexpr uint32_t stream_start_cycles = 13 + 13 + 13 + 13 + 21 * 3 + 16;   // the fields and the clear
// Comes to 33 cycles, charged whether or not the channel's sound is then ended.
constexpr uint32_t stream_stop_cycles = 13 + 13 + 7;                       // song := 0, owner test
}  // namespace

namespace {

// One tick's reading of a stream: the channel and the bytes read so far.
struct StreamReader {
    // The read position is not held here but in the channel's stream_pointer field, so a jump is
    // just a write to that field.
    uint16_t channel;
    uint32_t bytes;
};

// Bit 7 of the owner byte marks the music as owner. note_start copies the song number into that
// byte, so the test relies on music song numbers having bit 7 set.
bool owned_by_music(uint16_t channel)
{
    return channel_byte(channel, sc::owner) & 0x80;
}

bool pcm_channel(uint16_t channel)
{
    return channel_byte(channel, sc::number) >= sa::fm_channel_count;
}

// Callers pass one nibble of a stream byte, so the index runs from 0 to 15.
uint16_t length_of(uint8_t index)
{
    return table_word(note_lengths, index);
}

// accumulator += the length; true when that carries out of 16 bits.
bool add_to_accumulator(uint16_t channel, uint16_t amount)
{
    // The accumulator counts up to 0x10000, so the time left is 0x10000 minus its value. From
    // 0x0005, a length of 0xFF00 gives 0xFF05, which leaves 251. At tempo 4 the carry comes on the
    // 63rd addition (252) and leaves 1, which goes into the next length, so rounding does not
    // build up over a song.
    uint32_t sum = channel_word(channel, sc::time_accumulator) + uint32_t{amount};
    set_channel_word(channel, sc::time_accumulator, static_cast<uint16_t>(sum));
    return sum > 0xFFFF;
}

// One stream byte at the pointer, charged as the program's read.
uint8_t next_byte(StreamReader* reader)
{
    uint16_t pointer = channel_word(reader->channel, sc::stream_pointer);
    // The limit catches a stream that keeps jumping without reaching a note, a rest that waits or
    // its end. Exactly music_tick_byte_limit bytes may be read in one tick; the next one stops the
    // program before the byte is read.
    if (++reader->bytes > music_tick_byte_limit)
        sound_program_stop("channel %u read more than %u music bytes in one tick, at %04X",
                           channel_byte(reader->channel, sc::number), music_tick_byte_limit, pointer);
    z80_add_cycles(99);
    uint8_t byte = z80_read8(pointer);
    set_channel_word(reader->channel, sc::stream_pointer, static_cast<uint16_t>(pointer + 1));
    return byte;
}

// Reads a little-endian address. The two reads are separate statements because C++ does not fix
// the order of operands within one expression, and a swapped order would swap the bytes.
uint16_t next_address(StreamReader* reader, uint32_t between)
{
    uint8_t low = next_byte(reader);
    z80_add_cycles(between);
    uint8_t high = next_byte(reader);
    return static_cast<uint16_t>(low | high << 8);
}

void jump_to(StreamReader* reader, uint16_t address)
{
    set_channel_word(reader->channel, sc::stream_pointer, address);
}

// Adds the fade level to a channel volume and limits the result to 127. extra_charge is written
// only when the limit applies, so a caller that passes it must set it to 0 first.
uint8_t capped_music_volume(uint8_t volume, uint32_t* extra_charge)
{
    // The sum is kept in 8 bits. With both parts at most 127 it cannot exceed 254, so bit 7 shows
    // every result above 127: 100 + 40 = 140 becomes 127.
    uint8_t sum = static_cast<uint8_t>(volume + z80_read8(sa::fade_level));
    if (sum & 0x80) {
        if (extra_charge) *extra_charge = 17;
        return 127;
    }
    return sum;
}

// Where the note nibbles' pitch words lie.
uint16_t pitch_word_address(uint16_t channel, uint8_t note)
{
    uint16_t base = pcm_channel(channel) ? sound_rom::music_pcm_pitches : sound_rom::music_fm_pitches;
    // Two bytes per pitch word, and the octave offset is already in bytes: octave mark 4 gives 96,
    // and note 5 adds 10, so the index is 106. The index wraps at 256 before the table offset and
    // base are added.
    uint8_t index = static_cast<uint8_t>(2 * note + channel_byte(channel, sc::octave_offset));
    return static_cast<uint16_t>(index + channel_word(channel, sc::pitch_table_offset) + base);
}

// The gate threshold of a note: about its remaining length x g / 256, at
// least 1; 0 (legato) when g is 0.
uint16_t gate_threshold_of(uint16_t channel, uint8_t g)
{
    if (g == 0) return 0;
    z80_add_cycles(78);
    // The accumulator must already include the note's length, because the time left is taken from
    // it. Callers therefore add the length before note_start.
    uint16_t x = static_cast<uint16_t>(0x10000u - channel_word(channel, sc::time_accumulator));
    uint16_t t = 0;
    for (int k = 1; k <= 8; ++k) {
        if (k > 1) z80_add_cycles_fast(5);
        z80_add_cycles(30);
        x = static_cast<uint16_t>(x >> 1);
        // Bit 8-k of g adds the time left divided by 2^k, each term rounded down. With 256 left
        // and g = 0xC0, the terms 128 and 64 give 192, so the key goes off when 192 or less is
        // left: a larger g means a shorter note.
        if (g & (0x100 >> k)) {
            z80_add_cycles(11);
            t = static_cast<uint16_t>(t + x);
        }
        z80_add_cycles(8);
    }
    z80_add_cycles(18);
    // Zero is kept for legato, so a fraction that rounds down to nothing is raised to 1.
    if (t == 0) {
        z80_add_cycles(6);
        t = 1;
    }
    return t;
}

// Starts a drum or a melodic note on the channel. The caller has already added the length to the
// accumulator, so the stream keeps its time even when the note is refused here.
void note_start(uint16_t channel, uint8_t note)
{
    z80_add_cycles(43);
    // Equal priority is enough for the music to take the channel. On refusal the owner, step
    // routine and gate threshold all stay as they are.
    if (channel_byte(channel, sc::music_priority) < channel_byte(channel, sc::priority)) {
        z80_add_cycles_fast(6);   // the note's time passes unheard
        return;
    }
    z80_add_cycles(33);
    // With a drum kit set, the note number picks a step routine from the kit's table instead of a
    // pitch. This path makes no key-on call and sets no pitch or envelope; the chosen routine then
    // runs as the channel's step.
    if (channel_byte(channel, sc::drum_kit) != 0) {
        z80_add_cycles(154);
        // A threshold of 1 rather than 0 makes a following melodic note key on afresh.
        set_channel_word(channel, sc::gate_threshold, 1);
        uint16_t step = z80_read16(static_cast<uint16_t>(channel_word(channel, sc::drum_table) + 2 * note));
        sound_set_step(step, channel);
        z80_add_cycles(17);
        sound_key_off(channel);
        z80_add_cycles(36);
        music_set_channel_volume(channel, channel_byte(channel, sc::music_volume));
        z80_add_cycles(17);
        sound_noise_off(channel);
        z80_add_cycles(21);
        sound_set_pms(channel, 0);
        z80_add_cycles(21);
        sound_set_ams(channel, 0);
        z80_add_cycles(86);
        set_channel_byte(channel, sc::owner, channel_byte(channel, sc::song));
        set_channel_byte(channel, sc::priority, channel_byte(channel, sc::music_priority));
        return;
    }
    z80_add_cycles(30);
    // Another sound may have changed the voice, volume, pan and noise, so they are put back from
    // the fields that the stream commands keep up to date even while the music is not heard. The
    // test has to come before the owner is overwritten below.
    if (!owned_by_music(channel)) {
        // The music's own sound comes back on the channel.
        z80_add_cycles(66);
        sound_load_voice(channel_word(channel, sc::music_voice), channel);
        z80_add_cycles(36);
        music_set_channel_volume(channel, channel_byte(channel, sc::music_volume));
        z80_add_cycles(36);
        sound_set_pan(channel, channel_byte(channel, sc::music_pan));
        z80_add_cycles(17);
        sound_noise_off(channel);
        z80_add_cycles(10);
    }
    z80_add_cycles(66);
    z80_add_cycles(43);
    // This reads the previous note's threshold, so it must come before the next line replaces it.
    // Zero means the previous note was legato: the new one then changes pitch without a new
    // key-on, and the vibrato and envelope counters run on.
    bool retrigger = channel_word(channel, sc::gate_threshold) != 0;
    set_channel_word(channel, sc::gate_threshold, gate_threshold_of(channel, channel_byte(channel, sc::gate_fraction)));
    z80_add_cycles(48);
    z80_add_cycles(pcm_channel(channel) ? 56 : 46);
    z80_add_cycles(217);
    const uint8_t* window = sound_data_window(pitch_word_address(channel, note));
    // The detune byte is added without the signed cast that the envelope deltas get. The sum is
    // stored because the envelope segments move the pitch from this value.
    uint16_t pitch = static_cast<uint16_t>((window[0] | window[1] << 8) + channel_byte(channel, sc::detune));
    set_channel_word(channel, sc::pitch, pitch);
    sound_set_pitch(pitch, channel);
    z80_add_cycles(20);
    if (retrigger) {
        z80_add_cycles(17);
        // The key goes off before it goes on again, and the modulation depths are cleared in
        // between, so each retriggered note begins without vibrato.
        sound_key_off(channel);
        z80_add_cycles(78);
        set_channel_byte(channel, sc::vibrato_counter, channel_byte(channel, sc::vibrato_delay));
        set_channel_byte(channel, sc::vibrato_level, 0);
        sound_set_pms(channel, 0);
        z80_add_cycles(21);
        sound_set_ams(channel, 0);
        z80_add_cycles(17);
        sound_key_on(channel);
        z80_add_cycles(76);
        set_channel_byte(channel, sc::envelope_period_counter, channel_byte(channel, sc::envelope_period));
        // The first envelope byte is the step count of segment 1.
        set_channel_byte(channel, sc::envelope_step_counter, channel_byte(channel, sc::envelope));
    }
    z80_add_cycles(96);
    set_channel_byte(channel, sc::owner, channel_byte(channel, sc::song));
    set_channel_byte(channel, sc::priority, channel_byte(channel, sc::music_priority));
    // Legato notes also go back to segment 1. If the period counter is 0, that segment does just
    // the note step's work and leaves the pitch alone.
    sound_set_step(sound_step::pitch_envelope_1, channel);
}

// A byte operand into a field: 17, the read, then the handler's charge.
uint8_t operand_into_field(StreamReader* reader, uint8_t field, uint32_t charge)
{
    z80_add_cycles(17);
    uint8_t value = next_byte(reader);
    z80_add_cycles(charge);
    set_channel_byte(reader->channel, field, value);
    return value;
}

// Tempo, gate, detune, vibrato delay.
void set_field_command(StreamReader* reader, uint8_t field)
{
    // Nothing is sent to the sound hardware here. The tempo counts from the next sequencer turn,
    // gate and detune from the next melodic note, and the delay when the vibrato counter is next
    // loaded.
    operand_into_field(reader, field, 29);
}

// Chooses between drum and melodic notes for the notes that follow. Kit 0 goes back to melodic
// notes and leaves the table address untouched, as note_start does not read it then.
void drum_kit_command(StreamReader* reader)
{
    uint16_t channel = reader->channel;
    uint8_t kit = operand_into_field(reader, sc::drum_kit, 33);
    if (kit == 0) return;
    bool pcm = pcm_channel(channel);
    z80_add_cycles(pcm ? 56 : 46);
    z80_add_cycles(140);
    uint16_t kits = pcm ? sound_rom::pcm_drum_kits : sound_rom::fm_drum_kits;
    // Each kit takes 32 bytes, one step routine address for each of the 16 note nibbles. Kit 2,
    // for example, starts 64 bytes past the base.
    set_channel_word(channel, sc::drum_table, static_cast<uint16_t>(kits + 32 * kit));
}

// Notes the new voice's address and loads it at once only if the music owns the channel. Otherwise
// note_start loads it when the music takes the channel back.
void instrument_command(StreamReader* reader)
{
    uint16_t channel = reader->channel;
    z80_add_cycles(17);
    uint8_t instrument = next_byte(reader);
    bool pcm = pcm_channel(channel);
    z80_add_cycles(pcm ? 61 + 89 : 61);
    // Rotates left by one to make a byte offset into tables of words: 0x05 gives 0x0A, while 0x85
    // wraps its top bit round and gives 0x0B.
    uint8_t c = static_cast<uint8_t>(instrument << 1 | instrument >> 7);
    // PCM instruments also bring a transposition, kept as an offset that pitch_word_address adds.
    // On FM channels this command leaves that field alone.
    if (pcm) {
        const uint8_t* transposition = table_bytes(music_pcm_transpositions, c, 2, 1);
        set_channel_word(channel, sc::pitch_table_offset,
                         static_cast<uint16_t>(transposition[0] | transposition[1] << 8));
    }
    z80_add_cycles(99);
    const uint8_t* window =
        sound_data_window(static_cast<uint16_t>((pcm ? sound_rom::music_pcm_voices : sound_rom::music_fm_voices) + c));
    set_channel_word(channel, sc::music_voice, static_cast<uint16_t>(window[0] | window[1] << 8));
    if (!owned_by_music(channel)) return;
    z80_add_cycles(21);
    sound_load_voice(channel_word(channel, sc::music_voice), channel);
    z80_add_cycles(36);
    sound_set_pan(channel, channel_byte(channel, sc::music_pan));
    z80_add_cycles(17);
    sound_noise_off(channel);
    z80_add_cycles(10);
}

// Keeps the volume without the fade, so that the fade level can be added afresh each time the
// volume is sent.
void volume_command(StreamReader* reader)
{
    uint16_t channel = reader->channel;
    uint8_t volume = operand_into_field(reader, sc::music_volume, 49);
    if (owned_by_music(channel)) {
        z80_add_cycles_fast(7);
        uint32_t capped_charge = 0;
        uint8_t level = capped_music_volume(volume, &capped_charge);
        z80_add_cycles(31 + capped_charge);
        sound_set_volume(channel, level);
    }
    z80_add_cycles(10);
}

// E5: a note whose length is a list of lengths; then the note starts.
void long_note_command(StreamReader* reader)
{
    uint16_t channel = reader->channel;
    z80_add_cycles(17);
    uint8_t note = next_byte(reader);
    z80_add_cycles(21);
    z80_add_cycles(172);
    // The carry is ignored on purpose of the arithmetic: lengths add modulo 65536, so two lengths
    // of 0xFF00 from 0x0005 give 0xFE05, which leaves 507.
    add_to_accumulator(channel, length_of(note >> 4));
    for (bool first = true;; first = false) {
        z80_add_cycles(first ? 11 : 10);
        z80_add_cycles(17);
        uint8_t d = next_byte(reader);
        z80_add_cycles(28);
        // Each list byte holds two lengths, high nibble first, and a nibble of 15 ends the list.
        // Note byte 0x47 followed by 0x56 and 0x7F adds lengths 4, 5, 6 and 7, then starts note 7.
        if (d >= 0xF0) break;
        z80_add_cycles(17);
        z80_add_cycles(172);
        add_to_accumulator(channel, length_of(d >> 4));
        z80_add_cycles(28);
        if ((d & 0x0F) == 0x0F) break;
        z80_add_cycles(49);
        z80_add_cycles(172);
        add_to_accumulator(channel, length_of(d & 0x0F));
    }
    z80_add_cycles(20);
    note_start(channel, note & 0x0F);
}

// Takes nine operand bytes: the period, then a step count and a signed pitch delta for each of the
// four segments.
void envelope_command(StreamReader* reader)
{
    uint16_t channel = reader->channel;
    z80_add_cycles(17);
    set_channel_byte(channel, sc::envelope_period, next_byte(reader));
    z80_add_cycles(36);
    for (uint8_t i = 0; i < 8; ++i) {
        set_channel_byte(channel, static_cast<uint8_t>(sc::envelope + i), next_byte(reader));
        z80_add_cycles(i < 7 ? 36 : 29);
    }
}

// Takes four operands in the order rate, PM depth, AM depth, waveform. They are written without an
// ownership test and reach the chip's one LFO, so they concern every channel that uses it.
void lfo_command(StreamReader* reader)
{
    void (*const writes[4])(uint8_t) = {sound_write_lfo_rate, sound_write_pmd, sound_write_amd, sound_write_lfo_wave};
    for (auto write : writes) {
        z80_add_cycles(17);
        uint8_t value = next_byte(reader);
        z80_add_cycles(17);
        write(value);
    }
    z80_add_cycles(10);
}

// The pan is kept even while another sound holds the channel; note_start sends it when the music
// comes back.
void pan_command(StreamReader* reader)
{
    uint16_t channel = reader->channel;
    uint8_t pan = operand_into_field(reader, sc::music_pan, 49);
    if (owned_by_music(channel)) {
        z80_add_cycles_fast(7);
        sound_set_pan(channel, pan);
    }
    z80_add_cycles(10);
}

// Both address bytes are read before the pointer is replaced, since reading them moves that same
// pointer.
void jump_command(StreamReader* reader)
{
    z80_add_cycles(17);
    uint16_t address = next_address(reader, 21);
    z80_add_cycles(48);
    jump_to(reader, address);
}

// Every n-th time: jump.
void counted_jump_command(StreamReader* reader)
{
    uint16_t channel = reader->channel;
    z80_add_cycles(40);
    uint8_t n = next_byte(reader);
    z80_add_cycles(29);
    uint8_t count = static_cast<uint8_t>(channel_byte(channel, sc::jump_counter) + 1);
    set_channel_byte(channel, sc::jump_counter, count);
    // With n = 3, the first two passes step over the two address bytes and the third jumps. With n
    // = 0 the counter has to wrap, so the jump comes on the 256th pass. The channel has one such
    // counter, shared by all its counted jumps.
    if (count != n) {
        z80_add_cycles(17);
        next_byte(reader);
        z80_add_cycles(17);
        next_byte(reader);
        z80_add_cycles(10);
        return;
    }
    z80_add_cycles(29);
    set_channel_byte(channel, sc::jump_counter, 0);
    jump_command(reader);
}

// The pointer is saved after the count has been read, so it marks the first byte of the loop body.
// The two field pairs are independent, which lets one loop lie inside the other.
void loop_start_command(StreamReader* reader, uint8_t count_field, uint8_t start_field)
{
    uint16_t channel = reader->channel;
    z80_add_cycles(17);
    uint8_t n = next_byte(reader);
    z80_add_cycles(105);
    set_channel_byte(channel, count_field, n);
    set_channel_word(channel, start_field, channel_word(channel, sc::stream_pointer));
}

// A count of 1 runs the body once; 0 runs it 256 times.
void loop_end_command(StreamReader* reader, uint8_t count_field, uint8_t start_field)
{
    uint16_t channel = reader->channel;
    z80_add_cycles(33);
    uint8_t count = channel_byte(channel, count_field);
    // The count is lowered before the test on its old value. A count of 3 jumps back at 3 and at 2
    // and goes on at 1, so the body runs three times.
    set_channel_byte(channel, count_field, static_cast<uint8_t>(count - 1));
    if (count == 1) return;
    z80_add_cycles(86);
    jump_to(reader, channel_word(channel, start_field));
}

// Plays a passage stored elsewhere n times; repeat_end_command closes the passage. There is one
// count and one return pointer per channel, so a repeat inside the passage would overwrite the
// outer one.
void repeat_command(StreamReader* reader)
{
    uint16_t channel = reader->channel;
    z80_add_cycles(17);
    uint8_t n = next_byte(reader);
    z80_add_cycles(112);
    set_channel_byte(channel, sc::repeat_count, n);
    // The saved pointer is that of the address operand, not of the byte after it, because
    // repeat_end_command reads the address again from there.
    set_channel_word(channel, sc::repeat_return, channel_word(channel, sc::stream_pointer));
    uint16_t address = next_address(reader, 21);
    z80_add_cycles(48);
    jump_to(reader, address);
}

void repeat_end_command(StreamReader* reader)
{
    uint16_t channel = reader->channel;
    z80_add_cycles(93);
    // Going back to the operand serves both outcomes: reading it yields the passage's address for
    // another round and leaves the pointer just past the command for the last one.
    jump_to(reader, channel_word(channel, sc::repeat_return));
    uint16_t address = next_address(reader, 21);
    z80_add_cycles(33);
    uint8_t count = channel_byte(channel, sc::repeat_count);
    set_channel_byte(channel, sc::repeat_count, static_cast<uint8_t>(count - 1));
    if (count == 1) return;   // reading goes on after the address
    z80_add_cycles(48);
    jump_to(reader, address);
}

void priority_command(StreamReader* reader)
{
    uint16_t channel = reader->channel;
    uint8_t q = operand_into_field(reader, sc::music_priority, 49);
    // If another sound holds the channel, its priority must stay. The music's new one is compared
    // with it at the next note.
    if (!owned_by_music(channel)) return;
    z80_add_cycles(29);
    set_channel_byte(channel, sc::priority, q);
}

// The step routine, key state and pitch stay as they are.
void end_of_stream_command(uint16_t channel)
{
    z80_add_cycles(51);
    // Song 0 makes music_sequencer_step pass over the channel from now on.
    set_channel_byte(channel, sc::song, 0);
    if (!owned_by_music(channel)) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(48);
    // With owner and priority at 0 the channel is free for others. When another sound holds it,
    // the return above leaves both fields to that sound.
    set_channel_byte(channel, sc::owner, 0);
    set_channel_byte(channel, sc::priority, 0);
}

// command_ends_tick is for commands after which no more bytes may be read in this tick: the long
// note, the restart and the end of the stream.
enum CommandOutcome { command_goes_on, command_ends_tick };

// Acts on a command by the handler address the command table gives.
CommandOutcome run_command(StreamReader* reader, uint16_t handler)
{
    switch (handler) {
    case 0x46A6: drum_kit_command(reader); break;
    case 0x46D2: set_field_command(reader, sc::tempo); break;
    case 0x46DB: instrument_command(reader); break;
    case 0x471E: volume_command(reader); break;
    case 0x472E: set_field_command(reader, sc::gate_fraction); break;
    case 0x4737: long_note_command(reader); return command_ends_tick;
    case 0x4767: set_field_command(reader, sc::detune); break;
    case 0x4770: envelope_command(reader); break;
    case 0x47A9:
    case 0x47AC:
    case 0x47AF:
    case 0x47B2:
    case 0x47B5:
    case 0x48B0:
    case 0x48B3:
        // The whole program starts again; inside a catch-up nothing of this
        // tick runs after it.
        z80_add_cycles(10);
        sound_program_restart();
        return command_ends_tick;
    case 0x47B8: lfo_command(reader); break;
    case 0x47D3: set_field_command(reader, sc::vibrato_delay); break;
    case 0x47DC: pan_command(reader); break;
    case 0x47EC: jump_command(reader); break;
    case 0x47FC: counted_jump_command(reader); break;
    case 0x4818: loop_start_command(reader, sc::loop_1_count, sc::loop_1_start); break;
    case 0x482D: loop_end_command(reader, sc::loop_1_count, sc::loop_1_start); break;
    case 0x4842: loop_start_command(reader, sc::loop_2_count, sc::loop_2_start); break;
    case 0x4857: loop_end_command(reader, sc::loop_2_count, sc::loop_2_start); break;
    case 0x486C: repeat_command(reader); break;
    case 0x488E: repeat_end_command(reader); break;
    case 0x48B6: priority_command(reader); break;
    case 0x48C9: end_of_stream_command(reader->channel); return command_ends_tick;
    default: break;   // no handler: reading goes on
    }
    return command_goes_on;
}

// Reads stream bytes until a note starts, a rest waits or the stream ends.
void read_stream(uint16_t channel)
{
    StreamReader reader{channel, 0};
    for (;;) {
        z80_add_cycles(17);
        uint8_t byte = next_byte(&reader);
        z80_add_cycles(21);
        // Bytes from 0xE0 up are commands. Of the rest, a low nibble of 0 is a rest, a high nibble
        // of 0 an octave mark, and anything else a note with its length in the high nibble. The
        // rest test comes first, so 0x00 is a rest and not an octave mark.
        if (byte >= 0xE0) {
            z80_add_cycles(71);
            // The table is indexed by the whole byte, so the entry for 0xE0 lies 0x1C0 bytes past
            // the base.
            const uint8_t* window = sound_data_window(static_cast<uint16_t>(sound_rom::music_command_handlers + 2 * byte));
            uint16_t handler = static_cast<uint16_t>(window[0] | window[1] << 8);
            if (run_command(&reader, handler) == command_ends_tick) return;
            continue;
        }
        z80_add_cycles(17);
        uint8_t low = byte & 0x0F;
        if (low == 0) {
            // A rest: one that carries is over already.
            z80_add_cycles(17);
            z80_add_cycles(172);
            bool carry = add_to_accumulator(channel, length_of(byte >> 4));
            z80_add_cycles(10);
            if (carry) continue;
            z80_add_cycles(63);
            // Makes the next melodic note key on even if the one before the rest was legato. The
            // key-off below is left out when another sound holds the channel, so that the rest
            // does not cut it short.
            set_channel_word(channel, sc::gate_threshold, 1);
            if (owned_by_music(channel)) {
                z80_add_cycles(10);
                sound_key_off(channel);
            } else {
                z80_add_cycles_fast(6);
            }
            return;
        }
        if (byte < 0x10) {
            z80_add_cycles(21);
            z80_add_cycles(69);
            // Twelve pitch words of two bytes make an octave. The product is cut to 8 bits, so
            // marks from 11 up wrap: 11 gives 264, stored as 8.
            set_channel_byte(channel, sc::octave_offset, static_cast<uint8_t>(24 * byte));
            continue;
        }
        z80_add_cycles(21);
        z80_add_cycles(17);
        z80_add_cycles(172);
        add_to_accumulator(channel, length_of(byte >> 4));
        note_start(channel, low);
        return;
    }
}

// The note step's vibrato, fade and gate; shared by the envelope segments.
void note_step_work(uint16_t channel)
{
    z80_add_cycles(33);
    uint8_t counter = channel_byte(channel, sc::vibrato_counter);
    // A counter of 0 means the vibrato is off or fully grown. Otherwise the level rises by one
    // each time the delay runs out: with a delay of 10 it is 1 after 10 steps and 7 after 70.
    if (counter != 0) {
        z80_add_cycles(33);
        counter = static_cast<uint8_t>(counter - 1);
        set_channel_byte(channel, sc::vibrato_counter, counter);
        if (counter == 0) {
            z80_add_cycles(59);
            uint8_t level = static_cast<uint8_t>(channel_byte(channel, sc::vibrato_level) + 1);
            set_channel_byte(channel, sc::vibrato_level, level);
            sound_set_pms(channel, level);
            z80_add_cycles(44);
            // Amplitude modulation gets half the level, so level 7 gives 3.
            sound_set_ams(channel, static_cast<uint8_t>(level >> 1));
            z80_add_cycles(36);
            // At level 7 the counter is left at 0, which ends the growth until a retriggered note
            // starts it again.
            if (level != 7) {
                z80_add_cycles(38);
                set_channel_byte(channel, sc::vibrato_counter, channel_byte(channel, sc::vibrato_delay));
            }
        }
    }
    z80_add_cycles(44);
    // Fade and gate are handled on one tick in 16 for each channel number, which spreads the work
    // of the channels over the ticks.
    if ((z80_read8(sa::driver_tick) & 0x0F) != channel_byte(channel, sc::number)) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(27);
    if (z80_read8(sa::fade_state) != 0) {
        z80_add_cycles_fast(7);
        z80_add_cycles(19);
        uint32_t capped_charge = 0;
        uint8_t level = capped_music_volume(channel_byte(channel, sc::music_volume), &capped_charge);
        z80_add_cycles(31 + capped_charge);
        sound_set_volume(channel, level);
    }
    z80_add_cycles(92);
    uint32_t end = uint32_t{channel_word(channel, sc::time_accumulator)} + channel_word(channel, sc::gate_threshold);
    // True once the time left is no more than the threshold. With threshold 0 the sum cannot pass
    // 0xFFFF, so a legato note is held until the next one.
    if (end > 0xFFFF) {
        z80_add_cycles(10);
        sound_key_off(channel);
    } else {
        z80_add_cycles_fast(6);
    }
}

// Envelope segment j (1-4): the note step, then the pitch moves by delta j
// every period ticks for count j steps.
void pitch_envelope_segment(uint16_t channel, int j)
{
    z80_add_cycles(17);
    note_step_work(channel);
    z80_add_cycles(28);
    uint8_t period_counter = channel_byte(channel, sc::envelope_period_counter);
    // A period of 0 loads a counter of 0, which switches the envelope off: the channel stays in
    // this segment and the pitch holds.
    if (period_counter == 0) {
        z80_add_cycles_fast(6);
        return;
    }
    z80_add_cycles(28);
    period_counter = static_cast<uint8_t>(period_counter - 1);
    set_channel_byte(channel, sc::envelope_period_counter, period_counter);
    if (period_counter != 0) {
        z80_add_cycles_fast(6);
        return;
    }
    set_channel_byte(channel, sc::envelope_period_counter, channel_byte(channel, sc::envelope_period));
    // The envelope bytes are count and delta pairs, so segment j's delta is at offset 2j-1 and its
    // count at 2j-2. With period 2, count 3 and delta -5, the pitch falls by 5 on steps 2, 4 and
    // 6, 15 in all, before the next segment.
    int8_t delta = static_cast<int8_t>(channel_byte(channel, static_cast<uint8_t>(sc::envelope + 2 * j - 1)));
    z80_add_cycles(delta < 0 ? 86 : 82);
    uint16_t pitch = static_cast<uint16_t>(channel_word(channel, sc::pitch) + delta);
    set_channel_word(channel, sc::pitch, pitch);
    z80_add_cycles(104);
    sound_set_pitch(pitch, channel);
    z80_add_cycles(28);
    // Lowered before it is tested, so a count of 0 gives 256 steps rather than none.
    uint8_t steps = static_cast<uint8_t>(channel_byte(channel, sc::envelope_step_counter) - 1);
    set_channel_byte(channel, sc::envelope_step_counter, steps);
    if (steps != 0) {
        z80_add_cycles_fast(6);
        return;
    }
    // After the last segment the pitch stays where it is and the plain note step takes over.
    if (j == 4) {
        z80_add_cycles(20);
        sound_set_step(sound_step::note, channel);
        return;
    }
    z80_add_cycles(58);
    // Offset 2j is the count of segment j+1. The period counter was reloaded above, so the next
    // segment waits a full period before its first move.
    set_channel_byte(channel, sc::envelope_step_counter, channel_byte(channel, static_cast<uint8_t>(sc::envelope + 2 * j)));
    const uint16_t next[3] = {sound_step::pitch_envelope_2, sound_step::pitch_envelope_3, sound_step::pitch_envelope_4};
    sound_set_step(next[j - 1], channel);
}

}  // namespace

// Each call begins a new byte count, so the per-tick limit does not build up over separate calls.
uint8_t music_next_byte(uint16_t channel)
{
    StreamReader reader{channel, 0};
    return next_byte(&reader);
}

// Takes the length from the high nibble, as for a note in the stream, and drops the carry.
void music_note_length(uint8_t byte, uint16_t channel)
{
    add_to_accumulator(channel, length_of(byte >> 4));
}

// Passes no place for the extra charge, so the 17 cycles of a limited sum are not counted on this
// path.
void music_set_channel_volume(uint16_t channel, uint8_t volume)
{
    sound_set_volume(channel, capped_music_volume(volume, nullptr));
}

void start_song_channel_stream(uint16_t stream, uint16_t channel, uint8_t song)
{
    z80_add_cycles(stream_start_cycles);
    set_channel_byte(channel, sc::song, song);
    set_channel_byte(channel, sc::music_priority, 0);
    set_channel_byte(channel, sc::drum_kit, 0);
    set_channel_byte(channel, sc::tempo, 1);
    // The clear comes before the three words below are set, so it cannot wipe them.
    for (uint8_t field = sc::gate_fraction; field <= 0x39; ++field) set_channel_byte(channel, field, 0);
    // One short of the carry: the starting tempo of 1 takes it over, so the stream is read on the
    // channel's first turn. The gate threshold of 1 makes the first melodic note key on.
    set_channel_word(channel, sc::time_accumulator, 0xFFFF);
    set_channel_word(channel, sc::gate_threshold, 1);
    set_channel_word(channel, sc::stream_pointer, stream);
    // Ends the sound only if music still holds the channel; a sound with another owner plays on.
    if (owned_by_music(channel)) sound_end_sound(channel);
}

// Unlike the end of a stream, which lets the last note ring, this ends the sound at once if the
// music owns the channel.
void stop_song_channel_stream(uint16_t channel)
{
    z80_add_cycles(stream_stop_cycles);
    set_channel_byte(channel, sc::song, 0);
    if (owned_by_music(channel)) sound_end_sound(channel);
}

// Gives the channel its turn in the current tick: the tempo is added to the accumulator, and a
// carry means the last length is used up and the stream is read. Each path returns the channel it
// was given.
uint16_t music_sequencer_step(uint16_t channel)
{
    z80_add_cycles(28);
    if (channel_byte(channel, sc::song) == 0) {
        z80_add_cycles_fast(6);
        return channel;
    }
    z80_add_cycles(59);
    // Channel k reads its music on the ticks whose low three bits are k's.
    if (((channel_byte(channel, sc::number) ^ z80_read8(sa::driver_tick)) & 7) != 0) {
        z80_add_cycles_fast(6);
        return channel;
    }
    z80_add_cycles(118);
    // A higher tempo reaches the carry sooner; a tempo of 0 cannot reach it, and the stream then
    // stands still.
    if (!add_to_accumulator(channel, channel_byte(channel, sc::tempo))) {
        z80_add_cycles_fast(6);
        return channel;
    }
    read_stream(channel);
    return channel;
}

void music_note_step(uint16_t channel)
{
    note_step_work(channel);
}

// The four entries differ only in the segment number, which picks the count and delta bytes and
// the step routine that follows.
void music_pitch_envelope_1(uint16_t channel)
{
    pitch_envelope_segment(channel, 1);
}

void music_pitch_envelope_2(uint16_t channel)
{
    pitch_envelope_segment(channel, 2);
}

void music_pitch_envelope_3(uint16_t channel)
{
    pitch_envelope_segment(channel, 3);
}

void music_pitch_envelope_4(uint16_t channel)
{
    pitch_envelope_segment(channel, 4);
}
