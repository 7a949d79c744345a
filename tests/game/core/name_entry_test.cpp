// The name entry: the players ordered by score and placed, their places
// and scores in the sprite font, the letter choice with its repeat, the
// time limit, the closing wait, the entries written into top_scores and
// the step program that runs the three steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/name_entry.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/kit/attract_data.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/tilemap_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace attract_data;

constexpr uint8_t right = 0x02;
constexpr uint8_t left = 0x01;
constexpr uint8_t attack_bit = 0x10;

uint8_t tile_byte(uint16_t address)
{
    return board.tile_ram[address];
}

uint16_t tile_word(uint16_t address)
{
    return static_cast<uint16_t>(tile_byte(address) << 8 | tile_byte(static_cast<uint16_t>(address + 1)));
}

struct NameEntry : testing::Test {
    void SetUp() override
    {
        attract_bench_reset();
        game_hooks.tilemap_fill_layer = fill_nothing;
        // top_scores: record i holds "PPP" + i, score 0x0900 - 0x0100 i, character i.
        for (int i = 0; i < 10; ++i) {
            uint8_t mark = static_cast<uint8_t>(0x50 + i);
            uint16_t score = static_cast<uint16_t>(0x0900 - 0x0100 * i);
            set_ram_bytes(static_cast<uint16_t>(ram::top_scores + 8 * i),
                          {mark, mark, mark, static_cast<uint8_t>(score >> 8), static_cast<uint8_t>(score),
                           static_cast<uint8_t>(i), 0, 0});
        }
        set_ram_bytes(ram::mode_phase, {4, 1});
    }
    void TearDown() override { game_hooks = game_routines; }
    static void scores(uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3)
    {
        const uint16_t all[4] = {p0, p1, p2, p3};
        for (int n = 0; n < 4; ++n) set_ram_word(static_cast<uint16_t>(0x49D4 + 8 * n), all[n]);
    }
    static void frame()
    {
        set_ram_word(ram::frame_counter, static_cast<uint16_t>(ram_word(ram::frame_counter) + 1));
        run_name_entry();
        for (int n = 0; n < 4; ++n) ram_byte(static_cast<uint16_t>(0x4842 + 4 * n)) = 0;
    }
    static void press(int player, uint8_t bits)
    {
        ram_byte(static_cast<uint16_t>(0x4842 + 4 * player)) = bits;
    }
    static void hold(int player, uint8_t bits)
    {
        ram_byte(static_cast<uint16_t>(0x4843 + 4 * player)) = bits;
    }
    static Bytes initials(int player)
    {
        uint16_t at = static_cast<uint16_t>(0x3852 + 3 * player);
        return {tile_byte(at), tile_byte(static_cast<uint16_t>(at + 1)), tile_byte(static_cast<uint16_t>(at + 2))};
    }
    static std::vector<uint16_t> queued_sounds()
    {
        std::vector<uint16_t> sounds;
        for (uint16_t at = 0x4904; at < ram_word(ram::sound_queue_write); at = static_cast<uint16_t>(at + 2))
            sounds.push_back(ram_word(at));
        return sounds;
    }
};

struct EntryCharacter {
    uint16_t x;
    uint16_t y;
    uint8_t character;
};

void expect_characters(uint16_t first_entry, uint8_t attribute, const std::vector<EntryCharacter>& expected)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        uint16_t entry = static_cast<uint16_t>(first_entry + 16 * i);
        EXPECT_EQ(sprite_word(static_cast<uint16_t>(entry + 2)), font_code_high << 8 | font_code(expected[i].character));
        EXPECT_EQ(sprite_word(static_cast<uint16_t>(entry + 6)), expected[i].x);
        EXPECT_EQ(sprite_word(static_cast<uint16_t>(entry + 4)), expected[i].y);
        EXPECT_EQ(sprite_byte(static_cast<uint16_t>(entry + 13)), attribute | 0x20);
    }
}

