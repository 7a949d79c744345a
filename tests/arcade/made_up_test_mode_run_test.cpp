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
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/boot_data.h"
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

// The made-up tile that cell (column, row) of a dump shows: the low byte
// of its code, which its picture spells, and the colour of its ring; code
// -1 where the cell shows no whole ring.
struct ShownTile {
    int code;
    uint32_t ring;
};

ShownTile shown_tile(const std::vector<uint8_t>& bmp, int column, int row)
{
    const int x = 8 * column, y = 8 * row;
    const uint32_t ring = dump_pixel(bmp, x + 1, y + 1);
    bool whole = true;
    for (int i = 1; i <= 6; ++i)
        whole = whole && dump_pixel(bmp, x + i, y + 1) == ring && dump_pixel(bmp, x + i, y + 6) == ring &&
                dump_pixel(bmp, x + 1, y + i) == ring && dump_pixel(bmp, x + 6, y + i) == ring;
    if (!whole) return {-1, ring};
    int low = 0;
    for (int pair = 0; pair < 4; ++pair) {
        if (dump_pixel(bmp, x + 4, y + 2 + pair) == ring) low |= 1 << (2 * pair);
        if (dump_pixel(bmp, x + 3, y + 2 + pair) == ring) low |= 2 << (2 * pair);
    }
    return {low, ring};
}

bool whole_dump(const std::vector<uint8_t>& bmp)
{
    return bmp.size() >= 54 + 224 * 960 && dump_width(bmp) == 320;
}

ScreenText screen_text_of(const std::vector<uint8_t>& bmp)
{
    ScreenText text;
    if (!whole_dump(bmp)) return text;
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
            const ShownTile tile = shown_tile(bmp, column, row);
            const auto found = text_pens.find(tile.ring);
            if (tile.code < 0 || found == text_pens.end() || found->second.second != 1 + tile.code % 15) continue;
            chars[size_t(column)] = tile.code == 0xA0 ? marker_char : tile.code + 0x30 < 0x7F ? char(tile.code + 0x30) : '?';
            colours[size_t(column)] = char('0' + found->second.first);
        }
        text.chars.push_back(chars);
        text.colours.push_back(colours);
    }
    return text;
}

