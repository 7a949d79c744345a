// Object records: allocation in the lists, creating objects beside a
// spawner and from the scene's spawn list, setting one up from its setup
// record, and the live-enemy limit.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// The three limit tables lie end to end: eight bytes from 0xF000 reach 0xF008, and twelve more
// reach 0xF014. A longer row placed by SceneSpawning::SetUp would run into the table after it.
constexpr uint16_t enemy_limits_at = 0xF000;       // enemy_limits_by_difficulty
constexpr uint16_t extra_enemies_at = 0xF008;      // extra_enemies_by_scene
constexpr uint16_t cemetery_limits_at = 0xF014;    // cemetery_enemy_limits_by_players
constexpr uint16_t spawn_list_at = 0x6100;         // bank 0x1B

// Each test here places its fixed ROM bytes first and then calls game_bench_load_tables; one that
// places more later loads again. Records are 0x60 bytes apart: the children start at 0x4D40, the
// enemies at 0x4F80 and list 1 at 0x5280, which is where the literal addresses in the expectations
// come from.
struct ObjectRecords : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_standard_object_lists();
        // An empty field list leaves a record with flags 0, the state allocation takes as free.
        // Tests use the same call to free a slot again.
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    }
};

// Copies the whole record, so a comparison also catches a change in a field the test does not
// name.
std::vector<uint8_t> record_bytes(uint16_t record)
{
    return ram_bytes(record, object::size);
}

TEST_F(ObjectRecords, AllocationTakesTheLowestFreeRecordAndKeepsItsSpriteBlock)
{
    game_bench_load_tables();
    place_object(enemy_slot(0), {{object::flags, 0xC0}});
    // Flags stay 0, so the record is free in spite of its old kind, x and draw_link. Allocation
    // has to wipe those leftovers.
    uint16_t free_one = place_object(enemy_slot(1), {{object::kind, 0x33}, {object::x, 0x1234}, {object::draw_link, 0x5000}});
    place_object(enemy_slot(2), {});   // free too, but higher

    RoutineResult result = allocate_object(0);

    EXPECT_EQ(free_one, 0x4FE0);
    EXPECT_EQ(result.flag, 1);
    EXPECT_EQ(result.second, 0x4FE0);
    EXPECT_EQ(result.value, 0);
    // Everything is zero but the flags and the sprite block. The record at 0x4FE0 is slot 15
    // counted from 0x4A40, and 0x2000 + 15 * 128 is 0x2780, stored high byte first.
    std::vector<uint8_t> expected(object::size, 0);
    expected[object::flags] = 4;
    expected[object::sprite_block] = 0x27;
    expected[object::sprite_block + 1] = 0x80;
    EXPECT_EQ(record_bytes(0x4FE0), expected);
}

TEST_F(ObjectRecords, AFullListChangesNothingAndGivesTheAddressPastIt)
{
    game_bench_load_tables();
    // The flags run from 1 to 8: a nonzero value is enough to make a record taken, with or without
    // bit 7.
    for (uint16_t i = 0; i < 8; ++i) place_object(enemy_slot(i), {{object::flags, static_cast<uint32_t>(1 + i)}});
    std::vector<uint8_t> before = take_ram();

    RoutineResult result = allocate_object(0);

    EXPECT_EQ(result.flag, 0);
    // The search ends at 0x4F80 + 8 * 0x60 = 0x5280. That is also the first record of list 1, so a
    // caller must test the flag before using the address.
    EXPECT_EQ(result.second, 0x5280);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
}

TEST_F(ObjectRecords, ListBitsSelectTheList)
{
    game_bench_load_tables();
    EXPECT_EQ(allocate_object_in_list_bits(0x04).second, 0x5280);   // list 1
    // 0xFB is 1111 1011 in binary: bits 2-3 hold 2, and the other bits, though set, have no say.
    EXPECT_EQ(allocate_object_in_list_bits(0xFB).second, 0x4D40);   // bits 2-3 = 2
}

