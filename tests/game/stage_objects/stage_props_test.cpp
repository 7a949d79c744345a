// The stage props: the landing flyer's three starts and its watch of its
// parent, the bouncing prop's zoom floor and ceiling and its held fall, the
// rising obstacle's shake and landing as an obstacle, the flying piece's
// hit, the breakable prop and the rising puff.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/moving_props.h"
#include "game/stage_objects/stage_props.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace stage_object_bench;

constexpr uint16_t launch_0_mark = 0x0100;
// Both marks repeat the last word of the launch records written in SetUp, so a change there has to
// be made here too.
constexpr uint16_t launch_2_mark = 0x00C0;

struct StageProps : testing::Test {
    void SetUp() override
    {
        // Starts the fresh board that the records below are written onto, so it has to come first.
        reset();
        // Each setup has a kind of its own, 0x50 to 0x55, and shares animation 1.
        place_setup(0x18, 0x7EF4, 0x50, 0x01);
        place_setup(0x16, 0x7F7D, 0x51, 0x01);
        place_setup(0x17, 0x7F65, 0x52, 0x01);
        place_setup(0x16, 0x7DEF, 0x53, 0x01);
        place_setup(0x16, 0x7E0B, 0x54, 0x01);
        place_setup(0x15, 0x78FE, 0x55, 0x01);
        // Landing flyer entry 1: z speed 0, x speed -1, x 384, 20 frames.
        place_banked(0x17, 0x7F6B + 8 * 1, {0x00, 0x00, 0xFF, 0x00, 0x01, 0x80, 20, 0xEE});
        // Launches 0 and 2: x, y, z speeds and the x mark.
        place_banked(0x17, 0x7F8B + 8 * 0, {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00});
        // Records are 8 bytes long. This one holds x speed -1, y speed 0.5, z speed 2 and the mark
        // 0x00C0.
        place_banked(0x17, 0x7F8B + 8 * 2, {0xFF, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0xC0});
        // Bouncing prop records 0 and 1: bounce variant, ground, timer.
        place_banked(0x16, 0x7DF5 + 4 * 0, {1, 24, 20, 0xEE});
        // Bounce variant 0, ground 8 and 40 frames.
        place_banked(0x16, 0x7DF5 + 4 * 1, {0, 8, 40, 0xEE});
        game_bench_load_tables();
        // The low four bits of a cell are its height in units of 8 pixels, so the whole floor lies
        // at 16. The grounds of 16 expected below come from here.
        fill_floor_map(0x02);
    }
    void TearDown() override { game_hooks = game_routines; }
};

// Uses the same slot each time, so placing a second prop in a test overwrites the first.
uint16_t place_stage_prop(uint8_t bank, uint8_t type, std::initializer_list<ObjectField> fields)
{
    // The selection stays in force after this returns, and the entries read their records through
    // it.
    select_rom_bank(bank);
    uint16_t prop = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, type}, {object::x, 200},
                                                  {object::y, 100}});
    set_object_fields(prop, fields);
    return prop;
}

// Runs the type's entry (with the object mover after it) while the state is
// `state`; returns the frames run.
int run_while(void (*entry)(uint16_t, uint8_t), uint16_t object, uint8_t state, int most = 2000)
{
    // The state passed in stays fixed, so the loop ends as soon as the entry changes it or frees
    // the object. The frame that ends the state is counted and also moved, with whatever speeds
    // the entry has just set.
    int frames = 0;
    while (field_byte(object, object::state) == state && field_byte(object, object::flags) != 0 && frames < most) {
        entry(object, state);
        enemy_fixture::move_by_speeds(object);
        ++frames;
    }
    return frames;
}

// The checks shared by each way of leaving. A flyer leaving the ground by itself gets 16 frames in
// state 5; one leaving its parent gets 1 frame in state 6.
void expect_take_off(uint16_t flyer, uint8_t timer, uint8_t state)
{
    EXPECT_EQ(field_byte(flyer, object::flags), 0x88);
    EXPECT_EQ(field_byte(flyer, object::animation), 0x82);
    EXPECT_EQ(field_word(flyer, object::z_speed), 0x0200);
    EXPECT_EQ(field_byte(flyer, object::timer), timer);
    EXPECT_EQ(field_byte(flyer, object::state), state);
}