// A dump turned half round (the picture of a flipped screen turned back).
std::vector<uint8_t> turned_half_round(const std::vector<uint8_t>& bmp)
{
    if (!whole_dump(bmp)) return bmp;
    std::vector<uint8_t> turned = bmp;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x)
            for (int c = 0; c < 3; ++c)
                turned[size_t(54 + 960 * y + 3 * x + c)] = bmp[size_t(54 + 960 * (223 - y) + 3 * (319 - x) + c)];
    return turned;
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
    int at = test_mode::self_test_item;   // the main menu's cursor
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
    // From the main menu, the screen of `item`: the cursor goes the
    // shorter way round (up from the first item is the last).
    void go(int item)
    {
        const int down = (item - at + test_mode::main_menu_items) % test_mode::main_menu_items;
        move(down <= test_mode::main_menu_items / 2 ? down : down - test_mode::main_menu_items);
        at = item;
        choose();
    }
    // A settings editor's value v (item v + 1) taken with the cursor on
    // item `from`, then "BACK" (item 0) to the main menu.
    void set_value(int from, int value)
    {
        move(value + 1 - from);
        choose();
        move(-(value + 1));
        choose();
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

const std::string& test_mode_pack()
{
    return pack_written_once<made_up_test_mode_pack>("the test mode's pack");
}

// The operator's visit: the script, and the frames of the moments the
// checks look at.
struct Visit {
    std::string script;
    int main_menu, crosshatch, colour_pattern, input_test, self_test, flipped;
    int first_credit, extra_coins, settings_with_extra, first_credit_again, same_price;
    int common_main_menu, common_input_test, common_coinage, factory, difficulty, lives, settings;
    int first_song, third_song, songs_end, silence, silence_end, parade_start, parade_next, parade_again;
    int attract, stage_1, end_line;
    // The frames dumped, with their state lines.
    std::vector<int> dumps() const
    {
        return {main_menu, crosshatch, colour_pattern, input_test, self_test, flipped, first_credit, extra_coins,
                settings_with_extra, first_credit_again, same_price, common_main_menu, common_input_test, common_coinage,
                factory, difficulty, lives, settings, third_song, parade_next, parade_again, attract, stage_1};
    }
};

// The operator's presses, from the service switch to the game after the
// way out.
Visit operators_visit()
{
    Visit visit;
    Operator op{"# the operator's visit to the test mode\n", 200};
    // The main menu, its cursor on the self test.
    op.line("press service 4");
    op.wait(10);
    visit.main_menu = op.frame;
    // The test patterns.
    op.go(test_mode::crosshatch_item);
    op.wait(2);
    visit.crosshatch = op.frame;
    op.choose();
    op.go(test_mode::colour_pattern_item);
    op.wait(2);
    visit.colour_pattern = op.frame;
    op.choose();
    // The input test, with the others' inputs held.
    op.go(test_mode::input_test_item);
    const auto each_held_input = [&op](const char* verb) {
        for (const HeldInputs& held : held_on_input_test)
            for (const char* input : held.inputs)
                if (input) op.line(std::string(verb) + " " + input);
    };
    each_held_input("hold");
    op.wait(8);
    visit.input_test = op.frame;
    each_held_input("release");
    op.wait(4);
    op.choose();
    // The self test: its results stay once the sound board has summed
    // its sample ROMs (some 77 million sound cycles, 1280 frames).
    op.go(test_mode::self_test_item);
    op.wait(1400);
    visit.self_test = op.frame;
    op.choose();
    // Demo sound off (value 0), the screen flipped (1) and seen so, then
    // normal again, the coin counter's mode A (0).
    op.go(test_mode::demo_sound_item);
    op.set_value(0, 0);
    op.go(test_mode::screen_flip_item);
    op.move(1 + 1);
    op.choose();
    op.wait(2);
    visit.flipped = op.frame;
    op.set_value(1 + 1, 0);
    op.go(test_mode::coin_counter_item);
    op.set_value(0, 0);
    // The coinage with separate coin slots and no extra coins: the page
    // of every credit's coinage with the first credit's choice below it;
    // "EXTRA COINS" (item 2), then 3 coins (item 2), then the coinage
    // after them: 3 coins 1 credit (coinage 3, item 4); "BACK".
    op.go(test_mode::coinage_item);
    op.wait(2);
    visit.first_credit = op.frame;
    op.move(2);
    op.choose();
    op.wait(2);
    visit.extra_coins = op.frame;
    op.move(2);
    op.choose();
    op.move(4);
    op.choose();
    op.move(-4);
    op.choose();
    op.go(test_mode::settings_item);
    op.wait(2);
    visit.settings_with_extra = op.frame;
    op.choose();
    // The coinage again, with the extra coins: "SAME PRICE" (item 1)
    // clears them; every credit's coinage: 2 coins 1 credit (coinage 2,
    // item 3); "BACK".
    op.go(test_mode::coinage_item);
    op.wait(2);
    visit.first_credit_again = op.frame;
    op.move(-1);
    op.choose();
    op.wait(2);
    visit.same_price = op.frame;
    op.move(3);
    op.choose();
    op.move(-3);
    op.choose();
    // Extra coins once more, 2 (item 1), on coinage 2; common coin slots
    // (value 1) clear them: the main menu says so, the input test has its
    // start row and the coinage is one editor (4 coins 1 credit, coinage
    // 4); then separate slots (value 0) again.
    op.go(test_mode::coinage_item);
    op.move(1);
    op.choose();
    op.move(-1);
    op.choose();
    op.move(3);
    op.choose();
    op.move(-3);
    op.choose();
    op.go(test_mode::coin_slots_item);
    op.set_value(0, 1);
    op.wait(2);
    visit.common_main_menu = op.frame;
    op.go(test_mode::input_test_item);
    op.wait(2);
    visit.common_input_test = op.frame;
    op.choose();
    op.go(test_mode::coinage_item);
    op.wait(2);
    visit.common_coinage = op.frame;
    op.set_value(0, 4);
    op.go(test_mode::coin_slots_item);
    op.set_value(0, 0);
    // The factory settings: every setting as the program's defaults.
    op.go(test_mode::factory_item);
    op.wait(2);
    visit.factory = op.frame;
    op.choose();
    // Difficulty 2 ("HARD", item 3), seen with the cursor back on "BACK".
    op.go(test_mode::difficulty_item);
    op.move(2 + 1);
    op.choose();
    op.move(-(2 + 1));
    op.wait(2);
    visit.difficulty = op.frame;
    op.choose();
    // Four lives (lives - 1 = 3).
    op.go(test_mode::lives_item);
    op.move(3 + 1);
    op.choose();
    op.wait(2);
    visit.lives = op.frame;
    op.move(-(3 + 1));
    op.choose();
    // The settings page.
    op.go(test_mode::settings_item);
    op.wait(2);
    visit.settings = op.frame;
    op.choose();
    // The sound test: sound 0 (song 0x80), then "NEXT" twice (songs 0x81
    // and 0x82), then back: silence.
    op.go(test_mode::sound_test_item);
    op.choose();
    visit.first_song = op.frame;
    op.wait(150);
    op.choose();
    op.wait(100);
    op.choose();
    visit.third_song = op.frame;
    op.wait(100);
    visit.songs_end = op.frame;
    op.move(test_mode::sound_back_item - test_mode::next_sound_item);
    op.choose();
    visit.silence = op.frame;
    op.wait(100);
    visit.silence_end = op.frame;
    // The sound parade: sound 0 (effect 0x01) from "NEXT"; after its 250
    // frames number 1 on its own; "NEXT" moves it on to 2, "PLAY AGAIN"
    // keeps it there; "BACK".
    op.go(test_mode::sound_parade_item);
    op.choose();
    visit.parade_start = op.frame;
    op.wait(260);
    op.choose();
    op.wait(2);
    visit.parade_next = op.frame;
    op.move(test_mode::play_again_item - test_mode::next_sound_item);
    op.choose();
    op.wait(2);
    visit.parade_again = op.frame;
    op.move(test_mode::sound_back_item - test_mode::play_again_item);
    op.choose();
    // The way out: the program's reset.
    op.go(test_mode::exit_item);
    const int way_out = op.frame;
    // Two coins and a start once the attract runs again; attack presses
    // skip the opening; stage 1's play.
    const int coins = way_out + 300;
    for (int at : {coins, coins + 30}) op.script += std::to_string(at) + " press coin1\n";
    op.script += std::to_string(coins + 100) + " press start1\n";
    for (int at = coins + 120; at < coins + 900; at += 16) op.script += std::to_string(at) + " press attack1 1\n";
    visit.attract = coins - 10;
    visit.stage_1 = coins + 1300;
    visit.end_line = visit.stage_1;
    op.script += std::to_string(visit.end_line) + " end\n";
    visit.script = op.script;
    return visit;
}

// The run's record: the visit, quorbles's run of it (its lines), the state
// line and the text of each dumped frame, and the folder of the run's
// dumps and the input test's saved state.
struct VisitRun {
    Visit visit;
    Lines lines;
    std::map<int, std::string> states;
    std::map<int, ScreenText> screens;
    fs::path folder;

    const std::string& state(int frame) const { return states.at(frame); }
    const ScreenText& screen(int frame) const { return screens.at(frame); }
    std::vector<uint8_t> dump_of(int frame) const
    {
        return read_file((folder / ("dumps/frame_" + std::to_string(frame) + ".bmp")).string());
    }
};

// quorbles as the arcade game plays the visit, dumping its frames (each
// kept in the build folder) and saving its state at the input test.
void play_the_visit(const TempFolder& temp, const std::string& edition, VisitRun* run)
{
    run->visit = operators_visit();
    run->folder = temp.path;
    const std::vector<int> dumps = run->visit.dumps();
    const std::string save = "--state input.state --state-save " + std::to_string(run->visit.input_test);
    run->lines = run_scripted(temp, true, edition, test_mode_pack(), "test_mode.txt", run->visit.script, dumps, save);
    const Lines& edition_run = run->lines;
    ASSERT_EQ(edition_run.code, 0) << edition_run.log;
    EXPECT_EQ(edition_run.log.find("stopped"), std::string::npos) << edition_run.log;
    ASSERT_EQ(edition_run.state.size(), dumps.size()) << edition_run.log;
    for (size_t i = 0; i < dumps.size(); ++i) {
        run->states[dumps[i]] = edition_run.state[i];
        EXPECT_EQ(edition_run.state[i].rfind("frame_" + std::to_string(dumps[i]) + ": ", 0), 0u) << edition_run.state[i];
        run->screens[dumps[i]] = screen_text_of(run->dump_of(dumps[i]));
        ASSERT_EQ(run->screens[dumps[i]].chars.size(), 28u) << "the dump of frame " << dumps[i];
    }
    for (int frame : dumps)
        keep_dump(temp / ("dumps/frame_" + std::to_string(frame) + ".bmp"), "test_mode_frame_" + std::to_string(frame) + ".bmp");
}

// The EEPROM as a state line shows it (bytes 108-111 and the sum of bytes
// 0-125): the made-up EEPROM's bytes 0-103, which the test mode leaves as
// they are, and the settings bytes 104-125 given.
std::string eeprom_line(const DataBytes& settings)
{
    const DataBytes& made_up_eeprom = made_up_rom_file(13);
    DataBytes bytes(made_up_eeprom.begin(), made_up_eeprom.begin() + 104);
    bytes.insert(bytes.end(), settings.begin(), settings.end());
    uint16_t sum = 0;
    for (uint8_t b : bytes) sum = uint16_t(sum + b);
    char text[64];
    std::snprintf(text, sizeof text, "eeprom 6C-6F %02X %02X %02X %02X sum %04X", bytes[108], bytes[109], bytes[110], bytes[111],
                  sum);
    return std::string(text);
}

// Settings bytes with some changed: (EEPROM byte, value).
enum SettingsByte { coinage_byte = 105, difficulty_byte = 108, lives_byte = 109, demo_sound_byte = 110, flip_byte = 111,
                    slot_mode_byte = 112, counter_byte = 113, extra_coins_byte = 114 };
DataBytes settings_with(DataBytes settings, std::initializer_list<std::pair<SettingsByte, int>> changes)
{
    for (const auto& [byte, value] : changes) settings[size_t(byte - 104)] = uint8_t(value);
    return settings;
}

// The program's defaults, which the factory settings write.
const DataBytes& defaults = boot_data::factory_settings;

// A line of the coinages' page: coinage g's coins and credits.
std::string coinage_line(int g)
{
    const int coins = boot_data::coinages[size_t(g)] >> 4, credits = boot_data::coinages[size_t(g)] & 0x0F;
    return shown(std::to_string(coins) + " COIN" + (coins == 1 ? "" : "S") + " " + std::to_string(credits) + " CREDIT" +
                 (credits == 1 ? "" : "S"));
}

const std::string blank_row(40, ' ');

// The main menu: its title, the coin slot mode (separate slots, the
// made-up factory's), the cursor's line in the chosen colour; the test
// palette in place (colour 11 of text colours 32-34; 35 is not set).
void expect_main_menu(const VisitRun& run)
{
    const int main_menu = run.visit.main_menu;
    SCOPED_TRACE("the main menu: " + run.state(main_menu));
    const ScreenText& s = run.screen(main_menu);
    ASSERT_EQ(s.chars.size(), 28u);
    EXPECT_EQ(state_field(run.state(main_menu), "game_mode"), "0");
    EXPECT_EQ(s.at(0, 12, "TEST MENU"), "TEST MENU");
    EXPECT_EQ(s.at(19, 15, "SEPARATE"), "SEPARATE");
    EXPECT_EQ(s.at(2, 2, ">"), ">");
    EXPECT_EQ(s.at(2, 4, "SELF TEST"), "SELF TEST");
    EXPECT_EQ(s.colours_at(2, 4, 9), painted("SELF TEST", '1'));
    EXPECT_EQ(s.colours_at(3, 4, 10), painted("CROSSHATCH", '0'));
    char boxes[64];
    std::snprintf(boxes, sizeof boxes, "boxes %04X %04X %04X 0000", test_mode::text_colour(0, 11), test_mode::text_colour(1, 11),
                  test_mode::text_colour(2, 11));
    EXPECT_NE(run.state(main_menu).find(boxes), std::string::npos) << boxes;
}

// The crosshatch: "GRID" down the left edge; layer A filled with blocks
// of 2 x 2 tiles, 0x2F and 0x2E above 0x2D and 0x2C, over the whole
// picture, so that every cell clear of the texts (rows 6-25, columns
// 2-37) shows its block's tile, the blocks in step.
void expect_crosshatch(const VisitRun& run)
{
    SCOPED_TRACE("the crosshatch");
    const ScreenText& s = run.screen(run.visit.crosshatch);
    EXPECT_EQ(s.at(0, 12, "CROSSHATCH"), "CROSSHATCH");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.at(2 + i, 0, "G"), std::string(1, "GRID"[i]));
    const std::vector<uint8_t> bmp = run.dump_of(run.visit.crosshatch);
    const int block[2][2] = {{0x2F, 0x2E}, {0x2D, 0x2C}};
    int steps_matching = 0;
    for (int row_step = 0; row_step < 2; ++row_step)
        for (int column_step = 0; column_step < 2; ++column_step) {
            bool all = true;
            for (int row = 6; row <= 25; ++row)
                for (int column = 2; column <= 37; ++column)
                    all = all && shown_tile(bmp, column, row).code == block[(row + row_step) % 2][(column + column_step) % 2];
            steps_matching += all;
        }
    EXPECT_EQ(steps_matching, 1);
}

