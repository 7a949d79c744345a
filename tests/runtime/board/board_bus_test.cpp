// The board's main-CPU memory bus: the memory map, the ports and their side
// effects, record windows, the frame start, the reset, the missing-ROM stop
// and the board-state hash.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/program_image.h"

namespace {

// Offsets of the board block's fields the tests look at, in its fixed
// layout.
constexpr size_t at_extra_ram = 0x2000;
constexpr size_t at_palette_ram = 0x3000;
constexpr size_t at_tile_ram = 0x4000;
// Tile RAM takes 0x6000 bytes from 0x4000 and ends at 0xA000, so 14 bytes lie between it and
// sprite RAM. The offsets cannot be worked out from the memory sizes alone.
constexpr size_t at_sprite_ram = 0xA00E;
constexpr size_t at_eeprom = 0xC878;
// Follows the 128 EEPROM bytes directly: 0xC878 + 0x80 = 0xC8F8.
constexpr size_t at_eeprom_protocol = 0xC8F8;
constexpr size_t at_coin_port = 0xC948;
constexpr size_t at_test_port = 0xC949;
constexpr size_t at_player_ports = 0xC94A;
constexpr size_t at_main_cycle_time = 0xC950;

// Views the whole board as bytes, so a test can catch a change in a field it never names. Writes
// through this pointer bypass the bus and its side effects.
uint8_t* block()
{
    return reinterpret_cast<uint8_t*>(&board);
}

// Block offset of work RAM address A (held byte-reversed).
constexpr size_t at_ram(uint16_t address)
{
    // 0x4000 maps to 0x1FFF and 0x5FFF to 0, so rising addresses run down through the array. The
    // cast-free constexpr form lets the map table use it.
    return 0x1FFF - (address - 0x4000u);
}

// The copy takes in counters, times and hook pointers along with the memories, so it has to be
// taken after the setup writes and right before the access under test.
std::vector<uint8_t> snapshot()
{
    return std::vector<uint8_t>(block(), block() + sizeof(BoardState));
}

// Offsets at which the block differs from a snapshot.
std::vector<size_t> changed_since(const std::vector<uint8_t>& before)
{
    // The offsets come out in rising order, so the result can be compared with a fixed list. An
    // empty result means that not one byte of the block moved.
    std::vector<size_t> offsets;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != block()[i]) offsets.push_back(i);
    return offsets;
}

// Gives a brace list the vector type that the comparison with changed_since needs.
std::vector<size_t> offsets(std::initializer_list<size_t> list)
{
    return std::vector<size_t>(list);
}

// Fills every memory of the bus with its own value, so that a read tells
// which memory answered.
void fill_memories()
{
    // None of the fill values is 0xA5 or 0x5A, the bytes the map tests write or plant, so a hit
    // always shows as a change.
    std::memset(board.board_ram, 0x11, sizeof board.board_ram);
    std::memset(board.extra_ram, 0x22, sizeof board.extra_ram);
    std::memset(board.palette_ram, 0x33, sizeof board.palette_ram);
    std::memset(board.tile_ram, 0x44, sizeof board.tile_ram);
    std::memset(board.sprite_ram, 0x55, sizeof board.sprite_ram);
}

struct BoardBus : testing::Test {
    void SetUp() override
    {
        // The order matters. The image is emptied of the previous test's bytes, then the reset
        // zeroes the whole block, hooks included, and so the image must be installed last.
        region_image_clear(&program_image);
        board_reset();
        program_image_install();
    }
    void TearDown() override
    {
        // Drops the test's hooks and open windows, which would otherwise act on the next test's
        // bus accesses.
        board_reset();
    }
};

// Video bank bits reach the bus only through port 1FC2.
void set_video_bank(uint8_t bits)
{
    // The write goes to the whole control port: with bits 2 to 7 clear it also turns the FIRQ
    // enable off, drops a pending FIRQ and lowers the EEPROM lines. The mask keeps the byte from
    // being 0xFF, which the port ignores.
    board_write(0x1FC2, bits & 3);
    ASSERT_EQ(board.video_bank, bits & 3);
}

// ---------------------------------------------------------------------------
// The memory map

struct MapCase {
    uint16_t address;
    uint8_t video_bank;
    size_t block_offset;   // where the bus keeps the byte
};

// The work RAM ends appear once through at_ram and once as plain numbers, 0x1FFF and 0x0000, so a
// mistake in at_ram cannot hide itself. The tile RAM addresses avoid those that also set a tile
// chip register, since the write test allows exactly one changed byte.
const MapCase map_cases[] = {
    // work RAM, whatever the video bank
    {0x4000, 0, at_ram(0x4000)}, {0x4001, 3, at_ram(0x4001)}, {0x5FFF, 0, at_ram(0x5FFF)},
    {0x5D80, 2, at_ram(0x5D80)}, {0x4000, 0, 0x1FFF}, {0x5FFF, 1, 0x0000},
    // extra RAM with bank bit 1, tile RAM without
    {0x3000, 2, at_extra_ram + 0x000}, {0x3FFF, 3, at_extra_ram + 0xFFF},
    {0x3000, 0, at_tile_ram + 0x3000}, {0x3FFF, 1, at_tile_ram + 0x3FFF},
    // sprite RAM with bank bit 1, tile RAM without
    {0x2000, 2, at_sprite_ram + 0x000}, {0x2FFF, 3, at_sprite_ram + 0xFFF},
    {0x2000, 0, at_tile_ram + 0x2000}, {0x2FFF, 1, at_tile_ram + 0x2FFF},
    // palette RAM with bank bit 0, tile RAM without
    {0x0000, 1, at_palette_ram + 0x000}, {0x0800, 1, at_palette_ram + 0x800},
    {0x0FFF, 3, at_palette_ram + 0xFFF}, {0x0800, 0, at_tile_ram + 0x0800},
    {0x0800, 2, at_tile_ram + 0x0800}, {0x0000, 0, at_tile_ram + 0x0000},
    // palette RAM ends at 0x0FFF
    {0x1000, 1, at_tile_ram + 0x1000}, {0x1F7F, 3, at_tile_ram + 0x1F7F},
    // unassigned ports and ports that are only read land in tile RAM
    {0x1F80, 0, at_tile_ram + 0x1F80}, {0x1F81, 0, at_tile_ram + 0x1F81},
    {0x1F90, 0, at_tile_ram + 0x1F90}, {0x1F93, 1, at_tile_ram + 0x1F93},
    {0x1F9F, 0, at_tile_ram + 0x1F9F}, {0x1FA8, 0, at_tile_ram + 0x1FA8},
    {0x1FC1, 0, at_tile_ram + 0x1FC1}, {0x1FC3, 0, at_tile_ram + 0x1FC3},
    {0x1FC4, 0, at_tile_ram + 0x1FC4}, {0x1FC8, 0, at_tile_ram + 0x1FC8},
    {0x1FC9, 0, at_tile_ram + 0x1FC9}, {0x1FCA, 0, at_tile_ram + 0x1FCA},
    {0x1FFF, 2, at_tile_ram + 0x1FFF},
};

TEST_F(BoardBus, EachRangeWritesOneByteWhereTheMapPutsIt)
{
    board.polling_advances_time = 1;
    for (const MapCase& c : map_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "address " << c.address << " bank " << int(c.video_bank));
        board_reset();
        program_image_install();
        // Set again because the reset in each round clears it.
        board.polling_advances_time = 1;
        // The bank is chosen before the snapshot, so the latches and lines that the control port
        // changes do not count as effects of the tested write.
        set_video_bank(c.video_bank);
        fill_memories();
        std::vector<uint8_t> before = snapshot();
        board_write(c.address, 0xA5);
        // The comparison is exact: a write that reached the wrong memory, two memories or a
        // counter gives another list.
        EXPECT_EQ(changed_since(before), offsets({c.block_offset}));
        EXPECT_EQ(block()[c.block_offset], 0xA5);
    }
}

TEST_F(BoardBus, EachRangeReadsFromTheMemoryTheMapNames)
{
    // Writes to these addresses land in tile RAM but reads are answered by the port, so the write
    // test covers them and this one passes over them.
    const uint16_t read_only_ports[] = {0x1F80, 0x1F81, 0x1F90, 0x1F93, 0x1FC4, 0x1FC8, 0x1FC9, 0x1FCA};
    for (const MapCase& c : map_cases) {
        bool port = false;
        for (uint16_t p : read_only_ports) port = port || p == c.address;
        if (port) continue;   // these read as ports (below)
        SCOPED_TRACE(testing::Message() << std::hex << "address " << c.address << " bank " << int(c.video_bank));
        board_reset();
        program_image_install();
        set_video_bank(c.video_bank);
        fill_memories();
        // The byte is planted straight into the block, so the read is tested without relying on
        // the write path.
        block()[c.block_offset] = 0x5A;
        std::vector<uint8_t> before = snapshot();
        EXPECT_EQ(board_read(c.address), 0x5A);
        // A read from plain memory must leave the block untouched, counters and board time
        // included.
        EXPECT_TRUE(changed_since(before).empty());
    }
}

