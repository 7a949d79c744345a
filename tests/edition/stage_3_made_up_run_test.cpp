// quorbles runs headless through both parts of the made-up stage 3: a
// TRAVIX CODE game from "3 DISCOUNT CEMETERY" up to stage 4's first frame,
// and a BOSS RUSH from the third boss (QUORBLES_BOSS_RUSH_FROM=3) whose
// crossing ends on the gangsters, whose fight the scripted presses win and
// after which the next crossing begins. Each run is made twice: the board,
// video and sound hash lines and the frame dumps agree; the dumps stay in
// the build folder (made_up_runs/).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/edition/stage_made_up_runs.h"

using namespace made_up_runs;

namespace {

using Stage3Run = StageRun;

// The text layer's pen p (palette block 0, (31, 31, 31) at pen 15).
uint32_t text_colour(int pen)
{
    const uint32_t v = uint32_t(31 * (8 + pen) / 23);
    const uint32_t e = v << 3 | v >> 2;
    return e << 16 | e << 8 | e;
}

// The made-up kinds' colour blocks: the goons of type 0x01 draw in block 1,
// the gangsters in 7 (leader) and 8 (partner), the closing figures in 12.
const uint32_t goon_colour = sprite_colour(1, 5);
const uint32_t leader_colour = sprite_colour(7, 5);
const uint32_t partner_colour = sprite_colour(8, 5);
const uint32_t closing_colour = sprite_colour(12, 5);

using Stage3MadeUpRun = StageMadeUpRun;

// The code game on row 3, "3 DISCOUNT CEMETERY" (travix_code_road); from
// frame 1000 on the player walks right and strikes; from the rise's start
// (3131) on he strikes where he stands, turned left and right by turns of
// 48 frames, through the goons' wave that the rise brings (which come from
// both sides) and the boss pair.
const std::string code_road = travix_code_road(3);

std::string turning_blows(int from, int to)
{
    std::string script = std::to_string(from) + " release right1\n";
    for (int frame = from; frame < to; frame += 12)
        script += std::to_string(frame) + ((frame - from) / 48 % 2 ? " press right1 2\n" : " press left1 2\n") + std::to_string(frame) +
                  " press attack1 1\n";
    return script;
}

// The frames: stage 3's first screen, its wave, the barrier risen after the
// fight, the closing (the picture and the closing figure), the rise's
// start and middle, the boss pair after the rise (from near 7780, when
// the rise's last step has come and the goons' wave that it brings, fought
// by one player, is over), the second part's closing (from 9026), and
// stage 4's first frames (from 9144). The run ends at frame 9165.
constexpr int first_screen = 1010, wave = 1500, barrier_risen = 2960, closing = 3040, rise_start = 3132,
              rise_middle = 4400, boss_pair = 7850, part_2_closing = 9080, stage_4 = 9160;

TEST_F(Stage3MadeUpRun, ACodeGameFromTheCemeteryToStage4)
{
    const std::string script = code_road + fight_presses(1000, 3250) + turning_blows(3250, 9165) + "9165 end\n";
    const std::vector<int> dumps = {first_screen, wave,       barrier_risen,  closing, rise_start,
                                    rise_middle,  boss_pair, part_2_closing, stage_4};
    const std::string settings = "--settings code.ini";
    const Stage3Run run = run_quorbles(temp, program, "1", script, dumps, barrier_risen, settings);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // The game steps seen: stage 3 (6) through its gameplay (phase 4) to
    // its closing (8), stage 3 part 2 (7) from its gameplay (3) to its
    // closing (6), then stage 4 (8). A run that stalls fails here naming
    // the step it sat in.
    const char* const steps[] = {"6/4", "6/4", "6/4", "6/8", "7/3", "7/3", "7/3", "7/6"};
    for (size_t k = 0; k + 1 < dumps.size(); ++k)
        EXPECT_EQ(step_of(run.state[k]), steps[k]) << "frame " << dumps[k] << ": " << run.state[k];
    ASSERT_EQ(state_field(run.state.back(), "game_step"), "8") << "the run sat in game step " << step_of(run.state.back());
    for (const std::string& line : run.state) {
        EXPECT_NE(line.find("travix stage 3 DISCOUNT CEMETERY,"), std::string::npos) << line;
        EXPECT_NE(line.find("infinite health"), std::string::npos) << line;
    }

    // The wave: goons of type 0x01 in their colour block.
    EXPECT_TRUE(colours_of(run.dumps.at(wave)).count(goon_colour));
    EXPECT_FALSE(colours_of(run.dumps.at(first_screen)).count(goon_colour));

    // The fight over (boss_beaten), the scene not yet: both cemetery
    // obstacles have let go of the floor and stand (state 3); the barrier
    // has risen past height 127 and stays (state 5, no z speed).
    const std::vector<uint8_t>& saved = run.saved;
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved_ram_byte(saved, 0x487D), 1);   // boss_beaten
    EXPECT_EQ(saved_ram_byte(saved, 0x4881), 0);   // scene_over
    const std::vector<uint16_t> obstacles = records_of_type(saved, list_1_records, 10, 0x5F);
    ASSERT_EQ(obstacles.size(), 2u);
    for (uint16_t obstacle : obstacles) EXPECT_EQ(saved_ram_byte(saved, uint16_t(obstacle + 2)), 3) << std::hex << obstacle;
    const std::vector<uint16_t> barriers = records_of_type(saved, list_1_records, 10, 0x21);
    ASSERT_EQ(barriers.size(), 1u);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(barriers[0] + 2)), 5);
    const int16_t height = int16_t(saved_ram_word(saved, uint16_t(barriers[0] + 0x16)));
    EXPECT_GE(height, 128);
    EXPECT_EQ(saved_ram_word(saved, uint16_t(barriers[0] + 0x19)), 0);

    // The closing: "GRAVES" on the text layer's row 8 from column 29 (the
    // picture's first visible cell is column 12 of row 2: screen x 136,
    // y 48); each letter's tile is a box whose top row (y 49, x + 1 on)
    // has pen 1 + code % 15. And the closing figure in its colour block.
    const std::vector<uint8_t>& shown = run.dumps.at(closing);
    const char* const letters = "GRAVES";
    for (int k = 0; k < 6; ++k) {
        const int x = 136 + 8 * k + 1;
        EXPECT_EQ(dump_pixel(shown, x, 49), text_colour(1 + letters[k] % 15)) << letters[k];
    }
    EXPECT_NE(dump_pixel(run.dumps.at(barrier_risen), 177, 49), text_colour(1 + 'S' % 15));
    EXPECT_TRUE(colours_of(shown).count(closing_colour));
    EXPECT_FALSE(colours_of(run.dumps.at(barrier_risen)).count(closing_colour));

    // The rise moves layer A up: the rows above the players differ from
    // the part's first picture in the middle of the rise.
    int moved = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 16; x < 304; ++x) moved += dump_pixel(run.dumps.at(rise_start), x, y) != dump_pixel(run.dumps.at(rise_middle), x, y);
    EXPECT_GT(moved, 0);

    // The boss pair after the rise, each in its colour block; gone by the
    // second part's closing, whose figure shows.
    const std::set<uint32_t> pair = colours_of(run.dumps.at(boss_pair));
    EXPECT_TRUE(pair.count(leader_colour));
    EXPECT_TRUE(pair.count(partner_colour));
    const std::set<uint32_t> closed = colours_of(run.dumps.at(part_2_closing));
    EXPECT_FALSE(closed.count(leader_colour));
    EXPECT_FALSE(closed.count(partner_colour));
    EXPECT_TRUE(closed.count(closing_colour));

    // The second run saves its state with the boss pair: the rise ended at
    // exactly 1280 (camera_rise and layer A's y), its steps at the last
    // (scroll_step 5, the word 0x48CC 0xFF00), the arena's 6 x 9 floor
    // cells from 0x4460 are 0x10; the leader (variant 0, kind 0xC4) and
    // the partner (variant 1, kind 0xC3) name each other.
    const Stage3Run again = run_quorbles(temp, program, "2", script, dumps, boss_pair, settings);
    expect_same_runs(temp, run, again, "stage_3_code_");
    const std::vector<uint8_t>& risen = again.saved;
    ASSERT_FALSE(risen.empty());
    EXPECT_EQ(saved_ram_word(risen, 0x48B8), 1280);
    EXPECT_EQ(saved_ram_word(risen, 0x48C5), 1280);
    EXPECT_EQ(saved_ram_byte(risen, 0x48AB), 5);
    EXPECT_EQ(saved_ram_word(risen, 0x48CC), 0xFF00);
    for (uint16_t row = 0; row < 6; ++row)
        for (uint16_t column = 0; column < 9; ++column)
            EXPECT_EQ(saved_ram_byte(risen, uint16_t(0x4460 + 64 * row + column)), 0x10) << row << " " << column;
    const std::vector<uint16_t> gangsters = records_of_type(risen, enemy_records, 8, 0x3E);
    ASSERT_EQ(gangsters.size(), 2u);
    const uint16_t leader = saved_ram_byte(risen, uint16_t(gangsters[0] + 0x30)) == 0 ? gangsters[0] : gangsters[1];
    const uint16_t partner = leader == gangsters[0] ? gangsters[1] : gangsters[0];
    EXPECT_EQ(saved_ram_byte(risen, uint16_t(leader + 4)), 0xC4);
    EXPECT_EQ(saved_ram_byte(risen, uint16_t(partner + 4)), 0xC3);
    EXPECT_EQ(saved_ram_byte(risen, uint16_t(partner + 0x30)), 1);
    EXPECT_EQ(saved_ram_word(risen, uint16_t(leader + 0x41)), partner);
    EXPECT_EQ(saved_ram_word(risen, uint16_t(partner + 0x41)), leader);
}

