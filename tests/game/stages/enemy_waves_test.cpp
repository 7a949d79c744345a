// The stage events that hold the camera for a fight: a camera hold, an
// enemy wave of two groups driven by the live enemy count for one and four
// players, a wave whose list is empty, a list that runs out of its bank,
// and the locked fight on difficulty levels 2 and 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/enemy_waves.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

constexpr uint8_t event_bank = 0x15;
constexpr uint16_t event = 0x5640;
constexpr uint16_t end_enemies = 0x79F1;
constexpr uint16_t spawn_lists = 0x79FE;
constexpr uint16_t next_group_enemies = 0x7A18;
constexpr uint16_t two_group_list = 0x7000;
constexpr uint16_t empty_list = 0x7040;
constexpr uint16_t open_list = 0x7FF0;

struct Spawned {
    uint8_t flags, type, variant;
    uint16_t x, y, z, ground;
    bool operator==(const Spawned&) const = default;
};

Spawned spawned(uint16_t record)
{
    return {field_byte(record, object::flags), field_byte(record, object::type), field_byte(record, object::variant),
            field_word(record, object::x),     field_word(record, object::y),    field_word(record, object::z),
            field_word(record, object::ground)};
}

struct EnemyWaves : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_standard_object_lists();
        // Wave 2: ends at 1 enemy; the next group at 0 (1 player), 5, 6, 2 (4 players).
        // Wave 3: ends at 2, its list empty. Wave 4: a list without its end.
        place_banked(event_bank, end_enemies, {0, 0, 1, 2, 0});
        place_banked(event_bank, spawn_lists, {0, 0, 0, 0, 0x70, 0x00, 0x70, 0x40, 0x7F, 0xF0});
        place_banked(event_bank, static_cast<uint16_t>(next_group_enemies + 8), {0, 5, 6, 2, 1, 1, 1, 1});
        place_banked(event_bank, two_group_list, {
            0, 10, 12, 5, 0, 0x00, 3, 0x20,   // group 0, every player count
            0, 20, 14, 0, 1, 0x00, 4, 0x21,   // group 0, two players or more
            1, 30, 16, 7, 3, 0x00, 5, 0x22,   // group 1, four players
            0xFF,
        });
        place_banked(event_bank, empty_list, {0xFF});
        place_banked(event_bank, open_list, {0, 1, 1, 0, 0, 0, 0, 0x23, 0, 2, 2, 0, 0});
        // The locked fight's spawn records: two enemies, then two objects of list 1.
        place_banked(event_bank, 0x79C5, {0x00, 0x10, 0x00, 0x04, 0, 0, 1, 0x30,
                                          0xFF, 0xF0, 0x00, 0x08, 0, 0, 2, 0x31,
                                          0x00, 0x20, 0x00, 0x00, 0, 1, 0, 0x40,
                                          0x00, 0x30, 0x00, 0x00, 0, 1, 0, 0x41});
        game_bench_load_tables();
        select_rom_bank(event_bank);
        set_ram_word(ram::camera_y, 100);
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    }
    static void players(uint8_t count)
    {
        ram_byte(ram::players) = count;
        board_write(0x1874, count);
    }
    static void live_enemies(uint8_t count)
    {
        board_write(0x1876, count);
    }
    // One frame of the event through its type's entry; returns how many
    // times it held the camera (camera_locks set afresh to 0 first, as the
    // play frame's limit check does).
    static uint8_t frame()
    {
        ram_byte(ram::camera_locks) = 0;
        uint8_t type = field_byte(event, object::type);
        uint8_t state = field_byte(event, object::state);
        if (type == 0) stage_event_00_entry(event, state);
        else if (type == 1) stage_event_01_entry(event, state);
        else stage_event_04_entry(event, state);
        return static_cast<uint8_t>(0 - ram_byte(ram::camera_locks));
    }
    static void place_event(uint8_t type, uint8_t state, uint8_t count)
    {
        place_object(32, {{object::flags, 4}, {object::type, type}, {object::state, state}, {object::variant, count},
                          {object::x, 100}, {object::y, 120}});
    }
};