TEST_F(BoardBus, RegisterPortsReadBackAsTileRam)
{
    // Ports that are only written read what tile RAM holds at their address.
    const uint16_t write_only[] = {0x1FA0, 0x1FA7, 0x1FB0, 0x1FBF, 0x1FC0, 0x1FC2};
    for (uint16_t address : write_only) {
        // Tile RAM is set directly because a bus write here would go to the register. The planted
        // value is the low half of the address, so 0x1FA7 must read 0xA7.
        board.tile_ram[address] = static_cast<uint8_t>(address);
        EXPECT_EQ(board_read(address), static_cast<uint8_t>(address)) << std::hex << address;
    }
}

TEST_F(BoardBus, RomWindowFollowsTheBankAndFixedRomIsAtTheTopOfTheRegion)
{
    region_image_fill_pattern(&program_image, 0, 0x80000);
    struct RomCase {
        uint8_t bank;
        uint16_t address;
        uint32_t offset;
    };
    // The window at 0x6000-0x7FFF reads bank * 0x2000 + (address - 0x6000): bank 0x20 at 0x7ABC
    // gives 0x40000 + 0x1ABC = 0x41ABC. From 0x8000 up the offset is 0x78000 + (address - 0x8000)
    // whatever the bank, so 0xC000 gives 0x7C000.
    const RomCase cases[] = {
        {0, 0x6000, 0x00000}, {0, 0x7FFF, 0x01FFF}, {5, 0x6000, 0x0A000}, {5, 0x6123, 0x0A123},
        {0x20, 0x7ABC, 0x41ABC}, {0x3F, 0x7FFF, 0x7FFFF}, {0x3F, 0x8000, 0x78000},
        {0, 0x8000, 0x78000}, {9, 0xC000, 0x7C000}, {9, 0xFFFF, 0x7FFFF},
    };
    for (const RomCase& c : cases) {
        board.rom_bank = c.bank;
        EXPECT_EQ(board_rom_offset(c.address), static_cast<int32_t>(c.offset)) << std::hex << c.address;
        EXPECT_EQ(board_read(c.address), image_pattern_byte(c.offset)) << std::hex << c.address;
    }
    // RAM and ports have no ROM offset, which the function answers with -1; 0x5FFF is the last
    // address below the window.
    for (uint16_t address : {0x0000, 0x1FC0, 0x4000, 0x5FFF}) EXPECT_EQ(board_rom_offset(address), -1);
}

TEST_F(BoardBus, RomWritesAreCountedAndChangeNothingElse)
{
    region_image_fill_pattern(&program_image, 0, 0x80000);
    board.rom_bank = 3;
    const uint16_t addresses[] = {0x6000, 0x7FFF, 0x8000, 0xFFFF};
    uint32_t count = 0;
    for (uint16_t address : addresses) {
        uint8_t old = board_read(address);
        std::vector<uint8_t> before = snapshot();
        // Inverting the old byte guarantees that a write which got through would show in the read
        // below.
        board_write(address, static_cast<uint8_t>(old ^ 0xFF));
        count += 1;
        EXPECT_EQ(board.rom_write_count, count);
        // only the count (u32 at 0xC944) moved
        for (size_t offset : changed_since(before)) EXPECT_TRUE(offset >= 0xC944 && offset < 0xC948) << offset;
        EXPECT_EQ(board_read(address), old);
    }
    // The last RAM address, one below the ROM window, must not count as a ROM write.
    board_write(0x5FFF, 1);
    EXPECT_EQ(board.rom_write_count, count);
}

TEST_F(BoardBus, MissingRomByteStopsWithItsMessage)
{
    uint8_t byte = 0x12;
    // Gives a single byte, at bank 5 address 0x6122, so its neighbour 0x6123 is a byte the image
    // lacks.
    ASSERT_TRUE(program_image_place_banked(5, 0x6122, &byte, 1));
    board.rom_bank = 5;
    board.board_frame = 7;
    EXPECT_EQ(board_read(0x6122), 0x12);
    testing::internal::CaptureStderr();
    // The read ends the program, and exit_code_of turns that exit into a value the test can check.
    // Standard error is captured around it to get at the message.
    int code = exit_code_of([] { board_read(0x6123); });
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 4);
    // The offset is 5 * 0x2000 + 0x123 = 0xA123. The bank is printed in hex and the frame number
    // is the board's own.
    EXPECT_EQ(log, "The game read 00A123 (6123, bank 05) in frame 7: code, which its assets do not give\n");

    testing::internal::CaptureStderr();
    code = exit_code_of([] { board_read(0xFFFE); });
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 4);
    // Fixed ROM: 0x78000 + 0x7FFE = 0x7FFFE. The message still names bank 05, though the bank has
    // no part in this address.
    EXPECT_EQ(log, "The game read 07FFFE (FFFE, bank 05) in frame 7: code, which its assets do not give\n");

    testing::internal::CaptureStderr();
    // Called directly, the stop prints the offset and address it is handed and takes only bank and
    // frame from the board.
    code = exit_code_of([] { stop_missing_rom_byte(0x41ABC, 0x7ABC); });
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 4);
    EXPECT_EQ(log, "The game read 041ABC (7ABC, bank 05) in frame 7: code, which its assets do not give\n");
}

TEST_F(BoardBus, WithoutARomHookTheProgramRegionIsReadDirectly)
{
    // The hook is removed after SetUp installed it, so reads fall through to program_region.
    board.rom_byte_hook = nullptr;
    program_region[0x78000] = 0x5C;
    program_region[0x7E010] = 0xC5;
    board.rom_bank = 0x3F;
    EXPECT_EQ(board_read(0x8000), 0x5C);
    // Bank 0x3F starts at 0x7E000, so address 0x6010 reads offset 0x7E010.
    EXPECT_EQ(board_read(0x6010), 0xC5);
    // program_region lies outside the board block, so the reset in TearDown would not undo these
    // bytes.
    program_region[0x78000] = 0;
    program_region[0x7E010] = 0;
    // A bank past the region's end is a byte the assets do not give.
    board.rom_bank = 0x40;
    testing::internal::CaptureStderr();
    // 0x40 * 0x2000 = 0x80000, the region's size and thus the first offset outside it.
    int code = exit_code_of([] { board_read(0x6000); });
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 4);
    EXPECT_EQ(log, "The game read 080000 (6000, bank 40) in frame 0: code, which its assets do not give\n");
}

// Kept outside the tests because the hook is a plain function and cannot capture. Each test that
// uses it clears it first.
std::vector<std::pair<uint16_t, uint8_t>> hooked_writes;
uint8_t ram_seen_by_hook;

void recording_write_hook(uint16_t address, uint8_t byte)
{
    hooked_writes.push_back({address, byte});
    // Looks at RAM from inside the hook, which shows whether the hook runs before or after the
    // byte is stored.
    if (address == 0x4100) ram_seen_by_hook = *ram_byte_pointer(0x4100);
}

TEST_F(BoardBus, BusWriteHookSeesEveryWriteBeforeItLands)
{
    hooked_writes.clear();
    board.bus_write_hook = recording_write_hook;
    *ram_byte_pointer(0x4100) = 0x01;
    board_write(0x4100, 0x02);
    board_write(0x8000, 0x03);
    // The control port ignores 0xFF and ROM takes no writes, yet the hook is told of both.
    board_write(0x1FC2, 0xFF);
    // 0x01 is the old value: the hook ran while RAM still held it.
    EXPECT_EQ(ram_seen_by_hook, 0x01);
    EXPECT_EQ(*ram_byte_pointer(0x4100), 0x02);
    std::vector<std::pair<uint16_t, uint8_t>> expected = {{0x4100, 0x02}, {0x8000, 0x03}, {0x1FC2, 0xFF}};
    EXPECT_EQ(hooked_writes, expected);
}

// ---------------------------------------------------------------------------
// Ports

TEST_F(BoardBus, InputPortsReadAsSet)
{
    board.coin_port = 0xF6;
    board.player_ports[0] = 0x01;
    board.player_ports[1] = 0x02;
    board.player_ports[2] = 0x03;
    board.player_ports[3] = 0x04;
    EXPECT_EQ(board_read(0x1F80), 0xF6);
    for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(board_read(0x1F90 + i), i + 1);
}

TEST_F(BoardBus, TestPortShowsTheEepromLinesInBits4And5)
{
    // After a reset the chip is idle (data out 1) and ready.
    EXPECT_EQ(board_read(0x1F81), 0xCF | 0x30);
    board.test_port = 0x00;
    EXPECT_EQ(board_read(0x1F81), 0x30);
    board.test_port = 0xFE;   // service switch on
    EXPECT_EQ(board_read(0x1F81), 0xFE);
    // Busy: bit 5 reads 0 whatever the port holds.
    board.test_port = 0xFF;
    // The chip is busy while board time is below busy_until: at 99 bit 5 reads 0, and at exactly
    // 100 it is ready. Polling does not advance time after a reset, so the read itself leaves the
    // 99 alone.
    board.eeprom_protocol.busy_until = 100;
    board.main_cycle_time = 99;
    EXPECT_EQ(board_read(0x1F81), 0xDF);
    board.main_cycle_time = 100;
    EXPECT_EQ(board_read(0x1F81), 0xFF);
    // Reading out with bit 31 of the data bits clear: bit 4 reads 0.
    board.eeprom_protocol.state = 3;
    // In state 3 the data line follows the top data bit, which is clear in 0x7FFFFFFF: 0xFF
    // becomes 0xEF.
    board.eeprom_protocol.data_bits = 0x7FFFFFFF;
    EXPECT_EQ(board_read(0x1F81), 0xEF);
    board.eeprom_protocol.data_bits = 0x80000000;
    EXPECT_EQ(board_read(0x1F81), 0xFF);
}

