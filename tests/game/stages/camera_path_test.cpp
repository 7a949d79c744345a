// The camera path on hand-made one- and two-segment paths: limits met
// exactly and from past them (the low-byte arithmetic), the segment ends
// and their transitions, the follow commands and ratio codes, the camera
// holds, the layers moved by the record's mode and ratio, the edge offsets
// and the speed cap after the move.
#include <gtest/gtest.h>

#include <string>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/stages/camera_path.h"
#include "runtime/board/board.h"
#include "tests/game/stages/camera_path_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"

namespace {

using namespace camera_fixture;

// Checks the camera path one frame at a time on paths built in the fixture's ROM bank. A test
// places records and segments, calls begin to select the bank and set the camera and both layers,
// sets a push and runs frame, then compares positions in 16.8 and speeds in 8.8. A positive x push
// moves right, while a positive y push moves up and so lowers the camera's y. Pushes and locks are
// not touched by begin, so a test that runs several cases must set them itself.
struct CameraPath : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_layer_pairs();
    }
    // Loads the tables, starts the path and places the camera.
    static void begin(int32_t camera_x, int32_t camera_y = position(100))
    {
        game_bench_load_tables();
        start_path();
        set_ram_position(ram::camera_x, camera_x);
        set_ram_position(ram::camera_y, camera_y);
        set_ram_position(ram::layer_a_scroll_x, position(500));
        set_ram_position(ram::layer_a_scroll_y, position(50));
        set_ram_position(ram::layer_b_scroll_x, position(500));
        set_ram_position(ram::layer_b_scroll_y, position(50));
        ram_byte(ram::game_step) = 2;   // a stage whose camera follows its path alone
    }
    // One camera frame: the speeds cleared, then the path.
    static void frame()
    {
        update_scroll_mode();
    }
    static void push(uint16_t x, uint16_t y = 0)
    {
        set_ram_word(ram::camera_push_x, x);
        set_ram_word(ram::camera_push_y, y);
    }
};

TEST_F(CameraPath, ARightLimitIsMetExactlyAndFromPastItByItsLowBytes)
{
    // The limit 1000 is 0x03E8. The distance left to it comes from the low bytes, and it replaces
    // the pushed speed when the push would go further: at 999 a push of 2.5 pixels is cut to
    // 0x0100.
    place_path_record(first_record, {.right = right_limit, .right_operand = 1000});
    place_path({{0xFFFF, first_record}});

    // 2.5 pixels a frame from 1 pixel before the limit: exactly 1 pixel.
    begin(position(999));
    push(0x0280);
    frame();
    EXPECT_EQ(ram_position(ram::camera_x), position(1000));
    EXPECT_EQ(ram_word(ram::scroll_speed_x), 0x0100);
    EXPECT_EQ(ram_position(ram::layer_a_scroll_x), position(501));
    // On the limit the camera stays.
    push(0x0280);
    frame();
    EXPECT_EQ(ram_position(ram::camera_x), position(1000));

    // With a fraction the speed takes it off: from 999.C0, 0x40.
    begin(position(999, 0xC0));
    push(0x0100);
    frame();
    EXPECT_EQ(ram_position(ram::camera_x), position(1000));

    // 200 pixels past it: 0xE8 - 0xB0 = 0x38, 56 pixels to the right.
    begin(position(1200));
    // 1200 is 0x04B0, and the high bytes 03 and 04 do not enter the subtraction. The result is a
    // move of +56 pixels, although the push asks for only 1.
    push(0x0100);
    frame();
    EXPECT_EQ(ram_position(ram::camera_x), position(1256));
}

TEST_F(CameraPath, TheOtherLimitsStopTheirDirections)
{
    // Each direction has its own command and operand, so one record can hold three limits and a
    // blocked right side. The pushes choose which of them a case meets.
    place_path_record(first_record, {.right = right_no_push, .left = left_limit, .left_operand = 400,
                                     .down = down_limit, .down_operand = 120, .up = up_limit, .up_operand = 80});
    place_path({{0xFFFF, first_record}});
    struct Case {
        int32_t x, y;
        uint16_t push_x, push_y;
        int32_t x_after, y_after;
    } cases[] = {
        {position(401), position(119), 0xFE00, 0xFE00, position(400), position(120)},      // left 2, down 2
        {position(405), position(81, 0x80), 0xFE00, 0x0300, position(403), position(80)},  // left free, up past
        {position(401), position(100), 0x0300, 0x0000, position(401), position(100)},     // no x push on the right
    };
    for (const Case& c : cases) {
        begin(c.x, c.y);
        push(c.push_x, c.push_y);
        frame();
        EXPECT_EQ(ram_position(ram::camera_x), c.x_after) << c.x;
        EXPECT_EQ(ram_position(ram::camera_y), c.y_after) << c.y;
    }
}

