// The sound board's runtime: the sound CPU's clock against the main CPU's,
// the catch-up that runs the translated sound program on demand, its memory
// map, the two chips' sample streams and each frame's mixed output, hashes
// and state sections.
#include "sound/sound_board.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "runtime/board/state_serializer.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/fnv.h"
#include "runtime/board/huge_pages.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/program_tables.h"
#include "sound/sound_cpu.h"

// ---- State ----

uint64_t sound_cycle;
uint64_t sound_instruction_start;
uint64_t sound_slot_mark;
uint8_t sound_irq_enabled;
uint8_t sound_reserved_byte;
uint8_t sound_irq_pending;
uint8_t sound_booted;
uint8_t sound_running;
uint16_t sound_boot_word;
uint16_t sound_sum_1;
uint16_t sound_sum_2;
uint8_t sound_error_flags;

SoundBoardBlock sound_board_block;

uint64_t sound_device_time = sound_never;
uint64_t fm_timer_expiry[2] = {sound_never, sound_never};
uint64_t fm_busy_until;
uint64_t pcm_tick_count;

ChipSampleBuffer fm_sample_buffer;
ChipSampleBuffer pcm_sample_buffer;

uint8_t sound_stereo;
RomByteHook sound_rom_hook;

SoundProgramEntries sound_program_entries = {sound_program_reset, sound_driver_pass, sound_command_irq};

// The last frame's mixed output: 16-bit values, two per stereo pair.
struct MixedOutput {
    int16_t* values;
    uint64_t count;
    uint64_t capacity;
};
static MixedOutput mixed_output;
// The hash of the last frame's chip samples, made from the frame copies when
// it is first asked for (most runs never ask).
static uint64_t sound_frame_hash;
static bool sound_frame_hash_due;

// ROM data windows.
constexpr int data_window_count = 32;
constexpr int data_window_size = 32;
static uint8_t sound_data_windows[data_window_count][data_window_size];
static uint32_t sound_data_window_counter;

// The restart point: a restart inside a catch-up throws this to the
// catch-up's driver-pass loop. The depth counts the catch-ups that can take
// it (it is host-side and never saved).
struct SoundProgramRestart {};
static int restart_catchers;

// The running catch-up's end: its driver passes run while the sound clock is
// below this cycle (host-side, never saved).
static uint64_t catch_up_end_cycle;

// ---- Clocks ----

uint64_t mul_div_u64(uint64_t a, uint32_t b, uint32_t d, uint64_t* remainder)
{
    // The product as three 32-bit digits, then long division by d.
    uint64_t low = (a & 0xFFFFFFFFull) * b;
    uint64_t middle = (a >> 32) * b + (low >> 32);
    uint32_t digits[3] = {static_cast<uint32_t>(middle >> 32), static_cast<uint32_t>(middle),
                          static_cast<uint32_t>(low)};
    uint64_t quotient[3];
    uint64_t rest = 0;
    for (int i = 0; i < 3; ++i) {
        uint64_t current = (rest << 32) | digits[i];
        quotient[i] = current / d;
        rest = current % d;
    }
    if (remainder) *remainder = rest;
    if (quotient[0] != 0) return ~0ull;
    return (quotient[1] << 32) | quotient[2];
}

uint64_t sound_cycle_to_main_time(uint64_t c)
{
    return mul_div_u64(c, main_cpu_hz, sound_cpu_hz, nullptr);
}

uint64_t main_time_to_sound_cycle(uint64_t t)
{
    uint64_t remainder = 0;
    uint64_t q = mul_div_u64(t, sound_cpu_hz, main_cpu_hz, &remainder);
    return remainder != 0 && q != ~0ull ? q + 1 : q;
}

uint64_t sound_device_cycle()
{
    return sound_device_time != sound_never ? sound_device_time : sound_instruction_start;
}

// ---- Sample streams ----

// The stop of a failed allocation of the sample arrays, the frame copies
// and the output buffer. No run reaches it on a host with memory to spare:
// the largest of them holds the boot's two seconds of samples (a few
// megabytes), and the counts it guards against lie beyond what a 64-bit
// size holds; so no test makes it happen.
[[noreturn]] static void sound_out_of_memory()
{
    stop_run(3, "The sound board ran out of memory for its samples\n");
}

