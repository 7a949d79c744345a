// quorbles plays the made-up stage 1 and bonus stage 1 headless from its
// menus, every press scripted:
// - a TRAVIX CODE game (the code line shown by the settings) from "1
//   DOWNTOWN HARROWDALE": the opening skipped, stage 1's story scene, its
//   play through the wave to the arena, the boss beaten by presses, the
//   closing cutscene, bonus stage 1 won and its results, up to stage 2's
//   first frame, where the script ends;
// - BOSS RUSH from its first row (QUORBLES_BOSS_RUSH_FROM=1): the crossing
//   ends on the stage 1 boss, presses beat it, and the crossing to the
//   second boss begins under its black title.
// Each run gives the same hash lines twice; the dumps are kept in the
// build folder (made_up_runs/), and the state line printed with each dump
// shows the game step the run must be in, so that a run that stalls fails
// naming the step it sat in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_stage_1_scenes.h"

using namespace made_up_runs;

namespace {

constexpr uint32_t gold = 0xFFD840;
constexpr uint32_t white = 0xFFFFFF;
// A made-up figure is a 14 x 14 square: a ring of pen 9 (52 pixels) round
// 12 x 12 pixels of pen 5 (144).
constexpr int ring_pixels = 52;
constexpr int fill_pixels = 144;

// Pixels of a rectangle of a dump for which `take` holds.
int pixels_where(const std::vector<uint8_t>& bmp, int x, int y, int w, int h, const std::function<bool(uint32_t)>& take)
{
    int n = 0;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) n += take(dump_pixel(bmp, column, row));
    return n;
}

int pixels_of(const std::vector<uint8_t>& bmp, uint32_t colour)
{
    return pixels_where(bmp, 0, 0, 320, 224, [colour](uint32_t c) { return c == colour; });
}

// Player 1 against the boss from `from` to `to`: in turns of `turn`
// frames he faces left, then right (a press of one frame), attacking every
// 8 frames.
std::string face_and_strike(int from, int to, int turn)
{
    std::string script;
    for (int frame = from; frame < to; frame += 2 * turn)
        for (const char* side : {"left", "right"}) {
            const int at = std::string(side) == "left" ? frame : frame + turn;
            script += std::to_string(at) + " press " + side + "1 1\n";
            for (int k = 4; k < turn; k += 8) script += std::to_string(at + k) + " press attack1 1\n";
        }
    return script;
}

// What a dump must show: its frame, the game step and step phase of its
// state line, the run's name for it.
struct Milestone {
    int frame;
    const char* what;
    int game_step;
    int step_phase;
    const char* kept_as;
};

// The state line of a milestone's dump names the game step the run is in;
// a run that stalled before it fails here with the step it sat in.
void expect_at(const std::string& line, const Milestone& m)
{
    SCOPED_TRACE(std::string(m.what) + ": " + line);
    ASSERT_EQ(line.rfind("frame_" + std::to_string(m.frame) + ": ", 0), 0u);
    EXPECT_EQ(state_field(line, "game_mode"), "2");
    const std::string step = state_field(line, "game_step");
    const std::string phase = state_field(line, "step_phase");
    EXPECT_TRUE(step == std::to_string(m.game_step) && phase == std::to_string(m.step_phase))
        << "expected game_step " << m.game_step << " step_phase " << m.step_phase << ", the run sat in game_step " << step
        << " step_phase " << phase;
}

