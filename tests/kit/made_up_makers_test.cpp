// The makers that the made-up game's stage files share
// (made_up_shared_records.h, made_up_stage.h): behaviour records in the
// engine's order, with the moves and actions at the shares their weights
// give; hit boxes, short hit boxes, set-ups, spawn records and spawn list
// entries field by field; cued animation sets for more kinds than the
// stage files' own layout holds, each kind's animation reference naming
// its own set. And the changes that the sets of their own make to the
// made-up game's records in place (made_up_game.h): the byte or word
// they name, in whichever piece it lies, at the fields the makers give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/data_layout.h"
#include "tests/kit/made_up_game.h"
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
// x, y and z. A short hit box: half width, depth and height, the centre's
// x. A set-up: kind, animation, the box's CPU address, vitality,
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
        {"short_box", at_banked(0x14, 0x7A28), {short_hit_box(28, 6, 24, 16)}},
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
    EXPECT_EQ(laid_out_at(image, at_banked(0x14, 0x7A28), 4), (DataBytes{28, 6, 24, 16}));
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

// The bytes of a record without pointers, its pieces' one after another.
DataBytes record_bytes(const DataRecord& record)
{
    DataBytes bytes;
    for (const DataPiece& piece : record.pieces) {
        EXPECT_TRUE(piece.target.empty());
        bytes.insert(bytes.end(), piece.bytes.begin(), piece.bytes.end());
    }
    return bytes;
}

// A field changed in place through the offsets the makers' fields lie at
// gives the bytes the maker makes the record with the new value: a set-up's
// vitality, the second hit box's hit kind, the second short hit box's
// depth, a spawn record's type; and a word that spans two pieces.
TEST(MadeUpMakers, ChangesInPlaceGiveTheRecordsTheMakersMakeWithTheNewValue)
{
    const DataPlace place = at_banked(0x14, 0x7A00);
    struct Change {
        const char* field;
        DataRecord before;
        uint32_t offset;
        uint16_t value;
        bool word;
        DataRecord after;
    };
    const Change changes[] = {
        {"set-up's vitality",
         object_setup_record("r", place, 0x91, 0x81, word_piece(0x7890), 16, 1),
         record_field::setup_vitality, 4, false,
         object_setup_record("r", place, 0x91, 0x81, word_piece(0x7890), 4, 1)},
        {"second box's hit kind",
         {"r", place, {hit_box(4, 1, 16, 8, 16, 16, 0, 24), hit_box(0, 0, 12, 6, 24, 0, 0, 24)}},
         record_field::hit_box_size + record_field::hit_box_kind, 13, false,
         {"r", place, {hit_box(4, 1, 16, 8, 16, 16, 0, 24), hit_box(0, 13, 12, 6, 24, 0, 0, 24)}}},
        {"second short box's depth",
         {"r", place, {short_hit_box(12, 0, 24, 0), short_hit_box(28, 0, 24, 16)}},
         record_field::short_hit_box_size + record_field::short_hit_box_depth, 6, false,
         {"r", place, {short_hit_box(12, 0, 24, 0), short_hit_box(28, 6, 24, 16)}}},
        {"spawn record's type",
         {"r", place, {spawn_record_piece(0, 0, 0, 1, 0, 0x0D)}},
         record_field::spawn_record_type, 0x17, false,
         {"r", place, {spawn_record_piece(0, 0, 0, 1, 0, 0x17)}}},
        {"word over two pieces",
         {"r", place, {bytes_piece({0, 0x05}), bytes_piece({0x00, 1})}},
         1, 0x0380, true,
         {"r", place, {bytes_piece({0, 0x03, 0x80, 1})}}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.field);
        std::vector<DataRecord> records = {{"other", at_fixed(0xC000), {bytes_piece({7})}}, change.before};
        if (change.word)
            set_record_word(records, "r", change.offset, change.value, "test");
        else
            set_record_byte(records, "r", change.offset, static_cast<uint8_t>(change.value), "test");
        EXPECT_EQ(record_bytes(records[1]), record_bytes(change.after));
        EXPECT_EQ(records[0].pieces[0].bytes, (DataBytes{7}));
    }
}

// A change that names no record, a byte past the record's end or a byte of
// a pointer stops the program, naming the set and the record.
TEST(MadeUpMakersDeathTest, ChangesOutsideARecordsOwnBytesStopTheProgram)
{
    std::vector<DataRecord> records = {{"box", at_fixed(0xC000), {bytes_piece({1, 2}), pointer_to("box"), bytes_piece({3})}}};
    EXPECT_DEATH(set_record_byte(records, "boxes", 0, 9, "test"), "made-up test: the made-up game has no record boxes");
    EXPECT_DEATH(set_record_byte(records, "box", 5, 9, "test"), "made-up test: record box has no byte 5");
    EXPECT_DEATH(set_record_word(records, "box", 4, 9, "test"), "made-up test: record box has no byte 5");
    for (uint32_t offset : {2u, 3u}) {
        SCOPED_TRACE(offset);
        EXPECT_DEATH(set_record_byte(records, "box", offset, 9, "test"),
                     "made-up test: byte " + std::to_string(offset) + " of record box is a pointer's");
    }
    EXPECT_DEATH(set_record_word(records, "box", 1, 9, "test"), "made-up test: byte 2 of record box is a pointer's");
}

}  // namespace
