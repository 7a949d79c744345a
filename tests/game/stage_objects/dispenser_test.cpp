// The dispenser prop and the wall stamp: the stamp's three cells within
// the row, the release table's order and fallback, the jolt's height
// limit, and the variant that repeats its set-up.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/dispenser.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace stage_object_bench;

// Checks a prop that hands out objects when grabbed, jolts when hit from the right height, and
// marks three cells of the floor map as wall. The fixture fills its ROM records and gives the
// whole map one floor byte, so changed cells stand out. Tests call the wall stamp directly or run
// the prop's routine with a chosen state: 0 sets it up, 1 waits, and 0xFD, 0xFE and 0xFF run the
// jolt, the opening and the release. Results are read from the object, from the slot after it
// where new objects appear, from the sound queue and from the recorded bus writes.
constexpr uint8_t dispenser_bank = 0x16;
constexpr uint16_t release_table = 0x7A00;
constexpr uint8_t stamp_floor_cell = 0x13;   // layer 1, height 3

struct Dispenser : testing::Test {
    void SetUp() override
    {
        reset();
        // Records are four bytes long, so variant 2 reads 8 bytes past the base, here and in the
        // opening table.
        place_setup(dispenser_bank, 0x7EAD, 0x40, 0x01, 9);
        // Look record 2: release table 0x7A00, kind 0x0F, rest animation 0x86.
        place_banked(dispenser_bank, 0x7E3F + 8, {0x7A, 0x00, 0x0F, 0x86});
        // Opening record 2.
        place_banked(dispenser_bank, 0x7E95 + 8, {0x91, 0x92, 0x93, 0x94});
        place_banked(dispenser_bank, 0x7E39 + 2, {0x3C});   // object_16_flags[2]: the fallback
        // The release table by remaining count 0-4.
        place_banked(dispenser_bank, release_table, {0x0A, 0x05, 0x0C, 0x03, 0x04});
        // Released object and jolt objects: list 1, types 0x50-0x52.
        place_banked(dispenser_bank, 0x7ED5, {0, 0, 0, 0, 0, 1, 0, 0x50});
        // The jolt objects have types of their own, 0x51 and 0x52, apart from the released 0x50,
        // so the type found in a slot tells which record made it.
        place_banked(dispenser_bank, 0x7EC1, {0, 0, 0, 0, 0, 1, 0, 0x51});
        place_banked(dispenser_bank, 0x7EC9, {0, 0, 0, 0, 0, 1, 0, 0x52});
        game_bench_load_tables();
        select_rom_bank(dispenser_bank);
        fill_floor_map(stamp_floor_cell);
    }
    void TearDown() override { game_hooks = game_routines; }
};

// An object at floor row 5, column `column` (camera at 0, 0).
uint16_t place_at_column(uint16_t slot, uint16_t column, std::initializer_list<ObjectField> fields)
{
    // A cell is 8 pixels wide and column 0 begins at x 64, so column 20 stands at 64 + 160 = 224.
    uint16_t object = place_object(slot, {{object::flags, 0x80}, {object::x, static_cast<uint16_t>(64 + 8 * column)},
                                          {object::y, 72}});
    set_object_fields(object, fields);
    return object;
}

TEST_F(Dispenser, TheWallStampWritesThreeCellsWithinTheRow)
{
    // The stamp covers the object's own cell and the two to its left. A row has 64 cells and wraps
    // within itself: from column 0 the left neighbours are 63 and 62 of the same row.
    const struct {
        uint16_t column;
        std::vector<uint16_t> columns;
    } cases[] = {{0, {62, 63, 0}}, {1, {63, 0, 1}}, {2, {0, 1, 2}}, {63, {61, 62, 63}}};
    for (const auto& c : cases) {
        fill_floor_map(stamp_floor_cell);
        uint16_t object = place_at_column(list_1_slot(0), c.column, {{wall_stamp::anchors, 4}});
        clear_recorded_writes();
        uint16_t last = stamp_wall_cells(object);
        uint16_t cell = floor_cell_address(5, c.column);
        // The address returned is that of the object's own cell, the last of the three written.
        EXPECT_EQ(last, cell) << "column " << c.column;
        for (uint16_t column = 0; column < 64; ++column) {
            bool walled = column == c.columns[0] || column == c.columns[1] || column == c.columns[2];
            EXPECT_EQ(ram_byte(floor_cell_address(5, column)), walled ? 0xFF : stamp_floor_cell)
                << "column " << c.column << ": cell " << column;
        }
        // The rows above and below must keep their floor byte; a wrap carried into the address as
        // a whole would land in a neighbouring row.
        EXPECT_EQ(ram_byte(floor_cell_address(4, c.column)), stamp_floor_cell);
        EXPECT_EQ(ram_byte(floor_cell_address(6, c.column)), stamp_floor_cell);
        // The port: bank bit 1 on around the three cell writes, off after.
        std::vector<BusWrite> writes = recorded_writes;
        ASSERT_EQ(writes.size(), 5u);
        EXPECT_EQ(writes[0].address, board_address::control_port);
        EXPECT_EQ(writes[0].byte & 2, 2);
        // The cells are written from left to right, ending at the object's own; for column 1 that
        // is 63, 0, 1.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(writes[1 + k].address, floor_cell_address(5, c.columns[k]));
        EXPECT_EQ(writes[4].address, board_address::control_port);
        EXPECT_EQ(writes[4].byte & 3, 0);
        EXPECT_EQ(field_byte(object, wall_stamp::anchors), 5);
        // The byte the cell held before the stamp is kept in the object, while the map itself now
        // holds 0xFF.
        EXPECT_EQ(field_byte(object, wall_stamp::cell_byte), stamp_floor_cell);
        EXPECT_EQ(field_word(object, wall_stamp::cell_address), cell);
        EXPECT_EQ(field_byte(object, wall_stamp::cell_address_low), cell & 0xFF);
        EXPECT_EQ(field_word(object, wall_stamp::row_start), floor_cell_address(5, 0));
    }
}