// The colour pattern: on the text layer from row 4, column 4, eight blocks
// of 4 x 6 cells side by side, block k tile 0x31 + k in colour 0x80 (the
// third text colour); on layer B, which shows its cells as layer A does,
// four bands of 2 x 2 blocks of tiles 0x30-0x3F from rows 13, 16, 19 and
// 22, column 4, each band in a colour of its own.
void expect_colour_pattern(const VisitRun& run)
{
    SCOPED_TRACE("the colour pattern");
    const ScreenText& s = run.screen(run.visit.colour_pattern);
    EXPECT_EQ(s.at(0, 12, "COLOUR PATTERN"), "COLOUR PATTERN");
    std::string blocks;
    for (int k = 0; k < 8; ++k) blocks += std::string(4, char(0x31 + k + 0x30));
    for (int row = 4; row < 10; ++row) {
        EXPECT_EQ(s.at(row, 4, blocks), blocks) << "row " << row;
        EXPECT_EQ(s.colours_at(row, 4, blocks.size()), std::string(blocks.size(), '2')) << "row " << row;
    }
    const std::vector<uint8_t> bmp = run.dump_of(run.visit.colour_pattern);
    std::vector<std::vector<uint32_t>> band_colours(16);   // by tile: each band's
    for (int band = 0; band < 4; ++band)
        for (int k = 0; k < 16; ++k) {
            const ShownTile first = shown_tile(bmp, 4 + 2 * k, 13 + 3 * band);
            for (int cell = 0; cell < 4; ++cell) {
                const ShownTile tile = shown_tile(bmp, 4 + 2 * k + cell % 2, 13 + 3 * band + cell / 2);
                EXPECT_EQ(tile.code, 0x30 + k) << "band " << band << ", block " << k;
                EXPECT_EQ(tile.ring, first.ring) << "band " << band << ", block " << k;
            }
            band_colours[size_t(k)].push_back(first.ring);
        }
    for (const std::vector<uint32_t>& colours : band_colours)
        EXPECT_EQ(std::set<uint32_t>(colours.begin(), colours.end()).size(), 4u);
}

