// quorbles runs headless through the made-up stage 7: a TRAVIX CODE game
// from "7 CHANNEL 6" through its story scene, its wave, the boss's entrance
// with his four helpers and his fight, the cutscene with its chain of links
// and the closing scene up to stage 8's first frame; and a BOSS RUSH from
// the seventh boss (QUORBLES_BOSS_RUSH_FROM=7) whose crossing ends on him,
// whose fight the scripted presses win and after which the next crossing
// begins. Each run is made twice: the board, video and sound hash lines and
// the frame dumps agree; the dumps stay in the build folder (made_up_runs/).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/edition/stage_made_up_runs.h"
#include "tests/kit/made_up_stage_1_scenes.h"
#include "tests/kit/made_up_stage_7.h"

using namespace made_up_runs;

namespace {

// Right held from `from` to `to`, attack every 24 frames on the way.
std::string walk_presses(int from, int to)
{
    return fight_presses(from, to) + std::to_string(to) + " release right1\n";
}

// The fight: from `from` to `to` the player walks by turns of 64 frames,
// two turns left and one right, and attacks every 16 frames; the boss
// keeps 64 pixels off while he strikes, so the player must go to him.
std::string turning_fight_presses(int from, int to)
{
    std::string script;
    const char* side = nullptr;
    for (int frame = from; frame < to; frame += 4) {
        if (frame % 64 == 0 || !side) {
            if (side) script += std::to_string(frame) + " release " + side + "1\n";
            side = (frame / 64) % 3 != 2 ? "left" : "right";
            script += std::to_string(frame) + " hold " + side + "1\n";
        }
        if (frame % 16 == 8) script += std::to_string(frame) + " press attack1 2\n";
    }
    return script + std::to_string(to) + " release " + side + "1\n";
}

// The made-up kinds' colour blocks (pen 5): the goons of type 0x01 block 1,
// the stage 7 boss 3, his helpers 13, the cutscene's actors 14, the closing
// scene's lead 11.
const uint32_t goon_colour = sprite_colour(1, 5);
const uint32_t boss_colour = sprite_colour(made_up_stage_7::boss_colour, 5);
const uint32_t helper_colour = sprite_colour(made_up_stage_7::helper_colour, 5);
const uint32_t actor_colour = sprite_colour(made_up_stage_7::actor_colour, 5);
const uint32_t closing_colour = sprite_colour(made_up_stage_7::closing_colour, 5);

// Whether a dump shows one of the gauge's colours (the boss's ring).
bool shows_gauge_colour(const std::vector<uint8_t>& bmp)
{
    const std::set<uint32_t> colours = colours_of(bmp);
    for (int n = 0; n < 5; ++n)
        if (colours.count(made_up_gauge::shown_colour(n))) return true;
    return false;
}

struct Stage7MadeUpRun : StageMadeUpRun {};

// With the TRAVIX CODE line on the menu (the setting): attack (10) cuts the
// intro short, up twice (40, 50) reaches TRAVIX CODE, attack (60) opens it;
// eight rights (70-140) choose "7 CHANNEL 6"; downs and a right on the
// option lines (150-180) leave HEALTH on INFINITE, the last down (190)
// reaches START and attack (200) starts the code game on the choice page;
// a coin (250) and attack (260) lock OLWEN.
const std::string code_road =
    "10 press attack1 4\n40 press up1 4\n50 press up1 4\n60 press attack1 4\n"
    "70 press right1 4\n80 press right1 4\n90 press right1 4\n100 press right1 4\n"
    "110 press right1 4\n120 press right1 4\n130 press right1 4\n140 press right1 4\n"
    "150 press down1 4\n160 press down1 4\n170 press right1 4\n180 press down1 4\n190 press down1 4\n200 press attack1 4\n"
    "250 poke 481C 01\n260 press attack1 4\n";

// The frames: the story scene (its attack skip comes at 1004), the first
// screen, the wave, the boss with his helpers and his gauge, the cutscene
// with the chain stopped, the closing scene, stage 8's first frames. The
// walk to the arena (camera x 2192, past the descending prop with its
// hanging pieces and the kind 0x91 appearance point) ends by 5160, the fight near 6200; the run ends at frame
// 7405.
constexpr int story = 960, first_screen = 1010, wave = 2100, boss = 5800, cutscene = 6680, closing = 6800, stage_8 = 7400;

TEST_F(Stage7MadeUpRun, ACodeGameFromChannel6ToStage8)
{
    const std::string script = code_road + walk_presses(1000, 4880) + turning_fight_presses(4880, 6400) + "7405 end\n";
    const std::vector<int> dumps = {story, first_screen, wave, boss, cutscene, closing, stage_8};
    const std::string settings = "--settings code.ini";
    const StageRun run = run_quorbles(temp, program, "1", script, dumps, boss, settings);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    ASSERT_EQ(run.state.size(), dumps.size()) << run.log;

    // The game steps seen: stage 7 (13) from its story scene (phase 1)
    // through its gameplay (4) and cutscene (7) to its closing (8), then
    // stage 8 (15). A run that stalls fails here naming the step it sat in.
    const char* const steps[] = {"13/1", "13/4", "13/4", "13/4", "13/7", "13/8"};
    for (size_t k = 0; k + 1 < dumps.size(); ++k)
        EXPECT_EQ(step_of(run.state[k]), steps[k]) << "frame " << dumps[k] << ": " << run.state[k];
    ASSERT_EQ(state_field(run.state.back(), "game_step"), "15") << "the run sat in game step " << step_of(run.state.back());
    for (const std::string& line : run.state) EXPECT_NE(line.find("travix stage 7 CHANNEL 6,"), std::string::npos) << line;

    // The story scene: "STORY@6#" on the text layer's row 24 from column 18
    // (screen x 48, y 176); the printer's tile code of a character is the
    // character less 0x30, and each tile is a box whose top row (y 177,
    // x + 1 on) has pen 1 + code % 15.
    const char* const letters = "STORY";
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(dump_pixel(run.dumps.at(story), 48 + 8 * k + 1, 177), text_colour(1 + (letters[k] - 0x30) % 15)) << letters[k];

    // The wave: goons of type 0x01 in their colour block, not yet on the
    // first screen.
    EXPECT_TRUE(colours_of(run.dumps.at(wave)).count(goon_colour));
    EXPECT_FALSE(colours_of(run.dumps.at(first_screen)).count(goon_colour));

    // The boss and his helpers in their colour blocks, the boss's ring in
    // one of the gauge's colours.
    const std::set<uint32_t> fight = colours_of(run.dumps.at(boss));
    EXPECT_TRUE(fight.count(boss_colour));
    EXPECT_TRUE(fight.count(helper_colour));
    EXPECT_TRUE(shows_gauge_colour(run.dumps.at(boss)));
    EXPECT_FALSE(shows_gauge_colour(run.dumps.at(first_screen)));

    // The fight's state: the camera stopped at the arena; the boss (kind
    // 0x70) past his entrance and hurt; his four helpers, named by his
    // fields +0x33, +0x35, +0x37 and +0x39 in turn, back where the
    // entrance's slides began (world x 2335 - 64, - 16, + 144, + 192, y
    // 200, height 32), standing (state 0) in their own animation 5.
    const std::vector<uint8_t>& saved = run.saved;
    ASSERT_FALSE(saved.empty());
    const uint16_t camera_x = saved_ram_word(saved, 0x48AC);
    EXPECT_EQ(camera_x, made_up_stage_7::arena_camera_x);
    const std::vector<uint16_t> bosses = records_of_type(saved, enemy_records, 8, 0x37);
    ASSERT_EQ(bosses.size(), 1u);
    const uint16_t kabuki = bosses[0];
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(kabuki + 4)), made_up_stage_7::boss_kind);
    EXPECT_NE(saved_ram_byte(saved, uint16_t(kabuki + 2)), 0);
    EXPECT_EQ(saved_ram_byte(saved, uint16_t(kabuki + 0x57)), 0);
    EXPECT_LT(saved_ram_byte(saved, uint16_t(kabuki + 0x1B)), 224);
    const int world_x[4] = {2271, 2319, 2479, 2527};
    for (int i = 0; i < 4; ++i) {
        const uint16_t helper = saved_ram_word(saved, uint16_t(kabuki + 0x33 + 2 * i));
        EXPECT_EQ(saved_ram_byte(saved, uint16_t(helper + 1)), 0x37) << i;
        EXPECT_EQ(saved_ram_byte(saved, uint16_t(helper + 4)), made_up_stage_7::helper_kind) << i;
        EXPECT_EQ(saved_ram_byte(saved, uint16_t(helper + 2)), 0) << i;
        EXPECT_EQ(saved_ram_byte(saved, uint16_t(helper + 5)) & 0x7F, 5) << i;
        EXPECT_EQ(int(int16_t(saved_ram_word(saved, uint16_t(helper + 0x0C)))) + camera_x, world_x[i]) << i;
        EXPECT_EQ(saved_ram_word(saved, uint16_t(helper + 0x11)), 200) << i;
        EXPECT_EQ(saved_ram_word(saved, uint16_t(helper + 0x16)), 32) << i;
    }

    // The cutscene's actors and the chain show; the boss is gone. The
    // closing scene shows its lead.
    const std::set<uint32_t> after = colours_of(run.dumps.at(cutscene));
    EXPECT_TRUE(after.count(actor_colour));
    EXPECT_FALSE(after.count(boss_colour));
    EXPECT_TRUE(colours_of(run.dumps.at(closing)).count(closing_colour));
    EXPECT_FALSE(colours_of(run.dumps.at(cutscene)).count(closing_colour));

    // The second run saves its state with the chain stopped: the camera on
    // 2496; the signal cleared again; the six links and their partners
    // (type 244, links at height 0, partners at 40) at rest where the
    // chain's two marks leave them: the first link at world x 2600 (240
    // frames at 2 pixels from 2120), each next one 96 pixels (48 frames)
    // behind, since each starts when the one before reaches 2216; the four
    // actors at world x 2595 + 40 n.
    const StageRun again = run_quorbles(temp, program, "2", script, dumps, cutscene, settings);
    expect_same_runs(temp, run, again, "stage_7_code_");
    const std::vector<uint8_t>& chain = again.saved;
    ASSERT_FALSE(chain.empty());
    const uint16_t cutscene_camera_x = saved_ram_word(chain, 0x48AC);
    EXPECT_EQ(cutscene_camera_x, made_up_stage_7::exit_camera_x);
    EXPECT_EQ(saved_ram_byte(chain, 0x4882), 0);
    std::vector<uint16_t> links = records_of_type(chain, enemy_records, 8, 244);
    const std::vector<uint16_t> more = records_of_type(chain, list_1_records, 10, 244);
    links.insert(links.end(), more.begin(), more.end());
    ASSERT_EQ(links.size(), 12u);
    std::vector<int> link_xs, partner_xs;
    for (uint16_t link : links) {
        EXPECT_EQ(saved_ram_word(chain, uint16_t(link + 0x0F)), 0) << std::hex << link;
        const int x = int(int16_t(saved_ram_word(chain, uint16_t(link + 0x0C)))) + cutscene_camera_x;
        (saved_ram_word(chain, uint16_t(link + 0x16)) == 0 ? link_xs : partner_xs).push_back(x);
    }
    const std::vector<int> rest = {2120, 2216, 2312, 2408, 2504, 2600};
    std::sort(link_xs.begin(), link_xs.end());
    std::sort(partner_xs.begin(), partner_xs.end());
    EXPECT_EQ(link_xs, rest);
    EXPECT_EQ(partner_xs, rest);
    for (uint16_t n = 0; n < 4; ++n) {
        const uint16_t actor = uint16_t(0x4D40 + 0x60 * n);
        EXPECT_EQ(saved_ram_byte(chain, uint16_t(actor + 4)), made_up_stage_7::actor_kind) << n;
        EXPECT_EQ(int(int16_t(saved_ram_word(chain, uint16_t(actor + 0x0C)))) + cutscene_camera_x, 2595 + 40 * n) << n;
    }
}

