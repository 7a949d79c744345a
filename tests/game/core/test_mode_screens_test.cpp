// The test mode's screens: the settings editors, the input test, the sound
// tests, the settings display and the factory settings, on stand-in texts
// and menus of bank 0x2F and the board's EEPROM chip.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/test_mode.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/test_mode_data.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace test_mode_data;

Bytes join(Bytes a, const Bytes& b)
{
    // The first list is a copy, so it can be extended without touching the caller's.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A setting menu: item 0 back to the main menu, items 1-n the values.
Bytes setting_menu(uint16_t cursor_byte, int values)
{
    std::vector<MenuItem> items = {{0x2100, 0}};
    // Each value is one row of 64 cells lower: item 3 is at 0x21C0. The cursor byte counts three
    // bytes an item, so item i is chosen with 3 * i.
    for (int i = 1; i <= values; ++i) items.push_back({static_cast<uint16_t>(0x2100 + 64 * i), 32});
    return join({0x00, 0x00, 'S', 0xC0}, menu(cursor_byte, items));
}

uint16_t eeprom_sum()
{
    uint16_t sum = 0;
    // The sum leaves out bytes 126 and 127, which hold the sum itself, high byte first.
    for (int i = 0; i < 126; ++i) sum = static_cast<uint16_t>(sum + board.eeprom[i]);
    return sum;
}

// Most tests set the screen and its step by hand and call the screen's routine once a frame. At
// step 0 the first call sets the screen up, and the choice is made in a later call.
struct Screens : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_boot_data();
        place_tables();
        place_text(12, 0x6300, setting_menu(0x5932, 5));
        place_text(7, 0x6340, setting_menu(0x5933, 2));
        place_text(4, 0x6380, join({0xC0}, menu(0x5934, {{0x2040, 0}})));
        place_text(23, 0x63A0, join({0xC0}, menu(0x5934, {{0x2040, 0}})));
        place_text(5, 0x63C0, join({0xC0}, menu(0x5935, {{0x2040, 32}, {0x2080, 32}})));
        place_text(6, 0x63E0, join({0xC0}, menu(0x5936, {{0x2040, 32}, {0x2080, 32}})));
        place_text(8, 0x6400, join({0xC0}, menu(0x5937, {{0x2040, 0}})));
        place_text(17, 0x6420, join({0xC0}, menu(0x5938, {{0x2040, 0}})));
        // Sound n of the first test is the word 0x6000 + n and that of the second 0x7000 + n, so a
        // queued word tells both the table and the number it came from.
        for (int n = 0; n <= 48; ++n)
            place_banked(bank, static_cast<uint16_t>(0x688F + 2 * n), {0x60, static_cast<uint8_t>(n)});
        for (int n = 0; n < 10; ++n)
            place_banked(bank, static_cast<uint16_t>(0x6799 + 2 * n), {0x70, static_cast<uint8_t>(n)});
        game_bench_load_tables();
        // The screens read their texts and menus through the selected bank, so it is chosen once
        // the tables are loaded.
        select_rom_bank(bank);
        set_factory_eeprom();
    }
    // The press stays in RAM until no_attack clears it. A test that runs further frames without a
    // choice has to clear it first.
    static void attack() { ram_byte(static_cast<uint16_t>(ram::player_inputs + 2)) = 0x10; }
    static void no_attack() { ram_byte(static_cast<uint16_t>(ram::player_inputs + 2)) = 0; }
    // The colour is read 15 cells to the right of where the item starts, for item 3 at 0x2100 +
    // 192 + 15 = 0x21CF.
    static uint8_t line_colour(int item) { return attribute_at(static_cast<uint16_t>(0x2100 + 64 * item + 15)); }
    static std::vector<uint16_t> queued_since(uint16_t at)
    {
        std::vector<uint16_t> out;
        // The walk ends only on the exact write address and does not follow a wrap of the queue.
        // The start must be an earlier write address, with no wrap since.
        for (uint16_t p = at; p != ram_word(ram::sound_queue_write); p = static_cast<uint16_t>(p + 2))
            out.push_back(ram_word(p));
        return out;
    }
};

