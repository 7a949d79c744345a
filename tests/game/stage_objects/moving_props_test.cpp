// The rising scenery's rise and signal, the looping prop's wrap and its
// free test, the thrown piece attached and let go, the descending prop's
// timeline and the hanging piece's wait for its parent.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/moving_props.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace stage_object_bench;

// Each test places one prop with its type and variant, then calls that type's entry once a frame
// through moving_frame and reads the object fields afterwards. The first call sets the prop up
// from the records that SetUp wrote into ROM, and later calls step its state byte until it moves
// on or its record is freed. The tests steer a prop only from outside, by changing the camera, the
// prop's own fields or the state of its parent. The expected numbers therefore depend on the
// record bytes in SetUp, and changing one means changing the other.
struct MovingProps : testing::Test {
    void SetUp() override
    {
        reset();
        place_setup(0x16, 0x7FA5, 0x40, 0x81);
        place_word(0x16, 0x7FA1, 300);   // camera marks of variants 0 and 1
        place_word(0x16, 0x7FA3, 500);
        place_setup(0x17, 0x7A0C, 0x41, 0x81);
        // Four bytes a variant, so 4 * 1 reaches the record of variant 1. The speed is stored high
        // byte first: 0xFF, 0x00 reads as 0xFF00, which is -1 with 8 fraction bits.
        place_banked(0x17, 0x7A12 + 4 * 1, {0xFF, 0x00, 0x05, 0x40});   // x speed -1, animation 5, facing left
        place_setup(0x16, 0x7F3F, 0x42, 0x81);
        place_setup(0x19, 0x7D62, 0x43, 0x81);
        place_setup(0x19, 0x7D90, 0x44, 0x81);
        // The record of variant 2, which the hanging piece's test relies on: 6 is the parent state
        // it waits for, 3 the frames it then spends in state 2, and 40 its starting z.
        place_banked(0x19, 0x7D96 + 4 * 2, {6, 3, 0xEE, 40});
        // Runs after the ROM bytes above are written, so that the loaded tables are built from
        // them.
        game_bench_load_tables();
        fill_floor_map(0x02);
    }
    void TearDown() override { game_hooks = game_routines; }
};

uint16_t place_moving_prop(uint8_t bank, uint16_t slot, uint8_t type, std::initializer_list<ObjectField> fields)
{
    // The bank must be the one SetUp put this type's records in.
    select_rom_bank(bank);
    uint16_t prop = place_object(slot, {{object::flags, 4}, {object::type, type}, {object::x, 200}, {object::y, 100}});
    // Applied after the defaults, so a caller can override them, as the descending prop's test
    // does with x 330.
    set_object_fields(prop, fields);
    return prop;
}

