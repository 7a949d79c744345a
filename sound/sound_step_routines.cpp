// The sound program's step routines and the one table that finds a step
// routine by the Z80 address a channel record holds at +0x43.
//
// A step routine does one turn of one sound on one channel: it works on the
// channel's eight work bytes (b0-b7; wN is bytes N and N + 1, little-endian),
// drives the chips through the channel operations, and names the step of
// the next turn or ends the sound. Each routine is named by its address;
// where the program has the same code at several addresses one body serves
// them all and each address keeps its own table row.
//
// Time: every action charges the T-states of the instructions that stand for
// it before it acts (the constants in step_charge, written out in
// docs/sound_step_charges.md); the channel operations charge their own.
#include <cstdint>
#include <cstdlib>

#include "sound/sound_program.h"
#include "sound/sound_ram_map.h"

// T-states the step routines charge for their actions.
namespace step_charge {
constexpr uint32_t voice = 27;                // load the voice address, call
constexpr uint32_t pitch_constant = 27;
constexpr uint32_t volume_constant = 24;      // vol N (pan N the same)
constexpr uint32_t from_work_byte = 36;       // vol, pan or noise from bK
constexpr uint32_t key = 17;                  // key on, key off
constexpr uint32_t byte_store = 19;           // bK = N
constexpr uint32_t count_pair_store = 38;     // wN = P stored as two byte counts
constexpr uint32_t word_store = 48;           // any other wN = P
constexpr uint32_t next_step = 20;            // then sound_set_step's own
constexpr uint32_t jump = 10;                 // end, idle, then, and a common part's return
constexpr uint32_t wait_byte = 28;            // a 23-cycle decrement, a conditional return
constexpr uint32_t wait_word = 95;
constexpr uint32_t taken_return = 6;          // the turn ends at a wait or a reached-test
constexpr uint32_t byte_step_one = 23;        // bK +1, bK -1
constexpr uint32_t byte_step = 45;            // bK +D, bK -D
constexpr uint32_t byte_count_test = 30;      // bK -1 (or +1) with its at or unless test
constexpr uint32_t word_count_test = 97;      // wN -1 with its at-0 test
constexpr uint32_t taken_jump = 5;            // the test's jump, taken when the count goes on
constexpr uint32_t word_step = 97;            // wN +D without a pitch
constexpr uint32_t slide = 114;               // wN +D then pitch wN (load, add, store, call)
constexpr uint32_t pitch_word = 55;           // pitch wN
constexpr uint32_t bit_test = 26 + 7;         // a work-byte test and its jump
constexpr uint32_t trill_add = 21;            // the trill's offset added to the sent pitch
constexpr uint32_t glide = 127;               // b2:b1:b0 +D
constexpr uint32_t glide_no_carry = 109;      // ... when nothing carries into b2
constexpr uint32_t reached_test = 5;          // the conditional return after a common part
constexpr uint32_t call = 17;                 // do [X]
constexpr uint32_t list_read = 97;            // the list word at w0, w0 +2
constexpr uint32_t list_mark_test = 26 + 7;   // its high byte against 0xFF
constexpr uint32_t list_pitch = 55;           // pitch the list word
}  // namespace step_charge

