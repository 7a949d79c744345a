// The small stage-object kinds: the thing struck three times and the one
// that releases an object each time, the jumping pair without a slot for
// its partner, the list releaser's ends, thresholds and waits, the
// shrinking piece, the timed picture, the falling piece, the rider of the
// rise scroll and the frees at their left marks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/small_stage_objects.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace stage_object_bench;

constexpr uint8_t walker_bank = 0x18;   // the records are read in whatever bank the walker selected
// The word just below this address, at 0x73FE, holds the address of the spawn record, so those two
// bytes belong to the list as well.
constexpr uint16_t release_list = 0x7400;
constexpr uint8_t released_enemy = 0x55;

// A SpawnRecord placing `type` 16 pixels right of its spawner, in `list`.
void place_spawn_record(uint16_t address, uint8_t list, uint8_t type)
{
    // The first word is the x offset, 0x0010. List 0 sends the object to the enemy records, which
    // released_types() reads; list 2 sends it to the child records.
    place_banked(walker_bank, address, {0x00, 0x10, 0x00, 0x00, 0x00, list, 0x00, type});
}

struct SmallKinds : testing::Test {
    void SetUp() override
    {
        // Must come first: it starts a fresh board, and everything below is written onto that
        // board.
        reset();
        // Each setup gives kind 0x30 and animation 1. Other kinds and poses that the tests expect
        // therefore come from the entries or from the tables below; the timed picture's 0xB0 is
        // this 0x30 with bit 7 set.
        for (uint16_t setup : {0x7E79, 0x7DA2, 0x7E13, 0x7ED1, 0x7E83, 0x7DBC, 0x7E1D, 0x7F55, 0x7E61})
            place_setup(walker_bank, setup, 0x30, 0x01);
        // Five different values, so a field shows which byte it was loaded from: the test finds 6
        // in damage and 8 in box_width.
        place_banked(walker_bank, 0x7F3D, {6, 7, 8, 9, 10, 0, 0, 0});   // the falling piece's landed box
        place_spawn_record(0x7DA8, 0, released_enemy);          // 0x78's release
        place_spawn_record(0x7E0B, 2, 0x31);                    // 0x3E's partner, a child
        // Entries are 4 bytes long, so entry 2 starts 8 bytes in. It holds x speed 0x0180 (1.5
        // pixels a frame) and z speed 0xFE00 (-2).
        place_banked(walker_bank, 0x7E89 + 4 * 2, {0x01, 0x80, 0xFE, 0x00});   // 0x27's speeds 2
        // Holds z 0x0060 and animation 0x9C; the test expects nothing from the 0xEE.
        place_banked(walker_bank, 0x7EA5 + 4 * 3, {0x00, 0x60, 0x9C, 0xEE});   // 0x70's placement 3
        // Kind, animation, facing, and the mark in units of 16 pixels: 12 x 16 = 192.
        place_banked(walker_bank, 0x7E23 + 4 * 1, {0x44, 0x85, 0x50, 12});      // 0x3D's placement 1
        game_bench_load_tables();
        // The tests call the entries directly, without the walker, so the bank it would have
        // selected has to be selected here.
        select_rom_bank(walker_bank);
    }
    void TearDown() override
    {
        // The hooks and the left width are globals that outlive a test. The last test leaves the
        // width at 16, which would shift the left marks of whatever runs next.
        game_hooks = game_routines;
        wide_object_left = 0;
    }
};

// Uses list 1's first slot each time, so a second call in a test overwrites the first object and
// returns the same record.
uint16_t place_thing(uint8_t type, std::initializer_list<ObjectField> fields)
{
    uint16_t thing = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, type}, {object::x, 200},
                                                   {object::y, 100}});
    // Applied after the defaults so that a caller can replace them, as the tests that pass flags
    // 0x80 or another x do.
    set_object_fields(thing, fields);
    return thing;
}

