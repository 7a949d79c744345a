// The stage 5 bear and its objects: the pieces of its break-through, the
// break-through's timing and the floor it opens, the charge counter, the
// charge's way and its end, the attack in reach, the roar, the stamp's
// drops, knock-downs and get-ups, the growth and the blink-out; the falling
// pieces and the rock.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/bosses/bear_boss.h"
#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "tests/game/bosses/bear_data.h"
#include "tests/game/bosses/boss_fixture.h"

namespace {
namespace bear_boss_test {

using namespace bear;

// Drives the stage 5 bear, its falling pieces, its rock and its crash effect on a simulated memory
// bench and checks what they leave there. A test writes object records straight into RAM, runs an
// update or a single step function, then reads back record fields, RAM flags, queued sounds and
// recorded board writes. The bear and its objects meet only through that shared memory: the scene
// piece counter tells the pieces when to shake and fly, and the rock reads the bear's vitality
// through its parent field. State outlives a call, so a test that needs a fresh bench for its next
// case calls SetUp again itself.
constexpr uint16_t bear_record = object_slots::enemy_objects;
using boss_fixture::player_1;

// The helpers are static and work on the one bear record in enemy slot 0. Several tests call SetUp
// inside their loops, so it has to rebuild everything a case depends on and must not assume that
// it runs once per test.
struct Bear : testing::Test {
    void SetUp() override
    {
        boss_fixture::reset_boss_bench(bear_data::place_bear_data);
        // Tests call the bear's functions directly as well as through the walker, so the bank that
        // holds its data is selected here and not left to the walker.
        select_rom_bank(bear_data::bank);
        ram_byte(ram::players) = 1;
        // One bit per player, unlike the plain count in players: 1 is player 1 alone, and two
        // players make it 3.
        ram_byte(ram::playing) = 1;
        board_write(board_address::enemy_player_count, 1);
        // This player is 100 to the right of the bear that place_bear makes and 50 away in y. A
        // test that needs a player in reach has to move it first.
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 300}, {object::y, 100}, {object::shadow, 0x20},
                                      {object::facing, 0x40}});
    }

    static void frame()
    {
        bear_update(bear_record, 0);
        // The counter goes up after the update, so a value that a test sets just before frame() is
        // the one the update sees. Code that depends on the frame's parity or on a counter bit
        // relies on this order.
        ram_byte(ram::frame_counter_low) += 1;
    }

    static uint8_t byte(uint16_t offset) { return field_byte(bear_record, offset); }
    static uint16_t word(uint16_t offset) { return field_word(bear_record, offset); }

    // Fighting at x 200, y 150 on the floor, facing left.
    static void place_bear(uint8_t state, uint8_t timer, std::initializer_list<ObjectField> more = {})
    {
        place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x20}, {object::x, 200}, {object::y, 150},
                                     {object::vitality, 100}, {knock_down_mark, 100}, {swipe_mark, 100},
                                     {object::facing, 0x40}});
        set_field_word(bear_record, chase_target, player_1);
        // One word sets both fields, the state in its high byte and the timer in its low byte:
        // place_bear(3, 76) writes 0x034C.
        set_field_word(bear_record, bear::state, static_cast<uint16_t>(state << 8 | timer));
        // The extra fields go in last so that they win over the defaults above. A test passes
        // flags 4, for example, to replace the 0xC0 of a fighting bear.
        set_object_fields(bear_record, more);
    }

    // A player's blow as the collision pass leaves it, the vitality already
    // lowered to `vitality`.
    static void hit_to(uint8_t vitality)
    {
        // The flag is added to the flags already there. Nothing here subtracts hit_received from
        // the vitality: the caller gives the vitality after the blow, and the bear compares that
        // with its marks and its beaten limit.
        field_byte(bear_record, object::flags) |= object_flag::hit;
        field_byte(bear_record, object::hit_received) = 20;
        field_byte(bear_record, object::vitality) = vitality;
        set_field_word(bear_record, object::attacker, player_1);
    }

    // Takes the function that turns an index into a slot, so one loop serves list 1, the children
    // and the enemies. A record with flags 0 is free and is not counted, even if its type byte
    // still holds an old value.
    static int count_type(uint16_t (*slot)(uint16_t), uint16_t slots, uint8_t type)
    {
        int count = 0;
        for (uint16_t i = 0; i < slots; ++i) {
            uint16_t record = object_at_slot(slot(i));
            if (field_byte(record, object::flags) != 0 && field_byte(record, object::type) == type) ++count;
        }
        return count;
    }
};

// ---- The start --------------------------------------------------------------