namespace {

namespace ch = step_charge;

// ---- The work bytes ----

uint8_t b(uint16_t channel, int k)
{
    return z80_read8(static_cast<uint16_t>(channel + k));
}
void put_b(uint16_t channel, int k, uint8_t value)
{
    z80_write8(static_cast<uint16_t>(channel + k), value);
}
uint16_t w(uint16_t channel, int k)
{
    return z80_read16(static_cast<uint16_t>(channel + k));
}
void put_w(uint16_t channel, int k, uint16_t value)
{
    z80_write16(static_cast<uint16_t>(channel + k), value);
}

// ---- Actions, each with its charge ----

void voice(uint16_t channel, uint16_t address)
{
    z80_add_cycles(ch::voice);
    sound_load_voice(address, channel);
}
void pitch(uint16_t channel, uint16_t value)
{
    z80_add_cycles(ch::pitch_constant);
    sound_set_pitch(value, channel);
}
void vol(uint16_t channel, uint8_t volume)
{
    z80_add_cycles(ch::volume_constant);
    sound_set_volume(channel, volume);
}
void vol_b(uint16_t channel, int k)
{
    z80_add_cycles(ch::from_work_byte);
    sound_set_volume(channel, b(channel, k));
}
void noise_b(uint16_t channel, int k)
{
    z80_add_cycles(ch::from_work_byte);
    sound_noise_on(channel, b(channel, k));
}
void key_on(uint16_t channel)
{
    z80_add_cycles(ch::key);
    sound_key_on(channel);
}
void key_off(uint16_t channel)
{
    z80_add_cycles(ch::key);
    sound_key_off(channel);
}
void set_b(uint16_t channel, int k, uint8_t value)
{
    z80_add_cycles(ch::byte_store);
    put_b(channel, k, value);
}
// wN = P.
void set_w(uint16_t channel, int k, uint16_t value)
{
    z80_add_cycles(ch::word_store);
    put_w(channel, k, value);
}
// wN = P (bN = low, bN+1 = high): two counts stored as byte constants.
void set_counts(uint16_t channel, int k, uint16_t value)
{
    z80_add_cycles(ch::count_pair_store);
    put_w(channel, k, value);
}
void next(uint16_t channel, uint16_t step)
{
    z80_add_cycles(ch::next_step);
    sound_set_step(step, channel);
}
void end(uint16_t channel)
{
    z80_add_cycles(ch::jump);
    sound_end_sound(channel);
}
// "then": a jump on to other actions in this turn.
void then()
{
    z80_add_cycles(ch::jump);
}

// wait bK: true when bK has just become 0 and the step goes on.
bool wait_b(uint16_t channel, int k)
{
    z80_add_cycles(ch::wait_byte);
    uint8_t v = static_cast<uint8_t>(b(channel, k) - 1);
    put_b(channel, k, v);
    if (v != 0) z80_add_cycles_fast(ch::taken_return);
    return v == 0;
}
bool wait_w(uint16_t channel, int k)
{
    z80_add_cycles(ch::wait_word);
    uint16_t v = static_cast<uint16_t>(w(channel, k) - 1);
    put_w(channel, k, v);
    if (v != 0) z80_add_cycles_fast(ch::taken_return);
    return v == 0;
}
// bK −1 with its at-0 or unless test: true when it has just become 0.
bool count_b(uint16_t channel, int k)
{
    z80_add_cycles(ch::byte_count_test);
    uint8_t v = static_cast<uint8_t>(b(channel, k) - 1);
    put_b(channel, k, v);
    if (v != 0) z80_add_cycles_fast(ch::taken_jump);
    return v == 0;
}
// bK +1 with its at-N test: true when it has just become `limit`.
bool count_up_b(uint16_t channel, int k, uint8_t limit)
{
    z80_add_cycles(ch::byte_count_test);
    uint8_t v = static_cast<uint8_t>(b(channel, k) + 1);
    put_b(channel, k, v);
    if (v != limit) z80_add_cycles_fast(ch::taken_jump);
    return v == limit;
}
bool count_w(uint16_t channel, int k)
{
    z80_add_cycles(ch::word_count_test);
    uint16_t v = static_cast<uint16_t>(w(channel, k) - 1);
    put_w(channel, k, v);
    if (v != 0) z80_add_cycles_fast(ch::taken_jump);
    return v == 0;
}
// bK ±D, no test; the decrement inside a common part that tells whether the
// count reached 0 returns that.
bool add_b(uint16_t channel, int k, int d)
{
    z80_add_cycles(d == 1 || d == -1 ? ch::byte_step_one : ch::byte_step);
    uint8_t v = static_cast<uint8_t>(b(channel, k) + d);
    put_b(channel, k, v);
    return v == 0;
}
// wN ±D without a pitch.
void add_w(uint16_t channel, int k, int d)
{
    z80_add_cycles(ch::word_step);
    put_w(channel, k, static_cast<uint16_t>(w(channel, k) + d));
}

// A trill: the sent pitch is the word + offset while a mask of a work byte
// is set (or clear when `when_clear`).
struct Trill {
    int byte;
    uint8_t mask;
    int offset;
    bool when_clear;
};
constexpr Trill no_trill = {0, 0, 0, false};

uint16_t trill_pitch(uint16_t channel, uint16_t value, const Trill& t)
{
    if (t.mask == 0) return value;
    z80_add_cycles(ch::bit_test);
    bool set = (b(channel, t.byte) & t.mask) != 0;
    if (set == t.when_clear) {
        z80_add_cycles_fast(ch::taken_jump);
        return value;
    }
    z80_add_cycles(ch::trill_add);
    return static_cast<uint16_t>(value + t.offset);
}
// pitch wN, with a trill.
void pitch_w(uint16_t channel, int k, const Trill& t = no_trill)
{
    z80_add_cycles(ch::pitch_word);
    sound_set_pitch(trill_pitch(channel, w(channel, k), t), channel);
}
// wN +D; pitch wN, with a trill.
void slide(uint16_t channel, int k, int d, const Trill& t = no_trill)
{
    z80_add_cycles(ch::slide);
    uint16_t v = static_cast<uint16_t>(w(channel, k) + d);
    put_w(channel, k, v);
    sound_set_pitch(trill_pitch(channel, v, t), channel);
}
// b2:b1:b0 +D (24 bits).
void glide(uint16_t channel, uint32_t d)
{
    uint32_t v = b(channel, 0) | b(channel, 1) << 8 | b(channel, 2) << 16;
    uint32_t sum = v + d;
    z80_add_cycles(((sum ^ v) & 0xFF0000) != 0 ? ch::glide : ch::glide_no_carry);
    put_b(channel, 0, static_cast<uint8_t>(sum));
    put_b(channel, 1, static_cast<uint8_t>(sum >> 8));
    put_b(channel, 2, static_cast<uint8_t>(sum >> 16));
}

// A common part that slides a pitch word and counts a byte down, called
// with "do": true when the count has just become 0.
bool do_slide_count(uint16_t channel, int word, int d, const Trill& t, int count)
{
    z80_add_cycles(ch::call);
    slide(channel, word, d, t);
    bool zero = add_b(channel, count, -1);
    z80_add_cycles(ch::jump);
    return zero;
}
// The caller's test of what a common part told: true when the count reached
// 0 and the step goes on; otherwise the turn ends.
bool reached(bool zero)
{
    z80_add_cycles(ch::reached_test);
    if (!zero) z80_add_cycles_fast(ch::taken_return);
    return zero;
}

// ---- Shapes that several chains share, with their constants ----

// voice A; w2 = P; pitch P; key on; w0 = C (two counts, or a word when not
// `as_counts`); b4 = 0 when `clear_b4`; next B.
enum WordForm { as_word, as_counts };
void start_note(uint16_t channel, uint16_t voice_at, uint16_t p, uint16_t counts, WordForm form, uint16_t next_at,
                bool clear_b4 = false)
{
    voice(channel, voice_at);
    set_w(channel, 2, p);
    pitch(channel, p);
    key_on(channel);
    if (form == as_counts)
        set_counts(channel, 0, counts);
    else
        set_w(channel, 0, counts);
    if (clear_b4) set_b(channel, 4, 0);
    next(channel, next_at);
}
// w2 = P; pitch P; key on; b1 = N; next B.
void part_note_b1(uint16_t channel, uint16_t p, uint8_t n, uint16_t next_at)
{
    set_w(channel, 2, p);
    pitch(channel, p);
    key_on(channel);
    set_b(channel, 1, n);
    next(channel, next_at);
}
// w2 = P; pitch P; key on; w0 = C (two counts); next B.
void part_note_w0(uint16_t channel, uint16_t p, uint16_t counts, uint16_t next_at)
{
    set_w(channel, 2, p);
    pitch(channel, p);
    key_on(channel);
    set_counts(channel, 0, counts);
    next(channel, next_at);
}
// A volume ramp: w2 +D; pitch w2 (+X when b1 & M); wait b1; b4 +S; vol b4;
// b0 −1: at 0 end, else then the phrase's note part again.
void volume_ramp(uint16_t channel, int d, const Trill& t, uint8_t step, void (*note)(uint16_t))
{
    slide(channel, 2, d, t);
    if (!wait_b(channel, 1)) return;
    add_b(channel, 4, step);
    vol_b(channel, 4);
    if (count_b(channel, 0)) {
        end(channel);
        return;
    }
    then();
    note(channel);
}
// A trill over a phrase's count: w2 +D; pitch w2 (+X when b1 & M); wait b1;
// b0 −1: at 0 end, else then the note part again.
void trill_phrase(uint16_t channel, int d, const Trill& t, void (*note)(uint16_t))
{
    slide(channel, 2, d, t);
    if (!wait_b(channel, 1)) return;
    if (count_b(channel, 0)) {
        end(channel);
        return;
    }
    then();
    note(channel);
}
// The notes of 1E73 and 1EE7: wait b0; key off; b1 −1: at 0 b0 = 0 and next
// the last wait; else b0 = 32, w2 +320, pitch w2, key on.
void rising_notes(uint16_t channel, uint16_t last_at)
{
    if (!wait_b(channel, 0)) return;
    key_off(channel);
    if (count_b(channel, 1)) {
        set_b(channel, 0, 0);
        next(channel, last_at);
        return;
    }
    set_b(channel, 0, 32);
    slide(channel, 2, 320);
    key_on(channel);
}
// [C]: key off; w2 + D; pitch w2; b1 = 24; key on (called with "do").
void do_rekey(uint16_t channel, int d)
{
    z80_add_cycles(ch::call);
    key_off(channel);
    slide(channel, 2, d);
    set_b(channel, 1, 24);
    key_on(channel);
    z80_add_cycles(ch::jump);
}
// The first rekeyed phrase of 1378 and 2173: wait b1; do [C]; next.
void rekey_first(uint16_t channel, int d, uint16_t next_at)
{
    if (!wait_b(channel, 1)) return;
    do_rekey(channel, d);
    next(channel, next_at);
}
// wait b1; b0 −1: at 0 b1 = 0 and next the last wait; else do [C] and next
// the first phrase.
void rekey_rest(uint16_t channel, int d, uint16_t last_at, uint16_t first_at)
{
    if (!wait_b(channel, 1)) return;
    if (count_b(channel, 0)) {
        set_b(channel, 1, 0);
        next(channel, last_at);
        return;
    }
    do_rekey(channel, d);
    next(channel, first_at);
}
// The two halves of 2200, 22A1 and 2350: b1 −1: unless it became 0, [Q]
// and the turn ends; b1 = 48; b0 −1: unless it became 0, [R] with D and the
// turn ends; then the half's own close.
constexpr Trill trill_b1_20_0700 = {1, 0x20, 0x0700, false};
bool siren_half(uint16_t channel, int d)
{
    if (!count_b(channel, 1)) {
        pitch_w(channel, 2, trill_b1_20_0700);
        return false;
    }
    set_b(channel, 1, 48);
    if (!count_b(channel, 0)) {
        slide(channel, 2, d, trill_b1_20_0700);
        return false;
    }
    return true;
}
void siren_up(uint16_t channel, uint16_t next_at)
{
    if (!siren_half(channel, +192)) return;
    set_counts(channel, 0, 0x0102);
    next(channel, next_at);
}
void siren_down(uint16_t channel, void (*note)(uint16_t))
{
    if (!siren_half(channel, -256)) return;
    if (!count_b(channel, 4)) {
        then();
        note(channel);
        return;
    }
    end(channel);
}
// The repeated notes of 2491 and 2501: wait b1; b1 = 48; b0 −1: at 0 (b4
// −1: at 0 end, else then the note part); else key off, w2 −128, pitch w2,
// key on.
void falling_repeats(uint16_t channel, void (*note)(uint16_t))
{
    if (!wait_b(channel, 1)) return;
    set_b(channel, 1, 48);
    if (count_b(channel, 0)) {
        if (count_b(channel, 4)) {
            end(channel);
            return;
        }
        then();
        note(channel);
        return;
    }
    key_off(channel);
    slide(channel, 2, -128);
    key_on(channel);
}
// The slow rises of 2571 and 25DA: w2 +2; pitch w2; wait b1; b0 −1: at 0
// (key off; b4 −1: at 0 end, else b0 = 8); then the note part.
void slow_rise(uint16_t channel, void (*note)(uint16_t))
{
    slide(channel, 2, 2);
    if (!wait_b(channel, 1)) return;
    if (count_b(channel, 0)) {
        key_off(channel);
        if (count_b(channel, 4)) {
            end(channel);
            return;
        }
        set_b(channel, 0, 8);
    }
    then();
    note(channel);
}
// 14C8 and 1545: b1 −1: at 0 b1 = 64, b0 −1 (at 0 end), w2 −1024 and pitch
// w2; otherwise w2 +D and pitch w2 (+X when b1 & M).
void stepped_trill(uint16_t channel, int d, const Trill& t)
{
    if (count_b(channel, 1)) {
        set_b(channel, 1, 64);
        if (count_b(channel, 0)) {
            end(channel);
            return;
        }
        slide(channel, 2, -1024);
        return;
    }
    slide(channel, 2, d, t);
}
// 1975 and 1C48: b0 −1: at 0 end; else w1 +D and pitch w1 (+0300 when b0 &
// 0x10).
void counted_trill(uint16_t channel, int d)
{
    if (count_b(channel, 0)) {
        end(channel);
        return;
    }
    slide(channel, 1, d, {0, 0x10, 0x0300, false});
}
// 11AB, 1912: w2 +D; pitch w2; b1 −1: at 0 (b1 = N; w2 +R; pitch w2; b0 −1:
// at 0 end).
void phrase_slide(uint16_t channel, int d, uint8_t n, int r)
{
    slide(channel, 2, d);
    if (!count_b(channel, 1)) return;
    set_b(channel, 1, n);
    slide(channel, 2, r);
    if (count_b(channel, 0)) end(channel);
}
// 1108 and 1131: do [A] with D; if b1 reached 0: do [A] with R, b1 = 32,
// b0 −1: at 0 the chain goes on.
bool wobble(uint16_t channel, int d, int r)
{
    if (!reached(do_slide_count(channel, 2, d, no_trill, 1))) return false;
    do_slide_count(channel, 2, r, no_trill, 1);
    set_b(channel, 1, 32);
    return count_b(channel, 0);
}

// A phrase that slides through a common part and counts b1: when it
// reaches 0 the chain goes on with the next phrase; otherwise the turn ends.
void slide_then_phrase(uint16_t channel, int d, const Trill& t, void (*phrase)(uint16_t))
{
    if (!reached(do_slide_count(channel, 2, d, t, 1))) return;
    then();
    phrase(channel);
}
// The same for the last phrase of a repeat: b0 −1: at 0 end, else then the
// phrase again.
void slide_repeat_phrase(uint16_t channel, int d, const Trill& t, void (*phrase)(uint16_t))
{
    if (!reached(do_slide_count(channel, 2, d, t, 1))) return;
    if (count_b(channel, 0)) {
        end(channel);
        return;
    }
    then();
    phrase(channel);
}
// do [X]; unless b1 reached 0 the turn ends; b1 = N; next A.
void slide_then_reload(uint16_t channel, int d, const Trill& t, uint8_t n, uint16_t next_at)
{
    if (!reached(do_slide_count(channel, 2, d, t, 1))) return;
    set_b(channel, 1, n);
    next(channel, next_at);
}
// [E], [J]: w2 +D; pitch w2; b1 = 64; next A.
void drop_phrase(uint16_t channel, int d, uint16_t next_at)
{
    slide(channel, 2, d);
    set_b(channel, 1, 64);
    next(channel, next_at);
}

}  // namespace

