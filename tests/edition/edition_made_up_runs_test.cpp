// quorbles runs headless on the made-up game through the edition's own
// pages, driven by a script through the input path: the intro, a press that
// cuts it short for the menu, ARCADE, the choice page with OLWEN locked, the
// game 80 frames after the lock and slot 0 playing through its join; the
// same lines on every run, and states saved on the choice page and during
// the join loading into the unbroken run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"

using namespace arcade_support;

namespace {

// Attack on frame 10 cuts the intro short (its fade out leads to the menu
// 16 frames later), attack on frame 40 starts ARCADE; the made-up coinage
// asks two coins a credit, so one coin buys one from frame 70 on; attack
// on frame 80 locks OLWEN.
const char* const arcade_script = "10 press attack1 4\n40 press attack1 4\n70 poke 481C 01\n80 press attack1 4\n"
                                  "220 end\n";

struct EditionMadeUpRun : testing::Test {
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        ASSERT_FALSE(made_up_pack().empty());
        program = assets_support::make_program_folder(temp);
        ASSERT_TRUE(write_text(temp / "arcade.txt", arcade_script));
    }
    assets_support::ProgramRun run(const std::string& extra)
    {
        return assets_support::run_program(temp, program,
                                           "--assets " + shell_quoted(made_up_pack()) +
                                               " --script arcade.txt --fast --wide off " + extra);
    }
};

TEST_F(EditionMadeUpRun, FromTheIntroToAPlayingSlot)
{
    fs::create_directories(temp / "dumps");
    const auto result = run("--hashes h1.txt --video-hashes v1.txt --video-dir dumps --video-dump 5 32 42 81 160 161 "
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

    const auto again = run("--hashes h2.txt --video-hashes v2.txt");
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(read_text(temp / "h2.txt"), read_text(temp / "h1.txt"));
    EXPECT_EQ(read_text(temp / "v2.txt"), read_text(temp / "v1.txt"));
}

// A state saved on the choice page (frame 120) or during the join (frame
// 165) and loaded by a second run gives the unbroken run's lines after it.
TEST_F(EditionMadeUpRun, StatesOnTheChoicePageAndDuringAJoinLoadIntoTheUnbrokenRun)
{
    const auto unbroken = run("--hashes whole.txt");
    ASSERT_EQ(unbroken.code, 0) << unbroken.log;
    const std::vector<std::string> whole = text_lines(read_text(temp / "whole.txt"));
    ASSERT_EQ(whole.size(), 221u);
    for (int frame : {120, 165}) {
        SCOPED_TRACE(frame);
        const std::string state = " --state " + shell_quoted(temp / "s.state");
        const auto saving = run("--state-save " + std::to_string(frame) + state);
        ASSERT_EQ(saving.code, 0) << saving.log;
        const auto loading = run("--state-load --hashes loaded.txt" + state);
        ASSERT_EQ(loading.code, 0) << loading.log;
        const std::vector<std::string> loaded = text_lines(read_text(temp / "loaded.txt"));
        // Frames 1 and 2, then the state's frame + 1 on.
        ASSERT_EQ(loaded.size(), 2u + 221u - frame) << loading.log;
        EXPECT_EQ(loaded[0], whole[0]);
        EXPECT_EQ(loaded[1], whole[1]);
        for (size_t i = 2; i < loaded.size(); ++i) ASSERT_EQ(loaded[i], whole[frame - 2 + i]) << i;
    }
}

}  // namespace
