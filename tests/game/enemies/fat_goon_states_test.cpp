// The fat goons' set-ups and entrances, run through their type entries
// frame by frame: the one-state types, the entrance programs of types
// 0x36 and 0x38, the walk from the back, the jump out from behind a prop,
// the descent and its records, the waiting goon, the jump in and the rise
// from below, and type 0x12's lift, carry and throw.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/fat_goon_states.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace enemy_fixture;

// Bank and addresses of the tables that SetUp fills. The same bank number goes to every
// place_banked call in SetUp and to set_rom_bank, because the tests call the type entries directly
// and the entries must find these bytes.
constexpr uint8_t fat_states_bank = 0x15;
constexpr uint16_t rest_box = 0x7904;
constexpr uint16_t entrances_at = 0x784A;
constexpr uint16_t from_back_xs_at = 0x7890;
constexpr uint16_t jump_in_xs_at = 0x79A5;
constexpr uint16_t from_below_xs_at = 0x79B9;
// The two set-up records carry different vitalities, 30 and 24, so an expected vitality also tells
// which record a type was set up from.
constexpr uint8_t fat_goon_vitality = 30;
constexpr uint8_t plain_vitality = 24;
// The player stands at (200, 100). A goon placed by default at (120, 100) is 80 pixels to its left
// on the same row, so a goon that turns to the player from there turns right.
constexpr uint16_t player_x = 200;
constexpr uint16_t states_player_y = 100;
// Speeds are 8.8 fixed point, so 0x0180 is 1.5 pixels a frame. The half pixel matters in the type
// 0x70 test, where it decides how many frames the rise takes.
constexpr uint16_t fat_rise_speed = 0x0180;

using Entry = void (*)(uint16_t, uint8_t);

// Together with low, splits an address into record bytes, high byte first: rest_box 0x7904 goes
// into the set-up records as 0x79, 0x04.
uint8_t high(uint16_t word)
{
    return static_cast<uint8_t>(word >> 8);
}

uint8_t low(uint16_t word)
{
    return static_cast<uint8_t>(word);
}

// Bench with one player and one goon, driven without the object walker. A test places a goon, then
// calls its type entry frame by frame with the state the goon is in. It moves nothing else, so a
// test that needs a change in the load, the prop, the player or the animation flags writes that
// field itself.
struct FatGoons : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        // The order matters: the bench is reset first, then the tables are placed, then loaded,
        // and the RAM words and the player come last. A table a new test needs belongs before
        // game_bench_load_tables, with the others.
        reset_enemy_bench();
        // The two set-ups: kind, animation, the rest box, vitality, points.
        place_banked(fat_states_bank, fat_goon_record::setup, {0x84, 0x01, high(rest_box), low(rest_box), fat_goon_vitality, 5});
        // Differs from the record above in every field but the rest box, so a type that read the
        // wrong set-up fails on its kind as well as on its vitality.
        place_banked(fat_states_bank, fat_goon_record::plain_setup, {0x86, 0x02, high(rest_box), low(rest_box), plain_vitality, 6});
        place_banked(fat_states_bank, rest_box, {1, 2, 8, 8, 8, 0, 0, 0});
        // Entrance words by variant: repeat count, facing byte.
        place_banked(fat_states_bank, entrances_at, {0x05, 0x01, 0x04, 0x02, 0x03, 0x31, 0x02, 0x04});
        // Start x by variant, as words with the high byte first: 0x0090 is 144 for variant 0 and
        // 0x0150 is 336 for variant 1, which the type 0x2D test expects.
        place_banked(fat_states_bank, from_back_xs_at, {0x00, 0x90, 0x01, 0x50});
        // Start x 100 for variant 0 and 224 for variant 1. The type 0x6F test places variant 0x81
        // and still expects 224, so bit 7 is not part of the index.
        place_banked(fat_states_bank, jump_in_xs_at, {0x00, 0x64, 0x00, 0xE0});
        // Start x 160 for variant 0 and 288 for variant 1, the one the type 0x70 test uses.
        place_banked(fat_states_bank, from_below_xs_at, {0x00, 0xA0, 0x01, 0x20});
        // Descent records (next step, ground byte, repeat, unread) for
        // variants 0 and 1, and the one variant 0x20 reads 0x80 before them.
        place_banked(fat_states_bank, fat_goon_record::descents, {2, 0x10, 5, 0xEE, 4, 0x18, 6, 0xEE});
        // A record is four bytes, so variant 0x20 gives the offset 0x80. Taken as a signed byte
        // that is -128, which puts its record before the table and not after it.
        place_banked(fat_states_bank, static_cast<uint16_t>(fat_goon_record::descents - 0x80), {2, 0x08, 3, 0xEE});
        // Walk-in records (repeat, timer, angle, speed) for variants 0 and 1.
        place_banked(fat_states_bank, fat_goon_record::walk_ins, {7, 9, 0x00, 0x80, 2, 3, 0x40, 0x00});
        // The spawn records: the prop and the load in object list 1.
        place_banked(fat_states_bank, fat_goon_record::prop_spawn, {0, 16, 0, 0, 0, 1, 0x00, 0x22});
        // The last byte is the type of the spawned object: the lift test expects 0x31 for the
        // load, and the type 0x35 test expects 0x22 for the prop from the record above.
        place_banked(fat_states_bank, fat_goon_record::load_spawn, {0, 0, 0, 0, 0, 1, 0x00, 0x31});
        // Jump-out records (start x, x speed) for variants 0 and 1.
        place_banked(fat_states_bank, fat_goon_record::jump_outs, {0x01, 0x2C, 0x00, 0x80, 0x00, 0x80, 0xFF, 0x80});
        game_bench_load_tables();
        set_rom_bank(fat_states_bank);
        board_write(board_address::enemy_player_count, 1);
        // Types 0x6F and 0x70 take this as their z speed while they rise with the scroll, so it
        // has to be set before their entries run.
        set_ram_word(ram::camera_rise_speed, fat_rise_speed);
        player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, player_x}, {object::y, states_player_y}});
    }

    // Places the goon in enemy slot 0 each time. The tests that loop over cases call it again for
    // each case and rely on the slot starting over in state 0, so that the next call of the entry
    // runs the set-up again.
    uint16_t goon(uint8_t type, uint8_t variant, uint16_t x = 120, uint16_t y = states_player_y)
    {
        return place_object(enemy_slot(0), {{object::flags, 0x04}, {object::type, type}, {object::variant, variant},
                                            {object::x, x}, {object::y, y}});
    }

    // One frame: the type entry, then the move by the speeds.
    static void frame(uint16_t object, Entry entry)
    {
        // The entry runs before the move, so a speed set in a frame already moves the object in
        // that frame. Type 0x2D, put at y 64 with a speed of one pixel, is at 65 when its frame
        // ends. Tests that need the position as the entry left it call the entry directly.
        entry(object, field_byte(object, object::state));
        move_by_speeds(object);
    }

    static void frames(uint16_t object, Entry entry, int count)
    {
        for (int n = 0; n < count; ++n) frame(object, entry);
    }
};