// Makes room for at least `floats` floats, keeping the contents. On Linux
// a buffer of 256 KiB or more takes whole 2 MiB steps that ask for huge
// pages: the boot's two seconds of samples (some 900 KB a chip) are then
// taken in one fault rather than some 220.
static void grow_samples(ChipSampleBuffer* buffer, uint64_t floats)
{
    if (floats > SIZE_MAX / sizeof(float)) sound_out_of_memory();
    size_t bytes = static_cast<size_t>(floats) * sizeof(float);
    void* grown = allocate_huge_page_steps(&bytes);
    if (grown) {
        if (buffer->count) std::memcpy(grown, buffer->samples, static_cast<size_t>(buffer->count) * sizeof(float));
        std::free(buffer->samples);
    } else {
        grown = std::realloc(buffer->samples, bytes);
    }
    if (!grown) sound_out_of_memory();
    buffer->samples = static_cast<float*>(grown);
    buffer->allocated = bytes / sizeof(float);
}

static inline uint64_t pairs_due(uint64_t c)
{
    return c / 64 + (c % 64 != 0 ? 1 : 0);   // (c + 63) / 64 without overflow
}

// Moves the floats not yet taken to the front of the array.
static void drop_taken(ChipSampleBuffer* buffer)
{
    if (buffer->start == 0) return;
    std::memmove(buffer->samples, buffer->samples + buffer->start,
                 static_cast<size_t>(buffer->count - buffer->start) * sizeof(float));
    buffer->count -= buffer->start;
    buffer->start = 0;
}

// Room for `pairs` more pairs: at least half the samples more and 1026
// floats, as appends grow it. Taken floats make room first.
static void make_room(ChipSampleBuffer* buffer, uint64_t pairs)
{
    if (buffer->count + 2 * pairs > buffer->allocated) drop_taken(buffer);
    const uint64_t needed = buffer->count + 2 * pairs;
    if (needed > buffer->allocated)
        grow_samples(buffer, std::max(needed, buffer->count + buffer->count / 2 + 1026));
}

// Chip values (within 16 bits) as samples at the end of the buffer.
static void append_values(ChipSampleBuffer* buffer, const int32_t* values, uint64_t pairs)
{
    float* samples = buffer->samples + buffer->count;
    for (uint64_t i = 0; i < 2 * pairs; ++i) samples[i] = static_cast<float>(values[i]) * (1.0f / 32768.0f);
    buffer->count += 2 * pairs;
    buffer->produced += pairs;
}

// Brings a chip's stream up to cycle c, the chip making its samples in runs
// (`make` fills `count` pairs of values).
template <typename Make>
static void run_stream_to(ChipSampleBuffer* buffer, uint64_t c, Make make)
{
    const uint64_t due = pairs_due(c);
    if (buffer->produced >= due) return;
    make_room(buffer, due - buffer->produced);
    constexpr uint64_t piece = 512;
    int32_t values[2 * piece];
    while (buffer->produced < due) {
        const uint64_t pairs = std::min(due - buffer->produced, piece);
        make(values, static_cast<uint32_t>(pairs));
        append_values(buffer, values, pairs);
    }
}

// The FM samples that status reads and address writes bring about: neither
// changes what the chip makes, so those samples are made with the next run
// that must come first (before a data write or a timer expiry) or at the
// catch-up's end, where they come out the same. Host-side, never saved.
static uint64_t fm_owed_cycle;

static void fm_run_later_to(uint64_t c)
{
    if (c > fm_owed_cycle) fm_owed_cycle = c;
}

// The FM data writes that wait for the chip's next run,
// each with the sample it falls before, counted from the samples made when
// it was made: the chip makes its samples in longer runs, the channels that
// a write does not concern in whole blocks. Every run takes them all, so the
// chip's state is whole after any run. Host-side, never saved.
struct FmWaitingWrites {
    static constexpr uint32_t capacity = 1024;
    FmWrite writes[capacity];
    uint32_t count;
};
static FmWaitingWrites fm_waiting;
static bool fm_writes_wait = true;

bool sound_fm_writes_wait(bool wait)
{
    const bool before = fm_writes_wait;
    fm_writes_wait = wait;
    return before;
}

void fm_run_to(uint64_t c)
{
    if (fm_owed_cycle > c) c = fm_owed_cycle;
    fm_owed_cycle = 0;
    uint32_t next = 0;
    uint32_t made = 0;   // samples made by this run so far
    run_stream_to(&fm_sample_buffer, c, [&next, &made](int32_t* values, uint32_t count) {
        const uint32_t first = next;
        for (; next < fm_waiting.count && fm_waiting.writes[next].sample <= made + count; ++next)
            fm_waiting.writes[next].sample -= made;
        fm_generate_block_with_writes(&sound_board_block.fm, values, count, fm_waiting.writes + first, next - first);
        made += count;
    });
    // (Writes past the samples made: none, as a run goes at least to every
    // write's cycle.)
    if (next < fm_waiting.count)
        fm_generate_block_with_writes(&sound_board_block.fm, nullptr, 0, fm_waiting.writes + next, fm_waiting.count - next);
    fm_waiting.count = 0;
}

