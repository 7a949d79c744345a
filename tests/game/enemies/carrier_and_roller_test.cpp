// The carrier (type 0x21) that brings a rider in, sets it down and runs
// off, or runs off at once without a rider or when struck; the rolling
// hazard (type 0x65) that rolls at once or bounces in first, and speeds up
// without limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/carrier_and_roller.h"
#include "game/objects/enemy_entries.h"
#include "tests/game/enemies/goon_entrance_fixture.h"

namespace {

using namespace goon_fixture;

// Runs the carrier and the roller frame by frame with bank 0x11 selected and checks their records,
// speeds and queued sounds. SetUp writes the records they need into that bank; a test then places
// an enemy with flags 4, and its first frames set it up. From there the state byte drives it:
// frame() hands the state to the entry routine and then moves the object. The enemy under test
// sits in enemy slot 0 and a rider appears in slot 1, so what fills the other slots decides
// whether the carrier gets one.
constexpr uint8_t carrier_bank = 0x11;

struct CarrierAndRoller : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        player = reset_goon_bench();
        place_banked(carrier_bank, 0x7F92, {0x40, 0x01, 0x7F, 0x00, 9, 2});   // the carrier
        place_banked(carrier_bank, 0x7F98, {0, 0, 0, 0, 0, 0, 0, 0x01});       // its rider: an enemy of type 1
        place_banked(carrier_bank, 0x7A50, {0x41, 0x01, 0x7F, 0x00, 9, 2});   // the roller
        place_banked(carrier_bank, 0x7F00, {0x10, 1, 8, 8, 8, 0, 0, 0});
        set_rom_bank(carrier_bank);
        ram_byte(ram::rom_bank_shadow) = carrier_bank;
    }

    static uint16_t place_carrier()
    {
        return place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x21}, {object::x, 300},
                                            {object::y, 110}, {object::z, 8}});
    }

    // The state is read before the entry runs, so a state set during this frame is acted on in the
    // next. An object freed by the entry has flags 0 and is not moved.
    static void frame(uint16_t object, void (*entry)(uint16_t, uint8_t))
    {
        entry(object, field_byte(object, object::state));
        if (field_byte(object, object::flags) != 0) move_by_speeds(object);
    }

    // Gives everything queued from the first slot on, so the bytes add up over a whole test; the
    // queue must not have wrapped.
    static std::vector<uint8_t> sounds()
    {
        uint16_t end = ram_word(ram::sound_queue_write);
        return ram_bytes(ram::sound_queue_first_slot, end - ram::sound_queue_first_slot);
    }
};

// With the other enemy slots taken there is no room for a rider. The carrier is set up moving left
// at -0x200, passes to the held state 0xFE, and there turns round to 0x200 with facing bit 0x40
// clear.
TEST_F(CarrierAndRoller, ACarrierWithoutARiderRunsOffRightAtOnce)
{
    for (uint16_t n = 1; n < object_slots::enemy_count; ++n) place_object(enemy_slot(n), {{object::flags, 0x80}});
    uint16_t carrier = place_carrier();
    frame(carrier, enemy_21_entry);
    EXPECT_EQ(field_byte(carrier, object::class_), 0xFF);
    EXPECT_EQ(field_word(carrier, object::x_speed), 0xFE00);
    frame(carrier, enemy_21_entry);
    EXPECT_EQ(field_byte(carrier, object::state), 0xFE);
    frame(carrier, enemy_21_entry);
    EXPECT_EQ(field_byte(carrier, object::animation), 0x82);
    EXPECT_EQ(field_word(carrier, object::x_speed), 0x200);
    EXPECT_EQ(field_byte(carrier, object::facing) & 0x40, 0);
    EXPECT_EQ(field_byte(carrier, object::action), 1);
    // Writing 0x02 over the animation would show up a second start, which sets 0x82; the action
    // byte, now 1, holds it off.
    field_byte(carrier, object::animation) = 0x02;
    frame(carrier, enemy_21_entry);
    EXPECT_EQ(field_byte(carrier, object::animation), 0x02) << "runs off once";
    int frames = 0;
    while (field_byte(carrier, object::flags) != 0 && frames++ < 100) frame(carrier, enemy_21_entry);
    EXPECT_EQ(field_byte(carrier, object::flags), 0) << "freed off the right edge";
}

