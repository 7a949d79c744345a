// quorbles runs headless through the made-up stage 4: a TRAVIX CODE game
// from "4 LUDD'S TAVERN" through its story scene, the street with its
// objects and the wave, the arena where the street scenery sinks and lets
// the football player out, his fight and the closing script to stage 5's
// first frame; and a BOSS RUSH from the
// fourth boss (QUORBLES_BOSS_RUSH_FROM=4) whose crossing ends on the
// football player, whose fight the scripted presses win and after which the
// next crossing begins. Each run is made twice: the board, video and sound
// hash lines and the frame dumps agree; the dumps stay in the build folder
// (made_up_runs/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/edition/stage_made_up_runs.h"
#include "tests/kit/made_up_stage_1_scenes.h"
#include "tests/kit/made_up_stage_4.h"

namespace {

using namespace made_up_runs;
namespace stage = made_up_stage_4;

// The made-up kinds' colour blocks (pen 5): the players 0, the goons of
// type 0x01 block 1, the boss 3, the scenery 13, the scene's figure 14,
// the closing figure 5.
const uint32_t player_colour = sprite_colour(0, 5);
const uint32_t goon_colour = sprite_colour(1, 5);
const uint32_t boss_colour = sprite_colour(stage::boss_colour, 5);
const uint32_t scenery_colour = sprite_colour(stage::scenery_colour, 5);
const uint32_t figure_colour = sprite_colour(stage::figure_colour, 5);
const uint32_t closing_colour = sprite_colour(stage::closing_colour, 5);

constexpr uint16_t stage_event = 0x5640;
constexpr uint16_t players = 0x4A40;

using Stage4MadeUpRun = StageMadeUpRun;

// With the TRAVIX CODE line on the menu (the setting): attack (10) cuts the
// intro short, up twice (40, 50) reaches TRAVIX CODE, attack (60) opens it;
// four rights (70-100) choose "4 LUDD'S TAVERN"; downs and a right on the
// option lines (110-140) leave HEALTH on INFINITE, the last down (150)
// reaches START and attack (160) starts the code game on the choice page;
// a coin (210) and attack (220) lock OLWEN. From frame 1000 the player
// walks right and strikes, along the street and through the wave to the
// arena (the camera stops there near frame 4430); from 4460 he sweeps the
// arena, walking left and right by turns of 48 frames and striking.
const std::string code_road =
    "10 press attack1 4\n40 press up1 4\n50 press up1 4\n60 press attack1 4\n"
    "70 press right1 4\n80 press right1 4\n90 press right1 4\n100 press right1 4\n"
    "110 press down1 4\n120 press down1 4\n130 press right1 4\n140 press down1 4\n150 press down1 4\n160 press attack1 4\n"
    "210 poke 481C 01\n220 press attack1 4\n";

// The frames: the story scene, the first screen, the wave, the arena with
// the scenery sinking (the boss hidden), the fight, the closing and stage
// 5's first frame. The run ends at frame 5042.
constexpr int story = 900, first_screen = 1000, wave = 1600, sinking = 4470, fight = 4580, closing = 4980, stage_5 = 5034;

TEST_F(Stage4MadeUpRun, ACodeGameFromLuddsTavernToStage5)
{
    const std::string script = code_road + fight_presses(1000, 4460) + "4460 release right1\n" + sweep(1, 4460, 5042, 48, 12) + "5042 end\n";
    const std::vector<int> dumps = {story, first_screen, wave, sinking, fight, closing, stage_5};
    const std::string settings = "--settings code.ini";
    const StageRun run = run_quorbles(temp, program, "1", script, dumps, fight, settings);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // The game steps seen: stage 4 (8) from its story scene (phase 1)
    // through its gameplay (4) to its closing script (7), then stage 5 (9).
    // A run that stalls fails here naming the step it sat in.
    const char* const steps[] = {"8/1", "8/4", "8/4", "8/4", "8/4", "8/7"};
    for (size_t k = 0; k + 1 < dumps.size(); ++k)
        EXPECT_EQ(step_of(run.state[k]), steps[k]) << "frame " << dumps[k] << ": " << run.state[k];
    ASSERT_EQ(step_of(run.state.back()), "9/0") << "the run sat in game step " << step_of(run.state.back());
    for (const std::string& line : run.state) EXPECT_NE(line.find("travix stage 4 LUDD'S TAVERN,"), std::string::npos) << line;

    // The first screen at the path's start; the wave holds the camera with
    // its goons; the camera stops at the arena.
    EXPECT_EQ(state_field(run.state[1], "camera"), "0000");
    EXPECT_TRUE(colours_of(run.dumps.at(first_screen)).count(player_colour));
    EXPECT_FALSE(colours_of(run.dumps.at(first_screen)).count(goon_colour));
    EXPECT_TRUE(colours_of(run.dumps.at(wave)).count(goon_colour));
    EXPECT_EQ(state_field(run.state[3], "camera"), "0700");

    // At the arena the scenery and the figure the boss's entrance placed
    // show, the boss not yet; then the boss shows with his gauge's whole
    // colour (row 2 names stage 1's programs: word 0 yellow on his ring).
    const std::set<uint32_t> sinking_colours = colours_of(run.dumps.at(sinking));
    EXPECT_TRUE(sinking_colours.count(scenery_colour));
    EXPECT_TRUE(sinking_colours.count(figure_colour));
    EXPECT_FALSE(sinking_colours.count(boss_colour));
    const std::set<uint32_t> fight_colours = colours_of(run.dumps.at(fight));
    EXPECT_TRUE(fight_colours.count(boss_colour));
    EXPECT_TRUE(fight_colours.count(made_up_gauge::shown_colour(0)));
    EXPECT_FALSE(colours_of(run.dumps.at(sinking)).count(made_up_gauge::shown_colour(0)));

    // The state in the fight. The boss (kind 0x92) has come out (his state
    // past 1) and his gauge has started: five pieces, 160 vitality, a
    // palette slot. The scenery (variant 0) sank 32 pixels (0x80 a frame
    // down for 64 frames) and settled (state 4).
    const std::vector<uint8_t>& saved = run.saved;
    ASSERT_FALSE(saved.empty());
    const std::vector<uint16_t> bosses = records_of_type(saved, enemy_records, 8, stage::boss_type);
    ASSERT_EQ(bosses.size(), 1u);
    const uint16_t boss = bosses[0];
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(boss + 4)), stage::boss_kind);
    EXPECT_GT(saved_ram_byte(saved, uint16_t(boss + 0x2E)), 1);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(boss + 0x53)), 5);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(boss + 0x56)), 160);
    EXPECT_NE(saved_ram_word(saved, uint16_t(boss + 0x54)), 0);
    const std::vector<uint16_t> sceneries = records_of_type(saved, list_1_records, 10, stage::scenery_type);
    ASSERT_EQ(sceneries.size(), 1u);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(sceneries[0] + 2)), 4);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(sceneries[0] + 4)), stage::scenery_kind);
    EXPECT_EQ(saved_ram_word(saved, uint16_t(sceneries[0] + 0x16)), 0xFFE0);
    // Its floor edge: placed at x 264 + 16 and y 176 with the camera at
    // 0x700, it stands on column (280 - 64 + 1792) / 8 % 64 = 59 of row
    // (112 - 176) / 8 = 24; the block's 32 columns run from 54 round to 21
    // over rows 24-29: column 54 (flag 32) and 6-21 (flags 16-1) raised
    // (0x10), 55-63 and 0-5 plain (0).
    struct Cell {
        uint16_t column;
        uint8_t value;
    };
    const Cell cells[] = {{54, stage::raised_cell}, {55, 0}, {63, 0}, {0, 0}, {5, 0}, {6, stage::raised_cell}, {21, stage::raised_cell}};
    for (uint16_t row = 24; row < 30; ++row)
        for (const Cell& cell : cells)
            EXPECT_EQ(saved_ram_byte(saved, uint16_t(0x4000 + 64 * row + cell.column)), cell.value) << row << " " << cell.column;
    // The figure the boss's entrance placed: child type 7 on script 104.
    const std::vector<uint16_t> figures = records_of_type(saved, child_records, 6, 0x07);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(figures[0] + 4)), stage::figure_kind);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(figures[0] + 0x30)), stage::figure_script);

    // The closing: the players walk and the closing figure crosses; the
    // boss is gone.
    const std::set<uint32_t> closing_colours = colours_of(run.dumps.at(closing));
    EXPECT_TRUE(closing_colours.count(closing_colour));
    EXPECT_TRUE(closing_colours.count(player_colour));
    EXPECT_FALSE(closing_colours.count(boss_colour));

    // The second run saves its state in the closing: the stage event object
    // runs script 12 with the scene's figure in its second link word, the
    // player runs script 105 and the closing figure script 106.
    const StageRun again = run_quorbles(temp, program, "2", script, dumps, closing, settings);
    expect_same_runs(temp, run, again, "stage_4_code_");
    const std::vector<uint8_t>& closed = again.saved;
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ(saved_ram_byte(closed, uint16_t(stage_event + 0x30)), stage::closing_script);
    EXPECT_EQ(saved_ram_word(closed, uint16_t(stage_event + 0x45)), figures[0]);
    EXPECT_EQ(saved_ram_byte(closed, uint16_t(players + 0x30)), stage::player_script);
    bool closing_figure = false;
    for (uint16_t child : records_of_type(closed, child_records, 6, 0x07))
        closing_figure = closing_figure || (saved_ram_byte(closed, uint16_t(child + 0x30)) == stage::closing_figure_script &&
                                            saved_ram_byte(closed, uint16_t(child + 4)) == stage::closing_kind);
    EXPECT_TRUE(closing_figure);
}