// Runs five entries on a goon of the same type byte 0x0E: the entry called decides the behaviour
// record and the set-up, not the type field. One frame has to do all the work, from set-up to
// state 2 with a target and flags 0xC0.
TEST_F(FatGoons, TheOneStateTypesSetUpAndApproachAtOnce)
{
    const struct {
        Entry entry;
        uint16_t behaviour;
        // The first entry uses the set-up with kind 0x84, the others the plain one with kind 0x86.
        // The last has the plain vitality 24 but kind 0x85, which is in neither record, so that
        // entry must write its kind after the set-up.
        uint8_t kind, vitality;
    } cases[] = {
        {enemy_0e_entry, 0x75E8, 0x84, fat_goon_vitality}, {enemy_7b_entry, 0x765A, 0x86, plain_vitality},
        {enemy_66_entry, 0x770A, 0x86, plain_vitality}, {enemy_7a_entry, 0x76B2, 0x86, plain_vitality},
        {enemy_0f_entry, 0x7762, 0x85, plain_vitality},
    };
    for (const auto& c : cases) {
        for (uint8_t variant : {uint8_t{0}, uint8_t{5}}) {
            uint16_t object = goon(0x0E, variant);
            frame(object, c.entry);
            EXPECT_EQ(field_word(object, object::behaviour), c.behaviour);
            EXPECT_EQ(field_byte(object, object::kind), c.kind);
            EXPECT_EQ(field_byte(object, object::class_), 2);
            EXPECT_EQ(field_byte(object, object::state), 2);
            // With variant 0 the record's vitality stands, 30 or 24. The other variant tried, 5,
            // gives 8 whichever record was used, and the variant byte is back at 0 afterwards.
            EXPECT_EQ(field_byte(object, object::vitality), variant ? 8 : c.vitality) << std::hex << c.behaviour;
            EXPECT_EQ(field_byte(object, object::variant), 0);
            EXPECT_EQ(field_word(object, object::target), player);
            EXPECT_EQ(field_byte(object, enemy::retarget_counter), 16);
            EXPECT_EQ(field_byte(object, object::facing) & 0x40, 0x40) << "faces left, the player on its right";
            EXPECT_EQ(field_byte(object, object::flags), 0xC0);
        }
    }
}

// Variants 0x02 and 0x82 read the same entrance word, repeat 3 and facing 0x31, since bit 7 only
// chooses the stand-up. The steps run 1 and 2 for the stand-up, 3 for the wait, 4 for the walk up
// and 5 for the last frames on level floor.
TEST_F(FatGoons, Type36StandsUpOnlyWithVariantBit7ThenWalksUpToLevelFloor)
{
    for (uint8_t variant : {uint8_t{0x02}, uint8_t{0x82}}) {
        fill_floor_map(0x22);   // layer 2, height 2
        uint16_t object = goon(0x36, variant);
        frame(object, enemy_36_entry);
        EXPECT_EQ(field_byte(object, object::flags), 0x80);
        EXPECT_EQ(field_byte(object, object::animation), 0x91);
        EXPECT_EQ(field_byte(object, fat_goon::repeat), 3);
        EXPECT_EQ(field_byte(object, object::facing), 0x31);
        EXPECT_EQ(field_byte(object, object::state), 1);
        frame(object, enemy_36_entry);
        EXPECT_EQ(field_byte(object, object::step), variant & 0x80 ? 1 : 3);
        // Frames from here up to and including the one that starts the walk. Without the stand-up,
        // step 3 counts down the whole repeat of 3. After the stand-up a repeat of 1 is left, so
        // the very next frame starts it.
        int walk_up_frame = 3;
        if (variant & 0x80) {
            frames(object, enemy_36_entry, 2);
            EXPECT_EQ(field_byte(object, object::step), 1);
            frame(object, enemy_36_entry);
            EXPECT_EQ(field_byte(object, object::animation), 0xB1);
            EXPECT_EQ(field_byte(object, object::step), 2);
            frame(object, enemy_36_entry);
            EXPECT_EQ(field_byte(object, object::step), 2) << "waits for the stand-up animation";
            // Bit 0 marks the end of an animation. The fixture's frame runs the entry and the move
            // but no animation, so without this write the goon would stay in step 2.
            field_byte(object, object::animation_flags) = 0x01;
            frame(object, enemy_36_entry);
            EXPECT_EQ(field_byte(object, object::animation), 0x91);
            walk_up_frame = 1;
        }
        // Runs two frames for variant 0x02 and none for 0x82, to show that the speed is still 0
        // just before the walk. Then 0xFF00 is -1 pixel a frame, up the screen.
        frames(object, enemy_36_entry, walk_up_frame - 1);
        EXPECT_EQ(field_word(object, object::y_speed), 0);
        frame(object, enemy_36_entry);
        EXPECT_EQ(field_word(object, object::y_speed), 0xFF00);
        EXPECT_EQ(field_byte(object, object::step), 4);
        // It walks on over raised floor and settles on the first level cell.
        frames(object, enemy_36_entry, 20);
        EXPECT_EQ(field_byte(object, object::step), 4);
        // Layer 1, height 0. The whole map changes at once, so the goon settles in the next frame
        // wherever its walk has taken it.
        fill_floor_map(0x10);
        frame(object, enemy_36_entry);
        EXPECT_EQ(field_byte(object, object::step), 5);
        EXPECT_EQ(field_byte(object, fat_goon::floor_cell), 0x10);
        EXPECT_EQ(field_byte(object, object::facing) & 0x30, 0x10);
        EXPECT_EQ(field_byte(object, object::ground_low), 0);
        // Step 5 lasts eight frames after the one that settled: seven leave the goon in state 1
        // and the eighth starts the approach, stops the walk and clears the variant.
        frames(object, enemy_36_entry, 7);
        EXPECT_EQ(field_byte(object, object::state), 1);
        frame(object, enemy_36_entry);
        EXPECT_EQ(field_byte(object, object::state), 2);
        EXPECT_EQ(field_byte(object, object::flags), 0xC0);
        EXPECT_EQ(field_word(object, object::y_speed), 0);
        EXPECT_EQ(field_byte(object, object::variant), 0);
    }
}