TEST_F(Bear, StartThrowsUpElevenPiecesFromTheRecordsInTurn)
{
    place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x20}, {object::x, 100}, {object::y, 150}});
    frame();
    EXPECT_EQ(byte(object::kind), 0xA2);
    EXPECT_EQ(byte(object::vitality), 0xE0);
    // The start moves the bear 64 to the right, 100 + 64 = 164. The pieces are placed from this
    // new x, not from the x it was spawned at.
    EXPECT_EQ(word(object::x), 164);
    EXPECT_EQ(byte(object::class_), 0xFF);
    EXPECT_EQ(byte(uncounted), 0xFF);
    EXPECT_EQ(byte(bear::state), 1);
    EXPECT_EQ(board_read(board_address::scene_piece_counter), 0);
    // The same piece has a different type number in each list: 0x0E in list 1, 0x01 among the
    // children and 0x0B among the enemies. List 1 gives 8 of its 10 records at most, so 3 of the
    // 11 go to the children and none to the enemies.
    EXPECT_EQ(count_type(list_1_slot, 10, 0x0E), 8);
    EXPECT_EQ(count_type(child_slot, 6, 0x01), 3);
    EXPECT_EQ(count_type(enemy_slot, 8, 0x0B), 0);
    // Piece i: offset (i, -i, 2i), placed there, numbered in spawn order.
    for (uint16_t i = 0; i < 11; ++i) {
        uint16_t piece = object_at_slot(i < 8 ? list_1_slot(i) : child_slot(static_cast<uint16_t>(i - 8)));
        SCOPED_TRACE(i);
        EXPECT_EQ(field_byte(piece, piece_index), i);
        EXPECT_EQ(field_word(piece, object::x), 164 + i);
        EXPECT_EQ(field_word(piece, object::y), 150 - i);
        EXPECT_EQ(field_word(piece, object::z), 2 * i);
        // The starting place is stored beside the current one because the shake works z out from
        // start_z each time. Adding to z instead would let a piece drift.
        EXPECT_EQ(field_word(piece, start_x), 164 + i);
        EXPECT_EQ(field_word(piece, start_y), 150 - i);
        EXPECT_EQ(field_word(piece, start_z), 2 * i);
        EXPECT_EQ(field_byte(piece, object::class_), 0xFF);
    }

    // Six of list 1 taken: 4 from the first record, 6 from the second, the
    // last from the third.
    SetUp();
    for (uint16_t i = 0; i < 6; ++i) place_object(list_1_slot(i), {{object::flags, 0x80}, {object::type, 0x50}});
    place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x20}});
    frame();
    EXPECT_EQ(count_type(list_1_slot, 10, 0x0E), 4);
    EXPECT_EQ(count_type(child_slot, 6, 0x01), 6);
    EXPECT_EQ(count_type(enemy_slot, 8, 0x0B), 1);
    // The bear itself holds enemy slot 0, so the last piece, index 10, lands in slot 1.
    EXPECT_EQ(field_byte(object_at_slot(enemy_slot(1)), piece_index), 10);
}

TEST_F(Bear, WaitsForTheCameraThenBreaksThroughOnItsTimer)
{
    place_bear(1, 0, {{object::flags, 4}, {object::class_, 0xFF}, {uncounted, 0xFF}});
    ram_byte(ram::camera_segment_kind) = 2;
    frame();
    EXPECT_EQ(byte(bear::state), 1);
    ram_byte(ram::camera_segment_kind) = 0;
    frame();
    EXPECT_EQ(byte(bear::state), 2);
    EXPECT_EQ(byte(bear::timer), 60);
    EXPECT_EQ(byte(object::class_), 0);
    EXPECT_EQ(boss_fixture::queued_sounds().back(), 0xFD00);
    // The sixtieth frame uses up the timer, enters state 3 and sets the piece counter to 1, the
    // value on which the pieces shake.
    for (int n = 0; n < 60; ++n) frame();
    EXPECT_EQ(byte(bear::state), 3);
    EXPECT_EQ(byte(bear::timer), 250);
    EXPECT_EQ(board_read(board_address::scene_piece_counter), 1);

    // The count's new value decides.
    struct Case {
        uint8_t before;
        uint8_t music;
        uint8_t pieces;   // scene_piece_counter after (0xAA: untouched)
    };
    // The timer is lowered first and tested afterwards. A new count below 128 writes the piece
    // counter from its bit 4: 112 becomes 111 (0x6F, bit clear) and gives 1, while 113 becomes 112
    // (0x70, bit set) and gives 0. 129 becomes 128 and leaves the counter alone. The music request
    // comes only on the new count 0xDC, so 0xDD asks for it and 0xDC does not.
    const Case cases[] = {{0xDD, 1, 0xAA}, {0xDC, 0, 0xAA}, {128, 0, 0}, {112, 0, 1}, {113, 0, 0},
                          {96, 0, 0},      {80, 0, 1},      {77, 0, 1},  {129, 0, 0xAA}};
    for (const Case& c : cases) {
        place_bear(3, c.before, {{object::flags, 4}});
        ram_byte(ram::music_change_request) = 0;
        // 0xAA is a value the break-through does not write in these cases, so finding it
        // afterwards proves that the counter was left alone.
        board_write(board_address::scene_piece_counter, 0xAA);
        frame();
        EXPECT_EQ(ram_byte(ram::music_change_request), c.music) << int(c.before);
        EXPECT_EQ(board_read(board_address::scene_piece_counter), c.pieces) << int(c.before);
    }
    place_bear(3, 1, {{object::flags, 4}});
    frame();
    EXPECT_EQ(byte(bear::state), 4);
    EXPECT_EQ(byte(bear::timer), 40);
    // Speeds are signed with the whole part in the high byte, so 0xFF00 is -1 a frame.
    EXPECT_EQ(word(object::x_speed), 0xFF00);
    EXPECT_EQ(word(object::y_speed), 0xFF00);
}

