// The test mode's frame routine, its screen texts, menus and settings
// access, and the screens of the test patterns, the input and sound tests,
// the settings display, the settings editors and the way out.
#include "game/core/test_mode.h"

#include <initializer_list>

#include "game/core/dispatch.h"
#include "game/core/eeprom_access.h"
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/text.h"
#include "game/core/work_ram.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

constexpr uint16_t text_origin = 0x208C;         // row 0 of the position bytes
constexpr uint8_t blank_tile = 0x10;
constexpr uint8_t marker_tile = 0xA0;
constexpr uint8_t chosen_colour = 0x40;
// A menu target that names no screen; run_test_menu reports the chosen item to its caller instead.
constexpr uint8_t report_target = 32;
// One word for each code from 0xC7 to 0xFF; it is also the nesting limit given to the recursion
// guard.
constexpr uint8_t test_word_count = 57;
constexpr uint8_t plural_tile = 0x23;

// ROM data of bank 0x2F.
constexpr uint16_t test_palette_blocks = 0x7B6C;
// Each block is 34 bytes: the palette's address word, then its 32 bytes.
constexpr int test_palette_block_count = 8;
constexpr uint16_t separate_slots_text = 0x7B5A;
constexpr uint16_t common_slots_text = 0x7B52;
constexpr uint16_t slot_mode_cell = 0x255B;
constexpr uint16_t sound_table_a = 0x688F;
constexpr uint16_t sound_table_b = 0x6799;
constexpr uint16_t coin_word_text = 0x7A9B;
constexpr uint16_t credit_word_text = 0x7AA0;
constexpr uint16_t lives_word_text = 0x7984;
constexpr uint16_t attract_on_text = 0x7B65;
constexpr uint16_t attract_off_text = 0x7B68;
constexpr uint16_t flip_on_text = 0x7B3D;
constexpr uint16_t flip_off_text = 0x7ABA;
constexpr uint16_t counter_on_text = 0x7AE7;
constexpr uint16_t counter_off_text = 0x7ADE;
constexpr uint16_t factory_text = 0x7AEE;

uint32_t text_depth;   // nesting of words inside texts while printing

uint8_t text_byte(uint16_t address)
{
    return rom_byte_at(address);
}

// The cursor of position bytes (row, column): a 16-bit row address, then
// the column added to its low byte alone.
uint16_t text_position(uint8_t row, uint8_t column)
{
    // Row 0 with column 0x80 gives 0x200C, not 0x210C, because the carry out of the low byte is
    // dropped.
    uint16_t line = static_cast<uint16_t>(text_origin + 64 * row);
    return static_cast<uint16_t>((line & 0xFF00) | static_cast<uint8_t>(line + column));
}

// The cursor is a byte offset, not an item number. An item takes three bytes: the word address of
// its marker cell, then its target screen.
uint16_t menu_item(uint8_t cursor)
{
    return static_cast<uint16_t>(ram_word(ram::menu_items_address) + cursor);
}

// Each menu names the address of its own cursor byte, so this holds good only after show_test_text
// has stored that address.
uint8_t& menu_cursor()
{
    return ram_byte(ram_word(ram::menu_cursor_address));
}

void set_marker(uint16_t item, uint8_t tile)
{
    board_write(data_word_at(item), tile);
}

uint8_t setting(uint16_t address)
{
    return static_cast<uint8_t>(read_test_setting(address).value);
}

// Step 0 makes the new screen draw itself on its next frame.
void start_screen(uint8_t screen)
{
    ram_byte(ram::test_screen) = screen;
    ram_byte(ram::test_screen_step) = 0;
}

}  // namespace

// The tile is the high byte and the attribute the low one. The next cell is returned so that calls
// can be chained.
uint16_t write_test_tile(uint16_t cell, uint16_t tile_and_attribute)
{
    set_tile_cell(cell, static_cast<uint8_t>(tile_and_attribute >> 8), static_cast<uint8_t>(tile_and_attribute));
    return static_cast<uint16_t>(cell + 1);
}

void silence_test_sound()
{
    request_sound(0);
}