// A data write to the FM chip at cycle c: it waits for the chip's next run,
// falling where a run up to c would have brought the chip (or after the
// last write waiting); a timer register's write acts on the timers at once.
static void fm_data_write(uint64_t c, uint8_t value)
{
    FmChip* chip = &sound_board_block.fm;
    if (!fm_writes_wait) {
        fm_run_to(c);
        fm_write(chip, 1, value);
        return;
    }
    if (fm_waiting.count == FmWaitingWrites::capacity) fm_run_to(c);
    fm_run_later_to(c);
    const uint64_t due = pairs_due(fm_owed_cycle);
    const uint64_t made = fm_sample_buffer.produced;
    uint32_t sample = due > made ? static_cast<uint32_t>(std::min<uint64_t>(due - made, UINT32_MAX)) : 0;
    if (fm_waiting.count > 0) sample = std::max(sample, fm_waiting.writes[fm_waiting.count - 1].sample);
    if (fm_timer_register(chip->address)) fm_write_timer_register_ahead(chip, chip->address, value, sample);
    fm_waiting.writes[fm_waiting.count++] = FmWrite{sample, chip->address, value};
    if (chip->host.set_busy_end) chip->host.set_busy_end(chip->host.user, 64);
}

void pcm_run_to(uint64_t c)
{
    run_stream_to(&pcm_sample_buffer, c,
                  [](int32_t* values, uint32_t count) { pcm_mix_block(&sound_board_block.pcm, values, count); });
}

// Takes up to n - taken pairs into the frame copy. The floats taken stay
// at the front until they are at least as many as those still waiting, so
// that a long wait (the boot's delay makes about two seconds of samples at
// once) is not moved frame after frame: each float is moved at most once
// for each float taken.
static void sound_buffer_consume(ChipSampleBuffer* buffer, uint64_t n)
{
    uint64_t k = n > buffer->taken ? n - buffer->taken : 0;
    const uint64_t waiting = buffer->count - buffer->start;
    if (k > waiting / 2) k = waiting / 2;
    uint64_t floats = 2 * k;
    if (buffer->frame_allocated < floats || !buffer->frame) {
        uint64_t wanted = floats ? floats : 1;
        if (wanted > SIZE_MAX / sizeof(float)) sound_out_of_memory();
        void* grown = std::realloc(buffer->frame, static_cast<size_t>(wanted) * sizeof(float));
        if (!grown) sound_out_of_memory();
        buffer->frame = static_cast<float*>(grown);
        buffer->frame_allocated = wanted;
    }
    if (floats) std::memcpy(buffer->frame, buffer->samples + buffer->start, static_cast<size_t>(floats) * sizeof(float));
    buffer->start += floats;
    if (buffer->start == buffer->count) {
        buffer->start = buffer->count = 0;
    } else if (buffer->start >= buffer->count - buffer->start) {
        drop_taken(buffer);
    }
    buffer->taken += k;
    buffer->frame_count = floats;
}

// ---- Device sync and the FM chip's callbacks ----

// The timer expiries up to cycle c, in their order (sound_sync): kept out of
// the sync's common path, which runs before every instruction group.
#if defined(_MSC_VER)
__declspec(noinline)
#elif defined(__GNUC__)
__attribute__((noinline))
#endif
static void deliver_fm_expiries(uint64_t c)
{
    for (;;) {
        int timer = fm_timer_expiry[1] < fm_timer_expiry[0] ? 1 : 0;
        uint64_t expiry = fm_timer_expiry[timer];
        if (expiry > c) break;
        fm_timer_expiry[timer] = sound_never;
        // Only timer A's expiry in CSM mode changes what the chip makes (it
        // keys every operator); the others wait like a status read.
        if (!fm_writes_wait || (timer == fm_timer_a && (sound_board_block.fm.regs[0x14] & 0x80) != 0)) fm_run_to(expiry);
        else fm_run_later_to(expiry);
        sound_device_time = expiry;
        fm_timer_expired(&sound_board_block.fm, timer);
        sound_device_time = sound_never;
    }
}

void sound_sync(uint64_t c)
{
    if (std::min(fm_timer_expiry[0], fm_timer_expiry[1]) <= c) deliver_fm_expiries(c);
    // Tick k falls on cycle 16 (k + 1): c / 16 ticks are due by cycle c.
    const uint64_t ticks_due = c / 16;
    if (ticks_due > pcm_tick_count) pcm_tick_count = ticks_due;
}

// The sample chip's tick state follows pcm_tick_count lazily: nothing reads
// it but the saved state, so the ticks counted are applied to the chip at
// every frame end and before the state is written. Host-side, never saved.
static uint64_t pcm_ticks_applied;

