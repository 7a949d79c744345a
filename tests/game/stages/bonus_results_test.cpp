// The bonus results screen: ranks placed by level with ties together, the
// level-0 case, a level of 255 that is never placed, the typewriter, the
// count-up and its sounds, the decimal printer, and the fresh start after
// done.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/stages/bonus_results.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"

namespace {

using Words = std::vector<uint16_t>;

constexpr uint16_t figure(int n) { return static_cast<uint16_t>(0x4A40 + 0xC0 * n); }
constexpr uint16_t result_marker(int n) { return static_cast<uint16_t>(0x4F80 + 0xC0 * n); }
constexpr uint16_t companion(int n) { return static_cast<uint16_t>(0x4FE0 + 0xC0 * n); }

struct Results : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        // Hop speeds: entry k is 0x40 + k.
        std::vector<uint8_t> hops;
        for (int k = 0; k < 32; ++k) hops.push_back(static_cast<uint8_t>(0x40 + k));
        place_banked_bytes(0x10, 0x7D9C, hops);
        // Texts: "$" +2 then "AB%"; "C"; "D".
        place_banked(0x10, 0x7DBC, {'$', 0x00, 0x02, 'A', 'B', '%', 0x00});
        place_banked(0x10, 0x7DCF, {'C', 0x00});
        place_banked(0x10, 0x7DE3, {'D', 0x00});
        // Box rows: row r is 0x60 + 8r + k.
        std::vector<uint8_t> box;
        for (int r = 0; r < 7; ++r)
            for (int k = 0; k < 8; ++k) box.push_back(static_cast<uint8_t>(0x60 + 8 * r + k));
        place_banked_bytes(0x10, 0x7DF1, box);
        game_bench_load_tables();
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        select_rom_bank(0x10);
        board_write_word(0x00A0, 0x0008);
    }
    static void levels(std::initializer_list<uint8_t> values, std::initializer_list<uint8_t> states)
    {
        int n = 0;
        for (uint8_t v : values) ram_byte(static_cast<uint16_t>(figure(n++) + 1)) = v;
        n = 0;
        for (uint8_t s : states) ram_byte(static_cast<uint16_t>(result_marker(n++) + 0x2F)) = s;
    }
    static uint8_t m(int n, uint16_t field) { return ram_byte(static_cast<uint16_t>(result_marker(n) + field)); }
    static uint16_t mw(int n, uint16_t field) { return ram_word(static_cast<uint16_t>(result_marker(n) + field)); }
    static uint8_t frames_until_done(int limit)
    {
        for (int frame = 1; frame <= limit; ++frame)
            if (bonus_results_update()) return static_cast<uint8_t>(frame);
        return 0;
    }
};

TEST_F(Results, RanksArePlacedByLevelWithTiesTogether)
{
    levels({50, 80, 80, 20}, {3, 3, 0, 3});
    EXPECT_EQ(bonus_results_update(), 0);
    // The two firsts, same pose and rank, in their own columns.
    for (int n : {1, 2}) {
        EXPECT_EQ(m(n, 0x00), 0x80);
        EXPECT_EQ(mw(n, 0x04), 0x0E8B);
        EXPECT_EQ(ram_word(static_cast<uint16_t>(companion(n) + 0x04)), 0x0E90);
        EXPECT_EQ(mw(n, 0x0C), 120 + 72 * n);
        EXPECT_EQ(mw(n, 0x11), 96);
        EXPECT_EQ(mw(n, 0x16), 208);
        EXPECT_EQ(m(n, 0x45), 1);
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(figure(n) + 1)), 81);
    }
    EXPECT_EQ(mw(1, 0x43), 0x7DCF);
    EXPECT_EQ(mw(2, 0x43), 0x7DBC);
    EXPECT_EQ(m(0, 0x00), 0);
    EXPECT_EQ(board_read(0x1842), 3);
    // The next rank comes 14 frames later, with the third place's pose.
    for (int frame = 0; frame < 13; ++frame) bonus_results_update();
    EXPECT_EQ(m(0, 0x00), 0);
    bonus_results_update();
    EXPECT_EQ(mw(0, 0x04), 0x0E8D);
    EXPECT_EQ(m(0, 0x45), 2);
    for (int frame = 0; frame < 14; ++frame) bonus_results_update();
    EXPECT_EQ(mw(3, 0x04), 0x0E8E);
    EXPECT_EQ(m(3, 0x45), 3);
    EXPECT_EQ(board_read(0x1842), 5);
    EXPECT_EQ(ram_bytes(0x48F0, 4), (std::vector<uint8_t>{2, 1, 1, 3}));
}

TEST_F(Results, LevelZeroGetsItsOwnTextRankAndASmallerBox)
{
    levels({30, 0, 0, 10}, {0, 3, 0, 0});
    clear_recorded_writes();
    // Levels 30, 10, then both zeros together on frame 29.
    frames_until_done(29);
    EXPECT_EQ(mw(1, 0x43), 0x7DE3);
    EXPECT_EQ(m(1, 0x45), 4);
    EXPECT_EQ(m(1, 0x48), 1);
    EXPECT_EQ(mw(2, 0x43), 0x7DBC);
    EXPECT_EQ(m(2, 0x45), 3);
    EXPECT_EQ(m(2, 0x48), 0);
    // Column (192 - 8) / 8 = 23 for character 1: four rows, played colour.
    for (int r = 0; r < 7; ++r) {
        uint16_t at = static_cast<uint16_t>(0x22C0 + 23 + 64 * r);
        auto tiles = writes_to(at);
        auto colours = writes_to(static_cast<uint16_t>(at - 0x2000));
        if (r < 4) {
            ASSERT_EQ(tiles.size(), 1u) << r;
            EXPECT_EQ(tiles[0], 0x60 + 8 * r);
            EXPECT_EQ(colours, std::vector<uint8_t>{0xB2});
        } else {
            EXPECT_TRUE(tiles.empty()) << r;
        }
    }
    // Character 0 (column 14) gets seven rows in the colour of no player.
    EXPECT_EQ(writes_to(0x22C0 + 14 + 64 * 6 + 7), std::vector<uint8_t>{0x60 + 48 + 7});
    EXPECT_EQ(writes_to(0x02C0 + 14 + 64 * 6), std::vector<uint8_t>{0xF2});
}