struct Stage1Run : testing::Test {
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        ASSERT_FALSE(made_up_pack().empty());
        program = assets_support::make_program_folder(temp, true);
        // The titles' letters need the program's font beside it.
        ASSERT_TRUE(fs::exists(fs::path(program) / "font.bmp"));
        fs::create_directories(temp / "dumps");
    }
    // One run of the script with the settings file; hash files named
    // after `tag`, the milestones dumped.
    assets_support::ProgramRun run(const std::string& settings, const std::string& script, const std::vector<Milestone>& at,
                                   const std::string& tag)
    {
        EXPECT_TRUE(write_text(temp / "run.txt", script));
        std::string arguments = "--assets " + shell_quoted(made_up_pack()) + " --script run.txt --fast --wide off --hashes h" +
                                tag + ".txt --video-hashes v" + tag + ".txt --sound-hashes s" + tag +
                                ".txt --video-dir dumps --video-dump";
        for (const Milestone& m : at) arguments += " " + std::to_string(m.frame);
        if (!settings.empty()) {
            EXPECT_TRUE(write_text(temp / "run.ini", settings));
            arguments += " --settings run.ini";
        }
        return assets_support::run_program(temp, program, arguments);
    }
    std::vector<uint8_t> dump(int frame) { return read_file(temp / ("dumps/frame_" + std::to_string(frame) + ".bmp")); }
    // Two runs: exit 0, a state line at each milestone showing its step,
    // the dumps kept, and the second run's lines and dumps the first's.
    // The first run's dumps are returned.
    std::vector<std::vector<uint8_t>> run_twice(const std::string& settings, const std::string& script,
                                                const std::vector<Milestone>& at, int last_frame,
                                                std::vector<std::string>* state)
    {
        const auto first = run(settings, script, at, "1");
        EXPECT_EQ(first.code, 0) << first.log;
        *state = text_lines(first.out);
        EXPECT_EQ(state->size(), at.size()) << first.out;
        std::vector<std::vector<uint8_t>> pictures;
        for (size_t i = 0; i < at.size(); ++i) {
            if (i < state->size()) expect_at((*state)[i], at[i]);
            pictures.push_back(dump(at[i].frame));
            EXPECT_EQ(pictures.back().size(), 215094u) << at[i].what;
            if (at[i].kept_as) keep_dump(temp / ("dumps/frame_" + std::to_string(at[i].frame) + ".bmp"), at[i].kept_as);
        }
        // The script's end: its last frame is the end line's + 1.
        const std::vector<std::string> board = text_lines(read_text(temp / "h1.txt"));
        EXPECT_EQ(board.size(), size_t(last_frame));
        if (!board.empty()) {
            EXPECT_EQ(board.back().rfind(std::to_string(last_frame) + " ", 0), 0u) << board.back();
        }
        const auto again = run(settings, script, at, "2");
        EXPECT_EQ(again.code, 0) << again.log;
        for (const char* kind : {"h", "v", "s"})
            EXPECT_EQ(read_text(temp / (std::string(kind) + "2.txt")), read_text(temp / (std::string(kind) + "1.txt"))) << kind;
        for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(dump(at[i].frame), pictures[i]) << at[i].what;
        return pictures;
    }
};

// TRAVIX CODE from the menu: attack (10) cuts the intro short; with the
// code entered (travix_code 1) the menu has six lines, and four downs
// (50-80) reach TRAVIX CODE, attack (90) opens it on its STAGE line, at
// "1 DOWNTOWN HARROWDALE"; four downs (110-140) reach START, attack (150)
// starts the code game on the choice page; a credit (190) and attack (200)
// lock OLWEN.
const char* const travix_settings = "travix_code=1\ndifficulty=very difficult\nlives=3\ndemo_sound=1\nscreen=normal\n";
const std::string to_code_game_from_stage_1 =
    "10 press attack1 4\n50 press down1 4\n60 press down1 4\n70 press down1 4\n80 press down1 4\n90 press attack1 4\n"
    "110 press down1 4\n120 press down1 4\n130 press down1 4\n140 press down1 4\n150 press attack1 4\n"
    "190 poke 481C 01\n200 press attack1 4\n";

