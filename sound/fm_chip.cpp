// The board's FM synthesiser: registers, timers, preparation of channels,
// envelopes, LFO and noise, operator output and the output DAC.
//
// All arithmetic is integer and exact; the model is deterministic, so a saved
// state and the same register writes give the same samples. Arithmetic that
// could leave the 32-bit range with a damaged saved state is done unsigned,
// and every table index is masked, so no state can read outside a table.
#include "sound/fm_chip.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

// The block path's operator outputs have a second, vector form for x86-64
// processors with AVX-512 (F and BW), chosen at run time; other compilers and
// processors take the plain form only.
// QUORBLES_FM_PLAIN_ONLY (the build's QUORBLES_FM_VECTOR off) leaves it out.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(QUORBLES_FM_PLAIN_ONLY)
#define FM_X86_VECTOR 1
// (GCC 12's AVX-512 headers start some results from an undefined value,
// which its uninitialised-use warning takes for a fault.)
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#define FM_VECTOR_CODE __attribute__((target("avx512f,avx512bw")))
#define FM_VECTOR_INLINE inline __attribute__((target("avx512f,avx512bw"), always_inline))
#else
#define FM_X86_VECTOR 0
#endif

// The hot routines of a sample are inlined into the clock loop.
#if defined(_MSC_VER)
#define FM_INLINE __forceinline
#elif defined(__GNUC__)
#define FM_INLINE inline __attribute__((always_inline))
#else
#define FM_INLINE inline
#endif

// Rare paths kept out of the clock loop.
#if defined(_MSC_VER)
#define FM_NOINLINE __declspec(noinline)
#elif defined(__GNUC__)
#define FM_NOINLINE __attribute__((noinline))
#else
#define FM_NOINLINE
#endif

namespace {

constexpr uint16_t quiet_level = 0x380;  // released operators at or above it are silent
constexpr uint16_t max_attenuation = 0x3FF;
constexpr uint32_t prepare_interval = 4096;

// Forgets what the clock last prepared the chip's channels from.
void forget_prepared_channels(const FmChip* chip);

// Operator slots of a channel in the order M1, C1, M2, C2.
inline int op_slot(int channel, int index) {
    static constexpr int offsets[4] = {0, 16, 8, 24};
    return channel + offsets[index];
}

void set_interrupt_state(FmChip* chip) {
    uint8_t state = (chip->status & 3) != 0 ? 1 : 0;
    if (state != chip->irq_state) {
        chip->irq_state = state;
        if (chip->host.irq_changed) chip->host.irq_changed(chip->host.user, state != 0);
    }
}

void set_timer(FmChip* chip, int timer, int32_t cycles) {
    if (chip->host.set_timer) chip->host.set_timer(chip->host.user, timer, cycles);
}

uint32_t timer_a_value(const FmChip* chip) {
    return (uint32_t{chip->regs[0x10]} << 2) | (chip->regs[0x11] & 3);
}

int32_t timer_a_period(const FmChip* chip) {
    return static_cast<int32_t>((1024 - timer_a_value(chip)) * 64);
}

int32_t timer_b_period(const FmChip* chip) {
    return static_cast<int32_t>(16 * (256 - uint32_t{chip->regs[0x12]}) * 64);
}

void link_operators(FmChip* chip) {
    for (int ch = 0; ch < 8; ++ch) {
        for (int i = 0; i < 4; ++i) chip->channels[ch].ops[i] = &chip->operators[op_slot(ch, i)];
    }
}

// The PM value's part of the phase-step offset for PMS `pms`.
// PMS 1-5 take pm >> (6 - PMS), 6 and 7 take pm x 2 and pm x 4: all are
// (pm x 4) >> (8 - PMS, or 1 and 0), floor division being exact for these.
inline int32_t pm_offset(uint32_t pms, int32_t pm) {
    static constexpr uint8_t shifts[8] = {0, 7, 6, 5, 4, 3, 1, 0};
    const int32_t mask = -static_cast<int32_t>(pms != 0);
    return static_cast<int32_t>((int64_t{pm} * 4) >> shifts[pms & 7]) & mask;
}

// The phase step of an operator with detune 2 `dt2` and PM offset `pm_add`.
inline uint32_t phase_step_of(const FmOperator& op, uint32_t dt2, int32_t pm_add) {
    uint32_t f = op.block_freq;
    int32_t d = static_cast<int32_t>(f & 0x3FF) - static_cast<int32_t>((f >> 8) & 3) * 64 + fm_detune2_table[dt2 & 3] + pm_add;
    int32_t block = static_cast<int32_t>((f >> 10) & 7);
    uint32_t detune = static_cast<uint32_t>(op.detune);

    if (d < 0) {
        d += 768;
        if (block == 0) return ((324 + detune) * op.multiple) >> 1;
        block -= 1;
    } else if (d >= 768) {
        d -= 768;
        block += 1;
        if (d >= 768) {
            d -= 768;
            block += 1;
        }
        if (block > 7) return ((82976 + detune) * op.multiple) >> 1;
    }
    return (((fm_phase_step_table[d] >> (7 - block)) + detune) * op.multiple) >> 1;
}

// The operator output's level for a whole attenuation a (sine part, at most
// 2137, plus envelope part): (power[a & 0xFF] | 0x400) x 4 >> (a >> 8). Every
// level from a = 13 x 256 on is 0 (the largest, 0x7FF x 4, is below 2^13),
// so the envelope part is taken at most up to there.
constexpr uint32_t sine_attenuation_limit = 2137;
constexpr uint32_t envelope_part_limit = 13 * 256;
constexpr uint32_t envelope_limit = envelope_part_limit / 4;  // 832, within 0x3FF
constexpr uint32_t level_span = sine_attenuation_limit + envelope_part_limit + 1;

// signed_levels[wave_offsets[x] + e] is the signed output at 10-bit phase x
// and envelope part e (0 .. envelope_part_limit): the first span holds the
// levels of the positive half-wave, the second their negatives. Made once at
// start-up from the sine and power tables with integer arithmetic only.
struct OutputTables {
    std::array<uint16_t, 1024> wave_offsets;
    std::array<int16_t, 2 * level_span> signed_levels;
    // wave_offsets by phase inputs from -feedback_reach to 1023 +
    // feedback_reach, entry x + feedback_reach for x: an operator 1 whose
    // feedback sums two of its outputs (each within +-8148) takes (its phase
    // input & 1023) plus that sum after a shift of at least 3, within +-2037.
    std::array<uint16_t, 1024 + 2 * 2048> wide_wave_offsets;
};
constexpr int32_t feedback_reach = 2048;

OutputTables make_output_tables() {
    OutputTables t{};
    for (uint32_t a = 0; a < level_span; ++a) {
        int32_t level = static_cast<int32_t>(((fm_power_table[a & 0xFF] | 0x400u) * 4) >> (a >> 8));
        t.signed_levels[a] = static_cast<int16_t>(level);
        t.signed_levels[level_span + a] = static_cast<int16_t>(-level);
    }
    for (uint32_t x = 0; x < 1024; ++x) {
        uint32_t wave = fm_wave_table[x];
        uint32_t sine = std::min<uint32_t>(wave & 0xFFF, sine_attenuation_limit);
        t.wave_offsets[x] = static_cast<uint16_t>(sine + ((wave & 0x8000) ? level_span : 0));
    }
    for (int32_t x = -feedback_reach; x < 1024 + feedback_reach; ++x)
        t.wide_wave_offsets[static_cast<size_t>(x + feedback_reach)] = t.wave_offsets[static_cast<uint32_t>(x) & 0x3FF];
    return t;
}

const OutputTables output_tables = make_output_tables();

// The vector form's tables (see "The vector form" below).
struct VectorTables {
    alignas(64) uint16_t quarter[256];  // sine attenuation of phases 0-255
    alignas(64) uint16_t power[256];    // (power | 0x400) x 4
    bool exact;                         // both give the plain tables' every entry
};

VectorTables make_vector_tables() {
    VectorTables t{};
    for (uint32_t q = 0; q < 256; ++q) {
        t.quarter[q] = output_tables.wave_offsets[q];
        t.power[q] = static_cast<uint16_t>((fm_power_table[q] | 0x400u) * 4);
    }
    bool exact = true;
    for (uint32_t x = 0; x < 1024; ++x) {
        const uint32_t q = (x & 0x100) ? 0xFF - (x & 0xFF) : x & 0xFF;
        const uint32_t sine = t.quarter[q];
        exact = exact && sine <= sine_attenuation_limit &&
                output_tables.wave_offsets[x] == sine + ((x & 0x200) ? level_span : 0);
    }
    for (uint32_t a = 0; a < level_span; ++a) {
        const uint32_t shift = a >> 8;
        const int32_t level = shift >= 16 ? 0 : t.power[a & 0xFF] >> shift;
        exact = exact && output_tables.signed_levels[a] == level && output_tables.signed_levels[level_span + a] == -level;
    }
    t.exact = exact;
    return t;
}

const VectorTables vector_tables = make_vector_tables();

bool vector_form_available() {
#if FM_X86_VECTOR
    // Asked first during start-up, maybe before the processor's features are
    // read in otherwise.
    static const bool available = [] {
        __builtin_cpu_init();
        return vector_tables.exact && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }();
    return available;
#else
    return false;
#endif
}

// Chosen wherever it runs; tests choose either form.
bool vector_form = vector_form_available();

// The envelope part of an operator's attenuation with the channel's AM
// offset `am` (counted only when the operator's AM enable bit is set). The
// attenuation is held at 832, not 0x3FF: the level is 0 from there on either
// way, so the outputs are the same. An operator whose attenuation is above the
// quiet level gives 0 the same way, so no test is needed for it.
FM_INLINE uint32_t envelope_part(const FmOperator& op, uint32_t am) {
    return std::min<uint32_t>(op.total_level + op.attenuation + (am & op.am_mask), envelope_limit) * 4;
}

// The output at phase input x (only its low 10 bits count) and envelope part
// `env`.
FM_INLINE int32_t level_at(uint32_t env, uint32_t x) {
    return output_tables.signed_levels[output_tables.wave_offsets[x & 0x3FF] + env];
}

// The output of an operator at phase input x with `am_add` the AM offset when
// its AM enable bit is set (else 0).
FM_INLINE int32_t volume_of(const FmOperator& op, uint32_t am_add, uint32_t x) {
    uint32_t env = std::min<uint32_t>(op.total_level + op.attenuation + am_add, envelope_limit) * 4;
    return level_at(env, x);
}

// The AM offset that applies to operator `slot`.
inline uint32_t am_for(const uint8_t* regs, int slot, uint32_t am) {
    return am & (0u - (uint32_t{regs[0xA0 + slot]} >> 7));
}

// The operator's 10-bit phase (bits 10-19 of the accumulator); the higher
// bits that are left in are dropped where the phase input is used.
inline uint32_t operator_phase(const FmOperator* op) {
    return op->phase >> 10;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reset and register access

void fm_reset(FmChip* chip) {
    forget_prepared_channels(chip);
    FmHostSide host = chip->host;
    std::memset(chip, 0, sizeof(FmChip));
    chip->host = host;

    for (int i = 0; i < 256; ++i) {
        uint32_t am;
        int32_t pm;
        // Sawtooth.
        am = 255 - i;
        pm = static_cast<int8_t>(static_cast<uint8_t>(i));
        chip->lfo_waveforms[0][i] = static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint32_t>(pm) & 0xFF) << 8 | am));
        // Square.
        am = i < 128 ? 255 : 0;
        pm = i < 128 ? 127 : -128;
        chip->lfo_waveforms[1][i] = static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint32_t>(pm) & 0xFF) << 8 | am));
        // Triangle.
        am = i < 128 ? ((255 - i) * 2) & 0xFF : (i * 2) & 0xFF;
        uint32_t pm_byte = (i & 0x40) ? am : (~am & 0xFF);
        chip->lfo_waveforms[2][i] = static_cast<int16_t>(static_cast<uint16_t>(pm_byte << 8 | am));
        // Noise: filled while running.
        chip->lfo_waveforms[3][i] = 0;
    }
    chip->noise_lfsr = 1;
    chip->modified_mask = 0xFF;
    chip->active_mask = 0xFF;
    link_operators(chip);
    fm_clear(chip);
}