// VEXTON MODE's BOSS RUSH from the third boss (boss_rush_road and the
// environment). The crossing runs stage 3 blindly to the gangsters; from
// frame 4150 the player walks right and strikes.
// The crossing in stage 3, the fight, the next crossing in stage 4.
constexpr int crossing = 1000, fight = 4300, next_crossing = 5190;

TEST_F(Stage3MadeUpRun, ABossRushFromTheGangstersWinsTheFightAndCrossesOn)
{
    const std::string script = boss_rush_road + fight_presses(4150, 5200) + "5200 end\n";
    const std::vector<int> dumps = {crossing, fight, next_crossing};
    const BossRushRuns runs = run_boss_rush_twice(temp, program, 3, script, dumps, fight);
    const Stage3Run& run = runs.run;
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // Stage 3 under the crossing (its gameplay, phase 4).
    EXPECT_TRUE(in_boss_rush(run.state[0], 2, true)) << run.state[0];
    EXPECT_EQ(step_of(run.state[0]), "6/4") << run.state[0];
    // The crossing has ended on the gangsters (stage 3 part 2's fight,
    // phase 3), well within 12000 frames: both are in the enemy list and
    // on the screen.
    EXPECT_TRUE(in_boss_rush(run.state[1], 2, false)) << run.state[1];
    EXPECT_EQ(step_of(run.state[1]), "7/3") << run.state[1];
    EXPECT_EQ(records_of_type(run.saved, enemy_records, 8, 0x3E).size(), 2u);
    const std::set<uint32_t> pair = colours_of(run.dumps.at(fight));
    EXPECT_TRUE(pair.count(leader_colour));
    EXPECT_TRUE(pair.count(partner_colour));
    // The presses won the fight: the next crossing, to the fourth boss,
    // runs in stage 4.
    EXPECT_TRUE(in_boss_rush(run.state[2], 3, true)) << run.state[2];
    EXPECT_EQ(state_field(run.state[2], "game_step"), "8") << "the run sat in game step " << step_of(run.state[2]);

    expect_same_runs(temp, run, runs.again, "stage_3_boss_rush_");
}

}  // namespace
