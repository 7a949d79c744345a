// The game's reset run on the bench from power-on into the attract mode, as
// far as the routines built so far reach: the same frame hashes on every
// run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/attract_data.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/test_mode_data.h"

namespace {

// Power-on with a passing self test, then the first attract frame with a
// coin put in at its start; the run goes as far as the data that the
// stand-in boot data leave out.
PowerOnRun power_on_into_attract()
{
    game_bench_reset();
    place_boot_data();
    game_bench_load_tables();
    test_mode_data::set_factory_eeprom();
    testing::internal::CaptureStderr();
    PowerOnRun result = run_power_on(10, [](uint64_t frame) { board.coin_port = frame == 3 ? 0xFE : 0xFF; });
    result.log = testing::internal::GetCapturedStderr();
    return result;
}

TEST(GameBenchRun, PowerOnReachesTheAttractModeTheSameWayEveryTime)
{
    PowerOnRun first = power_on_into_attract();
    // The stand-in boot data hold no scene tile-bank table: the attract
    // picture's set-up reads its pointer 0 in the third frame and stops there.
    EXPECT_EQ(first.code, 3);
    EXPECT_NE(first.log.find("the program read data at 000000 (frame 3)"), std::string::npos) << first.log;
    ASSERT_EQ(first.hashes.size(), 3u) << "the first fast interrupt's frame and the main loop's first two";
    // Two attract frames ran: part 0's first step queued a clear of all
    // layers, which the main loop took from the ring (its slot marked empty
    // again); the coin pulse of the frame before has moved on to the
    // switches of the frame before.
    EXPECT_EQ(ram_byte(ram::game_mode), 1);
    EXPECT_EQ(ram_byte(ram::demo_running), 1);
    EXPECT_EQ(ram_byte(ram::mode_phase), 1);
    EXPECT_EQ(ram_word(0x4944), 0xFFFF);
    EXPECT_EQ(ram_byte(ram::coin_switches), 0x00);
    EXPECT_EQ(ram_byte(ram::coin_switches_before), 0x01);
    EXPECT_EQ(ram_word(ram::frame_counter), 2);

    PowerOnRun second = power_on_into_attract();
    EXPECT_EQ(second.code, first.code);
    EXPECT_EQ(second.hashes, first.hashes);
}

// Power-on with a price of one coin (coinage 0, sum 0xAE) over the stand-in
// attract data, and slot 1's coin during the first attract frame (frame 3).
PowerOnRun power_on_and_coin()
{
    game_bench_reset();
    place_boot_data();
    place_attract_data();
    game_bench_load_tables();
    test_mode_data::set_factory_eeprom();
    board.eeprom[105] = 0;
    board.eeprom[127] = 0xAE;
    testing::internal::CaptureStderr();
    PowerOnRun result = run_power_on(20, [](uint64_t frame) { board.coin_port = frame == 3 ? 0xFE : 0xFF; });
    result.log = testing::internal::GetCapturedStderr();
    return result;
}

TEST(GameBenchRun, ACoinInTheFirstAttractFrameStartsAGame)
{
    PowerOnRun first = power_on_and_coin();
    // The coin counts in frame 5, the second frame without it, and buys the
    // credit that starts the game in the same frame; the first play frame
    // (6) clears the game state for the play sequence, the second (7) starts
    // the player entry; the log names the board frame.
    EXPECT_EQ(first.code, 3);
    // The player entry's first step now runs through (frame 7); its second
    // (frame 8) reads the entry screen's data, which this bench leaves out.
    EXPECT_NE(first.log.find("the program read data at 000000 (frame 8)"), std::string::npos) << first.log;
    ASSERT_EQ(first.hashes.size(), 8u);
    EXPECT_EQ(ram_byte(ram::game_mode), 2);
    // The play sequence's main line (mode_phase 1), the player entry's
    // program (game_step 0) stopped in its second step.
    EXPECT_EQ(ram_bytes(ram::attract_part, 6), (std::vector<uint8_t>{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(ram_byte(ram::demo_running), 0);

    PowerOnRun second = power_on_and_coin();
    EXPECT_EQ(second.code, first.code);
    EXPECT_EQ(second.hashes, first.hashes);
}

}  // namespace