// The input test: each player's column shows tile 1 in colour 0x40 at the
// rows of his held inputs and tile 0 in colour 0 at the others; every
// player has his coin row (separate slots), none a start row.
void expect_input_test(const VisitRun& run)
{
    SCOPED_TRACE("the input test");
    // The labels, each line one row below the one before, the coin row
    // two below the jump row; the row between them shows nothing from the
    // labels' column to the right edge (no start row with separate coin
    // slots).
    const ScreenText& s = run.screen(run.visit.input_test);
    EXPECT_EQ(s.at(0, 12, "INPUT TEST"), "INPUT TEST");
    const std::string blank_labels_row(36, ' ');
    const std::string labels[] = {"LEFT", "RIGHT", "UP", "DOWN", "ATTACK", "JUMP", blank_labels_row, "COIN"};
    for (int row = 1; row <= 8; ++row)
        EXPECT_EQ(s.at(test_mode::input_test_top_row + row, 2, labels[row - 1]), labels[row - 1]);
    EXPECT_EQ(s.at(test_mode::input_test_top_row, test_mode::input_test_column(3), "P4"), "P4");
    const std::vector<uint8_t> saved = read_file((run.folder / "input.state").string());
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

// The self test: five graphics sums are the ones kept and read "OK" in the
// texts' colour with their value; sprite ROM B's file sums to one below
// the sum its program keeps: "BAD" and the sum found, both in the chosen
// colour. The sound board answers (error flags 0, the parameter 0x81) for
// both sample ROMs: "OK".
void expect_self_test(const VisitRun& run)
{
    SCOPED_TRACE("the self test");
    const ScreenText& s = run.screen(run.visit.self_test);
    EXPECT_EQ(s.at(0, 12, "SELF TEST"), "SELF TEST");
    const char* labels[] = {"TILE ROM A", "TILE ROM B", "SPRITE ROM A", "SPRITE ROM B", "SPRITE ROM C", "SPRITE ROM D"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.at(test_mode::graphics_result_first_row + i, 2, labels[i]), labels[i]);
    EXPECT_EQ(s.at(test_mode::sound_result_rows[1], 2, "SOUND ROM B"), "SOUND ROM B");
    struct Result {
        int row;
        uint16_t value;
        bool bad;
    };
    std::vector<Result> results;
    for (int i = 0; i < 6; ++i)
        results.push_back({test_mode::graphics_result_first_row + i, test_mode::graphics_rom_sums[i], i == test_mode::bad_result});
    for (int row : test_mode::sound_result_rows) results.push_back({row, 0x0081, false});
    for (const Result& r : results) {
        const std::string expected = (r.bad ? "BAD  " : "OK   ") + shown_hex(r.value);
        EXPECT_EQ(s.at(r.row, test_mode::result_column, expected), expected) << "row " << r.row;
        EXPECT_EQ(s.colours_at(r.row, test_mode::result_column, expected.size()), painted(expected, r.bad ? '1' : '0'))
            << "row " << r.row;
    }
}

// The screen flip: "FLIPPED" (value 1) shows at once, the picture turned
// half round: turned back it reads as the editor's text, the cursor and
// the chosen line on "FLIPPED". The EEPROM has demo sound off and the
// flip.
void expect_flipped_screen(const VisitRun& run)
{
    const int flipped = run.visit.flipped;
    SCOPED_TRACE("the screen flip: " + run.state(flipped));
    const ScreenText s = screen_text_of(turned_half_round(run.dump_of(flipped)));
    ASSERT_EQ(s.chars.size(), 28u);
    EXPECT_EQ(s.at(0, 12, "SCREEN FLIP"), "SCREEN FLIP");
    EXPECT_EQ(s.at(6, 2, "> FLIPPED"), "> FLIPPED");
    EXPECT_EQ(s.colours_at(6, 4, 7), painted("FLIPPED", '1'));
    EXPECT_EQ(s.colours_at(5, 4, 6), painted("NORMAL", '0'));
    EXPECT_EQ(run.screen(flipped).at(0, 12, "SCREEN FLIP"), "           ");
    const std::string eeprom = eeprom_line(settings_with(made_up_eeprom_settings(), {{demo_sound_byte, 0}, {flip_byte, 1}}));
    EXPECT_NE(run.state(flipped).find(eeprom), std::string::npos);
}

// The coinage with separate coin slots and no extra coins: every credit's
// coinage (text 19) with coinage 2's line in the chosen colour, the first
// credit's choice below it (text 18), "SAME PRICE" (choice 0) in the
// chosen colour, the cursor on "BACK"; the screen turned normal again.
void expect_first_credits_choice(const VisitRun& run)
{
    SCOPED_TRACE("the first credit's choice");
    const ScreenText& s = run.screen(run.visit.first_credit);
    EXPECT_EQ(s.at(2, 4, "COINAGE EACH SLOT"), "COINAGE EACH SLOT");
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(s.at(5 + g, 4, coinage_line(g)), coinage_line(g)) << g;
        EXPECT_EQ(s.colours_at(5 + g, 4, coinage_line(g).size()), painted(coinage_line(g), g == 2 ? '1' : '0')) << g;
    }
    EXPECT_EQ(s.at(18, 4, "FIRST CREDIT PRICE"), "FIRST CREDIT PRICE");
    EXPECT_EQ(s.at(19, 2, "> BACK"), "> BACK");
    EXPECT_EQ(s.colours_at(20, 4, 10), painted("SAME PRICE", '1'));
    EXPECT_EQ(s.colours_at(21, 4, 11), painted("EXTRA COINS", '0'));
}

