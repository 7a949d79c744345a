// quorbles runs headless through the made-up stage 8 into the ending: a
// TRAVIX CODE game from "8 NUCLEAR POWER PLANT" through Pellow, the carry,
// the robot, the ride and the closing scene to the ending's first frame,
// and a BOSS RUSH from the eighth boss (QUORBLES_BOSS_RUSH_FROM=8) whose
// crossing ends on Pellow, with no crossing to the robot, on through the
// whole ending, its staff roll and the name entry back to the VEXTON MODE
// page. Each run is made twice: the board, video and sound hash lines and
// the frame dumps agree; the dumps stay in the build folder
// (made_up_runs/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/edition/stage_made_up_runs.h"

using namespace made_up_runs;

namespace {

using Stage8Run = StageRun;

// The made-up kinds' colour blocks: the players' figures 0, the robot 14;
// Pellow, spawned from the scene's list, shows the fixed block 9 that his
// facing byte carries.
const uint32_t pellow_colour = sprite_colour(9, 5);
const uint32_t robot_colour = sprite_colour(14, 5);
const uint32_t player_colour = sprite_colour(0, 5);

struct Stage8MadeUpRun : StageMadeUpRun {};

// With the TRAVIX CODE line on the menu (the setting): attack (10) cuts the
// intro short, up twice (40, 50) reaches TRAVIX CODE, attack (60) opens it;
// nine rights (70-150) choose "8 NUCLEAR POWER PLANT"; downs and a right on
// the option lines (160-190) leave HEALTH on INFINITE, the last down (200)
// reaches START and attack (210) starts the code game on the choice page;
// a coin (260) and attack (270) lock OLWEN.
const std::string code_road =
    "10 press attack1 4\n40 press up1 4\n50 press up1 4\n60 press attack1 4\n"
    "70 press right1 4\n80 press right1 4\n90 press right1 4\n100 press right1 4\n110 press right1 4\n"
    "120 press right1 4\n130 press right1 4\n140 press right1 4\n150 press right1 4\n"
    "160 press down1 4\n170 press down1 4\n180 press right1 4\n190 press down1 4\n200 press down1 4\n210 press attack1 4\n"
    "260 poke 481C 01\n270 press attack1 4\n";

// The frames of the code game: stage 8's cutscene, its first screen, the
// wave (its goons come in once the camera passes x 176), Pellow (whom the
// player meets once the camera reaches the arena at x 828), the carry, the
// robot in its first and second forms, the objects that end the fight, the
// closing scene before and in its line-up, and the ending's first two
// frames. From frame 1000 the player walks right and strikes; from 3150 he
// turns about for Pellow and the robot. The run ends at frame 7478.
constexpr int cutscene = 1100, first_screen = 1185, wave = 1700, pellow = 3100, carry = 4300, robot = 4600, robot_form_1 = 5000,
              closing_objects = 5900, closing = 6700, line_up = 7000, ending = 7476, ending_next = 7477, code_end = 7478;

TEST_F(Stage8MadeUpRun, ACodeGameFromThePowerPlantToTheEnding)
{
    const std::string script = code_road + fight_presses(1000, 3150) + robot_presses(1, 3150, code_end) + std::to_string(code_end) + " end\n";
    const std::vector<int> dumps = {cutscene, first_screen, wave, pellow, carry, robot, robot_form_1,
                                    closing_objects, closing, line_up, ending, ending_next};
    const std::string settings = "--settings code.ini";
    const Stage8Run run = run_quorbles(temp, program, "1", script, dumps, robot, settings);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // Stage 8 (game step 15) through its cutscene (2), the wave and Pellow's
    // fight (5),
    // the carry (7), the robot's fight (9), the end objects (13) and the
    // closing scene (14), then the ending (16). A run that stalls fails here
    // naming the step it sat in.
    const char* const steps[] = {"15/2", "15/5", "15/5", "15/5", "15/7", "15/9", "15/9", "15/13", "15/14", "15/14", "16/0", "16/1"};
    for (size_t k = 0; k < dumps.size(); ++k)
        EXPECT_EQ(step_of(run.state[k]), steps[k]) << "frame " << dumps[k] << ": the run sat in game step " << step_of(run.state[k]);
    for (const std::string& line : run.state) EXPECT_NE(line.find("travix stage 8 NUCLEAR POWER PLANT,"), std::string::npos) << line;

    // The wave's goons of type 0x01 in their colour block, not yet on the
    // first screen.
    EXPECT_TRUE(colours_of(run.dumps.at(wave)).count(first_goon_colour));
    EXPECT_FALSE(colours_of(run.dumps.at(first_screen)).count(first_goon_colour));
    // Pellow in his colour block, not yet on the first screen; the robot in
    // its own through both forms, Pellow gone by then.
    EXPECT_TRUE(colours_of(run.dumps.at(pellow)).count(pellow_colour));
    EXPECT_FALSE(colours_of(run.dumps.at(first_screen)).count(pellow_colour));
    for (int frame : {robot, robot_form_1}) {
        EXPECT_TRUE(colours_of(run.dumps.at(frame)).count(robot_colour)) << frame;
        EXPECT_FALSE(colours_of(run.dumps.at(frame)).count(pellow_colour)) << frame;
    }
    EXPECT_FALSE(colours_of(run.dumps.at(closing)).count(robot_colour));
    // The closing scene's line-up: the present player's figure (kind 0) in
    // the players' colour block; the ending starts on a screen without
    // sprites.
    EXPECT_TRUE(colours_of(run.dumps.at(line_up)).count(player_colour));
    EXPECT_FALSE(colours_of(run.dumps.at(ending)).count(player_colour));

    // In the robot's fight: Pellow's record is free, the robot (type 0xEC)
    // walks in form 0 with its phase's 40 vitality; the carry left the camera
    // in 828-830 and `scene_over` set; `boss_beaten` is Pellow's, cleared by
    // the carry.
    const std::vector<uint8_t>& saved = run.saved;
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(records_of_type(saved, enemy_records, 8, 0xF6).empty());
    const std::vector<uint16_t> robots = records_of_type(saved, enemy_records, 8, 0xEC);
    ASSERT_EQ(robots.size(), 1u);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(robots[0] + 0x30)), 0);
    EXPECT_EQ(saved_ram_byte(saved, 0x4881), 1);   // scene_over
    EXPECT_EQ(saved_ram_byte(saved, 0x487D), 0);   // boss_beaten
    const uint16_t camera = saved_ram_word(saved, 0x48AC);
    EXPECT_GE(camera, 828);
    EXPECT_LE(camera, 830);

    const Stage8Run again = run_quorbles(temp, program, "2", script, dumps, 0, settings);
    expect_same_runs(temp, run, again, "stage_8_code_");
}