void fm_clear(FmChip* chip) {
    chip->status = 0;
    chip->irq_state = 0;
    if (chip->host.irq_changed) chip->host.irq_changed(chip->host.user, false);
    std::memset(chip->regs, 0, sizeof(chip->regs));
    for (int ch = 0; ch < 8; ++ch) chip->regs[0x20 + ch] = 0xC0;
    fm_write_timer_control(chip, 0);
    for (FmChannel& channel : chip->channels) {
        channel.feedback[0] = 0;
        channel.feedback[1] = 0;
        channel.feedback_in = 0;
    }
    for (FmOperator& op : chip->operators) {
        op.phase = 0;
        op.attenuation = max_attenuation;
        op.env_state = fm_env_release;
        op.key_state = 0;
        op.key_on_requests = 0;
    }
}

void fm_restore_references(FmChip* chip, const FmHostSide* host) {
    forget_prepared_channels(chip);
    chip->host = *host;
    link_operators(chip);
}

void fm_write(FmChip* chip, int port, uint8_t value) {
    if ((port & 1) == 0) {
        chip->address = value;
        return;
    }
    fm_write_register(chip, chip->address, value);
    if (chip->host.set_busy_end) chip->host.set_busy_end(chip->host.user, 64);
}

bool fm_timer_register(uint8_t reg) {
    return reg >= 0x10 && reg <= 0x14;
}

void fm_write_timer_register_ahead(FmChip* chip, uint8_t reg, uint8_t value, uint32_t samples_owed) {
    const uint32_t clocks = chip->total_clocks;
    const uint32_t modified = chip->modified_mask;
    chip->total_clocks = clocks + samples_owed;
    fm_write_register(chip, reg, value);
    chip->total_clocks = clocks;
    chip->modified_mask = modified;
}

void fm_write_register(FmChip* chip, uint8_t reg, uint8_t value) {
    if (reg == 0x14) {
        fm_write_timer_control(chip, value);
        return;
    }
    chip->modified_mask = 0xFF;
    if (reg == 0x19) {
        chip->regs[(value & 0x80) ? 0x1A : 0x19] = value;
    } else if (reg != 0x1A) {
        chip->regs[reg] = value;
    }
    if (reg == 0x08) {
        int ch = value & 7;
        for (int i = 0; i < 4; ++i) {
            FmOperator& op = chip->operators[op_slot(ch, i)];
            op.key_on_requests = static_cast<uint8_t>((op.key_on_requests & ~1u) | ((value >> (3 + i)) & 1));
        }
    }
}

uint8_t fm_read_status(FmChip* chip, int port) {
    if ((port & 1) == 0) return 0xFF;
    uint8_t value = chip->status & 0x7F;
    if (chip->host.busy_test && chip->host.busy_test(chip->host.user)) value |= 0x80;
    return value;
}

// ---------------------------------------------------------------------------
// Timers

void fm_write_timer_control(FmChip* chip, uint8_t value) {
    chip->regs[0x14] = value;
    chip->modified_mask = 0xFF;
    uint8_t reset = 0;
    if (value & 0x10) reset |= 1;
    if (value & 0x20) reset |= 2;
    chip->status &= static_cast<uint8_t>(~reset);
    set_interrupt_state(chip);

    if ((value & 0x02) == 0) {
        set_timer(chip, fm_timer_b, -1);
        chip->timer_b_running = 0;
    } else if (!chip->timer_b_running) {
        int32_t cycles = (16 * (256 - int32_t{chip->regs[0x12]}) - static_cast<int32_t>(chip->total_clocks & 15)) * 64;
        set_timer(chip, fm_timer_b, cycles);
        chip->timer_b_running = 1;
    }

    if (value & 0x01) {
        if (!chip->timer_a_running) {
            set_timer(chip, fm_timer_a, timer_a_period(chip));
            chip->timer_a_running = 1;
        }
    } else {
        set_timer(chip, fm_timer_a, -1);
        chip->timer_a_running = 0;
    }
}

void fm_timer_expired(FmChip* chip, int timer) {
    uint8_t mode = chip->regs[0x14];
    if (timer == fm_timer_a) {
        if (mode & 0x04) {
            chip->status |= 1;
            set_interrupt_state(chip);
        }
        if (mode & 0x80) {
            for (FmOperator& op : chip->operators) op.key_on_requests |= 4;
            chip->modified_mask = 0xFF;
        }
        set_timer(chip, fm_timer_a, timer_a_period(chip));
        chip->timer_a_running = 1;
    } else if (timer == fm_timer_b) {
        if (mode & 0x08) {
            chip->status |= 2;
            set_interrupt_state(chip);
        }
        set_timer(chip, fm_timer_b, timer_b_period(chip));
        chip->timer_b_running = 1;
    }
}

// ---------------------------------------------------------------------------
// Preparation of channels

uint32_t fm_phase_step(const FmChip* chip, int slot, int32_t pm) {
    const FmOperator& op = chip->operators[slot & 31];
    uint32_t pms = (chip->regs[0x38 + (slot & 7)] >> 4) & 7;
    uint32_t dt2 = chip->regs[0xC0 + (slot & 31)] >> 6;
    return phase_step_of(op, dt2, pm_offset(pms, pm));
}

void fm_prepare_operator(FmChip* chip, int slot) {
    slot &= 31;
    FmOperator& op = chip->operators[slot];
    const uint8_t* regs = chip->regs;
    int ch = slot & 7;

    uint32_t block_freq = (uint32_t{regs[0x28 + ch]} & 0x7F) * 64 | (uint32_t{regs[0x30 + ch]} >> 2);
    op.block_freq = static_cast<uint16_t>(block_freq);
    uint32_t k5 = block_freq >> 8;

    uint32_t dt1 = (regs[0x40 + slot] >> 4) & 7;
    int32_t detune = fm_detune1_table[k5][dt1 & 3];
    op.detune = static_cast<int16_t>((dt1 & 4) ? -detune : detune);
    uint32_t mul = regs[0x40 + slot] & 0x0F;
    op.multiple = static_cast<uint16_t>(mul != 0 ? 2 * mul : 1);
    op.total_level = static_cast<uint16_t>((regs[0x60 + slot] & 0x7F) * 8);
    uint32_t d1l = regs[0xE0 + slot] >> 4;
    op.sustain_level = static_cast<uint16_t>(d1l == 15 ? 0x3E0 : d1l * 32);

    uint32_t ks = regs[0x80 + slot] >> 6;
    uint32_t ksv = k5 >> (3 - ks);
    auto rate = [ksv](uint32_t r) -> uint8_t {
        return static_cast<uint8_t>(r == 0 ? 0 : std::min<uint32_t>(2 * r + ksv, 63));
    };
    op.rates[fm_env_attack] = rate(regs[0x80 + slot] & 0x1F);
    op.rates[fm_env_decay] = rate(regs[0xA0 + slot] & 0x1F);
    op.rates[fm_env_sustain] = rate(regs[0xC0 + slot] & 0x1F);
    op.rates[fm_env_release] = static_cast<uint8_t>(std::min<uint32_t>(4 * (regs[0xE0 + slot] & 0x0F) + 2 + ksv, 63));

    uint32_t pmd = regs[0x1A] & 0x7F;
    uint32_t pms = (regs[0x38 + ch] >> 4) & 7;
    op.phase_step = (pmd != 0 && pms != 0) ? 1 : fm_phase_step(chip, slot, 0);
    op.pm_step_key = 0;
    op.am_mask = 0u - (uint32_t{regs[0xA0 + slot]} >> 7);
}

namespace {

// What the channels were last prepared from in the clock, and for which
// chip: a channel whose registers have not changed since then has the same
// values cached, so the clock prepares it only when they have. Kept for the
// last two chips run (the board has one; a comparison of two runs two).
// Host-side, never saved: a reset or a state load forgets it.
struct PreparedChannels {
    const FmChip* chip;
    uint8_t registers[256];
};
PreparedChannels prepared_slots[2];
uint32_t last_prepared_slot;

// The registers chip `chip` was last prepared from, or null when forgotten.
const PreparedChannels* prepared_channels(const FmChip* chip) {
    for (uint32_t k = 0; k < 2; ++k) {
        if (prepared_slots[k].chip == chip) {
            last_prepared_slot = k;
            return &prepared_slots[k];
        }
    }
    return nullptr;
}

// The chip's channels are prepared from its registers as they are now.
void keep_prepared_channels(const FmChip* chip) {
    const PreparedChannels* kept = prepared_channels(chip);
    const uint32_t k = kept ? static_cast<uint32_t>(kept - prepared_slots) : 1 - last_prepared_slot;
    std::memcpy(prepared_slots[k].registers, chip->regs, sizeof(chip->regs));
    prepared_slots[k].chip = chip;
    last_prepared_slot = k;
}

void forget_prepared_channels(const FmChip* chip) {
    for (PreparedChannels& slot : prepared_slots)
        if (slot.chip == chip) slot.chip = nullptr;
}

// The channels whose preparation reads a register that changed since the
// last: its frequency, PMS/AMS and operator registers (0x28-0xFF, of channel
// register & 7) and the PMD (0x1A, of every channel). The registers are
// compared eight at a time, each byte of a word being one channel's.
uint32_t changed_channels(const FmChip* chip, const PreparedChannels& prepared) {
    const uint8_t* now = chip->regs;
    const uint8_t* then = prepared.registers;
    if (now[0x1A] != then[0x1A]) return 0xFF;
    uint64_t differ = 0;
    for (int reg = 0x28; reg < 0x100; reg += 8) {
        uint64_t a, b;
        std::memcpy(&a, now + reg, 8);
        std::memcpy(&b, then + reg, 8);
        differ |= a ^ b;
    }
    uint32_t channels = 0;
    for (int ch = 0; ch < 8; ++ch) {
        uint8_t byte;
        std::memcpy(&byte, reinterpret_cast<const uint8_t*>(&differ) + ch, 1);
        if (byte != 0) channels |= 1u << ch;
    }
    return channels;
}

// The key state of channel `channel`'s operators after a preparation; true
// when audible.
bool apply_key_state(FmChip* chip, int channel) {
    bool audible = false;
    for (int i = 0; i < 4; ++i) {
        FmOperator& op = chip->operators[op_slot(channel & 7, i)];

        uint8_t on = op.key_on_requests != 0 ? 1 : 0;
        if (on != op.key_state) {
            if (on) {
                if (op.env_state != fm_env_attack) {
                    op.env_state = fm_env_attack;
                    op.phase = 0;
                    if (op.rates[fm_env_attack] >= 62) op.attenuation = 0;
                }
            } else if (op.env_state != fm_env_release) {
                op.env_state = fm_env_release;
            }
            op.key_state = on;
        }
        op.key_on_requests &= static_cast<uint8_t>(~4u);

        if (op.env_state != fm_env_release || op.attenuation < quiet_level) audible = true;
    }
    return audible;
}

// fm_key_and_quiet for the clock, for channel `channel` when its registers
// changed since the last preparation (`changed`); otherwise only the kept PM
// step is dropped, as a preparation does (the values being a function of the
// registers alone).
bool prepare_key_and_quiet(FmChip* chip, int channel, bool changed) {
    for (int i = 0; i < 4; ++i) {
        if (changed) fm_prepare_operator(chip, op_slot(channel, i));
        else chip->operators[op_slot(channel, i)].pm_step_key = 0;
    }
    return apply_key_state(chip, channel);
}

}  // namespace

bool fm_key_and_quiet(FmChip* chip, int channel) {
    for (int i = 0; i < 4; ++i) fm_prepare_operator(chip, op_slot(channel & 7, i));
    return apply_key_state(chip, channel);
}

// ---------------------------------------------------------------------------
// LFO and noise

