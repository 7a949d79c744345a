// The asset regions: clearing, storing pieces, finishing a load, the span
// merge, the ROM byte lookups, and the built-in layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/assets/assets_layout.h"
#include "runtime/board/assets_regions.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A target with its own data buffers and fill masks for all six regions.
struct RegionsTest : ::testing::Test {
    // The target holds raw pointers into the inner vectors. Growing the outer vectors moves the
    // inner ones but leaves their heap buffers in place, so pointers taken earlier in SetUp stay
    // good.
    std::vector<Bytes> data, fill;
    AssetsTarget target = {};

    void SetUp() override
    {
        // The 0xEE fill plays the part of leftovers: a clear that missed a buffer or a mask would
        // leave it showing.
        for (int r = 0; r < region_count; ++r) {
            data.emplace_back(assets_region_size(r), 0xEE);
            fill.emplace_back(assets_region_size(r), 0xEE);
            target.data[r] = data.back().data();
            target.fill[r] = fill.back().data();
        }
        ASSERT_EQ(assets_clear_regions(&target), nullptr);
    }
    void TearDown() override
    {
        // Leave the loader with nothing that points into this test's buffers.
        AssetsTarget running = assets_running_target();
        assets_clear_regions(&running);
    }

    // Byte i is start + i, cut to eight bits, so a value read back tells how far into its piece it
    // lies: pattern(0x10, 0x40) runs from 0x40 to 0x4F.
    static Bytes pattern(size_t length, uint8_t start)
    {
        Bytes b(length);
        for (size_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>(start + i);
        return b;
    }
    // Passes on the loader's answer: 1 when the piece is taken, 0 when it is refused, with the
    // reason in assets_error_text.
    int put(int region, uint32_t offset, const Bytes& bytes)
    {
        return assets_put_piece(&target, region, offset, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // Copies the loader's spans into pairs, which the test macros can compare whole. With a count
    // of 0 the pointer is not followed, so a null list gives an empty vector.
    static std::vector<std::pair<uint32_t, uint32_t>> spans(int region)
    {
        size_t count = 0;
        const AssetsSpan* s = assets_region_spans(region, &count);
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (size_t i = 0; i < count; ++i) out.emplace_back(s[i].offset, s[i].length);
        return out;
    }
};

TEST(AssetsRegionTable, NamesAndSizes)
{
    const char* names[] = {"program", "sound", "tiles", "sprites", "samples", "eeprom"};
    const uint32_t sizes[] = {0x80000, 0x28000, 0x100000, 0x400000, 0x140000, 128};
    for (int r = 0; r < 6; ++r) {
        EXPECT_STREQ(assets_region_name(r), names[r]);
        EXPECT_EQ(assets_region_size(r), sizes[r]);
    }
    // The numbers just outside the table, 6 and -1, give an empty name and size 0, not a null
    // pointer.
    EXPECT_STREQ(assets_region_name(6), "");
    EXPECT_EQ(assets_region_size(6), 0u);
    EXPECT_STREQ(assets_region_name(-1), "");
    EXPECT_EQ(assets_region_size(-1), 0u);
}

TEST_F(RegionsTest, ClearZeroesBuffersAndMasks)
{
    for (int r = 0; r < region_count; ++r) {
        EXPECT_EQ(data[r].front(), 0);
        EXPECT_EQ(data[r].back(), 0);
        EXPECT_EQ(fill[r].back(), 0);
        // A clear that succeeds also publishes the target's buffers: region_buffers must hold the
        // very same pointers.
        EXPECT_EQ(region_buffers[r], target.data[r]);
    }
    AssetsTarget missing = target;
    missing.data[region_samples] = nullptr;
    EXPECT_STREQ(assets_clear_regions(&missing), "a region has no memory to load into");
    // Program and sound may come without buffers.
    AssetsTarget lean = target;
    lean.data[region_program] = lean.data[region_sound] = nullptr;
    // The sound mask stays set while the sound data is null, so a mask without its buffer is
    // accepted as well.
    lean.fill[region_program] = nullptr;
    EXPECT_EQ(assets_clear_regions(&lean), nullptr);
}

TEST_F(RegionsTest, PiecesFillBuffersMasksAndLookups)
{
    const Bytes a = pattern(0x10, 0x40), b = pattern(0x20, 0x80);
    ASSERT_EQ(put(region_program, 0x7000, b), 1);   // given out of order
    ASSERT_EQ(put(region_program, 0x1000, a), 1);
    ASSERT_EQ(put(region_program, 0x1010, pattern(4, 1)), 1);   // touches a
    ASSERT_EQ(put(region_sound, 0x10000, pattern(2, 9)), 1);
    // The lookups and spans below are asked for after the finish, by which time the program pieces
    // must be in address order: 0x1000, 0x1010, 0x7000.
    ASSERT_EQ(assets_finish(), nullptr);
    EXPECT_TRUE(assets_loaded);

    EXPECT_EQ(data[region_program][0x1000], 0x40);
    EXPECT_EQ(fill[region_program][0x0FFF], 0);
    EXPECT_EQ(fill[region_program][0x1000], 1);
    EXPECT_EQ(fill[region_program][0x1013], 1);   // through the touching piece
    EXPECT_EQ(fill[region_program][0x1014], 0);

    // The cases try the pieces' first and last bytes and the offsets just outside them. 0x1010
    // gives 0x01 because the touching piece starts its own pattern there, and 0x701F gives 0x80 +
    // 0x1F = 0x9F. The largest 32-bit offset must find nothing either.
    struct Case {
        uint32_t offset;
        int expected;   // -1: no byte
    } cases[] = {
        {0x0FFF, -1}, {0x1000, 0x40}, {0x100F, 0x4F}, {0x1010, 0x01}, {0x1013, 0x04},
        {0x1014, -1}, {0x6FFF, -1},   {0x7000, 0x80}, {0x701F, 0x9F}, {0x7020, -1},
        {0x0, -1},    {0x7FFFF, -1},  {0xFFFFFFFF, -1},
    };
    for (const Case& c : cases) {
        const uint8_t* p = program_piece_byte(c.offset);
        // The null check comes before the dereference, and a miss is added as a failure without
        // leaving the test, so the remaining offsets are still tried.
        if (c.expected < 0) EXPECT_EQ(p, nullptr) << std::hex << c.offset;
        else if (!p) ADD_FAILURE() << "no byte at " << std::hex << c.offset;
        else EXPECT_EQ(*p, c.expected) << std::hex << c.offset;
    }
    ASSERT_NE(sound_piece_byte(0x10001), nullptr);
    EXPECT_EQ(*sound_piece_byte(0x10001), 10);
    EXPECT_EQ(sound_piece_byte(0x10002), nullptr);
    // The program region has a byte at 0x1000 and the sound region has none: the two lists are
    // searched apart.
    EXPECT_EQ(sound_piece_byte(0x1000), nullptr);

    // The program region's spans mirror its sorted pieces.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0x1000, 0x10}, {0x1010, 4}, {0x7000, 0x20}};
    // Pieces that touch stay two entries here, though 0x1000 + 0x10 = 0x1010. Regions whose pieces
    // are not kept merge such neighbours.
    EXPECT_EQ(spans(region_program), expected);
}

TEST_F(RegionsTest, PiecesAtTheRegionsEnd)
{
    // A piece may end exactly at the region's size: 0xFFFFE + 2 = 0x100000 for tiles, and 0x27FFF
    // + 1 = 0x28000 for sound.
    EXPECT_EQ(put(region_tiles, 0xFFFFE, pattern(2, 0)), 1);
    EXPECT_EQ(put(region_eeprom, 0, pattern(128, 0)), 1);
    EXPECT_EQ(put(region_sound, 0x27FFF, pattern(1, 0)), 1);

    // An offset beyond the size is refused even with length 0. In the samples case 0x10 +
    // 0xFFFFFFF8 would wrap to 8 in 32 bits, so a bounds check on the plain sum would let it pass.
    struct Case {
        int region;
        uint32_t offset;
        uint32_t length;
        const char* message;
    } cases[] = {
        {region_tiles, 0xFFFFF, 2, "a piece past the tiles region's end (FFFFF)"},
        {region_eeprom, 1, 128, "a piece past the eeprom region's end (1)"},
        {region_program, 0x80001, 0, "a piece past the program region's end (80001)"},
        {region_sound, 0x27FFF, 2, "a piece past the sound region's end (27FFF)"},
        {region_samples, 0x10, 0xFFFFFFF8, "a piece past the samples region's end (10)"},
        {6, 0, 1, "no such region"},
        {-1, 0, 1, "no such region"},
    };
    // Four bytes back lengths of up to 0xFFFFFFF8, so a refusal has to come before the loader
    // reads from the source.
    const Bytes bytes(4, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(assets_put_piece(&target, c.region, c.offset, bytes.data(), c.length), 0);
        EXPECT_STREQ(assets_error_text(), c.message);
    }
}

TEST_F(RegionsTest, OverlappingProgramOrSoundPiecesFailTheLoad)
{
    ASSERT_EQ(put(region_program, 0x100, pattern(4, 0)), 1);
    // The first piece covers 0x100 to 0x103, so the two share one byte. Storing accepts both; the
    // clash is found by the finish, which names the second piece's start.
    ASSERT_EQ(put(region_program, 0x103, pattern(2, 0)), 1);
    EXPECT_STREQ(assets_finish(), "data: two pieces at 00103");
    EXPECT_FALSE(assets_loaded);
    // 99 makes sure the 0 below was written by the call.
    size_t count = 99;
    EXPECT_EQ(assets_region_spans(region_program, &count), nullptr);
    EXPECT_EQ(count, 0u);

    // A failed load is dropped by a fresh clear; without it the clashing program pieces would
    // still be in the list for the next finish.
    ASSERT_EQ(assets_clear_regions(&target), nullptr);
    ASSERT_EQ(put(region_sound, 0x12345, pattern(8, 0)), 1);
    ASSERT_EQ(put(region_sound, 0x12345, pattern(1, 0)), 1);
    EXPECT_STREQ(assets_finish(), "sound_data: two pieces at 12345");
}

TEST_F(RegionsTest, SpansMergeWhenTheyTouchOrOverlap)
{
    // 32-byte tile cells in a scrambled order cover the region: one span.
    const Bytes cell = pattern(32, 0);
    // 7919 is odd and 32768 is a power of two, so the product modulo 32768 visits each cell once.
    // The cells make up 32768 * 32 = 0x100000 bytes, the whole region.
    for (uint32_t i = 0; i < 32768; ++i) ASSERT_EQ(put(region_tiles, ((i * 7919) % 32768) * 32, cell), 1);
    // Samples with a gap, an overlap and a zero-length piece.
    ASSERT_EQ(put(region_samples, 0x100, pattern(0x10, 0)), 1);
    ASSERT_EQ(put(region_samples, 0x0, pattern(0x80, 0)), 1);
    // This overlaps 0x100-0x10F and ends at 0x117, which gives one span of 0x18 bytes. In this
    // region an overlap does not fail the finish.
    ASSERT_EQ(put(region_samples, 0x108, pattern(0x10, 0)), 1);
    ASSERT_EQ(put(region_samples, 0x500, Bytes{}), 1);
    // Sprites: nothing but zero-length pieces.
    ASSERT_EQ(put(region_sprites, 0x40, Bytes{}), 1);
    ASSERT_EQ(assets_finish(), nullptr);

    EXPECT_EQ(spans(region_tiles), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0x100000}}));
    EXPECT_EQ(spans(region_samples), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0x80}, {0x100, 0x18}}));
    EXPECT_TRUE(spans(region_sprites).empty());
    EXPECT_EQ(fill[region_samples][0x7F], 1);
    EXPECT_EQ(fill[region_samples][0x80], 0);
}

