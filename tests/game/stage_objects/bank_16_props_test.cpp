// The small props of bank 0x16: the scenery's random pick, the snapper's
// reach and whom it holds, the stander's struggle, the sinking bit's end
// and the hanging thing's landing.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/bank_16_props.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace stage_object_bench;

constexpr uint8_t props_bank = 0x16;

// The bank's setup records and tables are written first, then loaded, and the bank is selected
// last, so that the entries read these bytes when a test calls them. The tests then step a single
// prop, one entry call per frame.
struct SmallProps : testing::Test {
    void SetUp() override
    {
        reset();
        // The address is where the prop's setup lies in the bank and the next value is the kind it
        // gives; each type tested here has its own.
        place_setup(props_bank, 0x7FA7, 0x10, 0x01);
        // Type 0x15 start record 3: kind 0x12, facing 0x40, table 0x7B00.
        place_banked(props_bank, 0x7FAD + 12, {0x12, 0x40, 0x7B, 0x00});
        // Four different values, so the animation shows which entry was picked. They appear in the
        // object with bit 0x80 set: 0x11 becomes 0x91.
        place_banked(props_bank, 0x7B00, {0x11, 0x22, 0x33, 0x44});
        place_setup(props_bank, 0x7FD5, 0x13, 0x01);
        place_setup(props_bank, 0x7FED, 0x14, 0x01, 5);
        place_setup(props_bank, 0x7E15, 0x15, 0x01);
        place_setup(props_bank, 0x7E23, 0x16, 0x01);
        place_banked(props_bank, 0x7E29, {0, 0, 0, 0, 0, 0x27, 0, 0});   // the child: type 0x27
        game_bench_load_tables();
        select_rom_bank(props_bank);
    }
    // The hooks are global and would carry over into the next test.
    void TearDown() override { game_hooks = game_routines; }
};

// The caller's fields are written after the defaults and so replace them, for instance another x.
// The prop goes into the first slot of list 1, so a new one takes the place of the last; some
// tests rely on this to find it again.
uint16_t place_bank_16_prop(uint8_t type, std::initializer_list<ObjectField> fields)
{
    uint16_t prop = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, type}, {object::x, 200},
                                                  {object::y, 100}});
    set_object_fields(prop, fields);
    return prop;
}

// The entry picked is the low two bits of x plus the random byte. For x 201 and random 0xFE, 0xC9
// + 0xFE = 0x1C7, whose low two bits are 3, so the fourth value 0x44 appears as 0xC4.
TEST_F(SmallProps, TheSceneryPicksByTheRandomByteAndItsXAtOnceAndEvery256Frames)
{
    const struct {
        uint8_t random;
        uint16_t x;
        uint8_t animation;
    } cases[] = {{0x00, 200, 0x91}, {0x00, 201, 0xA2}, {0x00, 202, 0xB3}, {0x00, 203, 0xC4},
                 {0x01, 203, 0x91}, {0xFE, 201, 0xC4}};   // 200 = 0xC8: (0xC8 + r) & 3
    for (const auto& c : cases) {
        ram_byte(ram::random_word) = c.random;
        uint16_t prop = place_bank_16_prop(0x15, {{object::x, c.x}, {object::variant, 3}});
        list_1_15_entry(prop, 0);
        EXPECT_EQ(field_byte(prop, object::animation), c.animation) << "x " << c.x << " random " << int(c.random);
        EXPECT_EQ(field_byte(prop, object::kind), 0x12);
        EXPECT_EQ(field_byte(prop, object::facing), 0x40);
        EXPECT_EQ(field_byte(prop, object::flags), 0x80);
    }
    // This is the prop of the last case, x 201 showing 0xC4. The new random byte leads to another
    // entry (0xC9 + 1 = 0xCA, low bits 2), so the moment of the next pick can be seen.
    uint16_t prop = object_at_slot(list_1_slot(0));
    ram_byte(ram::random_word) = 0x01;   // with x 201 (0xC9): entry 2
    // For 255 frames the changed random byte must have no effect; the call after the loop is the
    // 256th and picks again.
    for (int frame = 1; frame < 256; ++frame) {
        list_1_15_entry(prop, 1);
        ASSERT_EQ(field_byte(prop, object::animation), 0xC4) << "frame " << frame;
    }
    list_1_15_entry(prop, 1);
    EXPECT_EQ(field_byte(prop, object::animation), 0xB3);
}

