// The cutscene step machine on a hand-made bank 0x12: which entry a
// dispatcher and a step byte reach, the dispatchers that test the skip
// buttons, the stage 1 closing scene and the stage 2 sway frame by frame,
// the child actors, the placements and panel blanking, and the wave.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/cutscene_actors.h"
#include "game/stages/cutscene_steps.h"
#include "game/stages/wave_line_scroll.h"
#include "runtime/board/board.h"
#include "tests/game/stages/cutscene_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

using namespace cutscene_fixture;

// Runs the cutscene code one call per frame and checks what it leaves in board memory, object
// records and the sound queue. The outer step byte is at 0x18E0, and the words and bytes just
// after it hold timers, actor pointers and sub-steps, so a test can start a scene midway by
// writing them. SetUp rebuilds the bank and memory, and several tests call it again between cases
// so that nothing carries over. TearDown puts the game's own routines back into game_hooks, which
// would otherwise leak into the next test.
struct CutsceneSteps : testing::Test {
    void SetUp() override { set_up_bank_12(); }
    void TearDown() override { game_hooks = game_routines; }
};

TEST_F(CutsceneSteps, TheStage1ClosingSceneRunsItsTimelineAndEnds)
{
    // run_until_step runs frames only while step_busy is set, so with 0 here the scene would never
    // start.
    ram_byte(ram::step_busy) = 1;
    ram_byte(ram::hud_active) = 7;
    int frame = 0;
    // frame is captured by reference and never reset, so each call returns the total since the
    // scene began. That is why the expectations below are growing sums. The limit of 2000 turns a
    // stuck step into a failed count instead of an endless loop.
    auto run_until_step = [&](uint8_t step) {
        while (board_read(0x18E0) != step && ram_byte(ram::step_busy)) {
            // The counter must move with the frames because the last wait times its sound by it.
            // Cutting it to 8 bits does no harm, since only the low four bits matter there.
            ram_byte(ram::frame_counter_low) = static_cast<uint8_t>(frame + 1);
            run_stage_1_cutscene_steps();
            ++frame;
            if (frame > 2000) break;
        }
        return frame;
    };
    // Step 0 takes a single frame: it loads the 128-frame timer and moves on at once.
    EXPECT_EQ(run_until_step(1), 1);
    EXPECT_EQ(board_read_word(0x18E7), 128);
    EXPECT_EQ(run_until_step(2), 1 + 128);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x9600}));
    const uint8_t animations[] = {0x93, 0x92, 0xA1};
    const uint16_t heights[] = {0xFF10, 0xFF70, 0xFF10};
    for (uint16_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        // The scene keeps its three actors' record addresses as words at 0x18E1, 0x18E3 and
        // 0x18E5, right before the timer at 0x18E7.
        EXPECT_EQ(board_read_word(static_cast<uint16_t>(0x18E1 + 2 * n)), child(n));
        EXPECT_EQ(field_byte(child(n), object::flags), 0x80);
        EXPECT_EQ(field_byte(child(n), object::type), 0);
        EXPECT_EQ(field_byte(child(n), object::kind), 15);
        EXPECT_EQ(field_byte(child(n), object::facing), 32);
        EXPECT_EQ(field_word(child(n), object::x), 224);
        // The third actor stands 2 nearer to zero in y than the other two, although all three
        // share x 224.
        EXPECT_EQ(field_word(child(n), object::y), n == 2 ? 254 : 256);
        EXPECT_EQ(field_byte(child(n), object::animation), animations[n]);
        EXPECT_EQ(field_word(child(n), object::z), heights[n]);
    }
    EXPECT_EQ(run_until_step(3), 1 + 128 + 224);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x9600, 0x9500}));
    for (uint16_t n = 0; n < 3; ++n) EXPECT_EQ(field_word(child(n), object::z_speed), 256);
    EXPECT_EQ(run_until_step(4), 1 + 128 + 224 + 256);
    // The last wait: 0x4A00 on frames whose counter's low four bits are 0
    // while the first actor is at most 176 high.
    set_field_word(child(0), object::z, 176);
    // The total is 801. The last wait covers counters 610 to 801, and the multiples of 16 among
    // them run from 624 to 800, which makes 12 sounds.
    EXPECT_EQ(run_until_step(5), 1 + 128 + 224 + 256 + 192);
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
    std::vector<uint16_t> sounds = queued_sounds();
    // The queue still holds the two earlier sounds, so 2 + 12 = 14 are expected.
    EXPECT_EQ(sounds.size(), 2u + 192 / 16);
    EXPECT_EQ(sounds.back(), 0x4A00);
    EXPECT_EQ(ram_byte(ram::hud_active), 7) << "the stage 1 dispatcher leaves hud_active";
}