void pcm_settle_ticks()
{
    if (pcm_tick_count > pcm_ticks_applied) pcm_ticks(&sound_board_block.pcm, pcm_tick_count - pcm_ticks_applied);
    pcm_ticks_applied = pcm_tick_count;
}

static void fm_set_timer_callback(void*, int timer, int32_t cycles)
{
    if (timer < 0 || timer > 1) return;
    fm_timer_expiry[timer] = cycles >= 0 ? sound_device_cycle() + static_cast<uint64_t>(cycles) : sound_never;
}

static void fm_set_busy_callback(void*, int32_t cycles)
{
    fm_busy_until = sound_device_cycle() + static_cast<uint64_t>(cycles < 0 ? 0 : cycles);
}

static bool fm_busy_callback(void*)
{
    return sound_device_cycle() < fm_busy_until;
}

static FmHostSide sound_fm_host_side()
{
    FmHostSide host{};
    host.set_timer = fm_set_timer_callback;
    host.set_busy_end = fm_set_busy_callback;
    host.busy_test = fm_busy_callback;
    return host;
}

// ---- Program ROM and the bus ----

[[noreturn]] static void stop_missing_sound_byte(uint16_t address, uint32_t offset)
{
    stop_run(3, "The sound program read data at %04X (%05X) in frame %llu, where its assets have none\n",
             address, offset, static_cast<unsigned long long>(board.board_frame));
}

// The sound-region offset of a Z80 ROM address below C000.
static uint32_t sound_rom_offset(uint16_t address)
{
    if (address < 0x8000) return address;
    uint32_t bank = sound_board_block.sound_bank & 7u;
    return bank >= 2 ? bank * 0x4000u + address : address + 0x8000u;
}

// The byte at a Z80 ROM address, or null when there is none.
static const uint8_t* sound_rom_pointer(uint16_t address)
{
    if (address >= 0xC000) return nullptr;
    uint32_t offset = sound_rom_offset(address);
    if (sound_rom_hook) return sound_rom_hook(offset);
    if (sound_region && offset < sound_region_size) return sound_region + offset;
    return nullptr;
}

uint8_t sound_rom_byte(uint16_t address)
{
    const uint8_t* byte = sound_rom_pointer(address);
    if (!byte) stop_missing_sound_byte(address, address >= 0xC000 ? 0 : sound_rom_offset(address));
    return *byte;
}

uint8_t sound_bus_read(uint16_t address)
{
    if (address < 0xC000) return sound_rom_byte(address);
    if (address < 0xF000) return 0;
    if (address < 0xF800) return sound_board_block.ram[address - 0xF000];
    if (address <= 0xF801) {
        fm_run_later_to(sound_device_cycle());
        return fm_read_status(&sound_board_block.fm, address & 1);
    }
    if (address < 0xFC00) return 0;
    if (address <= 0xFC01) return board.command_latches[address & 1];
    if (address <= 0xFC2F) {
        if (address == 0xFC29) pcm_run_to(sound_device_cycle());
        return pcm_read(&sound_board_block.pcm, address & 0x3F);
    }
    return 0;
}

void (*sound_write_watch)(uint16_t address, uint8_t value, uint64_t cycle);

void sound_bus_write(uint16_t address, uint8_t value)
{
    if (sound_write_watch) sound_write_watch(address, value, sound_device_cycle());
    if (address >= 0xF000 && address < 0xF800) {
        sound_board_block.ram[address - 0xF000] = value;
    } else if (address == 0xF801) {
        fm_data_write(sound_device_cycle(), value);
    } else if (address == 0xF800) {
        fm_run_later_to(sound_device_cycle());
        fm_write(&sound_board_block.fm, 0, value);
    } else if (address == 0xFA00) {
        z80_mark_sample_slot();
    } else if (address == 0xFC02 || address == 0xFC03) {
        sound_board_block.sound_reply_latch[address - 0xFC02] = value;
        if (sound_board_block.sound_attached) board.reply_latches[address - 0xFC02] = value;
    } else if (address >= 0xFC00 && address <= 0xFC2F) {
        pcm_run_to(sound_device_cycle());
        pcm_write(&sound_board_block.pcm, address, value);
    } else if (address == 0xFE00) {
        sound_board_block.sound_bank = value & 7;
    }
}

// ---- Operations for the translated program ----

void z80_add_cycles(uint32_t n)
{
    sound_sync(sound_cycle);
    while (sound_irq_enabled == 1 && sound_reserved_byte == 0 && sound_irq_pending == 1) {
        sound_cycle += 13;
        sound_irq_enabled = 0;
        sound_irq_pending = 0;
        sound_program_entries.command_irq();
        sound_sync(sound_cycle);
    }
    sound_instruction_start = sound_cycle;
    sound_cycle += n;
    sound_reserved_byte = 0;
}