// The two distances are added, not measured as a straight line. With 40 along x, a y distance of
// 23 gives 63 and it snaps, while 24 gives 64 and it keeps watching.
TEST_F(SmallProps, TheSnapperSnapsBelowADistanceSumOf64)
{
    for (uint16_t dy : {uint16_t{23}, uint16_t{24}}) {
        uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 240},
                                                        {object::y, static_cast<uint16_t>(100 + dy)}});
        uint16_t snapper = place_bank_16_prop(0x02, {{object::state, 1}, {object::flags, 0x80}, {object::timer, 5},
                                             {object::target, player}});
        list_1_02_entry(snapper, 1);
        bool snaps = 40 + dy < 64;
        EXPECT_EQ(field_word(snapper, bank_16_prop::distance_x), 40);
        EXPECT_EQ(field_word(snapper, bank_16_prop::distance_y), dy);
        EXPECT_EQ(field_byte(snapper, object::state), snaps ? 2 : 1) << "sum " << 40 + dy;
        // Snapping adds 0x40, the bit that makes it hittable; while it only watches, its flags
        // stay 0x80.
        EXPECT_EQ(field_byte(snapper, object::flags), snaps ? 0xC0 : 0x80);
        EXPECT_EQ(field_byte(snapper, object::animation), snaps ? 0xAF : 0);
    }
}

// Whether the snapper holds is decided by the attacker's address. Records are 0x60 bytes long, so
// 0x4D40 + 5 * 0x60 = 0x4F20 is the last one before 0x4F80, and 0x4F80 itself is refused.
TEST_F(SmallProps, TheSnapperHoldsOnlyAnAttackerBelowTheEnemyRecords)
{
    const struct {
        uint16_t attacker;
        bool holds;
    } cases[] = {{player_object(2), true}, {0x4D40 + 5 * 0x60, true}, {0x4F80, false}, {0x5280 + 0x60, false}};
    for (const auto& c : cases) {
        // The attacker is given as an address, but objects are placed by slot, so the slot with
        // that address is looked up. It needs some vitality, because a held object without any is
        // let go at once.
        for (uint16_t slot = 0; slot < object_slots::count; ++slot)
            if (object_at_slot(slot) == c.attacker) place_object(slot, {{object::flags, 0xC0}, {object::vitality, 8}});
        // Struck while snapping: state 2 with flag 0x20 set next to 0x80 and 0x40, and a hit and
        // its attacker recorded. The animation is marked as ended, so a snapper that holds nobody
        // goes on to state 3.
        uint16_t snapper = place_bank_16_prop(0x02, {{object::state, 2}, {object::flags, 0xE0}, {object::hit_received, 3},
                                             {object::attacker, c.attacker}, {object::animation_flags, 1}});
        list_1_02_entry(snapper, 2);
        EXPECT_EQ(field_byte(snapper, object::state), c.holds ? 5 : 3) << std::hex << c.attacker;
        EXPECT_EQ(field_byte(snapper, object::animation), c.holds ? 0xB8 : 0xAF);
        // The pose and the flag are written into the attacker's record, not the snapper's. An
        // attacker that is refused must be left unmarked.
        EXPECT_EQ(field_byte(c.attacker, bank_16_prop::held_pose), c.holds ? 16 : 0);
        EXPECT_EQ(field_byte(c.attacker, bank_16_prop::held_flag), c.holds ? 6 : 0);
        if (!c.holds) continue;
        // The hold goes on through this link: in state 5 the snapper reads the held object's
        // record by its target field.
        EXPECT_EQ(field_word(snapper, object::target), c.attacker);
        list_1_02_entry(snapper, 5);
        EXPECT_EQ(field_byte(snapper, object::state), 5);
        // The held object ends the hold by clearing its own flag. The snapper notices at its next
        // call and goes to state 3.
        field_byte(c.attacker, bank_16_prop::held_flag) = 0;   // it broke free
        list_1_02_entry(snapper, 5);
        EXPECT_EQ(field_byte(snapper, object::state), 3);
        EXPECT_EQ(field_byte(snapper, object::flags) & 0x40, 0x40);   // still hittable
    }
}