TEST_F(Bear, BreakThroughOpensFourRowsOfTheFloorRingBetweenThePortWrites)
{
    struct Case {
        uint16_t y;
        uint16_t rows[4];
        uint16_t kept[2];
    };
    // Camera y 0: y 128 stands on row 30, y 232 on row 17.
    const Case cases[] = {{128, {30, 31, 0, 1}, {29, 2}}, {232, {17, 18, 19, 20}, {16, 21}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // The filler is not 0, so a cell the bear cleared can be told from one it never touched.
        fill_floor_map(0x13);
        // The timer goes from 76 to 75 in this frame, and 75 is the count that opens the floor.
        // The frame before it, 77 to 76, still only writes the shaking value.
        place_bear(3, 76, {{object::flags, 4}, {object::y, c.y}});
        ram_byte(ram::video_control_shadow) = 0x41;
        // This has to come after the map is filled and the bear placed, directly before the frame,
        // so that only the bear's own writes are counted below.
        clear_recorded_writes();
        frame();
        for (uint16_t row : c.rows)
            for (uint16_t column : {0, 31, 63}) EXPECT_EQ(ram_byte(floor_cell_address(row, column)), 0) << row;
        for (uint16_t row : c.kept) EXPECT_EQ(ram_byte(floor_cell_address(row, 5)), 0x13) << row;
        std::vector<uint8_t> port = writes_to(board_address::control_port);
        // From a shadow of 0x41 the first write adds bit 1 for the time of the floor writes. The
        // second drops bit 1 again and bit 0 with it, and the shadow keeps that 0x40.
        EXPECT_EQ(port, (std::vector<uint8_t>{0x43, 0x40}));
        EXPECT_EQ(ram_byte(ram::video_control_shadow), 0x40);
        // Four rows of 64 cells make 256 writes, one for each cell. The range covers the whole map
        // of 32 x 64 cells, so the count also proves that no other cell was written.
        EXPECT_EQ(writes_between(0x4000, 0x47FF).size(), 256u);
        // The floor writes come between the two port writes.
        std::vector<size_t> port_at, map_at;
        for (size_t n = 0; n < recorded_writes.size(); ++n) {
            uint16_t at = recorded_writes[n].address;
            if (at == board_address::control_port) port_at.push_back(n);
            if (at >= 0x4000 && at <= 0x47FF) map_at.push_back(n);
        }
        // These two must stop the test when they fail, because the lines below index port_at and
        // call front() and back() on map_at, which is undefined on an empty vector.
        ASSERT_EQ(port_at.size(), 2u);
        ASSERT_FALSE(map_at.empty());
        EXPECT_LT(port_at[0], map_at.front());
        EXPECT_GT(port_at[1], map_at.back());
        EXPECT_EQ(byte(object::flags), 0x80);
        EXPECT_EQ(word(object::y), c.y + 16);
        // The value 2 releases the pieces: on it they stop shaking and fly.
        EXPECT_EQ(board_read(board_address::scene_piece_counter), 2);
        EXPECT_EQ(boss_fixture::queued_sounds().back(), 0x7000);
    }
}

// ---- Fighting ---------------------------------------------------------------

TEST_F(Bear, AChargeStartsAt150Less16PerPlayerUnlessTheOnlyPlayerIsInTrouble)
{
    for (uint8_t players = 1; players <= 4; ++players) {
        // This gives 134, 118, 102 and 86 for one to four players. The counter is compared before
        // it goes up: 133 becomes 134 without a charge, and 134 charges on its next check and
        // restarts at 1.
        uint8_t threshold = static_cast<uint8_t>(150 - 16 * players);
        for (uint8_t counter : {static_cast<uint8_t>(threshold - 1), threshold}) {
            SCOPED_TRACE(testing::Message() << players << " players, counter " << int(counter));
            place_bear(6, 5, {{charge_counter, counter}});
            ram_byte(ram::players) = players;
            bear_step(bear_record);
            bool charges = counter == threshold;
            EXPECT_EQ(byte(bear::state), charges ? 9 : 6);
            EXPECT_EQ(byte(charge_counter), charges ? 1 : threshold);
            if (charges) {
                EXPECT_EQ(byte(object::animation), 0x8B);
            }
        }
    }
    // One player in a state of 0x80 or above: the count restarts, no charge.
    ram_byte(ram::players) = 1;
    set_object_fields(player_1, {{object::state, 0x81}});
    // 134 is the threshold for one player, 150 - 16, so the same counter would start a charge if
    // the player were not in that state.
    place_bear(6, 5, {{charge_counter, 134}});
    bear_step(bear_record);
    EXPECT_EQ(byte(bear::state), 6);
    EXPECT_EQ(byte(charge_counter), 1);
}

// The charge sets out to the right from below x 88 and to the left from
// beyond x 354; between, it keeps its facing.
TEST_F(Bear, AChargeTurnsRightBelowX88AndLeftBeyondX354)
{
    struct Case {
        uint16_t x;
        uint8_t facing, facing_after;
    };
    // Each pair sits on both sides of a limit. The bear at 88 faces left and the one at 354 faces
    // right, so a limit that was off by one would turn them and show up.
    const Case cases[] = {{87, 0x40, 0x00}, {88, 0x40, 0x40}, {354, 0x00, 0x00}, {355, 0x00, 0x40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        place_bear(6, 5, {{charge_counter, 134}, {object::x, c.x}, {object::facing, c.facing}});
        bear_charge_check(bear_record);
        EXPECT_EQ(byte(bear::state), 9);
        EXPECT_EQ(byte(object::facing), c.facing_after);
    }
}

// The charge, x speed 3 to the right: a blow that beats it knocks it down
// and ends the frame; any other blow flashes it and the charge runs on; at
// the arena's edge (beyond x 320 next frame) the charge ends.
TEST_F(Bear, ABlowThatBeatsItMidChargeKnocksItDownAndTheEdgeEndsTheCharge)
{
    struct Case {
        const char* name;
        uint16_t x;
        uint8_t vitality;   // after the blow; 0: no blow
        uint8_t state;
    };
    // The edge cases start at 318: with a speed of 3 the next place is 321, beyond 320, while 200
    // is far from it. The first two rows sit on either side of the beaten limit, which itself
    // still counts as beaten.
    const Case cases[] = {
        {"a beating blow", 200, bear_data::beaten_limit, 0x0C},
        {"a blow", 200, bear_data::beaten_limit + 1, 0x0A},
        {"no blow", 200, 0, 0x0A},
        {"a blow at the edge", 318, bear_data::beaten_limit + 1, 0x10},
        {"no blow at the edge", 318, 0, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        place_bear(0x0A, 0, {{object::x, c.x}, {object::x_speed, 0x0300}, {object::facing, 0x00}});
        if (c.vitality != 0) hit_to(c.vitality);
        frame();
        std::vector<uint16_t> sounds = boss_fixture::queued_sounds();
        bool beaten = c.state == 0x0C;
        EXPECT_EQ(byte(bear::state), c.state);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x9800), beaten ? 1 : 0);
        if (beaten) {
            // Vitality at or below the limit is set to 0, and the later states tell a beaten bear
            // from one merely knocked down by that 0.
            EXPECT_EQ(byte(object::vitality), 0);
            EXPECT_EQ(byte(bear::timer), 2);
            EXPECT_EQ(byte(object::animation), 0x85);
            EXPECT_EQ(byte(knock_down_mark), 0);
            EXPECT_EQ(word(object::z_speed), 0x0500);
        } else if (c.state == 0x0A) {
            // A blow that does not beat it leaves bit 2 set and takes the hit flag away again, so
            // the same blow is not handled twice. The edge clears bit 2 as well, hence 0xC0 there
            // with or without a blow.
            EXPECT_EQ(byte(object::flags), c.vitality != 0 ? 0xC4 : 0xC0);
            EXPECT_EQ(word(object::x_speed), 0x0300);
        } else {
            EXPECT_EQ(byte(object::flags), 0xC0);
            EXPECT_EQ(byte(object::animation), 0x88);
            EXPECT_EQ(word(object::x_speed), 0);
            EXPECT_EQ(byte(object::damage), 0);
        }
    }
}

// Player 1 in reach (40 to the right, same row). With more than one player
// and any of them in the air it strikes at once (state 8); otherwise it
// swipes after the delay for the player count (5), or after 1 frame when it
// has lost more than 16 since the last quick swipe, which marks the
// vitality.
TEST_F(Bear, InReachItStrikesAtOnceWhenAnyOfSeveralPlayersIsInTheAirElseSwipesAfterItsDelay)
{
    struct Case {
        const char* name;
        uint8_t players;
        uint16_t z_1, z_2;
        uint8_t vitality;
        uint8_t state, timer, mark;
    };
    // The two rows with a loss mark the limit: 100 - 84 = 16 keeps the delay of 5 and the old
    // mark, 100 - 83 = 17 cuts the delay to 1 and moves the mark to 83. A single player in the air
    // does not cause the strike.
    const Case cases[] = {
        {"one player, on the floor", 1, 0, 0, 100, 0x11, 5, 100},
        {"one player, in the air", 1, 20, 0, 100, 0x11, 5, 100},
        {"two players on the floor", 2, 0, 0, 100, 0x11, 5, 100},
        {"two players, the other in the air", 2, 0, 20, 100, 8, 0, 100},
        {"two players, the one in reach in the air", 2, 20, 0, 100, 8, 0, 100},
        {"a loss of 16", 1, 0, 0, 84, 0x11, 5, 100},
        {"a loss of 17", 1, 0, 0, 83, 0x11, 1, 83},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ram_byte(ram::players) = c.players;
        ram_byte(ram::playing) = c.players == 1 ? 1 : 3;
        set_object_fields(player_1, {{object::x, 240}, {object::y, 150}, {object::z, c.z_1}});
        // Player 2 stands 200 away from the bear, so the case with the other player in the air
        // shows that the air test looks at every player and not just at the one in reach.
        if (c.players == 2) place_object(player_slot(1), {{object::flags, 0x80}, {object::x, 400}, {object::y, 150}, {object::z, c.z_2}});
        place_bear(7, 0, {{object::vitality, c.vitality}});
        frame();
        EXPECT_EQ(byte(bear::state), c.state);
        EXPECT_EQ(byte(bear::timer), c.timer);
        EXPECT_EQ(byte(swipe_mark), c.mark);
        EXPECT_EQ(byte(object::animation), c.state == 8 ? 0x81 : 0x8A);
        EXPECT_EQ((byte(object::flags) & object_flag::invulnerable) != 0, c.state == 8);
        EXPECT_EQ(byte(object::box_width), 0x28);
        EXPECT_EQ(boss_fixture::queued_sounds().front(), 0x6A00);
    }
}

// Standing again: a player in a state of 0x80 or above makes it roar once;
// until a walk step clears the roar mark it goes on to the charge check
// instead of roaring again.
TEST_F(Bear, APlayerInTroubleMakesItRoarOnceUntilItHasWalked)
{
    struct Case {
        uint8_t roar, player_state;
        uint8_t state, timer, roar_after;
        bool roars;
    };
    const Case cases[] = {
        {0, 0x01, 6, 16, 0, false},
        {0, 0x81, 5, 60, 1, true},
        {1, 0x81, 6, 16, 1, false},
        {1, 0x01, 6, 16, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "roar mark " << int(c.roar) << ", player state " << int(c.player_state));
        SetUp();
        set_object_fields(player_1, {{object::state, c.player_state}});
        place_bear(5, 1, {{roar_mark, c.roar}});
        // 6 and 16 are the state and the timer to go on to when there is no roar. A roar overrides
        // them, holding the bear in state 5 for 60 frames and setting the mark.
        bear_stand(bear_record, 6, 16);
        EXPECT_EQ(byte(bear::state), c.state);
        EXPECT_EQ(byte(bear::timer), c.timer);
        EXPECT_EQ(byte(roar_mark), c.roar_after);
        EXPECT_EQ(byte(object::animation), c.roars ? 0x8A : 0x89);
        std::vector<uint16_t> sounds = boss_fixture::queued_sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x7400), c.roars ? 1 : 0);
    }
}

