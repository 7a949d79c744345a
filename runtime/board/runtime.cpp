/*
 * Carries the translated program through its frames: start_program readies the board, the sound
 * and the tables, then run_program enters the reset routine and does not return. A frame ends in
 * wait_point, once the awaited condition holds and the frame callback draws the picture and starts
 * the next frame. deliver_interrupts runs pending handlers around the interrupted code and puts
 * its registers back. Both paths count into frame_passes, so a frame that never ends stops the
 * run. Records are handed out with their bytes reversed, so that a little-endian host reads
 * big-endian fields directly.
 */
#include "runtime/board/runtime.h"

#include <cstdio>
#include <cstring>

#include "runtime/board/state_serializer.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/compose_times.h"
#include "runtime/board/end_signal.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/video.h"
#include "sound/sound_board.h"

uint32_t cpu_cc;
uint32_t interrupt_count;
uint16_t pointer_register;

// One slot more than the capacity: a ninth entry still fits here, and run_handler then stops the
// program instead of overrunning its eight saved values.
uint16_t* register_variables[register_variable_capacity + 1] = {&pointer_register};
int register_variable_count = 1;

void (*frame_callback)();
void (*host_frame_hook)();
ProgramEntries program_entries;

uint8_t draw_this_frame;
uint8_t program_tables_loaded;

uint32_t trace_ring[trace_ring_size];
uint32_t trace_count;

// Address of the wait point whose frame callback is running, 0 outside the callback.
static uint32_t wait_point_running;
// Passes of the frame under way (a native count, no game state).
static uint32_t frame_passes;

// Copies handed out by data_record_at for records outside work RAM: four
// bytes after the record (below the returned pointer), then the record.
constexpr int data_record_slots = 32;
// 4 bytes after the record plus at most 64 of the record itself, the limit data_record_at
// enforces.
constexpr int data_record_slot_size = 68;
static uint8_t data_record_ring[data_record_slots][data_record_slot_size];
static uint32_t data_record_counter;

const char* start_program(bool service_switch_on, bool draw_first_frame)
{
    board_reset();
    board.polling_advances_time = 1;
    board.rom_byte_hook = program_piece_byte;
    sound_rom_hook = sound_piece_byte;
    // The switch is active low: a cleared bit 0 is what wait_condition looks for at
    // wait_service_switch.
    if (service_switch_on) board.test_port &= static_cast<uint8_t>(~1u);
    // An error leaves here before the frame callback is installed and the program prepared, so
    // run_program must not follow it.
    if (const char* error = sound_reset()) return error;
    attach_sound_board();
    draw_this_frame = draw_first_frame ? 1 : 0;
    reset_video();
    frame_callback = end_of_board_frame;
    prepare_program();
    return nullptr;
}

void prepare_program()
{
    // The tables load once and outlive later starts; the CPU state below is set anew each time.
    if (!program_tables_loaded) {
        if (const char* error = load_program_tables()) stop_run(1, "The game does not start: %s\n", error);
        program_tables_loaded = 1;
    }
    cpu_cc = 0x50;
    interrupt_count = 0;
    frame_passes = 0;
}

void run_program()
{
    enter_program_reset_until_done();
    // Reached only if the reset routine returns, which counts as a stop and not as a normal end.
    stop_program("the program came to its end after", 0);
}

void enter_program_reset()
{
    if (!program_entries.reset) stop_run(1, "The game does not start: it has no program to run\n");
    program_entries.reset();
}

uint32_t program_reset_entries;

void enter_program_reset_until_done()
{
    for (;;) {
        try {
            enter_program_reset();
            return;
        } catch (const ProgramLeave& leave) {
            // Other kinds of leave, such as a stop, belong to callers further out.
            if (leave.kind != program_leave_reset) throw;
        }
        // The program jumped to its reset vector: the CPU masks both
        // interrupts; nothing else on the board is reset.
        cpu_cc = 0x50;
        ++program_reset_entries;
    }
}

void enter_firq_handler()
{
    if (program_entries.firq) program_entries.firq();
}

void enter_irq_handler()
{
    if (program_entries.irq) program_entries.irq();
}

