// The scripted street props: the signal prop's two starts, the swapper's
// walk-in, double state change, pacing and left edge, the wanderer's home
// rule with its 16-bit wrap, the partner's hit window and struck count,
// and a scripted run of the wanderer and its partner through the real list
// walker and object mover.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/objects/sprite_list.h"
#include "game/stage_objects/street_props.h"
#include "runtime/board/board.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace stage_object_bench;

// Each test puts a prop into a slot of object list 1 in a chosen state, calls that type's entry or
// one of its rules directly, and reads back the object's fields. State, timer, camera, random byte
// and frame counter are set by hand, so a single call lands exactly on the edge being checked.
// Linked props reach each other through object::parent, which holds the other object's address.
// The scripted run at the end drives the wanderer and its partner together, frame by frame, and
// checks the recorded states and positions. Objects, tables and camera all live in the shared
// board memory, so a reset has to come before any placing.
constexpr uint8_t street_bank = 0x16;
// This value goes into the struck record below and comes back as the expected hit_kind, so the
// struck count test can tell the record's own kind from the 8 that replaces it.
constexpr uint8_t struck_box_kind = 5;

// Writes the records the props read from their ROM bank; the expected values in the tests come
// from these bytes. In the partner's spawn record the first two bytes are a signed offset, high
// byte first: 0xFF9C is -100.
void place_street_records()
{
    for (uint16_t setup : {0x7F58, 0x7F44, 0x7F2A, 0x7FD9, 0x7FBB}) place_setup(street_bank, setup, 0x40, 0x01);
    // Looks are two bytes each and indexed by variant, so variant 1 sits 2 bytes into the table.
    // Its bytes are the facing 0x50 and animation 0x86 that the type 0x20 test expects.
    place_banked(street_bank, 0x7F52 + 2 * 1, {0x50, 0x86});                  // type 0x20's look 1
    // The first byte reaches object::damage and the second object::hit_kind when the partner is
    // struck.
    place_banked(street_bank, 0x7F8B, {3, struck_box_kind, 12, 12, 12, 0, 0, 0});
    place_banked(street_bank, 0x7F83, {0, 0, 4, 4, 4, 0, 0, 0});
    // The wanderer's partner: type 0x26, 100 pixels to its left.
    place_banked(street_bank, 0x7FD1, {0xFF, 0x9C, 0x00, 0x00, 0x00, 1, 0x00, 0x26});
}

// The order in SetUp matters: the reset comes first so that it cannot wipe the records, and the
// bank is selected last because the tests call entries directly, without the list walker.
struct StreetProps : testing::Test {
    void SetUp() override
    {
        reset();
        place_street_records();
        game_bench_load_tables();
        select_rom_bank(street_bank);
    }
    void TearDown() override
    {
        // The hooks and the left column width are globals that outlive a test, so both are put
        // back here; otherwise a width of 16 left by the left edge test would shift the edge for
        // whatever runs next.
        game_hooks = game_routines;
        wide_object_left = 0;
    }
};

// Puts the prop into slot 0 of list 1, so a second call reuses the slot and the earlier prop is
// gone; linked objects therefore go into other slots. The caller's fields are written after the
// defaults and win over them, which is how a test starts with flags 4 instead of 0x80.
uint16_t place_street_prop(uint8_t type, std::initializer_list<ObjectField> fields)
{
    uint16_t prop = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, type}, {object::x, 200},
                                                  {object::y, 100}});
    set_object_fields(prop, fields);
    return prop;
}

// World x is this camera x plus the object's screen x, added in 16 bits.
void set_camera_x(uint16_t x)
{
    set_ram_word(ram::camera_x, x);
}

