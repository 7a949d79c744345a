// quorbles plays the made-up stage 2 headless. A TRAVIX CODE game from
// "2 ZIBBOLAND", opened by the menu's TRAVIX CODE line, plays the stage
// from its story scene through both groups of park walkers, the food, the
// balloon's fight (a wobble, a series of thrown projectiles, the fly-off
// and the fall) and the cutscene after it to stage 3's first frame; a
// BOSS RUSH from the second boss crosses to the balloon, wins the fight
// with scripted presses and begins the next crossing. Every run ends by its
// script with exit 0 and gives the same lines and pictures on a second run;
// the dumps are kept in the build folder (made_up_runs/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/edition/stage_made_up_runs.h"
#include "tests/kit/made_up_stage_2.h"

using namespace arcade_support;
using made_up_runs::blows;
using made_up_runs::colours_of;
using made_up_runs::keep_dump;
using made_up_runs::saved_ram_byte;
using made_up_runs::saved_ram_word;

namespace {

// With travix_code=1 the main menu shows its TRAVIX CODE line: attack on
// frame 10 cuts the intro short, four downs (50-80) reach the line, attack
// (90) opens the page on its STAGE line; two rights (100, 110) choose
// 2 ZIBBOLAND, four downs (120-150) reach START, attack (160) starts the
// code game on the choice page; a coin (200) and attack (210) lock OLWEN.
const std::string to_zibboland_by_the_code_line =
    "10 press attack1 4\n50 press down1 4\n60 press down1 4\n70 press down1 4\n80 press down1 4\n90 press attack1 4\n"
    "100 press right1 4\n110 press right1 4\n120 press down1 4\n130 press down1 4\n140 press down1 4\n"
    "150 press down1 4\n160 press attack1 4\n200 poke 481C 01\n210 press attack1 4\n";

// The made-up sprite palette (bank 0x2D, block b) gives pen p the colour
// (31 s / 23 - b, 16 s / 23, 8 s / 23 + b) with s = 8 + p, a 5-bit channel
// v showing as (v << 3) | (v >> 2). Pen 5 (s 13: 17, 9, 4 before the block)
// of block 0, the players': (17, 9, 4), 0x8C4A21; of block 7, the park
// walkers': (10, 9, 11), 0x524A5A; of block 8, the balloon's: (9, 9, 12),
// 0x4A4A63; of block 10, its projectiles': (7, 9, 14), 0x394A73.
constexpr uint32_t player_colour = 0x8C4A21;
constexpr uint32_t walker_colour = 0x524A5A;
constexpr uint32_t balloon_colour = 0x4A4A63;
constexpr uint32_t projectile_colour = 0x394A73;

// The balloon's record is the first enemy record; its gauge fields.
constexpr uint16_t enemy_records = 0x4F80;
constexpr uint16_t gauge_pieces = 0x53;
constexpr uint16_t gauge_slot = 0x54;
constexpr uint16_t gauge_start_vitality = 0x56;
constexpr uint16_t ram_scene_map = 0x4875;

using NamedFrames = std::vector<std::pair<int, std::string>>;

struct Stage2Run : testing::Test {
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        ASSERT_FALSE(made_up_pack().empty());
        program = assets_support::make_program_folder(temp);
        ASSERT_TRUE(write_text(temp / "code.ini", "travix_code=1\n"));
    }
    void TearDown() override { unsetenv("QUORBLES_BOSS_RUSH_FROM"); }

    // One run of the script with the named dumps, into files tagged `tag`.
    struct Run {
        assets_support::ProgramRun result;
        std::vector<std::string> state;
        std::vector<std::vector<uint8_t>> pictures;
        std::string board, video, sound;
    };
    Run run(const std::string& script, const NamedFrames& named, const std::string& tag, const std::string& extra = "")
    {
        EXPECT_TRUE(write_text(temp / "run.txt", script));
        const std::string dumps = "dumps_" + tag;
        fs::create_directories(temp / dumps);
        std::string arguments = "--assets " + shell_quoted(made_up_pack()) +
                                " --script run.txt --fast --wide off --settings code.ini --hashes h_" + tag +
                                ".txt --video-hashes v_" + tag + ".txt --sound-hashes s_" + tag +
                                ".txt --video-dir " + dumps + " --video-dump";
        for (const auto& entry : named) arguments += " " + std::to_string(entry.first);
        Run r{assets_support::run_program(temp, program, arguments + " " + extra), {}, {}, "", "", ""};
        r.state = text_lines(r.result.out);
        for (const auto& [frame, name] : named) {
            const std::string file = temp / (dumps + "/frame_" + std::to_string(frame) + ".bmp");
            r.pictures.push_back(read_file(file));
            EXPECT_EQ(r.pictures.back().size(), 215094u) << name;
            keep_dump(file, name);
        }
        r.board = read_text(temp / ("h_" + tag + ".txt"));
        r.video = read_text(temp / ("v_" + tag + ".txt"));
        r.sound = read_text(temp / ("s_" + tag + ".txt"));
        return r;
    }
    static void expect_same(const Run& first, const Run& again)
    {
        EXPECT_FALSE(first.board.empty());
        EXPECT_EQ(again.board, first.board);
        EXPECT_EQ(again.video, first.video);
        EXPECT_EQ(again.sound, first.sound);
        ASSERT_EQ(again.pictures.size(), first.pictures.size());
        for (size_t i = 0; i < first.pictures.size(); ++i) EXPECT_EQ(again.pictures[i], first.pictures[i]) << i;
    }
};