TEST_F(CutsceneSteps, AStepByteReachesItsEntryFromTheListBase)
{
    // The stage 6 cutscene's list starts at entry 25: step 0 sets the
    // flash's count byte; step 1 (entry 26) counts it.
    run_stage_6_cutscene_steps();
    EXPECT_EQ(board_read(0x18E2), 128);
    EXPECT_EQ(board_read(0x18E0), 1);
    // Bit 7 is ignored: 0x81 is step 1.
    board_write(0x18E0, 0x81);
    run_stage_6_cutscene_steps();
    EXPECT_EQ(board_read(0x18E2), 127);
    // 0x7E doubles to -4: two entries before the stage 6 closing list's
    // base 28 is entry 26 again.
    board_write(0x18E0, 0x7E);
    run_stage_6_closing_cutscene_steps();
    // The byte stood at 127 after the previous call, so 126 proves that the same counting entry
    // ran, this time reached from a different list base.
    EXPECT_EQ(board_read(0x18E2), 126);
    // Outside the table nothing runs: stage 1's base 0 with step 0x7F
    // (entry -1), and the stage 8 closing list's 64 + 29 = 93.
    clear_recorded_writes();
    board_write(0x18E0, 0x7F);
    run_stage_1_cutscene_steps();
    board_write(0x18E0, 29);
    run_stage_8_closing_cutscene_steps();
    // The test's own board_write calls are recorded too, so two writes mean that neither
    // dispatcher wrote anything.
    EXPECT_EQ(recorded_writes.size(), 2u) << "only the test's own step writes";
}