TEST_F(StreetProps, Type20OfVariant0WaitsForTheSignalAtOnceOthersWaitInState1)
{
    uint16_t prop = place_street_prop(0x20, {{object::flags, 4}, {object::variant, 1}});
    list_1_20_entry(prop, 0);
    EXPECT_EQ(field_byte(prop, object::state), 1);
    EXPECT_EQ(field_byte(prop, object::facing), 0x50);
    EXPECT_EQ(field_byte(prop, object::animation), 0x86);
    // Another frame in state 1 changes nothing: this start does not move on to waiting for the
    // signal.
    list_1_20_entry(prop, 1);
    EXPECT_EQ(field_byte(prop, object::state), 1);

    prop = place_street_prop(0x20, {{object::flags, 4}, {object::variant, 0}});
    list_1_20_entry(prop, 0);
    EXPECT_EQ(field_byte(prop, object::state), 2);
    EXPECT_EQ(field_byte(prop, object::flags), 0x80);
    // This call comes before the signal is written, so the prop has to stay in state 2.
    list_1_20_entry(prop, 2);
    EXPECT_EQ(field_byte(prop, object::state), 2);
    board_write(board_address::scenery_signal, 32);
    list_1_20_entry(prop, 2);
    EXPECT_EQ(field_byte(prop, object::state), 3);
    EXPECT_EQ(field_byte(prop, object::flags), 0xC0);
    // The signal reaches all four player objects, whichever of them are in play.
    for (uint16_t player = 0; player < 4; ++player)
        EXPECT_EQ(field_byte(player_object(player), player_field::hit_animation), 0x9F) << player;
    list_1_20_entry(prop, 3);
    EXPECT_EQ(field_byte(prop, object::state), 3);
    // The test raises the hit flag itself, as no collision pass runs here. The prop then drops
    // back to state 1, and its flags return from 0xC0 plus the hit to plain 0x80.
    field_byte(prop, object::flags) |= object_flag::hit;
    list_1_20_entry(prop, 3);
    EXPECT_EQ(field_byte(prop, object::state), 1);
    EXPECT_EQ(field_byte(prop, object::flags), 0x80);
}

// Follows one prop through states 0 to 5 in order, so each step relies on the fields left by the
// step before.
TEST_F(StreetProps, Type22WalksInHidesItsParentAndLetsItGoOnceTheCameraHasCome)
{
    uint16_t parent = place_object(list_1_slot(3), {{object::flags, 0xC0}, {object::x, 150}});
    uint16_t prop = place_street_prop(0x22, {{object::flags, 4}, {object::parent, parent}, {object::facing, 0x20}});
    list_1_22_entry(prop, 0);
    EXPECT_EQ(field_word(prop, object::z), 16);
    EXPECT_EQ(field_byte(prop, object::facing) & 0x30, 0x10);
    EXPECT_TRUE(faces_left(prop));
    // Speeds are 8.8 fixed point in two's complement: 0xFF00 is one pixel left per frame, 0x0100
    // one pixel right.
    EXPECT_EQ(field_word(prop, object::x_speed), 0xFF00);
    int frames = 0;
    // The cap of 200 ends the loop if state 1 is never left, so that the frame count check fails
    // instead of the test hanging.
    while (field_byte(prop, object::state) == 1 && frames < 200) {
        list_1_22_entry(prop, 1);
        ++frames;
    }
    EXPECT_EQ(frames, 72);
    EXPECT_EQ(field_word(prop, object::x_speed), 0);
    EXPECT_EQ(field_byte(prop, street_prop::parent_hidden), 1);
    // The parent is hidden by changing its flags from 0xC0 to 4, while the prop notes in
    // parent_hidden that it did so.
    EXPECT_EQ(field_byte(parent, object::flags), 4);
    EXPECT_EQ(field_byte(parent, object::animation_flags), 0x80);
    EXPECT_EQ(field_byte(prop, object::animation), 0x82);
    // Marks the animation as finished, since nothing steps animations in this test.
    field_byte(prop, object::animation_flags) = 1;
    list_1_22_entry(prop, 2);
    EXPECT_EQ(field_byte(prop, object::animation), 0x83);
    // The camera threshold is 568: one pixel short of it the prop stays in state 3, and at 568 it
    // moves on.
    set_camera_x(567);
    list_1_22_entry(prop, 3);
    EXPECT_EQ(field_byte(prop, object::state), 3);
    set_camera_x(568);
    list_1_22_entry(prop, 3);
    EXPECT_EQ(field_byte(prop, object::animation), 0x84);
    list_1_22_entry(prop, 4);
    EXPECT_EQ(field_byte(prop, object::state), 5);
    // The parent comes back with flags 0x80, not with the 0xC0 it had before it was hidden.
    EXPECT_EQ(field_byte(parent, object::flags), 0x80);
    EXPECT_EQ(field_word(prop, object::x_speed), 0x0100);
    EXPECT_FALSE(faces_left(prop));
}

