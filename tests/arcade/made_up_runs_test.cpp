// Both programs run headless on the made-up game from power-on: the self
// test passes at once (the EEPROM's sum holds and the sound board answers),
// the ranking table is copied, the attract mode starts in the main loop's
// first frame, and the lines are the same on every run. The attract's text
// page shows the made-up maps. The frame dumps are kept in the build
// folder (made_up_runs/) as the runs' evidence.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/core/eeprom_layout.h"
#include "tests/arcade/made_up_run_support.h"

using namespace made_up_runs;

namespace {

struct MadeUpPowerOn : MadeUpRunTest {
    // A run to the script's "end_line end" (its last frame is end_line + 1)
    // with the three hash files and, for the edition, a dump of every frame
    // (or of the frames listed); `events` are script lines before the end.
    Lines run(bool edition_program, int end_line, const std::string& pack, const std::string& events = "",
              std::vector<int> dumps = {})
    {
        if (dumps.empty())
            for (int frame = 1; frame <= end_line + 1; ++frame) dumps.push_back(frame);
        return run_scripted(temp, edition_program, edition_program ? edition : arcade, pack,
                            "boot_" + std::to_string(end_line) + ".txt",
                            "# the boot\n" + events + std::to_string(end_line) + " end\n", dumps);
    }
};

// The made-up ranking table as the state line prints its first five
// entries: the initials and the character number.
constexpr const char* ranking_in_state_line = "ABC0 DEF1 GHI2 JKL3 MNO0";

TEST_F(MadeUpPowerOn, TheEditionPassesThePowerOnTestAndStartsTheAttract)
{
    const Lines lines = run(true, 3, made_up_pack());
    ASSERT_EQ(lines.code, 0) << lines.log;
    ASSERT_EQ(lines.state.size(), 4u) << lines.log;
    // Frame 1 is the reset's first fast interrupt, before the self test:
    // work RAM cleared. From frame 2 on the main loop runs: the self test
    // passed (a failed line starts the reset again, which never leaves
    // game_mode 1), the ranking table is in RAM and the settings applied.
    EXPECT_EQ(state_field(lines.state[0], "game_mode"), "0") << lines.state[0];
    EXPECT_EQ(state_field(lines.state[0], "table"), "???0 ???0 ???0 ???0 ???0") << lines.state[0];
    const DataBytes& eeprom = made_up_rom_file(13);
    char sum[8];
    std::snprintf(sum, sizeof sum, "%02X%02X", eeprom[126], eeprom[127]);
    for (size_t i = 1; i < lines.state.size(); ++i) {
        SCOPED_TRACE(lines.state[i]);
        EXPECT_EQ(lines.state[i].rfind("frame_" + std::to_string(i + 1) + ": ", 0), 0u);
        EXPECT_EQ(state_field(lines.state[i], "game_mode"), "1");
        EXPECT_EQ(state_field(lines.state[i], "table"), ranking_in_state_line);
        // Factory settings: difficulty 1, lives byte 1 (two lives).
        EXPECT_EQ(state_field(lines.state[i], "difficulty_setting"), "1");
        EXPECT_EQ(state_field(lines.state[i], "lives_per_credit"), "2");
        EXPECT_EQ(state_field(lines.state[i], "credits"), "0");
        EXPECT_NE(lines.state[i].find(std::string("sum ") + sum), std::string::npos);
    }
}

// The same boot with the EEPROM's stored sum one off: the edition's option
// mirror writes the sum of bytes 0x00-0x7D afresh at start-up, so the self
// test's EEPROM line passes all the same and the attract starts.
TEST_F(MadeUpPowerOn, TheEditionsOptionMirrorMendsAWrongEepromSum)
{
    DataImage broken = made_up_game_image();
    broken.bytes[region_eeprom][eeprom_layout::sum_low] ^= 1;
    const char* error = nullptr;
    const DataBytes pack = assets_pack_of_image(broken, &error);
    ASSERT_FALSE(pack.empty()) << error;
    ASSERT_TRUE(write_whole_file(temp / "broken.assets", pack));
    const Lines lines = run(true, 3, temp / "broken.assets");
    ASSERT_EQ(lines.code, 0) << lines.log;
    ASSERT_EQ(lines.state.size(), 4u);
    const DataBytes& eeprom = made_up_rom_file(13);
    char sum[8];
    std::snprintf(sum, sizeof sum, "%02X%02X", eeprom[126], eeprom[127]);
    for (size_t i = 1; i < lines.state.size(); ++i) {
        EXPECT_EQ(state_field(lines.state[i], "game_mode"), "1") << lines.state[i];
        EXPECT_NE(lines.state[i].find(std::string("sum ") + sum), std::string::npos) << lines.state[i];
    }
}

// Each program's lines: the same on two runs, a shorter run's lines the
// first lines of a longer one (nothing outside the board carries over),
// and the board changing every frame.
TEST_F(MadeUpPowerOn, BothProgramsGiveTheSameLinesOnEveryRun)
{
    for (bool edition_program : {true, false}) {
        SCOPED_TRACE(edition_program ? "quorbles" : "quorbles-arcade");
        const Lines first = run(edition_program, 3, made_up_pack());
        ASSERT_EQ(first.code, 0) << first.log;
        const Lines again = run(edition_program, 3, made_up_pack());
        ASSERT_EQ(again.code, 0) << again.log;
        const Lines shorter = run(edition_program, 2, made_up_pack());
        ASSERT_EQ(shorter.code, 0) << shorter.log;
        const std::string* kinds[3][3] = {{&first.board, &again.board, &shorter.board},
                                          {&first.video, &again.video, &shorter.video},
                                          {&first.sound, &again.sound, &shorter.sound}};
        for (auto& kind : kinds) {
            EXPECT_EQ(*kind[1], *kind[0]);
            const std::vector<std::string> lines = text_lines(*kind[0]);
            ASSERT_EQ(lines.size(), 4u);
            EXPECT_EQ(lines.back().substr(0, 2), "4 ");
            EXPECT_EQ(text_lines(*kind[2]), std::vector<std::string>(lines.begin(), lines.begin() + 3));
        }
        const std::vector<std::string> board = text_lines(first.board);
        for (size_t i = 1; i < board.size(); ++i) EXPECT_NE(board[i].substr(2), board[i - 1].substr(2)) << board[i];
    }
}

// Up to the main loop's first frame both programs run the same reset on
// the same board: the arcade's board lines are the edition's, whose state
// lines show the self test passed.
TEST_F(MadeUpPowerOn, TheArcadeBootsAsTheEditionDoes)
{
    const Lines edition_lines = run(true, 1, made_up_pack());
    const Lines arcade_lines = run(false, 1, made_up_pack());
    ASSERT_EQ(edition_lines.code, 0) << edition_lines.log;
    ASSERT_EQ(arcade_lines.code, 0) << arcade_lines.log;
    ASSERT_EQ(text_lines(arcade_lines.board).size(), 2u);
    EXPECT_EQ(arcade_lines.board, edition_lines.board);
    EXPECT_EQ(arcade_lines.sound, edition_lines.sound);
    EXPECT_EQ(state_field(edition_lines.state.back(), "game_mode"), "1");
}

// Attract part 2 (the scrolling text page) put in place of part 0 by a
// poke in the main loop's first frame: in frame 3 the clears, in frame 4
// the page's set-up with scene map 0 on both layers and the page's texts.
// Layer B (colour base 80: the palette block at bank 0x2D 0x6860) shows the
// made-up map's band of pattern blocks, whose tiles 0x11-0x20 use pens 3-15
// and 1-3. A palette word (r, g, b) = (6 s / 23, 31 s / 23, 10 s / 23) with
// s = 8 + pen becomes 8-bit channels (v << 3) | (v >> 2): pen 3 (s = 11)
// is (2, 14, 4), 0x107321; pen 15 (s = 23) is (6, 31, 10), 0x31FF52.
TEST_F(MadeUpPowerOn, TheAttractsTextPageShowsTheMadeUpMaps)
{
    const Lines lines = run(true, 3, made_up_pack(), "2 poke 4801 02\n");
    ASSERT_EQ(lines.code, 0) << lines.log;
    ASSERT_EQ(lines.state.size(), 4u);
    EXPECT_EQ(state_field(lines.state[2], "mode_phase"), "1") << lines.state[2];
    EXPECT_EQ(state_field(lines.state[3], "mode_phase"), "2") << lines.state[3];
    const std::vector<uint8_t> bmp = read_file(temp / "dumps/frame_4.bmp");
    ASSERT_EQ(bmp.size(), 215094u);
    keep_dump(temp / "dumps/frame_4.bmp", "text_page_frame_4.bmp");
    keep_dump(temp / "dumps/frame_2.bmp", "power_on_frame_2.bmp");
    const std::set<uint32_t> colours = colours_of(bmp);
    EXPECT_TRUE(colours.count(0x107321)) << "layer B, pen 3";
    EXPECT_TRUE(colours.count(0x31FF52)) << "layer B, pen 15";
    // The same page on a second run.
    const Lines again = run(true, 3, made_up_pack(), "2 poke 4801 02\n");
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(read_file(temp / "dumps/frame_4.bmp"), bmp);
    EXPECT_EQ(again.video, lines.video);
}


// The colours of the made-up palettes (bank 0x2D) as a dump shows them:
// pen p of a block is the block's pen-15 colour scaled by s / 23, s = 8 + p,
// and a 5-bit channel v shows as (v << 3) | (v >> 2).
// - Sprites, block 0 (pen 15: 31, 16, 8): pen 5 (s 13) is (17, 9, 4),
//   0x8C4A21; pen 9 (s 17) (22, 11, 5), 0xB55A29; pen 10 (s 18) (24, 12, 6),
//   0xC66331; pen 13 (s 21) (28, 14, 7), 0xE77339.
// - The fixed layer's text, block 0 (pen 15: 31, 31, 31): pen 3 (s 11) is
//   14 in every channel, 0x737373; pen 15 0xFFFFFF.
constexpr uint32_t sprite_pen_5 = 0x8C4A21;
constexpr uint32_t sprite_pen_9 = 0xB55A29;
constexpr uint32_t sprite_pen_10 = 0xC66331;
constexpr uint32_t sprite_pen_13 = 0xE77339;
constexpr uint32_t text_pen_3 = 0x737373;
constexpr uint32_t text_pen_15 = 0xFFFFFF;

// The board's lines that differ from the line before (the frame number
// left out).
size_t board_changes(const std::vector<std::string>& board)
{
    size_t changed = 0;
    for (size_t i = 1; i < board.size(); ++i)
        changed += board[i].substr(board[i].find(' ')) != board[i - 1].substr(board[i - 1].find(' '));
    return changed;
}

// A page of the attract at a dumped frame: what the state line shows and
// the colours its picture must hold.
struct AttractPage {
    int frame;
    const char* what;
    const char* mode_phase;
    const char* game_step;
    const char* playing;    // the last demo's players
    const char* lives;
    std::vector<uint32_t> colours;
    const char* kept_as;    // the dump's name in the build folder, or none
};

// Two rounds of the attract with the made-up demos cut to one frame: a
// demo of one frame ends in its first frame without a frame of play, so
// that the rounds' pages come at frames that do not depend on stage 1
// (the next test plays the demos whole).
// Attract part 0 is the title sequence (about 2570 frames: the zoom's 160
// counts on even frames, the rise's 144 frames, then four profile pages of
// 192 or 224 frames after their scenes), part 1 the demo, part 2 the text
// page (two pages of 256 frames), part 3 the two ranking pages with their
// wobbles (about 580 frames), part 4 the restart: a round of about 3870
// frames. The frames dumped lie well inside their pages; the state lines
// say which page each is (mode_phase and game_step) and which demo came
// last (demo 0 plays player 1, demo 1 players 1 and 2, each with 2 lives).
TEST_F(MadeUpPowerOn, TheAttractCyclesTwoRoundsWithDemosOfOneFrame)
{
    std::vector<DataRecord> records = made_up_game_records();
    for (DataRecord& record : records)
        if (record.name == "demo_0" || record.name == "demo_1" || record.name == "demo_2") record.pieces[1] = word_piece(1);
    const char* error = nullptr;
    const DataBytes pack = assets_pack_of_records(records, &error);
    ASSERT_FALSE(pack.empty()) << error;
    ASSERT_TRUE(write_whole_file(temp / "short_demos.assets", pack));

    const std::vector<AttractPage> pages = {
        {200, "the title zoom", "2", "0", "00", "0 0 0 0", {sprite_pen_5, sprite_pen_9}, "title_frame_200.bmp"},
        {700, "character 0's profile page", "2", "2", "00", "0 0 0 0", {sprite_pen_5, sprite_pen_9, text_pen_3, text_pen_15},
         "profile_frame_700.bmp"},
        {2830, "round 1's text page", "3", "0", "01", "2 0 0 0", {}, "text_page_frame_2830.bmp"},
        {3100, "round 1's first ranking page", "2", "1", "01", "2 0 0 0", {}, nullptr},
        // Rows 6-10: "YZA" gives 'Z' (sprite code 0x12A, pen 1 + 0x2A % 15 = 13),
        // "VWX" 'W' (0x127, pen 10).
        {3500, "round 1's second ranking page", "2", "4", "01", "2 0 0 0", {sprite_pen_13, sprite_pen_10},
         "ranking_frame_3500.bmp"},
        {6790, "round 2's text page", "3", "0", "03", "2 2 0 0", {}, nullptr},
        {7330, "round 2's second ranking page", "2", "4", "03", "2 2 0 0", {sprite_pen_13, sprite_pen_10}, nullptr},
        {8000, "round 3's title rise", "2", "1", "03", "2 2 0 0", {}, nullptr},
    };
    std::vector<int> dumps;
    for (const AttractPage& page : pages) dumps.push_back(page.frame);
    const int end_line = 7999;
    const Lines lines = run(true, end_line, temp / "short_demos.assets", "", dumps);
    ASSERT_EQ(lines.code, 0) << lines.log;
    ASSERT_EQ(lines.state.size(), pages.size());
    std::vector<std::vector<uint8_t>> pictures;
    for (size_t i = 0; i < pages.size(); ++i) {
        const AttractPage& page = pages[i];
        const std::string& line = lines.state[i];
        SCOPED_TRACE(std::string(page.what) + ": " + line);
        EXPECT_EQ(line.rfind("frame_" + std::to_string(page.frame) + ": ", 0), 0u);
        EXPECT_EQ(state_field(line, "game_mode"), "1");
        EXPECT_EQ(state_field(line, "mode_phase"), page.mode_phase);
        EXPECT_EQ(state_field(line, "game_step"), page.game_step);
        EXPECT_EQ(state_field(line, "playing"), page.playing);
        EXPECT_EQ(state_field(line, "lives"), page.lives);
        const std::string dump = temp / ("dumps/frame_" + std::to_string(page.frame) + ".bmp");
        pictures.push_back(read_file(dump));
        ASSERT_EQ(pictures.back().size(), 215094u);
        const std::set<uint32_t> colours = colours_of(pictures.back());
        for (uint32_t colour : page.colours) EXPECT_TRUE(colours.count(colour)) << std::hex << colour;
        if (page.kept_as) keep_dump(dump, page.kept_as);
    }
    const std::vector<std::string> board = text_lines(lines.board);
    ASSERT_EQ(board.size(), size_t(end_line + 1));
    EXPECT_EQ(text_lines(lines.video).size(), board.size());
    EXPECT_EQ(text_lines(lines.sound).size(), board.size());
    EXPECT_GT(board_changes(board), board.size() * 9 / 10);

    // A second run gives the same lines and pictures, and quorbles-arcade
    // runs the same board.
    const Lines again = run(true, end_line, temp / "short_demos.assets", "", dumps);
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(again.board, lines.board);
    EXPECT_EQ(again.video, lines.video);
    EXPECT_EQ(again.sound, lines.sound);
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(read_file(temp / ("dumps/frame_" + std::to_string(pages[i].frame) + ".bmp")), pictures[i]) << pages[i].what;
    const Lines arcade_lines = run(false, end_line, temp / "short_demos.assets");
    ASSERT_EQ(arcade_lines.code, 0) << arcade_lines.log;
    EXPECT_EQ(arcade_lines.board, lines.board);
    EXPECT_EQ(arcade_lines.sound, lines.sound);
}

// The attract on the made-up game as it is, two rounds with the made-up
// demos: round 1's demo plays stage 1 from its first step (demo 0: game
// step 2, player 1 with 2 lives) for its 240 frames on the made-up stage,
// round 2's bonus stage 1's intro (demo 1: game step 3). The
// run ends by its script with the board changing on most frames; a dump in
// demo 0's play shows the player's figure (the shared animation's square,
// pens 5 and 9 of the sprites' palette).
TEST_F(MadeUpPowerOn, TheAttractRunsTwoRoundsWithoutAStop)
{
    const int end_line = 7999;
    const int demo_frame = 2600;
    const Lines lines = run(true, end_line, made_up_pack(), "", {demo_frame, end_line + 1});
    ASSERT_EQ(lines.code, 0) << lines.log;
    const std::vector<std::string> board = text_lines(lines.board);
    ASSERT_EQ(board.size(), size_t(end_line + 1));
    EXPECT_GT(board_changes(board), board.size() * 9 / 10);
    ASSERT_EQ(lines.state.size(), 2u);
    const std::string& demo = lines.state[0];
    EXPECT_EQ(state_field(demo, "game_mode"), "1") << demo;
    EXPECT_EQ(state_field(demo, "mode_phase"), "1") << demo;
    EXPECT_EQ(state_field(demo, "game_step"), "2") << demo;
    EXPECT_EQ(state_field(demo, "playing"), "01") << demo;
    EXPECT_EQ(state_field(demo, "lives"), "2 0 0 0") << demo;
    EXPECT_EQ(state_field(lines.state[1], "game_mode"), "1") << lines.state[1];
    const std::string dump = temp / ("dumps/frame_" + std::to_string(demo_frame) + ".bmp");
    const std::set<uint32_t> colours = colours_of(read_file(dump));
    EXPECT_TRUE(colours.count(sprite_pen_5)) << "the player's figure";
    EXPECT_TRUE(colours.count(sprite_pen_9)) << "the player's figure";
    keep_dump(dump, "demo_frame_2600.bmp");
}

// A coin and a start press. The made-up EEPROM's factory settings give
// every player his own coin slot at 2 coins a credit (coinage 2: 0x21).
// The first coin buys no credit: the attract goes to the coin page (part
// 5), the game does not start. The second completes slot 1's credit and
// the attract starts the game (game_mode 2): the clears, the fade, then
// the player entry (mode_phase 1, game_step 0). Player 1's start press
// makes him join, and with separate coin slots the opening (game_step 1)
// follows at once: its clear (frame 201), the wait for the layer clears,
// then its 894 frames from frame 204 to 1097, after which stage 1 starts
// (game_step 2): its start, its story scene, its scene, its set-up and
// its play, in which player 1 is drawn. Both programs run the same board,
// and a second run gives the same lines.
const char* const coins_and_start = "100 press coin1\n130 press coin1\n200 press start1\n";

struct MilestoneFrame {
    int frame;
    const char* what;
    const char* mode_phase;
    const char* game_step;
    const char* step_phase;
    const char* kept_as;
};

TEST_F(MadeUpPowerOn, ACreditAndAStartPressLeadThroughTheOpeningToStage1)
{
    const MilestoneFrame frames[] = {
        {120, "the coin page", "2", "0", "0", "coin_page_frame_120.bmp"},
        {199, "the player entry", "1", "0", "1", nullptr},
        {210, "the opening's first picture", "1", "1", "2", "opening_first_picture_frame_210.bmp"},
        {421, "the opening's second picture", "1", "1", "2", "opening_second_picture_frame_421.bmp"},
        {561, "the opening's scroll", "1", "1", "2", "opening_scroll_frame_561.bmp"},
        {940, "the opening's last picture", "1", "1", "2", "opening_last_picture_frame_940.bmp"},
        {1096, "the opening's last frame", "1", "1", "2", nullptr},
        {1097, "stage 1's start", "1", "2", "0", nullptr},
        {1300, "stage 1's play", "1", "2", "4", "stage_1_frame_1300.bmp"},
    };
    std::vector<int> dumps;
    for (const MilestoneFrame& f : frames) dumps.push_back(f.frame);
    const int end_line = 1299;
    const Lines lines = run(true, end_line, made_up_pack(), coins_and_start, dumps);
    ASSERT_EQ(lines.code, 0) << lines.log;
    ASSERT_EQ(lines.state.size(), std::size(frames));
    std::vector<std::vector<uint8_t>> pictures;
    for (size_t i = 0; i < std::size(frames); ++i) {
        const MilestoneFrame& f = frames[i];
        const std::string& line = lines.state[i];
        SCOPED_TRACE(std::string(f.what) + ": " + line);
        EXPECT_EQ(line.rfind("frame_" + std::to_string(f.frame) + ": ", 0), 0u);
        EXPECT_EQ(state_field(line, "game_mode"), i == 0 ? "1" : "2");
        EXPECT_EQ(state_field(line, "mode_phase"), f.mode_phase);
        EXPECT_EQ(state_field(line, "game_step"), f.game_step);
        EXPECT_EQ(state_field(line, "step_phase"), f.step_phase);
        EXPECT_EQ(state_field(line, "playing"), i < 2 ? "00" : "01");
        EXPECT_EQ(state_field(line, "lives"), i < 2 ? "0 0 0 0" : "2 0 0 0");
        const std::string dump = temp / ("dumps/frame_" + std::to_string(f.frame) + ".bmp");
        pictures.push_back(read_file(dump));
        ASSERT_EQ(pictures.back().size(), 215094u);
        if (f.kept_as) keep_dump(dump, f.kept_as);
    }
    // Stage 1 shows player 1's figure.
    const std::set<uint32_t> colours = colours_of(pictures[8]);
    EXPECT_TRUE(colours.count(sprite_pen_5));
    EXPECT_TRUE(colours.count(sprite_pen_9));
    // The pictures of the opening's four steps differ from each other.
    for (size_t i = 2; i < 5; ++i) EXPECT_NE(pictures[i], pictures[i + 1]) << frames[i].what;
    const std::vector<std::string> board = text_lines(lines.board);
    ASSERT_EQ(board.size(), size_t(end_line + 1));
    EXPECT_GT(board_changes(board), board.size() * 9 / 10);

    const Lines again = run(true, end_line, made_up_pack(), coins_and_start, dumps);
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(again.board, lines.board);
    EXPECT_EQ(again.video, lines.video);
    EXPECT_EQ(again.sound, lines.sound);
    const Lines arcade_lines = run(false, end_line, made_up_pack(), coins_and_start);
    ASSERT_EQ(arcade_lines.code, 0) << arcade_lines.log;
    EXPECT_EQ(arcade_lines.board, lines.board);
    EXPECT_EQ(arcade_lines.sound, lines.sound);
}

// The same game with player 1 pressing attack every 16 frames from frame
// 220: the opening's skip checks take the presses that come once their 64
// frames have been counted, and stage 1 starts well before frame 1097.
TEST_F(MadeUpPowerOn, SkipPressesShortenTheOpening)
{
    std::string script = coins_and_start;
    for (int frame = 220; frame < 1100; frame += 16) script += std::to_string(frame) + " press attack1 1\n";
    const int end_line = 1099;
    std::vector<int> dumps;
    for (int frame = 700; frame <= end_line + 1; frame += 100) dumps.push_back(frame);
    const Lines lines = run(true, end_line, made_up_pack(), script, dumps);
    ASSERT_EQ(lines.code, 0) << lines.log;
    ASSERT_EQ(lines.state.size(), dumps.size());
    EXPECT_EQ(state_field(lines.state[0], "game_step"), "2") << lines.state[0];
    EXPECT_EQ(state_field(lines.state.back(), "game_step"), "2") << lines.state.back();
    EXPECT_EQ(state_field(lines.state.back(), "step_phase"), "4") << lines.state.back();
    const Lines again = run(true, end_line, made_up_pack(), script, dumps);
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(again.board, lines.board);
    EXPECT_EQ(again.sound, lines.sound);
}

// The entry screen, with its first step (start_player_entry, see above)
// stepped over: pokes of step_phase := 1 in the frames around the fade put
// the player entry at its frame step, whose entry screen runs on the layers
// the coin page left. Slot 1's credit marks player 1 at once; his start
// press (counted once 32 frames have passed) makes him join with the 2
// lives of a credit, and with separate coin slots the next game step (the
// opening) follows at once.
TEST_F(MadeUpPowerOn, TheEntryScreenLetsTheCreditedPlayerJoin)
{
    std::string script = "100 press coin1\n130 press coin1\n";
    for (int frame = 136; frame <= 146; ++frame) script += std::to_string(frame) + " poke 4804 01\n";
    script += "200 press start1\n";
    const Lines lines = run(true, 200, made_up_pack(), script, {180, 199, 201});
    ASSERT_EQ(lines.code, 0) << lines.log;
    ASSERT_EQ(lines.state.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(lines.state[i]);
        EXPECT_EQ(state_field(lines.state[i], "game_mode"), "2");
        EXPECT_EQ(state_field(lines.state[i], "mode_phase"), "1");
        EXPECT_EQ(state_field(lines.state[i], "game_step"), "0");
        EXPECT_EQ(state_field(lines.state[i], "playing"), "00");
        EXPECT_EQ(state_field(lines.state[i], "lives"), "0 0 0 0");
    }
    EXPECT_EQ(lines.state[0].substr(lines.state[0].find(':')), lines.state[1].substr(lines.state[1].find(':')));
    const std::string& joined = lines.state[2];
    EXPECT_EQ(state_field(joined, "game_step"), "1") << joined;
    EXPECT_EQ(state_field(joined, "playing"), "01") << joined;
    EXPECT_EQ(state_field(joined, "lives"), "2 0 0 0") << joined;
    keep_dump(temp / "dumps/frame_180.bmp", "entry_screen_frame_180.bmp");
    const Lines again = run(true, 200, made_up_pack(), script, {180, 199, 201});
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(again.board, lines.board);
    EXPECT_EQ(again.video, lines.video);
    EXPECT_EQ(again.sound, lines.sound);
}

}  // namespace
