// The object list walkers: which records run, the bank each type selects,
// the per-frame counters, how many enemies may attack one player, and the
// search for the least attacked player.
#include <gtest/gtest.h>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/runtime.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// Fixed-memory addresses of the tables the tests fill: one table of attack limits, then four that
// are read by object type to find the bank a record runs in.
constexpr uint16_t attackers_per_player_at = 0xF031;
constexpr uint16_t enemy_banks_at = 0xF387;
constexpr uint16_t list_1_banks_at = 0xF4B0;
constexpr uint16_t child_banks_at = 0xF54C;
constexpr uint16_t stage_event_banks_at = 0xF581;

struct ObjectWalkers : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        // Empties each object slot first, so the only records a walker can run are the ones a test
        // places itself.
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        // Each of the 48 bytes is 0x40 plus its own index, so the value a walk stores tells which
        // entry it read: 0x43 can only be entry 3.
        for (uint8_t i = 0; i < 48; ++i) place_fixed(attackers_per_player_at + i, {static_cast<uint8_t>(0x40 + i)});
    }
};

// The walkers leave the last selected bank in place, so after a walk this names the last record
// that ran.
uint8_t bank_shadow()
{
    return ram_byte(ram::rom_bank_shadow);
}

// Types without an entry (enemies 0x40-0x64, children 0x03, 0x04, 0x1B,
// 0x22, list-1 0x0A, 0x10, stage event 2) show which records ran only by
// the bank their type selected.
TEST_F(ObjectWalkers, EnemiesRunWhenLiveAndAreCountedByClassAndOrdinaryMark)
{
    // Four different banks for types 0x41 to 0x44. Had the reserved record in slot 7 run, the walk
    // would end on 0x14.
    place_fixed(enemy_banks_at + 0x41, {0x11, 0x12, 0x13, 0x14});
    game_bench_load_tables();
    place_object(enemy_slot(1), {{object::flags, 0xC0}, {object::type, 0x41}});
    // The non-zero byte at 0x57 keeps this record out of the ordinary count, while it still counts
    // as a live enemy. Slot 5 is the reverse: its class 0x80 keeps it out of the live count only.
    place_object(enemy_slot(3), {{object::flags, 2}, {object::type, 0x42}, {0x57, 1}});
    place_object(enemy_slot(5), {{object::flags, 0x80}, {object::type, 0x43}, {object::class_, 0x80}});
    place_object(enemy_slot(7), {{object::flags, 1}, {object::type, 0x44}});   // reserved: not run
    // The old count must move to previous_live_enemy_count before counting restarts from zero;
    // otherwise the results would not be 9 and 2.
    board_write(board_address::live_enemy_count, 9);
    board_write(board_address::enemy_wait_stagger, 5);
    board_write(board_address::enemy_player_count, 0);

    walk_enemy_objects();

    EXPECT_EQ(bank_shadow(), 0x13);   // the last record run was slot 5's
    EXPECT_EQ(board_read(board_address::previous_live_enemy_count), 9);
    EXPECT_EQ(board_read(board_address::live_enemy_count), 2);      // slots 1 and 3
    EXPECT_EQ(board_read(board_address::ordinary_enemy_count), 2);  // slots 1 and 5
    EXPECT_EQ(board_read(board_address::enemy_wait_stagger), 0);
}

TEST_F(ObjectWalkers, WithoutLiveEnemiesTheWalkKeepsTheEnemyBank)
{
    game_bench_load_tables();
    walk_enemy_objects();
    // With no record to select a bank of its own, the bank the walk starts with is still selected
    // at the end.
    EXPECT_EQ(bank_shadow(), 0x1A);
    EXPECT_EQ(board_read(board_address::live_enemy_count), 0);
}

TEST_F(ObjectWalkers, AttackersAllowedFollowLastFramesCountAndThePlayers)
{
    game_bench_load_tables();
    struct Case {
        uint8_t enemies, players, expected;
    };
    // From two players on, the entry is 16 x (players - 2) + enemies. No enemies and three players
    // give entry 16, which holds 0x50. A row has 16 entries, so counts of 16 and up cannot use the
    // table.
    const Case cases[] = {
        {16, 3, 4},                // 16 or more: 4 whatever the players
        {20, 0, 4},
        {5, 1, 5},                 // one player: the count itself
        {15, 1, 15},
        {3, 2, 0x43},              // two players: entry 3
        {3, 4, 0x40 + 32 + 3},     // four players: entry 16 x 2 + 3
        {0, 3, 0x50},
        {5, 0, 0x66},              // no players: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.enemies) << " enemies, " << int(c.players) << " players");
        board_write(board_address::attackers_allowed_per_player, 0x66);
        // Set again for each case, because the walk replaces it with its own count, which is 0
        // here as no enemy is placed.
        board_write(board_address::live_enemy_count, c.enemies);
        board_write(board_address::enemy_player_count, c.players);
        walk_enemy_objects();
        EXPECT_EQ(board_read(board_address::attackers_allowed_per_player), c.expected);
    }
}

