// The edition's input path: menu presses, routing to the slots, the joins'
// presses on the board's ports, the scene and opening skips, name entry and
// the coin port.
#include <gtest/gtest.h>

#include <vector>

#include "tests/edition/edition_bench.h"

namespace {

// One call of the input path with the four controllers' bytes.
void inputs(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3, uint8_t starts = 0)
{
    const uint8_t bytes[4] = {c0, c1, c2, c3};
    apply_player_inputs(bytes, starts);
}

void on_game_page()
{
    edition.edition_page = page_game;
    set_game_step(1, 3, 2);
}

// A join that waits for its slot: the coin on its first two frames, attack
// and jump held off on frames 1-5, then attack on frames 6, 7, 14, 15 ...
// 238, 239, over at frame 240; the slot's controller holds jump throughout.
TEST(EditionInputs, AJoinPulsesTheCoinThenAttackUntilItsFrame240)
{
    edition_bench_reset();
    on_game_page();
    controller_slot[1] = 1;
    ASSERT_TRUE(start_join(1, true, true));
    EXPECT_FALSE(start_join(1, true, true));   // a running join is never restarted
    for (int f = 1; f <= 240; ++f) {
        inputs(0, 0x30, 0, 0);
        SCOPED_TRACE(f);
        EXPECT_EQ(board.coin_port, f <= 2 ? 0xFD : 0xFF);
        const uint8_t expected = f <= 5 ? 0xFF : ((f - 6) % 8 < 2 ? 0xCF : 0xDF);
        EXPECT_EQ(board.player_ports[1], expected);
        EXPECT_EQ(slot_join_flags(1), f < 240 ? 1 : 0);
    }
    EXPECT_FALSE(is_joining(1));
    inputs(0, 0x30, 0, 0);
    EXPECT_EQ(board.player_ports[1], 0xCF);   // the controller's own bits
}

// The join also ends in the frame that finds the slot playing, leaving that
// frame's byte as the controller made it.
TEST(EditionInputs, AJoinEndsWhenItsSlotPlays)
{
    edition_bench_reset();
    on_game_page();
    controller_slot[2] = 2;
    start_join(2, true, true);
    for (int f = 1; f <= 9; ++f) inputs(0, 0, 0x20, 0);
    set_playing(0x04);
    inputs(0, 0, 0x20, 0);
    EXPECT_FALSE(is_joining(2));
    EXPECT_EQ(board.player_ports[2], 0xDF);
}

// A join that does not wait: the coin on frames 1 and 2, over after 6 calls.
TEST(EditionInputs, APlainJoinIsOverAfterSixCalls)
{
    edition_bench_reset();
    start_join(3, true, false);
    std::vector<uint8_t> coins;
    for (int f = 1; f <= 6; ++f) {
        EXPECT_TRUE(is_joining(3)) << f;
        inputs(0, 0, 0, 0);
        coins.push_back(board.coin_port);
    }
    EXPECT_FALSE(is_joining(3));
    EXPECT_EQ(coins, (std::vector<uint8_t>{0xF7, 0xF7, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// Off the game page a held button makes one menu press on its first frame;
// released and pressed again it makes another. Start comes as its edge bit.
TEST(EditionInputs, AHeldButtonIsOneMenuPress)
{
    edition_bench_reset();
    edition.edition_page = page_menu;
    std::vector<int32_t> presses;
    for (uint8_t byte : {0x10, 0x10, 0x10, 0x00, 0x11}) {
        inputs(0, 0, byte, 0);
        presses.push_back(edition.controller_presses[2]);
        edition.controller_presses[2] = 0;
    }
    EXPECT_EQ(presses, (std::vector<int32_t>{press_accept, 0, 0, 0, press_accept | press_left}));
    EXPECT_EQ(edition.last_player, 2);
    EXPECT_EQ(edition.pending_presses, press_accept | press_left);
    inputs(0, 0, 0x11, 0, 0x08);
    EXPECT_EQ(edition.controller_presses[3], press_start);
    EXPECT_EQ(edition.pending_presses & press_start, press_start);
    EXPECT_EQ(edition.last_player, 3);
    // No controller's bytes reach the ports off the game page.
    EXPECT_EQ(board.player_ports[2], 0xFF);
}

// A start press by a playing controller during a story scene: one frame
// with attack and jump released, then two frames of attack.
TEST(EditionInputs, AStartPressDuringAStorySceneSkipsIt)
{
    edition_bench_reset();
    edition.edition_page = page_game;
    set_game_step(1, 5, 1);
    set_playing(0x01);
    controller_slot[0] = 0;
    std::vector<uint8_t> ports;
    inputs(0x30, 0, 0, 0, 0x01);
    ports.push_back(board.player_ports[0]);
    for (int f = 0; f < 3; ++f) {
        inputs(0x30, 0, 0, 0);
        ports.push_back(board.player_ports[0]);
    }
    EXPECT_EQ(ports, (std::vector<uint8_t>{0xFF, 0xCF, 0xCF, 0xCF}));
    inputs(0x00, 0, 0, 0, 0x01);
    inputs(0x00, 0, 0, 0);
    EXPECT_EQ(board.player_ports[0], 0xEF);
}

// Stage 1's opening skipped: a playing slot's own buttons give way to attack
// on two frames of every eight; once the opening is over the picture stays
// black for three more frames.
TEST(EditionInputs, TheOpeningSkipPressesAttackThenBlanksThreeFrames)
{
    edition_bench_reset();
    edition.edition_page = page_game;
    set_game_step(1, 1, 2);
    set_playing(0x05);
    controller_slot[0] = 0;
    board.board_frame = 8;
    inputs(0x20, 0, 0, 0, 0x01);
    EXPECT_EQ(opening_skip_step, 1);
    EXPECT_TRUE(opening_skip_active());
    EXPECT_EQ(board.player_ports[0], 0xEF);
    EXPECT_EQ(board.player_ports[2], 0xEF);   // a playing slot without a controller
    EXPECT_EQ(board.player_ports[1], 0xFF);
    board.board_frame = 10;
    inputs(0x20, 0, 0, 0);
    EXPECT_EQ(board.player_ports[0], 0xFF);

    ram_byte(ram::game_step) = 2;
    std::vector<bool> blank;
    for (int f = 0; f < 4; ++f) {
        inputs(0x20, 0, 0, 0);
        blank.push_back(opening_skip_blanking());
    }
    EXPECT_EQ(opening_skip_step, 0);
    EXPECT_EQ(blank, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(board.player_ports[0], 0xDF);
}

// During name entry a controller that has fed two slots feeds the lowest of
// them whose entry is still open (bit 7 of its name-entry byte clear).
TEST(EditionInputs, NameEntryGoesToTheLowestOpenSlot)
{
    edition_bench_reset();
    edition.edition_page = page_game;
    set_game_step(4, 3, 0);
    controller_slot[0] = 3;
    seen_slots[0] = 0x02;
    board_write(0x3842 + 4 * 1, 0x00);
    board_write(0x3842 + 4 * 3, 0x00);
    inputs(0x04, 0, 0, 0);
    EXPECT_EQ(board.player_ports[1], 0xFB);
    EXPECT_EQ(board.player_ports[3], 0xFF);
    EXPECT_EQ(seen_slots[0], 0x0A);
    board_write(0x3842 + 4 * 1, 0x80);
    inputs(0x04, 0, 0, 0);
    EXPECT_EQ(board.player_ports[1], 0xFF);
    EXPECT_EQ(board.player_ports[3], 0xFB);
}

// The coin port reads all ones but for the joins' pulses, whatever was
// there; under --arcade-start it is left alone and the ports get the bytes'
// complements.
TEST(EditionInputs, TheCoinPortIsRewrittenEveryFrameButUnderArcadeStart)
{
    edition_bench_reset();
    board.coin_port = 0xFE;
    inputs(0, 0, 0, 0);
    EXPECT_EQ(board.coin_port, 0xFF);

    board.coin_port = 0xFE;
    start_as_arcade();
    ram_byte(ram::game_mode) = 2;
    inputs(0x01, 0x02, 0x90, 0x30);
    EXPECT_EQ(board.coin_port, 0xFE);
    EXPECT_EQ((std::vector<uint8_t>(board.player_ports, board.player_ports + 4)),
              (std::vector<uint8_t>{0xFE, 0xFD, 0x6F, 0xCF}));
    EXPECT_EQ(edition.edition_page, page_game);
    arcade_start = 0;
}

}  // namespace