TEST_F(Dispenser, FiveGrabsReadTheReleaseTableFromIndex4DownTo0)
{
    // The count left after a grab is the index, so five releases read entries 4, 3, 2, 1 and 0.
    // With one player just the entry 0x03 is below 4 and passes; 0x04, 0x0C, 0x05 and 0x0A give
    // way to the fallback.
    const struct {
        uint8_t players;
        std::vector<uint8_t> variants;
    } cases[] = {
        // One player: entries of 4 and up give the fallback 0x3C.
        {1, {0x3C, 0x03, 0x3C, 0x3C, 0x3C}},
        {4, {0x04, 0x03, 0x0C, 0x05, 0x0A}},
    };
    for (const auto& c : cases) {
        ram_byte(ram::players) = c.players;
        uint16_t prop = place_at_column(list_1_slot(0), 20, {{object::type, 0x06}, {object::variant, 2},
                                                             {object::attacker, 0x4A40}});
        list_1_06_entry(prop, 0);
        ASSERT_EQ(field_byte(prop, object::state), 1);
        EXPECT_EQ(field_byte(prop, dispenser::releases_left), 5);
        EXPECT_EQ(field_byte(prop, object::animation), 0x86);
        EXPECT_EQ(field_byte(prop, object::kind), 0x0F);
        // Set-up moves the prop up two pixels from the 72 it was placed at.
        EXPECT_EQ(field_word(prop, object::y), 70);
        std::vector<uint8_t> variants;
        for (int grab = 0; grab < 5; ++grab) {
            // Empties the other slots before each grab, so the released object lands in slot 1,
            // where it is looked up.
            for (uint16_t i = 1; i < object_slots::list_1_count; ++i) place_object(list_1_slot(i), {});
            // Puts the prop straight into the release state at its first step, in place of a
            // player's grab.
            set_object_fields(prop, {{object::state, 0xFF}, {object::action, 0}});
            list_1_06_entry(prop, 0xFF);
            uint16_t made = object_at_slot(list_1_slot(1));
            EXPECT_EQ(field_byte(made, object::type), 0x50);
            // The address in the prop's attacker field is handed to the released object as its
            // behaviour.
            EXPECT_EQ(field_word(made, object::behaviour), 0x4A40);
            variants.push_back(field_byte(made, object::variant));
            EXPECT_EQ(field_byte(prop, object::animation), 0x87);
            // The vitality holds at 9 while releases remain and is 0 once the fifth has used them
            // up.
            EXPECT_EQ(field_byte(prop, object::vitality), grab < 4 ? 9 : 0);
        }
        EXPECT_EQ(variants, c.variants) << int(c.players) << " players";
        EXPECT_EQ(field_byte(prop, dispenser::releases_left), 0);
        // Then it settles: 32 frames, back to state 1 and hittable.
        int frames = 0;
        // The limit of 40 keeps a prop that never settles from hanging the run; the count check
        // then fails instead.
        while (field_byte(prop, object::state) == 0xFF && frames < 40) {
            list_1_06_entry(prop, 0xFF);
            ++frames;
        }
        EXPECT_EQ(frames, 32);
        EXPECT_EQ(field_byte(prop, object::flags), 0xC0);
        EXPECT_EQ(field_byte(prop, object::animation), 0x86);
    }
}

