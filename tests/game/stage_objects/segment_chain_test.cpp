// The stage 6 boss's chain: the build (all records free, some taken, the
// child list full), the head's swing offsets in the four quarters, the
// head's drift beside the boss, the offsets passed down the links, a
// link's frame, the tail's paths (repeat counts, the first step's wait,
// the armed time and its sound), the break climbing to the boss, and the
// turn that follows the boss's facing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/segment_chain.h"
#include "runtime/board/board.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace stage_object_bench;

// The tables sit close together in one bank, so their sizes are fixed by the addresses. The 8
// choices end at 0x79E3, the three 4-byte starts at 0x79EF, the three times at 0x79F2, and
// first_path's 12 bytes at 0x79FE, one byte short of the path at 0x7A00. A longer test table would
// overwrite its neighbour.
constexpr uint8_t chain_bank = 0x1A;
constexpr uint16_t chain_setup = 0x7988;
constexpr uint16_t tail_setup = 0x79D6;
constexpr uint16_t variants = 0x798E;
constexpr uint16_t chain_links = 0x79A6;
constexpr uint16_t path_choices = 0x79DC;
constexpr uint16_t path_starts = 0x79E4;
constexpr uint16_t path_times = 0x79F0;
constexpr uint16_t sines = 0x7FA3;
constexpr uint16_t first_path = 0x79F3;
constexpr uint8_t link_pose = 0x0C;      // every chain_links entry: hit-box byte 0x06, animation 0x0C
constexpr uint8_t link_box_y = 0x06;

// Chain object n (the head 0, the first link 1, ...) takes variant n + 1.
uint8_t variant_of(size_t n)
{
    return static_cast<uint8_t>(n + 1);
}

// Fills the bank with small invented values, chosen so that the tests can work out their expected
// numbers by hand. Tests depend on the exact steps, counts and link addresses here, so a changed
// byte means retracing the expected radii and angles further down.
void place_chain_data()
{
    place_setup(chain_bank, chain_setup, 0x50, 0x01);
    place_setup(chain_bank, tail_setup, 0x51, 0x02);
    std::vector<uint8_t> bytes;
    // 23 entries cover the longest chain: the head, 21 links and the tail, which takes the last
    // one, 23.
    for (size_t n = 0; n < 23; ++n) bytes.push_back(variant_of(n));
    place_banked_bytes(chain_bank, variants, bytes);
    bytes.clear();
    // The pairs are identical, so a test need not know which entry an object reads. The 48 bytes
    // run from 0x79A6 to 0x79D5, right up to the tail's setup at 0x79D6.
    for (int n = 0; n < 24; ++n) bytes.insert(bytes.end(), {link_box_y, link_pose});
    place_banked_bytes(chain_bank, chain_links, bytes);
    bytes.clear();
    // The largest entry is 4 x 63 = 252, so the straight line still fits a byte and no product in
    // the swing test is disturbed by a wrapped sample.
    for (int i = 0; i < 64; ++i) bytes.push_back(static_cast<uint8_t>(4 * i));   // s[i] = 4i
    place_banked_bytes(chain_bank, sines, bytes);
    // Paths: steps (angle offset, radius), then the end mark, the path
    // while the count lasts, the path after it, its new count.
    place_banked(chain_bank, first_path, {1, 11, 2, 22, 3, 33, 4, 44, 5, 55, 6, 66});
    // Read as: steps (1, 10) and (2, 20), the end mark 0xFF 0xFF, then 0x7A40 while the count
    // lasts, 0x7A80 once it runs out, and 5 as the new count. Addresses are stored high byte
    // first.
    place_banked(chain_bank, 0x7A00, {1, 10, 2, 20, 0xFF, 0xFF, 0x7A, 0x40, 0x7A, 0x80, 5});
    place_banked(chain_bank, 0x7A40, {3, 30, 0xFF, 0xFF, 0x7A, 0x00, 0x7A, 0x80, 7});
    place_banked(chain_bank, 0x7A80, {4, 40, 0xFF, 0xFF, 0x7A, 0x90, 0x7A, 0x00, 0});
    // This path opens with its end mark. It shows that the step taken right after a jump is not
    // tested for the mark: the bytes 0xFF, 0xFF are used as an angle offset and a radius.
    place_banked(chain_bank, 0x7A90, {0xFF, 0xFF, 0x7A, 0x00, 0x7A, 0x00, 0});
    // While the count lasts this path leads back to itself, so one step repeats until the count
    // reaches zero and 0x7B40 takes over with the count 9.
    place_banked(chain_bank, 0x7B00, {5, 50, 0xFF, 0xFF, 0x7B, 0x00, 0x7B, 0x40, 9});
    // No end mark follows these two steps, so a test may take at most two frames from here before
    // the reader runs into unplaced bytes.
    place_banked(chain_bank, 0x7B40, {6, 60, 7, 70});
    place_banked(chain_bank, 0x7D72, {8, 80});   // the special path
    // Choices 7 and 6 pick paths 1 and 0.
    place_banked(chain_bank, path_choices, {2, 2, 2, 2, 2, 2, 0, 1});
    // Four bytes for a path: its start address, the delay before the chain is armed, and the armed
    // time. Entry 1 is 0x7A00 with delay 3 and armed time 5; path_times holds the matching sound
    // time under the same index.
    place_banked(chain_bank, path_starts, {0x7B, 0x00, 9, 9, 0x7A, 0x00, 3, 5, 0x7B, 0x40, 1, 1});
    place_banked(chain_bank, path_times, {9, 2, 9});
}

