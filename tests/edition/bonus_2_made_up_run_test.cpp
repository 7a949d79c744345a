// quorbles plays the made-up bonus stage 2 (game step 12) headless from its
// menus, every press scripted:
// - a TRAVIX CODE game from "BONUS 2 WAKE UP": stage 1's opening skipped,
//   the jump to game step 12, the intro with its demonstration, the contest
//   won by player 1's presses, the results screen, the cutscene, up to
//   stage 7's first frame, where the script ends; made twice, the hash
//   lines and dumps agree;
// - BONUS GAMES for one and for four players: bonus stage 1, then straight
//   into bonus stage 2 (game step 4 becomes 12 before stage 2 runs), and
//   the game's end once bonus stage 2 reaches its cutscene (step phase 5),
//   back on the VEXTON MODE page with the cursor on BONUS GAMES.
// The state line printed with each dump names the game step the run must
// be in, so that a run that stalls fails naming the step it sat in. The
// dumps are kept in the build folder (made_up_runs/).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_bonus_2.h"

using namespace made_up_runs;

namespace {

// A dump the run must make: its frame, what it shows, the game step and
// step phase (or the page, for the menus) its state line must show, and the
// name it is kept under.
struct Sight {
    int frame;
    const char* what;
    const char* step;   // "game_step/step_phase", or a page's name
    const char* kept_as;
};

// One run of quorbles from the test's folder: the program's exit, printed
// lines and log, its state lines, its three hash files (board, video,
// sound), its dumps in the order of the sights, and its saved state.
struct Bonus2Run {
    assets_support::ProgramRun ran;
    std::vector<std::string> state;
    std::string hashes[3];
    std::vector<std::vector<uint8_t>> dumps;
    std::vector<uint8_t> saved;
};

// The step of a state line: "game_step/step_phase" on the game page, else
// the page's name.
std::string step_of(const std::string& line)
{
    const std::string page = state_field(line, "page");
    if (page != "game") return page;
    return state_field(line, "game_step") + "/" + state_field(line, "step_phase");
}

// Player `p` taps attack every `every` frames from `from` for 200 frames.
std::string taps(int p, int from, int every)
{
    std::string script;
    for (int frame = from; frame < from + 200; frame += every)
        script += std::to_string(frame) + " press attack" + std::to_string(p) + " 1\n";
    return script;
}

// The test's folder holds quorbles with its font.
struct Bonus2MadeUpRun : testing::Test {
    TempFolder temp;
    const std::string program = assets_support::make_program_folder(temp, true);