TEST_F(CameraPath, ASegmentEndBeginsTheNextRecordInTheSameFrame)
{
    // Each case crosses the end at 300 in one frame and differs in the second record's right
    // command, which also selects the transition. A snapped camera lands on 301.00, one pixel past
    // the end with the fraction dropped, while without a transition the full push leaves it at
    // 301.80.
    struct Case {
        uint8_t transition;
        uint8_t up;
        uint16_t push_y;
        int32_t x_after;     // from 299.80 pushed 2 pixels right
        int32_t y_after;     // from 100.40
        bool keeps_y;
    } cases[] = {
        {0x81, up_no_push, 0x0100, position(301), position(100, 0x40), false},   // snap; the new up command
        {0x03, up_nothing, 0x0100, position(301), position(100, 0x40), true},    // the upward push cancelled
        {0x03, up_nothing, 0xFF00, position(301), position(101, 0x40), true},    // a downward one is not
        {0x04, up_nothing, 0xFF00, position(301), position(100, 0x40), true},    // the downward push cancelled
        {0x04, up_nothing, 0x0100, position(301), position(99, 0x40), true},     // an upward one is not
        {0x02, up_nothing, 0x0100, position(301, 0x80), position(99, 0x40), false},  // no transition
    };
    for (const Case& c : cases) {
        game_bench_reset();
        place_layer_pairs();
        place_path_record(first_record, {.right = right_end_test, .layer_mode = 0});
        place_path_record(second_record, {.right = c.transition, .up = c.up, .layer_mode = 1, .stream_a = 2,
                                          .stream_b = 3, .columns = 4, .rows = 5, .segment_kind = 6});
        place_path({{300, first_record}, {0xFFFF, second_record}});
        begin(position(299, 0x80), position(100, 0x40));
        // A marker value that stays unless the transition saves the camera's y.
        set_ram_word(ram::saved_camera_y, 0xAAAA);
        set_ram_word(ram::camera_free_frames, 7);
        push(0x0200, c.push_y);
        frame();
        SCOPED_TRACE(c.transition);
        EXPECT_EQ(ram_word(ram::stage_entry), path_address + 4);
        EXPECT_EQ(ram_position(ram::camera_x), c.x_after);
        EXPECT_EQ(ram_position(ram::camera_y), c.y_after);
        // 0x6440 is y 100.40, the position before this frame's push: the case that moves down to
        // 101.40 saves the same word.
        EXPECT_EQ(ram_word(ram::saved_camera_y), c.keeps_y ? 0x6440 : 0xAAAA);
        EXPECT_EQ(ram_word(ram::camera_free_frames), 1);   // cleared by the push, then counted
        // The layer, streaming and segment bytes must already be the second record's, also in the
        // case without a transition. Their values differ from the first record's, so a record
        // loaded a frame late would show here.
        EXPECT_EQ(ram_byte(ram::main_layer), 1);
        EXPECT_EQ(ram_bytes(ram::stream_layer_a, 2), (std::vector<uint8_t>{2, 3}));
        EXPECT_EQ(ram_bytes(ram::stream_columns, 2), (std::vector<uint8_t>{4, 5}));
        EXPECT_EQ(ram_byte(ram::camera_segment_kind), 6);
        EXPECT_EQ(ram_word(ram::camera_push_x), 0);
        EXPECT_EQ(ram_word(ram::camera_push_y), 0);
    }
}

TEST_F(CameraPath, ASegmentGoesOnUntilTheCameraReachesItsEnd)
{
    place_path_record(first_record, {});
    place_path_record(second_record, {.right = 1});
    place_path({{300, first_record}, {0xFFFF, second_record}});
    // The end test runs on the position after the move and counts equality as reached: 299 stays
    // in the segment, and 300 leaves it.
    begin(position(297));
    push(0x0200);
    frame();   // 299: still before the end
    EXPECT_EQ(ram_word(ram::stage_entry), path_address);
    EXPECT_EQ(ram_position(ram::camera_x), position(299));
    push(0x0100);
    frame();   // 300: the end, snapped to 301
    EXPECT_EQ(ram_word(ram::stage_entry), path_address + 4);
    EXPECT_EQ(ram_position(ram::camera_x), position(301));
}

