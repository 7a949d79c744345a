// The screen shake (its first and second runs in a scene, stage 7's extra
// shake steps), the rise of stage 3 part 2 to its end at 1280 and the boss
// pair, the cues of stages 5 and 7, and stage 6's drift and bob.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/camera_path.h"
#include "game/stages/scroll_sequences.h"
#include "runtime/board/board.h"
#include "tests/game/stages/camera_path_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace camera_fixture;

// Eight signed words in 1/256 pixel, 16 bytes in all, so the table of lengths begins right behind
// it at 0x7A10.
constexpr uint16_t shake_steps = 0x7A00;
constexpr uint16_t shake_lengths = 0x7A10;
// Records of two words: a camera height, then the row offset used below that height.
constexpr uint16_t rise_offsets = 0x7A5B;
// Records of two words: a camera x, then the sound to request when the camera gets there.
constexpr uint16_t stage_5_cues = 0x7948;
constexpr uint16_t scene_start_music = 0xE89D;

// Steps +2, -2, +1, -1, +3, -3, +0.5, -0.5; kind 0 4 steps, 1 5, 2 8.
constexpr int32_t shake_displacements[8] = {0x200, -0x200, 0x100, -0x100, 0x300, -0x300, 0x80, -0x80};

// SetUp writes the ROM tables and begin() loads them and starts the path. They are separate so
// that a test can place its own cues or offsets in between, as the stage 5 and rise tests do.
struct ScrollSequences : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_layer_pairs();
        place_path_record(first_record, {});
        place_path({{0xFFFF, first_record}});
        place_banked(camera_bank, shake_steps,
                     {0x02, 0x00, 0xFE, 0x00, 0x01, 0x00, 0xFF, 0x00, 0x03, 0x00, 0xFD, 0x00, 0x00, 0x80, 0xFF, 0x80});
        place_banked(camera_bank, shake_lengths, {4, 5, 8});
        place_standard_object_lists();
        // Scene 0's music: part n requests 0x7000 + n.
        place_fixed(scene_start_music, {0xF0, 0x00});
        place_fixed(0xF000, {0x70, 0x00, 0x70, 0x01, 0x70, 0x02});
    }
    // Camera and layers get different positions, 200 and 500, so a shake of the layers cannot be
    // mistaken for a camera move. The sound queue is emptied last, which drops anything requested
    // during the start.
    static void begin()
    {
        game_bench_load_tables();
        start_path();
        set_ram_position(ram::camera_x, position(200));
        set_ram_position(ram::camera_y, position(100));
        set_ram_position(ram::layer_a_scroll_x, position(500));
        set_ram_position(ram::layer_b_scroll_x, position(500));
        set_ram_word(ram::screen_offset_x, 0x0100);
        set_ram_word(ram::screen_offset_y, 0x0100);
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    }
    static void frames(int count)
    {
        step_frames(count, update_scroll_mode);
    }
    static void start_shake(uint8_t kind)
    {
        // One word sets two neighbouring bytes, high byte first: scroll mode 1 and then the shake
        // kind that selects the length.
        set_ram_word(ram::scroll_mode, static_cast<uint16_t>(0x0100 + kind));
    }
    static int32_t shaken(int steps)
    {
        int32_t sum = position(500);
        // The step table repeats after eight entries, and those eight add up to zero, so the
        // result depends only on steps modulo 8: shaken(261) equals shaken(5), which is 503.
        for (int k = 0; k < steps; ++k) sum += shake_displacements[k & 7];
        return sum;
    }
    static bool queued(uint16_t sound)
    {
        std::vector<uint16_t> sounds = queued_sounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }
};