TEST_F(NameEntry, EqualScoresPlaceTheHigherNumberedPlayerFirst)
{
    scores(0x0550, 0x0550, 0x0100, 0x0000);
    frame();
    // Order p1, p0, p2, p3: places 4 + 0, 4 + 1, then 8 + 2 and 9 + 3 are
    // past the table.
    EXPECT_EQ((Bytes{tile_byte(0x3860), tile_byte(0x3861), tile_byte(0x3862), tile_byte(0x3863), tile_byte(0x3864), tile_byte(0x3865), tile_byte(0x3866),
                     tile_byte(0x3867)}),
              (Bytes{1, 4, 0, 5, 2, 255, 3, 255}));
    EXPECT_EQ(tile_byte(0x3842), 5);
    EXPECT_EQ(tile_word(0x3843), name_sprites(0));
    EXPECT_EQ(tile_byte(0x3846), 4);
    EXPECT_EQ(tile_word(0x3847), name_sprites(1));
    EXPECT_EQ(tile_byte(0x384A), 255);
    EXPECT_EQ(tile_byte(0x384E), 255);
    EXPECT_EQ(tile_byte(0x3840), 1);
    EXPECT_EQ(tile_word(0x385E), 0);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(initials(n), (Bytes{0x41, 0x40, 0x40}));
    // Player 2 (p1): "5TH" from its rank display, "550" with a blank lead
    // at its score display, attribute 11; the last digit's word +8 0x0030.
    expect_characters(name_sprites(1), 11,
                      {{rank_x(1) + 16, 100, '5'}, {rank_x(1) + 32, 100, 'T'}, {rank_x(1) + 48, 100, 'H'},
                       {score_x(1), 120, 0x40}, {score_x(1) + 16, 120, '5'}, {score_x(1) + 32, 120, '5'},
                       {score_x(1) + 48, 120, '0'}});
    EXPECT_EQ(sprite_word(static_cast<uint16_t>(name_sprites(1) + 6 * 16 + 8)), 0x0030);
    EXPECT_EQ(sprite_word(static_cast<uint16_t>(name_sprites(1) + 5 * 16 + 8)), 0x0040);
    expect_characters(name_sprites(0), 10, {{rank_x(0) + 16, 100, '6'}});
    EXPECT_EQ(sprite_byte(name_sprites(2)), 0) << "player 3 has no place";
    // The pictures: p and p + 4 of panel p for players 1 and 2 only.
    EXPECT_EQ(tile_cell(picture_cell(0)), (TileCell{0x70, 0x00}));
    EXPECT_EQ(tile_cell(picture_cell(1)), (TileCell{0x71, 0x01}));
    EXPECT_EQ(tile_cell(picture_cell(4)), (TileCell{0x74, 0x04}));
    EXPECT_EQ(tile_cell(static_cast<uint16_t>(picture_cell(5) + 8)), (TileCell{0x75, 0x15}));
    EXPECT_EQ(tile_cell(picture_cell(2)).code, 0);
    // The parade of seven, the seventh in the first enemy record.
    for (int i = 0; i < 7; ++i) {
        uint16_t figure = static_cast<uint16_t>(0x4D40 + 96 * i);
        EXPECT_EQ(field_byte(figure, object::flags), 0x80);
        EXPECT_EQ(field_byte(figure, object::kind), 0x11);
        EXPECT_EQ(field_word(figure, object::x), 48 * (i + 1));
        EXPECT_EQ(field_word(figure, object::y), 160);
        EXPECT_EQ(field_word(figure, object::x_speed), 0x0100);
    }
    EXPECT_EQ(field_byte(0x4A40, object::flags), 1) << "the sprite blocks of the first slots are reserved";
}

TEST_F(NameEntry, TheTenthPlaceShowsTwoDigits)
{
    scores(0x0000, 0x0000, 0x0000, 0x0000);
    frame();
    // Order p3, p2, p1, p0: p3 takes place 9 + 0, the others fall out.
    EXPECT_EQ(tile_byte(0x384E), 9);
    EXPECT_EQ(tile_byte(0x3842), 255);
    expect_characters(name_sprites(3), 13,
                      {{rank_x(3), 100, '1'}, {rank_x(3) + 16, 100, '0'}, {rank_x(3) + 32, 100, 'T'},
                       {rank_x(3) + 48, 100, 'H'}, {score_x(3), 120, 0x40}, {score_x(3) + 16, 120, 0x40},
                       {score_x(3) + 32, 120, 0x40}, {score_x(3) + 48, 120, '0'}});
}

