// Both programs play the made-up stage 1 headless from a credit: one
// player fights the wave of goons, takes a hit, eats the food and the
// camera moves on; the same player goes on to the arena, beats the boss,
// the stage's clear runs, he wins bonus stage 1's contest and stage 2
// starts; four players fight the same wave, two of them pair up in a team
// move and one throws the other, and one loses his last life and lets the
// continue time run out; a state saved in the middle of
// the fight and loaded again goes on exactly as the unbroken run.
// Every run ends by its script with exit 0 and gives the same lines on a
// second run; the dumps of named frames are kept in the build folder
// (made_up_runs/) as evidence.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_bonus.h"
#include "tests/kit/made_up_team.h"

using namespace made_up_runs;

namespace {

// RAM the checks read from saved states.
constexpr uint16_t status_records = 0x49D0;   // 8 bytes a player: lives word, vitality, ..., score word at +4, status at +7
constexpr uint16_t enemy_records = 0x4F80;
constexpr uint16_t stage_event_record = 0x5640;
constexpr uint16_t ram_game_step = 0x4803;
constexpr uint16_t ram_step_phase = 0x4804;
// Fields of the bonus stage's objects: a pumped object's size word, a
// results marker's state, rank and level-0 mark.
constexpr uint16_t pumped_size = 0x30;
constexpr uint16_t marker_state = 0x2F;
constexpr uint16_t marker_rank = 0x45;
constexpr uint16_t marker_level_zero = 0x48;
// Player object fields: the move, the height, the link state and the team move.
constexpr uint16_t player_move = 0x30;
constexpr uint16_t player_z = 0x16;
constexpr uint16_t player_link_state = 0x39;
constexpr uint16_t player_team_move = 0x35;

// Run 1: player 1 walks right with a jump on the way until the camera
// reaches the wave's trigger (camera x 0x1E0 - 336 = 0x90), fights both
// groups, then walks right again: the food lies ahead once the camera
// passes 0x260 - 336 = 0x110 and the camera runs on through the path's
// first two segments.
std::string one_player_script()
{
    return players_from_a_coin(1) + "1100 hold right1\n1150 press jump1 1\n1400 release right1\n" + fight(1, 1410, 2100) +
           "2110 hold right1\n2600 release right1\n2799 end\n";
}

// Run 2: run 1's game with the player walking on until the camera stops at
// the arena (x 0x500), where the boss comes down (the spawn list's entry at
// 0x500 + 336); once its entrance is over (frame 3300) a poke leaves it 40
// vitality, so that the player's blows knock it down within its beaten
// health; then the stage's clear runs: the enemies cleared, the player
// walked into place and the closing scene. Bonus stage 1 follows: its
// intro (384 frames) with player 1 as the demonstrator, then the contest,
// in which player 1 taps attack every other frame from the race's start
// (about frame 4960) while the computer plays the other three; his object
// reaches full size first, which ends the race. The results, the fill-up
// and the closing scripts run, and stage 2 starts: its story scene, its
// set-up and its play.
std::string boss_script()
{
    std::string script = players_from_a_coin(1) + "1100 hold right1\n1150 press jump1 1\n1400 release right1\n" +
                         fight(1, 1410, 2100) + "2110 hold right1\n2950 release right1\n3300 poke 4F9B 28\n" +
                         fight(1, 3300, 4400);
    for (int frame = 4960; frame < 5130; frame += 2) script += std::to_string(frame) + " press attack1 1\n";
    return script + "6099 end\n";
}

// Run 3: the four players walk right together to the wave, then players
// 1-3 fight it (it is over by frame 1800); player 4 walks back to the left
// and stands. In frame 1500 pokes put player 4 on the ground without
// vitality on his last life (lives word 1, vitality 0, move 21: lying
// down), so that the end of his lying animation takes his life. After the
// wave player 3 goes on striking (a striking player never offers a team
// move), player 2 walks 16 frames to the left, to 14 pixels right of
// player 1, and the two stand: after 32 frames of standing both offer
// their team-move boxes and pair up, player 1 leading (his hit check finds
// the pair). Attack presses start the team move (frame 2000) and its
// attack (frame 2020), the launch: player 2 throws player 1, who flies
// along the floor and stands after his third stop.
std::string four_players_script()
{
    std::string script = players_from_a_coin(4);
    for (int p = 1; p <= 4; ++p)
        script += "1100 hold right" + std::to_string(p) + "\n1280 release right" + std::to_string(p) + "\n";
    script += "1284 hold left4\n1390 release left4\n1500 poke 49E9 01\n1500 poke 4C9B 00\n1500 poke 4CB0 15\n";
    for (int p = 1; p <= 3; ++p) script += fight(p, 1284, 1900);
    for (int frame = 1900; frame < 4000; frame += 12) script += std::to_string(frame) + " press attack3 1\n";
    script += "1910 hold left2\n1926 release left2\n2000 press attack1 1\n2020 press attack1 1\n";
    return script + "3999 end\n";
}

uint16_t hex_of(const std::string& text)
{
    return static_cast<uint16_t>(std::strtoul(text.c_str(), nullptr, 16));
}

// The n-th (0-3) word of a state line's field of four.
std::string nth(const std::string& value, int n)
{
    std::vector<std::string> parts;
    size_t from = 0;
    while (from < value.size()) {
        const size_t space = value.find(' ', from);
        parts.push_back(value.substr(from, space - from));
        if (space == std::string::npos) break;
        from = space + 1;
    }
    return n < int(parts.size()) ? parts[size_t(n)] : "";
}

using NamedFrames = std::vector<std::pair<int, std::string>>;

// A run of the edition with its named dumps read back and kept.
struct Played {
    Lines lines;
    std::vector<std::vector<uint8_t>> pictures;
};

struct MadeUpPlay : MadeUpRunTest {
    Lines run_edition(const std::string& script, const std::vector<int>& dumps, const std::string& extra = "")
    {
        return run_scripted(temp, true, edition, made_up_pack(), "play.txt", script, dumps, extra);
    }
    std::vector<uint8_t> dump(int frame) { return read_file(temp / ("dumps/frame_" + std::to_string(frame) + ".bmp")); }
    static std::vector<int> frames_of(const NamedFrames& named)
    {
        std::vector<int> frames;
        for (const auto& entry : named) frames.push_back(entry.first);
        return frames;
    }
    // The script's run with a state line and a dump for each named frame,
    // the dumps kept under their names.
    Played play(const std::string& script, const NamedFrames& named, const std::string& extra)
    {
        Played played{run_edition(script, frames_of(named), extra), {}};
        EXPECT_EQ(played.lines.code, 0) << played.lines.log;
        EXPECT_EQ(played.lines.state.size(), named.size()) << played.lines.log;
        for (const auto& [frame, name] : named) {
            played.pictures.push_back(dump(frame));
            EXPECT_EQ(played.pictures.back().size(), 215094u) << name;
            keep_dump(temp / ("dumps/frame_" + std::to_string(frame) + ".bmp"), name);
        }
        return played;
    }
    // A second run of the script gives the same lines and pictures, and
    // quorbles-arcade plays the same game (the same three kinds of lines).
    void expect_repeated(const Played& first, const std::string& script, const NamedFrames& named,
                         const std::string& extra = "")
    {
        const Lines again = run_edition(script, frames_of(named), extra);
        ASSERT_EQ(again.code, 0) << again.log;
        EXPECT_EQ(again.board, first.lines.board);
        EXPECT_EQ(again.video, first.lines.video);
        EXPECT_EQ(again.sound, first.lines.sound);
        for (size_t i = 0; i < named.size(); ++i) EXPECT_EQ(dump(named[i].first), first.pictures[i]) << named[i].second;
        const Lines arcade_lines = run_scripted(temp, false, arcade, made_up_pack(), "play.txt", script, {});
        ASSERT_EQ(arcade_lines.code, 0) << arcade_lines.log;
        EXPECT_EQ(arcade_lines.board, first.lines.board);
        EXPECT_EQ(arcade_lines.video, first.lines.video);
        EXPECT_EQ(arcade_lines.sound, first.lines.sound);
    }
};

TEST_F(MadeUpPlay, OnePlayerFightsTheWaveEatsTheFoodAndTheCameraMovesOn)
{
    const NamedFrames named = {
        {1625, "play_1_first_goons_frame_1625.bmp"},
        {1800, "play_1_second_goons_frame_1800.bmp"},
        {2200, "play_1_wave_over_frame_2200.bmp"},
        {2250, "play_1_food_taken_frame_2250.bmp"},
        {2300, "play_1_food_eaten_frame_2300.bmp"},
        {2800, "play_1_camera_on_frame_2800.bmp"},
    };
    const std::string script = one_player_script();
    const Played played = play(script, named, "--state end.state --state-save 2799");
    const std::vector<std::string>& state = played.lines.state;
    ASSERT_EQ(state.size(), named.size());
    for (const std::string& line : state) {
        SCOPED_TRACE(line);
        EXPECT_EQ(state_field(line, "game_mode"), "2");
        EXPECT_EQ(state_field(line, "game_step"), "2");
        EXPECT_EQ(state_field(line, "step_phase"), "4");
        EXPECT_EQ(state_field(line, "playing"), "01");
        EXPECT_EQ(state_field(line, "lives"), "2 0 0 0");
    }
    // The wave holds the camera where it began (x 0x90) through both
    // groups; once it is over the camera moves on with the player's push,
    // past the first segment's end (0x180) and up to where he stops, short
    // of the arena (0x500).
    EXPECT_EQ(state_field(state[0], "camera"), "0090");
    EXPECT_EQ(state_field(state[1], "camera"), "0090");
    EXPECT_GT(hex_of(state_field(state[3], "camera")), 0x110);
    EXPECT_GT(hex_of(state_field(state[5], "camera")), 0x300);
    EXPECT_LT(hex_of(state_field(state[5], "camera")), 0x500);
    // The goons' strikes (4 a hit) took vitality off the full 40; the food
    // (hit kind 0xF9: pickup_vitality[0], 10) gave 10 back.
    const uint16_t before_food = hex_of(nth(state_field(state[2], "vitality"), 0));
    const uint16_t after_food = hex_of(nth(state_field(state[4], "vitality"), 0));
    EXPECT_LT(before_food, 40);
    EXPECT_EQ(before_food % 4, 0);
    EXPECT_EQ(after_food, before_food + 10);
    // The pictures: player 1 throughout, the first goons, then the second
    // ones, none once the wave is over, then the food (rising as it is
    // taken), gone 50 frames later.
    std::vector<std::set<uint32_t>> colours;
    for (const std::vector<uint8_t>& picture : played.pictures) colours.push_back(colours_of(picture));
    for (size_t i = 0; i < colours.size(); ++i) EXPECT_TRUE(colours[i].count(player_colour)) << named[i].second;
    EXPECT_TRUE(colours[0].count(first_goon_colour));
    EXPECT_TRUE(colours[1].count(second_goon_colour));
    EXPECT_FALSE(colours[1].count(first_goon_colour));
    EXPECT_FALSE(colours[2].count(first_goon_colour) || colours[2].count(second_goon_colour) || colours[2].count(food_colour));
    EXPECT_TRUE(colours[3].count(food_colour));
    EXPECT_FALSE(colours[4].count(food_colour));
    // At the end: no enemy and no stage event left, and the score is the
    // made-up points of the four goons: 2 x 100 (points code 0) + 2 x 150
    // (code 1) = 0500 (BCD).
    const std::vector<uint8_t> end = read_file(temp / "end.state");
    ASSERT_GT(end.size(), 28u + 8192u);
    for (uint16_t k = 0; k < 8; ++k) EXPECT_EQ(saved_ram_byte(end, uint16_t(enemy_records + 0x60 * k)), 0) << k;
    EXPECT_EQ(saved_ram_byte(end, stage_event_record), 0);
    EXPECT_EQ(saved_ram_word(end, status_records + 4), 0x0500);
    EXPECT_EQ(text_lines(played.lines.board).size(), 2800u);
    expect_repeated(played, script, named);
}

TEST_F(MadeUpPlay, OnePlayerBeatsTheBossWinsTheBonusStageAndReachesStage2)
{
    const NamedFrames named = {
        {2950, "play_2_boss_enters_frame_2950.bmp"},
        {3450, "play_2_boss_gauge_frame_3450.bmp"},
        {3700, "play_2_stage_clear_frame_3700.bmp"},
        {4472, "play_2_closing_scene_frame_4472.bmp"},
        {4740, "play_2_bonus_intro_frame_4740.bmp"},
        {5050, "play_2_bonus_race_frame_5050.bmp"},
        {5300, "play_2_bonus_results_frame_5300.bmp"},
        {5650, "play_2_bonus_closing_frame_5650.bmp"},
        {6100, "play_2_stage_2_frame_6100.bmp"},
    };
    const std::string script = boss_script();
    const Played played = play(script, named, "--state fight.state --state-save 3450");
    const std::vector<std::string>& state = played.lines.state;
    ASSERT_EQ(state.size(), named.size());
    for (const std::string& line : state) {
        SCOPED_TRACE(line);
        EXPECT_EQ(state_field(line, "game_mode"), "2");
        EXPECT_EQ(state_field(line, "playing"), "01");
        EXPECT_EQ(state_field(line, "lives"), "2 0 0 0");
    }
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(state_field(state[i], "game_step"), "2") << state[i];
        EXPECT_EQ(state_field(state[i], "camera"), "0500") << state[i];
    }
    // The fight (step 4), then the closing scene (step 7) after the boss's
    // fall: the boss is in the pictures of the fight only.
    EXPECT_EQ(state_field(state[0], "step_phase"), "4");
    EXPECT_EQ(state_field(state[1], "step_phase"), "4");
    EXPECT_EQ(state_field(state[2], "step_phase"), "7");
    EXPECT_EQ(state_field(state[3], "step_phase"), "7");
    EXPECT_TRUE(colours_of(played.pictures[0]).count(boss_colour));
    EXPECT_TRUE(colours_of(played.pictures[1]).count(boss_colour));
    EXPECT_FALSE(colours_of(played.pictures[2]).count(boss_colour));
    // Bonus stage 1 (game step 3): the intro (its step 2), then the
    // contest, its results and its closing scripts (step 3); then stage 2
    // (game step 4) in its play (step 4), with player 1 drawn.
    EXPECT_EQ(state_field(state[4], "game_step"), "3");
    EXPECT_EQ(state_field(state[4], "step_phase"), "2");
    for (size_t i = 5; i < 8; ++i) {
        EXPECT_EQ(state_field(state[i], "game_step"), "3") << state[i];
        EXPECT_EQ(state_field(state[i], "step_phase"), "3") << state[i];
    }
    EXPECT_EQ(state_field(state[8], "game_step"), "4");
    EXPECT_EQ(state_field(state[8], "step_phase"), "4");
    EXPECT_TRUE(colours_of(played.pictures[8]).count(player_colour));
    // In the fight the boss (enemy record 0, type 0x1F) runs its gauge: it
    // started with the entrance's 192 vitality, runs a palette slot, and has
    // lost pieces to the player's blows and the poke.
    const std::vector<uint8_t> fight = read_file(temp / "fight.state");
    ASSERT_GT(fight.size(), 28u + 8192u);
    EXPECT_EQ(saved_ram_byte(fight, enemy_records + 0x01), 0x1F);
    EXPECT_EQ(saved_ram_byte(fight, enemy_records + 0x56), 192);
    EXPECT_NE(saved_ram_word(fight, enemy_records + 0x54), 0);
    const uint8_t pieces = saved_ram_byte(fight, enemy_records + 0x53);
    EXPECT_GE(pieces, 1);
    EXPECT_LT(pieces, 5);

