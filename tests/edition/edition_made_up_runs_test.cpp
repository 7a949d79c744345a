// quorbles runs headless on the made-up game through the edition's own
// pages, driven by a script through the input path. One run: a press that
// cuts the intro short for the menu, ARCADE, the choice page with OLWEN
// locked, the game 80 frames after the lock and slot 0 playing through its
// join. Another: the intro by itself, its curtain drawn off the title, the
// attract, and a press to the menu over its backdrop. A third through the
// menus: the hidden sequence to TRAVIX CODE, OPTIONS and VEXTON MODE with
// BOSS RUSH's description, frame dumps probed. A TRAVIX CODE game from
// stage 2 with OLWEN chosen by two controllers, and a BOSS RUSH game whose
// crossing runs unaided to the stage-1 boss under its title. The same
// lines on every run, and states saved in the intro, on the choice page,
// during the join, in the middle of the hidden sequence and on OPTIONS
// loading into the unbroken run.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/edition/menu_roads.h"

using namespace arcade_support;

namespace {

// Attack on frame 10 cuts the intro short (its fade out leads to the menu
// 16 frames later), attack on frame 40 starts ARCADE; the made-up coinage
// asks two coins a credit, so one coin buys one from frame 70 on; attack
// on frame 80 locks OLWEN.
const char* const arcade_script = "10 press attack1 4\n40 press attack1 4\n70 poke 481C 01\n80 press attack1 4\n"
                                  "220 end\n";

// quorbles on the made-up pack, driven by a script of its own.
struct EditionScriptedRun : testing::Test {
    TempFolder temp;
    std::string program;
    void prepare(const char* script, bool with_font = false)
    {
        ASSERT_FALSE(made_up_pack().empty());
        program = assets_support::make_program_folder(temp, with_font);
        // The pages' letters need the program's font beside it.
        if (with_font) {
            ASSERT_TRUE(fs::exists(fs::path(program) / "font.bmp"));
        }
        ASSERT_TRUE(write_text(temp / "run.txt", script));
    }
    assets_support::ProgramRun run(const std::string& extra)
    {
        return assets_support::run_program(temp, program,
                                           "--assets " + shell_quoted(made_up_pack()) +
                                               " --script run.txt --fast --wide off " + extra);
    }
    // A second run writes the same hash lines as the first (h1.txt,
    // v1.txt and s1.txt).
    void expect_a_second_run_gives_the_same_lines()
    {
        const auto again = run("--hashes h2.txt --video-hashes v2.txt --sound-hashes s2.txt");
        ASSERT_EQ(again.code, 0) << again.log;
        EXPECT_EQ(read_text(temp / "h2.txt"), read_text(temp / "h1.txt"));
        EXPECT_EQ(read_text(temp / "v2.txt"), read_text(temp / "v1.txt"));
        EXPECT_EQ(read_text(temp / "s2.txt"), read_text(temp / "s1.txt"));
    }
    // A state saved at each of the frames and loaded by another run gives
    // the unbroken run's hash lines (whole_lines of them) after it.
    // `check` sees each loading run's output.
    void expect_states_load_into_the_unbroken_run(
        std::initializer_list<int> frames, size_t whole_lines, const std::string& loading_extra = "",
        const std::function<void(int, const std::string&)>& check = [](int, const std::string&) {})
    {
        const auto unbroken = run("--hashes whole.txt --video-hashes whole_video.txt --sound-hashes whole_sound.txt");
        ASSERT_EQ(unbroken.code, 0) << unbroken.log;
        const std::vector<std::string> whole = text_lines(read_text(temp / "whole.txt"));
        const std::vector<std::string> whole_video = text_lines(read_text(temp / "whole_video.txt"));
        const std::vector<std::string> whole_sound = text_lines(read_text(temp / "whole_sound.txt"));
        ASSERT_EQ(whole.size(), whole_lines);
        for (int frame : frames) {
            SCOPED_TRACE(frame);
            const std::string state = " --state " + shell_quoted(temp / "s.state");
            const auto saving = run("--state-save " + std::to_string(frame) + state);
            ASSERT_EQ(saving.code, 0) << saving.log;
            const auto loading = run("--state-load --hashes loaded.txt --video-hashes loaded_video.txt "
                                     "--sound-hashes loaded_sound.txt " +
                                     loading_extra + state);
            ASSERT_EQ(loading.code, 0) << loading.log;
            check(frame, loading.out);
            const std::vector<std::string> loaded = text_lines(read_text(temp / "loaded.txt"));
            const std::vector<std::string> loaded_video = text_lines(read_text(temp / "loaded_video.txt"));
            const std::vector<std::string> loaded_sound = text_lines(read_text(temp / "loaded_sound.txt"));
            // Frames 1 and 2, then the state's frame + 1 on.
            ASSERT_EQ(loaded.size(), 2u + whole_lines - frame) << loading.log;
            ASSERT_EQ(loaded_video.size(), loaded.size());
            ASSERT_EQ(loaded_sound.size(), loaded.size());
            EXPECT_EQ(loaded[0], whole[0]);
            EXPECT_EQ(loaded[1], whole[1]);
            EXPECT_EQ(loaded_sound[0], whole_sound[0]);
            EXPECT_EQ(loaded_sound[1], whole_sound[1]);
            for (size_t i = 2; i < loaded.size(); ++i) {
                ASSERT_EQ(loaded[i], whole[frame - 2 + i]) << i;
                ASSERT_EQ(loaded_video[i], whole_video[frame - 2 + i]) << i;
                ASSERT_EQ(loaded_sound[i], whole_sound[frame - 2 + i]) << i;
            }
        }
    }
};

struct EditionMadeUpRun : EditionScriptedRun {
    void SetUp() override { prepare(arcade_script); }
};

TEST_F(EditionMadeUpRun, FromTheIntroToAPlayingSlot)
{
    fs::create_directories(temp / "dumps");
    const auto result = run("--hashes h1.txt --video-hashes v1.txt --sound-hashes s1.txt --video-dir dumps --video-dump 5 32 42 81 160 161 "
                            "180");
    ASSERT_EQ(result.code, 0) << result.log;
    const std::vector<std::string> state = text_lines(result.out);
    ASSERT_EQ(state.size(), 7u) << result.out;
    EXPECT_EQ(state_field(state[0], "page"), "presentation") << state[0];
    EXPECT_EQ(state_field(state[1], "page"), "menu") << state[1];
    EXPECT_EQ(state_field(state[2], "page"), "choice") << state[2];
    EXPECT_EQ(state_field(state[2], "choice"), "0 -1 -1 -1") << state[2];
    EXPECT_EQ(state_field(state[3], "choice"), "0* -1 -1 -1") << state[3];
    EXPECT_EQ(state_field(state[3], "slots"), "0 -1 -1 -1") << state[3];
    EXPECT_EQ(state_field(state[4], "page"), "choice") << state[4];
    EXPECT_EQ(state_field(state[5], "page"), "game") << state[5];
    EXPECT_EQ(state_field(state[5], "playing"), "00") << state[5];
    EXPECT_EQ(state_field(state[6], "playing"), "01") << state[6];
    EXPECT_EQ(state_field(state[6], "game_mode"), "2") << state[6];
    // The choice page's outline around OLWEN in controller 1's colour.
    const std::vector<uint8_t> bmp = read_file(temp / "dumps/frame_81.bmp");
    ASSERT_EQ(bmp.size(), 215094u);
    EXPECT_EQ(dump_pixel(bmp, 17, 33), 0xFF5050u);
    EXPECT_EQ(dump_pixel(bmp, 86, 190), 0xFF5050u);

    expect_a_second_run_gives_the_same_lines();
}

// A state saved on the choice page (frame 120) or during the join (frame
// 165) and loaded by a second run gives the unbroken run's lines after it.
TEST_F(EditionMadeUpRun, StatesOnTheChoicePageAndDuringAJoinLoadIntoTheUnbrokenRun)
{
    expect_states_load_into_the_unbroken_run({120, 165}, 221);
}

// Without presses the intro runs by itself into the game's attract (its
// walk from frame 42, its end near frame 590); a press on frame 640 leaves
// the attract for the menu over its backdrop.
const char* const intro_script = "640 press attack1 4\n720 end\n";

struct EditionIntroRun : EditionScriptedRun {
    void SetUp() override { prepare(intro_script); }
};

constexpr uint32_t black = 0;

// The curtain's possible left edges in a frame of the walk: each column c
// of the board's columns 16-304 such that rows 28-163 show the uncovered
// title's pixels left of c and black from c on (the title's own black
// columns leave more than one).
std::vector<int> curtain_edges(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& uncovered)
{
    std::vector<int> edges;
    for (int c = 16; c <= 304; ++c) {
        bool fits = true;
        for (int y = 28; y <= 163 && fits; ++y)
            for (int x = 16; x < 304 && fits; ++x)
                fits = dump_pixel(frame, x, y) == (x < c ? dump_pixel(uncovered, x, y) : black);
        if (fits) edges.push_back(c);
    }
    return edges;
}

TEST_F(EditionIntroRun, TheCurtainUncoversTheTitleAndTheMenuShowsOverTheBackdrop)
{
    fs::create_directories(temp / "dumps");
    const auto result = run("--hashes h1.txt --video-hashes v1.txt --sound-hashes s1.txt --video-dir dumps --video-dump 30 101 181 300 700");
    ASSERT_EQ(result.code, 0) << result.log;
    const std::vector<std::string> state = text_lines(result.out);
    ASSERT_EQ(state.size(), 5u) << result.out;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(state_field(state[i], "page"), "presentation") << state[i];
    EXPECT_EQ(state_field(state[4], "page"), "menu") << state[4];

    // Before the title: all black.
    const std::vector<uint8_t> before = read_file(temp / "dumps/frame_30.bmp");
    ASSERT_EQ(before.size(), 215094u);
    int lit = 0;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) lit += dump_pixel(before, x, y) != black;
    EXPECT_EQ(lit, 0);

