// The entry screen: who is marked as taking part, the presses counted for
// the calling step, the set-up's panel colours and the panels' states.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/entry_screen.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/kit/attract_data.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"

namespace {

using namespace attract_data;

// Each panel takes 192 bytes: its figure's 96-byte record, then that of its second picture at +96.
// The four figures lie at 0x4F80, 0x5040, 0x5100 and 0x51C0.
uint16_t figure_of(int n)
{
    return static_cast<uint16_t>(0x4F80 + 192 * n);
}

// Bank 0x2F is both selected and written to its shadow, so the two agree before a step runs. The
// cases put presses straight into work RAM, and no frame interrupt refreshes them.
struct EntryScreen : testing::Test {
    void SetUp() override
    {
        attract_bench_reset();
        game_hooks.tilemap_fill_layer = fill_nothing;
        ram_byte(ram::rom_bank_shadow) = 0x2F;
        set_rom_bank(0x2F);
    }
    // The hook table is global, so the replaced fill would otherwise stay in place for the tests
    // that run after this fixture.
    void TearDown() override { game_hooks = game_routines; }
    // Writes the newly pressed byte, the third of a player's four input bytes (now, before, newly
    // pressed, held). Player 1's four start at 0x4844, so this byte is at 0x4846. It stays set
    // until it is written again, so each further call of the step sees a new press.
    static void press(int player, uint8_t bits)
    {
        ram_byte(static_cast<uint16_t>(0x4842 + 4 * player)) = bits;
    }
    static void release_all()
    {
        for (int n = 0; n < 4; ++n) press(n, 0);
    }
};

// One row of the marking table. With common slots the shared credits word decides; with separate
// slots it is ignored and the slot's own word counts.
struct MarkCase {
    const char* name;
    bool separate;
    uint16_t credits;
    uint16_t slot_3_credit;
    uint8_t presses[4];
    // Bit n stands for player n, counted from 0: 0x07 is players 0 to 2, and 0x04 is player 2
    // alone.
    uint8_t marked;
};

TEST_F(EntryScreen, PlayersAreMarkedByCreditAndPress)
{
    const MarkCase cases[] = {
        {"common slots without credit: presses do not count", false, 0, 0, {0x10, 0x20, 0x80, 0}, 0x00},
        {"common slots with credit: attack, jump or start", false, 1, 0, {0x10, 0x20, 0x80, 0x0F}, 0x07},
        {"separate slots: the slot with credit, pressed or not", true, 5, 0x0100, {0x10, 0, 0, 0}, 0x04},
        {"separate slots without slot credit", true, 5, 0, {0x10, 0x10, 0x10, 0x10}, 0x00},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a fresh bench, so marks and credits of the case before cannot
        // carry over.
        SetUp();
        ram_byte(ram::separate_coin_slots) = c.separate;
        set_ram_word(ram::credits, c.credits);
        // Slot 3's own credit word. The case's 0x0100 has a zero low byte, so a test of that byte
        // alone would miss the credit.
        set_ram_word(0x4827, c.slot_3_credit);
        for (int n = 0; n < 4; ++n) press(n, c.presses[n]);
        // Sub-phase 1 is the value the set-up leaves behind, so the call goes straight to the
        // running part of the screen.
        ram_byte(ram::step_sub_phase) = 1;
        run_entry_screen();
        EXPECT_EQ(ram_byte(ram::entry_start_presses), c.marked);
    }
}

TEST_F(EntryScreen, MarkedPlayersPressesCountFromTheThirtySecondFrame)
{
    ram_byte(ram::step_sub_phase) = 1;
    // Bits 0 and 2: the players at indexes 0 and 2 are marked beforehand, so no credit is needed
    // here.
    ram_byte(ram::entry_start_presses) = 0x05;
    std::vector<int> counted;
    for (int f = 1; f <= 64; ++f) {
        press(0, 0x10);
        press(1, 0x10);   // not marked: never counted
        // Player 2 presses in frame 64 alone, which makes that frame's count 2 while frame 32's is
        // 1.
        press(2, f == 64 ? 0x80 : 0);
        run_entry_screen();
        // Packs frame and count into one number: frame 32 with one press gives 321, frame 64 with
        // two gives 642. Frame 33 must add nothing although player 0 still presses, so a counted
        // press has to restart the 32-frame wait.
        if (ram_byte(ram::step_busy)) counted.push_back(f * 10 + ram_byte(ram::step_busy));
    }
    // Frame 32 counts player 1; frame 64 players 1 and 3 together.
    EXPECT_EQ(counted, (std::vector<int>{321, 642}));
    EXPECT_EQ(ram_byte(ram::start_check_frames), 0);

    release_all();
    // Two quiet frames from 254 must end at 255; a byte that wrapped to 0 would begin the wait
    // again.
    ram_byte(ram::start_check_frames) = 254;
    run_entry_screen();
    run_entry_screen();
    EXPECT_EQ(ram_byte(ram::start_check_frames), 255) << "saturates";
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
}

TEST_F(EntryScreen, TheSetUpColoursTwentyRowsOfNineCellsInsideLayerA)
{
    // A panel record in the banked data: the first cell 0x2FF0, high byte first, then the
    // attribute 0x55.
    place_banked(0x2F, 0x7DD8, {0x2F, 0xF0, 0x55, 0x00});
    run_entry_screen();
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 1);
    EXPECT_EQ(ram_word(ram::scene_map), 0x8000);
    // A cell's attribute lies 0x2000 below its tile code, and tile RAM is indexed from address 0.
    auto attribute = [](uint16_t cell) { return board.tile_ram[cell - 0x2000]; };
    for (uint16_t c = 0; c < 9; ++c) {
        EXPECT_EQ(attribute(static_cast<uint16_t>(0x2FF0 + c)), 0x55) << "row 0";
        // Rows are 64 cells apart: 0x2FF0 + 64 = 0x3030 leaves the layer and comes back 0x800
        // lower, at 0x2830. Row 19 likewise goes from 0x34B0 to 0x2CB0.
        EXPECT_EQ(attribute(static_cast<uint16_t>(0x2830 + c)), 0x55) << "row 1 wraps to 0x2830";
        EXPECT_EQ(attribute(static_cast<uint16_t>(0x2CB0 + c)), 0x55) << "row 19";
    }
    // The tenth cell of row 0, just past the panel's nine.
    EXPECT_NE(attribute(0x2FF9), 0x55);
    EXPECT_NE(attribute(0x2CF0), 0x55) << "no row 20";
    // Panel 1's own record: cell 0x280E, attribute 0x41.
    EXPECT_EQ(attribute(0x280E), 0x41);
    // The last cell of the rectangle: row 19, column 8.
    EXPECT_EQ(attribute(static_cast<uint16_t>(0x280E + 64 * 19 + 8)), 0x41);
    EXPECT_EQ(board.mixer_regs[9], 19);
    EXPECT_EQ(board.mixer_regs[10], 44);
}

