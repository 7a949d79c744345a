// The stage starts' clearing order and camera path segment, and the
// skippable cutscenes of stages 2 and 5 and stage 2's second layer map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/stages/stage_starts.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint8_t skip_answer = 0;
uint16_t skip_argument = 0;
uint8_t skip_stand_in(uint16_t argument)
{
    skip_argument = argument;
    return skip_answer;
}

std::vector<uint16_t> start_fills;
uint16_t record_start_fill(uint16_t argument)
{
    start_fills.push_back(argument);
    return 0;
}

// The index of the first recorded write matching `test`, or -1.
template <typename Test>
int first_write(Test test)
{
    // Recorded writes are in the order they were made, so two indices compare as earlier and
    // later.
    for (size_t i = 0; i < recorded_writes.size(); ++i)
        if (test(recorded_writes[i])) return static_cast<int>(i);
    return -1;
}

// Data has to be placed before the tables load, and the hooks are replaced after the reset. Tests
// with several cases call `SetUp` again for each case, so everything a case relies on is set here.
struct StageStarts : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        // stage_slots: record n's first segment 0x7000 + 0x10 n.
        Bytes slots;
        // Three bytes a record, the segment's high byte first: record 3 lies at 0x600C + 9 =
        // 0x6015 and holds 70 30 EE, which gives segment 0x7030.
        for (uint8_t n = 0; n < 10; ++n) slots.insert(slots.end(), {0x70, static_cast<uint8_t>(0x10 * n), 0xEE});
        place_banked_bytes(0x13, 0x600C, slots);
        // step_scenes: game_step n has scene 0x20 + n.
        Bytes scenes;
        for (uint8_t n = 0; n < 17; ++n) scenes.push_back(static_cast<uint8_t>(0x20 + n));
        place_fixed_bytes(0xE88D, scenes);
        game_bench_load_tables();
        set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        game_hooks.check_skip_buttons = skip_stand_in;
        game_hooks.tilemap_fill_layer = record_start_fill;
        start_fills.clear();
        skip_answer = 0;
    }
    // The hook table is global and outlives the test, so the real routines go back in.
    void TearDown() override { game_hooks = game_routines; }
};

TEST_F(StageStarts, EachStartClearsInItsOrderAndTakesItsStageSlot)
{
    // Each name lists the three clearings from first to last.
    enum Order { sprites_layers_state, layers_sprites_state, sprites_state_layers };
    struct Case {
        const char* name;
        uint16_t (*start)();
        uint8_t game_step;
        uint8_t slot;
        Order order;
    };
    const Case cases[] = {
        {"stage 1", start_stage_1, 2, 0, sprites_state_layers},
        {"stage 2", start_stage_2, 4, 1, sprites_layers_state},
        {"stage 3", start_stage_3, 6, 3, sprites_layers_state},
        {"stage 3 part 2", start_stage_3_part_2, 7, 4, sprites_layers_state},
        {"stage 4", start_stage_4, 8, 5, layers_sprites_state},
        {"stage 5", start_stage_5, 9, 6, sprites_layers_state},
        {"stage 6", start_stage_6, 11, 9, sprites_layers_state},
        {"stage 7", start_stage_7, 13, 7, sprites_layers_state},
        {"stage 8", start_stage_8, 15, 8, sprites_layers_state},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bench for each case; otherwise the sound queued by the case before would still
        // be in the queue.
        SetUp();
        ram_byte(ram::game_step) = c.game_step;
        // Nonzero seeds, so that a cleared byte differs from one left alone. The 0x05 in `playing`
        // is also the value stage 8's start must leave in `scene_players`.
        ram_byte(ram::hud_active) = 1;
        ram_byte(ram::playing) = 0x05;
        ram_byte(ram::scene_over) = 1;
        // Drops the writes made while setting up, so the indices below count only the start's own.
        clear_recorded_writes();
        EXPECT_EQ(c.start(), 0);
        int sprites = first_write([](const BusWrite& w) { return w.address == 0x1FC2 && (w.byte & 2); });
        int layers = first_write([](const BusWrite& w) { return w.address == 0x3000; });
        int state = first_write([](const BusWrite& w) { return w.address >= 0x1840 && w.address <= 0x18FF; });
        // A clearing that never happened gives -1, which would pass as earlier than the others;
        // these checks rule that out before the order is compared.
        ASSERT_GE(sprites, 0);
        ASSERT_GE(layers, 0);
        ASSERT_GE(state, 0);
        if (c.order == sprites_layers_state) {
            EXPECT_TRUE(sprites < layers && layers < state);
        }
        if (c.order == layers_sprites_state) {
            EXPECT_TRUE(layers < sprites && sprites < state);
        }
        if (c.order == sprites_state_layers) {
            EXPECT_TRUE(sprites < state && state < layers);
        }
        // Stage 3, for example, has slot 3 and game step 6: entry 0x7000 + 0x30 = 0x7030 and scene
        // 0x26.
        EXPECT_EQ(ram_word(ram::stage_entry), 0x7000 + 0x10 * c.slot);
        EXPECT_EQ(ram_byte(ram::scene_number), 0x20 + c.game_step);
        EXPECT_EQ(ram_byte(ram::step_phase), 1);
        EXPECT_EQ(ram_byte(ram::scene_over), 0) << "scene state cleared";
        EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x13);
        EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x0000}));
        EXPECT_EQ(ram_byte(ram::hud_active), c.start == start_stage_3_part_2 ? 1 : 0);
        EXPECT_EQ(ram_byte(ram::scene_players), c.start == start_stage_8 ? 0x05 : 0);
        Bytes line_scroll = writes_to(0x1C80);
        // `Bytes{0}` is one byte of value 0, not an empty list: stage 6 writes the register
        // exactly once, the other starts not at all.
        EXPECT_EQ(line_scroll, c.start == start_stage_6 ? Bytes{0} : Bytes{});
    }
}

