// The story interpreter with WIDE's sides: an actor ends its script only
// past a side, walks through a side at the pace the board's edge would
// have taken, and the stage event script's end waits for objects still
// walking out through a side; with no side the game's own interpreter runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "edition/wide.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/story_scripts.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"
#include "tests/kit/wide_bench.h"

namespace {

constexpr uint16_t stage_event = 0x5640;
constexpr uint16_t actor = 0x5280;            // object list 1, slot 22
constexpr uint16_t waits_long = 0x6400;       // wait 0x50 frames
constexpr uint16_t end_mark = 0x6410;

struct WideStory : testing::Test {
    void SetUp() override
    {
        story_bench_reset();
        place_script_bytes(waits_long, {0x07, 0x50});
        place_script_bytes(end_mark, {0xFF});
        story_bench_load();
        reset_wide();
        board.board_frame = 1000;
    }
    void TearDown() override
    {
        reset_wide();
        game_hooks = game_routines;
    }

    // A running actor whose script resumes at `pointer` after `counter`
    // frames.
    static uint16_t place_actor(uint16_t record, uint16_t pointer, uint8_t counter, uint16_t x)
    {
        uint16_t slot = static_cast<uint16_t>((record - object_slots::first) / object::size);
        place_object(slot, {{object::flags, 0x80}, {object::x, x}, {object::y, 100}});
        field_byte(record, script_field::wait_counter) = counter;
        set_field_word(record, script_field::script_pointer, pointer);
        return record;
    }
};

TEST_F(WideStory, WithNoSideTheGamesInterpreterRuns)
{
    // An actor at the board's edge, one past it, one in a side's place,
    // and the stage event object's end: through the hooks with no side the
    // board ends as through the game's routines.
    struct Case {
        uint16_t record, pointer, x;
    };
    const Case cases[] = {
        {actor, waits_long, 399}, {actor, waits_long, 400}, {actor, waits_long, 0xFFF0}, {stage_event, end_mark, 200},
    };
    GameHooks edition = game_routines;
    game_hooks = game_routines;
    install_wide_hooks();
    edition = game_hooks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        std::vector<uint8_t> after[2];
        for (int run = 0; run < 2; ++run) {
            SetUp();
            set_wide_sides(-8, 0, 16);   // a side below 1 counts as none
            game_hooks = run == 0 ? game_routines : edition;
            wide_exit_hold_frames = 7;
            ram_byte(ram::step_busy) = 1;
            // A walker in the right side that would hold the end were a
            // side shown.
            place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, 400}, {object::x_speed, 0x0200}});
            place_actor(c.record, c.pointer, 1, c.x);
            run_object_script(c.record);
            after[run] = take_ram();
        }
        EXPECT_TRUE(ram_changes(after[0], after[1]).empty());
        EXPECT_EQ(wide_exit_hold_frames, 0);
    }
}

TEST_F(WideStory, AnActorEndsOnlyPastTheMarginAndASide)
{
    // M 16, L 48, R 88: x -64..503 stays, beyond it the script ends (the
    // game ends it outside 0..399); z outside -511..639 ends it, as in the
    // game.
    struct Case {
        uint16_t x, z;
        bool ends;
    };
    const Case cases[] = {
        {503, 0, false}, {504, 0, true}, {0xFFC0, 0, false}, {0xFFBF, 0, true}, {400, 0, false},
        {200, 640, true}, {200, 639, false}, {200, 0xFE01, false}, {200, 0xFE00, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " z " << c.z);
        SetUp();
        set_wide_sides(48, 88, 16);
        place_actor(actor, waits_long, 9, c.x);
        set_field_word(actor, object::z, c.z);
        wide_run_event_scripts(actor);
        EXPECT_EQ(field_byte(actor, object::flags), c.ends ? 0 : 0x80);
        EXPECT_EQ(field_word(actor, object::x), c.x);   // a first call only notes the place
    }
}

