// The operator's test mode on the made-up game, as an operator uses it, on
// both programs (quorbles as the arcade game): in the attract a press of
// the service switch opens the main menu; player 1's stick and attack
// button walk it to the input test (the other players' inputs held), the
// self test (both graphics ROM chips' sums, the sound board's two sample
// ROM checks: all OK), the difficulty and lives editors (each writes its
// EEPROM byte and a new sum), the settings page, the sound test (a song
// plays, then the next ones) and the way out, which restarts the program;
// the game then plays on with the settings chosen: two coins, a start, the
// opening and stage 1 with four lives.
// Checked along the way: the texts each page shows in the frame dumps
// (the made-up tiles spell their codes), the colours of the chosen lines,
// the input test's cells in a saved state, the EEPROM bytes and their sum
// in the state lines, the silence and the sound of the sound test, and
// both programs' board, picture and sound lines alike on every frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_test_mode.h"

using namespace made_up_runs;
namespace test_mode = made_up_test_mode;

namespace {

// The text layer a frame dump shows, read back from the made-up tiles:
// screen cell (row, column) is the 8 x 8 pixels from (8 column, 8 row).
// The picture of tile code c (not 0, 1 or 0x10, which are empty) is a ring
// of pen 1 + c % 15 round 4 rows of 2 bits spelling c's low byte; the test
// palette gives pen p of text colour b the colour test_mode::text_colour(b, p).
// Each cell reads as its character (the code + 0x30; the menu marker 0xA0
// as '>') and its colour (0 the texts, 1 the chosen line), or as a space
// and '-' when it shows no tile of a text colour.
struct ScreenText {
    std::vector<std::string> chars;
    std::vector<std::string> colours;
    // The characters of row `row` from `column` on, as many as `expected`
    // holds.
    std::string at(int row, int column, const std::string& expected) const
    {
        return chars[size_t(row)].substr(size_t(column), expected.size());
    }
    std::string colours_at(int row, int column, size_t count) const
    {
        return colours[size_t(row)].substr(size_t(column), count);
    }
};

constexpr char marker_char = '>';

ScreenText screen_text_of(const std::vector<uint8_t>& bmp)
{
    ScreenText text;
    if (bmp.size() < 54 + 224 * 960 || dump_width(bmp) != 320) return text;
    // The colours of the three text blocks, pen by pen.
    std::map<uint32_t, std::pair<int, int>> text_pens;   // colour: block, pen
    for (int block = 0; block < 3; ++block)
        for (int pen = 1; pen < 16; ++pen) {
            const uint16_t word = test_mode::text_colour(block, pen);
            const auto channel = [](int v) { return uint32_t(v << 3 | v >> 2); };
            text_pens[channel(word & 31) << 16 | channel(word >> 5 & 31) << 8 | channel(word >> 10 & 31)] = {block, pen};
        }
    for (int row = 0; row < 28; ++row) {
        std::string chars(40, ' '), colours(40, '-');
        for (int column = 0; column < 40; ++column) {
            const int x = 8 * column, y = 8 * row;
            const uint32_t ring = dump_pixel(bmp, x + 1, y + 1);
            const auto found = text_pens.find(ring);
            if (found == text_pens.end()) continue;
            bool whole = true;
            for (int i = 1; i <= 6; ++i)
                whole = whole && dump_pixel(bmp, x + i, y + 1) == ring && dump_pixel(bmp, x + i, y + 6) == ring &&
                        dump_pixel(bmp, x + 1, y + i) == ring && dump_pixel(bmp, x + 6, y + i) == ring;
            if (!whole) continue;
            int low = 0;
            for (int pair = 0; pair < 4; ++pair) {
                if (dump_pixel(bmp, x + 4, y + 2 + pair) == ring) low |= 1 << (2 * pair);
                if (dump_pixel(bmp, x + 3, y + 2 + pair) == ring) low |= 2 << (2 * pair);
            }
            if (found->second.second != 1 + low % 15) continue;
            chars[size_t(column)] = low == 0xA0 ? marker_char : low + 0x30 < 0x7F ? char(low + 0x30) : '?';
            colours[size_t(column)] = char('0' + found->second.first);
        }
        text.chars.push_back(chars);
        text.colours.push_back(colours);
    }
    return text;
}

// A text as the made-up tiles show it: the digits 0 and 1 are empty tiles.
std::string shown(std::string text)
{
    for (char& c : text)
        if (c == '0' || c == '1') c = ' ';
    return text;
}

// The colours a shown text's cells read as, all in colour `colour` ('0'
// or '1'): its spaces show no tile.
std::string painted(const std::string& text, char colour)
{
    std::string colours = text;
    for (char& c : colours) c = c == ' ' ? '-' : colour;
    return colours;
}

// A 16-bit value as four hexadecimal digits, as shown.
std::string shown_hex(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return shown(text);
}

// The operator's script: presses of the service switch and of player 1's
// stick and button from a running frame, and the frames of the moments
// the test looks at.
struct Operator {
    std::string script;
    int frame;
    void line(const std::string& text) { script += std::to_string(frame) + " " + text + "\n"; }
    void wait(int frames) { frame += frames; }
    // The menu's cursor moves `items` down (up when negative), one item a
    // tap: up and down together for a frame (the repeat count cleared),
    // then the direction alone.
    void move(int items)
    {
        for (int i = 0; i < (items < 0 ? -items : items); ++i) {
            line(items < 0 ? "press down1 1" : "press up1 1");
            line(items < 0 ? "press up1 2" : "press down1 2");
            wait(4);
        }
    }
    // Attack takes the item under the cursor; the next screen is drawn
    // and runs its menu within the frames waited.
    void choose()
    {
        line("press attack1 2");
        wait(6);
    }
};

// The inputs the other players (and player 1, without his menu's up,
// down and attack) hold on the input test, by the test's rows: bits 0-5
// of the player's port (left, right, up, down, attack, jump), then the
// coin row.
struct HeldInputs {
    const char* inputs[3];
    uint8_t rows;   // bit r: row r + 1 (bit 7: the coin row, 8)
};
const HeldInputs held_on_input_test[4] = {
    {{"left1", "jump1", nullptr}, 0x01 | 0x20},
    {{"right2", "attack2", nullptr}, 0x02 | 0x10},
    {{"up3", "coin3", nullptr}, 0x04 | 0x80},
    {{"down4", "jump4", "coin4"}, 0x08 | 0x20 | 0x80},
};

struct MadeUpTestMode : MadeUpRunTest {};

TEST_F(MadeUpTestMode, TheOperatorWalksTheTestModeAndTheGamePlaysOnInBothProgramsAlike)
{
    Operator op{"# the operator's visit to the test mode\n", 200};
    // The main menu, its cursor on the self test.
    op.line("press service 4");
    op.wait(10);
    const int main_menu = op.frame;
    // The input test, with the others' inputs held.
    op.move(test_mode::input_test_item - test_mode::self_test_item);
    op.choose();
    const auto each_held_input = [&op](const char* verb) {
        for (const HeldInputs& held : held_on_input_test)
            for (const char* input : held.inputs)
                if (input) op.line(std::string(verb) + " " + input);
    };
    each_held_input("hold");
    op.wait(8);
    const int input_test = op.frame;
    each_held_input("release");
    op.wait(4);
    op.choose();
    // The self test: its results stay once the sound board has summed
    // its sample ROMs (some 77 million sound cycles, 1280 frames).
    op.move(test_mode::self_test_item - test_mode::input_test_item);
    op.choose();
    op.wait(1400);
    const int self_test = op.frame;
    op.choose();
    // Difficulty 2 ("HARD", item 3), seen with the cursor back on "BACK".
    op.move(test_mode::difficulty_item - test_mode::self_test_item);
    op.choose();
    op.move(2 + 1);
    op.choose();
    op.move(-(2 + 1));
    op.wait(2);
    const int difficulty = op.frame;
    op.choose();
    // Four lives (lives - 1 = 3).
    op.move(test_mode::lives_item - test_mode::difficulty_item);
    op.choose();
    op.move(3 + 1);
    op.choose();
    op.wait(2);
    const int lives = op.frame;
    op.move(-(3 + 1));
    op.choose();
    // The settings page.
    op.move(test_mode::settings_item - test_mode::lives_item);
    op.choose();
    op.wait(2);
    const int settings = op.frame;
    op.choose();
    // The sound test: sound 0 (song 0x80), then "NEXT" twice (songs 0x81
    // and 0x82), then back: silence.
    op.move(test_mode::sound_test_item - test_mode::settings_item);
    op.choose();
    op.choose();
    const int first_song = op.frame;
    op.wait(150);
    op.choose();
    op.wait(100);
    op.choose();
    const int third_song = op.frame;
    op.wait(100);
    const int songs_end = op.frame;
    op.move(test_mode::sound_back_item - test_mode::next_sound_item);
    op.choose();
    const int silence = op.frame;
    op.wait(100);
    const int silence_end = op.frame;
    // The way out: the program's reset.
    op.move(test_mode::exit_item - test_mode::sound_test_item);
    op.choose();
    const int way_out = op.frame;
    // Two coins and a start once the attract runs again; attack presses
    // skip the opening; stage 1's play.
    const int coins = way_out + 300;
    for (int at : {coins, coins + 30}) op.script += std::to_string(at) + " press coin1\n";
    op.script += std::to_string(coins + 100) + " press start1\n";
    for (int at = coins + 120; at < coins + 900; at += 16) op.script += std::to_string(at) + " press attack1 1\n";
    const int attract = coins - 10;
    const int stage_1 = coins + 1300;
    const int end_line = stage_1;
    op.script += std::to_string(end_line) + " end\n";

    const std::vector<int> dumps = {main_menu, input_test, self_test, difficulty, lives, settings, third_song, attract, stage_1};
    const std::string save = "--state input.state --state-save " + std::to_string(input_test);
    const Lines edition_run = run_scripted(temp, true, edition, made_up_pack(), "test_mode.txt", op.script, dumps, save);
    ASSERT_EQ(edition_run.code, 0) << edition_run.log;
    EXPECT_EQ(edition_run.log.find("stopped"), std::string::npos) << edition_run.log;
    ASSERT_EQ(edition_run.state.size(), dumps.size()) << edition_run.log;
    std::map<int, std::string> state;
    std::map<int, ScreenText> screen;
    for (size_t i = 0; i < dumps.size(); ++i) {
        state[dumps[i]] = edition_run.state[i];
        EXPECT_EQ(edition_run.state[i].rfind("frame_" + std::to_string(dumps[i]) + ": ", 0), 0u) << edition_run.state[i];
        screen[dumps[i]] = screen_text_of(read_file(temp / ("dumps/frame_" + std::to_string(dumps[i]) + ".bmp")));
        ASSERT_EQ(screen[dumps[i]].chars.size(), 28u) << "the dump of frame " << dumps[i];
    }
    for (int frame : {main_menu, self_test, difficulty, settings})
        keep_dump(temp / ("dumps/frame_" + std::to_string(frame) + ".bmp"), "test_mode_frame_" + std::to_string(frame) + ".bmp");

    // The main menu: its title, the coin slot mode (separate slots, the
    // made-up factory's), the cursor's line in the chosen colour; the test
    // palette in place (colour 11 of text colours 32-34; 35 is not set).
    {
        SCOPED_TRACE("the main menu: " + state[main_menu]);
        const ScreenText& s = screen[main_menu];
        ASSERT_EQ(s.chars.size(), 28u);
        EXPECT_EQ(state_field(state[main_menu], "game_mode"), "0");
        EXPECT_EQ(s.at(0, 12, "TEST MENU"), "TEST MENU");
        EXPECT_EQ(s.at(19, 15, "SEPARATE"), "SEPARATE");
        EXPECT_EQ(s.at(2, 2, ">"), ">");
        EXPECT_EQ(s.at(2, 4, "SELF TEST"), "SELF TEST");
        EXPECT_EQ(s.colours_at(2, 4, 9), painted("SELF TEST", '1'));
        EXPECT_EQ(s.colours_at(3, 4, 10), painted("CROSSHATCH", '0'));
        char boxes[64];
        std::snprintf(boxes, sizeof boxes, "boxes %04X %04X %04X 0000", test_mode::text_colour(0, 11), test_mode::text_colour(1, 11),
                      test_mode::text_colour(2, 11));
        EXPECT_NE(state[main_menu].find(boxes), std::string::npos) << boxes;
    }

    // The input test: each player's column shows tile 1 in colour 0x40 at
    // the rows of his held inputs and tile 0 in colour 0 at the others;
    // every player has his coin row (separate slots), none a start row.
    {
        SCOPED_TRACE("the input test");
        // The labels, each line one row below the one before, the coin
        // row two below the jump row; the row between them shows nothing
        // from the labels' column to the right edge (no start row with
        // separate coin slots).
        const ScreenText& s = screen[input_test];
        EXPECT_EQ(s.at(0, 12, "INPUT TEST"), "INPUT TEST");
        const std::string blank_row(36, ' ');
        const std::string labels[] = {"LEFT", "RIGHT", "UP", "DOWN", "ATTACK", "JUMP", blank_row, "COIN"};
        for (int row = 1; row <= 8; ++row)
            EXPECT_EQ(s.at(test_mode::input_test_top_row + row, 2, labels[row - 1]), labels[row - 1]);
        EXPECT_EQ(s.at(test_mode::input_test_top_row, test_mode::input_test_column(3), "P4"), "P4");
        const std::vector<uint8_t> saved = read_file(temp / "input.state");
        ASSERT_FALSE(saved.empty());
        for (int n = 0; n < 4; ++n)
            for (int row = 1; row <= 9; ++row) {
                if (row == 7) continue;
                const uint16_t code_cell = test_mode::cell(test_mode::input_test_top_row + row, test_mode::input_test_column(n));
                const bool shown_row = row <= 6 || row == 8;
                const bool on = (row <= 6 && (held_on_input_test[n].rows >> (row - 1) & 1)) ||
                                (row == 8 && (held_on_input_test[n].rows & 0x80));
                const uint8_t code = saved_board_byte(saved, 0x4000 + code_cell);
                const uint8_t attribute = saved_board_byte(saved, 0x4000 + code_cell - 0x2000);
                SCOPED_TRACE("player " + std::to_string(n + 1) + ", row " + std::to_string(row));
                if (shown_row) {
                    EXPECT_EQ(code, on ? 1 : 0);
                    EXPECT_EQ(attribute, on ? 0x40 : 0);
                } else {
                    // No start row: the text's blank row stays.
                    EXPECT_EQ(attribute, 0);
                    EXPECT_NE(code, 1);
                }
            }
    }

    // The self test: the six graphics sums are the ones kept, the sound
    // board answers (error flags 0, the parameter 0x81) for both sample
    // ROMs; every result is "OK" in the texts' colour with its value.
    {
        SCOPED_TRACE("the self test");
        const ScreenText& s = screen[self_test];
        EXPECT_EQ(s.at(0, 12, "SELF TEST"), "SELF TEST");
        const char* labels[] = {"TILE ROM A", "TILE ROM B", "SPRITE ROM A", "SPRITE ROM B", "SPRITE ROM C", "SPRITE ROM D"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(s.at(test_mode::graphics_result_first_row + i, 2, labels[i]), labels[i]);
        EXPECT_EQ(s.at(test_mode::sound_result_rows[1], 2, "SOUND ROM B"), "SOUND ROM B");
        std::vector<std::pair<int, uint16_t>> results;
        for (int i = 0; i < 6; ++i) results.push_back({test_mode::graphics_result_first_row + i, test_mode::graphics_rom_sums[i]});
        for (int row : test_mode::sound_result_rows) results.push_back({row, 0x0081});
        for (const auto& [row, value] : results) {
            const std::string expected = "OK   " + shown_hex(value);
            EXPECT_EQ(s.at(row, test_mode::result_column, expected), expected) << "row " << row;
            EXPECT_EQ(s.colours_at(row, test_mode::result_column, expected.size()), painted(expected, '0')) << "row " << row;
        }
    }

    // The difficulty editor: "HARD" (value 2, item 3) chosen, its line in
    // the chosen colour beside the cursor's ("BACK"); the EEPROM's byte
    // 108 (0x6C) 2 and its sum of bytes 0-125 renewed.
    const DataBytes& factory_eeprom = made_up_rom_file(13);
    const auto eeprom_line = [&factory_eeprom](int difficulty_value, int lives_value) {
        DataBytes bytes(factory_eeprom.begin(), factory_eeprom.begin() + 126);
        bytes[108] = uint8_t(difficulty_value);
        bytes[109] = uint8_t(lives_value);
        uint16_t sum = 0;
        for (uint8_t b : bytes) sum = uint16_t(sum + b);
        char text[64];
        std::snprintf(text, sizeof text, "eeprom 6C-6F %02X %02X %02X %02X sum %04X", bytes[108], bytes[109], bytes[110],
                      bytes[111], sum);
        return std::string(text);
    };
    {
        SCOPED_TRACE("the difficulty: " + state[difficulty]);
        const ScreenText& s = screen[difficulty];
        EXPECT_EQ(s.at(4, 4, "BACK"), "BACK");
        for (int v = 0; v < test_mode::difficulty_values; ++v) {
            const std::string name = test_mode::difficulty_name(v);
            EXPECT_EQ(s.at(5 + v, 4, name), name);
            EXPECT_EQ(s.colours_at(5 + v, 4, name.size()), painted(name, v == 2 ? '1' : '0')) << name;
        }
        EXPECT_EQ(s.colours_at(4, 4, 4), painted("BACK", '1'));
        EXPECT_NE(state[difficulty].find(eeprom_line(2, factory_eeprom[109])), std::string::npos);
    }
    {
        SCOPED_TRACE("the lives: " + state[lives]);
        EXPECT_EQ(screen[lives].at(8, 4, "LIVES 4"), "LIVES 4");
        EXPECT_EQ(screen[lives].colours_at(8, 4, 7), painted("LIVES 4", '1'));
        EXPECT_NE(state[lives].find(eeprom_line(2, 3)), std::string::npos);
    }

    // The settings page, from the EEPROM: 2 coins a credit (coinage 2, no
    // extra coins), 4 lives, "HARD", demo sound on, the screen normal,
    // counter mode 1.
    {
        SCOPED_TRACE("the settings page");
        const ScreenText& s = screen[settings];
        const std::pair<int, std::string> values[] = {
            {test_mode::first_credit_row, shown("2 COINS 1 CREDIT")}, {test_mode::other_credits_row, shown("2 COINS 1 CREDIT")},
            {test_mode::lives_row, "4 LIVES"}, {test_mode::difficulty_row, "HARD"}, {test_mode::demo_sound_row, "ON"},
            {test_mode::screen_row, "NORMAL"}, {test_mode::counter_row, "MODE B"}};
        for (const auto& [row, value] : values) EXPECT_EQ(s.at(row, test_mode::result_column, value), value) << "row " << row;
        // The labels: the credits' lines one row apart, the others three.
        const std::pair<int, const char*> labels[] = {
            {test_mode::first_credit_row, "FIRST CREDIT"}, {test_mode::other_credits_row, "CREDITS"}, {test_mode::lives_row, "LIVES"},
            {test_mode::difficulty_row, "DIFFICULTY"}, {test_mode::counter_row, "COUNTER"}};
        for (const auto& [row, label] : labels) EXPECT_EQ(s.at(row, 2, label), label);
    }

    // The sound test: the third number shown; every frame of the songs
    // carries sound, every frame after "BACK" is silent.
    EXPECT_EQ(screen[third_song].at(4, 4, "NUMBER  2"), shown("NUMBER 02"));
    const std::set<std::string> silent = silent_stream_hashes();
    const std::vector<std::string> sound = text_lines(edition_run.sound);
    ASSERT_GE(sound.size(), size_t(silence_end));
    for (int frame = first_song + 10; frame < songs_end; ++frame)
        EXPECT_FALSE(silent_sound_line(silent, sound[size_t(frame - 1)])) << sound[size_t(frame - 1)];
    for (int frame = silence + 4; frame < silence_end; ++frame)
        EXPECT_TRUE(silent_sound_line(silent, sound[size_t(frame - 1)])) << sound[size_t(frame - 1)];

    // Out of the test mode: the attract again with the settings applied;
    // then the game, player 1 with four lives in stage 1's play, drawn.
    for (int frame : {attract, stage_1}) {
        SCOPED_TRACE(state[frame]);
        EXPECT_EQ(state_field(state[frame], "difficulty_setting"), "2");
        EXPECT_EQ(state_field(state[frame], "lives_per_credit"), "4");
        EXPECT_NE(state[frame].find(eeprom_line(2, 3)), std::string::npos);
    }
    EXPECT_EQ(state_field(state[attract], "game_mode"), "1");
    EXPECT_EQ(state_field(state[stage_1], "game_mode"), "2");
    EXPECT_EQ(state_field(state[stage_1], "game_step"), "2");
    EXPECT_EQ(state_field(state[stage_1], "step_phase"), "4");
    EXPECT_EQ(state_field(state[stage_1], "playing"), "01");
    EXPECT_EQ(state_field(state[stage_1], "lives"), "4 0 0 0");
    EXPECT_TRUE(colours_of(read_file(temp / ("dumps/frame_" + std::to_string(stage_1) + ".bmp"))).count(player_colour));

    // quorbles-arcade runs the same board, picture and sound on every frame.
    const Lines arcade_run = run_scripted(temp, false, arcade, made_up_pack(), "test_mode.txt", op.script, {});
    ASSERT_EQ(arcade_run.code, 0) << arcade_run.log;
    EXPECT_EQ(arcade_run.log.find("stopped"), std::string::npos) << arcade_run.log;
    const std::vector<std::string> board = text_lines(arcade_run.board);
    ASSERT_EQ(board.size(), size_t(end_line + 1));
    expect_same_lines("board", board, text_lines(edition_run.board));
    expect_same_lines("video", text_lines(arcade_run.video), text_lines(edition_run.video));
    expect_same_lines("sound", text_lines(arcade_run.sound), sound);
}

}  // namespace
