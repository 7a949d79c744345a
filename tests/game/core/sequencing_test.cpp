// The attract and play frames, the attract_table's parts, the set-up steps
// of a game, the start of a game from the joined players and the skip
// buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/sequencing.h"
#include "game/core/work_ram.h"
#include "game/stages/game_sequence_table.h"
#include "runtime/board/board.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Sequencing : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_boot_data();
        game_bench_load_tables();
        set_ram_word(ram::command_ring_write, 0x4944);
        set_ram_word(ram::sound_queue_write, 0x4904);
    }
    void TearDown() override { game_hooks = game_routines; }
    // Runs a routine that ends in a stop of the program; returns the message.
    static std::string until_stop(void (*routine)())
    {
        testing::internal::CaptureStderr();
        int code = exit_code_of(routine);
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 3) << message;
        return message;
    }
};

void play_frame() { run_play_frame(0); }
void no_count() {}

struct CreditCase {
    const char* name;
    bool separate;
    uint16_t word_address;
    bool starts;
};

TEST_F(Sequencing, ACreditStartsAGameInTheSameFrame)
{
    const CreditCase cases[] = {
        {"common credits", false, ram::credits, true},
        {"slot 3 alone with separate slots", true, 0x4827, true},
        {"slot 3's word with common slots", false, 0x4827, false},
    };
    for (const CreditCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ram_byte(ram::separate_coin_slots) = c.separate ? 1 : 0;
        set_ram_word(c.word_address, 0x0203);
        set_ram_bytes(ram::attract_part, {27, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});   // part 27: nothing runs
        set_ram_bytes(0x49D0, {1, 1, 1, 1, 1, 1, 1, 1});
        ram_byte(ram::playing) = 5;
        run_attract_frame(0);
        if (!c.starts) {
            EXPECT_EQ(ram_byte(ram::game_mode), 0);
            EXPECT_EQ(ram_byte(ram::demo_running), 1);
            EXPECT_EQ(ram_byte(ram::mode_phase), 2);
            continue;
        }
        EXPECT_EQ(ram_byte(ram::game_mode), 2);
        EXPECT_EQ(ram_byte(ram::entry_start_presses), 2);
        EXPECT_EQ(ram_bytes(ram::attract_part, 13), Bytes(13, 0));
        EXPECT_EQ(ram_bytes(0x49D0, 8), (Bytes{0, 0, 1, 1, 1, 1, 1, 0}));
        EXPECT_EQ(ram_byte(ram::demo_running), 0);
        EXPECT_EQ(ram_byte(ram::playing), 0);
        EXPECT_EQ(ram_byte(ram::hud_active), 0);
    }
}

TEST_F(Sequencing, ACoinWithoutCreditTurnsToTheCoinPageFromAnyPart)
{
    set_ram_bytes(ram::attract_part, {3, 7, 2, 1, 1, 9});
    ram_byte(ram::coins_this_frame) = 1;
    // Part 5 runs its first step in the same frame: the layers' clear.
    run_attract_frame(0);
    EXPECT_EQ(ram_bytes(ram::attract_part, 6), (Bytes{5, 1, 0, 0, 0, 0}));
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 1);
}

TEST_F(Sequencing, AttractPartsRunTheirStepsByModePhase)
{
    // Part 0, phase 0: the next phase with a clear of all layers.
    run_attract_phases();
    EXPECT_EQ(ram_byte(ram::mode_phase), 1);
    EXPECT_EQ(ram_word(0x4944), 0x0000);
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 1);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 0xFFF0);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 0xFFF0);
    // Phase 1 waits for the clears.
    set_ram_word(ram::scene_map, 0x1234);
    run_attract_phases();
    EXPECT_EQ(ram_byte(ram::mode_phase), 1);
    EXPECT_EQ(ram_word(ram::scene_map), 0x1234);

    // attract_part above 26 runs nothing; a part's step past 26 stops.
    ram_byte(ram::attract_part) = 0x9B;   // 27 with bit 7
    run_attract_frame(0);
    EXPECT_EQ(ram_byte(ram::mode_phase), 1);
    ram_byte(ram::mode_phase) = 3;
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of(run_coin_part), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("dispatched outside"), std::string::npos);
}