// Shared ground for the tests: a boss in enemy slot 0 and an unbuilt head in slot 0 of list 1. The
// head stands where it would follow the boss with no drift: y 120 - 2 = 118 and height 10 + 48 =
// 58. Tests that need links either call chain_build or place single records by hand.
struct SegmentChain : testing::Test {
    uint16_t boss = 0;
    uint16_t head = 0;

    void SetUp() override
    {
        reset();
        place_chain_data();
        // The hook runs after the common data and before the tables are loaded and the bank is
        // selected, so a derived fixture can add to or replace the bytes above.
        place_more_data();
        game_bench_load_tables();
        select_rom_bank(chain_bank);
        // The swing mark is nonzero so that a tail's first path step does not wait; the wait test
        // sets the mark to 0 itself.
        boss = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::type, 0x78}, {object::x, 300},
                                            {object::y, 120}, {object::z, 10}, {chain_field::boss_swing_mark, 1}});
        head = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x7F}, {object::x, 300},
                                             {object::y, 118}, {object::z, 58}, {chain_field::boss, boss}});
        // Drops what the setup recorded, so that the write checks see the tested call's writes.
        clear_recorded_writes();
    }
    virtual void place_more_data() {}
};

// Flags 0x80 are enough to make the build pass a record over. The type is left at 0, which lets a
// test see that the record was not touched.
void take_records(std::initializer_list<uint16_t> slots)
{
    for (uint16_t slot : slots) place_object(slot, {{object::flags, 0x80}});
}

// The chain from the head along +0x2C: the head, the links, the tail.
std::vector<uint16_t> chain_from(uint16_t head)
{
    std::vector<uint16_t> chain{head};
    // The limit of 30 ends the walk when a broken chain loops or lacks a tail of type 0xFE. A full
    // chain has 23 objects, so the limit does not cut a good one short.
    while (chain.size() < 30 && field_byte(chain.back(), object::type) != 0xFE)
        chain.push_back(field_word(chain.back(), chain_field::next_link));
    return chain;
}

// Checks the links that the build made: their records, numbers, variants
// and words.
void expect_chain(uint16_t head, uint16_t boss, const std::vector<uint16_t>& links, const std::vector<uint8_t>& numbers)
{
    uint16_t tail = object_at_slot(child_slot(0));
    std::vector<uint16_t> expected{head};
    expected.insert(expected.end(), links.begin(), links.end());
    expected.push_back(tail);
    // The loop below relies on this order for its neighbours and numbers, so a wrong chain stops
    // here. An ASSERT leaves this helper only; the calling test goes on with its own checks.
    ASSERT_EQ(chain_from(head), expected);
    for (size_t n = 1; n < expected.size(); ++n) {
        uint16_t link = expected[n];
        bool is_tail = n + 1 == expected.size();
        SCOPED_TRACE(testing::Message() << "chain object " << n);
        EXPECT_EQ(field_byte(link, object::type), is_tail ? 0xFE : 0xFF);
        EXPECT_EQ(field_byte(link, object::state), is_tail ? 0 : 2);
        EXPECT_EQ(field_byte(link, object::flags), 4);
        // The tail is number 1 and the links count down from 22 behind the head, so numbers needs
        // one entry for each link and none for the tail.
        EXPECT_EQ(field_byte(link, chain_field::link_number), is_tail ? 1 : numbers[n - 1]);
        EXPECT_EQ(field_word(link, chain_field::previous_link), expected[n - 1]);
        EXPECT_EQ(field_word(link, chain_field::tail), tail);
        EXPECT_EQ(field_word(link, chain_field::head), head);
        EXPECT_EQ(field_word(link, chain_field::boss), boss);
        // Variants go by the place in the chain, not by the link number. With 19 links the tail is
        // object 20 and takes variant 21, though its number is still 1.
        EXPECT_EQ(field_byte(link, object::variant), variant_of(n));
        EXPECT_EQ(field_word(link, object::x), 300);
        EXPECT_EQ(field_word(link, object::y), 118);
    }
    EXPECT_EQ(field_byte(head, object::variant), variant_of(0));
    EXPECT_EQ(field_word(head, chain_field::tail), tail);
}