// ---- The FM effects ----

void sound_step_10E5(uint16_t channel)
{
    start_note(channel, 0x10BE, 0x0600, 0x202A, as_counts, 0x1108);
}
void sound_step_10D7(uint16_t channel)
{
    set_b(channel, 0, 48);
    next(channel, 0x10E1);
}
void sound_step_10E1(uint16_t channel)
{
    if (wait_b(channel, 0)) sound_step_10E5(channel);
}
void sound_step_1108(uint16_t channel)
{
    if (!wobble(channel, +8, -208)) return;
    key_off(channel);
    key_on(channel);
    set_b(channel, 0, 42);
    set_b(channel, 1, 32);
    next(channel, 0x1131);
}
void sound_step_1131(uint16_t channel)
{
    if (wobble(channel, -8, +208)) end(channel);
}

void sound_step_1184(uint16_t channel)
{
    start_note(channel, 0x115D, 0x0F00, 0x2010, as_counts, 0x11AB, true);
}
void sound_step_1176(uint16_t channel)
{
    set_b(channel, 0, 16);
    next(channel, 0x1180);
}
void sound_step_1180(uint16_t channel)
{
    if (wait_b(channel, 0)) sound_step_1184(channel);
}
void sound_step_11AB(uint16_t channel)
{
    phrase_slide(channel, -8, 32, +176);
}

namespace {
// [B]: w2 = 0800; pitch 0800; key on; b1 = 128; next 122F.
void part_1208_note(uint16_t channel)
{
    part_note_b1(channel, 0x0800, 128, 0x122F);
}
}  // namespace
void sound_step_11EF(uint16_t channel)
{
    set_b(channel, 4, 32);
    vol(channel, 32);
    set_b(channel, 0, 112);
    next(channel, 0x1201);
}
void sound_step_1201(uint16_t channel)
{
    if (!wait_b(channel, 0)) return;
    voice(channel, 0x11D6);
    set_b(channel, 0, 4);
    then();
    part_1208_note(channel);
}
void sound_step_1208(uint16_t channel)
{
    set_b(channel, 4, 24);
    voice(channel, 0x11D6);
    set_b(channel, 0, 4);
    then();
    part_1208_note(channel);
}
void sound_step_122F(uint16_t channel)
{
    volume_ramp(channel, +16, {1, 0x20, 0x0700, false}, 24, part_1208_note);
}