// Returns the cursor after the last tile and, as second, the address just past the end byte, where
// show_test_text finds the menu data. The vertical flag lives in work RAM, so a nested word takes
// it over from the text around it and may change it for the rest of that text.
RoutineResult print_test_text(uint16_t cursor, uint16_t text, uint8_t attribute)
{
    RecursionGuard guard(&text_depth, "print_test_text", test_word_count);
    uint16_t line = cursor;
    uint16_t at = text;
    // A text ends at its end byte; one that runs on is stopped when it would
    // leave its bank.
    LoopGuard pass = loop_guard("print_test_text", 0x2000);
    for (;;) {
        guard_pass(pass);
        uint8_t byte = text_byte(at++);
        bool vertical = ram_byte(ram::text_vertical) != 0;
        if (byte < 0x30) {
            // Codes below 0x30 are a row and are followed by a column byte. The line start moves
            // along, as later row steps count from it.
            line = cursor = text_position(byte, text_byte(at++));
            ram_byte(ram::text_vertical) = 0;
        } else if (byte < 0xC0) {
            set_tile_cell(cursor, static_cast<uint8_t>(byte - 0x30), attribute);
            cursor = static_cast<uint16_t>(cursor + (vertical ? 64 : 1));
        } else if (byte == 0xC0) {
            break;
        } else if (byte <= 0xC4) {
            // Codes 0xC1 to 0xC4 go down one to four rows from the start of the line, not from the
            // cursor. In vertical text the last two also move right: 0xC3 adds 192 + 3 cells,
            // three rows and three columns.
            uint16_t step = static_cast<uint16_t>(64 * (byte - 0xC0));
            if (vertical && byte >= 0xC3) step = static_cast<uint16_t>(step + (byte - 0xC0));
            line = cursor = static_cast<uint16_t>(line + step);
            ram_byte(ram::text_vertical) = 0;
        } else if (byte == 0xC5) {
            // The two bytes after the code are the address of a byte to show in hex: 0x3F prints
            // the tiles for 3 and F. Only the tiles are written, not their attributes.
            uint8_t value = rom_byte_at(data_word_at(at));
            at = static_cast<uint16_t>(at + 2);
            board_write(cursor, table_byte(test_mode_hex_digit_tiles, value >> 4));
            board_write(static_cast<uint16_t>(cursor + 1), table_byte(test_mode_hex_digit_tiles, value & 0x0F));
            cursor = static_cast<uint16_t>(cursor + 2);
        } else if (byte == 0xC6) {
            ram_byte(ram::text_vertical) = 1;
        } else {
            uint8_t word = static_cast<uint8_t>(byte - 0xC7);
            // The nested call keeps a line start of its own; only the cursor comes back, so a
            // later row step still counts from this text's line.
            cursor = print_test_text(cursor, table_word(test_mode_words, word), attribute).value;
            // Word 0 ends the text after printing, just as 0xC0 does.
            if (word == 0) break;
        }
    }
    return {cursor, at, 0};
}

// The high byte picks the text. Behind its end byte lie the length of the item list in bytes, the
// address of the cursor byte and the items. Raising the step here takes a screen from drawing (0)
// to its menu (1), and the sound tests from 2 to 3.
void show_test_text(uint16_t text_word)
{
    uint16_t text = table_word(test_mode_texts, text_word >> 8);
    uint16_t menu = print_test_text(text_origin, text, 0).second;
    ram_byte(ram::menu_item_bytes) = text_byte(menu);
    set_ram_word(ram::menu_cursor_address, data_word_at(static_cast<uint16_t>(menu + 1)));
    set_ram_word(ram::menu_items_address, static_cast<uint16_t>(menu + 3));
    ram_byte(ram::test_screen_step) += 1;
}