TEST_F(StageProps, ASittingFlyerTurnsEvery64FramesAndLeavesAtX223Unhurt)
{
    // Variant 0x80 starts the flyer sitting in state 3. The ground of 40 is there to be seen
    // cleared at take-off.
    uint16_t flyer = place_stage_prop(0x17, 0x1C, {{object::variant, 0x80}, {object::ground, 40}});
    list_1_1c_entry(flyer, 0);
    EXPECT_EQ(field_byte(flyer, object::animation), 0x83);
    EXPECT_EQ(field_byte(flyer, object::state), 3);
    EXPECT_EQ(field_byte(flyer, object::shadow), 2);
    EXPECT_EQ(field_byte(flyer, object::facing) & 0x30, 0x10);
    // 224 is the nearest x at which it still sits; 223 below sends it off.
    set_field_word(flyer, object::x, 224);
    // Not a multiple of 64, so it does not turn on this frame; 0x40 below is one, and turns it
    // left with pose 0x81.
    ram_byte(ram::frame_counter_low) = 0x41;
    list_1_1c_entry(flyer, 3);
    EXPECT_EQ(field_byte(flyer, object::animation), 0x83);
    ram_byte(ram::frame_counter_low) = 0x40;
    list_1_1c_entry(flyer, 3);
    EXPECT_EQ(field_byte(flyer, object::animation), 0x81);
    EXPECT_TRUE(faces_left(flyer));
    EXPECT_EQ(field_byte(flyer, object::state), 3);
    set_field_word(flyer, object::x, 223);
    // Takes the counter off the multiple of 64 again, so this frame tests leaving without a turn.
    ram_byte(ram::frame_counter_low) = 0x41;
    list_1_1c_entry(flyer, 3);
    expect_take_off(flyer, 16, 5);
    EXPECT_EQ(field_word(flyer, object::ground), 0);

    // A hit sends it off wherever it is.
    flyer = place_stage_prop(0x17, 0x1C, {{object::state, 3}, {object::flags, 0xE0}, {object::x, 300}});
    list_1_1c_entry(flyer, 3);
    expect_take_off(flyer, 16, 5);

    // Then 16 frames, 32 more, and off to the right, speeding up by 8 a
    // frame below 512.
    EXPECT_EQ(run_while(list_1_1c_entry, flyer, 5), 16);
    EXPECT_EQ(field_word(flyer, object::z_speed), 0);
    EXPECT_EQ(run_while(list_1_1c_entry, flyer, 6), 32);
    EXPECT_EQ(field_word(flyer, object::x_speed), 0x0100);
    EXPECT_EQ(field_word(flyer, object::z_speed), 0x0080);
    EXPECT_FALSE(faces_left(flyer));
    // Far from the exit. The calls below do not move it, so x stays here while the speed grows.
    set_field_word(flyer, object::x, 100);
    for (int frame = 0; frame < 40; ++frame) list_1_1c_entry(flyer, 7);
    // 0x0100 plus 31 steps of 8 is 0x01F8. One more would reach 0x0200, so the remaining calls of
    // the 40 leave it alone.
    EXPECT_EQ(field_word(flyer, object::x_speed), 0x01F8);
    // The last x at which it is kept; 448 frees it.
    set_field_word(flyer, object::x, 447);
    list_1_1c_entry(flyer, 7);
    EXPECT_NE(field_byte(flyer, object::flags), 0);
    set_field_word(flyer, object::x, 448);
    list_1_1c_entry(flyer, 7);
    EXPECT_EQ(field_byte(flyer, object::flags), 0);
}

TEST_F(StageProps, AFlyingInFlyerLandsAtAThirdOfGravityAndLeavesAfter128FramesOrAHit)
{
    uint16_t flyer = place_stage_prop(0x17, 0x1C, {{object::variant, 1}, {object::z, 100}});
    list_1_1c_entry(flyer, 0);
    EXPECT_EQ(field_byte(flyer, object::flags), 0x88);
    EXPECT_EQ(field_word(flyer, object::x), 384);
    EXPECT_EQ(field_word(flyer, object::x_speed), 0xFF00);
    EXPECT_EQ(field_byte(flyer, object::timer), 20);
    EXPECT_EQ(field_byte(flyer, object::ground_low), 16);   // the floor's height 2 x 8
    EXPECT_TRUE(faces_left(flyer));
    EXPECT_EQ(run_while(list_1_1c_entry, flyer, 1), 20);
    EXPECT_EQ(field_word(flyer, object::x), 384 - 19);   // the 20th frame stops it before it moves
    EXPECT_EQ(field_word(flyer, object::x_speed), 0);
    // Falls until it reaches the ground at 16; the checks below show it set exactly on that
    // height, hittable again and in state 4.
    run_while(list_1_1c_entry, flyer, 2);
    EXPECT_EQ(field_byte(flyer, object::state), 4);
    EXPECT_EQ(field_word(flyer, object::z), 16);
    EXPECT_EQ(field_byte(flyer, object::animation), 0x81);
    EXPECT_EQ(field_byte(flyer, object::flags), 0xC0);
    EXPECT_EQ(run_while(list_1_1c_entry, flyer, 4), 128);
    expect_take_off(flyer, 16, 5);
    // Unlike the sitting flyer, whose ground is cleared, this one keeps the floor's height when it
    // takes off.
    EXPECT_EQ(field_word(flyer, object::ground), 16);   // kept

    // With 100 frames still on the timer, leaving at once has to come from the hit.
    set_object_fields(flyer, {{object::state, 4}, {object::timer, 100}, {object::flags, 0xE0}});
    list_1_1c_entry(flyer, 4);
    expect_take_off(flyer, 16, 5);
}

