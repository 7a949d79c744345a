// The opening story: its 894 frames step by step, the skip presses of steps
// 1, 2, 3 and 5 (and none in steps 0 and 4), the scroll of step 3, the pan
// of step 4, the blinking figure of step 5, the figures of step 1 with
// their walk over the slots, and, as its game step runs it, the camera step
// before the sequence in every frame.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/stages/opening.h"
#include "game/stages/scene_steps.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

constexpr uint16_t opening_step_byte = 0x18E0;
constexpr uint16_t opening_sub_step_byte = 0x18E1;
constexpr uint16_t timer_byte = 0x18E3;
constexpr uint16_t player_1_presses = 0x4842;
constexpr uint16_t enemy_0 = 0x4F80;
constexpr uint16_t enemy_1 = 0x4FE0;
constexpr uint16_t enemy_2 = 0x5040;
constexpr uint16_t enemy_3 = 0x50A0;
constexpr uint16_t opening_child_0 = 0x4D40;
constexpr uint16_t child_1 = 0x4DA0;

// The object each of the 17 placement records names: 0-3 the player slots,
// 4 enemy slot 0, 5-7 enemy slots 1-3, 16 child slot 0; 13 and 15 the
// figure of enemy slot 0 that steps 3 and 5 move; the others in object
// list 1.
constexpr uint16_t record_objects[17] = {0x4A40, 0x4B00, 0x4BC0, 0x4C80, 0x4F80, 0x4FE0, 0x5040, 0x50A0, 0x5280,
                                         0x52E0, 0x5340, 0x53A0, 0x5400, 0x4F80, 0x5460, 0x4F80, 0x4D40};

std::vector<uint16_t> opening_fills;
uint16_t record_opening_fill(uint16_t argument)
{
    opening_fills.push_back(argument);
    return 0;
}

// With every kind handled by the set handler, each slot keeps its
// request's argument in bytes +1 and +2.

uint8_t step() { return board_read(opening_step_byte); }
uint8_t sub_step() { return board_read(opening_sub_step_byte); }

struct Opening : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        Bytes handlers;
        for (int kind = 0; kind < 8; ++kind) handlers.insert(handlers.end(), {0xBA, 0xEC});
        place_fixed_bytes(0xBADA, handlers);
        Bytes modes;
        for (int n = 0; n < 64; ++n) modes.insert(modes.end(), {0xF0, 0x00});
        place_fixed_bytes(0xEF55, modes);
        place_fixed(0xE449, {0x48, 0x42, 0x48, 0x46, 0x48, 0x4A, 0x48, 0x4E});
        // Record n: kind 0x20 + n, pose n, x 200 + n, y 100 + n, z 300 + n.
        for (uint8_t n = 0; n < 17; ++n) {
            uint16_t x = static_cast<uint16_t>(200 + n), y = static_cast<uint16_t>(100 + n),
                     z = static_cast<uint16_t>(300 + n);
            place_banked(0x13, static_cast<uint16_t>(0x7F43 + 10 * n),
                         {static_cast<uint8_t>(record_objects[n] >> 8), static_cast<uint8_t>(record_objects[n]),
                          static_cast<uint8_t>(0x20 + n), n, static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x),
                          static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(y), static_cast<uint8_t>(z >> 8),
                          static_cast<uint8_t>(z)});
        }
        place_more();
        game_bench_load_tables();
        set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        ram_byte(ram::playing) = 1;
        game_hooks.tilemap_fill_layer = record_opening_fill;
        opening_fills.clear();
        select_rom_bank(0x13);
    }
    void TearDown() override { game_hooks = game_routines; }
    // More ROM bytes, placed before the tables load.
    virtual void place_more() {}

    // One frame as the opening's game step runs it.
    static void opening_frame()
    {
        ram_byte(ram::step_busy) = 1;
        opening_sequence();
    }
};