// The build searches three lists in turn. Slot 0 of each is in use, by the tail, the boss and the
// head, which leaves 5 + 7 + 9 = 21 records for links, numbered 22 down to 2.
TEST_F(SegmentChain, TheBuildHangsTheTailAndTwentyOneLinksInTheFreeRecords)
{
    chain_build(head);
    std::vector<uint16_t> links;
    std::vector<uint8_t> numbers;
    for (uint16_t i = 1; i < 6; ++i) links.push_back(object_at_slot(child_slot(i)));
    for (uint16_t i = 1; i < 8; ++i) links.push_back(object_at_slot(enemy_slot(i)));
    for (uint16_t i = 1; i < 10; ++i) links.push_back(object_at_slot(list_1_slot(i)));
    for (uint8_t number = 22; number >= 2; --number) numbers.push_back(number);
    expect_chain(head, boss, links, numbers);

    EXPECT_EQ(field_byte(head, object::state), 1);
    EXPECT_EQ(field_byte(head, object::flags), 4);
    EXPECT_EQ(field_byte(head, object::class_), 0xFF);
    EXPECT_EQ(field_word(head, chain_field::previous_link), boss);
    EXPECT_EQ(field_word(head, chain_field::head), head);
    EXPECT_EQ(field_byte(head, chain_field::angle_used), 2);
    EXPECT_EQ(field_byte(head, chain_field::first_step_wait), 16);
    EXPECT_EQ(field_byte(head, chain_field::facing_copy), 0);   // each join clears it
    EXPECT_EQ(field_byte(links[0], chain_field::angle_used), 0);
    EXPECT_EQ(field_byte(links[0], chain_field::radius), 2);

    // A link is cleared by 96 bus writes, its sprite block word kept.
    std::vector<BusWrite> cleared = writes_between(links[0], static_cast<uint16_t>(links[0] + 0x5F));
    // Exactly 96 writes, with the type byte among them written as 0, although the link ends with
    // type 0xFF. The fields that the build fills in afterwards therefore do not show up as bus
    // writes.
    ASSERT_EQ(cleared.size(), 96u);
    uint16_t block = sprite_block_of_slot(child_slot(1));
    for (size_t k = 0; k < cleared.size(); ++k) {
        EXPECT_EQ(cleared[k].address, links[0] + k);
        // The sprite block word lies at +0x59, high byte first. It is not skipped but written
        // again with its own value in the same pass, so the addresses run on without a gap.
        uint8_t expected = k == 0x59 ? block >> 8 : k == 0x5A ? block & 0xFF : 0;
        EXPECT_EQ(cleared[k].byte, expected) << "byte " << k;
    }
    EXPECT_EQ(field_word(links[0], object::sprite_block), block);
}

// Two taken records leave 19 links, numbered 22 down to 4. The numbering starts from the top
// whatever the length, so a short chain lacks 3 and 2, next to the tail, and the order of the
// remaining slots is unchanged.
TEST_F(SegmentChain, TakenRecordsShortenTheChainAndLeaveTheLastNumbersOut)
{
    take_records({child_slot(3), enemy_slot(4)});
    chain_build(head);
    std::vector<uint16_t> links;
    for (uint16_t i : {1, 2, 4, 5}) links.push_back(object_at_slot(child_slot(i)));
    for (uint16_t i : {1, 2, 3, 5, 6, 7}) links.push_back(object_at_slot(enemy_slot(i)));
    for (uint16_t i = 1; i < 10; ++i) links.push_back(object_at_slot(list_1_slot(i)));
    std::vector<uint8_t> numbers;
    for (uint8_t number = 22; number >= 4; --number) numbers.push_back(number);
    expect_chain(head, boss, links, numbers);
    EXPECT_EQ(field_byte(object_at_slot(child_slot(3)), object::type), 0);
}

// The tail needs a child slot. When none is free the build gives up before it writes to the child
// records or takes an enemy record for a link, and clears the head's flags, so no half-built chain
// remains.
TEST_F(SegmentChain, WithTheChildListFullTheHeadFreesItself)
{
    take_records({child_slot(0), child_slot(1), child_slot(2), child_slot(3), child_slot(4), child_slot(5)});
    chain_build(head);
    EXPECT_EQ(field_byte(head, object::flags), 0);
    EXPECT_TRUE(writes_between(object_slots::child_objects, object_slots::stage_event_object - 1).empty());
    EXPECT_EQ(field_byte(object_at_slot(enemy_slot(1)), object::flags), 0);
}

struct SwingCase {
    uint8_t angle;
    uint8_t radius;
    int16_t x;
    int16_t y;
};

