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
// 27 is the 10 T-states of a 16-bit register load plus the 17 of a CALL, and pitch_constant is the
// same pair. The 24 of vol N and pan N has a 7-cycle byte load in place of the 10-cycle one.
constexpr uint32_t voice = 27;                // load the voice address, call
constexpr uint32_t pitch_constant = 27;
constexpr uint32_t volume_constant = 24;      // vol N
constexpr uint32_t pan_constant = 24;         // pan N
constexpr uint32_t from_work_byte = 36;       // vol, pan or noise from bK
constexpr uint32_t key = 17;                  // key on, key off
constexpr uint32_t byte_store = 19;           // bK = N
// Two 19-cycle stores of a constant byte, 2 x 19 = 38. A word that goes through a register pair
// costs a 10-cycle load more, 48, so callers have to say which form the write takes although the
// memory ends up the same.
constexpr uint32_t count_pair_store = 38;     // wN = P stored as two byte counts
constexpr uint32_t word_store = 48;           // any other wN = P
constexpr uint32_t next_step = 20;            // then sound_set_step's own
constexpr uint32_t jump = 10;                 // end, idle, then, and a common part's return
constexpr uint32_t wait_byte = 28;            // a 23-cycle decrement, a conditional return
// Two 19-cycle byte loads, a 6-cycle decrement, two 19-cycle stores, 8 for the zero test and 5 for
// a conditional return that is not taken: 38 + 6 + 38 + 8 + 5 = 95.
constexpr uint32_t wait_word = 95;
// A Z80 conditional return costs 5 T-states when it falls through and 11 when taken. The base
// charges hold the 5, so this 6 is added on top once the condition is known, as wait_b and reached
// do.
constexpr uint32_t taken_return = 6;          // the turn ends at a wait or a reached-test
constexpr uint32_t byte_step_one = 23;        // bK +1, bK -1
constexpr uint32_t byte_step = 45;            // bK +D, bK -D
constexpr uint32_t byte_count_test = 30;      // bK -1 (or +1) with its at or unless test
constexpr uint32_t word_count_test = 97;      // wN -1 with its at-0 test
// A relative conditional jump costs 7 T-states not taken and 12 taken. The test charges hold the 7
// and this 5 is the difference; mixing it up with taken_return would put the turn's timing off by
// one.
constexpr uint32_t taken_jump = 5;            // the test's jump, taken when the count goes on
constexpr uint32_t word_step = 97;            // wN +D without a pitch
// The 97 of word_step plus a 17-cycle CALL to the pitch operation. A slide therefore must not be
// written as add_w followed by pitch_w, which would charge 97 + 55 = 152 for the same effect.
constexpr uint32_t slide = 114;               // wN +D then pitch wN (load, add, store, call)
constexpr uint32_t pitch_word = 55;           // pitch wN
constexpr uint32_t bit_test = 26 + 7;         // a work-byte test and its jump
constexpr uint32_t trill_add = 21;            // the trill's offset added to the sent pitch
constexpr uint32_t glide = 127;               // b2:b1:b0 +D
// 18 less than glide. That matches leaving out a 23-cycle increment of b2 and paying 5 more for
// the jump past it.
constexpr uint32_t glide_no_carry = 109;      // ... when nothing carries into b2
constexpr uint32_t reached_test = 5;          // the conditional return after a common part
constexpr uint32_t call = 17;                 // do [X]
constexpr uint32_t list_read = 97;            // the list word at w0, w0 +2
constexpr uint32_t list_mark_test = 26 + 7;   // its high byte against 0xFF
constexpr uint32_t list_pitch = 55;           // pitch the list word
constexpr uint32_t pair_read = 47;            // the pan and volume pair b0 & 7 picks, pan sent
constexpr uint32_t page_read = 43;            // the page byte at 0200 + b0, b0 +1
constexpr uint32_t word_negate = 52;          // w2 = -w2
}  // namespace step_charge