TEST_F(FatGoons, Type36SettlesOnlyOnAnOpenCellOfHeightZero)
{
    // The walk up (step 4) ends on the first cell under it that is open
    // (bit 7 clear) and of height 0; it takes that cell's layer.
    const struct {
        // A floor cell holds the height in bits 0-3, the layer in bits 4-5 and a wall in bit 7.
        // The layer bits lie where the facing byte keeps its own, so 0x30 masks both. Cells 0x80,
        // 0x90 and 0xB0 fail by the wall bit alone, 0x01 and 0x3F by their height alone.
        uint8_t cell;
        bool settles;
    } cases[] = {{0x80, false}, {0x90, false}, {0xB0, false}, {0x01, false}, {0x3F, false},
                 {0x00, true},  {0x10, true},  {0x30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.cell});
        fill_floor_map(0x22);
        uint16_t object = goon(0x36, 0x02);
        // Variant 0x02 gets to step 4 in its fifth frame: set-up, choice of step, then the repeat
        // of 3. The limit of 10 makes a goon that never gets there fail the assertion below
        // instead of looping on.
        for (int n = 0; n < 10 && field_byte(object, object::step) != 4; ++n) frame(object, enemy_36_entry);
        ASSERT_EQ(field_byte(object, object::step), 4);
        // 0x55 is no multiple of 8, so no cell height can produce it. If it is still there after
        // the frame, the entry did not write the ground.
        field_byte(object, object::ground_low) = 0x55;
        uint8_t cell_before = field_byte(object, fat_goon::floor_cell);
        uint8_t layer_before = field_byte(object, object::facing) & 0x30;
        fill_floor_map(c.cell);
        frame(object, enemy_36_entry);
        EXPECT_EQ(field_byte(object, object::step), c.settles ? 5 : 4);
        EXPECT_EQ(field_byte(object, fat_goon::floor_cell), c.settles ? c.cell : cell_before);
        EXPECT_EQ(field_byte(object, object::facing) & 0x30, c.settles ? c.cell & 0x30 : layer_before);
        EXPECT_EQ(field_byte(object, object::ground_low), c.settles ? 0 : 0x55);
    }
}

// Unlike type 0x36, this type accepts a cell of any height as long as it is open: 0x23 has height
// 3 and gives ground 3 x 8 = 24 and layer bits 0x20. It has no stand-up, so its steps are numbered
// lower: the walk is step 2, the last eight frames step 3.
TEST_F(FatGoons, Type38ShowsWithFacing10AndSettlesOnTheFirstOpenCell)
{
    fill_floor_map(0x80);
    uint16_t object = goon(0x38, 0x02);
    frame(object, enemy_38_entry);
    EXPECT_EQ(field_byte(object, object::facing), 0x31) << "the entry's facing byte, for one frame";
    frame(object, enemy_38_entry);
    EXPECT_EQ(field_byte(object, object::facing), 0x10);
    EXPECT_EQ(field_byte(object, object::flags), 0x80);
    frames(object, enemy_38_entry, 3);
    EXPECT_EQ(field_word(object, object::y_speed), 0xFF00);
    frames(object, enemy_38_entry, 5);
    EXPECT_EQ(field_byte(object, object::step), 2) << "over the wall";
    fill_floor_map(0x23);
    frame(object, enemy_38_entry);
    EXPECT_EQ(field_byte(object, object::step), 3);
    EXPECT_EQ(field_byte(object, object::ground_low), 24);
    EXPECT_EQ(field_byte(object, object::facing), 0x20);
    frames(object, enemy_38_entry, 7);
    EXPECT_EQ(field_byte(object, object::state), 1);
    frame(object, enemy_38_entry);
    EXPECT_EQ(field_byte(object, object::state), 2);
    EXPECT_EQ(field_byte(object, object::flags), 0xC0);
}

// The goon is set up where it was placed and turns to the player from there. Only the second frame
// moves it to x 336, y 64. It keeps flags 0x80 over the wall and gets 0xC0 on the first open cell,
// before its wait of 32 frames.
TEST_F(FatGoons, Type2DComesFromTheBackAndWaits32FramesOnTheFirstOpenCell)
{
    fill_floor_map(0x80);
    uint16_t object = goon(0x2D, 0x01);
    frame(object, enemy_2d_entry);
    EXPECT_EQ(field_byte(object, object::animation), 0x83);
    EXPECT_EQ(field_byte(object, object::facing), 0x10) << "layer 1, turned right toward the player";
    frame(object, enemy_2d_entry);
    EXPECT_EQ(field_word(object, object::x), 336);
    EXPECT_EQ(field_word(object, object::y), 65) << "64, then one frame down the screen";
    EXPECT_EQ(field_word(object, object::y_speed), 0x100);
    frames(object, enemy_2d_entry, 10);
    EXPECT_EQ(field_byte(object, object::flags), 0x80);
    EXPECT_EQ(field_byte(object, object::step), 1);
    fill_floor_map(0x11);
    frame(object, enemy_2d_entry);
    EXPECT_EQ(field_byte(object, object::flags), 0xC0);
    EXPECT_EQ(field_byte(object, fat_goon::floor_cell), 0x11);
    EXPECT_EQ(field_byte(object, object::ground_low), 8);
    EXPECT_EQ(field_byte(object, object::step), 2);
    frames(object, enemy_2d_entry, 31);
    EXPECT_EQ(field_byte(object, object::state), 1);
    frame(object, enemy_2d_entry);
    EXPECT_EQ(field_byte(object, object::state), 2);
}