TEST_F(StageProps, AWatchingFlyerWaitsForItsParentBelow352AndLeavesWhenItIsNotHittable)
{
    ram_byte(ram::random_word) = 0x00;
    for (uint8_t variant : {0x81, 0x83}) {
        // The low seven bits less one give the launch: 0x81 gives 0 and 0x83 gives 2.
        uint8_t launch = static_cast<uint8_t>((variant & 0x7F) - 1);
        // Stands at 352, the nearest x that does not launch the flyer. Its flags lack bit 6, so it
        // is not hittable, which matters once the flyer has landed.
        uint16_t parent = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::x, 352}, {object::state, 3}});
        uint16_t flyer = place_stage_prop(0x17, 0x1C, {{object::variant, variant}, {object::parent, parent}});
        list_1_1c_entry(flyer, 0);
        EXPECT_EQ(field_byte(flyer, object::flags), 4);
        EXPECT_EQ(field_byte(flyer, object::animation), 0x82);
        EXPECT_EQ(field_byte(flyer, object::state), 8);
        EXPECT_EQ(field_byte(flyer, object::variant), launch);
        list_1_1c_entry(flyer, 8);
        EXPECT_EQ(field_byte(flyer, object::state), 8);
        // Flags still at 4 mean that it has not been made active while it waits.
        EXPECT_EQ(field_byte(flyer, object::flags), 4);
        set_field_word(parent, object::x, 351);
        list_1_1c_entry(flyer, 8);
        EXPECT_EQ(field_byte(flyer, object::state), 9);
        EXPECT_EQ(field_byte(flyer, object::flags), 0x88);
        EXPECT_EQ(field_byte(flyer, object::timer), 64);
        EXPECT_EQ(field_word(flyer, stage_prop::x_mark), launch == 0 ? launch_0_mark : launch_2_mark);
        EXPECT_EQ(field_word(flyer, object::x_speed), launch == 0 ? 0x0100 : 0xFF00);
        EXPECT_EQ(field_word(flyer, object::y_speed), launch == 0 ? 0x0000 : 0x0080);
        EXPECT_EQ(field_word(flyer, object::z_speed), launch == 0 ? 0x0300 : 0x0200);
        EXPECT_EQ(faces_left(flyer), launch == 2);
        if (launch == 2) {
            EXPECT_EQ(field_byte(flyer, object::animation), 0x84);
            // Launch 2 starts small and grows; launch 0 leaves the zoom alone, as the checks of
            // its last frames show.
            EXPECT_EQ(field_word(flyer, object::zoom_x), 0x1010);
        }
        std::vector<uint16_t> zooms;
        std::vector<uint8_t> animations;
        while (field_byte(flyer, object::state) == 9 && zooms.size() < 100) {
            list_1_1c_entry(flyer, 9);
            zooms.push_back(field_word(flyer, object::zoom_x));
            animations.push_back(field_byte(flyer, object::animation));
        }
        ASSERT_EQ(zooms.size(), 64u);
        if (launch == 2) {
            // Each axis gains 3 a frame from 0x10: after 15 frames 0x10 + 45 = 0x3D, and after 16
            // it is 0x40, where it stays.
            EXPECT_EQ(zooms[14], 0x3D3D);
            EXPECT_EQ(zooms[15], 0x4040);   // 16 frames of 0x0303
            EXPECT_EQ(zooms[62], 0x4040);
            // Index 54 is the 55th frame, when the timer of 64 reads 9; the pose changes one frame
            // later.
            EXPECT_EQ(animations[54], 0x84);
            EXPECT_EQ(animations[55], 0x82);   // the timer reads 8
        } else {
            EXPECT_EQ(zooms[62], 0);
            EXPECT_EQ(animations[62], 0x82);   // the pose of its start
        }
        // It lands beside the parent and calls it.
        EXPECT_EQ(field_byte(flyer, object::state), 10);
        EXPECT_EQ(field_byte(flyer, object::flags), 0xC0);
        EXPECT_EQ(field_word(flyer, object::x_speed), 0);
        EXPECT_EQ(field_word(flyer, object::z_speed), 0);
        EXPECT_EQ(field_byte(flyer, object::animation), launch == 0 ? 0x81 : 0x83);
        // State 0xFD, written into the parent's record, is how the flyer calls it.
        EXPECT_EQ(field_byte(parent, object::state), 0xFD);
        // The parent is not hittable: it takes off the next frame.
        field_byte(parent, object::state) = 3;
        list_1_1c_entry(flyer, 10);
        expect_take_off(flyer, 1, 6);
        EXPECT_EQ(field_byte(parent, object::state), 3);
        // The timer of 1 makes state 6 last a single call.
        list_1_1c_entry(flyer, 6);
        EXPECT_EQ(field_byte(flyer, object::state), 7);
    }
}

