// The board's serial EEPROM, driven through port 1FC2 (bit 3 select, bit 4
// clock, bit 7 data in) and read through port 1F81 (bit 4 data out, bit 5
// ready), the way the game's access routines drive it: every port value is
// followed by a watchdog read, every signal list ends with 0xFF, and a data
// bit is set in one write and clocked in the next.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/eeprom.h"

namespace {

constexpr uint8_t line_select = 0x08;
constexpr uint8_t line_clock = 0x10;
constexpr uint8_t line_data = 0x80;
constexpr uint8_t video_control_shadow = 0x04;
constexpr uint8_t wait_signal = 0x00;

constexpr uint32_t opcode_read = 2;
constexpr uint32_t opcode_write = 1;
constexpr uint32_t opcode_special = 0;
constexpr uint32_t address_ewds = 0x000;   // top two address bits 00
constexpr uint32_t address_eral = 0x100;   // 10
constexpr uint32_t address_ewen = 0x180;   // 11

int eeprom_hook_calls;
uint8_t byte_5_seen_by_hook;

void counting_eeprom_hook()
{
    eeprom_hook_calls += 1;
    byte_5_seen_by_hook = board.eeprom[5];
}

void port(uint8_t value)
{
    board_write(0x1FC2, value);
    board_read(0x1FCA);   // watchdog
}

void signals(const std::vector<uint8_t>& list)
{
    for (uint8_t value : list) port(value);
}

// One bit as the game clocks it: the data line first, then the clock.
void clock_bit(bool bit)
{
    uint8_t v = static_cast<uint8_t>(line_select | (bit ? line_data : 0));
    port(v);
    port(static_cast<uint8_t>(v | line_clock));
}

void clock_bits(uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) clock_bit((value >> i) & 1);
}

// Select, start bit, opcode and 9-bit address.
void command(uint32_t opcode, uint32_t address)
{
    signals({line_select, 0xFF});
    clock_bit(true);
    clock_bits(opcode, 2);
    clock_bits(address, 9);
}

void end_command()
{
    signals({0x00, 0xFF});
}

bool data_out()
{
    return (board_read(0x1F81) >> 4) & 1;
}

bool ready()
{
    return (board_read(0x1F81) >> 5) & 1;
}

uint8_t read_byte(uint32_t address)
{
    command(opcode_read, address);
    uint8_t byte = 0;
    for (int i = 0; i < 8; ++i) {
        port(line_select);
        port(line_select | line_clock);
        byte = static_cast<uint8_t>(byte * 2 + data_out());
    }
    end_command();
    port(video_control_shadow);
    return byte;
}

void special(uint32_t address)
{
    command(opcode_special, address);
    end_command();
}

// Waits as the game does: the wait value again and again until ready.
// Returns the number of turns (bounded).
int wait_ready()
{
    int turns = 0;
    while (turns < 100000) {
        turns += 1;
        port(wait_signal);
        if (ready()) break;
    }
    return turns;
}

// A WRITE up to its deselect; returns the board time right after the
// write that clocked the last data bit.
uint64_t write_command(uint32_t address, uint8_t byte, uint32_t opcode = opcode_write)
{
    command(opcode, address);
    clock_bits(byte, 8);
    uint64_t at = board_time();
    end_command();
    return at;
}

void write_byte(uint32_t address, uint8_t byte)
{
    special(address_ewen);
    write_command(address, byte);
    wait_ready();
    special(address_ewds);
    port(video_control_shadow);
}

struct Eeprom : testing::Test {
    void SetUp() override
    {
        for (uint32_t i = 0; i < eeprom_region_size; ++i) eeprom_region[i] = static_cast<uint8_t>(i * 3 + 1);
        board_reset();
        board.polling_advances_time = 1;   // as a running program has it
        board_write(0x1FC2, video_control_shadow);
        eeprom_hook_calls = 0;
        eeprom_write_hook = counting_eeprom_hook;
    }
    void TearDown() override
    {
        eeprom_write_hook = nullptr;
        std::memset(eeprom_region, 0, eeprom_region_size);
        board_reset();
    }
};

TEST_F(Eeprom, ResetLoadsTheDefaultImageWriteProtected)
{
    for (int i = 0; i < 128; ++i) EXPECT_EQ(board.eeprom[i], static_cast<uint8_t>(i * 3 + 1));
    EXPECT_EQ(board.eeprom_protocol.write_protected, 1);
    EXPECT_EQ(board.eeprom_protocol.state, 0);
    EXPECT_TRUE(ready());
    EXPECT_TRUE(data_out());
}