// "EXTRA COINS" chosen: the choice's rows cleared from row 9 down, the
// coinage after the extra coins (text 21) from column 21, coinage 2's line
// in the chosen colour, and the extra coins' choice (text 20) at the left
// with no value yet: its "BACK" line chosen.
void expect_extra_coins_choice(const VisitRun& run)
{
    SCOPED_TRACE("the extra coins");
    const ScreenText& s = run.screen(run.visit.extra_coins);
    for (int row = 13; row < 28; ++row) EXPECT_EQ(s.chars[size_t(row)], blank_row) << "row " << row;
    for (int row = 9; row < 13; ++row) EXPECT_EQ(s.at(row, 0, std::string(21, ' ')), std::string(21, ' ')) << "row " << row;
    EXPECT_EQ(s.at(2, 21, "CREDITS EXTRA"), "CREDITS EXTRA");
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(s.at(5 + g, 21, coinage_line(g)), coinage_line(g)) << g;
        EXPECT_EQ(s.colours_at(5 + g, 21, coinage_line(g).size()), painted(coinage_line(g), g == 2 ? '1' : '0')) << g;
    }
    EXPECT_EQ(s.at(2, 4, "FIRST CREDIT"), "FIRST CREDIT");
    EXPECT_EQ(s.at(4, 2, "> BACK"), "> BACK");
    EXPECT_EQ(s.colours_at(4, 4, 4), painted("BACK", '1'));
    const char* extra_labels[] = {"2 COINS", "3 COINS", "4 COINS"};
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(s.at(5 + v, 4, extra_labels[v]), extra_labels[v]);
        EXPECT_EQ(s.colours_at(5 + v, 4, 7), painted(extra_labels[v], '0'));
    }
}