TEST_F(FatGoons, Type2DTurnsToItsTargetOnlyOnEvery8thFrameOfItsWalkAndWait)
{
    // The aim goes by the frame counter's low three bits, in step 1 (the
    // frame it lands on too) and in step 2: the target moves across after
    // each turn, and the goon turns again only at the next multiple of 8.
    fill_floor_map(0x80);
    uint16_t object = goon(0x2D, 0x01);
    // Each call sets the counter and then runs one whole frame, so the calls below are the goon's
    // timeline and cannot be reordered or repeated freely. Bit 0x40 of facing set means left.
    auto faces_left = [object](uint8_t counter) {
        ram_byte(ram::frame_counter_low) = counter;
        frame(object, enemy_2d_entry);
        return (field_byte(object, object::facing) & 0x40) != 0;
    };
    EXPECT_FALSE(faces_left(1)) << "set up at x 120 facing the player at x 200";
    EXPECT_FALSE(faces_left(2)) << "moved to x 336 without a turn";
    ASSERT_EQ(field_byte(object, object::step), 1);
    for (uint8_t counter = 3; counter < 8; ++counter) EXPECT_FALSE(faces_left(counter)) << int(counter);
    EXPECT_TRUE(faces_left(8)) << "the player is left of it";
    // The player jumps from the left of the goon at x 336 to its right. The goon must go on facing
    // left through counters 9 to 15 and turn right at 16.
    set_object_fields(player, {{object::x, 500}});
    for (uint8_t counter = 9; counter < 16; ++counter) EXPECT_TRUE(faces_left(counter)) << int(counter);
    EXPECT_FALSE(faces_left(16));
    set_object_fields(player, {{object::x, player_x}});
    fill_floor_map(0x11);
    EXPECT_TRUE(faces_left(24)) << "the landing frame turns too";
    ASSERT_EQ(field_byte(object, object::step), 2);
    set_object_fields(player, {{object::x, 500}});
    for (uint8_t counter = 25; counter < 32; ++counter) EXPECT_TRUE(faces_left(counter)) << int(counter);
    EXPECT_FALSE(faces_left(32));
    set_object_fields(player, {{object::x, player_x}});
    for (uint8_t counter = 33; counter < 40; ++counter) EXPECT_FALSE(faces_left(counter)) << int(counter);
    EXPECT_TRUE(faces_left(40));
    // Sixteen frames have run since the landing, half of the 32-frame wait, so all the turns from
    // counter 25 on were made in step 2.
    EXPECT_EQ(field_byte(object, object::state), 1);
}

TEST_F(FatGoons, Type35WithoutAFreeSlotApproachesAtOnce)
{
    // Marks every slot of object list 1 as in use, so the spawn of the prop fails. The goon must
    // then skip its jump out and go straight to state 2.
    for (uint16_t n = 0; n < object_slots::list_1_count; ++n) place_object(list_1_slot(n), {{object::flags, 0xC0}});
    uint16_t object = goon(0x35, 0x01);
    frame(object, enemy_35_entry);
    EXPECT_EQ(field_byte(object, object::state), 2);
    EXPECT_EQ(field_byte(object, object::timer), 0);
    EXPECT_EQ(field_byte(object, object::variant), 0);
}

TEST_F(FatGoons, Type35GrowsOutOfItsPropAndReleasesItAfter104Frames)
{
    uint16_t object = goon(0x35, 0x01);
    // Called without the move, so that the start values can be checked as written. Variant 1 reads
    // the second jump-out record: x 0x0080 and x speed 0xFF80, half a pixel a frame to the left.
    enemy_35_entry(object, 0);
    uint16_t prop = object_at_slot(list_1_slot(0));
    EXPECT_EQ(field_word(object, fat_goon::linked), prop);
    EXPECT_EQ(field_byte(prop, object::type), 0x22);
    EXPECT_EQ(field_word(object, object::x), 0x80) << "the start x of variant 1";
    EXPECT_EQ(field_word(object, object::x_speed), 0xFF80);
    EXPECT_EQ(field_word(object, object::z), 224);
    EXPECT_EQ(field_word(object, object::z_speed), 0xFE00);
    EXPECT_EQ(field_word(object, object::zoom_x), 0x1010);
    EXPECT_EQ(field_byte(object, object::state), 1);
    EXPECT_EQ(field_byte(object, object::animation), 0xAF);
    for (int n = 1; n <= 104; ++n) {
        frame(object, enemy_35_entry);
        // Both zoom bytes grow by 1 a frame and stop after 48 frames: 0x1010 + 48 x 0x0101 =
        // 0x4040. The rise goes on for 56 more frames at that size.
        uint16_t zoom = static_cast<uint16_t>(0x1010 + 0x0101 * (n < 48 ? n : 48));
        ASSERT_EQ(field_word(object, object::zoom_x), zoom) << n;
        if (n < 104) {
            ASSERT_EQ(field_byte(object, object::flags), 0x98) << n;
            ASSERT_EQ(field_byte(prop, object::state), 0) << n;
        }
    }
    EXPECT_EQ(field_byte(prop, object::state), 2);
    EXPECT_EQ(field_byte(object, object::flags), 0xC8);
    EXPECT_EQ(field_byte(object, object::animation), 0xA8);
    EXPECT_EQ(field_word(object, object::y_speed), 0);
    // The goon starts at y 96 and moves one pixel a frame. Frame 104 clears the speed in the
    // entry, before the move, so only 103 of the 104 frames move it.
    EXPECT_EQ(field_word(object, object::y), 96 + 103) << "down the screen until the release";
    for (int n = 0; n < 40 && field_byte(object, object::state) == 1; ++n) frame(object, enemy_35_entry);
    EXPECT_EQ(field_byte(object, object::state), 2) << "lands and approaches";
}

TEST_F(FatGoons, Type35TakesTheGroundOfAnOpenCellUnderItAsItRises)
{
    // Each frame of the rise the ground's low byte becomes height x 8 of
    // the cell under it when that cell is open; a wall leaves it.
    const struct {
        // Ground is the low four bits of the cell times 8: 0x13 gives 3 x 8 = 24 and 0x7F gives 15
        // x 8 = 120, the upper bits dropped. 0x93 has the same height as 0x13 but is a wall, so
        // the byte written beforehand stays.
        uint8_t cell, ground_low;
    } cases[] = {{0x13, 24}, {0x7F, 120}, {0x00, 0}, {0x93, 0x55}, {0x80, 0x55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.cell});
        // Every case spawns a prop, so list 1 is emptied first and the spawn does not depend on
        // how many cases ran before.
        for (uint16_t n = 0; n < object_slots::list_1_count; ++n) place_object(list_1_slot(n), {});
        uint16_t object = goon(0x35, 0x01);
        enemy_35_entry(object, 0);
        field_byte(object, object::ground_low) = 0x55;
        fill_floor_map(c.cell);
        frame(object, enemy_35_entry);
        EXPECT_EQ(field_byte(object, object::ground_low), c.ground_low);
        EXPECT_EQ(field_byte(object, object::state), 1) << "still rising";
    }
}