void hit(uint16_t object)
{
    // Added with OR so the other flags survive. The entries look for the bit on their next call,
    // so hit() goes before the call that should notice it.
    field_byte(object, object::flags) |= object_flag::hit;
}

// The release list of type 0x7D: the spawn record's address word, then the
// entries.
void place_release_list(std::initializer_list<uint8_t> entries)
{
    place_spawn_record(0x7300, 0, released_enemy);
    // Big-endian 0x7300, the address of the spawn record placed above. One record serves the whole
    // list, so each release gives the same type.
    place_banked(walker_bank, release_list - 2, {0x73, 0x00});
    // Entries are pairs of a threshold and a wait in frames; a threshold byte of 0x80 ends the
    // list.
    place_banked(walker_bank, release_list, entries);
    // The 20 is the mark in units of 16 pixels (320), followed by the list's address with its high
    // byte first.
    place_banked(walker_bank, 0x7DC2, {1, 20, static_cast<uint8_t>(release_list >> 8), static_cast<uint8_t>(release_list)});   // placement 0
}

// A strike takes the thing from state 1 to 2 (animation) to 3 (timer) and back to 1. The count
// starts at 3, and the third strike leads from state 2 to state 4, where further hits change
// nothing.
TEST_F(SmallKinds, Type6BIgnoresHitsDuringItsTimerAndAfterItsThirdHit)
{
    uint16_t thing = place_thing(0x6B, {});
    list_1_6b_entry(thing, 0);
    EXPECT_EQ(field_byte(thing, object::facing), 0x60);
    EXPECT_EQ(field_byte(thing, small_object::count), 3);
    EXPECT_EQ(field_byte(thing, object::state), 1);
    for (int strike = 1; strike <= 3; ++strike) {
        // A frame without a hit has to leave the thing waiting in state 1, on the later rounds as
        // well as the first.
        list_1_6b_entry(thing, 1);
        ASSERT_EQ(field_byte(thing, object::state), 1) << "no hit, strike " << strike;
        hit(thing);
        list_1_6b_entry(thing, 1);
        EXPECT_EQ(field_byte(thing, object::state), 2);
        // The exact value shows that the hit has been used up and that bit 6, which makes the
        // object hittable, is off until the timer has run.
        EXPECT_EQ(field_byte(thing, object::flags), 0x80);
        EXPECT_EQ(field_byte(thing, object::animation), 0x81);
        list_1_6b_entry(thing, 2);
        EXPECT_EQ(field_byte(thing, object::state), 2);   // the animation runs
        // Reports the animation's end by hand. It is cleared again after the call so that the next
        // strike's animation does not look finished at once.
        field_byte(thing, object::animation_flags) = 1;
        list_1_6b_entry(thing, 2);
        field_byte(thing, object::animation_flags) = 0;
        EXPECT_EQ(field_byte(thing, object::animation), 0x80);
        // The third strike has no timer to follow, so the checks of state 3 below apply to the
        // first two.
        if (strike == 3) break;
        EXPECT_EQ(field_byte(thing, object::state), 3);
        // These 127 calls stay in state 3 even with a hit raised before each one; the 128th call,
        // below the loop, returns to state 1.
        for (int frame = 1; frame < 128; ++frame) {
            hit(thing);
            list_1_6b_entry(thing, 3);
            ASSERT_EQ(field_byte(thing, object::state), 3) << "frame " << frame;
        }
        // Drops the hit left by the loop, so that 0xC0 after the call shows just the hittable bit
        // coming back.
        field_byte(thing, object::flags) = 0x80;
        list_1_6b_entry(thing, 3);
        EXPECT_EQ(field_byte(thing, object::state), 1);
        EXPECT_EQ(field_byte(thing, object::flags), 0xC0);
    }
    EXPECT_EQ(field_byte(thing, object::state), 4);
    // More than twice the 128 frames of the earlier timer, so a timer still running in state 4
    // would show up.
    for (int frame = 0; frame < 300; ++frame) {
        hit(thing);
        list_1_6b_entry(thing, 4);
        ASSERT_EQ(field_byte(thing, object::state), 4);
    }
}