TEST_F(RegionsTest, LoadingAgainFreesTheFirstLoadsPieces)
{
    ASSERT_EQ(put(region_program, 0x2000, pattern(16, 0x10)), 1);
    ASSERT_EQ(put(region_sound, 0x0, pattern(16, 0x10)), 1);
    ASSERT_EQ(assets_finish(), nullptr);
    ASSERT_NE(program_piece_byte(0x2000), nullptr);

    // The clear alone ends the first load: the loaded flag, the piece count and the buffer are
    // checked before any new piece arrives.
    ASSERT_EQ(assets_clear_regions(&target), nullptr);
    EXPECT_FALSE(assets_loaded);
    EXPECT_EQ(program_pieces.count, 0u);
    EXPECT_EQ(data[region_program][0x2000], 0);
    // The second load gives no sound piece, so a sound lookup that still answered would be reading
    // the first load's list.
    ASSERT_EQ(put(region_program, 0x3000, pattern(4, 0x70)), 1);
    ASSERT_EQ(assets_finish(), nullptr);
    EXPECT_EQ(program_piece_byte(0x2000), nullptr);
    EXPECT_EQ(sound_piece_byte(0x0), nullptr);
    ASSERT_NE(program_piece_byte(0x3003), nullptr);
    EXPECT_EQ(*program_piece_byte(0x3003), 0x73);
}