uint32_t z80_add_cycles_fast(uint32_t n)
{
    sound_cycle += n;
    return n;
}

void z80_add_cycles_14()
{
    z80_add_cycles(14);
}

uint8_t z80_read8(uint16_t address)
{
    return sound_bus_read(address);
}

uint16_t z80_read16(uint16_t address)
{
    uint8_t low = sound_bus_read(address);
    uint8_t high = sound_bus_read(static_cast<uint16_t>(address + 1));
    return static_cast<uint16_t>(low | (high << 8));
}

void z80_write8(uint16_t address, uint8_t value)
{
    sound_bus_write(address, value);
}

void z80_write16(uint16_t address, uint16_t value)
{
    sound_bus_write(address, static_cast<uint8_t>(value));
    sound_bus_write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

void z80_block_copy(uint16_t source, uint16_t destination, uint16_t count, int direction)
{
    uint32_t total = count ? count : 0x10000u;
    uint16_t step = direction < 0 ? 0xFFFF : 1;
    for (uint32_t i = 0; i < total; ++i) {
        sound_bus_write(destination, sound_bus_read(source));
        source = static_cast<uint16_t>(source + step);
        destination = static_cast<uint16_t>(destination + step);
    }
    sound_cycle += static_cast<uint64_t>(total - 1) * 21;
}

void z80_enable_interrupts()
{
    sound_irq_enabled = 1;
}

void z80_disable_interrupts()
{
    sound_irq_enabled = 0;
}

uint64_t z80_instruction_cycle()
{
    return sound_instruction_start;
}

void z80_mark_sample_slot()
{
    sound_slot_mark = sound_instruction_start + 4;
}

void z80_wait_sample_slot()
{
    // The first cycle at or after the mark that lies 16 cycles into a
    // 64-cycle sample period.
    uint64_t slot = sound_slot_mark <= 16 ? 16 : ((sound_slot_mark + 47) & ~63ull) + 16;
    uint8_t enabled = sound_irq_enabled;
    sound_irq_enabled = 0;
    if (sound_cycle < slot) sound_cycle += (slot - sound_cycle + 3) & ~3ull;
    sound_cycle += 11;
    z80_add_cycles(14);
    sound_irq_enabled = enabled;
}

const uint8_t* sound_data_window(uint16_t address)
{
    uint8_t* window = sound_data_windows[sound_data_window_counter % data_window_count];
    sound_data_window_counter += 1;
    window[0] = sound_rom_byte(address);
    for (int i = 1; i < data_window_size; ++i) {
        const uint8_t* byte = sound_rom_pointer(static_cast<uint16_t>(address + i));
        window[i] = byte ? *byte : 0;
    }
    return window;
}

void z80_skip_status_polls(uint8_t mask, uint32_t read_cycles, uint32_t rest_cycles)
{
    // Only between the driver passes of a catch-up, whose end bounds the
    // turns; not while the command interrupt would be taken; not for the
    // busy bit, which changes with time rather than with an expiry.
    if (!sound_running || restart_catchers == 0 || (mask & 0x80) != 0) return;
    if (sound_irq_enabled == 1 && sound_reserved_byte == 0 && sound_irq_pending == 1) return;
    // The next turn's read finds the bits as they are now, unless a timer
    // expires at or before it.
    if (sound_board_block.fm.status & mask) return;
    const uint64_t turn = uint64_t{read_cycles} + rest_cycles;
    uint64_t end = catch_up_end_cycle;
    for (uint64_t expiry : fm_timer_expiry) end = expiry < end ? expiry : end;
    if (turn == 0 || sound_cycle >= end) return;
    // The turns that start before the end, each one the same: the read at
    // its start (after the sync to it), the rest's sync at read_cycles.
    const uint64_t turns = (end - sound_cycle + turn - 1) / turn;
    const uint64_t last = sound_cycle + (turns - 1) * turn;
    sound_sync(last);
    fm_run_later_to(last);
    sound_sync(last + read_cycles);
    sound_instruction_start = last + read_cycles;
    sound_cycle = last + turn;
    sound_reserved_byte = 0;
}

void sound_program_restart()
{
    sound_program_entries.reset();
    if (sound_running && restart_catchers > 0) throw SoundProgramRestart{};
}

void z80_set_clock(uint64_t c)
{
    sound_cycle = c;
    sound_instruction_start = c;
    sound_slot_mark = 0;
    sound_irq_enabled = 0;
    sound_reserved_byte = 0;
    sound_irq_pending = 0;
    sound_booted = 0;
    sound_running = 0;
}

// ---- Catch-up ----

void sound_run_to(uint64_t t)
{
    bool restarted = false;
    ++restart_catchers;
    // The loop below runs passes while floor(cycle x 3000000 / 3579545) < t,
    // that is while the cycle is below ceil(t x 3579545 / 3000000).
    catch_up_end_cycle = main_time_to_sound_cycle(t);
    for (;;) {
        try {
            if (!restarted && !sound_booted) {
                sound_booted = 1;
                sound_program_entries.reset();
            }
            sound_running = 1;
            while (sound_cycle_to_main_time(sound_cycle) < t) sound_program_entries.driver_pass();
            sound_running = 0;
            // The FM samples that the catch-up's reads brought about.
            fm_run_to(0);
            break;
        } catch (const SoundProgramRestart&) {
            restarted = true;
        } catch (...) {
            --restart_catchers;
            throw;
        }
    }
    --restart_catchers;
}

// ---- Operations for the rest of the system ----

const char* sound_reset()
{
    std::memset(&sound_board_block, 0, sizeof(sound_board_block));
    fm_timer_expiry[0] = fm_timer_expiry[1] = sound_never;
    sound_device_time = sound_never;
    fm_busy_until = 0;
    fm_owed_cycle = 0;
    fm_waiting.count = 0;
    pcm_tick_count = 0;
    pcm_ticks_applied = 0;
    for (ChipSampleBuffer* buffer : {&fm_sample_buffer, &pcm_sample_buffer}) {
        buffer->count = 0;
        buffer->start = 0;
        buffer->taken = 0;
        buffer->produced = 0;
        buffer->frame_count = 0;
    }
    mixed_output.count = 0;
    sound_frame_hash = 0;
    sound_frame_hash_due = false;
    z80_set_clock(main_time_to_sound_cycle(board.main_cycle_time));
    sound_board_block.fm.host = sound_fm_host_side();
    fm_reset(&sound_board_block.fm);
    pcm_reset(&sound_board_block.pcm, samples_region, samples_region_size);
    return load_sound_tables(sound_rom_hook, sound_region);
}

void attach_sound_board()
{
    sound_board_block.sound_attached = 1;
    board.sound_catch_up_hook = sound_catch_up;
    board.sound_irq_hook = sound_irq_request;
}

void sound_catch_up()
{
    sound_run_to(board.main_cycle_time);
}

void sound_irq_request()
{
    sound_irq_pending = 1;
}

// Without branches, so that a frame's values go in vectors.
static int16_t mix_value(float fm, float pcm)
{
    const float v = (fm * 0.5f + pcm * 0.5f) * 32768.0f;
    const float held = v < -32768.0f ? -32768.0f : v > 32767.0f ? 32767.0f : v;
    return v == v ? static_cast<int16_t>(held) : int16_t{0};   // rounds toward zero; NaN (never from the chips) 0
}

void sound_end_frame(uint64_t main_cycle_time)
{
    sound_run_to(main_cycle_time);
    pcm_settle_ticks();
    uint64_t c = main_time_to_sound_cycle(main_cycle_time);
    fm_run_to(c);
    pcm_run_to(c);
    uint64_t n = pairs_due(c);
    sound_buffer_consume(&fm_sample_buffer, n);
    sound_buffer_consume(&pcm_sample_buffer, n);
    sound_frame_hash_due = true;

    uint64_t pairs = (fm_sample_buffer.frame_count < pcm_sample_buffer.frame_count ? fm_sample_buffer.frame_count
                                                                                  : pcm_sample_buffer.frame_count) / 2;
    if (mixed_output.capacity < 2 * pairs) {
        uint64_t wanted = 2 * pairs + 1024;
        if (wanted > SIZE_MAX / sizeof(int16_t)) sound_out_of_memory();
        void* grown = std::realloc(mixed_output.values, static_cast<size_t>(wanted) * sizeof(int16_t));
        if (!grown) sound_out_of_memory();
        mixed_output.values = static_cast<int16_t*>(grown);
        mixed_output.capacity = wanted;
    }
    const float* fm = fm_sample_buffer.frame;
    const float* pcm = pcm_sample_buffer.frame;
    int16_t* mixed = mixed_output.values;
    if (sound_stereo) {
        for (uint64_t i = 0; i < 2 * pairs; ++i) mixed[i] = mix_value(fm[i], pcm[i]);
    } else {
        for (uint64_t j = 0; j < pairs; ++j) {
            mixed[2 * j] = mix_value(fm[2 * j], pcm[2 * j]);
            mixed[2 * j + 1] = mix_value(fm[2 * j], pcm[2 * j + 1]);
        }
    }
    mixed_output.count = 2 * pairs;
}

const int16_t* sound_get_mixed(uint32_t* count)
{
    *count = static_cast<uint32_t>(mixed_output.count);
    return mixed_output.values;
}

void set_stereo_output(bool stereo)
{
    sound_stereo = stereo ? 1 : 0;
}

uint32_t sound_output_rate()
{
    return sound_output_hz;
}

uint64_t sound_stream_hash()
{
    if (sound_frame_hash_due) {
        uint64_t h = fnv64_basis;
        for (const ChipSampleBuffer* buffer : {&fm_sample_buffer, &pcm_sample_buffer})
            h = fnv64_add(h, buffer->frame, static_cast<size_t>(buffer->frame_count) * sizeof(float));
        sound_frame_hash = h;
        sound_frame_hash_due = false;
    }
    return sound_frame_hash;
}

uint64_t sound_ram_hash()
{
    uint64_t h = fnv64_add(fnv64_basis, sound_board_block.ram, 1920);
    return fnv64_add(h, sound_board_block.sound_reply_latch, 2);
}

// ---- State sections ----

// The value of a 64-bit field as the stream has it: the live value when
// hashing or writing; when checking or reading, the bytes at the stream's
// position (0 when the stream is cut short there).
static uint64_t stream_u64(const StateSerializer* serializer, const uint64_t* live, uint64_t ahead = 0)
{
    if (serializer->mode != state_mode_check && serializer->mode != state_mode_read) return *live;
    if (serializer->failed || serializer->position > serializer->size ||
        serializer->size - serializer->position < ahead + 8)
        return 0;
    uint64_t value = 0;
    std::memcpy(&value, serializer->buffer + serializer->position + ahead, 8);
    return value;
}

// What the stream says of the clocks and streams, for the checks at the end.
struct SoundStateSeen {
    uint64_t produced[2];
    uint64_t device_time;
    uint64_t timer_expiry[2];
    uint64_t tick_count;
    uint64_t cycle;
    uint64_t instruction_start;
    uint64_t slot_mark;
};

// True when every one of `count` floats at `bytes` is a chip sample: a
// 16-bit value divided by 32768. The caller has made sure the bytes exist.
static bool chip_samples_valid(const uint8_t* bytes, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i) {
        float f;
        std::memcpy(&f, bytes + 4 * i, sizeof f);
        float scaled = f * 32768.0f;
        if (!(scaled >= -32768.0f && scaled <= 32767.0f)) return false;
        if (scaled != static_cast<float>(static_cast<int32_t>(scaled))) return false;
    }
    return true;
}

