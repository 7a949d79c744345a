// The attract parts' steps: the order of the parts and their frame counts,
// the demo with its scripts, the ranking pages with the sprite font and
// the wobble, the coin page and the restart's text page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/attract.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/sequencing.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "tests/kit/attract_data.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/tilemap_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace attract_data;

int play_frames = 0;
std::vector<Bytes> played_inputs;   // players 1-4's input bytes (+0) in each demo play frame

void count_play_frame(uint16_t)
{
    play_frames += 1;
    played_inputs.push_back({ram_byte(0x4840), ram_byte(0x4844), ram_byte(0x4848), ram_byte(0x484C)});
}

struct Attract : testing::Test {
    void SetUp() override
    {
        attract_bench_reset();
        ram_byte(ram::attract_sounds) = 1;
        ram_byte(ram::game_mode) = 1;
        game_hooks.run_play_frame = count_play_frame;
        game_hooks.tilemap_fill_layer = fill_nothing;
        play_frames = 0;
        played_inputs.clear();
    }
    void TearDown() override { game_hooks = game_routines; }

    // One attract frame as the frame interrupt runs it; the main loop then
    // does the queued layer clears.
    static void frame()
    {
        set_ram_word(ram::frame_counter, static_cast<uint16_t>(ram_word(ram::frame_counter) + 1));
        run_attract_frame(0);
        ram_byte(ram::layer_clears_pending) = 0;
    }
    // Frames until attract_part changes (at most `limit`).
    static int frames_of_part(int limit = 4000)
    {
        uint8_t part = ram_byte(ram::attract_part);
        int frames = 0;
        while (ram_byte(ram::attract_part) == part && frames < limit) {
            frame();
            frames += 1;
        }
        return frames;
    }
    static std::vector<uint16_t> queued_sounds()
    {
        std::vector<uint16_t> sounds;
        for (uint16_t at = 0x4904; at < ram_word(ram::sound_queue_write); at = static_cast<uint16_t>(at + 2))
            sounds.push_back(ram_word(at));
        return sounds;
    }
};

TEST_F(Attract, ThePartsFollowOneAnotherWithTheirFrameCounts)
{
    ram_byte(ram::attract_part) = 1;
    // Demo 0: its set-up, then 5 frames of which the last ends it.
    EXPECT_EQ(frames_of_part(), 1 + 5);
    EXPECT_EQ(play_frames, 4);
    EXPECT_EQ(ram_byte(ram::attract_part), 2);
    // The story page: silence and clears, the picture, two pages of 256.
    EXPECT_EQ(frames_of_part(), 1 + 1 + 256 + 256);
    EXPECT_EQ(ram_byte(ram::attract_part), 3);
    // The layers drifted a quarter pixel a frame apart from 16; text 2 gave
    // way to texts 16 and 17 after the first 256 frames.
    EXPECT_EQ(ram_position(ram::layer_a_scroll_x), 16 * 256 - 0x40 * 512);
    EXPECT_EQ(ram_position(ram::layer_b_scroll_x), 16 * 256 + 0x40 * 512);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_y), 0);
    EXPECT_EQ(tile_cell(boot_data::text_cell(2)), (TileCell{0x10, 0x00}));
    EXPECT_EQ(tile_cell(boot_data::text_cell(16)), (TileCell{'T' - 0x30, 0x00}));
    EXPECT_EQ(tile_cell(static_cast<uint16_t>(boot_data::text_cell(17) + 4)), (TileCell{'H' - 0x30, 0x00}));
    // The ranking part, page by page.
    std::vector<std::pair<uint8_t, int>> pages;
    int frames = 0;
    while (ram_byte(ram::attract_part) == 3 && frames < 4000) {
        uint8_t phase = ram_byte(ram::mode_phase);
        uint8_t step = ram_byte(ram::game_step);
        frame();
        frames += 1;
        uint8_t key = static_cast<uint8_t>(phase == 2 ? step : 0x10 + phase);
        if (pages.empty() || pages.back().first != key)
            pages.push_back({key, 1});
        else
            pages.back().second += 1;
    }
    const std::vector<std::pair<uint8_t, int>> expected = {
        {0x10, 1}, {0x11, 1}, {0, 1}, {1, 192}, {2, 128}, {3, 1}, {4, 192}, {5, 128}, {6, 1}, {7, 64}, {0x13, 1}};
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(ram_byte(ram::attract_part), 4);
    // Part 4 goes back to part 0 at once.
    EXPECT_EQ(frames_of_part(), 1);
    EXPECT_EQ(ram_bytes(ram::attract_part, 6), Bytes(6, 0));
    EXPECT_EQ(ram_byte(ram::demo_index), 1);
}