struct TimeCase {
    bool write;
    uint16_t address;
    uint8_t byte;
    // Cycles that one access adds while polling_advances_time is set; with it clear, the expected
    // sum is 0 for each case.
    uint64_t added_with_polling;
};

// Reading the test port costs 16 and reading a reply latch 1024. A control port write costs 16
// even when its byte is the ignored 0xFF. The other entries are close relatives of these accesses
// that must cost nothing, such as writing the latch address instead of reading it.
const TimeCase time_cases[] = {
    {false, 0x1F81, 0, 16},   {false, 0x1FC6, 0, 1024}, {false, 0x1FC7, 0, 1024},
    {true, 0x1FC2, 0x00, 16}, {true, 0x1FC2, 0xFF, 16}, {false, 0x1F80, 0, 0},
    {false, 0x1F90, 0, 0},    {false, 0x1FC4, 0, 0},    {false, 0x1FCA, 0, 0},
    {true, 0x1FC6, 0x12, 0},  {true, 0x1FC0, 0x00, 0},  {false, 0x4000, 0, 0},
    {true, 0x4000, 0x01, 0},  {false, 0x1000, 0, 0},
};

TEST_F(BoardBus, PollingPortsMoveBoardTimeOnlyWhenPollingAdvancesTime)
{
    for (bool polling : {false, true}) {
        for (const TimeCase& c : time_cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.address << (c.write ? " write" : " read") << " polling "
                                            << polling);
            board.polling_advances_time = polling ? 1 : 0;
            // Time is put back for each case, so the expected sums do not depend on the order of
            // the table.
            board.main_cycle_time = 1000;
            if (c.write)
                board_write(c.address, c.byte);
            else
                board_read(c.address);
            EXPECT_EQ(board.main_cycle_time, 1000 + (polling ? c.added_with_polling : 0));
        }
    }
}

TEST_F(BoardBus, ControlPortIgnoresFFButForItsTime)
{
    // Sets video bank 3 and the FIRQ enable, a state in which an obeyed 0xFF would still show
    // through the latch and the EEPROM data line.
    board_write(0x1FC2, 0x07);
    board.firq_pending = 1;
    for (bool polling : {false, true}) {
        board.polling_advances_time = polling ? 1 : 0;
        std::vector<uint8_t> before = snapshot();
        board_write(0x1FC2, 0xFF);
        std::vector<size_t> changed = changed_since(before);
        if (!polling) {
            EXPECT_TRUE(changed.empty());
        } else {
            // With polling, only the eight bytes of main_cycle_time may differ.
            for (size_t offset : changed) EXPECT_TRUE(offset >= at_main_cycle_time && offset < at_main_cycle_time + 8);
        }
    }
    EXPECT_EQ(board.control_latch, 0x07);
    EXPECT_EQ(board.video_bank, 3);
    EXPECT_EQ(board.firq_enable, 1);
    EXPECT_EQ(board.firq_pending, 1);
}

TEST_F(BoardBus, ControlPortSetsVideoBankFirqEnableAndLatch)
{
    struct ControlCase {
        uint8_t byte;
        uint8_t video_bank;
        uint8_t firq_enable;
        uint8_t firq_pending_after;   // with a FIRQ pending before the write
        uint8_t data_in;
    };
    // Bits 0 and 1 give the video bank, bit 2 the FIRQ enable, bit 3 the EEPROM select, bit 4 its
    // clock and bit 7 its data in. A byte with bit 2 clear drops a pending FIRQ: 0x83 gives bank
    // 3, no enable, nothing pending and data in 1. 0xFE is one below the ignored value and must be
    // obeyed.
    const ControlCase cases[] = {
        {0x00, 0, 0, 0, 0}, {0x01, 1, 0, 0, 0}, {0x02, 2, 0, 0, 0}, {0x07, 3, 1, 1, 0},
        {0x04, 0, 1, 1, 0}, {0x83, 3, 0, 0, 1}, {0xFE, 2, 1, 1, 1}, {0x60, 0, 0, 0, 0},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.byte));
        board_reset();
        // Set after the reset and before the write, so a 0 afterwards is the work of the write.
        board.firq_pending = 1;
        board_write(0x1FC2, c.byte);
        EXPECT_EQ(board.control_latch, c.byte);
        EXPECT_EQ(board.video_bank, c.video_bank);
        EXPECT_EQ(board.firq_enable, c.firq_enable);
        EXPECT_EQ(board.firq_pending, c.firq_pending_after);
        EXPECT_EQ(board.eeprom_protocol.data_in_line, c.data_in);
        EXPECT_EQ(board.eeprom_protocol.select_line, (c.byte >> 3) & 1);
        EXPECT_EQ(board.eeprom_protocol.clock_line, (c.byte >> 4) & 1);
    }
}

// Collects the hooks' calls in order; global because the hooks are lambdas without captures.
std::vector<std::string> bus_hook_calls;

TEST_F(BoardBus, SoundInterruptPortCountsThenCatchesUpThenInterrupts)
{
    bus_hook_calls.clear();
    // Each hook records the count it sees. A 1 in the first catch-up shows that the port counts
    // before it calls anything.
    board.sound_catch_up_hook = [] { bus_hook_calls.push_back("catch up " + std::to_string(board.sound_interrupt_count)); };
    board.sound_irq_hook = [] { bus_hook_calls.push_back("irq " + std::to_string(board.sound_interrupt_count)); };
    // Planted under the port to show that the read returns 0 from the port, not the tile RAM byte.
    board.tile_ram[0x1FC4] = 0x77;
    EXPECT_EQ(board_read(0x1FC4), 0);
    EXPECT_EQ(board_read(0x1FC4), 0);
    std::vector<std::string> expected = {"catch up 1", "irq 1", "catch up 2", "irq 2"};
    EXPECT_EQ(bus_hook_calls, expected);
    EXPECT_EQ(board.sound_interrupt_count, 2u);
    // Without hooks it still counts.
    board.sound_catch_up_hook = nullptr;
    board.sound_irq_hook = nullptr;
    EXPECT_EQ(board_read(0x1FC4), 0);
    EXPECT_EQ(board.sound_interrupt_count, 3u);
}

TEST_F(BoardBus, SoundLatchesCatchUpFirst)
{
    bus_hook_calls.clear();
    // The catch-up may answer: the read sees its reply.
    board.sound_catch_up_hook = [] {
        // Recording the command latches here shows what the sound side sees: the values from
        // before the write that caused the catch-up.
        bus_hook_calls.push_back("catch up, command " + std::to_string(board.command_latches[0]) + "/" +
                             std::to_string(board.command_latches[1]));
        board.reply_latches[0] = 0x40;
        board.reply_latches[1] = 0x41;
    };
    EXPECT_EQ(board_read(0x1FC6), 0x40);
    EXPECT_EQ(board_read(0x1FC7), 0x41);
    board_write(0x1FC6, 0x21);
    board_write(0x1FC7, 0x22);
    EXPECT_EQ(board.command_latches[0], 0x21);
    EXPECT_EQ(board.command_latches[1], 0x22);
    // One entry for each of the four accesses. The write of 0x21 still shows 0/0, and 0x21 turns
    // up as decimal 33 only when the next write catches up.
    std::vector<std::string> expected = {"catch up, command 0/0", "catch up, command 0/0", "catch up, command 0/0",
                                         "catch up, command 33/0"};
    EXPECT_EQ(bus_hook_calls, expected);
    // Tile RAM under the latches stays as it was.
    EXPECT_EQ(board.tile_ram[0x1FC6], 0);
    EXPECT_EQ(board.tile_ram[0x1FC7], 0);
}

TEST_F(BoardBus, WatchdogPortCountsReads)
{
    board.tile_ram[0x1FCA] = 0x99;
    EXPECT_EQ(board_read(0x1FCA), 0);
    EXPECT_EQ(board_read(0x1FCA), 0);
    EXPECT_EQ(board.watchdog_count, 2u);
    // A write to this address goes to tile RAM and leaves the count alone.
    board_write(0x1FCA, 1);
    EXPECT_EQ(board.watchdog_count, 2u);
}