// Kind 1 has five steps, but the frame that starts the shake makes none, so it takes six frames.
TEST_F(ScrollSequences, TheFirstShakeOfASceneTakesItsLengthAndOneFrames)
{
    begin();
    start_shake(1);
    frames(1);   // the first frame makes no step
    EXPECT_EQ(ram_position(ram::layer_a_scroll_x), position(500));
    EXPECT_EQ(ram_byte(ram::shake_step_count), 0);
    frames(1);
    EXPECT_EQ(ram_position(ram::layer_a_scroll_x), position(502));
    EXPECT_EQ(ram_position(ram::layer_b_scroll_x), position(502));
    // The screen offset moves against the layers: they go 2 pixels up in x, and it goes from
    // 0x0100 to 0x00FE. The two registers receive its high and low byte.
    EXPECT_EQ(ram_word(ram::screen_offset_x), 0x00FE);
    EXPECT_EQ(writes_to(0x1FA0).back(), 0x00);
    EXPECT_EQ(writes_to(0x1FA1).back(), 0xFE);
    frames(3);   // four frames: steps 2-4
    EXPECT_EQ(ram_byte(ram::scroll_mode), 1);
    frames(1);   // the sixth frame makes the fifth step: over
    EXPECT_EQ(ram_byte(ram::shake_step_count), 5);
    EXPECT_EQ(ram_bytes(ram::scroll_mode, 2), (std::vector<uint8_t>{0, 0}));
    // The layers are not put back when a shake ends. Five steps leave them 3 pixels away from
    // where they started, and the two idle frames below must not change that.
    EXPECT_EQ(ram_position(ram::layer_a_scroll_x), shaken(5));   // 2 - 2 + 1 - 1 + 3
    EXPECT_EQ(ram_word(ram::screen_offset_x), 0x0100 - 3);
    frames(2);
    EXPECT_EQ(ram_position(ram::layer_a_scroll_x), shaken(5));

    // A second shake counts on from 5 until the 8-bit count comes round.
    start_shake(1);
    // The step count is not reset between shakes and only equality with the length ends one. The
    // first frame again makes no step, so 256 frames make 255: 5 + 255 = 260, which is 4 in eight
    // bits. The next frame brings 5 and the end, after 261 steps in total.
    frames(256);
    EXPECT_EQ(ram_byte(ram::scroll_mode), 1);
    EXPECT_EQ(ram_byte(ram::shake_step_count), 4);
    frames(1);
    EXPECT_EQ(ram_byte(ram::scroll_mode), 0);
    EXPECT_EQ(ram_byte(ram::shake_step_count), 5);
    EXPECT_EQ(ram_position(ram::layer_a_scroll_x), shaken(261));
}

TEST_F(ScrollSequences, ShakeModesTwoToFourShakeAndZeroDoesNot)
{
    for (uint8_t mode : {0, 2, 4}) {
        SetUp();
        begin();
        ram_byte(ram::scroll_mode) = mode;
        ram_byte(ram::screen_shake_kind) = 2;
        // With the toggle already set the very first frame makes a step, so a single frame is
        // enough to see whether the mode shakes.
        ram_byte(ram::shake_frame_toggle) = 1;
        frames(1);
        EXPECT_EQ(ram_position(ram::layer_a_scroll_x), mode ? position(502) : position(500)) << int(mode);
    }
}

TEST_F(ScrollSequences, Stage7ShakesEveryFrameInItsStepsThreeToFive)
{
    for (uint8_t step : {3, 4, 5}) {
        SetUp();
        begin();
        // The scroll mode stays 0 here; the shake comes from the stage's own step alone. Kind 2
        // has eight steps, so the three made here do not reach its end.
        ram_byte(ram::game_step) = 13;
        ram_byte(ram::scroll_step) = step;
        ram_byte(ram::screen_shake_kind) = 2;
        frames(4);   // a step in each frame after the first
        EXPECT_EQ(ram_byte(ram::shake_step_count), 3) << int(step);
        EXPECT_EQ(ram_position(ram::layer_a_scroll_x), shaken(3));
    }
    // Besides a running shake: two steps a frame after the first frame.
    SetUp();
    begin();
    ram_byte(ram::game_step) = 13;
    ram_byte(ram::scroll_step) = 3;
    start_shake(2);
    frames(4);
    // One step in the first frame and two in each of the next three make 1 + 3 x 2 = 7. That is
    // one short of the eight steps of kind 2, so the mode is still 1.
    EXPECT_EQ(ram_byte(ram::shake_step_count), 7);
    EXPECT_EQ(ram_position(ram::layer_a_scroll_x), shaken(7));
    EXPECT_EQ(ram_byte(ram::scroll_mode), 1);
    // Steps 1 and 2 do not shake.
    SetUp();
    begin();
    ram_byte(ram::game_step) = 13;
    ram_byte(ram::scroll_step) = 2;
    frames(4);
    EXPECT_EQ(ram_byte(ram::shake_step_count), 0);
}