    // The leader walks 1.25 pixels a frame, the curtain 18 behind it: 80
    // frames later the curtain is 100 columns further right.
    const std::vector<uint8_t> uncovered = read_file(temp / "dumps/frame_300.bmp");
    const std::vector<uint8_t> early = read_file(temp / "dumps/frame_101.bmp");
    const std::vector<uint8_t> later = read_file(temp / "dumps/frame_181.bmp");
    const std::vector<int> early_edges = curtain_edges(early, uncovered);
    const std::vector<int> later_edges = curtain_edges(later, uncovered);
    ASSERT_FALSE(early_edges.empty());
    ASSERT_FALSE(later_edges.empty());
    bool moved_100 = false;
    for (int c : early_edges)
        for (int d : later_edges) moved_100 = moved_100 || (c > 16 && d < 304 && d == c + 100);
    EXPECT_TRUE(moved_100) << early_edges.front() << " " << later_edges.front();
    // Above and below its rows the curtain leaves the picture alone.
    int differing = 0;
    for (int y : {0, 27, 164, 223})
        for (int x = 200; x < 320; ++x) differing += dump_pixel(early, x, y) != dump_pixel(uncovered, x, y);
    EXPECT_EQ(differing, 0);

    // The menu: the second title layer (the made-up one's band is green,
    // the first one's blue) and the backdrop's figure above it (x 0xD0, the
    // made-up picture an 8 x 8 square at rows 61-68).
    const std::vector<uint8_t> menu = read_file(temp / "dumps/frame_700.bmp");
    const auto green = [](uint32_t c) { return (c >> 8 & 0xFF) > (c >> 16) && (c >> 8 & 0xFF) > (c & 0xFF); };
    const auto blue = [](uint32_t c) { return (c & 0xFF) > (c >> 16) && (c & 0xFF) > (c >> 8 & 0xFF); };
    EXPECT_TRUE(green(dump_pixel(menu, 17, 110))) << std::hex << dump_pixel(menu, 17, 110);
    EXPECT_TRUE(blue(dump_pixel(uncovered, 17, 110))) << std::hex << dump_pixel(uncovered, 17, 110);
    EXPECT_NE(dump_pixel(menu, 144, 64), black);
    EXPECT_EQ(dump_pixel(uncovered, 144, 64), black);