// s is the table entry at i = angle & 0x3F and t the mirrored one at 63 - i. For 0x10, s = 64 and
// t = 4 x 47 = 188, so radius 128 gives 32 and 94. Bit 6 swaps the two, and bits 6 and 7 decide
// the signs. The cases at 0x3F, 0x40, 0xBF and 0xC0 check the seams between the quarters.
TEST_F(SegmentChain, TheHeadsOffsetsFollowTheQuarterOfItsAngle)
{
    // s[i] = 4i: with radius 128, s x r / 256 is 2i; i = angle & 0x3F.
    const SwingCase cases[] = {
        {0x10, 128, 32, 94},     // first quarter: (s, t)
        {0x50, 128, -94, 32},    // bit 6: (t, s), x turned
        {0x90, 128, -32, -94},   // bit 7: y turned, x turned
        {0xD0, 128, 94, -32},    // both bits: (t, s), y turned, x kept past 191
        {0x3F, 128, 126, 0},
        {0x40, 128, -126, 0},
        {0xBF, 128, -126, 0},
        {0xC0, 128, 126, 0},
        {0x10, 200, 50, 146},    // 64 x 200 / 256 and 188 x 200 / 256, high bytes
    };
    for (const SwingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << int(c.angle) << " radius " << int(c.radius));
        uint16_t first = place_object(child_slot(1), {{object::flags, 0x80}, {object::x, 190}, {object::y, 105},
                                                      {object::z, 50}});
        // Three different angles show which one is used and how they move up: the offsets come
        // from angle_used, then angle moves into angle_used and next_angle into angle. A new angle
        // therefore reaches the offsets two frames after it has been put in angle.
        set_object_fields(head, {{object::x, 200}, {object::y, 100}, {object::z, 60}, {object::facing, 0x40},
                                 {chain_field::angle_used, c.angle}, {chain_field::angle, 0x11},
                                 {chain_field::next_angle, 0x22}});
        set_field_word(head, chain_field::next_link, first);
        field_byte(head, chain_field::radius) = c.radius;
        chain_head_swing(head);
        EXPECT_EQ(field_word(head, chain_field::offset_x), static_cast<uint16_t>(c.x));
        EXPECT_EQ(field_word(head, chain_field::offset_y), static_cast<uint16_t>(c.y));
        // The speed's high byte carries the whole distance to the target, cut to 8 bits. For x
        // offset 32 this is 200 + 32 - 190 = 42, or 0x2A00. A distance above 127 wraps: with
        // radius 200 the height needs 60 + 146 - 50 = 156, which becomes 0x9C00.
        EXPECT_EQ(field_word(first, object::x_speed), static_cast<uint8_t>(200 + c.x - 190) << 8);
        EXPECT_EQ(field_word(first, object::y_speed), 0xF900);   // 98 - 105
        // The chain swings in x and height: offset_y is added to z, while y just steps back by 2
        // from one object to the next.
        EXPECT_EQ(field_word(first, object::z_speed), static_cast<uint8_t>(60 + c.y - 50) << 8);
        EXPECT_EQ(field_byte(first, chain_field::next_angle), 0x11);
        EXPECT_EQ(field_byte(head, chain_field::angle_used), 0x11);
        EXPECT_EQ(field_byte(head, chain_field::angle), 0x22);
        EXPECT_EQ(field_byte(head, chain_field::facing_copy), 0x40);
    }
}

// Bit 6 of the boss's facing sets the direction of the drift. 20 frames are more than the 15
// needed to reach the upper stop, and 40 more than the 31 from 15 down to -16, so both runs also
// show the offset holding still.
TEST_F(SegmentChain, TheHeadDriftsOnePixelAFrameAndStopsAtFifteenAndMinusSixteen)
{
    // Nothing here applies the speeds, so the head stays at 280, 100, 60 and the final speeds can
    // be read as plain distances from these numbers.
    set_object_fields(head, {{object::x, 280}, {object::y, 100}, {object::z, 60}});
    std::vector<int16_t> offsets;
    field_byte(boss, object::facing) = 0x40;
    for (int n = 0; n < 20; ++n) {
        chain_head_follow_boss(head);
        offsets.push_back(static_cast<int16_t>(board_read_word(board_address::chain_swing_offset)));
    }
    field_byte(boss, object::facing) = 0x00;
    for (int n = 0; n < 40; ++n) {
        chain_head_follow_boss(head);
        offsets.push_back(static_cast<int16_t>(board_read_word(board_address::chain_swing_offset)));
    }
    for (int n = 0; n < 15; ++n) EXPECT_EQ(offsets[n], n + 1);
    for (int n = 15; n < 20; ++n) EXPECT_EQ(offsets[n], 15);
    for (int n = 20; n < 51; ++n) EXPECT_EQ(offsets[n], 14 - (n - 20));
    for (int n = 51; n < 60; ++n) EXPECT_EQ(offsets[n], -16);
    // The head heads for the boss's x - 16, y - 2 and height + 48; the word
    // goes out high byte first.
    EXPECT_EQ(field_word(head, object::x_speed), 0x0400);   // 284 - 280
    EXPECT_EQ(field_word(head, object::y_speed), 0x1200);   // 118 - 100
    EXPECT_EQ(field_word(head, object::z_speed), 0xFE00);   // 10 + 48 - 60
    EXPECT_EQ(ram_word(ram::chain_swing_sum), 0);
    // The word is sent again on later frames, so the order of its two bytes is checked on the last
    // pair of writes.
    std::vector<BusWrite> word = writes_between(board_address::chain_swing_offset,
                                                board_address::chain_swing_offset + 1);
    ASSERT_GE(word.size(), 2u);
    EXPECT_EQ(word[word.size() - 2].address, board_address::chain_swing_offset);
    EXPECT_EQ(word.back().address, board_address::chain_swing_offset + 1);
}

struct LinkCase {
    uint8_t variant;
    uint8_t previous_facing;
    uint8_t tail_flags;
    uint8_t flags;        // the link's after its frame (0x80 before)
    uint8_t angle_used;
};

