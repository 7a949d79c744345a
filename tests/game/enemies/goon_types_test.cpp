// The 34 goon types: each setup's vitality, behaviour word, status and
// state after state 0 for variants 0, 1, 0x80 and 0x81; the status of the
// entrances frame by frame until the approach; the state-4 routine and the
// end of frame by type; a type-0x15 goon's approach without a behaviour
// word.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/enemies/enemy_engine.h"
#include "game/enemies/goon_types.h"
#include "tests/game/enemies/goon_entrance_fixture.h"

namespace {

using namespace goon_fixture;

using Entry = void (*)(uint16_t, uint8_t);

enum Weak : uint8_t { never, with_variant, always, with_bit_0_clear, with_bit_7 };

constexpr uint16_t start_approach = generic_enemy::behaviour_record;

struct TypeCase {
    uint8_t type;
    Entry entry;
    uint8_t vitality;   // of the setup record
    Weak weak;
    uint16_t behaviour;
    uint8_t state, status;   // after state 0
    bool keeps_variant;
};

const TypeCase types[] = {
    {0x01, run_goon_type_01, vitality_b, with_variant, 0x7D37, 2, 0xC0, false},
    {0x03, run_goon_type_03, vitality_a, with_variant, 0x7808, 2, 0xC0, false},
    {0x06, run_goon_type_06, vitality_b, never, 0x7D37, 1, 0xC0, false},
    {0x08, run_goon_type_08, vitality_d, never, 0x7D8F, 1, 0xC8, false},
    {0x0A, run_goon_type_0a, vitality_d, with_variant, 0x7D8F, 2, 0xC0, false},
    {0x0C, run_goon_type_0c, vitality_a, with_variant, 0x7860, 2, 0xC0, false},
    {0x0D, run_goon_type_0d, vitality_c, with_variant, 0x7DE7, 2, 0xC0, false},
    {0x15, run_goon_type_15, vitality_walk_in, never, 0x0000, 1, 0x08, false},
    {0x16, run_goon_type_16, vitality_generic, never, start_approach, 1, 0x80, true},
    {0x17, run_goon_type_17, vitality_generic, with_bit_0_clear, start_approach, 1, 0x04, false},
    {0x18, run_goon_type_18, vitality_b, never, 0x7D37, 1, 0x08, false},
    {0x1B, run_goon_type_1b, vitality_c, never, 0x7DE7, 1, 0x08, false},
    {0x1C, run_goon_type_1c, vitality_generic, with_variant, start_approach, 2, 0xC0, false},
    {0x1D, run_goon_type_1d, vitality_generic, never, start_approach, 1, 0x08, false},
    {0x1E, run_goon_type_1e, vitality_generic, never, start_approach, 1, 0x80, false},
    {0x25, run_goon_type_25, vitality_generic, never, start_approach, 1, 0xC0, false},
    {0x26, run_goon_type_26, vitality_generic, never, start_approach, 1, 0x80, true},
    {0x27, run_goon_type_27, vitality_b, never, 0x7D37, 1, 0xC0, false},
    {0x29, run_goon_type_29, vitality_c, never, 0x7DE7, 1, 0xC0, false},
    {0x2A, run_goon_type_2a, vitality_d, never, 0x7D8F, 1, 0xC0, false},
    {0x2B, run_goon_type_2b, vitality_generic, never, start_approach, 1, 0xC8, false},
    {0x2E, run_goon_type_2e, vitality_generic, always, start_approach, 1, 0xC0, false},
    {0x34, run_goon_type_34, vitality_a, never, 0x7860, 1, 0xC0, false},
    {0x39, run_goon_type_39, vitality_generic, never, start_approach, 1, 0x80, true},
    {0x3B, run_goon_type_3b, vitality_3b, with_variant, 0x7CDF, 2, 0xC0, false},
    {0x3C, run_goon_type_3c, vitality_b, never, 0x7D37, 1, 0x80, true},
    {0x3F, run_goon_type_3f, vitality_generic, with_bit_7, start_approach, 1, 0x80, false},
    {0x67, run_goon_type_67, vitality_a, with_variant, 0x7910, 2, 0xC0, false},
    {0x6B, run_goon_type_6b, vitality_a, with_variant, 0x78B8, 2, 0xC0, false},
    {0x6D, run_goon_type_6d, vitality_d, with_bit_7, 0x7D8F, 1, 0x88, false},
    {0x6E, run_goon_type_6e, vitality_a, with_bit_7, 0x7860, 1, 0x80, false},
    {0x71, run_goon_type_71, vitality_generic, never, start_approach, 1, 0xC0, false},
    {0x73, run_goon_type_73, vitality_generic, with_bit_7, start_approach, 1, 0x80, false},
    {0x74, run_goon_type_74, vitality_a, with_bit_7, 0x7860, 1, 0x80, false},
};

bool weak_for(Weak weak, uint8_t variant)
{
    switch (weak) {
    case never: return false;
    case with_variant: return variant != 0;
    case always: return true;
    case with_bit_0_clear: return (variant & 0x01) == 0;
    case with_bit_7: return (variant & 0x80) != 0;
    }
    return false;
}

TEST(GoonTypes, EverySetupGivesItsVitalityBehaviourStatusAndState)
{
    ASSERT_EQ(sizeof types / sizeof types[0], 34u);
    for (const TypeCase& c : types) {
        for (uint8_t variant : {0x00, 0x01, 0x80, 0x81}) {
            reset_goon_bench();
            uint16_t goon = place_goon(c.type, variant);
            c.entry(goon, 0);
            SCOPED_TRACE(testing::Message() << "type " << std::hex << int(c.type) << " variant " << int(variant));
            EXPECT_EQ(field_byte(goon, object::vitality), weak_for(c.weak, variant) ? 1 : c.vitality);
            EXPECT_EQ(field_word(goon, object::behaviour), c.behaviour);
            EXPECT_EQ(field_byte(goon, object::state), c.state);
            EXPECT_EQ(field_byte(goon, object::flags), c.status);
            EXPECT_EQ(field_byte(goon, object::variant), c.keeps_variant ? variant : 0);
        }
    }
}

// One frame of a goon: its entry, the move by its speeds, and every
// animation ending at once with its mark on.
void goon_frame(uint16_t goon, Entry entry)
{
    entry(goon, field_byte(goon, object::state));
    move_by_speeds(goon);
    field_byte(goon, object::animation_flags) |= 0x03;
}

// The statuses from state 0 until the goon reaches state 2, as runs of
// (status, frames).
std::vector<std::pair<uint8_t, int>> status_runs(uint16_t goon, Entry entry)
{
    std::vector<std::pair<uint8_t, int>> runs;
    for (int frame = 0; frame < 400 && field_byte(goon, object::state) != 2; ++frame) {
        goon_frame(goon, entry);
        uint8_t status = field_byte(goon, object::flags);
        if (!runs.empty() && runs.back().first == status)
            ++runs.back().second;
        else
            runs.push_back({status, 1});
    }
    return runs;
}

TEST(GoonTypes, EntrancesShowTheirStatusFrameByFrameUntilTheApproach)
{
    using Runs = std::vector<std::pair<uint8_t, int>>;
    const struct {
        uint8_t type;
        Entry entry;
        uint8_t variant;
        Runs runs;   // a count of 0: as many frames as the fall takes
    } cases[] = {
        // Placed left of their marks: they start at once.
        {0x17, run_goon_type_17, 0, {{0x04, 1}, {0x80, 1}, {0xC0, 6}}},
        {0x3F, run_goon_type_3f, 0, {{0x80, 2}, {0xC0, 7}}},
        {0x74, run_goon_type_74, 1, {{0x80, 2}, {0xC0, 8}}},
        {0x18, run_goon_type_18, 0, {{0x08, 4}, {0x88, 0}, {0xC0, 1}}},
        {0x1E, run_goon_type_1e, 0, {{0x80, 2}, {0xC8, 0}, {0xC0, 1}}},
        {0x08, run_goon_type_08, 0, {{0xC8, 0}, {0xC0, 2}}},
        {0x6D, run_goon_type_6d, 0, {{0x88, 0}, {0xC0, 1}}},
        // Lands after 17 frames at 2 pixels a frame, descends until its timer
        // of 104 frames runs out, and approaches on the next frame.
        {0x2B, run_goon_type_2b, 0, {{0xC8, 17}, {0xC0, 89}}},
        {0x29, run_goon_type_29, 3, {{0xC0, 5}}},
        {0x2E, run_goon_type_2e, 3, {{0xC0, 6}}},
        // Never approaches: walks off from frame 4 and is freed at x 448.
        {0x27, run_goon_type_27, 0, {{0xC0, 152}, {0x00, 248}}},
        {0x01, run_goon_type_01, 0, {{0xC0, 1}}},
        {0x03, run_goon_type_03, 1, {{0xC0, 1}}},
        {0x0A, run_goon_type_0a, 0, {{0xC0, 1}}},
        {0x0C, run_goon_type_0c, 0, {{0xC0, 1}}},
        {0x0D, run_goon_type_0d, 0, {{0xC0, 1}}},
        {0x1C, run_goon_type_1c, 0, {{0xC0, 1}}},
        {0x3B, run_goon_type_3b, 0, {{0xC0, 1}}},
        {0x67, run_goon_type_67, 0, {{0xC0, 1}}},
        {0x6B, run_goon_type_6b, 0, {{0xC0, 1}}},
        // Through the entrance steps of the fat goons' code.
        {0x25, run_goon_type_25, 2, {{0xC0, 4}}},
        {0x26, run_goon_type_26, 0, {{0x80, 2}, {0xC0, 65}}},
        {0x16, run_goon_type_16, 0, {{0x80, 15}, {0xC0, 1}}},
        {0x3C, run_goon_type_3c, 0, {{0x80, 15}, {0xC0, 1}}},
        {0x1D, run_goon_type_1d, 0, {{0x08, 3}, {0x80, 7}, {0xC0, 1}}},
        {0x71, run_goon_type_71, 0, {{0xC0, 0}, {0x88, 0}, {0xC0, 1}}},
    };
    for (const auto& c : cases) {
        reset_goon_bench();
        // The airborne ones start 40 pixels up.
        uint16_t goon = place_goon(c.type, c.variant, 150, 120, c.type == 0x71 ? 0 : 40);
        Runs runs = status_runs(goon, c.entry);
        SCOPED_TRACE(testing::Message() << "type " << std::hex << int(c.type));
        EXPECT_EQ(field_byte(goon, object::state), c.type == 0x27 ? 1 : 2);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, c.runs[i].first) << i;
            if (c.runs[i].second != 0) {
                EXPECT_EQ(runs[i].second, c.runs[i].second) << i;
            }
        }
    }
}

