// The game's EEPROM access through the board's serial chip, the settings
// record and its sum, and the variables the settings give.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/core/eeprom_access.h"
#include "game/core/eeprom_layout.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/eeprom.h"
#include "runtime/board/runtime.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"

namespace {
namespace eeprom_access_test {

using Bytes = std::vector<uint8_t>;

using namespace boot_data;

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Address bits as eeprom_send_address clocks them, bit 6 first.
Bytes address_bits(uint8_t address)
{
    Bytes out;
    for (int bit = 6; bit >= 0; --bit) out.insert(out.end(), {static_cast<uint8_t>((address >> bit) & 1 ? s1 : s),
                                                              static_cast<uint8_t>((address >> bit) & 1 ? sc1 : sc)});
    return out;
}

Bytes data_bits(uint8_t data)
{
    Bytes out;
    for (int bit = 7; bit >= 0; --bit) out.insert(out.end(), {static_cast<uint8_t>((data >> bit) & 1 ? s1 : s),
                                                              static_cast<uint8_t>((data >> bit) & 1 ? sc1 : sc)});
    return out;
}

void stuck_cell_77() { board.eeprom[77] = 0x5D; }     // bit 4 of cell 77 stuck at 1
void stuck_cell_90() { board.eeprom[90] = 0x00; }
void stuck_cells() { stuck_cell_77(); stuck_cell_90(); }
void never_ready() { board.eeprom_protocol.busy_until = ~0ull; }

struct EepromAccess : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_signal_lists(factory_settings);
        game_bench_load_tables();
        select_settings_bank();
        ram_byte(ram::video_control_shadow) = 0x04;
        // Bytes 0-103 hold their addresses (sum 5356 = 0x14EC), the
        // settings 0xEE each.
        for (int i = 0; i < 128; ++i) board.eeprom[i] = static_cast<uint8_t>(i < 104 ? i : 0xEE);
    }
    void TearDown() override { eeprom_write_hook = nullptr; }

    static void select_settings_bank()
    {
        ram_byte(ram::rom_bank_shadow) = settings_bank;
        set_rom_bank(settings_bank);
    }
    static void set_settings(const Bytes& settings)
    {
        for (size_t i = 0; i < settings.size(); ++i) board.eeprom[104 + i] = settings[i];
    }
};

TEST_F(EepromAccess, ReadingAByteClocksTheReadCommandAndTheAddressAndShiftsEightBitsIn)
{
    board.eeprom[0x6C] = 0xA7;
    clear_recorded_writes();
    uint32_t watchdog_before = board.watchdog_count;
    EXPECT_EQ(eeprom_read_byte(0x6C00), 0x6CA7);
    EXPECT_EQ(ram_byte(ram::eeprom_address), 0x6C);
    EXPECT_EQ(ram_byte(ram::eeprom_bits_read), 0xA7);
    // The read start, 0x6C = 1101100 highest bit first, eight read-out
    // pairs, the end list, and the port given back its shadow.
    Bytes expected = join({read_start_list, address_bits(0x6C), read_out_pairs, end_list, {0x04}});
    EXPECT_EQ(writes_to(0x1FC2), expected);
    // A watchdog read after every list value: 12 + 14 + 16 + 3.
    EXPECT_EQ(board.watchdog_count - watchdog_before, 45u);
    EXPECT_EQ(board.eeprom_protocol.state, 0);    // deselected
    EXPECT_EQ(board.video_bank, 0);
    EXPECT_EQ(board.firq_enable, 1);              // bit 2 of the shadow

    for (uint8_t address : {0, 1, 0x40, 0x7F}) {
        board.eeprom[address] = static_cast<uint8_t>(0x5A ^ address);
        EXPECT_EQ(eeprom_read(static_cast<uint16_t>(address << 8)), (address << 8) | (0x5A ^ address))
            << "address " << int(address);
    }
}

TEST_F(EepromAccess, WritingAByteEnablesWritesWaitsForTheReadyLineAndDisablesThemAgain)
{
    uint8_t before[128];
    std::memcpy(before, board.eeprom, sizeof before);
    clear_recorded_writes();
    eeprom_write_byte(0x6CA5);
    EXPECT_EQ(board.eeprom[0x6C], 0xA5);
    before[0x6C] = 0xA5;
    EXPECT_EQ(0, std::memcmp(before, board.eeprom, sizeof before));
    EXPECT_EQ(ram_byte(ram::eeprom_address), 0x6C);
    EXPECT_EQ(ram_byte(ram::eeprom_write_data), 0xA5);
    EXPECT_EQ(board.eeprom_protocol.write_protected, 1);

    // The chip is busy for 5251 cycles from the data's 8th bit; the end list
    // takes 48 of them and each wait turn (a port write and a read of port
    // 0x1F81) 32, so it is ready after the 163rd turn.
    Bytes expected = join({write_enable_list, write_start_list, address_bits(0x6C), data_bits(0xA5), end_list,
                           Bytes(163, wait_value), after_write_list, {0x04}});
    EXPECT_EQ(writes_to(0x1FC2), expected);
}