// A link places the next one with the offsets it already holds (3 and 5) and only then takes over
// the previous one's (7 and 0xFFF0). This order is what delays the swing by a frame at each link;
// reversed, the next object would be placed with 7 in place of 3.
TEST_F(SegmentChain, ALinkPassesTheOffsetsOnAndTakesTheTailsFlags)
{
    const LinkCase cases[] = {
        {0x01, 0x40, 0xC0, 0xC0, 0x20},   // facing shared with the previous one: the angle as it is
        {0x01, 0x00, 0xC0, 0xC0, 0xE0},   // not shared: negated
        {0x81, 0x40, 0xC0, 0x80, 0x20},   // variant bit 7: keeps its own flags
        {0x01, 0x40, 0x00, 0x80, 0x20},   // a tail not shown is not copied
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " tail flags " << int(c.tail_flags));
        uint16_t tail = place_object(child_slot(0), {{object::flags, c.tail_flags}});
        uint16_t previous = place_object(child_slot(1), {{object::flags, 0x80}, {object::facing, c.previous_facing},
                                                         {chain_field::facing_copy, 0x50}});
        set_field_word(previous, chain_field::offset_x, 7);
        set_field_word(previous, chain_field::offset_y, 0xFFF0);
        uint16_t next = place_object(child_slot(3), {{object::flags, 0x80}, {object::x, 140}, {object::y, 95},
                                                     {object::z, 20}});
        uint16_t link = place_object(child_slot(2), {{object::flags, 0x80}, {object::variant, c.variant},
                                                     {object::x, 150}, {object::y, 90}, {object::z, 30},
                                                     {object::facing, 0x40}, {chain_field::angle, 0x20},
                                                     {chain_field::next_angle, 0x30}, {chain_field::tail, tail}});
        set_field_word(link, chain_field::offset_x, 3);
        set_field_word(link, chain_field::offset_y, 5);
        set_field_word(link, chain_field::previous_link, previous);
        set_field_word(link, chain_field::next_link, next);
        chain_link_follow(link);
        EXPECT_EQ(field_word(next, object::x_speed), 0x0D00);   // 150 + 3 - 140
        EXPECT_EQ(field_word(next, object::y_speed), 0xF900);   // 88 - 95
        EXPECT_EQ(field_word(next, object::z_speed), 0x0F00);   // 30 + 5 - 20
        EXPECT_EQ(field_word(link, chain_field::offset_x), 7);
        EXPECT_EQ(field_word(link, chain_field::offset_y), 0xFFF0);
        // Facing is compared by bit 6. When the link and the previous one differ, the angle is
        // negated in a byte: 0x20 becomes 0xE0.
        EXPECT_EQ(field_byte(link, chain_field::angle_used), c.angle_used);
        EXPECT_EQ(field_byte(link, object::facing), 0x50);
        EXPECT_EQ(field_byte(link, chain_field::angle), 0x30);
        EXPECT_EQ(field_byte(link, object::flags), c.flags);
    }
}

// Feeds the head a turning angle and compares every link's offsets with the head's earlier ones.
// The tail is not run, so its path cannot replace the angle and radius set here.
TEST_F(SegmentChain, TheHeadsOffsetsReachTheKthLinkKFramesLater)
{
    chain_build(head);
    std::vector<uint16_t> chain = chain_from(head);
    std::vector<uint16_t> links(chain.begin() + 1, chain.end() - 1);
    ASSERT_EQ(links.size(), 21u);
    field_byte(head, chain_field::radius) = 200;
    // The walkers meet the links from the last one up and the head after
    // them; the head's angle turns 12 steps a frame.
    std::vector<uint16_t> head_x, head_y;
    std::vector<std::vector<uint16_t>> link_x(links.size()), link_y(links.size());
    for (int frame = 0; frame < 40; ++frame) {
        // The angle wraps past 255 at frame 22, where 264 becomes 8, so the 40 frames cover more
        // than one full turn and reach all four quarters.
        field_byte(head, chain_field::next_angle) = static_cast<uint8_t>(12 * frame);
        // Going from the last link to the first, each link reads its neighbour before that
        // neighbour has changed in this frame. In the opposite order the head's offsets would run
        // down the whole chain in a single frame.
        for (size_t k = links.size(); k-- > 0;) chain_head_entry(links[k], field_byte(links[k], object::state));
        chain_head_entry(head, field_byte(head, object::state));
        head_x.push_back(field_word(head, chain_field::offset_x));
        head_y.push_back(field_word(head, chain_field::offset_y));
        for (size_t k = 0; k < links.size(); ++k) {
            link_x[k].push_back(field_word(links[k], chain_field::offset_x));
            link_y[k].push_back(field_word(links[k], chain_field::offset_y));
        }
    }
    std::vector<uint16_t> distinct(head_x.begin(), head_x.end());
    std::sort(distinct.begin(), distinct.end());
    // Guards against an empty proof: if the head's offset hardly changed, the comparison below
    // would hold whatever the delay was.
    EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 10);
    for (size_t k = 0; k < links.size(); ++k)
        for (size_t frame = k + 1; frame < head_x.size(); ++frame) {
            // Link k + 1 lags the head by k + 1 frames. Starting at frame k + 1 keeps the unsigned
            // index from going below zero and skips the frames before the head's first offset has
            // arrived; the last link, k = 20, is compared from frame 21.
            ASSERT_EQ(link_x[k][frame], head_x[frame - k - 1]) << "link " << k + 1 << " frame " << frame;
            ASSERT_EQ(link_y[k][frame], head_y[frame - k - 1]) << "link " << k + 1 << " frame " << frame;
        }
    // The links set themselves up on their first frame and stagger their
    // animations by their numbers on the second.
    EXPECT_EQ(field_byte(links[0], object::state), 4);
    EXPECT_EQ(field_byte(links[0], object::box_y), link_box_y);
    EXPECT_EQ(field_byte(links[0], object::class_), 0xFF);
}

