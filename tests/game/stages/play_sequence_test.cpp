// The play sequence's table as the play frame reaches it: mode_phase,
// game_step and step_phase to the routine run, the signed step selector,
// the entries past 131, the skip steps and the HUD switch of the programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/sequencing.h"
#include "game/core/work_ram.h"
#include "game/stages/game_sequence_table.h"
#include "game/stages/play_mode_phases.h"
#include "game/stages/play_sequence.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

void no_count() {}
void play_frame() { run_play_frame(0); }

// The bonus intros' first act: the skip check with their minimum wait.
uint8_t stop_at_skip_check(uint16_t argument) { stop_program("the skip check with the wait", argument); }

// The scene of each game_step: step n has scene 0x30 + n.
constexpr uint16_t step_scenes_address = 0xE88D;

struct PlaySequence : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_boot_data();
        Bytes scenes;
        for (uint8_t n = 0; n < 17; ++n) scenes.push_back(static_cast<uint8_t>(0x30 + n));
        place_fixed_bytes(step_scenes_address, scenes);
        game_bench_load_tables();
        set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        game_hooks.count_active_players = no_count;
    }
    void TearDown() override { game_hooks = game_routines; }
    // Runs one play frame; returns the stop's message, or "" when the frame ended.
    static std::string frame_until_stop()
    {
        testing::internal::CaptureStderr();
        int code = exit_code_of(play_frame);
        std::string message = testing::internal::GetCapturedStderr();
        if (code == -1) return "";
        EXPECT_EQ(code, 3) << message;
        return message;
    }
};

TEST_F(PlaySequence, ThePlayFrameRunsTheEntryOfModePhaseGameStepAndStepPhase)
{
    struct Case {
        const char* name;
        uint8_t mode_phase, game_step, step_phase;
        const char* stop;      // the routine (not built here) the frame ends in, or the stop's words
        uint8_t hud_active;    // after the frame
        uint8_t sequence_step = 0;   // board 0x18E0 after the frame: 1 once the stage 8 closing scene's first step ran
    };
    const Case cases[] = {
        {"bonus 1's intro", 1, 3, 2, "the skip check with the wait 00D000", 0},
        {"bit 7 of step_phase ignored: stage 1's step 10 is bonus 1's intro", 1, 2, 0x8A,
         "the skip check with the wait 00D000", 1},
        {"step_phase 0x7F before the player entry: entry 23, the ending, its step -1", 1, 0, 0x7F, "", 0, 1},
        {"stage 2's step 0x40 is entry 43 - 64", 1, 4, 0x40, "run_stage_2_steps ran entry -21 of game_sequence_table",
         1},
        {"past the ending's last step: entry 123 + 63", 1, 16, 0x3F,
         "run_ending_steps ran entry 186 of game_sequence_table", 0},
        {"mode_phase 4, game_step 0x7F: entry 128, the banner's wait", 4, 0x7F, 9, "", 0},
        {"stage 8's fifteenth step: its closing scene's dispatcher, which clears hud_active", 1, 15, 14, "", 0, 1},
        {"bonus 2's intro", 0x81, 12, 2, "the skip check with the wait 00D000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (std::string(c.stop).starts_with("the skip check")) game_hooks.check_skip_buttons = stop_at_skip_check;
        set_ram_bytes(ram::mode_phase, {c.mode_phase, c.game_step, c.step_phase});
        std::string message = frame_until_stop();
        EXPECT_NE(message.find(c.stop), std::string::npos) << message;
        EXPECT_EQ(ram_byte(ram::hud_active), c.hud_active);
        EXPECT_EQ(ram_bytes(ram::mode_phase, 3), (Bytes{c.mode_phase, c.game_step, c.step_phase}));
        EXPECT_EQ(board_read(0x18E0), c.sequence_step);
    }

    // mode_phase 3, game_step 2: the banner's wait, whatever step_phase holds.
    SetUp();
    set_ram_bytes(ram::mode_phase, {3, 2, 0x55});
    set_ram_word(ram::step_timer, 5);
    ram_byte(ram::demo_running) = 1;
    EXPECT_EQ(frame_until_stop(), "");
    EXPECT_EQ(ram_word(ram::step_timer), 4);
    EXPECT_EQ(ram_byte(ram::hud_active), 0);
    EXPECT_EQ(ram_byte(ram::demo_running), 0) << "the frame went on to its end";

    // The name entry's three steps are the entries after the game over's.
    EXPECT_EQ(game_sequence_table_entries[129], set_up_name_entry_screen);
    EXPECT_EQ(game_sequence_table_entries[130], run_name_entry);
    EXPECT_EQ(game_sequence_table_entries[131], finish_name_entry);
}

TEST_F(PlaySequence, AnEntryOutsideTheTableStopsNamingTheProgram)
{
    // The player entry's base 24 - 64 and the game over's 126 + 63.
    set_ram_bytes(ram::step_phase, {0x40});
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([] { run_player_entry_steps(); }), 3);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("run_player_entry_steps ran entry -40"), std::string::npos) << message;

    set_ram_bytes(ram::game_step, {0xBF});   // bit 7 ignored: 0x3F
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([] { run_game_over_steps(); }), 3);
    message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("run_game_over_steps ran entry 189"), std::string::npos) << message;
}

TEST_F(PlaySequence, SkipStepsTakeOneFrameAndLeaveTheStepBytes)
{
    struct Case {
        uint8_t game_step;
        const char* next_program_first_step;
        bool line_scroll_off;
    };
    for (Case c : {Case{5, "start_stage_3", false}, Case{10, "start_stage_6", true}, Case{14, "start_stage_8", false}}) {
        SCOPED_TRACE(int(c.game_step));
        SetUp();
        set_ram_bytes(ram::mode_phase, {1, c.game_step, 0, 0, 0});
        clear_recorded_writes();
        EXPECT_EQ(frame_until_stop(), "");
        EXPECT_EQ(ram_bytes(ram::mode_phase, 5), (Bytes{1, static_cast<uint8_t>(c.game_step + 1), 0, 0, 0}));
        EXPECT_EQ(ram_byte(ram::scene_number), 0x30 + c.game_step) << "the scene of the step left";
        EXPECT_EQ(ram_byte(ram::hud_active), 0);
        EXPECT_EQ(writes_to(0x1C80), c.line_scroll_off ? Bytes{0} : Bytes{});
        // The next frame runs the first step of the next stage, its start.
        EXPECT_EQ(frame_until_stop(), "") << c.next_program_first_step;
        EXPECT_EQ(ram_byte(ram::step_phase), 1);
    }

    // The skip steps do not clear step bytes that are set.
    set_ram_bytes(ram::game_step, {10, 2, 3, 4});
    EXPECT_EQ(skip_game_step_line_scroll_off(), 0);
    EXPECT_EQ(ram_bytes(ram::game_step, 4), (Bytes{11, 2, 3, 4}));
}

}  // namespace