TEST_F(EepromAccess, AWriteWithoutTheWriteEnableListLeavesTheByteUnchanged)
{
    // A board whose write-enable list has been blanked to a deselect only.
    game_bench_reset();
    place_signal_lists(factory_settings);
    place_banked_bytes(settings_bank, 0x7C7C, {0x00, 0xFF});
    game_bench_load_tables();
    select_settings_bank();
    board.eeprom[5] = 0x11;
    eeprom_write_byte(0x0522);
    EXPECT_EQ(board.eeprom[5], 0x11);
}

TEST_F(EepromAccess, TheSumIsTakenOverBytesZeroTo125)
{
    for (int i = 0; i < 128; ++i) board.eeprom[i] = static_cast<uint8_t>(i);
    eeprom_sum_bytes();
    EXPECT_EQ(ram_word(ram::work_word_48f0), 0x1EC3);   // 0 + 1 + ... + 125 = 7875

    for (int i = 0; i < 128; ++i) board.eeprom[i] = 0xFF;
    eeprom_sum_bytes();
    EXPECT_EQ(ram_word(ram::work_word_48f0), 0x7D82);   // 126 x 255 = 32130
}

TEST_F(EepromAccess, TheCheckGivesZeroForTheRightSumAndThreeForADamagedOne)
{
    set_settings(factory_settings);
    // 5356 + 0xB0 = 5532 = 0x159C.
    board.eeprom[126] = 0x15;
    board.eeprom[127] = 0x9C;
    EXPECT_EQ(eeprom_check_sum(), 0);
    EXPECT_EQ(ram_word(ram::work_word_48f0), 0x159C);

    board.eeprom[127] = 0x9D;                // the stored sum damaged
    EXPECT_EQ(eeprom_check_sum(), 3);
    board.eeprom[127] = 0x9C;
    board.eeprom[110] ^= 0x01;               // a setting changed behind the sum
    EXPECT_EQ(eeprom_check_sum(), 3);
    board.eeprom[126] = 0x9C;                // the sum's bytes swapped
    board.eeprom[127] = 0x15;
    board.eeprom[110] ^= 0x01;
    EXPECT_EQ(eeprom_check_sum(), 3);

    // Renewing the sum makes it right, written bit by bit through the chip.
    eeprom_write_sum();
    EXPECT_EQ(board.eeprom[126], 0x15);
    EXPECT_EQ(board.eeprom[127], 0x9C);
    EXPECT_EQ(eeprom_check_sum(), 0);
}

TEST_F(EepromAccess, TheFactorySettingsAreWrittenWithTheirSum)
{
    eeprom_write_defaults();
    EXPECT_EQ(Bytes(board.eeprom + 104, board.eeprom + 126), factory_settings);
    EXPECT_EQ(board.eeprom[126], 0x15);
    EXPECT_EQ(board.eeprom[127], 0x9C);
    for (int i = 0; i < 104; ++i) ASSERT_EQ(board.eeprom[i], i);
    EXPECT_EQ(eeprom_check_sum(), 0);
    EXPECT_EQ(board.eeprom_protocol.write_protected, 1);

    // The test mode's form hands back its last write: byte 127 and its value.
    set_settings(Bytes(22, 0));
    EXPECT_EQ(eeprom_write_defaults_and_sum(), 0x7F9C);
    EXPECT_EQ(eeprom_check_sum(), 0);
}

TEST_F(EepromAccess, AShortFactoryListLeavesTheLaterSettingsBytesUnchanged)
{
    game_bench_reset();
    place_signal_lists({0x09, 0x08, 0x07, 0x06, 0x05});
    game_bench_load_tables();
    select_settings_bank();
    for (int i = 0; i < 128; ++i) board.eeprom[i] = static_cast<uint8_t>(i < 104 ? i : 0xEE);
    eeprom_write_defaults();
    EXPECT_EQ(Bytes(board.eeprom + 104, board.eeprom + 109), (Bytes{0x09, 0x08, 0x07, 0x06, 0x05}));
    EXPECT_EQ(Bytes(board.eeprom + 109, board.eeprom + 126), Bytes(17, 0xEE));
    // 5356 + 35 + 17 x 0xEE = 9437 = 0x24DD.
    EXPECT_EQ(board.eeprom[126], 0x24);
    EXPECT_EQ(board.eeprom[127], 0xDD);
    EXPECT_EQ(eeprom_check_sum(), 0);
}