// The settings page with 3 extra coins on coinage 3 (3 coins 1 credit),
// demo sound off and the counter's mode A; the made-up EEPROM's 2 lives
// and "NORMAL".
void expect_settings_page_with_extra_coins(const VisitRun& run)
{
    const int settings_with_extra = run.visit.settings_with_extra;
    SCOPED_TRACE("the settings page with extra coins: " + run.state(settings_with_extra));
    const ScreenText& s = run.screen(settings_with_extra);
    const std::pair<int, std::string> values[] = {
        {test_mode::first_credit_row, shown("6 COINS 1 CREDIT")}, {test_mode::other_credits_row, shown("3 COINS 1 CREDIT")},
        {test_mode::lives_row, "2 LIVES"}, {test_mode::difficulty_row, "NORMAL"}, {test_mode::demo_sound_row, "OFF"},
        {test_mode::screen_row, "NORMAL"}, {test_mode::counter_row, "MODE A"}};
    for (const auto& [row, value] : values) EXPECT_EQ(s.at(row, test_mode::result_column, value), value) << "row " << row;
    const std::string eeprom = eeprom_line(settings_with(
        made_up_eeprom_settings(), {{coinage_byte, 3}, {demo_sound_byte, 0}, {counter_byte, 0}, {extra_coins_byte, 3}}));
    EXPECT_NE(run.state(settings_with_extra).find(eeprom), std::string::npos);
}

// The coinage again: the extra coins' choice (3 coins, value 1) in the
// chosen colour, coinage 3's line after them, the first credit's choice
// on "EXTRA COINS" (the cursor still there).
void expect_first_credits_choice_with_extra_coins(const VisitRun& run)
{
    SCOPED_TRACE("the first credit's choice with extra coins");
    const ScreenText& s = run.screen(run.visit.first_credit_again);
    EXPECT_EQ(s.colours_at(6, 4, 7), painted("3 COINS", '1'));
    EXPECT_EQ(s.colours_at(5, 4, 7), painted("2 COINS", '0'));
    EXPECT_EQ(s.at(8, 21, coinage_line(3)), coinage_line(3));
    EXPECT_EQ(s.colours_at(8, 21, coinage_line(3).size()), painted(coinage_line(3), '1'));
    EXPECT_EQ(s.at(21, 2, "> EXTRA COINS"), "> EXTRA COINS");
    EXPECT_EQ(s.colours_at(21, 4, 11), painted("EXTRA COINS", '1'));
    EXPECT_EQ(s.colours_at(20, 4, 10), painted("SAME PRICE", '0'));
}

// "SAME PRICE": the extra coins cleared in the EEPROM; the rows from 9
// down cleared, every credit's coinage (text 19) on coinage 3, the cursor
// on "BACK".
void expect_same_price_clears_the_extra_coins(const VisitRun& run)
{
    const int same_price = run.visit.same_price;
    SCOPED_TRACE("the same price: " + run.state(same_price));
    const std::string eeprom =
        eeprom_line(settings_with(made_up_eeprom_settings(), {{coinage_byte, 3}, {demo_sound_byte, 0}, {counter_byte, 0}}));
    EXPECT_NE(run.state(same_price).find(eeprom), std::string::npos);
    const ScreenText& s = run.screen(same_price);
    EXPECT_EQ(s.at(2, 4, "COINAGE EACH SLOT"), "COINAGE EACH SLOT");
    EXPECT_EQ(s.at(4, 2, "> BACK"), "> BACK");
    EXPECT_EQ(s.colours_at(8, 4, coinage_line(3).size()), painted(coinage_line(3), '1'));
    EXPECT_EQ(s.colours_at(7, 4, coinage_line(2).size()), painted(coinage_line(2), '0'));
    for (int row = 18; row < 22; ++row) EXPECT_EQ(s.chars[size_t(row)], blank_row) << "row " << row;
}