TEST_F(Attract, DemosTakeTurnsAndPlayTheirScripts)
{
    struct Turn {
        uint8_t playing;
        uint8_t game_step;
        int frames;
    };
    const Turn turns[] = {{0x01, 2, 6}, {0x0A, 4, 8}, {0x00, 9, 4}, {0x01, 2, 6}};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.game_step);
        set_ram_bytes(ram::attract_part, {1, 0, 0, 0, 0, 0});
        frame();   // start_demo
        EXPECT_EQ(ram_byte(ram::playing), turn.playing);
        EXPECT_EQ(ram_byte(ram::game_step), turn.game_step);
        for (int n = 0; n < 4; ++n) {
            uint8_t in = (turn.playing >> n) & 1 ? 2 : 0;
            EXPECT_EQ(ram_byte(static_cast<uint16_t>(0x49D1 + 8 * n)), in) << "lives of player " << n + 1;
            EXPECT_EQ(ram_byte(static_cast<uint16_t>(0x49D7 + 8 * n)), in) << "status of player " << n + 1;
            EXPECT_EQ(board.tile_ram[player_byte(n)], n);
        }
        EXPECT_EQ(frames_of_part(), turn.frames - 1);
    }
    EXPECT_EQ(ram_byte(ram::demo_index), 1);
}

TEST_F(Attract, TheDemoFeedsItsScriptsAsThePlayersInputs)
{
    set_ram_bytes(ram::attract_part, {1, 0, 0, 0, 0, 0});
    frame();
    frames_of_part();
    // Player 1's right (count 2) gives way in the frame its count runs out,
    // which already takes the attack (count 1), and that frame the nothing
    // after it; the others hold left throughout. demo_running stays set
    // after each play frame.
    const std::vector<Bytes> expected = {
        {0x02, 0x01, 0x01, 0x01}, {0x10, 0x01, 0x01, 0x01}, {0x00, 0x01, 0x01, 0x01}, {0x00, 0x01, 0x01, 0x01}};
    EXPECT_EQ(played_inputs, expected);
    EXPECT_EQ(ram_byte(ram::demo_running), 1);
}

TEST_F(Attract, ACoinDuringTheDemoShowsTheCoinPageAndKeepsTheDemo)
{
    set_ram_bytes(ram::attract_part, {1, 0, 0, 0, 0, 0});
    ram_byte(ram::demo_index) = 2;
    frame();
    frame();
    ram_byte(ram::coins_this_frame) = 1;
    frame();
    ram_byte(ram::coins_this_frame) = 0;
    EXPECT_EQ(ram_byte(ram::attract_part), 5);
    EXPECT_EQ(ram_byte(ram::demo_index), 2);
    EXPECT_EQ(ram_byte(ram::mode_phase), 1);
    // The coin page's set-up, then text 18 blinks: 32 frames on, 32 off.
    frame();
    EXPECT_EQ(ram_byte(ram::mode_phase), 2);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 0xFF80);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 128);
    std::vector<int> shown;
    for (int f = 0; f < 128; ++f) {
        frame();
        bool on = tile_cell(boot_data::text_cell(18)) == TileCell{'T' - 0x30, 0x80};
        if (shown.empty() || (shown.size() % 2 == 1) != on) shown.push_back(0);
        shown.back() += 1;
    }
    // The demo's start set frame_counter to 0; the blinking frames count 4
    // to 131: on until 31, off 32-63, on 64-95, off 96-127, on again.
    EXPECT_EQ(shown, (std::vector<int>{28, 32, 32, 32, 4}));
    EXPECT_EQ(ram_byte(ram::demo_index), 2);
}