TEST_F(EnemyWaves, AWaveSendsItsGroupsByTheEnemyCountForOneAndFourPlayers)
{
    const Spawned first = {4, 0x20, 3, 80, 196, 5, 5};
    const Spawned second = {4, 0x21, 4, 160, 212, 0, 0};
    const Spawned third = {4, 0x22, 5, 240, 228, 7, 7};

    // One player: only the threshold-0 record spawns; the empty group 1
    // passes as soon as the count is at the next-group count 0.
    players(1);
    place_event(1, 0, 2);
    live_enemies(0);
    EXPECT_TRUE(frame());   // start
    EXPECT_EQ(field_byte(event, object::spawn_cleared), 1);
    EXPECT_EQ(field_byte(event, object::variant), 0);
    EXPECT_EQ(field_word(event, object::behaviour), two_group_list);
    EXPECT_TRUE(frame());   // group 0
    EXPECT_EQ(spawned(0x4F80), first);
    EXPECT_EQ(field_byte(0x4FE0, object::flags), 0);
    EXPECT_EQ(field_word(event, object::behaviour), two_group_list + 16);
    EXPECT_EQ(field_byte(event, object::state), 2);
    live_enemies(1);
    EXPECT_TRUE(frame());
    EXPECT_EQ(field_byte(event, object::state), 2);
    live_enemies(0);
    EXPECT_TRUE(frame());   // group 1 is due
    EXPECT_EQ(field_byte(event, object::action), 1);
    EXPECT_TRUE(frame());   // group 1: nothing for one player
    EXPECT_EQ(field_byte(0x4FE0, object::flags), 0);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());   // the end of the list
    EXPECT_EQ(field_byte(event, object::state), 3);
    EXPECT_TRUE(frame());   // 0 enemies, at or below 1: over, still holding in this frame
    EXPECT_EQ(field_byte(event, object::flags), 0);

    // Four players: both records of group 0, then group 1 at 2 enemies.
    game_bench_reset();
    SetUp();
    players(4);
    place_event(1, 0, 2);
    live_enemies(0);
    frame();
    EXPECT_EQ(field_byte(event, object::variant), 2);
    frame();
    EXPECT_EQ(spawned(0x4F80), first);
    EXPECT_EQ(spawned(0x4FE0), second);
    live_enemies(3);
    frame();
    EXPECT_EQ(field_byte(event, object::state), 2);
    live_enemies(2);
    frame();
    frame();
    EXPECT_EQ(spawned(0x5040), third);
    live_enemies(3);
    frame();
    EXPECT_EQ(field_byte(event, object::state), 2);
    live_enemies(2);
    frame();
    frame();
    EXPECT_EQ(field_byte(event, object::state), 3);
    EXPECT_TRUE(frame());
    EXPECT_EQ(field_byte(event, object::flags), 4);   // 2 enemies: above the end count 1
    live_enemies(1);
    EXPECT_TRUE(frame());
    EXPECT_EQ(field_byte(event, object::flags), 0);
}

TEST_F(EnemyWaves, AFullListSkipsTheSpawnAndTheWaveMovesOn)
{
    players(4);
    for (uint16_t n = 0; n < 8; ++n) place_object(enemy_slot(n), {{object::flags, 0x80}, {object::type, 9}});
    place_event(1, 0, 2);
    frame();
    frame();
    EXPECT_EQ(field_byte(event, object::state), 2);
    EXPECT_EQ(field_byte(0x5280, object::type), 0);   // nothing written past the list
    EXPECT_EQ(field_word(event, object::behaviour), two_group_list + 16);
}

TEST_F(EnemyWaves, AWaveWithAnEmptyListWaitsOnlyForItsEndCount)
{
    players(2);
    place_event(1, 0, 3);
    live_enemies(3);
    frame();
    EXPECT_TRUE(frame());
    EXPECT_EQ(field_byte(event, object::state), 3);
    EXPECT_EQ(field_byte(0x4F80, object::flags), 0);
    EXPECT_TRUE(frame());
    EXPECT_EQ(field_byte(event, object::flags), 4);
    live_enemies(2);
    EXPECT_TRUE(frame());
    EXPECT_EQ(field_byte(event, object::flags), 0);
}

TEST_F(EnemyWaves, AListThatRunsOutOfItsBankStopsTheRun)
{
    players(1);
    place_event(1, 0, 4);
    frame();
    testing::internal::CaptureStderr();
    int code = exit_code_of([] { frame(); });
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 3);
    EXPECT_NE(message.find("enemy_wave_spawn"), std::string::npos) << message;
    EXPECT_EQ(field_byte(0x4F80, object::type), 0x23);   // the records inside the bank spawned
}