// A BOSS RUSH from the seventh boss on: the crossing runs stage 7 blindly
// to the boss and leaves the player some 20 pixels down the floor from the
// boss's row (y 200), where the boss, out of reach, only walks; from frame
// 2680 the player walks up for 16 frames, and from 2688 he fights. The
// dumps: the crossing in stage 7, the fight, the next crossing in stage 8.
constexpr int crossing = 1500, rush_fight = 3000, next_crossing = 4350;

TEST_F(Stage7MadeUpRun, ABossRushFromTheSeventhBossWinsTheFightAndCrossesOn)
{
    const std::string script =
        boss_rush_road + "2680 hold up1\n2696 release up1\n" + turning_fight_presses(2688, 3700) + "4360 end\n";
    const std::vector<int> dumps = {crossing, rush_fight, next_crossing};
    const BossRushRuns runs = run_boss_rush_twice(temp, program, 7, script, dumps, rush_fight);
    const StageRun& run = runs.run;
    ASSERT_EQ(run.code, 0) << run.log;

    // Stage 7 under the crossing (its gameplay, phase 4); the crossing
    // ended on the boss (still phase 4); the presses won the fight: the next
    // crossing, to the eighth boss, runs in stage 8 after stage 7's
    // cutscene and closing scene.
    expect_boss_rush_steps(run, 6, "13/4", "13/4", "15");
    // The crossing has ended well within 12000 frames: the boss is in the
    // enemy list and on the screen with his four helpers.
    EXPECT_EQ(records_of_type(run.saved, enemy_records, 8, 0x37).size(), 1u);
    EXPECT_EQ(records_of_type(run.saved, list_1_records, 10, 0x37).size(), 4u);
    const std::set<uint32_t> fight = colours_of(run.dumps.at(rush_fight));
    EXPECT_TRUE(fight.count(boss_colour));
    EXPECT_TRUE(fight.count(helper_colour));

    expect_same_runs(temp, run, runs.again, "stage_7_boss_rush_");
}

}  // namespace