// The game: the code game's presses skip the opening (game step 1); stage 1
// starts at frame 577 with its story scene (192 frames, no press), its play
// from frame 772. Player 1 walks right (a jump on the way) to the wave's
// trigger (camera x 0x90), fights both groups, walks on to the arena
// (camera 0x500), where the boss comes down, and faces it, striking, until
// its first knock-down, which beats it (176 vitality or less after five
// hits). The closing cutscene runs its 800 frames (128 + 224 + 256 + 192)
// and bonus stage 1 starts at frame 4183: its intro's full 384 frames
// (from 4185), then the play from 4569, whose race begins after the set-up
// frame, the 96 frames of the ready count and the music's frame; player 1
// taps attack every other frame from 4670, his object reaches full size
// first and the race ends. The results, the fill-up and the closing scripts
// run, and stage 2 starts at frame 5489, the script's last frame.
const std::string travix_stage_1_script = to_code_game_from_stage_1 + "800 hold right1\n850 press jump1 1\n1100 release right1\n" +
                                          fight(1, 1110, 1800) + "1810 hold right1\n2650 release right1\n" +
                                          face_and_strike(2650, 3380, 16) + [] {
                                              std::string pumps;
                                              for (int frame = 4670; frame < 4870; frame += 2)
                                                  pumps += std::to_string(frame) + " press attack1 1\n";
                                              return pumps;
                                          }() + "5488 end\n";

TEST_F(Stage1Run, ATravixCodeGameFromStage1PlaysThroughBonusStage1ToStage2)
{
    const std::vector<Milestone> at = {
        {700, "stage 1's story scene", 2, 1, "code_1_story_scene_frame_700.bmp"},
        {780, "stage 1's first screen", 2, 4, "code_1_first_screen_frame_780.bmp"},
        {1150, "the wave", 2, 4, "code_1_wave_frame_1150.bmp"},
        {3000, "the boss and its gauge", 2, 4, "code_1_boss_frame_3000.bmp"},
        {3800, "the closing cutscene", 2, 7, "code_1_closing_cutscene_frame_3800.bmp"},
        {4300, "bonus stage 1's intro", 3, 2, "code_1_bonus_intro_frame_4300.bmp"},
        {5007, "bonus stage 1's results", 3, 3, "code_1_bonus_results_frame_5007.bmp"},
        {5489, "stage 2's first frame", 4, 0, "code_1_stage_2_frame_5489.bmp"},
    };
    std::vector<std::string> state;
    const auto pictures = run_twice(travix_settings, travix_stage_1_script, at, 5489, &state);
    ASSERT_EQ(state.size(), at.size());
    for (const std::string& line : state) {
        SCOPED_TRACE(line);
        // A code game from stage 1: no jump pending, one player with the
        // code's five lives, held there by its infinite lives.
        EXPECT_NE(line.find("travix stage 1 DOWNTOWN HARROWDALE"), std::string::npos);
        EXPECT_EQ(line.find("(pending)"), std::string::npos);
        EXPECT_EQ(state_field(line, "playing"), "01");
        EXPECT_EQ(state_field(line, "lives"), "5 0 0 0");
    }
    // The story scene: its line "STORY@0#" at row 24 from column 18 of the
    // fixed layer, which shows rows 2-29 and columns 12 on: five letter
    // boxes at x 48-87 of rows 176-183 (a box takes rows 1-6 and columns
    // 1-6 of its 8 x 8 cell), then the blank '@' and '0' (tile code 0, an
    // empty picture) at x 88-103.
    const std::vector<uint8_t>& story = pictures[0];
    for (int letter = 0; letter < 5; ++letter)
        EXPECT_NE(dump_pixel(story, 49 + 8 * letter, 177), 0u) << "letter " << letter;
    EXPECT_EQ(pixels_where(story, 88, 176, 16, 8, [](uint32_t c) { return c != 0; }), 0);
    // The first screen at camera 0 and the wave held at 0x90 with the two
    // first goons; player 1 in both.
    EXPECT_EQ(state_field(state[1], "camera"), "0000");
    EXPECT_EQ(state_field(state[2], "camera"), "0090");
    EXPECT_EQ(pixels_of(pictures[1], player_colour), fill_pixels);
    EXPECT_EQ(pixels_of(pictures[2], first_goon_colour), 2 * fill_pixels);
    // The boss at the arena (camera 0x500) with its gauge running whole (no
    // piece lost yet): gauge row 0's word 0 holds its ring in yellow.
    EXPECT_EQ(state_field(state[3], "camera"), "0500");
    EXPECT_EQ(pixels_of(pictures[3], boss_colour), fill_pixels);
    EXPECT_EQ(pixels_of(pictures[3], made_up_gauge::shown_colour(0)), ring_pixels);
    // The closing cutscene has no boss.
    EXPECT_EQ(pixels_of(pictures[4], boss_colour), 0);
    for (size_t i = 1; i < pictures.size(); ++i) EXPECT_NE(pictures[i], pictures[i - 1]) << at[i].what;
}