TEST(GoonTypes, TheStateFourRoutineAndTheEndOfFrameGoByType)
{
    // A goon of each kind in state 4 with reaction class 13 (which runs
    // nothing) over a wall cell: only the action-class types drop dead
    // (class 12) there; type 0x1C reacts through the goons' class routine.
    const struct {
        Entry entry;
        uint8_t action_after;
    } cases[] = {
        {run_goon_type_01, 13}, {run_goon_type_6d, 12}, {run_goon_type_6e, 12},
        {run_goon_type_71, 12}, {run_goon_type_73, 12}, {run_goon_type_1c, 13},
    };
    for (const auto& c : cases) {
        reset_goon_bench();
        fill_floor_map(0x80);
        uint16_t goon = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, 4}, {object::action, 13},
                                                     {object::x, 150}, {object::y, 120}, {object::vitality, 5}});
        c.entry(goon, 4);
        EXPECT_EQ(field_byte(goon, object::action), c.action_after);
    }
    // Without vitality and struck by a kind-20 hit, type 0x1C flies off
    // (class 10 or 11); another goon gets the knock-down class of the hit.
    for (Entry entry : {run_goon_type_1c, run_goon_type_0a}) {
        reset_goon_bench();
        uint16_t player = object_at_slot(player_slot(0));
        uint16_t goon = place_object(enemy_slot(0), {{object::flags, 0xE0}, {object::state, 2}, {object::x, 150},
                                                     {object::y, 120}, {object::vitality, 0}, {object::attacker, player},
                                                     {object::hit_received, 20}, {object::timer, 5}, {object::type, 1}});
        set_field_word(goon, object::target, player);
        entry(goon, 9);   // a state without a routine: only the end of the frame
        EXPECT_EQ(field_byte(goon, object::state), 4);
        uint8_t action = field_byte(goon, object::action);
        bool flies_off = action == 10 || action == 11, knocked_down = action == 2 || action == 3;
        EXPECT_TRUE(entry == run_goon_type_1c ? flies_off : knocked_down) << int(action);
    }
}

