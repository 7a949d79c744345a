// quorbles runs headless on the made-up game through the edition's own
// pages, driven by a script through the input path: the attract, a press
// to the menu, ARCADE, the choice page with OLWEN locked, the game 80
// frames after the lock and slot 0 playing through its join; and through
// the menus: the hidden sequence to TRAVIX CODE, OPTIONS and VEXTON MODE
// with BOSS RUSH's description, frame dumps probed. The same lines on every
// run, and states saved on the choice page, during the join, in the middle
// of the hidden sequence and on OPTIONS loading into the unbroken run.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"

using namespace arcade_support;

namespace {

// Attack on frame 10 leaves the attract for the menu, attack on frame 20
// starts ARCADE; the made-up coinage asks two coins a credit, so one coin
// buys one from frame 50 on; attack on frame 60 locks OLWEN.
const char* const arcade_script = "10 press attack1 4\n20 press attack1 4\n50 poke 481C 01\n60 press attack1 4\n"
                                  "200 end\n";

// Attack on frame 10 leaves the attract; the sequence right, down, left,
// up, attack, jump, down, right, up, left from frame 20, ten frames apart,
// opens TRAVIX CODE at frame 110. Jump (120) goes back to the menu on the
// TRAVIX CODE line, up (130) to OPTIONS, attack (140) opens it; jump (150)
// back on OPTIONS, up twice (160, 170) to VEXTON MODE, attack (180) opens
// it, down (190) to BOSS RUSH.
const char* const menus_script =
    "10 press attack1 4\n"
    "20 press right1 4\n30 press down1 4\n40 press left1 4\n50 press up1 4\n60 press attack1 4\n"
    "70 press jump1 4\n80 press down1 4\n90 press right1 4\n100 press up1 4\n110 press left1 4\n"
    "120 press jump1 4\n130 press up1 4\n140 press attack1 4\n"
    "150 press jump1 4\n160 press up1 4\n170 press up1 4\n180 press attack1 4\n190 press down1 4\n"
    "200 end\n";

struct EditionMadeUpRun : testing::Test {
    TempFolder temp;
    std::string program;
    std::string script = "arcade.txt";
    void SetUp() override
    {
        ASSERT_FALSE(made_up_pack().empty());
        program = assets_support::make_program_folder(temp, true);
        ASSERT_TRUE(write_text(temp / "arcade.txt", arcade_script));
        ASSERT_TRUE(write_text(temp / "menus.txt", menus_script));
    }
    assets_support::ProgramRun run(const std::string& extra)
    {
        return assets_support::run_program(temp, program,
                                           "--assets " + shell_quoted(made_up_pack()) + " --script " + script +
                                               " --fast --wide off " + extra);
    }
    // A state saved at each frame and loaded by a second run gives the
    // unbroken run's 201 hash lines after it; `check` sees the loading run.
    void expect_states_load_into_the_unbroken_run(const std::vector<int>& frames, const std::string& loading_extra,
                                                  const std::function<void(int, const std::string&)>& check)
    {
        const auto unbroken = run("--hashes whole.txt");
        ASSERT_EQ(unbroken.code, 0) << unbroken.log;
        const std::vector<std::string> whole = text_lines(read_text(temp / "whole.txt"));
        ASSERT_EQ(whole.size(), 201u);
        for (int frame : frames) {
            SCOPED_TRACE(frame);
            const std::string state = " --state " + shell_quoted(temp / "s.state");
            const auto saving = run("--state-save " + std::to_string(frame) + state);
            ASSERT_EQ(saving.code, 0) << saving.log;
            const auto loading = run("--state-load --hashes loaded.txt " + loading_extra + state);
            ASSERT_EQ(loading.code, 0) << loading.log;
            check(frame, loading.out);
            const std::vector<std::string> loaded = text_lines(read_text(temp / "loaded.txt"));
            // Frames 1 and 2, then the state's frame + 1 on.
            ASSERT_EQ(loaded.size(), 2u + 201u - frame) << loading.log;
            EXPECT_EQ(loaded[0], whole[0]);
            EXPECT_EQ(loaded[1], whole[1]);
            for (size_t i = 2; i < loaded.size(); ++i) ASSERT_EQ(loaded[i], whole[frame - 2 + i]) << i;
        }
    }
};

TEST_F(EditionMadeUpRun, FromTheAttractToAPlayingSlot)
{
    fs::create_directories(temp / "dumps");
    const auto result = run("--hashes h1.txt --video-hashes v1.txt --video-dir dumps --video-dump 5 12 22 61 140 141 "
                            "160");
    ASSERT_EQ(result.code, 0) << result.log;
    const std::vector<std::string> state = text_lines(result.out);
    ASSERT_EQ(state.size(), 7u) << result.out;
    EXPECT_EQ(state_field(state[0], "page"), "attract") << state[0];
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
    const std::vector<uint8_t> bmp = read_file(temp / "dumps/frame_61.bmp");
    ASSERT_EQ(bmp.size(), 215094u);
    EXPECT_EQ(dump_pixel(bmp, 17, 33), 0xFF5050u);
    EXPECT_EQ(dump_pixel(bmp, 86, 190), 0xFF5050u);

    const auto again = run("--hashes h2.txt --video-hashes v2.txt");
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(read_text(temp / "h2.txt"), read_text(temp / "h1.txt"));
    EXPECT_EQ(read_text(temp / "v2.txt"), read_text(temp / "v1.txt"));
}

// A state saved on the choice page (frame 100) or during the join (frame
// 145) and loaded by a second run gives the unbroken run's lines after it.
TEST_F(EditionMadeUpRun, StatesOnTheChoicePageAndDuringAJoinLoadIntoTheUnbrokenRun)
{
    expect_states_load_into_the_unbroken_run({100, 145}, "", [](int, const std::string&) {});
}

constexpr uint32_t gold = 0xFFD840;

// Pixels of a colour in a rectangle of a 320 x 224 dump.
int count_in(const std::vector<uint8_t>& bmp, int x, int y, int w, int h, uint32_t colour)
{
    int n = 0;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) n += dump_pixel(bmp, column, row) == colour;
    return n;
}

