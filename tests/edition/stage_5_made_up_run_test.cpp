// quorbles runs headless through the made-up stage 5: a TRAVIX CODE game
// from "5 HARROWDALE BUTTE" up to stage 6's first frame, and a BOSS RUSH
// from the fifth boss (QUORBLES_BOSS_RUSH_FROM=5) whose crossing ends on
// the bear, whose fight the scripted presses win and after which the next
// crossing begins. Each run is made twice: the board, video and sound hash
// lines and the frame dumps agree; the dumps stay in the build folder
// (made_up_runs/).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/edition/stage_made_up_runs.h"
#include "tests/kit/made_up_stage_5.h"
#include "tests/kit/whole_game_script.h"

using namespace made_up_runs;

namespace {

// The made-up kinds' colour blocks (pen 5): the goons of type 0x01 block 1,
// the players 0, the bear 13, its pieces 14, its rocks 11.
const uint32_t goon_colour = sprite_colour(1, 5);
const uint32_t bear_colour = sprite_colour(made_up_stage_5::bear_colour, 5);
const uint32_t piece_colour = sprite_colour(made_up_stage_5::piece_colour, 5);
const uint32_t rock_colour = sprite_colour(made_up_stage_5::rock_colour, 5);

constexpr uint8_t bear_type = 0x20;
constexpr uint8_t rock_type = 0x35;
// The bear's gauge pieces left and vitality.
constexpr uint16_t gauge_pieces = 0x53;
constexpr uint16_t vitality = 0x1B;

// Work RAM.
constexpr uint16_t scene_music_part = 0x4880;
constexpr uint16_t scroll_step = 0x48AB;
constexpr uint16_t camera_x = 0x48AC;

using Stage5MadeUpRun = StageMadeUpRun;

// The frames of the code game: the story scene, stage 5's first screen,
// the goons, the pieces shaking before the break-through, the pieces gone
// and the bear out, the fight (rocks dropped, the gauge down), the end of
// the scene script, the cutscene with the bear's figure, its line-up and
// its wave, and stage 6's first frame. From frame 1000 the player walks
// on striking ahead and behind over a band of rows, as in the whole
// game's stage 5, through the goons, those that come in their
// own ways and the fat goons' wave; from 6600, before the bear breaks
// through, he walks right and strikes ahead until it is beaten (near
// 7506); from 7600 nothing is pressed, so that the cutscene plays to its
// end.
constexpr int story = 900, first_screen = 1010, goons = 1600, shaking = 6800, broken_through = 6970, fight = 7058,
              way_on = 7660, figure = 7750, line_up = 8030, wave = 8200, stage_6 = 8281;

TEST_F(Stage5MadeUpRun, ACodeGameFromTheButteToStage6)
{
    const std::string script = travix_code_road(5) + whole_game::march_sweeping_rows("1", 1000, 6600) + fight_presses(6600, 7600) + "7600 release right1\n8282 end\n";
    const std::vector<int> dumps = {story, first_screen, goons, shaking, broken_through, fight, figure, line_up, wave, stage_6};
    const std::string settings = "--settings code.ini";
    const StageRun run = run_quorbles(temp, program, "1", script, dumps, fight, settings);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // The game steps seen: stage 5 (9) from its story scene (phase 1)
    // through its gameplay (4) to its cutscene (8), then stage 6 (11). A
    // run that stalls fails here naming the step it sat in.
    const char* const steps[] = {"9/1", "9/4", "9/4", "9/4", "9/4", "9/4", "9/8", "9/8", "9/8"};
    for (size_t k = 0; k + 1 < dumps.size(); ++k)
        EXPECT_EQ(step_of(run.state[k]), steps[k]) << "frame " << dumps[k] << ": " << run.state[k];
    ASSERT_EQ(step_of(run.state.back()), "11/0") << "the run sat in game step " << step_of(run.state.back());
    for (const std::string& line : run.state) {
        EXPECT_NE(line.find("travix stage 5 HARROWDALE BUTTE,"), std::string::npos) << line;
        EXPECT_NE(line.find("infinite health"), std::string::npos) << line;
    }

    // The goons in their colour block; none on the first screen.
    EXPECT_TRUE(colours_of(run.dumps.at(goons)).count(goon_colour));
    EXPECT_FALSE(colours_of(run.dumps.at(first_screen)).count(goon_colour));
    // The pieces show while the bear (not yet shown) shakes them; they
    // have flown off once it has broken through and shows.
    const std::set<uint32_t> before = colours_of(run.dumps.at(shaking));
    EXPECT_TRUE(before.count(piece_colour));
    EXPECT_FALSE(before.count(bear_colour));
    const std::set<uint32_t> after = colours_of(run.dumps.at(broken_through));
    EXPECT_FALSE(after.count(piece_colour));
    EXPECT_TRUE(after.count(bear_colour));

    // The fight: the bear's gauge started with five pieces of 8 from 224
    // vitality, so with v left it shows 5 - (224 - v) / 8 pieces, and its
    // ring the colour of that count's program. The rank of the code game
    // lets its stamps drop rocks. The camera passed three cues (0x80,
    // 0x180, the arena's 0x300) and the bear's entrance asked for its music:
    // four music parts on.
    const std::vector<uint8_t>& saved = run.saved;
    ASSERT_FALSE(saved.empty());
    const std::vector<uint16_t> bears = records_of_type(saved, enemy_records, 8, bear_type);
    ASSERT_EQ(bears.size(), 1u);
    const int left = saved_ram_byte(saved, uint16_t(bears[0] + vitality));
    ASSERT_GT(left, made_up_stage_5::bear_beaten);
    const int pieces = 5 - (224 - left) / made_up_stage_5::gauge_piece;
    EXPECT_LT(pieces, 5);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(bears[0] + gauge_pieces)), pieces);
    const std::set<uint32_t> fighting = colours_of(run.dumps.at(fight));
    EXPECT_TRUE(fighting.count(made_up_stage_5::gauge_shown_colour(pieces))) << pieces;
    EXPECT_FALSE(records_of_type(saved, list_1_records, 10, rock_type).empty());
    EXPECT_TRUE(fighting.count(rock_colour));
    EXPECT_EQ(saved_ram_byte(saved, scroll_step), 3);
    EXPECT_EQ(saved_ram_byte(saved, scene_music_part), 4);

    // The cutscene: the bear's figure, then the player's line-up actor,
    // then the wave, whose lines differ from the line-up's picture.
    EXPECT_TRUE(colours_of(run.dumps.at(figure)).count(bear_colour));
    EXPECT_TRUE(colours_of(run.dumps.at(line_up)).count(player_colour));
    EXPECT_NE(run.dumps.at(wave), run.dumps.at(line_up));

    // The second run saves its state at the end of the scene script: the
    // way on took the camera to 0x380 and past the fourth cue.
    const StageRun again = run_quorbles(temp, program, "2", script, dumps, way_on, settings);
    expect_same_runs(temp, run, again, "stage_5_code_");
    ASSERT_FALSE(again.saved.empty());
    EXPECT_EQ(saved_ram_word(again.saved, camera_x), made_up_stage_5::way_on_x);
    EXPECT_EQ(saved_ram_byte(again.saved, scroll_step), 4);
    EXPECT_EQ(saved_ram_byte(again.saved, scene_music_part), 5);
}