TEST_F(StageStarts, Stage1sSoundIsDroppedInASilentDemo)
{
    // Same start and game step as the stage 1 case above, which queues the word 0x0000; with
    // `demo_running` set the queue must stay empty.
    ram_byte(ram::game_step) = 2;
    ram_byte(ram::demo_running) = 1;
    start_stage_1();
    EXPECT_TRUE(queued_sounds().empty());
}

TEST_F(StageStarts, ASkippedCutsceneCallsNoDispatcherAndEndsTheStage)
{
    struct Case {
        const char* name;
        uint16_t (*step)();
        bool clears_sprites;
    };
    const Case cases[] = {{"stage 2", stage_2_cutscene, true}, {"stage 5", stage_5_cutscene, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Both cases start from game step 4, whatever their stage, so both must arrive at 5. The
        // phase and argument are nonzero to show that they are reset.
        ram_byte(ram::game_step) = 4;
        ram_byte(ram::step_phase) = 7;
        ram_byte(ram::step_argument) = 3;
        // Has to follow `SetUp`, which puts the answer back to 0.
        skip_answer = 1;
        clear_recorded_writes();
        EXPECT_EQ(c.step(), 0);   // a dispatcher call would stop the run here
        // The high byte, 0xF0, is the 240.
        EXPECT_EQ(skip_argument, 0xF000) << "240 frames before a press counts";
        EXPECT_EQ(ram_byte(ram::game_step), 5);
        EXPECT_EQ(ram_bytes(ram::step_phase, 3), (Bytes{0, 0, 0}));
        EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x0000}));
        // Only stage 2's skip writes to 0x2000; stage 5's must leave it untouched.
        EXPECT_EQ(writes_to(0x2000).empty(), !c.clears_sprites);
    }
}

TEST_F(StageStarts, AnUnskippedCutsceneRunsItsDispatcher)
{
    // `SetUp` left the skip answer at 0, so the dispatcher is reached. The HUD flag starts at 1 to
    // show that this first frame turns it off.
    ram_byte(ram::game_step) = 6;
    ram_byte(ram::hud_active) = 1;
    EXPECT_EQ(stage_5_cutscene(), 0);
    // The cutscene's first step blanks the screen and moves its step on;
    // the cutscene goes on, so the game step stays.
    EXPECT_EQ(ram_byte(ram::step_busy), 1);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x12);
    EXPECT_EQ(board_read(0x18E0), 1);
    EXPECT_EQ(ram_byte(ram::hud_active), 0);
    EXPECT_EQ(ram_byte(ram::game_step), 6);
}

TEST_F(StageStarts, Stage2TakesItsSecondMapAndLayerBOffsetInOneFrame)
{
    // A single call has to do all of the work: the map word goes up by one, the offset becomes
    // 1664 - 600 = 1064, one fill and one sound are requested, and the phase moves from 5 to 6.
    set_ram_word(ram::scene_map, 0x8400);
    set_ram_word(ram::camera_x, 600);
    ram_byte(ram::step_phase) = 5;
    stage_2_scroll_setup();
    EXPECT_EQ(ram_word(ram::scene_map), 0x8401);
    EXPECT_EQ(ram_word(ram::layer_b_column_offset), 1664 - 600);
    EXPECT_EQ(start_fills, (std::vector<uint16_t>{0x013C}));
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x4F00}));
    EXPECT_EQ(board_read(0x184B), 1) << "script_event_flag";
    EXPECT_EQ(ram_byte(ram::step_phase), 6);
}

}  // namespace