TEST_F(Eeprom, ReadGivesTheByteAtTheLowSevenAddressBits)
{
    struct ReadCase {
        uint32_t address;   // the 9-bit field
        int byte_index;
    };
    const ReadCase cases[] = {
        {0, 0}, {1, 1}, {104, 104}, {127, 127}, {0x80, 0}, {0x0A5, 0x25}, {0x125, 0x25}, {0x1A5, 0x25}, {0x1FF, 127},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(read_byte(c.address), board.eeprom[c.byte_index]) << std::hex << c.address;
        EXPECT_EQ(board.eeprom_protocol.state, 0);
    }
    EXPECT_EQ(eeprom_hook_calls, 0);
}

TEST_F(Eeprom, ReadShowsADummyZeroThenTheBitsThenOnes)
{
    board.eeprom[0x33] = 0xB4;   // 1011 0100
    command(opcode_read, 0x33);
    EXPECT_FALSE(data_out());    // the dummy bit
    std::vector<int> seen;
    for (int edge = 0; edge < 40; ++edge) {
        port(line_select);
        port(line_select | line_clock);
        seen.push_back(data_out());
        port(line_select);       // a falling edge changes nothing
        EXPECT_EQ(data_out(), seen.back());
    }
    std::vector<int> expected = {1, 0, 1, 1, 0, 1, 0, 0};
    expected.resize(40, 1);   // then 1s, however long it is clocked
    EXPECT_EQ(seen, expected);
    end_command();
    EXPECT_TRUE(data_out());     // idle shows 1
}

TEST_F(Eeprom, LeadingZerosBeforeTheStartBitAreIgnored)
{
    board.eeprom[9] = 0x5E;
    signals({line_select, 0xFF});
    clock_bits(0, 5);
    clock_bit(true);
    clock_bits(opcode_read, 2);
    clock_bits(9, 9);
    uint8_t byte = 0;
    for (int i = 0; i < 8; ++i) {
        port(line_select);
        port(line_select | line_clock);
        byte = static_cast<uint8_t>(byte * 2 + data_out());
    }
    EXPECT_EQ(byte, 0x5E);
}

TEST_F(Eeprom, WriteNeedsWriteEnable)
{
    write_command(5, 0x42);
    EXPECT_EQ(board.eeprom[5], 5 * 3 + 1);
    EXPECT_EQ(eeprom_hook_calls, 0);
    EXPECT_TRUE(ready());

    special(address_ewen);
    EXPECT_EQ(board.eeprom_protocol.write_protected, 0);
    write_command(5, 0x42);
    EXPECT_EQ(board.eeprom[5], 0x42);
    EXPECT_EQ(eeprom_hook_calls, 1);
    EXPECT_EQ(byte_5_seen_by_hook, 0x42);   // the hook runs after the byte is written
    wait_ready();

    // Still enabled until EWDS.
    write_command(5, 0x43);
    EXPECT_EQ(board.eeprom[5], 0x43);
    wait_ready();
    special(address_ewds);
    EXPECT_EQ(board.eeprom_protocol.write_protected, 1);
    write_command(5, 0x44);
    EXPECT_EQ(board.eeprom[5], 0x43);
    EXPECT_EQ(eeprom_hook_calls, 2);
    EXPECT_EQ(read_byte(5), 0x43);
}

TEST_F(Eeprom, OpcodeZeroWithTopBits01DoesNothing)
{
    special(address_ewen);
    special(0x080);   // 01: nothing
    EXPECT_EQ(board.eeprom_protocol.write_protected, 0);
    special(address_ewds);
    special(0x0FF);
    EXPECT_EQ(board.eeprom_protocol.write_protected, 1);
    EXPECT_EQ(eeprom_hook_calls, 0);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(board.eeprom[i], static_cast<uint8_t>(i * 3 + 1));
}

TEST_F(Eeprom, EwenAndEwdsIgnoreTheLowAddressBits)
{
    special(address_ewen | 0x55);
    EXPECT_EQ(board.eeprom_protocol.write_protected, 0);
    special(address_ewds | 0x7F);
    EXPECT_EQ(board.eeprom_protocol.write_protected, 1);
}

TEST_F(Eeprom, WriteAddressesFoldToSevenBitsAndOpcode3WritesLike1)
{
    struct WriteCase {
        uint32_t opcode;
        uint32_t address;
        uint8_t byte;
        int byte_index;
    };
    const WriteCase cases[] = {
        {opcode_write, 0x000, 0x11, 0},  {opcode_write, 0x07F, 0x22, 127}, {opcode_write, 0x1A5, 0x33, 0x25},
        {opcode_write, 0x180, 0x44, 0},  {3, 0x010, 0x55, 0x10},           {3, 0x1FF, 0x66, 127},
        {opcode_write, 0x068, 0x00, 104}, {opcode_write, 0x068, 0xFF, 104},
    };
    int writes = 0;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << std::hex << " address " << c.address);
        std::vector<uint8_t> before(board.eeprom, board.eeprom + 128);
        special(address_ewen);
        write_command(c.address, c.byte, c.opcode);
        writes += 1;
        EXPECT_EQ(eeprom_hook_calls, writes);
        before[c.byte_index] = c.byte;
        EXPECT_EQ(std::vector<uint8_t>(board.eeprom, board.eeprom + 128), before);
        wait_ready();
        EXPECT_EQ(read_byte(c.address & 0x7F), c.byte);
    }
}