TEST_F(BoardBus, CoinPortCountsRisingEdges)
{
    struct CoinCase {
        std::vector<uint8_t> writes;
        uint32_t counter_1;
        uint32_t counter_2;
    };
    // A counter moves when its bit goes from 0 to 1 against the last byte written. In 01, 03, 02,
    // 03 bit 0 rises twice and bit 1 once, so the counts are 2 and 1. Bits 2 to 7 never count.
    const CoinCase cases[] = {
        {{0x01}, 1, 0},
        {{0x01, 0x01}, 1, 0},
        {{0x01, 0x00, 0x01}, 2, 0},
        {{0x02, 0x02, 0x00, 0x02}, 0, 2},
        {{0x03}, 1, 1},
        {{0x01, 0x03, 0x02, 0x03}, 2, 1},
        {{0xFC, 0xF0, 0x30, 0x34}, 0, 0},
        {{0xFF, 0x00, 0xFF, 0xFE, 0xFD}, 3, 2},
    };
    for (const CoinCase& c : cases) {
        // Clears the latch as well as the counters, so the first write of each case is compared
        // with 0.
        board_reset();
        for (uint8_t byte : c.writes) board_write(0x1FC0, byte);
        EXPECT_EQ(board.coin_counter_1, c.counter_1);
        EXPECT_EQ(board.coin_counter_2, c.counter_2);
        EXPECT_EQ(board.coin_counter_latch, c.writes.back());
    }
}

TEST_F(BoardBus, CoinPortSetsTheReadBackLines)
{
    struct LineCase {
        uint8_t byte;
        uint8_t tile_readback;
        uint8_t sprite_readback;
    };
    // Bit 3 turns the tile read-back on and is kept in tile register 13. Bit 5 works the other way
    // round: the sprite read-back is on while it is clear, so 0xF7 gives 0 for both and 0xD7 turns
    // the sprite one on.
    const LineCase cases[] = {
        {0x00, 0, 1}, {0x08, 1, 1}, {0x20, 0, 0}, {0x28, 1, 0}, {0xF7, 0, 0}, {0xD7, 0, 1}, {0xFF, 1, 0},
    };
    for (const LineCase& c : cases) {
        board_write(0x1FC0, c.byte);
        EXPECT_EQ(board.tile_regs[13], c.tile_readback) << std::hex << int(c.byte);
        EXPECT_EQ(board.sprite_rom_readback, c.sprite_readback) << std::hex << int(c.byte);
        EXPECT_EQ(board.tile_ram[0x1FC0], 0);
    }
}

TEST_F(BoardBus, SpriteChipAndMixerRegisters)
{
    for (uint16_t i = 0; i < 8; ++i) board_write(0x1FA0 + i, static_cast<uint8_t>(0xF0 + i));
    for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(board.sprite_regs[i], 0xF0 + i);
    // Both top bits are set in each written byte, to show that the mixer keeps six bits: for i =
    // 15 the byte is 0xFD and 0x3D is kept.
    for (uint16_t i = 0; i < 16; ++i) board_write(0x1FB0 + i, static_cast<uint8_t>(0xC0 | (i * 4 + 1)));
    for (uint16_t i = 0; i < 16; ++i) EXPECT_EQ(board.mixer_regs[i], (i * 4 + 1) & 0x3F);
    board_write(0x1FB7, 0xFF);
    EXPECT_EQ(board.mixer_regs[7], 0x3F);
    // none of this reached tile RAM
    for (uint16_t a = 0x1FA0; a < 0x1FC0; ++a) EXPECT_EQ(board.tile_ram[a], 0) << std::hex << a;
}

TEST_F(BoardBus, SpriteRomReadBackAddress)
{
    for (uint32_t i = 0; i < sprites_region_size; i += 0x1000) sprites_region[i] = 0;
    struct SpriteCase {
        uint8_t reg4, reg6, reg7;
        uint32_t at;   // the byte 1FC9 reads; 1FC8 reads at + 1
    };
    // The address is (register 6 & 0x1F) * 0x20000 + register 7 * 512 + register 4 * 2. With FF,
    // 1F and FF that is 0x3E0000 + 0x1FE00 + 0x1FE = 0x3FFFFE, the last even offset. 0xE3 loses
    // its top three bits and counts as 3.
    const SpriteCase cases[] = {
        {0x00, 0x00, 0x00, 0x000000},
        {0x01, 0x00, 0x00, 0x000002},
        {0x00, 0x00, 0x01, 0x000200},
        {0x00, 0x01, 0x00, 0x020000},
        {0xFF, 0x1F, 0xFF, 0x3FFFFE},
        {0x12, 0xE3, 0x34, 0x3 * 0x20000 + 0x34 * 512 + 0x12 * 2},   // reg 6 keeps 5 bits
    };
    board_write(0x1FC0, 0x00);   // bit 5 clear: read-back on
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.at);
        // Two different bytes, so a mix-up of the even port 1FC9 and its partner 1FC8 would show.
        sprites_region[c.at] = 0x6A;
        sprites_region[c.at + 1] = 0xA6;
        board_write(0x1FA4, c.reg4);
        board_write(0x1FA6, c.reg6);
        board_write(0x1FA7, c.reg7);
        EXPECT_EQ(board_read(0x1FC9), 0x6A);
        EXPECT_EQ(board_read(0x1FC8), 0xA6);
        board_write(0x1FC0, 0x20);   // read-back off
        EXPECT_EQ(board_read(0x1FC9), 0);
        EXPECT_EQ(board_read(0x1FC8), 0);
        board_write(0x1FC0, 0x00);
        // The sprite region outlives the board reset, so the planted bytes are taken out before
        // the next case.
        sprites_region[c.at] = 0;
        sprites_region[c.at + 1] = 0;
    }
}

TEST_F(BoardBus, TileRomReadBackAddress)
{
    // The first four fields are the bytes for the addresses in their names, each of which sets two
    // registers, low nibble first. reg8 goes to 0x1E00, and address is the tile RAM address read
    // back.
    struct TileCase {
        uint8_t at_1d80, at_1f00, at_3d80, at_3f00, reg8;
        uint16_t address;
        uint32_t at;
    };
    // The ROM offset is (register 8 & 0x3F) * 0x2000 + (address & 0x1FFF), plus 0x80000 if bit 2
    // is set in register s or in register s + 4. With register 8 = 0x05, s is 1, so 0x40 at 1D80
    // (register 1) or at 3D80 (register 5) selects the upper half, while register 4 has no say.
    const TileCase cases[] = {
        // s = (reg 8 >> 2) & 3 picks the bank register and its upper-half register
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x0123, 0x00123},
        {0x04, 0x00, 0x00, 0x00, 0x00, 0x0123, 0x80123},            // reg 0 bit 2
        {0x40, 0x00, 0x00, 0x00, 0x00, 0x0123, 0x00123},            // reg 1 not chosen by s = 0
        {0x40, 0x00, 0x00, 0x00, 0x05, 0x0123, 0x80000 + 5 * 0x2000 + 0x123},   // s = 1, reg 1 bit 2
        {0x00, 0x00, 0x40, 0x00, 0x05, 0x0123, 0x80000 + 5 * 0x2000 + 0x123},   // s = 1, reg 5 bit 2
        {0x00, 0x00, 0x04, 0x00, 0x05, 0x0123, 5 * 0x2000 + 0x123},             // reg 4 not chosen
        {0x00, 0x04, 0x00, 0x00, 0x08, 0x1FFF, 0x80000 + 8 * 0x2000 + 0x1FFF},  // s = 2, reg 2
        {0x00, 0x00, 0x00, 0x04, 0x0B, 0x0000, 0x80000 + 0x0B * 0x2000},        // s = 2, reg 6
        {0x00, 0x40, 0x00, 0x00, 0x3C, 0x0456, 0x80000 + 0x3C * 0x2000 + 0x456}, // s = 3, reg 3
        {0x00, 0x00, 0x00, 0x40, 0xFF, 0x1000, 0x80000 + 0x3F * 0x2000 + 0x1000}, // s = 3, reg 7; 6 bits kept
        {0x00, 0x00, 0x00, 0x00, 0x0D, 0x3ABC, 0x0D * 0x2000 + 0x1ABC},          // offset & 0x1FFF
        {0x0B, 0xBB, 0xBB, 0xBB, 0x01, 0x2000, 0x01 * 0x2000},                    // bit 2 clear everywhere
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.at);
        // Leaves video bank 0 and read-back off, so the register writes and the reads below all
        // reach tile RAM addresses.
        board_reset();
        board_write(0x1D80, c.at_1d80);
        board_write(0x1F00, c.at_1f00);
        board_write(0x3D80, c.at_3d80);
        board_write(0x3F00, c.at_3f00);
        board_write(0x1E00, c.reg8);
        tiles_region[c.at] = 0x3C;
        // Tile RAM and tile ROM get different bytes for the same address, so each read tells which
        // of the two answered.
        board.tile_ram[c.address] = 0xC3;
        EXPECT_EQ(board_read(c.address), 0xC3);   // read-back off: tile RAM
        board_write(0x1FC0, 0x08);                // read-back on
        EXPECT_EQ(board_read(c.address), 0x3C);
        EXPECT_EQ(board_read_video(c.address), 0x3C);
        board_write(0x1FC0, 0x00);
        EXPECT_EQ(board_read(c.address), 0xC3);
        tiles_region[c.at] = 0;
    }
}