TEST_F(ScrollSequences, Stage7ChangesItsMusicOnceAt1552)
{
    begin();
    ram_byte(ram::game_step) = 13;
    set_ram_position(ram::camera_x, position(1550));
    // A push of 0x0100 moves the camera one pixel and lasts for one frame, so it is set again
    // before the second frame: 1550, 1551, 1552.
    set_ram_word(ram::camera_push_x, 0x0100);
    frames(1);
    EXPECT_EQ(ram_byte(ram::scroll_step), 0);
    set_ram_word(ram::camera_push_x, 0x0100);
    frames(1);   // the path moves the camera to 1552 first
    EXPECT_EQ(ram_byte(ram::scroll_step), 1);
    EXPECT_EQ(ram_byte(ram::scene_music_part), 1);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x7001}));
    // The camera still stands at 1552, and the step that moved on to 1 is what keeps the music
    // from being requested again.
    frames(3);
    EXPECT_EQ(ram_byte(ram::scene_music_part), 1);
}

TEST_F(ScrollSequences, Stage5CuesWaitForTheirCameraPositions)
{
    place_banked(camera_bank, stage_5_cues, {0x01, 0x2C, 0x60, 0x01, 0x01, 0xF4, 0x60, 0x02});   // 300, 500
    begin();
    ram_byte(ram::game_step) = 9;
    set_ram_position(ram::camera_x, position(299));
    frames(2);
    EXPECT_EQ(ram_byte(ram::scroll_step), 0);
    set_ram_position(ram::camera_x, position(300));
    // Two frames at 300 take only the first cue, since the second needs 500. The sound comes from
    // the cue itself and not from the scene's music list, whose part 1 would be 0x7001.
    frames(2);
    EXPECT_EQ(ram_byte(ram::scroll_step), 1);
    EXPECT_EQ(ram_byte(ram::scene_music_part), 1);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x6001}));
    // Read as unsigned, -20 would be far above 500 and would set off the second cue at once.
    set_ram_position(ram::camera_x, position(-20));   // signed: below 500
    frames(1);
    EXPECT_EQ(ram_byte(ram::scroll_step), 1);
    set_ram_position(ram::camera_x, position(501));
    frames(1);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x6001, 0x6002}));
    // Past the eighth cue nothing is read.
    ram_byte(ram::scroll_step) = 8;
    frames(1);
    EXPECT_EQ(ram_byte(ram::scroll_step), 8);
}

TEST_F(ScrollSequences, Stage6DriftsUpAndBobsMirroredUnderAFlippedScreen)
{
    // The flip must reverse only the screen origin. Layer B bobs the same way in both runs and
    // layer A rises one pixel a frame regardless.
    for (uint8_t flip : {0, 1}) {
        SetUp();
        begin();
        ram_byte(ram::game_step) = 11;
        ram_byte(ram::flip_screen) = flip;
        set_ram_word(ram::layer_a_scroll_y, 50);
        set_ram_word(ram::layer_b_scroll_y, 50);
        std::vector<uint16_t> origin;
        std::vector<uint16_t> layer_b;
        for (int n = 0; n < 64; ++n) {
            frames(1);
            origin.push_back(ram_word(ram::screen_offset_y));
            layer_b.push_back(ram_word(ram::layer_b_scroll_y));
        }
        // Frames 1, 9, 17, 25 one way, 33, 41, 49, 57 back.
        int sign = flip ? -1 : 1;
        // Each pair is a frame counted from 1 and the bob at that point. The bob moves one pixel
        // every eighth frame: 4 is reached at frame 25, the way back starts at 33, and it is 0
        // again from 57. A flipped screen turns 0x0104 into 0x00FC.
        for (auto [frame, steps] : {std::pair{1, 1}, {8, 1}, {9, 2}, {25, 4}, {32, 4}, {33, 3}, {56, 1}, {57, 0}, {64, 0}}) {
            EXPECT_EQ(origin[frame - 1], static_cast<uint16_t>(0x0100 + sign * steps)) << frame << " " << int(flip);
            EXPECT_EQ(layer_b[frame - 1], 50 + steps) << frame;
        }
        EXPECT_EQ(ram_word(ram::layer_a_scroll_y), 50 + 64);
        EXPECT_EQ(ram_byte(ram::scroll_step), 64);
        EXPECT_EQ(writes_to(0x1FA2).size(), 64u);
        EXPECT_EQ(writes_to(0x1FA3).back(), 0x00);
        EXPECT_EQ(writes_to(0x1FA1).back(), 0x00);   // the x origin as it stands
    }
}