TEST_F(EditionMadeUpRun, TheHiddenSequenceOptionsAndVextonMode)
{
    script = "menus.txt";
    // The probes look for the program's own letters.
    ASSERT_TRUE(fs::exists(fs::path(program) / "font.bmp"));
    fs::create_directories(temp / "dumps");
    const auto result =
        run("--hashes h1.txt --video-hashes v1.txt --video-dir dumps --video-dump 15 65 115 145 185 195");
    ASSERT_EQ(result.code, 0) << result.log;
    const std::vector<std::string> state = text_lines(result.out);
    ASSERT_EQ(state.size(), 6u) << result.out;
    const char* const pages[] = {"menu", "menu", "travix", "options", "vexton mode", "vexton mode"};
    for (size_t k = 0; k < state.size(); ++k) EXPECT_EQ(state_field(state[k], "page"), pages[k]) << state[k];

    // The main menu: ARCADE in gold on row 90, five lines; the sequence's
    // accept (frame 60) started nothing.
    const std::vector<uint8_t> menu = read_file(temp / "dumps/frame_65.bmp");
    ASSERT_EQ(menu.size(), 215094u);
    EXPECT_GT(count_in(menu, 0, 90, 320, 8, gold), 0);
    EXPECT_EQ(count_in(menu, 0, 101, 320, 8, gold), 0);
    EXPECT_GT(count_in(menu, 0, 101, 320, 8, 0xFFFFFF), 0);   // VEXTON MODE
    EXPECT_GT(count_in(menu, 0, 149, 320, 8, 0xD0D0D0), 0);   // the grey line under five items
    // TRAVIX CODE: its panel's title and STAGE at the cursor in gold.
    const std::vector<uint8_t> travix = read_file(temp / "dumps/frame_115.bmp");
    EXPECT_GT(count_in(travix, 0, 28, 320, 16, gold), 0);
    EXPECT_GT(count_in(travix, 40, 56, 40, 8, gold), 0);
    EXPECT_EQ(count_in(travix, 40, 70, 40, 8, gold), 0);
    EXPECT_GT(count_in(travix, 40, 70, 40, 8, 0xFFFFFF), 0);   // LIVES
    // OPTIONS: CONTROLS in gold, the version right-aligned to x 280.
    const std::vector<uint8_t> options = read_file(temp / "dumps/frame_145.bmp");
    EXPECT_GT(count_in(options, 40, 56, 64, 8, gold), 0);
    EXPECT_GT(count_in(options, 232, 182, 48, 8, 0xA0A0A0), 0);
    EXPECT_EQ(count_in(options, 280, 182, 40, 8, 0xA0A0A0), 0);
    // VEXTON MODE: FREE PLAY, then BOSS RUSH in gold with its two lines of
    // description at rows 136 and 148.
    const std::vector<uint8_t> free_play = read_file(temp / "dumps/frame_185.bmp");
    EXPECT_GT(count_in(free_play, 0, 56, 320, 8, gold), 0);
    EXPECT_GT(count_in(free_play, 0, 136, 320, 8, 0xC0C0C0), 0);
    const std::vector<uint8_t> boss_rush = read_file(temp / "dumps/frame_195.bmp");
    EXPECT_EQ(count_in(boss_rush, 0, 56, 320, 8, gold), 0);
    EXPECT_GT(count_in(boss_rush, 0, 70, 320, 8, gold), 0);
    EXPECT_GT(count_in(boss_rush, 0, 136, 320, 8, 0xC0C0C0), 0);
    EXPECT_GT(count_in(boss_rush, 0, 148, 320, 8, 0xC0C0C0), 0);
    EXPECT_NE(free_play, boss_rush);

    const auto again = run("--hashes h2.txt --video-hashes v2.txt");
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(read_text(temp / "h2.txt"), read_text(temp / "h1.txt"));
    EXPECT_EQ(read_text(temp / "v2.txt"), read_text(temp / "v1.txt"));
}

// A state saved after the sequence's accept (frame 65), from which only the
// restored sequence can reach TRAVIX CODE and its sound, or on OPTIONS
// (frame 145), loads into the unbroken run.
TEST_F(EditionMadeUpRun, StatesInTheSequenceAndOnOptionsLoadIntoTheUnbrokenRun)
{
    script = "menus.txt";
    expect_states_load_into_the_unbroken_run({65, 145}, "--video-dump 115", [](int frame, const std::string& out) {
        if (frame < 115) {
            EXPECT_EQ(state_field(out, "page"), "travix") << out;
        }
    });
}

}  // namespace