TEST_F(MovingProps, RisingSceneryRisesAtItsMarkAndSignalsHalfway)
{
    for (uint8_t variant : {0, 1}) {
        set_ram_word(ram::camera_x, 0);
        board_write(board_address::scenery_signal, 7);
        uint16_t scenery = place_moving_prop(0x16, list_1_slot(0), 0x16, {{object::variant, variant}});
        moving_frame(list_1_16_entry, scenery);
        // Only variant 1 clears the signal while being set up; variant 0 leaves the 7 written
        // above.
        EXPECT_EQ(board_read(board_address::scenery_signal), variant == 0 ? 7 : 0);
        if (variant == 1) {
            EXPECT_EQ(field_byte(scenery, object::kind), 0x10);
            EXPECT_EQ(field_byte(scenery, object::animation), 0x07);
            EXPECT_EQ(field_word(scenery, object::x), 208);
            EXPECT_EQ(field_word(scenery, object::y), 98);
        }
        uint16_t mark = variant == 0 ? 300 : 500;
        // One pixel short of the mark must leave the scenery waiting in state 1; reaching the mark
        // exactly starts the rise.
        set_ram_word(ram::camera_x, static_cast<uint16_t>(mark - 1));
        moving_frame(list_1_16_entry, scenery);
        EXPECT_EQ(field_byte(scenery, object::state), 1);
        set_ram_word(ram::camera_x, mark);
        moving_frame(list_1_16_entry, scenery);
        EXPECT_EQ(field_byte(scenery, object::state), 2);
        EXPECT_EQ(queued_sounds(), variant == 0 ? std::vector<uint16_t>{0x4600} : std::vector<uint16_t>{});
        uint16_t z = field_word(scenery, object::z);
        int frames = 0;
        while (alive(scenery)) {
            // Written again before every frame, so the 4 expected below shows that each rising
            // frame clears bit 0 and keeps bit 2.
            ram_byte(ram::camera_locks) = 5;
            uint8_t signal = board_read(board_address::scenery_signal);
            moving_frame(list_1_16_entry, scenery);
            ++frames;
            EXPECT_EQ(ram_byte(ram::camera_locks), 4);
            if (frames < 32) {
                EXPECT_EQ(board_read(board_address::scenery_signal), signal);
            } else if (frames == 32) {
                EXPECT_EQ(board_read(board_address::scenery_signal), 32);
            }
            // Ends the test if the scenery is never freed, which would otherwise loop forever.
            ASSERT_LT(frames, 100);
        }
        EXPECT_EQ(frames, 64);
        // Freeing leaves z in the record, so the whole climb can still be read: 2 pixels a frame
        // for 64 frames, 128 in all.
        EXPECT_EQ(field_word(scenery, object::z), z + 2 * 64);
        // Rewinds the sound queue, or variant 1 would still see the 0x4600 that variant 0 queued.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    }
}

TEST_F(MovingProps, TheLoopingPropWrapsAndLeavesOnlyInsideTheWidenedScreen)
{
    uint16_t prop = place_moving_prop(0x17, list_1_slot(0), 0x68, {{object::variant, 1}});
    moving_frame(list_1_68_entry, prop);
    EXPECT_EQ(field_word(prop, object::x), 415);
    EXPECT_EQ(field_word(prop, object::x_speed), 0xFF00);
    EXPECT_EQ(field_byte(prop, object::animation), 0x85);
    EXPECT_EQ(field_byte(prop, object::facing), 0x40);
    // With the speed at 0 only the wrap can change x: 0x2C0 keeps its low 9 bits and becomes 0xC0.
    set_object_fields(prop, {{object::x, 0x2C0}, {object::x_speed, 0}});
    moving_frame(list_1_68_entry, prop);
    EXPECT_EQ(field_word(prop, object::x), 0xC0);
    set_ram_word(ram::camera_x, 1712);
    moving_frame(list_1_68_entry, prop);
    EXPECT_EQ(field_byte(prop, object::state), 2);
    moving_frame(list_1_68_entry, prop);
    EXPECT_TRUE(alive(prop));
    EXPECT_EQ(field_word(prop, object::x), 0xC0);

    struct Case {
        int32_t left, right;
        uint16_t x;
        bool freed;
    };
    // The limit is 448 plus the right widening, and the left widening does not shift it. With 64
    // on the right the limit is 512, which a wrapped x (at most 511) cannot reach, so 0x3FF wraps
    // to 511 and stays.
    const Case cases[] = {{0, 0, 447, false}, {0, 0, 448, true},   {32, 0, 447, false}, {32, 0, 448, true},
                          {0, 32, 479, false}, {0, 32, 480, true}, {0, 64, 511, false}, {0, 64, 0x3FF, false}};
    for (const Case& c : cases) {
        wide_object_left = c.left;
        wide_object_right = c.right;
        // Brings the record back to life in state 2, since the case before may have freed it.
        set_object_fields(prop, {{object::flags, 0x80}, {object::x, c.x}, {object::state, 2}});
        moving_frame(list_1_68_entry, prop);
        EXPECT_EQ(!alive(prop), c.freed) << c.left << "/" << c.right << " x " << c.x;
    }
    // Every x: its low 9 bits, then freed when L + x >= L + R + 448
    // (unsigned 16-bit).
    for (int32_t right : {0, 32}) {
        SCOPED_TRACE(right);
        wide_object_left = 32;
        wide_object_right = right;
        // An x counts as kept only if the prop is alive and its x was also wrapped, so a missing
        // wrap shows up as a difference.
        auto kept = [prop](uint16_t x) {
            set_object_fields(prop, {{object::flags, 0x80}, {object::x, x}, {object::state, 2}});
            list_1_68_despawn(prop);
            return alive(prop) && field_word(prop, object::x) == (x & 0x1FF);
        };
        // With 32 on both sides, x 479 gives 511 < 512 and stays, while x 480 gives 512 and is
        // freed.
        auto bounds = [right](uint16_t x) {
            return static_cast<uint16_t>(32 + (x & 0x1FF)) < static_cast<uint16_t>(32 + right + 448);
        };
        EXPECT_TRUE(x_sweep_differences(kept, bounds).empty());
    }
}

TEST_F(MovingProps, TheThrownPieceComesBackUnlessItsThrowerLetsGo)
{
    for (bool let_go : {false, true}) {
        uint16_t thrower = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::facing, 0x40},
                                                         {object::state, 2}, {object::ground, 0x0118}});
        uint16_t piece = place_moving_prop(0x16, child_slot(0), 0x02, {{object::parent, thrower}});
        moving_frame(child_02_entry, piece);
        // 0xFB80 is -4.5 pixels a frame, to the left as the thrower faces; the return flips it to
        // 0x0480, +4.5.
        EXPECT_EQ(field_word(piece, object::x_speed), 0xFB80);
        EXPECT_EQ(field_byte(piece, object::ground), 0x01);
        EXPECT_EQ(field_byte(piece, moving_prop::attached), 32);
        for (int i = 0; i < 32; ++i) moving_frame(child_02_entry, piece);
        EXPECT_EQ(field_byte(piece, object::state), 2);
        EXPECT_EQ(field_word(piece, object::x_speed), 0x0480);
        // Starts at 1 to stop one frame short of the 32-frame return, so the thrower's state can
        // be changed just before the deciding frame.
        for (int i = 1; i < 32; ++i) moving_frame(child_02_entry, piece);
        EXPECT_TRUE(alive(piece));
        if (let_go) field_byte(thrower, object::state) = 4;
        // The return's last frame: freed, or on in state 3 once its thrower let go.
        moving_frame(child_02_entry, piece);
        EXPECT_EQ(alive(piece), let_go);
        if (let_go) {
            EXPECT_EQ(field_byte(piece, object::state), 3);
            EXPECT_EQ(field_byte(piece, moving_prop::attached), 0);
            moving_frame(child_02_entry, piece);
            EXPECT_EQ(field_byte(piece, object::state), 3);
            EXPECT_EQ(field_word(piece, object::x_speed), 0x0480);
        }
    }
}