TEST_F(CarrierAndRoller, TheCarrierCarriesItsRiderFor64FramesThenSetsItDown)
{
    uint16_t carrier = place_carrier();
    frame(carrier, enemy_21_entry);
    frame(carrier, enemy_21_entry);
    uint16_t rider = object_at_slot(enemy_slot(1));
    ASSERT_EQ(field_word(carrier, carrier::rider), rider);
    EXPECT_EQ(field_byte(rider, object::type), 0x01);
    EXPECT_EQ(field_byte(carrier, object::flags), 0xC0);
    EXPECT_EQ(field_byte(carrier, object::timer), 64);
    EXPECT_EQ(field_word(carrier, object::x_speed), 0xFF00);
    EXPECT_EQ(field_byte(carrier, object::facing) & 0x40, 0x40);
    for (int carrying = 0; carrying < 64; ++carrying) {
        EXPECT_EQ(field_byte(carrier, object::state), 2) << carrying;
        // The carrier's place is noted before the call, and the entry is called without frame(),
        // because the rider is put where the carrier stands before its move. A carrier at x 300, y
        // 110 and z 8 puts its rider at x 300, y 106 and z 72.
        uint16_t x = field_word(carrier, object::x), y = field_word(carrier, object::y), z = field_word(carrier, object::z);
        enemy_21_entry(carrier, 2);
        EXPECT_EQ(field_word(rider, object::x), x);
        EXPECT_EQ(field_word(rider, object::y), y - 4);
        EXPECT_EQ(field_word(rider, object::z), z + 64);
        EXPECT_EQ(field_byte(rider, object::animation_flags) & 0x80, 0x80);
        move_by_speeds(carrier);
    }
    EXPECT_EQ(field_byte(carrier, object::state), 3);
    EXPECT_EQ(field_byte(carrier, object::timer), 16);
    EXPECT_EQ(field_word(carrier, object::x_speed), 0);
    // The rider is still in state 0 when the carrier stops; it is let go a frame later, together
    // with the carrier's change of animation.
    EXPECT_EQ(field_byte(rider, object::state), 0);
    frame(carrier, enemy_21_entry);
    EXPECT_EQ(field_byte(carrier, object::animation), 0x84);
    EXPECT_EQ(field_byte(rider, object::state), 2) << "the rider starts approaching";
    EXPECT_EQ(field_byte(carrier, object::state), 4);
    // After its pose: not hittable, running off.
    set_object_fields(carrier, {{object::state, 5}, {object::animation_flags, 0x01}});
    frame(carrier, enemy_21_entry);
    EXPECT_EQ(field_byte(carrier, object::flags), 0x80);
    EXPECT_EQ(field_byte(carrier, object::state), 0xFE);
    // The action byte has to be 0 here for the held state to start the run, which then counts it
    // to 1.
    EXPECT_EQ(field_byte(carrier, object::action), 0);
}

// Carrying can end early in two ways. A rider in state 0xFF sends the carrier straight to state 5,
// past the set-down in states 3 and 4. A hit puts the carrier itself into the held state 0xFF,
// from which it runs off to the right.
TEST_F(CarrierAndRoller, ACarrierStopsCarryingWhenItsRiderIsTakenOrItIsStruck)
{
    uint16_t carrier = place_carrier();
    frame(carrier, enemy_21_entry);
    frame(carrier, enemy_21_entry);
    uint16_t rider = object_at_slot(enemy_slot(1));
    frame(carrier, enemy_21_entry);
    field_byte(rider, object::state) = 0xFF;
    frame(carrier, enemy_21_entry);
    EXPECT_EQ(field_byte(carrier, object::state), 5);

    carrier = place_carrier();
    // Slot 1 still holds the first rider and has to be emptied, so that the new one is made there
    // and the rider variable goes on naming it.
    place_object(enemy_slot(1), {});
    frame(carrier, enemy_21_entry);
    frame(carrier, enemy_21_entry);
    frame(carrier, enemy_21_entry);
    field_byte(carrier, object::flags) |= object_flag::hit;
    field_byte(carrier, object::hit_received) = 21;
    set_field_word(carrier, object::attacker, player);
    frame(carrier, enemy_21_entry);   // it carries in this frame, then it is taken
    uint16_t x = field_word(rider, object::x);
    EXPECT_EQ(field_byte(carrier, object::state), 0xFF);
    EXPECT_EQ(field_byte(carrier, object::flags), 0x80);
    frame(carrier, enemy_21_entry);
    EXPECT_EQ(field_word(carrier, object::x_speed), 0x200);
    EXPECT_EQ(field_word(rider, object::x), x) << "the rider stays where it was last put";
}