TEST_F(Attract, WithAttractSoundsOffTheRankingPagesRunSilentlyInTheSameTime)
{
    for (uint8_t sounds : {1, 0}) {
        SCOPED_TRACE(sounds);
        SetUp();
        ram_byte(ram::attract_sounds) = sounds;
        ram_byte(ram::attract_part) = 3;
        EXPECT_EQ(frames_of_part(), 3 + 707);
        if (sounds)
            EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x0700, 0x0000, 0x0700, 0x0000}));
        else
            EXPECT_TRUE(queued_sounds().empty());
    }
}

// Top-score rows for the second page: ranks 6-10.
void place_rows()
{
    ram_byte(ram::rom_bank_shadow) = 0x11;
    set_rom_bank(0x11);
    set_ram_bytes(0x49A8, {'A', 'B', 'C', 0x12, 0x34, 0, 0, 0});
    set_ram_bytes(0x49B0, {'D', 'E', 'F', 0x00, 0x05, 1, 0, 0});
    set_ram_bytes(0x49B8, {'G', 'H', 'I', 0x01, 0x00, 2, 0, 0});
    set_ram_bytes(0x49C0, {'J', 'K', 'L', 0x00, 0x00, 3, 0, 0});
    set_ram_bytes(0x49C8, {'M', 'N', 'O', 0x99, 0x99, 4, 0, 0});
}

struct RankingCharacter {
    uint16_t x;
    uint16_t y;
    uint8_t code;
};

TEST_F(Attract, RankingRowsAreSpriteFontCharacters)
{
    place_rows();
    ram_byte(ram::frame_counter_low) = 0;
    draw_ranking_rows(0x49A8, 0x0600);
    auto c = [](uint8_t ch) { return font_code(ch); };
    const std::vector<RankingCharacter> expected = {
        // Rank 6 (one digit one column right), ABC, 1234, icon of character 0.
        {152, 304, c('6')}, {184, 304, c('A')}, {200, 304, c('B')}, {216, 304, c('C')},
        {224, 304, c('1')}, {240, 304, c('2')}, {256, 304, c('3')}, {272, 304, c('4')},
        {296, 304, c(icon_character(0))},
        // Rank 7, a score of 5: one digit in the last column.
        {152, 280, c('7')}, {184, 280, c('D')}, {200, 280, c('E')}, {216, 280, c('F')},
        {272, 280, c('5')}, {296, 280, c(icon_character(1))},
        // Rank 8, 0100.
        {152, 256, c('8')}, {184, 256, c('G')}, {200, 256, c('H')}, {216, 256, c('I')},
        {240, 256, c('1')}, {256, 256, c('0')}, {272, 256, c('0')},
        {296, 256, c(icon_character(2))},
        // Rank 9, a score of 0: a single 0.
        {152, 232, c('9')}, {184, 232, c('J')}, {200, 232, c('K')}, {216, 232, c('L')},
        {272, 232, c('0')}, {296, 232, c(icon_character(3))},
        // Rank 10: two digits.
        {136, 208, c('1')}, {152, 208, c('0')}, {184, 208, c('M')}, {200, 208, c('N')}, {216, 208, c('O')},
        {224, 208, c('9')}, {240, 208, c('9')}, {256, 208, c('9')}, {272, 208, c('9')},
        {296, 208, c(icon_character(4))},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        uint16_t entry = static_cast<uint16_t>(0x2000 + 16 * i);
        EXPECT_EQ(sprite_byte(entry), 0x80);
        EXPECT_EQ(sprite_word(static_cast<uint16_t>(entry + 2)), font_code_high << 8 | expected[i].code);
        EXPECT_EQ(sprite_word(static_cast<uint16_t>(entry + 4)), expected[i].y);
        EXPECT_EQ(sprite_word(static_cast<uint16_t>(entry + 6)), expected[i].x);
        EXPECT_EQ(sprite_word(static_cast<uint16_t>(entry + 8)), 0x0040);
        EXPECT_EQ(sprite_word(static_cast<uint16_t>(entry + 10)), 0x0040);
        EXPECT_EQ(sprite_byte(static_cast<uint16_t>(entry + 12)), 0x00);
        EXPECT_EQ(sprite_byte(static_cast<uint16_t>(entry + 13)), 0x20);
    }
    EXPECT_EQ(sprite_byte(static_cast<uint16_t>(0x2000 + 16 * expected.size())), 0) << "nothing after the last row";
    EXPECT_EQ(ram_byte(ram::video_control_shadow) & 3, 0);
}