TEST_F(NameEntry, LettersWrapAndAHeldDirectionRepeatsEveryFifteenFrames)
{
    scores(0x0550, 0x0000, 0x0000, 0x0000);
    frame();
    // Right from 0x62 wraps to 0x40; left from 0x40 to 0x62.
    board.tile_ram[0x3852] = 0x62;
    press(0, right);
    frame();
    EXPECT_EQ(initials(0)[0], 0x40);
    board.tile_ram[repeat_timer(0)] = 0;
    press(0, left);
    frame();
    EXPECT_EQ(initials(0)[0], 0x62);
    // Held right from a fresh timer: a change in the first frame, then
    // every 15 frames.
    board.tile_ram[repeat_timer(0)] = 0;
    board.tile_ram[0x3852] = 0x41;
    hold(0, right);
    std::vector<int> changes;
    uint8_t before = initials(0)[0];
    for (int f = 1; f <= 46; ++f) {
        frame();
        if (initials(0)[0] != before) changes.push_back(f);
        before = initials(0)[0];
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 16, 31, 46}));
    EXPECT_EQ(initials(0)[0], 0x45);
    hold(0, 0);
    // Players without a place choose nothing.
    press(1, right);
    frame();
    EXPECT_EQ(initials(1), (Bytes{0x41, 0x40, 0x40}));
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>(6, 0x4500));
}

TEST_F(NameEntry, AHeldDirectionChangesTheInitialOnTheFrameItsRepeatTimerReaches0)
{
    // The repeat timer counts down first; a held direction changes the
    // initial when it then reads 0, and sets it to 15 again.
    struct Case {
        uint8_t held;
        uint8_t timer;
        uint8_t initial, initial_after;
        std::vector<int> changes;
    };
    for (const Case& c : {Case{left, 0, 0x45, 0x42, {1, 16, 31}}, Case{left, 1, 0x45, 0x42, {1, 16, 31}},
                          Case{left, 2, 0x45, 0x43, {2, 17}}, Case{right, 1, 0x41, 0x44, {1, 16, 31}},
                          Case{right, 2, 0x41, 0x43, {2, 17}}}) {
        SetUp();
        scores(0x0550, 0x0000, 0x0000, 0x0000);
        frame();
        board.tile_ram[0x3852] = c.initial;
        board.tile_ram[repeat_timer(0)] = c.timer;
        hold(0, c.held);
        std::vector<int> changes;
        uint8_t before = initials(0)[0];
        for (int f = 1; f <= 31; ++f) {
            frame();
            if (initials(0)[0] != before) changes.push_back(f);
            before = initials(0)[0];
        }
        EXPECT_EQ(changes, c.changes) << "held " << int(c.held) << ", timer " << int(c.timer);
        EXPECT_EQ(initials(0)[0], c.initial_after) << "held " << int(c.held) << ", timer " << int(c.timer);
    }
}

TEST_F(NameEntry, ConfirmedInitialsAreDrawnAndTheCurrentOnePulses)
{
    scores(0x0550, 0x0000, 0x0000, 0x0000);
    frame();
    press(0, right);
    frame();
    press(0, attack_bit);
    frame();
    EXPECT_EQ(initials(0), (Bytes{0x42, 0x41, 0x40}));
    EXPECT_EQ(tile_byte(0x3845), 1);
    // The two initials chosen so far at x 96 and 112, y 216, attribute
    // 0x20 + 10; the second (being chosen) gets the cursor zoom.
    set_ram_word(ram::frame_counter, 0x0013);
    frame();   // frame 0x14: zoom (0x14 >> 1) & 15 = 10
    expect_characters(static_cast<uint16_t>(name_sprites(0) + 128), 0x2A, {{96, 216, 0x42}, {112, 216, 0x41}});
    EXPECT_EQ(sprite_byte(static_cast<uint16_t>(name_sprites(0) + 128 + 16 + 9)), cursor_zoom(10));
    EXPECT_EQ(sprite_byte(static_cast<uint16_t>(name_sprites(0) + 128 + 9)), 0x40);
    press(0, attack_bit);
    frame();
    press(0, attack_bit);
    frame();
    EXPECT_EQ(tile_byte(0x3842), 255) << "finished";
    EXPECT_EQ(tile_byte(0x3840), 1);
    // Nobody is choosing any more: the closing wait starts the next frame.
    frame();
    EXPECT_EQ(tile_byte(0x3840), 2);
    EXPECT_EQ(tile_word(0x385E), 0);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x4500, 0x4400, 0x4400, 0x4400}));
}

