// The game modes: their starts, the boss rush's rows, crossings, arena
// clearing and presses, BONUS GAMES, the ending rule, CRUNDLE LIFE, the
// intro mode and the TRAVIX CODE options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "edition/edition_fields.h"
#include "game/objects/game_object.h"
#include "runtime/host/font_bmp.h"
#include "runtime/host/host_frame.h"
#include "tests/edition/edition_bench.h"

namespace {

struct ModeStart {
    const char* what;
    void (*start)(int32_t);
    int32_t mode, step, lives, continues, lives_per_credit;
};

// Each start: its mode, start step, lives and continues (the lives setting
// is 2); with the TRAVIX CODE page entered and INFINITE LIVES the 3
// continues become unlimited.
TEST(GameModes, TheStartTable)
{
    const std::vector<ModeStart> table = {
        {"free play", start_free_play, mode_free_play, 2, 0, -1, 2},
        {"boss rush", start_boss_rush, mode_boss_rush, 2, 5, 3, 5},
        {"bonus games", start_bonus_games, mode_bonus_games, 3, 5, 3, 5},
        {"crundle life", start_crundle_life, mode_crundle_life, 2, 5, 3, 5},
        {"intro", start_intro_mode, mode_intro, 2, 0, -1, 2},
    };
    for (bool code : {false, true}) {
        for (const ModeStart& row : table) {
            SCOPED_TRACE(std::string(row.what) + (code ? " after the code page" : ""));
            edition_bench_reset();
            edition.code_game = 1;
            edition.code_page_entered = code;
            intro_interrupted = 1;
            row.start(3);
            EXPECT_EQ(edition.edition_mode, row.mode);
            EXPECT_EQ(edition.code_game, 0);
            EXPECT_EQ(edition.start_step, row.step);
            EXPECT_EQ(edition.stage_jump_pending, row.step != 2);
            EXPECT_EQ(edition.lives_override, row.lives);
            EXPECT_EQ(edition.continues_override, code && row.continues == 3 ? -1 : row.continues);
            EXPECT_EQ(ram_byte(ram::lives_per_credit), row.lives_per_credit);
            EXPECT_EQ(edition.starting_player, 3);
            EXPECT_EQ(edition.edition_page, page_starting);
            EXPECT_EQ(crossing, row.mode == mode_boss_rush);
            if (row.mode == mode_intro) {
                EXPECT_EQ(intro_interrupted, 0);
            }
        }
    }
}

TEST(GameModes, TheBossRushStartsAtTheRowTheEnvironmentNames)
{
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"3", 2}, {"8", 7}, {"1", 0}, {"0", 0}, {"9", 0}, {"abc", 0}};
    for (const auto& [value, row] : cases) {
        SCOPED_TRACE(value);
        edition_bench_reset();
        setenv("QUORBLES_BOSS_RUSH_FROM", value, 1);
        start_boss_rush(0);
        EXPECT_EQ(boss_row, row);
        EXPECT_EQ(crossing, 1);
        EXPECT_EQ(crossing_frames, 0);
    }
    unsetenv("QUORBLES_BOSS_RUSH_FROM");
}

// A boss rush on the game page, crossing to row `row`.
void crossing_to(int32_t row)
{
    edition_bench_reset();
    edition.edition_mode = mode_boss_rush;
    edition.edition_page = page_game;
    boss_row = row;
    crossing = 1;
    crossing_frames = 0;
}

uint16_t enemy(int k)
{
    return static_cast<uint16_t>(0x4F80 + 0x60 * k);
}