TEST_F(Bear, TheStampDropsByRankTimesTheRandomByte)
{
    struct Case {
        uint8_t rank;
        uint8_t random;
        uint8_t vitality;
        uint8_t dropped;   // the type made, 0 none
    };
    // Rank times random must reach a high byte of 6: 31 x 50 = 1550 (0x060E) drops, 31 x 49 = 1519
    // (0x05EF) does not, and rank 0 never can. The type depends on vitality too: at 31 a random
    // byte of 52 makes 0x36, at 32 it makes 0x35, and at 20 a byte of 53 still makes 0x35.
    const Case cases[] = {{31, 50, 100, 0x35}, {31, 49, 100, 0},    {0, 0xFF, 100, 0}, {31, 52, 20, 0x36},
                          {31, 53, 20, 0x35},  {31, 52, 31, 0x36}, {31, 52, 32, 0x35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << int(c.rank) << " random " << int(c.random));
        SetUp();
        // The swipe mark equals the vitality, so the low values in the table do not count as a
        // recent loss and cannot bring on the quick swipe. Bit 1 of the animation flags is what
        // sets off the stamp.
        place_bear(7, 0, {{object::animation_flags, 0x02}, {object::vitality, c.vitality}, {swipe_mark, c.vitality}});
        ram_byte(ram::rank) = c.rank;
        ram_byte(ram::random_word) = c.random;
        ram_byte(ram::frame_counter_low) = 1;
        frame();
        uint16_t made = object_at_slot(list_1_slot(0));
        EXPECT_EQ(field_byte(made, object::flags) != 0 ? field_byte(made, object::type) : 0, c.dropped);
        EXPECT_EQ(ram_byte(ram::scroll_mode), 1);
        EXPECT_EQ(ram_byte(ram::screen_shake_kind), 2);
        EXPECT_EQ(boss_fixture::queued_sounds().front(), 0x7500);
    }
}