// The record of the variant decides where the entrance goes on after the descent. Variant 1 skips
// to step 4, while variants 0 and 0x20 go to step 2. The record's ground byte is stored both as
// the wanted ground and as the present one.
TEST_F(FatGoons, Type13DescendsAndGoesOnAtTheStepItsRecordNames)
{
    const struct {
        uint8_t variant, step, ground, repeat;
    } cases[] = {{0x01, 4, 0x18, 6}, {0x00, 2, 0x10, 5}, {0x20, 2, 0x08, 3}};
    for (const auto& c : cases) {
        uint16_t object = goon(0x13, c.variant);
        frame(object, enemy_13_entry);
        EXPECT_EQ(field_byte(object, object::flags), 0x80);
        EXPECT_EQ(field_byte(object, object::facing), 0x20);
        EXPECT_EQ(field_byte(object, object::animation), 0xB3);
        frame(object, enemy_13_entry);
        EXPECT_EQ(field_word(object, object::z_speed), 0xFF00);
        // With the frame that set the speed this makes 96 moves of -1 pixel in z. The next entry
        // stops the descent, which with the set-up frame is the 98th, the count the next test uses
        // to reach step 2.
        frames(object, enemy_13_entry, 95);
        EXPECT_EQ(field_byte(object, object::step), 1);
        frame(object, enemy_13_entry);
        EXPECT_EQ(field_word(object, object::z_speed), 0);
        EXPECT_EQ(field_byte(object, object::step), c.step);
        EXPECT_EQ(field_byte(object, fat_goon::wanted_ground), c.ground);
        EXPECT_EQ(field_byte(object, object::ground_low), c.ground);
        EXPECT_EQ(field_byte(object, fat_goon::repeat), c.repeat);
    }
}

// Two things run side by side in the walk. The repeat of 5 only changes the layer in facing from 2
// to 1 when it runs out, and the goon walks on. What ends the walk is a cell whose height x 8
// equals the wanted ground: height 1 gives 8, not 16.
TEST_F(FatGoons, Type13WalksUntilTheCellUnderItHasItsWantedHeight)
{
    fill_floor_map(0x01);
    uint16_t object = goon(0x13, 0x00);
    frames(object, enemy_13_entry, 98);
    ASSERT_EQ(field_byte(object, object::step), 2);
    frame(object, enemy_13_entry);
    EXPECT_EQ(field_word(object, object::x_speed), 0xFF80);
    EXPECT_EQ(field_word(object, object::y_speed), 0xFF80);
    EXPECT_EQ(field_byte(object, object::animation), 0x91);
    frames(object, enemy_13_entry, 4);
    EXPECT_EQ(field_byte(object, object::facing), 0x20);
    frame(object, enemy_13_entry);
    EXPECT_EQ(field_byte(object, object::facing), 0x10) << "the repeat of 5 ran out";
    EXPECT_EQ(field_byte(object, object::state), 1);
    fill_floor_map(0x02);   // height 2: 16, the wanted ground byte
    frame(object, enemy_13_entry);
    EXPECT_EQ(field_byte(object, object::state), 2);
    EXPECT_EQ(field_byte(object, object::flags), 0xC0);
    EXPECT_EQ(field_byte(object, object::timer), 0);
}

// The cases fix the edge of the range: with the player at x 200, a goon at 256 keeps waiting and
// one at 255 starts its approach. A hit ends the wait at a distance that would otherwise keep it.
TEST_F(FatGoons, Type3AWaitsUntilItIsNearOrHit)
{
    const struct {
        uint16_t x;
        bool hit;
        uint8_t state;
    } cases[] = {{300, false, 1}, {256, false, 1}, {255, false, 2}, {300, true, 2}};
    for (const auto& c : cases) {
        uint16_t object = goon(0x3A, 0x04, c.x);
        frame(object, enemy_3a_entry);
        EXPECT_EQ(field_byte(object, fat_goon::waiting), 1);
        EXPECT_EQ(field_byte(object, object::flags), 0xC0) << "hittable while it waits";
        // Puts the goon back on the exact x of the case after the first frame, and the entry is
        // then called without a move, since one pixel decides between waiting and approaching.
        set_field_word(object, object::x, c.x);
        if (c.hit) field_byte(object, object::flags) |= object_flag::hit;
        enemy_3a_entry(object, field_byte(object, object::state));
        EXPECT_EQ(field_byte(object, object::state), c.state) << c.x << " " << c.hit;
        EXPECT_EQ(field_byte(object, fat_goon::waiting), c.state == 2 ? 0 : 1);
    }
}

TEST_F(FatGoons, Type6FEntersTowardTheMiddleAndJumpsUpOntoTheFirstOpenCell)
{
    const struct {
        uint8_t variant;
        uint16_t x, x_speed;
        uint8_t facing, vitality;
    } cases[] = {{0x00, 100, 0x200, 0x20, plain_vitality}, {0x81, 224, 0xFE00, 0x60, 1}};
    for (const auto& c : cases) {
        fill_floor_map(0x80);
        uint16_t object = goon(0x6F, c.variant);
        enemy_6f_entry(object, 0);
        EXPECT_EQ(field_word(object, object::x), c.x);
        EXPECT_EQ(field_word(object, object::x_speed), c.x_speed);
        EXPECT_EQ(field_byte(object, object::facing), c.facing);
        EXPECT_EQ(field_byte(object, object::vitality), c.vitality);
        EXPECT_EQ(field_word(object, object::behaviour), 0x76B2);
        EXPECT_EQ(field_word(object, object::z_speed), fat_rise_speed);
        // Clears the speed so that the next check proves the entry writes the scroll's rise speed
        // again in each frame over the wall, and not just once at set-up.
        set_field_word(object, object::z_speed, 0);
        frame(object, enemy_6f_entry);
        EXPECT_EQ(field_word(object, object::z_speed), fat_rise_speed) << "carried by the scroll over the wall";
        fill_floor_map(0x13);
        frame(object, enemy_6f_entry);
        EXPECT_EQ(field_byte(object, fat_goon::cell_ahead), 0x13);
        EXPECT_EQ(field_byte(object, object::ground_low), 24);
        // The jump clears the layer bits of facing and keeps only the left or right bit, although
        // the cell 0x13 names layer 1. Only the height is taken from the cell here, 3 x 8 = 24.
        EXPECT_EQ(field_byte(object, object::facing), c.facing & 0x40);
        EXPECT_EQ(field_word(object, object::z_speed), 0x400);
        EXPECT_EQ(field_byte(object, object::flags), 0x88);
        EXPECT_EQ(field_byte(object, object::animation), 0x84);
        for (int n = 0; n < 60 && field_byte(object, object::state) == 1; ++n) frame(object, enemy_6f_entry);
        EXPECT_EQ(field_byte(object, object::state), 2);
        EXPECT_EQ(field_byte(object, object::flags), 0xC0);
    }
}

