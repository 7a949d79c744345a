// Enemy type 0x02: hidden until the camera reaches 976, then stepping in,
// falling to the floor and approaching; its throws counted by the throw
// counter below difficulty level 3; its child hittable for one frame; a
// full child list; the layer taken from the record its parent word names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/enemy_engine.h"
#include "game/enemies/hidden_thrower.h"
#include "game/objects/action_entries.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/list_entries.h"
#include "tests/game/enemies/goon_entrance_fixture.h"

namespace {

using namespace goon_fixture;

// The fixture writes the thrower's setup, box and variant records into a ROM bank; each test then
// calls the entry functions directly and reads the object record back. A test passes the state or
// step itself and sets by hand what other code would supply: camera, difficulty level, animation
// flags and child slots. The entrance test follows one enemy through its steps, while the throw
// tests start from a record placed in the middle of action 0x08.
constexpr uint8_t thrower_bank = 0x12;
constexpr uint16_t thrower_box = 0x7C00;

struct HiddenThrower : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        player = reset_goon_bench();
        auto setup = [](uint16_t at, uint8_t kind, uint8_t vitality) {
            // A setup record is six bytes: kind, a fixed 0x01, the box address with its high byte
            // first, vitality, and a last 2. The address 0x7C00 becomes 0x7C, 0x00.
            place_banked(thrower_bank, at, {kind, 0x01, static_cast<uint8_t>(thrower_box >> 8), static_cast<uint8_t>(thrower_box), vitality, 2});
        };
        setup(0x7C53, 0x30, 9);
        setup(0x7C81, 0x31, 1);
        place_banked(thrower_bank, thrower_box, {0x5A, 1, 8, 8, 8, 0, 0, 0});
        // Variant 0: kept word 0x0040 (faces right), wait 3, throw counter 4;
        // variant 1: 0x0100 (faces left), wait 1, counter 2.
        place_banked(thrower_bank, 0x7C59, {0x00, 0x40, 3, 4, 0x01, 0x00, 1, 2});
        // The 0x20 is the distance in x that the child test finds again as 150 - 0x20, and the
        // 0x0A is the type it expects in the child slot.
        place_banked(thrower_bank, 0x7C73, {0x00, 0x20, 0x00, 0x00, 0x00, 0x0A, 0, 0});
        // The selected bank and its shadow in RAM get the same value, so code that goes by either
        // one reads the records placed above.
        set_rom_bank(thrower_bank);
        ram_byte(ram::rom_bank_shadow) = thrower_bank;
    }

    static uint16_t place_thrower(uint8_t variant)
    {
        return place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x02}, {object::variant, variant},
                                            {object::x, 150}, {object::y, 100}});
    }

    // A thrower in the middle of action 0x08, its pose ended.
    static uint16_t throwing(uint8_t counter, uint8_t layer = 0x10)
    {
        // Flags 0xC0 are 0x80 plus the hittable bit 0x40. The layer argument fills the whole
        // facing byte, so passing 0x60 also turns the thrower left.
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x02}, {object::state, 3},
                                                     {object::action, 0x08}, {object::step, 1}, {object::x, 150},
                                                     {object::y, 100}, {object::animation_flags, 0x01},
                                                     {object::facing, layer}});
        field_byte(enemy, hidden_thrower::throw_counter) = counter;
        return enemy;
    }

    static void clear_children()
    {
        // An empty field list blanks the slot, so a type of 0x0A found there later comes from the
        // throw under test.
        for (uint16_t n = 0; n < object_slots::child_count; ++n) place_object(child_slot(n), {});
    }

    static std::vector<uint8_t> sounds()
    {
        uint16_t end = ram_word(ram::sound_queue_write);
        // This holds while the write pointer has moved straight on from the first slot; a test
        // that wants the sounds of one throw moves the pointer back first.
        return ram_bytes(ram::sound_queue_first_slot, end - ram::sound_queue_first_slot);
    }
};