TEST_F(EepromAccess, LoadingTheSettingsCopiesBytes104To125AndLeavesBytes120To122AsTheWorkBytes)
{
    for (int i = 104; i < 126; ++i) board.eeprom[i] = static_cast<uint8_t>(0xA0 + i - 104);
    set_ram_bytes(0x59EF, {0x77});
    set_ram_bytes(ram::eeprom_work_bytes, {0x77, 0x77, 0x77});
    set_ram_bytes(0x5A06, {0x77});
    uint8_t eeprom_before[128];
    std::memcpy(eeprom_before, board.eeprom, sizeof eeprom_before);
    clear_recorded_writes();

    eeprom_load_settings();
    Bytes expected;
    for (int i = 0; i < 22; ++i) expected.push_back(static_cast<uint8_t>(0xA0 + i));
    EXPECT_EQ(ram_bytes(ram::settings_record, 22), expected);
    EXPECT_EQ(ram_bytes(ram::eeprom_work_bytes, 3), (Bytes{0xB0, 0xB1, 0xB2}));   // bytes 120-122
    EXPECT_EQ(ram_byte(0x59EF), 0x77);
    EXPECT_EQ(ram_byte(0x5A06), 0x77);
    EXPECT_EQ(0, std::memcmp(eeprom_before, board.eeprom, sizeof eeprom_before));
    // Each byte is read with the full READ sequence; the last ends with the
    // port at its shadow.
    Bytes reads = writes_to(0x1FC2);
    EXPECT_EQ(reads.size(), 22u * 46u);
    Bytes last(reads.end() - 46, reads.end());
    EXPECT_EQ(last, join({read_start_list, address_bits(125), read_out_pairs, end_list, {0x04}}));

    // The next access takes the work bytes back.
    board.eeprom[3] = 0x3C;
    eeprom_read_byte(0x0300);
    EXPECT_EQ(ram_bytes(ram::eeprom_work_bytes, 3), (Bytes{0x03, 0xB1, 0x3C}));
}

TEST_F(EepromAccess, ThePatternTestWritesEachAddressIntoItsByteAndReadsThemBack)
{
    EXPECT_EQ(eeprom_pattern_test() & 0x100, 0);
    for (int k = 0; k < 128; ++k) ASSERT_EQ(board.eeprom[k], k) << "byte " << k;

    // Cells that do not keep what was written: the first one read is told.
    eeprom_write_hook = stuck_cells;
    EXPECT_EQ(eeprom_pattern_test(), 0x15D);
    eeprom_write_hook = stuck_cell_90;
    EXPECT_EQ(eeprom_pattern_test(), 0x100);
}

TEST_F(EepromAccess, ListsWithoutTheirEndAndAChipThatStaysBusyStopTheRun)
{
    // A chip that never becomes ready: the wait is bounded.
    eeprom_write_hook = never_ready;
    board.bus_write_hook = nullptr;
    EXPECT_EQ(exit_code_of([] { eeprom_write_byte(0x1000); }), 3);

    // Address signals that never end up to the bank's end: the walk stops
    // there instead of reading past the table.
    game_bench_reset();
    place_banked_bytes(settings_bank, 0x7CA7, Bytes(0x8000 - 0x7CA7, 0x08));
    game_bench_load_tables();
    select_settings_bank();
    EXPECT_EQ(exit_code_of([] { eeprom_send_address(); }), 3);

    // A start list without its 0xFF.
    game_bench_reset();
    place_signal_lists(factory_settings);
    place_banked_bytes(settings_bank, 0x7D08, Bytes(0x8000 - 0x7D08, 0x08));
    game_bench_load_tables();
    select_settings_bank();
    EXPECT_EQ(exit_code_of([] { eeprom_read_byte(0x1000); }), 3);
}

// apply_settings_record, flipped and not.

struct SettingsCase {
    const char* name;
    Bytes settings;               // RAM 0x59F0-0x59FA
    uint8_t sprite_control_before;
    // Expected.
    uint8_t coins_per_credit, credits_per_coinage, separate_slots, lives, difficulty, demo_sound;
    uint8_t flip_port, sprite_control, flip, meter, extra;
    Bytes scroll_ports;           // 0x1FA0-0x1FA3
    uint16_t offset_x, offset_y;
};