TEST_F(ScrollSequences, TheRiseEndsAt1280AndBringsTheBossPairWhenFewEnemiesRun)
{
    // Offsets: 0x10 below 400, 0x20 below 900, then 0x30.
    place_banked(camera_bank, rise_offsets, {0x01, 0x90, 0x00, 0x10, 0x03, 0x84, 0x00, 0x20, 0x7F, 0xFF, 0x00, 0x30});
    begin();
    fill_floor_map(0x85);
    ram_byte(ram::game_step) = 7;
    int32_t top_speed = -1;
    std::vector<uint16_t> row_offsets;
    // The limit of 20000 frames lets a rise that never finishes fail at the check below instead of
    // hanging the test.
    for (int frame = 0; frame < 20000 && ram_byte(ram::scroll_step) < 4; ++frame) {
        frames(1);
        if (ram_byte(ram::scroll_step) == 2 && top_speed < 0) top_speed = ram_word(ram::camera_rise_speed);
        // Only changes are recorded, so the list holds the order of the offsets and not how long
        // each one lasted.
        if (row_offsets.empty() || row_offsets.back() != ram_word(ram::layer_a_row_offset))
            row_offsets.push_back(ram_word(ram::layer_a_row_offset));
    }
    ASSERT_EQ(ram_byte(ram::scroll_step), 4);
    EXPECT_EQ(top_speed, 144);
    EXPECT_EQ(ram_position(ram::camera_rise), position(1280));
    EXPECT_EQ(ram_position(ram::layer_a_scroll_y), position(1280));
    EXPECT_EQ(ram_word(ram::camera_rise_speed), 0);
    EXPECT_EQ(ram_byte(ram::main_layer), 1);
    // The camera passing 400 shows 900 for a frame before 0x20 takes over, and passing 900 shows
    // 0x7FFF before 0x30. The last threshold is the largest signed word, which the rise to 1280
    // never passes.
    EXPECT_EQ(ram_byte(ram::stream_rows), 1);
    // Each threshold passed gives the next threshold word for one frame.
    EXPECT_EQ(row_offsets, (std::vector<uint16_t>{0, 0x10, 900, 0x20, 0x7FFF, 0x30}));
    int open = 0;
    for (uint16_t row = 0; row < 32; ++row)
        for (uint16_t column = 0; column < 64; ++column) {
            uint8_t cell = ram_byte(floor_cell_address(row, column));
            // The map has 64 cells a row, so 17 x 64 + 32 = 0x460 is the first cell opened. Six
            // rows of nine columns make the 54 counted below, and every other cell must keep 0x85.
            bool in_arena = row >= 17 && row < 23 && column >= 32 && column < 41;   // from 0x4460
            EXPECT_EQ(cell, in_arena ? 0x10 : 0x85) << row << " " << column;
            open += cell == 0x10;
        }
    EXPECT_EQ(open, 54);
    std::vector<uint16_t> sounds = queued_sounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), 0x5A00);
    EXPECT_EQ(sounds.back(), 0x5B00);
    EXPECT_EQ(ram_byte(ram::scene_music_part), 1);
    EXPECT_TRUE(queued(0x7001));

    // The pair waits while more than two enemies run.
    board_write(0x1876, 3);
    frames(3);
    EXPECT_EQ(ram_byte(ram::scroll_step), 4);
    EXPECT_EQ(field_byte(0x4F80, object::flags), 0);
    board_write(0x1876, 2);
    frames(1);
    EXPECT_EQ(ram_byte(ram::scroll_step), 5);
    // 0x4F80 is the first enemy record and 0x5280 the one right behind the eight enemy records,
    // the first of list 1. Both are new objects with flags 4.
    EXPECT_EQ(field_byte(0x4F80, object::flags), 4);
    EXPECT_EQ(field_byte(0x4F80, object::type), 0x3E);
    EXPECT_EQ(field_byte(0x5280, object::flags), 4);
    EXPECT_EQ(field_byte(0x5280, object::type), 0xED);

    // Then the path with the arena's fixed offsets; the step stays.
    set_ram_word(ram::camera_push_x, 0x0100);
    // The push counts for the first of the two frames only, so the camera ends at 201 and not 202.
    frames(2);
    EXPECT_EQ(ram_byte(ram::scroll_step), 5);
    EXPECT_EQ(ram_position(ram::camera_x), position(201));
    EXPECT_EQ(ram_word(ram::layer_a_column_offset), 304);
    EXPECT_EQ(ram_word(ram::layer_b_column_offset), 304);
    EXPECT_EQ(ram_word(ram::layer_a_map_y_offset), 0xFF00);
}