TEST_F(Screens, AnEditorChoiceOfItemIWritesIMinusOneWithANewSum)
{
    ram_byte(ram::test_screen) = 12;
    run_lives_screen();   // lives - 1 is 2: item 3's line is coloured
    EXPECT_EQ(ram_byte(ram::test_screen_step), 1);
    EXPECT_EQ(line_colour(3), 0x40);
    // Three bytes an item: 4 * 3 = 12.
    ram_byte(0x5932) = 12;   // item 4
    attack();
    run_lives_screen();
    EXPECT_EQ(board.eeprom[109], 3);
    EXPECT_EQ(board.eeprom[126] << 8 | board.eeprom[127], eeprom_sum());
    // The factory sum is 0xB0 with lives byte 2; the new value 3 adds one.
    EXPECT_EQ(eeprom_sum(), 0xB1);
    EXPECT_EQ(line_colour(3), 0x00);
    EXPECT_EQ(line_colour(4), 0x40);
}

TEST_F(Screens, CommonCoinSlotsClearTheExtraCoinsAndTheFirstCreditChoice)
{
    // Both settings start off non-zero, so that their clearing by the choice can be seen.
    board.eeprom[114] = 3;
    ram_byte(ram::first_credit_choice) = 1;
    ram_byte(ram::test_screen) = 7;
    run_coin_slot_mode_screen();
    ram_byte(0x5933) = 6;   // item 2: value 1, common coin slots
    attack();
    run_coin_slot_mode_screen();
    EXPECT_EQ(board.eeprom[112], 1);
    EXPECT_EQ(board.eeprom[114], 0);
    EXPECT_EQ(ram_byte(ram::first_credit_choice), 0);
    EXPECT_EQ(board.eeprom[126] << 8 | board.eeprom[127], eeprom_sum());
}

TEST_F(Screens, TheInputTestShowsCoinRowsOrStartRowsByTheSlotMode)
{
    struct Case {
        uint8_t slot_mode;
        bool coin_rows[4];
        bool start_rows;
    };
    for (const Case& c : {Case{0, {true, true, true, true}, false}, Case{1, {true, true, false, false}, true}}) {
        SCOPED_TRACE(c.slot_mode);
        board.eeprom[112] = c.slot_mode;
        // 0xEE marks the cells the screen leaves alone, which tells an undrawn row from one drawn
        // with 0.
        for (uint16_t cell = 0x22C0; cell < 0x2580; ++cell) board_write(cell, 0xEE);
        ram_byte(ram::test_screen) = 4;
        ram_byte(ram::test_screen_step) = 0;
        run_input_test_screen();
        EXPECT_EQ(code_at(0x24E2), c.slot_mode ? 0x10 : 0xEE);
        // The ports are active low: a pressed input is a 0 bit, and 0xFF is nothing pressed. Each
        // of the first three players holds a different input, so a mix-up of players or rows
        // shows.
        board.player_ports[0] = 0xFE;   // left
        board.player_ports[1] = 0x7F;   // start
        board.player_ports[2] = 0xEF;   // attack
        board.player_ports[3] = 0xFF;
        // All four coin switches are on, so a coin cell without a 1 is a row the slot mode does
        // not show.
        ram_byte(ram::coin_switches) = 0x0F;
        run_input_test_screen();
        for (int n = 0; n < 4; ++n) {
            // Each player's column is 9 cells right of the last and each row 64 cells down. Player
            // 2's start cell in row 9 is 0x22D5 + 9 + 576 = 0x251E.
            uint16_t top = static_cast<uint16_t>(0x22D5 + 9 * n);
            auto row = [&](int r) { return static_cast<uint16_t>(top + 64 * r); };
            EXPECT_EQ(code_at(row(1)), n == 0 ? 1 : 0) << n;
            EXPECT_EQ(attribute_at(row(1)), n == 0 ? 0x40 : 0) << n;
            EXPECT_EQ(code_at(row(5)), n == 2 ? 1 : 0) << n;
            EXPECT_EQ(code_at(row(8)), c.coin_rows[n] ? 1 : 0xEE) << n;
            EXPECT_EQ(code_at(row(9)), c.start_rows ? (n == 1 ? 1 : 0) : 0xEE) << n;
        }
    }
}