TEST_F(Bear, ALossOf13SinceTheLastKnockDownKnocksItDownAndTheBeatenLimitEndsIt)
{
    struct Case {
        uint8_t vitality;
        uint8_t state;
        uint8_t vitality_after;
    };
    // Marks 100, 100, 20, 20: losses of 12, 13, 9 and the beaten limit.
    const Case cases[] = {{88, 0x0B, 88}, {87, 0x0C, 87}, {11, 0x0B, 11}, {10, 0x0C, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.vitality));
        SetUp();
        place_bear(6, 5, {{knock_down_mark, static_cast<uint8_t>(c.vitality == 88 || c.vitality == 87 ? 100 : 20)}});
        hit_to(c.vitality);
        frame();
        EXPECT_EQ(byte(bear::state), c.state);
        EXPECT_EQ(byte(object::vitality), c.vitality_after);
        std::vector<uint16_t> sounds = boss_fixture::queued_sounds();
        bool beaten = c.vitality_after == 0;
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x9800), beaten ? 1 : 0);
        if (c.state == 0x0C) {
            // The mark moves to the vitality left after the knock-down, so the next 13 are counted
            // from there.
            EXPECT_EQ(byte(knock_down_mark), c.vitality_after);
            EXPECT_EQ(byte(bear::timer), 2);
            EXPECT_EQ(byte(object::animation), 0x85);
            EXPECT_EQ(word(object::z_speed), 0x0500);
            EXPECT_EQ(ram_byte(ram::screen_shake_kind), 1);
        } else {
            EXPECT_EQ(byte(object::animation), 0x83);   // the attacker faces its way
            EXPECT_EQ(byte(object::flags), 0x80);
        }
    }
}