// State 6 runs off as the held states do, but without their action test:
// every frame in it runs off again and counts the action byte on. (The
// carrier's own states never lead there.) State 7 does nothing.
TEST_F(CarrierAndRoller, State6RunsOffEveryFrameAndState7DoesNothing)
{
    uint16_t carrier = place_carrier();
    frame(carrier, enemy_21_entry);
    set_object_fields(carrier, {{object::state, 6}, {object::action, 5}, {object::animation, 0x01}, {object::facing, 0x40},
                                {object::x, 200}});
    // The loop variable is the action byte expected after each frame: 5 becomes 6, then 7. As the
    // byte is never 0 here, a state with the action test would not run off at all.
    for (uint8_t action = 6; action <= 7; ++action) {
        field_byte(carrier, object::animation) = 0x01;
        frame(carrier, enemy_21_entry);
        EXPECT_EQ(field_byte(carrier, object::animation), 0x82);
        EXPECT_EQ(field_word(carrier, object::x_speed), 0x200);
        EXPECT_EQ(field_byte(carrier, object::facing) & 0x40, 0) << "faces right";
        EXPECT_EQ(field_byte(carrier, object::action), action);
        EXPECT_EQ(field_byte(carrier, object::state), 6);
    }
    set_object_fields(carrier, {{object::state, 7}, {object::animation, 0x01}, {object::x_speed, 0}});
    frame(carrier, enemy_21_entry);
    EXPECT_EQ(field_byte(carrier, object::animation), 0x01);
    EXPECT_EQ(field_word(carrier, object::x_speed), 0);
    EXPECT_EQ(field_byte(carrier, object::action), 7);
}

// Variant 0 goes straight to the roll in state 3; variant 1 first lands in state 1 and bounces in
// state 2.
TEST_F(CarrierAndRoller, TheRollerRollsAtOnceOrBouncesInFirst)
{
    uint16_t roller = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x65}, {object::x, 400},
                                                   {object::y, 110}});
    frame(roller, enemy_65_entry);
    EXPECT_EQ(field_byte(roller, object::flags), 0xC8);
    EXPECT_EQ(field_byte(roller, object::state), 3);
    // The speed is -0x210 after the first frame and -0x400 after the 32nd, twice the starting
    // speed, with no cap met on the way.
    for (int k = 1; k <= 0x20; ++k) {
        frame(roller, enemy_65_entry);
        EXPECT_EQ(field_word(roller, object::x_speed), static_cast<uint16_t>(-0x200 - 0x10 * k)) << k;
    }
    EXPECT_TRUE(sounds().empty());

    roller = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x65}, {object::variant, 1},
                                          {object::x, 400}, {object::y, 110}});
    frame(roller, enemy_65_entry);
    EXPECT_EQ(field_byte(roller, object::state), 1);
    frame(roller, enemy_65_entry);   // on the floor: lands at once
    EXPECT_EQ(field_byte(roller, object::state), 2);
    EXPECT_EQ(field_byte(roller, object::flags), 0xC8);
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x20, 0x00}));
    EXPECT_EQ(field_word(roller, object::x_speed), 0xFE00);
    // 0x600 less 0x40 a frame: up and down again.
    int frames = 0;
    while (field_byte(roller, object::state) == 2 && frames++ < 100) {
        frame(roller, enemy_65_entry);
    }
    EXPECT_EQ(field_byte(roller, object::state), 3);
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x20, 0x00, 0x20, 0x00}));
    // The landing frame already speeds the roller up once, so its roll begins at -0x210 and not at
    // the bounce's -0x200.
    EXPECT_EQ(field_word(roller, object::x_speed), 0xFDF0) << "-0x210";
    // Losing 0x40 a frame from 0x600 takes 24 frames to the top and about as many down, hence well
    // over 40.
    EXPECT_GT(frames, 40);
    frame(roller, enemy_65_entry);
    EXPECT_EQ(field_word(roller, object::x_speed), 0xFDE0);
}

}  // namespace
