// The idle object: its wait at a fixed place, the chase after the players
// in turn, the catch, and its leave when the camera moves or the tries run
// out.
#include <gtest/gtest.h>

#include "game/bosses/idle_object.h"
#include "tests/game/bosses/boss_fixture.h"

namespace {

using boss_fixture::queued_sounds;

// The fixture places the object through child_slot(1) and reads it back through this address, so
// both must name the same slot.
constexpr uint16_t idle_record = object_slots::child_objects + object::size;   // child slot 1

// SetUp leaves a record that is only allocated, so a test's first frame() sets the object up.
// Tests that need a later state call place_chase instead, or write idle::state over it.
struct IdleObject : testing::Test {
    void SetUp() override
    {
        boss_fixture::reset_boss_bench();
        set_ram_word(ram::camera_x, 0x0500);
        ram_byte(ram::idle_object_active) = 1;
        place_object(child_slot(1), {{object::flags, object_flag::allocated}, {object::type, 8}});
    }

    // The update is handed object::state, while state() reads idle::state, the field in which the
    // tests set and follow the object's progress.
    static void frame() { idle_object_update(idle_record, field_byte(idle_record, object::state)); }
    static uint8_t state() { return field_byte(idle_record, idle::state); }

    // The object as the chase finds it: state 5 with `timer` frames left,
    // the target player `n`.
    static void place_chase(uint16_t n, uint16_t timer)
    {
        place_object(child_slot(1), {{object::flags, 0x80}, {object::type, 8}, {object::x, 200}, {object::y, 125},
                                     {object::z, 128}});
        field_byte(idle_record, idle::state) = 5;
        set_field_word(idle_record, idle::timer, timer);
        set_field_word(idle_record, idle::target, player_object(n));
        // This must match the ram::camera_x written by SetUp; with any difference the next frame
        // would go to state 7 instead of chasing.
        set_field_word(idle_record, idle::camera_x, 0x0500);
    }
};

TEST_F(IdleObject, HangsFor1152FramesThroughFourAnimationsThenChases)
{
    // Only slot 1 is filled, so the search for the next target has to go round the other three
    // slots and come back to it.
    place_object(player_slot(1), {{object::flags, 0x80}, {object::x, 100}, {object::y, 100}, {object::z, 128}});
    ram_byte(ram::random_word) = 0x01;   // the first target: player 2
    set_ram_word(ram::scroll_speed_y, 0x0080);
    frame();
    EXPECT_EQ(field_byte(idle_record, object::flags), 0x80);
    EXPECT_EQ(field_byte(idle_record, object::kind), 0xAE);
    EXPECT_EQ(ram_bytes(idle_record + object::box_width, 6), (std::vector<uint8_t>{36, 36, 36, 0, 0, 36}));
    EXPECT_EQ(field_word(idle_record, idle::target), player_object(1));
    EXPECT_EQ(field_word(idle_record, idle::camera_x), 0x0500);
    EXPECT_EQ(field_word(idle_record, object::x), 328);
    EXPECT_EQ(field_word(idle_record, object::y), 128);
    EXPECT_EQ(field_word(idle_record, object::z), 128);
    // 0xFF80 is -0x0080 as a 16-bit word: the vertical scroll is taken with its sign turned,
    // whereas the horizontal scroll is taken as it is when the object leaves.
    EXPECT_EQ(field_word(idle_record, object::y_speed), 0xFF80);

    std::vector<int> changes;   // the frames on which the animation moved on
    uint8_t animation = field_byte(idle_record, object::animation);
    EXPECT_EQ(animation, 0x80);
    // Counting starts at 2 because the frame that set the object up was the first, so n is the
    // total number of frames run.
    for (int n = 2; n <= 1152; ++n) {
        frame();
        if (field_byte(idle_record, object::animation) != animation) {
            animation = field_byte(idle_record, object::animation);
            changes.push_back(n);
        }
    }
    // The gaps are 512, then 320 and 320, which add up to 1152.
    EXPECT_EQ(changes, (std::vector<int>{512, 832, 1152}));
    EXPECT_EQ(animation, 0x83);
    EXPECT_EQ(state(), 3);
    EXPECT_TRUE(queued_sounds().empty());

    frame();   // 1153: the next target after player 2 is player 2 (the only one), chased at once
    EXPECT_EQ(state(), 5);
    // From slot 1 the search goes through 2, 3 and 0, all empty, and finds slot 1 on the fourth
    // try.
    EXPECT_EQ(field_byte(idle_record, idle::tries), 4);
    EXPECT_EQ(field_word(idle_record, idle::target), player_object(1));
    // The frame that picks the target also runs the first chase frame, which has already taken one
    // from a count of 200.
    EXPECT_EQ(field_word(idle_record, idle::timer), 199);
    EXPECT_NE(field_word(idle_record, object::x_speed), 0);
}

TEST_F(IdleObject, PlaysItsSoundOnlyWhenTheAnimationFlagsAreExactly2)
{
    frame();
    for (uint8_t flags : {uint8_t{2}, uint8_t{3}, uint8_t{0x82}, uint8_t{2}}) {
        field_byte(idle_record, object::animation_flags) = flags;
        frame();
    }
    // 3 and 0x82 also have bit 1 set, so testing that bit alone would queue four sounds; comparing
    // the whole byte queues two.
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x1F00, 0x1F00}));
}