// Returns flag 1 with the item number only for an item whose target is report_target. Opening
// another screen returns flag 0, the same as no choice, so callers must not take flag 0 to mean
// that the screen is unchanged.
RoutineResult run_test_menu()
{
    uint8_t k = (board_read(board_address::player_ports) >> 2) & 3;
    uint8_t& repeat = ram_byte(ram::menu_repeat);
    uint8_t& cursor = menu_cursor();
    if (k == 0) {
        repeat = 0;
    } else if (repeat != 0) {
        // After a move the count runs from 7 down to 0, so a held direction moves the cursor once
        // every eight frames.
        --repeat;
    } else {
        int32_t next = cursor + static_cast<int8_t>(table_byte(test_menu_cursor_steps, k));
        int32_t bytes = ram_byte(ram::menu_item_bytes);
        // The cursor wraps at both ends: with five items (15 bytes), a step below 0 goes to 12 and
        // a step to 15 goes to 0.
        if (next < 0) next = bytes - 3;
        else if (next >= bytes) next = 0;
        // The old item is looked up and unmarked before the cursor changes; afterwards its address
        // could no longer be found.
        uint16_t old_item = menu_item(cursor);
        set_marker(old_item, blank_tile);
        colour_test_line(data_word_at(old_item), 0);
        cursor = static_cast<uint8_t>(next);
        repeat = 7;
    }
    uint16_t item = menu_item(cursor);
    // Marker and colour are written every frame, which also marks the first item of a menu that
    // has just been drawn.
    set_marker(item, marker_tile);
    colour_test_line(data_word_at(item), chosen_colour);
    if (!(ram_byte(static_cast<uint16_t>(ram::player_inputs + 2)) & 0x10)) return {0, 0, 0};
    set_marker(item, blank_tile);
    uint8_t target = text_byte(static_cast<uint16_t>(item + 2));
    // The cursor counts in threes, so offset 6 is reported as item 2.
    if (target == report_target) return {static_cast<uint16_t>(cursor / 3), 0, 1};
    start_screen(target);
    silence_test_sound();
    clear_layer_a();
    clear_layer_b();
    clear_text_layer();
    return {0, 0, 0};
}

// Colours lie 0x2000 below the tiles. On a full-width screen, cell 0x219F has its row start at
// 0x2180, so the 36 bytes from 0x018F to 0x01B2 are written. Screens 20 and 21 stand side by side
// and take 18 cells each, so test_screen must already hold the right screen when this is called.
void colour_test_line(uint16_t cell, uint8_t colour)
{
    uint8_t screen = ram_byte(ram::test_screen) & 0x7F;
    uint16_t column = screen == 21 ? 32 : 15;
    uint16_t count = (screen >= 20 && screen <= 22) ? 18 : 36;
    uint16_t first = static_cast<uint16_t>((cell & 0xFFC0) + column - 0x2000);
    for (uint16_t i = 0; i < count; ++i) board_write(static_cast<uint16_t>(first + i), colour);
}

void colour_test_menu_line(uint16_t colour_and_index)
{
    uint8_t index = static_cast<uint8_t>(colour_and_index);
    // Value 0 belongs to item 1, hence the + 1. Index 0xFF wraps to offset 0 and colours item 0,
    // which stands for no value.
    uint16_t item = menu_item(static_cast<uint8_t>(3 * (index + 1)));
    colour_test_line(data_word_at(item), static_cast<uint8_t>(colour_and_index >> 8));
}

static bool is_settings_address(uint16_t address)
{
    return address >= ram::test_settings_first && address <= ram::test_settings_last;
}

// The settings lie in the EEPROM in the same order as in RAM, from byte 104: the third address is
// byte 106.
static uint8_t eeprom_byte_of(uint16_t address)
{
    return static_cast<uint8_t>(address - ram::test_settings_first + 104);
}

// Addresses in the settings range are read from the EEPROM itself, others from work RAM, so the
// editors handle both kinds alike. The flag is set when the value is zero.
RoutineResult read_test_setting(uint16_t address)
{
    uint8_t value = is_settings_address(address)
        ? static_cast<uint8_t>(eeprom_read_byte(static_cast<uint16_t>(eeprom_byte_of(address) << 8)))
        : ram_byte(address);
    return {value, 0, static_cast<uint8_t>(value == 0)};
}

void write_test_setting(uint16_t address, uint8_t value)
{
    if (!is_settings_address(address)) {
        ram_byte(address) = value;
        return;
    }
    // The byte number goes in the high half and the value in the low: 2 in the first setting is
    // 0x6802. The sum is rewritten after each change so that it keeps matching the data.
    eeprom_write_byte(static_cast<uint16_t>(eeprom_byte_of(address) << 8 | value));
    eeprom_write_sum();
}