// VEXTON MODE's BOSS RUSH from the menu: attack (10), down (50), attack
// (60), down (70), attack (80), a coin (110) and attack (120) lock OLWEN;
// from the fourth boss on (the environment). The crossing runs stage 4 to
// the arena along the street, where it ends once the football player is in
// (near frame 2400); from frame 1500 the player sweeps the arena, walking
// left and right by turns of 48 frames and striking; the boss's fall ends
// the fight and the crossing to the fifth boss begins.
const std::string boss_rush_road = "10 press attack1 4\n50 press down1 4\n60 press attack1 4\n70 press down1 4\n80 press attack1 4\n"
                                   "110 poke 481C 01\n120 press attack1 4\n";

// The crossing under its black title, the fight, the next crossing.
constexpr int crossing = 1000, boss_fight = 2520, next_crossing = 3300;

// The pixels of a colour in rows [top, bottom] and their columns' span.
struct Lit {
    int count = 0;
    int left = 320, right = -1;
};
Lit lit_in_rows(const std::vector<uint8_t>& bmp, int top, int bottom, uint32_t colour)
{
    Lit lit;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < 320; ++x)
            if (dump_pixel(bmp, x, y) == colour) {
                ++lit.count;
                lit.left = std::min(lit.left, x);
                lit.right = std::max(lit.right, x);
            }
    return lit;
}

