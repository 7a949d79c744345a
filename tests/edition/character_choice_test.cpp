// Character choice and joining: the choice page's controllers, locks and
// start, the slots with and without repeated characters, the join picks
// during a game, the held step timer and the page's overlays.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/host/font_bmp.h"
#include "runtime/host/host_frame.h"
#include "tests/edition/edition_bench.h"

namespace {

// The choice page over the game's held first step, started by `starting`.
void choice_page(int32_t starting)
{
    edition_bench_reset();
    edition.starting_player = starting;
    open_character_choice();
    set_game_step(1, 0, 2);
    ram_byte(ram::step_sub_phase) = 1;
}

void press(int32_t controller, int32_t bits)
{
    int32_t presses[4] = {0, 0, 0, 0};
    presses[controller] = bits;
    run_character_choice(presses);
}

std::vector<int32_t> choices()
{
    return {edition.choice[0], edition.choice[1], edition.choice[2], edition.choice[3]};
}

std::vector<int32_t> slots()
{
    return {controller_slot[0], controller_slot[1], controller_slot[2], controller_slot[3]};
}

TEST(CharacterChoice, OnlyTheStartingControllerTakesPartAtFirstOthersJoin)
{
    choice_page(2);
    EXPECT_EQ(choices(), (std::vector<int32_t>{-1, -1, 0, -1}));
    EXPECT_EQ(edition.edition_page, page_choice);
    press(0, press_start);
    press(3, press_accept);
    EXPECT_EQ(choices(), (std::vector<int32_t>{0, -1, 0, 0}));
    // A controller other than the starting one backs out again.
    press(0, press_back);
    EXPECT_EQ(edition.choice[0], -1);
}

// Backing out with the starting controller ends the game while nobody has
// locked; once somebody has, it does nothing.
TEST(CharacterChoice, TheStartingControllerBacksOutOnlyBeforeAnyLock)
{
    choice_page(0);
    press(0, press_back);
    EXPECT_EQ(edition.leave_requested, 1);

    choice_page(0);
    press(1, press_accept);
    press(1, press_right);
    press(1, press_accept);
    ASSERT_EQ(edition.locked[1], 1);
    press(0, press_back);
    EXPECT_EQ(edition.leave_requested, 0);
    EXPECT_EQ(edition.choice[0], 0);
}

// Without repeated characters a lock moves the unlocked controllers on the
// same character to the next free one; the fourth controller is left with
// the one character nobody has.
TEST(CharacterChoice, LocksMoveOthersOnAndLeaveTheLastCharacterToTheFourth)
{
    choice_page(0);
    press(1, press_accept);
    press(2, press_accept);
    EXPECT_EQ(choices(), (std::vector<int32_t>{0, 0, 0, -1}));
    press(0, press_accept);
    EXPECT_EQ(choices(), (std::vector<int32_t>{0, 1, 1, -1}));
    press(1, press_start);
    EXPECT_EQ(choices(), (std::vector<int32_t>{0, 1, 2, -1}));
    press(2, press_accept);
    press(3, press_accept);
    EXPECT_EQ(edition.choice[3], 3);
    press(3, press_left);
    EXPECT_EQ(edition.choice[3], 3);
    press(3, press_right);
    EXPECT_EQ(edition.choice[3], 3);
    press(3, press_accept);
    EXPECT_EQ(slots(), (std::vector<int32_t>{0, 1, 2, 3}));
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(is_joining(s)) << s;     // each slot got its coin
        EXPECT_EQ(slot_join_flags(s), 0) << s;
        EXPECT_EQ(edition.continues_used[s], 1) << s;
    }
}