// Returns flag 1 with the new value only in the frame of a choice, otherwise flag 0 with the
// current one.
static RoutineResult edit_step(uint16_t address)
{
    RoutineResult chosen = run_test_menu();
    uint8_t value = setting(address);
    if (!chosen.flag) {
        // Repeated every frame, because run_test_menu takes the colour off a line when the cursor
        // leaves it, even if that line is the current value.
        colour_test_menu_line(static_cast<uint16_t>(chosen_colour << 8 | value));
        return {value, 0, 0};
    }
    // A high byte of zero removes the colour from the old value's line, which must happen before
    // the new one is stored and coloured.
    colour_test_menu_line(value);
    uint8_t new_value = static_cast<uint8_t>(chosen.value - 1);
    write_test_setting(address, new_value);
    colour_test_menu_line(static_cast<uint16_t>(chosen_colour << 8 | new_value));
    return {new_value, 0, 1};
}

// The drawing frame already runs the menu too, unlike the screens built on draw_then_menu.
RoutineResult edit_test_setting(uint16_t address, uint8_t text)
{
    if (ram_byte(ram::test_screen_step) == 0) {
        show_test_text(static_cast<uint16_t>(text << 8));
        colour_test_menu_line(static_cast<uint16_t>(chosen_colour << 8 | setting(address)));
    }
    return edit_step(address);
}

void show_coinage_page(uint8_t text)
{
    // Must come before the colouring, which picks column and width by the current screen.
    ram_byte(ram::test_screen) = text;
    show_test_text(static_cast<uint16_t>(text << 8));
    colour_test_menu_line(static_cast<uint16_t>(chosen_colour << 8 | setting(ram::test_coinage)));
}

// Screens that draw at step 0 and then run their menu.
static void draw_then_menu(void (*draw)())
{
    // The draw function has to call show_test_text, which raises the step; without that it would
    // draw again every frame.
    if (ram_byte(ram::test_screen_step) == 0) draw();
    else run_test_menu();
}

void run_test_main_menu()
{
    draw_then_menu([] {
        // The palette is written with this video bank in place, and the banks go out again before
        // any text is drawn.
        video_bank_in(1);
        uint16_t block = test_palette_blocks;
        for (int i = 0; i < test_palette_block_count; ++i) {
            uint16_t palette = data_word_at(block);
            for (uint16_t b = 0; b < 32; ++b)
                board_write(static_cast<uint16_t>(palette + b), text_byte(static_cast<uint16_t>(block + 2 + b)));
            block = static_cast<uint16_t>(block + 34);
        }
        video_banks_out();
        silence_test_sound();
        clear_text_layer();
        show_test_text(0);
        // eeprom_read_byte takes the byte number in the high half of its argument, so this reads
        // byte 112.
        uint8_t slot_mode = static_cast<uint8_t>(eeprom_read_byte(112 << 8));
        print_test_text(slot_mode_cell, slot_mode ? common_slots_text : separate_slots_text, 0);
    });
}

void run_crosshatch_screen()
{
    draw_then_menu([] {
        for (uint16_t row = 0; row < 14; ++row)
            for (uint16_t block = 0; block < 20; ++block) {
                // A block is two by two cells, so 14 by 20 blocks cover 28 rows of 40 cells.
                uint16_t at = static_cast<uint16_t>(board_address::layer_a_codes + 128 * row + 2 * block);
                board_write(at, 0x2F);
                board_write(static_cast<uint16_t>(at + 1), 0x2E);
                board_write(static_cast<uint16_t>(at + 64), 0x2D);
                board_write(static_cast<uint16_t>(at + 65), 0x2C);
            }
        show_test_text(2 << 8);
    });
}

static void fill_block(uint16_t at, int columns, int rows, uint16_t tile_and_attribute)
{
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            write_test_tile(static_cast<uint16_t>(at + 64 * row + column), tile_and_attribute);
}

void run_colour_pattern_screen()
{
    draw_then_menu([] {
        for (uint16_t k = 0; k < 8; ++k)
            fill_block(static_cast<uint16_t>(0x2190 + 4 * k), 4, 6, static_cast<uint16_t>((0x31 + k) << 8 | 0x80));
        // The bands start three rows apart and are two rows high, which leaves a free row between
        // them. Each shows tiles 0x30 to 0x3F, with attribute 0x00, 0x40, 0x80 or 0xC0.
        const uint16_t bands[4] = {0x3344, 0x3404, 0x34C4, 0x3584};
        for (uint16_t band = 0; band < 4; ++band)
            for (uint16_t k = 0; k < 16; ++k)
                fill_block(static_cast<uint16_t>(bands[band] + 2 * k), 2, 2,
                           static_cast<uint16_t>((0x30 + k) << 8 | (0x40 * band)));
        show_test_text(3 << 8);
    });
}