// The release comes at the end of the hit's animation, in state 2. The thing then stays in state 3
// until the released object reaches state 2 itself, and small_object::flag is 1 for that time.
TEST_F(SmallKinds, Type78ReleasesOnEachHitAndWaitsForTheReleasedObject)
{
    uint16_t thing = place_thing(0x78, {});
    list_1_78_entry(thing, 0);
    EXPECT_EQ(field_byte(thing, small_object::count), 3);
    hit(thing);
    list_1_78_entry(thing, 1);
    EXPECT_EQ(field_byte(thing, object::animation), 0x82);
    field_byte(thing, object::animation_flags) = 1;
    list_1_78_entry(thing, 2);
    // reset() left the enemy records empty, so the release takes the first of them.
    uint16_t released = object_at_slot(enemy_slot(0));
    EXPECT_EQ(released_types(), std::vector<uint8_t>{released_enemy});
    // The parent field is used as a link to the released object here, and state 3 reads that
    // object's state through it.
    EXPECT_EQ(field_word(thing, object::parent), released);
    EXPECT_EQ(field_byte(thing, small_object::flag), 1);
    EXPECT_EQ(field_byte(thing, object::timer), 64);
    EXPECT_EQ(field_byte(thing, object::animation), 0x81);
    EXPECT_EQ(field_byte(thing, object::state), 3);
    list_1_78_entry(thing, 3);
    EXPECT_EQ(field_byte(thing, object::state), 3);   // the released object is not in state 2 yet
    field_byte(released, object::state) = 2;
    list_1_78_entry(thing, 3);
    EXPECT_EQ(field_byte(thing, object::state), 4);
    EXPECT_EQ(field_byte(thing, small_object::flag), 0);

    // No free enemy record: nothing to wait for. The third release ends it.
    for (uint16_t i = 0; i < object_slots::enemy_count; ++i) place_object(enemy_slot(i), {{object::flags, 0x80}});
    // With a count of 1 this release is the last one, so the thing ends in state 5 with pose 0x80
    // instead of waiting in state 3. The flag was already 0, so the check below shows that a
    // failed release does not set it.
    set_object_fields(thing, {{object::state, 2}, {small_object::count, 1}, {object::animation_flags, 1}});
    list_1_78_entry(thing, 2);
    EXPECT_EQ(field_byte(thing, small_object::flag), 0);
    EXPECT_EQ(field_byte(thing, object::animation), 0x80);
    EXPECT_EQ(field_byte(thing, object::state), 5);
}

TEST_F(SmallKinds, Type3EWithoutASlotForItsPartnerNeverJumps)
{
    // Occupies each child record, so the start finds no room for the partner and goes to state 6,
    // which the next call does not leave.
    for (uint16_t i = 0; i < object_slots::child_count; ++i) place_object(child_slot(i), {{object::flags, 0x80}});
    uint16_t thing = place_thing(0x3E, {});
    list_1_3e_entry(thing, 0);
    EXPECT_EQ(field_byte(thing, object::state), 6);
    EXPECT_EQ(field_byte(thing, object::flags), 0x80);
    EXPECT_EQ(field_byte(thing, object::shadow), 0x40);
    EXPECT_EQ(field_byte(thing, object::facing), 0x10);
    list_1_3e_entry(thing, 6);
    EXPECT_EQ(field_byte(thing, object::state), 6);

    // With a slot it keeps its partner and jumps once the partner is in
    // state 3.
    place_object(child_slot(4), {});
    // Slot 4 is the one child record just emptied, so the partner has to appear there.
    thing = place_thing(0x3E, {});
    list_1_3e_entry(thing, 0);
    uint16_t partner = object_at_slot(child_slot(4));
    EXPECT_EQ(field_byte(thing, object::state), 1);
    EXPECT_EQ(field_word(thing, object::parent), partner);
    EXPECT_EQ(field_byte(partner, object::type), 0x31);
    list_1_3e_entry(thing, 1);
    EXPECT_EQ(field_byte(thing, object::state), 1);
    // State 3 of the partner is the signal to jump; the call before this one, with the partner in
    // another state, changed nothing.
    field_byte(partner, object::state) = 3;
    // A ground other than 0, so that the check below can see the jump clear it.
    set_object_fields(thing, {{object::ground, 40}});
    list_1_3e_entry(thing, 1);
    EXPECT_EQ(field_byte(thing, object::state), 2);
    EXPECT_EQ(field_word(thing, object::ground), 0);
    // Speeds are in 1/256 pixel a frame: half a pixel in x, -1 in y and 6 in z.
    EXPECT_EQ(field_word(thing, object::x_speed), 0x0080);
    EXPECT_EQ(field_word(thing, object::y_speed), 0xFF00);
    EXPECT_EQ(field_word(thing, object::z_speed), 0x0600);
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x5C00});
}