// A tail on its own: the head and the boss it names, at path `path` with
// repeat count `count`, in state 1.
uint16_t place_tail(uint16_t head, uint16_t boss, uint16_t path, uint8_t count)
{
    // The tail word names the record itself, just as the build leaves it, since the tail shares
    // the chain's fields with the links.
    uint16_t tail = place_object(child_slot(0), {{object::flags, 0x80}, {object::type, 0xFE}, {object::state, 1},
                                                 {chain_field::head, head}, {chain_field::boss, boss},
                                                 {chain_field::repeat_count, count},
                                                 {chain_field::tail, object_at_slot(child_slot(0))}});
    set_field_word(tail, chain_field::path_step, path);
    return tail;
}

void run_tail_frame(uint16_t tail)
{
    // The state is read afresh on each call, so a state set by one frame selects the work of the
    // next.
    chain_segment_entry(tail, field_byte(tail, object::state));
}

TEST_F(SegmentChain, ARepeatCountOfTwoTakesTheFirstPathThenTheSecond)
{
    uint16_t tail = place_tail(head, boss, 0x7A00, 2);
    field_byte(boss, object::facing) = 0x40;
    run_tail_frame(tail);
    EXPECT_EQ(field_byte(head, chain_field::angle), 65);   // facing left: 64 + 1
    EXPECT_EQ(field_byte(head, chain_field::next_angle), 65);
    EXPECT_EQ(field_byte(head, chain_field::radius), 10);
    field_byte(boss, object::facing) = 0x00;
    std::vector<uint8_t> radii, angles;
    for (int n = 0; n < 4; ++n) {
        run_tail_frame(tail);
        radii.push_back(field_byte(head, chain_field::radius));
        angles.push_back(field_byte(head, chain_field::angle));
    }
    // 20; the first end mark (2 -> 1) goes on at 0x7A40; the second (1 ->
    // 0) at 0x7A80 with the count 7; the next (7 -> 6) at 0x7A90, whose
    // first step is an end mark and is taken as a step.
    EXPECT_EQ(radii, (std::vector<uint8_t>{20, 30, 40, 0xFF}));
    // The angle is 64 plus the step's offset when the boss's facing has bit 6 set, and 64 minus it
    // otherwise: 64 - 2, 64 - 3, 64 - 4. The end mark taken as a step has offset 0xFF, or -1,
    // which gives 65.
    EXPECT_EQ(angles, (std::vector<uint8_t>{62, 61, 60, 65}));
    EXPECT_EQ(field_byte(tail, chain_field::repeat_count), 6);
    EXPECT_EQ(field_word(tail, chain_field::path_step), 0x7A92);
}

// The count is lowered before it is tested. Zero wraps to 255 and counts as lasting, so the 256th
// end mark is the first to find zero.
TEST_F(SegmentChain, ARepeatCountOfZeroTakesTheFirstPath255TimesAndTheSecondAtThe256th)
{
    uint16_t tail = place_tail(head, boss, 0x7B00, 0);
    std::vector<uint8_t> radii;
    // Frame 0 takes the step without an end mark and frames 1 to 255 repeat it. Frame 256 meets
    // the 256th mark and moves to 0x7B40, whose two steps fill the last two frames.
    for (int n = 0; n < 258; ++n) {
        run_tail_frame(tail);
        radii.push_back(field_byte(head, chain_field::radius));
    }
    // Every frame after the first meets the end mark.
    for (int n = 0; n < 256; ++n) ASSERT_EQ(radii[n], 50) << "frame " << n;
    EXPECT_EQ(radii[256], 60);
    EXPECT_EQ(radii[257], 70);
    EXPECT_EQ(field_byte(tail, chain_field::repeat_count), 9);
}