TEST_F(StageProps, AWatchingFlyerStaysWhileItsHittableParentIsAtItsMark)
{
    ram_byte(ram::random_word) = 0x00;
    // Standing exactly at the mark keeps the flyer, one pixel below it sends it off, and a hit
    // does so even with the parent 50 pixels beyond the mark.
    const struct {
        uint16_t parent_x;
        bool hit;
        bool stays;
    } cases[] = {{launch_0_mark, false, true}, {launch_0_mark - 1, false, false}, {launch_0_mark + 50, true, false}};
    for (const auto& c : cases) {
        uint16_t parent = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, c.parent_x}, {object::state, 3}});
        uint16_t flyer = place_stage_prop(0x17, 0x1C, {{object::state, 10}, {object::flags, c.hit ? 0xE0u : 0xC0u},
                                                 {object::parent, parent}, {object::animation, 0x01}});
        set_field_word(flyer, stage_prop::x_mark, launch_0_mark);
        list_1_1c_entry(flyer, 10);
        if (c.stays) {
            EXPECT_EQ(field_byte(flyer, object::state), 10);
            EXPECT_EQ(field_byte(parent, object::state), 3);
            continue;
        }
        expect_take_off(flyer, 1, 6);
        // A hittable parent is called again as the flyer leaves, unlike the parent in the test
        // above.
        EXPECT_EQ(field_byte(parent, object::state), 0xFD) << c.parent_x;
    }
    // It turns when its variant and the random byte sum to a multiple of 64.
    uint16_t parent = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, launch_0_mark}});
    uint16_t flyer = place_stage_prop(0x17, 0x1C, {{object::state, 10}, {object::flags, 0xC0}, {object::variant, 2},
                                             {object::parent, parent}, {object::animation, 0x01}});
    set_field_word(flyer, stage_prop::x_mark, launch_0_mark);
    // 0x3E plus variant 2 is 0x40, a multiple of 64, so it turns on this frame.
    ram_byte(ram::random_word) = 0x3E;
    list_1_1c_entry(flyer, 10);
    EXPECT_EQ(field_byte(flyer, object::animation), 0x83);
    EXPECT_TRUE(faces_left(flyer));
}

TEST_F(StageProps, TheBouncingPropShrinksTo2020AndHitsOnAlternateFrames)
{
    // Over open floor the timer of 9 does not end the prop: it is still active after 40 calls.
    uint16_t prop = place_stage_prop(0x16, 0x2C, {{object::state, 3}, {object::variant, 1}, {object::zoom_x, 0x40},
                                            {object::zoom_y, 0x40}, {object::z, 200}, {object::timer, 9}});
    std::vector<uint16_t> zooms;
    for (int frame = 0; frame < 40; ++frame) {
        ram_byte(ram::frame_counter_low) = static_cast<uint8_t>(frame);
        // Called without the mover, so z stays at 200 and no landing interrupts the shrinking.
        list_1_2c_bounce(prop);
        zooms.push_back(field_word(prop, object::zoom_x));
        bool odd = frame & 1;
        // The frame counter's low bit decides: even frames set bit 6 and hit kind 10, odd frames
        // clear it and use hit kind 20.
        ASSERT_EQ(field_byte(prop, object::flags), odd ? 0x98 : 0xD8) << "frame " << frame;
        ASSERT_EQ(field_byte(prop, object::hit_kind), odd ? 20 : 10);
        ASSERT_EQ(field_byte(prop, object::ground_low), 16);
    }
    EXPECT_EQ(zooms[0], 0x3F3F);
    // 0x40 less 32 frames of 1 is 0x20; the later frames hold it there.
    EXPECT_EQ(zooms[31], 0x2020);
    EXPECT_EQ(zooms[39], 0x2020);
}

