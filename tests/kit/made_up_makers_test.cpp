// The makers that the made-up game's stage files share
// (made_up_shared_records.h, made_up_stage.h): behaviour records in the
// engine's order, with the moves and actions at the shares their weights
// give; hit boxes, set-ups, spawn records and spawn list entries field by
// field; cued animation sets for more kinds than the stage files' own
// layout holds, each kind's animation reference naming its own set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/data_layout.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

namespace {

// The bytes `count` of the laid-out program region holds at a CPU address
// of the fixed ROM or of a bank.
DataBytes laid_out_at(const DataImage& image, DataPlace place, size_t count)
{
    const std::vector<uint8_t>& program = image.bytes[region_program];
    return DataBytes(program.begin() + place.offset, program.begin() + place.offset + long(count));
}

uint16_t word_at(const DataImage& image, DataPlace place)
{
    const DataBytes bytes = laid_out_at(image, place, 2);
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// Rows: the first move when no other is taken, each other at 256 / n
// (the engine tries slots 3, 2, 1); zones: actions from slot 3 down at
// shares of 255, the slots below repeating the last with no weight; zones
// not given hold nothing.
TEST(MadeUpMakers, BehaviourRecordsHoldRowsThenZonesAtTheirShares)
{
    const DataRecord record =
        enemy_behaviour_record("behaviour", at_fixed(0xC000),
                               {approach_row({0}), approach_row({1, 2}), approach_row({2, 5, 9}), approach_row({9, 10, 11, 12})},
                               {attack_zone(16, 0, 48, 0x40, {0x00, 0x05}), attack_zone(8, 20, 60, 0x80, {0x0F, 0x1B, 0x06})});
    DataImage image;
    const char* error = lay_out_records({record}, &image);
    ASSERT_EQ(error, nullptr) << error;
    const DataBytes expected = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // free: always move 0
        0x01, 0x02, 0x01, 0x01, 0x00, 0x80, 0x00, 0x00,   // engaged: 2 at 128, else 1
        0x02, 0x05, 0x09, 0x02, 0x00, 0x55, 0x55, 0x00,   // places taken: 5 and 9 at 85 each, else 2
        0x09, 0x0A, 0x0B, 0x0C, 0x00, 0x40, 0x40, 0x40,   // target down: a quarter each
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // not read
        0x10, 0x00, 0x30, 0x40, 0x05, 0x05, 0x05, 0x00, 0x00, 0x00, 0x7F, 0x80,
        0x08, 0x14, 0x3C, 0x80, 0x06, 0x06, 0x1B, 0x0F, 0x00, 0x55, 0x55, 0x55,
        0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(laid_out_at(image, at_fixed(0xC000), 88), expected);
    EXPECT_EQ(image.claimed[region_program][at_fixed(0xC000).offset + 88], 0);
}

// A hit box: damage, hit kind, half width, depth and height, the centre's
// x, y and z. A set-up: kind, animation, the box's CPU address, vitality,
// points. A spawn record: x and y words (a negative x as its two's
// complement), z, list, variant, type. A spawn list's entry: the trigger
// word, row, height, list bits, variant, then the least difficulty (0 when
// not given) before the type.
TEST(MadeUpMakers, HitBoxesSetUpsAndSpawnRecordsHoldTheirFieldsInOrder)
{
    const std::vector<DataRecord> records = {
        {"box", at_banked(0x14, 0x7A00), {hit_box(4, 1, 16, 8, 24, 12, 2, 20)}},
        object_setup_record("setup", at_banked(0x14, 0x7A10), 0x91, 0x02, pointer_to("box"), 24, 0x03),
        object_setup_record("other_setup", at_banked(0x14, 0x7A16), 0x92, 0x01, word_piece(0x79B6), 8, 0x00),
        {"spawn", at_banked(0x14, 0x7A20), {spawn_record_piece(-16, 8, 4, 2, 1, 0x13)}},
        {"spawn_list", at_banked(0x14, 0x7A30),
         {spawn_list_entry({0x0460, 25, 24, 0x00, 5, 0x02, 3}), spawn_list_entry({0x01E0, 0, 0, 0x0C, 7, 0x01})}},
    };
    DataImage image;
    const char* error = lay_out_records(records, &image);
    ASSERT_EQ(error, nullptr) << error;
    EXPECT_EQ(laid_out_at(image, at_banked(0x14, 0x7A00), 8), (DataBytes{4, 1, 16, 8, 24, 12, 2, 20}));
    EXPECT_EQ(laid_out_at(image, at_banked(0x14, 0x7A10), 12),
              (DataBytes{0x91, 0x02, 0x7A, 0x00, 24, 0x03, 0x92, 0x01, 0x79, 0xB6, 8, 0x00}));
    EXPECT_EQ(laid_out_at(image, at_banked(0x14, 0x7A20), 8), (DataBytes{0xFF, 0xF0, 0x00, 0x08, 4, 2, 1, 0x13}));
    EXPECT_EQ(laid_out_at(image, at_banked(0x14, 0x7A30), 16),
              (DataBytes{0x04, 0x60, 25, 24, 0x00, 5, 3, 0x02, 0x01, 0xE0, 0, 0, 0x0C, 7, 0, 0x01}));
}

// Ten kinds (more than the 8 sets the stage files' layout holds before
// 0x6010) in one bank: the sets' words from 0x6000, their tables from
// 0x6020 (0x100 each), frames from 0x6A20 (0x40 each), pieces from 0x6CA0
// (8 each); each kind's entry of the references names its set, and the
// kinds from 0x80 read entry kind - 0x80 + 0x15.
TEST(MadeUpMakers, CuedKindSetsLieInTheirBankAndEachKindReadsItsOwn)
{
    std::vector<CuedKind> kinds;
    for (uint8_t n = 0; n < 10; ++n) kinds.push_back({static_cast<uint8_t>(n < 5 ? 0x40 + n : 0x91 + n), static_cast<uint8_t>(7 + n)});
    std::vector<DataRecord> records;
    add_cued_kind_animations(records, 0x30, "kinds", kinds);
    DataImage image;
    const char* error = lay_out_records(records, &image);
    ASSERT_EQ(error, nullptr) << error;
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        const uint16_t table = word_at(image, at_banked(0x30, static_cast<uint16_t>(0x6000 + 2 * n)));
        EXPECT_EQ(table, 0x6020 + 0x100 * n);
        const uint16_t frames = word_at(image, at_banked(0x30, table));
        EXPECT_EQ(frames, 0x6A20 + 0x40 * n);
        EXPECT_EQ(word_at(image, at_banked(0x30, static_cast<uint16_t>(frames + 2))), 0x6CA0 + 8 * n);
        EXPECT_EQ(laid_out_at(image, at_banked(0x30, static_cast<uint16_t>(0x6CA0 + 8 * n)), 3), (DataBytes{0x00, 0x01, uint8_t(7 + n)}));
        const int entry = n < 5 ? 0x40 + n : 0x91 + n - 0x80 + 0x15;
        EXPECT_EQ(kind_animation_entry(kinds[size_t(n)].kind), entry);
        EXPECT_EQ(cued_kind_animation(entry, 0x30, kinds), 0x3000 | 2 * n);
    }
    EXPECT_EQ(kind_animation_entry(0x91), 0x26);
    EXPECT_EQ(kind_animation_entry(0x15), kind_animation_entry(0x80));
    EXPECT_EQ(cued_kind_animation(0x45, 0x30, kinds), -1);
}

}  // namespace
