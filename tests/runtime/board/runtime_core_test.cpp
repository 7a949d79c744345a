// The runtime core: wait points, interrupt delivery, data accessors, stops,
// the instruction helpers and a whole run of a fake program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/board/state_serializer.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "sound/sound_board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/fake_program.h"
#include "runtime/assets/blank_assets.h"

namespace {

// A small program region: every offset gives a byte except those in `holes`.
uint8_t rom[0x80000];
std::vector<uint32_t> holes;

// Null stands for a byte the assets do not give. The runtime stops the program when such a byte is
// read alone or opens a record, and reads it as 0 further into a record, so `holes` lets a test
// choose which offsets behave that way.
const uint8_t* test_rom_byte(uint32_t offset)
{
    if (offset >= sizeof rom) return nullptr;
    for (uint32_t hole : holes)
        if (hole == offset) return nullptr;
    return &rom[offset];
}

void set_ram(uint16_t address, uint8_t value)
{
    *ram_byte_pointer(address) = value;
}

// Board, registers and entry table are globals shared by the whole test binary, so each test has
// to start from a known state and must not leave its handlers or register list behind.
struct RuntimeCore : testing::Test {
    void SetUp() override
    {
        board_reset();
        // `i * 7` alone repeats every 256 bytes; adding `i >> 8` shifts each page, so a wrong bank
        // or page shows up. rom[0] is 0x00, rom[0x2000] is 0x20 and rom[0xA000] is 0xA0.
        for (uint32_t i = 0; i < sizeof rom; ++i) rom[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        holes.clear();
        board.rom_byte_hook = test_rom_byte;
        // 0x40 masks the FIRQ and 0x10 the IRQ, so nothing is delivered until a test clears a bit.
        cpu_cc = 0x50;
        interrupt_count = 0;
        frame_callback = nullptr;
        program_entries = {};
    }
    void TearDown() override
    {
        frame_callback = nullptr;
        program_entries = {};
        // One test raises the count to 9; left there, later deliveries would stop the program.
        register_variable_count = 1;
    }
};

int callback_runs;
uint32_t wait_seen_in_callback;

// Notes the wait point while the callback is still running, because wait_point clears it before
// returning.
void counting_callback()
{
    callback_runs += 1;
    wait_seen_in_callback = current_wait_point();
}

// `prepare` is a plain function pointer, so the lambdas in the table cannot capture anything and
// work only on globals.
struct WaitCase {
    const char* name;
    uint16_t address;
    void (*prepare)();
    bool frame_ends;
};

// Cases come in pairs on either side of a condition. The last one sets the byte that ends the
// first-frame wait but passes another address, showing that the address selects which condition is
// looked at.
const WaitCase wait_cases[] = {
    {"main loop, empty slot", wait_main_loop,
     [] {
         // The two bytes form the big-endian pointer 0x4A10, and the byte found there decides:
         // 0x80, with its top bit set, ends the frame, while 0x7F does not.
         set_ram(0x4942, 0x4A);
         set_ram(0x4943, 0x10);
         set_ram(0x4A10, 0x80);
     },
     true},
    {"main loop, command waiting", wait_main_loop,
     [] {
         set_ram(0x4942, 0x4A);
         set_ram(0x4943, 0x10);
         set_ram(0x4A10, 0x7F);
     },
     false},
    {"main loop, pointer outside work RAM", wait_main_loop,
     [] {
         // 0x3FFF is the last address below work RAM, which runs from 0x4000 to 0x5FFF; the next
         // case takes 0x6000, the first address above it.
         set_ram(0x4942, 0x3F);
         set_ram(0x4943, 0xFF);
     },
     false},
    {"main loop, pointer in ROM", wait_main_loop,
     [] {
         set_ram(0x4942, 0x60);
         set_ram(0x4943, 0x00);
     },
     false},
    {"first frame, frame done", wait_first_frame, [] { set_ram(0x4856, 1); }, true},
    {"first frame, not yet", wait_first_frame, [] { set_ram(0x4856, 0); }, false},
    {"service switch held", wait_service_switch, [] { board.test_port = 0xCE; }, true},
    {"service switch off", wait_service_switch, [] { board.test_port = 0xCF; }, false},
    {"any other address", 0x8000, [] { set_ram(0x4856, 1); }, false},
};

TEST_F(RuntimeCore, WaitPointsEndTheFrameExactlyWhenTheLoopWouldSpin)
{
    for (const WaitCase& c : wait_cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case put in RAM or on the test port, which could otherwise
        // satisfy this case's condition.
        board_reset();
        c.prepare();
        callback_runs = 0;
        wait_seen_in_callback = 0;
        frame_callback = counting_callback;
        wait_point(c.address);
        EXPECT_EQ(callback_runs, c.frame_ends ? 1 : 0);
        if (c.frame_ends) {
            EXPECT_EQ(wait_seen_in_callback, c.address);
        }
        EXPECT_EQ(current_wait_point(), 0u);
    }
}

TEST_F(RuntimeCore, WaitPointWritesBackAndClosesWindowsEvenWhenTheWaitGoesOn)
{
    board.video_bank = 2;
    uint8_t* window = board_window(0x2000, 4);
    // Windows are reversed: record byte k of a 4-byte window sits at index 3 - k, so index 3 is
    // address 0x2000 and index 2 is 0x2001.
    window[3] = 0x5A;   // record byte 0
    // No wait is tied to this address, so the frame goes on, yet the window must still be flushed.
    wait_point(0x1234);
    EXPECT_EQ(board.sprite_ram[0], 0x5A);
    // Closed: a change through the old pointer no longer reaches the bus.
    window[2] = 0x77;
    // Either of these calls would flush a window that was still open, so sprite_ram[1] staying 0
    // shows the old pointer is detached.
    board_read(0x4000);
    board_close_windows();
    EXPECT_EQ(board.sprite_ram[1], 0);
}

// Interrupt delivery -------------------------------------------------------

std::string order;
// Index 0 holds the condition codes seen by the FIRQ handler, index 1 those seen by the IRQ
// handler.
uint32_t cc_in_handler[2];

void firq_acknowledging()
{
    order += "F";
    cc_in_handler[0] = cpu_cc;
    // Delivery repeats for as long as the request is pending and unmasked, so a handler has to
    // clear its own flag for the loop to end.
    board.firq_pending = 0;
}

void irq_acknowledging()
{
    order += "I";
    cc_in_handler[1] = cpu_cc;
    board.irq_pending = 0;
}

TEST_F(RuntimeCore, FirqGoesBeforeIrqWithTheirMasksAndTheEntryCodesComeBack)
{
    // The entries are in the order reset, FIRQ, IRQ; reset may stay null because no program is
    // started here.
    program_entries = {nullptr, firq_acknowledging, irq_acknowledging};
    order.clear();
    cpu_cc = 0x00;
    board.firq_pending = 1;
    board.irq_pending = 1;
    deliver_interrupts();
    EXPECT_EQ(order, "FI");
    // FIRQ entry sets both masks, 0x40 and 0x10, while IRQ entry sets only 0x10. The IRQ handler
    // seeing 0x10 rather than 0x50 also proves that the codes were restored between the two.
    EXPECT_EQ(cc_in_handler[0], 0x50u);
    EXPECT_EQ(cc_in_handler[1], 0x10u);
    EXPECT_EQ(cpu_cc, 0x00u);
    EXPECT_EQ(interrupt_count, 2u);
}

TEST_F(RuntimeCore, MaskedInterruptsAreNotDelivered)
{
    program_entries = {nullptr, firq_acknowledging, irq_acknowledging};
    struct Case {
        uint32_t cc;
        uint8_t firq, irq;
        const char* expected;
    } cases[] = {
        {0x10, 0, 1, ""},     // IRQ pending, I set
        {0x40, 1, 0, ""},     // FIRQ pending, F set
        {0x40, 1, 1, "I"},    // F set, I clear: only the IRQ
        {0x10, 1, 1, "F"},    // I set, F clear: only the FIRQ
        {0x50, 1, 1, ""},
    };
    for (const Case& c : cases) {
        order.clear();
        cpu_cc = c.cc;
        // Both flags are set afresh, so a request that a masked case left unserved cannot leak
        // into the next one.
        board.firq_pending = c.firq;
        board.irq_pending = c.irq;
        deliver_interrupts();
        EXPECT_EQ(order, c.expected) << "cc " << c.cc;
        EXPECT_EQ(cpu_cc, c.cc);
    }
}

void irq_letting_firq_in()
{
    order += "I(";
    board.irq_pending = 0;
    unmask_firq();
    deliver_interrupts();
    order += ")";
}

TEST_F(RuntimeCore, FirqNestsInsideTheIrqRoutineOnceItUnmasksF)
{
    program_entries = {nullptr, firq_acknowledging, irq_letting_firq_in};
    order.clear();
    cpu_cc = 0x40;   // F masked on entry, I clear
    board.irq_pending = 1;
    board.firq_pending = 1;
    deliver_interrupts();
    EXPECT_EQ(order, "I(F)");
    // The codes go 0x40, 0x50 on IRQ entry, 0x10 after the unmask, 0x50 inside the FIRQ, back to
    // 0x10 and finally 0x40: the handler's own unmasking does not outlive it.
    EXPECT_EQ(cpu_cc, 0x40u);
}

int unacknowledged_runs;

void irq_acknowledging_on_third_run()
{
    unacknowledged_runs += 1;
    if (unacknowledged_runs == 3) board.irq_pending = 0;
}

// The request behaves as a level, not an edge: one call to deliver_interrupts keeps running the
// handler until the flag drops, and interrupt_count goes up per run, not per request.
TEST_F(RuntimeCore, AHandlerThatDoesNotAcknowledgeIsDeliveredAgainAtOnce)
{
    program_entries = {nullptr, nullptr, irq_acknowledging_on_third_run};
    unacknowledged_runs = 0;
    cpu_cc = 0;
    board.irq_pending = 1;
    deliver_interrupts();
    EXPECT_EQ(unacknowledged_runs, 3);
    EXPECT_EQ(interrupt_count, 3u);
}

void irq_changing_pointer_register()
{
    pointer_register = 0xBEEF;
    board.irq_pending = 0;
}

// The handler really does overwrite the global, so the old value can only return because delivery
// saves the listed register variables before the handler and restores them after it.
TEST_F(RuntimeCore, RegisterVariablesSurviveAnInterrupt)
{
    program_entries = {nullptr, nullptr, irq_changing_pointer_register};
    cpu_cc = 0;
    pointer_register = 0x1234;
    board.irq_pending = 1;
    deliver_interrupts();
    EXPECT_EQ(pointer_register, 0x1234);
}

TEST_F(RuntimeCore, MoreRegisterVariablesThanKeptStops)
{
    // Static because register_variables still holds these addresses after the test returns. Slot 0
    // keeps its entry, so eight extras make nine, the number printed in the message.
    static uint16_t extra[8];
    for (int i = 0; i < 8; ++i) register_variables[1 + i] = &extra[i];
    register_variable_count = 9;
    program_entries = {nullptr, nullptr, irq_acknowledging};
    cpu_cc = 0;
    board.irq_pending = 1;
    testing::internal::CaptureStderr();
    int code = exit_code_of([] { deliver_interrupts(); });
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 3);
    EXPECT_EQ(log, "Varkon stopped: the program carries more values in its registers than the runtime keeps: "
                   "000009 (frame 0)\n");
}

TEST_F(RuntimeCore, ADeferredFirqIsReleasedByTheVblankRoutine)
{
    board.firq_deferred = 1;
    board.firq_enable = 1;
    release_deferred_firq();
    EXPECT_EQ(board.firq_pending, 1);
    EXPECT_EQ(board.firq_deferred, 0);
    // Released once only; with the enable off nothing is pending.
    board.firq_pending = 0;
    // The first release cleared firq_deferred, so this call has nothing to move into firq_pending.
    release_deferred_firq();
    EXPECT_EQ(board.firq_pending, 0);
    board.firq_deferred = 1;
    board.firq_enable = 0;
    release_deferred_firq();
    EXPECT_EQ(board.firq_pending, 0);
}

TEST_F(RuntimeCore, MaskOperationsTouchOneBitEach)
{
    cpu_cc = 0;
    mask_firq();
    EXPECT_EQ(cpu_cc, 0x40u);
    // irq_masked looks at 0x10 alone; a masked FIRQ does not count.
    EXPECT_EQ(irq_masked(), 0);
    mask_irq();
    EXPECT_EQ(cpu_cc, 0x50u);
    EXPECT_EQ(irq_masked(), 1);
    unmask_firq();
    EXPECT_EQ(cpu_cc, 0x10u);
    unmask_irq();
    EXPECT_EQ(cpu_cc, 0x00u);
}

// Data accessors -------------------------------------------------------------

TEST_F(RuntimeCore, RamRecordsAreReversedInPlaceSoBigEndianWordsReadNatively)
{
    set_ram(0x4A00, 0x12);
    set_ram(0x4A01, 0x34);
    set_ram(0x4A02, 0x56);
    set_ram(0x4A03, 0x78);
    // Record byte k is at record[3 - k]. The pointer goes into board RAM itself, with no copy, so
    // writes through it need no flush.
    uint8_t* record = ram_record(0x4A00, 4);
    EXPECT_EQ(record[3], 0x12);   // record byte 0
    EXPECT_EQ(record[0], 0x78);   // record byte 3
    uint16_t word;
    // The offset is record size 4, less word size 2, less record offset 1, which is 1. Indexes 1
    // and 2 hold 0x56 and 0x34, which a little-endian host reads as 0x3456.
    std::memcpy(&word, record + 4 - 2 - 1, 2);   // the big-endian word at record offset 1
    EXPECT_EQ(word, 0x3456);
    record[2] = 0xAB;   // record byte 1 written straight into RAM
    EXPECT_EQ(board_read(0x4A01), 0xAB);
    // The last record that still fits.
    uint8_t* last = ram_record(0x5FFE, 2);
    // Work RAM is stored back to front: 0x5FFF, the record's second byte, is board_ram[0].
    EXPECT_EQ(last, &board.board_ram[0]);
}

TEST_F(RuntimeCore, RamRecordsPastWorkRamComeThroughAWindow)
{
    // One byte lies past work RAM, so the record cannot be a view of board_ram and has to be
    // gathered through the bus.
    uint8_t* record = ram_record(0x5FFF, 2);   // 0x5FFF and 0x6000 (ROM)
    EXPECT_NE(record, &board.board_ram[0]);
    EXPECT_EQ(record[0], rom[0]);              // bank 0, offset 0 at 0x6000
    board_reset();
    board.rom_byte_hook = test_rom_byte;
    board.video_bank = 2;
    uint8_t* sprite = ram_record(0x2010, 2);
    sprite[1] = 0x44;
    // The write sits in the window until the next bus access flushes it; sprite[1] is record byte
    // 0, hence address 0x2010.
    board_read(0x4000);
    EXPECT_EQ(board.sprite_ram[0x10], 0x44);
}

TEST_F(RuntimeCore, DataBytesComeFromRamTheBankWindowAndTheFixedRom)
{
    set_ram(0x5000, 0x99);
    EXPECT_EQ(*data_byte_at(0x5000), 0x99);
    set_rom_bank(0x45);   // kept as 0x05
    EXPECT_EQ(board.rom_bank, 0x05);
    // Banks are 0x2000 bytes and appear at 0x6000, so 0x6123 in bank 5 is offset 0xA000 + 0x123 =
    // 0xA123.
    EXPECT_EQ(*data_byte_at(0x6123), rom[0x5 * 0x2000 + 0x123]);
    // From 0x8000 up the ROM is fixed to the last 32 KiB of the region: offset = address +
    // 0x70000, whatever the bank.
    EXPECT_EQ(*data_byte_at(0x8000), rom[0x78000]);
    EXPECT_EQ(*data_byte_at(0xFFFF), rom[0x7FFFF]);
}

struct StopCase {
    const char* name;
    void (*run)();
    const char* log;
};

// The number in a message is the CPU address for range and length stops, but the ROM offset for
// code read as data: address 0x8010 is reported as 078010. A length of 65 is one over the limit.
const StopCase stop_cases[] = {
    {"data below work RAM", [] { data_byte_at(0x3FFF); },
     "Varkon stopped: the program read data at 003FFF (frame 7)\n"},
    {"code read as data", [] {
         holes.push_back(0x78010);
         data_byte_at(0x8010);
     },
     "Varkon stopped: the program read its code as data at 078010 (frame 7)\n"},
    {"record too long", [] { data_record_at(0x8000, 65); },
     "Varkon stopped: the program read a record too long at 008000 (frame 7)\n"},
    {"record whose first byte is code", [] {
         holes.push_back(0x78020);
         data_record_at(0x8020, 4);
     },
     "Varkon stopped: the program read its code as data at 078020 (frame 7)\n"},
    {"record below work RAM", [] { data_record_at(0x1000, 2); },
     "Varkon stopped: the program read data at 001000 (frame 7)\n"},
    {"reset routine returned", [] {
         program_entries.reset = [] {};
         run_program();
     },
     "Varkon stopped: the program came to its end after 000000 (frame 7)\n"},
};

TEST_F(RuntimeCore, StopsPrintTheirMessageAndExitWithCode3)
{
    for (const StopCase& c : stop_cases) {
        SCOPED_TRACE(c.name);
        holes.clear();
        // A frame other than 0 shows that the message takes the live frame number.
        board.board_frame = 7;
        testing::internal::CaptureStderr();
        int code = exit_code_of(c.run);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 3);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(RuntimeCore, RomRecordsAreReversedCopiesWithFourBytesAfter)
{
    // Byte k is at record[2 - k], so the bytes after the record continue downwards: k = 3 is at -1
    // and k = 6 at -4. A word read that runs past the record's end therefore still meets real
    // data.
    const uint8_t* record = data_record_at(0x8100, 3);
    EXPECT_EQ(record[2], rom[0x78100]);
    EXPECT_EQ(record[1], rom[0x78101]);
    EXPECT_EQ(record[0], rom[0x78102]);
    EXPECT_EQ(record[-1], rom[0x78103]);
    EXPECT_EQ(record[-4], rom[0x78106]);
    // Bytes the assets do not give read as 0 (except the first, which stops).
    holes = {0x78201, 0x78204};
    const uint8_t* gapped = data_record_at(0x8200, 4);
    EXPECT_EQ(gapped[3], rom[0x78200]);
    EXPECT_EQ(gapped[2], 0);
    EXPECT_EQ(gapped[1], rom[0x78202]);
    EXPECT_EQ(gapped[-1], 0);
    // 64 bytes are allowed.
    EXPECT_NE(data_record_at(0x9000, 64), nullptr);
}

TEST_F(RuntimeCore, ARecordCrossingFromRamIntoTheBankWindowTakesOnlyItsFirstByteFromRam)
{
    set_rom_bank(2);
    // A nonzero fill, so that the zeros expected below cannot be mistaken for RAM contents.
    for (uint16_t a = 0x5FF0; a < 0x6000; ++a) set_ram(a, 0xEE);
    const uint8_t* record = data_record_at(0x5FF0, 32);
    EXPECT_EQ(record[31], 0xEE);                  // 0x5FF0 from RAM
    for (int k = 1; k < 16; ++k) EXPECT_EQ(record[31 - k], 0) << k;   // RAM bytes read as 0
    // Byte 16 is address 0x6000, the start of bank 2, which is ROM offset 0x4000.
    for (int k = 16; k < 32; ++k) EXPECT_EQ(record[31 - k], rom[2 * 0x2000 + (k - 16)]) << k;
}

TEST_F(RuntimeCore, TheRecordRingKeepsTheLast32Views)
{
    const uint8_t* views[32];
    for (int i = 0; i < 32; ++i) views[i] = data_record_at(static_cast<uint16_t>(0x8000 + i * 8), 1);
    // Checked only after all 32 records exist, so a slot reused too early would show a later
    // record's byte.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(views[i][0], rom[0x78000 + i * 8]) << i;
    // Earlier tests may have left the ring at any slot; with 32 slots the 33rd record lands on the
    // first one's wherever it began. From here views[0] shows the new record's data.
    const uint8_t* again = data_record_at(0x9000, 1);
    EXPECT_EQ(again, views[0]);   // the 33rd view reuses the first slot
}

// Instruction helpers --------------------------------------------------------

TEST(InstructionHelpers, DecimalAdjust)
{
    // A low digit above 9 or a half carry adds 0x06; a value above 0x99 or a carry adds 0x60. 0x9A
    // gets both: 0x9A + 0x66 = 0x100, giving 0x00 with carry. 0x12 with carry becomes 0x72, and
    // the carry stays set even though this addition does not overflow.
    struct Case {
        uint8_t value;
        int half_carry, carry;
        uint8_t result;
        int carry_out;
    } cases[] = {
        {0x9A, 0, 0, 0x00, 1},
        {0x45, 1, 0, 0x4B, 0},
        {0x09, 0, 0, 0x09, 0},
        {0x0A, 0, 0, 0x10, 0},
        {0x99, 0, 0, 0x99, 0},
        {0xA0, 0, 0, 0x00, 1},
        {0x12, 0, 1, 0x72, 1},
        {0x93, 1, 0, 0x99, 0},
        {0x9F, 0, 0, 0x05, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decimal_adjust(c.value, c.half_carry, c.carry), c.result) << std::hex << int(c.value);
        EXPECT_EQ(decimal_adjust_carry(c.value, c.half_carry, c.carry), c.carry_out) << std::hex << int(c.value);
    }
}

TEST(InstructionHelpers, DivideUnsigned)
{
    // Division by zero gives 0, and a quotient wider than 16 bits keeps its low half: 0x20001 / 2
    // = 0x10000 gives 0, while 0x3FFFE / 2 = 0x1FFFF gives 0xFFFF.
    struct Case {
        uint32_t a, b;
        uint16_t q;
    } cases[] = {
        {0x12345, 0, 0}, {0x20000, 1, 0}, {100, 7, 14}, {0xFFFF, 1, 0xFFFF}, {0x20001, 2, 0}, {0x3FFFE, 2, 0xFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(divide_unsigned(c.a, c.b), c.q) << c.a << "/" << c.b;
}

// Starting and whole runs ----------------------------------------------------

TEST_F(RuntimeCore, StartingSetsUpTheBoardAndTheProgram)
{
    ASSERT_EQ(load_blank_assets(), nullptr);
    // Stale values go in first, so the checks below prove that starting overwrites them.
    cpu_cc = 0;
    interrupt_count = 9;
    board.main_cycle_time = 1234;
    ASSERT_EQ(start_program(true, true), nullptr);
    EXPECT_EQ(board.main_cycle_time, 0u);
    EXPECT_EQ(board.polling_advances_time, 1);
    EXPECT_EQ(board.rom_byte_hook, program_piece_byte);
    EXPECT_EQ(sound_rom_hook, sound_piece_byte);
    EXPECT_EQ(program_tables_loaded, 1);
    EXPECT_EQ(board.test_port, 0xCE);   // service switch on
    EXPECT_EQ(draw_this_frame, 1);
    EXPECT_EQ(frame_callback, end_of_board_frame);
    EXPECT_EQ(cpu_cc, 0x50u);
    EXPECT_EQ(interrupt_count, 0u);
    // A second start without reloading the assets must also undo the switch and drawing settings
    // of the first.
    ASSERT_EQ(start_program(false, false), nullptr);
    EXPECT_EQ(board.test_port, 0xCF);
    EXPECT_EQ(draw_this_frame, 0);
}

TEST_F(RuntimeCore, ProgramSectionRoundTrips)
{
    cpu_cc = 0x10;
    interrupt_count = 77;
    pointer_register = 0x4567;
    StateSerializer writer = state_serializer_for(state_mode_write);
    // Readers begin just after the header, so its room has to be filled before any section; the
    // sections do not look at its contents, and zeros will do.
    uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    program_state_section(&writer);
    ASSERT_FALSE(writer.failed);
    EXPECT_EQ(writer.size, state_header_size + 10);
    // Cleared so that the values checked at the end can only come from the buffer.
    cpu_cc = 0;
    interrupt_count = 0;
    pointer_register = 0;
    StateSerializer reader = state_serializer_for(state_mode_read, writer.buffer, writer.size);
    program_state_section(&reader);
    EXPECT_FALSE(reader.failed);
    EXPECT_EQ(cpu_cc, 0x10u);
    EXPECT_EQ(interrupt_count, 77u);
    EXPECT_EQ(pointer_register, 0x4567);
    // The reader works directly on the writer's buffer, so this has to wait until reading is over.
    state_serializer_free(&writer);
}

TEST(FakeProgramRun, SixHundredFramesTwiceGiveTheSameBoardHashes)
{
    FakeProgram first;
    first.frames = 600;
    ASSERT_EQ(run_fake_program(first), 0);
    FakeProgram second;
    second.frames = 600;
    ASSERT_EQ(run_fake_program(second), 0);
    ASSERT_EQ(first.frame_hashes.size(), 600u);
    EXPECT_EQ(first.frame_hashes, second.frame_hashes);
    // One IRQ and one FIRQ a frame (the last frame leaves before its
    // interrupts); the frames differ from one another.
    EXPECT_EQ(first.irq_count, 599u);
    EXPECT_EQ(first.firq_count, 599u);
    // Guards against a hash that never changes, which would make the comparison of the two runs
    // pass for nothing.
    EXPECT_NE(first.frame_hashes[10], first.frame_hashes[11]);
    // 600, not 1200: the second run started the board again.
    EXPECT_EQ(board.board_frame, 600u);
    // Board time: each frame start moves it to at least the frame's end.
    EXPECT_GE(board.main_cycle_time, 599 * board_frame_cycles + 0xB400);
}

}  // namespace