TEST(ApplySettings, TheSettingsGiveTheCoinLivesAndScreenVariables)
{
    const SettingsCase cases[] = {
        // coinage 2 (0x21), difficulty 5, lives 2, demo on, not flipped,
        // separate slots, counter mode 1, 3 extra coins.
        {"not flipped", {0, 2, 0, 0, 5, 2, 1, 0, 0, 1, 3}, 0x37,
         2, 1, 1, 3, 5, 1, 0, 0x34, 0, 0x34, 3, {0x00, 0x15, 0x02, 0x61}, 21, 609},
        // coinage 4 (0x13), difficulty 0, lives 0, demo off, flipped, common
        // slots, counter mode 0, no extra coins.
        {"flipped", {0, 4, 0, 0, 0, 0, 0, 1, 1, 0, 0}, 0x24,
         1, 3, 0, 1, 0, 0, 1, 0x27, 1, 0x30, 0, {0x02, 0x55, 0x00, 0x71}, 597, 113},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        game_bench_reset();
        place_fixed(0xE3EB, {0x11, 0x12, 0x21, 0x31, 0x13, 0x41});   // coinages
        game_bench_load_tables();
        for (size_t i = 0; i < c.settings.size(); ++i) ram_byte(static_cast<uint16_t>(0x59F0 + i)) = c.settings[i];
        ram_byte(ram::sprite_control_shadow) = c.sprite_control_before;
        ram_byte(ram::flip_screen) = static_cast<uint8_t>(1 - c.flip);
        set_ram_bytes(0x4888, {0x99});
        set_ram_bytes(0x488B, {0x99});
        std::vector<uint8_t> before = take_ram();
        clear_recorded_writes();

        apply_settings_record();

        EXPECT_EQ(ram_byte(0x481C), c.coins_per_credit);
        EXPECT_EQ(ram_byte(0x4824), c.coins_per_credit);
        EXPECT_EQ(ram_byte(0x481D), c.credits_per_coinage);
        EXPECT_EQ(ram_byte(0x4825), c.credits_per_coinage);
        EXPECT_EQ(ram_byte(0x483B), c.separate_slots);
        EXPECT_EQ(ram_byte(0x4839), c.separate_slots);
        EXPECT_EQ(ram_byte(0x485A), c.lives);
        EXPECT_EQ(ram_byte(0x4814), c.difficulty);
        EXPECT_EQ(ram_byte(0x4813), c.demo_sound);
        EXPECT_EQ(ram_byte(0x4855), c.sprite_control);
        EXPECT_EQ(ram_byte(0x485F), c.flip);
        EXPECT_EQ(ram_word(0x4886), c.offset_x);
        EXPECT_EQ(ram_word(0x4889), c.offset_y);
        EXPECT_EQ(ram_byte(0x4888), 0);
        EXPECT_EQ(ram_byte(0x488B), 0);
        EXPECT_EQ(ram_byte(0x4810), c.meter);
        EXPECT_EQ(ram_byte(0x483A), c.extra);
        // Nothing else in RAM changes.
        const uint16_t allowed[] = {0x481C, 0x4824, 0x481D, 0x4825, 0x483B, 0x4839, 0x485A, 0x4814, 0x4813,
                                    0x4855, 0x485F, 0x4886, 0x4887, 0x4889, 0x488A, 0x4888, 0x488B, 0x4810,
                                    0x483A};
        for (const RamChange& change : ram_changes(before, take_ram())) {
            bool listed = false;
            for (uint16_t address : allowed) listed = listed || change.address == address;
            EXPECT_TRUE(listed) << std::hex << change.address;
        }
        // The port writes: the tile chip's flip, the sprite control, the
        // scroll origin; the coin counters are not written.
        EXPECT_EQ(writes_to(0x1E80), Bytes{c.flip_port});
        EXPECT_EQ(board.tile_regs[tile_reg_flip], c.flip_port);
        EXPECT_EQ(writes_to(0x1FA5), Bytes{c.sprite_control});
        Bytes scroll;
        for (const BusWrite& write : writes_between(0x1FA0, 0x1FA3)) scroll.push_back(write.byte);
        EXPECT_EQ(scroll, c.scroll_ports);
        EXPECT_TRUE(writes_to(0x1FC0).empty());
        EXPECT_EQ(recorded_writes.size(), 6u);
    }
}

TEST(EepromLayout, TheImageSumCoversBytesZeroTo125HighByteFirst)
{
    uint8_t image[eeprom_layout::size] = {};
    for (int i = 0; i < 128; ++i) image[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(eeprom_image_sum(image), 7875);        // bytes 126 and 127 not counted
    eeprom_image_store_sum(image);
    EXPECT_EQ(image[126], 0x1E);
    EXPECT_EQ(image[127], 0xC3);
    EXPECT_EQ(eeprom_image_stored_sum(image), 0x1EC3);
    image[0] = 0xFF;                                 // sums may pass 0xFF in a byte
    EXPECT_EQ(eeprom_image_sum(image), 7875 + 255);
    static_assert(eeprom_layout::settings_count == 22);
}

}  // namespace eeprom_access_test
}  // namespace