static void show_input_row(uint16_t top, int row, bool on)
{
    write_test_tile(static_cast<uint16_t>(top + 64 * row), on ? 0x0140 : 0x0000);
}

void run_input_test_screen()
{
    bool separate_slots = setting(ram::test_coin_slot_mode) == 0;
    if (ram_byte(ram::test_screen_step) == 0) {
        if (separate_slots) {
            show_test_text(4 << 8);
        } else {
            show_test_text(23 << 8);
            // With common slots only two coin switches are shown, so the four cells left of the
            // third and fourth values in the coin row are blanked.
            for (uint16_t at : {0x24E2, 0x24EB})
                for (uint16_t i = 0; i < 4; ++i) board_write(static_cast<uint16_t>(at + i), blank_tile);
        }
        return;
    }
    for (uint16_t n = 0; n < 4; ++n) {
        uint16_t top = static_cast<uint16_t>(0x22D5 + 9 * n);
        uint8_t port = board_read(static_cast<uint16_t>(board_address::player_ports + n));
        // A port bit reads 0 while its input is on, hence the negation; the coin switches below
        // read 1.
        for (int bit = 0; bit < 6; ++bit) show_input_row(top, bit + 1, !(port & (1 << bit)));
        if (n < 2 || separate_slots) show_input_row(top, 8, (ram_byte(ram::coin_switches) & (1 << n)) != 0);
        if (!separate_slots) show_input_row(top, 9, !(port & 0x80));
    }
    run_test_menu();
}

// The sound tests: screen text, number byte, its last number and its table.
struct SoundTest {
    uint8_t text;
    // The work RAM address of the current number, not the number itself.
    uint16_t number;
    // The highest valid number, itself included: 48 means 49 sounds.
    uint8_t last;
    uint16_t table;
};

static void request_test_sound(const SoundTest& test)
{
    request_sound(data_word_at(static_cast<uint16_t>(test.table + 2 * ram_byte(test.number))));
}

// Called at step 2; show_test_text raises that to 3, so the silence goes out in this frame and the
// next sound is requested in the following one. Without next_number the same sound starts again.
static void advance_test_sound(const SoundTest& test, bool next_number)
{
    if (next_number) {
        uint8_t& number = ram_byte(test.number);
        number = number >= test.last ? 0 : static_cast<uint8_t>(number + 1);
    }
    ram_byte(ram::sound_test_timer) = 250;
    silence_test_sound();
    show_test_text(static_cast<uint16_t>(test.text << 8));
}

static void run_sound_test(const SoundTest& test, bool runs_on_its_own)
{
    uint8_t& step = ram_byte(ram::test_screen_step);
    // Step 0 draws, step 1 waits for the first choice, step 2 plays and step 3 requests the sound
    // after a change. When the menu opens another screen it sets the step to 0 and returns flag 0,
    // so no case here overwrites it.
    switch (step) {
    case 0: show_test_text(static_cast<uint16_t>(test.text << 8)); break;
    case 1:
        if (run_test_menu().flag) {
            step = 2;
            ram_byte(ram::sound_test_timer) = 250;
            request_test_sound(test);
        }
        break;
    case 2: {
        if (runs_on_its_own) {
            uint8_t& timer = ram_byte(ram::sound_test_timer);
            // A sound runs for 250 frames of step 2 before the next number follows; a timer of 0
            // stays stopped.
            if (timer != 0 && --timer == 0) {
                advance_test_sound(test, true);
                break;
            }
        }
        RoutineResult chosen = run_test_menu();
        // Item 0 goes on to the next number, other reported items repeat the current one.
        if (chosen.flag) advance_test_sound(test, chosen.value == 0);
        break;
    }
    case 3:
        step = 2;
        request_test_sound(test);
        break;
    default: break;
    }
}

void run_sound_test_a_screen()
{
    run_sound_test({5, ram::sound_test_a_number, 48, sound_table_a}, false);
}

