// The bonus stages' shared routines: the race time's BCD countdown, the
// vitality award's conditions and limit, the markers' states and the sign.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/stages/bonus_shared.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"

namespace {

using Words = std::vector<uint16_t>;

// Drives the bonus stages' shared routines on bench memory that is reset before each test: a test
// writes the bytes a routine reads, calls it once per simulated frame and checks the bytes and
// queued sounds it leaves. The four marker records lie 0xC0 bytes apart, so marker 2 is at 0x4F80
// + 0x180 = 0x5100. The sign's record is checked at the same offsets as a marker's.
constexpr uint16_t marker(int n) { return static_cast<uint16_t>(0x4F80 + 0xC0 * n); }
constexpr uint16_t sign = 0x5580;

struct Bonus : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        game_bench_load_tables();
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    }
};

TEST_F(Bonus, TheTimeRunsOutOnThe491stFrame)
{
    set_ram_bytes(0x487A, {0x10, 0x00});
    EXPECT_EQ(bonus_time_step(), 0);
    EXPECT_EQ(ram_bytes(0x487A, 2), (std::vector<uint8_t>{0x09, 0x98}));
    // A step takes 2 off the low BCD byte, so from frame 1's 98 these 48 calls lead to 98 - 96 =
    // 02.
    for (int frame = 2; frame <= 49; ++frame) ASSERT_EQ(bonus_time_step(), 0) << frame;
    EXPECT_EQ(ram_bytes(0x487A, 2), (std::vector<uint8_t>{0x09, 0x02}));
    // The low byte does not rest at 00 while hundreds remain: 02 turns into 98 and the hundreds
    // drop in the same frame, so a hundred lasts 49 frames.
    EXPECT_EQ(bonus_time_step(), 0);
    EXPECT_EQ(ram_bytes(0x487A, 2), (std::vector<uint8_t>{0x08, 0x98}));
    // Fifty calls are done. The loop leaves the call that returns nonzero uncounted, hence frame +
    // 1: ten hundreds of 49 frames and the last step to zero make 491. The bound of 600 ends a
    // countdown that never finishes.
    int frame = 50;
    while (frame < 600 && bonus_time_step() == 0) ++frame;
    EXPECT_EQ(frame + 1, 491);
    EXPECT_EQ(ram_bytes(0x487A, 2), (std::vector<uint8_t>{0x00, 0x00}));
    EXPECT_EQ(ram_word(0x48F8), 224);
    EXPECT_EQ(ram_word(0x48FA), 184);
    EXPECT_EQ(bonus_time_step(), 1);
}

TEST_F(Bonus, TheTimeCountsInDecimal)
{
    set_ram_bytes(0x487A, {0x05, 0x10});
    bonus_time_step();
    EXPECT_EQ(ram_bytes(0x487A, 2), (std::vector<uint8_t>{0x05, 0x08}));
    // With less than 2 left in the low byte the borrow reloads it with 98, so 10 01 gives 09 98
    // and not 09 99.
    set_ram_bytes(0x487A, {0x10, 0x01});
    bonus_time_step();
    EXPECT_EQ(ram_bytes(0x487A, 2), (std::vector<uint8_t>{0x09, 0x98}));
}

TEST_F(Bonus, VitalityGoesUpBy20ToAt40ForAwardedMarkersOnly)
{
    struct Case {
        uint8_t state, rank, level_zero, before, after;
    };
    // An award needs state 3, rank 1 and a zero last condition together. The sum is a byte: 240 +
    // 20 wraps to 4, which is under the limit of 40 and stays.
    const Case cases[] = {
        {3, 1, 0, 40, 40}, {3, 1, 0, 30, 40}, {3, 1, 0, 15, 35}, {3, 1, 0, 240, 4},
        {2, 1, 0, 15, 15}, {3, 2, 0, 15, 15}, {3, 1, 1, 15, 15}, {1, 1, 0, 15, 15},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 4; ++n) {
            uint16_t m = marker(n);
            // Only marker 2 gets the state under test, so record 1 must keep its value although
            // its rank and level byte match.
            ram_byte(static_cast<uint16_t>(m + 0x2F)) = n == 2 ? c.state : 0;
            ram_byte(static_cast<uint16_t>(m + 0x45)) = c.rank;
            ram_byte(static_cast<uint16_t>(m + 0x48)) = c.level_zero;
            ram_byte(static_cast<uint16_t>(0x49D2 + 8 * n)) = c.before;
        }
        bonus_award_vitality();
        EXPECT_EQ(ram_byte(0x49D2 + 16), c.after) << int(c.state) << " " << int(c.rank) << " " << int(c.before);
        EXPECT_EQ(ram_byte(0x49D2 + 8), c.before);
    }
}