TEST_F(BoardBus, TileChipRegisters)
{
    struct RegisterCase {
        uint16_t address;
        uint8_t byte;
        // Lists only the registers the write should change. The test fills the rest of its 14
        // expected values with 0, so a stray register write fails too.
        std::vector<std::pair<int, uint8_t>> registers;   // index, value; every other stays 0
    };
    // Some addresses split the byte: 0xA7 at 0x1D80 puts 7 in register 0 and 0xA in register 1.
    // Register 8 can be written at both 0x1E00 and 0x3E00. Register 12 drops the upper five bits
    // of 0xFD and holds 5.
    const RegisterCase cases[] = {
        {0x1C00, 0xC5, {{11, 0xC5}}},
        {0x1C80, 0x9A, {{10, 0x9A}}},
        {0x1D00, 0x7E, {{9, 0x7E}}},
        {0x1D80, 0xA7, {{0, 0x7}, {1, 0xA}}},
        {0x1F00, 0x3C, {{2, 0xC}, {3, 0x3}}},
        {0x3D80, 0x5B, {{4, 0xB}, {5, 0x5}}},
        {0x3F00, 0xE1, {{6, 0x1}, {7, 0xE}}},
        {0x1E00, 0xF3, {{8, 0xF3}}},
        {0x3E00, 0x2D, {{8, 0x2D}}},
        {0x1E80, 0xFD, {{12, 0x5}}},
        // the full offset chooses: their 0x2000 or 0x0000 partners are only RAM
        {0x3C00, 0xFF, {}},
        {0x3C80, 0xFF, {}},
        {0x3D00, 0xFF, {}},
        {0x1D01, 0xFF, {}},
        {0x3E80, 0xFF, {}},
        {0x1F80, 0xFF, {}},
        {0x1800, 0xFF, {}},
        {0x0D80, 0xFF, {}},
        {0x0F00, 0xFF, {}},
        {0x2F00, 0xFF, {}},
        {0x1C7F, 0xFF, {}},
    };
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        board_reset();
        board_write(c.address, c.byte);
        uint8_t expected[14] = {};
        for (auto [index, value] : c.registers) expected[index] = value;
        for (int i = 0; i < 14; ++i) EXPECT_EQ(board.tile_regs[i], expected[i]) << "register " << i;
        // Setting a register does not replace the store: tile RAM holds the full byte even where
        // the register keeps part of it.
        EXPECT_EQ(board.tile_ram[c.address], c.byte);   // the byte is also stored
    }
    // The same through board_write_video with offsets.
    board_reset();
    // Goes past the address decoding of board_write and must split the byte in the same way.
    board_write_video(0x3F00, 0x98);
    EXPECT_EQ(board.tile_regs[6], 0x8);
    EXPECT_EQ(board.tile_regs[7], 0x9);
    EXPECT_EQ(board.tile_ram[0x3F00], 0x98);
}

TEST_F(BoardBus, ControlRegisterWriteAcknowledgesOnlyOnAFallingIrqEnable)
{
    struct AckCase {
        uint8_t old_reg9;
        uint8_t byte;
        uint8_t irq_pending_after;
    };
    // Only bit 2 matters, and only when it goes from 1 to 0. 04 to FB clears it and acknowledges;
    // 04 to 0C leaves it set, and FB to 00 never had it set, so both keep the IRQ pending.
    const AckCase cases[] = {
        {0x04, 0x00, 0}, {0x04, 0xFB, 0}, {0x0F, 0x08, 0}, {0x00, 0x00, 1},
        {0x04, 0x04, 1}, {0x00, 0x04, 1}, {0xFB, 0x00, 1}, {0x04, 0x0C, 1},
    };
    for (const AckCase& c : cases) {
        board_reset();
        board_write(0x1D00, c.old_reg9);
        // Raised after the first register write, so the second write alone decides whether it
        // survives.
        board.irq_pending = 1;
        board_write(0x1D00, c.byte);
        EXPECT_EQ(board.irq_pending, c.irq_pending_after) << std::hex << int(c.old_reg9) << " -> " << int(c.byte);
        EXPECT_EQ(board.tile_regs[9], c.byte);
    }
    // 0x3D00 is not the control register
    board_reset();
    board_write(0x1D00, 0x04);
    board.irq_pending = 1;
    board_write(0x3D00, 0x00);
    EXPECT_EQ(board.irq_pending, 1);
}

// ---------------------------------------------------------------------------
// Windows

struct Windows : BoardBus {};

// A window is a byte-reversed copy of a record: record byte k sits at p[size - 1 - k]. The program
// changes the copy, and the board finds those changes and writes them out at its next access.
TEST_F(Windows, ShowARecordReversedAndWriteChangesBackAtTheNextBusAccess)
{
    set_video_bank(2);
    for (int i = 0; i < 16; ++i) board.sprite_ram[i] = static_cast<uint8_t>(0x10 + i);
    uint8_t* p = board_window(0x2000, 16);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(p[15 - k], 0x10 + k);
    // big-endian word at record offset 2 is the native word at p + 16 - 2 - 2
    uint16_t word;
    // p[12] holds record byte 3 and p[13] byte 2, that is 0x13 and 0x12, which a little-endian
    // word reads as 0x1213. memcpy avoids any alignment demand on the pointer.
    std::memcpy(&word, p + 12, 2);
    EXPECT_EQ(word, 0x1213);
    p[15] = 0xAA;   // record byte 0
    p[0] = 0xBB;    // record byte 15
    EXPECT_EQ(board.sprite_ram[0], 0x10);   // not yet
    EXPECT_EQ(board.sprite_ram[15], 0x1F);
    // The address has nothing to do with the window; the access itself triggers the write-back.
    board_read(0x4000);                     // any bus access
    EXPECT_EQ(board.sprite_ram[0], 0xAA);
    EXPECT_EQ(board.sprite_ram[15], 0xBB);
}

TEST_F(Windows, ChangesAreWrittenBackBeforeAWriteAndBeforeANewWindow)
{
    uint8_t* p = board_window(0x1000, 4);
    p[3] = 0x01;
    board_write(0x4000, 0x77);
    EXPECT_EQ(board.tile_ram[0x1000], 0x01);
    p[2] = 0x02;
    // Opening another window also writes pending changes first, so its fresh copy cannot miss
    // them.
    board_window(0x1100, 4);
    EXPECT_EQ(board.tile_ram[0x1001], 0x02);
}

TEST_F(Windows, WriteBackGoesThroughTheBusOncePerChangedByte)
{
    hooked_writes.clear();
    board.bus_write_hook = recording_write_hook;
    uint8_t* p = board_window(0x1100, 8);
    // Record byte 5 of the window at 0x1100 belongs to address 0x1105, the one the hook must
    // report.
    p[7 - 5] = 0x10;   // record byte 5
    board_read(0x4000);
    // The second read finds nothing changed since the write-back, so the hook hears of the byte
    // once.
    board_read(0x4000);
    board_write(0x4000, 0x01);
    std::vector<std::pair<uint16_t, uint8_t>> expected = {{0x1105, 0x10}, {0x4000, 0x01}};
    EXPECT_EQ(hooked_writes, expected);
    EXPECT_EQ(board.tile_ram[0x1105], 0x10);
}

// The windows share 0x1008 to 0x100F. A change made in one has to reach the other, or the two
// copies would disagree and a later write-back could bring an old byte back.
TEST_F(Windows, TwoWindowsOverOneAddressMirrorEachOther)
{
    for (int i = 0; i < 32; ++i) board.tile_ram[0x1000 + i] = static_cast<uint8_t>(i);
    uint8_t* a = board_window(0x1000, 16);   // 0x1000-0x100F
    uint8_t* b = board_window(0x1008, 16);   // 0x1008-0x1017
    ASSERT_NE(a, b);
    hooked_writes.clear();
    board.bus_write_hook = recording_write_hook;
    a[15 - 10] = 0xE0;   // address 0x100A through a
    // The write-back of a's change is an ordinary bus write, and that write updates the copy in b.
    board_read(0x4000);
    EXPECT_EQ(board.tile_ram[0x100A], 0xE0);
    EXPECT_EQ(b[15 - 2], 0xE0);   // address 0x100A in b
    // b's copy came in as clean: nothing is written twice
    board_read(0x4000);
    std::vector<std::pair<uint16_t, uint8_t>> expected = {{0x100A, 0xE0}};
    EXPECT_EQ(hooked_writes, expected);
    // A program write to a covered address reaches both windows.
    board_write(0x100C, 0x5C);
    // Address 0x100C is byte 12 of a and byte 4 of b, since b starts 8 higher.
    EXPECT_EQ(a[15 - 12], 0x5C);
    EXPECT_EQ(b[15 - 4], 0x5C);
    board_write(0x100F, 0x5F);
    EXPECT_EQ(a[0], 0x5F);
    EXPECT_EQ(b[15 - 7], 0x5F);
    board_read(0x4000);
    // One write-back and two program writes. A mirrored byte counted as a change would add a
    // fourth entry.
    EXPECT_EQ(hooked_writes.size(), 3u);
}