TEST_F(StreetProps, Type22sWalkRightCanChangeItsStateTwiceInOneFrame)
{
    // Two limits are crossed one at a time and together: x 256 leads to state 6 and camera x 832
    // to state 8. With both reached the camera rule has the last word, so {256, 832} ends in 8 and
    // not in 6.
    const struct {
        uint16_t x, camera_x;
        uint8_t state;
    } cases[] = {{255, 831, 5}, {256, 831, 6}, {256, 832, 8}, {255, 832, 8}};
    for (const auto& c : cases) {
        set_camera_x(c.camera_x);
        uint16_t prop = place_street_prop(0x22, {{object::state, 5}, {object::x, c.x}, {object::x_speed, 0x0100},
                                          {object::animation, 0x01}, {object::timer, 9}});
        list_1_22_entry(prop, 5);
        EXPECT_EQ(field_byte(prop, object::state), c.state) << "x " << c.x << " camera " << c.camera_x;
        // In state 5 the prop is still walking, so the checks for a stopped prop do not apply.
        if (c.state == 5) continue;
        EXPECT_EQ(field_word(prop, object::x_speed), 0);
        EXPECT_EQ(field_byte(prop, object::animation), 0x80);
        // Only the change to state 8 loads the timer, with 128; state 6 leaves the 9 that was
        // placed.
        EXPECT_EQ(field_byte(prop, object::timer), c.state == 8 ? 128 : 9);
    }
}

TEST_F(StreetProps, Type22PacesBetween224And256WithoutTurningItsFace)
{
    // 600 is below the 832 at which the camera sends the walking prop to state 8.
    set_camera_x(600);
    // Below 224 the prop goes right and from 256 on it goes left; between the two it keeps its
    // speed. Timer 9 keeps the pace from ending during the call.
    const struct {
        uint16_t x, speed_before, speed_after;
    } cases[] = {{223, 0xFF00, 0x0100}, {224, 0xFF00, 0xFF00}, {255, 0x0100, 0x0100}, {256, 0x0100, 0xFF00}};
    for (const auto& c : cases) {
        uint16_t prop = place_street_prop(0x22, {{object::state, 7}, {object::x, c.x}, {object::x_speed, c.speed_before},
                                          {object::timer, 9}, {object::facing, 0x40}});
        list_1_22_entry(prop, 7);
        EXPECT_EQ(field_word(prop, object::x_speed), c.speed_after) << "x " << c.x;
        // The prop was placed facing left and still does in all four cases, including the two that
        // end with a speed to the right.
        EXPECT_TRUE(faces_left(prop));
    }
    // The end of its pace: standing in state 6, which paces again after
    // its animation, either way by the random byte's bit 7.
    uint16_t prop = place_street_prop(0x22, {{object::state, 7}, {object::x, 240}, {object::x_speed, 0x0100}, {object::timer, 1}});
    list_1_22_entry(prop, 7);
    EXPECT_EQ(field_byte(prop, object::state), 6);
    EXPECT_EQ(field_word(prop, object::x_speed), 0);
    // 0x7F and 0x80 differ in bit 7, which picks the direction. Unlike the turns at 224 and 256,
    // this start also sets the face to match. State 6 is written again on each pass because the
    // previous one left the prop in state 7.
    for (uint8_t random : {0x7F, 0x80}) {
        ram_byte(ram::random_word) = random;
        set_object_fields(prop, {{object::state, 6}, {object::animation_flags, 1}});
        list_1_22_entry(prop, 6);
        EXPECT_EQ(field_byte(prop, object::state), 7);
        EXPECT_EQ(field_byte(prop, object::timer), 32);
        EXPECT_EQ(field_word(prop, object::x_speed), random & 0x80 ? 0xFF00 : 0x0100);
        EXPECT_EQ(faces_left(prop), (random & 0x80) != 0);
    }
}