TEST_F(ObjectRecords, AListReachingOutsideTheRecordsStopsBeforeAnyWrite)
{
    // One count byte for each list, starting at 0xEFF4; the start addresses follow as words, so
    // list 3 has its count at 0xEFF7 and its address at 0xEFFE. Two records from 0x5640 (slot 32)
    // reach one record past the stage event's.
    place_fixed(0xEFF4, {8, 10, 6, 2});
    place_fixed(0xEFFE, {0x56, 0x40});   // list 3: two records from the stage event's
    game_bench_load_tables();
    std::vector<uint8_t> before = take_ram();
    // The range is tested before a record is taken: the call stops with exit code 3 and the RAM
    // comparison below finds no write.
    EXPECT_EQ(exit_code_of([] { allocate_object(3); }), 3);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());

    place_fixed(0xEFFE, {0x4A, 0x00});   // starts below the player slots
    // With a single record the length is no longer the cause: 0x4A00 lies 0x40 bytes below the
    // first player record at 0x4A40.
    place_fixed(0xEFF7, {1});
    game_bench_load_tables();
    EXPECT_EQ(exit_code_of([] { allocate_object(3); }), 3);
}

// A spawn record in the fixed ROM: x offset 16, y offset -8, z offset 5,
// list 0, variant 3, type 0x22.
void place_spawn_record(uint16_t at, uint8_t list_or_type)
{
    // Words are stored high byte first, so 0xFFF8 is -8. The sixth byte has two readings:
    // spawn_object takes the list from it, while spawn_child_object takes the new object's type
    // and leaves the last two bytes unused.
    place_fixed(at, {0x00, 0x10, 0xFF, 0xF8, 0x05, list_or_type, 0x03, 0x22});
}

TEST_F(ObjectRecords, ASpawnerFacingLeftMirrorsOnlyTheXOffset)
{
    place_spawn_record(0xF100, 0);
    game_bench_load_tables();
    struct Case {
        uint8_t facing;
        uint16_t x;
        uint8_t new_facing;
    };
    // Bit 6 of the facing turns the x offset round: 200 + 16 = 216 without it, 200 - 16 = 184 with
    // it. The y offset (150 - 8 = 142) and the z offset (10 + 5 = 15) are the same both ways, and
    // the new object takes over the facing.
    for (Case c : {Case{0x00, 216, 0x00}, Case{0x40, 184, 0x40}}) {
        uint16_t spawner = place_object(player_slot(0), {{object::facing, c.facing}, {object::x, 200}, {object::y, 150},
                                                         {object::z, 10}});
        // Frees the record filled by the pass before, so both cases create at 0x4F80.
        place_object(enemy_slot(0), {});
        pointer_register = 0xF100;

        RoutineResult result = spawn_object(spawner);

        ASSERT_EQ(result.flag, 1);
        uint16_t created = result.second;
        EXPECT_EQ(created, 0x4F80);
        EXPECT_EQ(field_byte(created, object::type), 0x22);
        EXPECT_EQ(field_byte(created, object::variant), 3);
        EXPECT_EQ(field_word(created, object::parent), spawner);
        EXPECT_EQ(field_byte(created, object::facing), c.new_facing);
        EXPECT_EQ(field_word(created, object::x), c.x);
        EXPECT_EQ(field_word(created, object::y), 142);
        EXPECT_EQ(field_word(created, object::z), 15);
        EXPECT_EQ(field_byte(created, object::flags), 4);
        // The pointer still addresses the spawn record after the call, so a caller can go on
        // reading from it.
        EXPECT_EQ(pointer_register, 0xF100);
    }
}