// One chip stream: taken, produced, the float count and the floats. A count
// that is not twice the pairs produced and not taken, or beyond what a
// buffer may hold, or floats that no chip gives, are refused before
// anything of it is read.
static void sample_buffer_state(StateSerializer* serializer, ChipSampleBuffer* buffer, uint64_t* produced)
{
    uint64_t taken = stream_u64(serializer, &buffer->taken);
    state_field(serializer, &buffer->taken, sizeof(buffer->taken));
    *produced = stream_u64(serializer, &buffer->produced);
    state_field(serializer, &buffer->produced, sizeof(buffer->produced));
    uint64_t count = state_count(serializer, buffer->count - buffer->start, sizeof(float));
    if (serializer->failed) return;
    if (serializer->mode == state_mode_check || serializer->mode == state_mode_read) {
        if (count > sound_state_max_floats || taken > *produced || count != 2 * (*produced - taken) ||
            !chip_samples_valid(serializer->buffer + serializer->position, count)) {
            serializer->failed = 1;
            return;
        }
    }
    if (state_is_reading(serializer)) {
        if (buffer->allocated < count) grow_samples(buffer, count + 1024);
        buffer->count = count;
        buffer->start = 0;
    }
    state_raw(serializer, buffer->samples + buffer->start, count * sizeof(float));
}