TEST_F(StreetProps, Type22LeavesAndGoesOnlyLeftOf48WidenedByTheLeftColumn)
{
    // Timer 1 makes this call the last frame of the wait in state 8.
    uint16_t prop = place_street_prop(0x22, {{object::state, 8}, {object::timer, 1}});
    list_1_22_entry(prop, 8);
    EXPECT_EQ(field_byte(prop, object::state), 9);
    EXPECT_EQ(field_word(prop, object::x_speed), 0xFF00);
    EXPECT_TRUE(faces_left(prop));
    // The left column width is added to x before the compare with 48: 40 + 16 = 56 is kept, 31 +
    // 16 = 47 is freed. Flags 0 mean the slot has been freed.
    const struct {
        uint16_t x;
        int32_t left;
        uint8_t flags;
    } cases[] = {{300, 0, 0x80}, {48, 0, 0x80}, {47, 0, 0}, {40, 16, 0x80}, {31, 16, 0}};
    for (const auto& c : cases) {
        wide_object_left = c.left;
        prop = place_street_prop(0x22, {{object::state, 9}, {object::x, c.x}});
        list_1_22_free_at_left(prop);
        EXPECT_EQ(field_byte(prop, object::flags), c.flags) << "x " << c.x << " left " << c.left;
    }
    // Every x: freed while x + L, unsigned 16-bit, is below 48 (a negative
    // x is far right).
    for (int32_t left : {0, 16}) {
        SCOPED_TRACE(left);
        wide_object_left = left;
        // The prop is placed afresh for every x, since a freed one from the step before could not
        // be tested again.
        auto kept = [](uint16_t x) {
            uint16_t at = place_street_prop(0x22, {{object::state, 9}, {object::x, x}});
            list_1_22_free_at_left(at);
            return field_byte(at, object::flags) != 0;
        };
        // The sweep collects each x where the rule and the expected formula disagree, so an empty
        // result means they match everywhere. The cast keeps the 16-bit wrap: at width 16, x
        // 0xFFF0 (-16) gives 0 and is freed, while at width 0 it stays 65520 and is kept.
        EXPECT_TRUE(x_sweep_differences(kept, [left](uint16_t x) { return static_cast<uint16_t>(x + left) >= 48; }).empty());
    }
}