TEST_F(SmallKinds, Type7DWithAListThatStartsWithItsEndPlaysOnceAndGoes)
{
    place_release_list({0x80, 0x00});
    uint16_t thing = place_thing(0x7D, {});
    list_1_7d_entry(thing, 0);
    // From the placement's 20, times 16.
    EXPECT_EQ(field_word(thing, small_object::mark), 320);
    EXPECT_EQ(field_word(thing, small_object::release_list), release_list);
    EXPECT_EQ(field_word(thing, small_object::release_record), 0x7300);
    // One below the camera position that starts it: 1247 leaves it in state 1 and 1248 moves it to
    // state 2.
    set_ram_bytes(ram::camera_x, {0x04, 0xDF});   // 1247
    list_1_7d_entry(thing, 1);
    EXPECT_EQ(field_byte(thing, object::state), 1);
    set_ram_bytes(ram::camera_x, {0x04, 0xE0});   // 1248
    list_1_7d_entry(thing, 1);
    EXPECT_EQ(field_byte(thing, object::state), 2);
    list_1_7d_entry(thing, 2);
    EXPECT_EQ(field_byte(thing, object::state), 3);
    EXPECT_EQ(field_byte(thing, object::animation), 0xA3);
    // Set when the list's end is read. It makes state 3 free the object at the animation's end,
    // where an ordinary entry goes on to state 4.
    EXPECT_EQ(field_byte(thing, small_object::flag), 1);
    list_1_7d_entry(thing, 3);
    EXPECT_EQ(field_byte(thing, object::flags), 0x80);
    field_byte(thing, object::animation_flags) = 1;
    list_1_7d_entry(thing, 3);
    EXPECT_EQ(field_byte(thing, object::flags), 0);
    EXPECT_TRUE(released_types().empty());
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x1400});
}