TEST_F(StageProps, TheBouncingPropsFallBouncesOnlyOnceItLands)
{
    // 48 off the z speed a frame; falling at most 7 above its ground (16)
    // it lands and bounces (variant 1: at 0x400 up, 0x300 towards the top).
    const struct {
        // The 48 comes off before the test for falling: 0x002F becomes -1 and lands, while 0x0030
        // becomes 0 and does not. In height, 23 is 7 above the ground and lands; 24 is 8 above it.
        uint16_t z, z_speed;
        bool lands;
    } cases[] = {{16, 0x0000, true}, {23, 0x0000, true}, {24, 0x0000, false}, {16, 0x002F, true},
                 {16, 0x0030, false}, {16, 0x0100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << ", z speed " << std::hex << c.z_speed);
        // Rewinds the queue so that each case sees its own sounds and not those of earlier cases.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t prop = place_stage_prop(0x16, 0x2C, {{object::state, 2}, {object::flags, 0x88}, {object::variant, 1},
                                                {object::z, c.z}, {object::ground, 16}, {object::z_speed, c.z_speed}});
        list_1_2c_fall(prop);
        EXPECT_EQ(field_byte(prop, object::state), c.lands ? 3 : 2);
        EXPECT_EQ(field_word(prop, object::z_speed), c.lands ? 0x0400 : static_cast<uint16_t>(c.z_speed - 48));
        EXPECT_EQ(field_word(prop, object::y_speed), c.lands ? 0xFD00 : 0);
        EXPECT_EQ(queued_sounds(), c.lands ? std::vector<uint16_t>{0x6500} : std::vector<uint16_t>{});
    }
}

TEST_F(StageProps, OverAWallTheBouncingPropsFallIsHeldAt4PixelsAndYStopsAt64)
{
    // Bit 7 of a cell marks a wall, so the height 2 in its low bits must not be used as ground.
    fill_floor_map(0x82);
    // Either side of the limit: below 64 the y speed is stopped, at 64 it is kept.
    for (uint16_t y : {uint16_t{63}, uint16_t{64}}) {
        uint16_t prop = place_stage_prop(0x16, 0x2C, {{object::state, 3}, {object::variant, 0}, {object::y, y},
                                                {object::y_speed, 0xFF00}, {object::z, 300}, {object::timer, 50},
                                                {object::z_speed, 0xFC00}, {object::ground_low, 24}});
        list_1_2c_bounce(prop);
        // Here 0x20 comes off: 0xFC00 becomes 0xFBE0, and putting 0xFC back as the high byte
        // leaves 0xFCE0. Later frames step down to 0xFC00 and then jump back to 0xFCE0.
        EXPECT_EQ(field_word(prop, object::z_speed), 0xFCE0);   // 0xFBE0 held: high byte 0xFC
        EXPECT_EQ(field_word(prop, object::y_speed), y < 64 ? 0 : 0xFF00) << "y " << y;
        EXPECT_EQ(field_byte(prop, object::ground_low), 0);
        EXPECT_EQ(field_byte(prop, object::flags), 0x80);
        // Enough calls to go through that cycle several times; the high byte has to read 0xFC
        // throughout, so the fall stays within 4 pixels a frame.
        for (int frame = 0; frame < 30; ++frame) list_1_2c_bounce(prop);
        EXPECT_EQ(field_byte(prop, object::z_speed), 0xFC);
        // Over a wall the timer of 50 does run: 1 call, then 30, then these 19, the last of which
        // frees the prop.
        EXPECT_EQ(run_while(list_1_2c_entry, prop, 3), 49 - 30);
        EXPECT_EQ(field_byte(prop, object::flags), 0);
    }
    // One sound for each of the two props, although each was called 50 times.
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x6500, 0x6500}));
}

TEST_F(StageProps, ASinkingBouncingPropGrowsBelow8080AndGoesBelowZMinus128)
{
    uint16_t prop = place_stage_prop(0x16, 0x2C, {{object::state, 4}, {object::flags, 0x80}, {object::zoom_x, 0x40},
                                            {object::zoom_y, 0x40}, {object::z, 400}, {object::timer, 96}});
    std::vector<uint16_t> zooms;
    std::vector<uint8_t> flags;
    while (field_byte(prop, object::flags) != 0 && zooms.size() < 1000) {
        list_1_2c_entry(prop, 4);
        enemy_fixture::move_by_speeds(prop);
        zooms.push_back(field_word(prop, object::zoom_x));
        flags.push_back(field_byte(prop, object::flags));
        int8_t z_speed_high = static_cast<int8_t>(field_byte(prop, object::z_speed));
        // A fall faster than 4 pixels a frame would bring the high byte below -4.
        ASSERT_GE(z_speed_high, -4);
    }
    // After 64 frames the timer of 96 reads 32 and the zoom has not changed yet.
    EXPECT_EQ(zooms[63], 0x4040);
    EXPECT_EQ(flags[63], 0x80);
    EXPECT_EQ(zooms[64], 0x4242);   // the timer reads 31
    EXPECT_EQ(flags[64], 0x90);
    // Growth is 2 a frame on each axis from index 64 on: 0x42 + 30 x 2 = 0x7E.
    EXPECT_EQ(zooms[94], 0x7E7E);
    EXPECT_EQ(zooms[95], 0x7E7E);   // 0x8080 would not stay below the ceiling
    // Freed by its depth, not by its timer, which had run out before this; hence more than 96
    // frames.
    EXPECT_LT(static_cast<int16_t>(field_word(prop, object::z)), -128);
    EXPECT_GT(zooms.size(), 96u);
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x6500});
}