TEST_F(FatGoons, Type70RisesWithTheScrollThenJumpsOutSideways)
{
    uint16_t object = goon(0x70, 0x01);
    frame(object, enemy_70_entry);
    EXPECT_EQ(field_word(object, object::x), 288);
    EXPECT_EQ(field_byte(object, object::facing), 0x60) << "right of 223: faces left";
    EXPECT_EQ(field_word(object, object::behaviour), 0x765A);
    // The z speed of 1.5 takes -128 to -126.5. The word holds the whole pixels rounded down, so it
    // reads -127.
    EXPECT_EQ(field_word(object, object::z), static_cast<uint16_t>(-0x80 + 1)) << "-0x80, moved by the rise";
    // 0x7F pixels to rise at 1.5 a frame: 85 frames below 0.
    int frames_below = 0;
    // z is an unsigned word that wraps below 0, so it is cast to a signed one to test the sign.
    // After 85 more moves of 1.5, -126.5 has become 1, and the entry of the next frame sees it and
    // starts the jump.
    while (static_cast<int16_t>(field_word(object, object::z)) < 0 && frames_below < 200) {
        frame(object, enemy_70_entry);
        ASSERT_EQ(field_byte(object, object::step), 0);
        ++frames_below;
    }
    EXPECT_EQ(frames_below, 85);
    frame(object, enemy_70_entry);
    EXPECT_EQ(field_byte(object, object::step), 1);
    EXPECT_EQ(field_word(object, object::x_speed), 0xFE00);
    EXPECT_EQ(field_word(object, object::z_speed), 0x400);
    EXPECT_EQ(field_byte(object, object::facing) & 0x30, 0x10);
    EXPECT_EQ(field_byte(object, object::flags), 0x88);
    for (int n = 0; n < 60 && field_byte(object, object::state) == 1; ++n) frame(object, enemy_70_entry);
    EXPECT_EQ(field_byte(object, object::state), 2);
    EXPECT_EQ(field_byte(object, object::flags), 0xC0);
}

// The variant is the length of the charge: it is moved into the timer and cleared. With variant 3,
// the frame that sets the speed is followed by two more in state 1, and the third starts the
// approach.
TEST_F(FatGoons, Type28ChargesForItsVariantsFramesThenTurnsToThePlayer)
{
    fill_floor_map(0x25);
    uint16_t object = goon(0x28, 3);
    frame(object, enemy_28_entry);
    EXPECT_EQ(field_byte(object, object::timer), 3);
    EXPECT_EQ(field_byte(object, object::variant), 0);
    frame(object, enemy_28_entry);
    EXPECT_EQ(field_byte(object, object::animation), 0x90);
    EXPECT_EQ(field_word(object, object::x_speed), 0x200) << "the player lies to the right";
    EXPECT_EQ(field_byte(object, object::facing) & 0x70, 0x20) << "facing right on layer 2";
    EXPECT_EQ(field_byte(object, object::ground_low), 40);
    frames(object, enemy_28_entry, 2);
    EXPECT_EQ(field_byte(object, object::state), 1);
    frame(object, enemy_28_entry);
    EXPECT_EQ(field_byte(object, object::state), 2);
    EXPECT_EQ(field_byte(object, object::timer), 0);
    // State 2 has replaced the charge's fixed 0x200 by a speed made from the heading: 16 x 0x40 =
    // 0x400, four pixels a frame to the right and none in y.
    EXPECT_EQ(field_word(object, object::x_speed), 0x400) << "16 x the stand-in sine of a right heading";
    EXPECT_EQ(field_word(object, object::y_speed), 0);
}

TEST_F(FatGoons, Type28TakesTheLayerAndGroundOfOpenCellsOnly)
{
    const struct {
        uint8_t cell, layer, ground_low;
    } cases[] = {{0x25, 0x20, 40}, {0x30, 0x30, 0}, {0xA5, 0x10, 0x55}, {0x80, 0x10, 0x55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.cell});
        uint16_t object = goon(0x28, 3);
        frame(object, enemy_28_entry);
        ASSERT_EQ(field_byte(object, object::state), 1);
        // Starts on layer 1, which neither open cell below has, and with a ground no height can
        // give. An open cell then changes both, while 0xA5, which is 0x25 with the wall bit,
        // leaves both.
        field_byte(object, object::facing) = static_cast<uint8_t>((field_byte(object, object::facing) & ~0x30) | 0x10);
        field_byte(object, object::ground_low) = 0x55;
        fill_floor_map(c.cell);
        frame(object, enemy_28_entry);
        EXPECT_EQ(field_byte(object, object::facing) & 0x30, c.layer);
        EXPECT_EQ(field_byte(object, object::ground_low), c.ground_low);
    }
}