namespace {

FM_INLINE int32_t lfo_clock(FmChip* chip) {
    const uint8_t* regs = chip->regs;

    uint32_t noise_limit = (regs[0x0F] & 0x1F) ^ 0x1F;
    for (int rep = 0; rep < 2; ++rep) {
        chip->noise_lfsr <<= 1;
        chip->noise_lfsr |= ((chip->noise_lfsr >> 17) ^ (chip->noise_lfsr >> 14) ^ 1) & 1;
        if (chip->noise_counter >= noise_limit) {
            chip->noise_counter = 0;
            chip->noise_bit = (chip->noise_lfsr >> 17) & 1;
        } else {
            chip->noise_counter += 1;
        }
    }

    uint32_t rate = regs[0x18];
    chip->lfo_counter += (0x10u | (rate & 0x0F)) << (rate >> 4);
    if (regs[0x01] & 0x02) chip->lfo_counter = 0;
    uint32_t l = (chip->lfo_counter >> 22) & 0xFF;

    uint32_t x = (chip->noise_lfsr >> 17) & 0xFF;
    chip->lfo_waveforms[3][(l + 1) & 0xFF] = static_cast<int16_t>(static_cast<uint16_t>(x * 0x101));

    int32_t e = chip->lfo_waveforms[regs[0x1B] & 3][l];
    uint32_t amd = regs[0x19] & 0x7F;
    int32_t pmd = regs[0x1A] & 0x7F;
    chip->lfo_am = static_cast<uint8_t>(((static_cast<uint32_t>(e) & 0xFF) * amd) >> 7);
    return ((e >> 8) * pmd) >> 7;
}

}  // namespace

int32_t fm_lfo_clock(FmChip* chip) {
    return lfo_clock(chip);
}

// ---------------------------------------------------------------------------
// Output

int32_t fm_operator_volume(const FmChip* chip, int slot, int32_t phase, uint32_t am) {
    slot &= 31;
    return volume_of(chip->operators[slot], am_for(chip->regs, slot, am), static_cast<uint32_t>(phase));
}

namespace {

// The AM offset of a channel with register 0x38 value `pms_ams`.
inline uint32_t channel_am(uint32_t pms_ams, uint32_t lfo_am) {
    const uint32_t ams = pms_ams & 3;
    return ams == 0 ? 0 : lfo_am << (ams - 1);
}

// 0 unless channel `channel`'s last operator plays the noise generator (7
// with the noise enable bit), else 1 or -1 by the noise output bit.
inline int32_t noise_sign(const FmChip* chip, int channel) {
    if (channel != 7 || (chip->regs[0x0F] & 0x80) == 0) return 0;
    return chip->noise_bit ? -1 : 1;
}

// The output of a channel (0-7), added to the left and right sums. Each
// algorithm's modulation paths are written out, with operators 1-4 being M1,
// C1, M2, C2:
//   algorithm  op2 from  op3 from   op4 from   also output
//   0          op1       op2        op3        -
//   1          -         op1 + op2  op3        -
//   2          -         op2        op1 + op3  -
//   3          op1       -          op2 + op3  -
//   4          op1       -          op3        op2
//   5          op1       op1        op1        op2, op3
//   6          op1       -          -          op2, op3
//   7          -         -          -          op1, op2, op3
// A modulating value enters the phase input halved.
//
// Every operator level is at most (1013 | 0x400) x 4 = 8148 in size (the
// noise at most 2046), so the sum of four never leaves the 16-bit range and
// the extra outputs are added without clamping.
//
// algorithm_output gives operators 2-4 of algorithm `algorithm` with operator
// 1's output `op1`: the channel's result before the output bits. `am` is the
// channel's AM offset and `noise` 0, or 1 or -1 when the last operator plays
// the noise generator with that sign.
template <uint32_t algorithm>
FM_INLINE int32_t algorithm_output(const FmChip* chip, int channel, uint32_t am, int32_t noise, int32_t op1) {
    const FmOperator& o2 = chip->operators[channel + 16];
    const FmOperator& o3 = chip->operators[channel + 8];
    const FmOperator& o4 = chip->operators[channel + 24];
    const uint32_t e2 = envelope_part(o2, am), e3 = envelope_part(o3, am);
    const uint32_t p2 = operator_phase(&o2), p3 = operator_phase(&o3);
    auto half = [](int32_t v) { return static_cast<uint32_t>(v >> 1); };

    int32_t op2, op3;
    int32_t source4;  // operator 4's modulation input, before halving
    int32_t extra;    // the outputs of operators 1-3 that reach the output
    if constexpr (algorithm == 0) {
        op2 = level_at(e2, p2 + half(op1));
        op3 = level_at(e3, p3 + half(op2));
        source4 = op3;
        extra = 0;
    } else if constexpr (algorithm == 1) {
        op2 = level_at(e2, p2);
        op3 = level_at(e3, p3 + half(op1 + op2));
        source4 = op3;
        extra = 0;
    } else if constexpr (algorithm == 2) {
        op2 = level_at(e2, p2);
        op3 = level_at(e3, p3 + half(op2));
        source4 = op1 + op3;
        extra = 0;
    } else if constexpr (algorithm == 3) {
        op2 = level_at(e2, p2 + half(op1));
        op3 = level_at(e3, p3);
        source4 = op2 + op3;
        extra = 0;
    } else if constexpr (algorithm == 4) {
        op2 = level_at(e2, p2 + half(op1));
        op3 = level_at(e3, p3);
        source4 = op3;
        extra = op2;
    } else if constexpr (algorithm == 5) {
        op2 = level_at(e2, p2 + half(op1));
        op3 = level_at(e3, p3 + half(op1));
        source4 = op1;
        extra = op2 + op3;
    } else if constexpr (algorithm == 6) {
        op2 = level_at(e2, p2 + half(op1));
        op3 = level_at(e3, p3);
        source4 = 0;
        extra = op2 + op3;
    } else {
        op2 = level_at(e2, p2);
        op3 = level_at(e3, p3);
        source4 = 0;
        extra = op1 + op2 + op3;
    }

    int32_t op4;
    if (noise != 0) {
        // Channel 7's last operator plays the noise generator.
        uint32_t t = o4.total_level + o4.attenuation + (am & o4.am_mask);
        op4 = t >= 1023 ? 0 : static_cast<int32_t>(2 * (t ^ 0x3FF)) * noise;
    } else {
        op4 = level_at(envelope_part(o4, am), operator_phase(&o4) + half(source4));
    }
    return op4 + extra;
}

// Operator 1 with its feedback (`feedback_sum` is the sum of the two history
// values), which becomes the feedback input, then the rest of the algorithm
// when an output bit of `control` (register 0x20 + channel) is set.
FM_INLINE void channel_output(FmChip* chip, int channel, uint32_t control, uint32_t am, int32_t noise,
                              int32_t feedback_sum, int32_t& left, int32_t& right) {
    const FmOperator& o1 = chip->operators[channel];
    int32_t modulation = 0;
    const uint32_t fb = (control >> 3) & 7;
    if (fb != 0) modulation = feedback_sum >> (10 - fb);
    const int32_t op1 = level_at(envelope_part(o1, am), operator_phase(&o1) + static_cast<uint32_t>(modulation));
    chip->channels[channel].feedback_in = static_cast<int16_t>(op1);

    // A channel with neither output bit adds nothing.
    if ((control & 0xC0) == 0) return;

    int32_t result;
    switch (control & 7) {
    case 0: result = algorithm_output<0>(chip, channel, am, noise, op1); break;
    case 1: result = algorithm_output<1>(chip, channel, am, noise, op1); break;
    case 2: result = algorithm_output<2>(chip, channel, am, noise, op1); break;
    case 3: result = algorithm_output<3>(chip, channel, am, noise, op1); break;
    case 4: result = algorithm_output<4>(chip, channel, am, noise, op1); break;
    case 5: result = algorithm_output<5>(chip, channel, am, noise, op1); break;
    case 6: result = algorithm_output<6>(chip, channel, am, noise, op1); break;
    default: result = algorithm_output<7>(chip, channel, am, noise, op1); break;
    }
    if (control & 0x40) left += result;
    if (control & 0x80) right += result;
}

}  // namespace

void fm_channel_output(FmChip* chip, int channel, int32_t sums[2]) {
    channel &= 7;
    const FmChannel& ch = chip->channels[channel];
    const uint32_t control = chip->regs[0x20 + channel];
    const uint32_t am = channel_am(chip->regs[0x38 + channel], chip->lfo_am);
    channel_output(chip, channel, control, am, noise_sign(chip, channel), int32_t{ch.feedback[0]} + ch.feedback[1],
                   sums[0], sums[1]);
}

// ---------------------------------------------------------------------------
// Clock: preparation, envelopes, LFO, phases and, for a sample, the outputs

namespace {

// The attenuation after one envelope step of an operator in state `state`
// (0-3) at rate `rate` (0-63) with the envelope counter c.
FM_INLINE uint32_t stepped_attenuation(uint32_t att, uint32_t state, uint32_t rate, uint32_t c) {
    const uint32_t shift = rate >> 2;
    const uint32_t bits = ((c << shift) >> std::max<uint32_t>(shift, 11)) & 7;
    const uint32_t increment = fm_envelope_increments[rate][bits];
    if (state == fm_env_attack) {
        // Only the low 16 bits of the sum are kept, so the shift of the
        // 32-bit product may be taken unsigned.
        return rate < 62 ? (att + ((~att * increment) >> 4)) & 0xFFFF : att;
    }
    const uint32_t sum = att + increment;
    return sum >= 0x400 ? max_attenuation : sum;
}

FM_NOINLINE void envelope_step(FmOperator& op, uint32_t state, uint32_t rate, uint32_t c) {
    op.attenuation = static_cast<uint16_t>(stepped_attenuation(op.attenuation, state, rate, c));
}

// Silent operators, holding their sustain or release state at full
// attenuation, do not change at a clock.
FM_INLINE bool envelope_silent(uint32_t att, uint32_t state) {
    return att == max_attenuation && state - fm_env_sustain <= 1u;
}

// The state an operator steps in at a clock, stored: attack ends at
// attenuation 0, decay at the sustain level (both tests in this order); most
// operators hold their sustain or release state (2 or 3), which only a step
// of another state or a damaged state byte leaves.
FM_INLINE uint32_t envelope_clock_state(FmOperator& op, uint32_t state, uint32_t att) {
    if (state - fm_env_sustain > 1u) {
        state &= 3u;
        if (state == fm_env_attack && att == 0) state = fm_env_decay;
        if (state == fm_env_decay && att >= op.sustain_level) state = fm_env_sustain;
        op.env_state = static_cast<uint8_t>(state);
    }
    return state;
}

// A step changes nothing in an attack at rate 62 or 63, nor in the other
// states at full attenuation (most silent operators).
FM_INLINE bool envelope_moves(uint32_t state, uint32_t rate, uint32_t att) {
    return state == fm_env_attack ? rate < 62 : att != max_attenuation;
}

// The envelope steps of one envelope clock with counter value c. An operator
// steps when the low 11 bits of c << (rate >> 2) are all 0, that is when its
// rate is at least 4 x (11 - the number of trailing zero bits of c); most
// operators are passed over with that one comparison.
void envelope_clock(FmChip* chip, uint32_t c) {
    const int zeros = c == 0 ? 32 : std::countr_zero(c);
    const uint32_t min_rate = zeros >= 11 ? 0 : 4 * static_cast<uint32_t>(11 - zeros);
    for (FmOperator& op : chip->operators) {
        if (envelope_silent(op.attenuation, op.env_state)) continue;
        const uint32_t state = envelope_clock_state(op, op.env_state, op.attenuation);
        const uint32_t rate = op.rates[state] & 63u;
        if (rate >= min_rate && envelope_moves(state, rate, op.attenuation)) envelope_step(op, state, rate, c);
    }
}

// The PM step of operator `slot` for PM offset `pm_add`, kept with its key.
FM_NOINLINE uint32_t renew_pm_step(FmChip* chip, int slot, int32_t pm_add, uint16_t key) {
    FmOperator& op = chip->operators[slot];
    op.pm_step = phase_step_of(op, chip->regs[0xC0 + slot] >> 6, pm_add);
    op.pm_step_key = key;
    return op.pm_step;
}

// Advances operator `slot`'s phase; a step of 1 means the step follows the PM
// value, and is computed again only when the PM offset (`pm_add`, with `key`
// its key) changes.
FM_INLINE void advance_phase(FmChip* chip, int slot, int32_t pm_add, uint16_t key) {
    FmOperator& op = chip->operators[slot];
    uint32_t step = op.phase_step;
    if (step == 1) step = op.pm_step_key == key ? op.pm_step : renew_pm_step(chip, slot, pm_add, key);
    op.phase += step;
}

// The LFO's values of one sample: the PM offset by PMS and the AM offset by
// AMS.
struct SampleLfo {
    int32_t pm_add[8];
    uint16_t pm_key[8];  // pm_add + 0x1000, the key of a kept PM step
    uint32_t am[4];
};

// One clock of channel `ch`: the feedback history moves on, the operators'
// phases advance and, when `audible`, the channel's output is added. The
// registers are read before anything is stored.
template <int ch>
FM_INLINE void clock_channel(FmChip* chip, const SampleLfo& lfo, int32_t noise, bool audible, int32_t& left,
                             int32_t& right) {
    const uint8_t* regs = chip->regs;
    const uint32_t control = regs[0x20 + ch];
    const uint32_t pms_ams = regs[0x38 + ch];
    FmChannel& channel = chip->channels[ch];
    const int16_t previous = channel.feedback[1];
    const int16_t latest = channel.feedback_in;
    channel.feedback[0] = previous;
    channel.feedback[1] = latest;
    const uint32_t pms = (pms_ams >> 4) & 7;
    const int32_t pm_add = lfo.pm_add[pms];
    const uint16_t key = lfo.pm_key[pms];
    advance_phase(chip, ch, pm_add, key);
    advance_phase(chip, ch + 8, pm_add, key);
    advance_phase(chip, ch + 16, pm_add, key);
    advance_phase(chip, ch + 24, pm_add, key);
    if (audible) {
        channel_output(chip, ch, control, lfo.am[pms_ams & 3], noise, int32_t{previous} + latest, left, right);
    }
}

// One clock (algorithm of fm_clock); with `sums`, each active channel's output
// is added after the phases are advanced. Channels and operators do not
// affect each other within a clock, so the envelopes of all operators may be
// stepped first.
// The start of a clock: the channels are prepared after a register write, or
// when the prepare counter has reached the interval; else it counts on.
void prepare_when_due(FmChip* chip) {
    if (chip->modified_mask != 0 || chip->prepare_counter++ >= prepare_interval) {
        const PreparedChannels* prepared = prepared_channels(chip);
        const uint32_t changed = prepared ? changed_channels(chip, *prepared) : 0xFF;
        if (changed != 0) keep_prepared_channels(chip);
        uint32_t active = 0;
        for (int ch = 0; ch < 8; ++ch) {
            if (prepare_key_and_quiet(chip, ch, (changed >> ch) & 1)) active |= 1u << ch;
        }
        chip->active_mask = active;
        chip->modified_mask = 0;
        chip->prepare_counter = 0;
    }
}

void clock_chip(FmChip* chip, int32_t* sums) {
    chip->total_clocks += 1;
    prepare_when_due(chip);

    chip->env_counter += 1;
    if ((chip->env_counter & 3) == 3) chip->env_counter += 1;
    if ((chip->env_counter & 3) == 0) envelope_clock(chip, chip->env_counter >> 2);

    const int32_t pm = lfo_clock(chip);
    const uint32_t active = sums != nullptr ? chip->active_mask : 0;
    SampleLfo lfo;
    for (uint32_t pms = 0; pms < 8; ++pms) {
        lfo.pm_add[pms] = pm_offset(pms, pm);
        lfo.pm_key[pms] = static_cast<uint16_t>(lfo.pm_add[pms] + 0x1000);
    }
    for (uint32_t ams = 0; ams < 4; ++ams) lfo.am[ams] = channel_am(ams, chip->lfo_am);
    const int32_t noise7 = noise_sign(chip, 7);
    int32_t left = 0, right = 0;

    clock_channel<0>(chip, lfo, 0, active & 0x01, left, right);
    clock_channel<1>(chip, lfo, 0, active & 0x02, left, right);
    clock_channel<2>(chip, lfo, 0, active & 0x04, left, right);
    clock_channel<3>(chip, lfo, 0, active & 0x08, left, right);
    clock_channel<4>(chip, lfo, 0, active & 0x10, left, right);
    clock_channel<5>(chip, lfo, 0, active & 0x20, left, right);
    clock_channel<6>(chip, lfo, 0, active & 0x40, left, right);
    clock_channel<7>(chip, lfo, noise7, active & 0x80, left, right);
    if (sums != nullptr) {
        sums[0] += left;
        sums[1] += right;
    }
}

}  // namespace

