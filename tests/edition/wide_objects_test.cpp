// Objects in WIDE's sides: the spawn trigger looks ahead by the right
// side, walk-in objects start beyond the sides, the entries the right side
// will show are put in ahead when the sides appear (and passed over later),
// and objects put further out settle back when they stood still.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "edition/edition_frame.h"
#include "edition/wide.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/host/settings.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/wide_bench.h"

namespace {

constexpr uint16_t spawn_list_at = 0x6100;   // bank 0x1B
constexpr uint16_t list_0 = 0x4F80;
constexpr uint16_t list_1 = 0x5280;

uint16_t list_0_record(int n)
{
    return static_cast<uint16_t>(list_0 + object::size * n);
}

struct Entry {
    uint16_t x;
    uint8_t placing, type;
};

// The made-up WIDE stage (20:9, margin 16) with the object lists, every
// slot free and the spawn list at 0x6100: entries at row 0, height 0,
// difficulty 0.
struct WideSpawning : testing::Test {
    void SetUp() override
    {
        place_wide_stage();
        place_standard_object_lists();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    }
    void TearDown() override
    {
        reset_wide();
        game_hooks = game_routines;
    }

    static void place_entries(std::initializer_list<Entry> entries)
    {
        uint16_t at = spawn_list_at;
        for (const Entry& e : entries) {
            place_banked(0x1B, at, {static_cast<uint8_t>(e.x >> 8), static_cast<uint8_t>(e.x), 0, 0, e.placing, 0, 0, e.type});
            at = static_cast<uint16_t>(at + 8);
        }
        place_banked(0x1B, at, {0xFF});
        game_bench_load_tables();
        set_ram_word(ram::spawn_list_position, spawn_list_at);
    }
};

TEST_F(WideSpawning, TheTriggerLooksAheadByTheRightSide)
{
    // camera_x 0x100, M 16: with R 176 an entry comes in at camera_x + 512,
    // list 1's type 0x0F still at camera_x + 336; with no side at + 336.
    struct Case {
        int32_t right;
        Entry entry;
        bool comes;
        uint16_t record, x;
    };
    const Case cases[] = {
        {176, {0x0300, 0x00, 0x30}, true, list_0, 576}, {176, {0x0301, 0x00, 0x30}, false, list_0, 0},
        {176, {0x0250, 0x04, 0x0F}, true, list_1, 400}, {176, {0x0251, 0x04, 0x0F}, false, list_1, 0},
        {176, {0x0251, 0x00, 0x0F}, true, list_0, 401}, {0, {0x0250, 0x00, 0x30}, true, list_0, 400},
        {0, {0x0251, 0x00, 0x30}, false, list_0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "R " << c.right << " entry " << c.entry.x << " type " << int(c.entry.type));
        SetUp();
        place_entries({c.entry});
        set_camera_and_layer_a(0x0100);
        set_wide_sides(0, c.right, 16);
        wide_spawn_scene_objects();
        EXPECT_EQ(field_byte(c.record, object::flags) != 0, c.comes);
        EXPECT_EQ(ram_word(ram::spawn_list_position), c.comes ? spawn_list_at + 8 : spawn_list_at);
        if (c.comes) {
            EXPECT_EQ(field_byte(c.record, object::type), c.entry.type);
            EXPECT_EQ(field_word(c.record, object::x), c.x);
        }
    }
}

TEST_F(WideSpawning, WalkInObjectsStartBeyondTheSides)
{
    // x0 is the board's place (entry x - camera_x + 64). Walking in from
    // the right: at most min(R + 415, 559 - L), never left of x0; entering
    // from the left: x0 - 352 - L - M, or - R - L when the look-ahead put
    // it in (x0 > 400).
    struct Case {
        const char* name;
        int32_t left, right, margin;
        uint8_t placing, type;
        int16_t x0, x;
    };
    const Case cases[] = {
        {"look-ahead walk-in", 0, 176, 16, 0x00, 0x00, 500, 559},
        {"walk-in at the edge", 48, 48, 16, 0x00, 0x0A, 384, 448},
        {"not a walk-in type", 48, 48, 16, 0x00, 0x30, 384, 384},
        {"walk-in inside the board", 48, 48, 16, 0x00, 0xEB, 300, 300},
        {"walk-in already beyond its place", 0, 176, 16, 0x00, 0x00, 567, 567},
        {"from the left", 48, 48, 16, 0x80, 0x30, 300, -116},
        {"from the left, look-ahead", 40, 176, 16, 0x80, 0x30, 500, -68},
        {"from the left, left side below 1", -24, 48, 16, 0x80, 0x30, 300, -52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        place_entries({{static_cast<uint16_t>(c.x0 + 0x100 - 64), c.placing, c.type}});
        set_camera_and_layer_a(0x0100);
        set_wide_sides(c.left, c.right, c.margin);
        wide_spawn_scene_objects();
        ASSERT_NE(field_byte(list_0, object::flags), 0);
        EXPECT_EQ(static_cast<int16_t>(field_word(list_0, object::x)), c.x);
        bool shifted = c.placing == 0 && c.x != c.x0;
        ASSERT_EQ(wide_shift_count, shifted ? 1 : 0);
        if (shifted) {
            EXPECT_EQ(wide_shifts[0].object, list_0);
            EXPECT_EQ(wide_shifts[0].shift, c.x - c.x0);
            EXPECT_EQ(wide_shifts[0].x_after, c.x);
        }
        EXPECT_EQ(wide_sight_count, 1);
    }
}

// Camera 0, the sides about to appear (0 and 176): the game's spawn step,
// its walk-in objects moved beyond the sides, the entries the right side
// shows put in ahead.
struct SidesAppearing : WideSpawning {
    void SetUp() override
    {
        WideSpawning::SetUp();
        place_entries({
            {0x0140, 0x00, 0x30},   // the board's place 384, stays
            {0x0140, 0x00, 0x00},   // walk-in at the right edge: 559
            {0x0140, 0x80, 0x01},   // walk-in from the left, at 32: 16
            {0x0190, 0x04, 0x31},   // 464: ahead
            {0x0190, 0x00, 0x00},   // a walk-in type: never ahead
            {0x01F0, 0x00, 0x32},   // 560: ahead
            {0x0200, 0x00, 0x33},   // 576: the right side does not show it
            {0x0201, 0x00, 0x34},   // past camera_x + 512
        });
        set_camera_and_layer_a(0);
        note_layer_a_fill();
        settings.wide = 0;
        wide_frame();
        settings.wide = 2;
        wide_spawn_scene_objects();
    }
};

TEST_F(SidesAppearing, TheGamesStepThenWalkInsBeyondTheSidesAndEntriesAhead)
{
    const struct {
        uint16_t record;
        uint8_t type;
        int16_t x;
    } objects[] = {{list_0_record(0), 0x30, 384}, {list_0_record(1), 0x00, 559}, {list_0_record(2), 0x01, 16},
                   {list_1, 0x31, 464},           {list_0_record(3), 0x32, 560}};
    for (const auto& o : objects) {
        EXPECT_EQ(field_byte(o.record, object::type), o.type) << o.record;
        EXPECT_EQ(static_cast<int16_t>(field_word(o.record, object::x)), o.x) << o.record;
    }
    EXPECT_EQ(field_byte(list_0_record(4), object::flags), 0);
    EXPECT_EQ(ram_word(ram::spawn_list_position), spawn_list_at + 24);
    ASSERT_EQ(wide_ahead_count, 2);
    EXPECT_EQ(wide_ahead_entries[0], spawn_list_at + 24);
    EXPECT_EQ(wide_ahead_objects[0], list_1);
    EXPECT_EQ(wide_ahead_entries[1], spawn_list_at + 40);
    EXPECT_EQ(wide_ahead_objects[1], list_0_record(3));
    ASSERT_EQ(wide_shift_count, 2);
    EXPECT_EQ(wide_shifts[0].shift, 175);
    EXPECT_EQ(wide_shifts[1].shift, -16);
    EXPECT_EQ(wide_sight_count, 3);   // the game's three, not the ones ahead
}

TEST_F(SidesAppearing, EntriesAheadArePassedOverWhileSidesShow)
{
    // Even with its object gone, an entry put in ahead is not put in again
    // while sides show.
    field_byte(list_1, object::flags) = 0;
    set_wide_sides(0, 176, 16);
    wide_spawn_scene_objects();
    EXPECT_EQ(field_byte(list_1, object::flags), 0);
    EXPECT_EQ(field_byte(list_0_record(4), object::type), 0x00);   // the walk-in, 464 moved beyond
    EXPECT_EQ(field_word(list_0_record(4), object::x), 559);
    EXPECT_EQ(field_byte(list_0_record(5), object::type), 0x33);
    EXPECT_EQ(field_word(list_0_record(5), object::x), 576);
    EXPECT_EQ(field_byte(list_0_record(6), object::flags), 0);
    EXPECT_EQ(ram_word(ram::spawn_list_position), spawn_list_at + 56);
    EXPECT_EQ(wide_ahead_count, 0);
}

TEST_F(SidesAppearing, WithNoSideAGoneObjectAheadComesAgain)
{
    // No side (the kind off), camera 0x100: the entry whose object is gone
    // comes in again at the board's place; the one whose object lives is
    // passed over.
    settings.wide = 0;
    field_byte(list_1, object::flags) = 0;
    set_ram_word(ram::camera_x, 0x0100);
    wide_spawn_scene_objects();
    EXPECT_EQ(field_byte(list_1, object::type), 0x31);
    EXPECT_EQ(field_word(list_1, object::x), 208);
    const struct {
        int record;
        uint8_t type;
        uint16_t x;
    } walked[] = {{4, 0x00, 208}, {5, 0x33, 320}, {6, 0x34, 321}};
    for (const auto& w : walked) {
        EXPECT_EQ(field_byte(list_0_record(w.record), object::type), w.type) << w.record;
        EXPECT_EQ(field_word(list_0_record(w.record), object::x), w.x) << w.record;
    }
    EXPECT_EQ(field_byte(list_0_record(7), object::flags), 0);
    EXPECT_EQ(wide_ahead_count, 0);
}

TEST(WideSettling, AShiftedObjectThatStoodStillGoesBackOnItsSecondFrame)
{
    game_bench_reset();
    reset_wide();
    fill_floor_map(0x20);
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    auto enemy = [](uint16_t n, uint16_t x, uint8_t class_byte = 0x80) {
        return place_object(enemy_slot(n), {{object::flags, 0xC0}, {object::x, x}, {object::y, 100},
                                            {object::facing, 0x50}, {object::class_, class_byte}});
    };
    uint16_t still = enemy(0, 559);
    uint16_t walked = enemy(1, 559);
    uint16_t nudged = enemy(2, 500);
    uint16_t striking = enemy(3, 600, 0x01);
    for (uint16_t object : {still, walked}) wide_note_shift(object, 59);
    wide_note_shift(nudged, 40);
    wide_note_shift(striking, 40);
    wide_live_slots = 0;
    for (uint16_t n = 0; n < 4; ++n) wide_live_slots |= 1u << n;   // enemy n is slot 14 + n
    for (uint16_t n = 0; n < 7; ++n) ram_byte(static_cast<uint16_t>(ram::work_temporaries + n)) = static_cast<uint8_t>(0xA0 + n);

    // First frame: newcomers at a shifted object's x take its shift, the
    // stage event record (slot 32) too.
    uint16_t spawned = enemy(4, 559);
    uint16_t event = place_object(32, {{object::flags, 0x80}, {object::x, 559}, {object::class_, 0x80}});
    set_field_word(walked, object::x, 549);
    set_field_word(nudged, object::x, 508);
    wide_settle_shifted_objects();
    EXPECT_EQ(wide_shift_count, 5);   // the striking one (class above 0) is dropped
    EXPECT_EQ(field_word(still, object::x), 559);
    EXPECT_EQ(wide_live_slots, 0x4001Fu);   // slots 14-18 and 32, bits 0-4 and 18

    // Second frame: within 8 pixels of where it was put: back by the shift.
    wide_settle_shifted_objects();
    EXPECT_EQ(wide_shift_count, 0);
    EXPECT_EQ(field_word(still, object::x), 500);
    EXPECT_EQ(field_word(spawned, object::x), 500);
    EXPECT_EQ(field_word(event, object::x), 500);
    EXPECT_EQ(field_word(nudged, object::x), 468);
    EXPECT_EQ(field_word(walked, object::x), 549);
    EXPECT_EQ(field_word(striking, object::x), 600);
    EXPECT_EQ(field_byte(still, object::facing), 0x60);   // layer bits of the cell under it
    EXPECT_EQ(field_byte(walked, object::facing), 0x50);
    for (uint16_t n = 0; n < 7; ++n)
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(ram::work_temporaries + n)), 0xA0 + n);
}

}  // namespace