TEST_F(HiddenThrower, WaitsHiddenUntilTheCameraReaches976ThenStepsIn)
{
    for (uint8_t variant : {0, 1}) {
        uint16_t enemy = place_thrower(variant);
        enemy_02_entry(enemy, 0);
        EXPECT_EQ(field_byte(enemy, object::flags), 4);
        EXPECT_EQ(field_word(enemy, object::class_), 0xFF01);
        EXPECT_EQ(field_byte(enemy, hidden_thrower::hidden_mark), 0xFF);
        EXPECT_EQ(field_word(enemy, object::behaviour), 0x7BEF);
        EXPECT_EQ(field_word(enemy, object::y), 102);
        // Bit 0x40 is set for facing left and bits 0x30 hold the layer: variant 1 gives 0x60 and
        // variant 0 gives 0x20, both on layer 2.
        EXPECT_EQ(field_byte(enemy, object::facing) & 0x70, variant ? 0x60 : 0x20);
        EXPECT_EQ(field_word(enemy, hidden_thrower::kept_word), variant ? 0x0100 : 0x0040);
        EXPECT_EQ(field_byte(enemy, object::timer), variant ? 1 : 3);
        EXPECT_EQ(field_byte(enemy, hidden_thrower::throw_counter), variant ? 2 : 4);
        EXPECT_EQ(field_byte(enemy, object::state), 1);
    }
    uint16_t enemy = place_thrower(0);
    enemy_02_entry(enemy, 0);
    set_ram_word(ram::camera_x, 975);
    // Three calls equal the wait of variant 0, so a wait that ran down while hidden would be used
    // up here. Step stays 0 and the full wait is still to come.
    for (int waiting = 0; waiting < 3; ++waiting) enemy_02_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::flags), 4);
    EXPECT_EQ(field_byte(enemy, object::step), 0);
    set_ram_word(ram::camera_x, 976);
    enemy_02_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
    EXPECT_EQ(field_byte(enemy, hidden_thrower::hidden_mark), 0);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x86);
    EXPECT_EQ(field_word(enemy, object::target), player);
    // Three frames of waiting, then the walk off the back.
    for (int waiting = 0; waiting < 2; ++waiting) enemy_02_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::step), 1);
    enemy_02_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::step), 2);
    EXPECT_EQ(field_byte(enemy, object::class_), 0);
    EXPECT_EQ(field_byte(enemy, object::facing) & 0x30, 0x10);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x82);
    EXPECT_LT(static_cast<int16_t>(field_word(enemy, object::y_speed)), 0) << "angle 0xE0: up the screen";
    // Over a wall it walks on; on open floor it falls and approaches.
    fill_floor_map(0x80);
    enemy_02_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::step), 2);
    fill_floor_map(0x00);
    enemy_02_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::step), 3);
    enemy_02_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::state), 2);
    EXPECT_EQ(field_byte(enemy, object::flags), 0xC0);
    EXPECT_EQ(field_word(enemy, object::x_speed), 0);
    EXPECT_EQ(field_word(enemy, object::y_speed), 0);
}