TEST_F(Opening, WithoutPressesRuns894FramesWithItsRequestsInOrder)
{
    std::vector<std::pair<int, uint8_t>> changes;
    int frame = 0;
    while (ram_byte(ram::step_busy) != 0 || frame == 0) {
        uint8_t before = step();
        step_frames(1, opening_frame);
        ++frame;
        if (step() != before) changes.emplace_back(frame, step());
        if (frame == 177) {
            EXPECT_EQ(palette_requests(), (Words{0x0E81, 0x0805, 0x0F05, 0x0003}));
            EXPECT_EQ(board_read_word(0x18E7), 0x3C18) << "the fourth slot keeps request 3";
            EXPECT_EQ(ram_word(ram::scroll_mode), 0x0101) << "a shake of kind 1 from the next frame";
            EXPECT_EQ(ram_byte(ram::start_check_frames), 0);
        }
        if (frame == 257) {
            EXPECT_EQ(board_read(0x3C18), 0) << "step 2 frees the slot of step 1";
        }
        if (frame == 564 + 24) {
            EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 240 + 23 * 10);
        }
        ASSERT_LT(frame, 2000);
    }
    EXPECT_EQ(changes, (std::vector<std::pair<int, uint8_t>>{{1, 1}, {177, 2}, {257, 3}, {564, 4}, {652, 5}, {894, 6}}));
    EXPECT_EQ(sub_step(), 0);
    EXPECT_EQ(board_read(0x18E2), 0) << "the advance flag is used up";
    EXPECT_EQ(queued_sounds(), (Words{0x9100, 0x4600, 0x5900, 0x3F25, 0x0101, 0x4400, 0x3F09, 0x3F0A, 0x3F0B, 0x4A00,
                                      0x4A00, 0x4A00, 0x4A00}));
    // Request 4 takes the slot that step 2 freed.
    EXPECT_EQ(palette_requests(), (Words{0x0E81, 0x0805, 0x0F05, 0x0004}));
    EXPECT_EQ(opening_fills, (Words{0x002C, 0x012C, 0x002C, 0x0124, 0x002C, 0x002C, 0x012C}));
    EXPECT_EQ(writes_to(0x1FB9), (Bytes{63, 19, 63, 19, 63, 19, 63, 19}));
    EXPECT_EQ(writes_to(0x1FBA), (Bytes{54, 44, 54, 44, 54, 44, 54, 44}));
    EXPECT_EQ(ram_byte(enemy_0), 0) << "all objects cleared";
    EXPECT_EQ(ram_word(ram::scene_map), 0x8100) << "the last two pictures change only the section";
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 272);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 272);
}

// Each case holds player 1's attack button on the frames [first, last] of
// a run from the start and lists the frames that end with a new main step.
struct PressCase {
    const char* what;
    int first;
    int last;
    std::vector<std::pair<int, uint8_t>> changes;
};

TEST_F(Opening, PressesSkipOnlyWhereTheirStepsLookAtThem)
{
    const std::vector<std::pair<int, uint8_t>> unpressed = {{1, 1}, {177, 2}, {257, 3}, {564, 4}, {652, 5}, {894, 6}};
    const PressCase cases[] = {
        {"step 0 ignores a press", 1, 1, unpressed},
        {"step 1 ends in the frame of the press", 2, 2, {{1, 1}, {2, 2}, {82, 3}, {389, 4}, {477, 5}, {719, 6}}},
        {"step 2 does not look on its frame 65", 242, 242, unpressed},
        {"step 2 looks on its frame 66", 243, 243, {{1, 1}, {177, 2}, {243, 3}, {550, 4}, {638, 5}, {880, 6}}},
        {"a press in step 3 goes on to step 5", 300, 300, {{1, 1}, {177, 2}, {257, 3}, {300, 5}, {542, 6}}},
        {"step 4 ignores presses", 565, 652, unpressed},
        {"a press in step 5 ends the opening", 700, 700, {{1, 1}, {177, 2}, {257, 3}, {564, 4}, {652, 5}, {700, 6}}},
        {"a held press", 1, 2000, {{1, 1}, {2, 2}, {68, 3}, {134, 5}, {200, 6}}},
    };
    for (const PressCase& c : cases) {
        SetUp();
        ram_byte(ram::start_check_frames) = 70;
        std::vector<std::pair<int, uint8_t>> changes;
        int frame = 0;
        uint8_t checks_before_step_4 = 0;
        do {
            ++frame;
            ram_byte(player_1_presses) = frame >= c.first && frame <= c.last ? 0x10 : 0;
            uint8_t before = step();
            if (frame == 1) {
                EXPECT_EQ(ram_byte(ram::start_check_frames), 70) << c.what;
            }
            if (before == 4 && checks_before_step_4 == 0) checks_before_step_4 = ram_byte(ram::start_check_frames);
            step_frames(1, opening_frame);
            if (frame == 1) {
                EXPECT_EQ(ram_byte(ram::start_check_frames), 70) << c.what << ": step 0 leaves the count";
            }
            if (step() != before) changes.emplace_back(frame, step());
            if (before == 4 && step() == 4) {
                EXPECT_EQ(ram_byte(ram::start_check_frames), checks_before_step_4) << c.what << ": step 4 leaves it";
            }
        } while (ram_byte(ram::step_busy) != 0 && frame < 2000);
        EXPECT_EQ(changes, c.changes) << c.what;
        EXPECT_EQ(ram_byte(enemy_0), 0) << c.what << ": all objects cleared at the end";
    }
}