TEST_F(Stage4MadeUpRun, ABossRushFromTheFootballPlayerWinsTheFightAndCrossesOn)
{
    const std::string script = boss_rush_road + sweep(1, 1500, 3310, 48, 12) + "3310 end\n";
    const std::vector<int> dumps = {crossing, boss_fight, next_crossing};
    setenv("QUORBLES_BOSS_RUSH_FROM", "4", 1);
    const StageRun run = run_quorbles(temp, program, "1", script, dumps, boss_fight, "");
    const StageRun again = run_quorbles(temp, program, "2", script, dumps, 0, "");
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // Stage 4 under the crossing (its gameplay, phase 4), shown as the black
    // title: "BOSS 4 OF 9" in white on rows 92-99, eleven letters centred on
    // 320 columns (116-203), and no figure of the game.
    EXPECT_NE(run.state[0].find("mode boss rush, boss 3 crossing,"), std::string::npos) << run.state[0];
    EXPECT_EQ(step_of(run.state[0]), "8/4") << run.state[0];
    const Lit count = lit_in_rows(run.dumps.at(crossing), 92, 99, 0xFFFFFF);
    EXPECT_GT(count.count, 0);
    EXPECT_GE(count.left, 116);
    EXPECT_LE(count.right, 203);
    EXPECT_FALSE(colours_of(run.dumps.at(crossing)).count(player_colour));

    // The crossing has ended on the football player (stage 4's fight, phase
    // 4), well within 12000 frames: he is in the enemy list and on the
    // screen.
    EXPECT_NE(run.state[1].find("mode boss rush, boss 3,"), std::string::npos) << run.state[1];
    EXPECT_EQ(step_of(run.state[1]), "8/4") << run.state[1];
    EXPECT_EQ(state_field(run.state[1], "camera"), "0700") << run.state[1];
    EXPECT_EQ(records_of_type(run.saved, enemy_records, 8, stage::boss_type).size(), 1u);
    EXPECT_TRUE(colours_of(run.dumps.at(boss_fight)).count(boss_colour));
    // The presses won the fight: the next crossing, to the fifth boss, runs
    // from stage 4's closing on.
    EXPECT_NE(run.state[2].find("mode boss rush, boss 4 crossing,"), std::string::npos)
        << "the run sat in game step " << step_of(run.state[2]) << ": " << run.state[2];

    expect_same_runs(temp, run, again, "stage_4_boss_rush_");
}

}  // namespace
