// The pause menu's pieces: the state results' panel texts, the grey veil,
// the cursor's moves and the panel drawn over a picture with side columns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edition/pause_menu.h"
#include "runtime/board/assets_regions.h"
#include "runtime/host/host_frame.h"
#include "tests/kit/overlay_letters.h"

namespace {

TEST(PauseMenu, StateResultsHaveTheirPanelTexts)
{
    struct Case {
        int result;
        const char* saving;
        const char* loading;
    };
    const Case cases[] = {
        {0, "STATE SAVED", "STATE LOADED"},
        {1, "NO STATE CAN BE SAVED HERE", "NO STATE CAN BE LOADED HERE"},
        {2, "NO STATE SAVED YET", "NO STATE SAVED YET"},
        {3, "THE STATE CANNOT BE READ", "THE STATE CANNOT BE READ"},
        {4, "THE STATE IS OF ANOTHER VERSION", "THE STATE IS OF ANOTHER VERSION"},
        {5, "THE STATE CANNOT BE READ", "THE STATE CANNOT BE READ"},
        {6, "THE STATE CANNOT BE WRITTEN", "THE STATE CANNOT BE WRITTEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_STREQ(state_message_text(c.result, false), c.saving);
        EXPECT_STREQ(state_message_text(c.result, true), c.loading);
    }
    for (int other : {7, -1, 1000})
        for (bool load : {false, true}) EXPECT_EQ(state_message_text(other, load), nullptr) << other;
}

TEST(PauseMenu, TheVeilGreysByLuma)
{
    struct Case {
        uint32_t pixel;
        uint32_t grey;
    };
    // Luma (G 150 + R 77 + B 29) >> 8, level luma x 6 / 10.
    const Case cases[] = {
        {0xFFFFFF, 0x999999},   // luma 255, level 153
        {0xFF0000, 0x2D2D2D},   // luma 76, level 45
        {0x00FF00, 0x595959},   // luma 149, level 89
        {0x0000FF, 0x101010},   // luma 28, level 16
        {0x000000, 0x000000},
        {0x102030, 0x111111},   // (32 x 150 + 16 x 77 + 48 x 29) >> 8 = 29, level 17
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        EXPECT_EQ(pause_grey(c.pixel), c.grey);
    }
}

TEST(PauseMenu, TheCursorWrapsBothWays)
{
    struct Case {
        int cursor, up, down;
    };
    const Case cases[] = {{0, 4, 1}, {1, 0, 2}, {2, 1, 3}, {3, 2, 4}, {4, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        EXPECT_EQ(pause_cursor_up(c.cursor), c.up);
        EXPECT_EQ(pause_cursor_down(c.cursor), c.down);
    }
    EXPECT_EQ(pause_cursor_up(pause_continue), pause_quit_game);
}

// Every letter a full 8 x 8 block in its colour, so that what the panel
// writes can be counted row by row.
struct PausePanel : testing::Test {
    KeptOverlayLetters letters;
    std::unique_ptr<HostFrame> frame;
    static constexpr uint32_t background = 0xFFFFFF;

    void SetUp() override
    {
        frame = std::make_unique<HostFrame>();
        for (uint32_t& p : frame->pixels) p = background;
        frame->left = 48;
        frame->right = 40;
        letters.blank();
        for (int tile = 0; tile < 0x80; ++tile)
            for (int row = 0; row < 8; ++row) tiles_region[tile * 32 + row * 4] = 0xFF;
    }
    // Pixels of a colour in one row of the used columns (stored 0 to 407).
    int count_in_row(int y, uint32_t colour) const
    {
        int n = 0;
        for (int column = 0; column < 408; ++column) n += frame->pixels[y * host_frame_stride + column] == colour;
        return n;
    }
    // The picture x of the first pixel of a colour in a row, or 9999.
    int first_in_row(int y, uint32_t colour) const
    {
        for (int column = 0; column < 408; ++column)
            if (frame->pixels[y * host_frame_stride + column] == colour) return column - frame->left;
        return 9999;
    }
};

TEST_F(PausePanel, GreysTheWholePictureAndDrawsTheChoicesWithTheCursorsInGold)
{
    draw_pause_panel(frame.get(), pause_load_state);
    // Outside the used columns (48 + 320 + 40 = 408) nothing changes.
    for (int y : {0, 100, 223}) {
        EXPECT_EQ(frame->pixels[y * host_frame_stride + 408], background);
        EXPECT_EQ(frame->pixels[y * host_frame_stride + 495], background);
    }
    // Rows without text: the whole used width grey, side columns included.
    for (int y : {0, 75, 92, 107, 116, 223}) EXPECT_EQ(count_in_row(y, 0x999999), 408) << y;
    // "PAUSE" at scale 2 from row 76 to 91: 80 pixels, centred in the
    // 408-pixel picture: (48 + 40 - 80 + 320) / 2 - 48 = 116.
    for (int y : {76, 91}) {
        EXPECT_EQ(count_in_row(y, 0xFFD840), 80) << y;
        EXPECT_EQ(first_in_row(y, 0xFFD840), 116) << y;
    }
    // The choices 8 rows each from row 108, 14 apart; spaces stay grey.
    struct Row {
        int y;
        uint32_t colour;
        int pixels;
        int x;
    };
    const Row rows[] = {
        {108, 0xFFFFFF, 64, 124},   // CONTINUE: 64 wide, x (408 - 64) / 2 - 48
        {122, 0xFFFFFF, 72, 116},   // SAVE STATE: 80 wide, one space
        {136, 0xFFD840, 72, 116},   // LOAD STATE, the cursor's
        {150, 0xFFFFFF, 56, 128},   // RESTART
        {164, 0xFFFFFF, 64, 120},   // QUIT GAME: 72 wide, one space
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        for (int y : {r.y, r.y + 7}) {
            EXPECT_EQ(count_in_row(y, r.colour), r.pixels);
            EXPECT_EQ(first_in_row(y, r.colour), r.x);
            EXPECT_EQ(count_in_row(y, 0x999999), 408 - r.pixels);
        }
    }
    EXPECT_EQ(count_in_row(186, 0x999999), 408) << "no message";
}

TEST_F(PausePanel, TheMessageIsWhiteAtRow186)
{
    draw_state_message(frame.get(), nullptr);
    EXPECT_EQ(count_in_row(186, background), 408);
    for (uint32_t& p : frame->pixels) p = 0;
    draw_state_message(frame.get(), state_message_text(0, false));
    // "STATE SAVED": 88 wide, 80 pixels of letters, x (408 - 88) / 2 - 48.
    EXPECT_EQ(count_in_row(186, 0xFFFFFF), 80);
    EXPECT_EQ(first_in_row(186, 0xFFFFFF), 112);
    EXPECT_EQ(count_in_row(193, 0xFFFFFF), 80);
    EXPECT_EQ(count_in_row(194, 0xFFFFFF), 0);
}

}  // namespace