TEST_F(StreetProps, TheWanderersHomeRuleWrapsAt16BitsAndTurnsItsFace)
{
    // x 200 with the camera at 0xFF28: world x 0xFFF0.
    set_camera_x(0xFF28);
    // The prop turns when it is 52 or more from home, measured in 16 bits: 0x0010 - 0xFFF0 is 32,
    // not nearly 65536. turned_back stops it from reversing again on each frame it is still too
    // far out, and is cleared once it is within range.
    const struct {
        uint16_t home;
        uint8_t turned_before;
        uint16_t speed_after;
        uint8_t turned_after;
    } cases[] = {
        {0x0010, 1, 0xFF00, 0},            // 32 apart across the wrap: home again
        {0xFFF0 - 51, 0, 0xFF00, 0},       // 51 apart: within
        {0xFFF0 - 52, 0, 0x0100, 1},       // 52: it turns back, facing its new way
        {0x0024, 1, 0xFF00, 1},            // 52 the other way (0xFFF0 + 52), turned already: nothing
    };
    for (const auto& c : cases) {
        // Timer 50 keeps the walk from ending in this call, so only the home rule can change the
        // speed.
        uint16_t wanderer = place_street_prop(0x08, {{object::state, 1}, {object::timer, 50}, {object::x_speed, 0xFF00},
                                              {object::facing, 0x40}, {street_prop::turned_back, c.turned_before}});
        set_field_word(wanderer, street_prop::home, c.home);
        list_1_08_entry(wanderer, 1);
        EXPECT_EQ(field_word(wanderer, object::x_speed), c.speed_after) << std::hex << c.home;
        EXPECT_EQ(field_byte(wanderer, street_prop::turned_back), c.turned_after) << std::hex << c.home;
        EXPECT_EQ(faces_left(wanderer), c.speed_after == 0xFF00) << std::hex << c.home;
    }
}

TEST_F(StreetProps, TheWandererWandersByTheRandomByteOrBackHomeOnceTurned)
{
    set_camera_x(0xFF28);   // world x 0xFFF0 at x 200
    // While turned is 0, bit 7 of the random byte picks the direction and home plays no part. Once
    // turned, the sign of the 16-bit distance to home decides, and both random bytes are chosen to
    // point the other way: 0x85 alone would mean left, yet home at +32 sends the wanderer right.
    const struct {
        uint8_t random, turned;
        uint16_t home, speed;
    } cases[] = {
        {0x05, 0, 0x0000, 0x0100}, {0x85, 0, 0x0000, 0xFF00},
        {0x85, 1, 0x0010, 0x0100},   // home 32 to the right across the wrap
        {0x05, 1, 0xFFE0, 0xFF00},   // home to the left
    };
    for (const auto& c : cases) {
        ram_byte(ram::random_word) = c.random;
        uint16_t wanderer = place_street_prop(0x08, {{object::state, 2}, {object::timer, 1},
                                              {street_prop::turned_back, c.turned}});
        set_field_word(wanderer, street_prop::home, c.home);
        list_1_08_wander(wanderer);
        EXPECT_EQ(field_word(wanderer, object::x_speed), c.speed) << int(c.random) << " " << int(c.turned);
        // The low six bits plus 16 give a walk of 16 to 79 frames; both random bytes here give 5 +
        // 16 = 21. Bit 7 must stay out of the length because it already chose the direction.
        EXPECT_EQ(field_byte(wanderer, object::timer), (c.random & 0x3F) + 16);
        EXPECT_EQ(field_byte(wanderer, object::state), 1);
        EXPECT_EQ(field_byte(wanderer, object::animation), 0x81);
        EXPECT_EQ(faces_left(wanderer), c.speed == 0xFF00);
    }
}