// An entry releases when its threshold is below the number of players. With one player the first
// pair (1, 30) releases nothing but still costs its animations and 30 frames; the second pair (0,
// 10) releases.
TEST_F(SmallKinds, Type7DReleasesBelowThePlayersCountAndWaitsBetweenReleases)
{
    place_release_list({1, 30, 0, 10, 0x80, 0});
    ram_byte(ram::players) = 1;
    uint16_t thing = place_thing(0x7D, {});
    list_1_7d_entry(thing, 0);
    // Skips the wait for the camera, which the test above covers.
    set_object_fields(thing, {{object::state, 2}});
    // Five live enemies hold the release a frame.
    board_write(board_address::live_enemy_count, 5);
    // The entry is not used up: the timer is set to 1, so the next frame tries again.
    list_1_7d_entry(thing, 2);
    EXPECT_EQ(field_byte(thing, object::state), 2);
    EXPECT_EQ(field_byte(thing, object::timer), 1);
    EXPECT_EQ(field_byte(thing, object::animation), 0x81);
    board_write(board_address::live_enemy_count, 4);
    list_1_7d_entry(thing, 2);
    // Threshold 1 with one player: nothing, but its wait.
    EXPECT_EQ(field_byte(thing, object::state), 3);
    EXPECT_EQ(field_byte(thing, object::timer), 30);
    // Moves past the pair even though it released nothing; otherwise the list would stick at this
    // threshold.
    EXPECT_EQ(field_word(thing, small_object::release_list), release_list + 2);
    EXPECT_TRUE(released_types().empty());
    // The release's animation, 96 frames, pose 0xA4 and its animation,
    // then the wait of 30 frames.
    field_byte(thing, object::animation_flags) = 1;
    list_1_7d_entry(thing, 3);
    field_byte(thing, object::animation_flags) = 0;
    EXPECT_EQ(field_byte(thing, object::state), 4);
    EXPECT_EQ(field_byte(thing, object::flags), 0x80);
    int frames = 0;
    // The limit of 200 makes a state that does not end fail the count below instead of hanging the
    // test.
    while (field_byte(thing, object::state) == 4 && frames < 200) {
        list_1_7d_entry(thing, 4);
        ++frames;
    }
    EXPECT_EQ(frames, 96);
    EXPECT_EQ(field_byte(thing, object::animation), 0xA4);
    list_1_7d_entry(thing, 5);
    EXPECT_EQ(field_byte(thing, object::state), 5);
    field_byte(thing, object::animation_flags) = 1;
    list_1_7d_entry(thing, 5);
    field_byte(thing, object::animation_flags) = 0;
    EXPECT_EQ(field_byte(thing, object::state), 2);
    frames = 0;
    // The 30 set back in state 2 has not run down during states 3 to 5. The call that brings it to
    // its end also reads the next pair, so the release falls on the 30th frame.
    while (field_byte(thing, object::state) == 2 && frames < 200) {
        list_1_7d_entry(thing, 2);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(released_types(), std::vector<uint8_t>{released_enemy});
    EXPECT_EQ(field_byte(thing, object::timer), 10);
}

// Each zoom byte loses 1 a frame, and 0x60 - 0x20 = 0x40, or 64 frames. The word at zoom_x covers
// both axes, which is why it reads 0x6060.
TEST_F(SmallKinds, Child27ShrinksFrom6060To2020In64FramesAndNeverBelow1010)
{
    uint16_t piece = place_object(child_slot(0), {{object::flags, 4}, {object::type, 0x27}, {object::x, 200},
                                                  {object::variant, 6}});   // speeds 6 & 3 = 2
    child_27_entry(piece, 0);
    EXPECT_EQ(field_byte(piece, object::flags), 0x90);
    EXPECT_EQ(field_word(piece, object::zoom_x), 0x6060);
    EXPECT_EQ(field_word(piece, object::x_speed), 0x0180);
    EXPECT_EQ(field_word(piece, object::z_speed), 0xFE00);
    // 63 calls keep the piece; the 64th, after the loop, frees it.
    for (int frame = 1; frame < 64; ++frame) {
        child_27_entry(piece, 1);
        ASSERT_EQ(field_byte(piece, object::flags), 0x90) << "frame " << frame;
    }
    child_27_entry(piece, 1);
    EXPECT_EQ(field_word(piece, object::zoom_x), 0x2020);
    EXPECT_EQ(field_byte(piece, object::flags), 0);
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x2000});

    // Starts just above the floor: two frames take 0x12 to 0x10, and the other eight must leave it
    // there.
    set_object_fields(piece, {{object::flags, 0x90}, {object::zoom_x, 0x12}, {object::zoom_y, 0x12},
                              {object::timer, 0}});
    for (int frame = 0; frame < 10; ++frame) child_27_entry(piece, 1);
    EXPECT_EQ(field_word(piece, object::zoom_x), 0x1010);
}