// The code game (stage 2 from frame 976, one player: the park's kinds that
// come in games of two players or more stay out): player 1 walks right
// until the camera passes 0x200 - 336 = 0xB0, where the first two walkers
// come, and fights them; walks on over the food (0x280 - 336) to the second
// group (0x400 - 336 = 0x2B0) and fights it; walks on to the arena, where
// the camera stops at 0x730 and the balloon comes; fights it: a blow
// wobbles it, the next sends it forward to throw, and once it has swooped
// back a blow within its beaten health sends it off; its fall ends the
// fight (frame 4479). Then the stage's steps after the fight and its
// cutscene run unpressed, and stage 3 begins in frame 5048.
std::string code_game_script()
{
    return to_zibboland_by_the_code_line + "1000 hold right1\n1250 release right1\n" + blows(1, 1260, 1540) +
           "1540 hold right1\n1900 release right1\n" + blows(1, 1900, 2400) + "2400 hold right1\n3300 release right1\n" +
           blows(1, 3300, 4400) + "5052 end\n";
}

TEST_F(Stage2Run, ACodeGamePlaysStage2ThroughItsCutsceneToStage3)
{
    const NamedFrames named = {
        {900, "stage_2_story_scene_frame_900.bmp"},     {1001, "stage_2_first_screen_frame_1001.bmp"},
        {1350, "stage_2_walkers_frame_1350.bmp"},       {3900, "stage_2_balloon_frame_3900.bmp"},
        {4100, "stage_2_balloon_throws_frame_4100.bmp"}, {4552, "stage_2_cutscene_frame_4552.bmp"},
        {4732, "stage_2_cutscene_sway_frame_4732.bmp"},  {5048, "stage_2_then_stage_3_frame_5048.bmp"},
    };
    const std::string script = code_game_script();
    const Run first = run(script, named, "1", "--state fight.state --state-save 3900");
    ASSERT_EQ(first.result.code, 0) << first.result.log;
    ASSERT_EQ(first.state.size(), named.size()) << first.result.out;
    // The run ends in stage 3; a run that stalls names the step it sat in.
    const std::string& last = first.state.back();
    ASSERT_EQ(state_field(last, "game_step"), "6") << "the run sat in game step " << state_field(last, "game_step");
    EXPECT_EQ(state_field(last, "step_phase"), "0") << last;
    for (size_t i = 0; i + 1 < named.size(); ++i) {
        SCOPED_TRACE(first.state[i]);
        EXPECT_EQ(state_field(first.state[i], "game_step"), "4");
        EXPECT_EQ(state_field(first.state[i], "travix stage"), "2 ZIBBOLAND");
    }
    const char* const phases[] = {"1", "4", "4", "4", "4", "7", "7"};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(state_field(first.state[i], "step_phase"), phases[i]) << first.state[i];

    // The first screen: the camera at the path's start, player 1 in, no
    // enemy yet.
    EXPECT_EQ(state_field(first.state[1], "camera"), "0000");
    EXPECT_TRUE(colours_of(first.pictures[1]).count(player_colour));
    EXPECT_FALSE(colours_of(first.pictures[1]).count(walker_colour));
    // The first walkers, with the camera held at 0xCC while they fight.
    EXPECT_EQ(state_field(first.state[2], "camera"), "00CC");
    EXPECT_TRUE(colours_of(first.pictures[2]).count(walker_colour));
    EXPECT_TRUE(colours_of(first.pictures[2]).count(player_colour));
    // The balloon at the arena, the camera stopped on its limit.
    EXPECT_EQ(state_field(first.state[3], "camera"), "0730");
    EXPECT_TRUE(colours_of(first.pictures[3]).count(balloon_colour));
    EXPECT_FALSE(colours_of(first.pictures[3]).count(walker_colour));
    // Its gauge: started at its set-up's 160 with pieces of 2 (A); a blow
    // has left it 156, so t = 156 - (160 - 5 x 2) = 6 and three pieces show
    // (3 x 2 >= 6), run by a palette slot.
    const std::vector<uint8_t> fight = read_file(temp / "fight.state");
    ASSERT_GT(fight.size(), 28u + 8192u);
    EXPECT_EQ(saved_ram_byte(fight, enemy_records + 0x01), 0x05);
    EXPECT_EQ(saved_ram_byte(fight, enemy_records + gauge_start_vitality), 160);
    EXPECT_EQ(saved_ram_byte(fight, enemy_records + 0x1B), 156);
    EXPECT_EQ(saved_ram_byte(fight, enemy_records + gauge_pieces), 3);
    EXPECT_NE(saved_ram_word(fight, enemy_records + gauge_slot), 0);
    // Come forward, it throws: its projectiles in the picture.
    EXPECT_TRUE(colours_of(first.pictures[4]).count(projectile_colour));
    EXPECT_TRUE(colours_of(first.pictures[4]).count(balloon_colour));
    EXPECT_FALSE(colours_of(first.pictures[3]).count(projectile_colour));
    // The cutscene: the players' flying actors with the balloon's (its
    // placement puts the balloon's kind into the fifth child record), then
    // the players' swaying actors alone.
    EXPECT_TRUE(colours_of(first.pictures[5]).count(balloon_colour));
    EXPECT_TRUE(colours_of(first.pictures[5]).count(player_colour));
    EXPECT_FALSE(colours_of(first.pictures[6]).count(balloon_colour));
    EXPECT_TRUE(colours_of(first.pictures[6]).count(player_colour));

    // A second run gives the same lines and pictures; its state, saved in
    // the frame after the fall's (step 5, the second background), shows
    // scene_map 0x8400 changed to 0x8401 and the scene script's step next.
    const Run again = run(script, named, "2", "--state after.state --state-save 4480");
    ASSERT_EQ(again.result.code, 0) << again.result.log;
    expect_same(first, again);
    const std::vector<uint8_t> after = read_file(temp / "after.state");
    ASSERT_GT(after.size(), 28u + 8192u);
    EXPECT_EQ(saved_ram_word(after, ram_scene_map), 0x8401);
    EXPECT_EQ(saved_ram_byte(after, 0x4804), 6);
}