// Both conditions are needed to keep holding: vitality above 0, with 1 still enough, and a held
// flag that is not 0. Losing either one sends the snapper to state 3.
TEST_F(SmallProps, TheSnapperHoldsWhileTheHeldHasVitalityAndHasNotBrokenFree)
{
    const struct {
        uint8_t vitality;
        uint8_t held_flag;
        bool holds;
    } cases[] = {{8, 6, true}, {1, 6, true}, {0, 6, false}, {8, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        uint16_t held = place_object(player_slot(1), {{object::flags, 0xC0}, {object::vitality, c.vitality},
                                                      {bank_16_prop::held_flag, c.held_flag}});
        // The animation is set without bit 0x80, so a hold that goes on must leave it at 0x38,
        // while letting go writes 0xAF.
        uint16_t snapper = place_bank_16_prop(0x02, {{object::state, 5}, {object::flags, 0xC0}, {object::animation, 0x38},
                                                     {object::target, held}});
        list_1_02_entry(snapper, 5);
        SCOPED_TRACE(testing::Message() << "vitality " << int(c.vitality) << ", held flag " << int(c.held_flag));
        EXPECT_EQ(field_byte(snapper, object::state), c.holds ? 5 : 3);
        EXPECT_EQ(field_byte(snapper, object::animation), c.holds ? 0x38 : 0xAF);
    }
}

// State 3 waits for its animation to end, state 4 counts the frames, and state 1 watches again.
// The snapper stays hittable all the way, as its flags keep 0xC0.
TEST_F(SmallProps, TheSnapperRecoversWaits64FramesAndWatchesAgain)
{
    uint16_t snapper = place_bank_16_prop(0x02, {{object::state, 3}, {object::flags, 0xC0}, {object::animation_flags, 1}});
    list_1_02_entry(snapper, 3);
    EXPECT_EQ(field_byte(snapper, object::state), 4);
    EXPECT_EQ(field_byte(snapper, object::animation), 0x80);
    int frames = 0;
    // The limit of 100 ends the loop if the state never changes; the frame count then fails the
    // check instead of the test hanging. The count of 64 includes the call that leaves state 4.
    while (field_byte(snapper, object::state) == 4 && frames < 100) {
        list_1_02_entry(snapper, 4);
        ++frames;
    }
    EXPECT_EQ(frames, 64);
    EXPECT_EQ(field_byte(snapper, object::state), 1);
    EXPECT_EQ(field_byte(snapper, object::flags), 0xC0);
}

// State 0xFF holds the stander for a while and then makes it hittable again, with flags 0xC0.
// State 0xFE instead turns it to the left, sends it off and goes on to 0xFD in the same call.
TEST_F(SmallProps, TheStanderStrugglesFor64FramesAndRunsOffWithoutVitality)
{
    uint16_t stander = place_bank_16_prop(0x09, {{object::state, 0xFF}, {object::flags, 0x80}});
    // This first call starts the struggle and its animation; the 64 frames are counted from the
    // next call on.
    list_1_09_entry(stander, 0xFF);
    EXPECT_EQ(field_byte(stander, object::animation), 0x82);
    int frames = 0;
    while (field_byte(stander, object::state) == 0xFF && frames < 100) {
        list_1_09_entry(stander, 0xFF);
        ++frames;
    }
    EXPECT_EQ(frames, 64);
    EXPECT_EQ(field_byte(stander, object::flags), 0xC0);
    EXPECT_EQ(field_byte(stander, object::animation), 0x80);
    // States 2 and 3 are empty.
    for (uint8_t state : {uint8_t{2}, uint8_t{3}}) {
        // The whole record is compared, so a change to any field in these states would show, not
        // just to the state or the animation.
        std::vector<uint8_t> before = ram_bytes(stander, object::size);
        list_1_09_entry(stander, state);
        EXPECT_EQ(ram_bytes(stander, object::size), before);
    }
    set_object_fields(stander, {{object::state, 0xFE}});
    list_1_09_entry(stander, 0xFE);
    EXPECT_EQ(field_byte(stander, object::state), 0xFD);
    // 0xFE00 is -0x200 as a signed word, a move to the left, and facing bit 0x40 agrees with it.
    EXPECT_EQ(field_word(stander, object::x_speed), 0xFE00);
    EXPECT_EQ(field_byte(stander, object::facing) & 0x40, 0x40);
    // Comparing with the full list also shows that the struggle before it queued no sound of its
    // own.
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x6300});
}