// Tells whether the program has nothing left to do at this wait point. An unknown address never
// holds, so waiting there ends at the pass limit.
static bool wait_condition(uint16_t address)
{
    switch (address) {
    case wait_main_loop: {
        // The slot address is stored high byte first: 0x45 and 0x10 give 0x4510. A value outside
        // work RAM (0x4000 to 0x5FFF) must not be followed, so the wait goes on.
        uint16_t slot = static_cast<uint16_t>(*ram_byte_pointer(0x4942) << 8 | *ram_byte_pointer(0x4943));
        if (slot < 0x4000 || slot >= 0x6000) return false;
        return (*ram_byte_pointer(slot) & 0x80) != 0;
    }
    case wait_first_frame: return *ram_byte_pointer(0x4856) != 0;
    case wait_service_switch: return (board.test_port & 1) == 0;
    default: return false;
    }
}

// A pass past the frame's limit, or a signal to take. Kept out of line: the
// passes are the hot path.
[[noreturn]] static void frame_pass_trips(const char* routine, bool wait, uint32_t value)
{
    // A pending signal goes first, so that the message below is left for a frame that really
    // passed the limit.
    take_end_signal();
    frame_passes = 0;
    static char text[160];
    std::snprintf(text, sizeof text, "the frame never ended: the routine %s %s more often than a frame allows, %s",
                  routine, wait ? "went round" : "was entered", wait ? "at" : "limit");
    stop_program(text, value);
}

[[noreturn]] static void wait_pass_trips(uint16_t address)
{
    const bool program_wait = address == wait_main_loop || address == wait_first_frame ||
                              address == wait_service_switch;
    frame_pass_trips(program_wait ? "reset_and_main_loop" : "that waits", true, address);
}

// Makes one test and returns; repeating it is up to the caller. A frame runs only when the
// condition holds, inside this call, so the caller finds the next frame already begun.
void wait_point(uint16_t address)
{
    // The limit is 4 * 50688 = 202752 passes, and pass 202753 is the first to trip. Interrupt
    // entries count into the same total.
    if (++frame_passes > frame_pass_limit || end_signal_pending()) wait_pass_trips(address);
    board_close_windows();
    if (!wait_condition(address)) return;
    // The board idles here until the next frame.
    frame_passes = 0;
    if (!frame_callback) return;
    wait_point_running = address;
    // A leave (a stop, the end of a script) may pass through here; the wait
    // point is no longer running after it either way.
    try {
        frame_callback();
    } catch (...) {
        wait_point_running = 0;
        throw;
    }
    wait_point_running = 0;
}

uint32_t current_wait_point()
{
    return wait_point_running;
}

// Draws the finished frame before board_start_frame moves the board on, and calls the host last,
// so the hook sees the new frame's state. With drawing off, the renderer still runs but gets a
// null picture.
void end_of_board_frame()
{
    if (compose_times_on && draw_this_frame) {
        const uint64_t start = compose_clock_nanoseconds();
        render_board_frame(video_frame_picture());
        // Taken before board_start_frame, so the time covers the rendering alone.
        const uint64_t took = compose_clock_nanoseconds() - start;
        board_start_frame(irq_masked() != 0);
        // Numbered as the hash lines number the frame.
        note_compose_time(board.board_frame, took);
    } else {
        render_board_frame(draw_this_frame ? video_frame_picture() : nullptr);
        board_start_frame(irq_masked() != 0);
    }
    if (host_frame_hook) host_frame_hook();
}

void set_draw_this_frame(uint8_t draw)
{
    draw_this_frame = draw;
}

const uint32_t* board_frame_pixels()
{
    return video_frame_picture();
}

// Runs one handler with the given mask bits added, keeping the register
// variables as the interrupted code left them.
static void run_handler(uint32_t entry_cc, uint32_t mask, void (*enter)(), const char* routine)
{
    if (++frame_passes > frame_pass_limit || end_signal_pending()) frame_pass_trips(routine, false, frame_pass_limit);
    // Checked before the copy, because saved has room for only the capacity.
    if (register_variable_count > register_variable_capacity)
        stop_program("the program carries more values in its registers than the runtime keeps:",
                     static_cast<uint32_t>(register_variable_count));
    uint16_t saved[register_variable_capacity];
    for (int i = 0; i < register_variable_count; ++i) saved[i] = *register_variables[i];
    // From here to the restore, a handler that leaves by an exception skips the restore; after a
    // jump to reset, enter_program_reset_until_done sets cpu_cc itself.
    interrupt_count += 1;
    cpu_cc = entry_cc | mask;
    enter();
    for (int i = 0; i < register_variable_count; ++i) *register_variables[i] = saved[i];
    // Mask changes made by the handler end with it, so the interrupted code resumes with its own.
    cpu_cc = entry_cc;
}