// The saved clocks must fit together: no chip, timer or tick ahead of the
// sound cycle or further behind it than the program ever leaves them.
static bool sound_state_fits(const SoundStateSeen& seen)
{
    uint64_t cycle = seen.cycle;
    auto behind = [cycle](uint64_t at) { return at <= cycle && cycle - at <= sound_state_max_lag; };
    if (seen.instruction_start > cycle || seen.slot_mark > cycle + 4) return false;
    if (seen.device_time != sound_never && seen.device_time > cycle) return false;
    for (uint64_t produced : seen.produced) {
        if (produced > pairs_due(cycle)) return false;
        if (produced < (cycle - sound_state_max_lag) / 64 && cycle > sound_state_max_lag) return false;
    }
    for (uint64_t expiry : seen.timer_expiry)
        if (expiry != sound_never && expiry < cycle && !behind(expiry)) return false;
    if (seen.tick_count > cycle / 16 || !behind(seen.tick_count * 16)) return false;
    return true;
}

// After a read, beside the board read just before it: the bank within its
// three bits, and an attached sound CPU whose clock is within a second of
// the main CPU's time (catch-up brings it there every frame), so that the
// next catch-up has a frame's work to do, not days of it.
// How far apart the sound CPU's clock and the main CPU's time may be in a
// saved state: the sound program runs whole routines at once, so its clock
// runs ahead by the longest of them (the boot's delays, about 7.3 million
// cycles; summing the samples region, about 77 million), and never further.
constexpr uint64_t sound_clock_apart_max = uint64_t(1) << 28;