// Called by its partner, the wanderer runs at 4 towards it: left, and
// counted as turned back, when it stands at or right of the partner; then
// it meets the partner once their x lie less than 4 apart either way.
TEST_F(StreetProps, TheCalledWandererRunsToItsPartnerAndMeetsItWithin3)
{
    // Only a partner strictly to the right is approached rightwards, so a distance of 0 runs left.
    // turned_back starts at 1 and is counted up rather than set, which is why the runs to the left
    // end with 2.
    const struct {
        int16_t partner_dx;
        uint16_t speed;
        uint8_t turned_after;
    } runs[] = {{-100, 0xFC00, 2}, {-1, 0xFC00, 2}, {0, 0xFC00, 2}, {1, 0x0400, 1}, {100, 0x0400, 1}};
    for (const auto& c : runs) {
        SCOPED_TRACE(testing::Message() << "partner " << c.partner_dx << " away");
        // The partner goes into slot 1 because place_street_prop takes slot 0.
        uint16_t partner = place_object(list_1_slot(1), {{object::flags, 0x80}, {object::type, 0x26},
                                                         {object::x, static_cast<uint16_t>(200 + c.partner_dx)}});
        uint16_t wanderer = place_street_prop(0x08, {{object::state, 3}, {object::parent, partner},
                                              {street_prop::turned_back, 1}});
        list_1_08_approach_partner(wanderer);
        EXPECT_EQ(field_word(wanderer, object::x_speed), c.speed);
        EXPECT_EQ(field_byte(wanderer, street_prop::turned_back), c.turned_after);
        EXPECT_EQ(faces_left(wanderer), c.speed == 0xFC00);
        EXPECT_EQ(field_byte(wanderer, object::state), 4);
        EXPECT_EQ(field_byte(wanderer, object::animation), 0x81);
    }
    // The window covers the seven offsets from -3 to 3. That is wider than the 4 pixel step, so
    // the running wanderer cannot jump over it: from 5 away it lands at 1.
    const struct {
        int16_t partner_dx;
        bool meets;
    } meetings[] = {{-4, false}, {-3, true}, {0, true}, {3, true}, {4, false}};
    for (const auto& c : meetings) {
        SCOPED_TRACE(testing::Message() << "partner " << c.partner_dx << " away");
        uint16_t partner = place_object(list_1_slot(1), {{object::flags, 0x80}, {object::type, 0x26}, {object::state, 2},
                                                         {object::x, static_cast<uint16_t>(200 + c.partner_dx)}});
        uint16_t wanderer = place_street_prop(0x08, {{object::state, 4}, {object::parent, partner},
                                              {object::x_speed, 0x0400}, {object::facing, 0x20}});
        list_1_08_meet_partner(wanderer);
        EXPECT_EQ(field_byte(wanderer, object::state), c.meets ? 5 : 4);
        // The wanderer itself moves its partner on from state 2 to 3, in the same call that
        // changes its own state.
        EXPECT_EQ(field_byte(partner, object::state), c.meets ? 3 : 2);
        EXPECT_EQ(field_word(wanderer, object::x_speed), c.meets ? 0 : 0x0400);
        // A y speed of one pixel up with timer 8 makes a step of 8 pixels.
        EXPECT_EQ(field_word(wanderer, object::y_speed), c.meets ? 0xFF00 : 0);
        EXPECT_EQ(field_byte(wanderer, object::timer), c.meets ? 8 : 0);
        EXPECT_EQ(field_byte(wanderer, object::facing) & 0x30, c.meets ? 0x10 : 0x20);
    }
}

TEST_F(StreetProps, ThePartnerTakesHitsOnlyOnEvery16thFrame)
{
    uint16_t wanderer = place_object(list_1_slot(2), {{object::flags, 0x80}, {object::state, 1}});
    for (uint8_t counter : {0x00, 0x01, 0x08, 0x0F, 0x10, 0xF0}) {
        ram_byte(ram::frame_counter_low) = counter;
        // A hit that was taken leaves the wanderer in state 3, so it is put back to 1 before each
        // counter value.
        field_byte(wanderer, object::state) = 1;
        uint16_t partner = place_street_prop(0x26, {{object::state, 1}, {object::flags, 0xE0}, {object::parent, wanderer}});
        list_1_26_entry(partner, 1);
        // Only counters whose low four bits are 0 let the hit through: 0x00, 0x10 and 0xF0 here.
        bool taken = (counter & 0x0F) == 0;
        EXPECT_EQ(field_byte(partner, object::state), taken ? 2 : 1) << int(counter);
        // The partner calls the wanderer through its parent link by writing state 3 into it
        // directly.
        EXPECT_EQ(field_byte(wanderer, object::state), taken ? 3 : 1) << int(counter);
    }
}