// Variant 1 reads the record 2, 3, 0x40, 0x00: repeat 2, timer 3, and an angle and speed byte that
// are stored side by side as the word 0x4000. Until the walk starts the flags are 0x08, and 0x80
// once it does.
TEST_F(FatGoons, Type2CWaitsInactiveThenWalksInAlongItsRecord)
{
    uint16_t object = goon(0x2C, 1);
    frame(object, enemy_2c_entry);
    EXPECT_EQ(field_byte(object, object::flags), 0x08);
    EXPECT_EQ(field_byte(object, object::facing), 0x60);
    EXPECT_EQ(field_byte(object, object::animation), 0x82);
    EXPECT_EQ(field_word(object, object::behaviour), 0x76B2);
    EXPECT_EQ(field_byte(object, object::timer), 3);
    EXPECT_EQ(field_word(object, fat_goon::walk_angle), 0x4000);
    frame(object, enemy_2c_entry);
    EXPECT_EQ(field_byte(object, object::flags), 0x08);
    frame(object, enemy_2c_entry);
    EXPECT_EQ(field_byte(object, object::flags), 0x80);
    EXPECT_EQ(field_word(object, object::y_speed), 0x400) << "angle 0x40 at full speed: down the screen";
    EXPECT_EQ(field_word(object, object::x_speed), 0);
    frame(object, enemy_2c_entry);
    EXPECT_EQ(field_byte(object, object::step), 2) << "on level floor";
    frames(object, enemy_2c_entry, 2);
    EXPECT_EQ(field_byte(object, object::state), 1);
    frame(object, enemy_2c_entry);
    EXPECT_EQ(field_byte(object, object::state), 2);
    EXPECT_EQ(field_byte(object, object::flags), 0xC0);
    EXPECT_EQ(field_word(object, object::y_speed), 0);
}

// Starts each test with a type 0x12 goon whose set-up frame has run, so the next frame of its
// entry is the lift. The base SetUp has to come first, because placing the goon needs the reset
// bench and its set-up reads the tables.
struct FatGoon12 : FatGoons {
    uint16_t object = 0;

    void SetUp() override
    {
        FatGoons::SetUp();
        object = goon(0x12, 0x07);
        frame(object, enemy_12_entry);
    }

    // Points to the load only after the lift has spawned it, so call it after at least one more
    // frame than SetUp runs.
    uint16_t load() const { return field_word(object, fat_goon::linked); }
};

TEST_F(FatGoon12, LiftsAtHalfSpeedToTheLeft)
{
    EXPECT_EQ(field_byte(object, fat_goon::repeat), 7);
    EXPECT_EQ(field_byte(object, object::animation), 0xA6);
    for (auto [heading, speed] : {std::pair<uint8_t, uint16_t>{0x60, 0xFF00}, {0x20, 0x200}, {0xC0, 0x200}, {0x40, 0xFF00}}) {
        // The lift moves on to step 1 and overwrites the repeat with 8. Until then the repeat
        // holds the placed variant, which the load receives, so both must be put back before each
        // heading is tried.
        field_byte(object, object::step) = 0;
        field_byte(object, fat_goon::repeat) = 7;
        field_byte(object, object::heading) = heading;
        fat_goon_12_lift(object);
        EXPECT_EQ(field_word(object, object::x_speed), speed) << std::hex << int(heading);
        EXPECT_EQ(field_byte(object, object::timer), 64);
        EXPECT_EQ(field_byte(object, object::step), 1);
        EXPECT_EQ(field_byte(object, fat_goon::repeat), 8);
        EXPECT_EQ(field_byte(load(), object::variant), 7) << "the load takes the placed variant";
        EXPECT_EQ(field_byte(load(), fat_goon::carried_mark), 1);
        EXPECT_EQ(field_byte(load(), object::type), 0x31);
    }
}

TEST_F(FatGoon12, WithoutAFreeSlotItApproachesOnItsFirstStep)
{
    for (uint16_t n = 0; n < object_slots::list_1_count; ++n) place_object(list_1_slot(n), {{object::flags, 0xC0}});
    frame(object, enemy_12_entry);
    EXPECT_EQ(field_byte(object, object::state), 2);
    EXPECT_EQ(field_byte(object, object::timer), 0);
}

TEST_F(FatGoon12, CarriesTheLoadOverItsHeadAndDriftsTowardThePlayersRow)
{
    set_object_fields(object, {{object::x, 80}, {object::y, 140}, {object::z, 10}});
    frame(object, enemy_12_entry);   // lifts
    uint16_t carried = load();
    // Only the goon's entry runs here, so the load never changes its own state. The test writes
    // the state that the load has while it is carried.
    field_byte(carried, object::state) = 1;
    enemy_12_entry(object, field_byte(object, object::state));
    EXPECT_EQ(field_word(carried, object::x), field_word(object, object::x));
    EXPECT_EQ(field_word(carried, object::y), 140);
    EXPECT_EQ(field_word(carried, object::z), 10 + 68);
    EXPECT_EQ(field_byte(carried, object::animation_flags) & 0x80, 0x80);
    EXPECT_EQ(field_byte(object, object::timer), 63);
    // A timer of 1 runs out in the next entry, which refills it with 16, takes one off the repeat
    // and aims again. The carry starts with timer 64 and repeat 8, so if nothing stops it sooner
    // it lasts 64 + 7 x 16 = 176 frames.
    field_byte(object, object::timer) = 1;
    enemy_12_entry(object, field_byte(object, object::state));
    EXPECT_EQ(field_byte(object, object::timer), 16);
    EXPECT_EQ(field_byte(object, fat_goon::repeat), 7);
    EXPECT_EQ(field_word(object, object::x_speed), 4);
    EXPECT_EQ(field_word(object, object::y_speed), 0xFFC0) << "the player is up the screen: heading 0x80 or more";
    // The last repeat ends the carry.
    field_byte(object, object::timer) = 1;
    field_byte(object, fat_goon::repeat) = 1;
    frame(object, enemy_12_entry);
    EXPECT_EQ(field_byte(object, object::step), 2);
    EXPECT_EQ(field_byte(object, object::animation), 0xA7);
    EXPECT_EQ(field_byte(object, object::timer), 16);
    EXPECT_EQ(field_word(object, object::x_speed), 0);
    EXPECT_EQ(field_word(object, object::y_speed), 0);
}

