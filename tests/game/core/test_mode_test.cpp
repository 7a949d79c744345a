// The operator's test mode: its screen texts, its menus and the settings
// editors, on stand-in texts and menus of bank 0x2F.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/eeprom_access.h"
#include "game/core/ram_map.h"
#include "game/core/test_mode.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/test_mode_data.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace test_mode_data;

// A pressed button reads as 0, so no buttons is all ones and both_held clears bits 2 and 3
// together.
constexpr uint8_t no_buttons = 0xFF;
constexpr uint8_t up_held = 0xFB;     // bit 2 low
constexpr uint8_t down_held = 0xF7;   // bit 3 low
constexpr uint8_t both_held = 0xF3;
constexpr uint16_t cursor_byte = 0x5940;

struct TestMode : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_boot_data();
        place_tables();
    }
    // Kept apart from SetUp so that a test, or the Menu fixture, can place its own words and texts
    // first and then load them together with the shared ones.
    void load()
    {
        game_bench_load_tables();
        select_rom_bank(bank);
        set_factory_eeprom();
    }
    static void set_port_1(uint8_t value) { board.player_ports[0] = value; }
};

// ---- screen texts ----

struct Cell {
    uint16_t cell;
    uint8_t code;
    int attribute;   // -1: the attribute byte is not written
};

struct TextCase {
    const char* what;
    Bytes text;
    std::vector<Cell> cells;
    // Cells whose tile code must still be the 0xEE fill after the print.
    std::vector<uint16_t> untouched;
    size_t length = 0;   // the bytes read, when not the whole text
};