// Common coin slots: the main menu says so; the EEPROM has them, no extra
// coins (the 2 chosen before them cleared) and coinage 2.
void expect_common_coin_slots(const VisitRun& run)
{
    const int common_main_menu = run.visit.common_main_menu;
    SCOPED_TRACE("common coin slots: " + run.state(common_main_menu));
    EXPECT_EQ(run.screen(common_main_menu).at(19, 15, "COMMON"), "COMMON");
    const std::string eeprom = eeprom_line(settings_with(
        made_up_eeprom_settings(), {{coinage_byte, 2}, {demo_sound_byte, 0}, {slot_mode_byte, 1}, {counter_byte, 0}}));
    EXPECT_NE(run.state(common_main_menu).find(eeprom), std::string::npos);
    const ScreenText& input = run.screen(run.visit.common_input_test);
    EXPECT_EQ(input.at(0, 12, "INPUT TEST COMMON"), "INPUT TEST COMMON");
    EXPECT_EQ(input.at(test_mode::input_test_top_row + 8, 2, "COIN"), "COIN");
    EXPECT_EQ(input.at(test_mode::input_test_top_row + 9, 2, "START"), "START");
    // The coinage is one editor: coinage 2 in the chosen colour.
    const ScreenText& coinage = run.screen(run.visit.common_coinage);
    EXPECT_EQ(coinage.at(2, 4, "COINAGE "), "COINAGE ");
    EXPECT_EQ(coinage.at(4, 2, "> BACK"), "> BACK");
    for (int g = 0; g < 8; ++g)
        EXPECT_EQ(coinage.colours_at(5 + g, 4, coinage_line(g).size()), painted(coinage_line(g), g == 2 ? '1' : '0')) << g;
}

// The factory settings: the program's defaults in the EEPROM with their
// sum.
void expect_factory_settings(const VisitRun& run)
{
    const int factory = run.visit.factory;
    SCOPED_TRACE("the factory settings: " + run.state(factory));
    EXPECT_EQ(run.screen(factory).at(0, 12, "FACTORY SETTINGS"), "FACTORY SETTINGS");
    EXPECT_EQ(run.screen(factory).at(4, 4, "SETTINGS WRITTEN"), "SETTINGS WRITTEN");
    EXPECT_NE(run.state(factory).find(eeprom_line(defaults)), std::string::npos);
}

// The difficulty editor: "HARD" (value 2, item 3) chosen, its line in the
// chosen colour beside the cursor's ("BACK"); the EEPROM's byte 108 (0x6C)
// 2 and its sum of bytes 0-125 renewed.
void expect_difficulty_editor(const VisitRun& run)
{
    const int difficulty = run.visit.difficulty;
    SCOPED_TRACE("the difficulty: " + run.state(difficulty));
    const ScreenText& s = run.screen(difficulty);
    EXPECT_EQ(s.at(4, 4, "BACK"), "BACK");
    for (int v = 0; v < test_mode::difficulty_values; ++v) {
        const std::string name = test_mode::difficulty_name(v);
        EXPECT_EQ(s.at(5 + v, 4, name), name);
        EXPECT_EQ(s.colours_at(5 + v, 4, name.size()), painted(name, v == 2 ? '1' : '0')) << name;
    }
    EXPECT_EQ(s.colours_at(4, 4, 4), painted("BACK", '1'));
    EXPECT_NE(run.state(difficulty).find(eeprom_line(settings_with(defaults, {{difficulty_byte, 2}}))), std::string::npos);
}

// The lives editor: four lives chosen, the EEPROM's byte 109 3 beside the
// difficulty.
void expect_lives_editor(const VisitRun& run)
{
    const int lives = run.visit.lives;
    SCOPED_TRACE("the lives: " + run.state(lives));
    EXPECT_EQ(run.screen(lives).at(8, 4, "LIVES 4"), "LIVES 4");
    EXPECT_EQ(run.screen(lives).colours_at(8, 4, 7), painted("LIVES 4", '1'));
    EXPECT_NE(run.state(lives).find(eeprom_line(settings_with(defaults, {{difficulty_byte, 2}, {lives_byte, 3}}))), std::string::npos);
}