TEST_F(Bear, GetUpCountsEveryFrameUntilTheAnimationEndsAndEveryFourthIsLong)
{
    // On the ground with no bounces left and the animation running.
    place_bear(0x0C, 0, {{object::vitality, 50}});
    // In state 0x0C the timer holds the bounces left, here 0. Despite its name, knock_down_count
    // goes up on each frame spent on the ground, so how long the bear lies there decides which
    // get-up it gets.
    frame();
    frame();
    EXPECT_EQ(byte(knock_down_count), 2);
    EXPECT_EQ(byte(bear::state), 0x0C);
    field_byte(bear_record, object::animation_flags) = 0x01;
    frame();
    EXPECT_EQ(byte(knock_down_count), 3);
    EXPECT_EQ(byte(bear::state), 0x12);
    EXPECT_EQ(byte(object::animation), 0x88);

    place_bear(0x0C, 0, {{object::vitality, 50}});
    // From 3 this frame makes the fourth count, which wraps to 0 and picks state 0x0F. Any other
    // count, like the 3 above, leads to 0x12.
    field_byte(bear_record, knock_down_count) = 3;
    frame();
    EXPECT_EQ(byte(knock_down_count), 0);
    EXPECT_EQ(byte(bear::state), 0x0F);
    EXPECT_EQ(byte(object::animation), 0x84);

    // Beaten: state 0x0D for 200 frames.
    place_bear(0x0C, 0, {{object::vitality, 0}});
    frame();
    EXPECT_EQ(byte(bear::state), 0x0D);
    EXPECT_EQ(byte(bear::timer), 0xC8);
    EXPECT_EQ(byte(object::flags), 0x80);
    EXPECT_EQ(byte(object::zoom_x), 0x40);

    // A bounce left: the last one stays knocked down, drops by rank.
    place_bear(0x0C, 1, {{object::vitality, 50}});
    ram_byte(ram::rank) = 16;
    frame();
    EXPECT_EQ(byte(bear::state), 0x0C);
    EXPECT_EQ(byte(bear::timer), 0);
    // The final bounce makes its two rocks in the same frame in which the count reaches 0.
    EXPECT_EQ(count_type(list_1_slot, 10, 0x35), 2);
}

TEST_F(Bear, TheBeatenBearGrowsInItsLastFramesButTheSpawnFrame)
{
    place_bear(0x0D, 0xC8, {{object::vitality, 0}, {object::flags, 0x80}, {object::zoom_x, 0x40}, {object::zoom_y, 0x40}});
    // 200 - 159 = 41, one frame short of the growth. It then grows by 1 on each count from 40 down
    // to 1 except 17: 1 + 22 + 16 = 39 steps, from 0x40 to 0x67.
    for (int n = 0; n < 159; ++n) frame();   // down to 41
    EXPECT_EQ(byte(object::zoom_x), 0x40);
    frame();   // 40
    EXPECT_EQ(byte(object::zoom_x), 0x41);
    EXPECT_EQ(byte(object::flags), 0x90);
    for (int n = 0; n < 22; ++n) frame();   // down to 18
    EXPECT_EQ(byte(object::zoom_x), 0x41 + 22);
    frame();   // 17: the spawn, no growth
    EXPECT_EQ(byte(object::zoom_x), 0x41 + 22);
    EXPECT_EQ(count_type(list_1_slot, 10, 0x36), 1);
    for (int n = 0; n < 16; ++n) frame();   // down to 1
    EXPECT_EQ(byte(object::zoom_x), 0x41 + 22 + 16);
    EXPECT_EQ(byte(object::zoom_y), 0x41 + 22 + 16);
    frame();
    EXPECT_EQ(byte(bear::state), 0x0E);
    // State 0x0E starts with 120, and one is already gone because the new state runs in the frame
    // that enters it.
    EXPECT_EQ(byte(bear::timer), 119);   // its step ran at once
    EXPECT_EQ(byte(object::kind), 0x81);
    EXPECT_EQ(byte(object::animation), 0xBB);
}