static bool sound_state_meets_board()
{
    if (sound_board_block.sound_bank > 7) return false;
    if (!sound_board_block.sound_attached) return true;
    const uint64_t main_cycle = main_time_to_sound_cycle(board.main_cycle_time);
    const uint64_t apart = main_cycle > sound_cycle ? main_cycle - sound_cycle : sound_cycle - main_cycle;
    return apart <= sound_clock_apart_max;
}

void sound_board_state(StateSerializer* serializer)
{
    bool reading = state_is_reading(serializer);
    SoundStateSeen seen{};
    // What a read keeps: the attachment, the FM chip's host side and operator
    // references, the sample chip's ROM.
    uint8_t attached = sound_board_block.sound_attached;
    FmHostSide fm_host = sound_board_block.fm.host;
    const uint8_t* pcm_rom = sound_board_block.pcm.rom;
    uint32_t pcm_rom_size = sound_board_block.pcm.rom_size;

    if (serializer->mode == state_mode_write) {
        fm_run_to(0);
        pcm_settle_ticks();
    }
    state_section(serializer, "sound board");
    if (serializer->mode == state_mode_write) {
        // The FM chip's host side and operator links and the sample chip's
        // ROM are this process's addresses, rebuilt on a read: the file holds
        // zero in their place, so that a save is the same bytes in every
        // process.
        static SoundBoardBlock saved;
        saved = sound_board_block;
        saved.fm.host = FmHostSide{};
        for (FmChannel& channel : saved.fm.channels)
            for (FmOperator*& op : channel.ops) op = nullptr;
        saved.pcm.rom = nullptr;
        state_field(serializer, &saved, sizeof(saved));
    } else {
        state_field(serializer, &sound_board_block, sizeof(sound_board_block));
    }
    if (reading) {
        sound_board_block.sound_attached = attached;
        fm_restore_references(&sound_board_block.fm, &fm_host);
        sound_board_block.pcm.rom = pcm_rom;
        sound_board_block.pcm.rom_size = pcm_rom_size;
    }
    sample_buffer_state(serializer, &fm_sample_buffer, &seen.produced[0]);
    sample_buffer_state(serializer, &pcm_sample_buffer, &seen.produced[1]);
    seen.device_time = stream_u64(serializer, &sound_device_time);
    state_field(serializer, &sound_device_time, sizeof(sound_device_time));
    seen.timer_expiry[0] = stream_u64(serializer, &fm_timer_expiry[0]);
    seen.timer_expiry[1] = stream_u64(serializer, &fm_timer_expiry[1], 8);
    state_field(serializer, fm_timer_expiry, sizeof(fm_timer_expiry));
    state_field(serializer, &fm_busy_until, sizeof(fm_busy_until));
    seen.tick_count = stream_u64(serializer, &pcm_tick_count);
    state_field(serializer, &pcm_tick_count, sizeof(pcm_tick_count));

    state_section(serializer, "sound cpu");
    seen.cycle = stream_u64(serializer, &sound_cycle);
    state_field(serializer, &sound_cycle, sizeof(sound_cycle));
    seen.instruction_start = stream_u64(serializer, &sound_instruction_start);
    state_field(serializer, &sound_instruction_start, sizeof(sound_instruction_start));
    seen.slot_mark = stream_u64(serializer, &sound_slot_mark);
    state_field(serializer, &sound_slot_mark, sizeof(sound_slot_mark));
    state_field(serializer, &sound_irq_enabled, 1);
    state_field(serializer, &sound_reserved_byte, 1);
    state_field(serializer, &sound_irq_pending, 1);
    state_field(serializer, &sound_booted, 1);
    state_field(serializer, &sound_running, 1);
    state_field(serializer, &sound_boot_word, 2);
    state_field(serializer, &sound_sum_1, 2);
    state_field(serializer, &sound_sum_2, 2);
    state_field(serializer, &sound_error_flags, 1);

    if (serializer->mode == state_mode_check && !serializer->failed && !sound_state_fits(seen))
        serializer->failed = 1;
    if (reading && !serializer->failed && !sound_state_meets_board()) state_refuse(serializer);
    // The chip's tick state came with its count, its stream with its
    // samples.
    if (reading) {
        pcm_ticks_applied = pcm_tick_count;
        fm_owed_cycle = 0;
        fm_waiting.count = 0;
    }
}