TEST_F(EntryScreen, AMarkedPanelOpensAndAnUnmarkedOneWaits)
{
    ram_byte(ram::step_sub_phase) = 1;
    // Bit 1 marks panel 1 only; the other three have to stay in their waiting state.
    ram_byte(ram::entry_start_presses) = 0x02;
    run_entry_screen();   // the panels' set-up
    for (int n = 0; n < 4; ++n) {
        uint16_t figure = figure_of(n);
        EXPECT_EQ(field_byte(figure, object::flags), 0x80);
        EXPECT_EQ(field_byte(figure, object::kind), 0x30 + n);
        EXPECT_EQ(field_byte(figure, object::animation), 0x85);
        EXPECT_EQ(field_word(figure, object::x), 40 + 80 * n);
        EXPECT_EQ(field_word(figure, object::y), 128);
        EXPECT_EQ(field_word(figure, object::z), 16);
        // Flags 0 hides a record and 0x80 shows it, so only the waiting figure is visible at
        // first.
        EXPECT_EQ(field_byte(figure + 96, object::flags), 0) << "the second picture hidden";
        EXPECT_EQ(field_byte(figure + 96, object::animation), 0x06 + n);
        EXPECT_EQ(field_word(figure + 96, object::z), 88);
    }
    // Panel 1: state 2 for one frame, then the opening: animations 0x12 to
    // 0x15, three frames each, then the shown picture and the voice.
    std::vector<uint8_t> animations;
    // Twenty frames leave room for the start state, the four opening animations of three frames
    // each and the final picture.
    for (int f = 0; f < 20; ++f) {
        run_entry_screen();
        uint8_t animation = field_byte(figure_of(1), object::animation);
        // Keeps changes only, so the list gives the order of the animations and not their length.
        // The stored bytes have bit 7 set: animation 0x12 reads back as 0x92.
        if (animations.empty() || animations.back() != animation) animations.push_back(animation);
        if (f == 0) {
            EXPECT_EQ(field_byte(figure_of(1), object::type), 2);
        }
        if (f == 1) {
            EXPECT_EQ(field_byte(figure_of(1), object::type), 3);
        }
    }
    EXPECT_EQ(animations, (std::vector<uint8_t>{0x85, 0x92, 0x93, 0x94, 0x95, 0x96}));
    EXPECT_EQ(field_byte(figure_of(1) + 96, object::flags), 0x80);
    // 0x4904 is the first entry of the sound request ring.
    EXPECT_EQ(ram_word(0x4904), 0x5101) << "the voice, queued whatever the attract sounds";
    // Panel 0 never marked: still waiting, its picture hidden.
    EXPECT_EQ(field_byte(figure_of(0), object::type), 1);
    EXPECT_EQ(field_byte(figure_of(0), object::animation), 0x85);
    EXPECT_EQ(field_byte(figure_of(0) + 96, object::flags), 0);
}