TEST(GoonTypes, AHangingOrWaitingGoonGoesOnOnceXIsBelowItsMark)
{
    // The drop (type 0x1E) and the hat goon's jump-in (type 0x18) take
    // their mark from entry 0 of their tables: 0x100 for both.
    const struct {
        uint8_t type;
        Entry entry;
        uint16_t x;
        uint8_t step;
    } cases[] = {
        {0x1E, run_goon_type_1e, 300, 0}, {0x1E, run_goon_type_1e, 256, 0}, {0x1E, run_goon_type_1e, 255, 1},
        {0x1E, run_goon_type_1e, 64, 1},  {0x18, run_goon_type_18, 256, 0}, {0x18, run_goon_type_18, 255, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << std::hex << int{c.type} << std::dec << " x " << c.x);
        reset_goon_bench();
        uint16_t goon = place_goon(c.type, 0, 400);
        c.entry(goon, 0);
        ASSERT_EQ(field_word(goon, goon_entrance::x_mark), 0x100);
        set_field_word(goon, object::x, c.x);
        c.entry(goon, 1);
        EXPECT_EQ(field_byte(goon, object::step), c.step);
        EXPECT_EQ(field_byte(goon, object::state), 1);
    }
}

TEST(GoonTypes, AChargingGoonTakesTheLayerAndGroundOfOpenCellsOnly)
{
    // Type 0x25 charges (timer 9) over the cell; after its step the open
    // cell's layer bits and height x 8 are taken, a wall's are not.
    const struct {
        uint8_t cell, layer, ground_low;
    } cases[] = {{0x23, 0x20, 24}, {0x10, 0x10, 0}, {0x7F, 0x30, 120}, {0x80, 0x30, 0x55}, {0xA3, 0x30, 0x55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.cell});
        reset_goon_bench();
        uint16_t goon = place_goon(0x25, 9);
        run_goon_type_25(goon, 0);
        run_goon_type_25(goon, 1);
        ASSERT_EQ(field_byte(goon, object::step), 1);
        field_byte(goon, object::facing) = static_cast<uint8_t>((field_byte(goon, object::facing) & ~0x30) | 0x30);
        field_byte(goon, object::ground_low) = 0x55;
        fill_floor_map(c.cell);
        run_goon_type_25(goon, 1);
        EXPECT_EQ(field_byte(goon, object::state), 1) << "still charging";
        EXPECT_EQ(field_byte(goon, object::facing) & 0x30, c.layer);
        EXPECT_EQ(field_byte(goon, object::ground_low), c.ground_low);
    }
}