// A level of 255 is never below the last placed level (255 before the
// first), so its character is never placed: after the three others the
// placing tries the fourth rank every frame and the screen never ends.
TEST_F(Results, ALevelOf255IsNeverPlacedAndTheScreenNeverEnds)
{
    levels({255, 40, 30, 20}, {3, 0, 0, 0});
    EXPECT_EQ(frames_until_done(2000), 0);
    EXPECT_EQ(board_read(0x1842), 4);
    EXPECT_EQ(m(0, 0x00), 0);
    EXPECT_EQ(ram_byte(static_cast<uint16_t>(figure(0) + 1)), 255);
    for (int n = 1; n < 4; ++n) EXPECT_EQ(m(n, 0x45), n) << n;
}

TEST_F(Results, TheTypewriterWritesALetterEveryFourFrames)
{
    levels({5, 5, 5, 5}, {0, 0, 0, 0});
    uint16_t start = 0x2310 + 2;  // character 0, after the '$' move
    bonus_results_update();
    clear_recorded_writes();  // the boxes drawn in the first frame
    for (int frame = 2; frame <= 12; ++frame) bonus_results_update();
    EXPECT_TRUE(writes_to(start).empty());
    bonus_results_update();
    EXPECT_EQ(writes_to(start), std::vector<uint8_t>{'A' - 0x30});
    for (int frame = 14; frame <= 17; ++frame) bonus_results_update();
    EXPECT_EQ(writes_to(start + 1), std::vector<uint8_t>{'B' - 0x30});
    for (int frame = 18; frame <= 21; ++frame) bonus_results_update();
    // '%' prints 0 one column after the print address.
    EXPECT_EQ(writes_to(start + 3), std::vector<uint8_t>{0});
    EXPECT_TRUE(writes_to(start + 2).empty());
    for (int frame = 22; frame <= 25; ++frame) bonus_results_update();
    EXPECT_EQ(m(0, 0x42), 0xFF);
    // The hop: 31 frames from placing, the speeds of 31 down to 1.
    EXPECT_EQ(m(0, 0x47), 31 - 25);
    EXPECT_EQ(m(0, 0x19), 0x40 + 31 - 24);
    EXPECT_EQ(ram_byte(static_cast<uint16_t>(companion(0) + 0x19)), 0x40 + 31 - 24);
}

TEST_F(Results, TheCountUpShowsEachLevelAndEndsWhenAllAreShown)
{
    levels({3, 1, 0, 2}, {0, 3, 0, 0});
    take_queued_sounds();
    // Placing (frames 1, 15, 29, 43), pauses of 14 and 60, ticks every 4.
    Words ends;
    Words ticks;
    int done_frame = 0;
    for (int frame = 1; frame <= 200 && done_frame == 0; ++frame) {
        if (bonus_results_update()) done_frame = frame;
        for (uint16_t sound : take_queued_sounds()) (sound == 0x0A01 ? ends : ticks).push_back(sound);
    }
    EXPECT_EQ(done_frame, 43 + 14 + 60 + 4 * 4);
    EXPECT_EQ(ends.size(), 4u);
    EXPECT_EQ(ticks.size(), 4u);
    // Numbers shown: 3, 1, none, 2 at 0x2411 + 9n + 1.
    EXPECT_EQ(board_read(0x2412), 3);
    EXPECT_EQ(board_read(0x2412 + 9), 1);
    EXPECT_EQ(m(2, 0x46), 0);
    EXPECT_EQ(board_read(0x2412 + 27), 2);
    EXPECT_EQ(board_read(0x1842), 0);
    EXPECT_EQ(board_read(0x1843), 0);
    // The next call starts afresh.
    bonus_results_update();
    EXPECT_EQ(board_read(0x1844), 4);
    EXPECT_EQ(m(0, 0x45), 1);
}

TEST_F(Results, PrintDecimalByteWritesOneToThreeDigits)
{
    struct Case {
        uint8_t value;
        std::vector<uint8_t> digits;
    };
    const Case cases[] = {{0, {0}}, {9, {9}}, {10, {1, 0}}, {99, {9, 9}}, {100, {1, 0, 0}}, {255, {2, 5, 5}}};
    for (const Case& c : cases) {
        clear_recorded_writes();
        set_ram_word(0x48F8, 0x2400);
        print_decimal_byte(static_cast<uint16_t>(c.value << 8));
        std::vector<uint8_t> written;
        for (const BusWrite& w : writes_between(0x2000, 0x3FFF)) {
            EXPECT_EQ(w.address, 0x2401 + written.size()) << int(c.value);
            written.push_back(w.byte);
        }
        EXPECT_EQ(written, c.digits) << int(c.value);
    }
}

}  // namespace