// During a crossing the lives never drop below their count at its start
// and vitality 1-39 is filled to 40; rank is put back each frame.
TEST(GameModes, ACrossingHoldsLivesVitalityAndRank)
{
    crossing_to(1);
    set_game_step(1, 3, 2);
    set_playing(0x07);
    lives_of(0) = 3;
    lives_of(1) = 1;
    lives_of(2) = 2;
    lives_of(3) = 4;
    set_ram_word(ram::rank_step_frames, 0x0120);
    ram_byte(ram::rank_time_bonus) = 7;
    modes_frame();   // the crossing's first frame takes the counts
    lives_of(0) = 1;
    lives_of(1) = 4;
    lives_of(3) = 0;
    set_ram_word(ram::rank_step_frames, 0x0300);
    ram_byte(ram::rank_time_bonus) = 9;
    const uint8_t vitality[4] = {1, 39, 0, 40};
    for (uint16_t slot = 0; slot < 4; ++slot) {
        ram_byte(player_object(slot)) = 0x80;
        ram_byte(static_cast<uint16_t>(player_object(slot) + 0x1B)) = vitality[slot];
    }
    set_playing(0x0F);
    modes_frame();
    EXPECT_EQ(lives_of(0), 3);
    EXPECT_EQ(lives_of(1), 4);   // higher stays, and is the new count
    EXPECT_EQ(lives_of(3), 4);
    EXPECT_EQ(kept_lives[1], 4);
    EXPECT_EQ(ram_word(ram::rank_step_frames), 0x0120);
    EXPECT_EQ(ram_byte(ram::rank_time_bonus), 7);
    std::vector<uint8_t> after;
    for (uint16_t slot = 0; slot < 4; ++slot) after.push_back(ram_byte(static_cast<uint16_t>(player_object(slot) + 0x1B)));
    EXPECT_EQ(after, (std::vector<uint8_t>{40, 40, 0, 40}));
    EXPECT_EQ(crossing_frames, 2);
    EXPECT_TRUE(boss_rush_crossing());
    EXPECT_TRUE(fast_forward_now());
    EXPECT_EQ(frame_volume(), 0);
}

// The crossing ends when the row's boss is in the enemy list at its fight,
// or after 12000 frames without it.
TEST(GameModes, ACrossingEndsOnItsBossOrAfterTwelveThousandFrames)
{
    crossing_to(3);
    set_game_step(1, 8, 4);
    set_ram_bytes(enemy(5), {0x80, 0x19});
    modes_frame();
    EXPECT_EQ(crossing, 0);
    EXPECT_FALSE(boss_rush_crossing());

    crossing_to(3);
    set_game_step(1, 8, 3);
    set_ram_bytes(enemy(5), {0x80, 0x19});   // not yet its fight phase
    modes_frame();
    EXPECT_EQ(crossing, 1);

    crossing_to(3);
    set_game_step(1, 6, 2);
    crossing_frames = 11998;
    modes_frame();
    EXPECT_EQ(crossing, 1);
    modes_frame();
    EXPECT_EQ(crossing_frames, 12000);
    EXPECT_EQ(crossing, 0);
}

// A beaten boss moves on to the next row and starts a crossing; past
// PELLOW (row 7) and MR. GRIST no crossing starts. Stage steps below the
// row's start step jump to it.
TEST(GameModes, TheBossRushMovesOnAndJumpsToTheRowsStage)
{
    crossing_to(2);
    crossing = 0;
    set_game_step(1, 7, 4);
    modes_frame();
    EXPECT_EQ(boss_row, 3);
    EXPECT_EQ(crossing, 1);
    EXPECT_EQ(crossing_frames, 0);

    crossing_to(7);
    crossing = 0;
    set_game_step(1, 15, 6);
    modes_frame();
    EXPECT_EQ(boss_row, 8);
    EXPECT_EQ(crossing, 0);

    crossing_to(4);
    set_game_step(1, 3, 0);
    set_ram_bytes(ram::step_sub_phase, {5, 6});
    modes_frame();
    EXPECT_EQ(ram_byte(ram::game_step), 9);
    EXPECT_EQ(ram_bytes(ram::step_sub_phase, 2), (std::vector<uint8_t>{0, 0}));
}

// At the fight the arena is cleared of all but the bosses of the row (and
// of a later row of the same stage); the park's orbiter pops from its state
// 6 on; a freed enemy gives up its player.
TEST(GameModes, TheArenaIsClearedButForTheBoss)
{
    crossing_to(7);
    set_game_step(1, 15, 5);
    crossing_frames = 1;
    // The orbiter in state 6 pops: its pop sound, its record freed (and
    // taken again at once by the debris it spawns).
    set_ram_bytes(enemy(0), {0x80, 0x1A, 0x06});
    set_ram_bytes(enemy(1), {0x80, 0x33});
    set_field_word(enemy(1), object::target, player_object(1));
    set_ram_bytes(enemy(2), {0x80, 0xEC});
    set_ram_bytes(enemy(3), {0x80, 0x1A, 0x05});
    set_ram_bytes(enemy(4), {0x80, 0x44});
    set_field_word(enemy(4), object::target, 0x5300);
    set_ram_bytes(enemy(5), {0x80, 0xF6});
    clear_boss_arena();
    EXPECT_NE(ram_byte(enemy(0)), 0x80);
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x6C00});
    EXPECT_EQ(ram_byte(enemy(1)), 0);
    EXPECT_EQ(ram_byte(enemy(2)), 0x80);   // MR. GRIST, row 8, the same stage
    EXPECT_EQ(ram_byte(enemy(3)), 0x80);   // the orbiter in state 5 stays
    EXPECT_EQ(ram_byte(static_cast<uint16_t>(enemy(3) + 0x27)), 0);
    EXPECT_EQ(ram_byte(enemy(4)), 0);
    EXPECT_EQ(field_word(enemy(4), object::target), 0x5300);   // not a player: kept
    EXPECT_EQ(ram_byte(enemy(5)), 0x80);   // PELLOW, the row's own boss

    crossing_to(6);
    set_ram_bytes(enemy(1), {0x80, 0xEC});
    clear_boss_arena();
    EXPECT_EQ(ram_byte(enemy(1)), 0);   // row 6's stage has no such boss
}