// A load may read the program or sound pieces into one block that their
// list keeps: pieces inside it stay where they are, others are copied, and
// the next load frees the block with them.
TEST_F(RegionsTest, PiecesKeptInTheLoadsBlock)
{
    ASSERT_EQ(assets_begin_load(&target), nullptr);
    EXPECT_EQ(assets_piece_block(region_tiles, 16), nullptr) << "only program and sound keep pieces";
    // The block is asked for after assets_begin_load and before the pieces are put, and the caller
    // fills it.
    uint8_t* block = assets_piece_block(region_program, 12);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(assets_piece_block(region_program, 12), nullptr) << "one block a load";
    for (int i = 0; i < 12; ++i) block[i] = static_cast<uint8_t>(0xA0 + i);
    ASSERT_EQ(assets_put_piece(&target, region_program, 0x4000, block, 8), 1);
    ASSERT_EQ(assets_put_piece(&target, region_program, 0x5000, block + 8, 4), 1);
    const Bytes outside = pattern(4, 0x30);
    ASSERT_EQ(put(region_program, 0x6000, outside), 1);
    // A piece that runs past the block's end is copied, not kept.
    ASSERT_EQ(assets_put_piece(&target, region_program, 0x7000, block + 10, 1), 1);
    ASSERT_EQ(assets_finish(), nullptr);
    // Comparing addresses, not values, shows that the piece was kept in place. Offset 0x5003 is
    // byte 3 of the piece at block + 8, hence block + 11.
    EXPECT_EQ(program_piece_byte(0x4000), block);
    EXPECT_EQ(program_piece_byte(0x5003), block + 11);
    ASSERT_NE(program_piece_byte(0x6002), nullptr);
    EXPECT_NE(program_piece_byte(0x6002), outside.data() + 2);
    EXPECT_EQ(*program_piece_byte(0x6002), 0x32);
    EXPECT_EQ(*program_piece_byte(0x7000), 0xAA);
    // The data buffer got every piece's bytes all the same.
    EXPECT_EQ(data[region_program][0x4007], 0xA7);
    EXPECT_EQ(fill[region_program][0x5000], 1);

    // assets_begin_load leaves the buffers to the load: nothing is zeroed.
    ASSERT_EQ(assets_begin_load(&target), nullptr);
    // The earlier block goes with the earlier pieces, so the pointer block must not be followed
    // from here on.
    EXPECT_EQ(program_pieces.count, 0u);
    EXPECT_EQ(data[region_program][0x4007], 0xA7);
    uint8_t* sound = assets_piece_block(region_sound, 2);
    ASSERT_NE(sound, nullptr);
    sound[0] = 0x5A;
    ASSERT_EQ(assets_put_piece(&target, region_sound, 0x100, sound, 1), 1);
    ASSERT_EQ(assets_finish(), nullptr);
    EXPECT_EQ(program_piece_byte(0x4000), nullptr);
    EXPECT_EQ(sound_piece_byte(0x100), sound);
}