// The first call sets the bit up with a downward speed, the second is its first sinking frame. At
// height 15 it is freed there; at 16 it lives on until the frame count runs out.
TEST_F(SmallProps, TheSinkingBitIsFreedAtHeight15OrAfter32Frames)
{
    for (uint16_t height : {uint16_t{15}, uint16_t{16}}) {
        uint16_t bit = place_bank_16_prop(0x23, {{object::z, height}, {object::variant, 1}});
        list_1_23_entry(bit, 0);
        EXPECT_EQ(field_byte(bit, object::flags), 0x80);
        EXPECT_EQ(field_byte(bit, object::animation), 0x90);
        EXPECT_EQ(field_word(bit, object::z_speed), 0xFF00);
        list_1_23_entry(bit, 1);
        EXPECT_EQ(field_byte(bit, object::flags), height <= 15 ? 0 : 0x80) << "height " << height;
    }
    // The bit left over is the one at height 16. It lasts the full 32 frames because these calls
    // set a speed but do not move it; at height 15 it would be freed sooner.
    uint16_t bit = object_at_slot(list_1_slot(0));
    // Starts at 1 because the loop above already made this bit's first sinking call.
    int frames = 1;
    while (field_byte(bit, object::flags) != 0 && frames < 100) {
        list_1_23_entry(bit, 0x55);   // any state but 0 sinks
        ++frames;
    }
    EXPECT_EQ(frames, 32);
}

// The thing hangs while its parent is hittable, falls once the parent loses flag 0x40, bounces
// with an x speed, and at the second landing looks at the floor cell below it.
TEST_F(SmallProps, TheHangingThingBecomesAnObstacleOnTheFloorAndIsFreedOnAWall)
{
    for (uint8_t cell : {uint8_t{0x00}, uint8_t{0x80}}) {
        fill_floor_map(cell);
        // The children are emptied for each cell, so the child of the floor pass cannot be
        // mistaken for one made on the wall, and a new child goes into the first slot.
        for (uint16_t i = 0; i < object_slots::child_count; ++i) place_object(child_slot(i), {});
        uint16_t parent = place_object(enemy_slot(0), {{object::flags, 0xC0}});
        uint16_t thing = place_bank_16_prop(0x2F, {{object::parent, parent}, {object::z, 40}});
        list_1_2f_entry(thing, 0);
        EXPECT_EQ(field_byte(thing, object::variant), 28);
        list_1_2f_entry(thing, 1);
        EXPECT_EQ(field_byte(thing, object::state), 1);   // its parent is hittable
        field_byte(parent, object::flags) = 0x80;
        list_1_2f_entry(thing, 1);
        EXPECT_EQ(field_byte(thing, object::state), 2);
        EXPECT_EQ(field_byte(thing, object::flags), 0x88);
        // It lands when its falling speed brings it within 7 of the ground.
        set_object_fields(thing, {{object::z, 7}, {object::z_speed, 0xFFA0}});
        list_1_2f_entry(thing, 2);
        EXPECT_EQ(field_byte(thing, object::state), 3);
        EXPECT_EQ(field_word(thing, object::x_speed), 0x0200);
        set_object_fields(thing, {{object::z, 0}, {object::z_speed, 0xFFA0}});
        list_1_2f_entry(thing, 3);
        // On a wall the thing is just freed and no child is made, so the checks of the new
        // obstacle do not apply.
        if (cell == 0x80) {
            EXPECT_EQ(field_byte(thing, object::flags), 0);
            EXPECT_EQ(field_byte(object_at_slot(child_slot(0)), object::flags), 0);
            continue;
        }
        // The record is reused: type 0x01 starts from its state 0 in the same slot, keeps the
        // variant 28 chosen at the start, and loses its x speed.
        EXPECT_EQ(field_byte(thing, object::type), 0x01);
        EXPECT_EQ(field_byte(thing, object::state), 0);
        EXPECT_EQ(field_byte(thing, object::variant), 28);
        EXPECT_EQ(field_word(thing, object::x_speed), 0);
        // The child's type comes from the record the fixture placed, and its parent is the thing
        // itself, now an obstacle.
        uint16_t child = object_at_slot(child_slot(0));
        EXPECT_EQ(field_byte(child, object::type), 0x27);
        EXPECT_EQ(field_word(child, object::parent), thing);
    }
}

}  // namespace