void fm_clock(FmChip* chip) {
    clock_chip(chip, nullptr);
}

int32_t fm_dac_round_trip(int32_t value) {
    if (value < -32768) return -32768;
    if (value > 32767) return 32767;
    uint32_t folded = static_cast<uint32_t>(value ^ (value >> 31));
    int z = std::countl_zero(folded << 17);
    int e = std::max(7 - z, 1) - 1;
    return (value >> e) * (1 << e);
}

void fm_generate(FmChip* chip, int32_t out[2]) {
    int32_t sums[2] = {0, 0};
    clock_chip(chip, sums);
    out[0] = fm_dac_round_trip(sums[0]);
    out[1] = fm_dac_round_trip(sums[1]);
}

// ---------------------------------------------------------------------------
// Blocks of samples
//
// fm_generate_block makes a run of samples with the arithmetic of
// fm_generate, but in another order: within a clock no channel or operator
// affects another, and a block ends before the prepare counter's next
// preparation. So each block first works out what every clock shares (the
// envelope clocks' counter values, the LFO's AM and PM values, the noise
// bit), then runs each operator's envelope and phase through the whole
// block, then each channel's output for every sample. Writes that fall
// inside a block (fm_generate_block_with_writes) concern one channel each,
// or only bring a preparation: the channels they concern, and those a
// preparation could change, are made in pieces between them (run_block).

namespace {

// Samples of one block's scratch.
constexpr uint32_t block_limit = 128;
// Runs shorter than this are made sample by sample.
constexpr uint32_t short_run = 16;

// The envelope clocks of a block: clock j falls on sample first + 3 j and
// has the counter value (counter0 + j) mod 2^30.
struct EnvelopeClocks {
    uint32_t first;
    uint32_t count;
    uint32_t counter0;
};

// Counts the envelope counter on over `samples` samples (of the clock's
// step 3) and gives the clocks among them. The counter's low two bits go
// 0, 1, 2, then 3 becomes the next 0, a clock: from 2 or 3 the first clock
// is the next sample's, from 1 the one after, from 0 the third.
EnvelopeClocks plan_envelope_clocks(FmChip* chip, uint32_t samples) {
    const uint32_t counter = chip->env_counter;
    const uint32_t low = counter & 3;
    const uint32_t at_first = (counter & ~3u) + 4;
    EnvelopeClocks clocks;
    clocks.first = low >= 2 ? 0 : 2 - low;
    clocks.counter0 = at_first >> 2;
    clocks.count = samples > clocks.first ? (samples - 1 - clocks.first) / 3 + 1 : 0;
    if (clocks.count == 0) {
        chip->env_counter = counter + samples;
    } else {
        const uint32_t last = clocks.first + 3 * (clocks.count - 1);
        chip->env_counter = at_first + 4 * (clocks.count - 1) + (samples - 1 - last);
    }
    return clocks;
}

// An operator's envelope through a block's clocks, as envelope_clock steps
// it clock by clock. A state's rate holds from step to step until the
// attenuation passes one of the state's tests (attack reaching 0, decay
// reaching the sustain level, full attenuation); so the walk goes from step
// to step within a state: at its rate a step falls on the clocks whose
// counter value is a multiple of 2^(11 - rate / 4), and picks its increment
// by the counter's next three bits (the low three from rate 44 on). With
// `out`, out->values[i] receives what sample i's output takes of the
// attenuation (see EnvelopeOut).
struct EnvelopeOut {
    uint16_t* values;
    uint32_t limit;  // 832, or 1023 for the noise
    uint32_t base;   // the total level, held at the limit
    uint32_t scale;  // 2, or 0 for the noise
    bool parts;      // the envelope part, min(base + a, limit) << scale; else a held at the limit
};

// Room after the last sample of an array of envelope values, for
// fill_values.
constexpr uint32_t fill_overrun = 16;

// values[0 .. count - 1] := value, in stores of sixteen values: up to
// fill_overrun - 1 values after them are overwritten too (an envelope walk
// fills its samples in order, each fill overwriting what the last ran over).
// The first sixteen go unconditionally: most fills are of the three samples
// between two envelope clocks, and a loop whose length changes from fill to
// fill costs more than the stores.
inline void fill_values(uint16_t* values, uint32_t count, uint16_t value) {
    const uint64_t four = value * 0x0001000100010001ull;
    for (uint32_t k = 0; k < 16; k += 4) std::memcpy(values + k, &four, sizeof(four));
    for (uint32_t i = 16; i < count; i += 16)
        for (uint32_t k = 0; k < 16; k += 4) std::memcpy(values + i + k, &four, sizeof(four));
}

template <bool write>
void envelope_walk(FmOperator& op, const EnvelopeClocks& clocks, uint32_t samples, const EnvelopeOut* out) {
    uint32_t a = op.attenuation;
    uint32_t filled = 0;
    // The values of samples from `filled` up to `to` while the attenuation
    // is a. A sum of the attenuation and the total level, both held at the
    // limit first, is held the same.
    auto fill = [out, &filled](uint32_t to, uint32_t value) {
        uint32_t held = std::min(value, out->limit);
        if (out->parts) held = std::min(out->base + held, out->limit) << out->scale;
        if (to > filled) fill_values(out->values + filled, to - filled, static_cast<uint16_t>(held));
        filled = std::max(filled, to);
    };
    uint32_t j = 0;
    while (j < clocks.count) {
        if (envelope_silent(a, op.env_state)) break;
        const uint32_t state = envelope_clock_state(op, op.env_state, a);
        const uint32_t rate = op.rates[state] & 63u;
        // Nothing moves the operator any more in this block.
        if (!envelope_moves(state, rate, a)) break;
        const uint32_t shift = rate >> 2;
        const uint32_t period_mask = shift < 11 ? (1u << (11 - shift)) - 1 : 0;
        const uint32_t bits_shift = shift < 11 ? 11 - shift : 0;
        const uint8_t* increments = fm_envelope_increments[rate];
        const uint32_t sustain_level = op.sustain_level;
        for (;;) {
            const uint32_t next = j + ((0u - (clocks.counter0 + j)) & period_mask);
            if (next >= clocks.count) {
                j = clocks.count;
                break;
            }
            if constexpr (write) fill(clocks.first + 3 * next, a);
            const uint32_t c = (clocks.counter0 + next) & 0x3FFFFFFFu;
            const uint32_t increment = increments[(c >> bits_shift) & 7];
            j = next + 1;
            if (state == fm_env_attack) {
                a = (a + ((~a * increment) >> 4)) & 0xFFFF;
                if (a == 0) break;
            } else {
                const uint32_t sum = a + increment;
                a = sum >= 0x400 ? max_attenuation : sum;
                if (a == max_attenuation || (state == fm_env_decay && a >= sustain_level)) break;
            }
        }
    }
    if constexpr (write) fill(samples, a);
    op.attenuation = static_cast<uint16_t>(a);
}

void envelope_block(FmOperator& op, const EnvelopeClocks& clocks, uint32_t samples, const EnvelopeOut* out) {
    if (out) envelope_walk<true>(op, clocks, samples, out);
    else envelope_walk<false>(op, clocks, samples, out);
}

// The LFO's values through a block, in runs: from sample start[k] on the
// PM value is pm[k] and the LFO AM value am[k], up to the next run's start.
// Both follow the waveform entry of the LFO's position, which moves on a
// step at a time, so the runs are few. With the noise in use, noise[i] is
// the noise output bit of sample i.
struct LfoRuns {
    uint32_t count;
    uint32_t start[block_limit];
    int32_t pm[block_limit];
    uint8_t am[block_limit];
    uint8_t noise[block_limit];
};

// A sample's values as the next of the runs.
inline void add_lfo_value(LfoRuns& lfo, uint32_t i, int32_t pm, uint8_t am) {
    if (lfo.count == 0 || pm != lfo.pm[lfo.count - 1] || am != lfo.am[lfo.count - 1]) {
        lfo.start[lfo.count] = i;
        lfo.pm[lfo.count] = pm;
        lfo.am[lfo.count] = am;
        lfo.count += 1;
    }
}

// The noise generator's fourteen steps of seven samples at once: the new bit
// of a step is made from bits 16 and 13 of the register before it, so
// fourteen new bits come from the register before them. `history` keeps
// the register in its low 32 bits and the bits shifted out above, so that
// the register after any of the steps can be read back from it.
inline void noise_steps(uint64_t& history, uint32_t steps) {
    const uint32_t r = static_cast<uint32_t>(history);
    const uint32_t fresh = ((r >> (17 - steps)) ^ (r >> (14 - steps)) ^ 0xFFFFFFFFu) & ((1u << steps) - 1);
    history = (history << steps) | fresh;
}

void lfo_block(FmChip* chip, uint32_t samples, bool noise, LfoRuns& lfo) {
    const uint8_t* regs = chip->regs;
    const uint32_t wave = regs[0x1B] & 3;
    const uint32_t amd = regs[0x19] & 0x7F;
    const int32_t pmd = regs[0x1A] & 0x7F;
    lfo.count = 0;
    // Sample by sample when a sample takes the noise bit, or the noise
    // waveform's entries that earlier samples wrote.
    if (noise || (wave == 3 && (amd != 0 || pmd != 0))) {
        for (uint32_t i = 0; i < samples; ++i) {
            const int32_t pm = lfo_clock(chip);
            add_lfo_value(lfo, i, pm, chip->lfo_am);
            if (noise) lfo.noise[i] = chip->noise_bit;
        }
        return;
    }
    // Else the noise goes on seven samples at a time, as lfo_clock steps it:
    // its counter takes the output bit at each step where it has reached the
    // limit (at steps first, first + limit + 1, ...), and each sample writes
    // the register after its two steps to the noise waveform's entry after
    // the LFO's position.
    const uint32_t rate = regs[0x18];
    const uint32_t increment = (0x10u | (rate & 0x0F)) << (rate >> 4);
    const bool held = (regs[0x01] & 0x02) != 0;
    const uint32_t limit = (regs[0x0F] & 0x1F) ^ 0x1F;
    const int16_t* waveform = chip->lfo_waveforms[wave];
    int16_t* noise_waveform = chip->lfo_waveforms[3];
    uint64_t history = chip->noise_lfsr;
    uint32_t counter = chip->lfo_counter;
    uint32_t noise_counter = chip->noise_counter;
    uint8_t noise_bit = chip->noise_bit;
    uint8_t am = chip->lfo_am;
    // The waveform entry, and so the values, change only with the position.
    uint32_t last_position = 0x100;
    for (uint32_t done = 0; done < samples;) {
        const uint32_t n = std::min<uint32_t>(7, samples - done);
        const uint32_t steps = 2 * n;
        noise_steps(history, steps);
        const uint32_t first = noise_counter >= limit ? 0 : limit - noise_counter;
        if (first < steps) {
            const uint32_t last = first + (steps - 1 - first) / (limit + 1) * (limit + 1);
            noise_bit = static_cast<uint8_t>((history >> (steps - 1 - last + 17)) & 1);
            noise_counter = steps - 1 - last;
        } else {
            noise_counter += steps;
        }
        for (uint32_t k = 0; k < n; ++k) {
            counter = held ? 0 : counter + increment;
            const uint32_t l = (counter >> 22) & 0xFF;
            const uint32_t x = static_cast<uint32_t>(history >> (2 * (n - 1 - k) + 17)) & 0xFF;
            noise_waveform[(l + 1) & 0xFF] = static_cast<int16_t>(static_cast<uint16_t>(x * 0x101));
            if (l == last_position) continue;
            last_position = l;
            const int32_t e = waveform[l];
            am = static_cast<uint8_t>(((static_cast<uint32_t>(e) & 0xFF) * amd) >> 7);
            add_lfo_value(lfo, done + k, ((e >> 8) * pmd) >> 7, am);
        }
        done += n;
    }
    chip->noise_lfsr = static_cast<uint32_t>(history);
    chip->lfo_counter = counter;
    chip->noise_counter = static_cast<uint8_t>(noise_counter);
    chip->noise_bit = noise_bit;
    chip->lfo_am = am;
}

// The end of run k of `count` runs of a block of `samples`.
template <typename Runs>
inline uint32_t run_end(const Runs& runs, uint32_t k, uint32_t samples) {
    return k + 1 < runs.count ? runs.start[k + 1] : samples;
}

#if FM_X86_VECTOR
alignas(64) constexpr uint32_t lane_numbers[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// phase_inputs sixteen samples at once.
FM_VECTOR_CODE uint32_t vector_phase_inputs(uint32_t phase, uint32_t step, uint32_t count, uint32_t* ph) {
    __m512i v = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(phase)),
                                 _mm512_mullo_epi32(_mm512_set1_epi32(static_cast<int>(step)),
                                                    _mm512_load_si512(lane_numbers)));
    const __m512i stride = _mm512_set1_epi32(static_cast<int>(step * 16));
    for (uint32_t i = 0; i < count; i += 16) {
        const uint32_t n = count - i;
        const __mmask16 lanes = n >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
        _mm512_mask_storeu_epi32(ph + i, lanes, _mm512_and_si512(_mm512_srli_epi32(v, 10), _mm512_set1_epi32(0x3FF)));
        v = _mm512_add_epi32(v, stride);
    }
    return phase + step * count;
}
#else
uint32_t vector_phase_inputs(uint32_t, uint32_t, uint32_t, uint32_t*) {
    return 0;
}
#endif