// The game starts 80 frames after the last lock at the earliest, and not
// while a locked controller's coin join still runs; then every controller
// taking part gets a join that waits for its slot to play.
TEST(CharacterChoice, TheGameStartsEightyFramesAfterTheLastLock)
{
    choice_page(1);
    press(1, press_accept);   // page_frames 1, the lock
    EXPECT_EQ(last_lock_frame, 1);
    for (int f = 0; f < 79; ++f) press(1, 0);
    EXPECT_EQ(edition.edition_page, page_choice);   // OLWEN's coin join still runs
    const uint8_t none[4] = {0, 0, 0, 0};
    for (int f = 0; f < 6; ++f) apply_player_inputs(none, 0);
    ASSERT_FALSE(is_joining(0));
    press(1, 0);
    EXPECT_EQ(edition.edition_page, page_game);
    EXPECT_EQ(slot_join_flags(0), 1);

    choice_page(1);
    press(1, press_accept);
    for (int f = 0; f < 6; ++f) apply_player_inputs(none, 0);
    for (int f = 0; f < 79; ++f) press(1, 0);
    EXPECT_EQ(edition.edition_page, page_choice);   // page_frames 80, 79 after the lock
    press(1, 0);
    EXPECT_EQ(edition.edition_page, page_game);     // 80 after the lock
}

// With REPEAT CHARACTERS two controllers lock GUSTAV: the first takes slot
// 1, the second the first free slot, 0, which then shows GUSTAV.
TEST(CharacterChoice, RepeatedCharactersTakeTheFirstFreeSlot)
{
    choice_page(0);
    edition.code_game = 1;
    edition.code_repeat_characters = 1;
    press(1, press_accept);
    press(0, press_right);
    press(1, press_right);
    EXPECT_EQ(choices(), (std::vector<int32_t>{1, 1, -1, -1}));
    press(0, press_accept);
    press(1, press_accept);
    EXPECT_EQ(slots(), (std::vector<int32_t>{1, 0, -1, -1}));
    EXPECT_EQ(slot_character[1], 1);
    EXPECT_EQ(slot_character[0], 1);
}

// The game's player entry is held: the step timer word at 0x480B is 0x0780
// in step_phase 1, and its first byte 0x40 later.
TEST(CharacterChoice, TheStepTimerIsHeld)
{
    choice_page(0);
    ram_byte(ram::step_phase) = 1;
    set_ram_word(0x480B, 0x0003);
    press(0, 0);
    EXPECT_EQ(ram_word(0x480B), 0x0780);
    ram_byte(ram::step_phase) = 2;
    set_ram_word(0x480B, 0x0103);
    press(0, 0);
    EXPECT_EQ(ram_word(0x480B), 0x4003);
    // Nothing is held (or counted as a choice) while layers are cleared.
    ram_byte(ram::layer_clears_pending) = 1;
    set_ram_word(0x480B, 0x0103);
    press(0, press_accept);
    EXPECT_EQ(ram_word(0x480B), 0x0103);
    EXPECT_EQ(edition.locked[0], 0);
}

// In CRUNDLE LIFE only the starting controller takes part.
TEST(CharacterChoice, CrundleLifeKeepsTheOthersOut)
{
    choice_page(2);
    edition.edition_mode = mode_crundle_life;
    press(0, press_accept);
    press(3, press_start);
    EXPECT_EQ(choices(), (std::vector<int32_t>{-1, -1, 0, -1}));
}

// The opening figures of remapped slots stand still on the choice page.
TEST(CharacterChoice, TheOpeningFiguresOfRemappedSlotsAreHeld)
{
    choice_page(0);
    slot_character[1] = 0;
    slot_character[3] = 2;
    set_ram_bytes(0x4F81, {2});
    set_ram_bytes(0x5041, {3});
    set_ram_bytes(0x51C1, {4});
    hold_opening_figures();
    EXPECT_EQ(ram_byte(0x4F81), 2);   // slot 0 shows its own character
    EXPECT_EQ(ram_byte(0x5041), 1);
    EXPECT_EQ(ram_byte(0x51C1), 4);
}