TEST_F(Opening, APressInStep3SetsUpTheLastPictureAndLeavesTheStreamingAsItWas)
{
    step_frames(257 + 40, opening_frame);
    ASSERT_EQ(step(), 3);
    ASSERT_EQ(sub_step(), 1);
    opening_fills.clear();
    clear_recorded_writes();
    ram_byte(player_1_presses) = 0x20;   // jump
    step_frames(1, opening_frame);
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(sub_step(), 0);
    EXPECT_EQ(opening_fills, (Words{0x002C, 0x012C}));
    EXPECT_EQ(ram_byte(ram::scene_map + 1), 0);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 272);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 272);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_y), 0);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_y), 0);
    EXPECT_EQ(ram_bytes(ram::stream_layer_a, 1), (Bytes{1}));
    EXPECT_EQ(ram_byte(ram::stream_rows), 1);
    EXPECT_EQ(ram_byte(ram::tile_stream_burst), 1);
    EXPECT_EQ(ram_word(ram::layer_a_row_offset), 0) << "sub-step 1 had not set 224 yet";
    // Record 15 placed into a cleared slot: kind, pose | 0x80, x, y, z.
    EXPECT_EQ(ram_bytes(enemy_0, 7), (Bytes{0x80, 0, 0, 0, 0x2F, 0x8F, 0x80}));
    EXPECT_EQ(ram_word(enemy_0 + 0x0C), 215);
    EXPECT_EQ(ram_word(enemy_0 + 0x11), 115);
    EXPECT_EQ(ram_word(enemy_0 + 0x16), 315);
    EXPECT_EQ(ram_byte(enemy_1), 0);

    ram_byte(player_1_presses) = 0;
    step_frames(1, opening_frame);
    EXPECT_EQ(sub_step(), 1) << "step 5's sub-step 0 ran in the next frame";
}

TEST_F(Opening, Step3ScrollsLayerAUpSlowingThenDownSpeedingUp)
{
    step_frames(257, opening_frame);
    ASSERT_EQ(step(), 3);
    int32_t start = ram_position(ram::layer_a_scroll_y);
    EXPECT_EQ(start, 512 * 256);
    std::vector<int> frames_in(3, 0), scrolls_in(3, 0);
    while (step() == 3) {
        uint8_t sub = sub_step();
        int32_t before = ram_position(ram::layer_a_scroll_y);
        step_frames(1, opening_frame);
        frames_in[sub] += 1;
        if (ram_position(ram::layer_a_scroll_y) != before) scrolls_in[sub] += 1;
        if (sub == 1 && sub_step() == 2) {
            EXPECT_EQ(board_read_word(0x18E5), 4) << "-1536 + 154 x 10";
            EXPECT_EQ(ram_word(ram::layer_a_row_offset), 224);
            EXPECT_EQ(ram_word(enemy_0 + 0x19), 0x0070);
        }
    }
    EXPECT_EQ(frames_in, (std::vector<int>{1, 154, 152}));
    EXPECT_EQ(scrolls_in, (std::vector<int>{0, 153, 151}));
    // Speeds -1526 .. -6 on 153 frames (-117198), then 14 .. 1514 on 151
    // (+115364): 1834 / 256 pixel up in all.
    EXPECT_EQ(ram_position(ram::layer_a_scroll_y), start - 1834);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_y), 504);
    EXPECT_EQ(ram_byte(ram::layer_a_scroll_y + 2), 214);
    EXPECT_EQ(ram_word(enemy_0 + 0x19), 0xFFA0);
    EXPECT_EQ(ram_byte(ram::stream_layer_a), 0);
    EXPECT_EQ(ram_byte(ram::stream_rows), 0);
    EXPECT_EQ(ram_byte(ram::tile_stream_burst), 0);
    EXPECT_EQ(board_read(timer_byte), 24);
}