void sound_step_127E(uint16_t channel)
{
    start_note(channel, 0x1265, 0x1800, 0x0400, as_word, 0x12A2);
}
void sound_step_12A2(uint16_t channel)
{
    slide(channel, 2, -1);
    if (wait_w(channel, 0)) end(channel);
}

void sound_step_12F1(uint16_t channel)
{
    set_b(channel, 2, 12);
    next(channel, 0x12FB);
}
void sound_step_12FF(uint16_t channel)
{
    voice(channel, 0x12C8);
    set_w(channel, 0, 0x12E1);
    set_b(channel, 2, 1);
    next(channel, 0x1318);
}
void sound_step_12FB(uint16_t channel)
{
    if (wait_b(channel, 2)) sound_step_12FF(channel);
}
void sound_step_1318(uint16_t channel)
{
    if (!wait_b(channel, 2)) return;
    key_off(channel);
    set_b(channel, 2, 24);
    z80_add_cycles(ch::list_read);
    uint16_t list = w(channel, 0);
    uint16_t entry = z80_read16(list);
    put_w(channel, 0, static_cast<uint16_t>(list + 2));
    z80_add_cycles(ch::list_mark_test);
    if ((entry >> 8) == 0xFF) {
        set_b(channel, 2, 0);
        next(channel, 0x134A);
        return;
    }
    z80_add_cycles_fast(ch::taken_jump);
    z80_add_cycles(ch::list_pitch);
    sound_set_pitch(entry, channel);
    key_on(channel);
}
void sound_step_134A(uint16_t channel)
{
    if (wait_b(channel, 2)) end(channel);
}

void sound_step_1378(uint16_t channel)
{
    start_note(channel, 0x1351, 0x1300, 0x1803, as_counts, 0x139B);
}
void sound_step_136A(uint16_t channel)
{
    set_b(channel, 0, 16);
    next(channel, 0x1374);
}
void sound_step_1374(uint16_t channel)
{
    if (wait_b(channel, 0)) sound_step_1378(channel);
}
void sound_step_139B(uint16_t channel)
{
    rekey_first(channel, -512, 0x13AB);
}
void sound_step_13AB(uint16_t channel)
{
    rekey_rest(channel, +128, 0x13CB, 0x139B);
}
// wait b1; end (also at 21C6).
void sound_step_13CB(uint16_t channel)
{
    if (wait_b(channel, 1)) end(channel);
}

namespace {
constexpr Trill trill_b1_40_0700 = {1, 0x40, 0x0700, false};
// [E]: w2 −1536; pitch w2; b1 = 64; next 145D.
void part_1405_phrase(uint16_t channel)
{
    drop_phrase(channel, -1536, 0x145D);
}
}  // namespace
void sound_step_1405(uint16_t channel)
{
    start_note(channel, 0x13EC, 0x1400, 0x3008, as_counts, 0x1428);
}
void sound_step_1428(uint16_t channel)
{
    slide_then_reload(channel, -64, trill_b1_40_0700, 96, 0x1439);
}
void sound_step_1439(uint16_t channel)
{
    slide_then_phrase(channel, +24, trill_b1_40_0700, part_1405_phrase);
}
void sound_step_145D(uint16_t channel)
{
    slide_repeat_phrase(channel, +24, trill_b1_40_0700, part_1405_phrase);
}

void sound_step_14A5(uint16_t channel)
{
    start_note(channel, 0x148C, 0x0C00, 0x4008, as_counts, 0x14C8);
}
void sound_step_14C8(uint16_t channel)
{
    stepped_trill(channel, +24, {1, 0x10, 0x0400, false});
}
void sound_step_1522(uint16_t channel)
{
    start_note(channel, 0x1509, 0x1000, 0x4008, as_counts, 0x1545);
}
void sound_step_1545(uint16_t channel)
{
    stepped_trill(channel, +64, {1, 0x08, 0x0100, false});
}

void sound_step_159F(uint16_t channel)
{
    start_note(channel, 0x1586, 0x1700, 0x0200, as_word, 0x15C3);
}
void sound_step_15C3(uint16_t channel)
{
    slide(channel, 2, -8, {0, 0x02, 0x0100, false});
    if (wait_w(channel, 0)) end(channel);
}

void sound_step_1610(uint16_t channel)
{
    voice(channel, 0x15F7);
    set_w(channel, 0, 0x0400);
    pitch(channel, 0x0400);
    key_on(channel);
    set_w(channel, 2, 0x0300);
    next(channel, 0x1633);
}
void sound_step_1633(uint16_t channel)
{
    if (!wait_w(channel, 2)) return;
    set_w(channel, 2, 0x01A0);
    next(channel, 0x1651);
}
void sound_step_1651(uint16_t channel)
{
    slide(channel, 0, -2, {2, 0x01, -0x00C0, false});
    if (wait_w(channel, 2)) end(channel);
}

namespace {
// The start of a glide: voice A; b0 = 0; w1 = P; pitch P; key on; w3 = C;
// next B.
void start_glide(uint16_t channel, uint16_t voice_at, uint16_t p, uint16_t count, uint16_t next_at)
{
    voice(channel, voice_at);
    set_b(channel, 0, 0);
    set_w(channel, 1, p);
    pitch(channel, p);
    key_on(channel);
    set_w(channel, 3, count);
    next(channel, next_at);
}
constexpr Trill trill_b3_01_0200 = {3, 0x01, 0x0200, false};
constexpr Trill trill_b3_01_0080 = {3, 0x01, 0x0080, false};
}  // namespace
void sound_step_1698(uint16_t channel)
{
    start_glide(channel, 0x167F, 0x0700, 0x0100, 0x16BF);
}
void sound_step_16BF(uint16_t channel)
{
    glide(channel, 480);
    pitch_w(channel, 1, trill_b3_01_0200);
    if (!wait_w(channel, 3)) return;
    set_w(channel, 3, 0x0140);
    next(channel, 0x1705);
}
void sound_step_1705(uint16_t channel)
{
    if (count_w(channel, 3)) {
        set_w(channel, 3, 192);
        key_off(channel);
        next(channel, 0x173C);
        return;
    }
    pitch_w(channel, 1, trill_b3_01_0200);
}
void sound_step_173C(uint16_t channel)
{
    slide(channel, 1, -6, trill_b3_01_0200);
    if (wait_w(channel, 3)) end(channel);
}
void sound_step_1787(uint16_t channel)
{
    start_glide(channel, 0x176E, 0x0200, 0x0200, 0x17AD);
}
void sound_step_17AD(uint16_t channel)
{
    glide(channel, 192);
    pitch_w(channel, 1, trill_b3_01_0080);
    if (!wait_w(channel, 3)) return;
    key_off(channel);
    set_w(channel, 3, 0x0A00);
    next(channel, 0x17F4);
}
void sound_step_17F4(uint16_t channel)
{
    pitch_w(channel, 1, trill_b3_01_0080);
    if (wait_w(channel, 3)) end(channel);
}