    // The contest's end, saved in the frame of its award step (game step 3,
    // step 4). Player 1's object (player slot 0) reached full size, both
    // zooms at their least (0x40 across, 0x20 up): (256 - 0x40) + (256 -
    // 0x20) = 416, a score of (416 - 160) / 4 = 64, which the results'
    // placing raised to 65. The computer's three objects, pumped up at the
    // fill-up, lie above 352 and below that score. Player 1's marker
    // (enemy slot 0) is a played one (state 3) of the first rank, not of
    // level 0, so the award gave his kept vitality 20 more, at most 40; the
    // other markers hold ranks 2-4.
    const Lines award_run = run_edition(script, {}, "--state award.state --state-save 5815");
    ASSERT_EQ(award_run.code, 0) << award_run.log;
    const std::vector<uint8_t> award = read_file(temp / "award.state");
    ASSERT_GT(award.size(), 28u + 8192u);
    EXPECT_EQ(saved_ram_byte(award, ram_game_step), 3);
    EXPECT_EQ(saved_ram_byte(award, ram_step_phase), 4);
    EXPECT_EQ(saved_ram_word(award, made_up_bonus::pumped(0) + pumped_size), 416);
    EXPECT_EQ(saved_ram_byte(award, made_up_bonus::pumped(0) + 0x01), 65);
    for (int n = 1; n < 4; ++n) {
        SCOPED_TRACE(n);
        const uint16_t pumped = made_up_bonus::pumped(n);
        EXPECT_GT(saved_ram_word(award, uint16_t(pumped + pumped_size)), 352);
        EXPECT_LT(saved_ram_byte(award, uint16_t(pumped + 0x01)), 65);
        const uint8_t rank = saved_ram_byte(award, uint16_t(enemy_records + 0xC0 * n + marker_rank));
        EXPECT_GE(rank, 2);
        EXPECT_LE(rank, 4);
    }
    EXPECT_EQ(saved_ram_byte(award, enemy_records + marker_state), 3);
    EXPECT_EQ(saved_ram_byte(award, enemy_records + marker_rank), 1);
    EXPECT_EQ(saved_ram_byte(award, enemy_records + marker_level_zero), 0);
    const uint16_t kept = hex_of(nth(state_field(state[3], "vitality"), 0));
    ASSERT_LT(kept, 40);
    const uint16_t awarded = kept + 20 > 40 ? 40 : uint16_t(kept + 20);
    EXPECT_EQ(saved_ram_byte(award, status_records + 2), awarded);

