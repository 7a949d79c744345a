// The attract sequence run on the bench from power-on with the game's reset:
// the title zoom, the rise and the profile pages up to the demo's scene
// start, which reads data the bench leaves out; a coin without credit
// during the profiles and the blinking coin page; the ranking pages. Two
// runs give the same hashes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "tests/kit/attract_data.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/test_mode_data.h"

namespace {

// Power-on with the factory settings (a price of 2 coins for a credit) and
// the stand-in attract data; `before` runs before each frame with its
// number, after the coin switch is let go.
PowerOnRun run_attract(uint64_t frames, const std::function<void(uint64_t)>& before)
{
    game_bench_reset();
    place_boot_data();
    place_attract_data();
    game_bench_load_tables();
    test_mode_data::set_factory_eeprom();
    testing::internal::CaptureStderr();
    PowerOnRun result = run_power_on(frames, [&](uint64_t frame) {
        board.coin_port = 0xFF;
        before(frame);
    });
    result.log = testing::internal::GetCapturedStderr();
    return result;
}

// The frames at which a byte of RAM takes new values while `when` holds,
// recorded before each frame.
struct Changes {
    std::vector<std::pair<uint64_t, uint8_t>> seen;
    void note(uint64_t frame, uint8_t value)
    {
        if (seen.empty() || seen.back().second != value) seen.push_back({frame, value});
    }
};

TEST(AttractRun, TheTitleAndTheProfilePagesRunUpToTheDemo)
{
    Changes programs;
    Changes parts;
    auto before = [&](uint64_t frame) {
        parts.note(frame, ram_byte(ram::attract_part));
        if (ram_byte(ram::attract_part) == 0 && ram_byte(ram::mode_phase) == 2)
            programs.note(frame, ram_byte(ram::game_step));
    };
    PowerOnRun first = run_attract(3000, before);
    EXPECT_EQ(first.code, 3);
    // The demo's play frame runs stage 1's program from game_step 2: its
    // start and story step run, and its scene start reads the scene's music
    // list, which the attract data leaves out.
    EXPECT_NE(first.log.find("the program read data at 000000 (frame 2573)"), std::string::npos) << first.log;
    // Frame 3 is the first attract frame; frame 4 waits for the clears and
    // sets the tile banks; the title programs start in frame 5 (frame
    // counter 3: the zoom's first frame is even, 1 + 319 frames).
    const std::vector<std::pair<uint64_t, uint8_t>> expected_programs = {
        {5, 0}, {325, 1}, {471, 2}, {795, 3}, {1214, 4}, {1873, 5}, {2284, 6}, {2441, 7}};
    EXPECT_EQ(programs.seen, expected_programs);
    // The title ends in frame 2569, part 1 starts in frame 2571 with the
    // demo's set-up, and its first frame (2572) reaches the play frame.
    const std::vector<std::pair<uint64_t, uint8_t>> expected_parts = {{1, 0}, {2571, 1}};
    EXPECT_EQ(parts.seen, expected_parts);
    // Frames 2572 (the stage start) and 2573 (the story step, at once in
    // the demo) complete; the scene start stops in the next one.
    EXPECT_EQ(first.hashes.size(), 2573u);
    EXPECT_EQ(ram_byte(ram::playing), 0x01);
    EXPECT_EQ(ram_byte(ram::game_step), 2);
    EXPECT_EQ(ram_word(ram::demo_frames_left), 2);

    programs = {};
    parts = {};
    PowerOnRun second = run_attract(3000, before);
    EXPECT_EQ(second.code, first.code);
    EXPECT_EQ(second.hashes, first.hashes);
}

TEST(AttractRun, ACoinWithoutCreditDuringTheProfilesShowsTheBlinkingCoinPage)
{
    Changes parts;
    Changes text;
    auto before = [&](uint64_t frame) {
        parts.note(frame, ram_byte(ram::attract_part));
        if (frame == 1000) board.coin_port = 0xFE;   // one frame of slot 1's coin
        if (frame > 1010) text.note(frame, board.tile_ram[boot_data::text_cell(18)]);
    };
    PowerOnRun first = run_attract(1200, before);
    EXPECT_EQ(first.code, 0) << first.log;
    // The coin counts in the second frame without it (1002), which turns to
    // the coin page at once.
    const std::vector<std::pair<uint64_t, uint8_t>> expected_parts = {{1, 0}, {1003, 5}};
    EXPECT_EQ(parts.seen, expected_parts);
    EXPECT_EQ(ram_byte(ram::game_mode), 1);
    EXPECT_EQ(ram_byte(ram::mode_phase), 2);
    EXPECT_EQ(ram_word(ram::credits), 0);
    EXPECT_EQ(ram_word(0x4817), 0) << "half a credit is no credit";
    // Text 18 ("TEXTI", tile 'T' - 0x30 in colour 0x80) shows while bit 5
    // of the frame counter (frame - 2) is clear: on from frame 1026, off
    // from 1058, ...
    const std::vector<std::pair<uint64_t, uint8_t>> expected_text = {
        {1011, 0x10}, {1027, 'T' - 0x30}, {1059, 0x10}, {1091, 'T' - 0x30}, {1123, 0x10}, {1155, 'T' - 0x30},
        {1187, 0x10}};
    EXPECT_EQ(text.seen, expected_text);

    parts = {};
    text = {};
    PowerOnRun second = run_attract(1200, before);
    EXPECT_EQ(second.hashes, first.hashes);
}

TEST(AttractRun, TheRankingPagesFromAttractPartThree)
{
    Changes parts;
    Changes steps;
    std::vector<uint8_t> seen_at_100;
    uint8_t zoom_at_301 = 0;
    auto before = [&](uint64_t frame) {
        if (frame == 3) ram_byte(ram::attract_part) = 3;
        parts.note(frame, ram_byte(ram::attract_part));
        if (ram_byte(ram::attract_part) == 3 && ram_byte(ram::mode_phase) == 2)
            steps.note(frame, ram_byte(ram::game_step));
        if (frame == 100) seen_at_100.assign(board.sprite_ram, board.sprite_ram + 16);
        if (frame == 301) zoom_at_301 = board.sprite_ram[11];
    };
    PowerOnRun first = run_attract(800, before);
    EXPECT_EQ(first.code, 0) << first.log;
    const std::vector<std::pair<uint64_t, uint8_t>> expected_parts = {{1, 0}, {3, 3}, {713, 4}, {714, 0}};
    EXPECT_EQ(parts.seen, expected_parts);
    // Rows 1-5 192 frames, wobble 128, rows 6-10 192, wobble 128, the
    // closing 1 + 64.
    const std::vector<std::pair<uint64_t, uint8_t>> expected_steps = {
        {5, 0}, {6, 1}, {198, 2}, {326, 3}, {327, 4}, {519, 5}, {647, 6}, {648, 7}};
    EXPECT_EQ(steps.seen, expected_steps);
    // Rank 1 at x 152, y 304 in the first sprite entry.
    ASSERT_EQ(seen_at_100.size(), 16u);
    EXPECT_EQ(seen_at_100[0], 0x80);
    EXPECT_EQ(seen_at_100[2] << 8 | seen_at_100[3], attract_data::font_code_high << 8 | attract_data::font_code('1'));
    EXPECT_EQ(seen_at_100[4] << 8 | seen_at_100[5], 304);
    EXPECT_EQ(seen_at_100[6] << 8 | seen_at_100[7], 152);
    // The wobble of frame 300 (frame counter 298: 42 x 169 mod 256).
    EXPECT_EQ(zoom_at_301, 186);

    parts = {};
    steps = {};
    PowerOnRun second = run_attract(800, before);
    EXPECT_EQ(second.hashes, first.hashes);
}

}  // namespace