TEST_F(MovingProps, ALetGoDuringTheOutwardFlightEndsTheCountThenFliesOnHurtingEveryFrame)
{
    // Thrown facing right, let go 10 frames out: the piece still counts its
    // 32 frames out, then keeps its speed in state 3 with the timer set back
    // to 32, whose low bits are 0, so it hurts on every frame from then on.
    uint16_t thrower = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::state, 2}});
    uint16_t piece = place_moving_prop(0x16, child_slot(0), 0x02, {{object::parent, thrower}});
    moving_frame(child_02_entry, piece);
    for (int i = 0; i < 10; ++i) moving_frame(child_02_entry, piece);
    field_byte(thrower, object::state) = 4;
    // Ten frames are already flown, so frame 11 leaves the timer at 21 and frame 31 leaves it at
    // 1, still in state 1.
    for (int i = 11; i < 32; ++i) {
        moving_frame(child_02_entry, piece);
        ASSERT_EQ(field_byte(piece, object::state), 1) << "frame " << i;
        EXPECT_EQ(field_byte(piece, object::timer), 32 - i) << "frame " << i;
    }
    // The letting go is noted during the outward count, although the state changes only when that
    // count ends.
    EXPECT_EQ(field_byte(piece, moving_prop::attached), 0);
    for (int i = 32; i < 36; ++i) {
        moving_frame(child_02_entry, piece);
        ASSERT_TRUE(alive(piece)) << "frame " << i;
        EXPECT_EQ(field_byte(piece, object::state), 3) << "frame " << i;
        EXPECT_EQ(field_byte(piece, object::timer), 32) << "frame " << i;
        EXPECT_EQ(field_word(piece, object::x_speed), 0x0480) << "frame " << i;
        EXPECT_EQ(field_byte(piece, object::damage), 2) << "frame " << i;
        EXPECT_EQ(field_byte(piece, object::hit_kind), 1) << "frame " << i;
    }
}