TEST_F(CutsceneSteps, SevenDispatchersClearHudActiveAndThreeLeaveIt)
{
    struct Case {
        const char* name;
        void (*dispatcher)();
        bool clears;
    };
    const Case cases[] = {
        {"stage 1 closing", run_stage_1_cutscene_steps, false},
        {"stage 2", run_stage_2_cutscene_steps, true},
        {"stage 5", run_stage_5_cutscene_steps, true},
        {"stage 6", run_stage_6_cutscene_steps, false},
        {"stage 6 closing", run_stage_6_closing_cutscene_steps, true},
        {"bonus 2", run_bonus_2_cutscene_steps, true},
        {"stage 7", run_stage_7_cutscene_steps, false},
        {"stage 7 closing", run_stage_7_closing_cutscene_steps, true},
        {"stage 8", run_stage_8_cutscene_steps, true},
        {"stage 8 closing", run_stage_8_closing_cutscene_steps, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each dispatcher changes the shared step state, so every case starts from a fresh setup.
        SetUp();
        // Step 1 of every list waits (for the layer clears, a timer, the
        // camera or the stage 7 signal).
        ram_byte(ram::layer_clears_pending) = 1;
        // A waiting step is chosen so that a change of hud_active comes from the dispatcher and
        // not from the entry it runs.
        board_write(0x18E0, 1);
        ram_byte(ram::hud_active) = 1;
        c.dispatcher();
        EXPECT_EQ(ram_byte(ram::hud_active), c.clears ? 0 : 1);
    }
}

TEST_F(CutsceneSteps, TheDispatchersThatCheckSkipsEndOnAPressWithoutDispatching)
{
    // wait is the value the dispatcher must hand to the skip test. The two flags tell how much a
    // skipped scene tidies up besides ending the step.
    struct Case {
        const char* name;
        void (*dispatcher)();
        uint16_t wait;
        bool clears_objects;
        bool clears_bonus_state;   // and requests sound 0
    };
    const Case cases[] = {
        {"stage 6 closing", run_stage_6_closing_cutscene_steps, 0x6000, false, false},
        {"stage 7 closing", run_stage_7_closing_cutscene_steps, 0x8000, true, false},
        {"stage 8", run_stage_8_cutscene_steps, 0x8000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        place_object(0, {{object::flags, 0x80}});
        ram_byte(ram::step_busy) = 1;
        ram_byte(ram::hud_active) = 1;
        // A nonzero marker: it survives unless the dispatcher clears the bonus state, which the
        // check on 0x18FF below reads back.
        board_write(0x18FF, 0x5A);
        // Makes the skip test report a press; skip_argument then holds what the dispatcher passed
        // to it.
        skip_answer = 1;
        c.dispatcher();
        EXPECT_EQ(skip_argument, c.wait);
        EXPECT_EQ(ram_byte(ram::step_busy), 0);
        // These three dispatchers normally clear hud_active, so a value still at 1 shows that the
        // skip returns before that clear.
        EXPECT_EQ(ram_byte(ram::hud_active), 1);
        EXPECT_EQ(board_read(0x18E0), 0) << "nothing dispatched";
        EXPECT_EQ(field_byte(object_slots::players, object::flags) == 0, c.clears_objects);
        EXPECT_EQ(board_read(0x18FF), c.clears_bonus_state ? 0 : 0x5A);
        // A request for sound 0 is itself a queue entry, so it differs from an empty queue.
        EXPECT_EQ(queued_sounds(), c.clears_bonus_state ? std::vector<uint16_t>{0} : std::vector<uint16_t>{});
    }
    // Without a press: hud_active cleared and the step dispatched (entry
    // 30 of the stage 6 closing scene: the timer of 192).
    SetUp();
    // Nothing here resets skip_answer, so this part depends on SetUp having put it back to no
    // press.
    ram_byte(ram::hud_active) = 1;
    board_write(0x18E0, 2);
    run_stage_6_closing_cutscene_steps();
    EXPECT_EQ(ram_byte(ram::hud_active), 0);
    EXPECT_EQ(board_read_word(0x18E2), 192);
    // The entry loads its timer and advances in the same call: base 28 plus step 2 is entry 30,
    // and the step byte is 3 afterwards.
    EXPECT_EQ(board_read(0x18E0), 3);
}

TEST_F(CutsceneSteps, TheStage2SwayRuns128FramesThenAPaletteRequestAnd256More)
{
    ram_byte(ram::scene_players) = 0x05;   // players 1 and 3
    // game_step decides how the sway ends: 4 gives the palette request and a new timer, 9 in the
    // second half clears the objects.
    ram_byte(ram::game_step) = 4;
    ram_byte(ram::step_busy) = 1;
    board_write(0x18E0, 4);                // entry 9
    run_stage_2_cutscene_steps();
    // The two codes are 0x3F28 plus the player's index, 0 for player 1 and 2 for player 3.
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x3F28, 0x3F2A}));
    // Child slots run against the player order: player index 0 uses child 3, index 2 uses child 1
    // and index 3 uses child 0.
    EXPECT_EQ(field_byte(child(3), object::kind), 0x30) << "player 1's placement 4";
    EXPECT_EQ(field_byte(child(1), object::kind), 0x30) << "player 3's placement 6";
    EXPECT_EQ(board_read_word(0x18E2), 128);
    int frames = 0;
    while (board_read(0x18E0) == 5 && frames < 1000) {
        // The sway direction depends on bit 6 of the record address plus this counter, so the
        // first frame needs a known 0 for the speeds checked below.
        ram_byte(ram::frame_counter_low) = static_cast<uint8_t>(frames);
        run_stage_2_cutscene_steps();
        ++frames;
        if (frames == 1) {
            // 0x4E60 + 0: bit 6 set; 0x4DA0 + 0: bit 6 clear.
            EXPECT_EQ(field_word(child(3), object::x_speed), 128);
            // 0xFF80 is -128 as a signed word, so the two actors start in opposite directions at
            // equal speed.
            EXPECT_EQ(field_word(child(1), object::x_speed), 0xFF80);
            EXPECT_EQ(field_word(child(0), object::x_speed), 0) << "player 4 is absent";
        }
    }
    EXPECT_EQ(frames, 128);
    // Each swaying frame adds 16. The 128th frame uses up the timer and does the closing work
    // instead, which leaves 127 x 16 = 2032.
    EXPECT_EQ(ram_word(ram::layer_a_scroll_y), 127 * 16) << "no sway in the last frame";
    EXPECT_EQ(board_read_word(0x18E2), 256);
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 4) << "the fade's request 0x1EE0";
    while (board_read(0x18E0) == 6 && frames < 1000) {
        run_stage_2_cutscene_steps();
        ++frames;
    }
    EXPECT_EQ(frames, 128 + 256);
    // Running out the 256 frames only advances the step; one more dispatch is needed to end the
    // scene.
    EXPECT_EQ(ram_byte(ram::step_busy), 1);
    run_stage_2_cutscene_steps();
    EXPECT_EQ(ram_byte(ram::step_busy), 0);

    // In game_step 9 the sway's last frame clears the objects instead, with
    // no request and no new timer.
    SetUp();
    ram_byte(ram::game_step) = 9;
    board_write(0x18E0, 5);
    // With 1 frame left, the next call is the sway's last.
    board_write_word(0x18E2, 1);
    place_object(child_slot(3), {{object::flags, 0x80}});
    run_stage_2_cutscene_steps();
    EXPECT_EQ(board_read(0x18E0), 6);
    EXPECT_EQ(field_byte(child(3), object::flags), 0);
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 0);
    // The timer ran from 1 to 0 and was not loaded again, unlike the 256 of the other branch.
    EXPECT_EQ(board_read_word(0x18E2), 0);
}