    expect_a_second_run_gives_the_same_lines();
}

// States saved while the figures walk (frame 150) and in the hold after the
// walk (frame 520) load into the unbroken run.
TEST_F(EditionIntroRun, StatesSavedInTheIntroLoadIntoTheUnbrokenRun)
{
    expect_states_load_into_the_unbroken_run({150, 520}, 721);
}

// Attack on frame 10 cuts the intro short (the menu shows 16 frames
// later); the sequence right, down, left, up, attack, jump, down, right,
// up, left from frame 50, ten frames apart, opens TRAVIX CODE at frame 140.
// Jump (150) goes back to the menu on the TRAVIX CODE line, up (160) to
// OPTIONS, attack (170) opens it; jump (180) back on OPTIONS, up twice
// (190, 200) to VEXTON MODE, attack (210) opens it, down (220) to BOSS
// RUSH.
const std::string menus_script =
    to_options + "180 press jump1 4\n190 press up1 4\n200 press up1 4\n210 press attack1 4\n220 press down1 4\n"
    "230 end\n";

struct EditionMenusRun : EditionScriptedRun {
    // The probes look for the program's own letters.
    void SetUp() override { prepare(menus_script.c_str(), true); }
};

constexpr uint32_t gold = 0xFFD840;

// Pixels of a colour in a rectangle of a 320 x 224 dump.
int count_in(const std::vector<uint8_t>& bmp, int x, int y, int w, int h, uint32_t colour)
{
    int n = 0;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) n += dump_pixel(bmp, column, row) == colour;
    return n;
}