TEST_F(SegmentChain, TheFirstPathStepWaitsFourFramesOnlyWhileTheBossesMarkIsZero)
{
    // The order matters: the run with mark 0 comes last, because the check after the loop goes on
    // with its tail.
    for (uint8_t mark : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "boss +0x36 " << int(mark));
        field_byte(boss, chain_field::boss_swing_mark) = mark;
        field_byte(boss, object::facing) = 0x00;
        field_byte(head, chain_field::radius) = 0;
        uint16_t tail = place_object(child_slot(0), {{object::flags, 4}, {object::type, 0xFE}, {object::variant, 3},
                                                     {chain_field::head, head}, {chain_field::boss, boss}});
        std::vector<uint8_t> radii;
        // With mark 1, one setup frame and six steps use up first_path exactly. It has no end
        // mark, so an eighth frame in that run would read beyond it.
        for (int n = 0; n < 7; ++n) {
            run_tail_frame(tail);
            radii.push_back(field_byte(head, chain_field::radius));
            if (n == 0) {
                EXPECT_EQ(field_byte(tail, object::state), 1);
                EXPECT_EQ(field_byte(tail, object::flags), 0x80);
                EXPECT_EQ(field_byte(tail, object::class_), 0xFF);
                EXPECT_EQ(field_byte(tail, chain_field::repeat_count), 2);
                EXPECT_EQ(field_byte(tail, object::box_y), link_box_y);
                EXPECT_EQ(field_byte(tail, object::facing) & 0x30, 0x10);
            }
        }
        if (mark == 0)
            EXPECT_EQ(radii, (std::vector<uint8_t>{0, 0, 0, 0, 11, 22, 33}));
        else
            EXPECT_EQ(radii, (std::vector<uint8_t>{0, 11, 22, 33, 44, 55, 66}));
    }
    // Once passed, the wait does not come back: the last run waited, and
    // the boss's mark is 0 again.
    run_tail_frame(object_at_slot(child_slot(0)));
    EXPECT_EQ(field_byte(head, chain_field::radius), 44);
}

// Follows one choice from state 2 through the delay (state 3) and the armed time (state 4) back to
// state 1. The delay of 3 fills frames 0 to 2, and the armed time of 5 fills frames 3 to 7, when
// the flags are 0xC0. Sounds are due when the arming starts and at the path's own time.
TEST_F(SegmentChain, AChosenPathArmsTheChainForItsTimeWithItsSoundAtThePathsTime)
{
    uint16_t tail = place_tail(head, boss, first_path, 2);
    set_object_fields(tail, {{object::state, 2}, {object::facing, 0x10}});
    // Empties the queue first, so that frame 0 does not report sounds left from before.
    take_queued_sounds();
    std::vector<uint8_t> states, flags;
    std::vector<std::vector<uint16_t>> sounds;
    for (int n = 0; n < 10; ++n) {
        run_tail_frame(tail);
        states.push_back(field_byte(tail, object::state));
        flags.push_back(field_byte(tail, object::flags));
        sounds.push_back(take_queued_sounds());
        if (n == 0) {
            // Choice 7 is path 1: 0x7A00, delay 3, armed 5, sound at 2.
            EXPECT_EQ(field_byte(tail, chain_field::choice_counter), 0xFF);
            // The path's first step is taken in the same frame as the choice, so the pointer is
            // already one 2-byte step past 0x7A00 and the head has its radius.
            EXPECT_EQ(field_word(tail, chain_field::path_step), 0x7A02);
            EXPECT_EQ(field_byte(tail, chain_field::repeat_count), 1);
            EXPECT_EQ(field_byte(tail, chain_field::sound_time), 2);
            EXPECT_EQ(field_byte(head, chain_field::radius), 10);
        }
        if (n == 3) {
            // Arming sets 0x83 in the facing (0x10 becomes 0x93) and restarts the animation.
            // Leaving the armed state clears bit 7 alone, so the facing ends at 0x13 and not at
            // its first value.
            EXPECT_EQ(field_byte(tail, object::facing), 0x93);
            EXPECT_EQ(field_byte(tail, object::animation_flags), 0x80);
        }
    }
    EXPECT_EQ(states, (std::vector<uint8_t>{3, 3, 3, 4, 4, 4, 4, 4, 1, 1}));
    EXPECT_EQ(flags, (std::vector<uint8_t>{0x80, 0x80, 0x80, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x80, 0x80}));
    for (int n = 0; n < 10; ++n) {
        std::vector<uint16_t> expected;
        if (n == 3) expected = {0x6700};
        if (n == 7) expected = {0x6A00};   // the armed count is 2 on the fifth frame of state 4
        EXPECT_EQ(sounds[n], expected) << "frame " << n;
    }
    EXPECT_EQ(field_byte(tail, object::facing), 0x13);
    // The next choice (counter 0xFE, entry 6) is path 0 at 0x7B00.
    field_byte(tail, object::state) = 2;
    run_tail_frame(tail);
    EXPECT_EQ(field_word(tail, chain_field::path_step), 0x7B02);
    EXPECT_EQ(field_byte(tail, object::timer), 9);
    // The special path: count 0xFF, from 0x7D72.
    field_byte(tail, object::state) = 5;
    run_tail_frame(tail);
    EXPECT_EQ(field_byte(tail, object::state), 1);
    EXPECT_EQ(field_byte(tail, chain_field::repeat_count), 0xFF);
    EXPECT_EQ(field_byte(head, chain_field::radius), 80);
}