// Runs handlers until none is both pending and unmasked, the FIRQ before the IRQ. With entry_cc
// 0x10 a FIRQ runs and an IRQ stays pending. The FIRQ handler runs with both masked, the IRQ
// handler with only 0x10 added, so a FIRQ can still be delivered within it. A handler must get its
// pending flag cleared, or it is entered again until the pass limit trips.
void deliver_interrupts()
{
    uint32_t entry_cc = cpu_cc;
    for (;;) {
        if (board.firq_pending && !(entry_cc & 0x40))
            run_handler(entry_cc, 0x50, enter_firq_handler, "firq_interrupt");
        else if (board.irq_pending && !(entry_cc & 0x10))
            run_handler(entry_cc, 0x10, enter_irq_handler, "vblank_interrupt");
        else
            return;
    }
}

void mask_firq() { cpu_cc |= 0x40; }
void mask_irq() { cpu_cc |= 0x10; }
void unmask_firq() { cpu_cc &= ~0x40u; }
void unmask_irq() { cpu_cc &= ~0x10u; }

uint8_t irq_masked()
{
    return (cpu_cc & 0x10) ? 1 : 0;
}

// A deferred FIRQ becomes pending only if the FIRQ is enabled at this moment; otherwise it is
// dropped, since the deferral is cleared either way.
void release_deferred_firq()
{
    if (!board.firq_deferred) return;
    board.firq_pending = board.firq_enable;
    board.firq_deferred = 0;
}

uint8_t* data_byte_at(uint16_t address)
{
    if (address < 0x4000) stop_program("the program read data at", address);
    if (address < 0x6000) return ram_byte_pointer(address);
    uint32_t offset = static_cast<uint32_t>(board_rom_offset(address));
    const uint8_t* byte = board_rom_byte(offset);
    // No byte at this offset means the assets do not supply it as data; the stop reports the ROM
    // offset, not the CPU address.
    if (!byte) stop_program("the program read its code as data at", offset);
    // The translated program only reads through this pointer.
    return const_cast<uint8_t*>(byte);
}

// One byte of a record copy: ROM bytes the assets give, 0 for anything else.
static uint8_t record_copy_byte(uint16_t address)
{
    if (address < 0x6000) return 0;
    const uint8_t* byte = board_rom_byte(static_cast<uint32_t>(board_rom_offset(address)));
    return byte ? *byte : 0;
}

// Returns the record with its last byte first: ROM bytes 12 34 become 34 12, which a little-endian
// host reads as 0x1234. Records in work RAM are live pointers; others are copies that stay valid
// until 32 further copies have been made.
const uint8_t* data_record_at(uint16_t address, uint32_t size)
{
    if (address >= 0x4000 && address < 0x6000 && address + size <= 0x6000) return ram_record(address, size);
    if (size > 64) stop_program("the program read a record too long at", address);
    // The mask works as a remainder because the slot count is a power of two.
    uint8_t* slot = data_record_ring[data_record_counter & (data_record_slots - 1)];
    data_record_counter += 1;
    uint8_t* record = slot + 4;
    // Only the first byte goes through data_byte_at, so a bad start address stops the run, while
    // later bytes that cannot be read become 0.
    if (size > 0) record[size - 1] = *data_byte_at(address);
    for (uint32_t k = 1; k < size; ++k)
        record[size - 1 - k] = record_copy_byte(static_cast<uint16_t>(address + k));
    // The four following bytes continue downwards from the record, so a read just past its end
    // finds them. An address beyond 0xFFFF wraps to a low one and gives 0.
    for (uint32_t k = 0; k < 4; ++k)
        slot[3 - k] = record_copy_byte(static_cast<uint16_t>(address + size + k));
    return record;
}