// The crossing's presses: at the fight right with down, right with up, or
// right alone by t = frame + 120 x slot in rounds of 480, attack at frames
// 0 and 1 of every 64; elsewhere attack on 2 frames of every 8.
TEST(GameModes, TheCrossingsPresses)
{
    crossing_to(0);
    set_playing(0x03);
    set_game_step(1, 2, 4);
    const std::vector<std::tuple<uint64_t, int, uint8_t>> cases = {
        {0, 0, 0x1A}, {250, 0, 0x06}, {59, 0, 0x0A}, {60, 0, 0x02}, {129, 0, 0x12}, {130, 0, 0x02},
        {120, 1, 0x06}, {180, 1, 0x02}, {0, 2, 0x00},
    };
    for (const auto& [frame, slot, bits] : cases) {
        board.board_frame = frame;
        EXPECT_EQ(boss_rush_crossing_presses(slot), bits) << frame << " " << slot;
    }
    set_game_step(1, 2, 2);
    for (uint64_t frame : {8u, 9u, 10u, 15u}) {
        board.board_frame = frame;
        EXPECT_EQ(boss_rush_crossing_presses(0), frame % 8 < 2 ? 0x10 : 0) << frame;
    }
    // The controllers' own bytes are cleared; the crossing's presses stay.
    controller_slot[0] = 0;
    board.board_frame = 8;
    const uint8_t held[4] = {0x21, 0, 0, 0};
    apply_player_inputs(held, 0);
    EXPECT_EQ(board.player_ports[0], 0xEF);
    // A leave ends them.
    request_leave_game();
    EXPECT_EQ(boss_rush_crossing_presses(0), 0);
}

TEST(GameModes, BonusGamesGoFromTheFirstBonusStageToTheSecondAndLeave)
{
    edition_bench_reset();
    edition.edition_mode = mode_bonus_games;
    edition.edition_page = page_game;
    set_game_step(1, 4, 0);
    set_ram_bytes(ram::step_sub_phase, {3, 4});
    EXPECT_FALSE(modes_frame());
    EXPECT_EQ(ram_byte(ram::game_step), 12);
    EXPECT_EQ(ram_bytes(ram::step_sub_phase, 2), (std::vector<uint8_t>{0, 0}));
    ram_byte(ram::step_phase) = 4;
    EXPECT_FALSE(modes_frame());
    ram_byte(ram::step_phase) = 5;
    EXPECT_TRUE(modes_frame());
    EXPECT_EQ(edition.leave_requested, 1);
    EXPECT_FALSE(modes_frame());   // a leave is already on its way
}

// Once the ending (game_step 16) was seen in mode_phase 1, the first play
// frame with mode_phase 1 and another step leaves.
TEST(GameModes, TheEndingRule)
{
    edition_bench_reset();
    edition.edition_mode = mode_free_play;
    edition.edition_page = page_game;
    set_game_step(1, 15, 0);
    EXPECT_FALSE(modes_frame());
    ram_byte(ram::game_step) = 16;
    EXPECT_FALSE(modes_frame());
    EXPECT_EQ(ending_seen, 1);
    ram_byte(ram::mode_phase) = 4;
    ram_byte(ram::game_step) = 0;
    EXPECT_FALSE(modes_frame());
    ram_byte(ram::mode_phase) = 1;
    EXPECT_TRUE(modes_frame());
    EXPECT_EQ(edition.leave_requested, 1);
}

// CRUNDLE LIFE: the game counts four players on the game page; only the
// starting controller may join.
TEST(GameModes, CrundleLifeCountsFourPlayers)
{
    edition_bench_reset();
    set_playing(0x02);
    edition_count_active_players();
    EXPECT_EQ(ram_byte(ram::players), 1);
    edition.edition_mode = mode_crundle_life;
    edition.edition_page = page_game;
    edition.starting_player = 1;
    edition_count_active_players();
    EXPECT_EQ(ram_byte(ram::players), 4);
    EXPECT_TRUE(may_join_in_mode(1));
    EXPECT_FALSE(may_join_in_mode(0));
    // A start press of another controller opens no pick.
    set_game_step(1, 3, 2);
    const uint8_t none[4] = {0, 0, 0, 0};
    apply_player_inputs(none, 0x01);
    EXPECT_EQ(edition.join_pick[0], 0);
}