// A join pick during a game: refused when the controller's continues are
// used up; jump cancels it; attack joins the picked character's slot.
TEST(CharacterChoice, JoinPicksDuringAGame)
{
    edition_bench_reset();
    edition.edition_page = page_game;
    set_game_step(1, 3, 2);
    set_playing(0x01);
    controller_slot[0] = 0;
    edition.continues_override = 0;
    edition.continues_used[1] = 1;
    const uint8_t none[4] = {0, 0, 0, 0};
    const uint8_t jump[4] = {0, 0x20, 0, 0};
    const uint8_t attack[4] = {0, 0x10, 0, 0};
    apply_player_inputs(none, 0x02);
    EXPECT_EQ(edition.join_pick[1], 0);

    edition.continues_used[1] = 0;
    apply_player_inputs(none, 0x02);
    EXPECT_EQ(edition.join_pick[1], 2);   // GUSTAV: OLWEN's slot plays
    apply_player_inputs(jump, 0);
    EXPECT_EQ(edition.join_pick[1], 0);

    apply_player_inputs(none, 0x02);
    apply_player_inputs(none, 0);
    apply_player_inputs(attack, 0);
    EXPECT_EQ(edition.join_pick[1], 0);
    EXPECT_EQ(controller_slot[1], 1);
    EXPECT_EQ(slot_join_flags(1), 1);
    EXPECT_EQ(edition.continues_used[1], 1);
    // A playing controller's start does not open a pick.
    apply_player_inputs(none, 0x01);
    EXPECT_EQ(edition.join_pick[0], 0);
}

// A font whose every letter is a full 8 x 8 block in the text's colour.
void solid_font()
{
    font_block.loaded = 1;
    font_block.capitals_top = 0;
    for (auto& row : font_block.shade)
        for (uint8_t& pixel : row) pixel = 1;
}

uint32_t pixel(const HostFrame& frame, int x, int y)
{
    return frame.pixels[host_frame_index(frame, x, y)];
}

TEST(CharacterChoice, TheOverlaysDrawTheOutlinesLabelsAndPicks)
{
    solid_font();
    auto frame = std::make_unique<HostFrame>();
    // Controller 0 alone on OLWEN: a 2-pixel outline at x 17, y 33, 70 x 158
    // in its colour, "1P" at (44, 38).
    choice_page(0);
    edition.page_frames = 0;
    draw_character_choice(frame.get());
    EXPECT_EQ(pixel(*frame, 17, 33), 0xFF5050u);
    EXPECT_EQ(pixel(*frame, 18, 100), 0xFF5050u);
    EXPECT_EQ(pixel(*frame, 19, 100), 0u);
    EXPECT_EQ(pixel(*frame, 86, 190), 0xFF5050u);
    EXPECT_EQ(pixel(*frame, 87, 190), 0u);
    EXPECT_EQ(pixel(*frame, 50, 191), 0u);
    EXPECT_EQ(pixel(*frame, 44, 38), 0xFF5050u);
    EXPECT_EQ(pixel(*frame, 59, 45), 0xFF5050u);
    EXPECT_EQ(pixel(*frame, 43, 38), 0u);
    EXPECT_EQ(pixel(*frame, 60, 38), 0u);

    // A join pick of controller 2 beside OLWEN: the band over rows 170-189
    // darkened, "3P  < GUSTAV >" at row 176 in its colour.
    edition_bench_reset();
    edition.edition_page = page_game;
    set_game_step(1, 3, 2);
    set_playing(0x01);
    edition.join_pick[2] = 2;
    for (uint32_t& p : frame->pixels) p = 0x808080;
    draw_joins(frame.get());
    EXPECT_EQ(pixel(*frame, 0, 169), 0x808080u);
    EXPECT_EQ(pixel(*frame, 0, 170), 0x282828u);   // 0x80 x 80 / 256
    EXPECT_EQ(pixel(*frame, 319, 189), 0x282828u);
    EXPECT_EQ(pixel(*frame, 0, 190), 0x808080u);
    const int width = 14 * 8;
    const int x = (320 - width) / 2;
    EXPECT_EQ(pixel(*frame, x, 176), 0x50E050u);
    EXPECT_EQ(pixel(*frame, x + 11 * 8 + 7, 183), 0x50E050u);   // the V
    EXPECT_EQ(pixel(*frame, x - 1, 176), 0x282828u);
    font_block.loaded = 0;
}

}  // namespace