TEST_F(NameEntry, TheClosingWaitLasts256FramesThenTheEntriesGoIn)
{
    scores(0x0550, 0x0550, 0x0000, 0x0000);
    frame();
    for (int p : {0, 1})
        for (int i = 0; i < 3; ++i) {
            press(p, attack_bit);
            frame();
        }
    frame();
    ASSERT_EQ(tile_byte(0x3840), 2);
    set_ram_word(ram::sound_queue_write, 0x4904);
    int frames = 0;
    while (ram_byte(ram::game_step) == 1 && frames < 400) {
        frame();
        frames += 1;
        if (frames == 191) {
            EXPECT_TRUE(queued_sounds().empty());
        }
        if (frames == 192) {
            EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0xFD00}));
        }
    }
    EXPECT_EQ(frames, 256);
    // p1 at place 4, p0 at place 5 with "AAA"-style initials 0x41 0x41 0x41.
    EXPECT_EQ(ram_bytes(0x4980 + 8 * 4, 6), (Bytes{0x41, 0x41, 0x41, 0x05, 0x50, 1}));
    EXPECT_EQ(ram_bytes(0x4980 + 8 * 5, 6), (Bytes{0x41, 0x41, 0x41, 0x05, 0x50, 0}));
    EXPECT_EQ(ram_bytes(0x4980 + 8 * 6, 6), (Bytes{0x54, 0x54, 0x54, 0x05, 0x00, 4}));
    EXPECT_EQ(ram_bytes(0x4980 + 8 * 9, 6), (Bytes{0x57, 0x57, 0x57, 0x02, 0x00, 7}));
}

TEST_F(NameEntry, TheTimeLimitEntersTheInitialsChosenSoFar)
{
    scores(0x0000, 0x0450, 0x0000, 0x0650);
    frame();
    press(3, right);
    frame();
    // Order p3, p1, ...: p3 at place 3, p1 at 5 + 1 = 6.
    board_write(0x385E, 0x06);
    board_write(0x385F, 0xBF);   // 1727
    set_ram_word(ram::sound_queue_write, 0x4904);
    frame();
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0xFD00}));
    EXPECT_EQ(ram_byte(ram::game_step), 1);
    for (int f = 0; f < 63; ++f) frame();
    EXPECT_EQ(ram_byte(ram::game_step), 1);
    frame();   // 1792
    EXPECT_EQ(ram_byte(ram::game_step), 2);
    EXPECT_EQ(ram_bytes(0x4980 + 8 * 3, 6), (Bytes{0x42, 0x40, 0x40, 0x06, 0x50, 3}));
    EXPECT_EQ(ram_bytes(0x4980 + 8 * 4, 6), (Bytes{0x53, 0x53, 0x53, 0x06, 0x00, 3}));
    EXPECT_EQ(ram_bytes(0x4980 + 8 * 5, 6), (Bytes{0x54, 0x54, 0x54, 0x05, 0x00, 4}));
    EXPECT_EQ(ram_bytes(0x4980 + 8 * 6, 6), (Bytes{0x41, 0x40, 0x40, 0x04, 0x50, 1}));
}

TEST_F(NameEntry, TheStepProgramRunsItsThreeStepsAndBackToTheRanking)
{
    set_ram_bytes(ram::mode_phase, {4, 0});
    ram_byte(ram::hud_active) = 1;
    EXPECT_EQ(run_step_program_4(), 0);
    EXPECT_EQ(ram_byte(ram::hud_active), 0);
    EXPECT_EQ(ram_byte(ram::game_step), 1);
    EXPECT_EQ(ram_word(ram::scene_map), 0x0300);
    EXPECT_EQ(ram_word(0x4904), 0x9000);
    // The last step: back to the attract at its ranking pages.
    ram_byte(ram::game_step) = 2;
    ram_byte(ram::game_mode) = 2;
    board.sprite_ram[0x10] = 0x80;
    EXPECT_EQ(run_step_program_4(), 0);
    EXPECT_EQ(ram_byte(ram::game_mode), 1);
    EXPECT_EQ(ram_byte(ram::attract_part), 3);
    EXPECT_EQ(board.sprite_ram[0x10], 0);
    // game_step's low seven bits are signed: 0x7F runs entry 128, and past
    // the name entry's three steps the table ends.
    ram_byte(ram::game_step) = 0x7F;
    set_ram_word(ram::step_timer, 5);
    EXPECT_EQ(run_step_program_4(), 0);
    EXPECT_EQ(ram_word(ram::step_timer), 4) << "the game over's banner wait";
    testing::internal::CaptureStderr();
    ram_byte(ram::game_step) = 3;
    EXPECT_EQ(exit_code_of([] { run_step_program_4(); }), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("dispatched outside"), std::string::npos);
}

}  // namespace