    // The second run's state at the end, in stage 2: no enemy, the score
    // the wave's 0500 and the boss's 150 (points code 1): 0650 (the contest
    // gives none), and the awarded vitality kept.
    expect_repeated(played, script, named, "--state end.state --state-save 6099");
    const std::vector<uint8_t> end = read_file(temp / "end.state");
    ASSERT_GT(end.size(), 28u + 8192u);
    EXPECT_EQ(saved_ram_byte(end, ram_game_step), 4);
    EXPECT_EQ(saved_ram_byte(end, enemy_records), 0);
    EXPECT_EQ(saved_ram_word(end, status_records + 4), 0x0650);
    EXPECT_EQ(saved_ram_byte(end, status_records + 2), awarded);
}

TEST_F(MadeUpPlay, FourPlayersFightTheWaveTwoThrowEachOtherAndOneRunsOutOfLivesAndContinueTime)
{
    const NamedFrames named = {
        {1400, "play_3_four_players_frame_1400.bmp"},
        {1600, "play_3_last_life_frame_1600.bmp"},
        {1800, "play_3_continue_time_frame_1800.bmp"},
        {1990, "play_3_team_move_frame_1990.bmp"},
        {2024, "play_3_thrown_frame_2024.bmp"},
        {2026, "play_3_thrown_frame_2026.bmp"},
        {3400, "play_3_out_frame_3400.bmp"},
    };
    const std::string script = four_players_script();
    const Played played = play(script, named, "--state end.state --state-save 3999");
    const std::vector<std::string>& state = played.lines.state;
    ASSERT_EQ(state.size(), named.size());
    for (const std::string& line : state) {
        SCOPED_TRACE(line);
        EXPECT_EQ(state_field(line, "game_mode"), "2");
        EXPECT_EQ(state_field(line, "mode_phase"), "1");
        EXPECT_EQ(state_field(line, "game_step"), "2");
    }
    // No team move in the wave's fight.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(state_field(state[i], "teamed").find("FF"), std::string::npos) << state[i];
    // Four players in the wave, the goons there too.
    EXPECT_EQ(state_field(state[0], "playing"), "0F");
    EXPECT_EQ(state_field(state[0], "lives"), "2 2 2 2");
    EXPECT_TRUE(colours_of(played.pictures[0]).count(player_colour));
    EXPECT_TRUE(colours_of(played.pictures[0]).count(first_goon_colour));
    // Player 4 without vitality on his last life; then his life is gone
    // (lives 0, no longer playing) while the others play on.
    EXPECT_EQ(state_field(state[1], "playing"), "0F");
    EXPECT_EQ(nth(state_field(state[1], "vitality"), 3), "00");
    EXPECT_EQ(state_field(state[2], "playing"), "07");
    EXPECT_EQ(state_field(state[2], "lives"), "2 2 2 0");
    EXPECT_EQ(state_field(state[6], "playing"), "07");
    // The team move: players 1 and 2 linked (link state 0xFF), the
    // follower, player 2, hidden and not hittable (flags 4) and kept on the
    // leader. Then the throw: both unlinked, player 2 shown again and player
    // 1 flying to the right (he faces his partner, who stood to his right)
    // at 8 pixels a frame.
    EXPECT_EQ(nth(state_field(state[3], "teamed"), 0), "FF");
    EXPECT_EQ(nth(state_field(state[3], "teamed"), 1), "FF");
    EXPECT_EQ(nth(state_field(state[3], "flags"), 1), "04");
    EXPECT_EQ(nth(state_field(state[3], "x"), 0), nth(state_field(state[3], "x"), 1));
    for (size_t i = 4; i < 6; ++i) {
        SCOPED_TRACE(state[i]);
        EXPECT_EQ(nth(state_field(state[i], "teamed"), 0), "00");
        EXPECT_EQ(nth(state_field(state[i], "teamed"), 1), "00");
        EXPECT_EQ(hex_of(nth(state_field(state[i], "flags"), 1)) & 0xC0, 0xC0);
    }
    EXPECT_EQ(hex_of(nth(state_field(state[5], "x"), 0)), hex_of(nth(state_field(state[4], "x"), 0)) + 16);
    EXPECT_EQ(state_field(state[6], "teamed").find("FF"), std::string::npos);
    // Player 4's status (status record +7) at the end: out of the game (0),
    // his continue time run out without a credit; the other three still
    // have their 2 lives.
    const std::vector<uint8_t> end = read_file(temp / "end.state");
    ASSERT_GT(end.size(), 28u + 8192u);
    EXPECT_EQ(saved_ram_byte(end, status_records + 8 * 3 + 7), 0);
    EXPECT_EQ(saved_ram_word(end, status_records + 8 * 3), 0);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(saved_ram_word(end, uint16_t(status_records + 8 * p)), 2) << p;
    // Player 1 landed after his flight and stands (move 0 on the ground),
    // out of the team move, which both keep as their last (2).
    for (uint16_t player : {uint16_t(0x4A40), uint16_t(0x4B00)}) {
        SCOPED_TRACE(player);
        EXPECT_EQ(saved_ram_byte(end, uint16_t(player + player_move)), 0);
        EXPECT_EQ(saved_ram_word(end, uint16_t(player + player_z)), 0);
        EXPECT_NE(saved_ram_byte(end, uint16_t(player + player_link_state)), 0xFF);
        EXPECT_EQ(saved_ram_byte(end, uint16_t(player + player_team_move)), made_up_team::team_move);
    }
    // The second run, saved in frame 1800: player 4 waits for a continue (3).
    expect_repeated(played, script, named, "--state waiting.state --state-save 1800");
    EXPECT_EQ(saved_ram_byte(read_file(temp / "waiting.state"), status_records + 8 * 3 + 7), 3);
}