TEST_F(StageProps, TheBouncingPropsSpawnVariantChoosesBetweenFallingAndSinking)
{
    // Variant 0: active from the frame its timer reads 16, then falls.
    uint16_t prop = place_stage_prop(0x16, 0x2C, {{object::variant, 0}});
    list_1_2c_entry(prop, 0);
    EXPECT_EQ(field_byte(prop, object::flags), 4);
    // Replaced by record 0's bounce variant. The variant it was spawned with is kept in a field of
    // its own, stage_prop::spawn_variant.
    EXPECT_EQ(field_byte(prop, object::variant), 1);
    EXPECT_EQ(field_byte(prop, object::ground_low), 16);   // the floor's, over the record's
    EXPECT_EQ(field_word(prop, object::zoom_x), 0x4040);
    EXPECT_EQ(field_byte(prop, object::shadow), 0x40);
    for (int frame = 1; frame <= 20; ++frame) {
        list_1_2c_entry(prop, 1);
        // The timer starts at 20, so it reads 16 on the fourth frame, and the flags change from 4
        // to 0x88 there.
        ASSERT_EQ(field_byte(prop, object::flags), frame < 4 ? 4 : 0x88) << "frame " << frame;
    }
    EXPECT_EQ(field_byte(prop, object::state), 2);
    EXPECT_EQ(field_byte(prop, object::timer), 96);
    EXPECT_EQ(field_byte(prop, object::facing) & 0x30, 0x10);

    // Variant 0x81 (record 1 through the 8-bit index): inactive to the end
    // of its 40 frames, then sinking in layer 2.
    prop = place_stage_prop(0x16, 0x2C, {{object::variant, 0x81}});
    list_1_2c_entry(prop, 0);
    EXPECT_EQ(field_byte(prop, stage_prop::spawn_variant), 0x81);
    EXPECT_EQ(field_byte(prop, object::variant), 0);
    // 39 calls leave it inactive; the 40th, after the loop, ends the wait and starts the sinking
    // in state 4.
    for (int frame = 1; frame < 40; ++frame) {
        list_1_2c_entry(prop, 1);
        ASSERT_EQ(field_byte(prop, object::flags), 4) << "frame " << frame;
    }
    list_1_2c_entry(prop, 1);
    EXPECT_EQ(field_byte(prop, object::state), 4);
    EXPECT_EQ(field_byte(prop, object::flags), 0x80);
    EXPECT_EQ(field_byte(prop, object::facing) & 0x30, 0x20);
}

// The floor follows of the stage props: the cell under the object gives
// the low byte of its ground (height x 8) unless it is a wall; the thrown
// piece's also gives its layer bits. The bouncing prop's start follows the
// floor after its record's ground (24).
TEST_F(StageProps, TheFloorFollowsTakeTheGroundOfAnyCellButAWall)
{
    struct Follower {
        const char* name;
        void (*follow)(uint16_t object);
        // The low ground byte expected over a wall. For the first two it is the 0x18 that the test
        // presets; for the bouncing prop it is record 0's ground, 24, which happens to be the same
        // number.
        uint8_t ground_kept;
        bool takes_layer;
    };
    const Follower followers[] = {
        {"the thrown piece", child_02_follow_floor, 0x18, true},
        {"the landing flyer", list_1_1c_follow_floor, 0x18, false},
        {"the bouncing prop's start", list_1_2c_start, 24, false},
    };
    struct CellCase {
        uint8_t cell;
        bool wall;
    };
    // 0x7F has each bit below the wall bit set and still counts as floor, at height 15 x 8 = 120.
    // 0x80 and 0xB5 are walls, one of them with height and layer bits that must be ignored.
    const CellCase cells[] = {{0x35, false}, {0x0F, false}, {0x7F, false}, {0x80, true}, {0xB5, true}};
    for (const Follower& f : followers) {
        for (const CellCase& c : cells) {
            SCOPED_TRACE(testing::Message() << f.name << ", cell " << std::hex << int(c.cell));
            fill_floor_map(c.cell);
            // A value none of the cells has, so the check below can tell whether the follower
            // stored the cell.
            ram_byte(ram::floor_move_cell_under) = 0xEE;
            uint16_t prop = place_stage_prop(0x16, 0x2C, {{object::ground_low, 0x18}, {object::facing, 0x50}});
            f.follow(prop);
            EXPECT_EQ(field_byte(prop, object::ground_low), c.wall ? f.ground_kept : (c.cell & 0x0F) * 8);
            if (!f.takes_layer) continue;
            // Bits 4 and 5 come from the cell and the rest of the facing stays: 0x50 over cell
            // 0x35 becomes 0x40 | 0x30 = 0x70.
            EXPECT_EQ(field_byte(prop, object::facing), c.wall ? 0x50 : 0x40 | (c.cell & 0x30));
            EXPECT_EQ(ram_byte(ram::floor_move_cell_under), c.wall ? 0xEE : c.cell);
        }
    }
}