TEST_F(EntryScreen, TheStartStateStaysOnlyInAFrameWhoseCountdownWas1)
{
    // The figure's +0x30 counts down each frame of state 2; the opening
    // (+0x28 := 3, +0x29 := 0x11, state 3) follows in every frame whose
    // count was not 1 before, so from the wait's 32 at once.
    struct Case {
        uint8_t countdown, countdown_after;
        bool opens;
    };
    // The table pins the edge values: 2 counts down to 1 and opens, 1 reaches 0 and stays in state
    // 2, and 0 wraps to 0xFF and opens.
    for (Case c : {Case{32, 31, true}, Case{2, 1, true}, Case{1, 0, false}, Case{0, 0xFF, true}}) {
        uint16_t figure = figure_of(2);
        field_byte(figure, object::type) = 2;
        field_byte(figure, object::variant) = c.countdown;
        field_byte(figure, object::action) = 0;
        field_byte(figure, object::step) = 0;
        // Calls the state's routine directly, so the screen's other steps cannot touch the fields
        // under test.
        run_entry_panel_start(figure, 0);
        EXPECT_EQ(field_byte(figure, object::variant), c.countdown_after) << int(c.countdown);
        EXPECT_EQ(field_byte(figure, object::type), c.opens ? 3 : 2) << int(c.countdown);
        EXPECT_EQ(field_byte(figure, object::action), c.opens ? 3 : 0) << int(c.countdown);
        EXPECT_EQ(field_byte(figure, object::step), c.opens ? 0x11 : 0) << int(c.countdown);
    }
}

TEST_F(EntryScreen, EachPanelIdlesOnItsOwnRandomValues)
{
    // (random_word's high byte + the figure's low byte) & 0xF7 = 0: the
    // figures' low bytes are 0x80, 0x40, 0x00, 0xC0.
    const uint8_t starts[4][2] = {{0x80, 0x88}, {0xC0, 0xC8}, {0x00, 0x08}, {0x40, 0x48}};
    ram_byte(ram::step_sub_phase) = 1;
    for (int r = 0; r < 256; ++r) {
        for (int n = 0; n < 4; ++n) {
            // Puts every panel back to its shown state, since the round before may have sent one
            // into its idle animation.
            field_byte(figure_of(n), object::type) = 4;
            field_byte(figure_of(n), object::animation) = 0x96;
        }
        // The low byte is a fixed nonzero 0x5A, so a routine that used it instead of the high byte
        // would fail.
        set_ram_word(ram::random_word, static_cast<uint16_t>(r << 8 | 0x5A));
        run_entry_screen();
        for (int n = 0; n < 4; ++n) {
            bool starts_here = r == starts[n][0] || r == starts[n][1];
            EXPECT_EQ(field_byte(figure_of(n), object::type), starts_here ? 5 : 4) << "panel " << n << " r " << r;
            EXPECT_EQ(field_byte(figure_of(n), object::animation), starts_here ? 0x8B : 0x96);
        }
    }
    // The idle animation runs until its end flag.
    field_byte(figure_of(0), object::type) = 5;
    // High byte 0 is a starting value of panel 2 and not of panel 0, so panel 0 cannot start again
    // once its animation ends.
    set_ram_word(ram::random_word, 0);
    run_entry_screen();
    EXPECT_EQ(field_byte(figure_of(0), object::type), 5);
    // Bit 0 is the end flag; the next call sees it and returns the panel from state 5 to state 4.
    field_byte(figure_of(0), object::animation_flags) = 0x01;
    run_entry_screen();
    EXPECT_EQ(field_byte(figure_of(0), object::type), 4);
}

}  // namespace