TEST_F(Screens, SoundNumbersWrapAndTheAutomaticTestMovesOnEvery250Frames)
{
    // Screen 5 at 48: item 0 wraps to 0, the next frame requests its sound.
    ram_byte(ram::test_screen) = 5;
    // The test enters at step 2 and skips the set-up, so the menu's addresses and length are
    // filled in by hand. The items start at 0x63C4, after the text's end byte and three bytes of
    // menu head; two items make 6 bytes.
    ram_byte(ram::test_screen_step) = 2;
    ram_byte(ram::sound_test_a_number) = 48;
    set_ram_word(ram::menu_cursor_address, 0x5935);
    set_ram_word(ram::menu_items_address, 0x63C4);
    ram_byte(ram::menu_item_bytes) = 6;
    uint16_t queue = ram_word(ram::sound_queue_write);
    // The cursor is still 0 after the reset, so the press falls on item 0, which counts up: 48 is
    // the last number and goes on to 0.
    attack();
    run_sound_test_a_screen();
    EXPECT_EQ(ram_byte(ram::sound_test_a_number), 0);
    EXPECT_EQ(ram_byte(ram::test_screen_step), 3);
    no_attack();
    run_sound_test_a_screen();
    EXPECT_EQ(ram_byte(ram::test_screen_step), 2);
    // Each request is two words, 0x0000 and then the sound's own.
    EXPECT_EQ(queued_since(queue), (std::vector<uint16_t>{0x0000, 0x6000}));

    // Screen 6 at 170 runs on its own: 250 frames, then 0.
    ram_byte(ram::test_screen) = 6;
    ram_byte(ram::test_screen_step) = 2;
    ram_byte(ram::sound_test_b_number) = 170;
    ram_byte(ram::sound_test_timer) = 250;
    set_ram_word(ram::menu_cursor_address, 0x5936);
    set_ram_word(ram::menu_items_address, 0x63E4);
    queue = ram_word(ram::sound_queue_write);
    // After 249 frames the timer is at 1 and the number has not moved; the next frame takes 170,
    // the last number, back to 0.
    for (int frame = 1; frame <= 249; ++frame) run_sound_test_b_screen();
    EXPECT_EQ(ram_byte(ram::sound_test_b_number), 170);
    run_sound_test_b_screen();
    EXPECT_EQ(ram_byte(ram::sound_test_b_number), 0);
    // The frame after a change only requests the new sound. It is not one of the 250 frames, hence
    // the single calls before and after the loop.
    run_sound_test_b_screen();
    for (int frame = 1; frame <= 250; ++frame) run_sound_test_b_screen();
    run_sound_test_b_screen();
    EXPECT_EQ(ram_byte(ram::sound_test_b_number), 1);
    EXPECT_EQ(queued_since(queue), (std::vector<uint16_t>{0x0000, 0x7000, 0x0000, 0x7001}));
}

TEST_F(Screens, TheAutomaticSoundTestMovesOnInTheFrameItsTimerReaches0AndNeverFrom0)
{
    struct Case {
        uint8_t timer, timer_after, number_after;
    };
    // Timer 1 reaches 0, moves the number to 6 and is loaded with 250 again in the same call.
    // Timer 0 is not counted down, so it neither wraps to 255 nor moves the number.
    for (Case c : {Case{250, 249, 5}, Case{2, 1, 5}, Case{1, 250, 6}, Case{0, 0, 5}}) {
        ram_byte(ram::test_screen) = 6;
        // Step, number and timer are set again for each case, so that none depends on where the
        // last one stopped.
        ram_byte(ram::test_screen_step) = 2;
        ram_byte(ram::sound_test_b_number) = 5;
        ram_byte(ram::sound_test_timer) = c.timer;
        set_ram_word(ram::menu_cursor_address, 0x5936);
        set_ram_word(ram::menu_items_address, 0x63E4);
        no_attack();
        run_sound_test_b_screen();
        EXPECT_EQ(ram_byte(ram::sound_test_timer), c.timer_after) << int(c.timer);
        EXPECT_EQ(ram_byte(ram::sound_test_b_number), c.number_after) << int(c.timer);
    }
}