// VEXTON MODE's BOSS RUSH from the menu (as the other boss rush runs):
// attack (10), down (50), attack (60), down (70), attack (80), a coin (110)
// and attack (120) lock OLWEN; from the eighth boss on (the environment).
// The crossing walks stage 8 blindly (clearing away the wave's goons as
// they come) to the arena, where Pellow comes in;
// from frame 1540 the player fights him, from 2140 the robot; the presses
// end at 5200, in the closing scene. The ending then plays to its end with
// its staff roll, the name entry (the player's score is among the best)
// runs out; the player, still in play, would start the game again at the
// opening, and the ending rule takes the game back to the VEXTON MODE page.
const std::string boss_rush_road = "10 press attack1 4\n50 press down1 4\n60 press attack1 4\n70 press down1 4\n80 press attack1 4\n"
                                   "110 poke 481C 01\n120 press attack1 4\n";

constexpr int crossing = 1000, rush_pellow = 1700, rush_robot = 2300, rush_ending = 5434, staff_roll = 5534, next_entry = 5780,
              name_entry = 9000, restart = 10581, back = 10584, mode_page = 10770, rush_end = 10780;

TEST_F(Stage8MadeUpRun, ABossRushFromPellowPlaysTheEndingBackToTheModePage)
{
    const std::string script = boss_rush_road + fight_presses(1540, 2140) + robot_presses(1, 2140, 5200) + std::to_string(rush_end) + " end\n";
    const std::vector<int> dumps = {crossing,   rush_pellow, rush_robot, rush_ending, staff_roll,
                                    next_entry, name_entry,  restart,    back,        mode_page};
    setenv("QUORBLES_BOSS_RUSH_FROM", "8", 1);
    const Stage8Run run = run_quorbles(temp, program, "1", script, dumps, 0, "");
    const Stage8Run again = run_quorbles(temp, program, "2", script, dumps, 0, "");
    unsetenv("QUORBLES_BOSS_RUSH_FROM");
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // The crossing runs stage 8 (phase 5) to Pellow, "BOSS 8 OF 9".
    EXPECT_NE(run.state[0].find("mode boss rush, boss 7 crossing,"), std::string::npos) << run.state[0];
    EXPECT_EQ(step_of(run.state[0]), "15/5") << run.state[0];
    // It has ended on Pellow; after him no crossing: the robot is fought
    // straight on (phase 9).
    EXPECT_NE(run.state[1].find("mode boss rush, boss 7,"), std::string::npos) << run.state[1];
    EXPECT_EQ(step_of(run.state[1]), "15/5") << run.state[1];
    EXPECT_TRUE(colours_of(run.dumps.at(rush_pellow)).count(pellow_colour));
    EXPECT_NE(run.state[2].find("mode boss rush, boss 8,"), std::string::npos) << run.state[2];
    EXPECT_EQ(step_of(run.state[2]), "15/9") << run.state[2];
    EXPECT_TRUE(colours_of(run.dumps.at(rush_robot)).count(robot_colour));
    // The robot beaten, the game plays its ending; a staff roll entry shows,
    // and 246 frames later the next. The whole ending (over 3000 frames: the
    // background's 27 steps of 104 frames) plays to its end and the name
    // entry follows (mode phase 4).
    EXPECT_EQ(step_of(run.state[3]), "16/0") << "the run sat in game step " << step_of(run.state[3]);
    EXPECT_EQ(state_field(run.state[4], "game_step"), "16") << run.state[4];
    EXPECT_EQ(state_field(run.state[5], "game_step"), "16") << run.state[5];
    EXPECT_NE(run.dumps.at(staff_roll), run.dumps.at(rush_ending));
    EXPECT_NE(run.dumps.at(next_entry), run.dumps.at(staff_roll));
    EXPECT_EQ(state_field(run.state[6], "mode_phase"), "4") << "the run sat in " << run.state[6];
    // The name entry over, the game goes on at the opening with the player
    // still in play (mode phase 1, game step 1); that first play frame after
    // the ending asks the edition to leave, and three frames on the VEXTON
    // MODE page is back, where it stays.
    EXPECT_NE(run.state[7].find("page game, game_mode 2, mode_phase 1, game_step 1,"), std::string::npos) << run.state[7];
    EXPECT_NE(run.state[8].find("page vexton mode,"), std::string::npos) << run.state[8];
    EXPECT_NE(run.state[9].find("page vexton mode,"), std::string::npos) << run.state[9];

    expect_same_runs(temp, run, again, "stage_8_boss_rush_");
}

}  // namespace