TEST_F(Dispenser, AHitFromAnAttacker80AboveItsGroundJoltsItAndOne79AboveDoesNot)
{
    // The test is on attacker height minus ground: 96 - 16 = 80 jolts, 95 - 16 = 79 does not. For
    // height 0 the difference is -16, a very large number when taken as unsigned, so an attacker
    // below the ground level jolts the prop too.
    const struct {
        uint16_t height;
        bool jolts;
    } cases[] = {{96, true}, {95, false}, {16, false}, {0, true}};   // ground 16; 0 is below it
    for (const auto& c : cases) {
        for (uint16_t i = 1; i < object_slots::list_1_count; ++i) place_object(list_1_slot(i), {});
        uint16_t attacker = place_object(player_slot(0), {{object::flags, 0xC0}, {object::z, c.height}});
        // The attacker field holds the address of the player placed above, and the height is read
        // through it.
        uint16_t prop = place_at_column(list_1_slot(0), 20, {{object::type, 0x06}, {object::state, 1},
                                                             {object::flags, 0xE0}, {object::hit_received, 3},
                                                             {object::attacker, attacker}, {object::ground, 16},
                                                             {object::kind, 0x0F}, {dispenser::rest_animation, 0x86}});
        list_1_06_entry(prop, 1);
        EXPECT_EQ(field_byte(prop, object::state), c.jolts ? 0xFD : 1) << "height " << c.height;
        if (!c.jolts) continue;
        // The hittable bit and the hit bit are both gone, so the same hit is not taken twice
        // during the jolt.
        EXPECT_EQ(field_byte(prop, object::flags), 0x80);
        list_1_06_entry(prop, 0xFD);
        EXPECT_EQ(field_byte(prop, object::animation), 0x87);
        EXPECT_EQ(field_byte(object_at_slot(list_1_slot(1)), object::type), 0x51);   // kind 0x0F's jolt object
    }
}

TEST_F(Dispenser, Variant80RepeatsItsSetUpEveryFrameAndStampsNothing)
{
    uint16_t prop = place_at_column(list_1_slot(0), 20, {{object::type, 0x06}, {object::variant, 0x80}});
    for (int frame = 0; frame < 3; ++frame) {
        clear_recorded_writes();
        // Cleared before each frame so that 0x81 can only come from the set-up having run again.
        field_byte(prop, object::animation) = 0;
        list_1_06_entry(prop, 0);
        EXPECT_EQ(field_byte(prop, object::state), 0);
        EXPECT_EQ(field_byte(prop, object::animation), 0x81);   // the set-up ran again
        EXPECT_EQ(field_byte(prop, object::flags), 0x80);
        EXPECT_EQ(field_byte(prop, object::facing) & 0x30, 0x20);
        EXPECT_EQ(field_word(prop, object::y), 72);
        EXPECT_TRUE(recorded_writes.empty());
    }
    for (uint16_t column = 0; column < 64; ++column) EXPECT_EQ(ram_byte(floor_cell_address(5, column)), stamp_floor_cell);
}

TEST_F(Dispenser, GrabsWithoutVitalityPlayTheOpeningSequence)
{
    uint16_t prop = place_at_column(list_1_slot(0), 20, {{object::type, 0x06}, {object::variant, 2}});
    list_1_06_entry(prop, 0);
    // State 0xFE with no vitality left is what selects the opening sequence.
    set_object_fields(prop, {{object::state, 0xFE}, {object::vitality, 0}});
    list_1_06_entry(prop, 0xFE);
    EXPECT_EQ(field_byte(prop, object::animation), 0x91);
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x4800});
    field_byte(prop, object::animation_flags) = 2;   // a marked frame
    list_1_06_entry(prop, 0xFE);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x4800, 0x0C01}));
    // The three remaining opening animations and then the rest animation 0x86. Each step runs
    // twice: flag 0 must hold the present animation, flag 1 must bring in the next.
    for (uint8_t animation : {uint8_t{0x92}, uint8_t{0x93}, uint8_t{0x94}, uint8_t{0x86}}) {
        field_byte(prop, object::animation_flags) = 0;
        list_1_06_entry(prop, 0xFE);
        EXPECT_NE(field_byte(prop, object::animation), animation);
        field_byte(prop, object::animation_flags) = 1;
        list_1_06_entry(prop, 0xFE);
        EXPECT_EQ(field_byte(prop, object::animation), animation);
    }
    EXPECT_EQ(field_byte(prop, object::state), 1);
    EXPECT_EQ(field_byte(prop, object::flags), 0xC0);
}

}  // namespace