TEST_F(StageProps, TheRisingObstacleShakes47FramesAndBecomesAnObstacleAtZ80)
{
    uint16_t rising = place_stage_prop(0x16, 0x2E, {});
    list_1_2e_entry(rising, 0);
    EXPECT_EQ(static_cast<int16_t>(field_word(rising, object::z)), -128);
    EXPECT_EQ(field_byte(rising, object::flags), 0x80);
    EXPECT_EQ(field_word(rising, object::z_speed), 0x00C0);
    // 0.75 a frame from -128: z reads 112 after 320 frames, and the first
    // shaking speed moves it down one.
    EXPECT_EQ(run_while(list_1_2e_entry, rising, 1), 321);
    EXPECT_EQ(static_cast<int16_t>(field_word(rising, object::z)), 111);
    EXPECT_EQ(field_byte(rising, object::timer), 48);
    std::vector<uint16_t> z_speeds;
    while (field_byte(rising, object::state) == 2 && z_speeds.size() < 100) {
        list_1_2e_entry(rising, 2);
        enemy_fixture::move_by_speeds(rising);
        z_speeds.push_back(field_word(rising, object::z_speed));
    }
    ASSERT_EQ(z_speeds.size(), 48u);
    // Up one pixel and down one in turn, 24 up and 23 down, so the shaking ends one pixel above
    // where it began. The 48th frame sets the speed to 2 for the hop before the fall.
    for (size_t i = 0; i < 47; ++i) ASSERT_EQ(z_speeds[i], i % 2 == 0 ? 0x0100 : 0xFF00) << "frame " << i;
    EXPECT_EQ(z_speeds[47], 0x0200);
    EXPECT_EQ(field_word(rising, object::ground), 80);
    EXPECT_EQ(field_byte(rising, object::facing), 0x10);
    // Falls to the ground of 80 set at the end of the shaking.
    run_while(list_1_2e_entry, rising, 3);
    // The record is not replaced: it changes its type in place and carries on in state 2 of type
    // 0x01, so run_while stops on the changed state.
    EXPECT_EQ(field_byte(rising, object::type), 0x01);
    EXPECT_EQ(field_byte(rising, object::state), 2);
    EXPECT_EQ(field_word(rising, object::z), 80);
    EXPECT_EQ(field_byte(rising, object::flags), 0xC0);
    EXPECT_EQ(field_byte(rising, object::kind), 5);
    EXPECT_EQ(field_byte(rising, object::animation), 0x8C);
    EXPECT_EQ(field_word(rising, object::y_speed), 0);
    EXPECT_EQ(field_byte(rising, stage_prop::became_obstacle), 1);
}