TEST(AssetsErrorText, FallbackAndCut)
{
    // An empty buffer makes assets_error_text fall back to its general sentence.
    assets_error_buffer[0] = 0;
    EXPECT_STREQ(assets_error_text(), "the assets do not load");
    // The text is cut to 511 characters and its terminator. The result is 0, the same value a
    // refused piece returns.
    EXPECT_EQ(assets_error("%s", std::string(600, 'x').c_str()), 0);
    EXPECT_EQ(std::strlen(assets_error_text()), 511u);
    EXPECT_EQ(assets_error("a %s of %d", "piece", 3), 0);
    EXPECT_STREQ(assets_error_text(), "a piece of 3");
}

TEST(AssetsSpanList, GrowsAndSkipsEmptySpans)
{
    AssetsSpanList list = {nullptr, 0, 0};
    EXPECT_EQ(assets_add_span(&list, 5, 0), 1);
    EXPECT_EQ(list.count, 0u);
    // The gaps between the spans keep them apart. Room grows from 0 to 18, 54 and 126, each time
    // (capacity + 9) * 2, and 100 spans need the third step.
    for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(assets_add_span(&list, i * 2, 1), 1);
    EXPECT_EQ(list.count, 100u);
    EXPECT_EQ(list.capacity, 126u);   // 18, 54, 126
    EXPECT_EQ(list.items[99].offset, 198u);
    // The caller owns the items, and they are released with free, not delete.
    std::free(list.items);
}