// The phase inputs of `count` samples of one step, from the phase before
// them; returns the phase after them.
uint32_t phase_inputs(uint32_t phase, uint32_t step, uint32_t count, uint32_t* ph) {
    if (ph && vector_form) return vector_phase_inputs(phase, step, count, ph);
    if (ph) {
        for (uint32_t i = 0; i < count; ++i) {
            phase += step;
            ph[i] = (phase >> 10) & 0x3FF;
        }
        return phase;
    }
    return phase + step * count;
}

// An operator's phase through a block: ph[i] (when given) holds the
// accumulator's bits 10-19 after sample i's advance, the phase input of the
// output. With a step of 1 the step follows the PM offset of the LFO's
// runs (`pms` the channel's PMS), and is kept with its key as advance_phase
// keeps it.
void phase_block(FmChip* chip, int slot, uint32_t pms, const LfoRuns& lfo, uint32_t samples, uint32_t* ph) {
    FmOperator& op = chip->operators[slot];
    if (op.phase_step != 1) {
        op.phase = phase_inputs(op.phase, op.phase_step, samples, ph);
        return;
    }
    uint32_t phase = op.phase;
    const uint32_t dt2 = chip->regs[0xC0 + slot] >> 6;
    uint16_t key = op.pm_step_key;
    uint32_t step = op.pm_step;
    for (uint32_t k = 0; k < lfo.count; ++k) {
        const int32_t pm_add = pm_offset(pms, lfo.pm[k]);
        const uint16_t run_key = static_cast<uint16_t>(pm_add + 0x1000);
        if (run_key != key) {
            key = run_key;
            step = phase_step_of(op, dt2, pm_add);
        }
        const uint32_t from = lfo.start[k];
        phase = phase_inputs(phase, step, run_end(lfo, k, samples) - from, ph ? ph + from : nullptr);
    }
    op.phase = phase;
    op.pm_step_key = key;
    op.pm_step = step;
}

// The envelope parts of an operator's samples with the channel's AM offsets
// `am`, from its attenuations held at the limit (in the values); for the
// noise, t = TL + attenuation + AM offset held at 1023, from where the noise
// gives 0. With the total level held at the limit too, every sum fits 16
// bits.
void envelope_parts_with_am(const EnvelopeOut& out, const uint16_t* am, uint16_t am_mask, uint32_t samples) {
    const uint16_t base = static_cast<uint16_t>(out.base);
    const uint16_t held = static_cast<uint16_t>(out.limit);
    uint16_t* env = out.values;
    for (uint32_t i = 0; i < samples; ++i) {
        const uint16_t sum = static_cast<uint16_t>(base + env[i] + (am[i] & am_mask));
        env[i] = static_cast<uint16_t>(std::min(sum, held) << out.scale);
    }
}

// What an operator's output takes of a block: its phase inputs and its
// envelope parts (for the noise, the sums t).
struct OperatorInputs {
    uint32_t ph[block_limit];
    uint16_t env[block_limit + fill_overrun];
    // When `stepped`: the phase inputs are not in ph, the operator's step
    // being the same for every sample: sample i's is (phase + step (i + 1))
    // >> 10 (the vector form works them out as it goes).
    bool stepped;
    uint32_t phase;
    uint32_t step;
};

// An operator's envelope and phase through a block; with `in`, its inputs,
// `am` being the channel's AM offsets (null when they are all 0). With
// `steps_kept`, an operator whose step is the same for every sample leaves
// its phase inputs to be worked out where they are read (`stepped`).
void operator_block(FmChip* chip, int slot, const EnvelopeClocks& clocks, const LfoRuns& lfo, uint32_t pms,
                    const uint16_t* am, bool noise, uint32_t samples, OperatorInputs* in, bool steps_kept = false) {
    FmOperator& op = chip->operators[slot];
    if (!in) {
        envelope_block(op, clocks, samples, nullptr);
        phase_block(chip, slot, pms, lfo, samples, nullptr);
        return;
    }
    const uint16_t am_mask = static_cast<uint16_t>(op.am_mask);
    EnvelopeOut env;
    env.values = in->env;
    env.limit = noise ? 1023 : envelope_limit;
    env.base = std::min<uint32_t>(op.total_level, env.limit);
    env.scale = noise ? 0 : 2;
    env.parts = am == nullptr || am_mask == 0;
    envelope_block(op, clocks, samples, &env);
    if (!env.parts) envelope_parts_with_am(env, am, am_mask, samples);
    in->stepped = steps_kept && op.phase_step != 1;
    if (in->stepped) {
        in->phase = op.phase;
        in->step = op.phase_step;
        op.phase += op.phase_step * samples;
        return;
    }
    phase_block(chip, slot, pms, lfo, samples, in->ph);
}

// Operator 1 of a heard channel through a block.
struct FirstOperator {
    int channel;
    int32_t shift;       // 10 - feedback
    const uint16_t* am;  // the channel's AM offsets, or null when all 0
    OperatorInputs in;
    int16_t out[block_limit];
};

// A channel's history after a block of operator 1's outputs `out`: the last
// three of the two values before the block and its outputs.
void move_history(FmChannel& channel, const int16_t* out, uint32_t samples) {
    const int16_t before[2] = {channel.feedback[1], channel.feedback_in};
    auto history = [&](uint32_t k) { return k < 2 ? before[k] : out[k - 2]; };
    channel.feedback[0] = history(samples - 1);
    channel.feedback[1] = history(samples);
    channel.feedback_in = history(samples + 1);
}

// Operator 1 of the `count` channels with feedback of `group` through the
// samples from `from` on, side by side, sample by sample (its feedback takes
// the two outputs before), as channel_output:
// each sample's feedback sum is the history after its shift, and the output
// becomes the feedback input. Each channel's samples wait on its last two,
// so the channels go side by side; from the third sample on, both history
// values are outputs (within +-8148), and the output is read with the table
// reads' additions in their addresses (wide_wave_offsets).
template <int count>
void feedback_block(FmChip* chip, FirstOperator* group, uint32_t from, uint32_t samples) {
    int32_t previous[count], latest[count], shift[count];
    const uint32_t* ph[count];
    const uint16_t* env[count];
    int16_t* out[count];
    for (int n = 0; n < count; ++n) {
        const FmChannel& channel = chip->channels[group[n].channel];
        previous[n] = channel.feedback[1];
        latest[n] = channel.feedback_in;
        shift[n] = group[n].shift;
        ph[n] = group[n].in.ph;
        env[n] = group[n].in.env;
        out[n] = group[n].out;
    }
    const uint32_t first = std::min<uint32_t>(samples, from + 2);
    for (uint32_t i = from; i < first; ++i) {
        for (int n = 0; n < count; ++n) {
            const int32_t modulation = (previous[n] + latest[n]) >> shift[n];
            const int32_t op1 = level_at(env[n][i], ph[n][i] + static_cast<uint32_t>(modulation));
            out[n][i] = static_cast<int16_t>(op1);
            previous[n] = latest[n];
            latest[n] = op1;
        }
    }
    const uint16_t* wide = output_tables.wide_wave_offsets.data() + feedback_reach;
    const int16_t* levels = output_tables.signed_levels.data();
    for (uint32_t i = first; i < samples; ++i) {
        for (int n = 0; n < count; ++n) {
            const uint16_t* wave = wide + ph[n][i];
            const int16_t* at_env = levels + env[n][i];
            const int32_t op1 = at_env[wave[(previous[n] + latest[n]) >> shift[n]]];
            out[n][i] = static_cast<int16_t>(op1);
            previous[n] = latest[n];
            latest[n] = op1;
        }
    }
    for (int n = 0; n < count; ++n) move_history(chip->channels[group[n].channel], out[n] + from, samples - from);
}