TEST_F(Windows, SameAddressAndSizeReusesTheOpenWindowWithoutTakingATurn)
{
    board.tile_ram[0x1200] = 0x42;
    uint8_t* first = board_window(0x1200, 2);
    uint8_t* others[7];
    // Together with the first window these take all eight places, so the next new window gets the
    // first place again.
    for (int i = 0; i < 7; ++i) others[i] = board_window(static_cast<uint16_t>(0x1300 + i * 16), 2);
    // reusing the open window reads the bus again
    board.tile_ram[0x1200] = 0x43;
    // The planted 0x43 bypassed the bus, so the open copy still holds 0x42. Opening it again
    // refreshes it, and as the program changed nothing in the copy, the old 0x42 is not written
    // back.
    EXPECT_EQ(board_window(0x1200, 2), first);
    EXPECT_EQ(first[1], 0x43);
    // a different size is another window
    uint8_t* wider = board_window(0x1200, 3);
    // If the reuse had taken a turn, this window would have landed in the second place, the one
    // others[0] holds.
    EXPECT_EQ(wider, first);   // the turn has come back to the first window
    for (int i = 0; i < 7; ++i) EXPECT_NE(others[i], first);
}

TEST_F(Windows, NineWindowsTakeEightInTurn)
{
    uint8_t* pointers[9];
    for (int i = 0; i < 9; ++i) {
        board.tile_ram[0x1000 + i * 0x10] = static_cast<uint8_t>(i + 1);
        pointers[i] = board_window(static_cast<uint16_t>(0x1000 + i * 0x10), 1);
    }
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j) EXPECT_NE(pointers[i], pointers[j]);
    // The ninth window takes over the place of the first, so a pointer from board_window is good
    // only until eight further windows have been opened.
    EXPECT_EQ(pointers[8], pointers[0]);
    EXPECT_EQ(pointers[8][0], 9);
}

TEST_F(Windows, AChangeInAWindowWhoseTurnComesIsWrittenFirst)
{
    uint8_t* first = board_window(0x1000, 1);
    for (int i = 1; i < 8; ++i) board_window(static_cast<uint16_t>(0x1000 + i * 0x10), 1);
    first[0] = 0x99;
    // The place still holds an unwritten 0x99 for 0x1000. It must be written out before the copy
    // of 0x1100 replaces it, or the change would be lost.
    uint8_t* ninth = board_window(0x1100, 1);
    EXPECT_EQ(ninth, first);
    EXPECT_EQ(board.tile_ram[0x1000], 0x99);
    // Tile RAM at 0x1100 is 0, so the 0x99 of the old record did not leak into the new one.
    EXPECT_EQ(ninth[0], 0);
}

TEST_F(Windows, CloseWritesBackAndEndsTheWindows)
{
    set_video_bank(2);
    uint8_t* p = board_window(0x2000, 16);
    p[15] = 0x81;
    board_close_windows();
    EXPECT_EQ(board.sprite_ram[0], 0x81);
    // a change after the close is never written
    p[15] = 0x82;
    board_read(0x4000);
    // Touches the neighbouring byte only, so sprite RAM byte 0 would change here only through a
    // write-back.
    board_write(0x2000 + 1, 0x03);
    board_close_windows();
    EXPECT_EQ(board.sprite_ram[0], 0x81);
    // and a write no longer mirrors into it
    board_write(0x2000, 0x84);
    // The 0x82 left in the old copy stands, although the bus has just written 0x84 to that
    // address.
    EXPECT_EQ(p[15], 0x82);
    // a closed window at the same address is read afresh (and may be another slot)
    uint8_t* again = board_window(0x2000, 16);
    EXPECT_EQ(again[15], 0x84);
}

TEST_F(Windows, FlushWithoutCloseKeepsTheWindowOpen)
{
    uint8_t* p = board_window(0x1000, 2);
    p[1] = 0x10;
    // False writes the changes back and keeps comparing the window; true, used further down,
    // writes back and then closes it.
    board_flush_windows(false);
    EXPECT_EQ(board.tile_ram[0x1000], 0x10);
    p[0] = 0x11;
    board_flush_windows(false);
    EXPECT_EQ(board.tile_ram[0x1001], 0x11);
    board_flush_windows(true);
    // Made after the closing flush, so 0x12 must never reach tile RAM, which keeps 0x11.
    p[0] = 0x12;
    board_flush_windows(false);
    EXPECT_EQ(board.tile_ram[0x1001], 0x11);
}

TEST_F(Windows, ByteWindowPointsIntoWorkRamAndWindowsEverythingElse)
{
    // In work RAM the pointer goes to the byte itself, so a change takes effect at once and needs
    // no write-back.
    EXPECT_EQ(board_byte_window(0x4000), ram_byte_pointer(0x4000));
    EXPECT_EQ(board_byte_window(0x5FFF), ram_byte_pointer(0x5FFF));
    *board_byte_window(0x4567) = 0x3E;
    EXPECT_EQ(*ram_byte_pointer(0x4567), 0x3E);
    board.tile_ram[0x1F7F] = 0x7F;
    // Outside work RAM the pointer leads to a one-byte window, so the new value needs a bus access
    // to land. 0x1F7F is the last address below the ports.
    uint8_t* p = board_byte_window(0x1F7F);
    EXPECT_EQ(*p, 0x7F);
    *p = 0x80;
    board_read(0x4000);
    EXPECT_EQ(board.tile_ram[0x1F7F], 0x80);
    set_video_bank(1);
    board.palette_ram[0x10] = 0x61;
    // Follows the video bank like any read: bank 1 puts palette RAM at this address.
    EXPECT_EQ(*board_byte_window(0x0010), 0x61);
}

TEST_F(Windows, ReachingThePortsOrPast256BytesStops)
{
    board.board_frame = 3;
    // -1 means that the call came back without ending the program. 0x1F70 + 16 = 0x1F80, so the
    // window stops right before the ports; 0x2000 is the first address after them, and 256 bytes
    // is the longest size allowed.
    EXPECT_EQ(exit_code_of([] { board_window(0x1F70, 16); }), -1);
    EXPECT_EQ(exit_code_of([] { board_window(0x3000, 256); }), -1);
    EXPECT_EQ(exit_code_of([] { board_window(0x2000, 256); }), -1);
    EXPECT_EQ(exit_code_of([] { board_window(0x5F00, 256); }), -1);
    EXPECT_EQ(exit_code_of([] { board_byte_window(0x1F7F); }), -1);

    struct StopCase {
        uint16_t address;
        uint32_t size;
        bool byte_window;
        const char* message;
    };
    // Ports occupy 0x1F80 to 0x1FFF. 17 bytes from 0x1F70 touch the first of them, and 256 bytes
    // from 0x1E90 end at 0x1F8F. Sizes over 256 stop with the same words even in plain RAM. The
    // message gives the size in decimal and the address in hex.
    const StopCase cases[] = {
        {0x1F70, 17, false, "The program reached a structure of 17 bytes at 1F70 in frame 3, over the board's ports\n"},
        {0x1F80, 1, false, "The program reached a structure of 1 bytes at 1F80 in frame 3, over the board's ports\n"},
        {0x1E90, 256, false, "The program reached a structure of 256 bytes at 1E90 in frame 3, over the board's ports\n"},
        {0x3000, 257, false, "The program reached a structure of 257 bytes at 3000 in frame 3, over the board's ports\n"},
        {0x4000, 300, false, "The program reached a structure of 300 bytes at 4000 in frame 3, over the board's ports\n"},
        {0x1F80, 1, true, "The program reached a structure of 1 bytes at 1F80 in frame 3, over the board's ports\n"},
        {0x1FC2, 1, true, "The program reached a structure of 1 bytes at 1FC2 in frame 3, over the board's ports\n"},
        {0x1FFF, 1, true, "The program reached a structure of 1 bytes at 1FFF in frame 3, over the board's ports\n"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.message);
        testing::internal::CaptureStderr();
        int code = exit_code_of([&c] {
            if (c.byte_window)
                board_byte_window(c.address);
            else
                board_window(c.address, c.size);
        });
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 4);
        EXPECT_EQ(log, c.message);
    }
}

TEST_F(Windows, AStoppedWindowReadsNoPort)
{
    testing::internal::CaptureStderr();
    // Both ranges include 0x1FCA, whose read counts the watchdog: 0x1F00 + 0xCB ends exactly on
    // it. The stop has to come before the record is copied.
    EXPECT_EQ(exit_code_of([] { board_window(0x1FC0, 16); }), 4);
    EXPECT_EQ(exit_code_of([] { board_window(0x1F00, 0xCB); }), 4);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(board.watchdog_count, 0u);
}

// ---------------------------------------------------------------------------
// Frame start

TEST_F(BoardBus, FrameStartRaisesBoardTimeToTheFrameFloor)
{
    struct FloorCase {
        uint64_t frame;
        uint64_t time_before;
        uint64_t time_after;
    };
    // The floor is frame * 0xC600 + 0xB400, so frame 2 gives 0x18C00 + 0xB400 = 0x24000. Time
    // already past the floor is left as it is and never moved back.
    const FloorCase cases[] = {
        {0, 0, 0xB400},
        {0, 0xB3FF, 0xB400},
        {0, 0xB401, 0xB401},
        {2, 0, 2 * 0xC600 + 0xB400},
        {2, 0x30000, 0x30000},
        {100, 100 * 0xC600 + 0xB3FF, 100 * 0xC600 + 0xB400},
    };
    for (const FloorCase& c : cases) {
        board_reset();
        board.board_frame = c.frame;
        board.main_cycle_time = c.time_before;
        board_start_frame(false);
        EXPECT_EQ(board.main_cycle_time, c.time_after);
        // The floor used the frame number from before this increment.
        EXPECT_EQ(board.board_frame, c.frame + 1);
    }
}