void sound_step_184C(uint16_t channel)
{
    voice(channel, 0x181A);
    pitch(channel, 0x0400);
    key_on(channel);
    set_w(channel, 0, 0x0300);
    next(channel, 0x1869);
}
void sound_step_1869(uint16_t channel)
{
    if (!wait_w(channel, 0)) return;
    key_off(channel);
    voice(channel, 0x1833);
    set_w(channel, 0, 0x0300);
    pitch(channel, 0x0300);
    key_on(channel);
    set_b(channel, 2, 176);
    next(channel, 0x189B);
}
void sound_step_189B(uint16_t channel)
{
    slide(channel, 0, -4, {2, 0x01, 0x0280, false});
    if (count_b(channel, 2)) end(channel);
}

void sound_step_18EB(uint16_t channel)
{
    start_note(channel, 0x18BF, 0x0600, 0x300B, as_counts, 0x1912, true);
}
void sound_step_18D8(uint16_t channel)
{
    vol(channel, 10);
    set_b(channel, 0, 44);
    next(channel, 0x18E7);
}
void sound_step_18E7(uint16_t channel)
{
    if (wait_b(channel, 0)) sound_step_18EB(channel);
}
void sound_step_1912(uint16_t channel)
{
    phrase_slide(channel, +16, 48, -512);
}

void sound_step_1956(uint16_t channel)
{
    voice(channel, 0x193D);
    set_w(channel, 1, 0x0800);
    pitch(channel, 0x0800);
    key_on(channel);
    set_b(channel, 0, 112);
    next(channel, 0x1975);
}
void sound_step_1975(uint16_t channel)
{
    counted_trill(channel, +32);
}

namespace {
constexpr Trill trill_b1_10_0300 = {1, 0x10, 0x0300, false};
// [F]: w2 = 1300; pitch 1300; key on; b1 = 64; next 19D9.
void part_19B2_note(uint16_t channel)
{
    part_note_b1(channel, 0x1300, 64, 0x19D9);
}
// [G]: w2 = 1400; pitch 1400; key on; b1 = 0; next 1A4B.
void part_1A28_note(uint16_t channel)
{
    part_note_b1(channel, 0x1400, 0, 0x1A4B);
}
}  // namespace
void sound_step_19B2(uint16_t channel)
{
    voice(channel, 0x1999);
    set_b(channel, 0, 4);
    set_b(channel, 4, 11);
    then();
    part_19B2_note(channel);
}
void sound_step_19D9(uint16_t channel)
{
    volume_ramp(channel, -16, trill_b1_10_0300, 11, part_19B2_note);
}
void sound_step_1A28(uint16_t channel)
{
    voice(channel, 0x1A0F);
    set_b(channel, 0, 3);
    then();
    part_1A28_note(channel);
}
void sound_step_1A4B(uint16_t channel)
{
    trill_phrase(channel, -8, {1, 0x20, 0x0300, false}, part_1A28_note);
}

namespace {
constexpr Trill trill_b1_20_clear_0300 = {1, 0x20, 0x0300, true};
}  // namespace
void sound_step_1A8F(uint16_t channel)
{
    voice(channel, 0x1A76);
    set_w(channel, 2, 0x1400);
    pitch(channel, 0x1400);
    key_on(channel);
    set_b(channel, 1, 64);
    next(channel, 0x1AAE);
}
void sound_step_1AAE(uint16_t channel)
{
    slide_then_reload(channel, -56, trill_b1_20_clear_0300, 224, 0x1ABF);
}
void sound_step_1ABF(uint16_t channel)
{
    if (reached(do_slide_count(channel, 2, +16, trill_b1_20_clear_0300, 1))) end(channel);
}

namespace {
constexpr Trill trill_b1_10_0700 = {1, 0x10, 0x0700, false};
// [J]: w2 −512; pitch w2; b1 = 64; next 1B59.
void part_1B01_phrase(uint16_t channel)
{
    drop_phrase(channel, -512, 0x1B59);
}
}  // namespace
void sound_step_1B01(uint16_t channel)
{
    start_note(channel, 0x1AE8, 0x1500, 0x3004, as_counts, 0x1B24);
}
void sound_step_1B24(uint16_t channel)
{
    slide_then_reload(channel, -80, trill_b1_10_0700, 64, 0x1B35);
}
void sound_step_1B35(uint16_t channel)
{
    slide_then_phrase(channel, +32, trill_b1_10_0700, part_1B01_phrase);
}
void sound_step_1B59(uint16_t channel)
{
    slide_repeat_phrase(channel, +8, trill_b1_10_0700, part_1B01_phrase);
}

namespace {
constexpr Trill trill_b1_20_0100 = {1, 0x20, 0x0100, false};
// [L]: w2 = 0C00; pitch 0C00; b1 = 32; next 1BE1.
void part_1BA1_phrase(uint16_t channel)
{
    set_w(channel, 2, 0x0C00);
    pitch(channel, 0x0C00);
    set_b(channel, 1, 32);
    next(channel, 0x1BE1);
}
}  // namespace
void sound_step_1BA1(uint16_t channel)
{
    voice(channel, 0x1B88);
    set_w(channel, 2, 0x1500);
    pitch(channel, 0x1500);
    key_on(channel);
    set_b(channel, 1, 48);
    next(channel, 0x1BC0);
}
void sound_step_1BC0(uint16_t channel)
{
    if (!reached(do_slide_count(channel, 2, -80, trill_b1_20_0100, 1))) return;
    set_b(channel, 0, 10);
    then();
    part_1BA1_phrase(channel);
}
void sound_step_1BE1(uint16_t channel)
{
    slide_repeat_phrase(channel, -16, trill_b1_20_0100, part_1BA1_phrase);
}

void sound_step_1C29(uint16_t channel)
{
    voice(channel, 0x1C10);
    set_w(channel, 1, 0x1500);
    pitch(channel, 0x1500);
    key_on(channel);
    set_b(channel, 0, 128);
    next(channel, 0x1C48);
}
void sound_step_1C48(uint16_t channel)
{
    counted_trill(channel, -40);
}

void sound_step_1C85(uint16_t channel)
{
    voice(channel, 0x1C6C);
    pitch(channel, 0x0D00);
    key_on(channel);
    set_b(channel, 0, 64);
    next(channel, 0x1C9E);
}
void sound_step_1C9E(uint16_t channel)
{
    if (!wait_b(channel, 0)) return;
    key_off(channel);
    pitch(channel, 0x1000);
    key_on(channel);
    set_w(channel, 0, 0x0200);
    next(channel, 0x1CBD);
}
// wait w0; end (also at 1D79, 2873 and 28D2).
void sound_step_1CBD(uint16_t channel)
{
    if (wait_w(channel, 0)) end(channel);
}

namespace {
constexpr Trill trill_b0_08_0200 = {0, 0x08, 0x0200, false};
}  // namespace
void sound_step_1CE9(uint16_t channel)
{
    voice(channel, 0x1CD0);
    set_w(channel, 1, 0x1700);
    pitch(channel, 0x1700);
    key_on(channel);
    set_b(channel, 0, 48);
    next(channel, 0x1D08);
}
void sound_step_1D08(uint16_t channel)
{
    if (!reached(do_slide_count(channel, 1, -96, trill_b0_08_0200, 0))) return;
    set_b(channel, 0, 64);
    next(channel, 0x1D19);
}
void sound_step_1D19(uint16_t channel)
{
    if (reached(do_slide_count(channel, 1, +64, trill_b0_08_0200, 0))) end(channel);
}