TEST_F(Bear, TheBlinkOutMovesTheStageOnOnce)
{
    place_bear(0x13, 90, {{object::vitality, 0}, {object::flags, 0x80}});
    // 120 frames run past the timer of 90, so the loop goes on after the record is freed and would
    // catch a second sound or stage step. The walker is used because frame() calls bear_update
    // whatever the flags say.
    for (int n = 0; n < 120; ++n) {
        walk_enemy_objects();
        ram_byte(ram::frame_counter_low) += 1;
    }
    EXPECT_EQ(byte(object::flags), 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
    EXPECT_EQ(ram_byte(ram::boss_beaten), 1);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 1);
    EXPECT_EQ(ram_byte(ram::step_argument), 0);
    std::vector<uint16_t> sounds = boss_fixture::queued_sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x9600), 1);
}

// ---- The pieces and the rock ------------------------------------------------

TEST_F(Bear, PiecesShakeThenFlyBounceAtHalfSpeedAndGoAtY118)
{
    uint16_t piece = place_object(child_slot(0), {{object::flags, 4}, {object::type, 0x01}, {piece_index, 3}, {object::y, 200}});
    set_field_word(piece, start_z, 10);
    falling_object(piece, 0);
    EXPECT_EQ(field_byte(piece, object::flags), 0x80);
    EXPECT_EQ(field_byte(piece, object::kind), 0x10);
    EXPECT_EQ(field_byte(piece, object::animation), 0x91);

    board_write(board_address::scene_piece_counter, 1);
    ram_byte(ram::frame_counter_low) = 1;   // 3 + 1: bit 2 set
    // The piece's index is added to the frame counter, so neighbouring pieces shake out of step.
    // Bit 2 of the sum puts z at start_z + 2 or back at start_z.
    falling_object(piece, 0);
    EXPECT_EQ(field_word(piece, object::z), 12);
    ram_byte(ram::frame_counter_low) = 5;   // 3 + 5: bit 2 clear
    falling_object(piece, 0);
    EXPECT_EQ(field_word(piece, object::z), 10);

    board_write(board_address::scene_piece_counter, 2);
    // The fractions 0x33 and 0x44 are still there after the launch, which shows that it supplies
    // whole parts only, here -2 for y and 4 for z.
    set_object_fields(piece, {{object::y_speed, 0x0033}, {object::z_speed, 0x0044}});
    falling_object(piece, 0);
    EXPECT_EQ(field_byte(piece, fall_state), 2);
    EXPECT_EQ(field_word(piece, object::x_speed), 0x0100);
    EXPECT_EQ(field_word(piece, object::y_speed), 0xFE33);
    EXPECT_EQ(field_word(piece, object::z_speed), 0x0444);
    EXPECT_EQ(field_byte(piece, object::flags), 0x88);

    // Below the floor: up at half the speed, less 96.
    set_object_fields(piece, {{object::z, 0xFFFE}, {object::z_speed, 0xFC00}});
    falling_object(piece, 0);
    EXPECT_EQ(field_word(piece, object::z), 0);
    EXPECT_EQ(field_word(piece, object::z_speed), 0x0200 - 96);
    set_object_fields(piece, {{object::y, 119}});
    falling_object(piece, 0);
    EXPECT_EQ(field_byte(piece, object::flags), 0x88);
    set_object_fields(piece, {{object::y, 118}});
    falling_object(piece, 0);
    EXPECT_EQ(field_byte(piece, object::flags), 0);
}