// The settings page, from the EEPROM: 2 coins a credit (coinage 2, no
// extra coins), 4 lives, "HARD", demo sound on, the screen normal, counter
// mode 1.
void expect_settings_page(const VisitRun& run)
{
    SCOPED_TRACE("the settings page");
    const ScreenText& s = run.screen(run.visit.settings);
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

// The sound test: the third number shown; every frame of the songs carries
// sound, every frame after "BACK" is silent. The sound parade: number 2
// after the number moved on by itself and by "NEXT", and still 2 after
// "PLAY AGAIN"; its sounds carry on every frame from its start to "NEXT".
void expect_sound_test_and_parade(const VisitRun& run)
{
    const Visit& v = run.visit;
    EXPECT_EQ(run.screen(v.third_song).at(4, 4, "NUMBER  2"), shown("NUMBER 02"));
    EXPECT_EQ(run.screen(v.parade_next).at(0, 12, "SOUND PARADE"), "SOUND PARADE");
    EXPECT_EQ(run.screen(v.parade_next).at(4, 4, "NUMBER  2"), shown("NUMBER 02"));
    EXPECT_EQ(run.screen(v.parade_again).at(4, 4, "NUMBER  2"), shown("NUMBER 02"));
    const std::set<std::string> silent = silent_stream_hashes();
    const std::vector<std::string> sound = text_lines(run.lines.sound);
    ASSERT_GE(sound.size(), size_t(v.silence_end));
    for (int frame = v.first_song + 10; frame < v.songs_end; ++frame)
        EXPECT_FALSE(silent_sound_line(silent, sound[size_t(frame - 1)])) << sound[size_t(frame - 1)];
    for (int frame = v.silence + 4; frame < v.silence_end; ++frame)
        EXPECT_TRUE(silent_sound_line(silent, sound[size_t(frame - 1)])) << sound[size_t(frame - 1)];
    for (int frame = v.parade_start + 4; frame < v.parade_start + 260; ++frame)
        EXPECT_FALSE(silent_sound_line(silent, sound[size_t(frame - 1)])) << sound[size_t(frame - 1)];
}

// Out of the test mode: the attract again with the settings applied; then
// the game, player 1 with four lives in stage 1's play, drawn.
void expect_the_game_plays_on_with_the_settings(const VisitRun& run)
{
    const int attract = run.visit.attract, stage_1 = run.visit.stage_1;
    const std::string eeprom = eeprom_line(settings_with(defaults, {{difficulty_byte, 2}, {lives_byte, 3}}));
    for (int frame : {attract, stage_1}) {
        SCOPED_TRACE(run.state(frame));
        EXPECT_EQ(state_field(run.state(frame), "difficulty_setting"), "2");
        EXPECT_EQ(state_field(run.state(frame), "lives_per_credit"), "4");
        EXPECT_NE(run.state(frame).find(eeprom), std::string::npos);
    }
    EXPECT_EQ(state_field(run.state(attract), "game_mode"), "1");
    EXPECT_EQ(state_field(run.state(stage_1), "game_mode"), "2");
    EXPECT_EQ(state_field(run.state(stage_1), "game_step"), "2");
    EXPECT_EQ(state_field(run.state(stage_1), "step_phase"), "4");
    EXPECT_EQ(state_field(run.state(stage_1), "playing"), "01");
    EXPECT_EQ(state_field(run.state(stage_1), "lives"), "4 0 0 0");
    EXPECT_TRUE(colours_of(run.dump_of(stage_1)).count(player_colour));
}

// quorbles-arcade runs the same board, picture and sound on every frame.
void expect_the_arcade_program_alike(const VisitRun& run, const TempFolder& temp, const std::string& arcade)
{
    const Lines arcade_run = run_scripted(temp, false, arcade, test_mode_pack(), "test_mode.txt", run.visit.script, {});
    ASSERT_EQ(arcade_run.code, 0) << arcade_run.log;
    EXPECT_EQ(arcade_run.log.find("stopped"), std::string::npos) << arcade_run.log;
    const std::vector<std::string> board = text_lines(arcade_run.board);
    ASSERT_EQ(board.size(), size_t(run.visit.end_line + 1));
    expect_same_lines("board", board, text_lines(run.lines.board));
    expect_same_lines("video", text_lines(arcade_run.video), text_lines(run.lines.video));
    expect_same_lines("sound", text_lines(arcade_run.sound), text_lines(run.lines.sound));
}

struct MadeUpTestMode : MadeUpRunTest {};

TEST_F(MadeUpTestMode, TheOperatorWalksTheTestModeAndTheGamePlaysOnInBothProgramsAlike)
{
    VisitRun run;
    ASSERT_NO_FATAL_FAILURE(play_the_visit(temp, edition, &run));
    expect_main_menu(run);
    expect_crosshatch(run);
    expect_colour_pattern(run);
    expect_input_test(run);
    expect_self_test(run);
    expect_flipped_screen(run);
    expect_first_credits_choice(run);
    expect_extra_coins_choice(run);
    expect_settings_page_with_extra_coins(run);
    expect_first_credits_choice_with_extra_coins(run);
    expect_same_price_clears_the_extra_coins(run);
    expect_common_coin_slots(run);
    expect_factory_settings(run);
    expect_difficulty_editor(run);
    expect_lives_editor(run);
    expect_settings_page(run);
    expect_sound_test_and_parade(run);
    expect_the_game_plays_on_with_the_settings(run);
    expect_the_arcade_program_alike(run, temp, arcade);
}

}  // namespace