TEST_F(Opening, TheLastFigureBlinksOffFourTimesForEightFrames)
{
    board_write(opening_step_byte, 5);
    std::vector<std::pair<int, uint8_t>> flag_changes;
    std::vector<int> sound_frames;
    field_byte(enemy_0, 0) = 0x80;
    for (int frame = 1; ram_byte(ram::step_busy) != 0 || frame == 1; ++frame) {
        uint8_t before = ram_byte(enemy_0);
        size_t sounds = queued_sounds().size();
        step_frames(1, opening_frame);
        if (ram_byte(enemy_0) != before) flag_changes.emplace_back(frame, ram_byte(enemy_0));
        if (queued_sounds().size() > sounds && queued_sounds().back() == 0x4A00) sound_frames.push_back(frame);
        ASSERT_LT(frame, 400);
        if (ram_byte(ram::step_busy) == 0) {
            EXPECT_EQ(frame, 242);
        }
    }
    EXPECT_EQ(flag_changes, (std::vector<std::pair<int, uint8_t>>{
                                {58, 4}, {66, 0x80}, {74, 4}, {82, 0x80}, {90, 4}, {98, 0x80}, {106, 4}, {114, 0x80},
                                {242, 0}}));
    EXPECT_EQ(sound_frames, (std::vector<int>{66, 82, 98, 114}));
    EXPECT_EQ(queued_sounds().front(), 0x3F09);
    EXPECT_EQ(step(), 6);
}

TEST_F(Opening, Step1PlacesTheFiguresAndWalksTheSlotsTheyWorkOn)
{
    step_frames(2, opening_frame);   // step 0, then step 1's first pass
    // The player slots: state 1, facing left, x speed -1.0; slot 1 counts 168.
    for (uint16_t n = 0; n < 4; ++n) {
        uint16_t player = static_cast<uint16_t>(0x4A40 + 0xC0 * n);
        EXPECT_EQ(ram_byte(player + 0x01), 1) << n;
        EXPECT_EQ(ram_byte(player + 0x04), 0x20 + n) << n;
        EXPECT_EQ(ram_byte(player + 0x05), 0x80 + n) << n;
        EXPECT_EQ(ram_byte(player + 0x09), 0x40) << n;
        EXPECT_EQ(ram_word(player + 0x0F), 0xFF00) << n;
    }
    EXPECT_EQ(ram_byte(0x4B00 + 0x28), 168);
    // Enemy slots 1-3 and 0: their counts and angles; slot 1 faces left by
    // its x speed of -2.0.
    EXPECT_EQ(ram_bytes(enemy_1, 2), (Bytes{0x80, 1}));
    EXPECT_EQ(ram_word(enemy_1 + 0x0F), 0xFE00);
    EXPECT_EQ(ram_byte(enemy_1 + 0x09), 0x60);
    EXPECT_EQ(ram_byte(enemy_1 + 0x29), 160);
    EXPECT_EQ(ram_bytes(enemy_2 + 0x28, 2), (Bytes{96, 160}));
    EXPECT_EQ(ram_bytes(enemy_3 + 0x28, 2), (Bytes{96, 128}));
    EXPECT_EQ(ram_byte(enemy_2 + 0x09), 0);
    EXPECT_EQ(ram_byte(enemy_0 + 0x28), 32);
    EXPECT_EQ(ram_byte(enemy_0 + 0x01), 1);
    EXPECT_EQ(ram_byte(opening_child_0), 0) << "nothing runs for child slot 0 before its record";

    // Player slot 1 stops on the 168th pass of its state 1.
    step_frames(167, opening_frame);
    EXPECT_EQ(ram_word(0x4B00 + 0x0F), 0xFF00);
    step_frames(1, opening_frame);
    EXPECT_EQ(ram_byte(0x4B00 + 0x05), 0xD1);
    EXPECT_EQ(ram_word(0x4B00 + 0x0F), 0);
    EXPECT_EQ(ram_byte(0x4B00 + 0x01), 2);
    // Enemy slot 0 asked for its sound on the 32nd pass of its state 1 and
    // holds its animation (bit 6) meanwhile.
    EXPECT_EQ(queued_sounds(), (Words{0x9100, 0x4600, 0x5900}));
    EXPECT_EQ(ram_byte(enemy_0 + 0x06) & 0x40, 0x40);
}