TEST_F(StreetProps, ThePartnersStruckCountSetsHitKind8WhenItTurnsOdd)
{
    // The count goes down by one and wraps, and the new value is the one tested: 0 becomes 0xFF,
    // odd, so the kind is 8; 0xFF becomes 0xFE, even, so the kind from the record stays.
    const struct {
        uint8_t count_before, count_after, hit_kind;
    } cases[] = {{0, 0xFF, 8}, {0xFF, 0xFE, struck_box_kind}, {2, 1, 8}};
    for (const auto& c : cases) {
        uint16_t partner = place_street_prop(0x26, {{object::state, 3}, {street_prop::struck_count, c.count_before}});
        list_1_26_entry(partner, 3);
        EXPECT_EQ(field_byte(partner, street_prop::struck_count), c.count_after);
        EXPECT_EQ(field_byte(partner, object::hit_kind), c.hit_kind) << int(c.count_before);
        EXPECT_EQ(field_byte(partner, object::damage), 3);
        EXPECT_EQ(field_byte(partner, object::animation), 0x87);
        EXPECT_EQ(field_byte(partner, object::state), 4);
    }
    // The queue is not emptied between cases, so it holds one sound for each of the three struck
    // calls.
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x6000, 0x6000, 0x6000}));
}

// The scripted run: the wanderer is placed at x 446 (its home 398) with
// its partner 100 to its left; the partner is struck on frame 100 (frame
// counter 101: missed) and on frame 111 (counter 112: taken).
constexpr int street_run_frames = 400;
constexpr int missed_hit_frame = 100;
// The low four bits decide: 101 leaves 5, so that hit is missed, and 112 leaves 0, so this one is
// taken.
constexpr int taken_hit_frame = 111;

// Every vector gets one value per frame, so an index is a frame number. The values are read after
// the mover has run and show the end of the frame.
struct StreetRun {
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> wanderer_states, partner_states;
    std::vector<int16_t> wanderer_x, partner_x;
    std::vector<uint16_t> wanderer_speeds;
};

// Does its own reset and setup, as it is used outside the fixture, and so two runs in a row start
// from the same memory.
StreetRun run_street_pair()
{
    reset();
    place_street_records();
    // The list walker needs the bank for each type from this table, indexed by type; the tests
    // above select the bank by hand instead.
    place_fixed(static_cast<uint16_t>(0xF4B0 + 0x08), {street_bank});   // object_list_1_banks
    place_fixed(static_cast<uint16_t>(0xF4B0 + 0x26), {street_bank});
    game_bench_load_tables();
    uint16_t wanderer = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x08}, {object::x, 446},
                                                      {object::y, 120}});
    // Slot 1 is still empty here. The wanderer's first frame spawns the partner into it, so the
    // address is only read once the walker has run.
    uint16_t partner = object_at_slot(list_1_slot(1));
    StreetRun run;
    int frame = 0;
    step_frames(street_run_frames, [&] {
        // The flag is raised before the walk so that the partner's entry sees it in this very
        // frame.
        if (frame == missed_hit_frame || frame == taken_hit_frame) field_byte(partner, object::flags) |= object_flag::hit;
        walk_object_list_1();
        // The hit must last one frame only. If the one from frame 100 stayed set, it would be
        // taken at counter 112 anyway, and the missed hit would prove nothing.
        field_byte(partner, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        step_stand_in_animations();
        move_objects_and_sprites();
        run.hashes.push_back(board_state_hash());
        run.wanderer_states.push_back(field_byte(wanderer, object::state));
        run.partner_states.push_back(field_byte(partner, object::state));
        run.wanderer_x.push_back(static_cast<int16_t>(field_word(wanderer, object::x)));
        run.partner_x.push_back(static_cast<int16_t>(field_word(partner, object::x)));
        run.wanderer_speeds.push_back(field_word(wanderer, object::x_speed));
        ++frame;
    });
    return run;
}