TEST_F(CameraPath, TheFollowCommandsTurnTheVerticalPushIntoXMovement)
{
    // Both commands drop the x push and derive the x speed from the vertical one, scaled by the
    // record's ratio code. Descent accepts only a downward push and ascent only an upward one; the
    // opposite push is cancelled, so neither axis moves. With code 3, four times, a rise of 0.5
    // pixel gives 2 pixels to the right.
    struct Case {
        uint8_t right;
        int8_t ratio;
        uint16_t push_x, push_y;
        int32_t x_after, y_after;   // from 200, 100
    } cases[] = {
        {right_descent, 2, 0x0000, 0x0000, position(200), position(100)},        // no push: nothing moves
        {right_descent, 2, 0x0300, 0xFF00, position(202), position(101)},        // down 1: right 2, x push dropped
        {right_descent, -2, 0x0000, 0xFF00, position(200, 0x80), position(101)}, // down 1: right 0.5
        {right_descent, 2, 0x0000, 0x0100, position(200), position(100)},        // up: the push cancelled
        {right_ascent, 1, 0x0000, 0x0100, position(201), position(99)},          // up 1: right 1
        {right_ascent, 3, 0x0000, 0x0080, position(202), position(99, 0x80)},    // up 0.5: right 2
        {right_ascent, 1, 0x0200, 0xFF00, position(200), position(100)},         // down: the push cancelled
    };
    for (const Case& c : cases) {
        game_bench_reset();
        place_layer_pairs();
        // The ratio code is the high byte of the operand word; the cast through uint8_t keeps a
        // negative code such as -2 as 0xFE there.
        place_path_record(first_record, {.right = c.right, .right_operand = static_cast<uint16_t>(static_cast<uint8_t>(c.ratio) << 8)});
        place_path({{0xFFFF, first_record}});
        begin(position(200), position(100));
        push(c.push_x, c.push_y);
        frame();
        SCOPED_TRACE(testing::Message() << int(c.right) << " " << int(c.ratio) << " " << c.push_y);
        EXPECT_EQ(ram_position(ram::camera_x), c.x_after);
        EXPECT_EQ(ram_position(ram::camera_y), c.y_after);
    }
}

TEST_F(CameraPath, RatioCodesScalePositiveAndNegativeSpeeds)
{
    game_bench_load_tables();
    // Codes 1 and -1 keep the speed, 2 and 3 multiply it by 2 and 4, -2 and -3 divide it by 2 and
    // 4, and 0 gives no speed. Dividing keeps the sign and rounds down, so 0xFFFF, the smallest
    // negative speed, stays 0xFFFF and never becomes 0. For 0x0180, code -3 gives 0x0060.
    struct Case {
        int8_t code;
        uint16_t positive, negative, minus_one;
    } cases[] = {
        {-3, 0x0060, 0xFFA0, 0xFFFF}, {-2, 0x00C0, 0xFF40, 0xFFFF}, {-1, 0x0180, 0xFE80, 0xFFFF},
        {0, 0x0000, 0x0000, 0x0000},  {1, 0x0180, 0xFE80, 0xFFFF},  {2, 0x0300, 0xFD00, 0xFFFE},
        {3, 0x0600, 0xFA00, 0xFFFC},
    };
    for (const Case& c : cases) {
        // Only the high byte holds the code; 0x55 in the low byte must not change the result.
        uint16_t argument = static_cast<uint16_t>(static_cast<uint8_t>(c.code) << 8 | 0x55);
        set_ram_word(ram::ratio_operand, 0x0180);
        EXPECT_EQ(camera_speed_ratio(argument), c.positive) << int(c.code);
        set_ram_word(ram::ratio_operand, 0xFE80);
        EXPECT_EQ(camera_speed_ratio(argument), c.negative) << int(c.code);
        set_ram_word(ram::ratio_operand, 0xFFFF);
        EXPECT_EQ(camera_speed_ratio(argument), c.minus_one) << int(c.code);
    }
    // These are the codes next to the valid range of -3 to 3 and the extremes of a signed byte:
    // 0xFC is -4 and 0x80 is -128. Each must end the program with code 3 and name the routine on
    // stderr.
    for (uint16_t code : {4, 0x7F, 0x80, 0xFC}) {
        // GoogleTest allows one stderr capture at a time, so each pass fetches its text before the
        // next one starts.
        testing::internal::CaptureStderr();
        int exit_code = exit_code_of([code] { camera_speed_ratio(static_cast<uint16_t>(code << 8)); });
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exit_code, 3) << code;
        EXPECT_NE(message.find("camera_speed_ratio"), std::string::npos) << message;
    }
}