TEST_F(ScrollSequences, TheBossPairWaitsUntilBothListsHaveAFreeRecord)
{
    begin();
    ram_byte(ram::game_step) = 7;
    struct Case {
        bool enemies_full;
        bool list_1_full;
    };
    for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "enemies full " << c.enemies_full << ", list 1 full " << c.list_1_full);
        // All records are filled again for every case, because the case before left its pair in
        // them. Types 0x11 and 0x22 mark records that nobody has taken.
        for (uint16_t n = 0; n < 8; ++n)
            place_object(enemy_slot(n), {{object::flags, c.enemies_full ? 0x80u : 0u}, {object::type, 0x11}});
        for (uint16_t n = 0; n < 10; ++n)
            place_object(list_1_slot(n), {{object::flags, c.list_1_full ? 0x80u : 0u}, {object::type, 0x22}});
        // The stage event object lies directly behind the ten records of list 1. Its type 0x33
        // would be overwritten by a search that ran past the end of the list.
        field_byte(object_slots::stage_event_object, object::type) = 0x33;
        ram_byte(ram::scroll_step) = 4;
        // A full list holds the step, and no record is written, not even
        // the other list's free one.
        std::vector<uint8_t> before = take_ram();
        // Both free records have to be found before either is written; otherwise half a pair would
        // appear, and again on each frame spent waiting.
        frames(3);
        EXPECT_EQ(ram_byte(ram::scroll_step), 4);
        for (const RamChange& change : ram_changes(before, take_ram()))
            EXPECT_FALSE(change.address >= object_slots::child_objects && change.address < object_slots::end)
                << std::hex << change.address;
        // Once both lists have a free record, the pair goes into them.
        uint16_t boss = c.enemies_full ? enemy_slot(5) : enemy_slot(0);
        uint16_t partner = c.list_1_full ? list_1_slot(7) : list_1_slot(0);
        field_byte(object_at_slot(boss), object::flags) = 0;
        field_byte(object_at_slot(partner), object::flags) = 0;
        frames(1);
        EXPECT_EQ(ram_byte(ram::scroll_step), 5);
        EXPECT_EQ(field_byte(object_at_slot(boss), object::flags), 4);
        EXPECT_EQ(field_byte(object_at_slot(boss), object::type), 0x3E);
        EXPECT_EQ(field_byte(object_at_slot(partner), object::flags), 4);
        EXPECT_EQ(field_byte(object_at_slot(partner), object::type), 0xED);
        EXPECT_EQ(field_byte(object_slots::stage_event_object, object::type), 0x33);
    }
}

TEST_F(ScrollSequences, TheRisesCueStepsStopAndLaterStepsDoNothing)
{
    begin();
    ram_byte(ram::game_step) = 7;
    for (uint8_t step : {6, 13}) {
        ram_byte(ram::scroll_step) = step;
        // Standard error is captured so that the message can be checked for the routine's name.
        // GoogleTest allows one capture at a time, so each round ends its own before the next
        // begins.
        testing::internal::CaptureStderr();
        int exit_code = exit_code_of([] { update_scroll_mode(); });
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exit_code, 3);
        EXPECT_NE(message.find("run_rise_sequence"), std::string::npos) << message;
    }
    ram_byte(ram::scroll_step) = 14;
    std::vector<uint8_t> before = take_ram();
    update_scroll_mode();
    // From step 14 on the sequence itself writes nothing. The update still writes the two scroll
    // speed words, so those four bytes are the only ones allowed to differ.
    for (const RamChange& change : ram_changes(before, take_ram()))
        EXPECT_TRUE(change.address == ram::scroll_speed_x || change.address == ram::scroll_speed_x + 1 ||
                    change.address == ram::scroll_speed_y || change.address == ram::scroll_speed_y + 1)
            << std::hex << change.address;
}

}  // namespace