TEST_F(ObjectRecords, ChildAndStandardSpawns)
{
    place_spawn_record(0xF100, 0x13);           // child type 0x13
    place_fixed(0xF296, {0xFF, 0xF0, 0x00, 0x00, 0x00, 0x01, 0x07, 0x04});   // list 1, variant 7, type 4
    game_bench_load_tables();
    uint16_t spawner = place_object(player_slot(1), {{object::x, 100}, {object::y, 90}});

    // The child goes to list 2 at 0x4D40 without a list in the record. Its type is 0x13 rather
    // than 0x22 and its variant 0 rather than 3, while the x offset still counts: 100 + 16 = 116.
    pointer_register = 0xF100;
    RoutineResult child = spawn_child_object(spawner);
    EXPECT_EQ(child.second, 0x4D40);
    EXPECT_EQ(field_byte(child.second, object::type), 0x13);
    EXPECT_EQ(field_byte(child.second, object::variant), 0);
    EXPECT_EQ(field_word(child.second, object::x), 116);

    // No pointer is set for this one: the routine loads 0xF296 itself and leaves it in
    // pointer_register. The x offset 0xFFF0 is -16, hence 100 - 16 = 84.
    RoutineResult standard = spawn_standard_object(spawner);
    EXPECT_EQ(standard.second, 0x5280);
    EXPECT_EQ(field_byte(standard.second, object::type), 4);
    EXPECT_EQ(field_byte(standard.second, object::variant), 7);
    EXPECT_EQ(field_word(standard.second, object::x), 84);
    EXPECT_EQ(pointer_register, 0xF296);
}

TEST_F(ObjectRecords, NoFreeRecordCreatesNothing)
{
    place_spawn_record(0xF100, 2);
    game_bench_load_tables();
    // Fills all six child records, since the spawn record names list 2. The spawn must then fail
    // before it writes a field anywhere.
    for (uint16_t i = 0; i < 6; ++i) place_object(child_slot(i), {{object::flags, 0x80}});
    uint16_t spawner = place_object(player_slot(0), {{object::x, 100}});
    std::vector<uint8_t> before = take_ram();
    pointer_register = 0xF100;
    EXPECT_EQ(spawn_object(spawner).flag, 0);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
}

TEST_F(ObjectRecords, SetUpFromItsSetupRecord)
{
    // In order: kind, animation, the address of the hit box record, vitality and points. The
    // animation is stored with bit 7 set (0x03 becomes 0x83), and the points end without it (0x93
    // becomes 0x13), even though the field held 0x80 before.
    place_fixed(0xF200, {0x85, 0x03, 0xF2, 0x10, 40, 0x93});
    place_fixed(0xF210, {7, 0x82, 20, 8, 30, 0xFB, 3, 12});
    game_bench_load_tables();
    // Under x 100, y 80 with the camera at 0/0: column 4, row 4.
    place_floor_rows(4, 4, {{0x2A}});
    uint16_t enemy = place_object(enemy_slot(3), {{object::x, 100}, {object::y, 80}, {object::facing, 0x5F},
                                                  {object::hit_received, 9}, {object::points, 0x80}});

    set_up_object_from_record(enemy, 0xF200);

    EXPECT_EQ(field_byte(enemy, object::flags), 0xC0);
    EXPECT_EQ(field_byte(enemy, object::kind), 0x85);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x83);
    EXPECT_EQ(field_word(enemy, object::hit_box), 0xF210);
    // Eight bytes come from the hit box record, but nine are compared. The 9 in third place is the
    // old hit_received, which the copy has to step over; a straight block copy would overwrite it
    // and shift the rest.
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(enemy + object::damage), 9),
              (std::vector<uint8_t>{7, 0x82, 9, 20, 8, 30, 0xFB, 3, 12}));
    EXPECT_EQ(field_byte(enemy, object::vitality), 40);
    EXPECT_EQ(field_byte(enemy, object::points), 0x13);
    EXPECT_EQ(field_byte(enemy, object::cell_ahead), 0x2A);
    // Bits 4-5 of the facing come from the floor cell: 0x5F without them is 0x4F, and 0x2A
    // supplies 0x20, giving 0x6F. The side in bit 6 survives.
    EXPECT_EQ(field_byte(enemy, object::facing), 0x6F);
    EXPECT_EQ(pointer_register, 0xF210);
}