TEST_F(Eeprom, GameStyleWriteThenRead)
{
    const uint8_t bytes[] = {0x00, 0xFF, 0xA5, 0x5A, 0x01, 0x80};
    for (int i = 0; i < 6; ++i) write_byte(static_cast<uint32_t>(100 + i), bytes[i]);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(read_byte(static_cast<uint32_t>(100 + i)), bytes[i]);
    EXPECT_EQ(eeprom_hook_calls, 6);
    EXPECT_EQ(board.eeprom_protocol.write_protected, 1);
    EXPECT_EQ(board.control_latch, video_control_shadow);
    EXPECT_EQ(board.video_bank, 0);
}

TEST_F(Eeprom, DeselectMidWriteLeavesTheByte)
{
    special(address_ewen);
    command(opcode_write, 7);
    clock_bits(0x15, 5);   // five of the eight data bits
    end_command();
    EXPECT_EQ(board.eeprom_protocol.state, 0);
    EXPECT_EQ(board.eeprom[7], 7 * 3 + 1);
    EXPECT_EQ(eeprom_hook_calls, 0);
    EXPECT_TRUE(ready());
    // The chip takes the next command at once.
    write_command(7, 0x99);
    EXPECT_EQ(board.eeprom[7], 0x99);
}

TEST_F(Eeprom, EraseAllNeedsWriteEnable)
{
    special(address_eral);
    EXPECT_EQ(eeprom_hook_calls, 0);
    EXPECT_EQ(board.eeprom[0], 1);
    EXPECT_TRUE(ready());
    special(address_ewen);
    special(address_eral | 0x35);
    EXPECT_EQ(eeprom_hook_calls, 1);
    EXPECT_EQ(byte_5_seen_by_hook, 0xFF);   // after the erase
    for (int i = 0; i < 128; ++i) EXPECT_EQ(board.eeprom[i], 0xFF) << i;
    EXPECT_FALSE(ready());
}

TEST_F(Eeprom, BusyAfterWriteFor5251Cycles)
{
    special(address_ewen);
    uint64_t at = write_command(3, 0x77);
    end_command();
    board.polling_advances_time = 0;
    board.main_cycle_time = at + 5250;
    EXPECT_FALSE(ready());
    EXPECT_FALSE(eeprom_ready());
    board.main_cycle_time = at + 5251;
    EXPECT_TRUE(ready());
    EXPECT_TRUE(eeprom_ready());
}

TEST_F(Eeprom, BusyAfterEraseAllFor24001Cycles)
{
    special(address_ewen);
    command(opcode_special, address_eral);
    uint64_t at = board_time();
    end_command();
    board.polling_advances_time = 0;
    board.main_cycle_time = at + 24000;
    EXPECT_FALSE(ready());
    board.main_cycle_time = at + 24001;
    EXPECT_TRUE(ready());
}

TEST_F(Eeprom, TheGamesWaitLoopEndsWhenTheBusyTimeHasPassed)
{
    // After the last data bit: the end list (two writes of 16 cycles), then
    // per turn a wait write and a 1F81 read of 16 cycles each. Ready needs
    // 32 + 32 k >= 5251, so k = 164; after ERAL 32 + 32 k >= 24001, k = 750.
    special(address_ewen);
    uint64_t at = write_command(9, 0x12);
    EXPECT_EQ(wait_ready(), 164);
    EXPECT_EQ(board.main_cycle_time - at, 32u + 32u * 164u);
    command(opcode_special, address_eral);
    at = board_time();
    end_command();
    EXPECT_EQ(wait_ready(), 750);
    EXPECT_EQ(board.main_cycle_time - at, 32u + 32u * 750u);
}

TEST_F(Eeprom, ACommandWhileBusyIsRefused)
{
    special(address_ewen);
    write_command(4, 0x3C);
    ASSERT_FALSE(ready());
    // Not waiting: the start bit of this READ is not taken, nothing is read
    // out and the data line stays 1.
    EXPECT_EQ(read_byte(4), 0xFF);
    write_command(4, 0x3D);
    EXPECT_EQ(board.eeprom[4], 0x3C);
    EXPECT_EQ(eeprom_hook_calls, 1);
    wait_ready();
    EXPECT_EQ(read_byte(4), 0x3C);
}