TEST_F(EditionMenusRun, TheHiddenSequenceOptionsAndVextonMode)
{
    ASSERT_TRUE(fs::exists(fs::path(program) / "font.bmp"));
    fs::create_directories(temp / "dumps");
    const auto result =
        run("--hashes h1.txt --video-hashes v1.txt --sound-hashes s1.txt --video-dir dumps --video-dump 45 95 145 175 215 225");
    ASSERT_EQ(result.code, 0) << result.log;
    const std::vector<std::string> state = text_lines(result.out);
    ASSERT_EQ(state.size(), 6u) << result.out;
    const char* const pages[] = {"menu", "menu", "travix", "options", "vexton mode", "vexton mode"};
    for (size_t k = 0; k < state.size(); ++k) EXPECT_EQ(state_field(state[k], "page"), pages[k]) << state[k];

    // The main menu: ARCADE in gold on row 90, five lines; the sequence's
    // accept (frame 90) started nothing.
    const std::vector<uint8_t> menu = read_file(temp / "dumps/frame_95.bmp");
    ASSERT_EQ(menu.size(), 215094u);
    EXPECT_GT(count_in(menu, 0, 90, 320, 8, gold), 0);
    EXPECT_EQ(count_in(menu, 0, 101, 320, 8, gold), 0);
    EXPECT_GT(count_in(menu, 0, 101, 320, 8, 0xFFFFFF), 0);   // VEXTON MODE
    EXPECT_GT(count_in(menu, 0, 149, 320, 8, 0xD0D0D0), 0);   // the grey line under five items
    // TRAVIX CODE: its panel's title and STAGE at the cursor in gold.
    const std::vector<uint8_t> travix = read_file(temp / "dumps/frame_145.bmp");
    EXPECT_GT(count_in(travix, 0, 28, 320, 16, gold), 0);
    EXPECT_GT(count_in(travix, 40, 56, 40, 8, gold), 0);
    EXPECT_EQ(count_in(travix, 40, 70, 40, 8, gold), 0);
    EXPECT_GT(count_in(travix, 40, 70, 40, 8, 0xFFFFFF), 0);   // LIVES
    // OPTIONS: CONTROLS in gold, the version right-aligned to x 280.
    const std::vector<uint8_t> options = read_file(temp / "dumps/frame_175.bmp");
    EXPECT_GT(count_in(options, 40, 56, 64, 8, gold), 0);
    EXPECT_GT(count_in(options, 232, 182, 48, 8, 0xA0A0A0), 0);
    EXPECT_EQ(count_in(options, 280, 182, 40, 8, 0xA0A0A0), 0);
    // VEXTON MODE: FREE PLAY, then BOSS RUSH in gold with its two lines of
    // description at rows 136 and 148.
    const std::vector<uint8_t> free_play = read_file(temp / "dumps/frame_215.bmp");
    EXPECT_GT(count_in(free_play, 0, 56, 320, 8, gold), 0);
    EXPECT_GT(count_in(free_play, 0, 136, 320, 8, 0xC0C0C0), 0);
    const std::vector<uint8_t> boss_rush = read_file(temp / "dumps/frame_225.bmp");
    EXPECT_EQ(count_in(boss_rush, 0, 56, 320, 8, gold), 0);
    EXPECT_GT(count_in(boss_rush, 0, 70, 320, 8, gold), 0);
    EXPECT_GT(count_in(boss_rush, 0, 136, 320, 8, 0xC0C0C0), 0);
    EXPECT_GT(count_in(boss_rush, 0, 148, 320, 8, 0xC0C0C0), 0);
    EXPECT_NE(free_play, boss_rush);

    expect_a_second_run_gives_the_same_lines();
}