TEST_F(CutsceneSteps, ChildActorsTakeOrderNumbersAmongThePresentPlayers)
{
    ram_byte(ram::scene_players) = 0x04;   // player 3 only
    ram_byte(ram::scene_number) = 6;
    place_player_child_actors(0x771A);
    uint16_t actor = child(1);             // placement 2
    EXPECT_EQ(field_byte(actor, actor_field::player_index), 2);
    // The player index is 2, but the order number counts only players present, so a lone player 3
    // is number 0.
    EXPECT_EQ(field_byte(actor, actor_field::order_number), 0);
    EXPECT_EQ(field_byte(actor, actor_field::start_delay), 5);
    EXPECT_EQ(field_byte(actor, object::zoom_x), 48);
    EXPECT_EQ(board_read_word(0x18E2), 320) << "scene 6 waits 320 frames";
    // 0x18E1 is the step within the sub-list; the outer step at 0x18E0 stays put until the
    // sub-list is done.
    EXPECT_EQ(board_read(0x18E1), 1);

    // The launch after the delay: 5 frames of counting, then speeds of
    // order number 0 and the player's call.
    for (int n = 0; n < 5; ++n) child_actor_launch(actor);
    // Five calls only use up the start delay of 5; the sixth launches and changes the type.
    EXPECT_EQ(field_byte(actor, object::type), 0);
    child_actor_launch(actor);
    EXPECT_EQ(field_byte(actor, object::type), 1);
    EXPECT_EQ(field_word(actor, object::x_speed), 0x0100);
    // 0xFE00 is -512 as a signed word.
    EXPECT_EQ(field_word(actor, object::z_speed), 0xFE00);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x3F2A}));

    // The sub-list's next entry runs the actors for the 320 frames of
    // scene 6, then moves the outer list on.
    board_write(0x18E0, 2);
    int frames = 0;
    while (board_read(0x18E0) == 2 && frames < 1000) {
        continue_cutscene_steps_alt(0x771A);
        ++frames;
    }
    EXPECT_EQ(frames, 320);
    // The sub-step returns to 0 as the outer step moves on, so a following sub-list starts at its
    // first entry.
    EXPECT_EQ(board_read(0x18E1), 0);
}