TEST_F(BoardBus, FrameStartRaisesTheIrqWhileTheTileChipEnablesIt)
{
    board_start_frame(false);
    EXPECT_EQ(board.irq_pending, 0);
    board_write(0x1D00, 0x04);
    board_start_frame(false);
    EXPECT_EQ(board.irq_pending, 1);
    // Bit 2 falls from 1 to 0, which is what takes the pending IRQ away. The next frame start then
    // finds the enable off and raises nothing.
    board_write(0x1D00, 0x00);   // acknowledge and disable
    EXPECT_EQ(board.irq_pending, 0);
    board_start_frame(true);
    EXPECT_EQ(board.irq_pending, 0);
    // a pending IRQ is not taken back by a frame start
    board.irq_pending = 1;
    board_start_frame(false);
    EXPECT_EQ(board.irq_pending, 1);
}

TEST_F(BoardBus, SpriteCopyTakesShownEntriesWithANonzeroSecondByte)
{
    // The 0xEE marks bytes the copy did not write, which matters because unused places are cleared
    // only in part.
    std::memset(board.sprite_list, 0xEE, sizeof board.sprite_list);
    // Builds one 16-byte entry. The bytes from 2 on depend on the index, so a copied entry can be
    // told from its neighbours.
    auto entry = [](int index, uint8_t first, uint8_t second) {
        uint8_t* e = &board.sprite_ram[index * 16];
        e[0] = first;
        e[1] = second;
        for (int i = 2; i < 16; ++i) e[i] = static_cast<uint8_t>(index * 16 + i);
    };
    // An entry is copied when bit 7 of its first byte is set and its second byte is not 0. Of
    // these, 0, 3 and 255 pass.
    entry(0, 0x80, 0x01);     // copied
    entry(1, 0x80, 0x00);     // second byte 0: not copied
    entry(2, 0x7F, 0x05);     // bit 7 clear: not copied
    entry(3, 0xC3, 0xFF);     // copied
    entry(200, 0x00, 0x00);
    entry(255, 0xFF, 0x10);   // copied
    board_write(0x1FA5, 0x00);
    board_start_frame(false);
    EXPECT_EQ(board.sprite_list[0], 0xEE);   // no copy while register 5 bit 4 is clear
    board_write(0x1FA5, 0x10);
    board_start_frame(false);
    // The copied entries close up in order, so entries 0, 3 and 255 land in places 0, 1 and 2.
    EXPECT_EQ(0, std::memcmp(&board.sprite_list[0], &board.sprite_ram[0 * 16], 16));
    EXPECT_EQ(0, std::memcmp(&board.sprite_list[16], &board.sprite_ram[3 * 16], 16));
    EXPECT_EQ(0, std::memcmp(&board.sprite_list[32], &board.sprite_ram[255 * 16], 16));
    // In the places after the last copied entry just the first two bytes are zeroed, enough to
    // make them read as not shown. The other 14 keep what they held.
    for (int place = 3; place < 256; ++place) {
        EXPECT_EQ(board.sprite_list[place * 16], 0) << place;
        EXPECT_EQ(board.sprite_list[place * 16 + 1], 0) << place;
        for (int i = 2; i < 16; ++i) EXPECT_EQ(board.sprite_list[place * 16 + i], 0xEE) << place;
    }
    EXPECT_EQ(board.firq_time, 0u);
    EXPECT_EQ(board.sprite_copy_end_time, 0u);
}

TEST_F(BoardBus, FiqOnlyInFramesWithACopyAndDeferredBehindAnUnmaskedIrq)
{
    struct FirqCase {
        uint8_t sprite_reg5;
        uint8_t firq_enable;   // through port 1FC2 bit 2
        uint8_t tile_reg9;     // bit 2: IRQ raised this frame
        bool irq_masked;
        uint8_t firq_pending;
        uint8_t firq_deferred;
    };
    // Register 5 bit 4 makes the copy, and without it there is no FIRQ: 0xEF has all bits but that
    // one. With a copy, an IRQ raised in the same frame and not masked defers the FIRQ whatever
    // the enable says, as the last case shows. Otherwise it becomes pending if enabled.
    const FirqCase cases[] = {
        {0x10, 1, 0x00, false, 1, 0}, {0x10, 1, 0x00, true, 1, 0},  {0x10, 0, 0x00, false, 0, 0},
        {0xEF, 1, 0x00, false, 0, 0}, {0x00, 1, 0x04, false, 0, 0}, {0x10, 1, 0x04, false, 0, 1},
        {0x10, 1, 0x04, true, 1, 0},  {0x10, 0, 0x04, true, 0, 0},  {0xFF, 0, 0x04, false, 0, 1},
    };
    for (const FirqCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "reg5 " << int(c.sprite_reg5) << " enable "
                                        << int(c.firq_enable) << " reg9 " << int(c.tile_reg9) << " masked "
                                        << c.irq_masked);
        board_reset();
        board_write(0x1FA5, c.sprite_reg5);
        board_write(0x1FC2, c.firq_enable ? 0x04 : 0x00);
        board_write(0x1D00, c.tile_reg9);
        // Set after the control port write, because that write with bit 2 clear would itself drop
        // a pending FIRQ.
        board.firq_pending = 1;    // left over: a frame start clears it
        board.firq_deferred = 1;
        board_start_frame(c.irq_masked);
        EXPECT_EQ(board.firq_pending, c.firq_pending);
        EXPECT_EQ(board.firq_deferred, c.firq_deferred);
        EXPECT_EQ(board.firq_time, 0u);
    }
}

TEST_F(BoardBus, AFrameAfterACopylessFrameHasNoFirq)
{
    board_write(0x1FC2, 0x04);
    board_write(0x1FA5, 0x10);
    board_start_frame(false);
    EXPECT_EQ(board.firq_pending, 1);
    // Stops the copy but leaves the FIRQ enable on, so the missing copy is what keeps the FIRQ
    // away. The pending one from the frame before is cleared too.
    board_write(0x1FA5, 0x00);
    board_start_frame(false);
    EXPECT_EQ(board.firq_pending, 0);
    board_start_frame(false);
    EXPECT_EQ(board.firq_pending, 0);
}

// ---------------------------------------------------------------------------
// Reset

TEST_F(BoardBus, ResetClearsTheBlockAndSetsPortsWriteProtectionAndEeprom)
{
    // The reset loads the board's EEPROM from this region. 0x80 + i differs from the fill and from
    // 0, so a byte that was not copied shows.
    for (uint32_t i = 0; i < eeprom_region_size; ++i) eeprom_region[i] = static_cast<uint8_t>(0x80 + i);
    // Covers the hook pointers as well, so nothing may use the bus until the reset has cleared
    // them.
    std::memset(block(), 0xAB, sizeof(BoardState));
    board_reset();
    for (size_t i = 0; i < sizeof(BoardState); ++i) {
        uint8_t expected = 0;
        if (i >= at_eeprom && i < at_eeprom + 128) expected = static_cast<uint8_t>(0x80 + (i - at_eeprom));
        if (i == at_eeprom_protocol + 4) expected = 1;   // write protected
        if (i == at_coin_port) expected = 0xFF;
        if (i == at_test_port) expected = 0xCF;
        if (i >= at_player_ports && i < at_player_ports + 4) expected = 0xFF;
        // An assertion that ends the test at the first wrong byte, since a reset that failed would
        // otherwise report tens of thousands.
        ASSERT_EQ(block()[i], expected) << "block offset " << std::hex << i;
    }
    // The region is not part of the block and each later reset would load these bytes again.
    std::memset(eeprom_region, 0, eeprom_region_size);
}

TEST_F(BoardBus, ResetForgetsOpenWindows)
{
    uint8_t* p = board_window(0x1000, 1);
    p[0] = 0x44;
    board_reset();
    // Gives a window that was still open the chance to write its 0x44 back; the reset must have
    // thrown the change away.
    board_read(0x4000);
    EXPECT_EQ(board.tile_ram[0x1000], 0);
}

// ---------------------------------------------------------------------------
// The board-state hash

struct HashedByte {
    const char* name;
    // A function and not a pointer, so the address is worked out when the test runs. Lambdas
    // without captures convert to it.
    uint8_t* (*where)();
};