// A state saved after the sequence's accept (frame 95), from which only the
// restored sequence can reach TRAVIX CODE, or on OPTIONS (frame 175), loads
// into the unbroken run.
TEST_F(EditionMenusRun, StatesInTheSequenceAndOnOptionsLoadIntoTheUnbrokenRun)
{
    expect_states_load_into_the_unbroken_run({95, 175}, 231, "--video-dump 145", [](int frame, const std::string& out) {
        if (frame < 145) {
            EXPECT_EQ(state_field(out, "page"), "travix") << out;
        }
    });
}

}  // namespace

namespace {

// Attack on frame 10 cuts the intro short, the hidden sequence (frames
// 50-140) opens TRAVIX CODE on its STAGE line with repeated characters
// allowed; two rights (150, 160) move the stage to the third, 2 ZIBBOLAND
// (game step 4); four downs (170-200) to START, attack (210) starts the
// code game on the choice page. One coin (250) and attack (260) lock OLWEN
// for controller 1; controller 2 comes to the page with attack (270), on
// OLWEN too, and locks her with attack (285) after another coin (280).
const std::string code_game_script = to_olwen_chosen_twice + "1200 end\n";

struct EditionCodeGameRun : EditionScriptedRun {
    void SetUp() override { prepare(code_game_script.c_str(), true); }
};

constexpr uint32_t first_controller_colour = 0xFF5050;
constexpr uint32_t second_controller_colour = 0x50A0FF;

// Pixels not black outside rows [top, bottom] of a dump.
int lit_outside_rows(const std::vector<uint8_t>& bmp, int top, int bottom)
{
    int n = 0;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) n += (y < top || y > bottom) && dump_pixel(bmp, x, y) != black;
    return n;
}

