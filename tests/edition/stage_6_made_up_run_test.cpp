// quorbles runs headless through the made-up stage 6: a TRAVIX CODE game
// from "6 DREAMLAND" up to bonus stage 2's first frame, and a BOSS RUSH
// from the sixth boss (QUORBLES_BOSS_RUSH_FROM=6) whose crossing ends on
// the stage 6 boss, whose four phases the scripted presses win and after
// which the next crossing begins. Each run is made twice: the board, video
// and sound hash lines and the frame dumps agree; the dumps stay in the
// build folder (made_up_runs/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/edition/stage_made_up_runs.h"
#include "tests/kit/made_up_engine_kinds.h"
#include "tests/kit/made_up_stage_6.h"

using namespace made_up_runs;

namespace {

// The made-up squares' inside is pen 5: the goons of type 0x01 draw in
// block 1, the players in block 0, the boss in 13 and its chain in 14.
const uint32_t goon_colour = sprite_colour(1, 5);
const uint32_t player_square_colour = sprite_colour(0, 5);
const uint32_t boss_square_colour = sprite_colour(made_up_stage_6::boss_colour, 5);
const uint32_t chain_square_colour = sprite_colour(made_up_stage_6::chain_colour, 5);
// The engine kinds: the fliers in block 7, the gorilla and the lumberjack
// in block 8.
const uint32_t flier_colour = sprite_colour(made_up_engine_kinds::flier_colour, 5);
const uint32_t walker_colour = sprite_colour(made_up_engine_kinds::walker_colour, 5);

// The records of a type among the 24 from 0x4D40: the children, then the
// enemies (0x4F80) and object list 1 (0x5280).
std::vector<uint16_t> records_of_type(const std::vector<uint8_t>& saved, uint8_t type)
{
    return made_up_runs::records_of_type(saved, child_records, 24, type);
}

struct Stage6MadeUpRun : StageMadeUpRun {};

// The code game of "6 DREAMLAND", six rights down the rows (the player
// locked at frame 240). From frame 1000 to 4800 the player walks right and
// strikes; the cutscenes then play with nothing pressed.
const std::string code_road = travix_code_road(6);

// The frames: the story scene, stage 6's first screen, its goons, the boss
// grown to full size, its fourth phase with the chain, the cutscene after
// the fight, the closing scene's line-up and bonus stage 2's start (its
// first frame near 5725), where the run ends.
constexpr int story = 950, first_screen = 1040, wave = 1900, boss = 3000, chain = 4400, cutscene = 4900, closing = 5620,
              bonus_2 = 5740;

TEST_F(Stage6MadeUpRun, ACodeGameFromDreamlandToBonus2)
{
    const std::string script = code_road + fight_presses(1000, 4800) + "4800 release right1\n" + std::to_string(bonus_2) + " end\n";
    const std::vector<int> dumps = {story, first_screen, wave, boss, chain, cutscene, closing, bonus_2};
    const std::string settings = "--settings code.ini";
    const StageRun run = run_quorbles(temp, program, "1", script, dumps, chain, settings);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // The game steps seen: stage 6 (11) from its story scene (1) through
    // its gameplay (4) to its cutscene (7) and closing scene (8), then bonus
    // stage 2 (12). A run that stalls fails here naming its step.
    const char* const steps[] = {"11/1", "11/4", "11/4", "11/4", "11/4", "11/7", "11/8"};
    for (size_t k = 0; k + 1 < dumps.size(); ++k)
        EXPECT_EQ(step_of(run.state[k]), steps[k]) << "frame " << dumps[k] << ": " << run.state[k];
    ASSERT_EQ(state_field(run.state.back(), "game_step"), "12") << "the run sat in game step " << step_of(run.state.back());
    for (const std::string& line : run.state) EXPECT_NE(line.find("travix stage 6 DREAMLAND,"), std::string::npos) << line;

    // The goons in their colour block, not yet on the first screen; the
    // boss in its own; the chain in its own in the fourth phase.
    EXPECT_FALSE(colours_of(run.dumps.at(first_screen)).count(goon_colour));
    EXPECT_TRUE(colours_of(run.dumps.at(wave)).count(goon_colour));
    // The flier and the gorilla among the goons, not on the first screen.
    for (uint32_t colour : {flier_colour, walker_colour}) {
        EXPECT_FALSE(colours_of(run.dumps.at(first_screen)).count(colour)) << std::hex << colour;
        EXPECT_TRUE(colours_of(run.dumps.at(wave)).count(colour)) << std::hex << colour;
    }
    EXPECT_TRUE(colours_of(run.dumps.at(boss)).count(boss_square_colour));
    EXPECT_FALSE(colours_of(run.dumps.at(boss)).count(chain_square_colour));
    EXPECT_TRUE(colours_of(run.dumps.at(chain)).count(chain_square_colour));
    // The closing scene's line-up shows the one player's actor and no boss.
    const std::set<uint32_t> line_up = colours_of(run.dumps.at(closing));
    EXPECT_TRUE(line_up.count(player_square_colour));
    EXPECT_FALSE(line_up.count(boss_square_colour));

    // The chain as the boss's fourth phase builds it from the record
    // 0x78BC: the head (type 0x7F, not shown: flags 4) in object list 1
    // names the boss (+0x38), which names it (+0x40); the tail (type 0xFE,
    // number 1) took the first child record, and the 20 links (type 0xFF)
    // every other record of the 24 from 0x4D40 but the bringer's (enemy
    // type 0x77, which stays where it stopped for good), numbered 22 down
    // to 3 in address order (no record was left for number 2), each
    // hanging from the one before (+0x2E) and naming the next (+0x2C): the
    // first from the head, the last over the tail.
    const std::vector<uint8_t>& saved = run.saved;
    ASSERT_FALSE(saved.empty());
    const std::vector<uint16_t> bosses = records_of_type(saved, made_up_stage_6::boss_type);
    const std::vector<uint16_t> heads = records_of_type(saved, 0x7F);
    const std::vector<uint16_t> tails = records_of_type(saved, 0xFE);
    const std::vector<uint16_t> links = records_of_type(saved, 0xFF);
    ASSERT_EQ(bosses.size(), 1u);
    ASSERT_EQ(heads.size(), 1u);
    ASSERT_EQ(tails.size(), 1u);
    ASSERT_EQ(links.size(), 20u);
    EXPECT_EQ(records_of_type(saved, 0x77).size(), 1u);
    const uint16_t the_boss = bosses[0], head = heads[0], tail = tails[0];
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(the_boss + 0x31)), 4);   // phase four
    EXPECT_GE(head, 0x5280);
    EXPECT_EQ(saved_ram_byte(saved, head), 4);
    EXPECT_EQ(saved_ram_word(saved, uint16_t(head + 0x38)), the_boss);
    EXPECT_EQ(saved_ram_word(saved, uint16_t(the_boss + 0x40)), head);
    EXPECT_EQ(saved_ram_word(saved, uint16_t(head + 0x40)), tail);
    EXPECT_EQ(tail, child_records);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(tail + 0x32)), 1);
    uint16_t previous = head;
    for (size_t k = 0; k < links.size(); ++k) {
        EXPECT_EQ(saved_ram_byte(saved, uint16_t(links[k] + 0x32)), 22 - k) << std::hex << links[k];
        EXPECT_EQ(saved_ram_word(saved, uint16_t(links[k] + 0x2E)), previous) << std::hex << links[k];
        EXPECT_EQ(saved_ram_word(saved, uint16_t(previous + 0x2C)), links[k]) << std::hex << links[k];
        EXPECT_EQ(saved_ram_word(saved, uint16_t(links[k] + 0x40)), tail) << std::hex << links[k];
        previous = links[k];
    }
    EXPECT_EQ(saved_ram_word(saved, uint16_t(tail + 0x2E)), previous);

    // The second run saves its state in the cutscene after the fight: the
    // boss's death has ended the fight (boss_beaten, and the step bytes it
    // sets: sub-phase 1, argument 0x0E) and no chain object is left.
    const StageRun again = run_quorbles(temp, program, "2", script, dumps, cutscene, settings);
    expect_same_runs(temp, run, again, "stage_6_code_");
    const std::vector<uint8_t>& after = again.saved;
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(saved_ram_byte(after, 0x487D), 1);
    EXPECT_EQ(saved_ram_byte(after, 0x4805), 1);
    EXPECT_EQ(saved_ram_byte(after, 0x4806), 0x0E);
    for (uint8_t type : {uint8_t(0x7F), uint8_t(0xFE), uint8_t(0xFF), made_up_stage_6::boss_type})
        EXPECT_TRUE(records_of_type(after, type).empty()) << int(type);
}