// The scene's spawn list and the limit tables.
struct SceneSpawning : ObjectRecords {
    void SetUp() override
    {
        ObjectRecords::SetUp();
        // The base limit is 4 at each difficulty, so the scene's extra alone makes the difference:
        // 4 + 1 = 5 in scene 1 and 4 + 2 = 6 in scene 2. In rising scenes the third table is used
        // instead and gives 3 for the two players set below.
        place_fixed(enemy_limits_at, {4, 4, 4, 4, 4, 4, 4, 4});
        place_fixed(extra_enemies_at, {0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        place_fixed(cemetery_limits_at, {0, 2, 3, 4, 5});
        set_ram_word(ram::camera_x, 0x0100);
        set_ram_word(ram::camera_y, 0x0100);
        set_ram_word(ram::spawn_list_position, spawn_list_at);
        ram_byte(ram::players) = 2;
    }

    // Writes the entries eight bytes apart and closes the list with 0xFF. An entry holds the
    // camera position as a word, y, z, a byte with the list in bits 2-3 and left entry in bit 7,
    // the variant, the lowest difficulty and the type.
    static void place_entries(std::initializer_list<std::initializer_list<uint8_t>> entries)
    {
        uint16_t at = spawn_list_at;
        for (const auto& entry : entries) {
            place_banked_bytes(0x1B, at, std::vector<uint8_t>(entry));
            at = static_cast<uint16_t>(at + 8);
        }
        place_banked(0x1B, at, {0xFF});
    }
};

TEST_F(SceneSpawning, ReachedEntriesSpawnInOneCallAndALaterOneWaits)
{
    place_entries({{0x02, 0x00, 5, 12, 0x00, 1, 0, 0x30},
                   {0x02, 0x40, 0xFE, 0, 0x84, 2, 0, 0x31},
                   {0x03, 0x00, 0, 0, 0x00, 3, 0, 0x32}});
    game_bench_load_tables();

    // An entry is due once the camera is within 336 of its position: 0x0200 needs 0x00B0 and
    // 0x0240 needs 0x00F0, both passed at 0x0100. 0x0300 needs 0x01B0, so the list position stops
    // there.
    spawn_scene_objects();

    uint16_t first = 0x4F80;    // list 0
    EXPECT_EQ(field_byte(first, object::type), 0x30);
    EXPECT_EQ(field_byte(first, object::variant), 1);
    EXPECT_EQ(field_position(first, object::x), 320 * 256);
    // The y byte is signed and counts in eights, upwards: 5 takes 40 off the camera's y plus 400,
    // while 0xFE, which is -2, adds 16 in the second entry.
    EXPECT_EQ(field_position(first, object::y), (256 + 400 - 40) * 256);
    EXPECT_EQ(field_position(first, object::z), 12 * 256);
    EXPECT_EQ(field_word(first, object::ground), 12);
    uint16_t second = 0x5280;   // list 1, entering from the left
    EXPECT_EQ(field_byte(second, object::type), 0x31);
    EXPECT_EQ(field_position(second, object::x), 32 * 256);
    EXPECT_EQ(field_position(second, object::y), (256 + 400 + 16) * 256);
    EXPECT_EQ(ram_word(ram::spawn_list_position), spawn_list_at + 16);
    EXPECT_EQ(field_byte(0x4FE0, object::flags), 0);

    // The third waits until the camera reaches 0x0300 - 336.
    set_ram_word(ram::camera_x, 0x01B0);
    // The first enemy still holds 0x4F80, so the third entry, also for list 0, lands in the next
    // record.
    spawn_scene_objects();
    EXPECT_EQ(field_byte(0x4FE0, object::type), 0x32);
    EXPECT_EQ(ram_word(ram::spawn_list_position), spawn_list_at + 24);
}

TEST_F(SceneSpawning, WritesTheEnemySpeedAndThePlayerCount)
{
    place_fixed(0xEFD4 + 5, {0x90});   // enemy_speeds_by_rank[5]
    place_entries({});
    game_bench_load_tables();
    ram_byte(ram::rank) = 5;
    spawn_scene_objects();
    // The speed byte is doubled into a word: 0x90 * 2 = 0x0120. This happens even with an empty
    // list, and the list's bank 0x1B is left selected.
    EXPECT_EQ(board_read_word(board_address::enemy_speed), 0x0120);
    EXPECT_EQ(board_read(board_address::enemy_player_count), 2);
    EXPECT_EQ(board.rom_bank, 0x1B);
}

TEST_F(SceneSpawning, AnEnemyEntryWithEveryEnemyRecordLiveIsSkippedForGood)
{
    place_entries({{0x01, 0x00, 0, 0, 0x00, 0, 0, 0x30},
                   {0x01, 0x00, 0, 0, 0x08, 0, 0, 0x40}});
    game_bench_load_tables();
    // Fills the enemy records without raising the live count, so the missing record is what stops
    // the entry and not the enemy limit.
    for (uint16_t i = 0; i < 8; ++i) place_object(enemy_slot(i), {{object::flags, 0xC0}, {object::class_, 0x80}});

    spawn_scene_objects();

    EXPECT_EQ(ram_word(ram::spawn_list_position), spawn_list_at + 16);
    EXPECT_EQ(field_byte(0x4D40, object::type), 0x40);   // the child entry after it spawned
    // A record is free now, but the list position has already moved past the entry, so it does not
    // come back.
    place_object(enemy_slot(0), {});
    spawn_scene_objects();
    EXPECT_EQ(field_byte(0x4F80, object::flags), 0);
}

TEST_F(SceneSpawning, EntriesAboveTheDifficultyAreSkipped)
{
    // The seventh byte is compared with the difficulty level: 3 is above 2 and is passed over, 2
    // is equal and spawns. Both are consumed, so the position moves by 16.
    place_entries({{0x01, 0x00, 0, 0, 0x00, 0, 3, 0x30},
                   {0x01, 0x00, 0, 0, 0x00, 0, 2, 0x31}});
    game_bench_load_tables();
    ram_byte(ram::difficulty_level) = 2;
    spawn_scene_objects();
    EXPECT_EQ(field_byte(0x4F80, object::type), 0x31);
    EXPECT_EQ(ram_word(ram::spawn_list_position), spawn_list_at + 16);
}

TEST_F(SceneSpawning, NothingSpawnsWhileTheLimitIsReached)
{
    // The entry is for the child list, yet it waits too: outside rising scenes the limit is tested
    // before the list is read. The position stays, so the entry is delayed rather than lost.
    place_entries({{0x01, 0x00, 0, 0, 0x08, 0, 0, 0x40}});
    game_bench_load_tables();
    board_write(board_address::live_enemy_count, 5);
    spawn_scene_objects();
    EXPECT_EQ(field_byte(0x4D40, object::flags), 0);
    EXPECT_EQ(ram_word(ram::spawn_list_position), spawn_list_at);
}

TEST_F(SceneSpawning, RisingScenesTestTheLimitForEachEnemyEntryOnly)
{
    place_entries({{0x00, 0x40, 0, 0, 0x00, 0, 0, 0x30},
                   {0x00, 0x40, 0, 0, 0x08, 0, 0, 0x40},
                   {0x00, 0x90, 0, 0, 0x00, 0, 0, 0x31}});
    game_bench_load_tables();
    ram_byte(ram::rise_spawning) = 1;
    // Rising scenes compare the position with the rise itself, without the lead of 336: 0x0040 is
    // reached at 0x0050 and 0x0090 is not.
    set_ram_word(ram::camera_rise, 0x0050);
    board_write(board_address::live_enemy_count, 4);   // above the 3 of two players

    spawn_scene_objects();

    EXPECT_EQ(field_byte(0x4F80, object::flags), 0);     // skipped
    EXPECT_EQ(field_byte(0x4D40, object::type), 0x40);   // list 2 ignores the limit
    EXPECT_EQ(ram_word(ram::spawn_list_position), spawn_list_at + 16);   // the third waits for the rise
    EXPECT_EQ(board_read(board_address::enemies_allowed), 3);
}

TEST_F(SceneSpawning, TheLimit)
{
    game_bench_load_tables();
    struct Case {
        uint8_t scene;
        uint8_t live;
        uint8_t hold;
        uint8_t reached;
        uint8_t camera_locks;   // 0x55 untouched
        uint8_t allowed;
    };
    // The limit is the difficulty's base plus the scene's extra, and it is reached only when the
    // live count is above it. In the last case the hold byte cuts the test short: 9 live enemies
    // do not count as reached, and the allowed number keeps the 0x77 written before the call.
    const Case cases[] = {
        {1, 5, 0, 0, 0x00, 5},    // 4 + 1: equal is not reached
        {1, 6, 0, 1, 0xFF, 5},    // one more is
        {0, 5, 0, 1, 0xFF, 4},
        {2, 9, 0, 1, 0x55, 6},    // scenes 2, 4, 7 and 10 leave camera_locks alone
        {4, 9, 0, 1, 0x55, 4},
        {7, 9, 0, 1, 0x55, 4},
        {10, 9, 0, 1, 0x55, 4},
        {2, 0, 0, 0, 0x55, 6},
        {1, 9, 1, 0, 0x01, 0x77}, // the board byte 0x189C holds the camera instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << int(c.scene) << " live " << int(c.live));
        ram_byte(ram::scene_number) = c.scene;
        // 0x55 is neither of the values the routine writes here (0x00, 0xFF and 0x01), so a scene
        // that leaves the byte alone can be told from one that writes it.
        ram_byte(ram::camera_locks) = 0x55;
        ram_byte(ram::camera_y_lock) = 0;
        board_write(board_address::enemies_allowed, 0x77);
        board_write(board_address::live_enemy_count, c.live);
        board_write(board_address::spawn_hold_189c, c.hold);
        RoutineResult result = enemy_limit_reached(0);
        EXPECT_EQ(result.flag, c.reached);
        EXPECT_EQ(result.value, 0);
        EXPECT_EQ(ram_byte(ram::camera_locks), c.camera_locks);
        EXPECT_EQ(ram_byte(ram::camera_y_lock), c.hold);
        EXPECT_EQ(board_read(board_address::enemies_allowed), c.allowed);
    }
}

TEST_F(SceneSpawning, SceneStartTakesTheScenesListAndSpawnsBeforeTheWalkers)
{
    // The scene's list is found in two steps: the table entry gives 0x6080, and the word there in
    // bank 0x1B gives 0x6100. A scene index that kept bit 7 would read another entry.
    place_fixed(0xEFBC + 2 * 3, {0x60, 0x80});        // spawn_list_places[3]
    place_banked(0x1B, 0x6080, {0x61, 0x00});         // the word that addresses scene 3's list
    place_entries({{0x01, 0x00, 0, 0, 0x00, 0, 0, 0x30}});
    place_fixed(0xF387 + 0x30, {0x1C});                // enemy_banks[0x30]
    game_bench_load_tables();
    ram_byte(ram::scene_number) = 0x83;               // bit 7 is not part of the index
    set_ram_word(ram::spawn_list_position, 0);
    board_write_word(board_address::nearest_player, 0x1234);
    board_write(board_address::live_enemy_count, 7);  // last scene's count would hold the spawns

    // The walkers come after the spawn step; the enemy walker reaches the
    // spawned enemy's type entry, which reads data this bench leaves out.
    EXPECT_EQ(exit_code_of([] { update_object_lists(); }), 3);

    // These checks read what the call wrote before it stopped. The count of 7 would have been
    // above the limit, so the spawned enemy at 0x4F80 proves that it was cleared first.
    EXPECT_EQ(board_read_word(board_address::nearest_player), 0x4A40);
    EXPECT_EQ(board_read(board_address::live_enemy_count), 0);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x1C);   // the enemy walker ran the spawned enemy
    EXPECT_EQ(field_byte(0x4F80, object::type), 0x30);
    EXPECT_EQ(ram_word(ram::spawn_list_position), spawn_list_at + 8);
}

// What the spawn step saw when it ran: the writes to the walkers' counters
// so far, and the two words the scene start sets first.
struct SpawnSight {
    // The starting values differ from what the scene start should leave, so a step that never ran
    // cannot pass for one that saw the right state.
    size_t counter_writes = 0;
    uint16_t nearest = 0;
    uint8_t live = 0xFF;
    int calls = 0;
} spawn_sight;

void spawn_step_in_sight()
{
    // The range 0x1876 to 0x1883 takes in the walkers' counters, so a walker running too early
    // would raise this number above one.
    spawn_sight.counter_writes = writes_between(0x1876, 0x1883).size();
    spawn_sight.nearest = board_read_word(board_address::nearest_player);
    spawn_sight.live = board_read(board_address::live_enemy_count);
    ++spawn_sight.calls;
}

// One record of a type without an entry in each list: each walker shows
// itself by its counters and by the bank of the record's type.
TEST_F(SceneSpawning, SceneStartRunsTheSpawnStepThenEnemiesList1ChildrenAndTheStageEvent)
{
    place_fixed(0xEFBC + 2 * 3, {0x60, 0x80});        // spawn_list_places[3]
    place_banked(0x1B, 0x6080, {0x61, 0x00});
    // Each list's type gets a different bank, so the bank left in the shadow at the end names the
    // walker that ran last.
    place_fixed(0xF387 + 0x41, {0x31});                // enemy_banks[0x41]
    place_fixed(0xF4B0 + 0x0A, {0x32});                // object_list_1_banks[0x0A]
    place_fixed(0xF54C + 0x03, {0x33});                // child_object_banks[0x03]
    place_fixed(0xF581 + 0x02, {0x34});                // stage_event_banks[2]
    game_bench_load_tables();
    place_object(enemy_slot(4), {{object::flags, 0xC0}, {object::type, 0x41}});
    place_object(list_1_slot(1), {{object::flags, 0xC0}, {object::type, 0x0A}});
    place_object(child_slot(3), {{object::flags, 0xC0}, {object::type, 0x03}});
    place_object(32, {{object::flags, 0xC0}, {object::type, 0x02}});
    ram_byte(ram::scene_number) = 3;
    board_write_word(board_address::nearest_player, 0x1234);
    board_write(board_address::live_enemy_count, 7);
    spawn_sight = {};
    // The replacement only looks and creates nothing, so the four records placed above are the
    // ones the walkers meet.
    game_hooks.spawn_scene_objects = spawn_step_in_sight;
    // Drops the writes made while preparing the board, such as the 7 in the live count; otherwise
    // they would head the recorded order.
    clear_recorded_writes();

    update_object_lists();
    // The hook table is global, so the game's own routines go back before the checks.
    game_hooks = game_routines;

    EXPECT_EQ(spawn_sight.calls, 1);
    EXPECT_EQ(spawn_sight.counter_writes, 1u);       // only the cleared live count: no walker yet
    EXPECT_EQ(spawn_sight.nearest, 0x4A40);
    EXPECT_EQ(spawn_sight.live, 0);
    EXPECT_EQ(ram_word(ram::spawn_list_position), 0x6100);

    // The enemies' walk first (the count of the frame before kept, the
    // record counted), then list 1, then the children.
    std::vector<uint16_t> order;
    // Repeated writes to one address in a row become one step, so a counter that is cleared and
    // then raised shows up once. The live count appears again because other counters are written
    // in between.
    for (const BusWrite& write : writes_between(0x1876, 0x1883))
        if (order.empty() || order.back() != write.address) order.push_back(write.address);
    const std::vector<uint16_t> expected = {
        board_address::live_enemy_count,            // the scene start's clear
        board_address::previous_live_enemy_count,   // the enemy walk
        board_address::live_enemy_count,
        board_address::ordinary_enemy_count,
        board_address::enemy_wait_stagger,
        board_address::live_enemy_count,            // slot 4 counted
        board_address::ordinary_enemy_count,
        board_address::list_1_objects_run,          // list 1: cleared, then one record
        board_address::child_objects_run,           // children: cleared, then one record
    };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(board_read(board_address::live_enemy_count), 1);
    EXPECT_EQ(board_read(board_address::list_1_objects_run), 1);
    EXPECT_EQ(board_read(board_address::child_objects_run), 1);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x34);   // the stage event ran last
}

}  // namespace