TEST_F(WideStory, AnActorWalksThroughASideAtTheBoardEdgesPace)
{
    // 2 pixels a frame to the right past x 351 (M 16) with R 88: 2 x 104 /
    // 32 = 6.5 pixels more a frame, so 8 and 9 by turns. To the left below
    // x 96 with L 48: 2 x 64 / 32 = 4 more, so 6 a frame. No side on the
    // way: the board's 2.
    struct Case {
        const char* name;
        int32_t left, right;
        uint16_t x;
        int16_t step;
        std::vector<int32_t> moves;
    };
    const Case cases[] = {
        {"right", 0, 88, 346, 2, {2, 2, 8, 9, 8, 9}},
        {"left", 48, 88, 100, -2, {-2, -2, -6, -6, -6}},
        {"right, no right side", 48, 0, 346, 2, {2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        set_wide_sides(c.left, c.right, 16);
        place_actor(actor, waits_long, 9, c.x);
        wide_run_event_scripts(actor);
        std::vector<int32_t> moves;
        for (size_t n = 0; n < c.moves.size(); ++n) {
            ++board.board_frame;
            int16_t before = static_cast<int16_t>(field_word(actor, object::x));
            set_field_word(actor, object::x, static_cast<uint16_t>(before + c.step));
            wide_run_event_scripts(actor);
            moves.push_back(static_cast<int16_t>(field_word(actor, object::x)) - before);
        }
        EXPECT_EQ(moves, c.moves);
    }

    // A frame without a call starts the pace afresh: the move of that
    // frame is the board's own.
    SetUp();
    set_wide_sides(0, 88, 16);
    place_actor(actor, waits_long, 9, 360);
    wide_run_event_scripts(actor);
    board.board_frame += 2;
    set_field_word(actor, object::x, 362);
    wide_run_event_scripts(actor);
    EXPECT_EQ(field_word(actor, object::x), 362);
    // Only slots 8 to 31 are paced: a player's record keeps its place.
    uint16_t player = place_actor(player_object(0), waits_long, 9, 360);
    wide_run_event_scripts(player);
    ++board.board_frame;
    set_field_word(player, object::x, 362);
    wide_run_event_scripts(player);
    EXPECT_EQ(field_word(player, object::x), 362);
}

TEST_F(WideStory, TheStageEventEndWaitsForObjectsWalkingOutThroughASide)
{
    // M 16, L 48, R 88: a walker holds the end while it moves right with
    // 367 <= x - 16 < 471, or left with 16 < x + 16 <= 80.
    struct Case {
        uint16_t x, x_speed;
        bool holds;
    };
    const Case cases[] = {
        {383, 0x0200, true},  {382, 0x0200, false}, {486, 0x0200, true},   {487, 0x0200, false},
        {400, 0x0000, false}, {400, 0xFE00, false}, {64, 0xFE00, true},    {65, 0xFE00, false},
        {1, 0xFE00, true},    {0, 0xFE00, false},   {64, 0x0200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " speed " << c.x_speed);
        SetUp();
        install_wide_hooks();
        set_wide_sides(48, 88, 16);
        ram_byte(ram::step_busy) = 1;
        place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, c.x}, {object::x_speed, c.x_speed}});
        place_actor(stage_event, end_mark, 1, 200);
        run_object_script(stage_event);
        EXPECT_EQ(field_byte(stage_event, object::flags), c.holds ? 0x80 : 0);
        EXPECT_EQ(ram_byte(ram::step_busy), c.holds ? 1 : 0);
        if (c.holds) {
            EXPECT_EQ(field_word(stage_event, script_field::script_pointer), end_mark);
            EXPECT_EQ(field_byte(stage_event, script_field::wait_counter), 1);
        }
    }
}

TEST_F(WideStory, TheStageEventEndIsHeldAt120FramesAtMost)
{
    install_wide_hooks();
    set_wide_sides(0, 88, 16);
    ram_byte(ram::step_busy) = 1;
    place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, 420}, {object::x_speed, 0x0200}});
    place_actor(stage_event, end_mark, 1, 200);
    for (int frame = 1; frame <= 120; ++frame) {
        run_object_script(stage_event);
        ASSERT_EQ(field_byte(stage_event, object::flags), 0x80) << frame;
    }
    EXPECT_EQ(wide_exit_hold_frames, 120);
    run_object_script(stage_event);
    EXPECT_EQ(field_byte(stage_event, object::flags), 0);
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
    EXPECT_EQ(wide_exit_hold_frames, 0);

    // The walker gone after 5 frames: the end comes in the 6th.
    SetUp();
    install_wide_hooks();
    set_wide_sides(0, 88, 16);
    ram_byte(ram::step_busy) = 1;
    uint16_t walker = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, 420}, {object::x_speed, 0x0200}});
    place_actor(stage_event, end_mark, 1, 200);
    for (int frame = 1; frame <= 5; ++frame) run_object_script(stage_event);
    EXPECT_EQ(wide_exit_hold_frames, 5);
    field_byte(walker, object::flags) = 0;
    run_object_script(stage_event);
    EXPECT_EQ(field_byte(stage_event, object::flags), 0);
    EXPECT_EQ(wide_exit_hold_frames, 0);
}

}  // namespace