// Run 4: the one-player game saved in frame 1700, in the middle of the
// fight with the second goons, and loaded again in a fresh run: from the
// load on every hash line (board, picture, sound) is the unbroken run's.
TEST_F(MadeUpPlay, AStateSavedMidFightLoadsIntoTheSameGame)
{
    const std::string script = one_player_script();
    const Lines unbroken = run_edition(script, {1700, 2250}, "--state fight.state --state-save 1700");
    ASSERT_EQ(unbroken.code, 0) << unbroken.log;
    keep_dump(temp / "dumps/frame_1700.bmp", "play_4_saved_frame_1700.bmp");
    const std::vector<uint8_t> saved_picture = dump(1700);
    const std::vector<uint8_t> food_picture = dump(2250);
    fs::remove_all(temp / "dumps");
    const Lines loaded = run_edition(script, {2250}, "--state fight.state --state-load");
    ASSERT_EQ(loaded.code, 0) << loaded.log;
    EXPECT_NE(loaded.log.find("loaded from"), std::string::npos) << loaded.log;
    EXPECT_EQ(dump(2250), food_picture);
    keep_dump(temp / "dumps/frame_2250.bmp", "play_4_after_load_frame_2250.bmp");
    EXPECT_EQ(saved_picture.size(), 215094u);

    const std::string* kinds[3][2] = {{&unbroken.board, &loaded.board},
                                      {&unbroken.video, &loaded.video},
                                      {&unbroken.sound, &loaded.sound}};
    for (auto& kind : kinds) {
        const std::vector<std::string> whole = text_lines(*kind[0]);
        const std::vector<std::string> after = text_lines(*kind[1]);
        ASSERT_EQ(whole.size(), 2800u);
        // The loaded run's lines from frame 1701 on, after the two frames
        // it ran before the load.
        size_t first = 0;
        while (first < after.size() && after[first].rfind("1701 ", 0) != 0) ++first;
        ASSERT_EQ(first, 2u);
        const std::vector<std::string> tail(after.begin() + long(first), after.end());
        EXPECT_EQ(tail, std::vector<std::string>(whole.begin() + 1700, whole.end()));
    }
}

}  // namespace
