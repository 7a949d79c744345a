// The test mode's self test: the tile ROM lanes and the sprite ROM chips
// summed through the chips' read-back windows, OK or BAD with the sum, and
// the sound board's part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/test_mode.h"
#include "game/core/work_ram.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/test_mode_data.h"

namespace {

using namespace test_mode_data;

// The results stand one map row (64 cells) apart: result 0 at 0x2110, result 1 at 0x2150, result 5
// at 0x2250.
uint16_t result_place(int i) { return static_cast<uint16_t>(0x2110 + 64 * i); }

// The sums by the read-back rules: a tile lane L reads the bytes whose
// offset is L modulo 4 (both halves, 64 banks of 8 KiB); sprite chip C
// (read banks 0-3) the byte pairs at 2 C modulo 8.
std::vector<uint16_t> expected_sums()
{
    // Entries 0 and 1 are the tile sums, 2 to 5 the sprite chips. The cast back to 16 bits on each
    // addition makes the sums wrap at 65536.
    std::vector<uint16_t> sums(6, 0);
    for (uint32_t i = 0; i < tiles_region_size; ++i)
        sums[(i & 3) < 2 ? 0 : 1] = static_cast<uint16_t>(sums[(i & 3) < 2 ? 0 : 1] + tiles_region[i]);
    // (i & 7) / 2 picks the byte pair: offsets 6 and 7 give 3 and go to sums[5].
    for (uint32_t i = 0; i < sprites_region_size; ++i)
        sums[2 + (i & 7) / 2] = static_cast<uint16_t>(sums[2 + (i & 7) / 2] + sprites_region[i]);
    return sums;
}

struct SelfTest : testing::Test {
    // The sums of the unaltered pattern, also placed in the bank as the values to match. A test
    // that flips a byte afterwards leaves them as they were.
    std::vector<uint16_t> stored;
    void SetUp() override
    {
        // i * 7 alone repeats every 256 bytes, so all banks would look alike. The i >> 13 term
        // shifts the pattern in each 8 KiB bank, and a read from a wrong bank can then change the
        // sum.
        for (uint32_t i = 0; i < tiles_region_size; ++i) tiles_region[i] = static_cast<uint8_t>(i * 7 + (i >> 13));
        for (uint32_t i = 0; i < sprites_region_size; ++i) sprites_region[i] = static_cast<uint8_t>(i * 13 + (i >> 11));
        stored = expected_sums();
        game_bench_reset();
        place_boot_data();
        place_tables();
        place_text(1, 0x6300, {0xC0, 3, 0x59, 0x30, 0x27, 0x00, 0x00});
        // Two tables of six big-endian words: the sums to match at 0x7D5C and the result cells at
        // 0x7D68. Each takes 12 bytes, so the second ends just before the four bytes at 0x7D74.
        for (int i = 0; i < 6; ++i) {
            place_banked(bank, static_cast<uint16_t>(0x7D5C + 2 * i),
                         {static_cast<uint8_t>(stored[i] >> 8), static_cast<uint8_t>(stored[i])});
            place_banked(bank, static_cast<uint16_t>(0x7D68 + 2 * i),
                         {static_cast<uint8_t>(result_place(i) >> 8), static_cast<uint8_t>(result_place(i))});
        }
        place_banked(bank, 0x7D74, {0, 1, 2, 3});
        game_bench_load_tables();
        select_rom_bank(bank);
        ram_byte(ram::test_screen) = 1;
        // 0xEE marks cells that nothing has written; the first test looks for it where sound lines
        // would stand.
        for (uint16_t cell = 0x2100; cell < 0x2700; ++cell) board_write(cell, 0xEE);
        answer_sound_board(-1);
    }
    void TearDown() override
    {
        // The regions and the sound board's answer outlive the fixture object, so they are put
        // back for the tests that run next.
        answer_sound_board(-1);
        std::memset(tiles_region, 0, tiles_region_size);
        std::memset(sprites_region, 0, sprites_region_size);
    }
    static void run_frames(int frames)
    {
        for (int i = 0; i < frames; ++i) run_self_test_screen();
    }
    static void expect_hex(uint16_t cell, uint16_t value, uint8_t colour)
    {
        // The highest digit comes first: for 0xA51C, d = 1 shifts by 8 and leaves 5.
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(code_at(static_cast<uint16_t>(cell + d)), boot_data::hex_tile((value >> (12 - 4 * d)) & 15));
            EXPECT_EQ(attribute_at(static_cast<uint16_t>(cell + d)), colour);
        }
    }
    static void expect_ok(int i, uint16_t sum)
    {
        SCOPED_TRACE(i);
        // Letter tiles are the ASCII code less 0x30: 'O' 0x4F gives 0x1F and 'K' 0x4B gives 0x1B.
        EXPECT_EQ(code_at(result_place(i)), 0x1F);
        EXPECT_EQ(code_at(static_cast<uint16_t>(result_place(i) + 1)), 0x1B);
        EXPECT_EQ(attribute_at(result_place(i)), 0);
        expect_hex(static_cast<uint16_t>(result_place(i) + 5), sum, 0);
    }
};

TEST_F(SelfTest, EachSumThatMatchesPrintsOkWithTheSumAndNoSoundBoardPrintsNoSoundLines)
{
    run_frames(14);
    EXPECT_EQ(ram_byte(ram::self_test_step), 12);
    EXPECT_EQ(ram_byte(ram::self_test_result), 6);
    for (int i = 0; i < 6; ++i) expect_ok(i, stored[i]);
    EXPECT_EQ(code_at(0x251F), 0xEE);
    EXPECT_EQ(code_at(0x259F), 0xEE);
    EXPECT_EQ(ram_byte(ram::sound_board_absent), 0x80);
}

TEST_F(SelfTest, OneFlippedByteGivesBadInColour40AtThatResultOnly)
{
    // Flipping bit 0 moves the sum by just one, the smallest difference that must still give BAD.
    sprites_region[0x123456] ^= 0x01;   // offset 6 modulo 8: sprite chip 4
    uint16_t bad_sum = expected_sums()[5];
    run_frames(14);
    for (int i = 0; i < 5; ++i) expect_ok(i, stored[i]);
    uint16_t at = result_place(5);
    EXPECT_EQ(code_at(at), 0x12);
    EXPECT_EQ(code_at(static_cast<uint16_t>(at + 1)), 0x11);
    EXPECT_EQ(code_at(static_cast<uint16_t>(at + 2)), 0x14);
    EXPECT_EQ(attribute_at(at), 0x40);
    expect_hex(static_cast<uint16_t>(at + 5), bad_sum, 0x40);
}

TEST_F(SelfTest, AnAnswerWithoutTheEchoLeavesStep10Waiting)
{
    answer_sound_board(0x00);
    // The first test reaches step 12 in 14 frames, so step 10 after 16 shows a wait and not a run
    // still under way.
    run_frames(16);
    EXPECT_EQ(ram_byte(ram::sound_board_absent), 0);
    EXPECT_EQ(ram_byte(ram::self_test_step), 10);
    std::vector<uint16_t> pairs = sound_latch_pairs();
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), 0xFE88), pairs.end()) << "the ping was sent";
}

}  // namespace