TEST_F(HiddenThrower, BelowLevelThreeTheCounterAllowsThreeThrowsOfFour)
{
    for (uint8_t level : {0, 2, 3}) {
        ram_byte(ram::difficulty_level) = level;
        uint8_t counter = 4;
        std::string throws;
        for (int attempt = 0; attempt < 6; ++attempt) {
            clear_children();
            set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
            // A new thrower is placed for each attempt, so the counter has to be handed on: it
            // goes in here and is read back after the call.
            uint16_t enemy = throwing(counter);
            action_08_entry(enemy, 1);
            counter = field_byte(enemy, hidden_thrower::throw_counter);
            bool thrown = field_byte(object_at_slot(child_slot(0)), object::type) == 0x0A;
            throws += thrown ? 'T' : '-';
            if (thrown) {
                EXPECT_EQ(field_byte(enemy, object::step), 2);
                EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x61, 0x00}));
            } else {
                EXPECT_EQ(field_byte(enemy, object::state), 2);
                EXPECT_TRUE(sounds().empty());
            }
        }
        // Counter 3, 2, 1 throw; 0 does not; 0xFF, 0xFE throw again.
        EXPECT_EQ(throws, level < 3 ? "TTT-TT" : "TTTTTT") << int(level);
    }
    // The end of the action.
    uint16_t enemy = throwing(4);
    // The step is passed as 2 although the record says 1; the argument picks the part of the
    // action that runs.
    action_08_entry(enemy, 2);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x81);
    EXPECT_EQ(field_byte(enemy, object::state), 2);
    EXPECT_EQ(field_byte(enemy, object::timer), 0);
}

TEST_F(HiddenThrower, AFullChildListEndsTheActionWithoutTheSound)
{
    // Flags of 0x80 mark each slot as taken, which leaves the throw no place for its child.
    for (uint16_t n = 0; n < object_slots::child_count; ++n) place_object(child_slot(n), {{object::flags, 0x80}});
    uint16_t enemy = throwing(4);
    action_08_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::state), 2);
    EXPECT_EQ(field_byte(enemy, object::timer), 0);
    EXPECT_TRUE(sounds().empty());
    // The counter goes from 4 to 3 all the same: an attempt is spent even when no child can be
    // placed.
    EXPECT_EQ(field_byte(enemy, hidden_thrower::throw_counter), 3);
}

TEST_F(HiddenThrower, WithoutAParentTheThrowerTakesTheLayerTheBoardShowsAtNine)
{
    // The parent word stays 0 here, and the byte at 0x0009 then supplies the layer. It differs
    // from the 0x10 placed in the thrower, so a layer left unchanged would fail.
    board_write(0x0009, 0x20);
    uint16_t enemy = throwing(4, 0x10);
    action_08_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::facing) & 0x30, 0x20);
    // With a parent record, that record's layer.
    uint16_t parent = place_object(enemy_slot(1), {{object::flags, 0x80}, {object::facing, 0x30}});
    clear_children();
    enemy = throwing(4, 0x10);
    set_field_word(enemy, object::parent, parent);
    action_08_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::facing) & 0x30, 0x30);
}

TEST_F(HiddenThrower, TheChildIsHittableFromItsMarkToTheNextFrame)
{
    board_write(0x0009, 0x20);            // the layer the thrower takes without a parent
    uint16_t enemy = throwing(4, 0x60);   // faces left, layer 2
    action_08_entry(enemy, 1);
    uint16_t child = object_at_slot(child_slot(0));
    ASSERT_EQ(field_byte(child, object::type), 0x0A);
    EXPECT_EQ(field_word(child, object::x), 150 - 0x20) << "mirrored to the left";
    child_0a_entry(child, 0);
    EXPECT_EQ(field_byte(child, object::flags), 0x80);
    EXPECT_EQ(field_byte(child, object::facing) & 0x70, 0x60);
    EXPECT_EQ(field_byte(child, object::state), 1);
    child_0a_entry(child, 1);
    EXPECT_EQ(field_byte(child, object::flags), 0x80) << "no mark yet";
    // The mark, bit 0x02, is set by hand instead of by a playing animation; the same call that
    // sees it adds 0x40 to the flags.
    field_byte(child, object::animation_flags) = 0x02;
    child_0a_entry(child, 1);
    EXPECT_EQ(field_byte(child, object::flags), 0xC0);
    EXPECT_EQ(field_byte(child, object::state), 2);
    // One more call takes 0x40 off again, although the test itself does not clear the mark.
    child_0a_entry(child, 2);
    EXPECT_EQ(field_byte(child, object::flags), 0x80);
}

}  // namespace