TEST_F(CutsceneSteps, AFlyingChildActorSlowsAndZoomsIn)
{
    struct Case {
        uint16_t x_speed, x_after;
        uint16_t z_speed, z_after;
    };
    // x speed loses 8 a frame and stops at 0, so 5 and 8 both give 0. z speed gains 22 but is
    // capped at -16: 0xFF00 (-256) becomes 0xFF16 (-234), while -16 stays and +16 is pulled back
    // to -16.
    for (Case c : {Case{5, 0, 0xFF00, 0xFF16}, Case{0x0100, 0x00F8, 0xFFF0, 0xFFF0}, Case{8, 0, 0x0010, 0xFFF0}}) {
        place_object(object_slots::player_slot_records, {{object::x_speed, c.x_speed}, {object::z_speed, c.z_speed},
                                                         {object::zoom_x, 100}, {actor_field::player_index, 1}});
        uint16_t actor = child(0);
        child_actor_fly(actor);
        EXPECT_EQ(field_word(actor, object::x_speed), c.x_after);
        EXPECT_EQ(field_word(actor, object::z_speed), c.z_after);
        EXPECT_EQ(field_byte(actor, object::zoom_x), 102);
        EXPECT_EQ(field_byte(actor, object::zoom_y), 102);
        EXPECT_EQ(field_byte(actor, object::flags), object_flag::zoomed);
    }
    // The zoom wraps past 255: player 2's animation (1 - 104) mod 256.
    place_object(object_slots::player_slot_records, {{object::zoom_x, 254}, {actor_field::player_index, 1}});
    child_actor_fly(child(0));
    EXPECT_EQ(field_byte(child(0), object::animation), 0x99);
    // 254 + 2 wraps to 0, and the zoom restarts at 64 instead, with the wrap counted in
    // zoom_wraps.
    EXPECT_EQ(field_byte(child(0), object::zoom_x), 64);
    EXPECT_EQ(field_byte(child(0), actor_field::zoom_wraps), 1);
    EXPECT_EQ(field_byte(child(0), object::type), 0) << "only scene 6 moves on";
}

TEST_F(CutsceneSteps, APlacementKeepsXOrZGivenAs0xFFFFAndSetsY128)
{
    place_object(object_slots::player_slot_records + 3, {{object::x, 77}, {object::z, 88}, {object::y, 5}});
    // The high byte picks the placement: 0x00FF is placement 0 and 0x0400 below is placement 4,
    // and both use child slot 3.
    EXPECT_EQ(spawn_scene_actor(0x770A, 0x00FF), child(3));
    EXPECT_EQ(field_word(child(3), object::x), 100);
    // z keeps the 88 set above, because placement 0 gives 0xFFFF for it, while y goes from 5 to
    // 128.
    EXPECT_EQ(field_word(child(3), object::z), 88);
    EXPECT_EQ(field_word(child(3), object::y), 128);
    EXPECT_EQ(field_byte(child(3), object::kind), 0x20);
    EXPECT_EQ(field_byte(child(3), object::animation), 0x90);
    EXPECT_EQ(field_byte(child(3), object::flags), 0x80);
    spawn_scene_actor(0x770A, 0x0400);
    EXPECT_EQ(field_word(child(3), object::x), 100);
    EXPECT_EQ(field_word(child(3), object::z), 50);
}