// The intro mode leaves on a press (interrupted) or once stage 1 begins.
TEST(GameModes, TheIntroModeLeavesOnAPressOrAtStageOne)
{
    edition_bench_reset();
    start_intro_mode(0);
    edition.edition_page = page_game;
    set_game_step(1, 1, 0);
    EXPECT_FALSE(modes_frame());
    EXPECT_FALSE(mode_fast_forward());   // the opening at its own speed
    ram_byte(ram::game_step) = 0;
    EXPECT_TRUE(mode_fast_forward());
    edition.pending_presses = press_down;
    EXPECT_TRUE(modes_frame());
    EXPECT_EQ(intro_interrupted, 1);
    EXPECT_EQ(edition.pending_presses, 0);

    edition_bench_reset();
    start_intro_mode(0);
    edition.edition_page = page_game;
    set_game_step(1, 2, 0);
    EXPECT_TRUE(modes_frame());
    EXPECT_EQ(intro_interrupted, 0);
}

// A code game jumps from stage 1's opening to its stage once every playing
// slot is set up, and keeps lives at 5 and vitality full.
TEST(GameModes, CodeGamesJumpToTheirStageAndHoldLivesAndHealth)
{
    edition_bench_reset();
    edition.code_game = 1;
    edition.code_infinite_health = 1;
    start_edition_game(0, 9, 5, -1);
    edition.edition_page = page_game;
    set_game_step(1, 2, 4);
    set_ram_bytes(ram::step_sub_phase, {1, 2});
    set_playing(0x05);
    ram_byte(0x49D3) = 1;
    apply_code_cheats();
    EXPECT_EQ(ram_byte(ram::game_step), 2);   // slot 2 is not set up yet
    ram_byte(0x49E3) = 1;
    lives_of(0) = 2;
    lives_of(1) = 1;
    lives_of(2) = 6;
    ram_byte(player_object(2)) = 0x80;
    ram_byte(static_cast<uint16_t>(player_object(2) + 0x1B)) = 12;
    apply_code_cheats();
    EXPECT_EQ(ram_byte(ram::game_step), 9);
    EXPECT_EQ(ram_bytes(ram::step_phase, 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(edition.stage_jump_pending, 0);
    EXPECT_EQ(lives_of(0), 5);
    EXPECT_EQ(lives_of(1), 1);   // slot 1 does not play
    EXPECT_EQ(lives_of(2), 6);
    EXPECT_EQ(ram_byte(static_cast<uint16_t>(player_object(2) + 0x1B)), 40);
}

// The code game's title: a black picture with the stage's name.
TEST(GameModes, TheCodeStageTitle)
{
    edition_bench_reset();
    font_block.loaded = 1;
    font_block.capitals_top = 0;
    for (auto& row : font_block.shade)
        for (uint8_t& p : row) p = 1;
    auto frame = std::make_unique<HostFrame>();
    for (uint32_t& p : frame->pixels) p = 0x123456;
    edition.code_game = 1;
    start_edition_game(0, travix_stage_step(5), 5, 3);
    edition.edition_page = page_game;
    ram_byte(ram::game_mode) = 2;
    draw_code_stage_title(frame.get());
    const char* text = "STAGE 5 HARROWDALE BUTTE";
    const int width = 8 * 24;
    const int x = (320 - width) / 2;
    EXPECT_EQ(travix_stage_name(5), std::string("5 HARROWDALE BUTTE"));
    EXPECT_EQ(std::string(text).size(), 24u);
    EXPECT_EQ(frame->pixels[0], 0u);
    EXPECT_EQ(frame->pixels[host_frame_index(*frame, x - 1, 104)], 0u);
    EXPECT_EQ(frame->pixels[host_frame_index(*frame, x, 104)], 0xFFD840u);
    EXPECT_EQ(frame->pixels[host_frame_index(*frame, x + width - 1, 111)], 0xFFD840u);
    EXPECT_EQ(frame->pixels[host_frame_index(*frame, x, 112)], 0u);
    EXPECT_EQ(travix_stage_name(12), std::string("1 DOWNTOWN HARROWDALE"));
    font_block.loaded = 0;
}

}  // namespace