TEST_F(Bonus, MarkersShowWhoPlaysAndWhoJoins)
{
    ram_byte(ram::playing) = 0b0101;
    set_ram_word(0x48F8, 120);
    set_ram_word(0x48FA, 168);
    ram_byte(0x48F0) = 0x90;
    update_bonus_markers();
    EXPECT_EQ(ram_byte(marker(0) + 0x2F), 3);
    EXPECT_EQ(ram_word(marker(0) + 0x04), 0x0A90);
    EXPECT_EQ(ram_byte(marker(0) + 0x02), 255);
    EXPECT_EQ(ram_word(marker(2) + 0x04), 0x0C90);
    EXPECT_EQ(ram_word(marker(2) + 0x0C), 120 + 144);
    EXPECT_EQ(ram_word(marker(2) + 0x11), 168);
    EXPECT_EQ(ram_byte(marker(1) + 0x2F), 2);
    EXPECT_EQ(ram_word(marker(1) + 0x04), 0x0EAE);
    EXPECT_EQ(ram_byte(marker(1) + 0x00), 0x80);
    // A joiner while the results have not begun turns pose 0xC2, state 1.
    ram_byte(ram::playing) = 0b0111;
    board_write(0x1842, 1);
    update_bonus_markers();
    EXPECT_EQ(ram_byte(marker(1) + 0x2F), 2);
    board_write(0x1842, 0);
    update_bonus_markers();
    EXPECT_EQ(ram_byte(marker(1) + 0x2F), 1);
    EXPECT_EQ(ram_word(marker(1) + 0x04), 0x0EC2);
    // Played markers disappear when their 255 frames run out; kind 14 stays.
    ram_byte(marker(2) + 0x04) = 14;
    // Three updates ran above, and these 252 make 255. The first only set the count to 255, so the
    // marker is still shown here and the 256th update clears it.
    for (int frame = 4; frame < 256; ++frame) update_bonus_markers();
    EXPECT_EQ(ram_byte(marker(0) + 0x00), 0x80);
    update_bonus_markers();
    EXPECT_EQ(ram_byte(marker(0) + 0x00), 0);
    EXPECT_EQ(ram_byte(marker(2) + 0x00), 0x80);
}

TEST_F(Bonus, TheSignShowsOnceAndCountsDown160Frames)
{
    show_bonus_sign();
    EXPECT_EQ(take_queued_sounds(), Words{0x3F32});
    EXPECT_EQ(ram_word(sign + 0x01), 160);
    EXPECT_EQ(ram_word(sign + 0x04), 0x0E86);
    EXPECT_EQ(ram_word(sign + 0x0C), 232);
    EXPECT_EQ(ram_word(sign + 0x11), 284);
    show_bonus_sign();
    EXPECT_TRUE(take_queued_sounds().empty());
    count_down_bonus_sign();
    EXPECT_EQ(take_queued_sounds(), Words{0x3F33});
    EXPECT_EQ(ram_word(sign + 0x04), 0x0E87);
    // These 158 calls bring the total to 159, one short of the sign's end. The queue is not read
    // again until the last line, which shows that 0x3F33 was queued by the first count alone.
    for (int frame = 2; frame < 160; ++frame) count_down_bonus_sign();
    EXPECT_EQ(ram_byte(sign), 0x80);
    count_down_bonus_sign();
    EXPECT_EQ(ram_byte(sign), 0);
    EXPECT_EQ(ram_word(sign + 0x0C), 0);
    count_down_bonus_sign();
    EXPECT_EQ(ram_word(sign + 0x01), 0);
    EXPECT_TRUE(take_queued_sounds().empty());
}

}  // namespace