TEST_F(Eeprom, DoneStateWaitsForDeselect)
{
    special(address_ewen);
    command(opcode_write, 2);
    clock_bits(0x81, 8);
    EXPECT_EQ(board.eeprom_protocol.state, 5);
    board.polling_advances_time = 0;
    board.main_cycle_time += 100000;   // ready again
    board.polling_advances_time = 1;
    clock_bits(0x7FF, 11);             // clocks while still selected do nothing
    clock_bits(0xFF, 8);
    EXPECT_EQ(board.eeprom_protocol.state, 5);
    EXPECT_EQ(board.eeprom[2], 0x81);
    EXPECT_EQ(eeprom_hook_calls, 1);
    end_command();
    EXPECT_EQ(board.eeprom_protocol.state, 0);
}

TEST_F(Eeprom, StartBitInTheSelectingWriteIsNotTaken)
{
    port(line_data);                             // data in 1, not selected
    port(line_select | line_clock | line_data);  // select and clock together
    EXPECT_EQ(board.eeprom_protocol.state, 1);
    // With polling the next write has moved board time on: taken.
    port(line_select | line_data);
    port(line_select | line_clock | line_data);
    EXPECT_EQ(board.eeprom_protocol.state, 2);
    end_command();
}

TEST_F(Eeprom, StartBitNeedsBoardTimeLaterThanTheSelect)
{
    board.polling_advances_time = 0;
    port(line_select);
    clock_bit(true);
    clock_bit(true);
    EXPECT_EQ(board.eeprom_protocol.state, 1);   // time stood still
    board.main_cycle_time += 1;
    clock_bit(true);
    EXPECT_EQ(board.eeprom_protocol.state, 2);
    end_command();
}

uint64_t test_now;
uint64_t test_step;

uint64_t test_clock()
{
    test_now += test_step;
    return test_now;
}

TEST_F(Eeprom, BoardTimeComesFromTheCycleTimeHookWhenSet)
{
    board.polling_advances_time = 0;
    board.cycle_time_hook = test_clock;
    test_now = 1000;
    test_step = 0;
    port(line_select);
    EXPECT_EQ(board.eeprom_protocol.select_time, 1000u);
    clock_bit(true);
    EXPECT_EQ(board.eeprom_protocol.state, 1);
    test_now = 1001;
    clock_bit(true);
    EXPECT_EQ(board.eeprom_protocol.state, 2);
    end_command();
    test_step = 1;
    special(address_ewen);
    command(opcode_write, 6);
    clock_bits(0x66 >> 1, 7);
    test_step = 0;
    test_now = 5000;
    clock_bit(0x66 & 1);
    EXPECT_EQ(board.eeprom[6], 0x66);
    EXPECT_EQ(board.eeprom_protocol.busy_until, 5000u + 5251u);
    end_command();
    board.main_cycle_time = 1u << 30;   // not the chip's time
    test_now = 5000 + 5250;
    EXPECT_FALSE(ready());
    test_now = 5000 + 5251;
    EXPECT_TRUE(ready());
    board.cycle_time_hook = nullptr;
}

TEST_F(Eeprom, TheClockSamplesTheDataBitOfAnEarlierWrite)
{
    special(address_ewen);
    // A READ whose data bits are set only in the writes that raise the
    // clock: the chip sees 0s, that is opcode 0 with address 00: EWDS.
    signals({line_select, 0xFF});
    port(line_select);
    port(line_select | line_clock | line_data);   // start bit: data line was 0
    port(line_select | line_data);                // now it is 1
    port(line_select | line_clock | line_data);   // start bit taken
    const uint32_t read_5 = (opcode_read << 9) | 5;
    for (int i = 10; i >= 0; --i) {
        uint8_t bit = ((read_5 >> i) & 1) ? line_data : 0;
        port(line_select);
        port(static_cast<uint8_t>(line_select | line_clock | bit));
    }
    EXPECT_EQ(board.eeprom_protocol.state, 0);
    EXPECT_EQ(board.eeprom_protocol.write_protected, 1);
    end_command();
}

TEST_F(Eeprom, FFWritesDoNotDisturbTheLines)
{
    special(address_ewen);
    command(opcode_write, 1);
    for (int i = 7; i >= 0; --i) {
        bool bit = (0xC3 >> i) & 1;
        uint8_t v = static_cast<uint8_t>(line_select | (bit ? line_data : 0));
        port(v);
        port(0xFF);   // would be select, clock and data all 1
        port(static_cast<uint8_t>(v | line_clock));
        port(0xFF);
    }
    EXPECT_EQ(board.eeprom[1], 0xC3);
    end_command();
}

}  // namespace