TEST(GoonTypes, OneOffTheRightEdgeIsReleased)
{
    reset_goon_bench();
    uint16_t goon = place_goon(0x01, 0, 448);
    run_goon_type_01(goon, 0);
    EXPECT_EQ(field_byte(goon, object::flags), 0);
    goon = place_goon(0x01, 0, 447);
    run_goon_type_01(goon, 0);
    EXPECT_EQ(field_byte(goon, object::flags), 0xC0);
}

TEST(GoonTypes, AWalkInGoonApproachesByTheRowsTheBoardShowsAtAddressZero)
{
    reset_goon_bench();
    uint16_t goon = place_goon(0x15, 0, 100);
    run_goon_type_15(goon, 0);
    ASSERT_EQ(field_word(goon, object::behaviour), 0);
    // Row 0 of the behaviour "record" at 0x0000 (tile-chip RAM): moves 5, 6,
    // 7, 8 with weights -, 0x10, 0x20, 0x30.
    const uint8_t row[] = {5, 6, 7, 8, 0, 0x10, 0x20, 0x30};
    for (uint16_t i = 0; i < 8; ++i) board_write(i, row[i]);
    field_byte(goon, object::state) = 2;
    field_byte(goon, object::timer) = 0;
    field_byte(goon, enemy::retarget_counter) = 16;
    // Random byte 0x40: 0x40 - 0x30 = 0x10, 0x10 - 0x20 < 0: move[2] = 7.
    set_random(0x40, 0x00);
    run_goon_type_15(goon, 2);
    EXPECT_EQ(field_byte(goon, object::action), 7);
    EXPECT_EQ(field_byte(goon, object::state), 2);
}

}  // namespace