TEST_F(Bear, TheRockBouncesAtThreeQuartersSettlesAndStrikesEnemiesOnlyWhileTheBearIsStrong)
{
    set_ram_word(ram::camera_y, 100);
    ram_byte(ram::random_word) = 0x25;
    uint16_t rock = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x35}, {object::parent, bear_record}});
    place_bear(7, 0, {{object::vitality, 100}});
    list_1_35_update(rock, 0);
    EXPECT_EQ(field_byte(rock, object::flags), 0xC8);
    // The product keeps only its low byte, 0x25 x 8 = 0x128 giving 0x28, so rocks land between x
    // 96 and 344 in steps of 8.
    EXPECT_EQ(field_word(rock, object::x), 0x28 + 96);   // (0x25 x 8) mod 256 + 96
    EXPECT_EQ(field_word(rock, object::y), 340);
    EXPECT_EQ(field_word(rock, object::z), 128);
    EXPECT_EQ(field_byte(rock, object::kind), 0xAF);

    // A hard landing away from the front: the sound, pushed back, 3/4 up.
    set_object_fields(rock, {{object::z, 0xFFFE}, {object::z_speed, 0xFE00}});
    list_1_35_update(rock, 0);
    EXPECT_EQ(field_word(rock, object::z), 0);
    EXPECT_EQ(field_word(rock, object::y_speed), 0xFE80);
    EXPECT_EQ(field_word(rock, object::z_speed), 0x0180 - 96);
    EXPECT_EQ(boss_fixture::queued_sounds().back(), 0x6500);
    // A soft one (0xFEF0 and above): no sound.
    size_t sounds = boss_fixture::queued_sounds().size();
    set_object_fields(rock, {{object::z, 0xFFFE}, {object::z_speed, 0xFEF0}, {object::y_speed, 0}});
    list_1_35_update(rock, 0);
    EXPECT_EQ(field_word(rock, object::z_speed), 0x00CC - 96);   // 272 x 3 / 4 = 204
    EXPECT_EQ(field_word(rock, object::y_speed), 0);
    EXPECT_EQ(boss_fixture::queued_sounds().size(), sounds);

    // At camera y + 152 it settles, and goes when its animation ends.
    set_object_fields(rock, {{object::z, 0xFFFE}, {object::y, 252}, {object::z_speed, 0xFF00}});
    list_1_35_update(rock, 0);
    EXPECT_EQ(field_byte(rock, fall_state), 1);
    EXPECT_EQ(field_word(rock, object::z_speed), 0);
    EXPECT_EQ(field_byte(rock, object::kind), 5);
    EXPECT_EQ(field_byte(rock, object::animation), 0x80);
    list_1_35_update(rock, 0);
    EXPECT_EQ(field_byte(rock, object::flags), 0xC8);
    field_byte(rock, object::animation_flags) = 1;
    list_1_35_update(rock, 0);
    EXPECT_EQ(field_byte(rock, object::flags), 0);

    // Its blows by the frame's parity and the bear's vitality (a rock that
    // strikes takes the hit back: flags bit 5).
    struct Case {
        uint8_t frame;
        uint8_t vitality;
        uint8_t flags;
        uint8_t damage;
        uint8_t kind;
    };
    // Only an odd frame with the bear above 72 gives the blow against enemies, damage 1 and kind
    // 0x11. An even frame, or a bear at 72 or less, gives damage 4 and kind 1. At vitality 0 the
    // rock has no blow at all and bit 6 of its flags is off.
    const Case cases[] = {{1, 73, 0xA8, 1, 0x11}, {1, 72, 0xC8, 4, 1}, {1, 0, 0x88, 0, 0}, {0, 200, 0xC8, 4, 1}, {0, 0, 0x88, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << int(c.frame) << " vitality " << int(c.vitality));
        // The settled rock was freed above, so each case makes a new one in the same slot, which
        // keeps the address in rock valid. It shares x and y with the bear, and its z of 40 lies
        // within the bear's height of 48, so a blow against enemies must connect.
        place_object(list_1_slot(0), {{object::flags, 0xC8}, {object::type, 0x35}, {object::parent, bear_record},
                                      {object::x, 200}, {object::y, 150}, {object::z, 40}, {object::box_width, 0x10},
                                      {object::box_depth, 0x10}, {object::box_height, 0x10}});
        place_bear(7, 0, {{object::vitality, c.vitality}, {object::flags, 0xC0}, {object::box_width, 0x10},
                          {object::box_depth, 0x10}, {object::box_height, 0x30}});
        ram_byte(ram::frame_counter_low) = c.frame;
        list_1_35_update(rock, 0);
        EXPECT_EQ((byte(object::flags) & object_flag::hit) != 0, c.kind == 0x11);   // the bear struck
        EXPECT_EQ(field_byte(rock, object::flags), c.flags);
        EXPECT_EQ(field_byte(rock, object::damage), c.damage);
        EXPECT_EQ(field_byte(rock, object::hit_kind), c.kind);
    }
}

TEST_F(Bear, TheCrashEffectSoundsOnceAndGoesWithItsAnimation)
{
    uint16_t effect = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x36}});
    list_1_36_update(effect, 0);
    EXPECT_EQ(field_byte(effect, object::flags), 0x80);
    EXPECT_EQ(field_byte(effect, object::kind), 0x90);
    EXPECT_EQ(boss_fixture::queued_sounds(), (std::vector<uint16_t>{0x6C00}));
    // With the animation still running, the second call must change nothing. It would queue the
    // sound again if the start were repeated, and the size check at the end would show it.
    list_1_36_update(effect, 0);
    EXPECT_EQ(field_byte(effect, object::flags), 0x80);
    field_byte(effect, object::animation_flags) = 1;
    list_1_36_update(effect, 0);
    EXPECT_EQ(field_byte(effect, object::flags), 0);
    EXPECT_EQ(boss_fixture::queued_sounds().size(), 1u);
}

}  // namespace bear_boss_test
}  // namespace