TEST_F(Attract, RankingIconsAnimateByFrameAndEntry)
{
    place_rows();
    // Row 1's icon is entry 8 (0x2080, >> 3 = 0x10): with frame 0x50 the sum
    // 0x60 has bit 6 set, phase (0x60 >> 4) & 3 = 2; row 2's (entry 14,
    // 0x20E0 >> 3 = 0x1C) 0x6C gives phase 2 too; frame 0x10 gives 0x20 and
    // 0x2C: bit 6 clear, phase 0.
    ram_byte(ram::frame_counter_low) = 0x50;
    draw_ranking_rows(0x49A8, 0x0600);
    EXPECT_EQ(sprite_word(0x2082) & 0xFF, font_code(static_cast<uint8_t>(icon_character(0) + 2)));
    EXPECT_EQ(sprite_word(0x20E2) & 0xFF, font_code(static_cast<uint8_t>(icon_character(1) + 2)));
    ram_byte(ram::frame_counter_low) = 0x10;
    draw_ranking_rows(0x49A8, 0x0600);
    EXPECT_EQ(sprite_word(0x2082) & 0xFF, font_code(icon_character(0)));
}

TEST_F(Attract, TheWobbleRewritesTheLineScrollAndTheSpritesZoom)
{
    set_ram_bytes(ram::game_step, {2});
    ram_byte(ram::step_timer) = 100;
    ram_byte(ram::frame_counter_low) = 1;
    for (uint16_t entry = 0x2000; entry < 0x2030; entry += 16) board.sprite_ram[entry - 0x2000] = 0x80;
    clear_recorded_writes();
    run_ranking_pages();
    // f = 13: 13 x 13 + 0x8FFF = 0x90A8; f = 0xA8: 13 x 168 + 0x8FFF = 0x9887.
    EXPECT_EQ(board.tile_ram[0x1A00], 0x90);
    EXPECT_EQ(board.tile_ram[0x1A01], 0xA8);
    EXPECT_EQ(board.tile_ram[0x1A02], 0x98);
    EXPECT_EQ(board.tile_ram[0x1A03], 0x87);
    std::vector<BusWrite> first = writes_between(0x1A00, 0x1A01);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].address, 0x1A00) << "high byte first";
    // Zoom 169 x 1 on the three entries up to the first unused one.
    for (uint16_t entry : {0x2000, 0x2010, 0x2020}) EXPECT_EQ(board.sprite_ram[entry + 11 - 0x2000], 169);
    EXPECT_EQ(board.sprite_ram[0x2030 + 11 - 0x2000], 0);
    // Frame 0: 0 is raised to 48.
    ram_byte(ram::frame_counter_low) = 0;
    run_ranking_pages();
    EXPECT_EQ(board.sprite_ram[11], 48);
    EXPECT_EQ(ram_byte(ram::game_step), 2);

    // Every entry in use: the walk stops at sprite RAM's end.
    for (uint16_t i = 0; i < 256; ++i) board.sprite_ram[16 * i] = 0x80;
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([] { run_ranking_pages(); }), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("run_ranking_pages"), std::string::npos);
}

TEST_F(Attract, TheRestartPartsTextPageSwapsItsTextsAndGoesBackToTheTitle)
{
    set_ram_bytes(ram::attract_part, {4, 1, 0, 0, 0, 0});
    frame();
    EXPECT_EQ(tile_cell(boot_data::text_cell(13)), (TileCell{'T' - 0x30, 0x80}));
    EXPECT_EQ(tile_cell(boot_data::text_cell(14)), (TileCell{'T' - 0x30, 0x00}));
    EXPECT_EQ(ram_byte(ram::mode_phase), 2);
    for (int f = 0; f < 255; ++f) frame();
    EXPECT_NE(tile_cell(boot_data::text_cell(15)).code, 'T' - 0x30) << "not yet";
    frame();
    EXPECT_EQ(tile_cell(boot_data::text_cell(14)), (TileCell{0x10, 0x00}));
    EXPECT_EQ(tile_cell(boot_data::text_cell(15)), (TileCell{'T' - 0x30, 0x00}));
    EXPECT_EQ(frames_of_part(), 256);
    EXPECT_EQ(ram_bytes(ram::attract_part, 6), Bytes(6, 0));
}

}  // namespace