void sound_step_1D5B(uint16_t channel)
{
    voice(channel, 0x1D42);
    pitch(channel, 0x0600);
    key_on(channel);
    set_w(channel, 0, 0x0180);
    next(channel, 0x1D79);
}

void sound_step_1DA5(uint16_t channel)
{
    start_note(channel, 0x1D8C, 0x1500, 0x0A18, as_counts, 0x1DC8);
}
void sound_step_1DC8(uint16_t channel)
{
    if (count_b(channel, 0)) {
        set_b(channel, 0, 24);
        if (count_b(channel, 1)) {
            end(channel);
            return;
        }
        set_w(channel, 2, 0x1500);
    } else {
        add_w(channel, 2, -304);
    }
    pitch_w(channel, 2);
}

namespace {
// [N]: w2 = 1400; pitch 1400; key on; b1 = 128; next 1E2F.
void part_1E0C_note(uint16_t channel)
{
    part_note_b1(channel, 0x1400, 128, 0x1E2F);
}
}  // namespace
void sound_step_1E0C(uint16_t channel)
{
    voice(channel, 0x1DF3);
    set_b(channel, 0, 3);
    then();
    part_1E0C_note(channel);
}
void sound_step_1E2F(uint16_t channel)
{
    trill_phrase(channel, -20, {1, 0x02, 0x0100, false}, part_1E0C_note);
}

void sound_step_1E73(uint16_t channel)
{
    start_note(channel, 0x1E5A, 0x0B00, 0x0820, as_counts, 0x1E96);
}
void sound_step_1E96(uint16_t channel)
{
    rising_notes(channel, 0x1EC7);
}
// wait b0; end (also at 1F49 and 204B).
void sound_step_1EC7(uint16_t channel)
{
    if (wait_b(channel, 0)) end(channel);
}
void sound_step_1EE7(uint16_t channel)
{
    set_b(channel, 0, 8);
    next(channel, 0x1EF1);
}
void sound_step_1EF1(uint16_t channel)
{
    if (wait_b(channel, 0)) start_note(channel, 0x1ECE, 0x0B08, 0x0820, as_counts, 0x1F18);
}
void sound_step_1F18(uint16_t channel)
{
    rising_notes(channel, 0x1F49);
}

void sound_step_1F69(uint16_t channel)
{
    voice(channel, 0x1F50);
    set_w(channel, 2, 0x1200);
    pitch(channel, 0x1200);
    key_on(channel);
    set_b(channel, 0, 3);
    set_b(channel, 1, 48);
    add_w(channel, 2, -2816);
    next(channel, 0x1F9C);
}
void sound_step_1F9C(uint16_t channel)
{
    if (!reached(do_slide_count(channel, 2, +28, no_trill, 1))) return;
    set_b(channel, 1, 48);
    add_w(channel, 2, +256);
    next(channel, 0x1FBA);
}
void sound_step_1FBA(uint16_t channel)
{
    if (!reached(do_slide_count(channel, 2, +28, no_trill, 1))) return;
    if (count_b(channel, 0)) {
        end(channel);
        return;
    }
    set_b(channel, 1, 48);
    add_w(channel, 2, -2816);
    next(channel, 0x1F9C);
}

void sound_step_1FF7(uint16_t channel)
{
    voice(channel, 0x1FDE);
    set_b(channel, 0, 6);
    set_b(channel, 1, 48);
    set_w(channel, 2, 0x17D8);
    pitch(channel, 0x17D8);
    key_on(channel);
    next(channel, 0x201A);
}
void sound_step_201A(uint16_t channel)
{
    if (!wait_b(channel, 1)) return;
    set_b(channel, 1, 48);
    key_off(channel);
    if (count_b(channel, 0)) {
        set_b(channel, 0, 128);
        next(channel, 0x204B);
        return;
    }
    slide(channel, 2, -64);
    key_on(channel);
}

void sound_step_206B(uint16_t channel)
{
    start_note(channel, 0x2052, 0x0600, 0x2010, as_counts, 0x208E);
}
void sound_step_208E(uint16_t channel)
{
    slide(channel, 2, +32, {1, 0x10, 0x0200, false});
    if (!count_b(channel, 1)) return;
    set_b(channel, 1, 32);
    add_w(channel, 2, -1000);
    if (count_b(channel, 0)) end(channel);
}

void sound_step_20E4(uint16_t channel)
{
    voice(channel, 0x20CB);
    set_w(channel, 2, 0x1400);
    pitch(channel, 0x1400);
    key_on(channel);
    set_b(channel, 1, 48);
    next(channel, 0x2103);
}
void sound_step_2103(uint16_t channel)
{
    if (!reached(do_slide_count(channel, 2, -72, no_trill, 1))) return;
    set_b(channel, 0, 3);
    set_b(channel, 1, 64);
    next(channel, 0x2118);
}
void sound_step_2118(uint16_t channel)
{
    if (!reached(do_slide_count(channel, 2, +32, no_trill, 1))) return;
    add_w(channel, 2, -1536);
    if (count_b(channel, 0)) {
        end(channel);
        return;
    }
    set_b(channel, 1, 64);
    next(channel, 0x2118);
}

void sound_step_2173(uint16_t channel)
{
    start_note(channel, 0x214C, 0x1000, 0x1803, as_counts, 0x2196);
}
void sound_step_2165(uint16_t channel)
{
    set_b(channel, 0, 48);
    next(channel, 0x216F);
}
void sound_step_216F(uint16_t channel)
{
    if (wait_b(channel, 0)) sound_step_2173(channel);
}
void sound_step_2196(uint16_t channel)
{
    rekey_first(channel, +384, 0x21A6);
}
void sound_step_21A6(uint16_t channel)
{
    rekey_rest(channel, -128, 0x21C6, 0x2196);
}

namespace {
// [P], [S], [T]: w2 = P; pitch P; key on; w0 = 3004 (b0 = 4, b1 = 48); next.
void part_2200_note(uint16_t channel)
{
    part_note_w0(channel, 0x0C00, 0x3004, 0x2227);
}
void part_22A1_note(uint16_t channel)
{
    part_note_w0(channel, 0x0C04, 0x3004, 0x22D6);
}
void part_2350_note(uint16_t channel)
{
    part_note_w0(channel, 0x0C08, 0x3004, 0x2385);
}
}  // namespace
void sound_step_2200(uint16_t channel)
{
    voice(channel, 0x21E7);
    set_b(channel, 4, 5);
    then();
    part_2200_note(channel);
}
void sound_step_2227(uint16_t channel)
{
    siren_up(channel, 0x2248);
}
void sound_step_2248(uint16_t channel)
{
    siren_down(channel, part_2200_note);
}
void sound_step_22A1(uint16_t channel)
{
    set_b(channel, 0, 32);
    next(channel, 0x22AB);
}
void sound_step_22AB(uint16_t channel)
{
    if (!wait_b(channel, 0)) return;
    voice(channel, 0x2288);
    set_b(channel, 4, 5);
    then();
    part_22A1_note(channel);
}
void sound_step_22D6(uint16_t channel)
{
    siren_up(channel, 0x22F7);
}
void sound_step_22F7(uint16_t channel)
{
    siren_down(channel, part_22A1_note);
}
void sound_step_2350(uint16_t channel)
{
    set_b(channel, 0, 64);
    next(channel, 0x235A);
}
void sound_step_235A(uint16_t channel)
{
    if (!wait_b(channel, 0)) return;
    voice(channel, 0x2337);
    set_b(channel, 4, 5);
    then();
    part_2350_note(channel);
}
void sound_step_2385(uint16_t channel)
{
    siren_up(channel, 0x23A6);
}
void sound_step_23A6(uint16_t channel)
{
    siren_down(channel, part_2350_note);
}