TEST_F(Opening, EnemySlot1DropsChildSlot0AndTheWalkGoesOnFromItself)
{
    step_frames(1, opening_frame);
    board_write(opening_step_byte, 1);
    board_write(timer_byte, 100);
    // Enemy slot 1 at the end of its stopping animation; slots 2 and 3 on
    // the last frame of their counts; child slot 0 free.
    set_ram_bytes(enemy_1, {0x80, 2});
    field_byte(enemy_1, 0x06) = 0x81;
    field_byte(enemy_1, 0x09) = 0x88;
    set_ram_bytes(enemy_2, {0x80, 1});
    field_byte(enemy_2, 0x28) = 1;
    set_ram_bytes(enemy_3, {0x80, 1});
    field_byte(enemy_3, 0x28) = 1;
    set_ram_bytes(child_1, {0x80, 1});
    field_byte(child_1, 0x28) = 1;
    step_frames(1, opening_frame);

    EXPECT_EQ(ram_byte(enemy_1 + 0x01), 3) << "enemy slot 1 goes on to its circling";
    EXPECT_EQ(ram_byte(enemy_1 + 0x05), 0x80);
    EXPECT_EQ(ram_byte(enemy_1 + 0x09), 0);
    EXPECT_EQ(ram_byte(enemy_2 + 0x05), 0x90);
    EXPECT_EQ(ram_byte(enemy_2 + 0x01), 2);
    EXPECT_EQ(ram_byte(enemy_3 + 0x05), 0x90);
    EXPECT_EQ(ram_byte(enemy_3 + 0x01), 2);
    EXPECT_EQ(ram_bytes(child_1, 2), (Bytes{0x80, 1}));
    EXPECT_EQ(ram_byte(child_1 + 0x28), 1) << "no list runs on child slot 1";
    // Record 16 filled child slot 0, whose state 0 ran in the same frame:
    // gravity took 96 from its z speed.
    EXPECT_EQ(ram_bytes(opening_child_0, 7), (Bytes{0x80, 0, 0, 0, 0x30, 0x90, 0x80}));
    EXPECT_EQ(ram_word(opening_child_0 + 0x16), 316);
    EXPECT_EQ(ram_word(opening_child_0 + 0x19), 0xFFA0);

    // Landing: the sound, pose 0x8A, then it goes once its animation ends.
    set_ram_bytes(opening_child_0 + 0x16, {0, 0});
    step_frames(1, opening_frame);
    EXPECT_EQ(ram_byte(opening_child_0 + 0x01), 1);
    EXPECT_EQ(ram_byte(opening_child_0 + 0x05), 0x8A);
    EXPECT_EQ(queued_sounds().back(), 0x6F00);
    field_byte(opening_child_0, 0x06) |= 0x01;
    step_frames(1, opening_frame);
    EXPECT_EQ(ram_byte(opening_child_0), 0);
}

struct CircleCase {
    uint16_t enemy;
    uint8_t state;
    uint8_t angle;
    int frames;
};

TEST_F(Opening, CirclingLasts48FramesFromAngle160And64From128)
{
    const CircleCase cases[] = {{enemy_1, 3, 160, 48}, {enemy_2, 2, 160, 48}, {enemy_3, 2, 128, 64}};
    for (const CircleCase& c : cases) {
        SetUp();
        step_frames(1, opening_frame);
        board_write(timer_byte, 200);
        set_ram_bytes(c.enemy, {0x80, c.state});
        field_byte(c.enemy, 0x29) = c.angle;
        set_ram_bytes(c.enemy + 0x0F, {0x12, 0x34});
        int passes = 0;
        while (ram_byte(c.enemy + 0x01) == c.state && passes < 300) {
            step_frames(1, opening_frame);
            ++passes;
        }
        EXPECT_EQ(passes, c.frames) << c.enemy;
        EXPECT_EQ(ram_byte(c.enemy + 0x29), 0) << c.enemy;
        EXPECT_EQ(ram_word(c.enemy + 0x0F), 0x0200) << c.enemy;
        EXPECT_EQ(ram_word(c.enemy + 0x14), 0) << c.enemy;
        EXPECT_EQ(ram_byte(c.enemy + 0x09) & 0x40, 0) << c.enemy << " faces right as it leaves";
    }
}