void run_sound_test_b_screen()
{
    run_sound_test({6, ram::sound_test_b_number, 170, sound_table_b}, true);
}

// "<digit> COIN(S)" and the like: a count tile, the word (`gap` cells on),
// the plural tile.
static uint16_t print_count(uint16_t cell, uint8_t count, uint16_t word, uint16_t gap)
{
    // The count is used directly as the tile number, so it must fit one digit tile. The plural
    // tile is left out only for a count of exactly 1; 0 gets it.
    cell = write_test_tile(cell, static_cast<uint16_t>(count << 8));
    cell = print_test_text(static_cast<uint16_t>(cell + gap), word, 0).value;
    if (count != 1) cell = write_test_tile(cell, plural_tile << 8);
    return cell;
}

static void print_coin_line(uint16_t cell, uint8_t coinage, uint8_t extra)
{
    // The tables hold digits counted from 0x30, and setting 0 uses their second entry. A digit
    // byte of 0x31 with 2 extra coins shows 3.
    uint8_t coins = static_cast<uint8_t>(table_byte(coin_setting_coin_digits, coinage + 1) - 0x30 + extra);
    uint8_t credits = static_cast<uint8_t>(table_byte(coin_setting_credit_digits, coinage + 1) - 0x30);
    cell = print_count(cell, coins, coin_word_text, 1);
    print_count(static_cast<uint16_t>(cell + 1), credits, credit_word_text, 0);
}

static void print_choice(uint16_t cell, uint16_t setting_address, uint16_t on_text, uint16_t off_text)
{
    print_test_text(cell, setting(setting_address) ? on_text : off_text, 0);
}

void run_settings_display_screen()
{
    draw_then_menu([] {
        uint8_t coinage = setting(ram::test_coinage);
        // The first line shows the price with the extra coins, the line below it the price without
        // them.
        print_coin_line(0x219F, coinage, setting(ram::test_extra_coins));
        print_coin_line(0x21DF, coinage, 0);
        // Lives are stored as one less than the number shown.
        print_count(0x229F, static_cast<uint8_t>(setting(ram::test_lives) + 1), lives_word_text, 0);
        uint8_t difficulty = setting(ram::test_difficulty);
        print_test_text(0x235F, table_word(test_mode_words, static_cast<uint8_t>(31 + difficulty)), 0);
        print_choice(0x241F, ram::test_attract_sounds, attract_on_text, attract_off_text);
        print_choice(0x24DF, ram::test_screen_flip, flip_on_text, flip_off_text);
        print_choice(0x259F, ram::test_coin_counter_mode, counter_on_text, counter_off_text);
        show_test_text(8 << 8);
    });
}

void leave_test_mode()
{
    reset_sound_cpu();
    leave_program(program_leave_reset, 0);
}

void run_coin_slot_mode_screen()
{
    RoutineResult chosen = edit_test_setting(ram::test_coin_slot_mode, 7);
    // With common slots the coin setting goes straight to its own page and never offers the extra
    // coins, so a value left over here could not be changed there. Both traces of it are cleared.
    if (chosen.flag && chosen.value != 0) {
        write_test_setting(ram::test_extra_coins, 0);
        ram_byte(ram::first_credit_choice) = 0;
    }
}

void run_lives_screen() { edit_test_setting(ram::test_lives, 12); }
void run_difficulty_screen() { edit_test_setting(ram::test_difficulty, 13); }
void run_attract_sounds_screen() { edit_test_setting(ram::test_attract_sounds, 14); }
void run_coin_counter_screen() { edit_test_setting(ram::test_coin_counter_mode, 16); }
// This page and the one below edit the same setting: this one stands alone, the other beside the
// extra coins page.
void run_same_price_coinage_screen() { edit_test_setting(ram::test_coinage, 19); }
void run_after_extra_coinage_screen() { edit_test_setting(ram::test_coinage, 21); }

void run_screen_flip_screen()
{
    edit_test_setting(ram::test_screen_flip, 15);
    // Written every frame from the stored setting, so a new choice turns the picture at once.
    board_write(board_address::tile_flip_register, setting(ram::test_screen_flip));
}