// BOSS RUSH from the second boss: attack on frame 10 cuts the intro short;
// down (50) to VEXTON MODE, attack (60) opens it, down (70) to BOSS RUSH,
// attack (80) starts it on the choice page; one coin (110) and attack (120)
// lock OLWEN. The crossing jumps to stage 2 and walks to the arena, where
// it ends once the balloon is in; player 1 fights it from frame 2700; its
// fall ends the fight (frame 3894) and the crossing to the third boss
// begins in the next frame.
std::string boss_rush_script()
{
    return "10 press attack1 4\n50 press down1 4\n60 press attack1 4\n70 press down1 4\n80 press attack1 4\n"
           "110 poke 481C 01\n120 press attack1 4\n" +
           blows(1, 2700, 3900) + "3900 end\n";
}

TEST_F(Stage2Run, BossRushFromTheBalloonWinsItsFightAndCrossesOn)
{
    setenv("QUORBLES_BOSS_RUSH_FROM", "2", 1);
    const NamedFrames named = {
        {1000, "stage_2_boss_rush_crossing_frame_1000.bmp"},
        {2600, "stage_2_boss_rush_balloon_frame_2600.bmp"},
        {3897, "stage_2_boss_rush_next_crossing_frame_3897.bmp"},
    };
    const std::string script = boss_rush_script();
    const Run first = run(script, named, "1");
    ASSERT_EQ(first.result.code, 0) << first.result.log;
    ASSERT_EQ(first.state.size(), named.size()) << first.result.out;
    // Crossing to the balloon in stage 2, under the black title.
    EXPECT_NE(first.state[0].find("mode boss rush, boss 1 crossing"), std::string::npos) << first.state[0];
    EXPECT_EQ(state_field(first.state[0], "game_step"), "4") << first.state[0];
    EXPECT_EQ(colours_of(first.pictures[0]).count(player_colour), 0u);
    // The crossing is over: the balloon at the arena, in the picture.
    EXPECT_NE(first.state[1].find("mode boss rush, boss 1, "), std::string::npos) << first.state[1];
    EXPECT_EQ(state_field(first.state[1], "game_step"), "4") << first.state[1];
    EXPECT_EQ(state_field(first.state[1], "step_phase"), "4") << first.state[1];
    EXPECT_EQ(state_field(first.state[1], "camera"), "0730") << first.state[1];
    EXPECT_TRUE(colours_of(first.pictures[1]).count(balloon_colour));
    // The fight won, the crossing to the third boss has begun.
    EXPECT_NE(first.state[2].find("mode boss rush, boss 2 crossing"), std::string::npos)
        << "the run sat in game step " << state_field(first.state[2], "game_step") << ": " << first.state[2];

    const Run again = run(script, named, "2");
    ASSERT_EQ(again.result.code, 0) << again.result.log;
    expect_same(first, again);
}

}  // namespace