// With just two child records left, the chain is short enough to follow frame by frame. Its slot
// order differs from its chain order, so the climb meets both cases: a next object still to be
// walked in this frame, and one already passed.
TEST_F(SegmentChain, ABreakFromTheTailClimbsToTheHeadAndThenSetsTheBossesState)
{
    take_records({child_slot(3), child_slot(4), child_slot(5)});
    for (uint16_t i = 1; i < 8; ++i) take_records({enemy_slot(i)});
    for (uint16_t i = 1; i < 10; ++i) take_records({list_1_slot(i)});
    chain_build(head);
    std::vector<uint16_t> chain = chain_from(head);   // head, child 1, child 2, tail (child 0)
    ASSERT_EQ(chain.size(), 4u);
    uint16_t tail = chain.back();
    field_byte(tail, object::state) = 0xFE;
    // Gives the objects a speed, so that the zero found when their break starts shows that the
    // break stopped them.
    for (uint16_t object : chain) set_field_word(object, object::x_speed, 0x0300);
    take_queued_sounds();
    // In slot order: the tail, the links, the head.
    std::vector<uint16_t> order{tail, chain[1], chain[2], head};
    std::vector<int> started(4, -1), freed(4, -1);
    int boss_broken = -1;
    for (int frame = 1; frame <= 30; ++frame) {
        for (size_t n = 0; n < order.size(); ++n) {
            uint16_t object = order[n];
            // A freed record gets no more frames; without this check it would be run again after
            // its break is over.
            if (field_byte(object, object::flags) == 0) continue;
            uint8_t type = field_byte(object, object::type);
            (type == 0xFE ? chain_segment_entry : chain_head_entry)(object, field_byte(object, object::state));
            if (started[n] < 0 && field_byte(object, object::kind) == 0xD1) {
                started[n] = frame;
                EXPECT_EQ(field_byte(object, object::flags), 0x80);
                EXPECT_EQ(field_word(object, object::x_speed), 0);
            }
            if (freed[n] < 0 && field_byte(object, object::flags) == 0) freed[n] = frame;
        }
        // The boss itself is not run here, so its state stays as the head set it. That happens at
        // frame 18, 4 frames after the head's start at 14 and 4 before the head is freed.
        if (boss_broken < 0 && field_byte(boss, object::state) == 0xFE) boss_broken = frame;
    }
    // Each one starts, passes the break on 4 frames later and goes 4
    // frames after that; the next one up starts in the same frame when the
    // walk meets it later, in the next frame when it has been met already.
    EXPECT_EQ(started, (std::vector<int>{1, 10, 5, 14}));
    EXPECT_EQ(freed, (std::vector<int>{9, 18, 13, 22}));
    EXPECT_EQ(boss_broken, 18);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x6C00, 0x6C00, 0x6C00, 0x6C00}));
}

// Bits 7 and 0 of the state make no difference to the start of a break. One frame is enough to see
// it, and the link needs no previous one because the break is not passed on until 4 frames later.
TEST_F(SegmentChain, TheBreakStatesAreTheSameInEitherForm)
{
    for (uint8_t state : {0x7E, 0x7F, 0xFE, 0xFF}) {
        uint16_t link = place_object(child_slot(1), {{object::flags, 0x80}, {object::type, 0xFF}, {object::state, state},
                                                     {chain_field::boss, boss}});
        chain_head_entry(link, state);
        EXPECT_EQ(field_byte(link, object::kind), 0xD1) << int(state);
        EXPECT_EQ(field_byte(link, chain_field::break_step), 1) << int(state);
    }
}

struct TurnCase {
    uint8_t boss_facing;
    uint8_t seen;
    uint8_t facing_before;
    uint8_t facing_after;
    uint8_t animation_flags;
};

// The turn is set off by a change of the whole facing byte against the one last seen, not by the
// current direction. The third case shows this: bit 7 of the boss is clear and the link still has
// 0x93, yet nothing happens because the byte is the same as before.
TEST_F(SegmentChain, AChangeOfTheBossesFacingByteTurnsEveryChainObject)
{
    const TurnCase cases[] = {
        {0xC0, 0x40, 0x10, 0x93, 0x80},   // bit 7 set: | 0x83, restarted
        {0x40, 0xC0, 0x93, 0x13, 0x80},   // bit 7 clear: & 0x7F
        {0x40, 0x40, 0x93, 0x93, 0x00},   // unchanged: nothing
    };
    for (const TurnCase& c : cases) {
        field_byte(boss, object::facing) = c.boss_facing;
        uint16_t link = place_object(child_slot(1), {{object::facing, c.facing_before}, {chain_field::boss, boss},
                                                     {chain_field::boss_facing_seen, c.seen}});
        follow_chain_parent(link);
        EXPECT_EQ(field_byte(link, object::facing), c.facing_after) << int(c.boss_facing);
        EXPECT_EQ(field_byte(link, object::animation_flags), c.animation_flags) << int(c.boss_facing);
        EXPECT_EQ(field_byte(link, chain_field::boss_facing_seen), c.boss_facing);
    }
}

}  // namespace