// With separate slots this only paints the pages that match the stored values and passes on to
// screen 18, which draws over them without clearing.
void run_coin_setting_screen()
{
    if (setting(ram::test_coin_slot_mode) != 0) {
        edit_test_setting(ram::test_coinage, 10);
        return;
    }
    uint8_t extra = setting(ram::test_extra_coins);
    if (extra == 0) {
        show_coinage_page(19);
    } else {
        ram_byte(ram::first_credit_choice) = 1;
        ram_byte(ram::test_screen) = 20;
        show_test_text(20 << 8);
        colour_test_menu_line(static_cast<uint16_t>(chosen_colour << 8 | static_cast<uint8_t>(extra - 2)));
        show_coinage_page(21);
    }
    // Must come last: the pages above have changed both the screen number and the step.
    start_screen(18);
}

void run_first_credit_screen()
{
    RoutineResult chosen = edit_test_setting(ram::first_credit_choice, 18);
    if (!chosen.flag) return;
    uint8_t next = 19;
    if (chosen.value != 0) {
        uint8_t extra = setting(ram::test_extra_coins);
        // Without extra coins so far, 0xFF makes the colouring fall on item 0, so no value appears
        // chosen.
        ram_byte(ram::extra_coins_choice) = extra == 0 ? 0xFF : static_cast<uint8_t>(extra - 2);
        next = 20;
    } else if (setting(ram::test_extra_coins) != 0) {
        write_test_setting(ram::test_extra_coins, 0);
    }
    // Blanks 24 rows from row 9 on, where the pages of the earlier choice stand; the question
    // above stays.
    for (uint16_t i = 0; i < 1536; ++i) board_write(static_cast<uint16_t>(0x22CC + i), blank_tile);
    // The right-hand page is drawn ahead because screen 20 draws only its own half. It sets
    // test_screen to 21, so start_screen has to follow.
    if (next == 20) show_coinage_page(21);
    start_screen(next);
}

void run_extra_coins_screen()
{
    RoutineResult chosen = edit_test_setting(ram::extra_coins_choice, 20);
    if (!chosen.flag) return;
    // The menu has stored the bare choice; the setting itself gets the choice plus 2, so the first
    // choice means 2 extra coins.
    write_test_setting(ram::test_extra_coins, static_cast<uint8_t>(chosen.value + 2));
    start_screen(21);
}

void run_factory_settings_screen()
{
    draw_then_menu([] {
        print_test_text(text_origin, factory_text, 0);
        // Runs once per visit, since show_test_text then moves the step past drawing.
        eeprom_write_defaults_and_sum();
        show_test_text(17 << 8);
    });
}

void run_back_to_main_menu()
{
    start_screen(0);
}

using TestScreen = void (*)();
// The index is the screen number used as menu target and by start_screen, so the order must not
// change. Numbers 11 and 12 share one routine.
static const TestScreen test_screen_routines[23] = {
    run_test_main_menu, run_self_test_screen, run_crosshatch_screen, run_colour_pattern_screen,
    run_input_test_screen, run_sound_test_a_screen, run_sound_test_b_screen, run_coin_slot_mode_screen,
    run_settings_display_screen, leave_test_mode, run_coin_setting_screen, run_lives_screen,
    run_lives_screen, run_difficulty_screen, run_attract_sounds_screen, run_screen_flip_screen,
    run_coin_counter_screen, run_factory_settings_screen, run_first_credit_screen,
    run_same_price_coinage_screen, run_extra_coins_screen, run_after_extra_coinage_screen,
    run_back_to_main_menu,
};
static const DispatchTable<TestScreen> test_screens = {
    "test_screens", test_screen_routines, 0, 23, dispatch_outside_does_nothing};

void run_test_mode()
{
    // Interrupts stay masked while a screen routine runs and are taken only after it, so they
    // never meet a half-written screen. The two control values differ in bit 2 alone, which is off
    // during that time.
    mask_irq();
    board_write(board_address::tile_chip_control, 0xFB);
    // Bit 7 of the screen number is ignored, and numbers from 23 on run nothing.
    if (auto screen = dispatch_entry(test_screens, ram_byte(ram::test_screen) & 0x7F)) screen();
    unmask_irq();
    deliver_interrupts();
    board_write(board_address::tile_chip_control, 0xFF);
}