TEST_F(CutsceneSteps, AnAbsentPlayersPanelIsBlankedRowByRow)
{
    // Record 0: 1 x 1; record 1: 3 x 2, code 0x10, attribute 0x07.
    place_banked(0x12, 0x797A, {0x7A, 0x00, 0x7A, 0x10});
    // A record is width, height, code, attribute and then one screen address for each of the four
    // players.
    place_banked(0x12, 0x7A00, {1, 1, 0x55, 0x66, 0x28, 0x00, 0x28, 0x10, 0x28, 0x20, 0x28, 0x30});
    place_banked(0x12, 0x7A10, {3, 2, 0x10, 0x07, 0x29, 0x00, 0x29, 0x40, 0x29, 0x80, 0x29, 0xC0});
    // The tables are loaded after the bytes are placed, and the recorded writes are cleared last
    // so that only the blanking is counted.
    game_bench_load_tables();
    select_rom_bank(0x12);
    clear_recorded_writes();
    // The high byte is the player index and the low byte the record: player index 2 of record 0
    // gives 0x2820. The attribute goes 0x2000 below the code's address, and is written first.
    blank_absent_player_area(0x0200);
    ASSERT_EQ(recorded_writes.size(), 2u);
    EXPECT_EQ(recorded_writes[0].address, 0x0820);
    EXPECT_EQ(recorded_writes[0].byte, 0x66);
    EXPECT_EQ(recorded_writes[1].address, 0x2820);
    EXPECT_EQ(recorded_writes[1].byte, 0x55);
    clear_recorded_writes();
    blank_absent_player_area(0x0181);   // bit 7 of the low byte ignored
    std::vector<uint16_t> codes;
    for (const BusWrite& w : recorded_writes)
        if (w.address >= 0x2000) codes.push_back(w.address);
    // Rows lie 0x40 apart, so 3 x 2 cells from 0x2940 continue at 0x2980.
    EXPECT_EQ(codes, (std::vector<uint16_t>{0x2940, 0x2941, 0x2942, 0x2980, 0x2981, 0x2982}));
    // Six cells with one attribute and one code each make 12 writes.
    EXPECT_EQ(recorded_writes.size(), 12u);
}

TEST_F(CutsceneSteps, TheWaveDrawsItsLinesAroundTheRestingValue)
{
    // Amplitude 0: every pair is 150, 1.
    wave_line_scroll_draw(0);
    // Each line is a low byte and a high byte, so 150, 1 is the resting value 256 + 150 = 406.
    for (uint16_t line = 0; line < 256; ++line) {
        ASSERT_EQ(board_read(static_cast<uint16_t>(0x1A00 + 2 * line)), 150);
        ASSERT_EQ(board_read(static_cast<uint16_t>(0x1A01 + 2 * line)), 1);
    }
    EXPECT_EQ(board_read(0x18EB), 0xFE) << "the phase drops by 2";
    // Amplitude 192 at phase 0: line 0 angle 0 (t = 252: +189, 595 taken
    // mod 512), line 1 angle 254 (t = 248: -186).
    board_write(0x18EB, 0);
    wave_line_scroll_draw(192);
    // 252 x 192 >> 8 is 189, and 406 + 189 = 595 wraps to 83 in nine bits.
    EXPECT_EQ(board_read(0x1A00) | board_read(0x1A01) << 8, 595 - 512);
    EXPECT_EQ(board_read(0x1A02) | board_read(0x1A03) << 8, 406 - 186);
    // Amplitude 255: 9-bit values whose distance from 406 (mod 512) is
    // at most 251 (252 x 255 >> 8).
    wave_line_scroll_draw(255);
    for (uint16_t line = 0; line < 256; ++line) {
        ASSERT_LE(board_read(static_cast<uint16_t>(0x1A01 + 2 * line)), 1);
        int value = board_read(static_cast<uint16_t>(0x1A00 + 2 * line)) |
                    board_read(static_cast<uint16_t>(0x1A01 + 2 * line)) << 8;
        // Folds the difference into -256 to 255 so that wrapped values compare correctly: 83 gives
        // 445 % 512 - 256 = 189.
        int offset = (value - 406 + 512 + 256) % 512 - 256;
        ASSERT_LE(offset < 0 ? -offset : offset, 251);
    }
    EXPECT_EQ(wave_sine(0x00FF), 251) << "252 x 255 >> 8";
    // The high byte is the angle and the low byte the amplitude; half a turn on, at 0x80, the sign
    // flips.
    EXPECT_EQ(wave_sine(0x80FF), -251);
}