TEST_F(Sequencing, TheNextAttractPartSilencesAndClearsTheSteps)
{
    set_ram_bytes(ram::attract_part, {1, 4, 5, 6, 7, 8});
    set_ram_word(ram::layer_a_scroll_x, 77);
    ram_byte(ram::attract_sounds) = 1;
    next_attract_part();
    EXPECT_EQ(ram_bytes(ram::attract_part, 6), (Bytes{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 0);
    EXPECT_EQ(ram_bytes(0x4904, 2), (Bytes{0, 0}));
}

TEST_F(Sequencing, ThePlayFrameRunsTheSequenceEntryOfModePhase)
{
    game_hooks.count_active_players = no_count;
    // Bit 6 of mode_phase holds the sequence: straight to the points flush
    // and the end of the demo.
    set_ram_bytes(ram::mode_phase, {0x42});
    ram_byte(ram::demo_running) = 1;
    run_play_frame(0);
    EXPECT_EQ(ram_word(ram::random_word), 0x3711);
    EXPECT_EQ(ram_byte(ram::hud_active), 1);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x20);
    EXPECT_EQ(ram_byte(ram::demo_running), 0);

    // mode_phase 0x80 (bit 7 ignored), game_step 0: step_clear_all waits
    // for the pending clears.
    SetUp();
    game_hooks.count_active_players = no_count;
    set_ram_bytes(ram::mode_phase, {0x80, 0});
    ram_byte(ram::layer_clears_pending) = 1;
    run_play_frame(0);
    EXPECT_EQ(ram_byte(ram::game_step), 0);
    EXPECT_EQ(ram_byte(ram::hud_active), 0) << "the set-up steps clear it";

    // mode_phase 1, game_step 0: the player entry's first step runs to its
    // end and moves its step on.
    SetUp();
    game_hooks.count_active_players = no_count;
    set_ram_bytes(ram::mode_phase, {1, 0});
    EXPECT_EQ(exit_code_of(play_frame), -1);
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
}

TEST_F(Sequencing, TheSetUpStepsClearTheGameAndFadeIn)
{
    set_ram_bytes(ram::mode_phase, {0, 0, 3, 4, 5});
    set_ram_word(0x49D4, 0x1234);
    EXPECT_EQ(run_game_step_from_setup(), 0);   // step_clear_all
    EXPECT_EQ(ram_byte(ram::game_step), 1);
    EXPECT_EQ(ram_word(0x49D4), 0) << "the game state is cleared";
    EXPECT_EQ(ram_word(0x4944), 0x0000);
    EXPECT_EQ(ram_bytes(0x4904, 2), (Bytes{0, 0}));
    EXPECT_EQ(writes_to(0x1C80), Bytes{0});

    EXPECT_EQ(run_game_step_from_setup(), 0);   // step_fade_palette waits for the clear
    EXPECT_EQ(ram_byte(ram::mode_phase), 0);
    ram_byte(ram::layer_clears_pending) = 0;
    EXPECT_EQ(run_game_step_from_setup(), 0);
    EXPECT_EQ(ram_bytes(ram::mode_phase, 5), (Bytes{1, 0, 0, 0, 0}));

    // An entry past the table's 131 stops.
    ram_byte(ram::game_step) = 127;   // entry 5 + 127 = 132
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([] { run_game_step_from_setup(); }), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("dispatched outside"), std::string::npos);
}

TEST_F(Sequencing, AGameRestartsAtTheOpeningWithTheJoinedPlayers)
{
    set_ram_bytes(ram::player_slot_states, {0, 2, 1, 2});
    set_ram_bytes(ram::attract_part, {9, 9, 9, 9, 9, 9});
    set_ram_word(0x49DC, 0x0500);
    start_game_with_joined_players();
    EXPECT_EQ(ram_byte(ram::game_mode), 2);
    EXPECT_EQ(ram_bytes(ram::attract_part, 6), (Bytes{0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(ram_byte(0x49DA), 40);
    EXPECT_EQ(ram_byte(0x49EA), 40);
    EXPECT_EQ(ram_byte(0x49E2), 0);
    EXPECT_EQ(ram_word(0x49DC), 0) << "the scores are cleared";

    SetUp();
    set_ram_bytes(ram::player_slot_states, {1, 0, 0, 0});
    set_ram_word(0x49DC, 0x0500);
    set_ram_bytes(0x49D7, {7});
    start_game_with_joined_players();
    EXPECT_EQ(ram_byte(ram::game_mode), 1);
    EXPECT_EQ(ram_word(0x49DC), 0x0500) << "the scores stay for the ranking";
    EXPECT_EQ(ram_byte(0x49D7), 0);
}

TEST_F(Sequencing, SkipButtonsCountTheirMinimumFramesFirst)
{
    ram_byte(ram::playing) = 0x04;
    set_ram_bytes(0x484A, {0x10});   // player 3's newly pressed attack
    for (int call = 1; call <= 209; ++call) ASSERT_EQ(check_skip_buttons(208 << 8), 0) << call;
    EXPECT_EQ(check_skip_buttons(208 << 8), 1);
    EXPECT_EQ(ram_byte(ram::start_check_frames), 0);

    for (int call = 1; call <= 600; ++call) ASSERT_EQ(check_skip_buttons(255 << 8), 0) << call;

    // Only present players count.
    ram_byte(ram::playing) = 0x03;
    ram_byte(ram::start_check_frames) = 5;
    EXPECT_EQ(check_skip_buttons(0), 0);
}

TEST_F(Sequencing, TheAttractPictureWaitsForTheLayerClears)
{
    ram_byte(ram::layer_clears_pending) = 1;
    set_ram_bytes(ram::mode_phase, {4});
    set_up_attract_picture();
    EXPECT_TRUE(recorded_writes.empty());
    EXPECT_EQ(ram_byte(ram::mode_phase), 4);
    // Without pending clears it sets the scrolls, then sets the scene's
    // tile banks: the bench holds no tile-bank table, so that read of its
    // pointer 0 stops the run after the scrolls were written.
    ram_byte(ram::layer_clears_pending) = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of(set_up_attract_picture), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the program read data at 000000"), std::string::npos);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 16);
    EXPECT_EQ(ram_word(ram::camera_x), 16);
    EXPECT_EQ(ram_word(ram::scene_map), 0);
}

}  // namespace