TEST_F(EditionCodeGameRun, AZibbolandCodeGameWithOlwenChosenTwice)
{
    fs::create_directories(temp / "dumps");
    const auto result = run("--hashes h1.txt --video-hashes v1.txt --sound-hashes s1.txt --video-dir dumps --video-dump 215 275 290 400 800 "
                            "900 1190");
    ASSERT_EQ(result.code, 0) << result.log;
    const std::vector<std::string> state = text_lines(result.out);
    ASSERT_EQ(state.size(), 7u) << result.out;
    EXPECT_EQ(state_field(state[0], "page"), "choice") << state[0];
    EXPECT_NE(state[0].find("travix stage 2 ZIBBOLAND (pending)"), std::string::npos) << state[0];

    // Controller 2 on the page beside controller 1's lock, both on OLWEN:
    // the second outline 3 pixels inside the first, (20, 36) to (83, 187).
    EXPECT_EQ(state_field(state[1], "choice"), "0* 0 -1 -1") << state[1];
    const std::vector<uint8_t> both = read_file(temp / "dumps/frame_275.bmp");
    ASSERT_EQ(both.size(), 215094u);
    EXPECT_EQ(dump_pixel(both, 17, 33), first_controller_colour);
    EXPECT_EQ(dump_pixel(both, 86, 190), first_controller_colour);
    EXPECT_EQ(dump_pixel(both, 20, 36), second_controller_colour);
    EXPECT_EQ(dump_pixel(both, 83, 187), second_controller_colour);
    EXPECT_EQ(count_in(both, 89, 33, 231, 158, second_controller_colour), 0);
    // Both locked: OLWEN twice, the second in slot 1, which shows character 0.
    EXPECT_EQ(state_field(state[2], "choice"), "0* 0* -1 -1") << state[2];
    EXPECT_EQ(state_field(state[2], "slots"), "0 1 -1 -1") << state[2];
    EXPECT_EQ(state_field(state[2], "characters"), "0 0 2 3") << state[2];
    EXPECT_EQ(state_field(state[3], "page"), "game") << state[3];
    EXPECT_EQ(state_field(state[3], "playing"), "03") << state[3];
    EXPECT_EQ(state_field(state[3], "lives"), "5 5 0 0") << state[3];

    // Stage 1's set-up, the jump still pending: black but for the stage's
    // name in gold at row 104.
    EXPECT_EQ(state_field(state[4], "game_step"), "2") << state[4];
    const std::vector<uint8_t> title = read_file(temp / "dumps/frame_800.bmp");
    ASSERT_EQ(title.size(), 215094u);
    EXPECT_GT(count_in(title, 0, 104, 320, 8, gold), 0);
    EXPECT_EQ(lit_outside_rows(title, 104, 111), 0);
    // Then the game goes on at step 4, stage 2, played by both slots.
    for (size_t k = 5; k < 7; ++k) {
        EXPECT_EQ(state_field(state[k], "game_step"), "4") << state[k];
        EXPECT_EQ(state[k].find("(pending)"), std::string::npos) << state[k];
        EXPECT_EQ(state_field(state[k], "characters"), "0 0 2 3") << state[k];
    }
    EXPECT_EQ(state_field(state[6], "step_phase"), "4") << state[6];
    EXPECT_NE(read_file(temp / "dumps/frame_1190.bmp"), title);

    expect_a_second_run_gives_the_same_lines();
}

// Attack on frame 10 cuts the intro short; down (50) to VEXTON MODE,
// attack (60) opens it, down (70) to BOSS RUSH, attack (80) starts it on
// the choice page; one coin (110) and attack (120) lock OLWEN. From then
// on nothing is pressed.
const char* const boss_rush_script =
    "10 press attack1 4\n50 press down1 4\n60 press attack1 4\n70 press down1 4\n80 press attack1 4\n"
    "110 poke 481C 01\n120 press attack1 4\n"
    "2000 end\n";

struct EditionBossRushRun : EditionScriptedRun {
    void SetUp() override { prepare(boss_rush_script, true); }
};

// The made-up stage 1's boss: enemy type 0x1F, pen 5 of sprite block 3
// (14, 9, 7) shown as 0x734A39.
constexpr uint8_t stage_1_boss_type = 0x1F;
constexpr uint32_t stage_1_boss_colour = 0x734A39;
constexpr uint16_t enemy_records = 0x4F80;
constexpr uint16_t enemy_record_size = 0xC0;