TEST_F(CutsceneSteps, TheWaveGrowsIn24FramesAndShrinksIn96)
{
    // Stage 5: reset, then 24 frames of growth to 192.
    run_wave_stage();
    EXPECT_EQ(writes_to(0x1C80), Bytes{3});
    int frames = 0;
    while (board_read(0x18EC) == 1 && frames < 100) {
        run_wave_stage();
        ++frames;
    }
    // 192 over 24 frames is a growth of 8 a frame.
    EXPECT_EQ(frames, 24);
    EXPECT_EQ(board_read(0x18ED), 192);
    run_wave_stage();
    EXPECT_EQ(board_read(0x18EC), 2) << "it keeps waving";

    // Stage 6's closing scene: start at 192, hold 64, shrink in 96.
    SetUp();
    wave_effect_step();
    EXPECT_EQ(board_read(0x18ED), 192);
    frames = 0;
    while (board_read(0x18EC) == 1 && frames < 100) {
        wave_effect_step();
        ++frames;
    }
    EXPECT_EQ(frames, 64);
    clear_recorded_writes();
    frames = 0;
    while (board_read(0x18EC) == 2 && frames < 200) {
        wave_effect_step();
        ++frames;
        // The frame that leaves step 2 may write 0x1C80, so it is exempt. Recorded writes are not
        // cleared inside the loop, so one early write would fail every later check too.
        if (board_read(0x18EC) == 2) {
            EXPECT_TRUE(writes_to(0x1C80).empty());
        }
    }
    // 192 over 96 frames is a shrink of 2 a frame.
    EXPECT_EQ(frames, 96);
    EXPECT_EQ(writes_to(0x1C80), Bytes{0}) << "off in the frame it reaches 0";
    clear_recorded_writes();
    wave_effect_step();
    EXPECT_TRUE(recorded_writes.size() <= 1u) << "the wave rests";
}

TEST_F(CutsceneSteps, ClosingActorsStopAtTheMarkAndTheLineUpCallsOnlyWithFourPlayers)
{
    // The mark at x 500; an actor at 400 with stop offset 131 reaches
    // 531 = mark + 31: it waits; one pixel on it stops.
    board_write_word(0x18F4, 500);
    uint16_t actor = object_slots::object_list_1;
    place_object(list_1_slot(0), {{object::x, 400},
                                                        {object::x_speed, 256}, {object::animation, 0x05},
                                                        {object::state, 3}, {object::action, 2}});
    set_field_word(actor, actor_field::stop_offset, 131);
    ram_byte(ram::frame_counter_low) = 1;
    board_write_word(0x18E2, 3);           // two frames of actors
    run_closing_actor_states(0x7780);      // kind 3, action 2: entry 83
    EXPECT_EQ(field_word(actor, object::x_speed), 256);
    // 401 + 131 = 532 passes 531, so the actor stops, changes animation and moves to action 3.
    set_field_word(actor, object::x, 401);
    run_closing_actor_states(0x7780);
    EXPECT_EQ(field_word(actor, object::x_speed), 0);
    EXPECT_EQ(field_byte(actor, object::animation), 0x84);
    EXPECT_EQ(field_byte(actor, object::action), 3);

    // The mask 15 has all four player bits set, and 7 lacks player 4.
    for (uint8_t players : {uint8_t{15}, uint8_t{7}}) {
        SCOPED_TRACE(int(players));
        SetUp();
        ram_byte(ram::scene_players) = players;
        place_object(list_1_slot(5), {{object::flags, 0x80}});
        place_object(list_1_slot(0), {{object::animation_flags, 1}, {object::action, 2}});
        actor_finish_line_up(object_slots::object_list_1);
        EXPECT_EQ(queued_sounds(), players == 15 ? (std::vector<uint16_t>{0x3F09, 0x3F0A}) : std::vector<uint16_t>{});
        EXPECT_EQ(ram_byte(0x5520), 0) << "the record 0x5520 freed";
        // The action advances for both masks; only the calls depend on having four players.
        EXPECT_EQ(field_byte(object_slots::object_list_1, object::action), 3);
    }
}

}  // namespace