TEST_F(SmallKinds, TheTimedPictureShows96FramesWithItsSceneFourLook)
{
    // Scene 4 and its two neighbours, so that a comparison other than equality would fail.
    const struct {
        uint8_t scene, facing, animation;
    } cases[] = {{4, 0x80, 0x82}, {3, 0x00, 0x84}, {5, 0x00, 0x84}};
    for (const auto& c : cases) {
        ram_byte(ram::scene_number) = c.scene;
        uint16_t picture = place_object(child_slot(1), {{object::flags, 4}, {object::type, 0x1C}, {object::facing, 0x30}});
        timed_effect_update(picture, 0);
        EXPECT_EQ(field_byte(picture, object::flags), 0x80);
        EXPECT_EQ(field_byte(picture, object::kind), 0xB0);
        EXPECT_EQ(field_byte(picture, object::facing), c.facing);
        EXPECT_EQ(field_byte(picture, object::animation), c.animation);
        // Starts at 1 because the starting call is itself one of the 96 frames. Later calls pass
        // state 0 too, so the argument does not tell a start from a running picture.
        int frames = 1;
        while (field_byte(picture, object::flags) != 0 && frames < 300) {
            timed_effect_update(picture, 0);
            ++frames;
        }
        EXPECT_EQ(frames, 96) << "scene " << int(c.scene);
    }
}

TEST_F(SmallKinds, TheFallingPieceFliesAwayFromItsParentsFacingLandsAndGoesWhenHeld)
{
    // Bit 6 of the facing means left. A parent facing left gives the piece x speed 0xFE00 (-2),
    // one facing right 0x0200, so it flies the way the parent faces.
    for (uint8_t parent_facing : {0x00, 0x40}) {
        uint16_t parent = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::facing, parent_facing}});
        uint16_t piece = place_object(child_slot(2), {{object::flags, 4}, {object::type, 0x16}, {object::x, 200},
                                                      {object::y, 100}, {object::parent, parent}});
        child_16_update(piece, 0);
        EXPECT_EQ(field_word(piece, object::x_speed), parent_facing ? 0xFE00 : 0x0200);
        EXPECT_EQ(field_word(piece, object::z_speed), 0x0200);
        EXPECT_EQ(field_byte(piece, object::flags), 0xC8);
        int frames = 0;
        while (field_byte(piece, object::state) == 1 && frames < 100) {
            // Moves first, so the first call in state 1 already sees the piece displaced by its
            // starting speeds.
            enemy_fixture::move_by_speeds(piece);
            child_16_update(piece, 1);
            ++frames;
        }
        EXPECT_EQ(field_byte(piece, object::state), 2);
        EXPECT_EQ(field_word(piece, object::x_speed), 0);
        EXPECT_EQ(field_byte(piece, object::kind), 0x9C);
        EXPECT_EQ(field_byte(piece, object::animation), 0x8A);
        EXPECT_EQ(field_byte(piece, object::flags), 0xC0);
        EXPECT_EQ(field_byte(piece, object::damage), 6);
        EXPECT_EQ(field_byte(piece, object::box_width), 8);
        field_byte(piece, object::animation_flags) = 1;
        child_16_update(piece, 2);
        EXPECT_EQ(field_byte(piece, object::flags), 0);
    }
    // Held: it stops and shows the kind-4 pose, then goes at that
    // animation's end.
    uint16_t piece = place_object(child_slot(2), {{object::flags, 0x80}, {object::type, 0x16}, {object::x, 200},
                                                  {object::state, 0xFF}, {object::x_speed, 0x0200},
                                                  {object::z_speed, 0x0100}});
    child_16_update(piece, 0xFF);
    EXPECT_EQ(field_word(piece, object::x_speed), 0);
    EXPECT_EQ(field_word(piece, object::z_speed), 0);
    EXPECT_EQ(field_byte(piece, object::kind), 4);
    EXPECT_EQ(field_byte(piece, object::animation), 0x80);
    EXPECT_EQ(field_byte(piece, object::step), 1);
    // The pose is set up once; state 0xFE then waits for the animation's end flag, so this call
    // keeps the piece.
    child_16_update(piece, 0xFE);
    EXPECT_EQ(field_byte(piece, object::flags), 0x80);
    set_object_fields(piece, {{object::animation_flags, 1}, {object::step, 0x40}});
    child_16_update(piece, 0xFE);
    EXPECT_EQ(field_byte(piece, object::flags), 0);
}