TEST(AssetsLayoutTable, BuiltInLayoutCoversTheRomImages)
{
    const AssetsLayout& layout = builtin_assets_layout;
    EXPECT_EQ(check_assets_layout(&layout), nullptr);
    // 64 pieces of 0x2000 bytes make 0x80000, the region's size.
    ASSERT_EQ(layout.regions[region_program].count, 64u);
    for (uint32_t b = 0; b < 64; ++b) {
        EXPECT_EQ(layout.regions[region_program].pieces[b].offset, b * 0x2000);
        EXPECT_EQ(layout.regions[region_program].pieces[b].length, 0x2000u);
    }
    const AssetsLayoutRegion& sound = layout.regions[region_sound];
    // One piece of 0x8000 bytes and six of 0x4000. The first ends at 0x8000 and the next starts at
    // 0x10000, so the layout leaves a hole; the last ends at 0x28000.
    ASSERT_EQ(sound.count, 7u);
    EXPECT_EQ(sound.pieces[0].offset, 0u);
    EXPECT_EQ(sound.pieces[0].length, 0x8000u);
    for (uint32_t b = 0; b < 6; ++b) {
        EXPECT_EQ(sound.pieces[1 + b].offset, 0x10000 + b * 0x4000);
        EXPECT_EQ(sound.pieces[1 + b].length, 0x4000u);
    }
    for (int r = region_tiles; r < region_count; ++r) {
        ASSERT_EQ(layout.regions[r].count, 1u);
        EXPECT_EQ(layout.regions[r].pieces[0].offset, 0u);
        EXPECT_EQ(layout.regions[r].pieces[0].length, assets_region_size(r));
    }
}

TEST(AssetsLayoutTable, InjectedLayoutsAndTheirCheck)
{
    EXPECT_EQ(assets_layout, &builtin_assets_layout);
    // The pieces touch, 0x10 + 4 = 0x14, which the check allows.
    static const AssetsLayoutPiece program[] = {{0x10, 4}, {0x14, 8}};
    static const AssetsLayoutPiece eeprom[] = {{0, 128}};
    AssetsLayout small = {{{program, 2}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {eeprom, 1}}};
    EXPECT_EQ(check_assets_layout(&small), nullptr);
    set_assets_layout(&small);
    EXPECT_EQ(assets_layout, &small);
    // The layout is held by address, not copied, so null must bring back the built-in one before
    // small goes out of scope.
    set_assets_layout(nullptr);
    EXPECT_EQ(assets_layout, &builtin_assets_layout);

    // One byte longer than before: 0x10 + 5 = 0x15 runs over the piece at 0x14.
    static const AssetsLayoutPiece overlapping[] = {{0x10, 5}, {0x14, 8}};
    small.regions[region_program] = {overlapping, 2};
    EXPECT_STREQ(check_assets_layout(&small), "the layout's program pieces are out of order or overlap at 14");
    // 0x27FF0 + 0x11 = 0x28001, one byte more than the sound region holds.
    static const AssetsLayoutPiece past[] = {{0x27FF0, 0x11}};
    // The program pieces are put right first, or their overlap could be the one reported.
    small.regions[region_program] = {program, 2};
    small.regions[region_sound] = {past, 1};
    EXPECT_STREQ(check_assets_layout(&small), "the layout's sound piece 0 is past the region's end (27FF0)");
}

}  // namespace