TEST_F(IdleObject, LeavesAsSoonAsTheCameraMoves)
{
    frame();
    frame();
    EXPECT_EQ(state(), 0);
    // A difference of one from the stored 0x0500 is enough.
    set_ram_word(ram::camera_x, 0x0501);
    frame();
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(field_byte(idle_record, object::kind), 4);
    EXPECT_EQ(field_byte(idle_record, object::animation), 0x80);

    set_ram_word(ram::scroll_speed_x, 0x0100);
    frame();
    EXPECT_EQ(field_word(idle_record, object::x_speed), 0x0100);
    EXPECT_EQ(field_byte(idle_record, object::flags), 0x80);
    // The end of the leaving animation is set by hand; until it is seen the record stays in use,
    // and then both the record and the active flag are cleared.
    field_byte(idle_record, object::animation_flags) = 0x01;
    frame();
    EXPECT_EQ(field_byte(idle_record, object::flags), 0);
    EXPECT_EQ(ram_byte(ram::idle_object_active), 0);
}

TEST_F(IdleObject, EveryEmptySlotCountsAsATryAndTheFifthLeaves)
{
    place_object(player_slot(3), {{object::flags, 0x80}, {object::x, 300}, {object::y, 60}, {object::z, 128}});
    place_chase(0, 200);
    // The search starts after slot 0: slots 1 and 2 are empty and slot 3 is found, so three tries
    // are used.
    field_byte(idle_record, idle::state) = 3;
    frame();
    EXPECT_EQ(field_word(idle_record, idle::target), player_object(3));
    EXPECT_EQ(field_byte(idle_record, idle::tries), 3);
    EXPECT_EQ(state(), 5);

    // The count carries on from 3 rather than starting again for each chase.
    field_byte(idle_record, idle::state) = 4;   // the next change: slot 0 empty, then the fifth try
    frame();
    EXPECT_EQ(field_byte(idle_record, idle::tries), 5);
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(field_byte(idle_record, object::kind), 4);
}

TEST_F(IdleObject, AChaseEndedBeforeAnyCatchPutsYAndHeightTo0)
{
    place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 100}, {object::y, 60}, {object::z, 128}});
    // With one frame left the chase runs out at once. No catch has filled kept_y and kept_height,
    // so the values put back are 0.
    place_chase(0, 1);
    frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(field_word(idle_record, object::y), 0);
    EXPECT_EQ(field_word(idle_record, object::z), 0);
    EXPECT_EQ(field_byte(idle_record, object::animation_flags), 0x80);

    place_chase(1, 100);   // a target whose record is free
    frame();
    EXPECT_EQ(state(), 4);
    // The timer is still 100, so a free target ends the chase before the frame is counted.
    EXPECT_EQ(field_word(idle_record, idle::timer), 100);
}

TEST_F(IdleObject, CatchesWithin23And15OfTheRaisedTarget)
{
    // Target y 100 raised by its height 138 to 110.
    struct Case {
        uint16_t target_x;
        uint16_t object_y;
        bool catches;
    };
    // Measured from the object's x of 200 and the raised y of 110, the first two cases lie exactly
    // 23 and 15 away, on opposite sides, and still catch. The last two are one too far: 24 in x,
    // then 16 in y.
    for (Case c : {Case{223, 125, true}, Case{177, 95, true}, Case{224, 125, false}, Case{223, 126, false}}) {
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, c.target_x}, {object::y, 100}, {object::z, 138}});
        place_chase(0, 100);
        set_field_word(idle_record, object::y, c.object_y);
        frame();
        // The raised y serves the comparison only; the player's own record keeps 100.
        EXPECT_EQ(field_word(player_object(0), object::y), 100);
        if (!c.catches) {
            EXPECT_EQ(state(), 5) << c.target_x << " " << c.object_y;
            EXPECT_NE(field_word(idle_record, object::x_speed), 0);
            EXPECT_EQ(field_byte(player_object(0), object::animation_flags), 0x80);
            continue;
        }
        EXPECT_EQ(state(), 6) << c.target_x << " " << c.object_y;
        EXPECT_EQ(field_byte(idle_record, object::flags), 0xC0);
        EXPECT_EQ(field_byte(idle_record, object::animation), 0x84);
        EXPECT_EQ(field_byte(idle_record, object::damage), 20);
        EXPECT_EQ(field_byte(idle_record, object::hit_kind), 6);
        EXPECT_EQ(field_word(idle_record, idle::kept_y), c.object_y);
        // The height goes up by the same 10 that y goes down, so their sum is unchanged: 125 + 128
        // and 115 + 138 are both 253.
        EXPECT_EQ(field_word(idle_record, object::y), c.object_y - 10);
        EXPECT_EQ(field_word(idle_record, idle::kept_height), 128);
        EXPECT_EQ(field_word(idle_record, object::z), 138);
        EXPECT_EQ(field_word(idle_record, object::x_speed), 0);

        frame();   // the catch holds until its animation ends
        EXPECT_EQ(state(), 6);
        field_byte(idle_record, object::animation_flags) = 0x01;
        frame();
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(field_byte(idle_record, object::flags), 0x80);
        // The end of the catch puts back the y and height kept when it began, undoing the shift of
        // 10.
        EXPECT_EQ(field_word(idle_record, object::y), c.object_y);
        EXPECT_EQ(field_word(idle_record, object::z), 128);
        EXPECT_EQ(field_byte(idle_record, object::damage), 0);
    }
}

TEST_F(IdleObject, AChaseFrameChecksTheCamera)
{
    place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 100}, {object::y, 60}, {object::z, 128}});
    // The target is present and the timer far from its end, so only the camera can end this chase;
    // it leads to 7, not to 4 as a lost target would.
    place_chase(0, 100);
    set_ram_word(ram::camera_x, 0x0600);
    frame();
    EXPECT_EQ(state(), 7);
}

}  // namespace