// BOSS RUSH from the menu: attack (10) cuts the intro short, down (50) to
// VEXTON MODE, attack (60) opens it, down (70) to BOSS RUSH, attack (80)
// starts it on the choice page; a credit (110) and attack (120) lock
// OLWEN. The crossing takes the game blindly through stage 1 to its boss
// (frame 1827); player 1 then sweeps the arena, attacking, until the first
// knock-down beats the boss. The fight's end starts the crossing to row 1,
// THE ZIBBO BALLOON: the closing cutscene and stage 2 pass under its title
// (bonus stage 1 is jumped over).
const std::string boss_rush_script = "10 press attack1 4\n50 press down1 4\n60 press attack1 4\n70 press down1 4\n"
                                     "80 press attack1 4\n110 poke 481C 01\n120 press attack1 4\n" +
                                     sweep(1, 1900, 2500, 96, 12) + "3399 end\n";

// Sets an environment variable for the programs the test starts.
struct ScopedEnvironment {
    const char* name;
    ScopedEnvironment(const char* n, const char* value) : name(n) { setenv(name, value, 1); }
    ~ScopedEnvironment() { unsetenv(name); }
};

TEST_F(Stage1Run, BossRushFromRow1BeatsTheStage1BossAndCrossesToTheNext)
{
    const ScopedEnvironment from("QUORBLES_BOSS_RUSH_FROM", "1");
    const std::vector<Milestone> at = {
        {1990, "the stage 1 boss after the crossing", 2, 4, "boss_rush_1_boss_frame_1990.bmp"},
        {2600, "the next crossing in the closing cutscene", 2, 7, "boss_rush_1_next_crossing_frame_2600.bmp"},
        {3400, "the next crossing in stage 2", 4, 4, nullptr},
    };
    std::vector<std::string> state;
    const auto pictures = run_twice("", boss_rush_script, at, 3400, &state);
    ASSERT_EQ(state.size(), at.size());
    // The first crossing is over (it began with the game, some 1800 frames
    // before, far inside its 12000) and the boss is in, with its gauge's
    // yellow ring: the fight is played.
    EXPECT_NE(state[0].find("mode boss rush, boss 0, "), std::string::npos) << state[0];
    EXPECT_EQ(state_field(state[0], "camera"), "0500") << state[0];
    EXPECT_EQ(pixels_of(pictures[0], boss_colour), fill_pixels);
    EXPECT_EQ(pixels_of(pictures[0], made_up_gauge::shown_colour(0)), ring_pixels);
    // The boss beaten (the stage's closing step), the crossing to boss 2 on,
    // its title over black: "BOSS RUSH" in gold at rows 64-79, "BOSS 2 OF
    // 9" (eleven letters centred on 320 columns: columns 116-203) in white
    // at row 92, and nothing of the game.
    for (size_t i = 1; i < 3; ++i) EXPECT_NE(state[i].find("mode boss rush, boss 1 crossing"), std::string::npos) << state[i];
    const std::vector<uint8_t>& title = pictures[1];
    const auto is = [](uint32_t colour) { return [colour](uint32_t c) { return c == colour; }; };
    EXPECT_GT(pixels_where(title, 0, 64, 320, 16, is(gold)), 0);
    EXPECT_GT(pixels_where(title, 116, 92, 88, 8, is(white)), 0);
    EXPECT_EQ(pixels_where(title, 0, 92, 116, 8, is(white)), 0);
    EXPECT_EQ(pixels_where(title, 204, 92, 116, 8, is(white)), 0);
    EXPECT_EQ(pixels_of(title, player_colour), 0);
    EXPECT_EQ(pixels_of(title, boss_colour), 0);
    EXPECT_EQ(pixels_where(title, 0, 0, 320, 64, [](uint32_t c) { return c != 0; }), 0);
}

}  // namespace