TEST_F(EnemyWaves, ACameraHoldHoldsUntilTheCountFallsToItsLimit)
{
    // Already met: freed in its first frame without holding.
    place_event(0, 0, 2);
    live_enemies(2);
    EXPECT_FALSE(frame());
    EXPECT_EQ(field_byte(event, object::flags), 0);

    place_event(0, 0, 2);
    live_enemies(3);
    EXPECT_TRUE(frame());
    EXPECT_EQ(field_byte(event, object::state), 1);
    EXPECT_TRUE(frame());
    live_enemies(2);
    EXPECT_FALSE(frame());
    EXPECT_EQ(field_byte(event, object::flags), 0);
}

TEST_F(EnemyWaves, TheStageEventListByTypeAndState)
{
    struct Case {
        uint8_t type, state;
        uint8_t state_after;
        uint8_t holds;
    } cases[] = {
        {0, 0x81, 0x81, 1},   // type 0 ignores bit 7: the hold
        {0, 2, 1, 0},         // type 0 reaches the wave's start
        {0, 0x7E, 0x7E, 0},   // outside its list
        {1, 0x7E, 1, 2},      // type 1's states 7E and 7F: the hold's, and the wave's own hold
        {1, 0x7F, 0x7F, 2},
        {1, 4, 4, 1},         // waiting for the next group (3 enemies)
        {1, 6, 6, 1},         // outside its list: only the hold
        {4, 2, 2, 0},         // outside the fight's states
    };
    for (const Case& c : cases) {
        place_event(c.type, c.state, 2);
        set_object_fields(event, {{object::behaviour, two_group_list}});
        players(1);
        live_enemies(3);
        EXPECT_EQ(frame(), c.holds) << int(c.type) << " " << int(c.state);
        EXPECT_EQ(field_byte(event, object::state), c.state_after) << int(c.type) << " " << int(c.state);
    }
}

TEST_F(EnemyWaves, ALockedFightSendsOneEnemyOnLevel2AndTwoOnLevel3)
{
    for (uint8_t level : {2, 3}) {
        SetUp();
        place_event(4, 0, 0);
        ram_byte(ram::difficulty_level) = level;
        live_enemies(1);   // an enemy already running
        EXPECT_TRUE(frame());
        EXPECT_EQ(field_word(event, object::x), 224);
        EXPECT_EQ(field_byte(event, object::state), 1);
        EXPECT_EQ(spawned(0x4F80), (Spawned{4, 0x30, 1, 240, 124, 0, 0}));
        EXPECT_EQ(field_word(0x4F80, object::behaviour), event);
        if (level == 3) {
            EXPECT_EQ(spawned(0x4FE0), (Spawned{4, 0x31, 2, 208, 128, 0, 0}));
            EXPECT_EQ(field_word(0x4FE0, object::behaviour), event);
        } else {
            EXPECT_EQ(field_byte(0x4FE0, object::flags), 0);
        }
        EXPECT_TRUE(frame());
        EXPECT_EQ(queued_sounds().size(), 0u);
        live_enemies(0);
        EXPECT_FALSE(frame());   // clear: the music part, the sound, the two objects
        EXPECT_EQ(field_byte(event, object::flags), 0);
        EXPECT_EQ(ram_byte(ram::scene_music_part), 2);
        EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x9300}));
        EXPECT_EQ(field_byte(0x5280, object::type), 0x40);
        EXPECT_EQ(field_word(0x5280, object::x), 224 + 0x20);
        EXPECT_EQ(field_byte(0x52E0, object::type), 0x41);
        EXPECT_EQ(field_word(0x52E0, object::behaviour), 0);
    }
}

TEST_F(EnemyWaves, ALockedFightWithNoEnemyRunningEndsInItsFirstFrame)
{
    place_event(4, 0, 0);
    ram_byte(ram::difficulty_level) = 2;
    live_enemies(0);   // the new enemy is counted from the next frame
    EXPECT_FALSE(frame());
    EXPECT_EQ(field_byte(event, object::flags), 0);
    EXPECT_EQ(field_byte(0x4F80, object::type), 0x30);
    EXPECT_EQ(field_byte(0x5280, object::type), 0x40);
}

}  // namespace
