// The runtime core: how the translated main-CPU program starts, waits for
// frames, takes its interrupts, reads its data and stops.
#pragma once

#include <cstdint>

struct StateSerializer;

// Condition codes as far as the runtime needs them: 0x40 masks the FIRQ,
// 0x10 masks the IRQ.
extern uint32_t cpu_cc;
extern uint32_t interrupt_count;

// The one 16-bit data pointer register that translated routines share.
extern uint16_t pointer_register;

// Globals that stand for CPU registers and must survive an interrupt.
constexpr int register_variable_capacity = 8;
extern uint16_t* register_variables[];
extern int register_variable_count;

// What wait_point runs when a wait's condition holds (end_of_board_frame
// once started), and the host's per-frame function that it runs last.
extern void (*frame_callback)();
extern void (*host_frame_hook)();

// The translated program's three entry points. The programs install the
// game's routines; tests install fakes.
struct ProgramEntries {
    void (*reset)();   // reset_and_main_loop: never returns
    void (*firq)();    // firq_interrupt
    void (*irq)();     // vblank_interrupt
};
extern ProgramEntries program_entries;

extern uint8_t draw_this_frame;
extern uint8_t program_tables_loaded;

// Wait points of the program.
constexpr uint16_t wait_main_loop = 0x89D1;
constexpr uint16_t wait_first_frame = 0x8817;
constexpr uint16_t wait_service_switch = 0x8882;

// Returns none (nullptr) or the sound board's error text.
const char* start_program(bool service_switch_on, bool draw_first_frame);
[[noreturn]] void run_program();
void enter_program_reset();
// Enters the program's reset, and again (interrupts masked, cpu_cc 0x50; the
// board, the sound board and the tables as they are) each time the program
// leaves with program_leave_reset. program_reset_entries counts the entries
// after the first.
void enter_program_reset_until_done();
extern uint32_t program_reset_entries;
void enter_firq_handler();
void enter_irq_handler();

void wait_point(uint16_t address);
uint32_t current_wait_point();
void end_of_board_frame();
void set_draw_this_frame(uint8_t draw);
const uint32_t* board_frame_pixels();

// The frame guard. The translation counts no instructions, so a frame's
// main-CPU work is counted in passes: each wait point's test and each
// interrupt's entry. Either costs the board at least 10 of the frame's
// 0xC600 cycles, so a board frame holds at most 5068 of them; the game
// makes 3 or 4 (docs/runtime.md). A frame that makes more than
// frame_pass_limit passes (40 times what the board could) never ends: the
// run stops (exit 3), naming the routine. Every pass also takes a pending
// end signal: SIGINT, SIGTERM or SIGHUP (end_signal.h).
constexpr uint32_t frame_pass_limit = 4 * 0xC600;

void deliver_interrupts();
void mask_firq();
void mask_irq();
void unmask_firq();
void unmask_irq();
uint8_t irq_masked();
void release_deferred_firq();

// Data accessors; big-endian fields read natively through byte reversal.
uint8_t* data_byte_at(uint16_t address);
const uint8_t* data_record_at(uint16_t address, uint32_t size);
uint8_t* ram_record(uint16_t address, uint32_t size);
void set_rom_bank(uint8_t bank);

void prepare_program();
[[noreturn]] void stop_program(const char* text, uint32_t value);
[[noreturn]] void stop_untracked_call(uint32_t address);
void print_trace();
void program_state_section(StateSerializer* serializer);

// Instruction helpers.
uint8_t decimal_adjust(uint8_t value, int half_carry, int carry);
int decimal_adjust_carry(uint8_t value, int half_carry, int carry);
uint16_t divide_unsigned(uint32_t dividend, uint32_t divisor);

// A trace of functions (bit 31 clear) and blocks (bit 31 set), printed by a stop.
constexpr int trace_ring_size = 48;
extern uint32_t trace_ring[trace_ring_size];
extern uint32_t trace_count;