TEST_F(EditionBossRushRun, TheCrossingShowsItsTitleAndReachesTheStage1Boss)
{
    fs::create_directories(temp / "dumps");
    const auto result = run("--hashes h1.txt --video-hashes v1.txt --sound-hashes s1.txt --video-dir dumps --video-dump 100 1000 1990 "
                            "--state boss.state --state-save 1990");
    ASSERT_EQ(result.code, 0) << result.log;
    const std::vector<std::string> state = text_lines(result.out);
    ASSERT_EQ(state.size(), 3u) << result.out;
    EXPECT_EQ(state_field(state[0], "page"), "choice") << state[0];
    EXPECT_NE(state[0].find("mode boss rush, boss 0 crossing"), std::string::npos) << state[0];

    // The crossing, stage 1 in play: BOSS RUSH in gold (double size, rows
    // 64-79), "BOSS 1 OF 9" in white at row 92, the stage's title in white
    // at row 112 and the boss's name in gold (rows 136-151) over black.
    EXPECT_EQ(state_field(state[1], "page"), "game") << state[1];
    EXPECT_EQ(state_field(state[1], "game_step"), "2") << state[1];
    EXPECT_EQ(state_field(state[1], "step_phase"), "4") << state[1];
    EXPECT_NE(state[1].find("boss 0 crossing"), std::string::npos) << state[1];
    const std::vector<uint8_t> crossing = read_file(temp / "dumps/frame_1000.bmp");
    ASSERT_EQ(crossing.size(), 215094u);
    EXPECT_GT(count_in(crossing, 0, 64, 320, 16, gold), 0);
    EXPECT_EQ(count_in(crossing, 0, 80, 320, 56, gold), 0);
    EXPECT_GT(count_in(crossing, 0, 92, 320, 8, 0xFFFFFF), 0);
    EXPECT_GT(count_in(crossing, 0, 112, 320, 8, 0xFFFFFF), 0);
    EXPECT_EQ(count_in(crossing, 0, 100, 320, 12, 0xFFFFFF), 0);
    EXPECT_GT(count_in(crossing, 0, 136, 320, 16, gold), 0);
    EXPECT_EQ(lit_outside_rows(crossing, 64, 151), 0);
    // "BOSS 1 OF 9" is eleven letters centred on 320 columns: rows 92-99
    // are lit between columns 116 and 203 only.
    EXPECT_EQ(count_in(crossing, 0, 92, 116, 8, 0xFFFFFF), 0);
    EXPECT_EQ(count_in(crossing, 204, 92, 116, 8, 0xFFFFFF), 0);

    // Nothing pressed since the lock, the camera at the arena and the boss
    // in: the crossing is over and the game shows again with the boss.
    EXPECT_EQ(state_field(state[2], "game_step"), "2") << state[2];
    EXPECT_EQ(state_field(state[2], "step_phase"), "4") << state[2];
    EXPECT_EQ(state_field(state[2], "camera"), "0500") << state[2];
    EXPECT_EQ(state_field(state[2], "lives"), "5 0 0 0") << state[2];
    EXPECT_NE(state[2].find("mode boss rush, boss 0, "), std::string::npos) << state[2];
    const std::vector<uint8_t> arena = read_file(temp / "dumps/frame_1990.bmp");
    ASSERT_EQ(arena.size(), 215094u);
    EXPECT_TRUE(made_up_runs::colours_of(arena).count(stage_1_boss_colour));
    const std::vector<uint8_t> saved = read_file(temp / "boss.state");
    bool boss_in = false;
    for (uint16_t k = 0; k < 8; ++k) {
        const uint16_t record = uint16_t(enemy_records + enemy_record_size * k);
        boss_in = boss_in || (made_up_runs::saved_ram_byte(saved, record) != 0 &&
                              made_up_runs::saved_ram_byte(saved, uint16_t(record + 1)) == stage_1_boss_type);
    }
    EXPECT_TRUE(boss_in);

    expect_a_second_run_gives_the_same_lines();
}

}  // namespace