TEST_F(Opening, APlacementWritesOnlyItsSevenFields)
{
    for (uint16_t i = 0; i < 0x60; ++i) field_byte(0x5280, i) = 0x55;
    EXPECT_EQ(place_opening_actor(0x7F43 + 10 * 8), 0x5280);
    Bytes after = ram_bytes(0x5280, 0x60);
    Bytes expected(0x60, 0x55);
    expected[0x00] = 0x80;
    expected[0x04] = 0x28;
    expected[0x05] = 0x88;
    expected[0x06] = 0x80;
    expected[0x0C] = 0;
    expected[0x0D] = 208;
    expected[0x11] = 0;
    expected[0x12] = 108;
    expected[0x16] = 0x01;
    expected[0x17] = 308 - 256;
    EXPECT_EQ(after, expected);
}

// The opening as its game step runs it (game step 1, run_opening), with the
// camera's screen shake: every shake step moves both layers 3 pixels
// right, and a shake of kind 1 makes 100 steps.
struct OpeningWithCamera : Opening {
    void place_more() override
    {
        for (uint16_t n = 0; n < 8; ++n) place_banked(0x13, static_cast<uint16_t>(0x7A00 + 2 * n), {0x03, 0x00});
        place_banked(0x13, 0x7A10, {0, 100});
        place_player_descriptors();
    }
};

constexpr uint16_t shake_ports_first = 0x1FA0, shake_ports_last = 0x1FA1;
constexpr uint16_t opening_bytes_first = 0x18E0, opening_bytes_last = 0x18E8;

// The camera step runs before the opening's sequence in every frame: step
// 1's end starts the shake for the next frame (the shake's first frame
// only sets its toggle, and it steps from the frame after), step 2's end
// draws its pictures at layer x 16 and 240 after the frame's shake step has
// moved the layers, and in every frame with a shake step, the last one
// included, the screen offset's port writes come before the sequence's
// first write of its work bytes.
TEST_F(OpeningWithCamera, TheCameraStepRunsBeforeTheSequenceInEveryFrameAlsoTheLast)
{
    ram_byte(ram::game_step) = 1;
    ram_byte(ram::step_phase) = 2;
    int shaken_frames = 0;
    int frame = 0;
    while (ram_byte(ram::game_step) == 1) {
        ++frame;
        ASSERT_LT(frame, 2000);
        // A second shake of kind 1, started as a boss would: it counts on
        // from 100 and runs past the opening's end.
        if (frame == 890) set_ram_word(ram::scroll_mode, 0x0101);
        clear_recorded_writes();
        step_frames(1, [] { run_opening(); });
        SCOPED_TRACE(frame);
        const bool shakes = (frame >= 179 && frame <= 278) || frame >= 891;
        size_t first_opening_write = recorded_writes.size(), last_port_write = 0;
        bool port_written = false;
        for (size_t i = 0; i < recorded_writes.size(); ++i) {
            const uint16_t address = recorded_writes[i].address;
            if (address >= opening_bytes_first && address <= opening_bytes_last && first_opening_write == recorded_writes.size())
                first_opening_write = i;
            if (address >= shake_ports_first && address <= shake_ports_last) {
                port_written = true;
                last_port_write = i;
            }
        }
        ASSERT_EQ(port_written, shakes);
        if (shakes) {
            ++shaken_frames;
            ASSERT_LT(first_opening_write, recorded_writes.size()) << "the sequence writes its work bytes";
            ASSERT_LT(last_port_write, first_opening_write);
        }
        switch (frame) {
        case 177:
            EXPECT_EQ(ram_word(ram::scroll_mode), 0x0101);
            EXPECT_EQ(ram_byte(ram::shake_frame_toggle), 0);
            EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 0xFFF0);
            break;
        case 178:
            EXPECT_EQ(ram_byte(ram::shake_frame_toggle), 1);
            EXPECT_EQ(ram_byte(ram::shake_step_count), 0);
            EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 0xFFF0);
            break;
        case 179: EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 0xFFF3); break;
        case 257:
            EXPECT_EQ(ram_byte(ram::shake_step_count), 79);
            EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 16);
            EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 240);
            break;
        case 258:
            EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 19);
            EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 243);
            break;
        case 278:
            EXPECT_EQ(ram_word(ram::scroll_mode), 0);
            EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 16 + 3 * 21);
            break;
        default: break;
        }
    }
    EXPECT_EQ(frame, 894);
    EXPECT_EQ(shaken_frames, 100 + 4);
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
    EXPECT_EQ(ram_byte(ram::game_step), 2);
    EXPECT_EQ(ram_bytes(ram::step_phase, 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(ram_byte(ram::shake_step_count), 104);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 272 + 3 * 4);
}

}  // namespace