namespace {
// [U]: w2 = 1400; pitch 1400; key on; b1 = 64; next 2426.
void part_23FF_note(uint16_t channel)
{
    part_note_b1(channel, 0x1400, 64, 0x2426);
}
}  // namespace
void sound_step_23FF(uint16_t channel)
{
    voice(channel, 0x23E6);
    set_b(channel, 0, 4);
    set_b(channel, 4, 11);
    then();
    part_23FF_note(channel);
}
void sound_step_2426(uint16_t channel)
{
    volume_ramp(channel, -12, trill_b1_10_0300, 11, part_23FF_note);
}

namespace {
// [V], [W]: w2 = P; pitch P; key on; w0 = 3008 (b0 = 8, b1 = 48); next.
void part_2491_note(uint16_t channel)
{
    part_note_w0(channel, 0x1200, 0x3008, 0x24B8);
}
void part_2501_note(uint16_t channel)
{
    part_note_w0(channel, 0x1208, 0x3008, 0x2528);
}
}  // namespace
void sound_step_2491(uint16_t channel)
{
    voice(channel, 0x245C);
    set_b(channel, 4, 4);
    then();
    part_2491_note(channel);
}
void sound_step_2475(uint16_t channel)
{
    set_b(channel, 0, 32);
    next(channel, 0x247F);
}
void sound_step_247F(uint16_t channel)
{
    if (!wait_b(channel, 0)) return;
    set_b(channel, 0, 80);
    next(channel, 0x248D);
}
void sound_step_2483(uint16_t channel)
{
    set_b(channel, 0, 80);
    next(channel, 0x248D);
}
void sound_step_248D(uint16_t channel)
{
    if (wait_b(channel, 0)) sound_step_2491(channel);
}
void sound_step_24B8(uint16_t channel)
{
    falling_repeats(channel, part_2491_note);
}
void sound_step_2501(uint16_t channel)
{
    voice(channel, 0x24E8);
    set_b(channel, 4, 4);
    then();
    part_2501_note(channel);
}
void sound_step_2528(uint16_t channel)
{
    falling_repeats(channel, part_2501_note);
}

namespace {
// [X], [Y]: b1 = 192; w2 = 0C00; pitch 0C00; key on; next.
void slow_rise_note(uint16_t channel, uint16_t next_at)
{
    set_b(channel, 1, 192);
    set_w(channel, 2, 0x0C00);
    pitch(channel, 0x0C00);
    key_on(channel);
    next(channel, next_at);
}
void part_2571_note(uint16_t channel)
{
    slow_rise_note(channel, 0x2598);
}
void part_25DA_note(uint16_t channel)
{
    slow_rise_note(channel, 0x260F);
}
}  // namespace
void sound_step_2571(uint16_t channel)
{
    voice(channel, 0x2558);
    set_b(channel, 4, 2);
    set_b(channel, 0, 8);
    then();
    part_2571_note(channel);
}
void sound_step_2598(uint16_t channel)
{
    slow_rise(channel, part_2571_note);
}
void sound_step_25DA(uint16_t channel)
{
    set_b(channel, 0, 32);
    next(channel, 0x25E4);
}
void sound_step_25E4(uint16_t channel)
{
    if (!wait_b(channel, 0)) return;
    voice(channel, 0x25C1);
    set_b(channel, 4, 2);
    set_b(channel, 0, 8);
    then();
    part_25DA_note(channel);
}
void sound_step_260F(uint16_t channel)
{
    slow_rise(channel, part_25DA_note);
}

namespace {
// [Z]: w2 = 0600; pitch 0600; key on; b1 = 128; next 2674.
void part_2651_note(uint16_t channel)
{
    part_note_b1(channel, 0x0600, 128, 0x2674);
}
}  // namespace
void sound_step_2651(uint16_t channel)
{
    voice(channel, 0x2638);
    set_b(channel, 4, 24);
    then();
    part_2651_note(channel);
}
void sound_step_2674(uint16_t channel)
{
    slide(channel, 2, +2);
    if (!wait_b(channel, 1)) return;
    if (count_b(channel, 4)) {
        end(channel);
        return;
    }
    then();
    part_2651_note(channel);
}

namespace {
// [AA]: w2 = 1500; pitch 1500; key on; w0 = 400C (b0 = 12, b1 = 64); next 26D4.
void part_26AD_note(uint16_t channel)
{
    part_note_w0(channel, 0x1500, 0x400C, 0x26D4);
}
}  // namespace
void sound_step_26AD(uint16_t channel)
{
    voice(channel, 0x2694);
    set_b(channel, 4, 5);
    then();
    part_26AD_note(channel);
}
void sound_step_26D4(uint16_t channel)
{
    if (!wait_b(channel, 1)) return;
    set_b(channel, 1, 64);
    if (count_b(channel, 0)) {
        if (count_b(channel, 4)) {
            end(channel);
            return;
        }
        then();
        part_26AD_note(channel);
        return;
    }
    slide(channel, 2, +64);
}

namespace {
// [AB]: w2 = 1000; pitch 1000; key on; b1 = 64; next 273E.
void part_2717_note(uint16_t channel)
{
    part_note_b1(channel, 0x1000, 64, 0x273E);
}
}  // namespace
void sound_step_2717(uint16_t channel)
{
    voice(channel, 0x26FE);
    set_b(channel, 0, 4);
    set_b(channel, 4, 8);
    then();
    part_2717_note(channel);
}
void sound_step_273E(uint16_t channel)
{
    volume_ramp(channel, -16, trill_b1_10_0300, 8, part_2717_note);
}

// ---- The noise effects of FM channel 7: they run on the work bytes the
// channel's last sound left ----

void sound_step_27C0(uint16_t channel)
{
    slide(channel, 2, +4, {1, 0x01, 0x0080, false});
    if (!wait_b(channel, 0)) return;
    set_b(channel, 0, 16);
    if (count_up_b(channel, 1, 32)) {
        end(channel);
        return;
    }
    noise_b(channel, 1);
}
void sound_step_2829(uint16_t channel)
{
    if (!wait_b(channel, 0)) return;
    set_b(channel, 0, 16);
    if (count_b(channel, 1)) {
        end(channel);
        return;
    }
    noise_b(channel, 1);
}
void sound_step_28BC(uint16_t channel)
{
    if (!wait_w(channel, 0)) return;
    key_off(channel);
    set_w(channel, 0, 0x0200);
    next(channel, 0x28D2);
}

// ---- The table of step routines by Z80 address, in address order ----