namespace {

namespace ch = step_charge;

// ---- The work bytes ----

uint8_t b(uint16_t channel, int k)
{
    // The channel argument is itself the Z80 address of b0, so k is a plain byte offset. The sum
    // is cut back to 16 bits because the addition is done in int.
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
    // Charges go in before the action throughout these helpers, so that a chip write made inside
    // the operation happens at the time the Z80 instructions would have reached it. Keep that
    // order when adding a helper.
    z80_add_cycles(ch::voice);
    sound_load_voice(address, channel);
}
void pitch(uint16_t channel, uint16_t value)
{
    // This sends a pitch to the chip but stores nothing. A sound that later slides must also set
    // its pitch word, which is why the note starters call set_w and pitch with the same value.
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
    // Use this where the word is one value, such as a pitch, a list address or a 16-bit count.
    // set_counts writes the same two bytes and differs only in its charge, 38 against 48.
    z80_add_cycles(ch::word_store);
    put_w(channel, k, value);
}
// wN = P (bN = low, bN+1 = high): two counts stored as byte constants.
void set_counts(uint16_t channel, int k, uint16_t value)
{
    // The low half goes to bN and the high half to bN+1. For example 0x202A at w0 gives b0 = 0x2A
    // = 42 and b1 = 0x20 = 32.
    z80_add_cycles(ch::count_pair_store);
    put_w(channel, k, value);
}
void next(uint16_t channel, uint16_t step)
{
    // The step address takes effect by lookup, so whatever is passed here needs its own row in
    // sound_step_table; sound_step_routine returns nullptr for an address without one. Work bytes
    // keep their values across the change, which is how one step hands its counters and pitch to
    // the next.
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
    // This does nothing but charge the jump. The caller has to run the actions that follow itself,
    // in the same turn.
    z80_add_cycles(ch::jump);
}

// wait bK: true when bK has just become 0 and the step goes on.
bool wait_b(uint16_t channel, int k)
{
    z80_add_cycles(ch::wait_byte);
    // The decrement comes before the test, so a count of N gives true on the Nth call: b0 = 48
    // returns false 47 times and true on the 48th. A count of 0 wraps to 255 first and lasts 256
    // turns, which several last waits use on purpose.
    uint8_t v = static_cast<uint8_t>(b(channel, k) - 1);
    put_b(channel, k, v);
    if (v != 0) z80_add_cycles_fast(ch::taken_return);
    return v == 0;
}
bool wait_w(uint16_t channel, int k)
{
    z80_add_cycles(ch::wait_word);
    // Works like wait_b on 16 bits: 0x0200 lasts 512 turns, and a word of 0 would wrap to 0xFFFF
    // and last 65536.
    uint16_t v = static_cast<uint16_t>(w(channel, k) - 1);
    put_w(channel, k, v);
    if (v != 0) z80_add_cycles_fast(ch::taken_return);
    return v == 0;
}
// bK −1 with its at-0 or unless test: true when it has just become 0.
bool count_b(uint16_t channel, int k)
{
    z80_add_cycles(ch::byte_count_test);
    // The arithmetic is that of wait_b, but a nonzero result is a jump (+5) and not a return (+6).
    // Use it where the routine still has something to do when the count goes on. The count stays
    // at 0 after a true result, so a caller that loops must reload it.
    uint8_t v = static_cast<uint8_t>(b(channel, k) - 1);
    put_b(channel, k, v);
    if (v != 0) z80_add_cycles_fast(ch::taken_jump);
    return v == 0;
}
// bK +1 with its at-N test: true when it has just become `limit`.
bool count_up_b(uint16_t channel, int k, uint8_t limit)
{
    z80_add_cycles(ch::byte_count_test);
    // The test is for equality, not for reaching or passing the limit. A byte that starts at or
    // above the limit counts on through 255 and 0 before it matches: from 40 with limit 32 it
    // takes 248 steps.
    uint8_t v = static_cast<uint8_t>(b(channel, k) + 1);
    put_b(channel, k, v);
    if (v != limit) z80_add_cycles_fast(ch::taken_jump);
    return v == limit;
}
bool count_w(uint16_t channel, int k)
{
    z80_add_cycles(ch::word_count_test);
    // As wait_w, but both outcomes continue in the caller, so the test ends in a jump: 97 is 95
    // with the 5-cycle return replaced by a 7-cycle jump.
    uint16_t v = static_cast<uint16_t>(w(channel, k) - 1);
    put_w(channel, k, v);
    if (v != 0) z80_add_cycles_fast(ch::taken_jump);
    return v == 0;
}
// bK ±D, no test; the decrement inside a common part that tells whether the
// count reached 0 returns that.
bool add_b(uint16_t channel, int k, int d)
{
    // A step of one is a single 23-cycle increment or decrement in memory; other steps need a
    // load, an add and a store, 19 + 7 + 19 = 45. The sum wraps at 8 bits, so callers choose
    // ranges that stay inside a byte or reload it.
    z80_add_cycles(d == 1 || d == -1 ? ch::byte_step_one : ch::byte_step);
    uint8_t v = static_cast<uint8_t>(b(channel, k) + d);
    put_b(channel, k, v);
    return v == 0;
}
// wN ±D without a pitch.
void add_w(uint16_t channel, int k, int d)
{
    z80_add_cycles(ch::word_step);
    // The new word is stored but not sent, so the channel keeps sounding the old pitch until a
    // later slide or pitch_w. A negative d works through 16-bit wrap: 0x1200 - 2816 (0x0B00) gives
    // 0x0700.
    put_w(channel, k, static_cast<uint16_t>(w(channel, k) + d));
}

// A trill: the sent pitch is the word + offset while a mask of a work byte
// is set (or clear when `when_clear`).
struct Trill {
    // The tested byte is normally a running counter of the same sound, so no separate trill timer
    // is needed. Bit value M of a byte that drops by one a turn changes state every M turns: 0x20
    // gives 32 turns raised and 32 plain.
    int byte;
    uint8_t mask;
    int offset;
    // Inverts the test, so that the offset is added while the masked bits are 0.
    bool when_clear;
};
// A mask of 0 switches the trill off, and trill_pitch then returns before it charges the bit test.
constexpr Trill no_trill = {0, 0, 0, false};

uint16_t trill_pitch(uint16_t channel, uint16_t value, const Trill& t)
{
    // The offset goes into the returned value only and the stored word stays unchanged, so offsets
    // do not pile up from turn to turn. With a trill the cost is 33 + 21 when the offset is added
    // and 33 + 5 when it is skipped.
    if (t.mask == 0) return value;
    z80_add_cycles(ch::bit_test);
    bool set = (b(channel, t.byte) & t.mask) != 0;
    // With when_clear false, equality means the bit is clear and the plain pitch goes out; with
    // when_clear true, equality means the bit is set, and again the plain pitch goes out.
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
    // Sends the word as it stands, without changing it. Calling this every turn is what keeps a
    // trill running while the base pitch holds still.
    sound_set_pitch(trill_pitch(channel, w(channel, k), t), channel);
}
// wN +D; pitch wN, with a trill.
void slide(uint16_t channel, int k, int d, const Trill& t = no_trill)
{
    z80_add_cycles(ch::slide);
    // The trill is worked out after the word has been stored, and reads its byte as it is at that
    // moment. Whether the caller counts that byte before or after the slide therefore decides on
    // which turn the trill flips.
    uint16_t v = static_cast<uint16_t>(w(channel, k) + d);
    put_w(channel, k, v);
    sound_set_pitch(trill_pitch(channel, v, t), channel);
}
// b2:b1:b0 +D (24 bits).
void glide(uint16_t channel, uint32_t d)
{
    // b0 is a fraction of 1/256 and b2:b1, which is w1, is the pitch to send. Adding 480 moves w1
    // by 1.875 a turn: from 0x070000 the first turn gives 0x0701E0, so w1 = 0x0701.
    uint32_t v = b(channel, 0) | b(channel, 1) << 8 | b(channel, 2) << 16;
    uint32_t sum = v + d;
    // XOR of the old and new values shows whether b2 changed. For the steps used here, below
    // 0x10000, that is the case exactly when a carry came out of b1, and the carry path costs 18
    // more.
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
    // The slide runs before the decrement, so a trill on the counter sees the old count: a count
    // loaded with 48 is seen as 48 on the first turn and 1 on the last. The 48 slides include the
    // one on the turn that returns true.
    slide(channel, word, d, t);
    bool zero = add_b(channel, count, -1);
    z80_add_cycles(ch::jump);
    return zero;
}
// The caller's test of what a common part told: true when the count reached
// 0 and the step goes on; otherwise the turn ends.
bool reached(bool zero)
{
    // The 5 or 11 T-states belong to the caller's conditional return, separate from the return
    // already charged inside do_slide_count. Test each common part's result through here, or the
    // charge is lost.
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
    // The base pitch is kept in w2 for the later slides and sent as well, since the store alone is
    // not heard. The counters are loaded after the key-on, and the next step starts counting them
    // on the following turn.
    voice(channel, voice_at);
    set_w(channel, 2, p);
    pitch(channel, p);
    key_on(channel);
    // Both branches leave the same bytes in w0, b0 the low half and b1 the high half; the form
    // selects the charge. as_counts suits steps that count b0 and b1 apart, as_word those that
    // count w0 as a whole.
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
    // b0 and b4 are left alone, so a chain can keep its repeat count and volume there and come
    // back here for the next repeat.
    set_w(channel, 2, p);
    pitch(channel, p);
    key_on(channel);
    set_b(channel, 1, n);
    next(channel, next_at);
}
// w2 = P; pitch P; key on; w0 = C (two counts); next B.
void part_note_w0(uint16_t channel, uint16_t p, uint16_t counts, uint16_t next_at)
{
    // This overwrites both b0 and b1, so a chain that repeats through it keeps its outer repeat
    // count in b4.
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
    // b1 times one phrase, b0 counts phrases and b4 holds the volume. With b4 = 32, b0 = 4 and a
    // step of 24 the phrases end with volumes 56, 80, 104 and 128 sent; the larger number is the
    // quieter one, so the repeats fade. The last volume is sent just before the sound ends.
    slide(channel, 2, d, t);
    if (!wait_b(channel, 1)) return;
    add_b(channel, 4, step);
    vol_b(channel, 4);
    if (count_b(channel, 0)) {
        end(channel);
        return;
    }
    then();
    // The note part reloads w2 and b1 and keys on again, but must leave b0 and b4 as they are or
    // the ramp would not finish.
    note(channel);
}
// A trill over a phrase's count: w2 +D; pitch w2 (+X when b1 & M); wait b1;
// b0 −1: at 0 end, else then the note part again.
void trill_phrase(uint16_t channel, int d, const Trill& t, void (*note)(uint16_t))
{
    // Same loop as volume_ramp without the volume: b1 times the phrase, b0 counts the phrases, and
    // the note part restores w2 and b1 each time round.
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
    // From w0 = 0x0820 this plays 8 notes of 32 turns, the one that start_note keyed on and 7
    // more. From 0x0B00 the last one sounds at 0x0B00 + 7 x 320 = 0x13C0.
    if (!wait_b(channel, 0)) return;
    key_off(channel);
    if (count_b(channel, 1)) {
        // 0 is the longest byte wait: the last step decrements it to 255 first, which leaves the
        // released note 256 turns before the channel is given up.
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
    // The key goes off before the pitch changes and on after it, so the new pitch starts as a
    // fresh note and the old one does not bend. b1 = 24 times the new note for whichever phrase
    // step comes next.
    key_off(channel);
    slide(channel, 2, d);
    set_b(channel, 1, 24);
    key_on(channel);
    z80_add_cycles(ch::jump);
}
// The first rekeyed phrase of 1378 and 2173: wait b1; do [C]; next.
void rekey_first(uint16_t channel, int d, uint16_t next_at)
{
    // This step and rekey_rest take turns, and b0 is counted in rekey_rest alone. With 0x1300, b0
    // = 3, -512 here and +128 there, the notes are 1300, 1100, 1180, 0F80, 1000 and 0E00.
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
        // The last note is not keyed off here; it stays keyed on through the 256 turns that b1 = 0
        // gives the last step.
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
    // b1 is counted before the trill reads it, so after a load of 48 the trill sees 47 to 1. The
    // pitch is raised by 0x0700 for 47 to 32, plain for 31 to 1, and raised again on the turn
    // where b1 is back at 48.
    if (!count_b(channel, 1)) {
        pitch_w(channel, 2, trill_b1_20_0700);
        return false;
    }
    // The reload comes before the b0 test because the slide below reads b1 for its trill. When b0
    // has run out, the caller decides what b1 holds next.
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
    // From b0 = 4 the rise makes three steps of 192, 0x0C00 to 0x0E40, and the fourth period ends
    // here. b1 = 1 makes the falling half act on its first turn, and b0 = 2 gives it one drop of
    // 256 followed by one full period.
    set_counts(channel, 0, 0x0102);
    next(channel, next_at);
}
void siren_down(uint16_t channel, void (*note)(uint16_t))
{
    if (!siren_half(channel, -256)) return;
    // b4 counts the rounds of rise and fall. The note part resets w2, b0 and b1 for the next
    // round, so b4 is the one counter that must survive it.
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
    // b1 is reloaded before b0 is tested, so the plain repeat below needs no load of its own; the
    // note part sets b1 again anyway.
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
    // With b0 = 8 a round has 8 notes, the first from the note part and 7 from here, each 128
    // lower: 0x1200 down to 0x0E80. b4 counts the rounds.
    key_off(channel);
    slide(channel, 2, -128);
    key_on(channel);
}
// The slow rises of 2571 and 25DA: w2 +2; pitch w2; wait b1; b0 −1: at 0
// (key off; b4 −1: at 0 end, else b0 = 8); then the note part.
void slow_rise(uint16_t channel, void (*note)(uint16_t))
{
    // One rise is 192 turns of +2, which takes 0x0C00 to 0x0D80, and the note part starts it over.
    // b0 counts 8 rises between key-offs and b4 = 2 counts those groups, so 16 rises are played
    // before the end.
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
    // With b1 = 64 there are 63 slides of +D and on the 64th turn a single drop of 1024, sent
    // without a trill. For D = 24 a period gains 63 x 24 - 1024 = 488. The sound ends on the 8th
    // period's last turn, before that drop would be made.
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
    // b0 is both the length and the trill's timer. Since it is counted first, a load of 112 gives
    // 111 slides and the sound ends on the 112th turn without another pitch. The pitch word is w1
    // here because b0 takes the first byte.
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
    // On the last turn of a phrase both slides run, so two pitches go out in one turn. With -8, 32
    // and +176 a phrase moves the pitch by -256 + 176 = -80. The jump back is also sent on the
    // last phrase, just before the end.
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
    // D runs for 32 turns and R once more on the last of them, so +8 and -208 gain 256 - 208 = 48
    // a round.
    if (!reached(do_slide_count(channel, 2, d, no_trill, 1))) return false;
    do_slide_count(channel, 2, r, no_trill, 1);
    // The second do_slide_count has just taken b1 from 0 to 255, so its result means nothing and
    // b1 must be reloaded here before the next turn.
    set_b(channel, 1, 32);
    return count_b(channel, 0);
}

// A phrase that slides through a common part and counts b1: when it
// reaches 0 the chain goes on with the next phrase; otherwise the turn ends.
void slide_then_phrase(uint16_t channel, int d, const Trill& t, void (*phrase)(uint16_t))
{
    // The phrase runs in the same turn as the last slide, so its drop is sent at once and b1 is
    // reloaded before the next turn can count it.
    if (!reached(do_slide_count(channel, 2, d, t, 1))) return;
    then();
    phrase(channel);
}
// The same for the last phrase of a repeat: b0 −1: at 0 end, else then the
// phrase again.
void slide_repeat_phrase(uint16_t channel, int d, const Trill& t, void (*phrase)(uint16_t))
{
    // b0 is touched only when b1 runs out, so it counts whole phrases. A loaded b0 of 8 gives 8
    // runs of the slide, because the phrase that led into the first of them was not counted.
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
    // The reload gives the next step its own length, which may differ from this one, while w2
    // passes on at the pitch the slide reached.
    if (!reached(do_slide_count(channel, 2, d, t, 1))) return;
    set_b(channel, 1, n);
    next(channel, next_at);
}
// [E], [J]: w2 +D; pitch w2; b1 = 64; next A.
void drop_phrase(uint16_t channel, int d, uint16_t next_at)
{
    // The drop is relative to wherever the last slide left w2, not a fixed pitch. b1 = 64 fits the
    // step at next_at, which has to count b1.
    slide(channel, 2, d);
    set_b(channel, 1, 64);
    next(channel, next_at);
}

}  // namespace

// ---- The FM effects ----

void sound_step_10E5(uint16_t channel)
{
    // 0x202A loads b0 = 42 rounds and b1 = 32 turns for the wobble steps. This address starts the
    // sound at once; 10D7 leads to the same note after a wait of 48 turns.
    start_note(channel, 0x10BE, 0x0600, 0x202A, as_counts, 0x1108);
}
void sound_step_10D7(uint16_t channel)
{
    set_b(channel, 0, 48);
    next(channel, 0x10E1);
}
void sound_step_10E1(uint16_t channel)
{
    // b0 serves as the delay here and as the round count afterwards. That works because the note
    // loads w0 in the same turn in which the delay runs out.
    if (wait_b(channel, 0)) sound_step_10E5(channel);
}
void sound_step_1108(uint16_t channel)
{
    // 42 rounds of +48 take the pitch from 0x0600 to 0x0DE0. Then the note is keyed again and b0
    // and b1 are reloaded, since wobble leaves b0 at 0.
    if (!wobble(channel, +8, -208)) return;
    key_off(channel);
    key_on(channel);
    set_b(channel, 0, 42);
    set_b(channel, 1, 32);
    next(channel, 0x1131);
}
void sound_step_1131(uint16_t channel)
{
    // The mirror of 1108: 42 rounds of -48 bring the pitch back from 0x0DE0 to 0x0600, where the
    // sound ends.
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
    // 0x2010 gives 16 phrases of 32 turns. At -80 a phrase the pitch goes from 0x0F00 to 0x0A00.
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
    // The volume is sent now and also kept in b4, where volume_ramp goes on from it. b0 is the
    // 112-turn delay first and becomes the phrase count when 1201 loads 4 into it.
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
    // The same chain without the delay and without sending a volume: b4 starts at 24, so the ramp
    // first sends 48 after one phrase and then 72, 96 and 120.
    set_b(channel, 4, 24);
    voice(channel, 0x11D6);
    set_b(channel, 0, 4);
    then();
    part_1208_note(channel);
}
void sound_step_122F(uint16_t channel)
{
    // 128 turns of +16 lift each phrase from 0x0800 to 0x1000. The trill bit 0x20 of b1 is clear
    // on the first turn (128), set for 127 to 96, then changes every 32 turns.
    volume_ramp(channel, +16, {1, 0x20, 0x0700, false}, 24, part_1208_note);
}

void sound_step_127E(uint16_t channel)
{
    start_note(channel, 0x1265, 0x1800, 0x0400, as_word, 0x12A2);
}
void sound_step_12A2(uint16_t channel)
{
    // w0 = 0x0400 counts 1024 turns as one word, which is why the note was started with as_word.
    // The pitch sinks by one a turn, from 0x1800 to 0x1400.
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
    // w0 is the read pointer into a pitch list, so the pitch cannot live in w2 as elsewhere: b2 is
    // the note timer. b2 = 1 lets 1318 read the first entry on the very next turn.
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
    // The running note is released before the list is read, so the end mark also finds the channel
    // keyed off. The b2 load of 24 is replaced below when the list is finished.
    key_off(channel);
    set_b(channel, 2, 24);
    z80_add_cycles(ch::list_read);
    uint16_t list = w(channel, 0);
    uint16_t entry = z80_read16(list);
    // The pointer moves on before the entry is examined, so on the end mark it already points past
    // the mark. No later step of this chain reads it again.
    put_w(channel, 0, static_cast<uint16_t>(list + 2));
    z80_add_cycles(ch::list_mark_test);
    // Any word whose high byte is 0xFF ends the list, whatever its low byte. b2 = 0 then gives the
    // released note 256 turns in 134A before the sound ends.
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
    // This falls by 512 and 13AB rises by 128, so a pair of notes sinks by 384. 0x1803 from the
    // start note means b0 = 3 pairs and b1 = 24 turns a note.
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
// Bit 0x40 of b1 depends on the length loaded: with 48 it stays clear and that slide has no trill,
// with 96 it is set from 96 down to 64, and with 64 it is set on the first turn only.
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
    // 48 turns of -64 take the pitch from 0x1400 to 0x0800; the next step then gets 96 turns to
    // climb.
    slide_then_reload(channel, -64, trill_b1_40_0700, 96, 0x1439);
}
void sound_step_1439(uint16_t channel)
{
    slide_then_phrase(channel, +24, trill_b1_40_0700, part_1405_phrase);
}
void sound_step_145D(uint16_t channel)
{
    // The drop of 1536 equals the climb of 64 x 24, so each of the 8 repeats runs from 0x0B00 back
    // to 0x1100, the pitch 1439 reached with 96 x 24. Changing the slide, the 64 or the drop alone
    // would make the repeats drift.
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
    // b0 is the low byte of the word count w0, so bit 0x02 changes every two turns while w0 runs
    // down its 512. The slide of -8 covers 4096, from 0x1700 to 0x0700.
    slide(channel, 2, -8, {0, 0x02, 0x0100, false});
    if (wait_w(channel, 0)) end(channel);
}

void sound_step_1610(uint16_t channel)
{
    voice(channel, 0x15F7);
    // The roles are swapped here: w0 holds the pitch and w2 the count. 1633 keeps the note still
    // for 768 turns before the slide starts.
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
    // 416 turns of -2 take w0 from 0x0400 to 0x00C0. On the last turn w2 is 1, so the trill takes
    // off 0x00C0 and sends exactly 0. A longer count or a larger offset would wrap below zero.
    slide(channel, 0, -2, {2, 0x01, -0x00C0, false});
    if (wait_w(channel, 2)) end(channel);
}

namespace {
// The start of a glide: voice A; b0 = 0; w1 = P; pitch P; key on; w3 = C;
// next B.
void start_glide(uint16_t channel, uint16_t voice_at, uint16_t p, uint16_t count, uint16_t next_at)
{
    voice(channel, voice_at);
    // b0 is the fraction below the pitch word w1, so it is cleared to start exactly on P. The
    // count goes to w3 because the glide uses b0 to b2.
    set_b(channel, 0, 0);
    set_w(channel, 1, p);
    pitch(channel, p);
    key_on(channel);
    set_w(channel, 3, count);
    next(channel, next_at);
}
// b3 is the low byte of the count w3, so bit 0x01 changes on every turn and the pitch alternates
// between the plain and the raised value.
constexpr Trill trill_b3_01_0200 = {3, 0x01, 0x0200, false};
constexpr Trill trill_b3_01_0080 = {3, 0x01, 0x0080, false};
}  // namespace
void sound_step_1698(uint16_t channel)
{
    start_glide(channel, 0x167F, 0x0700, 0x0100, 0x16BF);
}
void sound_step_16BF(uint16_t channel)
{
    // 256 turns of 480/256 raise w1 from 0x0700 to 0x08E0. The glide stores without sending, so
    // pitch_w must follow it. b0 keeps a fraction that the later steps do not use.
    glide(channel, 480);
    pitch_w(channel, 1, trill_b3_01_0200);
    if (!wait_w(channel, 3)) return;
    set_w(channel, 3, 0x0140);
    next(channel, 0x1705);
}
void sound_step_1705(uint16_t channel)
{
    // The count is tested before the pitch is sent, so the last of the 320 turns releases the key
    // and sends no pitch.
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
    // The pitch keeps falling after the key-off, so the slide is heard in the release: 192 turns
    // of -6 from 0x08E0 to 0x0460.
    slide(channel, 1, -6, trill_b3_01_0200);
    if (wait_w(channel, 3)) end(channel);
}
void sound_step_1787(uint16_t channel)
{
    start_glide(channel, 0x176E, 0x0200, 0x0200, 0x17AD);
}
void sound_step_17AD(uint16_t channel)
{
    // 512 turns of 192/256 raise w1 from 0x0200 to 0x0380. The key is then released, and 17F4
    // keeps the trill going at that pitch for another 0x0A00 = 2560 turns.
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
    // w0 was the hold count and becomes the pitch word for the slide in 189B, so b2 takes over the
    // counting.
    set_w(channel, 0, 0x0300);
    pitch(channel, 0x0300);
    key_on(channel);
    set_b(channel, 2, 176);
    next(channel, 0x189B);
}
void sound_step_189B(uint16_t channel)
{
    // 176 turns of -4 take w0 from 0x0300 down to 0x0040, and bit 0x01 of b2 raises every other
    // pitch by 0x0280. Because the slide comes before the count, the 176th turn still sends a
    // pitch.
    slide(channel, 0, -4, {2, 0x01, 0x0280, false});
    if (count_b(channel, 2)) end(channel);
}

void sound_step_18EB(uint16_t channel)
{
    start_note(channel, 0x18BF, 0x0600, 0x300B, as_counts, 0x1912, true);
}
void sound_step_18D8(uint16_t channel)
{
    // Unlike 18EB, this entry sets the volume first and then waits 44 turns. From there on the
    // note is the same.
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
    // 0x300B gives 11 phrases of 48 turns. A phrase climbs by 768 and falls back by 512, so the
    // line rises by 256 each time.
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
    // 111 slides of +32 take w1 from 0x0800 to 0x15E0; the 112th turn ends the sound.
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
    // b0 and b4 are set outside the note part because volume_ramp comes back to the note part four
    // times and must find them counted on.
    set_b(channel, 0, 4);
    set_b(channel, 4, 11);
    then();
    part_19B2_note(channel);
}
void sound_step_19D9(uint16_t channel)
{
    // A phrase is 64 turns of -16, from 0x1300 to 0x0F00. The volumes sent at the phrase ends are
    // 22, 33, 44 and 55.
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
    // The note part loads b1 = 0, which the wait takes as 256 turns. A phrase therefore falls by 8
    // x 256 = 2048, from 0x1400 to 0x0C00, and three are played.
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
    // The trill is raised while bit 0x20 is clear: on the first turn (64), plain for 63 to 32,
    // raised for 31 to 1. The slide takes the pitch from 0x1400 to 0x0600.
    slide_then_reload(channel, -56, trill_b1_20_clear_0300, 224, 0x1ABF);
}
void sound_step_1ABF(uint16_t channel)
{
    // 224 turns of +16 make up the 64 turns of -56 exactly, 3584 each, so the sound ends on its
    // starting pitch 0x1400.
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
    // The drop of 512 matches 64 x 8, so the 4 repeats run from 0x0C00 to 0x0E00. 1B35 reached
    // 0x0E00 first with +32 a turn from 0x0600.
    slide_repeat_phrase(channel, +8, trill_b1_10_0700, part_1B01_phrase);
}

namespace {
constexpr Trill trill_b1_20_0100 = {1, 0x20, 0x0100, false};
// [L]: w2 = 0C00; pitch 0C00; b1 = 32; next 1BE1.
void part_1BA1_phrase(uint16_t channel)
{
    // There is no key-on here: the note stays held and the pitch jumps back to 0x0C00 for the next
    // 32-turn slide to 0x0A00.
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
    // b0 is loaded just before the first phrase and counts 10 slides. It must not be set inside
    // the phrase part, which runs again for the repeats.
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
    // 127 slides of -40 take w1 from 0x1500 to 0x0128, so the pitch stays above zero; a longer b0
    // or a steeper slide would soon wrap it to a very high one.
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
    // b0 is free again once this wait is over, so the 512-turn hold of the second note can use the
    // whole of w0.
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
    // The pitch is in w1 and the count in b0. 48 turns of -96 go from 0x1700 to 0x0500, and the
    // next step climbs back by 64 x 64 to 0x1500.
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
    // 0x0A18 gives b0 = 24 and b1 = 10. For 23 turns the pitch falls by 304, and on the 24th it
    // returns to 0x1500. This repeats until b1 runs out, and the last turn ends without sending a
    // pitch.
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
    // Both branches only change the stored word, so one send here serves the fall and the restart.
    // The end path returns before it.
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
    // Each of the three phrases falls by 20 x 128 = 2560, from 0x1400 to 0x0A00, and bit 0x02 of
    // b1 changes the trill every two turns.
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
    // The rows 39F7, 3C1F, 3C52 and 3F73 also come here. The length is whatever the step before
    // left in b0: 0 means 256 turns, and 201A leaves 128.
    if (wait_b(channel, 0)) end(channel);
}
void sound_step_1EE7(uint16_t channel)
{
    set_b(channel, 0, 8);
    next(channel, 0x1EF1);
}
void sound_step_1EF1(uint16_t channel)
{
    // The same notes as 1E73, 8 turns late, with another voice and a base pitch 8 higher. The
    // delay in b0 is overwritten by the 0x0820 that start_note loads.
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
    // The first pitch 0x1200 has been sent, but the stored word moves down to 0x0700 unheard. The
    // next turn adds 28 and sends 0x071C, so the high note lasts until then.
    add_w(channel, 2, -2816);
    next(channel, 0x1F9C);
}
void sound_step_1F9C(uint16_t channel)
{
    // 48 turns of +28 add 1344. With +256 between the two climbs and -2816 after the second, a
    // round nets +128, so the three rounds start from 0x0700, 0x0780 and 0x0800.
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
    // b1 has run out and must be reloaded before going back, as 1F9C counts it without loading it.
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
    // The key is released before the count is tested, so the sixth note is also off when the 128
    // turns of the last wait begin. The six notes step down by 64, from 0x17D8 to 0x1698.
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
    // The drop is stored but not sent; the next turn's slide sends it with 32 added. A phrase
    // gains 32 x 32 - 1000 = 24, and b0 = 16 phrases are played.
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
    // 48 turns of -72 lower the pitch from 0x1400 to 0x0680. b0 and b1 are then set for the three
    // climbs of the next step.
    if (!reached(do_slide_count(channel, 2, -72, no_trill, 1))) return;
    set_b(channel, 0, 3);
    set_b(channel, 1, 64);
    next(channel, 0x2118);
}
void sound_step_2118(uint16_t channel)
{
    if (!reached(do_slide_count(channel, 2, +32, no_trill, 1))) return;
    // The drop is made before b0 is tested, so it is stored even in the last round, where it is
    // not heard. A round nets 64 x 32 - 1536 = +512.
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
    // The steps are the opposite of those at 139B: +384 here and -128 in 21A6. From 0x1000 the
    // notes are 1180, 1100, 1280, 1200 and 1380.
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
    // The three note parts differ in pitch by 4 and in the step they go on to. The chains 22A1 and
    // 2350 also start 32 and 64 turns late, so if started together with 2200 they follow it as
    // slightly detuned copies.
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
    // b4 = 5 is the number of rounds siren_down counts. It stays outside the note part, which each
    // new round runs again.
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
    // The phrases fall by 12 x 64 = 768, from 0x1400 to 0x1100, and the volumes sent are 22, 33,
    // 44 and 55.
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
    // Three addresses lead to the same notes: 2491 at once, 2483 after 80 turns, and 2475 after 32
    // + 80 = 112 turns, by way of this step.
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
    // b1 = 192 times one rise. Key on comes without a key off, so a caller that wants the old note
    // released must do that first, as slow_rise and rising_loop do when b0 runs out.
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
    // b0 is loaded after the delay in it has run out, and together with b4 gives 2 groups of 8
    // rises, as in 2571.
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
    // b4 is the repeat count here and not a volume: 24 rises of 128 x 2 = 256, each from 0x0600 to
    // 0x0700.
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
    // The pitch moves up without a new key-on, so the steps are heard within one held note. 11
    // steps of 64 take it from 0x1500 to 0x17C0, and b4 = 5 rounds are played.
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
    // Nothing in this chain loads b0, b1 or w2 beforehand; the first wait lasts as long as the
    // leftover b0 says. The slide and its trill on bit 0x01 of b1 run on every turn, also while b0
    // is waiting.
    slide(channel, 2, +4, {1, 0x01, 0x0080, false});
    if (!wait_b(channel, 0)) return;
    set_b(channel, 0, 16);
    // The noise value climbs by one every 16 turns and the sound ends when it becomes 32, which is
    // not sent. From a leftover b1 of 20, the values 21 to 31 are sent.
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
    // The opposite direction of 27C0: b1 counts down every 16 turns and ends the sound at 0. A
    // leftover b1 of 0 goes on from 255.
    if (count_b(channel, 1)) {
        end(channel);
        return;
    }
    noise_b(channel, 1);
}
void sound_step_28BC(uint16_t channel)
{
    // The first wait uses the w0 that was left behind; after the key-off the second lasts 512
    // turns in the step shared with 1CBD.
    if (!wait_w(channel, 0)) return;
    key_off(channel);
    set_w(channel, 0, 0x0200);
    next(channel, 0x28D2);
}

// ---- The sample-chip effects and the drum-kit notes ----

namespace {
void pan(uint16_t channel, uint8_t value)
{
    z80_add_cycles(ch::pan_constant);
    sound_set_pan(channel, value);
}
void pan_b(uint16_t channel, int k)
{
    z80_add_cycles(ch::from_work_byte);
    sound_set_pan(channel, b(channel, k));
}
void idle(uint16_t channel)
{
    // The channel is left on the idle step and the sound is not ended, which is the difference
    // from end() and the reason the drum notes use it.
    z80_add_cycles(ch::jump);
    sound_set_idle_step(channel);
}
// wait free: true when the voice has stopped and the step goes on.
bool wait_free(uint16_t channel)
{
    // 17 is the cost of the call that asks about the voice, the same number as a key operation.
    // The test is then a conditional return, 5 or 11 T-states.
    z80_add_cycles(ch::key);
    bool free = sound_pcm_voice_free(channel);
    z80_add_cycles(ch::reached_test);
    if (!free) z80_add_cycles_fast(ch::taken_return);
    return free;
}
// "when the voice is free": the same test with a jump past the actions.
bool voice_is_free(uint16_t channel)
{
    z80_add_cycles(ch::key);
    bool free = sound_pcm_voice_free(channel);
    z80_add_cycles(ch::reached_test);
    if (!free) z80_add_cycles_fast(ch::taken_jump);
    return free;
}
// A comparison of a work byte and its jump: true when the actions run.
bool test_b(uint16_t channel, bool holds)
{
    (void)channel;
    // The caller has already worked out the comparison, so this only charges for it and hands it
    // back. Wrap the whole condition in it, or the test costs nothing.
    z80_add_cycles(ch::bit_test);
    if (!holds) z80_add_cycles_fast(ch::taken_jump);
    return holds;
}
void rekey(uint16_t channel)
{
    key_off(channel);
    key_on(channel);
}
// [A] of the fades: when the voice is free, key off and key on (with "do").
void do_restart_when_free(uint16_t channel)
{
    z80_add_cycles(ch::call);
    // The fades call this first on each of their turns, so a sample that runs out starts again
    // while the volume keeps moving. The pitch, pan and volume are not sent again here.
    if (voice_is_free(channel)) rekey(channel);
    z80_add_cycles(ch::jump);
}
}  // namespace

// The one-shots: load, pan (and pitch), key on, and the step that waits
// until the voice has stopped.
template <uint16_t voice_at, uint8_t pan_value, uint16_t next_at>
void one_shot(uint16_t channel)
{
    // The addresses are template arguments so that each table row gets its own routine with the
    // plain step signature. next_at must be the address of a row that waits for the voice, or the
    // sound would not end.
    voice(channel, voice_at);
    pan(channel, pan_value);
    key_on(channel);
    next(channel, next_at);
}
template <uint16_t voice_at, uint16_t pitch_value, uint8_t pan_value, uint16_t next_at>
void one_shot_pitch(uint16_t channel)
{
    voice(channel, voice_at);
    pitch(channel, pitch_value);
    pan(channel, pan_value);
    key_on(channel);
    next(channel, next_at);
}
template <uint8_t pan_value, uint16_t voice_at, uint16_t next_at>
void one_shot_pan_first(uint16_t channel)
{
    // The same actions as one_shot with the pan sent before the voice is loaded, so the chips see
    // the writes in the other order. Do not fold the two together.
    pan(channel, pan_value);
    voice(channel, voice_at);
    key_on(channel);
    next(channel, next_at);
}
void sound_step_wait_free_end(uint16_t channel)
{
    // This ends the sound on the first turn in which the voice is found stopped. It reads no work
    // bytes, so any chain can finish here whatever its counters hold.
    if (wait_free(channel)) end(channel);
}
// The drum notes that only start a sample and leave it to the music.
template <uint16_t voice_at, uint8_t pan_value>
void drum_note(uint16_t channel)
{
    voice(channel, voice_at);
    pan(channel, pan_value);
    key_on(channel);
    idle(channel);
}
template <uint16_t voice_at, uint16_t pitch_value, uint8_t pan_value>
void drum_note_pitch(uint16_t channel)
{
    voice(channel, voice_at);
    pitch(channel, pitch_value);
    pan(channel, pan_value);
    key_on(channel);
    idle(channel);
}
// 3449 and 3F7A: the request only silences the voice it takes.
void sound_step_3449(uint16_t channel)
{
    end(channel);
}
// The silent drum notes.
void sound_step_4C36(uint16_t channel)
{
    idle(channel);
}

// 3719, 372A, 373B: a note list of (pitch, ticks on, ticks off), ended by a
// pitch of 0.
namespace {
void list_tune(uint16_t channel, uint16_t voice_at, uint16_t list)
{
    voice(channel, voice_at);
    pan(channel, 4);
    set_w(channel, 0, list);
    // w2 = 1 makes the first wait run out on the next turn, so the first note starts there. w0 is
    // the pointer into the list and stays reserved for it.
    set_w(channel, 2, 1);
    next(channel, 0x375D);
}
// The list word at w0, w0 + D.
uint16_t take_list_word(uint16_t channel, int d)
{
    z80_add_cycles(ch::list_read);
    uint16_t list = w(channel, 0);
    // Reads the word at the old pointer and then stores the moved one, so the caller gets the
    // entry it was pointing at.
    uint16_t word = z80_read16(list);
    put_w(channel, 0, static_cast<uint16_t>(list + d));
    return word;
}
}  // namespace
void sound_step_3719(uint16_t channel)
{
    list_tune(channel, 0x36B6, 0x36F9);
}
void sound_step_372A(uint16_t channel)
{
    list_tune(channel, 0x36B3, 0x36D9);
}
void sound_step_373B(uint16_t channel)
{
    list_tune(channel, 0x36B0, 0x36B9);
}
void sound_step_375D(uint16_t channel)
{
    if (!wait_w(channel, 2)) return;
    z80_add_cycles(ch::list_read);
    // The pointer is not moved yet, since the pitch may be the 0 that ends the list. This read
    // therefore does not go through take_list_word, though it charges the same.
    uint16_t list = w(channel, 0);
    uint16_t note = z80_read16(list);
    z80_add_cycles(ch::list_mark_test);
    if (note == 0) {
        end(channel);
        return;
    }
    z80_add_cycles_fast(ch::taken_jump);
    z80_add_cycles(ch::list_pitch);
    sound_set_pitch(note, channel);
    z80_add_cycles(ch::word_store);
    // An entry is 6 bytes: pitch, ticks on, ticks off. The ticks on are read at +2 and w0 then
    // moves by 4, so it points at the ticks off. For an entry at 0x36F9 these are 36FB and 36FD,
    // and the next entry is at 36FF.
    put_w(channel, 2, z80_read16(static_cast<uint16_t>(list + 2)));
    add_w(channel, 0, 4);
    key_on(channel);
    next(channel, 0x378F);
}
void sound_step_378F(uint16_t channel)
{
    if (!wait_w(channel, 2)) return;
    // Taking the ticks off moves w0 by the last 2 bytes onto the next entry. A stored tick count
    // of 0 would wait 65536 turns, not none.
    uint16_t rest = take_list_word(channel, 2);
    z80_add_cycles(ch::word_store);
    put_w(channel, 2, rest);
    key_off(channel);
    next(channel, 0x375D);
}

// 381F and 3B62: play the sample b0 times, restarting it when it stops.
namespace {
void repeated(uint16_t channel, uint16_t voice_at, uint16_t pitch_value, uint8_t plays, uint16_t next_at)
{
    voice(channel, voice_at);
    // A pitch of 0 means that no pitch is sent, and nothing is charged for it either.
    if (pitch_value != 0) pitch(channel, pitch_value);
    pan(channel, 4);
    key_on(channel);
    set_b(channel, 0, plays);
    next(channel, next_at);
}
}  // namespace
void sound_step_381F(uint16_t channel)
{
    repeated(channel, 0x381C, 0, 4, 0x3837);
}
void sound_step_3B62(uint16_t channel)
{
    repeated(channel, 0x3B5F, 0x0FA0, 5, 0x3B80);
}
void sound_step_3837(uint16_t channel)
{
    if (!wait_free(channel)) return;
    // The first play was started by repeated(), so b0 = 4 means three restarts from here and then
    // the end. The row 3B80 uses this same body with b0 = 5.
    if (count_b(channel, 0)) {
        end(channel);
        return;
    }
    rekey(channel);
}

// 3958: silent at first, one step louder a tick until volume 0.
void sound_step_3958(uint16_t channel)
{
    voice(channel, 0x3955);
    pitch(channel, 0x0F00);
    pan(channel, 4);
    // b0 keeps the volume that is sent, so the next step can count it down. b1 = 1 is the time to
    // the first change.
    set_b(channel, 0, 127);
    vol(channel, 127);
    key_on(channel);
    set_b(channel, 1, 1);
    next(channel, 0x397E);
}
void sound_step_397E(uint16_t channel)
{
    if (!count_b(channel, 1)) return;
    // A reload of 1 makes b1 run out on every turn, so the volume moves once a turn and reaches 0
    // after 127 turns. The step then waits for the sample to finish.
    set_b(channel, 1, 1);
    add_b(channel, 0, -1);
    vol_b(channel, 0);
    if (test_b(channel, b(channel, 0) == 0)) next(channel, 0x399A);
}

// 39C8, 3BF0, 3C29, 3F4A: key off after b0 ticks, keep the voice 256 more.
namespace {
void held(uint16_t channel, uint16_t voice_at, uint16_t pitch_value, uint8_t ticks, uint16_t next_at)
{
    voice(channel, voice_at);
    if (pitch_value != 0) pitch(channel, pitch_value);
    pan(channel, 4);
    key_on(channel);
    set_b(channel, 0, ticks);
    next(channel, next_at);
}
void release_then(uint16_t channel, uint16_t next_at)
{
    if (!wait_b(channel, 0)) return;
    key_off(channel);
    // The next step counts b0 down before it tests, so 0 is what gives the 256 turns after the
    // key-off.
    set_b(channel, 0, 0);
    next(channel, next_at);
}
}  // namespace
void sound_step_39C8(uint16_t channel)
{
    held(channel, 0x39C5, 0x0F00, 112, 0x39E6);
}
void sound_step_39E6(uint16_t channel)
{
    release_then(channel, 0x39F7);
}
void sound_step_3BF0(uint16_t channel)
{
    held(channel, 0x3BED, 0x0F40, 64, 0x3C0E);
}
void sound_step_3C0E(uint16_t channel)
{
    release_then(channel, 0x3C1F);
}
void sound_step_3C29(uint16_t channel)
{
    held(channel, 0x3C26, 0, 128, 0x3C41);
}
void sound_step_3C41(uint16_t channel)
{
    release_then(channel, 0x3C52);
}
void sound_step_3F4A(uint16_t channel)
{
    held(channel, 0x3F47, 0, 128, 0x3F62);
}
void sound_step_3F62(uint16_t channel)
{
    release_then(channel, 0x3F73);
}

// 3A1F: the pan from 6 to 2, a step every 144 ticks.
void sound_step_3A1F(uint16_t channel)
{
    voice(channel, 0x3A1C);
    set_b(channel, 1, 6);
    pan(channel, 6);
    key_on(channel);
    set_b(channel, 0, 144);
    next(channel, 0x3A3A);
}
void sound_step_3A3A(uint16_t channel)
{
    if (!count_b(channel, 0)) return;
    set_b(channel, 0, 144);
    // b1 holds the pan and b0 the time. From 6 it takes four changes to reach 2, 4 x 144 = 576
    // turns, and only then does the chain begin to look for the voice having stopped.
    add_b(channel, 1, -1);
    pan_b(channel, 1);
    if (test_b(channel, b(channel, 1) == 2)) next(channel, 0x3A57);
}

// 3A85: three plays, each quieter and further left.
void sound_step_3A85(uint16_t channel)
{
    voice(channel, 0x3A82);
    pitch(channel, 0x0E00);
    vol(channel, 0);
    pan(channel, 6);
    key_on(channel);
    next(channel, 0x3AA4);
}
namespace {
void replay_quieter(uint16_t channel, uint8_t volume, uint8_t pan_value, uint16_t next_at)
{
    // Each replay waits for the one before to finish. The key goes off and on around the new
    // volume and pan, which are thus in place when the sample restarts.
    if (!wait_free(channel)) return;
    key_off(channel);
    vol(channel, volume);
    pan(channel, pan_value);
    key_on(channel);
    next(channel, next_at);
}
}  // namespace
void sound_step_3AA4(uint16_t channel)
{
    replay_quieter(channel, 96, 3, 0x3ABE);
}
void sound_step_3ABE(uint16_t channel)
{
    replay_quieter(channel, 112, 2, 0x3AD8);
}

// 3AE5: two notes of one voice, then a second voice.
void sound_step_3AE5(uint16_t channel)
{
    voice(channel, 0x3ADF);
    pitch(channel, 0x0F00);
    pan(channel, 4);
    key_on(channel);
    set_w(channel, 0, 0x0200);
    next(channel, 0x3B08);
}
void sound_step_3B08(uint16_t channel)
{
    if (!wait_w(channel, 0)) return;
    key_off(channel);
    pitch(channel, 0x0EC0);
    // The second note is released in the same turn it is keyed on, and the 640 turns that follow
    // give it time before the next voice is loaded.
    key_on(channel);
    key_off(channel);
    set_w(channel, 0, 0x0280);
    next(channel, 0x3B2A);
}
void sound_step_3B2A(uint16_t channel)
{
    if (!wait_w(channel, 0)) return;
    voice(channel, 0x3AE2);
    pitch(channel, 0x0F60);
    pan(channel, 4);
    key_on(channel);
    next(channel, 0x3B48);
}

// 3BCF: keyed on and at once off.
void sound_step_3BCF(uint16_t channel)
{
    voice(channel, 0x3BCC);
    pan(channel, 4);
    key_on(channel);
    key_off(channel);
    next(channel, 0x3BE6);
}

// 3F9E, 404F, 4100: fade in, hold, fade out, restarting the sample
// whenever it stops.
namespace {
void fade_start(uint16_t channel, uint16_t voice_at, uint8_t volume, uint16_t next_at)
{
    voice(channel, voice_at);
    pan(channel, 4);
    set_b(channel, 0, volume);
    vol(channel, volume);
    key_on(channel);
    // The first volume change comes on the next turn whatever the period is, because fade_in loads
    // its period only after b1 has run out once.
    set_b(channel, 1, 1);
    next(channel, next_at);
}
// do [A]; b1 −1: at 0 (b1 = period; b0 −1; vol b0; when b0 is 0: w0 = hold
// and next the hold).
void fade_in(uint16_t channel, uint8_t period, uint16_t hold, uint16_t next_at)
{
    do_restart_when_free(channel);
    if (!count_b(channel, 1)) return;
    set_b(channel, 1, period);
    // b0 is the volume, and lower is louder. From 96 with period 1 this takes 96 turns; from 64
    // with period 4 it takes 1 + 63 x 4 = 253.
    add_b(channel, 0, -1);
    vol_b(channel, 0);
    if (!test_b(channel, b(channel, 0) == 0)) return;
    // b0 has reached 0 and both bytes are free, so w0 can hold the long count: 0x0A00 is 2560
    // turns and 0x1100 is 4352.
    set_counts(channel, 0, hold);
    next(channel, next_at);
}
// do [A]; wait w0; w0 = 0100 (b0 = 0, b1 = 1); next the fade out.
void fade_hold(uint16_t channel, uint16_t next_at)
{
    do_restart_when_free(channel);
    if (!wait_w(channel, 0)) return;
    // This turns the word back into two bytes for the fade out: b0 = 0 is the volume it has now,
    // and b1 = 1 makes the first change come on the next turn.
    set_counts(channel, 0, 0x0100);
    next(channel, next_at);
}
}  // namespace
// do [A]; b1 −1: at 0 (b1 = 8; b0 +1; vol b0; when b0 is 127 end).
void sound_step_4007(uint16_t channel)
{
    do_restart_when_free(channel);
    if (!count_b(channel, 1)) return;
    // The rows 40B8 and 413E share this body, so a change here alters all three fades. At one step
    // per 8 turns, volume 127 is reached after 1 + 126 x 8 = 1009 turns.
    set_b(channel, 1, 8);
    add_b(channel, 0, +1);
    vol_b(channel, 0);
    if (test_b(channel, b(channel, 0) == 127)) end(channel);
}
void sound_step_3F9E(uint16_t channel)
{
    fade_start(channel, 0x3F9B, 96, 0x3FBE);
}
void sound_step_3FBE(uint16_t channel)
{
    fade_in(channel, 1, 0x0A00, 0x3FE6);
}
void sound_step_3FE6(uint16_t channel)
{
    fade_hold(channel, 0x4007);
}
void sound_step_404F(uint16_t channel)
{
    fade_start(channel, 0x404C, 64, 0x406F);
}
void sound_step_406F(uint16_t channel)
{
    fade_in(channel, 4, 0x1100, 0x4097);
}
void sound_step_4097(uint16_t channel)
{
    fade_hold(channel, 0x40B8);
}
void sound_step_4100(uint16_t channel)
{
    voice(channel, 0x40FD);
    pan(channel, 4);
    key_on(channel);
    // There is no fade in: the sound starts straight in its hold, for 0x0600 = 1536 turns, and
    // then joins the same fade out.
    set_counts(channel, 0, 0x0600);
    next(channel, 0x411D);
}
void sound_step_411D(uint16_t channel)
{
    fade_hold(channel, 0x413E);
}

// 4176: pan and volume from the pair b0 & 7 picks; b0 & 7 = 0 ends.
namespace {
constexpr uint16_t parameter_pairs = 0x4166;
// [B]: false when it ended the sound.
bool parameter_pan_volume(uint16_t channel)
{
    z80_add_cycles(ch::bit_test);
    // Only the low three bits of b0 count, so 0x08 ends the sound just as 0 does. This chain reads
    // b0 and does not write it, so the value has to come from outside these steps.
    uint8_t k = b(channel, 0) & 7;
    if (k == 0) {
        end(channel);
        return false;
    }
    z80_add_cycles_fast(ch::taken_jump);
    z80_add_cycles(ch::pair_read);
    // Pair k lies at 0x4166 + 2k, pan first and volume second: k = 1 reads 4168 and 4169.
    uint16_t pair = static_cast<uint16_t>(parameter_pairs + 2 * k);
    sound_set_pan(channel, z80_read8(pair));
    z80_add_cycles(ch::from_work_byte);
    sound_set_volume(channel, z80_read8(static_cast<uint16_t>(pair + 1)));
    return true;
}
}  // namespace
void sound_step_4176(uint16_t channel)
{
    voice(channel, 0x4165);
    z80_add_cycles(ch::call);
    // When the pair part has ended the sound, the key-on and the next step must be skipped, or the
    // ended channel would be set going again.
    if (!parameter_pan_volume(channel)) return;
    z80_add_cycles(ch::jump);
    key_on(channel);
    next(channel, 0x4188);
}
void sound_step_4188(uint16_t channel)
{
    if (voice_is_free(channel)) rekey(channel);
    then();
    // The pair is applied afresh each turn, so a changed b0 is heard on the next one. The result
    // can be ignored because nothing follows it here.
    parameter_pan_volume(channel);
}

// ---- The drum notes with chains of their own ----

void sound_step_49C5(uint16_t channel)
{
    voice(channel, 0x49AC);
    set_w(channel, 1, 0x0D00);
    pitch(channel, 0x0D00);
    key_on(channel);
    set_b(channel, 0, 80);
    next(channel, 0x49E4);
}
void sound_step_49E4(uint16_t channel)
{
    // 79 slides of -32 take w1 from 0x0D00 to 0x0320; the 80th turn sets the channel idle without
    // another pitch.
    if (count_b(channel, 0)) {
        idle(channel);
        return;
    }
    slide(channel, 1, -32);
}
// 4A18, 4A51, 4A8A: a held note, idle after b0 ticks.
namespace {
void held_drum(uint16_t channel, uint16_t voice_at, uint16_t pitch_value, uint8_t ticks, uint16_t next_at)
{
    voice(channel, voice_at);
    pitch(channel, pitch_value);
    key_on(channel);
    set_b(channel, 0, ticks);
    next(channel, next_at);
}
}  // namespace
void sound_step_4A18(uint16_t channel)
{
    held_drum(channel, 0x49FF, 0x0C70, 255, 0x4A31);
}
void sound_step_4A31(uint16_t channel)
{
    // The rows 4A6A and 4AA3 also come here, with 128 in b0 where 4A18 loads 255. No key-off is
    // sent on the way to idle.
    if (wait_b(channel, 0)) idle(channel);
}
void sound_step_4A51(uint16_t channel)
{
    held_drum(channel, 0x4A38, 0x0E00, 128, 0x4A6A);
}
void sound_step_4A8A(uint16_t channel)
{
    held_drum(channel, 0x4A71, 0x0E00, 128, 0x4AA3);
}
// 4AC3, 4B26, 4B89, 4BEC: a falling note for 0300 ticks.
void sound_step_4AC3(uint16_t channel)
{
    start_note(channel, 0x4AAA, 0x0E00, 0x0300, as_word, 0x4AE7);
}
void sound_step_4AE7(uint16_t channel)
{
    // Shared by 4AC3, 4B26 and 4B89, which differ in voice and starting pitch and not in their
    // speed of fall.
    slide(channel, 2, -12);
    if (wait_w(channel, 0)) idle(channel);
}
void sound_step_4B26(uint16_t channel)
{
    start_note(channel, 0x4B0D, 0x0D00, 0x0300, as_word, 0x4B4A);
}
void sound_step_4B89(uint16_t channel)
{
    start_note(channel, 0x4B70, 0x0C00, 0x0300, as_word, 0x4BAD);
}
void sound_step_4BEC(uint16_t channel)
{
    start_note(channel, 0x4BD3, 0x0900, 0x0300, as_word, 0x4C10);
}
void sound_step_4C10(uint16_t channel)
{
    // Slower than 4AE7: 768 turns of -2 take 0x0900 down to 0x0300.
    slide(channel, 2, -2);
    if (wait_w(channel, 0)) idle(channel);
}
// 4C52, 4CB1: a rising slide of 192 ticks from 0C00, again and again,
// keyed off every tenth time.
namespace {
void rising_loop(uint16_t channel, uint16_t loop_at)
{
    slide(channel, 2, +2);
    if (!wait_b(channel, 1)) return;
    // b0 survives slow_rise_note, so it counts rises across the loop. On the tenth the old note is
    // released just before the note part keys on; the other nine times the key-on comes with no
    // release.
    if (count_b(channel, 0)) {
        key_off(channel);
        set_b(channel, 0, 10);
    }
    then();
    // loop_at is the address of the calling step itself, so the loop does not end on its own;
    // something outside these steps has to take the channel over.
    slow_rise_note(channel, loop_at);
}
void rising_loop_start(uint16_t channel, uint16_t voice_at, uint16_t loop_at)
{
    voice(channel, voice_at);
    set_b(channel, 0, 10);
    then();
    slow_rise_note(channel, loop_at);
}
}  // namespace
void sound_step_4C52(uint16_t channel)
{
    rising_loop_start(channel, 0x4C39, 0x4C75);
}
void sound_step_4C75(uint16_t channel)
{
    rising_loop(channel, 0x4C75);
}
void sound_step_4CB1(uint16_t channel)
{
    rising_loop_start(channel, 0x4C98, 0x4CD4);
}
void sound_step_4CD4(uint16_t channel)
{
    rising_loop(channel, 0x4CD4);
}
// 4D10: a rising slide of 128 ticks from 0600, again and again.
void sound_step_4D10(uint16_t channel)
{
    voice(channel, 0x4CF7);
    then();
    part_note_b1(channel, 0x0600, 128, 0x4D2F);
}
void sound_step_4D2F(uint16_t channel)
{
    slide(channel, 2, +2);
    if (!wait_b(channel, 1)) return;
    then();
    // The pitch goes from 0x0600 to 0x0700 in 128 turns and starts over, with no counter to stop
    // it and no key-off between the rounds.
    part_note_b1(channel, 0x0600, 128, 0x4D2F);
}

// 4D62: the random warble, its speeds and lengths from the page 0200-02FF.
namespace {
constexpr uint16_t warble_page = 0x0200;
// The page byte at b0, b0 +1.
uint8_t next_page_byte(uint16_t channel)
{
    z80_add_cycles(ch::page_read);
    uint8_t at = b(channel, 0);
    // b0 is the position in the page. It wraps from 255 to 0 by itself, so reads stay inside
    // 0200-02FF and the sequence of positions repeats after 256 reads.
    put_b(channel, 0, static_cast<uint8_t>(at + 1));
    return z80_read8(static_cast<uint16_t>(warble_page + at));
}
void negate_w2(uint16_t channel)
{
    z80_add_cycles(ch::word_negate);
    // Two's complement in 16 bits: 5 becomes 0xFFFB, and adding that to the pitch word lowers it
    // by 5.
    put_w(channel, 2, static_cast<uint16_t>(-w(channel, 2)));
}
// [E]: b1 = a run length, w2 = a speed of 0-31.
void draw_run(uint16_t channel)
{
    // The length is taken from the page before the speed, and both use up a byte, so swapping the
    // lines would change the tune. A length of 0 lasts 256 turns, because count_b decrements
    // before it tests.
    put_b(channel, 1, next_page_byte(channel));
    put_w(channel, 2, next_page_byte(channel) & 0x1F);
}
void do_draw_run(uint16_t channel)
{
    z80_add_cycles(ch::call);
    draw_run(channel);
    z80_add_cycles(ch::jump);
}
// [D]: [E] and a sign from one more byte's bit 0.
void do_draw_signed_run(uint16_t channel)
{
    z80_add_cycles(ch::call);
    do_draw_run(channel);
    // A signed run uses three page bytes: length, speed and sign. The sign byte is read even if
    // the speed is 0, which keeps the page position in step.
    if (test_b(channel, (next_page_byte(channel) & 0x01) != 0)) negate_w2(channel);
    z80_add_cycles(ch::jump);
}
}  // namespace
void sound_step_4D62(uint16_t channel)
{
    set_b(channel, 0, 0);
    voice(channel, 0x4D49);
    // w4 is the pitch, w2 the signed speed, b1 the run length, b0 the page position and w6 the
    // 0x1800 = 6144 turns until the note is keyed again. Together they use all eight work bytes.
    set_w(channel, 4, 0x1700);
    pitch(channel, 0x1700);
    key_on(channel);
    set_w(channel, 6, 0x1800);
    do_draw_signed_run(channel);
    next(channel, 0x4D8D);
}
void sound_step_4D8D(uint16_t channel)
{
    z80_add_cycles(ch::slide);
    uint16_t p = static_cast<uint16_t>(w(channel, 4) + w(channel, 2));
    put_w(channel, 4, p);
    sound_set_pitch(p, channel);
    // b5 is the high byte of the pitch w4, so this means below 0x0800. The new run has no sign and
    // moves up or stands still, which turns the pitch back into range.
    if (test_b(channel, b(channel, 5) < 8)) do_draw_run(channel);
    // Above 22 means a pitch of 0x1700 or more, so the new speed is made negative. While the pitch
    // stays beyond a limit a new run is drawn every turn, so a speed of 0 does not hold it there.
    if (test_b(channel, b(channel, 5) > 22)) {
        do_draw_run(channel);
        negate_w2(channel);
    }
    // The run length is counted after the limits, so a run drawn just above already loses one turn
    // here, and a drawn length of 1 is replaced at once by a signed run.
    if (count_b(channel, 1)) do_draw_signed_run(channel);
    if (!wait_w(channel, 6)) return;
    key_off(channel);
    then();
    key_on(channel);
    // Only the timer and the run are renewed. The pitch w4 and the page position b0 go on from
    // where they were, so the next stretch does not repeat the last one.
    set_w(channel, 6, 0x1800);
    do_draw_signed_run(channel);
    next(channel, 0x4D8D);
}

// 4E27: the pitch up 64 every 64 ticks, from 1500 again after 12 periods.
void sound_step_4E27(uint16_t channel)
{
    voice(channel, 0x4E0E);
    then();
    part_note_w0(channel, 0x1500, 0x400C, 0x4E4A);
}
void sound_step_4E4A(uint16_t channel)
{
    if (!wait_b(channel, 1)) return;
    set_b(channel, 1, 64);
    if (count_b(channel, 0)) {
        then();
        // The note part runs again with the same pitch and counts and there is no round counter,
        // so this loops without an end of its own. The highest pitch before the restart is 0x1500
        // + 11 x 64 = 0x17C0.
        part_note_w0(channel, 0x1500, 0x400C, 0x4E4A);
        return;
    }
    slide(channel, 2, +64);
}

// 50B7 and 50F7: three voices, each keyed on once the last has stopped.
namespace {
void next_sample(uint16_t channel, uint16_t voice_at, uint16_t next_at)
{
    if (!wait_free(channel)) return;
    voice(channel, voice_at);
    key_on(channel);
    // The last voice of a chain passes sound_step::idle, which goes through idle() and its
    // 10-cycle charge rather than through next(), which charges 20.
    if (next_at == sound_step::idle)
        idle(channel);
    else
        next(channel, next_at);
}
}  // namespace
void sound_step_50B7(uint16_t channel)
{
    voice(channel, 0x50AE);
    pan(channel, 6);
    key_on(channel);
    next(channel, 0x50CB);
}
void sound_step_50CB(uint16_t channel)
{
    next_sample(channel, 0x50B1, 0x50DE);
}
void sound_step_50DE(uint16_t channel)
{
    next_sample(channel, 0x50B4, sound_step::idle);
}
void sound_step_50F7(uint16_t channel)
{
    set_b(channel, 0, 16);
    next(channel, 0x5101);
}
void sound_step_5101(uint16_t channel)
{
    // The same shape as 50B7, started 16 turns later, with pan 2 in place of 6 and voices of its
    // own. The pan is sent with the first voice only.
    if (!wait_b(channel, 0)) return;
    voice(channel, 0x50EE);
    pan(channel, 2);
    key_on(channel);
    next(channel, 0x5119);
}
void sound_step_5119(uint16_t channel)
{
    next_sample(channel, 0x50F1, 0x512C);
}
void sound_step_512C(uint16_t channel)
{
    next_sample(channel, 0x50F4, sound_step::idle);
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
    {0x2EB8, one_shot<0x2EB5, 4, 0x2ECC>},
    {0x2ECC, sound_step_wait_free_end},
    {0x2ED6, one_shot<0x2ED3, 4, 0x2EEA>},
    {0x2EEA, sound_step_wait_free_end},
    {0x2EF4, one_shot<0x2EF1, 4, 0x2F08>},
    {0x2F08, sound_step_wait_free_end},
    {0x2F12, one_shot<0x2F0F, 4, 0x2F26>},
    {0x2F26, sound_step_wait_free_end},
    {0x2F30, one_shot<0x2F2D, 4, 0x2F44>},
    {0x2F44, sound_step_wait_free_end},
    {0x2F4E, one_shot<0x2F4B, 4, 0x2F62>},
    {0x2F62, sound_step_wait_free_end},
    {0x2F6C, one_shot<0x2F69, 4, 0x2F80>},
    {0x2F80, sound_step_wait_free_end},
    {0x2F8A, one_shot<0x2F87, 4, 0x2F9E>},
    {0x2F9E, sound_step_wait_free_end},
    {0x2FA8, one_shot<0x2FA5, 4, 0x2FBC>},
    {0x2FBC, sound_step_wait_free_end},
    {0x2FC6, one_shot<0x2FC3, 4, 0x2FDA>},
    {0x2FDA, sound_step_wait_free_end},
    {0x2FE4, one_shot<0x2FE1, 4, 0x2FF8>},
    {0x2FF8, sound_step_wait_free_end},
    {0x3002, one_shot<0x2FFF, 4, 0x3016>},
    {0x3016, sound_step_wait_free_end},
    {0x3020, one_shot<0x301D, 4, 0x3034>},
    {0x3034, sound_step_wait_free_end},
    {0x303E, one_shot<0x303B, 4, 0x3052>},
    {0x3052, sound_step_wait_free_end},
    {0x305C, one_shot<0x3059, 4, 0x3070>},
    {0x3070, sound_step_wait_free_end},
    {0x307A, one_shot<0x3077, 4, 0x308E>},
    {0x308E, sound_step_wait_free_end},
    {0x3098, one_shot<0x3095, 4, 0x30AC>},
    {0x30AC, sound_step_wait_free_end},
    {0x30B6, one_shot<0x30B3, 4, 0x30CA>},
    {0x30CA, sound_step_wait_free_end},
    {0x30D4, one_shot<0x30D1, 4, 0x30E8>},
    {0x30E8, sound_step_wait_free_end},
    {0x30F2, one_shot<0x30EF, 4, 0x3106>},
    {0x3106, sound_step_wait_free_end},
    {0x3110, one_shot<0x310D, 4, 0x3124>},
    {0x3124, sound_step_wait_free_end},
    {0x312E, one_shot<0x312B, 4, 0x3142>},
    {0x3142, sound_step_wait_free_end},
    {0x314C, one_shot<0x3149, 4, 0x3160>},
    {0x3160, sound_step_wait_free_end},
    {0x316A, one_shot<0x3167, 4, 0x317E>},
    {0x317E, sound_step_wait_free_end},
    {0x3188, one_shot<0x3185, 4, 0x319C>},
    {0x319C, sound_step_wait_free_end},
    {0x31A6, one_shot<0x31A3, 4, 0x31BA>},
    {0x31BA, sound_step_wait_free_end},
    {0x31C4, one_shot<0x31C1, 4, 0x31D8>},
    {0x31D8, sound_step_wait_free_end},
    {0x31E2, one_shot<0x31DF, 4, 0x31F6>},
    {0x31F6, sound_step_wait_free_end},
    {0x3200, one_shot<0x31FD, 4, 0x3214>},
    {0x3214, sound_step_wait_free_end},
    {0x321E, one_shot<0x321B, 4, 0x3232>},
    {0x3232, sound_step_wait_free_end},
    {0x323C, one_shot<0x3239, 4, 0x3250>},
    {0x3250, sound_step_wait_free_end},
    {0x325A, one_shot<0x3257, 4, 0x326E>},
    {0x326E, sound_step_wait_free_end},
    {0x3278, one_shot<0x3275, 2, 0x328C>},
    {0x328C, sound_step_wait_free_end},
    {0x3296, one_shot<0x3293, 3, 0x32AA>},
    {0x32AA, sound_step_wait_free_end},
    {0x32B4, one_shot<0x32B1, 5, 0x32C8>},
    {0x32C8, sound_step_wait_free_end},
    {0x32D2, one_shot<0x32CF, 6, 0x32E6>},
    {0x32E6, sound_step_wait_free_end},
    {0x32F0, one_shot<0x32ED, 2, 0x3304>},
    {0x3304, sound_step_wait_free_end},
    {0x330E, one_shot<0x330B, 3, 0x3322>},
    {0x3322, sound_step_wait_free_end},
    {0x332C, one_shot<0x3329, 5, 0x3340>},
    {0x3340, sound_step_wait_free_end},
    {0x334A, one_shot<0x3347, 6, 0x335E>},
    {0x335E, sound_step_wait_free_end},
    {0x3368, one_shot<0x3365, 4, 0x337C>},
    {0x337C, sound_step_wait_free_end},
    {0x3386, one_shot<0x3383, 4, 0x339A>},
    {0x339A, sound_step_wait_free_end},
    {0x33A4, one_shot<0x33A1, 4, 0x33B8>},
    {0x33B8, sound_step_wait_free_end},
    {0x33C2, one_shot<0x33BF, 4, 0x33D6>},
    {0x33D6, sound_step_wait_free_end},
    {0x33E0, one_shot_pitch<0x33DD, 0x0EA0, 4, 0x33FA>},
    {0x33FA, sound_step_wait_free_end},
    {0x3404, one_shot_pitch<0x3401, 0x0E40, 4, 0x341E>},
    {0x341E, sound_step_wait_free_end},
    {0x3428, one_shot_pitch<0x3425, 0x0EE0, 4, 0x3442>},
    {0x3442, sound_step_wait_free_end},
    {0x3449, sound_step_3449},
    {0x344F, one_shot_pitch<0x344C, 0x0EE0, 4, 0x3469>},
    {0x3469, sound_step_wait_free_end},
    {0x3473, one_shot_pitch<0x3470, 0x0EE0, 4, 0x348D>},
    {0x348D, sound_step_wait_free_end},
    {0x3497, one_shot_pitch<0x3494, 0x0EE0, 4, 0x34B1>},
    {0x34B1, sound_step_wait_free_end},
    {0x34BB, one_shot_pitch<0x34B8, 0x0EE0, 4, 0x34D5>},
    {0x34D5, sound_step_wait_free_end},
    {0x34DF, one_shot_pitch<0x34DC, 0x0EF0, 4, 0x34F9>},
    {0x34F9, sound_step_wait_free_end},
    {0x3503, one_shot_pitch<0x3500, 0x0EF0, 4, 0x351D>},
    {0x351D, sound_step_wait_free_end},
    {0x3527, one_shot_pitch<0x3524, 0x0EF0, 4, 0x3541>},
    {0x3541, sound_step_wait_free_end},
    {0x354B, one_shot_pitch<0x3548, 0x0EF0, 4, 0x3565>},
    {0x3565, sound_step_wait_free_end},
    {0x356F, one_shot<0x356C, 4, 0x3583>},
    {0x3583, sound_step_wait_free_end},
    {0x3599, one_shot<0x3596, 4, 0x35AD>},
    {0x35AD, sound_step_wait_free_end},
    {0x35B7, one_shot_pan_first<4, 0x35B4, 0x35CB>},
    {0x35CB, sound_step_wait_free_end},
    {0x35D5, one_shot_pan_first<4, 0x35D2, 0x35E9>},
    {0x35E9, sound_step_wait_free_end},
    {0x3719, sound_step_3719},
    {0x372A, sound_step_372A},
    {0x373B, sound_step_373B},
    {0x375D, sound_step_375D},
    {0x378F, sound_step_378F},
    {0x37C5, one_shot<0x37C2, 4, 0x37D9>},
    {0x37D9, sound_step_wait_free_end},
    {0x37E3, one_shot<0x37E0, 4, 0x37F7>},
    {0x37F7, sound_step_wait_free_end},
    {0x3801, one_shot<0x37FE, 4, 0x3815>},
    {0x3815, sound_step_wait_free_end},
    {0x381F, sound_step_381F},
    {0x3837, sound_step_3837},
    {0x384A, one_shot<0x3847, 4, 0x385E>},
    {0x385E, sound_step_wait_free_end},
    {0x3868, one_shot<0x3865, 4, 0x387C>},
    {0x387C, sound_step_wait_free_end},
    {0x3886, one_shot<0x3883, 4, 0x389A>},
    {0x389A, sound_step_wait_free_end},
    {0x38A4, one_shot<0x38A1, 4, 0x38B8>},
    {0x38B8, sound_step_wait_free_end},
    {0x38C2, one_shot<0x38BF, 4, 0x38D6>},
    {0x38D6, sound_step_wait_free_end},
    {0x38E0, one_shot<0x38DD, 4, 0x38F4>},
    {0x38F4, sound_step_wait_free_end},
    {0x38FE, one_shot<0x38FB, 4, 0x3912>},
    {0x3912, sound_step_wait_free_end},
    {0x391C, one_shot<0x3919, 4, 0x3930>},
    {0x3930, sound_step_wait_free_end},
    {0x393A, one_shot<0x3937, 4, 0x394E>},
    {0x394E, sound_step_wait_free_end},
    {0x3958, sound_step_3958},
    {0x397E, sound_step_397E},
    {0x399A, sound_step_wait_free_end},
    {0x39A4, one_shot_pitch<0x39A1, 0x0F00, 4, 0x39BE>},
    {0x39BE, sound_step_wait_free_end},
    {0x39C8, sound_step_39C8},
    {0x39E6, sound_step_39E6},
    {0x39F7, sound_step_1EC7},
    {0x3A01, one_shot<0x39FE, 4, 0x3A15>},
    {0x3A15, sound_step_wait_free_end},
    {0x3A1F, sound_step_3A1F},
    {0x3A3A, sound_step_3A3A},
    {0x3A57, sound_step_wait_free_end},
    {0x3A61, one_shot_pitch<0x3A5E, 0x0E40, 4, 0x3A7B>},
    {0x3A7B, sound_step_wait_free_end},
    {0x3A85, sound_step_3A85},
    {0x3AA4, sound_step_3AA4},
    {0x3ABE, sound_step_3ABE},
    {0x3AD8, sound_step_wait_free_end},
    {0x3AE5, sound_step_3AE5},
    {0x3B08, sound_step_3B08},
    {0x3B2A, sound_step_3B2A},
    {0x3B48, sound_step_wait_free_end},
    {0x3B62, sound_step_3B62},
    {0x3B80, sound_step_3837},
    {0x3B93, one_shot<0x3B90, 4, 0x3BA7>},
    {0x3BA7, sound_step_wait_free_end},
    {0x3BB1, one_shot<0x3BAE, 4, 0x3BC5>},
    {0x3BC5, sound_step_wait_free_end},
    {0x3BCF, sound_step_3BCF},
    {0x3BE6, sound_step_wait_free_end},
    {0x3BF0, sound_step_3BF0},
    {0x3C0E, sound_step_3C0E},
    {0x3C1F, sound_step_1EC7},
    {0x3C29, sound_step_3C29},
    {0x3C41, sound_step_3C41},
    {0x3C52, sound_step_1EC7},
    {0x3C5C, one_shot<0x3C59, 4, 0x3C70>},
    {0x3C70, sound_step_wait_free_end},
    {0x3C7A, one_shot<0x3C77, 4, 0x3C8E>},
    {0x3C8E, sound_step_wait_free_end},
    {0x3C98, one_shot<0x3C95, 4, 0x3CAC>},
    {0x3CAC, sound_step_wait_free_end},
    {0x3CB6, one_shot<0x3CB3, 4, 0x3CCA>},
    {0x3CCA, sound_step_wait_free_end},
    {0x3CD4, one_shot<0x3CD1, 4, 0x3CE8>},
    {0x3CE8, sound_step_wait_free_end},
    {0x3CF2, one_shot<0x3CEF, 4, 0x3D06>},
    {0x3D06, sound_step_wait_free_end},
    {0x3D10, one_shot<0x3D0D, 4, 0x3D24>},
    {0x3D24, sound_step_wait_free_end},
    {0x3D2E, one_shot<0x3D2B, 4, 0x3D42>},
    {0x3D42, sound_step_wait_free_end},
    {0x3D4C, one_shot<0x3D49, 4, 0x3D60>},
    {0x3D60, sound_step_wait_free_end},
    {0x3D6A, one_shot<0x3D67, 4, 0x3D7E>},
    {0x3D7E, sound_step_wait_free_end},
    {0x3D88, one_shot<0x3D85, 4, 0x3D9C>},
    {0x3D9C, sound_step_wait_free_end},
    {0x3DA6, one_shot<0x3DA3, 4, 0x3DBA>},
    {0x3DBA, sound_step_wait_free_end},
    {0x3DC4, one_shot<0x3DC1, 4, 0x3DD8>},
    {0x3DD8, sound_step_wait_free_end},
    {0x3DE2, one_shot<0x3DDF, 4, 0x3DF6>},
    {0x3DF6, sound_step_wait_free_end},
    {0x3E00, one_shot<0x3DFD, 4, 0x3E14>},
    {0x3E14, sound_step_wait_free_end},
    {0x3E1E, one_shot<0x3E1B, 4, 0x3E32>},
    {0x3E32, sound_step_wait_free_end},
    {0x3E3C, one_shot<0x3E39, 4, 0x3E50>},
    {0x3E50, sound_step_wait_free_end},
    {0x3E5A, one_shot<0x3E57, 4, 0x3E6E>},
    {0x3E6E, sound_step_wait_free_end},
    {0x3E78, one_shot<0x3E75, 4, 0x3E8C>},
    {0x3E8C, sound_step_wait_free_end},
    {0x3E96, one_shot<0x3E93, 4, 0x3EAA>},
    {0x3EAA, sound_step_wait_free_end},
    {0x3EB4, one_shot_pan_first<4, 0x3EB1, 0x3EC8>},
    {0x3EC8, sound_step_wait_free_end},
    {0x3ED2, one_shot_pan_first<4, 0x3ECF, 0x3EE6>},
    {0x3EE6, sound_step_wait_free_end},
    {0x3EF0, one_shot_pan_first<4, 0x3EED, 0x3F04>},
    {0x3F04, sound_step_wait_free_end},
    {0x3F0E, one_shot_pan_first<4, 0x3F0B, 0x3F22>},
    {0x3F22, sound_step_wait_free_end},
    {0x3F2C, one_shot_pan_first<4, 0x3F29, 0x3F40>},
    {0x3F40, sound_step_wait_free_end},
    {0x3F4A, sound_step_3F4A},
    {0x3F62, sound_step_3F62},
    {0x3F73, sound_step_1EC7},
    {0x3F7A, sound_step_3449},
    {0x3F80, one_shot<0x3F7D, 4, 0x3F94>},
    {0x3F94, sound_step_wait_free_end},
    {0x3F9E, sound_step_3F9E},
    {0x3FBE, sound_step_3FBE},
    {0x3FE6, sound_step_3FE6},
    {0x4007, sound_step_4007},
    {0x4031, one_shot<0x402E, 4, 0x4045>},
    {0x4045, sound_step_wait_free_end},
    {0x404F, sound_step_404F},
    {0x406F, sound_step_406F},
    {0x4097, sound_step_4097},
    {0x40B8, sound_step_4007},
    {0x40E2, one_shot<0x40DF, 4, 0x40F6>},
    {0x40F6, sound_step_wait_free_end},
    {0x4100, sound_step_4100},
    {0x411D, sound_step_411D},
    {0x413E, sound_step_4007},
    {0x4176, sound_step_4176},
    {0x4188, sound_step_4188},
    {0x436A, music_pitch_envelope_1},
    {0x43A7, music_pitch_envelope_2},
    {0x43E4, music_pitch_envelope_3},
    {0x4421, music_pitch_envelope_4},
    {0x4458, music_note_step},
    {0x49C5, sound_step_49C5},
    {0x49E4, sound_step_49E4},
    {0x4A18, sound_step_4A18},
    {0x4A31, sound_step_4A31},
    {0x4A51, sound_step_4A51},
    {0x4A6A, sound_step_4A31},
    {0x4A8A, sound_step_4A8A},
    {0x4AA3, sound_step_4A31},
    {0x4AC3, sound_step_4AC3},
    {0x4AE7, sound_step_4AE7},
    {0x4B26, sound_step_4B26},
    {0x4B4A, sound_step_4AE7},
    {0x4B89, sound_step_4B89},
    {0x4BAD, sound_step_4AE7},
    {0x4BEC, sound_step_4BEC},
    {0x4C10, sound_step_4C10},
    {0x4C36, sound_step_4C36},
    {0x4C52, sound_step_4C52},
    {0x4C75, sound_step_4C75},
    {0x4CB1, sound_step_4CB1},
    {0x4CD4, sound_step_4CD4},
    {0x4D10, sound_step_4D10},
    {0x4D2F, sound_step_4D2F},
    {0x4D62, sound_step_4D62},
    {0x4D8D, sound_step_4D8D},
    {0x4E27, sound_step_4E27},
    {0x4E4A, sound_step_4E4A},
    {0x4E6B, sound_step_4C36},
    {0x4FD1, drum_note<0x4FCE, 4>},
    {0x4FE5, drum_note<0x4FE2, 3>},
    {0x4FF9, drum_note_pitch<0x4FF6, 0x0F40, 7>},
    {0x5013, drum_note_pitch<0x5010, 0x0F20, 4>},
    {0x502D, drum_note_pitch<0x502A, 0x0F00, 1>},
    {0x5047, drum_note_pitch<0x5044, 0x0EE0, 7>},
    {0x5061, drum_note<0x505E, 6>},
    {0x5075, drum_note<0x5072, 5>},
    {0x5089, drum_note<0x5086, 1>},
    {0x509D, drum_note<0x509A, 6>},
    {0x50B7, sound_step_50B7},
    {0x50CB, sound_step_50CB},
    {0x50DE, sound_step_50DE},
    {0x50F7, sound_step_50F7},
    {0x5101, sound_step_5101},
    {0x5119, sound_step_5119},
    {0x512C, sound_step_512C},
    {0x513C, sound_step_4C36},
    {0x5142, drum_note<0x513F, 4>},
    {0x5156, drum_note<0x5153, 4>},
    {0x516A, drum_note<0x5167, 4>},
    {0x517E, drum_note_pitch<0x517B, 0x0F40, 7>},
    {0x5198, drum_note_pitch<0x5195, 0x0F20, 4>},
    {0x51B2, drum_note_pitch<0x51AF, 0x0F00, 1>},
    {0x51CC, drum_note_pitch<0x51C9, 0x0EE0, 7>},
    {0x51E6, drum_note<0x51E3, 6>},
    {0x51FA, drum_note<0x51F7, 4>},
    {0x520E, drum_note<0x520B, 7>},
    {0x5222, drum_note<0x521F, 1>},
    {0x5236, drum_note<0x5233, 6>},
    {0x524A, drum_note<0x5247, 2>},
    {0x525E, drum_note<0x525B, 3>},
    {0x5272, drum_note<0x526F, 4>},
    {0x5286, drum_note<0x5283, 3>},
    {0x529A, drum_note<0x5297, 4>},
    {0x52AE, drum_note<0x52AB, 4>},
    {0x52C2, drum_note_pitch<0x52BF, 0x0F40, 4>},
    {0x52DC, drum_note_pitch<0x52D9, 0x0F20, 3>},
    {0x52F6, drum_note_pitch<0x52F3, 0x0F00, 6>},
    {0x5310, drum_note_pitch<0x530D, 0x0EE0, 5>},
    {0x532A, drum_note<0x5327, 7>},
    {0x533E, drum_note<0x533B, 5>},
    {0x5352, drum_note<0x534F, 1>},
    {0x5366, drum_note<0x5363, 5>},
    {0x537A, drum_note<0x5377, 3>},
    {0x538E, drum_note<0x538B, 2>},
    {0x53A2, drum_note<0x539F, 6>},
    {0x53B6, drum_note<0x53B3, 3>},
    {0x53CA, drum_note<0x53C7, 5>},
    {0x53DE, drum_note<0x53DB, 4>},
    {0x53F2, drum_note<0x53EF, 4>},
    {0x5406, drum_note<0x5403, 6>},
    {0x541A, drum_note_pitch<0x5417, 0x0F20, 2>},
    {0x5434, drum_note_pitch<0x5431, 0x0F00, 6>},
    {0x544E, drum_note_pitch<0x544B, 0x0EE0, 3>},
    {0x5468, drum_note<0x5465, 7>},
    {0x547C, drum_note<0x5479, 5>},
    {0x5490, drum_note<0x548D, 1>},
    {0x54A4, drum_note<0x54A1, 5>},
    {0x54B8, drum_note<0x54B5, 3>},
    {0x54CC, drum_note<0x54C9, 2>},
    {0x54E0, drum_note<0x54DD, 6>},
    {0x54F4, drum_note<0x54F1, 4>},
    {0x5508, drum_note<0x5505, 4>},
    {0x551C, drum_note<0x5519, 4>},
    {0x5530, drum_note<0x552D, 4>},
    {0x5544, drum_note_pitch<0x5541, 0x0F40, 7>},
    {0x555E, drum_note_pitch<0x555B, 0x0F20, 4>},
    {0x5578, drum_note_pitch<0x5575, 0x0F00, 1>},
    {0x5592, drum_note_pitch<0x558F, 0x0EE0, 7>},
    {0x55AC, drum_note<0x55A9, 1>},
    {0x55C0, drum_note<0x55BD, 5>},
    {0x55D4, drum_note<0x55D1, 7>},
    {0x55E8, drum_note<0x55E5, 3>},
    {0x55FC, drum_note<0x55F9, 6>},
    {0x5610, drum_note<0x560D, 2>},
    {0x5624, drum_note<0x5621, 3>},
    {0x5638, drum_note<0x5635, 5>},
    {0x564C, drum_note<0x5649, 3>},
    {0x5660, drum_note<0x565D, 4>},
    {0x5674, drum_note<0x5671, 4>},
    {0x5688, drum_note_pitch<0x5685, 0x0F40, 7>},
    {0x56A2, drum_note_pitch<0x569F, 0x0F20, 4>},
    {0x56BC, drum_note_pitch<0x56B9, 0x0F00, 1>},
    {0x56D6, drum_note_pitch<0x56D3, 0x0EE0, 7>},
    {0x56F0, drum_note<0x56ED, 6>},
    {0x5704, drum_note<0x5701, 5>},
    {0x5718, drum_note<0x5715, 1>},
    {0x572C, drum_note<0x5729, 4>},
    {0x5740, drum_note<0x573D, 2>},
    {0x5754, drum_note<0x5751, 3>},
    {0x5768, drum_note<0x5765, 5>},
    {0x577C, drum_note<0x5779, 5>},
    {0x5790, drum_note<0x578D, 3>},
    {0x57A4, drum_note<0x57A1, 4>},
    {0x57B8, drum_note<0x57B5, 4>},
    {0x57CC, drum_note<0x57C9, 6>},
    {0x57E0, drum_note_pitch<0x57DD, 0x0F20, 2>},
    {0x57FA, drum_note_pitch<0x57F7, 0x0F00, 6>},
    {0x5814, drum_note_pitch<0x5811, 0x0EE0, 3>},
    {0x582E, drum_note<0x582B, 7>},
    {0x5842, drum_note<0x583F, 5>},
    {0x5856, drum_note<0x5853, 1>},
    {0x586A, drum_note<0x5867, 5>},
    {0x587E, drum_note<0x587B, 3>},
    {0x5892, drum_note<0x588F, 2>},
    {0x58A6, drum_note<0x58A3, 6>},
    {0x58BA, drum_note<0x58B7, 4>},
    {0x58CE, drum_note<0x58CB, 4>},
    {0x58E2, drum_note<0x58DF, 4>},
    {0x58F6, drum_note<0x58F3, 4>},
    {0x590A, drum_note_pitch<0x5907, 0x0F40, 7>},
    {0x5924, drum_note_pitch<0x5921, 0x0F20, 4>},
    {0x593E, drum_note_pitch<0x593B, 0x0F00, 1>},
    {0x5958, drum_note_pitch<0x5955, 0x0EE0, 7>},
    {0x5972, drum_note<0x596F, 6>},
    {0x5986, drum_note<0x5983, 4>},
    {0x599A, drum_note<0x5997, 7>},
    {0x59AE, drum_note<0x59AB, 1>},
    {0x59C2, drum_note<0x59BF, 6>},
    {0x59D6, drum_note<0x59D3, 2>},
    {0x59EA, drum_note<0x59E7, 3>},
    {0x59FE, drum_note<0x59FB, 4>},
    {0x5A12, drum_note<0x5A0F, 3>},
    {0x5A26, drum_note<0x5A23, 3>},
    {0x5A3A, drum_note<0x5A37, 4>},
    {0x5A4E, drum_note<0x5A4B, 2>},
    {0x5A62, drum_note<0x5A5F, 5>},
    {0x5A76, drum_note<0x5A73, 6>},
    {0x5A8A, drum_note<0x5A87, 5>},
    {0x5A9E, drum_note<0x5A9B, 3>},
    {0x5AB2, drum_note<0x5AAF, 5>},
    {0x5AC6, drum_note<0x5AC3, 2>},
    {0x5ADA, drum_note<0x5AD7, 6>},
    {0x5AEE, drum_note<0x5AEB, 2>},
    {0x5B02, drum_note<0x5AFF, 7>},
    {0x5B16, drum_note<0x5B13, 4>},
    {0x5B27, sound_step_4C36},
    {0x5B2D, drum_note<0x5B2A, 4>},
    {0x5B41, drum_note<0x5B3E, 4>},
    {0x5B55, drum_note_pitch<0x5B52, 0x0F40, 7>},
    {0x5B6F, drum_note_pitch<0x5B6C, 0x0F20, 4>},
    {0x5B89, drum_note_pitch<0x5B86, 0x0F00, 1>},
    {0x5BA3, drum_note_pitch<0x5BA0, 0x0EE0, 7>},
    {0x5BBD, drum_note<0x5BBA, 6>},
    {0x5BD1, drum_note<0x5BCE, 4>},
    {0x5BE5, drum_note<0x5BE2, 7>},
    {0x5BF9, drum_note<0x5BF6, 1>},
    {0x5C0D, drum_note<0x5C0A, 6>},
    {0x5C21, drum_note<0x5C1E, 2>},
    {0x5C35, drum_note<0x5C32, 3>},
    {0x5C49, drum_note<0x5C46, 4>},
    {0x5C5D, drum_note<0x5C5A, 3>},
    {0x5C71, drum_note<0x5C6E, 4>},
    {0x5C85, drum_note<0x5C82, 4>},
    {0x5C99, drum_note_pitch<0x5C96, 0x0F40, 7>},
    {0x5CB3, drum_note_pitch<0x5CB0, 0x0F20, 4>},
    {0x5CCD, drum_note_pitch<0x5CCA, 0x0F00, 1>},
    {0x5CE7, drum_note_pitch<0x5CE4, 0x0EE0, 7>},
    {0x5D01, drum_note<0x5CFE, 6>},
    {0x5D15, drum_note<0x5D12, 4>},
    {0x5D29, drum_note<0x5D26, 7>},
    {0x5D3D, drum_note<0x5D3A, 1>},
    {0x5D51, drum_note<0x5D4E, 6>},
    {0x5D65, drum_note<0x5D62, 2>},
    {0x5D79, drum_note<0x5D76, 3>},
    {0x5D8D, drum_note<0x5D8A, 4>},
    {0x5DA1, drum_note<0x5D9E, 3>},
};
// Taken from the array itself, so adding a row needs no other change. The new row has to go in its
// place by address.
const size_t sound_step_table_size = sizeof sound_step_table / sizeof sound_step_table[0];

namespace {
constexpr bool addresses_ascend()
{
    // Starts at 1 because each row is compared with the one before it. The test is >=, so a
    // repeated address is refused as well as a wrong order.
    for (size_t i = 1; i < sizeof sound_step_table / sizeof sound_step_table[0]; ++i)
        if (sound_step_table[i - 1].address >= sound_step_table[i].address) return false;
    return true;
}
// A row out of order would make the search below skip addresses that are in the table, so the
// order is checked when the program is built.
static_assert(addresses_ascend(), "the lookup halves the table");
}  // namespace

SoundStepRoutine sound_step_routine(uint16_t address)
{
    size_t low = 0;
    size_t high = sound_step_table_size;
    // This narrows a half-open range [low, high) to the first row whose address is not below the
    // one asked for. The middle is less than high, so the range shrinks on each pass and the loop
    // ends.
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (sound_step_table[middle].address < address)
            low = middle + 1;
        else
            high = middle;
    }
    // The bound is tested first because low equals the table size for an address above the last
    // row, such as 0x5DA2. For 0x10E2 the search stops at the row 0x10E5, which does not match.
    if (low < sound_step_table_size && sound_step_table[low].address == address) return sound_step_table[low].routine;
    // An address without a row gives nullptr, so the caller has to test the result before calling
    // it.
    return nullptr;
}