TEST_F(MovingProps, TheThrownPieceHurtsOnEveryFourthFrame)
{
    uint16_t thrower = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::state, 2}});
    uint16_t piece = place_moving_prop(0x16, child_slot(0), 0x02, {{object::parent, thrower}});
    // The timer is 32 after the set-up frame and drops by one a frame, so the strikes fall at 32,
    // 28 and 24. On the frames between, both fields must be back at 0.
    for (int i = 0; i < 12; ++i) {
        moving_frame(child_02_entry, piece);
        bool strikes = (field_byte(piece, object::timer) & 3) == 0;
        EXPECT_EQ(field_byte(piece, object::damage), strikes ? 2 : 0);
        EXPECT_EQ(field_byte(piece, object::hit_kind), strikes ? 1 : 0);
    }
}

TEST_F(MovingProps, TheDescendingPropsTimelineIsHittableOnlyInState6)
{
    uint16_t prop = place_moving_prop(0x19, list_1_slot(0), 0x39, {{object::x, 330}, {object::z, 300}});
    moving_frame(list_1_39_entry, prop);
    EXPECT_EQ(field_byte(prop, object::flags), 4);
    moving_frame(list_1_39_entry, prop);
    EXPECT_EQ(field_byte(prop, object::state), 1);
    // Moves the prop from 330 to 319, after which state 1 ends on the next frame; this is the
    // leading 1 in the expected lengths.
    set_object_fields(prop, {{object::x, 319}});
    std::vector<int> lengths;
    uint8_t state = field_byte(prop, object::state);
    int frames = 0;
    // The count restarts at each state change, so 2000 bounds a single state and not the whole
    // timeline.
    while (alive(prop) && frames < 2000) {
        moving_frame(list_1_39_entry, prop);
        ++frames;
        bool hittable = (field_byte(prop, object::flags) & 0x40) != 0;
        EXPECT_EQ(hittable, field_byte(prop, object::state) == 6) << "frame " << frames;
        if (field_byte(prop, object::state) != state) {
            lengths.push_back(frames);
            frames = 0;
            state = field_byte(prop, object::state);
        }
    }
    // The frame that frees the prop does not change its state byte, so the loop has not stored the
    // last length, 256.
    lengths.push_back(frames);
    EXPECT_EQ(lengths, (std::vector<int>{1, 96, 128, 96, 32, 96, 256}));
}

TEST_F(MovingProps, TheHangingPieceWaitsForItsParentsState)
{
    uint16_t parent = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::state, 5}});
    uint16_t piece = place_moving_prop(0x19, list_1_slot(0), 0x3A, {{object::variant, 2}, {object::parent, parent}});
    moving_frame(list_1_3a_entry, piece);
    EXPECT_EQ(field_word(piece, object::z), 40);
    // Twenty frames with the parent in state 5 show that the piece waits on that state and not on
    // a timer.
    for (int i = 0; i < 20; ++i) moving_frame(list_1_3a_entry, piece);
    EXPECT_EQ(field_byte(piece, object::state), 1);
    field_byte(parent, object::state) = 6;
    moving_frame(list_1_3a_entry, piece);
    EXPECT_EQ(field_byte(piece, object::state), 2);
    EXPECT_EQ(field_byte(piece, object::animation), 0x82);
    // Two frames more in state 2 and the third moves on, matching the 3 in the record.
    moving_frame(list_1_3a_entry, piece);
    moving_frame(list_1_3a_entry, piece);
    EXPECT_EQ(field_byte(piece, object::state), 2);
    moving_frame(list_1_3a_entry, piece);
    EXPECT_EQ(field_byte(piece, object::state), 3);
    EXPECT_EQ(field_byte(piece, object::animation), 0x8F);
}

}  // namespace