// feedback_block of the first `count` (0 to 8) of `group`.
void feedback_group(FmChip* chip, FirstOperator* group, int count, uint32_t from, uint32_t samples) {
    switch (count) {
    case 0: break;
    case 1: feedback_block<1>(chip, group, from, samples); break;
    case 2: feedback_block<2>(chip, group, from, samples); break;
    case 3: feedback_block<3>(chip, group, from, samples); break;
    case 4: feedback_block<4>(chip, group, from, samples); break;
    case 5: feedback_block<5>(chip, group, from, samples); break;
    case 6: feedback_block<6>(chip, group, from, samples); break;
    case 7: feedback_block<7>(chip, group, from, samples); break;
    default: feedback_block<8>(chip, group, from, samples); break;
    }
}

// ---- The vector form ----
//
// Thirty-two samples at once of the outputs that depend on no earlier
// sample: operator 1 without feedback, and operators 2-4 of a channel without
// the noise. Every value of these fits 16 bits (levels within 8148 in size,
// sums of up to four of them, phase inputs taken modulo 1024), so the lanes
// are 16 bits wide and wrap as the plain form's 32-bit sums do in their low
// bits. The two table reads of an output are worked out instead of read:
// the sine attenuation of a 10-bit phase from the quarter wave (its second
// quarter mirrored, its second half negated), the level from the fraction's
// power entry shifted right by the attenuation's whole part. Start-up checks
// the quarter and power tables against the plain form's tables, entry by
// entry, and keeps the vector form off if any differs.

#if FM_X86_VECTOR

// Entry `index` (its low 8 bits) of a 256-entry table, in each 16-bit lane:
// four two-register permutes of 64 entries each, picked by bits 6 and 7.
FM_VECTOR_INLINE __m512i table_entries(const uint16_t* table, __m512i index) {
    const __m512i* rows = reinterpret_cast<const __m512i*>(table);
    const __m512i r0 = _mm512_permutex2var_epi16(_mm512_load_si512(rows + 0), index, _mm512_load_si512(rows + 1));
    const __m512i r1 = _mm512_permutex2var_epi16(_mm512_load_si512(rows + 2), index, _mm512_load_si512(rows + 3));
    const __m512i r2 = _mm512_permutex2var_epi16(_mm512_load_si512(rows + 4), index, _mm512_load_si512(rows + 5));
    const __m512i r3 = _mm512_permutex2var_epi16(_mm512_load_si512(rows + 6), index, _mm512_load_si512(rows + 7));
    const __mmask32 bit6 = _mm512_test_epi16_mask(index, _mm512_set1_epi16(0x40));
    const __mmask32 bit7 = _mm512_test_epi16_mask(index, _mm512_set1_epi16(0x80));
    const __m512i low = _mm512_mask_mov_epi16(r0, bit6, r1);
    const __m512i high = _mm512_mask_mov_epi16(r2, bit6, r3);
    return _mm512_mask_mov_epi16(low, bit7, high);
}

// level_at in each lane: envelope part `env`, phase input x.
FM_VECTOR_INLINE __m512i vector_level(__m512i env, __m512i x) {
    const __mmask32 mirrored = _mm512_test_epi16_mask(x, _mm512_set1_epi16(0x100));
    const __mmask32 negative = _mm512_test_epi16_mask(x, _mm512_set1_epi16(0x200));
    const __m512i quarter = _mm512_and_si512(x, _mm512_set1_epi16(0xFF));
    const __m512i q = _mm512_mask_sub_epi16(quarter, mirrored, _mm512_set1_epi16(0xFF), quarter);
    const __m512i a = _mm512_add_epi16(table_entries(vector_tables.quarter, q), env);
    const __m512i level = _mm512_srlv_epi16(table_entries(vector_tables.power, a), _mm512_srli_epi16(a, 8));
    return _mm512_mask_sub_epi16(level, negative, _mm512_setzero_si512(), level);
}

// The lanes of samples i to i + 31 that are within `samples`.
inline __mmask32 lanes_from(uint32_t i, uint32_t samples) {
    const uint32_t n = samples - i;
    return n >= 32 ? ~__mmask32{0} : static_cast<__mmask32>((1u << n) - 1);
}

// The inputs of an operator for the samples of `lanes` from i: the phase
// inputs' low 16 bits and the envelope parts.
alignas(64) constexpr uint16_t even_words[32] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
                                                  32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62};

FM_VECTOR_INLINE __m512i load_phases(const OperatorInputs& o, uint32_t i, __mmask32 lanes) {
    if (o.stepped) {
        const __m512i step = _mm512_set1_epi32(static_cast<int>(o.step));
        const __m512i from = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(o.phase + o.step * i)),
                                              _mm512_mullo_epi32(step, _mm512_load_si512(lane_numbers)));
        const __m512i low = _mm512_srli_epi32(from, 10);
        const __m512i high = _mm512_srli_epi32(_mm512_add_epi32(from, _mm512_slli_epi32(step, 4)), 10);
        return _mm512_permutex2var_epi16(low, _mm512_load_si512(even_words), high);
    }
    const __m512i low = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(lanes), o.ph + i);
    const __m512i high = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(lanes >> 16), o.ph + i + 16);
    return _mm512_permutex2var_epi16(low, _mm512_load_si512(even_words), high);
}

FM_VECTOR_INLINE __m512i vector_operator(const OperatorInputs& o, uint32_t i, __mmask32 lanes) {
    return vector_level(_mm512_maskz_loadu_epi16(lanes, o.env + i), load_phases(o, i, lanes));
}

// The same with the phase input moved by half of `modulation`.
FM_VECTOR_INLINE __m512i vector_operator(const OperatorInputs& o, uint32_t i, __mmask32 lanes, __m512i modulation) {
    const __m512i x = _mm512_add_epi16(load_phases(o, i, lanes), _mm512_srai_epi16(modulation, 1));
    return vector_level(_mm512_maskz_loadu_epi16(lanes, o.env + i), x);
}

// The sixteen sums of `lanes` from `sums` with `values` added.
FM_VECTOR_INLINE void add_to_sums(int32_t* sums, __mmask16 lanes, __m512i values) {
    _mm512_mask_storeu_epi32(sums, lanes, _mm512_add_epi32(_mm512_maskz_loadu_epi32(lanes, sums), values));
}

// The channel's results added to the left sums and the right sums (either
// null when the channel does not reach that side).
template <uint32_t algorithm>
FM_VECTOR_CODE void vector_algorithm_block(const int16_t* op1s, const OperatorInputs& o2, const OperatorInputs& o3,
                                           const OperatorInputs& o4, uint32_t samples, int32_t* left,
                                           int32_t* right) {
    for (uint32_t i = 0; i < samples; i += 32) {
        const __mmask32 lanes = lanes_from(i, samples);
        const __m512i op1 = _mm512_maskz_loadu_epi16(lanes, op1s + i);
        __m512i op2, op3, op4, extra = _mm512_setzero_si512();
        if constexpr (algorithm == 0) {
            op2 = vector_operator(o2, i, lanes, op1);
            op3 = vector_operator(o3, i, lanes, op2);
            op4 = vector_operator(o4, i, lanes, op3);
        } else if constexpr (algorithm == 1) {
            op2 = vector_operator(o2, i, lanes);
            op3 = vector_operator(o3, i, lanes, _mm512_add_epi16(op1, op2));
            op4 = vector_operator(o4, i, lanes, op3);
        } else if constexpr (algorithm == 2) {
            op2 = vector_operator(o2, i, lanes);
            op3 = vector_operator(o3, i, lanes, op2);
            op4 = vector_operator(o4, i, lanes, _mm512_add_epi16(op1, op3));
        } else if constexpr (algorithm == 3) {
            op2 = vector_operator(o2, i, lanes, op1);
            op3 = vector_operator(o3, i, lanes);
            op4 = vector_operator(o4, i, lanes, _mm512_add_epi16(op2, op3));
        } else if constexpr (algorithm == 4) {
            op2 = vector_operator(o2, i, lanes, op1);
            op3 = vector_operator(o3, i, lanes);
            op4 = vector_operator(o4, i, lanes, op3);
            extra = op2;
        } else if constexpr (algorithm == 5) {
            op2 = vector_operator(o2, i, lanes, op1);
            op3 = vector_operator(o3, i, lanes, op1);
            op4 = vector_operator(o4, i, lanes, op1);
            extra = _mm512_add_epi16(op2, op3);
        } else if constexpr (algorithm == 6) {
            op2 = vector_operator(o2, i, lanes, op1);
            op3 = vector_operator(o3, i, lanes);
            op4 = vector_operator(o4, i, lanes);
            extra = _mm512_add_epi16(op2, op3);
        } else {
            op2 = vector_operator(o2, i, lanes);
            op3 = vector_operator(o3, i, lanes);
            op4 = vector_operator(o4, i, lanes);
            extra = _mm512_add_epi16(op1, _mm512_add_epi16(op2, op3));
        }
        const __m512i sum = _mm512_add_epi16(op4, extra);
        const __m512i first = _mm512_cvtepi16_epi32(_mm512_castsi512_si256(sum));
        const __m512i second = _mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(sum, 1));
        for (int32_t* sums : {left, right}) {
            if (!sums) continue;
            add_to_sums(sums + i, static_cast<__mmask16>(lanes), first);
            add_to_sums(sums + i + 16, static_cast<__mmask16>(lanes >> 16), second);
        }
    }
}

FM_VECTOR_CODE void vector_algorithm_block(uint32_t algorithm, const int16_t* op1s, const OperatorInputs* in,
                                           uint32_t samples, int32_t* left, int32_t* right) {
    switch (algorithm & 7) {
    case 0: vector_algorithm_block<0>(op1s, in[0], in[1], in[2], samples, left, right); break;
    case 1: vector_algorithm_block<1>(op1s, in[0], in[1], in[2], samples, left, right); break;
    case 2: vector_algorithm_block<2>(op1s, in[0], in[1], in[2], samples, left, right); break;
    case 3: vector_algorithm_block<3>(op1s, in[0], in[1], in[2], samples, left, right); break;
    case 4: vector_algorithm_block<4>(op1s, in[0], in[1], in[2], samples, left, right); break;
    case 5: vector_algorithm_block<5>(op1s, in[0], in[1], in[2], samples, left, right); break;
    case 6: vector_algorithm_block<6>(op1s, in[0], in[1], in[2], samples, left, right); break;
    default: vector_algorithm_block<7>(op1s, in[0], in[1], in[2], samples, left, right); break;
    }
}

// fm_dac_round_trip of sixteen sums at once: a sum beyond the 16-bit range
// gives its limit; within it the DAC keeps 9 significant bits of the size
// (sum ^ sign), dropping its max(bits - 9, 0) lower bits, rounding down:
// sum & (-1 << that).
FM_VECTOR_INLINE __m512i vector_dac(__m512i sums) {
    const __m512i v = _mm512_max_epi32(_mm512_min_epi32(sums, _mm512_set1_epi32(32767)), _mm512_set1_epi32(-32768));
    const __m512i folded = _mm512_xor_si512(v, _mm512_srai_epi32(v, 31));
    __m512i mask = _mm512_set1_epi32(-1);
    for (int limit = 512; limit <= 16384; limit *= 2)
        mask = _mm512_mask_add_epi32(mask, _mm512_cmpge_epi32_mask(folded, _mm512_set1_epi32(limit)), mask, mask);
    return _mm512_mask_and_epi32(v, _mm512_cmpeq_epi32_mask(v, sums), v, mask);
}

// The DAC's values of a block's left and right sums, interleaved.
alignas(64) constexpr int32_t first_pairs[16] = {0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23};
alignas(64) constexpr int32_t last_pairs[16] = {8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31};