TEST_F(TestMode, ScreenTextsPutTheirCellsWhereTheirBytesSay)
{
    place_word(0, 0x6100, {'X', 'Y', 0xC0});
    place_word(2, 0x6110, {'Z', 0xC0});
    load();
    // The byte that the 0xC5 case prints: its operands 0x59, 0x50 are this address, high byte
    // first, and 0x3C gives the hex tiles 3 and C.
    ram_byte(0x5950) = 0x3C;
    const uint8_t a = 0x05;
    // All cases print from 0x208C. Position (2, 5) adds 2 * 64 + 5 and gives 0x2111. With (0,
    // 0x80) the low byte 0x8C + 0x80 wraps to 0x0C and the high byte stays, giving 0x200C. New
    // lines count from the start of the current line: 0xC1 to 0xC4 add 64, 128, 192 and 256. After
    // vertical text 0xC3 adds 192 + 3, giving 0x214F, and the text runs across again.
    const std::vector<TextCase> cases = {
        {"position (2, 5)", {0x02, 0x05, 'A', 'B', 0xC0}, {{0x2111, tile('A'), a}, {0x2112, tile('B'), a}}, {}},
        {"position (0, 0x80) drops the carry", {0x00, 0x80, 'A', 0xC0}, {{0x200C, tile('A'), a}}, {0x210C}},
        {"new lines 0xC1 and 0xC2 from the line start",
         {0x01, 0x00, 'A', 'A', 0xC1, 'B', 0xC2, 'C', 0xC0},
         {{0x20CC, tile('A'), a}, {0x20CD, tile('A'), a}, {0x210C, tile('B'), a}, {0x218C, tile('C'), a}}, {}},
        {"new lines 0xC3 and 0xC4", {0x00, 0x00, 0xC3, 'A', 0xC4, 'B', 0xC0},
         {{0x214C, tile('A'), a}, {0x224C, tile('B'), a}}, {}},
        {"vertical text, then 0xC3 adds 3", {0x00, 0x00, 0xC6, 'A', 'B', 0xC3, 'C', 'D', 0xC0},
         {{0x208C, tile('A'), a}, {0x20CC, tile('B'), a}, {0x214F, tile('C'), a}, {0x2150, tile('D'), a}}, {0x218F}},
        {"vertical text, then 0xC4 adds 4 and 0xC1 only 64",
         {0x00, 0x00, 0xC6, 'A', 0xC4, 'B', 0xC6, 0xC1, 'C', 0xC0},
         {{0x208C, tile('A'), a}, {0x2190, tile('B'), a}, {0x21D0, tile('C'), a}}, {}},
        {"0xC5 prints a byte as hex tiles only", {0x00, 0x00, 0xC5, 0x59, 0x50, 'A', 0xC0},
         {{0x208C, hex_tile(3), 0x77}, {0x208D, hex_tile(0xC), 0x77}, {0x208E, tile('A'), a}}, {}},
        {"0xC7 prints word 0 and ends", {0x00, 0x00, 'A', 0xC7, 'B', 0xC0},
         {{0x208C, tile('A'), a}, {0x208D, tile('X'), a}, {0x208E, tile('Y'), a}}, {0x208F}, 4},
        {"0xC7 + 2 prints word 2 and goes on", {0x00, 0x00, 'A', 0xC9, 'B', 0xC0},
         {{0x208C, tile('A'), a}, {0x208D, tile('Z'), a}, {0x208E, tile('B'), a}}, {}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Codes and attributes get different fills, so a cell whose code is written without its
        // attribute shows up as 0x77, as the 0xC5 case expects. Refilling for each case also hides
        // what the case before printed.
        for (uint16_t cell = 0x2000; cell < 0x2400; ++cell) {
            board_write(cell, 0xEE);
            board_write(static_cast<uint16_t>(cell - 0x2000), 0x77);
        }
        place_banked_bytes(bank, 0x6200, c.text);
        // The vertical state is kept in work RAM, so it is cleared to start each case with text
        // running across.
        ram_byte(ram::text_vertical) = 0;
        RoutineResult r = print_test_text(0x208C, 0x6200, a);
        // The second result is the address after the last byte read. In the 0xC7 case that is
        // 0x6204: two position bytes, 'A' and 0xC7, with 'B' and 0xC0 never reached.
        EXPECT_EQ(r.second, 0x6200 + (c.length ? c.length : c.text.size()));
        for (const Cell& cell : c.cells) {
            EXPECT_EQ(code_at(cell.cell), cell.code) << std::hex << cell.cell;
            EXPECT_EQ(attribute_at(cell.cell), cell.attribute < 0 ? 0x77 : cell.attribute) << std::hex << cell.cell;
        }
        for (uint16_t cell : c.untouched) EXPECT_EQ(code_at(cell), 0xEE) << std::hex << cell;
    }
}

TEST_F(TestMode, AWordThatNamesItselfStopsTheRun)
{
    // 0xC8 is 0xC7 + 1 and prints word 1, so this word calls for itself before its end byte is
    // reached. The run must stop with exit code 3 instead of going round forever.
    place_word(1, 0x6100, {'A', 0xC8, 0xC0});
    load();
    place_banked_bytes(bank, 0x6200, {0x00, 0x00, 0xC8, 0xC0});
    EXPECT_EQ(exit_code_of([] { print_test_text(0x208C, 0x6200, 0); }), 3);
}

// ---- menus ----

struct Menu : TestMode {
    void SetUp() override
    {
        TestMode::SetUp();
        // The menu's bytes follow directly on the text's end byte. The text takes four bytes from
        // 0x6300, so the menu begins at 0x6304.
        Bytes text = {0x00, 0x00, 'M', 0xC0};
        // Each item pairs its marker cell with its target. Targets 2 and 4 are screens, while 32
        // is reported to the caller.
        Bytes items = menu(cursor_byte, {{0x2100, 2}, {0x2140, 32}, {0x2180, 4}});
        text.insert(text.end(), items.begin(), items.end());
        place_text(0, 0x6300, text);
        load();
        show_test_text(0);
        set_port_1(no_buttons);
    }
    static uint8_t cursor() { return ram_byte(cursor_byte); }
    // Writes the input byte in work RAM directly, not through the port. It stays set until
    // something clears it, so one call can serve several menu runs.
    static void attack() { ram_byte(static_cast<uint16_t>(ram::player_inputs + 2)) = 0x10; }
    // The line of a marker cell: 36 attribute bytes from column 15.
    static void expect_line(uint16_t marker, uint8_t colour)
    {
        // The mask drops the column and leaves the start of the marker's row: 0x21A5 would give
        // 0x2180.
        uint16_t row = marker & 0xFFC0;
        for (uint16_t column = 15; column < 51; ++column)
            EXPECT_EQ(attribute_at(static_cast<uint16_t>(row + column)), colour) << std::hex << marker;
        EXPECT_NE(attribute_at(static_cast<uint16_t>(row + 14)), colour == 0 ? 0x99 : colour);
    }
};

TEST_F(Menu, TheTextTakesItsMenu)
{
    // Three items of three bytes each. Three more bytes stand before them, so the items begin at
    // 0x6307.
    EXPECT_EQ(ram_byte(ram::menu_item_bytes), 9);
    EXPECT_EQ(ram_word(ram::menu_cursor_address), cursor_byte);
    EXPECT_EQ(ram_word(ram::menu_items_address), 0x6304 + 3);
    EXPECT_EQ(ram_byte(ram::test_screen_step), 1);
}

TEST_F(Menu, UpFromTheFirstItemGivesTheLastAndDownFromTheLastTheFirst)
{
    set_port_1(up_held);
    run_test_menu();
    // From offset 0, up wraps to the last item, 9 - 3 = 6. The marker tile 0xA0 and colour 0x40 go
    // to the new line, while the old one gets the blank 0x10 and colour 0.
    EXPECT_EQ(cursor(), 6);
    EXPECT_EQ(code_at(0x2180), 0xA0);
    EXPECT_EQ(code_at(0x2100), 0x10);
    expect_line(0x2180, 0x40);
    expect_line(0x2100, 0x00);
    // The move has just started the repeat countdown; without this the next direction would not
    // move at once.
    ram_byte(ram::menu_repeat) = 0;
    set_port_1(down_held);
    run_test_menu();
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(code_at(0x2100), 0xA0);
    EXPECT_EQ(code_at(0x2180), 0x10);
}

TEST_F(Menu, AHeldDirectionMovesEveryEightFramesAndBothPressedClearTheCountdown)
{
    // The frame after both were pressed the countdown is 0: the first frame
    // of a held direction moves.
    ram_byte(ram::menu_repeat) = 5;
    set_port_1(both_held);
    run_test_menu();
    EXPECT_EQ(ram_byte(ram::menu_repeat), 0);
    EXPECT_EQ(cursor(), 0);
    set_port_1(down_held);
    std::vector<uint8_t> cursors;
    // Moves fall on frames 1, 9 and 17: the cursor is 3 for frames 1 to 8, 6 for frames 9 to 16,
    // and back at 0 on frame 17.
    for (int frame = 1; frame <= 17; ++frame) {
        run_test_menu();
        cursors.push_back(cursor());
    }
    std::vector<uint8_t> expected(17, 3);
    for (int frame = 9; frame <= 16; ++frame) expected[frame - 1] = 6;
    expected[16] = 0;
    EXPECT_EQ(cursors, expected);
    // Neither pressed: the countdown runs and restarts at 7 when it is out.
    ram_byte(ram::menu_repeat) = 0;
    set_port_1(no_buttons);
    run_test_menu();
    EXPECT_EQ(ram_byte(ram::menu_repeat), 7);
    EXPECT_EQ(cursor(), 0);
}

TEST_F(Menu, AttackOnAScreenTargetSwitchesScreensAndOnTarget32Reports)
{
    // One mark on each of three layers, to see that switching screens blanks them all to tile
    // 0x10.
    board_write(0x2805, 0x44);
    board_write(0x3005, 0x44);
    board_write(0x2315, 0x44);   // column 21 of the text layer
    // A step other than 0, so that the 0 expected below shows a reset.
    ram_byte(ram::test_screen_step) = 3;
    // Read before the run, because queueing moves the pointer. The switch must put two zero bytes
    // here and advance it by 2.
    uint16_t queue_at = ram_word(ram::sound_queue_write);
    attack();
    RoutineResult r = run_test_menu();
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(ram_byte(ram::test_screen), 2);
    EXPECT_EQ(ram_byte(ram::test_screen_step), 0);
    EXPECT_EQ(ram_bytes(queue_at, 2), (Bytes{0, 0}));
    EXPECT_EQ(ram_word(ram::sound_queue_write), queue_at + 2);
    EXPECT_EQ(code_at(0x2805), 0x10);
    EXPECT_EQ(code_at(0x3005), 0x10);
    EXPECT_EQ(code_at(0x2315), 0x10);

    // Offset 3 is the second item, whose target is 32. The attack byte from above still counts, so
    // this run acts at once: it blanks the item's marker and returns flag 1, but leaves the screen
    // number at 2.
    ram_byte(cursor_byte) = 3;
    r = run_test_menu();
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(code_at(0x2140), 0x10);
    EXPECT_EQ(ram_byte(ram::test_screen), 2);
}
}  // namespace