constexpr SoundStepEntry sound_step_table[] = {
    {0x0C39, sound_idle_step},
    {0x10D7, sound_step_10D7},
    {0x10E1, sound_step_10E1},
    {0x10E5, sound_step_10E5},
    {0x1108, sound_step_1108},
    {0x1131, sound_step_1131},
    {0x1176, sound_step_1176},
    {0x1180, sound_step_1180},
    {0x1184, sound_step_1184},
    {0x11AB, sound_step_11AB},
    {0x11EF, sound_step_11EF},
    {0x1201, sound_step_1201},
    {0x1208, sound_step_1208},
    {0x122F, sound_step_122F},
    {0x127E, sound_step_127E},
    {0x12A2, sound_step_12A2},
    {0x12F1, sound_step_12F1},
    {0x12FB, sound_step_12FB},
    {0x12FF, sound_step_12FF},
    {0x1318, sound_step_1318},
    {0x134A, sound_step_134A},
    {0x136A, sound_step_136A},
    {0x1374, sound_step_1374},
    {0x1378, sound_step_1378},
    {0x139B, sound_step_139B},
    {0x13AB, sound_step_13AB},
    {0x13CB, sound_step_13CB},
    {0x1405, sound_step_1405},
    {0x1428, sound_step_1428},
    {0x1439, sound_step_1439},
    {0x145D, sound_step_145D},
    {0x14A5, sound_step_14A5},
    {0x14C8, sound_step_14C8},
    {0x1522, sound_step_1522},
    {0x1545, sound_step_1545},
    {0x159F, sound_step_159F},
    {0x15C3, sound_step_15C3},
    {0x1610, sound_step_1610},
    {0x1633, sound_step_1633},
    {0x1651, sound_step_1651},
    {0x1698, sound_step_1698},
    {0x16BF, sound_step_16BF},
    {0x1705, sound_step_1705},
    {0x173C, sound_step_173C},
    {0x1787, sound_step_1787},
    {0x17AD, sound_step_17AD},
    {0x17F4, sound_step_17F4},
    {0x184C, sound_step_184C},
    {0x1869, sound_step_1869},
    {0x189B, sound_step_189B},
    {0x18D8, sound_step_18D8},
    {0x18E7, sound_step_18E7},
    {0x18EB, sound_step_18EB},
    {0x1912, sound_step_1912},
    {0x1956, sound_step_1956},
    {0x1975, sound_step_1975},
    {0x19B2, sound_step_19B2},
    {0x19D9, sound_step_19D9},
    {0x1A28, sound_step_1A28},
    {0x1A4B, sound_step_1A4B},
    {0x1A8F, sound_step_1A8F},
    {0x1AAE, sound_step_1AAE},
    {0x1ABF, sound_step_1ABF},
    {0x1B01, sound_step_1B01},
    {0x1B24, sound_step_1B24},
    {0x1B35, sound_step_1B35},
    {0x1B59, sound_step_1B59},
    {0x1BA1, sound_step_1BA1},
    {0x1BC0, sound_step_1BC0},
    {0x1BE1, sound_step_1BE1},
    {0x1C29, sound_step_1C29},
    {0x1C48, sound_step_1C48},
    {0x1C85, sound_step_1C85},
    {0x1C9E, sound_step_1C9E},
    {0x1CBD, sound_step_1CBD},
    {0x1CE9, sound_step_1CE9},
    {0x1D08, sound_step_1D08},
    {0x1D19, sound_step_1D19},
    {0x1D5B, sound_step_1D5B},
    {0x1D79, sound_step_1CBD},
    {0x1DA5, sound_step_1DA5},
    {0x1DC8, sound_step_1DC8},
    {0x1E0C, sound_step_1E0C},
    {0x1E2F, sound_step_1E2F},
    {0x1E73, sound_step_1E73},
    {0x1E96, sound_step_1E96},
    {0x1EC7, sound_step_1EC7},
    {0x1EE7, sound_step_1EE7},
    {0x1EF1, sound_step_1EF1},
    {0x1F18, sound_step_1F18},
    {0x1F49, sound_step_1EC7},
    {0x1F69, sound_step_1F69},
    {0x1F9C, sound_step_1F9C},
    {0x1FBA, sound_step_1FBA},
    {0x1FF7, sound_step_1FF7},
    {0x201A, sound_step_201A},
    {0x204B, sound_step_1EC7},
    {0x206B, sound_step_206B},
    {0x208E, sound_step_208E},
    {0x20E4, sound_step_20E4},
    {0x2103, sound_step_2103},
    {0x2118, sound_step_2118},
    {0x2165, sound_step_2165},
    {0x216F, sound_step_216F},
    {0x2173, sound_step_2173},
    {0x2196, sound_step_2196},
    {0x21A6, sound_step_21A6},
    {0x21C6, sound_step_13CB},
    {0x2200, sound_step_2200},
    {0x2227, sound_step_2227},
    {0x2248, sound_step_2248},
    {0x22A1, sound_step_22A1},
    {0x22AB, sound_step_22AB},
    {0x22D6, sound_step_22D6},
    {0x22F7, sound_step_22F7},
    {0x2350, sound_step_2350},
    {0x235A, sound_step_235A},
    {0x2385, sound_step_2385},
    {0x23A6, sound_step_23A6},
    {0x23FF, sound_step_23FF},
    {0x2426, sound_step_2426},
    {0x2475, sound_step_2475},
    {0x247F, sound_step_247F},
    {0x2483, sound_step_2483},
    {0x248D, sound_step_248D},
    {0x2491, sound_step_2491},
    {0x24B8, sound_step_24B8},
    {0x2501, sound_step_2501},
    {0x2528, sound_step_2528},
    {0x2571, sound_step_2571},
    {0x2598, sound_step_2598},
    {0x25DA, sound_step_25DA},
    {0x25E4, sound_step_25E4},
    {0x260F, sound_step_260F},
    {0x2651, sound_step_2651},
    {0x2674, sound_step_2674},
    {0x26AD, sound_step_26AD},
    {0x26D4, sound_step_26D4},
    {0x2717, sound_step_2717},
    {0x273E, sound_step_273E},
    {0x27C0, sound_step_27C0},
    {0x2829, sound_step_2829},
    {0x2873, sound_step_1CBD},
    {0x28BC, sound_step_28BC},
    {0x28D2, sound_step_1CBD},
    {0x436A, music_pitch_envelope_1},
    {0x43A7, music_pitch_envelope_2},
    {0x43E4, music_pitch_envelope_3},
    {0x4421, music_pitch_envelope_4},
    {0x4458, music_note_step},
};
const size_t sound_step_table_size = sizeof sound_step_table / sizeof sound_step_table[0];

namespace {
constexpr bool addresses_ascend()
{
    for (size_t i = 1; i < sizeof sound_step_table / sizeof sound_step_table[0]; ++i)
        if (sound_step_table[i - 1].address >= sound_step_table[i].address) return false;
    return true;
}
static_assert(addresses_ascend(), "the lookup halves the table");
}  // namespace

SoundStepRoutine sound_step_routine(uint16_t address)
{
    size_t low = 0;
    size_t high = sound_step_table_size;
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (sound_step_table[middle].address < address)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < sound_step_table_size && sound_step_table[low].address == address) return sound_step_table[low].routine;
    return nullptr;
}