TEST_F(FatGoon12, DriftsUpTheScreenOnlyTowardAPlayerAboveItsRow)
{
    // The goon at (300, 100), the player to its left or right. The aim
    // gives the octant: 0x40 for the left, 0x00 for the right, XOR 0xC0
    // when the player is up the screen (a smaller y), bit 5 set for the
    // flatter or steeper half. On its own row (0x60, 0x00) the goon drifts
    // down the screen; one row up (0x80, 0xE0) it drifts up.
    const struct {
        uint16_t player_x, player_y;
        // Bit 7 of the heading decides the y speed. One row up on the left, 0x40 XOR 0xC0 gives
        // 0x80 and the drift is 0xFFC0, a quarter pixel up. On the same row the heading is 0x60,
        // bit 7 is clear and the drift is 0x0040, down.
        uint8_t heading;
        uint16_t y_speed;
    } cases[] = {{100, states_player_y, 0x60, 0x0040},       {100, states_player_y - 1, 0x80, 0xFFC0},
                 {500, states_player_y, 0x00, 0x0040},       {500, states_player_y - 1, 0xE0, 0xFFC0},
                 {250, states_player_y - 100, 0xA0, 0xFFC0}, {350, states_player_y + 100, 0x20, 0x0040}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player_x << ", " << c.player_y);
        for (uint16_t n = 0; n < object_slots::list_1_count; ++n) place_object(list_1_slot(n), {});
        set_object_fields(player, {{object::x, c.player_x}, {object::y, c.player_y}});
        object = goon(0x12, 0x07);
        frame(object, enemy_12_entry);
        frame(object, enemy_12_entry);   // lifts
        // Set after the lift, whose frame has already moved the goon, so that the aim starts from
        // exactly (300, 100). One pixel of y changes the expected heading.
        set_object_fields(object, {{object::x, 300}, {object::y, states_player_y}});
        field_byte(object, object::timer) = 1;
        enemy_12_entry(object, field_byte(object, object::state));
        EXPECT_EQ(field_byte(object, object::heading), c.heading);
        EXPECT_EQ(field_word(object, object::y_speed), c.y_speed);
        EXPECT_EQ(field_byte(object, object::step), 1) << "carries on";
    }
}

TEST_F(FatGoon12, StopsCarryingWhenCloseToThePlayerInTheMiddle)
{
    const struct {
        uint16_t player_x, x, y;
        // Step 2 means the carry ended. It needs a row distance below 16, an x distance below 96
        // (105 to 200 is 95, 104 is 96), and the goon's own x from 96 to 351. At 352 or 95 it
        // carries on although the player is only 28 or 5 pixels away.
        uint8_t step;
    } cases[] = {{200, 120, states_player_y + 15, 2}, {200, 120, states_player_y + 16, 1}, {200, 104, states_player_y, 1},
                 {200, 105, states_player_y, 2},      {380, 351, states_player_y, 2},      {380, 352, states_player_y, 1},
                 {100, 96, states_player_y, 2},       {100, 95, states_player_y, 1}};
    for (const auto& c : cases) {
        set_object_fields(player, {{object::x, c.player_x}});
        for (uint16_t n = 0; n < object_slots::list_1_count; ++n) place_object(list_1_slot(n), {});
        object = goon(0x12, 0x07);
        frame(object, enemy_12_entry);
        frame(object, enemy_12_entry);
        // Moves the goon onto the edge being tested and clears the speeds left by the lift, so
        // that only the position decides.
        set_object_fields(object, {{object::x, c.x}, {object::y, c.y}, {object::x_speed, 0}, {object::y_speed, 0}});
        frame(object, enemy_12_entry);
        EXPECT_EQ(field_byte(object, object::step), c.step) << c.player_x << " " << c.x << " " << c.y;
    }
}

TEST_F(FatGoon12, FlinchesWhenItsLoadIsTaken)
{
    frame(object, enemy_12_entry);
    // State 0x80 in the load tells the goon that it no longer has it. The goon must leave the
    // carry at once for state 4, with action and step starting at 0.
    field_byte(load(), object::state) = 0x80;
    frame(object, enemy_12_entry);
    EXPECT_EQ(field_byte(object, object::state), 4);
    EXPECT_EQ(field_byte(object, object::action), 0);
    EXPECT_EQ(field_byte(object, object::step), 0);
}

TEST_F(FatGoon12, ThrowsAtTheMarkTheWayItFaces)
{
    for (uint8_t facing : {uint8_t{0x40}, uint8_t{0x00}}) {
        object = goon(0x12, 0x07);
        frame(object, enemy_12_entry);
        frame(object, enemy_12_entry);
        // Skips the carry and goes straight to the throw. The lift has to run first, because the
        // throw needs a load to let go of.
        field_byte(object, object::step) = 2;
        field_byte(object, object::heading) = facing ? 0x60 : 0x20;
        field_byte(object, object::facing) = facing;
        frame(object, enemy_12_entry);
        EXPECT_EQ(field_byte(object, object::step), 2) << "waits for the mark";
        EXPECT_EQ(field_byte(load(), object::state), 0);
        // Bit 1 of the animation flags is the mark at which the load is let go. It then flies at
        // 3.5 pixels a frame, 0x0380 to the right or 0xFC80 to the left, and rises at 1.
        field_byte(object, object::animation_flags) = 0x02;
        enemy_12_entry(object, field_byte(object, object::state));
        EXPECT_EQ(field_byte(load(), object::state), 2);
        EXPECT_EQ(field_word(load(), object::x_speed), facing ? 0xFC80 : 0x0380);
        EXPECT_EQ(field_word(load(), object::z_speed), 0x100);
        EXPECT_EQ(field_byte(object, object::timer), 32);
        EXPECT_EQ(field_byte(object, object::step), 3);
    }
}

TEST_F(FatGoon12, NeverLeavesTheKindOfFloorItStartedOn)
{
    EXPECT_EQ(field_byte(object, fat_goon::start_cell), 0x00);
    // Open floor of another height lies two cells to the right.
    uint16_t x = field_word(object, object::x);
    // For x 120 this is (120 - 64) / 8 + 2 = 9, the cell that begins at x 64 + 9 x 8 = 136. The
    // row for y 100 is (112 - 100) / 8 = 1, because rows count up the screen from y 112.
    uint16_t column = static_cast<uint16_t>((x - 64) / 8 + 2);
    uint16_t row = static_cast<uint8_t>(112 - states_player_y) / 8;
    place_floor_rows(row, column, {{0x01}});
    field_byte(object, object::heading) = 0x00;
    // At x 134 the goon is still on the cell it started on, two pixels short of the raised one, so
    // it must look ahead to find it. At x 120 the raised cell is 16 pixels away and does not stop
    // the lift from moving it.
    set_field_word(object, object::x, static_cast<uint16_t>(x + 14));
    frame(object, enemy_12_entry);
    EXPECT_EQ(field_word(object, object::x_speed), 0) << "the cell ahead differs";
    set_field_word(object, object::x, x);
    // Goes back to the lift step, because the speed to the side is chosen there and the frame
    // before has already moved on to the carry.
    field_byte(object, object::step) = 0;
    frame(object, enemy_12_entry);
    EXPECT_EQ(field_word(object, object::x_speed), 0x200) << "the same floor ahead";
}

}  // namespace