TEST_F(StageProps, TheFlyingPieceStopsWhenHitAndGoesAtItsAnimationsEnd)
{
    // The piece lives in a child slot, so place_stage_prop, which would select the bank, is not
    // used.
    select_rom_bank(0x18);
    uint16_t piece = place_object(child_slot(0), {{object::flags, 4}, {object::type, 0x11}, {object::x, 300}});
    child_11_entry(piece, 0);
    EXPECT_EQ(field_byte(piece, object::flags), 0xC8);
    EXPECT_EQ(field_byte(piece, object::hit_kind), 1);
    EXPECT_EQ(field_word(piece, object::x_speed), 0xFD00);
    EXPECT_EQ(field_byte(piece, object::state), 1);
    child_11_entry(piece, 1);
    EXPECT_EQ(field_byte(piece, object::state), 1);
    // The hit call clears the hittable bit and sets state 0xFF; the call after it stops the piece
    // and starts the end animation.
    field_byte(piece, object::flags) |= object_flag::hit;
    child_11_entry(piece, 1);
    EXPECT_EQ(field_byte(piece, object::flags), 0x80);
    EXPECT_EQ(field_byte(piece, object::state), 0xFF);
    child_11_entry(piece, 0xFF);
    EXPECT_EQ(field_word(piece, object::x_speed), 0);
    EXPECT_EQ(field_byte(piece, object::animation), 0x80);
    EXPECT_EQ(field_byte(piece, object::step), 1);
    // Step 1 records that the stop has been done, so this call just waits for the animation's end.
    child_11_entry(piece, 0xFF);
    EXPECT_EQ(field_byte(piece, object::flags), 0x80);
    field_byte(piece, object::animation_flags) = 1;
    child_11_entry(piece, 0xFF);
    EXPECT_EQ(field_byte(piece, object::flags), 0);
    // States nothing sets run nothing.
    for (uint8_t state : {2, 3, 0x7E}) {
        // The animation is marked as ended, so a state that ran the ending by mistake would free
        // the piece and fail the check.
        piece = place_object(child_slot(0), {{object::flags, 0x80}, {object::type, 0x11}, {object::x, 300},
                                             {object::state, state}, {object::animation_flags, 1}});
        child_11_entry(piece, state);
        EXPECT_EQ(field_byte(piece, object::flags), 0x80) << int(state);
        EXPECT_EQ(field_byte(piece, object::state), state);
    }
}

TEST_F(StageProps, TheBreakablePropSetsTheLandingPoseOnlyForVariant0)
{
    // Variant 1 goes first because it must leave the players' hit_animation at 0; after variant 0
    // has written 0x97 to all four, that could not be seen.
    for (uint8_t variant : {1, 0}) {
        uint16_t prop = place_stage_prop(0x16, 0x2B, {{object::variant, variant}});
        list_1_2b_entry(prop, 0);
        EXPECT_EQ(field_byte(prop, object::state), 1);
        for (uint16_t player = 0; player < 4; ++player)
            EXPECT_EQ(field_byte(player_object(player), player_field::hit_animation), variant == 0 ? 0x97 : 0);
    }
    // The prop left by the loop's last pass: variant 0, already in state 1.
    uint16_t prop = object_at_slot(list_1_slot(0));
    list_1_2b_entry(prop, 1);
    EXPECT_EQ(field_byte(prop, object::state), 1);
    field_byte(prop, object::flags) |= object_flag::hit;
    list_1_2b_entry(prop, 1);
    EXPECT_EQ(field_byte(prop, object::flags), 0x80);
    EXPECT_EQ(field_byte(prop, object::animation), 0x81);
    EXPECT_EQ(field_byte(prop, object::timer), 64);
    EXPECT_EQ(field_byte(prop, object::state), 2);
    field_byte(prop, object::animation_flags) = 1;
    // One call into the timer of 64, so the free comes from the animation's end.
    list_1_2b_entry(prop, 2);
    EXPECT_EQ(field_byte(prop, object::flags), 0);
}

TEST_F(StageProps, ThePuffRisesFromItsParentUntilZ240)
{
    uint16_t parent = place_object(enemy_slot(1), {{object::flags, 0xC0}, {object::x, 180}, {object::y, 90},
                                                   {object::z, 20}, {object::facing, 0x60}});
    uint16_t puff = place_stage_prop(0x15, 0x34, {{object::parent, parent}});
    list_1_34_entry(puff, 0);
    EXPECT_EQ(field_byte(puff, object::flags), 4);
    EXPECT_EQ(field_byte(puff, object::state), 1);
    // The puff does not leave state 1 by itself; the test then writes state 2, which starts it.
    list_1_34_entry(puff, 1);
    EXPECT_EQ(field_byte(puff, object::state), 1);
    field_byte(puff, object::state) = 2;
    list_1_34_entry(puff, 2);
    EXPECT_EQ(field_byte(puff, object::flags), 0x88);
    EXPECT_EQ(field_byte(puff, object::facing) & 0x30, 0x20);
    EXPECT_EQ(field_word(puff, object::x), 180);
    EXPECT_EQ(field_word(puff, object::y), 90);
    // Starts 60 above the parent's z of 20, at the parent's x and y.
    EXPECT_EQ(field_word(puff, object::z), 80);
    EXPECT_EQ(field_word(puff, object::z_speed), 0x0100);
    EXPECT_EQ(field_byte(puff, object::state), 3);
    run_while(list_1_34_entry, puff, 3);
    EXPECT_EQ(field_byte(puff, object::flags), 0);
    // It climbs a pixel a frame, and the upper bound of 250 makes sure that it goes soon after
    // reaching 240.
    EXPECT_GE(field_word(puff, object::z), 240);
    EXPECT_LT(field_word(puff, object::z), 250);
}

}  // namespace