// The BOSS RUSH from the sixth boss on (the environment): the crossing
// runs stage 6 blindly to the boss; from frame 1400 to 3900 the player
// walks right and strikes.
//
// The crossing's title, the fight, the next crossing in stage 7.
constexpr int crossing = 1000, fight = 1600, next_crossing = 4600;

TEST_F(Stage6MadeUpRun, ABossRushFromTheStage6BossWinsItsFourPhasesAndCrossesOn)
{
    const std::string script = boss_rush_road + fight_presses(1400, 3900) + "3900 release right1\n4700 end\n";
    const std::vector<int> dumps = {crossing, fight, next_crossing};
    const BossRushRuns runs = run_boss_rush_twice(temp, program, 6, script, dumps, fight);
    const StageRun& run = runs.run;
    const StageRun& again = runs.again;
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // Stage 6 under the crossing, in its gameplay (phase 4), its black
    // title with "BOSS 6 OF 9" in white: eleven letters centred on 320
    // columns, so rows 92-99 are lit between columns 116 and 203 only.
    EXPECT_NE(run.state[0].find("mode boss rush, boss 5 crossing,"), std::string::npos) << run.state[0];
    EXPECT_EQ(step_of(run.state[0]), "11/4") << run.state[0];
    const std::vector<uint8_t>& title = run.dumps.at(crossing);
    int first_lit = 320, last_lit = -1;
    for (int y = 92; y < 100; ++y)
        for (int x = 0; x < 320; ++x)
            if (dump_pixel(title, x, y) == 0xFFFFFF) {
                first_lit = std::min(first_lit, x);
                last_lit = std::max(last_lit, x);
            }
    EXPECT_GE(first_lit, 116);
    EXPECT_LE(last_lit, 203);
    EXPECT_GT(last_lit, first_lit);
    EXPECT_EQ(dump_pixel(title, 8, 8), 0u);

    // The crossing has ended on the boss (type 0xF8 in the enemy list),
    // well within 12000 frames: the fight shows it.
    EXPECT_NE(run.state[1].find("mode boss rush, boss 5,"), std::string::npos) << run.state[1];
    EXPECT_EQ(step_of(run.state[1]), "11/4") << run.state[1];
    bool in_enemies = false;
    for (uint16_t record : records_of_type(run.saved, made_up_stage_6::boss_type)) in_enemies = in_enemies || record >= enemy_records;
    EXPECT_TRUE(in_enemies);
    EXPECT_TRUE(colours_of(run.dumps.at(fight)).count(boss_square_colour));
    // The presses won its four phases: the next crossing, to the seventh
    // boss, runs in stage 7.
    EXPECT_NE(run.state[2].find("mode boss rush, boss 6 crossing,"), std::string::npos) << run.state[2];
    EXPECT_EQ(state_field(run.state[2], "game_step"), "13") << "the run sat in game step " << step_of(run.state[2]);

    expect_same_runs(temp, run, again, "stage_6_boss_rush_");
}

}  // namespace