FM_VECTOR_CODE void vector_dac_block(const int32_t* left, const int32_t* right, uint32_t samples, int32_t* out) {
    const __m512i first = _mm512_load_si512(first_pairs);
    const __m512i last = _mm512_load_si512(last_pairs);
    for (uint32_t i = 0; i < samples; i += 16) {
        const uint32_t n = samples - i;
        const __mmask16 lanes = n >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
        const __m512i l = vector_dac(_mm512_maskz_loadu_epi32(lanes, left + i));
        const __m512i r = vector_dac(_mm512_maskz_loadu_epi32(lanes, right + i));
        const uint32_t values = 2 * std::min<uint32_t>(n, 16);
        const __mmask16 low = values >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << values) - 1);
        const __mmask16 high = values >= 32 ? static_cast<__mmask16>(0xFFFF)
                               : values > 16 ? static_cast<__mmask16>((1u << (values - 16)) - 1)
                                             : static_cast<__mmask16>(0);
        _mm512_mask_storeu_epi32(out + 2 * i, low, _mm512_permutex2var_epi32(l, first, r));
        _mm512_mask_storeu_epi32(out + 2 * i + 16, high, _mm512_permutex2var_epi32(l, last, r));
    }
}

// Operator 1 without feedback: its outputs.
FM_VECTOR_CODE void vector_first_outputs(const OperatorInputs& in, uint32_t samples, int16_t* out) {
    for (uint32_t i = 0; i < samples; i += 32) {
        const __mmask32 lanes = lanes_from(i, samples);
        _mm512_mask_storeu_epi16(out + i, lanes, vector_operator(in, i, lanes));
    }
}

#else

// Never called: the vector form is never chosen.
void vector_algorithm_block(uint32_t, const int16_t*, const OperatorInputs*, uint32_t, int32_t*, int32_t*) {}
void vector_dac_block(const int32_t*, const int32_t*, uint32_t, int32_t*) {}
void vector_first_outputs(const OperatorInputs&, uint32_t, int16_t*) {}

#endif

// Operator 1 without feedback: no sample depends on another. The history
// still moves on: after the block it holds the last three of the two values
// before it and the block's outputs.
void plain_first_block(FmChip* chip, FirstOperator& first, uint32_t samples) {
    if (vector_form) {
        vector_first_outputs(first.in, samples, first.out);
    } else {
        for (uint32_t i = 0; i < samples; ++i)
            first.out[i] = static_cast<int16_t>(level_at(first.in.env[i], first.in.ph[i]));
    }
    move_history(chip->channels[first.channel], first.out, samples);
}

// Operators 2-4 of algorithm `algorithm` for each sample from operator 1's
// outputs, as algorithm_output: the channel's result before the output
// bits. With `noise`, the last operator plays the noise generator.
template <uint32_t algorithm, bool noise>
void algorithm_block(const int16_t* __restrict op1s, const OperatorInputs& o2, const OperatorInputs& o3,
                     const OperatorInputs& o4, const uint8_t* __restrict noise_bits, uint32_t samples,
                     int32_t* __restrict result) {
    auto half = [](int32_t v) { return static_cast<uint32_t>(v >> 1); };
    const uint32_t* __restrict ph2 = o2.ph;
    const uint32_t* __restrict ph3 = o3.ph;
    const uint32_t* __restrict ph4 = o4.ph;
    const uint16_t* __restrict e2 = o2.env;
    const uint16_t* __restrict e3 = o3.env;
    const uint16_t* __restrict e4 = o4.env;
    for (uint32_t i = 0; i < samples; ++i) {
        const int32_t op1 = op1s[i];
        int32_t op2, op3, source4, extra;
        if constexpr (algorithm == 0) {
            op2 = level_at(e2[i], ph2[i] + half(op1));
            op3 = level_at(e3[i], ph3[i] + half(op2));
            source4 = op3;
            extra = 0;
        } else if constexpr (algorithm == 1) {
            op2 = level_at(e2[i], ph2[i]);
            op3 = level_at(e3[i], ph3[i] + half(op1 + op2));
            source4 = op3;
            extra = 0;
        } else if constexpr (algorithm == 2) {
            op2 = level_at(e2[i], ph2[i]);
            op3 = level_at(e3[i], ph3[i] + half(op2));
            source4 = op1 + op3;
            extra = 0;
        } else if constexpr (algorithm == 3) {
            op2 = level_at(e2[i], ph2[i] + half(op1));
            op3 = level_at(e3[i], ph3[i]);
            source4 = op2 + op3;
            extra = 0;
        } else if constexpr (algorithm == 4) {
            op2 = level_at(e2[i], ph2[i] + half(op1));
            op3 = level_at(e3[i], ph3[i]);
            source4 = op3;
            extra = op2;
        } else if constexpr (algorithm == 5) {
            op2 = level_at(e2[i], ph2[i] + half(op1));
            op3 = level_at(e3[i], ph3[i] + half(op1));
            source4 = op1;
            extra = op2 + op3;
        } else if constexpr (algorithm == 6) {
            op2 = level_at(e2[i], ph2[i] + half(op1));
            op3 = level_at(e3[i], ph3[i]);
            source4 = 0;
            extra = op2 + op3;
        } else {
            op2 = level_at(e2[i], ph2[i]);
            op3 = level_at(e3[i], ph3[i]);
            source4 = 0;
            extra = op1 + op2 + op3;
        }
        int32_t op4;
        if constexpr (noise) {
            (void)source4;
            const uint32_t t = e4[i];
            op4 = t >= 1023 ? 0 : static_cast<int32_t>(2 * (t ^ 0x3FF)) * (noise_bits[i] ? -1 : 1);
        } else {
            (void)noise_bits;
            op4 = level_at(e4[i], ph4[i] + half(source4));
        }
        result[i] = op4 + extra;
    }
}

template <bool noise>
void algorithm_block(uint32_t algorithm, const int16_t* op1s, const OperatorInputs* in, const uint8_t* noise_bits,
                     uint32_t samples, int32_t* result) {
    switch (algorithm & 7) {
    case 0: algorithm_block<0, noise>(op1s, in[0], in[1], in[2], noise_bits, samples, result); break;
    case 1: algorithm_block<1, noise>(op1s, in[0], in[1], in[2], noise_bits, samples, result); break;
    case 2: algorithm_block<2, noise>(op1s, in[0], in[1], in[2], noise_bits, samples, result); break;
    case 3: algorithm_block<3, noise>(op1s, in[0], in[1], in[2], noise_bits, samples, result); break;
    case 4: algorithm_block<4, noise>(op1s, in[0], in[1], in[2], noise_bits, samples, result); break;
    case 5: algorithm_block<5, noise>(op1s, in[0], in[1], in[2], noise_bits, samples, result); break;
    case 6: algorithm_block<6, noise>(op1s, in[0], in[1], in[2], noise_bits, samples, result); break;
    default: algorithm_block<7, noise>(op1s, in[0], in[1], in[2], noise_bits, samples, result); break;
    }
}

// A channel that is not heard through a block: its operators' envelopes
// and phases move on, and its history, which keeps its input.
void unheard_channel_block(FmChip* chip, int ch, const EnvelopeClocks& clocks, const LfoRuns& lfo,
                           uint32_t samples) {
    const uint32_t pms = (chip->regs[0x38 + ch] >> 4) & 7;
    for (int k = 0; k < 4; ++k) operator_block(chip, op_slot(ch, k), clocks, lfo, pms, nullptr, false, samples, nullptr);
    FmChannel& channel = chip->channels[ch];
    channel.feedback[0] = samples >= 2 ? channel.feedback_in : channel.feedback[1];
    channel.feedback[1] = channel.feedback_in;
}

// A heard channel's AM offsets through a block (into `am`, kept in f.am
// when they are not all 0) and its operator 1's inputs.
void first_operator_inputs(FmChip* chip, int ch, const EnvelopeClocks& clocks, const LfoRuns& lfo,
                           uint32_t samples, uint16_t* am, FirstOperator& f) {
    const uint32_t pms_ams = chip->regs[0x38 + ch];
    const uint32_t ams = pms_ams & 3;
    bool am_moves = false;
    if (ams != 0) {
        for (uint32_t k = 0; k < lfo.count; ++k) {
            const uint16_t offset = static_cast<uint16_t>(channel_am(ams, lfo.am[k]));
            am_moves = am_moves || offset != 0;
            std::fill(am + lfo.start[k], am + run_end(lfo, k, samples), offset);
        }
    }
    f.channel = ch;
    f.shift = static_cast<int32_t>(10 - ((chip->regs[0x20 + ch] >> 3) & 7));
    f.am = am_moves ? am : nullptr;
    operator_block(chip, ch, clocks, lfo, (pms_ams >> 4) & 7, f.am, false, samples, &f.in);
}

// Operators 2-4 of a heard channel through a block, after operator 1's
// outputs `op1s`, and the channel's output added to left and right. With
// `noise`, channel 7's last operator plays the noise generator.
void rest_of_channel_block(FmChip* chip, const FirstOperator& f, const int16_t* op1s, const EnvelopeClocks& clocks,
                           const LfoRuns& lfo, bool noise, uint32_t samples, int32_t* left, int32_t* right) {
    const int ch = f.channel;
    const uint32_t control = chip->regs[0x20 + ch];
    const uint32_t pms = (chip->regs[0x38 + ch] >> 4) & 7;
    const bool noise_channel = ch == 7 && noise;
    // A channel with neither output bit adds nothing.
    const bool outputs = (control & 0xC0) != 0;
    OperatorInputs inputs[3];
    for (int k = 1; k < 4; ++k)
        operator_block(chip, op_slot(ch, k), clocks, lfo, pms, f.am, noise_channel && k == 3, samples,
                       outputs ? &inputs[k - 1] : nullptr, vector_form && !noise_channel);
    if (!outputs) return;
    if (vector_form && !noise_channel) {
        vector_algorithm_block(control, op1s, inputs, samples, (control & 0x40) ? left : nullptr,
                               (control & 0x80) ? right : nullptr);
        return;
    }
    int32_t result[block_limit];
    if (noise_channel) algorithm_block<true>(control, op1s, inputs, lfo.noise, samples, result);
    else algorithm_block<false>(control, op1s, inputs, lfo.noise, samples, result);
    if (control & 0x40)
        for (uint32_t i = 0; i < samples; ++i) left[i] += result[i];
    if (control & 0x80)
        for (uint32_t i = 0; i < samples; ++i) right[i] += result[i];
}

// The envelope clocks of a block that fall on its samples from..to - 1, the
// samples counted from `from`.
EnvelopeClocks clocks_within(const EnvelopeClocks& clocks, uint32_t from, uint32_t to) {
    const uint32_t begin = from <= clocks.first ? 0 : std::min((from - clocks.first + 2) / 3, clocks.count);
    const uint32_t end = to <= clocks.first ? 0 : std::min((to - 1 - clocks.first) / 3 + 1, clocks.count);
    EnvelopeClocks part{0, 0, clocks.counter0 + begin};
    if (end > begin) {
        part.first = clocks.first + 3 * begin - from;
        part.count = end - begin;
    }
    return part;
}

// The LFO's runs of a block over its samples from..to - 1, the samples
// counted from `from`; with `noise`, their noise bits too.
void lfo_within(const LfoRuns& lfo, uint32_t from, uint32_t to, bool noise, LfoRuns& part) {
    uint32_t k = 0;
    while (k + 1 < lfo.count && lfo.start[k + 1] <= from) ++k;
    part.count = 0;
    for (; k < lfo.count && lfo.start[k] < to; ++k, ++part.count) {
        part.start[part.count] = std::max(lfo.start[k], from) - from;
        part.pm[part.count] = lfo.pm[k];
        part.am[part.count] = lfo.am[k];
    }
    if (noise) std::memcpy(part.noise, lfo.noise + from, to - from);
}

// The channel a data write concerns: key writes name it, registers from 0x20
// on hold it in their low three bits; -1 for the chip's own registers (the
// LFO, the noise, the test and unused ones).
int written_channel(const FmWrite& write) {
    if (write.reg == 0x08) return write.value & 7;
    return write.reg >= 0x20 ? write.reg & 7 : -1;
}