// Work RAM is stored back to front: address 0x4000 with size 2 gives board_ram[0x1FFE], with the
// byte of 0x4000 in the last element. An address below 0x4000 wraps to 0xC000 or more, fails the
// range test and goes to board_window.
uint8_t* ram_record(uint16_t address, uint32_t size)
{
    uint16_t into_ram = static_cast<uint16_t>(address - 0x4000);
    if (static_cast<uint32_t>(into_ram) + size <= 0x2000)
        return &board.board_ram[0x2000 - into_ram - size];
    return board_window(address, size);
}

void set_rom_bank(uint8_t bank)
{
    // Six bits select the bank, so 0x45 selects bank 5.
    board.rom_bank = bank & 0x3F;
}

void print_trace()
{
    if (trace_count == 0) return;
    log_printf("the last functions (F) and blocks (B) that ran:");
    uint32_t kept = trace_count < trace_ring_size ? trace_count : trace_ring_size;
    for (uint32_t i = 0; i < kept; ++i) {
        // trace_count keeps growing past the ring size. After 50 entries, 48 are kept and printing
        // starts at index 2, the oldest.
        uint32_t entry = trace_ring[(trace_count - kept + i) % trace_ring_size];
        log_printf(" %c%06X", (entry & 0x80000000u) ? 'B' : 'F', entry & 0xFFFFFFu);
    }
    log_printf("\n");
}

// The trace is printed first because stop_run does not come back.
void stop_program(const char* text, uint32_t value)
{
    print_trace();
    stop_run(3, "Varkon stopped: %s %06X (frame %llu)\n", text, value,
             static_cast<unsigned long long>(board.board_frame));
}

void stop_endless_loop(const char* routine, uint32_t limit)
{
    static char text[160];
    std::snprintf(text, sizeof text, "the routine %s went round more often than the game's data allows, limit",
                  routine ? routine : "a routine");
    stop_program(text, limit);
}

void stop_untracked_call(uint32_t address)
{
    stop_program("a routine ran whose stack the translation cannot follow, at", address);
}

// The order and sizes of these fields are the saved format. The number of registered variables
// shapes it too, so the same ones must be registered when saving and loading.
void program_state_section(StateSerializer* serializer)
{
    state_section(serializer, "program");
    state_field(serializer, &cpu_cc, sizeof cpu_cc);
    state_field(serializer, &interrupt_count, sizeof interrupt_count);
    for (int i = 0; i < register_variable_count && i < register_variable_capacity; ++i)
        state_field(serializer, register_variables[i], sizeof(uint16_t));
    // The condition codes are one byte of the CPU.
    if (state_is_reading(serializer) && !serializer->failed && cpu_cc > 0xFF) state_refuse(serializer);
}

// Gives the amount that turns a binary sum of two BCD bytes back into BCD. 0x38 + 0x45 = 0x7D has
// a low digit above 9, so 6 is added and 0x83 results. For 0x9A the low digit's carry would push
// the 9 past 9 as well, so the correction is 0x66.
static uint32_t decimal_correction(uint8_t value, int half_carry, int carry)
{
    uint32_t low = value & 0x0F;
    uint32_t high = value & 0xF0;
    uint32_t correction = (low > 9 || half_carry) ? 6 : 0;
    if ((high >= 0x90 && low > 9) || high >= 0xA0 || carry) correction += 0x60;
    return correction;
}

uint8_t decimal_adjust(uint8_t value, int half_carry, int carry)
{
    return static_cast<uint8_t>((value + decimal_correction(value, half_carry, carry)) & 0xFF);
}

// Takes the same unadjusted value as decimal_adjust, so call it before that value is overwritten.
// 0x9A + 0x66 = 0x100 gives carry 1; a carry that came in stays set.
int decimal_adjust_carry(uint8_t value, int half_carry, int carry)
{
    uint32_t sum = value + decimal_correction(value, half_carry, carry);
    return (carry ? 1 : 0) | static_cast<int>((sum >> 8) & 1);
}

// A zero divisor gives 0 instead of a trap. The quotient keeps its low 16 bits: 0x12345678 / 0x10
// = 0x1234567 returns 0x4567.
uint16_t divide_unsigned(uint32_t dividend, uint32_t divisor)
{
    if (divisor == 0) return 0;
    return static_cast<uint16_t>((dividend / divisor) & 0xFFFF);
}