// Returns values.size() when the value is not found, so a caller must check the result before
// using it as an index.
size_t first_at_or_after(const std::vector<uint8_t>& values, size_t from, uint8_t value)
{
    for (size_t i = from; i < values.size(); ++i)
        if (values[i] == value) return i;
    return values.size();
}

TEST(StreetPropsRun, AStruckPartnerCallsTheWandererAndBothGoBackToWaiting)
{
    StreetRun first = run_street_pair();
    StreetRun second = run_street_pair();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(street_run_frames));
    // Equal hashes on all frames show that the run depends on nothing left over from the run
    // before it.
    EXPECT_EQ(first.hashes, second.hashes);

    // The start: the wanderer at 398, its partner spawned 100 left of 446.
    EXPECT_EQ(first.partner_x[0], 346);
    EXPECT_EQ(first.wanderer_states[0], 1);
    EXPECT_EQ(first.partner_states[0], 1);
    // Frame 100 is inside this range, so the loop also proves that the missed hit changed neither
    // prop.
    for (int i = 0; i < taken_hit_frame; ++i) {
        ASSERT_EQ(first.partner_states[i], 1) << "frame " << i;
        ASSERT_NE(first.wanderer_states[i], 3) << "frame " << i;
    }
    // The taken hit calls the wanderer; the next frame it runs left at 4.
    EXPECT_EQ(first.partner_states[taken_hit_frame], 2);
    // The wanderer, in slot 0, has already had its turn when the partner in slot 1 calls it, so
    // state 3 is still visible at the end of this frame and is acted on in the next.
    EXPECT_EQ(first.wanderer_states[taken_hit_frame], 3);
    EXPECT_EQ(first.wanderer_states[taken_hit_frame + 1], 4);
    EXPECT_EQ(first.wanderer_speeds[taken_hit_frame + 1], 0xFC00);

    // Within 3 pixels it steps up and the partner plays its struck pose in
    // the same frame.
    size_t meet = first_at_or_after(first.wanderer_states, taken_hit_frame, 5);
    ASSERT_LT(meet, first.wanderer_states.size());
    // Uses the frame before the meeting because positions are recorded after the move: those are
    // the ones the wanderer compared when it met the partner.
    EXPECT_LT(std::abs(first.wanderer_x[meet - 1] - first.partner_x[meet - 1]), 4);
    // The partner's turn comes after the wanderer's in the walk, so it is put into state 3 and
    // passes on to 4 within one frame.
    EXPECT_EQ(first.partner_states[meet], 4);
    for (size_t i = taken_hit_frame + 1; i < meet; ++i) EXPECT_EQ(first.partner_states[i], 2) << "frame " << i;

    // The wanderer: 8 frames up, 32 standing, 8 down, then it wanders
    // again; the partner: its struck animation (8 frames), 32, its rest
    // animation (8), 64, then waiting for a hit.
    size_t wanderer_back = first_at_or_after(first.wanderer_states, meet, 1);
    // 48 frames in all, with no extra frame between the three parts.
    EXPECT_EQ(wanderer_back, meet + 8 + 32 + 8);
    size_t partner_back = first_at_or_after(first.partner_states, meet, 1);
    // Each 8 frame animation holds its state for 9 frames, which gives 9 + 32 + 9 + 64 = 114.
    EXPECT_EQ(partner_back, meet + 9 + 32 + 9 + 64);
    for (size_t i = partner_back; i < first.partner_states.size(); ++i)
        ASSERT_EQ(first.partner_states[i], 1) << "frame " << i;
    // States 1 and 2 are walking and standing; anything else would mean the wanderer was called
    // again without a new hit.
    for (size_t i = wanderer_back; i < first.wanderer_states.size(); ++i)
        ASSERT_TRUE(first.wanderer_states[i] == 1 || first.wanderer_states[i] == 2) << "frame " << i;
}

}  // namespace