// Screen 18 asks whether a slot's first credit takes extra coins: yes
// (item 2) goes to screen 20 with its menu at the setting's line (0xFF
// without extra coins); no (item 1) goes to screen 19 and clears the
// setting, writing the EEPROM (and its sum) only when it was not 0.
TEST_F(Screens, TheFirstCreditsAnswerGoesOnByTheExtraCoinsSetting)
{
    place_text(18, 0x6440, setting_menu(0x593A, 2));
    game_bench_load_tables();
    select_rom_bank(bank);
    struct Case {
        uint8_t extra;
        uint8_t item;
        uint8_t screen, extra_after, choice_after;
        bool written;
    };
    // For yes, the menu line is the setting less two: 3 gives 1 and 2 gives 0. A setting of 0 is a
    // case of its own, since 0 - 2 would give 0xFE and not 0xFF.
    for (Case c : {Case{3, 2, 20, 3, 1, false}, Case{2, 2, 20, 2, 0, false}, Case{0, 2, 20, 0, 0xFF, false},
                   Case{3, 1, 19, 0, 0x77, true}, Case{0, 1, 19, 0, 0x77, false}}) {
        SCOPED_TRACE(testing::Message() << "extra coins " << int(c.extra) << ", item " << int(c.item));
        board.eeprom[114] = c.extra;
        board.eeprom[126] = 0x12;   // a sum no write leaves
        board.eeprom[127] = 0x34;
        // 0x77 is a value the yes answers here do not produce, so finding it afterwards shows that
        // the no answer left the byte alone.
        ram_byte(ram::extra_coins_choice) = 0x77;
        ram_byte(ram::test_screen) = 18;
        ram_byte(ram::test_screen_step) = 0;
        no_attack();
        run_first_credit_screen();
        ram_byte(0x593A) = static_cast<uint8_t>(3 * c.item);
        attack();
        run_first_credit_screen();
        no_attack();
        EXPECT_EQ(ram_byte(ram::test_screen), c.screen);
        EXPECT_EQ(ram_byte(ram::test_screen_step), 0);
        EXPECT_EQ(ram_byte(ram::first_credit_choice), c.item - 1);
        EXPECT_EQ(board.eeprom[114], c.extra_after);
        EXPECT_EQ(ram_byte(ram::extra_coins_choice), c.choice_after);
        // 0x1234 still in place means that the EEPROM's sum was not written, even where the
        // setting reads 0 before and after.
        EXPECT_EQ(board.eeprom[126] << 8 | board.eeprom[127], c.written ? eeprom_sum() : 0x1234);
    }
}

TEST_F(Screens, TheSettingsDisplayCountsTheExtraCoinsOnTheFirstLine)
{
    // coinage 2: 2 coins, 1 credit; extra coins 1; lives 1; difficulty 3.
    place_banked(bank, 0x7A5C + 3, {'2'});
    place_banked(bank, 0x7A6E + 3, {'1'});
    place_banked(bank, 0x7A9B, {'C', 0xC0});
    place_banked(bank, 0x7AA0, {'K', 0xC0});
    place_banked(bank, 0x7984, {'L', 0xC0});
    place_banked(bank, 0x7B65, {'Y', 0xC0});
    place_banked(bank, 0x7ABA, {'N', 0xC0});
    place_banked(bank, 0x7AE7, {'P', 0xC0});
    place_word(34, 0x6500, {'D', 0xC0});
    game_bench_load_tables();
    // With coinage 2 the first line asks 2 + 1 = 3 coins for a credit and the second only 2, so
    // the extra coin must show in 0x219F and not in 0x21DF.
    board.eeprom[105] = 2;
    board.eeprom[114] = 1;
    // Lives are stored less one, so 0 is shown as 1.
    board.eeprom[109] = 0;
    board.eeprom[108] = 3;
    board.eeprom[110] = 1;
    board.eeprom[111] = 0;
    board.eeprom[113] = 1;
    for (uint16_t cell = 0x2180; cell < 0x2600; ++cell) board_write(cell, 0xEE);
    ram_byte(ram::test_screen) = 8;
    run_settings_display_screen();
    const std::vector<std::pair<uint16_t, uint8_t>> cells = {
        {0x219F, 3}, {0x21A1, tile('C')}, {0x21A2, 0x23}, {0x21A4, 1}, {0x21A5, tile('K')}, {0x21A6, 0xEE},
        {0x21DF, 2}, {0x21E1, tile('C')}, {0x21E2, 0x23}, {0x21E4, 1}, {0x21E5, tile('K')}, {0x21E6, 0xEE},
        {0x229F, 1}, {0x22A0, tile('L')}, {0x22A1, 0xEE},
        {0x235F, tile('D')}, {0x241F, tile('Y')}, {0x24DF, tile('N')}, {0x259F, tile('P')},
    };
    // The cells still at 0xEE right behind a text show that it stopped at its 0xC0 end byte.
    for (auto [cell, code] : cells) EXPECT_EQ(code_at(cell), code) << std::hex << cell;
    EXPECT_EQ(ram_byte(ram::test_screen_step), 1);
}

TEST_F(Screens, FactorySettingsAreWrittenWithTheirSum)
{
    place_banked(bank, 0x7AEE, {0xC0});
    game_bench_load_tables();
    // The lives setting and the low byte of the sum are spoiled first, so that the check fails
    // unless both are written again.
    board.eeprom[109] = 7;
    board.eeprom[127] = 0;
    ram_byte(ram::test_screen) = 17;
    run_factory_settings_screen();
    // The settings are the 22 bytes from 104 to 125, right before the sum.
    EXPECT_EQ(Bytes(board.eeprom + 104, board.eeprom + 126), boot_data::factory_settings);
    EXPECT_EQ(board.eeprom[126] << 8 | board.eeprom[127], 0xB0);
}

}  // namespace