    // Runs the script (with `settings`, "" none), dumps the sights, saves
    // the state at `save_at`; the files are tagged `tag`.
    Bonus2Run run(const std::string& tag, const std::string& script, const std::vector<Sight>& sights, int save_at,
                  const std::string& settings = "")
    {
        EXPECT_FALSE(made_up_pack().empty());
        EXPECT_TRUE(fs::exists(fs::path(program) / "font.bmp"));   // the menus' letters
        const std::string folder = "dumps_" + tag;
        fs::create_directories(temp / folder);
        EXPECT_TRUE(write_text(temp / ("run_" + tag + ".txt"), script));
        std::string arguments = "--assets " + shell_quoted(made_up_pack()) + " --script run_" + tag +
                                ".txt --fast --wide off --hashes h_" + tag + ".txt --video-hashes v_" + tag +
                                ".txt --sound-hashes s_" + tag + ".txt --state s_" + tag + ".state --state-save " +
                                std::to_string(save_at) + " --video-dir " + folder + " --video-dump";
        for (const Sight& sight : sights) arguments += " " + std::to_string(sight.frame);
        if (!settings.empty()) {
            EXPECT_TRUE(write_text(temp / "run.ini", settings));
            arguments += " --settings run.ini";
        }
        Bonus2Run result;
        result.ran = assets_support::run_program(temp, program, arguments);
        result.state = text_lines(result.ran.out);
        const char* const kinds[3] = {"h_", "v_", "s_"};
        for (int k = 0; k < 3; ++k) result.hashes[k] = read_text(temp / (kinds[k] + tag + ".txt"));
        result.saved = read_file(temp / ("s_" + tag + ".state"));
        for (const Sight& sight : sights) {
            const std::string dump = folder + "/frame_" + std::to_string(sight.frame) + ".bmp";
            result.dumps.push_back(read_file(temp / dump));
            if (sight.kept_as) keep_dump(temp / dump, sight.kept_as);
        }
        return result;
    }
};

// Exit 0 with no stop, and every sight's state line in its step: a run that
// stalls fails here naming the step it sat in.
void expect_sights(const Bonus2Run& run, const std::vector<Sight>& sights)
{
    ASSERT_EQ(run.ran.code, 0) << run.ran.log;
    EXPECT_EQ(run.ran.log.find("stopped"), std::string::npos) << run.ran.log;
    ASSERT_EQ(run.state.size(), sights.size()) << run.ran.log;
    for (size_t k = 0; k < sights.size(); ++k) {
        SCOPED_TRACE(std::string(sights[k].what) + ": " + run.state[k]);
        ASSERT_EQ(run.state[k].rfind("frame_" + std::to_string(sights[k].frame) + ": ", 0), 0u);
        EXPECT_EQ(step_of(run.state[k]), sights[k].step) << "the run sat in " << step_of(run.state[k]);
        EXPECT_EQ(run.dumps[k].size(), 215094u);
    }
}

// The made-up objects of the contest as a saved state holds them: character
// n's figure (player slot n) and marker (enemy slot 2n).
uint16_t figure(int n) { return uint16_t(0x4A40 + 0xC0 * n); }
uint16_t marker(int n) { return uint16_t(0x4F80 + 0xC0 * n); }
uint8_t level_of(const std::vector<uint8_t>& saved, int n) { return saved_ram_byte(saved, uint16_t(figure(n) + 0x01)); }
uint8_t marker_state_of(const std::vector<uint8_t>& saved, int n) { return saved_ram_byte(saved, uint16_t(marker(n) + 0x2F)); }
uint8_t rank_of(const std::vector<uint8_t>& saved, int n) { return saved_ram_byte(saved, uint16_t(marker(n) + 0x45)); }

// On the results screen every character has been placed, which raised its
// level by 1: all levels are below 93 (the contest ends above 83, and a
// level of 255 would never be placed); ranks run from 1.
void expect_results_placed(const std::vector<uint8_t>& saved)
{
    ASSERT_FALSE(saved.empty());
    for (int n = 0; n < 4; ++n) {
        EXPECT_GE(level_of(saved, n), 1) << n;
        EXPECT_LT(level_of(saved, n), 93) << n;
        EXPECT_GE(rank_of(saved, n), 1) << n;
        EXPECT_LE(rank_of(saved, n), 4) << n;
    }
}

// The text layer's pen p (palette block 0, (31, 31, 31) at pen 15; a 5-bit
// channel v shows as (v << 3) | (v >> 2)).
uint32_t text_colour(int pen)
{
    const uint32_t v = uint32_t(31 * (8 + pen) / 23);
    const uint32_t e = v << 3 | v >> 2;
    return e << 16 | e << 8 | e;
}

// A text-layer cell's top-left inner pixel: the fixed layer shows rows 2-29
// and columns 12 on; a tile's box starts one pixel in.
uint32_t cell_pixel(const std::vector<uint8_t>& bmp, int column, int row)
{
    return dump_pixel(bmp, 8 * (column - 12) + 1, 8 * (row - 2) + 1);
}

// TRAVIX CODE with the code line on the menu (the setting): attack (10)
// cuts the intro short, up twice (40, 50) reaches TRAVIX CODE, attack (60)
// opens it; seven rights (70-130) choose "BONUS 2 WAKE UP", four downs
// (140-170) reach START, attack (180) starts the code game on the choice
// page; a coin (230) and attack (240) lock OLWEN.
const std::string code_road = [] {
    std::string road = "10 press attack1 4\n40 press up1 4\n50 press up1 4\n60 press attack1 4\n";
    for (int k = 0; k < 7; ++k) road += std::to_string(70 + 10 * k) + " press right1 4\n";
    for (int k = 0; k < 4; ++k) road += std::to_string(140 + 10 * k) + " press down1 4\n";
    return road + "180 press attack1 4\n230 poke 481C 01\n240 press attack1 4\n";
}();

// The jump to game step 12 comes at frame 813. The intro runs its full 384
// frames (the scroll-in, then the demonstration); the play's set-up, its
// 100 frames of countdown, then the contest from frame 1299, in which
// player 1 taps attack every other frame from 1300 and passes level 83
// first. The results screen, the award, the 64 frames of waiting and the
// cutscene follow; stage 7 starts at frame 2291, the script's last.
TEST_F(Bonus2MadeUpRun, ATravixCodeGameFromBonus2ToStage7)
{
    const std::string script = code_road + taps(1, 1300, 2) + "2290 end\n";
    const std::vector<Sight> sights = {
        {820, "bonus stage 2's first screen", "12/2", "bonus_2_code_first_screen_820.bmp"},
        {1100, "the intro's demonstration", "12/2", "bonus_2_code_intro_1100.bmp"},
        {1400, "the contest", "12/3", "bonus_2_code_contest_1400.bmp"},
        {1700, "the results screen", "12/3", "bonus_2_code_results_1700.bmp"},
        {2100, "the cutscene", "12/5", "bonus_2_code_cutscene_2100.bmp"},
        {2291, "stage 7's first frame", "13/0", "bonus_2_code_stage_7_2291.bmp"},
    };
    const Bonus2Run first = run("1", script, sights, 1700, "travix_code=1\n");
    expect_sights(first, sights);
    if (HasFatalFailure()) return;
    for (const std::string& line : first.state) EXPECT_NE(line.find("travix stage BONUS 2 WAKE UP,"), std::string::npos) << line;
    for (size_t k = 1; k < sights.size(); ++k) EXPECT_NE(first.dumps[k], first.dumps[k - 1]) << sights[k].what;
    // The script's end: its last frame is the end line's + 1.
    const std::vector<std::string> board = text_lines(first.hashes[0]);
    ASSERT_EQ(board.size(), 2291u);
    EXPECT_EQ(board.back().rfind("2291 ", 0), 0u) << board.back();

    // The results screen: player 1's character passed level 83 and ranks
    // first; the others, played by nobody, keep their markers' "no player"
    // state.
    expect_results_placed(first.saved);
    EXPECT_GT(level_of(first.saved, 0), 84);
    EXPECT_EQ(marker_state_of(first.saved, 0), 3);
    EXPECT_EQ(rank_of(first.saved, 0), 1);
    for (int n = 1; n < 4; ++n) {
        EXPECT_EQ(marker_state_of(first.saved, n), 2) << n;
        EXPECT_GT(rank_of(first.saved, n), 1) << n;
    }

    // The cutscene blanks the panels of the three absent players: the
    // top-left cell of player n's panel (text row 22, column 15 + 9 n)
    // holds tile 0x13, a box of pen 1 + 0x13 % 15 = 5; player 1's is not
    // blanked.
    using namespace made_up_bonus_2;
    const std::vector<uint8_t>& cutscene = first.dumps[4];
    EXPECT_NE(cell_pixel(cutscene, blank_column(0), blank_row), text_colour(5));
    for (int n = 1; n < 4; ++n) EXPECT_EQ(cell_pixel(cutscene, blank_column(n), blank_row), text_colour(5)) << n;

    const Bonus2Run again = run("2", script, sights, 1700, "travix_code=1\n");
    ASSERT_EQ(again.ran.code, 0) << again.ran.log;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(again.hashes[k], first.hashes[k]) << k;
    EXPECT_EQ(again.state, first.state);
    for (size_t k = 0; k < sights.size(); ++k) EXPECT_EQ(again.dumps[k], first.dumps[k]) << sights[k].what;
}

// BONUS GAMES from the menu: attack (10) cuts the intro short, down (50) to
// VEXTON MODE, attack (60) opens it, two downs (70, 80) to BONUS GAMES,
// attack (90) starts it on the choice page; a coin (120) and attack (130)
// lock OLWEN; with four players controllers 2-4 take part (attack), get a
// coin and lock the next free character in turn (150-225).
const std::string bonus_games_road = "10 press attack1 4\n50 press down1 4\n60 press attack1 4\n70 press down1 4\n"
                                     "80 press down1 4\n90 press attack1 4\n120 poke 481C 01\n130 press attack1 4\n";
const std::string three_more_players = "150 press attack2 4\n160 poke 481C 01\n165 press attack2 4\n"
                                       "180 press attack3 4\n190 poke 481C 01\n195 press attack3 4\n"
                                       "210 press attack4 4\n220 poke 481C 01\n225 press attack4 4\n";

struct BonusGamesCase {
    const char* name;
    std::string script;
    std::vector<Sight> sights;   // bonus 1's results, its end, bonus 2's start and results, the leave, the page
    int players;
};

// - One player: bonus stage 1's play starts at frame 1087, its race at
//   1185; player 1 pumps from 1190. Bonus stage 1 ends at frame 2072 and
//   bonus stage 2 begins at 2073; its play at 2458, its contest at 2559,
//   which player 1 wins with taps from 2562. Its cutscene's first frame
//   (3197) ends the game.
// - Four players: the game starts later (the fourth lock); bonus stage 1's
//   race from 1281, where players 1-3 pump (every 2, 4 and 6 frames);
//   bonus stage 2 from 2111, its contest from 2629, where players 1-3 press
//   as fast and player 4 never: his character keeps level 0. The game ends
//   at frame 3281.
const BonusGamesCase bonus_games_cases[] = {
    {"one player",
     bonus_games_road + taps(1, 1190, 2) + taps(1, 2562, 2) + "3200 end\n",
     {{1525, "bonus stage 1's results", "3/3", "bonus_games_1_bonus_1_results_1525.bmp"},
      {2072, "bonus stage 1's end", "4/0", nullptr},
      {2073, "bonus stage 2's start", "12/1", nullptr},
      {2880, "bonus stage 2's results", "12/3", "bonus_games_1_bonus_2_results_2880.bmp"},
      {3197, "bonus stage 2's cutscene", "12/5", nullptr},
      {3200, "the VEXTON MODE page", "vexton mode", "bonus_games_1_vexton_mode_3200.bmp"}},
     1},
    {"four players",
     bonus_games_road + three_more_players + taps(1, 1286, 2) + taps(2, 1286, 4) + taps(3, 1286, 6) + taps(1, 2632, 2) +
         taps(2, 2632, 4) + taps(3, 2632, 6) + "3284 end\n",
     {{1700, "bonus stage 1's results", "3/3", "bonus_games_4_bonus_1_results_1700.bmp"},
      {2110, "bonus stage 1's end", "4/0", nullptr},
      {2111, "bonus stage 2's start", "12/1", nullptr},
      {3000, "bonus stage 2's results", "12/3", "bonus_games_4_bonus_2_results_3000.bmp"},
      {3281, "bonus stage 2's cutscene", "12/5", nullptr},
      {3284, "the VEXTON MODE page", "vexton mode", "bonus_games_4_vexton_mode_3284.bmp"}},
     4},
};

TEST_F(Bonus2MadeUpRun, BonusGamesGoFromBonus1StraightToBonus2AndEndAtItsCutscene)
{
    for (const BonusGamesCase& c : bonus_games_cases) {
        SCOPED_TRACE(c.name);
        const Bonus2Run played = run(c.players == 1 ? "one" : "four", c.script, c.sights, c.sights[3].frame);
        expect_sights(played, c.sights);
        if (HasFatalFailure()) return;
        const std::string playing = c.players == 1 ? "01" : "0F";
        for (size_t k = 0; k + 1 < c.sights.size(); ++k) {
            EXPECT_NE(played.state[k].find("mode bonus games,"), std::string::npos) << played.state[k];
            EXPECT_EQ(state_field(played.state[k], "playing"), playing) << played.state[k];
        }

        // Bonus stage 2's results: every character placed; player 1 first.
        expect_results_placed(played.saved);
        EXPECT_EQ(rank_of(played.saved, 0), 1);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(marker_state_of(played.saved, n), n < c.players ? 3 : 2) << n;
        // Each placed character's box starts at text row 11, column
        // 15 + 9 n (x 120 + 72 n over 8, the board word at 0x00A0 being 0):
        // its first and last rows are the same edge tile. With four players
        // the fourth never pressed: level 0 (1 once placed), rank 4, and a
        // box of 4 rows, whose row 6 is no edge.
        const std::vector<uint8_t>& results = played.dumps[3];
        if (c.players == 4) {
            for (int n = 0; n < 3; ++n) EXPECT_EQ(cell_pixel(results, 15 + 9 * n, 17), cell_pixel(results, 15 + 9 * n, 11)) << n;
            EXPECT_NE(cell_pixel(results, 15 + 27, 17), cell_pixel(results, 15 + 27, 11));
            EXPECT_EQ(cell_pixel(results, 15 + 27, 14), cell_pixel(results, 15 + 27, 11));
            EXPECT_EQ(level_of(played.saved, 3), 1);
            EXPECT_EQ(rank_of(played.saved, 3), 4);
            EXPECT_EQ(saved_ram_byte(played.saved, uint16_t(marker(3) + 0x48)), 1);
        }

        // The VEXTON MODE page with the cursor on BONUS GAMES: the items
        // stand 14 rows apart from row 56, the cursor's in gold, the others
        // in white: BONUS GAMES (item 2, rows 84-91) in gold, BOSS RUSH
        // (70-77) and CRUNDLE LIFE (98-105) in white.
        const std::vector<uint8_t>& page = played.dumps[5];
        const auto count = [&page](int from_row, uint32_t colour) {
            int n = 0;
            for (int y = from_row; y < from_row + 8; ++y)
                for (int x = 0; x < 320; ++x) n += dump_pixel(page, x, y) == colour;
            return n;
        };
        EXPECT_GT(count(84, 0xFFD840), 0);
        for (int row : {70, 98}) {
            EXPECT_EQ(count(row, 0xFFD840), 0) << row;
            EXPECT_GT(count(row, 0xFFFFFF), 0) << row;
        }
        EXPECT_EQ(count(84, 0xFFFFFF), 0);
    }
}

}  // namespace
