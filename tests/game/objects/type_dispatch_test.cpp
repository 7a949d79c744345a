// Type entries: how a state byte selects a routine, the engine enemies'
// shape, and the own off-screen bounds.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/work_ram.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/objects/type_dispatch.h"
#include "game/objects/type_entries.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// Checks how a type or state byte picks a table entry, and what particular object entries do
// around the routine it selects. Stub routines log their number in ran and a stub release hook
// logs object addresses in released, so a test can compare which calls were made and how often.
// The entry tests place an object in work RAM, call its entry directly and read the fields back.
// Hooks, side widths and both logs are globals, so the fixture resets them, and a loop that
// compares a log clears it for each case.
std::vector<int> ran;
std::vector<uint16_t> released;

void routine_minus_1(uint16_t) { ran.push_back(-1); }
void routine_0(uint16_t) { ran.push_back(0); }
void routine_5(uint16_t) { ran.push_back(5); }

// Notes the object and returns 0 without touching its record, so any change in the flags comes
// from the entry under test.
uint16_t record_release(uint16_t object, uint16_t)
{
    released.push_back(object);
    return 0;
}

struct TypeDispatch : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        game_bench_load_tables();
        ran.clear();
        released.clear();
        game_hooks = game_routines;
        wide_object_left = 0;
        wide_object_right = 0;
    }
    void TearDown() override
    {
        // The hooks and side widths outlive the fixture, so a replaced hook or widened bound could
        // otherwise carry over into another fixture's tests.
        game_hooks = game_routines;
        wide_object_left = 0;
        wide_object_right = 0;
    }
};

TEST_F(TypeDispatch, Bit7IsIgnoredAndTheLowBitsReadSigned)
{
    const StateRoutine rows[] = {routine_minus_1, routine_0, nullptr, nullptr, nullptr, nullptr, routine_5};
    // First entry -1 with seven rows covers entries -1 to 5, at row entry + 1. State 0x85 drops
    // bit 7 to give 5, hence row 6; 0x7F reads as -1, hence row 0.
    const DispatchTable<StateRoutine> table = {"test_states", rows, -1, 7, dispatch_outside_does_nothing};
    const struct {
        uint8_t state;
        std::vector<int> expected;
    } cases[] = {
        {0x05, {5}}, {0x85, {5}}, {0x7F, {-1}}, {0xFF, {-1}}, {0x80, {0}},
        {0x01, {}},    // an empty state
        {0x06, {}},    // past the table
        {0xFE, {}},    // held without vitality: entry -2, before the table
    };
    for (const auto& c : cases) {
        ran.clear();
        run_selected_state(table, 0x4F80, c.state);
        EXPECT_EQ(ran, c.expected) << "state " << int(c.state);
    }
}

TEST_F(TypeDispatch, AnEngineEnemyWithoutARoutineForItsStateRunsOnlyTheEngineEnd)
{
    game_hooks.release_offscreen = record_release;
    // Read as signed entries, these are 1, 6 and -5.
    for (uint8_t state : {uint8_t{1}, uint8_t{6}, uint8_t{0x7B}}) {
        released.clear();
        uint16_t robot = place_object(enemy_slot(2), {{object::flags, 0xC0}, {object::type, 0x30},
                                                      {object::state, state}, {object::x, 200}});
        // The hook is expected exactly once even though x 200 is well on screen.
        enemy_30_entry(robot, state);
        EXPECT_EQ(released, std::vector<uint16_t>{robot}) << "state " << int(state);
        EXPECT_EQ(field_byte(robot, object::state), state);
        EXPECT_EQ(field_byte(robot, object::flags), 0xC0);
    }
}

TEST_F(TypeDispatch, Type32LeavesWhileTheStage7BossIsBeaten)
{
    game_hooks.release_offscreen = record_release;
    const struct {
        uint8_t beaten, state, flags;
        uint8_t expected_state, expected_flags;
        uint16_t expected_speed;
    } cases[] = {
        {0, 0x09, 0xC0, 0x09, 0xC0, 0x0123},   // not beaten: nothing changes
        {1, 0x09, 0xC0, 6, 0x80, 0},           // beaten: state 6, stopped
        {1, 0x09, 0x00, 0x09, 0x00, 0x0123},   // a freed record stays free
    };
    for (const auto& c : cases) {
        // Written for every case, zero included, because the byte would otherwise keep the
        // previous case's value.
        board_write(0x187E, c.beaten);
        uint16_t enemy = place_object(enemy_slot(4), {{object::flags, c.flags}, {object::type, 0x32},
                                                      {object::state, c.state}, {object::action, 5},
                                                      {object::step, 2}, {object::x_speed, 0x0123},
                                                      {object::x, 200}});
        enemy_32_entry(enemy, c.state);
        EXPECT_EQ(field_byte(enemy, object::state), c.expected_state);
        EXPECT_EQ(field_byte(enemy, object::flags), c.expected_flags);
        EXPECT_EQ(field_word(enemy, object::x_speed), c.expected_speed);
        // Flags 0x80 are expected only in the row where the enemy leaves, so they also pick out
        // the case whose action is cleared from 5 to 0.
        EXPECT_EQ(field_byte(enemy, object::action), c.expected_flags == 0x80 ? 0 : 5);
    }
}

TEST_F(TypeDispatch, TheEnemyTableLeavesType04AndTypes40To64WithoutAnEntry)
{
    EXPECT_EQ(dispatch_entry(enemy_type_entries, signed_state_index(0x04)), nullptr);
    // 0x40 reads as -64, the lowest signed index, and 0x64 as -28.
    EXPECT_EQ(dispatch_entry(enemy_type_entries, signed_state_index(0x40)), nullptr);
    EXPECT_EQ(dispatch_entry(enemy_type_entries, signed_state_index(0x64)), nullptr);
    EXPECT_EQ(dispatch_entry(enemy_type_entries, signed_state_index(0x30)), enemy_30_entry);
    // 0xB0 without bit 7 is 0x30, so both bytes reach the same entry.
    EXPECT_EQ(dispatch_entry(enemy_type_entries, signed_state_index(0xB0)), enemy_30_entry);
    EXPECT_EQ(dispatch_entry(list_1_type_entries, signed_state_index(0x11)), list_1_11_entry);
}

TEST_F(TypeDispatch, List1Type11IsFreedOutsideItsOwnBounds)
{
    // The first x freed on the right is 496 + right: 496 with no widening, 512 with 16.
    const struct {
        uint16_t x;
        int32_t right;
        uint8_t flags;
    } cases[] = {
        {495, 0, 0xC0}, {496, 0, 0}, {0xFFF0, 0, 0}, {0, 0, 0xC0},
        {496, 16, 0xC0}, {511, 16, 0xC0}, {512, 16, 0},   // the edition's side column widens the bound
    };
    for (const auto& c : cases) {
        wide_object_right = c.right;
        // Placed afresh for each case, since a freed record is left with flags 0.
        uint16_t thing = place_object(list_1_slot(3), {{object::flags, 0xC0}, {object::type, 0x11},
                                                       {object::state, 1}, {object::x, c.x}});
        list_1_11_entry(thing, 1);
        EXPECT_EQ(field_byte(thing, object::flags), c.flags) << "x " << c.x << " right " << c.right;
    }
}

}  // namespace