TEST_F(CameraPath, CameraHoldsDropTheXPushButTheYPushStillMoves)
{
    place_path_record(first_record, {});
    place_path({{0xFFFF, first_record}});
    begin(position(200), position(100));
    // This lock holds x alone: the same push still moves y down by 1 pixel, and the count of free
    // frames stands still.
    ram_byte(ram::camera_locks) = 0xFF;
    set_ram_word(ram::camera_free_frames, 5);
    push(0x0200, 0xFF00);
    frame();
    EXPECT_EQ(ram_position(ram::camera_x), position(200));
    EXPECT_EQ(ram_position(ram::camera_y), position(101));
    EXPECT_EQ(ram_word(ram::camera_free_frames), 5);   // not counted while held

    begin(position(200), position(100));
    // The first lock is cleared by hand because begin leaves it set. Now the y lock is tested
    // alone, and the x push goes through.
    ram_byte(ram::camera_locks) = 0;
    ram_byte(ram::camera_y_lock) = 1;
    push(0x0200, 0xFF00);
    frame();
    EXPECT_EQ(ram_position(ram::camera_x), position(202));
    EXPECT_EQ(ram_position(ram::camera_y), position(100));
}

TEST_F(CameraPath, TheLayersMoveByTheRecordsModeAndRatio)
{
    // The camera moves 2 right and 1 up in each case. Mode 0 gives layer A the full speed and
    // layer B the ratio's share, here half: 501 and 49.80. Mode 1 swaps the layers, so with code 3
    // layer A moves 8 and 4 pixels. Mode 2 leads with layer A again, and ratio 0 leaves layer B
    // standing.
    struct Case {
        uint8_t mode;
        int8_t ratio;
        int32_t a_x, a_y, b_x, b_y;   // from 500, 50
    } cases[] = {
        {0, -2, position(502), position(49), position(501), position(49, 0x80)},
        {1, 3, position(508), position(46), position(502), position(49)},
        {2, 0, position(502), position(49), position(500), position(50)},
    };
    for (const Case& c : cases) {
        game_bench_reset();
        place_layer_pairs();
        place_path_record(first_record, {.layer_mode = c.mode, .ratio = c.ratio});
        place_path({{0xFFFF, first_record}});
        begin(position(200), position(100));
        push(0x0200, 0x0100);
        frame();
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(ram_position(ram::layer_a_scroll_x), c.a_x);
        EXPECT_EQ(ram_position(ram::layer_a_scroll_y), c.a_y);
        EXPECT_EQ(ram_position(ram::layer_b_scroll_x), c.b_x);
        EXPECT_EQ(ram_position(ram::layer_b_scroll_y), c.b_y);
        EXPECT_EQ(ram_byte(ram::main_layer), c.mode);
    }
}

TEST_F(CameraPath, TheLayerAddsCarryThroughAll24Bits)
{
    game_bench_load_tables();
    // The pair's entries are read from banked ROM, and since this test does not call begin it has
    // to select the bank itself.
    select_rom_bank(camera_bank);
    // Both sums cross a byte border. 0x00FF.C0 + 0.80 carries into the top byte and gives
    // 0x0100.40; 0x0100.00 with 0xFF80, which is -0.5, borrows from it and gives 0x00FF.80. The
    // 16-bit speed must therefore be extended with its sign to 24 bits.
    set_ram_position(ram::layer_a_scroll_x, position(0x00FF, 0xC0));
    set_ram_position(ram::layer_a_scroll_y, position(0x0100, 0x00));
    set_ram_word(ram::layer_pair_speed_x, 0x0080);
    set_ram_word(ram::layer_pair_speed_y, 0xFF80);
    // Drops the writes recorded so far, so that the count below covers only the move: one write
    // for each of the three position bytes.
    clear_recorded_writes();
    move_layer_pair(layer_a_pair);
    EXPECT_EQ(ram_bytes(ram::layer_a_scroll_x, 3), (std::vector<uint8_t>{0x01, 0x00, 0x40}));
    EXPECT_EQ(ram_bytes(ram::layer_a_scroll_y, 3), (std::vector<uint8_t>{0x00, 0xFF, 0x80}));
    EXPECT_EQ(writes_between(ram::layer_a_scroll_x, ram::layer_a_scroll_x + 2).size(), 3u);   // through the bus
}