TEST_F(SmallKinds, Type70RidesTheRiseScrollFromItsPlacement)
{
    set_ram_word(ram::camera_rise_speed, 0x0180);
    uint16_t rider = place_thing(0x70, {{object::variant, 3}});
    list_1_70_entry(rider, 0);
    EXPECT_EQ(field_word(rider, object::x), 154);
    EXPECT_EQ(field_word(rider, object::z), 0x0060);
    EXPECT_EQ(field_byte(rider, object::animation), 0x9C);
    EXPECT_EQ(field_byte(rider, object::facing), 0x20);
    EXPECT_EQ(field_word(rider, object::z_speed), 0x0180);
    EXPECT_EQ(field_byte(rider, object::state), 1);
    // A changed scroll speed shows that the rider copies it on each frame instead of keeping the
    // one from its start.
    set_ram_word(ram::camera_rise_speed, 0x0040);
    list_1_70_entry(rider, 1);
    EXPECT_EQ(field_word(rider, object::z_speed), 0x0040);
}

TEST_F(SmallKinds, MarkedPropsGoLeftOfTheirMarksWidenedByTheLeftColumn)
{
    uint16_t prop = place_thing(0x3D, {{object::variant, 1}});
    list_1_3d_entry(prop, 0);
    EXPECT_EQ(field_byte(prop, object::kind), 0x44);
    EXPECT_EQ(field_byte(prop, object::animation), 0x85);
    EXPECT_EQ(field_byte(prop, object::facing), 0x50);
    EXPECT_EQ(field_word(prop, small_object::mark), 192);
    const struct {
        uint16_t x;
        uint8_t flags;
    } marks[] = {{192, 0x80}, {191, 0}, {0xFFFF, 0x80}};   // unsigned: -1 is far right
    for (const auto& c : marks) {
        // Sets the flags again because an earlier case may have freed the record.
        set_object_fields(prop, {{object::flags, 0x80}, {object::x, c.x}});
        list_1_3d_entry(prop, 1);
        EXPECT_EQ(field_byte(prop, object::flags), c.flags) << "x " << c.x;
    }
    // The mark is 32, less the width of the left column: 20 + 16 = 36 is kept, 15 + 16 = 31 is
    // freed.
    const struct {
        uint16_t x;
        int32_t left;
        uint8_t flags;
    } edges[] = {{32, 0, 0x80}, {31, 0, 0}, {20, 16, 0x80}, {15, 16, 0}};
    for (const auto& c : edges) {
        wide_object_left = c.left;
        uint16_t spawner = place_thing(0x6E, {{object::state, 1}, {object::flags, 0x80}, {object::x, c.x}});
        list_1_6e_entry(spawner, 1);
        EXPECT_EQ(field_byte(spawner, object::flags), c.flags) << "x " << c.x << " left " << c.left;
    }
    // Every x: freed while x + L, unsigned 16-bit, is below 32.
    for (int32_t left : {0, 16}) {
        SCOPED_TRACE(left);
        wide_object_left = left;
        // Places a new spawner for each x, since a freed one could not be tested again.
        auto kept = [](uint16_t x) {
            uint16_t spawner = place_thing(0x6E, {{object::state, 1}, {object::flags, 0x80}, {object::x, x}});
            list_1_6e_free_at_left(spawner);
            return field_byte(spawner, object::flags) != 0;
        };
        // The cast wraps as 16 bits do: with a width of 16, x 0xFFF0 becomes 0 and is freed, while
        // without the cast 0x10000 would count as kept.
        EXPECT_TRUE(x_sweep_differences(kept, [left](uint16_t x) { return static_cast<uint16_t>(x + left) >= 32; }).empty());
    }
}

}  // namespace