// A write of a run where it falls: a timer register's brings only the
// preparation.
void apply_write(FmChip* chip, const FmWrite& write) {
    if (fm_timer_register(write.reg)) chip->modified_mask = 0xFF;
    else fm_write_register(chip, write.reg, write.value);
}

// True when a preparation inside a block, brought about by a write that
// does not concern channel `ch`, changes nothing that the channel makes or
// keeps. Called after the block's first preparation, with the registers of
// the last preparation kept: so no CSM key request waits (an expiry's
// requests are taken at the next preparation), and the kept PM steps are
// those of the prepared values (only a preparation changes those, dropping
// them). Left to test: no key change waits (the key state follows the
// requests), no damaged envelope state waits for its first clock, and the
// audible flag stays as it is through the block's `clocks` envelope clocks.
// An operator out of its release keeps a heard channel heard (only a key
// write puts one into its release), and so does a released one that cannot
// reach the quiet level in the block, rising at most by its rate's largest
// increment a clock; a silent channel, all released at the quiet level or
// beyond, stays silent until it is keyed.
bool unchanged_by_preparation(const FmChip* chip, int ch, uint32_t clocks) {
    bool held = false, audible = false;
    for (int i = 0; i < 4; ++i) {
        const FmOperator& op = chip->operators[op_slot(ch, i)];
        if (op.env_state > fm_env_release || op.key_state != (op.key_on_requests != 0 ? 1 : 0)) return false;
        if (op.env_state != fm_env_release) {
            held = true;
        } else if (op.attenuation < quiet_level) {
            const uint8_t* increments = fm_envelope_increments[op.rates[fm_env_release] & 63u];
            const uint32_t rise = *std::max_element(increments, increments + 8);
            held = held || op.attenuation + clocks * rise < quiet_level;
        }
        if (op.env_state != fm_env_release || op.attenuation < quiet_level) audible = true;
    }
    return ((chip->active_mask >> ch) & 1) != 0 ? held : !audible;
}

// The block's samples after the first's preparation: `samples` at most
// block_limit; with `out`, the DAC's left and right values of each sample.
// `writes` are the `n` writes to channels that fall inside the block, at
// sample first_sample + 1 or later: each brings about a preparation at its
// sample. A channel that a write concerns, or that a preparation could
// change, is cut there and made piece by piece; the others go through the
// whole block, as if there were no writes.
// Operator 1 of every heard channel goes first, the channels with feedback
// side by side (each one's samples wait on its last two); then each heard
// channel's operators 2-4 and its output.
void run_block(FmChip* chip, int32_t* out, uint32_t samples, const FmWrite* writes, uint32_t n,
               uint32_t first_sample) {
    const uint8_t* regs = chip->regs;
    const EnvelopeClocks clocks = plan_envelope_clocks(chip, samples);
    // Without the registers of the last preparation, a preparation prepares
    // every channel again.
    const bool kept = prepared_channels(chip) != nullptr;
    uint32_t cut = n > 0 && !kept ? 0xFF : 0;
    for (uint32_t w = 0; w < n; ++w) {
        const int ch = written_channel(writes[w]);
        if (ch >= 0) cut |= 1u << ch;
    }
    if (n > 0)
        for (int ch = 0; ch < 8; ++ch)
            if (!((cut >> ch) & 1) && !unchanged_by_preparation(chip, ch, clocks.count)) cut |= 1u << ch;
    const uint32_t heard_at_start = out != nullptr ? chip->active_mask : 0;
    const uint32_t active = heard_at_start & ~cut;
    const bool noise = (regs[0x0F] & 0x80) != 0 && (((out != nullptr ? cut : 0) | heard_at_start) & 0x80) != 0;
    LfoRuns lfo;
    lfo_block(chip, samples, noise, lfo);

    // The heard channels' operators 1: those with feedback from the start of
    // `first` (side by side below), the others from its end.
    FirstOperator first[8];
    uint16_t am[8][block_limit];
    int fed_back = 0, plain_from = 8;
    for (int ch = 0; ch < 8; ++ch) {
        if ((cut >> ch) & 1) continue;
        if (!((active >> ch) & 1)) {
            unheard_channel_block(chip, ch, clocks, lfo, samples);
            continue;
        }
        const int k = ((regs[0x20 + ch] >> 3) & 7) != 0 ? fed_back++ : --plain_from;
        first_operator_inputs(chip, ch, clocks, lfo, samples, am[k], first[k]);
        if (k >= plain_from) plain_first_block(chip, first[k], samples);
    }
    int32_t left[block_limit] = {}, right[block_limit] = {};
    // Channels that joined the ones side by side with their last piece, in
    // the order of the samples they joined at.
    int joined = 0;
    uint32_t joined_at[8];
    if (cut != 0) {
        // The samples of the block's preparations, each once, rising, and
        // the first of the writes at each.
        uint32_t points[block_limit + 1], first_write[block_limit + 1];
        uint32_t count = 0;
        for (uint32_t w = 0; w < n; ++w) {
            const uint32_t p = writes[w].sample - first_sample;
            if (count == 0 || points[count - 1] != p) {
                points[count] = p;
                first_write[count++] = w;
            }
        }
        first_write[count] = n;
        FirstOperator piece;
        uint16_t piece_am[block_limit];
        for (int ch = 0; ch < 8; ++ch) {
            if (!((cut >> ch) & 1)) continue;
            // The channel is made in pieces from one of its preparations to
            // the next; a preparation is passed over while it changes
            // nothing of the channel, up to the channel's next write.
            uint32_t from = 0;
            bool steady = kept && unchanged_by_preparation(chip, ch, clocks.count);
            for (uint32_t q = 0; q <= count; ++q) {
                if (q < count && steady) {
                    bool written = false;
                    for (uint32_t w = first_write[q]; w < first_write[q + 1]; ++w)
                        written = written || written_channel(writes[w]) == ch;
                    if (!written) continue;
                }
                const uint32_t to = q < count ? points[q] : samples;
                const EnvelopeClocks part_clocks = clocks_within(clocks, from, to);
                LfoRuns part_lfo;
                lfo_within(lfo, from, to, noise, part_lfo);
                if (out == nullptr || !((chip->active_mask >> ch) & 1)) {
                    unheard_channel_block(chip, ch, part_clocks, part_lfo, to - from);
                } else if (q == count && ((regs[0x20 + ch] >> 3) & 7) != 0) {
                    // The last piece of a channel with feedback joins the
                    // others side by side from its first sample on: its
                    // inputs go where the block's samples have them.
                    const int k = fed_back + joined;
                    first_operator_inputs(chip, ch, part_clocks, part_lfo, to - from, am[k], piece);
                    first[k].channel = ch;
                    first[k].shift = piece.shift;
                    first[k].am = piece.am;
                    std::memcpy(first[k].in.ph + from, piece.in.ph, (to - from) * sizeof(uint32_t));
                    std::memcpy(first[k].in.env + from, piece.in.env, (to - from) * sizeof(uint16_t));
                    // In the order of the samples they join at.
                    int at = joined;
                    for (; at > 0 && joined_at[at - 1] > from; --at) {
                        std::swap(first[fed_back + at], first[fed_back + at - 1]);
                        joined_at[at] = joined_at[at - 1];
                    }
                    joined_at[at] = from;
                    ++joined;
                } else {
                    first_operator_inputs(chip, ch, part_clocks, part_lfo, to - from, piece_am, piece);
                    if (piece.shift != 10) feedback_block<1>(chip, &piece, 0, to - from);
                    else plain_first_block(chip, piece, to - from);
                    rest_of_channel_block(chip, piece, piece.out, part_clocks, part_lfo, noise, to - from, left + from,
                                          right + from);
                }
                if (q == count) break;
                for (uint32_t w = first_write[q]; w < first_write[q + 1]; ++w)
                    if (written_channel(writes[w]) == ch) fm_write_register(chip, writes[w].reg, writes[w].value);
                // (A preparation is a function of the registers: preparing a
                // channel whose registers did not change keeps its values.)
                const uint32_t audible = prepare_key_and_quiet(chip, ch, true) ? 1 : 0;
                chip->active_mask = (chip->active_mask & ~(1u << ch)) | audible << ch;
                from = to;
                steady = kept && unchanged_by_preparation(chip, ch, clocks_within(clocks, from, samples).count);
            }
        }
    }
    // The channels with feedback side by side, those that joined from their
    // samples on.
    for (int k = 0; k <= joined; ++k) {
        const uint32_t from = k == 0 ? 0 : joined_at[k - 1], to = k < joined ? joined_at[k] : samples;
        if (from < to) feedback_group(chip, first, fed_back + k, from, to);
    }
    for (int k = 0; k < 8; ++k)
        if (k < fed_back || k >= plain_from)
            rest_of_channel_block(chip, first[k], first[k].out, clocks, lfo, noise, samples, left, right);
    for (int k = 0; k < joined; ++k) {
        const FirstOperator& f = first[fed_back + k];
        const uint32_t from = joined_at[k];
        LfoRuns part_lfo;
        lfo_within(lfo, from, samples, noise, part_lfo);
        rest_of_channel_block(chip, f, f.out + from, clocks_within(clocks, from, samples), part_lfo, noise,
                              samples - from, left + from, right + from);
    }
    if (n > 0) {
        // As after the block's last preparation: the key register holds the
        // last key write and no channel waits for a preparation. (The PM
        // steps kept by operators whose step does not follow the PM are
        // already dropped: only a preparation changes that, and it drops
        // them; one of a damaged state leaves no registers kept, so every
        // channel was cut.)
        for (uint32_t w = n; w-- > 0;) {
            if (writes[w].reg == 0x08) {
                chip->regs[0x08] = writes[w].value;
                break;
            }
        }
        chip->modified_mask = 0;
        chip->prepare_counter = first_sample + samples - 1 - writes[n - 1].sample;
        keep_prepared_channels(chip);
    }
    if (!out) return;
    if (vector_form) {
        vector_dac_block(left, right, samples, out);
        return;
    }
    for (uint32_t i = 0; i < samples; ++i) {
        out[2 * i] = fm_dac_round_trip(left[i]);
        out[2 * i + 1] = fm_dac_round_trip(right[i]);
    }
}

}  // namespace

bool fm_vector_form_available() {
    return vector_form_available();
}

bool fm_use_vector_form(bool use) {
    vector_form = use && vector_form_available();
    return vector_form;
}

void fm_generate_block(FmChip* chip, int32_t* out, uint32_t count) {
    fm_generate_block_with_writes(chip, out, count, nullptr, 0);
}

void fm_generate_block_with_writes(FmChip* chip, int32_t* out, uint32_t count, const FmWrite* writes, uint32_t n) {
    uint32_t done = 0, k = 0;
    for (;;) {
        for (; k < n && writes[k].sample <= done; ++k) apply_write(chip, writes[k]);
        if (done >= count) break;
        // The block ends at a write to the chip's own registers (they change
        // what every channel makes), and at a write out of order.
        uint32_t samples = std::min(count - done, block_limit);
        for (uint32_t m = k; m < n && writes[m].sample < done + samples; ++m) {
            if (m > k && writes[m].sample < writes[m - 1].sample) {
                samples = writes[m - 1].sample - done;
                break;
            }
            if (written_channel(writes[m]) < 0 && !fm_timer_register(writes[m].reg)) {
                samples = writes[m].sample - done;
                break;
            }
        }
        // A few samples cost less one by one than a block's set-up.
        if (samples < short_run) {
            for (uint32_t i = 0; i < samples; ++i) {
                for (; k < n && writes[k].sample <= done + i; ++k) apply_write(chip, writes[k]);
                if (out) fm_generate(chip, &out[2 * i]);
                else fm_clock(chip);
            }
        } else {
            // The first sample's clock may prepare the channels; the block
            // ends before the prepare counter reaches the interval again.
            chip->total_clocks += 1;
            prepare_when_due(chip);
            samples = std::min(samples, prepare_interval + 1 - std::min(chip->prepare_counter, prepare_interval));
            chip->total_clocks += samples - 1;
            chip->prepare_counter += samples - 1;
            uint32_t m = k;
            while (m < n && writes[m].sample < done + samples) ++m;
            run_block(chip, out, samples, writes + k, m - k, done);
            k = m;
        }
        if (out) out += 2 * samples;
        done += samples;
    }
    // Writes past the end (none when the caller keeps to `count`).
    for (; k < n; ++k) apply_write(chip, writes[k]);
}
