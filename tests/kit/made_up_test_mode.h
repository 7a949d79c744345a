// The made-up game's operator test mode (ROM bank 0x2F): its screen texts
// and menus, the words they share, the menu cursor steps and hex digits, the
// test palette, the sound test tables, the coin setting digits, and what the
// self test checks: the graphics ROMs' sums and where they are printed. The
// graphics and sample ROM files are given the sums the checks expect
// (made_up_rom_sums), so that the self test reports OK on the made-up set.
//
// Texts print the made-up tiles: a text character c is tile c - 0x30, so
// letters and digits are their own characters and a space is '@' (the
// blank tile 0x10). Screen texts place their lines by screen row and column:
// the text origin 0x208C is the picture's top-left cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/data_layout.h"

namespace made_up_test_mode {

// The tile RAM address of a screen cell.
constexpr uint16_t cell(int row, int column)
{
    return static_cast<uint16_t>(0x208C + 64 * row + column);
}

// The main menu's items, top to bottom from screen row 2 (their labels at
// column 4), each leading to its screen.
enum MainMenuItem {
    self_test_item, crosshatch_item, colour_pattern_item, input_test_item, sound_test_item, sound_parade_item,
    coin_slots_item, settings_item, coinage_item, lives_item, difficulty_item, demo_sound_item, screen_flip_item,
    coin_counter_item, factory_item, exit_item, main_menu_items
};
constexpr int main_menu_first_row = 2;

// A settings editor's items: item 0 goes back to the main menu, item v + 1
// sets value v. The lives editor offers lives - 1 = 0-4, the difficulty
// editor 0-3 ("EASY", "NORMAL", "HARD", "HARDEST").
constexpr int lives_values = 5;
constexpr int difficulty_values = 4;
// The name of difficulty v (0-3), as the editor and the settings page print
// it.
std::string difficulty_name(int value);

// The sound tests' items: the next sound, the same again, back.
enum SoundTestItem { next_sound_item, play_again_item, sound_back_item };

// The six graphics results (tile ROMs 1-2, sprite ROMs 1-4) on screen rows
// 2-7, the two sound board results on rows 18 and 20, all from column 19.
constexpr int graphics_result_first_row = 2;
constexpr int sound_result_rows[2] = {18, 20};
constexpr int result_column = 19;
// The sums the program keeps for the graphics ROM files (rows 5-10 of the
// ROM set), which those files are given.
constexpr uint16_t graphics_rom_sums[6] = {0x2468, 0x3579, 0x4A5B, 0x6C7D, 0x8E9F, 0xABCD};
// The result that the operator's walk sees BAD (sprite ROM B): its set
// keeps a sum one above the one its file is given.
constexpr int bad_result = 3;
// The sums the sound program's check of the sample ROM files (rows 11 and
// 12) expects.
constexpr uint16_t sample_rom_sums[2] = {0x93AB, 0xA5A5};

// The input test (separate coin slots): player n's column at screen column
// 9 + 9 n; its rows 10-15 show left, right, up, down, attack and jump, row
// 17 the coin switch.
constexpr int input_test_top_row = 9;
constexpr int input_test_column(int player)
{
    return 9 + 9 * player;
}

// The settings page: the values from column 19, the first credit's coins
// on row 4, the others' on row 5, lives row 8, difficulty row 11, demo
// sound row 14, screen row 17, counter mode row 20.
enum SettingsRow { first_credit_row = 4, other_credits_row = 5, lives_row = 8, difficulty_row = 11,
                   demo_sound_row = 14, screen_row = 17, counter_row = 20 };

// The test palette's colours of the text layer: palette block b (0: the
// texts, 1: the chosen line, colour 0x40; 2: the colour pattern's blocks,
// colour 0x80), pen p (1-15), as 5-bit red, green and blue.
constexpr uint16_t text_colour(int block, int pen)
{
    return static_cast<uint16_t>((2 * pen + 1) | (10 * block + 1) << 5 | (31 - 2 * pen) << 10);
}

// Adds the test mode's records.
void add_records(std::vector<DataRecord>& records);

}  // namespace made_up_test_mode

// The sums the made-up ROM set's checks expect of its graphics and sample
// ROM files.
const std::vector<FileSum>& made_up_rom_sums();

// The operator's walk's set: the made-up game with the program's sum of
// one sprite ROM chip (made_up_test_mode::bad_result) off by one, so that
// the self test prints that chip's result BAD; its files are the made-up
// game's.
const std::vector<DataRecord>& made_up_test_mode_records();

// Its assets pack (made once).
const DataBytes& made_up_test_mode_pack();