TEST_F(CameraPath, EdgeOffsetsFollowTheDirectionAndTheSpeedIsCappedAfterTheMove)
{
    // The column offset is 352 when the camera moves right or stands still and 0 when it moves
    // left; the row offset is 224 for down or still and 0 for up. The cap of 0x0300 applies only
    // with column streaming on and no burst, and it changes the stored speed after the camera has
    // used it: a push of 4 pixels still reaches 204.
    struct Case {
        uint16_t push_x, push_y;
        uint8_t columns, burst;
        uint16_t x_edge, y_edge;
        uint16_t speed_after;
        int32_t x_after;   // from 200
    } cases[] = {
        {0x0100, 0xFF00, 0, 0, 352, 224, 0x0100, position(201)},
        {0x0000, 0x0000, 0, 0, 352, 224, 0x0000, position(200)},
        {0xFF00, 0x0100, 0, 0, 0, 0, 0xFF00, position(199)},
        {0x0400, 0x0000, 1, 0, 352, 224, 0x0300, position(204)},   // capped after the move
        {0x0300, 0x0000, 1, 0, 352, 224, 0x0300, position(203)},
        {0x0400, 0x0000, 1, 1, 352, 224, 0x0400, position(204)},   // a burst: no cap
        {0x0400, 0x0000, 0, 0, 352, 224, 0x0400, position(204)},   // no column streaming: no cap
    };
    for (const Case& c : cases) {
        game_bench_reset();
        place_layer_pairs();
        place_path_record(first_record, {.columns = c.columns});
        // The end 0xFFFF lies far beyond the positions used here, so the default right command
        // finds no segment end and the camera moves freely.
        place_path({{0xFFFF, first_record}});
        begin(position(200), position(100));
        ram_byte(ram::tile_stream_burst) = c.burst;
        push(c.push_x, c.push_y);
        frame();
        SCOPED_TRACE(testing::Message() << c.push_x << " " << c.push_y << " " << int(c.columns));
        for (uint16_t edge : {ram::layer_a_column_offset, ram::layer_b_column_offset}) EXPECT_EQ(ram_word(edge), c.x_edge);
        for (uint16_t edge : {ram::layer_a_row_offset, ram::layer_b_row_offset}) EXPECT_EQ(ram_word(edge), c.y_edge);
        EXPECT_EQ(ram_word(ram::scroll_speed_x), c.speed_after);
        EXPECT_EQ(ram_position(ram::camera_x), c.x_after);
    }
}

TEST_F(CameraPath, TheCamerasFrameRunsTheRoutineOfTheGameStep)
{
    place_path_record(first_record, {});
    place_path({{0xFFFF, first_record}});
    // Steps 1 and 3 do not run the path: camera and layers stay, but the speed is still cleared.
    // The cases share one memory without a reset, so begin and push set their start values anew in
    // each pass.
    for (uint8_t step : {2, 4, 6, 8, 15, 3, 1}) {
        begin(position(200));
        ram_byte(ram::game_step) = step;
        // A leftover speed, so that the 0 expected for steps 1 and 3 proves the clearing.
        set_ram_word(ram::scroll_speed_x, 0x1234);
        push(0x0100);
        update_scroll_mode();
        bool runs_the_path = step != 3 && step != 1;
        EXPECT_EQ(ram_position(ram::camera_x), runs_the_path ? position(201) : position(200)) << int(step);
        EXPECT_EQ(ram_word(ram::scroll_speed_x), runs_the_path ? 0x0100 : 0) << int(step);
        EXPECT_EQ(ram_position(ram::layer_a_scroll_x), runs_the_path ? position(501) : position(500)) << int(step);
    }
    // With a valid game step, a scroll mode of 5 or 0x80 must end the program with code 3 and a
    // message that names the routine.
    for (uint8_t mode : {5, 0x80}) {
        begin(position(200));
        ram_byte(ram::scroll_mode) = mode;
        testing::internal::CaptureStderr();
        int exit_code = exit_code_of(update_scroll_mode);
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exit_code, 3);
        EXPECT_NE(message.find("update_scroll_mode"), std::string::npos) << message;
    }
}

}  // namespace