// BOSS RUSH from the fifth boss: the crossing runs stage 5 blindly until
// the bear is in the enemy list (after the goons and the fat goons' wave,
// near frame 1800); from frame 1300 the player walks right and strikes
// until it is beaten, and the next crossing begins.
constexpr int crossing = 1000, bear_fight = 1900, next_crossing = 2700;

TEST_F(Stage5MadeUpRun, ABossRushFromTheBearWinsTheFightAndCrossesOn)
{
    const std::string script = boss_rush_road + fight_presses(1300, 2590) + "2590 release right1\n2710 end\n";
    const std::vector<int> dumps = {crossing, bear_fight, next_crossing};
    const BossRushRuns runs = run_boss_rush_twice(temp, program, 5, script, dumps, bear_fight);
    const StageRun& run = runs.run;
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // Stage 5 under the crossing's black title (its gameplay, phase 4).
    EXPECT_TRUE(in_boss_rush(run.state[0], 4, true)) << run.state[0];
    EXPECT_EQ(step_of(run.state[0]), "9/4") << run.state[0];
    EXPECT_FALSE(colours_of(run.dumps.at(crossing)).count(player_colour));
    // The crossing has ended on the bear, well within 12000 frames: it is
    // in the enemy list and in the picture.
    EXPECT_TRUE(in_boss_rush(run.state[1], 4, false)) << run.state[1];
    EXPECT_EQ(step_of(run.state[1]), "9/4") << run.state[1];
    EXPECT_EQ(records_of_type(run.saved, enemy_records, 8, bear_type).size(), 1u);
    EXPECT_TRUE(colours_of(run.dumps.at(bear_fight)).count(bear_colour));
    // The presses beat the bear: the crossing to the sixth boss has begun.
    EXPECT_TRUE(in_boss_rush(run.state[2], 5, true)) << "the run sat in game step " << step_of(run.state[2]) << ": " << run.state[2];

    expect_same_runs(temp, run, runs.again, "stage_5_boss_rush_");
}

}  // namespace