TEST_F(ObjectWalkers, ATypeWithBit7ReadsTheBankByteBeforeTheTable)
{
    place_fixed(enemy_banks_at - 0x3F, {0x21});   // 0xC1 as a signed byte: -63
    // The bank that would be selected if bit 7 were dropped before the bank lookup, so 0x21 and
    // 0x22 tell the two readings apart.
    place_fixed(enemy_banks_at + 0x41, {0x22});
    game_bench_load_tables();
    // State 3 is a marker: it must survive the walk, which shows that no type routine changed the
    // record.
    place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0xC1}, {object::state, 3}});
    walk_enemy_objects();
    EXPECT_EQ(bank_shadow(), 0x21);
    EXPECT_EQ(field_byte(0x4F80, object::state), 3);   // type 0x41 has no entry
}

TEST_F(ObjectWalkers, ChildAndList1WalkersCountTheRecordsTheyRan)
{
    place_fixed(child_banks_at + 0x03, {0x31});
    place_fixed(child_banks_at + 0x1B, {0x32});
    place_fixed(list_1_banks_at + 0x0A, {0x33});
    place_fixed(list_1_banks_at + 0x10, {0x34});
    game_bench_load_tables();
    place_object(child_slot(0), {{object::flags, 0xC0}, {object::type, 0x1B}});
    place_object(child_slot(2), {{object::flags, 0x80}, {object::type, 0x03}});
    place_object(child_slot(5), {{object::flags, 1}, {object::type, 0x1B}});
    // A stale count, so that a walker adding to it instead of restarting would give 11.
    board_write(board_address::child_objects_run, 9);
    walk_child_objects();
    EXPECT_EQ(board_read(board_address::child_objects_run), 2);
    EXPECT_EQ(bank_shadow(), 0x31);

    // Bit 6 alone or bit 1 alone is enough for a record to run; bit 0 alone, as in child slot 5,
    // is not.
    place_object(list_1_slot(4), {{object::flags, 0x40}, {object::type, 0x10}});
    place_object(list_1_slot(9), {{object::flags, 2}, {object::type, 0x0A}});
    walk_object_list_1();
    EXPECT_EQ(board_read(board_address::list_1_objects_run), 2);
    EXPECT_EQ(bank_shadow(), 0x33);

    // With both records emptied the count must fall from 2 to 0, so it is reset even when nothing
    // runs.
    place_object(list_1_slot(4), {});
    place_object(list_1_slot(9), {});
    walk_object_list_1();
    EXPECT_EQ(board_read(board_address::list_1_objects_run), 0);
}

TEST_F(ObjectWalkers, TheStageEventRunsWhenLive)
{
    place_fixed(stage_event_banks_at + 2, {0x35});
    game_bench_load_tables();
    // A known bank that is not the type's own: it stays while the record is only reserved, and
    // changes to 0x35 once the record is live.
    ram_byte(ram::rom_bank_shadow) = 0x01;
    place_object(32, {{object::flags, 1}, {object::type, 2}});
    walk_stage_event();
    EXPECT_EQ(bank_shadow(), 0x01);
    place_object(32, {{object::flags, 0xC0}, {object::type, 2}});
    walk_stage_event();
    EXPECT_EQ(bank_shadow(), 0x35);
}

TEST_F(ObjectWalkers, TheLeastAttackedPlayerIsTheFirstLiveOneWithTheFewest)
{
    // In a player's record this field holds the number of enemies attacking that player.
    constexpr uint16_t attackers = object::height_ahead;
    struct Case {
        uint8_t flags[4];
        uint8_t counts[4];
        uint16_t expected;
    };
    // Player records are 0xC0 bytes apart, so 0x4B00 is player 1 and 0x4C80 player 3. A count has
    // to be strictly lower to win, which is why ties stay with the earlier player. In the last
    // case 0x90 must compare as unsigned 144; as a signed byte it would be negative and player 2
    // would be chosen.
    const Case cases[] = {
        {{0, 0xC0, 0xC0, 0}, {0, 2, 2, 0}, 0x4B00},              // a tie keeps the lower slot; player 0 is not live
        {{0xC0, 0xC0, 0xC0, 0xC0}, {3, 2, 2, 1}, 0x4C80},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, 0x1234},                    // nobody: unchanged
        {{0xC0, 0, 0xC0, 0}, {0x7F, 0, 0x90, 0}, 0x1234},        // none below 0x7F
    };
    for (const Case& c : cases) {
        for (uint16_t n = 0; n < 4; ++n)
            place_object(player_slot(n), {{object::flags, c.flags[n]}, {attackers, c.counts[n]}});
        // Written before each search, so that a search finding nobody can be told from one that
        // stored a player.
        board_write_word(board_address::least_attacked_player, 0x1234);
        find_lowest_player();
        EXPECT_EQ(board_read_word(board_address::least_attacked_player), c.expected);
    }
}

}  // namespace