// The RAM entries sit on both sides of the skipped stretch, at 0x5D7F and 0x5E00, and at the two
// ends of work RAM.
const HashedByte covered[] = {
    {"RAM 0x4000", [] { return ram_byte_pointer(0x4000); }},
    {"RAM 0x5D7F", [] { return ram_byte_pointer(0x5D7F); }},
    {"RAM 0x5E00", [] { return ram_byte_pointer(0x5E00); }},
    {"RAM 0x5FFF", [] { return ram_byte_pointer(0x5FFF); }},
    {"extra RAM", [] { return &board.extra_ram[0x123]; }},
    {"palette RAM", [] { return &board.palette_ram[0xFFF]; }},
    {"tile RAM low", [] { return &board.tile_ram[0]; }},
    {"tile RAM top", [] { return &board.tile_ram[0x5FFF]; }},
    {"sprite RAM", [] { return &board.sprite_ram[0x800]; }},
    {"sprite list", [] { return &board.sprite_list[0xFFF]; }},
    {"sprite register 7", [] { return &board.sprite_regs[7]; }},
    {"mixer register 15", [] { return &board.mixer_regs[15]; }},
    {"EEPROM byte 127", [] { return &board.eeprom[127]; }},
    {"tile register 0", [] { return &board.tile_regs[0]; }},
    {"tile register 13", [] { return &board.tile_regs[13]; }},
    {"sprite ROM read-back", [] { return &board.sprite_rom_readback; }},
    {"ROM bank", [] { return &board.rom_bank; }},
    {"video bank", [] { return &board.video_bank; }},
    {"FIRQ enable", [] { return &board.firq_enable; }},
    {"coin-counter latch", [] { return &board.coin_counter_latch; }},
    {"control latch", [] { return &board.control_latch; }},
    {"command latch 1", [] { return &board.command_latches[1]; }},
    {"reply latch 0", [] { return &board.reply_latches[0]; }},
};

// The two RAM entries are the first and last skipped addresses. Fields wider than a byte are
// represented by one of their bytes.
const HashedByte skipped[] = {
    {"RAM 0x5D80", [] { return ram_byte_pointer(0x5D80); }},
    {"RAM 0x5DFF", [] { return ram_byte_pointer(0x5DFF); }},
    {"irq pending", [] { return &board.irq_pending; }},
    {"firq pending", [] { return &board.firq_pending; }},
    {"firq deferred", [] { return &board.firq_deferred; }},
    {"firq time", [] { return reinterpret_cast<uint8_t*>(&board.firq_time); }},
    {"sprite copy end time", [] { return reinterpret_cast<uint8_t*>(&board.sprite_copy_end_time) + 7; }},
    {"main cycle time", [] { return reinterpret_cast<uint8_t*>(&board.main_cycle_time); }},
    {"board frame", [] { return reinterpret_cast<uint8_t*>(&board.board_frame); }},
    {"coin counter 1", [] { return reinterpret_cast<uint8_t*>(&board.coin_counter_1); }},
    {"coin counter 2", [] { return reinterpret_cast<uint8_t*>(&board.coin_counter_2); }},
    {"watchdog count", [] { return reinterpret_cast<uint8_t*>(&board.watchdog_count); }},
    {"ROM write count", [] { return reinterpret_cast<uint8_t*>(&board.rom_write_count); }},
    {"sound interrupt count", [] { return reinterpret_cast<uint8_t*>(&board.sound_interrupt_count); }},
    {"EEPROM state", [] { return &board.eeprom_protocol.state; }},
    {"EEPROM write protected", [] { return &board.eeprom_protocol.write_protected; }},
    {"EEPROM data bits", [] { return reinterpret_cast<uint8_t*>(&board.eeprom_protocol.data_bits); }},
    {"EEPROM busy until", [] { return reinterpret_cast<uint8_t*>(&board.eeprom_protocol.busy_until); }},
    {"coin port", [] { return &board.coin_port; }},
    {"test port", [] { return &board.test_port; }},
    {"player port 3", [] { return &board.player_ports[3]; }},
    {"polling advances time", [] { return &board.polling_advances_time; }},
    {"reserved", [] { return &board.reserved[100]; }},
};

TEST_F(BoardBus, HashCoversTheBoardsVisibleState)
{
    uint64_t base = board_state_hash();
    for (const HashedByte& h : covered) {
        uint8_t* byte = h.where();
        uint8_t old = *byte;
        *byte = static_cast<uint8_t>(old ^ 0x01);
        // A single changed byte cannot give the same FNV-1a hash by chance: xor and multiplication
        // by an odd number modulo 2^64 can both be undone, so the difference lasts to the end.
        EXPECT_NE(board_state_hash(), base) << h.name;
        *byte = old;
        // Shows that the restore worked, so the next entry starts from the same base.
        EXPECT_EQ(board_state_hash(), base) << h.name;
    }
}

TEST_F(BoardBus, HashSkipsTimesCountersPortsAndProtocol)
{
    uint64_t base = board_state_hash();
    for (const HashedByte& h : skipped) {
        uint8_t* byte = h.where();
        uint8_t old = *byte;
        *byte = static_cast<uint8_t>(old ^ 0x5A);
        EXPECT_EQ(board_state_hash(), base) << h.name;
        *byte = old;
    }
}

// A separate plain version of the 64-bit FNV-1a hash to compare with. The xor comes before the
// multiplication, and the product wraps modulo 2^64.
uint64_t fnv1a_64(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

TEST_F(BoardBus, HashOfASmallStateWorkedOutFromTheByteOrder)
{
    // The reset copies this region into the board's EEPROM, so it must be zero for the expected
    // bytes to hold.
    for (uint32_t i = 0; i < eeprom_region_size; ++i) eeprom_region[i] = 0;
    board_reset();
    // The state, set up through the bus where the bus reaches.
    board_write(0x4000, 0x01);
    board_write(0x4001, 0x02);
    board_write(0x5D80, 0x03);   // not hashed
    board_write(0x5E00, 0x04);
    board_write(0x1FC2, 0x02);   // sprite and extra RAM on the bus
    board_write(0x3000, 0x05);
    board_write(0x2010, 0x06);
    board_write(0x1FC2, 0x01);   // palette RAM on the bus
    board_write(0x0002, 0x07);
    // Back to bank 0 so that the next writes reach tile RAM. This is the last control port write,
    // so the hash must see latch 0x04, bank 0 and FIRQ enable 1.
    board_write(0x1FC2, 0x04);   // video bank 0, FIRQ enable
    board_write(0x1000, 0x08);
    board_write(0x1D80, 0x21);   // tile registers 0 / 1 and tile RAM 0x1D80
    board_write(0x1FA7, 0x09);
    board_write(0x1FB1, 0x0A);
    board_write(0x1FC0, 0x28);   // tile ROM read-back on, sprite read-back off
    board_write(0x1FC7, 0x0B);
    // These last fields are set directly in the block and not through bus writes.
    board.sprite_list[0xFFF] = 0x0C;
    board.eeprom[0] = 0x0D;
    board.rom_bank = 0x0E;
    board.reply_latches[0] = 0x0F;

    std::vector<uint8_t> bytes;
    // work RAM by address, without 0x5D80-0x5DFF
    for (uint32_t a = 0x4000; a < 0x6000; ++a) {
        if (a >= 0x5D80 && a < 0x5E00) continue;
        // The hash takes work RAM in address order, though the block stores it reversed. 0x5D80
        // was given 0x03, and leaving it out here is what tests the gap.
        bytes.push_back(a == 0x4000 ? 0x01 : a == 0x4001 ? 0x02 : a == 0x5E00 ? 0x04 : 0);
    }
    std::vector<uint8_t> extra(0x1000), palette(0x1000), tile(0x6000), sprite(0x1000), list(0x1000);
    extra[0] = 0x05;
    palette[2] = 0x07;
    // Tile RAM has two nonzero bytes, because the write to 0x1D80 set registers 0 and 1 and was
    // stored as well.
    tile[0x1000] = 0x08;
    tile[0x1D80] = 0x21;
    sprite[0x10] = 0x06;
    list[0xFFF] = 0x0C;
    // The order of these lists is the order in which the hash reads the memories; swapping two
    // would change the result even with the same contents.
    for (auto* part : {&extra, &palette, &tile, &sprite, &list}) bytes.insert(bytes.end(), part->begin(), part->end());
    std::vector<uint8_t> sprite_regs(8), mixer(16), eeprom(128);
    sprite_regs[7] = 0x09;
    mixer[1] = 0x0A;
    eeprom[0] = 0x0D;
    for (auto* part : {&sprite_regs, &mixer, &eeprom}) bytes.insert(bytes.end(), part->begin(), part->end());
    // tile registers 0-13, sprite ROM read-back, ROM bank, video bank
    std::vector<uint8_t> tail = {0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x0E, 0x00};
    // FIRQ enable, coin-counter latch, control latch, command latches, reply latches
    std::vector<uint8_t> last = {0x01, 0x28, 0x04, 0x00, 0x0B, 0x0F, 0x00};
    // The 17 bytes of tail hold registers 0 and 1 as 1 and 2, from 0x21 at 0x1D80, and register 13
    // as 1, from bit 3 of 0x28. Bit 5 of that byte makes the sprite read-back 0, and ROM bank 0x0E
    // and video bank 0 close it.
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    bytes.insert(bytes.end(), last.begin(), last.end());
    // Adds up to 0xC030 bytes. A part with a wrong length is caught here, where the cause is
    // plain, and not as an unexplained hash difference.
    ASSERT_EQ(bytes.size(), 0x2000u - 0x80 + 0x1000 + 0x1000 + 0x6000 + 0x1000 + 0x1000 + 8 + 16 + 128 + 17 + 7);

    EXPECT_EQ(board_state_hash(), fnv1a_64(bytes));
}

}  // namespace
